#pragma once
// The TV-wall configuration page.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CTNLVMSOperate;

class CConfigTvWallDlg : public CWnd {
public:
    CConfigTvWallDlg() = default;
    ~CConfigTvWallDlg() override = default;

    virtual void OnVmsOperate(CTNLVMSOperate* pMessage, int nParam);
};
