#pragma once
// What the PTZ panel, its editors, the remote keypad, the right tool strip and the pop-up video
// window need of the monitoring workspace. The workspace hands each of them its own
// implementation; a test hands them one over a bare video grid. Without one they send nothing.

#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

#include <QByteArray>

#include <memory>

class CManageDlg;
class CVideowindowctrl1;
class CWnd;

class IPtzWorkspace {
public:
    virtual ~IPtzWorkspace() = default;

    // The grid's video-window control; null while there is none.
    virtual CVideowindowctrl1* VideoGrid() = 0;
    // The selected grid window, -1 for none.
    virtual int SelectedWindow() = 0;
    // 1 when the organisation store lists a stream bound to the handle.
    virtual int WindowHasVideo(HWND window) = 0;
    // The workspace's own window: editors are centred over it, the keypad placed by it.
    virtual CWnd* WorkspaceWindow() = 0;
    virtual BOOL IsFullScreen() = 0;
    // The monitor rectangle recorded when full screen was entered.
    virtual CRect FullScreenMonitor() = 0;
    // The main tool bar (hold and PTZ page messages), 0 while there is none.
    virtual HWND BottomToolWindow() = 0;
    // The main frame's active view (Escape outside full screen), 0 while there is none.
    virtual HWND ActiveViewWindow() = 0;
    // Hides the right tool strip when it is visible.
    virtual void HideRightToolStrip() = 0;
    // The right tool strip's commands: 10006 tree pane, 10007 PTZ panel, 5014 running
    // project, 5015 settings; each shows its panel beside the strip.
    virtual void ShowStripPanel(UINT command) = 0;
    // The next free grid window for a new stream, selected; its handle or -1.
    virtual int NextFreeVideoWindow() = 0;
    // Voice talk on the stream of a window, and the state of the one talk (0 none,
    // 1 connecting, 2 talking) with its device identifier.
    virtual void StartVoiceTalkOnWindow(HWND window) = 0;
    virtual int GetTalk(QByteArray* deviceId) = 0;
    // The alarm centre's video menu follows the talk state.
    virtual void UpdateAlarmVideoMenu() = 0;
    // The device-state list scrolls to the device.
    virtual void FindDeviceState(const char* deviceId) = 0;
};

// The monitoring workspace as the PTZ windows see it.
std::unique_ptr<IPtzWorkspace> MakeManagePtzWorkspace(CManageDlg* workspace);
