#pragma once
// The device-state lamp panel.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CDevStateShowDlg : public CWnd {
public:
    CDevStateShowDlg() = default;
    ~CDevStateShowDlg() override = default;

    virtual void SetDevice(const char* pszDeviceId);
    virtual void LayoutStatePanel(int nRecord, int nMotion, int nCover, int nLoss, int nExternal);
    virtual void RefreshDeviceStates(DWORD states, int nFlag);
};
