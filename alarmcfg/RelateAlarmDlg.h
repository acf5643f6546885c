#pragma once
// The linkage rule editor.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CRelateAlarmDlg : public CWnd {
public:
    CRelateAlarmDlg() = default;
    ~CRelateAlarmDlg() override = default;

    virtual void EnableEditButtons(BOOL bEnable);

    int m_bChanged = 0;  // unsaved changes
};
