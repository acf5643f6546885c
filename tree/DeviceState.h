#pragma once
// The device state list.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CDeviceState : public CWnd {
public:
    CDeviceState() = default;
    ~CDeviceState() override = default;

    virtual void RebuildDeviceList();
    virtual void OnDeviceStatus(const char* pszDeviceId);
    virtual void RefreshDeviceStatus();
    virtual void OnChannelAlarm(int nChannel, int nState, int nAlarmType, const char* pszDeviceId);
    virtual void RefreshAlarmStates();
};
