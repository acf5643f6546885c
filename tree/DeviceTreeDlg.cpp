#include "tree/DeviceTreeDlg.h"

void CDeviceTreeDlg::RebuildSearchIndex()
{
}

void CDeviceTreeDlg::OnRecordStarted(const char* /*pszDeviceId*/, int /*nChannel*/)
{
}

void CDeviceTreeDlg::OnRecordStopped(const char* /*pszDeviceId*/, int /*nChannel*/)
{
}

void CDeviceTreeDlg::VerifyDeviceTime(const LogicNotify* /*pNotify*/)
{
}

void CDeviceTreeDlg::OnVerifyTimeResult(const LogicNotify* /*pNotify*/)
{
}
