#pragma once
// The remote keypad (template 153).
// Until the window is built it has only what the workspace calls; the calls do nothing.

#include "platform/win/Wnd.h"

class CRemoteDlg : public CWnd {
public:
    CRemoteDlg() = default;
    ~CRemoteDlg() override = default;

    // Enables the keys when the selected grid window shows video.
    virtual void RefreshKeys();
};
