// The places where the windows of other folders plug into the workspace: the tool bars, the
// pop-ups and the side panels it creates, and what it asks of them. A window whose class is a
// stand-in so far is constructed without a window (its calls do nothing); a place whose class
// does not exist yet stays null. Each function names the call its window takes once built.
#include "live/ManageDlg.h"

#include "alarm/AlarmVideoWndDlg.h"
#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "live/DevStateShowDlg.h"
#include "live/MenuDlg.h"
#include "live/PTZControlDlg.h"
#include "live/RemoteDlg.h"
#include "live/RightToolDlg.h"
#include "live/ScreenDlg.h"
#include "live/WindowToolBarDlg.h"
#include "tree/DeviceTreeDlg.h"
#include "users/LogDlg.h"
#include "users/SystemTextInfoDlg.h"

// ---- creation

void CManageDlg::CreateToolBars()
{
    // The right tool strip: Create(IDD_RIGHT_TOOL, this), hidden. The main tool bar:
    // Create(IDD_BOTTOM_TOOL, this), hidden.
    m_pRightToolDlg = std::make_unique<CRightToolDlg>();
    m_pBottomToolDlg = std::make_unique<CBottomToolDlg>();
}

void CManageDlg::CreatePopups()
{
    // In this order: the division picker (142, parent this), the alarm video pane (116), the
    // system-message list (118), the skinned window menu (180) and the window tool bar (203),
    // those four without parent and hidden; the remote keypad (153, parent this); the log
    // window (152, parent this, hidden); the send-to-VMS (205) and save-to-task (1504)
    // dialogs (parent this, hidden).
    m_screenDlg = std::make_unique<CScreenDlg>();
    m_alarmVideoDlg = std::make_unique<CAlarmVideoWndDlg>();
    auto systemText = std::make_unique<CSystemTextInfoDlg>();
    systemText->CreateSystemTextWindow();
    m_systemTextDlg = std::move(systemText);
    m_menuDlg = std::make_unique<CMenuDlg>();
    m_windowToolBar = std::make_unique<CWindowToolBarDlg>();
    m_remoteDlg = std::make_unique<CRemoteDlg>();
    // The log window is the application's one object; the workspace makes its window.
    if (CLogDlg* log = GetLogDlg())
        log->CreateLogWindow(this);
}

void CManageDlg::CreatePanels()
{
    // Each with this workspace as parent, hidden: the PTZ panel (160), the tree pane (104),
    // the running-project panel (243), the settings panel (244), the state lamps (307) and
    // the save-to-favourites dialog (222).
    m_ptzDlg = std::make_unique<CPTZControlDlg>();
    m_deviceTreeDlg = std::make_unique<CDeviceTreeDlg>();
    m_devStateDlg = std::make_unique<CDevStateShowDlg>();
}

// ---- side panels

void CManageDlg::PrepareTreePane(int /*extraHeight*/)
{
    // m_deviceTreeDlg->ApplyLayout(extraHeight)
}

void CManageDlg::PreparePtzPanel()
{
    if (!m_ptzDlg)
        return;
    m_ptzDlg->LayoutControls();
    m_ptzDlg->RefreshForSelection();
}

void CManageDlg::PrepareMonitorPanel(int /*extraHeight*/)
{
    // The plan scheme is loaded first when it is not (LoadPlanScheme); then
    // m_monitorDlg->ShowPanel(extraHeight).
}

void CManageDlg::PrepareConfigPanel(int /*extraHeight*/)
{
    // m_configDlg->LayoutButtons(extraHeight)
}

void CManageDlg::ApplyRightsToPanels()
{
    // m_configDlg->EnableByRights(), m_monitorDlg->EnableByRights(), and the window tool
    // bar's playback button by right 6.
}

void CManageDlg::SetPanelsFullScreen(BOOL /*bOn*/)
{
    // The main tool bar's, the tree pane's, the running-project panel's and the settings
    // panel's full-screen flags follow the workspace's.
}

// ---- the main tool bar

void CManageDlg::SendToBottomTool(UINT message)
{
    if (m_pBottomToolDlg && m_pBottomToolDlg->GetSafeHwnd())
        m_pBottomToolDlg->SendMessage(message, WPARAM(GetSafeHwnd()), 0);
}

void CManageDlg::BarPaintStatus(CDC& /*dc*/, const StatusCorner& /*corner*/)
{
    // m_pBottomToolDlg->PaintStatusArea(dc, corner.cpuOrigin, corner.netOrigin);
    // m_pBottomToolDlg->PaintStatusClock(dc, corner.clock, 1);
    // m_pBottomToolDlg->PaintStatusClock(dc, corner.alarms, 0) with the alarm counter.
}

void CManageDlg::BarInvalidateStatus()
{
    // m_pBottomToolDlg->InvalidateStatusArea()
}

void CManageDlg::BarSetSplitButtonState(int /*count*/)
{
    // m_pBottomToolDlg->SetSplitButtonState(count)
}

void CManageDlg::BarReleaseTaskWindows()
{
    // ClearTaskWindows(5), StopTaskByName with the running task's name, then the running task
    // and plan names emptied.
}

void CManageDlg::BarStopTaskAndPlan()
{
    // m_pBottomToolDlg->StopTaskAndPlan()
}

void CManageDlg::BarCommand(UINT /*id*/)
{
    // 4983 and 1057 OnUnlockPrompt; 4988 and 1048 OnAlarm; 4989 and 1049 OnPlayback; 4990 and
    // 1050 OnEmap; 1047 OnMenuButton; 1051 the first sub-menu of the settings menu tracked at
    // the cursor with the bar as owner (TPM_RIGHTBUTTON).
}

void CManageDlg::ShowLogWindow()
{
    // m_pBottomToolDlg->OnLog()
}

// ---- the alarm centre

void CManageDlg::ShowAlarmCentre()
{
    // m_pBottomToolDlg->OnAlarm()
}

void CManageDlg::PostLastAlarmEvent()
{
    // The alarm centre's PostAlarmEvent()
}

int CManageDlg::UnconfirmedAlarms()
{
    // The alarm centre's m_nUnconfirmed.
    return 0;
}

// ---- the video-window instances and the panels that mirror a window

CVideowindowctrl1* CManageDlg::VideoInstance(int owner)
{
    // 2 the e-map page's video control, 3 the alarm centre's relate control, 4 the e-map
    // page's full-map window: each once its page exposes it.
    return owner == kOwnerGrid && m_videoWnd.GetSafeHwnd() ? &m_videoWnd : nullptr;
}

void CManageDlg::ShowSelectionElsewhere(const char* pszDeviceId, int /*nChannel*/)
{
    // The colour dialog refreshes for a changed selection; SelectChannelInDeviceTree
    // (device, tree pane, channel); the device-state list's FindDeviceState.
    if (m_ptzDlg)
        m_ptzDlg->OnWindowSelected(TRUE);
    if (m_remoteDlg)
        m_remoteDlg->RefreshKeys();
    if (m_devStateDlg && pszDeviceId)
        m_devStateDlg->SetDevice(pszDeviceId);
}

void CManageDlg::OnGridStreamOpened(int /*index*/, const LogicNotify& /*notify*/)
{
    // m_deviceTreeDlg->UpdateNodePlayIcon(notify), which also reports a failed open's result
    // code in the window (ShowStreamWindowText).
}

void CManageDlg::OnGridStreamClosed(int /*index*/, const LogicNotify& /*notify*/, bool /*released*/)
{
    // m_deviceTreeDlg->OnWindowClosed (released) or OnPlayStopped; the colour dialog closes
    // when it is open for the selected window.
}

void CManageDlg::UpdateDeviceStateCell(const LogicNotify& /*notify*/, int /*flag*/)
{
    // The device-state list's UpdateChannelCell(notify, flag) while it has a window.
}

// ---- the window menu

void CManageDlg::PrepareWindowMenu(int /*index*/)
{
    // The title "Window:%d", the enabled items and the visible alternatives for the window.
}

void CManageDlg::ShowWindowMenuAt(const CRect& /*rect*/)
{
    // m_menuDlg shown at the rectangle, 135 x 240.
}

// ---- queries of the menus

void CManageDlg::ShowAddToFavourites()
{
    // m_selFavFolderDlg->SetSaveOptions(1, 0, 0, name), centred on the workspace.
}

void CManageDlg::LocateSelectedOnMap()
{
    // The e-map page opened when hidden (OnEmap) and LocateOnMap for the selected channel.
}

BOOL CManageDlg::IsChannelOnMap(HWND /*hWnd*/)
{
    // The e-map page's FindMapItem for the window's channel.
    return FALSE;
}

void CManageDlg::RemarkTvWallChannels()
{
    // MarkChannel of the TV-wall picture and the TV-wall configuration picture.
}
