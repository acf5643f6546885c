#pragma once
// The PTZ panel.
// Until the window is built it has only what the notification dispatcher and the workspace
// call; the workspace's calls do nothing and its PTZ window checks answer FALSE.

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

    // ---- what the workspace calls
    // Whether the window (the selected one) shows a channel that accepts PTZ.
    virtual BOOL IsPtzWindow(HWND hWnd);
    virtual BOOL IsSelectedWindowPtz();
    // Layout for the side panel and the pop-up; 1 full screen, 0 normal.
    virtual void LayoutControls();
    virtual void SetLayoutMode(int nMode);
    virtual void RefreshForSelection();
    // A window was selected by click or right click, or video opened or closed in one.
    virtual void OnWindowSelected(BOOL bStopPreviousCruise);
    // Before streams stop: one window, the selected window's channel, all windows.
    virtual void OnWindowStreamsStopping(HWND hWnd);
    virtual void OnSelectedWindowClosing();
    virtual void OnAllWindowsClosing();
    // A channel's stream closed: the panel lets go of what it keeps for it.
    virtual void EndChannelPtz(const char* pszDeviceId, int nNumber);
    // The speed of the panel's slider, sent with the control keyboard's PTZ requests.
    virtual int CurrentSpeed();
    // Switches 3D positioning of the selected window.
    virtual void ToggleSitMode();
    // Requests for the selected window's channel: 601 move, 602 lens, 607 3D positioning.
    virtual void SendPtzMove(int nDirection, int nSpeed);
    virtual void SendLensCommand(int nButtonCode, int nSubOperation, int nSpeed);
    virtual void SendPtz3DPosition(int nXOffset, int nYOffset, int nRatio);
};
