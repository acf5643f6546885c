#pragma once
// The monitoring workspace: the one child of the main view. It holds the grid of 36 video
// windows, the skinned frame with its buttons and status corner, the side panels and, as
// members, the pop-ups that act on a video window. The rest of the program reaches it through
// the context's window table.
//
// Panels and pop-ups of other folders plug into the places below (docs/live.md lists them):
// each is created in live/ManagePanels.cpp and stays null, and is skipped, until then.

#include "live/FrameLayout.h"
#include "live/GridRules.h"
#include "live/LocalMediaFiles.h"
#include "live/ManageIds.h"
#include "live/MonitorState.h"
#include "live/PtzWorkspace.h"
#include "live/WorkspaceRecords.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/logicapi/WindowChannelInfo.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "users/ResultNotice.h"
#include "skin/xSkinButton.h"
#include "tvwall/MonitorDlg.h"
#include "tvwall/SaveToTaskDlg.h"

#include <QString>

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CAlarmDlg;
class CAlarmVideoWndDlg;
class CBottomToolDlg;
class CColorDlg;
class CConfigDlg;
class CDeviceTreeDlg;
class CDevStateShowDlg;
class CMenuDlg;
class CPTZControlDlg;
class CRemoteDlg;
class CRightToolDlg;
class CScreenDlg;
class CSelFavFolderDlg;
class CWindowToolBarDlg;
struct tagWindowChannelInfo;
struct PlaybackTarget;
struct TalkMenuItem;

// Owner kinds of a stream handle: which video-window instance carries it.
enum StreamOwner : int {
    kOwnerNone = 0,
    kOwnerGrid = 1,      // "Main window"
    kOwnerMap = 2,       // "Map window"
    kOwnerRelate = 3,    // "Relate window"
    kOwnerFullMap = 4,   // "Full map window"
};

// A grid window's title: its number (two digits up to 9) and the name.
QString WindowTitleText(int index, const QString& name);

class XMLMonitorScheme;
class COrganizationStore;
class CManageDlg : public CDialog, public IVideoWindowEvents {
public:
    explicit CManageDlg(CWnd* pParent = nullptr);
    ~CManageDlg() override;

    // ---- creation, layout, maximise (the workspace itself)
    void DoDataExchange(CDataExchange* pDX) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    LRESULT OnRefreshDeviceLists(WPARAM wParam, LPARAM lParam);
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnOK() override {}
    void OnCancel() override {}

    virtual void LayoutPanels();
    void ToggleMaximize();
    void RestoreLayout();
    void TranslateWindowMenu();
    void TranslateDivisionMenu();
    // The workspace's size: 1024 x 768, or the monitor it is maximised over.
    CSize WorkspaceSize() const;

    // ---- the grid
    void SelectWindow(int index);
    int WindowIndexFromPoint(int x, int y);
    int SelectWindowAtPoint(int x, int y);
    int FirstFreeVideoWindow();
    int NextFreeVideoWindow();
    void ApplyDivision(int count, BOOL bResend);
    void SetDivision(int count);
    virtual void OnSplitCommand(UINT id);
    void OnScreenMenuCommand(UINT id);
    void CheckDivisionButton(int count);
    static int SmallestDivisionFor(int n) { return ::SmallestDivisionFor(n); }
    void SelectWindowByNumber(int n);
    void SetFullScreen(BOOL bOn);
    void SetWindowBusyByHwnd(HWND hWnd);
    void ClearWindowByHwnd(HWND hWnd);
    void OnMouseWheelPtz(int direction, int steps);
    // The view's wheel: deltas add up to whole notches before they zoom.
    void OnViewMouseWheel(short zDelta);
    // Moves the grid to its rectangle, lets the control arrange and shrinks it to what the
    // windows take; nothing in full screen.
    void FitGrid();

    // The grid control's events.
    void MouseMove(short index, short buttons, long x, long y) override;
    void DblClick() override;
    void Click() override;
    void ContextMenu(long index, long x, long y) override;
    void WindowsSwapped(long from, long to) override;
    void BoxZoom(long index, long x1, long y1, long x2, long y2, short zoomOut) override;
    void PtzDirection(long index, short direction, short speed) override;
    void OnVideoMouseMove(short index, short buttons, long x, long y);
    void OnVideoContextMenu();
    void OnVideoDblClick();
    void OnVideoWindowsSwapped(long a, long b);
    void OnVideoPtzDirection(long index, short direction, short speed);
    void OnVideoClick();
    void OnVideoBoxZoom(long index, long x1, long y1, long x2, long y2, short zoomOut);

    // ---- window streams
    int WindowHasVideo(HWND hWnd);
    int GetWindowStreamMask(HWND hWnd);
    void GetWindowChannel(int index, char* pszDeviceId, int* pChannel);
    int CountWindowsShowing(const char* pszDeviceId, int nChannel);
    void StopWindowStreams(HWND hWnd);
    void OnCloseWindow();
    void OnCloseChannel();
    void StopChannelEverywhere(const char* pszDeviceId, int nChannel);
    void OnCloseAllWindow();
    void CloseAllWindows();
    virtual void OnStreamListNotify(const char* pszDeviceId, int nChannel, int nFlag, int nKind);
    void UpdateWindowStateMarks(const char* pszDeviceId, HWND hWnd, int nChannel, BOOL bPlaying, int nOwner);

    // ---- real-play notifications
    virtual void OnRealPlayNotify(const LogicNotify* pNotify, int nCode);
    void UpdateWindowTitle(const char* pszDeviceId, int nChannel, HWND hWnd, BOOL bPlaying, int nOwner);
    virtual void RefreshPlayingWindows();
    void ShowStreamWindowText(HWND hWnd, const QString& text);
    // The live result texts (a failed open) go into the window of their stream; the other
    // pages' notices pass on to the sink that was there before.
    void AttachResultNotices();
    void DetachResultNotices();
    // The instance of an owner kind (null while that page has no control) and the first
    // instance, in owner order, that knows the handle (kind and index, kind 0 for none).
    CVideowindowctrl1* VideoInstance(int owner);
    int FindStreamOwner(HWND hWnd, int* pIndex);
    static CAlarmDlg* RelateCentre();

    // ---- frame, tool bar and timers
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void ShowPtzPanel();
    void ShowDeviceTreePanel();
    void ShowConfigPanel();
    void ShowMonitorPanel();
    void UnregisterPopups();
    void PlaceFrameButtons(int width, int height);
    void ShowFrameButtons(BOOL bShow);
    void ApplyUserRights();
    void SetDisplayOptions(int background, int textColour, int textSize, int position, int enable);
    void SendClientOption(int first, int second);
    void BoardPtzCommand(int operation, int value, UINT requestCode);
    void Toggle3DPositioning(int index);
    virtual void GetChannelNames(QString& deviceName, const char* pszDeviceId, QString& channelName, int nChannel,
                                 int nKind);
    void ShowAddToFavourites();
    void LocateSelectedOnMap();
    BOOL IsChannelOnMap(HWND hWnd);
    BOOL CanPlayBackWindow(HWND hWnd);
    void RemarkTvWallChannels();
    // The skinned button of a control id, null for another id.
    CxSkinButton* FrameButton(int id);

    // ---- built by the Parts that follow (talk, snapshot, recording, monitor state, VMS and
    //      TV wall, tool-bar state); declared here for their callers
    virtual void RecheckVoiceTalk(BOOL bForce, HWND hStopped);
    virtual void OnTalkNotify(int nFamily, int bStart, int bOk, const char* pszDeviceId, int nChannel);
    int GetVoiceTalkState(const char* pszDeviceId, int nChannel);
    void StartVoiceTalkOnWindow(HWND hWnd);
    void OnStartVoiceTalk();
    void StartTalkRecording(const char* pszDeviceId, int nChannel, BOOL bLive);
    void OnCatchPic();
    void OnColor();
    void OnSaveToTask();
    void OnRecord();
    void OnAudio();
    void StopChannelRecording(const char* pszDeviceId, int nChannel);
    void UpdateRecordMenuItem(HWND hWnd);
    void UpdateTalkMenuItem(BOOL bHasVideo);
    void OnSendToPlayback();
    virtual void UpdateWindowToolBar();
    virtual void LoadSavedLayout();
    virtual void RestoreMonitorState();
    void SaveMonitorState();
    void SendToVms(BOOL bForce);
    BOOL IsVmsSyncActive() const;
    void ShowSendToVmsDlg(int source);
    void SetVmsSyncState(int windowKind, int startWindow, const std::vector<TvWallChannelEntry>& targets);
    virtual void OnVmsConfigData(DWORD data, int nLength);
    std::map<int, TvWallEntry> GetTvWallList() const { return m_tvWalls; }
    void ShowTvWallIn(int target);
    // The order of the first screen of that server channel on the walls, -1 for none.
    int FindVmsChannel(const char* pszServer, int nChannel) const;
    // Adds the task "sendtomatrix" with the grid windows' channels: 1, -1 nothing to send
    // (sendKind other than 2), 0 no task.
    int SendWindowsToMatrix(XMLMonitorScheme* scheme, COrganizationStore* store, int layout, int* rememberedWindow,
                            int sendKind, BOOL fromSelected);
    void ClearTvWallList();

    // ---- talk, snapshots, colour, local recording, audio and monitor state
    //      (live/ManageTalk.cpp, live/ManageMedia.cpp, live/ManageMonitorState.cpp)
    // The talk command for a device's channel from a window: 1 when a start went out.
    int StartVoiceTalk(const char* pszDeviceId, int nChannel, HWND hWnd);
    // Points an open colour dialog at a newly selected window (before the selection is kept).
    void RefreshColorDialog();
    // Closes the colour dialog when it is open and the window is the selected one.
    void CloseColorDialogFor(int index);
    // The tree pane's colour dialog (null without the pane); its window from the Color command.
    CColorDlg* ColorDialog();
    // The saved state of the login's monitor-state choice (1 per user, 2 per server, 0 none).
    void LoadSavedMonitorState(int nChoice);
    const SavedMonitorState& SavedState() const { return m_savedMonitor; }

    // ---- members, in the class's declared order
    // What the PTZ panel, the keypad, the strip and the pop-up video see of this workspace;
    // declared first, so it outlives them.
    std::unique_ptr<IPtzWorkspace> m_ptzWorkspace;
    std::unique_ptr<CRightToolDlg> m_pRightToolDlg;    // template 131, the right tool strip
    std::unique_ptr<CBottomToolDlg> m_pBottomToolDlg;  // template 132, the main tool bar
    std::unique_ptr<CAlarmVideoWndDlg> m_alarmVideoDlg; // template 116
    std::unique_ptr<CWnd> m_systemTextDlg;             // template 118, the system-message list
    std::unique_ptr<CRemoteDlg> m_remoteDlg;           // template 153
    std::unique_ptr<CSaveToTaskDlg> m_saveToTaskDlg;   // template 1504
    std::unique_ptr<CWindowToolBarDlg> m_windowToolBar; // template 203
    int m_nSelWindow = -1;
    CMenu m_windowMenu;                                // 137 "VW_RightMenu"
    CMenu m_divisionMenu;                              // 138 "ScreenDivision"
    BOOL m_bSingleView = FALSE;
    std::unique_ptr<CScreenDlg> m_screenDlg;           // template 142
    BOOL m_bFullScreen = FALSE;
    TalkRecord m_talk {};
    CVideowindowctrl1 m_videoWnd;                      // control 1001
    int m_nDivision = 4;
    int m_nDivisionCmd = 4718;
    int m_nPrevDivision = 4;
    CRect m_rcNormal;                                  // width 0: none saved
    CRect m_rcMaximized;
    BOOL m_bMaximized = FALSE;
    std::list<RecordingListEntry> m_localRecords;
    std::unique_ptr<CMenuDlg> m_menuDlg;               // template 180
    HWND m_hTalkWindow = 0;
    std::unique_ptr<CWnd> m_sendToVmsDlg;              // template 205
    std::map<int, TvWallEntry> m_tvWalls;
    QString m_strVmsServerUrl1;
    QString m_strVmsServerUrl2;
    int m_nTvWallPage = -1;
    std::vector<TvWallChannelEntry> m_vmsTargets;
    int m_nVmsMode = -1;
    int m_nVmsWindow = -1;
    QString m_strVmsXmlPath;
    // The 31 skinned buttons, in declared order: the two alarm lamps, the three frame
    // buttons, five page buttons, four side tabs, the division buttons, close all, the last
    // two side tabs and "LastRelate".
    CxSkinButton m_btnAlarmOn, m_btnAlarmOff;
    CxSkinButton m_btnMinimize, m_btnMaximize, m_btnQuit;
    CxSkinButton m_btnPages[5];
    CxSkinButton m_btnTabs[6];
    CxSkinButton m_btnDivisions[13];                   // 4995 FirstScreen .. 5007 FullScreen
    CxSkinButton m_btnCloseAll;
    CxSkinButton m_btnLastRelate;
    int m_nActivePanel = -1;
    std::unique_ptr<CPTZControlDlg> m_ptzDlg;          // template 160
    std::unique_ptr<CDeviceTreeDlg> m_deviceTreeDlg;   // template 104
    std::unique_ptr<CMonitorDlg> m_monitorDlg;         // template 243, the running-project panel
    std::unique_ptr<CConfigDlg> m_configDlg;           // template 244, the settings panel
    std::unique_ptr<CDevStateShowDlg> m_devStateDlg;   // template 307
    std::unique_ptr<CSelFavFolderDlg> m_selFavFolderDlg;  // template 222, shown modally
    std::map<int, std::vector<BYTE>> m_pendingRemoteInfo;

protected:
    // ---- the places of the windows other folders build (live/ManagePanels.cpp)
    void CreateToolBars();
    void CreatePopups();
    void CreatePanels();
    // Each prepares its panel before it is placed; empty while the panel is not built.
    void PrepareTreePane(int extraHeight);
    void PreparePtzPanel();
    void PrepareMonitorPanel(int extraHeight);
    void PrepareConfigPanel(int extraHeight);
    // What the workspace asks of the main tool bar; nothing while it is not built.
    void SendToBottomTool(UINT message);
    void BarPaintStatus(CDC& dc, const StatusCorner& corner);
    void BarInvalidateStatus();
    void BarSetSplitButtonState(int count);
    void BarReleaseTaskWindows();
    void BarStopTaskAndPlan();
    void BarCommand(UINT id);
    void ShowAlarmCentre();
    void ShowLogWindow();
    void PostLastAlarmEvent();
    int UnconfirmedAlarms();
    void ApplyRightsToPanels();
    void SetPanelsFullScreen(BOOL bOn);
    // Selecting a channel elsewhere after a click or right click on a grid window.
    void ShowSelectionElsewhere(const char* pszDeviceId, int nChannel);
    // Panels that mirror the stream of a window after a real-play notification.
    void OnGridStreamOpened(int index, const LogicNotify& notify);
    void OnGridStreamClosed(int index, const LogicNotify& notify, bool released);
    void UpdateDeviceStateCell(const LogicNotify& notify, int flag);
    // The talk items of the e-map page's camera window and of its full-map pop-up.
    void UpdateMapTalkMenu();
    void UpdatePopupTalkItems();
    // The window menu's composition (built with the menu) and where it is shown.
    void PrepareWindowMenu(int index);
    void ShowWindowMenuAt(const CRect& rect);

private:
    void CreateFrameButtons();
    void PlacePanelWindow(CWnd* panel, const CRect& rect);
    void HideSidePanels(bool includeLastRelate);
    void ShowSidePanel(CWnd* panel, int height, const std::function<void()>& prepare);
    void ShowFullScreenBars();
    HWND SelectedHandle();
    bool SelectedWindowAcceptsPtz();
    void GrowDivisionTo(int division);
    void DisableDivisionButtonsAbove(int limit);
    void PaintAlarmIndicator(int alarms, const StatusCorner& corner);
    void OnRealPlayOpened(const LogicNotify& n, HWND hWnd, int owner, int index);
    void OnRealPlayReleased(const LogicNotify& n, HWND hWnd, int owner, int index);
    void OnRealPlayClosed(const LogicNotify& n, HWND hWnd, int owner, int index, bool log);
    void SendRealPlayLog(const LogicNotify& n, int owner, int index);
    std::vector<tagWindowChannelInfo> StreamsOf(HWND hWnd);
    void QueueStop(HWND hWnd, const tagWindowChannelInfo& entry);

    WheelNotches m_wheel;
    CRect m_rcFrameButtonsFor;                          // the size the buttons were placed for

    // Talk, local files and monitor state.
    bool MarkTalkWindows(const char* pszDeviceId, int nChannel, int value, int mark);
    void SendTalkTunnel(int operation);
    void ShowTalkMenuItems(const TalkMenuItem& item, bool audible);
    void ShowRecordMenuItems(bool recording);
    void RefreshTalkViews();
    // The new file's path in its day folder under `base` (folders made as needed); None with
    // an empty path when the organisation cannot name the channel.
    MediaPathError NewMediaPath(const QString& base, const char* extension, const char* pszDeviceId, int nChannel,
                                const CTime& now, QString* path);
    void ShowMediaPathError(MediaPathError error);
    void LocateInPlayback(const PlaybackTarget& target);
    void RunningTaskAndPlan(QString& task, QString& plan);
    void KeepRestoredTaskOrPlan(int kind, const QString& name, int id);
    SavedMonitorState m_savedMonitor;
    std::set<QString> m_issuedMediaPaths;               // names handed out in the current second
    std::int64_t m_mediaPathSecond = -1;
    ResultNoticeSink m_previousNoticeSink;
    bool m_noticesAttached = false;
};
