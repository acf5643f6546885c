#pragma once
// The local-file search page.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CLocalFileSearchDlg : public CWnd {
public:
    CLocalFileSearchDlg() = default;
    ~CLocalFileSearchDlg() override = default;

    virtual void RefreshDeviceTree();

    // What the playback window calls: making the page, refilling its users when the window
    // opens, and whether it may be left (TRUE stays).
    virtual BOOL CreatePage(CWnd* pParent);
    virtual void FillUserCombo();
    virtual BOOL ConfirmLeave();
};
