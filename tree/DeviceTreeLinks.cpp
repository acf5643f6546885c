/*
 * Serves the tree pane's requests by finding the target window anew on each call. The workspace
 * and the tool bar count only once they have a window handle, so calls made before or after their
 * lifetime fall through. Most grid calls choose between two routes: without a grid from
 * SetVideoGrid they go to the workspace, otherwise straight to the given control. When the target
 * is absent, a call does nothing or returns a neutral value such as -1, 0 or false, so the pane
 * need not test its neighbours first.
 */
#include "tree/DeviceTreeLinks.h"

#include "alarm/AlarmDlg.h"
#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "live/RightToolDlg.h"
#include "model/OrganizationStore.h"
#include "platform/admin/AdminConfig.h"
#include "platform/videownd/VideoWindowCtrl.h"
#include "playback/PlaybackDlg.h"
#include "tree/DeviceTreeDlg.h"
#include "tree/PictureDlg.h"
#include "tree/UserHistoryDlg.h"

#include <cstring>
#include <vector>

COrganizationStore* CDeviceTreeLinks::Store() const
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

CManageDlg* CDeviceTreeLinks::Workspace() const
{
    CAppContext* context = PeekAppContext();
    CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr;
    return workspace && workspace->GetSafeHwnd() ? workspace : nullptr;
}

CVideoWindowCtrl* CDeviceTreeLinks::Grid() const
{
    // A given grid wins without a handle test. The workspace's own grid counts only when both the
    // workspace and the control have windows.
    if (m_grid)
        return m_grid;
    CManageDlg* workspace = Workspace();
    return workspace && workspace->m_videoWnd.GetSafeHwnd() ? &workspace->m_videoWnd : nullptr;
}

int CDeviceTreeLinks::FirstFreeVideoWindow()
{
    CVideoWindowCtrl* grid = Grid();
    if (!grid)
        return -1;
    // Without a given grid, Grid() took its result from the workspace, so Workspace() cannot be
    // null here.
    if (!m_grid)
        return Workspace()->FirstFreeVideoWindow();
    // Only the client width decides, not whether a stream is playing. A pane 320 pixels wide is
    // taken; one of width 0 or 1 counts as not shown and is passed over.
    for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i) {
        CVideoPane* pane = grid->PaneAt(i);
        if (!pane)
            continue;
        CRect client;
        pane->GetClientRect(&client);
        if (client.Width() > 1)
            return int(i);
    }
    return -1;
}

int CDeviceTreeLinks::SelectedVideoWindow()
{
    // The workspace answers from its own selection field; the control is asked only when a grid
    // was given or no workspace exists.
    if (!m_grid && Workspace())
        return Workspace()->m_nSelWindow;
    return Grid() ? int(Grid()->GetSelectedWindow()) : -1;
}

int CDeviceTreeLinks::ShownWindowCount()
{
    if (!m_grid && Workspace())
        return Workspace()->m_nDivision;
    return Grid() ? int(Grid()->GetDivision()) : 0;
}

// The handle is the control's own value for the window. CountWindowsShowing looks streams up in
// the store by the same value, so the two must stay in step.
HWND CDeviceTreeLinks::VideoWindowHandle(int index)
{
    return Grid() ? HWND(Grid()->GetWindowHwnd(index)) : 0;
}

int CDeviceTreeLinks::VideoWindowState(HWND window)
{
    return Grid() ? int(Grid()->GetWindowState(long(window))) : -1;
}

int CDeviceTreeLinks::WindowIndexFromPoint(CPoint screen)
{
    if (!m_grid && Workspace())
        return Workspace()->WindowIndexFromPoint(screen.x, screen.y);
    return Grid() ? int(Grid()->ShownIndexAtScreen(screen)) : -1;
}

void CDeviceTreeLinks::SelectWindow(int index)
{
    if (!m_grid && Workspace())
        Workspace()->SelectWindow(index);
    else if (Grid())
        Grid()->SelectWindow(index);
}

void CDeviceTreeLinks::QueueSwitch(const SwitchRecord& record)
{
    // Without a context there is no scheduler to reach, and the record is dropped silently.
    if (CAppContext* context = PeekAppContext())
        QueueSwitchRecord(context, record);
}

int CDeviceTreeLinks::CountWindowsShowing(const char* deviceId, int channel)
{
    if (!m_grid && Workspace())
        return Workspace()->CountWindowsShowing(deviceId, channel);
    COrganizationStore* store = Store();
    if (!Grid() || !store || !deviceId)
        return 0;
    // Counts windows, not streams: the break leaves the inner loop at the first match. If window 0
    // carries the channel twice and window 5 once, the result is 2.
    int count = 0;
    for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i) {
        std::vector<tagWindowChannelInfo> streams;
        store->GetWindowChannels(streams, HWND(Grid()->GetWindowHwnd(i)));
        for (const tagWindowChannelInfo& s : streams) {
            // The comparison is bounded by the field size, so a device id that fills the field
            // without a terminating zero is not read past its end.
            if (std::strncmp(s.szDeviceId, deviceId, sizeof s.szDeviceId) == 0 && s.nChannel == channel) {
                ++count;
                break;
            }
        }
    }
    return count;
}

void CDeviceTreeLinks::SetWindowBusyByHwnd(HWND window)
{
    if (!m_grid && Workspace()) {
        Workspace()->SetWindowBusyByHwnd(window);
        return;
    }
    // A negative index means the handle is not one of this grid's windows; such a handle is
    // ignored.
    if (Grid() && Grid()->GetWindowIndex(long(window)) >= 0)
        Grid()->SetWindowIdle(Grid()->GetWindowIndex(long(window)), TRUE);
}

void CDeviceTreeLinks::ClearWindowByHwnd(HWND window)
{
    if (!m_grid && Workspace()) {
        Workspace()->ClearWindowByHwnd(window);
        return;
    }
    CVideoWindowCtrl* grid = Grid();
    if (!grid)
        return;
    // A null handle means every window of the given grid. A handle that is not found clears
    // nothing, so a stale one cannot empty the whole grid.
    if (!window) {
        for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i)
            grid->ClearWindow(i);
    } else if (grid->GetWindowIndex(long(window)) >= 0) {
        grid->ClearWindow(grid->GetWindowIndex(long(window)));
    }
}

int CDeviceTreeLinks::GetVoiceTalkState(const char* deviceId, int channel)
{
    // Voice talk belongs to the workspace even when a grid was given. The 0 returned without a
    // workspace makes VoiceTalkItem offer the start text.
    return Workspace() ? Workspace()->GetVoiceTalkState(deviceId, channel) : 0;
}

void CDeviceTreeLinks::StartVoiceTalk(const char* deviceId, int channel)
{
    if (CManageDlg* workspace = Workspace())
        workspace->StartVoiceTalk(deviceId, channel, 0);
}

void CDeviceTreeLinks::HideRightToolStrip()
{
    CManageDlg* workspace = Workspace();
    CRightToolDlg* strip = workspace ? workspace->m_pRightToolDlg.get() : nullptr;
    if (strip && strip->GetSafeHwnd() && strip->IsWindowVisible())
        strip->ShowWindow(SW_HIDE);
}

// The workspace's rectangle; in full screen it covers the monitor.
CRect CDeviceTreeLinks::SaveDialogReference()
{
    CRect rect;
    // Here the workspace comes first even when a grid was given; the grid's parent window stands
    // in only when no workspace exists.
    if (CManageDlg* workspace = Workspace())
        workspace->GetWindowRect(&rect);
    else if (m_grid && m_grid->GetParent())
        m_grid->GetParent()->GetWindowRect(&rect);
    return rect;
}

CBottomToolDlg* CDeviceTreeLinks::ToolBar() const
{
    CAppContext* context = PeekAppContext();
    CBottomToolDlg* bar = context ? context->m_windows.pBottomToolDlg : nullptr;
    return bar && bar->GetSafeHwnd() ? bar : nullptr;
}

bool CDeviceTreeLinks::IsTaskRunning()
{
    CBottomToolDlg* bar = ToolBar();
    return bar && bar->GetRunningTask();
}

// The tool bar shows the playback window; its remote page finds the key and queries its records.
void CDeviceTreeLinks::ShowPlaybackAndLocate(const QString& key, int isDevice)
{
    // The tool bar switches pages first. The page pointer is read afterwards, so an entry that
    // this call puts into the window table is picked up.
    if (CBottomToolDlg* bar = ToolBar())
        bar->OnPlayback();
    CAppContext* context = PeekAppContext();
    if (CPlaybackDlg* page = context ? context->m_windows.pPlaybackDlg : nullptr; page && page->GetSafeHwnd())
        page->LocateChannelAndQuery(key, isDevice != 0, 0);
}

bool CDeviceTreeLinks::FindMapItem(const char* deviceId, int channel)
{
    CAppContext* context = PeekAppContext();
    CPictureDlg* page = context ? context->m_windows.pPictureDlg : nullptr;
    return page && page->GetSafeHwnd() && page->FindMapItem(deviceId, channel);
}

void CDeviceTreeLinks::ShowEmapAndLocate(const char* deviceId, int channel)
{
    CAppContext* context = PeekAppContext();
    CPictureDlg* page = context ? context->m_windows.pPictureDlg : nullptr;
    CBottomToolDlg* bar = ToolBar();
    // The tool bar is asked to switch only when the map page is not already visible.
    if (bar && !(page && page->GetSafeHwnd() && page->IsWindowVisible()))
        bar->OnEmap();
    if (page && page->GetSafeHwnd())
        page->LocateOnMap(deviceId, channel);
}

void CDeviceTreeLinks::ClearGlobalAlarmTvChannels(int serverNumber, const BYTE* flags)
{
    CAppContext* context = PeekAppContext();
    // Only the pointer is tested, not a window handle, so the alarm centre is told even while its
    // window does not exist.
    if (CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr)
        centre->ClearGlobalAlarmTvChannels(serverNumber, flags);
}

// ---- the favourites and history panes and the save dialog

void CDeviceTreeLinks::AddHistoryEntry(CFLXmlNode* node)
{
    CAppContext* context = PeekAppContext();
    CUserHistoryDlg* history = context ? context->m_windows.pUserHistoryDlg : nullptr;
    if (history && history->GetSafeHwnd())
        history->AddChannelEntry(node);
}

void CDeviceTreeLinks::ShowSaveToFavorite(const FavoriteSaveOptions& options)
{
    CAppContext* context = PeekAppContext();
    CDeviceTreeDlg* pane = context ? context->m_windows.pDeviceTreeDlg : nullptr;
    if (!pane)
        return;
    // The options must be set before DoModal, which returns only when the dialog closes. Its
    // message loop can let the tree reload, which is why the options hold identifiers and no node
    // pointer.
    pane->m_selFavFolderDlg.SetSaveOptions(options);
    pane->m_selFavFolderDlg.DoModal();
}

bool CDeviceTreeLinks::IsSingleView()
{
    if (!m_grid && Workspace())
        return Workspace()->m_bSingleView != FALSE;
    // A given grid has no enlarged state to ask for here, so a division of 1 is the only sign of a
    // single view.
    return ShownWindowCount() == 1;
}

void CDeviceTreeLinks::RunTaskOrPlanById(int id, BOOL plan, const QString& name)
{
    CBottomToolDlg* bar = ToolBar();
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!bar)
        return;
    // The plan scheme is loaded before the bar gets the number, for tasks as well as plans. The
    // bar is tested first, so nothing is loaded when there is no bar to run it.
    if (app && !app->m_schemeStore.m_nPlanLoaded)
        app->m_schemeStore.LoadPlanScheme();
    bar->RunTaskOrPlanById(id, plan, name);
}

void CDeviceTreeLinks::RestoreMonitorState()
{
    if (CManageDlg* workspace = Workspace())
        workspace->RestoreMonitorState();
}

void CDeviceTreeLinks::ConfigureDeviceRemotely(const char* deviceId)
{
    CAppContext* context = PeekAppContext();
    if (context && deviceId)
        Orva_Config_RemoteDvr(context->m_nAdminHandle, deviceId);
}

bool CDeviceTreeLinks::IsAdminMode()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app && app->m_bAdminMode;
}

bool CDeviceTreeLinks::HasUserRight(int index)
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Administrator mode answers before the index is looked at. Without an application object
    // every right is refused.
    return IsAdminMode() || (app && app->m_rights.Has(index));
}
