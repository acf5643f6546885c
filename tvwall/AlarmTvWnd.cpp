/*
 * Lets any number of wall screens be chosen, each with a value that the host's division buttons
 * set. The map from screen key to value is the central state: MarkAtLayout copies it to the
 * buttons, a left click adds or removes an entry, and SetScreenValue changes the entry of the
 * screen clicked last. The host hears through m_selectSplitButton which value to show.
 * GetSelectedScreens combines the laid out walls with the map entries of the rest.
 */
#include "tvwall/AlarmTvWnd.h"

#include "core/AppContext.h"
#include "tvwall/VmsChannelButton.h"

namespace {

int ServerNumber(const TvWallChannelEntry& entry) { return QByteArray(entry.sid).toInt(); }

QString KeyOf(const TvWallChannelEntry& entry) { return MakeScreenKey(ServerNumber(entry), entry.channelIndex); }

}  // namespace

CAlarmTvWnd::~CAlarmTvWnd()
{
    // The dispatcher reaches the window through its slot: it leaves with the window.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pAlarmTvWnd == this)
        context->m_windows.pAlarmTvWnd = nullptr;
}

void CAlarmTvWnd::RegisterSlot()
{
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pAlarmTvWnd = this;
}

void CAlarmTvWnd::SetSelectedScreens(std::vector<AlarmGlobalTv> screens)
{
    m_selection.clear();
    m_laidOut.clear();
    // A screen listed twice keeps the value of its last row.
    for (const AlarmGlobalTv& s : screens)
        m_selection[MakeScreenKey(s.devid, s.chlindex)] = s.wndnum;
}

bool CAlarmTvWnd::MarkAtLayout(int wallKey, int, const TvWallChannelEntry& entry, CVmsChannelButton* button,
                               bool available)
{
    m_laidOut.insert(wallKey);
    // Reset first, so that a button which is unavailable or not chosen carries no value.
    button->m_nValue = -1;
    if (!available)
        return false;
    if (auto s = m_selection.find(KeyOf(entry)); s != m_selection.end()) {
        button->m_bMarked = true;
        button->m_nValue = s->second;
    }
    return true;
}

LRESULT CAlarmTvWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VMSCHANNEL_LBUTTONDOWN)
        return OnVmsChannelLButtonDown(int(wParam), int(lParam));
    if (message == WM_VMSCHANNEL_RBUTTONDOWN)
        return OnVmsChannelRButtonDown(int(wParam), int(lParam));
    return CTvWallPictureWnd::WindowProc(message, wParam, lParam);
}

void CAlarmTvWnd::SelectSplitButton(int windows)
{
    // The callback is optional; without a host the clicks still change the selection.
    if (m_selectSplitButton)
        m_selectSplitButton(windows);
}

LRESULT CAlarmTvWnd::OnVmsChannelLButtonDown(int wallKey, int channelKey)
{
    const TvWallChannelEntry* entry = FindChannel(wallKey, channelKey);
    CVmsChannelButton* b = entry ? ButtonOf(*entry) : nullptr;
    if (!b)
        return 0;
    const QString key = KeyOf(*entry);
    // The mark is read after the click. A newly chosen screen becomes the current one and starts
    // with 4, whatever value it had before it was taken out.
    if (b->IsMarked()) {
        m_nCurWallKey = wallKey;
        m_nCurChannelKey = channelKey;
        m_selection[key] = 4;
        b->SetValue(4);
        // The map and the button are set before the host is told, so it finds the new value if it
        // asks back.
        SelectSplitButton(4);
    } else if (m_selection.erase(key)) {
        // erase gives 0 for a screen that was not chosen; then neither the button nor the host is
        // touched.
        b->SetValue(-1);
        SelectSplitButton(-1);
    }
    return 0;
}

// Makes the screen current without changing the selection, so the value of a chosen screen can be
// altered without unmarking it. The host is told for a marked screen alone.
LRESULT CAlarmTvWnd::OnVmsChannelRButtonDown(int wallKey, int channelKey)
{
    const TvWallChannelEntry* entry = FindChannel(wallKey, channelKey);
    CVmsChannelButton* b = entry ? ButtonOf(*entry) : nullptr;
    if (!b)
        return 0;
    m_nCurWallKey = wallKey;
    m_nCurChannelKey = channelKey;
    if (auto s = m_selection.find(KeyOf(*entry)); b->IsMarked() && s != m_selection.end())
        SelectSplitButton(s->second);
    return 0;
}

// Acts on the screen of the last stored click. One that has since been unmarked, or whose wall is
// no longer in the map, fails the checks and nothing changes.
void CAlarmTvWnd::SetScreenValue(int value)
{
    const TvWallChannelEntry* entry = FindChannel(m_nCurWallKey, m_nCurChannelKey);
    CVmsChannelButton* b = entry ? ButtonOf(*entry) : nullptr;
    if (!b || !b->IsMarked())
        return;
    auto s = m_selection.find(KeyOf(*entry));
    if (s == m_selection.end())
        return;
    s->second = value;
    b->SetValue(value);
}

void CAlarmTvWnd::GetSelectedScreens(std::vector<AlarmGlobalTv>& out) const
{
    out.clear();
    // The map goes in whole, so the value of a screen is at hand for walls that were not laid out
    // too.
    for (const SelectedScreen& s : CollectSelectedScreens(*this, m_laidOut, m_selection)) {
        AlarmGlobalTv tv;
        tv.devid = s.server;
        tv.chlindex = s.channelIndex;
        tv.wndnum = s.value;
        out.push_back(tv);
    }
}
