#include "live/DevStateShowDlg.h"

void CDevStateShowDlg::SetDevice(const char* /*pszDeviceId*/)
{
}

void CDevStateShowDlg::LayoutStatePanel(int /*nRecord*/, int /*nMotion*/, int /*nCover*/, int /*nLoss*/, int /*nExternal*/)
{
}

void CDevStateShowDlg::RefreshDeviceStates(DWORD /*states*/, int /*nFlag*/)
{
}
