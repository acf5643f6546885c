#pragma once
// The history pane.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CUserHistoryDlg : public CWnd {
public:
    CUserHistoryDlg() = default;
    ~CUserHistoryDlg() override = default;

    virtual void RefreshStatus(const char* pszDeviceId);
};
