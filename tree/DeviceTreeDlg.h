#pragma once
// The organisation tree pane.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Wnd.h"

class CDeviceTreeDlg : public CWnd {
public:
    CDeviceTreeDlg() = default;
    ~CDeviceTreeDlg() override = default;

    virtual void RebuildSearchIndex();
    virtual void OnRecordStarted(const char* pszDeviceId, int nChannel);
    virtual void OnRecordStopped(const char* pszDeviceId, int nChannel);
    virtual void VerifyDeviceTime(const LogicNotify* pNotify);
    virtual void OnVerifyTimeResult(const LogicNotify* pNotify);
};
