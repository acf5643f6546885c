#include "alarm/SearchAlarmDlg.h"

// The window registers itself in the context when it is created; nothing else yet.
