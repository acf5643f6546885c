/*
 * Carries the map page's requests to the rest of the program: the logic module, the live
 * workspace, the PTZ panel, the alarm centre, the device list and the administration library. The
 * methods look their target up again through PeekAppContext() or GetOrvaApp() when called, so the
 * page can run before those windows exist or after they are gone. A missing target turns a command
 * into a no-op and a query into a neutral answer such as null, false, 0 or -1. The one thing kept
 * between calls is the popup's PTZ workspace adapter.
 */
#include "tree/PictureLinks.h"

#include "alarm/AlarmDlg.h"
#include "core/AppContext.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "live/PTZControlDlg.h"
#include "live/PtzWorkspace.h"
#include "platform/admin/AdminConfig.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "tree/DeviceState.h"

namespace {

// Folds three cases into null: no context, no workspace object, and an object whose window is not
// created or already destroyed. Callers therefore need a single null test.
CManageDlg* LiveWorkspace()
{
    CAppContext* context = PeekAppContext();
    CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr;
    return workspace && workspace->GetSafeHwnd() ? workspace : nullptr;
}

}  // namespace

CPictureLinks::CPictureLinks() = default;

CPictureLinks::~CPictureLinks() = default;

ILogicMdl* CPictureLinks::Logic()
{
    CAppContext* context = PeekAppContext();
    return context ? context->LogicMdl() : nullptr;
}

void CPictureLinks::Send(const LogicCommand& command)
{
    if (CAppContext* context = PeekAppContext())
        context->SendLogicCommand(&command);
}

int CPictureLinks::NextFreeVideoWindow()
{
    CManageDlg* workspace = LiveWorkspace();
    return workspace ? workspace->NextFreeVideoWindow() : -1;
}

int CPictureLinks::WindowHasVideo(HWND window)
{
    CManageDlg* workspace = LiveWorkspace();
    return workspace ? workspace->WindowHasVideo(window) : 0;
}

void CPictureLinks::StartVoiceTalkOnWindow(HWND window)
{
    if (CManageDlg* workspace = LiveWorkspace())
        workspace->StartVoiceTalkOnWindow(window);
}

// Without a workspace the answer is 0 and *deviceId is left as the caller set it. Pass null when
// only the state matters.
int CPictureLinks::TalkState(QByteArray* deviceId)
{
    CManageDlg* workspace = LiveWorkspace();
    if (!workspace)
        return 0;
    // The field's size goes along so that the read is bounded by the array.
    if (deviceId)
        *deviceId = FieldBytes(workspace->m_talk.deviceId, sizeof workspace->m_talk.deviceId);
    return workspace->m_talk.state;
}

bool CPictureLinks::IsPtzWindow(HWND window)
{
    CAppContext* context = PeekAppContext();
    CPTZControlDlg* panel = context ? context->m_windows.pPTZControlDlg : nullptr;
    return panel && panel->GetSafeHwnd() && panel->IsPtzWindow(window);
}

void CPictureLinks::FindDeviceState(const char* deviceId)
{
    CAppContext* context = PeekAppContext();
    CDeviceState* list = context ? context->m_windows.pDeviceState : nullptr;
    if (list && list->GetSafeHwnd() && deviceId)
        list->FindDeviceState(deviceId);
}

void CPictureLinks::UpdateAlarmVideoMenu()
{
    CAppContext* context = PeekAppContext();
    if (CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr; centre && centre->GetSafeHwnd())
        centre->UpdateVideoMenu();
}

int CPictureLinks::CountOpenAlarms(const char* deviceId, int channel, int code)
{
    CAppContext* context = PeekAppContext();
    CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr;
    return centre ? centre->CountOpenAlarms(deviceId, channel, code) : 0;
}

// The adapter is built on first use and stays owned by this object, so callers must not delete it.
// The workspace is looked up first on each call, so null can come back even after an adapter was
// made.
IPtzWorkspace* CPictureLinks::PopupWorkspace()
{
    CManageDlg* workspace = LiveWorkspace();
    if (!workspace)
        return nullptr;
    if (!m_popupWorkspace)
        m_popupWorkspace = MakeManagePtzWorkspace(workspace);
    return m_popupWorkspace.get();
}

// Fills a fresh snapshot per call, so saved settings and a moved workspace show up the next time
// it is asked.
MapPageSettings CPictureLinks::Settings()
{
    MapPageSettings s;
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (app) {
        s.devNameShow = app->m_settings.DevNameShow.toInt();
        s.mapFullShow = app->m_settings.MapFullShow.toInt();
        s.pageMonitor = app->m_settings.PicPage;
        s.monitors = app->m_monitorTable;
        s.primary = app->m_rcScreen;
    } else {
        // Without the application object the primary screen starts at the origin: 1920 x 1080
        // gives (0, 0, 1920, 1080). The other settings keep their defaults.
        s.primary = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    // GetWindowRect gives screen coordinates, the same system as the monitor rectangles.
    if (CManageDlg* workspace = LiveWorkspace()) {
        workspace->GetWindowRect(&s.workspace);
        s.workspaceFullScreen = workspace->m_bFullScreen != FALSE;
    }
    return s;
}

// The list belongs to the context; the caller only borrows it.
CImageList* CPictureLinks::TreeImages()
{
    CAppContext* context = PeekAppContext();
    return context ? &context->ImageList() : nullptr;
}

void CPictureLinks::LoadHostIcons(const QString& iconFolder, const QString& names)
{
    CAppContext* context = PeekAppContext();
    if (!context)
        return;
    ::LoadHostIcons(context, iconFolder, names);
}

// The converted strings are temporaries that live until the call returns, so their pointers are
// valid only during it.
void CPictureLinks::SetAdminMapPath(const QString& iconFolder, const QString& names)
{
    if (CAppContext* context = PeekAppContext())
        Orva_Config_SetMapPath(context->m_nAdminHandle, WideToAnsi(iconFolder).constData(),
                               WideToAnsi(names).constData());
}
