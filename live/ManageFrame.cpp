// The workspace's skinned frame: painting and the one-second timer, pressing on the frame,
// the side panels beside the right tool strip, the frame buttons, rights, display and client
// options, the control keyboard's PTZ command and the small queries of the menus.
#include "live/ManageDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/AppSettings.h"
#include "core/BottomToolDlg.h"
#include "core/ConfigDlg.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/DevStateShowDlg.h"
#include "live/ManageSkin.h"
#include "live/PTZControlDlg.h"
#include "live/RightToolDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/DC.h"
#include "platform/win/Text.h"
#include "platform/win/WinApp.h"
#include "tree/DeviceTreeDlg.h"

#include <cstring>

namespace {

COrvaZevirEvaradaApp* App() { return GetOrvaApp(); }

// Admin mode passes every check. Without an application object the answer is no, so callers need
// no null test of their own.
bool HasRight(int right)
{
    const COrvaZevirEvaradaApp* app = App();
    return app && (app->m_bAdminMode || app->m_rights.Has(right));
}

}  // namespace

void CManageDlg::OnPaint()
{
    // Constructed ahead of the full-screen test because its constructor validates the update
    // region. If the early return came first, Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_bFullScreen) {
        ShowFrameButtons(FALSE);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    DrawSkinFrameBitmap(ManageSkinTable(), &dc, m_bMaximized, rc);
    // Leaves the alarm lamps alone; PaintAlarmIndicator below picks the right one from the alarm
    // count.
    ShowFrameButtons(TRUE);
    const CSize size = WorkspaceSize();
    const StatusCorner corner = ComputeStatusCorner(size.cx, size.cy);
    BarPaintStatus(dc, corner);
    PaintAlarmIndicator(UnconfirmedAlarms(), corner);
}

// The two lamps are separate buttons that share one place. A count of 0 shows m_btnAlarmOff, any
// other count shows m_btnAlarmOn, and nothing changes until both have windows.
void CManageDlg::PaintAlarmIndicator(int alarms, const StatusCorner& corner)
{
    CxSkinButton& shown = alarms == 0 ? m_btnAlarmOff : m_btnAlarmOn;
    CxSkinButton& hidden = alarms == 0 ? m_btnAlarmOn : m_btnAlarmOff;
    if (!shown.GetSafeHwnd() || !hidden.GetSafeHwnd())
        return;
    CRect rc;
    shown.GetWindowRect(&rc);
    ScreenToClient(&rc);
    // Runs on each paint of the frame, so the button is moved, and thereby redrawn, only when its
    // rectangle really differs, as after a resize.
    if (rc != corner.indicator)
        shown.MoveWindow(&corner.indicator, TRUE);
    shown.ShowWindow(SW_SHOW);
    if (hidden.IsWindowVisible()) {
        hidden.MoveWindow(0, 0, 0, 0, FALSE);
        hidden.ShowWindow(SW_HIDE);
    }
}

void CManageDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kManageTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // Sampling stands ahead of the full-screen test, so it goes on in both modes.
    if (COrvaZevirEvaradaApp* app = App()) {
        GetCpuUsage(*app);
        SampleCpuUsage(*app);
    }
    // OnPaint draws no status corner in full screen, so the tick refreshes the bar's status
    // instead.
    if (m_bFullScreen) {
        BarInvalidateStatus();
        return;
    }
    const CSize size = WorkspaceSize();
    const StatusCorner corner = ComputeStatusCorner(size.cx, size.cy);
    // Just the corner's own rectangles are invalidated, without erasing, so the one-second tick
    // does not make the whole frame flicker.
    for (const CRect& r : {corner.cpu, corner.net, corner.clock, corner.alarms, corner.indicator})
        InvalidateRect(&r, FALSE);
}

void CManageDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bMaximized) {
        if (CWnd* main = AfxGetMainWnd()) {
            CPoint screen = point;
            ClientToScreen(&screen);
            // A press on the frame is passed on as a press on the main window's caption, which
            // lets Windows drag it. The message carries screen coordinates, hence the conversion.
            // A maximized workspace skips this and cannot be dragged.
            main->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
    }
    const CSize size = WorkspaceSize();
    // The hit test uses the client point of the original press. Without the matching right the
    // press on the corner has no effect.
    switch (HitStatusCorner(point, size.cx, size.cy)) {
    case StatusCornerHit::AlarmCentre:
        if (HasRight(RightAlarmWindow))
            ShowAlarmCentre();
        break;
    case StatusCornerHit::LogWindow:
        if (HasRight(RightLogSearch))
            ShowLogWindow();
        break;
    case StatusCornerHit::None: break;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

// Shared path of the four side panels. A panel that is already visible returns at once and is not
// prepared again. Otherwise the order is: hide the other popups, prepare the content while the
// panel is still hidden, place it, show it, register it.
void CManageDlg::ShowSidePanel(CWnd* panel, int height, const std::function<void()>& prepare)
{
    if (!panel || !panel->GetSafeHwnd() || panel->IsWindowVisible())
        return;
    if (!m_pRightToolDlg || !m_pRightToolDlg->GetSafeHwnd())
        return;
    CAppContext* context = PeekAppContext();
    // Must come before this panel is shown and registered, otherwise the call could hide the very
    // panel being opened.
    if (context)
        context->HideRegisteredPopups();
    prepare();
    CRect strip;
    m_pRightToolDlg->GetWindowRect(&strip);
    // The panel stands left of the strip, 182 pixels wide with a gap of 5. With the strip at left
    // 1000 and top 100 and a height of 509, it covers x 813 to 995 and y 100 to 609 on the screen.
    CRect rc(strip.left - 187, strip.top, strip.left - 5, strip.top + height);
    ScreenToClient(&rc);
    panel->MoveWindow(&rc, TRUE);
    panel->ShowWindow(SW_SHOW);
    panel->BringWindowToTop();
    if (context)
        context->RegisterPopup(panel->GetSafeHwnd());
}

void CManageDlg::ShowPtzPanel()
{
    // The bottom tool changes to its PTZ page first; then the controls are laid out and matched to
    // the selection, all before the panel becomes visible.
    ShowSidePanel(m_ptzDlg.get(), 509, [this] {
        SendToBottomTool(WM_SHOW_PTZ_PAGE);
        if (m_ptzDlg) {
            m_ptzDlg->LayoutControls();
            m_ptzDlg->RefreshForSelection();
        }
    });
}

void CManageDlg::ShowDeviceTreePanel()
{
    ShowSidePanel(m_deviceTreeDlg.get(), 509, [this] { PrepareTreePane(0); });
}

void CManageDlg::ShowConfigPanel()
{
    ShowSidePanel(m_configDlg.get(), 361, [this] { PrepareConfigPanel(0); });
}

void CManageDlg::ShowMonitorPanel()
{
    ShowSidePanel(m_monitorDlg.get(), 509, [this] { PrepareMonitorPanel(0); });
}

// Entries are removed by window handle, so this has to run while the panels still have their
// windows. A panel without one is passed over.
void CManageDlg::UnregisterPopups()
{
    CAppContext* context = PeekAppContext();
    if (!context)
        return;
    for (CWnd* panel : {static_cast<CWnd*>(m_ptzDlg.get()), static_cast<CWnd*>(m_deviceTreeDlg.get()),
                        static_cast<CWnd*>(m_configDlg.get()), static_cast<CWnd*>(m_monitorDlg.get())})
        if (panel && panel->GetSafeHwnd())
            context->UnregisterPopup(panel->GetSafeHwnd());
}

void CManageDlg::PlaceFrameButtons(int width, int height)
{
    // Leaving full screen comes first: while the flag is set, OnPaint would hide the buttons
    // placed below again.
    SetFullScreen(FALSE);
    for (const FrameButtonPlace& place : ComputeFrameButtons(width, height)) {
        CxSkinButton* button = FrameButton(place.id);
        if (!button || !button->GetSafeHwnd())
            continue;
        button->MoveWindow(&place.rect, TRUE);
        button->ShowWindow(SW_SHOW);
    }
}

void CManageDlg::ShowFrameButtons(BOOL bShow)
{
    // Showing leaves the two alarm lamps to the paint, which shows the one that applies.
    const int show = bShow ? SW_SHOWNORMAL : SW_HIDE;
    std::vector<CxSkinButton*> buttons;
    if (!bShow) {
        buttons.push_back(&m_btnAlarmOn);
        buttons.push_back(&m_btnAlarmOff);
    }
    for (CxSkinButton* b : {&m_btnMinimize, &m_btnMaximize, &m_btnQuit})
        buttons.push_back(b);
    for (CxSkinButton& b : m_btnPages)
        buttons.push_back(&b);
    for (CxSkinButton& b : m_btnTabs)
        buttons.push_back(&b);
    for (CxSkinButton& b : m_btnDivisions)
        buttons.push_back(&b);
    buttons.push_back(&m_btnCloseAll);
    // The last-relate button is hidden here with the rest but is not brought back by a call with
    // TRUE.
    if (!bShow)
        buttons.push_back(&m_btnLastRelate);
    for (CxSkinButton* b : buttons)
        if (b->GetSafeHwnd() && bool(b->IsWindowVisible()) != bool(bShow))
            b->ShowWindow(show);
}

// Admin mode enables every button listed here whatever the single rights say. Without an
// application object both tests fail and the buttons are disabled.
void CManageDlg::ApplyUserRights()
{
    const COrvaZevirEvaradaApp* app = App();
    const bool admin = app && app->m_bAdminMode;
    const auto enable = [admin](CxSkinButton& b, bool allowed) {
        if (b.GetSafeHwnd())
            b.EnableWindow(admin || allowed ? TRUE : FALSE);
    };
    const auto has = [app](int right) { return app && app->m_rights.Has(right); };
    enable(m_btnTabs[2], has(RightMonitorProject));
    enable(m_btnPages[0], has(RightAlarmWindow));
    // This page serves several functions, so any one of the four rights is enough to open it.
    enable(m_btnPages[1], has(RightPlaybackType) || has(RightRecordDownload) || has(RightLocalFileSearch) ||
                              has(RightSearchAlarm));
    enable(m_btnPages[2], has(RightEmap));
    enable(m_btnTabs[3], has(RightSettings));
    ApplyRightsToPanels();
}

void CManageDlg::SetDisplayOptions(int background, int textColour, int textSize, int position, int enable)
{
    // The options go to each of the four kinds of video control that exists at the moment; a kind
    // without an instance is skipped.
    for (int kind : {kOwnerGrid, kOwnerMap, kOwnerFullMap, kOwnerRelate})
        if (CVideowindowctrl1* instance = VideoInstance(kind))
            instance->SetDisplayOptions(background, textColour, textSize, position, enable);
}

// The pair travels as param1 and param2 of one posted command. Without a context or its logic
// module the option is dropped silently.
void CManageDlg::SendClientOption(int first, int second)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::SetDeviceTime);
    cmd.param1 = first;
    cmd.param2 = second;
    CAppContext* context = PeekAppContext();
    if (context && context->LogicMdl())
        context->LogicMdl()->PostCommand(&cmd);
}

// Acts on the selected window and does nothing unless the PTZ dialog accepts it. The PTZ page is
// brought up before the stream is looked up, so the page can change even when no command follows.
void CManageDlg::BoardPtzCommand(int operation, int value, UINT requestCode)
{
    const HWND handle = SelectedHandle();
    if (!m_ptzDlg || !m_ptzDlg->IsPtzWindow(handle))
        return;
    SendToBottomTool(WM_SHOW_PTZ_PAGE);
    const tagWindowChannelInfo* active = nullptr;
    // Keep this vector alive until the command is built, because active points into it.
    const std::vector<tagWindowChannelInfo> entries = StreamsOf(handle);
    for (const tagWindowChannelInfo& e : entries)
        if (e.nActive == 1 && !active)
            active = &e;
    CAppContext* context = PeekAppContext();
    if (!active || !context || !context->LogicMdl())
        return;
    // One byte longer than the field and zeroed, so an id that fills the whole field still ends in
    // a null.
    char deviceId[sizeof active->szDeviceId + 1] = {};
    std::memcpy(deviceId, active->szDeviceId, sizeof active->szDeviceId);
    const LogicCommand cmd = BuildPtzCommand(requestCode, operation, active->nChannel, value, m_ptzDlg->CurrentSpeed(),
                                             deviceId);
    context->LogicMdl()->PostCommand(&cmd);
}

void CManageDlg::Toggle3DPositioning(int index)
{
    const HWND handle = HWND(m_videoWnd.GetWindowHwnd(index));
    if (!m_ptzDlg || !m_ptzDlg->IsPtzWindow(handle))
        return;
    if (m_videoWnd.GetSitMode(index)) {
        // The bar's release has the panel switch the modes off in every window; the panel
        // toggles only when that did not happen.
        SendToBottomTool(WM_BAR_RESUME_CYCLE);
        // The mode is read again after the message; toggling without this test would switch
        // positioning back on when the message has already ended it.
        if (m_videoWnd.GetSitMode(index))
            m_ptzDlg->ToggleSitMode();
        return;
    }
    SendToBottomTool(WM_SHOW_PTZ_PAGE);
    m_ptzDlg->ToggleSitMode();
}

// Names are written only when found, so the caller's strings keep their old values otherwise. The
// device name can be set while the channel name stays untouched. nKind picks the lookup: 7 telv, 6
// alarm host, 4 a device's alarm, anything else a device's channel.
void CManageDlg::GetChannelNames(QString& deviceName, const char* pszDeviceId, QString& channelName, int nChannel,
                                 int nKind)
{
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    if (!store || !pszDeviceId)
        return;
    if (nKind == 7) {
        if (CFLTelv* telv = store->FindTelvById(pszDeviceId)) {
            deviceName = FieldText(telv->m_szName, sizeof telv->m_szName);
            if (CFLTelvChannel* channel = store->FindTelvChannel(telv, nChannel))
                channelName = FieldText(channel->m_szName, sizeof channel->m_szName);
        }
        return;
    }
    if (nKind == 6) {
        if (CFLAlarmHost* host = store->FindAlarmHostById(pszDeviceId)) {
            deviceName = FieldText(host->m_szTitle, sizeof host->m_szTitle);
            if (CFLHostChannel* zone = store->FindHostChannel(host, nChannel))
                channelName = FieldText(zone->m_szName, sizeof zone->m_szName);
        }
        return;
    }
    CFLDevice* device = store->FindDeviceById(pszDeviceId);
    if (!device)
        return;
    deviceName = FieldText(device->m_szTitle, sizeof device->m_szTitle);
    // Tested before the kind, so for an IPC the device name also stands in when an alarm was asked
    // for.
    if (device->IsIpc()) {
        channelName = deviceName;
    } else if (nKind == 4) {
        if (CFLAlarm* alarm = store->FindDeviceAlarm(device, nChannel))
            channelName = FieldText(alarm->m_szName, sizeof alarm->m_szName);
    } else if (CFLChannel* channel = store->FindDeviceChannel(device, nChannel)) {
        channelName = FieldText(channel->m_szName, sizeof channel->m_szName);
    }
}

// The first active stream alone decides, since the loop returns as soon as it meets one. No store,
// no active stream or an unknown device gives FALSE.
BOOL CManageDlg::CanPlayBackWindow(HWND hWnd)
{
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    if (!store)
        return FALSE;
    for (const tagWindowChannelInfo& e : StreamsOf(hWnd)) {
        if (e.nActive != 1)
            continue;
        char deviceId[sizeof e.szDeviceId + 1] = {};
        std::memcpy(deviceId, e.szDeviceId, sizeof e.szDeviceId);
        CFLDevice* device = store->FindDeviceById(deviceId);
        if (!device || !device->m_rights.CanPlayback())
            return FALSE;
        // The device's playback right is already established here. An IPC needs nothing more,
        // other devices also need the right for this channel.
        return device->IsIpc() || device->m_rights.CanPlaybackChannel(e.nChannel) ? TRUE : FALSE;
    }
    return FALSE;
}
