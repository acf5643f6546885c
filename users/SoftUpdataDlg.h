#pragma once
// The software update dialog.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Wnd.h"

class CSoftUpdataDlg : public CWnd {
public:
    CSoftUpdataDlg() = default;
    ~CSoftUpdataDlg() override = default;

    virtual void OnUpdateResult(const LogicNotify* pNotify);
    virtual void OnFileDownloaded(const LogicNotify* pNotify);
};
