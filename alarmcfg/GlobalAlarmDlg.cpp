#include "alarmcfg/GlobalAlarmDlg.h"

void CGlobalAlarmDlg::EnableEditButtons(BOOL /*bEnable*/)
{
}
