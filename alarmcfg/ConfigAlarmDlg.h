#pragma once
// The alarm task editor.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CConfigAlarmDlg : public CWnd {
public:
    CConfigAlarmDlg() = default;
    ~CConfigAlarmDlg() override = default;

    virtual void ReloadTaskNames();
};
