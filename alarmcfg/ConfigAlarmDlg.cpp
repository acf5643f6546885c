#include "alarmcfg/ConfigAlarmDlg.h"

void CConfigAlarmDlg::ReloadTaskNames()
{
}
