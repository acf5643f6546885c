#include "alarm/AlarmDlg.h"

// The arming of a grid cell: nothing until the arming code lands.
void CAlarmDlg::ToggleCellArming(int, int) {}
