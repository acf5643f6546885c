#include "live/PTZControlDlg.h"

void CPTZControlDlg::UpdateSelectedChannel()
{
}

void CPTZControlDlg::OnPresetResult(int /*nOperation*/)
{
}

void CPTZControlDlg::OnPresetFailed()
{
}

void CPTZControlDlg::SetPresetList(DWORD /*records*/, int /*nCount*/)
{
}

void CPTZControlDlg::SetChannelCruises(DWORD /*data*/, const MyChannelDeviceIDIndex& /*key*/)
{
}

CCuriseDlg* CPTZControlDlg::GetCuriseDlg()
{
    return nullptr;
}
