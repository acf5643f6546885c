#include "alarm/AlarmVideoWndDlg.h"

// The window registers itself in the context when it is created; nothing else yet.
