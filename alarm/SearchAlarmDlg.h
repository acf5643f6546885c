#pragma once
// The search of stored alarm records.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CSearchAlarmDlg : public CWnd {
public:
    CSearchAlarmDlg() = default;
    ~CSearchAlarmDlg() override = default;

    // What the playback window calls: making the page, reloading its log folders when the
    // window opens, and stopping a search before the window closes (non-zero stays).
    virtual BOOL CreatePage(CWnd* pParent);
    virtual void LoadLogFolders();
    virtual int StopSearch();
};
