#pragma once
// The login dialog and, for the run, the login object (user and server).
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CLoginDlg : public CWnd {
public:
    CLoginDlg() = default;
    ~CLoginDlg() override = default;
};
