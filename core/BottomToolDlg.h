#pragma once
// The main tool bar.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CBottomToolDlg : public CWnd {
public:
    CBottomToolDlg() = default;
    ~CBottomToolDlg() override = default;

    virtual void CheckAlarmTaskMenuItem(int nTask, int nChecked);
    virtual void BuildTaskPlanMenus();
};
