#pragma once
// The cruise editor of the PTZ panel.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CCuriseDlg : public CWnd {
public:
    CCuriseDlg() = default;
    ~CCuriseDlg() override = default;

    virtual void RefreshCruiseList();
    virtual void OnCruiseResult();
};
