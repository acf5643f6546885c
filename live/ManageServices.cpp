// The window tool bar's state, and the workspace's side of the TV wall: the TV-wall list built
// from the server's document, the screens it answers for, the grid's windows gathered into the
// task sent to VMS screens, and the screens that follow the grid. (Talk, snapshots, recording,
// audio, colour and the monitor state are in ManageTalk.cpp, ManageMedia.cpp and
// ManageMonitorState.cpp.)
#include "live/ManageDlg.h"
#include "alarm/AlarmDlg.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/TvWallRules.h"
#include "live/WindowToolBarDlg.h"
#include "model/FLNodes.h"
#include "model/MonitorScheme.h"
#include "model/OrganizationStore.h"
#include "model/TvWallDoc.h"
#include "model/VendorCode.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "tvwall/AlarmOutTvWnd.h"
#include "tvwall/AlarmTvWnd.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/ConfigTvWnd.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/TvWallLayout.h"
#include "tvwall/TvWallWnd.h"
#include "tvwall/VmsChannelButton.h"

#include <QFile>

#include <cstring>

namespace {

// The picture windows in the order of a screen's four buttons.
CWnd* PictureWindowOf(CAppContext* context, int slot)
{
    if (!context)
        return nullptr;
    switch (slot) {
    case 0: return context->m_windows.pTvWallWnd;
    case 1: return context->m_windows.pConfigTvWnd;
    case 2: return context->m_windows.pAlarmTvWnd;
    case 3: return context->m_windows.pAlarmOutTvWnd;
    default: return nullptr;
    }
}

// An entry holds its buttons by plain pointers and copying it copies only those, so a set must be
// deleted through one copy. The pointers become null here, which makes a second call on the same
// entry do nothing.
void DeleteButtons(TvWallChannelEntry& entry)
{
    for (CVmsChannelButton*& b : entry.buttons) {
        if (b && b->GetSafeHwnd())
            b->DestroyWindow();
        delete b;
        b = nullptr;
    }
}

bool IsIpc(const CFLDevice* device) { return device && std::strcmp(device->m_szType, "IPC") == 0; }

}  // namespace

// Shows talk and recording for the selected window. While channel is -1 no device is looked up and
// recording counts as false.
void CManageDlg::UpdateWindowToolBar()
{
    if (!m_windowToolBar || !m_windowToolBar->GetSafeHwnd())
        return;
    char deviceId[512] = {};
    int channel = -1;
    GetWindowChannel(m_nSelWindow, deviceId, &channel);
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    CFLDevice* device = store && channel >= 0 ? store->FindDeviceById(deviceId) : nullptr;
    const bool sameDevice = std::strncmp(m_talk.deviceId, deviceId, sizeof m_talk.deviceId) == 0;
    const int talk = WindowToolBarTalkState(device && device->m_rights.CanTalk(), m_talk.state, sameDevice);
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    const bool recording = logic && channel >= 0 && logic->IsChannelRecording(deviceId, channel, 1);
    m_windowToolBar->SetState(talk, recording ? TRUE : FALSE);
}

// ---- the TV-wall list

void CManageDlg::ClearTvWallList()
{
    for (auto& [key, wall] : m_tvWalls)
        for (auto& [order, screen] : wall.channels)
            DeleteButtons(screen);
    m_tvWalls.clear();
}

// Rebuilds the whole wall list from a document, then refreshes the page that shows it. The old
// list goes first, so a document that does not parse leaves the list empty, and the page is
// refreshed all the same.
void CManageDlg::OnVmsConfigData(DWORD data, int nLength)
{
    ClearTvWallList();
    XMLTvWallDoc doc;
    const QString path = m_strVmsXmlPath.isEmpty() ? GetAppDirectory() + QStringLiteral("vms/vms.xml") : m_strVmsXmlPath;
    const char* bytes = data ? ResolveMemoryAs<const char>(data) : nullptr;
    // Exactly the text's length, never past its buffer.
    const std::size_t length = bytes && nLength > 0 ? std::min<std::size_t>(std::size_t(nLength), MemorySize(data)) : 0;
    const int parsed = ReadVmsConfig(doc, bytes, length, path);
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    if (parsed == 0) {
        m_strVmsServerUrl1 = AnsiToWide(doc.serverurl);
        m_strVmsServerUrl2 = AnsiToWide(doc.serverur2);
        CFont* font = GetFont();
        for (XMLTvWall* w = doc.FirstTvWall(); w; w = doc.NextTvWall()) {
            TvWallEntry wall = TvWallEntryOf(*w);
            // One screen the user may send to makes the whole wall visible, its other screens
            // included; without one the wall is left out. Once visible is true no more servers are
            // looked up.
            bool visible = false;
            for (XMLVmsChannel* c = w->FirstVmsChannel(); c; c = w->NextVmsChannel()) {
                // The rights the platform gives decide; the client only reads them.
                CFLServer* server = !visible && store ? store->FindServerByName(c->sid) : nullptr;
                TvWallChannelEntry screen = TvWallScreenOf(*c);
                if (server && server->m_rights.CanSend() && server->m_rights.CanSendChannel(screen.channelIndex))
                    visible = true;
                // The screen gets a button in each picture window that exists now, four at most. A
                // slot without a window, or whose button cannot be created, is passed over and the
                // screen is kept.
                for (int slot = 0; slot < 4; ++slot) {
                    CWnd* parent = PictureWindowOf(context, slot);
                    if (!parent || !parent->GetSafeHwnd())
                        continue;
                    auto* button = new CVmsChannelButton;
                    if (!button->Create(AnsiToWide(c->name), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(), parent, 0)) {
                        delete button;
                        continue;
                    }
                    // The two orders lead from a button back to its entry,
                    // m_tvWalls[m_nWallKey].channels[m_nChannelKey].
                    button->m_nWallKey = w->order;
                    button->m_nChannelKey = c->order;
                    if (font)
                        button->SetFont(font, TRUE);
                    button->SetToolTipText(AnsiToWide(c->name));
                    button->m_bShowValue = slot == 2;
                    screen.buttons[slot] = button;
                }
                // Two screens of the same order share a key, so the later replaces the earlier.
                // Without this step the replaced entry's buttons would stay on the picture windows
                // with nothing in the list pointing at them.
                auto old = wall.channels.find(c->order);
                if (old != wall.channels.end())
                    DeleteButtons(old->second);
                wall.channels[c->order] = screen;
            }
            if (!visible) {
                for (auto& [order, screen] : wall.channels)
                    DeleteButtons(screen);
                continue;
            }
            auto old = m_tvWalls.find(w->order);
            if (old != m_tvWalls.end())
                for (auto& [order, screen] : old->second.channels)
                    DeleteButtons(screen);
            m_tvWalls[w->order] = wall;
        }
    }
    // Only the page named by m_nTvWallPage, which ShowTvWallIn sets, is refreshed. Page 4 is
    // reloaded through its dialog here, while ShowTvWallIn copies the map into the picture window.
    switch (m_nTvWallPage) {
    case 1:
        if (auto* dlg = dynamic_cast<CSendtoVMSDlg*>(m_sendToVmsDlg.get()); dlg && dlg->GetSafeHwnd())
            dlg->Reload(dlg->m_nSource);
        break;
    case 2:
        if (CAlarmTvWnd* w = context ? context->m_windows.pAlarmTvWnd : nullptr) {
            w->SetTvWalls(m_tvWalls);
            if (w->m_refreshHost)
                w->m_refreshHost();
        }
        break;
    case 3:
        if (CAlarmOutTvWnd* w = context ? context->m_windows.pAlarmOutTvWnd : nullptr) {
            w->SetTvWalls(m_tvWalls);
            if (w->m_refreshHost)
                w->m_refreshHost();
        }
        break;
    case 4:
        if (CConfigTvWallDlg* page = context ? context->m_windows.pConfigTvWallDlg : nullptr; page && page->GetSafeHwnd())
            page->Reload();
        break;
    default: break;
    }
}

// Hands the current list to one page and remembers that page for the next OnVmsConfigData. The
// number is stored even when the page's window does not exist yet.
void CManageDlg::ShowTvWallIn(int target)
{
    CAppContext* context = PeekAppContext();
    switch (target) {
    case 1:
        if (auto* dlg = dynamic_cast<CSendtoVMSDlg*>(m_sendToVmsDlg.get()); dlg && dlg->m_picture.GetSafeHwnd())
            dlg->m_picture.SetTvWalls(m_tvWalls);
        break;
    case 2:
        if (CAlarmTvWnd* w = context ? context->m_windows.pAlarmTvWnd : nullptr; w && w->GetSafeHwnd())
            w->SetTvWalls(m_tvWalls);
        break;
    case 3:
        if (CAlarmOutTvWnd* w = context ? context->m_windows.pAlarmOutTvWnd : nullptr; w && w->GetSafeHwnd())
            w->SetTvWalls(m_tvWalls);
        break;
    case 4:
        if (CConfigTvWnd* w = context ? context->m_windows.pConfigTvWnd : nullptr; w && w->GetSafeHwnd())
            w->CopyTvWallMap(m_tvWalls);
        break;
    default: break;
    }
    m_nTvWallPage = target;
}

// Returns the order of the first matching screen within its wall, not the wall's key, or -1. The
// comparison stops at the size of sid, so a name that fills the field needs no terminator.
int CManageDlg::FindVmsChannel(const char* pszServer, int nChannel) const
{
    if (!pszServer)
        return -1;
    for (const auto& [key, wall] : m_tvWalls)
        for (const auto& [order, screen] : wall.channels)
            if (std::strncmp(screen.sid, pszServer, sizeof screen.sid) == 0 && screen.channelIndex == nChannel)
                return order;
    return -1;
}

// ---- sending the grid to VMS screens

int CManageDlg::SendWindowsToMatrix(XMLMonitorScheme* scheme, COrganizationStore* store, int layout,
                                    int* rememberedWindow, int sendKind, BOOL fromSelected)
{
    // Gathers the chosen grid windows into one new task of scheme. The result is 0 when no task
    // could be made, -1 when nothing was gathered for a send that does not follow the grid, and 1
    // otherwise.
    if (!scheme)
        return 0;
    std::array<bool, 36> hasVideo{};
    std::array<bool, 36> taskDriven{};
    std::array<tagWindowChannelInfo, 36> streams{};
    // Windows a running task holds send that task's own channels, unless the wall follows the grid.
    XMLTask* running = nullptr;
    // With sendKind 2, which SendToVms passes, running stays null, so no window counts as
    // task-driven and the windows send the streams they play.
    if (sendKind != 2) {
        CBottomToolDlg* bar = m_pBottomToolDlg.get();
        if (!bar)
            if (CAppContext* context = PeekAppContext())
                bar = context->m_windows.pBottomToolDlg;
        running = bar ? bar->GetRunningTask() : nullptr;
    }
    for (int v = 0; v < 36; ++v) {
        const long h = m_videoWnd.GetWindowHwnd(v);
        hasVideo[std::size_t(v)] = store && h && store->GetActiveWindowChannel(HWND(h), &streams[std::size_t(v)]) == 0;
        taskDriven[std::size_t(v)] = running && h && m_videoWnd.GetWindowState(h) == 2;
    }
    // The plan pairs task windows with grid windows. It gets rememberedWindow as a pointer, so for
    // SendToVms it can change m_nVmsWindow.
    const SendWindowsPlan plan = PlanSendWindows(layout, sendKind, fromSelected != FALSE, hasVideo, taskDriven,
                                                 m_nSelWindow, FirstFreeVideoWindow(), m_nDivision,
                                                 m_bSingleView != FALSE, rememberedWindow);
    if (plan.result == 0)
        return 0;
    XMLTask* task = scheme->AddTask("sendtomatrix", 0);
    if (!task || task->SetWindowCount(std::min(plan.taskWindows, 64)) < 0)
        return 0;
    int filled = 0;
    for (const auto& [t, v] : plan.picks) {
        XMLProtocalWindow* window = task->GetWindow(t);
        if (!window)
            continue;
        // running is used without a test: the plan may name a window in fromRunningTask only if
        // taskDriven was set for its grid window, and that needs a running task.
        if (plan.fromRunningTask.count(t)) {
            const long index = m_videoWnd.Dispid49(m_videoWnd.GetWindowHwnd(v));
            const XMLProtocalWindow* source =
                index >= 0 && index < 64 && index < running->windows ? running->GetWindow(int(index)) : nullptr;
            if (source && store)
                AddRunningTaskChannels(*window, *source, *store);
            ++filled;
            continue;
        }
        const tagWindowChannelInfo& s = streams[std::size_t(v)];
        const QByteArray deviceId(s.szDeviceId, int(strnlen(s.szDeviceId, sizeof s.szDeviceId)));
        CFLDevice* device = store ? store->FindDeviceById(deviceId.constData()) : nullptr;
        if (!device)
            continue;
        std::uint32_t id = 0;
        // The channel id of an IPC is its device id read as a number, "1042" giving 1042. Other
        // devices use the stored id of the channel that the stream plays.
        if (IsIpc(device)) {
            id = std::uint32_t(deviceId.toUInt());
        } else {
            CFLChannel* channel = store->FindDeviceChannel(device, s.nChannel);
            if (!channel)
                continue;
            id = std::uint32_t(channel->m_nId);
        }
        XMLChannel* c = window->AddChannel(id, 0, 10, 0xFFFFFFFFu, DeviceVendorCode(device->m_szManufacturer));
        if (!c)
            continue;
        CopyTextToField(c->deviceId, sizeof c->deviceId, deviceId, CP_ACP);
        c->no = s.nChannel;
        ++filled;
    }
    // Layout 1 counts the windows with video; the others the windows that were filled.
    const bool none = layout == 1 ? plan.picks.empty() : filled == 0;
    // Say a window was picked but its device is gone: filled is 0, so in layouts other than 1 an
    // ordinary send returns -1. With sendKind 2 the result is still 1, and SendToVms carries on
    // instead of reporting a failure.
    return none && sendKind != 2 ? -1 : 1;
}

// Picks the targets that can be reached, gathers the grid into a scratch task, deals its windows
// out over the screens and posts a request for each screen that has text. A negative mode means
// that no screen follows.
void CManageDlg::SendToVms(BOOL bForce)
{
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    if (m_nVmsMode < 0 || !store || !logic)
        return;
    std::map<int, TvWallChannelEntry> reachable;
    for (const TvWallChannelEntry& target : m_vmsTargets) {
        // A target counts only while its server is in the store, the logic module reports a state
        // other than 0 and the rights allow this channel. This is checked on each send, so lost
        // rights take effect at the next one.
        CFLServer* server = store->FindServerByName(target.sid);
        int state = 0;
        if (!server || logic->FindByName(target.sid, &state) != 0 || state == 0 || !server->m_rights.CanSend() ||
            !server->m_rights.CanSendChannel(target.channelIndex))
            continue;
        const int order = FindVmsChannel(target.sid, target.channelIndex);
        if (order < 0 || target.channelIndex > 62)   // an index outside 0..62 cannot be flagged
            continue;
        // Keyed by order, so targets with the same order collapse into the last one and the
        // screens are served in ascending order.
        reachable[order] = target;
    }
    if (reachable.empty() || (m_nVmsMode == 0 && m_nVmsWindow == -1))
        return;
    XMLMonitorScheme scratch;
    // With sendKind 2 the result is 0 or 1, never -1, so this test covers every failure.
    if (SendWindowsToMatrix(&scratch, store, m_nVmsMode, &m_nVmsWindow, 2, bForce) == 0) {
        MessageBox(TranslateText(QStringLiteral("Sending to vms is defeated!")),
                   TranslateText(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
        return;
    }
    XMLTask* task = scratch.FirstTask();
    if (!task)
        return;
    auto title = [store](const char* deviceId, int no) -> QByteArray {
        CFLDevice* device = store->FindDeviceById(deviceId);
        if (!device)
            return QByteArray();
        if (IsIpc(device))
            return QByteArray(device->m_szTitle);
        CFLChannel* channel = store->FindDeviceChannel(device, no);
        return channel ? QByteArray(channel->m_szName) : QByteArray();
    };
    // The shares are read in the order of the map, one for each reachable screen. With shares 4, 4
    // and 1 the screens begin at task windows 0, 4 and 8.
    const std::vector<int> shares = DealWindows(task->windows, int(reachable.size()));
    int offset = 0;
    std::size_t i = 0;
    for (const auto& [order, target] : reachable) {
        const int share = shares[i++];
        if (share <= 0)
            continue;
        const QByteArray text = BuildScreenText(*task, offset, share, VmsReplace, 0, target.channelIndex, title);
        // Moved on before the empty test, so a screen that gets no text still uses up its windows
        // and the next ones keep their places.
        offset += share;
        if (text.isEmpty())
            continue;
        const LogicCommand cmd = BuildVmsRequest(QByteArray(target.sid).toInt(), text);
        logic->PostCommand(&cmd);
    }
}

// Makes the same mode and window test as SendToVms but does not ask whether a target can be
// reached, so true can still mean that nothing is sent.
BOOL CManageDlg::IsVmsSyncActive() const
{
    return m_nVmsMode >= 0 && !m_vmsTargets.empty() && (m_nVmsMode != 0 || m_nVmsWindow != -1);
}

// The dialog object is made on first use and kept; its window is created again whenever it is
// gone. Nothing opens until the session is ready, and the VMS scheme is loaded first if it was not
// yet.
void CManageDlg::ShowSendToVmsDlg(int source)
{
    if (g_bSessionReady.load() != 1)
        return;
    if (COrvaZevirEvaradaApp* app = GetOrvaApp(); app && !app->m_schemeStore.m_nVmsLoaded)
        app->m_schemeStore.LoadVmsScheme();
    auto* dlg = dynamic_cast<CSendtoVMSDlg*>(m_sendToVmsDlg.get());
    if (!dlg) {
        auto created = std::make_unique<CSendtoVMSDlg>(this);
        dlg = created.get();
        m_sendToVmsDlg = std::move(created);
    }
    if (!dlg->GetSafeHwnd())
        dlg->CreateSendDialog(this);
    if (!dlg->GetSafeHwnd())
        return;
    // The lambda looks the alarm centre up when it runs, not now, so it holds no pointer that
    // could outlive the centre. Without a centre it returns 0.
    if (!dlg->m_alarmGather)
        dlg->m_alarmGather = [](XMLMonitorScheme& scheme, COrganizationStore* store, int method, int kind) {
            CAppContext* owner = PeekAppContext();
            CAlarmDlg* centre = owner ? owner->m_windows.pAlarmDlg : nullptr;
            return centre ? centre->SendToMatrix(&scheme, kind, store, method) : 0;
        };
    CAppContext* context = GetAppContext();
    context->HideRegisteredPopups();
    dlg->Reload(source);
    context->RegisterPopup(dlg->GetSafeHwnd());
}

// Only stores what the wall follows; nothing is sent until SendToVms runs. targets must not be
// m_vmsTargets itself, which is emptied before the copy.
void CManageDlg::SetVmsSyncState(int windowKind, int startWindow, const std::vector<TvWallChannelEntry>& targets)
{
    m_vmsTargets.clear();
    m_nVmsMode = -1;
    m_nVmsWindow = -1;
    m_vmsTargets = targets;
    for (TvWallChannelEntry& t : m_vmsTargets)
        for (CVmsChannelButton*& b : t.buttons)
            b = nullptr;   // the copies never reach the buttons
    m_nVmsMode = windowKind;
    m_nVmsWindow = startWindow;
}
