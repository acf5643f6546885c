#pragma once
// The task editor.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CTaskDlg : public CWnd {
public:
    CTaskDlg() = default;
    ~CTaskDlg() override = default;
};
