#include "tree/DeviceTreeLinks.h"

#include "core/AppContext.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/OrganizationStore.h"
#include "platform/admin/AdminConfig.h"
#include "platform/videownd/VideoWindowCtrl.h"

#include <cstring>
#include <vector>

COrganizationStore* CDeviceTreeLinks::Store() const
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

int CDeviceTreeLinks::FirstFreeVideoWindow()
{
    if (!m_grid)
        return -1;
    for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i) {
        CVideoPane* pane = m_grid->PaneAt(i);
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
    return m_grid ? int(m_grid->GetSelectedWindow()) : -1;
}

int CDeviceTreeLinks::ShownWindowCount()
{
    return m_grid ? int(m_grid->GetDivision()) : 0;
}

HWND CDeviceTreeLinks::VideoWindowHandle(int index)
{
    return m_grid ? HWND(m_grid->GetWindowHwnd(index)) : 0;
}

int CDeviceTreeLinks::VideoWindowState(HWND window)
{
    return m_grid ? int(m_grid->GetWindowState(long(window))) : -1;
}

int CDeviceTreeLinks::WindowIndexFromPoint(CPoint screen)
{
    return m_grid ? int(m_grid->ShownIndexAtScreen(screen)) : -1;
}

void CDeviceTreeLinks::SelectWindow(int index)
{
    if (m_grid)
        m_grid->SelectWindow(index);
}

int CDeviceTreeLinks::CountWindowsShowing(const char* deviceId, int channel)
{
    COrganizationStore* store = Store();
    if (!m_grid || !store || !deviceId)
        return 0;
    int count = 0;
    for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i) {
        std::vector<tagWindowChannelInfo> streams;
        store->GetWindowChannels(streams, HWND(m_grid->GetWindowHwnd(i)));
        for (const tagWindowChannelInfo& s : streams) {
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
    if (m_grid && m_grid->GetWindowIndex(long(window)) >= 0)
        m_grid->SetWindowIdle(m_grid->GetWindowIndex(long(window)), TRUE);
}

void CDeviceTreeLinks::ClearWindowByHwnd(HWND window)
{
    if (!m_grid)
        return;
    if (!window) {
        for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i)
            m_grid->ClearWindow(i);
    } else if (m_grid->GetWindowIndex(long(window)) >= 0) {
        m_grid->ClearWindow(m_grid->GetWindowIndex(long(window)));
    }
}

void CDeviceTreeLinks::QueueSwitch(const SwitchRecord& record)
{
    if (CAppContext* context = PeekAppContext())
        QueueSwitchRecord(context, record);
}

// The workspace owns the voice talk; until it is there nothing talks.
int CDeviceTreeLinks::GetVoiceTalkState(const char*, int) { return 0; }
void CDeviceTreeLinks::StartVoiceTalk(const char*, int) {}
void CDeviceTreeLinks::HideRightToolStrip() {}

CRect CDeviceTreeLinks::SaveDialogReference()
{
    CRect rect;
    if (m_grid && m_grid->GetParent())
        m_grid->GetParent()->GetWindowRect(&rect);
    return rect;
}

// The tool bar, the playback and e-map pages, the alarm centre, the history pane and the save
// dialog answer here once they are built.
bool CDeviceTreeLinks::IsTaskRunning() { return false; }
void CDeviceTreeLinks::ShowPlaybackAndLocate(const QString&, int) {}
bool CDeviceTreeLinks::FindMapItem(const char*, int) { return false; }
void CDeviceTreeLinks::ShowEmapAndLocate(const char*, int) {}
void CDeviceTreeLinks::ClearGlobalAlarmTvChannels(int, const BYTE*) {}
void CDeviceTreeLinks::AddHistoryEntry(CFLXmlNode*) {}
void CDeviceTreeLinks::ShowSaveToFavorite(const FavoriteSaveOptions&) {}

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
    return IsAdminMode() || (app && app->m_rights.Has(index));
}
