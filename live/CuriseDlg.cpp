#include "live/CuriseDlg.h"

void CCuriseDlg::RefreshCruiseList()
{
}

void CCuriseDlg::OnCruiseResult()
{
}
