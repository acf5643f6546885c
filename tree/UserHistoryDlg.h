#pragma once
// The history pane.
// Until the window is built it has only what the notification dispatcher and the workspace
// call.

#include "platform/win/Wnd.h"

class CFLXmlNode;

class CUserHistoryDlg : public CWnd {
public:
    CUserHistoryDlg() = default;
    ~CUserHistoryDlg() override = default;

    virtual void RefreshStatus(const char* pszDeviceId);

    // The workspace's monitor-state restore: it waits while the history is not loaded and adds
    // every channel it reopens (a device or channel node, or none).
    virtual void AddChannelEntry(CFLXmlNode* pNode);
    BOOL m_bHistoryLoaded = FALSE;
    BOOL m_bRestorePending = FALSE;
};
