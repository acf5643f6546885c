#pragma once
// The PTZ panel.
// Until the window is built it has only what the notification dispatcher calls.

#include "core/ChannelDeviceIndex.h"
#include "platform/win/Wnd.h"

class CCuriseDlg;

class CPTZControlDlg : public CWnd {
public:
    CPTZControlDlg() = default;
    ~CPTZControlDlg() override = default;

    virtual void UpdateSelectedChannel();
    virtual void OnPresetResult(int nOperation);
    virtual void OnPresetFailed();
    virtual void SetPresetList(DWORD records, int nCount);
    virtual void SetChannelCruises(DWORD data, const MyChannelDeviceIDIndex& key);
    virtual CCuriseDlg* GetCuriseDlg();
};
