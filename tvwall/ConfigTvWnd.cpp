/*
 * Keeps the selected screen of the wall picture as a pair of map keys and keeps the page in step
 * with it. A click arrives as a message from a channel button, a drop through DropAt, and both
 * lead to Choose, which stores the keys, tells the page and then posts a layout query to the
 * screen's server. The keys decide what is selected; FindChannelName brings the button marks in
 * line with them. Replacing the walls or laying out the picture sets both keys back to -1.
 */
#include "tvwall/ConfigTvWnd.h"

#include "core/AppContext.h"
#include "model/TNLProtocol.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/VmsChannelButton.h"

#include <cstring>

namespace {

constexpr int kQueryLayout = 3;

// The server id is kept as text; text that is not a number gives 0.
int ServerNumber(const TvWallChannelEntry& entry) { return QByteArray(entry.sid).toInt(); }

}  // namespace

LogicCommand BuildLayoutQuery(int server, int channelIndex)
{
    CTNLVMSOperate message;
    message.SendType = kQueryLayout;
    message.MarkChannel(channelIndex);   // no flag outside 0..62
    message.Build();
    const char* text = message.GetBuffer();
    LogicCommand cmd = MakeLogicCommand(LogicReq::VmsTunnel);
    cmd.param1 = server;
    // The copy includes the terminating zero and outlives the local message, which is gone on
    // return.
    cmd.payload = NewMemoryCopy(text, std::strlen(text) + 1);
    return cmd;
}

// The slot is cleared only while it still points here, so a window that registered later keeps its
// entry.
CConfigTvWnd::~CConfigTvWnd()
{
    // The dispatcher reaches the window through its slot: it leaves with the window.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pConfigTvWnd == this)
        context->m_windows.pConfigTvWnd = nullptr;
}

void CConfigTvWnd::RegisterSlot()
{
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pConfigTvWnd = this;
}

void CConfigTvWnd::CopyTvWallMap(TvWallMap walls)
{
    m_tvWalls = std::move(walls);
    // Keys of the old map could hit a different screen in the new one, so the selection goes with
    // the map it came from.
    m_nSelWallKey = -1;
    m_nSelChannelKey = -1;
}

bool CConfigTvWnd::MarkAtLayout(int, int, const TvWallChannelEntry&, CVmsChannelButton*, bool available)
{
    m_nSelWallKey = -1;   // a layout forgets the selected screen (the page is not told)
    m_nSelChannelKey = -1;
    return available;
}

LRESULT CConfigTvWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VMSCHANNEL_LBUTTONUP)
        return OnVmsChannelLButtonUp(int(wParam), int(lParam));
    return CTvWallPictureWnd::WindowProc(message, wParam, lParam);
}

void CConfigTvWnd::QueryLayout(const TvWallChannelEntry& entry)
{
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    if (!logic)
        return;
    const LogicCommand cmd = BuildLayoutQuery(ServerNumber(entry), entry.channelIndex);
    logic->PostCommand(&cmd);   // the buffer is the module's from here on
}

void CConfigTvWnd::Choose(int wallKey, int channelKey, const TvWallChannelEntry& entry)
{
    // The keys are set before the page is told, because FindChannelName compares against them.
    m_nSelWallKey = wallKey;
    m_nSelChannelKey = channelKey;
    const HWND self = GetSafeHwnd();
    if (auto* page = dynamic_cast<CConfigTvWallDlg*>(GetParent()))
        page->ShowVmsChannel(ServerNumber(entry), entry.channelIndex);
    // The page call may end this window, so the handle was taken beforehand and the query goes out
    // only if it still maps to this object.
    if (FromHandle(self) == this)
        QueryLayout(entry);
}

LRESULT CConfigTvWnd::OnVmsChannelLButtonUp(int wallKey, int channelKey)
{
    const TvWallChannelEntry* entry = FindChannel(wallKey, channelKey);
    if (!entry)
        return 0;
    auto* page = dynamic_cast<CConfigTvWallDlg*>(GetParent());
    // A second click on the selected screen deselects it. ConfirmUnsentLayout must run before
    // ResetLayout, which drops the layout it deals with, and no query is posted.
    if (wallKey == m_nSelWallKey && channelKey == m_nSelChannelKey) {
        m_nSelWallKey = -1;
        m_nSelChannelKey = -1;
        if (page) {
            page->ConfirmUnsentLayout();
            page->ResetLayout();
            page->SetScreenMode(-1);
            page->ClearPendingAdds();
        }
        return 0;
    }
    if (page)
        page->ClearPendingAdds();
    // The entry lies in m_tvWalls, which may be replaced while the page handles the choice, so
    // Choose gets a copy.
    const TvWallChannelEntry copy = *entry;
    Choose(wallKey, channelKey, copy);
    return 0;
}

int CConfigTvWnd::DropAt(CPoint point)
{
    auto wall = m_tvWalls.find(m_nSelectedTvWall);
    if (wall == m_tvWalls.end())
        return 0;
    for (const auto& [channelKey, channel] : wall->second.channels) {
        CVmsChannelButton* b = ButtonOf(channel);
        if (!b || !b->GetSafeHwnd() || !b->IsWindowVisible())
            continue;
        CRect r;
        b->GetWindowRect(&r);
        if (!r.PtInRect(point))
            continue;
        // The first visible button under the point decides: a disabled one ends the search as a
        // miss.
        if (!b->IsWindowEnabled())
            return 0;
        if (wall->first == m_nSelWallKey && channelKey == m_nSelChannelKey)
            return 1;
        const TvWallChannelEntry copy = channel;
        // Unlike a click, this path does not clear the page's pending adds. It returns at once,
        // since the map being walked may have changed.
        Choose(wall->first, channelKey, copy);
        return 2;
    }
    return 0;
}

BOOL CConfigTvWnd::FindChannelName(int server, int channelIndex, QString& caption)
{
    // The loop has no early exit, because marks on the other buttons must still be cleared. If the
    // selected screen is channel 3 of server 12, asking for 12 and 3 marks it and fills the
    // caption; asking for 12 and 5 returns FALSE and leaves its mark and the caption as they were.
    BOOL found = FALSE;
    for (auto& [wallKey, wall] : m_tvWalls) {
        for (auto& [channelKey, channel] : wall.channels) {
            CVmsChannelButton* b = ButtonOf(channel);
            if (!b)
                continue;
            if (wallKey == m_nSelWallKey && channelKey == m_nSelChannelKey) {
                if (ServerNumber(channel) == server && channel.channelIndex == channelIndex) {
                    caption = b->GetWindowText();
                    b->SetMarked(true);
                    found = TRUE;
                }
            } else if (b->IsMarked()) {
                b->SetMarked(false);
            }
        }
    }
    return found;
}

BOOL CConfigTvWnd::GetSelectedChannel(int& server, int& channelIndex, QString& caption) const
{
    // A selection counts only on the wall now shown and only once its button is marked. On FALSE
    // the three outputs are untouched.
    if (m_nSelWallKey != m_nSelectedTvWall)
        return FALSE;
    const TvWallChannelEntry* entry = FindChannel(m_nSelWallKey, m_nSelChannelKey);
    const CVmsChannelButton* b = entry ? ButtonOf(*entry) : nullptr;
    if (!b || !b->IsMarked())
        return FALSE;
    server = ServerNumber(*entry);
    channelIndex = entry->channelIndex;
    caption = b->GetWindowText();
    return TRUE;
}

void CConfigTvWnd::MarkChannel()
{
    auto wall = m_tvWalls.find(m_nSelectedTvWall);
    if (wall == m_tvWalls.end())
        return;
    bool changed = false;
    for (const auto& [channelKey, channel] : wall->second.channels) {
        CVmsChannelButton* b = ButtonOf(channel);
        if (!b || !b->GetSafeHwnd())
            continue;
        const bool available = IsAvailable(channel);
        if (available == bool(b->IsWindowEnabled()))
            continue;
        if (b->IsMarked() && wall->first == m_nSelWallKey && channelKey == m_nSelChannelKey) {
            // The keys are cleared first, so the page already finds no selection when it is told
            // of the loss.
            m_nSelWallKey = -1;
            m_nSelChannelKey = -1;
            if (auto* page = dynamic_cast<CConfigTvWallDlg*>(GetParent()))
                page->OnSelectedScreenLost();
        }
        b->EnableWindow(available ? TRUE : FALSE);
        changed = true;
    }
    if (changed)
        Invalidate(FALSE);
}
