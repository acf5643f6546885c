#include "alarmcfg/AlarmPlanDlg.h"

void CAlarmPlanDlg::RefreshLists()
{
}

void CAlarmPlanDlg::RefillPlanCombo()
{
}
