#include "live/RightToolDlg.h"

void CRightToolDlg::ShowDeviceState()
{
}

void CRightToolDlg::ShowTvWallConfig()
{
}
