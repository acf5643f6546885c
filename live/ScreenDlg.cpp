#include "live/ScreenDlg.h"

void CScreenDlg::OnFullScreen()
{
}
