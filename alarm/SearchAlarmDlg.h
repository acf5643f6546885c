#pragma once
// The search of stored alarm records.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CSearchAlarmDlg : public CWnd {
public:
    CSearchAlarmDlg() = default;
    ~CSearchAlarmDlg() override = default;
};
