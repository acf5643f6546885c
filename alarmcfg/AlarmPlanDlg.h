#pragma once
// The alarm plan editor.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CAlarmPlanDlg : public CWnd {
public:
    CAlarmPlanDlg() = default;
    ~CAlarmPlanDlg() override = default;

    virtual void RefreshLists();
    virtual void RefillPlanCombo();
};
