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

BOOL CPTZControlDlg::IsPtzWindow(HWND /*hWnd*/)
{
    return FALSE;
}

BOOL CPTZControlDlg::IsSelectedWindowPtz()
{
    return FALSE;
}

void CPTZControlDlg::LayoutControls()
{
}

void CPTZControlDlg::SetLayoutMode(int /*nMode*/)
{
}

void CPTZControlDlg::RefreshForSelection()
{
}

void CPTZControlDlg::OnWindowSelected(BOOL /*bStopPreviousCruise*/)
{
}

void CPTZControlDlg::OnWindowStreamsStopping(HWND /*hWnd*/)
{
}

void CPTZControlDlg::OnSelectedWindowClosing()
{
}

void CPTZControlDlg::OnAllWindowsClosing()
{
}

void CPTZControlDlg::EndChannelPtz(const char* /*pszDeviceId*/, int /*nNumber*/)
{
}

int CPTZControlDlg::CurrentSpeed()
{
    return 0;
}

void CPTZControlDlg::ToggleSitMode()
{
}

void CPTZControlDlg::SendPtzMove(int /*nDirection*/, int /*nSpeed*/)
{
}

void CPTZControlDlg::SendLensCommand(int /*nButtonCode*/, int /*nSubOperation*/, int /*nSpeed*/)
{
}

void CPTZControlDlg::SendPtz3DPosition(int /*nXOffset*/, int /*nYOffset*/, int /*nRatio*/)
{
}
