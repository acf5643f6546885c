// "Send to playback", the linked channels of a stored alarm, and the search over the page's
// organisation tree with its history.
#include "playback/PlaybackDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "playback/TreeSearchIndex.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"

#include <cstring>

// Shows the tree item for the key and queries its records around t. deviceKey picks the tree's
// second map, which PlayNextLinkedChannel uses with device ids; the first map takes channel ids.
// While linked playback runs, a missing item or a negative query result moves on to the next link.
// Each such round has already removed its link from m_PendingLinks, so the two methods calling
// each other come to an end.
void CPlaybackDlg::LocateChannelAndQuery(const QString& key, bool deviceKey, std::int64_t t)
{
    const HTREEITEM item = deviceKey ? m_Tree.FindItemInMap2(key) : m_Tree.FindItemInMap1(key);
    if (!item) {
        // Another channel's recordings are never shown for a channel the tree does not hold.
        Notice(6);
        if (m_bLinkPlaying)
            PlayNextLinkedChannel();
        return;
    }
    if (m_Tree.GetSelectedItem() != item)
        m_Tree.SelectItem(item);
    if (QueryRecords(false, true, t) < 0 && m_bLinkPlaying)
        PlayNextLinkedChannel();
}

void CPlaybackDlg::PlaybackLinkedChannels(std::int64_t t, std::vector<LinkedChannelItem> items)
{
    m_PendingLinks = std::move(items);
    m_tLinkTime = t;
    m_bLinkPlaying = 1;
    PlayNextLinkedChannel();
}

void CPlaybackDlg::PlayNextLinkedChannel()
{
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    // Items that cannot be played give way to the next one at once.
    while (!m_PendingLinks.empty()) {
        const LinkedChannelItem link = m_PendingLinks.front();
        // Copied and removed before it is tried, so a link that fails is not taken again.
        m_PendingLinks.erase(m_PendingLinks.begin());
        const QByteArray id = FieldBytes(link.deviceId, sizeof link.deviceId);
        CFLDevice* device = store ? store->FindDeviceById(id.constData()) : nullptr;
        if (!device || !device->m_rights.CanPlayback())
            continue;
        // A device of exactly this type is located by its own id; for other types the channel is
        // looked up and its playback right checked too.
        if (std::strncmp(device->m_szType, "IPC", sizeof device->m_szType) == 0) {
            LocateChannelAndQuery(AnsiToWide(id), true, m_tLinkTime);
            return;
        }
        CFLChannel* channel = store->FindDeviceChannel(device, link.channel);
        if (!channel || !device->m_rights.CanPlaybackChannel(link.channel))
            continue;
        LocateChannelAndQuery(QString::number(channel->m_nId), false, m_tLinkTime);
        return;
    }
    // Once the list is used up, a later failed locate no longer tries to continue the chain.
    m_bLinkPlaying = 0;
}

// ---- the tree search

void CPlaybackDlg::RebuildTreeSearchList()
{
    // The hits are tree item handles, so they are dropped together with the index. The emptied
    // text differs from anything the user can search for, which forces a fresh lookup next time.
    m_strSearchText.clear();
    m_SearchHits.clear();
    m_SearchItems.clear();
    m_nSearchIndex = 0;
    m_hLastFound = nullptr;
    m_SearchItems = BuildTreeSearchIndex(m_Tree);
}

void CPlaybackDlg::FindNextInTree()
{
    const QString text = m_cbxTreeSearch.GetWindowText();
    const auto nothing = [this] {
        MessageBox(TranslateText(QStringLiteral("Can't find next!")), TranslateText(QStringLiteral("System Prompt")),
                   MB_ICONWARNING);
    };
    if (text.isEmpty()) {
        nothing();
        return;
    }
    // A changed text, ignoring case, starts a new hit list; the same text steps on through the old
    // one.
    if (text.compare(m_strSearchText, Qt::CaseInsensitive) != 0) {
        m_strSearchText = text;
        m_nSearchIndex = 0;
        m_hLastFound = nullptr;
        m_SearchHits = FindSearchHits(m_SearchItems, text);
    }
    if (m_SearchHits.empty()) {
        nothing();
        return;
    }
    const int count = int(m_SearchHits.size());
    // Wraps after the last hit: with 3 hits the index runs 0, 1, 2, and at 3 returns to 0.
    // Forgetting the last hit lets a single hit be selected again.
    if (m_nSearchIndex >= count) {
        m_nSearchIndex = 0;
        m_hLastFound = nullptr;
    }
    // Skips a hit equal to the last one shown; the guard ends the loop when all hits are the same
    // item.
    for (int guard = 0; guard < count && m_SearchHits[std::size_t(m_nSearchIndex)] == m_hLastFound; ++guard)
        m_nSearchIndex = (m_nSearchIndex + 1) % count;
    const auto hit = static_cast<HTREEITEM>(m_SearchHits[std::size_t(m_nSearchIndex)]);
    m_Tree.SelectItem(hit);
    m_Tree.Select(hit, TVGN_FIRSTVISIBLE);
    ++m_nSearchIndex;
    m_hLastFound = hit;
    PushSearchHistory(m_SearchHistory, text);
    m_cbxTreeSearch.ResetContent();
    for (const QString& entry : m_SearchHistory)
        m_cbxTreeSearch.AddString(entry);
    // ResetContent also empties the edit field, so the searched text is put back.
    m_cbxTreeSearch.SetWindowText(text);
}

void CPlaybackDlg::WidenSearchDropDown()
{
    CClientDC dc(&m_cbxTreeSearch);
    // Text is measured in the dialog's font; the former font must return to the DC before it is
    // released.
    CFont* old = dc.SelectObject(GetFont());
    int width = 0;
    for (int i = 0; i < m_cbxTreeSearch.GetCount(); ++i)
        width = std::max(width, int(dc.GetTextExtent(m_cbxTreeSearch.GetLBText(i)).cx) + GetSystemMetrics(SM_CXVSCROLL));
    width += int(dc.GetTextExtent(QStringLiteral("0")).cx);
    dc.SelectObject(old);
    m_cbxTreeSearch.SetDroppedWidth(width);
}
