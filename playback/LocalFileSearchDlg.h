#pragma once
// The local-file search page.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CLocalFileSearchDlg : public CWnd {
public:
    CLocalFileSearchDlg() = default;
    ~CLocalFileSearchDlg() override = default;

    virtual void RefreshDeviceTree();
};
