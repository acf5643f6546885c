#include "core/BottomToolDlg.h"

void CBottomToolDlg::CheckAlarmTaskMenuItem(int /*nTask*/, int /*nChecked*/)
{
}

void CBottomToolDlg::BuildTaskPlanMenus()
{
}
