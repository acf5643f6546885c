#pragma once
// The device categories of the log viewer.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CLogTreeDlg : public CWnd {
public:
    CLogTreeDlg() = default;
    ~CLogTreeDlg() override = default;
};
