#pragma once
// What the organisation tree pane asks of the windows around it: the workspace's grid of video
// windows and its voice talk, the tool bar's running task, the playback and e-map pages, the
// alarm centre, the history pane and the save-to-favourites dialog, the user's rights. The
// pane's own links reach them through the context's window table as they are built; until
// the workspace exists the grid is a video-window control given with SetVideoGrid. Tests put
// a recording double in their place.

#include "core/VideoRequestScheduler.h"
#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

#include <QString>

class CBottomToolDlg;
class CFLXmlNode;
class CManageDlg;
class COrganizationStore;
class CVideoWindowCtrl;

// What the save-to-favourites dialog is given for one node (identifiers, not the node).
struct FavoriteSaveOptions {
    int nameEditable = 0;   // 1 for a channel: its name is offered and may be changed
    int singleNode = 1;
    int nodeType = 0;
    QByteArray deviceId;    // the device, or the channel's device
    int channel = -1;       // the channel number, -1 for other nodes
    int departmentId = 0;
    QString name;
    CRect reference;        // the dialog is centred on this (CenterOnReference)
};

class CDeviceTreeLinks {
public:
    virtual ~CDeviceTreeLinks() = default;

    // ---- the workspace's grid
    // A grid the pane opens into instead of the workspace's (not owned).
    void SetVideoGrid(CVideoWindowCtrl* grid) { m_grid = grid; }
    CVideoWindowCtrl* VideoGrid() const { return m_grid; }
    // Index of the first window shown in the division (client more than 1 pixel wide), -1.
    virtual int FirstFreeVideoWindow();
    // The selected window's index, -1 without a grid.
    virtual int SelectedVideoWindow();
    // The number of windows of the present division.
    virtual int ShownWindowCount();
    // The stream key of a window: its handle from the video-window control, 0 for none.
    virtual HWND VideoWindowHandle(int index);
    // 2 while a running task or plan holds the window.
    virtual int VideoWindowState(HWND window);
    virtual int WindowIndexFromPoint(CPoint screen);
    virtual void SelectWindow(int index);
    // How many of the 36 windows show a stream of the channel.
    virtual int CountWindowsShowing(const char* deviceId, int channel);
    virtual void SetWindowBusyByHwnd(HWND window);
    virtual void ClearWindowByHwnd(HWND window);

    // Hands an open of a grid window to the video-request scheduler.
    virtual void QueueSwitch(const SwitchRecord& record);

    // ---- the workspace's voice talk: 1 connecting (any device), 2 talking with this device
    virtual int GetVoiceTalkState(const char* deviceId, int channel);
    virtual void StartVoiceTalk(const char* deviceId, int channel);

    // ---- full screen and placement
    virtual void HideRightToolStrip();
    // The rectangle the save dialog is centred on: the workspace's, or the full-screen monitor.
    virtual CRect SaveDialogReference();

    // ---- tool bar, pages and panes
    virtual bool IsTaskRunning();
    // Shows the playback window and lets it find the key (a channel identifier, or with
    // isDevice 1 a device identifier) and query its records.
    virtual void ShowPlaybackAndLocate(const QString& key, int isDevice);
    virtual bool FindMapItem(const char* deviceId, int channel);
    virtual void ShowEmapAndLocate(const char* deviceId, int channel);
    virtual void ClearGlobalAlarmTvChannels(int serverNumber, const BYTE flags[32]);
    virtual void AddHistoryEntry(CFLXmlNode* node);
    virtual void ShowSaveToFavorite(const FavoriteSaveOptions& options);
    // ---- for the favourites and history panes and the save dialog
    // While one window is shown enlarged (or the division is 1).
    virtual bool IsSingleView();
    // The tool bar starts the task or plan of that number and name (the plan scheme is loaded
    // first when it is not).
    virtual void RunTaskOrPlanById(int id, BOOL plan, const QString& name);
    // The workspace reopens the windows of the last session.
    virtual void RestoreMonitorState();
    // The administration library's remote configuration of a device.
    virtual void ConfigureDeviceRemotely(const char* deviceId);

    // ---- the user
    virtual bool IsAdminMode();
    // A function right of the user (administrator mode grants them all).
    virtual bool HasUserRight(int index);

    COrganizationStore* Store() const;

private:
    // The workspace once it has a window, and the grid in use: the one given, else its grid.
    CManageDlg* Workspace() const;
    CBottomToolDlg* ToolBar() const;
    CVideoWindowCtrl* Grid() const;

    CVideoWindowCtrl* m_grid = nullptr;
};
