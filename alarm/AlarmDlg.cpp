#include "alarm/AlarmDlg.h"

void CAlarmDlg::AppendTelvRecord()
{
}

void CAlarmDlg::ReorderDeviceList()
{
}

void CAlarmDlg::RefreshAlarmList(int /*nKeep*/)
{
}

void CAlarmDlg::UpdateDeviceOnline(const char* /*pszDeviceId*/)
{
}

void CAlarmDlg::UpdateAllDevicesOnline()
{
}

void CAlarmDlg::UpdateHostOnline(const char* /*pszDeviceId*/)
{
}

void CAlarmDlg::UpdateAllHostsOnline()
{
}

void CAlarmDlg::UpdateTelvOnline(const char* /*pszDeviceId*/, int /*nState*/)
{
}

void CAlarmDlg::UpdateAllTelvOnline()
{
}

void CAlarmDlg::OnTelvPicture(const LogicNotify* /*pNotify*/)
{
}

void CAlarmDlg::ResetHostArmStates()
{
}

void CAlarmDlg::OnHostArmState(const char* /*pszDeviceId*/, int /*nZone*/, int /*nKind*/)
{
}

void CAlarmDlg::UpdateDeviceAlarmState(int /*nChannel*/, int /*nState*/, int /*nAlarmType*/, int /*nDeviceClass*/, const char* /*pszDeviceId*/)
{
}

void CAlarmDlg::OnAlarm(const LogicNotify* /*pNotify*/, const QString& /*time*/)
{
}

QString CAlarmDlg::OnTelvAlarm(DWORD /*data*/, const char* /*pszDeviceId*/, int /*nChannel*/, int /*nTelvType*/, const QString& /*time*/)
{
    return QString();
}

void CAlarmDlg::InsertTelvAlarm(const LogicNotify* /*pNotify*/, const QString& /*text*/, const QString& /*time*/)
{
}

void CAlarmDlg::ErasePendingEntry(const char* /*pszText2*/, const char* /*pszLogText*/, int /*nSource*/)
{
}

void CAlarmDlg::ReloadAlarmConfig()
{
}

void CAlarmDlg::OnLinkageVideo(const LogicNotify* /*pNotify*/)
{
}

void CAlarmDlg::ShowAlarmCentre()
{
}

void CAlarmDlg::OnAlarmEnded(const LogicNotify* /*pNotify*/, int /*bElsewhere*/)
{
}

void CAlarmDlg::OnAlarmStatesChanged()
{
}

void CAlarmDlg::CloseLinkageVideo()
{
}

void CAlarmDlg::UpdateAlarmDetail(DWORD /*entries*/, const char* /*pszDeviceId*/, int /*nChannel*/, int /*nAlarmType*/, const char* /*pszText2*/, int /*nKind*/, int /*nValue*/)
{
}

void CAlarmDlg::RunAlarmLinkage(const char* /*pszText2*/, const char* /*pszDeviceId*/, int /*nChannel*/, int /*nAlarmType*/, int /*nKind*/, int /*bReplay*/, int /*bPreview*/)
{
}

void CAlarmDlg::RunTelvAlarmLinkage(const char* /*pszText2*/, const char* /*pszDeviceId*/, int /*nChannel*/, int /*nTelvType*/, int /*bPreview*/)
{
}

void CAlarmDlg::DeleteAlarmConfigFiles()
{
}
