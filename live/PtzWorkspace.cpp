// The monitoring workspace behind the PTZ windows' view of it.
#include "live/PtzWorkspace.h"

#include "alarm/AlarmDlg.h"
#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/MainFrm.h"
#include "core/OrvaView.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "live/RightToolDlg.h"
#include "live/ManageIds.h"
#include "tree/DeviceState.h"

namespace {

// Answers each question from the workspace dialog, or from windows reached through the application
// and its context. It holds a plain pointer that it neither owns nor checks for null, so the
// dialog must outlive it.
class CManagePtzWorkspace : public IPtzWorkspace {
public:
    explicit CManagePtzWorkspace(CManageDlg* workspace) : m_ws(workspace) {}

    // The grid is a member that exists as long as the dialog does; null here means that its window
    // has not been created.
    CVideowindowctrl1* VideoGrid() override { return m_ws->m_videoWnd.GetSafeHwnd() ? &m_ws->m_videoWnd : nullptr; }
    int SelectedWindow() override { return m_ws->m_nSelWindow; }
    int WindowHasVideo(HWND window) override { return m_ws->WindowHasVideo(window); }
    CWnd* WorkspaceWindow() override { return m_ws; }
    BOOL IsFullScreen() override { return m_ws->m_bFullScreen; }
    CRect FullScreenMonitor() override
    {
        const COrvaZevirEvaradaApp* app = GetOrvaApp();
        // Without an application object the workspace's own maximized rectangle stands in.
        return app ? app->m_rcScreen : m_ws->m_rcMaximized;
    }
    HWND BottomToolWindow() override { return m_ws->m_pBottomToolDlg ? m_ws->m_pBottomToolDlg->GetSafeHwnd() : 0; }
    HWND ActiveViewWindow() override
    {
        // Application, frame and view are each tested, because a missing link anywhere in the
        // chain has to give 0.
        const COrvaZevirEvaradaApp* app = GetOrvaApp();
        CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
        CWnd* view = frame ? frame->GetActiveView() : nullptr;
        return view ? view->GetSafeHwnd() : 0;
    }
    void HideRightToolStrip() override
    {
        if (CRightToolDlg* strip = m_ws->m_pRightToolDlg.get(); strip && strip->GetSafeHwnd() && strip->IsWindowVisible())
            strip->ShowWindow(SW_HIDE);
    }
    void ShowStripPanel(UINT command) override
    {
        switch (command) {
        case IDC_RIGHT_TREE: m_ws->ShowDeviceTreePanel(); break;
        case IDC_RIGHT_PTZ: m_ws->ShowPtzPanel(); break;
        case IDC_RIGHT_TASK: m_ws->ShowMonitorPanel(); break;
        case IDC_RIGHT_SETTING: m_ws->ShowConfigPanel(); break;
        // A command outside the four leaves the panels as they are.
        default: break;
        }
    }
    int NextFreeVideoWindow() override { return m_ws->NextFreeVideoWindow(); }
    void StartVoiceTalkOnWindow(HWND window) override { m_ws->StartVoiceTalkOnWindow(window); }
    int GetTalk(QByteArray* deviceId) override
    {
        // The identifier is optional and the state is returned either way. The copy stops at the
        // first zero byte or after 32 bytes, whichever comes first.
        if (deviceId)
            *deviceId = QByteArray(m_ws->m_talk.deviceId, qsizetype(strnlen(m_ws->m_talk.deviceId, 32)));
        return m_ws->m_talk.state;
    }
    void UpdateAlarmVideoMenu() override
    {
        CAppContext* context = PeekAppContext();
        // Both the registered pointer and its window are tested, as the object can exist without a
        // window.
        if (CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr; centre && centre->GetSafeHwnd())
            centre->UpdateVideoMenu();
    }
    void FindDeviceState(const char* deviceId) override
    {
        CAppContext* context = PeekAppContext();
        CDeviceState* list = context ? context->m_windows.pDeviceState : nullptr;
        // A null identifier is dropped here and does not reach the list.
        if (list && list->GetSafeHwnd() && deviceId)
            list->FindDeviceState(deviceId);
    }

private:
    CManageDlg* m_ws;
};

}  // namespace

std::unique_ptr<IPtzWorkspace> MakeManagePtzWorkspace(CManageDlg* workspace)
{
    // The caller owns the result and must release it before the dialog goes away.
    return std::make_unique<CManagePtzWorkspace>(workspace);
}
