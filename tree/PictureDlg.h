#pragma once
// The e-map page.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Wnd.h"

class CPictureDlg : public CWnd {
public:
    CPictureDlg() = default;
    ~CPictureDlg() override = default;

    virtual void OnMapServerData(const LogicNotify* pNotify);
    virtual void OnMapAlarm(const LogicNotify* pNotify);
    virtual void OnMapAlarmEnd(const LogicNotify* pNotify);
};
