#pragma once
// The screen division picker (template 142) and the full screen of the monitoring area.
// Until the window is built it has only what the workspace calls; the calls do nothing.

#include "platform/win/Wnd.h"

class CScreenDlg : public CWnd {
public:
    CScreenDlg() = default;
    ~CScreenDlg() override = default;

    // Enters or leaves full screen of the monitoring area.
    virtual void OnFullScreen();

    BOOL m_bFullScreen = FALSE;
};
