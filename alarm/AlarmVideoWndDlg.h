#pragma once
// The alarm video pane.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CAlarmVideoWndDlg : public CWnd {
public:
    CAlarmVideoWndDlg() = default;
    ~CAlarmVideoWndDlg() override = default;
};
