#pragma once
// The right tool strip shown at the right edge in full screen (template 131).
// Until the window is built it has only what the workspace calls; the calls do nothing.

#include "platform/win/Wnd.h"

class CRightToolDlg : public CWnd {
public:
    CRightToolDlg() = default;
    ~CRightToolDlg() override = default;

    virtual void ShowDeviceState();
    virtual void ShowTvWallConfig();

    BOOL m_bFullScreen = FALSE;
};
