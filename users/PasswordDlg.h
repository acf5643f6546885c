#pragma once
// The password dialog.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CPasswordDlg : public CWnd {
public:
    CPasswordDlg() = default;
    ~CPasswordDlg() override = default;

    virtual void OnModifyPasswordResult(int nResult);
};
