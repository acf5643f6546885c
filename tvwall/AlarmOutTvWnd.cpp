/*
 * Lets any number of wall screens be marked and hands the choice back as a list.
 * SetSelectedScreens fills a current and a saved map alike; MarkAtLayout shows the current one on
 * the buttons as a wall is laid out, and clicks change that map alone, so comparing the two shows
 * a modification. GetSelectedScreens joins the marks of laid out walls with the map entries of the
 * others, which is why m_laidOut has to be reset with each new selection.
 */
#include "tvwall/AlarmOutTvWnd.h"

#include "core/AppContext.h"
#include "tvwall/VmsChannelButton.h"

namespace {

// The server number is kept as text in the entry; text that is no number gives 0.
int ServerNumber(const TvWallChannelEntry& entry) { return QByteArray(entry.sid).toInt(); }

QString KeyOf(const TvWallChannelEntry& entry) { return MakeScreenKey(ServerNumber(entry), entry.channelIndex); }

}  // namespace

bool SelectionsDiffer(const ScreenSelection& a, const ScreenSelection& b)
{
    if (a.size() != b.size())
        return true;
    // One direction is enough because the sizes are equal: {1,2} against {1,3} already fails at 2.
    for (const auto& [key, value] : a)
        if (!b.count(key))
            return true;
    return false;
}

CAlarmOutTvWnd::~CAlarmOutTvWnd()
{
    // The dispatcher reaches the window through its slot: it leaves with the window.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pAlarmOutTvWnd == this)
        context->m_windows.pAlarmOutTvWnd = nullptr;
}

void CAlarmOutTvWnd::RegisterSlot()
{
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pAlarmOutTvWnd = this;
}

void CAlarmOutTvWnd::SetSelectedScreens(std::vector<AlarmRelateTv> screens)
{
    m_current.clear();
    m_saved.clear();
    m_laidOut.clear();
    // Two rows for the same server and screen fall on one key, and the later one stays.
    for (const AlarmRelateTv& s : screens) {
        const QString key = MakeScreenKey(s.devid, s.chlindex);
        m_current[key] = s;
        m_saved[key] = s;
    }
}

bool CAlarmOutTvWnd::MarkAtLayout(int wallKey, int, const TvWallChannelEntry& entry, CVmsChannelButton* button,
                                  bool available)
{
    // Noted before the availability test, so a wall counts as laid out even when its screens are
    // unavailable.
    m_laidOut.insert(wallKey);
    if (!available)
        return false;
    button->m_bMarked = m_current.count(KeyOf(entry)) != 0;
    return true;
}

LRESULT CAlarmOutTvWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VMSCHANNEL_LBUTTONDOWN)
        return OnVmsChannelLButtonDown(int(wParam), int(lParam));
    return CTvWallPictureWnd::WindowProc(message, wParam, lParam);
}

LRESULT CAlarmOutTvWnd::OnVmsChannelLButtonDown(int wallKey, int channelKey)
{
    const TvWallChannelEntry* entry = FindChannel(wallKey, channelKey);
    CVmsChannelButton* b = entry ? ButtonOf(*entry) : nullptr;
    if (!b)
        return 0;
    const QString key = KeyOf(*entry);
    // The mark is read as the state after the click: marked adds the screen, unmarked removes it.
    if (b->IsMarked()) {
        // A key already present keeps the record handed in, not a fresh one with default fields.
        if (!m_current.count(key)) {
            AlarmRelateTv tv;
            tv.devid = ServerNumber(*entry);
            tv.chlindex = entry->channelIndex;
            m_current[key] = tv;
        }
    } else {
        m_current.erase(key);
    }
    return 0;
}

void CAlarmOutTvWnd::GetSelectedScreens(std::vector<AlarmRelateTv>& out) const
{
    out.clear();
    // The collector wants a value for each key; these targets have none, so 0 stands in and is not
    // read back.
    std::map<QString, int> keys;
    for (const auto& [key, value] : m_current)
        keys[key] = 0;
    for (const SelectedScreen& s : CollectSelectedScreens(*this, m_laidOut, keys)) {
        AlarmRelateTv tv;
        tv.devid = s.server;
        tv.chlindex = s.channelIndex;
        out.push_back(tv);
    }
}

// Empties both maps, so the selection counts as unmodified afterwards, and then unmarks the
// buttons that exist.
void CAlarmOutTvWnd::ClearSelection()
{
    m_current.clear();
    m_saved.clear();
    for (auto& [wallKey, wall] : m_tvWalls)
        for (auto& [channelKey, channel] : wall.channels)
            if (CVmsChannelButton* b = ButtonOf(channel); b && b->IsMarked())
                b->SetMarked(false);
}
