#include "alarmcfg/RelateAlarmDlg.h"

void CRelateAlarmDlg::EnableEditButtons(BOOL /*bEnable*/)
{
}
