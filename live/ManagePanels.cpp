// The places where the windows of other folders plug into the workspace: the tool bars, the
// pop-ups and the side panels it creates, and what it asks of them. A window whose class is a
// stand-in so far is constructed without a window (its calls do nothing); a place whose class
// does not exist yet stays null. Each function names the call its window takes once built.
#include "live/ManageDlg.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmVideoWndDlg.h"
#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/ConfigDlg.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ColorDlg.h"
#include "live/DevStateShowDlg.h"
#include "live/MenuDlg.h"
#include "live/PTZControlDlg.h"
#include "live/RemoteDlg.h"
#include "live/RightToolDlg.h"
#include "live/ScreenDlg.h"
#include "live/WindowToolBarDlg.h"
#include "model/OrganizationStore.h"
#include "platform/win/Text.h"
#include "tree/DeviceState.h"
#include "tree/DeviceTreeDlg.h"
#include "tree/PictureDlg.h"
#include "tree/SelFavFolderDlg.h"
#include "tvwall/ConfigTvWnd.h"
#include "tvwall/MonitorDlg.h"
#include "tvwall/SaveToTaskDlg.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/TvWallWnd.h"
#include "users/LogDlg.h"
#include "users/SystemTextInfoDlg.h"

// ---- creation

void CManageDlg::CreateToolBars()
{
    // The right tool strip (131), hidden until full screen shows it.
    m_ptzWorkspace = MakeManagePtzWorkspace(this);
    m_pRightToolDlg = std::make_unique<CRightToolDlg>();
    m_pRightToolDlg->SetWorkspace(m_ptzWorkspace.get());
    if (m_pRightToolDlg->CreateStrip(this))
        m_pRightToolDlg->ShowWindow(SW_HIDE);
    // The main tool bar: a hidden child that runs tasks over this workspace's grid and places
    // its pages over this workspace.
    m_pBottomToolDlg = std::make_unique<CBottomToolDlg>(this);
    m_pBottomToolDlg->SetWorkspace(this, &m_bMaximized);
    m_pBottomToolDlg->SetTaskGrid(&m_videoWnd);
    if (m_pBottomToolDlg->CreateBar(this))
        m_pBottomToolDlg->ShowWindow(SW_HIDE);
}

void CManageDlg::CreatePopups()
{
    // In this order: the division picker (142, parent this), the alarm video pane (116), the
    // system-message list (118), the skinned window menu (180) and the window tool bar (203),
    // those four without parent and hidden; the remote keypad (153, parent this); the log
    // window (152, parent this, hidden); the send-to-VMS (205) and save-to-task (1504)
    // dialogs (parent this, hidden).
    m_screenDlg = std::make_unique<CScreenDlg>();
    m_screenDlg->Create(this);
    m_alarmVideoDlg = std::make_unique<CAlarmVideoWndDlg>();
    if (m_alarmVideoDlg->CreatePane())
        m_alarmVideoDlg->ShowWindow(SW_HIDE);
    auto systemText = std::make_unique<CSystemTextInfoDlg>();
    systemText->CreateSystemTextWindow();
    m_systemTextDlg = std::move(systemText);
    m_menuDlg = std::make_unique<CMenuDlg>();
    m_menuDlg->Create();
    m_windowToolBar = std::make_unique<CWindowToolBarDlg>();
    m_windowToolBar->Create();
    auto sendToVms = std::make_unique<CSendtoVMSDlg>(this);
    sendToVms->CreateSendDialog(this);
    m_sendToVmsDlg = std::move(sendToVms);
    m_remoteDlg = std::make_unique<CRemoteDlg>();
    m_remoteDlg->SetWorkspace(m_ptzWorkspace.get());
    m_remoteDlg->CreateKeypad(this);
    if (m_pRightToolDlg)
        m_pRightToolDlg->SetKeypad(m_remoteDlg.get());
    // The log window is the application's one object; the workspace makes its window.
    if (CLogDlg* log = GetLogDlg())
        log->CreateLogWindow(this);
    m_saveToTaskDlg = std::make_unique<CSaveToTaskDlg>();
    m_saveToTaskDlg->CreateNamer(this);
}

void CManageDlg::CreatePanels()
{
    // Each with this workspace as parent, hidden: the PTZ panel (160), the tree pane (104),
    // the running-project panel (243), the settings panel (244), the state lamps (307) and
    // the save-to-favourites dialog (222).
    m_ptzDlg = std::make_unique<CPTZControlDlg>();
    m_ptzDlg->SetWorkspace(m_ptzWorkspace.get());
    m_ptzDlg->CreatePanel(this);
    m_deviceTreeDlg = std::make_unique<CDeviceTreeDlg>();
    m_deviceTreeDlg->CreatePane(this);
    m_monitorDlg = std::make_unique<CMonitorDlg>();
    m_monitorDlg->CreatePanel(this, m_pBottomToolDlg.get());
    m_configDlg = std::make_unique<CConfigDlg>();
    m_configDlg->CreatePanel(this);
    m_devStateDlg = std::make_unique<CDevStateShowDlg>();
    m_devStateDlg->Create(this);
    // The save-to-favourites dialog gets its window each time it is shown.
    m_selFavFolderDlg = std::make_unique<CSelFavFolderDlg>();
}

// ---- side panels

void CManageDlg::PrepareTreePane(int extraHeight)
{
    if (m_deviceTreeDlg && m_deviceTreeDlg->GetSafeHwnd())
        m_deviceTreeDlg->ApplyLayout(extraHeight);
}

void CManageDlg::PreparePtzPanel()
{
    if (!m_ptzDlg)
        return;
    m_ptzDlg->LayoutControls();
    m_ptzDlg->RefreshForSelection();
}

void CManageDlg::PrepareMonitorPanel(int extraHeight)
{
    if (!m_monitorDlg || !m_monitorDlg->GetSafeHwnd())
        return;
    if (m_pBottomToolDlg) {
        m_pBottomToolDlg->LoadPlanDocumentIfNeeded();
        m_monitorDlg->SetBar(m_pBottomToolDlg.get());
    }
    m_monitorDlg->ShowPanel(extraHeight);
}

void CManageDlg::PrepareConfigPanel(int extraHeight)
{
    if (m_configDlg && m_configDlg->GetSafeHwnd())
        m_configDlg->LayoutButtons(extraHeight);
}

void CManageDlg::ApplyRightsToPanels()
{
    if (m_monitorDlg && m_monitorDlg->GetSafeHwnd())
        m_monitorDlg->EnableByRights();
    if (m_configDlg && m_configDlg->GetSafeHwnd())
        m_configDlg->EnableByRights();
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    const bool playback = app && (app->m_bAdminMode || app->m_rights.Has(RightPlaybackType));
    if (m_windowToolBar && m_windowToolBar->m_skin.m_btnPlayback.GetSafeHwnd())
        m_windowToolBar->m_skin.m_btnPlayback.EnableWindow(playback ? TRUE : FALSE);
}

void CManageDlg::SetPanelsFullScreen(BOOL bOn)
{
    if (m_monitorDlg && m_monitorDlg->m_bFullScreen != (bOn ? 1 : 0))
        m_monitorDlg->m_bFullScreen = bOn ? 1 : 0;
    if (m_pBottomToolDlg)
        m_pBottomToolDlg->m_bFullScreen = bOn ? 1 : 0;
    if (m_configDlg)
        m_configDlg->m_bPopup = bOn ? 1 : 0;
    if (m_deviceTreeDlg && m_deviceTreeDlg->m_compact != bOn)
        m_deviceTreeDlg->m_compact = bOn;
}

// ---- the main tool bar

void CManageDlg::SendToBottomTool(UINT message)
{
    if (m_pBottomToolDlg && m_pBottomToolDlg->GetSafeHwnd())
        m_pBottomToolDlg->SendMessage(message, WPARAM(GetSafeHwnd()), 0);
}

namespace {

CBottomToolDlg* LiveBar(const std::unique_ptr<CBottomToolDlg>& bar)
{
    return bar && bar->GetSafeHwnd() ? bar.get() : nullptr;
}

}  // namespace

void CManageDlg::BarPaintStatus(CDC& dc, const StatusCorner& corner)
{
    CBottomToolDlg* bar = LiveBar(m_pBottomToolDlg);
    if (!bar)
        return;
    bar->PaintStatusArea(&dc, this, corner.cpuOrigin.x, corner.cpuOrigin.y, corner.netOrigin.x, corner.netOrigin.y);
    bar->PaintStatusClock(&dc, corner.clock, 0, 1);
    bar->PaintStatusClock(&dc, corner.alarms, UnconfirmedAlarms(), 0);
}

void CManageDlg::BarInvalidateStatus()
{
    if (CBottomToolDlg* bar = LiveBar(m_pBottomToolDlg))
        bar->InvalidateStatusArea();
}

void CManageDlg::BarSetSplitButtonState(int count)
{
    if (CBottomToolDlg* bar = LiveBar(m_pBottomToolDlg))
        bar->SetSplitButtonState(count);
}

void CManageDlg::BarReleaseTaskWindows()
{
    CBottomToolDlg* bar = LiveBar(m_pBottomToolDlg);
    if (!bar)
        return;
    bar->ClearTaskWindows(5);
    bar->StopTaskByName(bar->m_strRunningTask);
    bar->m_strRunningTask.clear();
    bar->m_strRunningPlan.clear();
}

void CManageDlg::BarStopTaskAndPlan()
{
    if (CBottomToolDlg* bar = LiveBar(m_pBottomToolDlg))
        bar->StopTaskAndPlan();
}

void CManageDlg::BarCommand(UINT id)
{
    CBottomToolDlg* bar = LiveBar(m_pBottomToolDlg);
    if (!bar)
        return;
    switch (id) {
    case UINT(IDC_FRAME_QUIT):
    case ID_BAR_QUIT: bar->OnUnlockPrompt(); break;
    case UINT(IDC_PAGE_ALARM_CONFIG):
    case ID_BAR_ALARM: bar->OnAlarm(); break;
    case UINT(IDC_PAGE_PLAYBACK):
    case ID_BAR_PLAYBACK: bar->OnPlayback(); break;
    case UINT(IDC_PAGE_EMAP):
    case ID_BAR_EMAP: bar->OnEmap(); break;
    case ID_BAR_MENU: bar->OnMenuButton(); break;
    // The settings menu's first pop-up at the cursor, with the bar as owner.
    case ID_BAR_OTHERS: bar->OnOthersMenu(); break;
    default: break;
    }
}

void CManageDlg::ShowLogWindow()
{
    if (CBottomToolDlg* bar = LiveBar(m_pBottomToolDlg))
        bar->OnLog();
}

// ---- the alarm centre

void CManageDlg::ShowAlarmCentre()
{
    if (CBottomToolDlg* bar = LiveBar(m_pBottomToolDlg))
        bar->OnAlarm();
}

namespace {

CAlarmDlg* LiveAlarmCentre()
{
    CAppContext* context = PeekAppContext();
    CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr;
    return centre && centre->GetSafeHwnd() ? centre : nullptr;
}

}  // namespace

void CManageDlg::PostLastAlarmEvent()
{
    if (CAlarmDlg* centre = LiveAlarmCentre())
        centre->PostAlarmEvent();
}

int CManageDlg::UnconfirmedAlarms()
{
    CAlarmDlg* centre = LiveAlarmCentre();
    return centre ? centre->PendingAlarmCount() : 0;
}

// ---- the video-window instances and the panels that mirror a window

namespace {

CPictureDlg* LiveMapPage()
{
    CAppContext* context = PeekAppContext();
    CPictureDlg* page = context ? context->m_windows.pPictureDlg : nullptr;
    return page && page->GetSafeHwnd() ? page : nullptr;
}

}  // namespace

CVideowindowctrl1* CManageDlg::VideoInstance(int owner)
{
    const auto live = [](CVideowindowctrl1& control) { return control.GetSafeHwnd() ? &control : nullptr; };
    CPictureDlg* page = LiveMapPage();
    switch (owner) {
    case kOwnerGrid: return live(m_videoWnd);
    case kOwnerMap: return page ? live(page->CameraWindow()) : nullptr;
    case kOwnerFullMap: return page ? live(page->PopupVideo().Video()) : nullptr;
    case kOwnerRelate: {
        CAlarmDlg* centre = LiveAlarmCentre();
        return centre ? live(centre->VideoControl()) : nullptr;
    }
    default: return nullptr;
    }
}

void CManageDlg::UpdateMapTalkMenu()
{
    if (CPictureDlg* page = LiveMapPage())
        page->UpdateTalkMenu();
}

void CManageDlg::UpdatePopupTalkItems()
{
    CPictureDlg* page = LiveMapPage();
    if (page && page->PopupVideo().GetSafeHwnd())
        page->PopupVideo().UpdateMenuStates();
}

void CManageDlg::ShowSelectionElsewhere(const char* pszDeviceId, int nChannel)
{
    // The colour dialog refreshes for a changed selection.
    if (CAppContext* context = PeekAppContext(); context && pszDeviceId)
        if (CDeviceState* list = context->m_windows.pDeviceState; list && list->GetSafeHwnd())
            list->FindDeviceState(pszDeviceId);
    if (m_deviceTreeDlg && m_deviceTreeDlg->GetSafeHwnd())
        SelectChannelInDeviceTree(pszDeviceId, m_deviceTreeDlg.get(), nChannel);
    // Selecting another window stops nothing: a running cruise keeps its own channel.
    if (m_ptzDlg)
        m_ptzDlg->OnWindowSelected(FALSE);
    if (m_remoteDlg)
        m_remoteDlg->RefreshKeys();
    if (m_devStateDlg && pszDeviceId)
        m_devStateDlg->SetDevice(pszDeviceId);
}

void CManageDlg::OnGridStreamOpened(int /*index*/, const LogicNotify& notify)
{
    // The tree pane also reports a failed open's result code in the window.
    if (m_deviceTreeDlg && m_deviceTreeDlg->GetSafeHwnd())
        m_deviceTreeDlg->UpdateNodePlayIcon(&notify);
}

void CManageDlg::OnGridStreamClosed(int index, const LogicNotify& notify, bool released)
{
    CloseColorDialogFor(index);
    if (!m_deviceTreeDlg || !m_deviceTreeDlg->GetSafeHwnd())
        return;
    if (released)
        m_deviceTreeDlg->OnWindowClosed(&notify);
    else
        m_deviceTreeDlg->OnPlayStopped(&notify);
}

void CManageDlg::UpdateDeviceStateCell(const LogicNotify& notify, int flag)
{
    // An open counts only when it succeeded; a failed one is told as a close.
    CAppContext* context = PeekAppContext();
    CDeviceState* list = context ? context->m_windows.pDeviceState : nullptr;
    if (list && list->GetSafeHwnd())
        list->UpdateChannelCell(FieldBytes(notify.deviceId, sizeof notify.deviceId).constData(),
                                flag && notify.param1 == 0 ? TRUE : FALSE, notify.param2);
}

// ---- the window menu

void CManageDlg::PrepareWindowMenu(int index)
{
    // The colour dialog closes first when it is open.
    if (CColorDlg* colour = ColorDialog(); colour && !colour->m_bClosed)
        colour->OnClose();
    if (!m_menuDlg || !m_menuDlg->GetSafeHwnd())
        return;
    CMenuDlg& menu = *m_menuDlg;
    menu.Translate();
    menu.Item(ID_WMENU_WINDOW)->SetCaption(WindowMenuTitle(index));
    for (UINT id : {ID_WMENU_TALK, ID_WMENU_RECORD, ID_WMENU_AUDIO})
        menu.Item(id)->ShowWindow(SW_SHOW);
    for (UINT id : {ID_WMENU_TALK_ALT, ID_WMENU_RECORD_ALT, ID_WMENU_AUDIO_ALT})
        menu.Item(id)->ShowWindow(SW_HIDE);

    const HWND handle = HWND(m_videoWnd.GetWindowHwnd(index));
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    const auto may = [app](int right) { return app && (app->m_bAdminMode || app->m_rights.Has(right)); };
    WindowMenuFacts facts;
    facts.hasVideo = handle != 0 && WindowHasVideo(handle);
    facts.reserved = handle != 0 && m_videoWnd.GetWindowState(long(handle)) == 2;
    facts.vmsSyncActive = IsVmsSyncActive();
    facts.mayTask = may(RightTask);
    facts.mayPlayback = facts.hasVideo && may(RightPlaybackType) && CanPlayBackWindow(handle);
    facts.mayLocate = facts.hasVideo && may(RightEmap) && IsChannelOnMap(handle);
    for (const auto& [id, enabled] : PlanWindowMenu(facts))
        menu.Item(id)->EnableWindow(enabled ? TRUE : FALSE);

    UpdateTalkMenuItem(facts.hasVideo);
    UpdateRecordMenuItem(handle);
}

void CManageDlg::ShowWindowMenuAt(const CRect& rect)
{
    if (!m_menuDlg || !m_menuDlg->GetSafeHwnd())
        return;
    m_menuDlg->SetWindowPos(&CWnd::wndTop, rect.left, rect.top, rect.Width(), rect.Height(), SWP_SHOWWINDOW);
    m_menuDlg->SetForegroundWindow();
}

// ---- queries of the menus

void CManageDlg::ShowAddToFavourites()
{
    // The selected window's channel is offered as the name; the dialog saves the windows.
    if (!m_selFavFolderDlg)
        return;
    char deviceId[LOGIC_TEXT_FIELD] = {};
    int channel = -1;
    QString name;
    if (m_nSelWindow >= 0)
        GetWindowChannel(m_nSelWindow, deviceId, &channel);
    CAppContext* context = PeekAppContext();
    if (COrganizationStore* store = context ? context->OrganizationStore() : nullptr; store && channel >= 0) {
        CSingleLock lock(&store->Lock(), TRUE);
        // The channel's name, or the device's title when the device has no such channel node.
        CFLDevice* device = store->FindDeviceById(deviceId);
        CFLChannel* node = store->FindDeviceChannel(device, channel);
        if (node)
            name = FieldText(node->m_szName, sizeof node->m_szName);
        else if (device)
            name = FieldText(device->m_szTitle, sizeof device->m_szTitle);
    }
    m_selFavFolderDlg->SetSaveOptions(TRUE, FALSE, nullptr, name);
    CRect workspace;
    GetWindowRect(&workspace);
    m_selFavFolderDlg->SetReference(workspace);
    m_selFavFolderDlg->DoModal();
}

void CManageDlg::LocateSelectedOnMap()
{
    CAppContext* context = PeekAppContext();
    tagWindowChannelInfo stream {};
    if (!context || !context->OrganizationStore() ||
        context->OrganizationStore()->GetActiveWindowChannel(HWND(m_videoWnd.GetWindowHwnd(m_nSelWindow)), &stream) != 0)
        return;
    CPictureDlg* page = LiveMapPage();
    if (CBottomToolDlg* bar = LiveBar(m_pBottomToolDlg); bar && !(page && page->IsWindowVisible()))
        bar->OnEmap();
    if ((page = LiveMapPage()))
        page->LocateOnMap(FieldBytes(stream.szDeviceId, sizeof stream.szDeviceId).constData(), stream.nChannel);
}

BOOL CManageDlg::IsChannelOnMap(HWND hWnd)
{
    CAppContext* context = PeekAppContext();
    tagWindowChannelInfo stream {};
    CPictureDlg* page = LiveMapPage();
    if (!page || !context || !context->OrganizationStore() ||
        context->OrganizationStore()->GetActiveWindowChannel(hWnd, &stream) != 0)
        return FALSE;
    return page->FindMapItem(FieldBytes(stream.szDeviceId, sizeof stream.szDeviceId).constData(), stream.nChannel)
               ? TRUE
               : FALSE;
}

void CManageDlg::RemarkTvWallChannels()
{
    CAppContext* context = PeekAppContext();
    if (!context)
        return;
    if (CTvWallWnd* w = context->m_windows.pTvWallWnd; w && w->GetSafeHwnd())
        w->MarkChannel();
    if (CConfigTvWnd* w = context->m_windows.pConfigTvWnd; w && w->GetSafeHwnd())
        w->MarkChannel();
}
