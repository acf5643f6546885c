// The window tool bar's state, and the operations the VMS and TV-wall features fill in; their
// callers can reach them already, and until then they do nothing. (Talk, snapshots, recording,
// audio, colour and the monitor state are in ManageTalk.cpp, ManageMedia.cpp and
// ManageMonitorState.cpp.)
#include "live/ManageDlg.h"

#include "core/AppContext.h"
#include "live/WindowToolBarDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"

#include <cstring>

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

void CManageDlg::SendToVms(BOOL /*bForce*/) {}

BOOL CManageDlg::IsVmsSyncActive() const
{
    return m_nVmsMode >= 0 && !m_vmsTargets.empty() && (m_nVmsMode != 0 || m_nVmsWindow != -1);
}

void CManageDlg::ShowSendToVmsDlg(int /*source*/) {}

void CManageDlg::SetVmsSyncState(int /*windowKind*/, int /*startWindow*/,
                                 const std::vector<TvWallChannelEntry>& /*targets*/)
{
}

void CManageDlg::OnVmsConfigData(DWORD /*data*/, int /*nLength*/) {}

void CManageDlg::ShowTvWallIn(int /*target*/) {}

int CManageDlg::FindVmsChannel(const char* /*pszServer*/, int /*nChannel*/) const { return 0; }
