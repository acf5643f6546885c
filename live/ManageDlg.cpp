#include "live/ManageDlg.h"

void CManageDlg::RecheckVoiceTalk(BOOL /*bForce*/, HWND /*hStopped*/)
{
}

void CManageDlg::RefreshPlayingWindows()
{
}

void CManageDlg::OnRealPlayNotify(const LogicNotify* /*pNotify*/, int /*nCode*/)
{
}

void CManageDlg::UpdateWindowToolBar()
{
}

void CManageDlg::OnStreamListNotify(const char* /*pszDeviceId*/, int /*nChannel*/, int /*nFlag*/, int /*nKind*/)
{
}

void CManageDlg::OnTalkNotify(int /*nFamily*/, int /*bStart*/, int /*bOk*/, const char* /*pszDeviceId*/, int /*nChannel*/)
{
}

void CManageDlg::GetChannelNames(QString& /*deviceName*/, const char* /*pszDeviceId*/, QString& /*channelName*/, int /*nChannel*/, int /*nKind*/)
{
}

void CManageDlg::OnVmsConfigData(DWORD /*data*/, int /*nLength*/)
{
}

void CManageDlg::LoadSavedLayout()
{
}

void CManageDlg::RestoreMonitorState()
{
}

void CManageDlg::LayoutPanels()
{
}
