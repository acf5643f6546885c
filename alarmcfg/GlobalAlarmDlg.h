#pragma once
// The global alarm options.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CGlobalAlarmDlg : public CWnd {
public:
    CGlobalAlarmDlg() = default;
    ~CGlobalAlarmDlg() override = default;

    virtual void EnableEditButtons(BOOL bEnable);

    int m_bChanged = 0;  // unsaved changes
};
