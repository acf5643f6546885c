#pragma once
// The alarm centre (dialog 154): a borderless skinned window, owned by the main tool bar,
// created hidden and only shown and hidden afterwards. It lists the alarms as they arrive,
// shows their linked cameras and confirms them. Its rules live in AlarmCentreState; the
// window wires controls, timers and the platform to it. The class is split by responsibility:
// AlarmDlg.cpp creation, placement and layout; AlarmList.cpp the list; AlarmConfirm.cpp the
// confirmations, rights and tasks; AlarmVideos.cpp the linkage videos; AlarmLinkage.cpp the
// linkage runs (their rules in CentreLinkage) and the windows sent to a matrix.

#include "alarm/AlarmCentreState.h"
#include "alarm/AlarmDevInfoListCtrl.h"
#include "alarm/AlarmFrame.h"
#include "alarm/AlarmInfoListCtrl.h"
#include "alarm/AlarmLogRecord.h"
#include "alarm/AlarmSkin.h"
#include "alarm/AlarmTreeMenu.h"
#include "alarm/DeviceInfoList.h"
#include "alarm/CentreLinkage.h"
#include "alarm/LinkageGridSender.h"
#include "alarm/RelateWndToolDlg.h"
#include "alarm/TelvAlarmRecords.h"
#include "alarmcfg/AlarmRelate.h"
#include "alarmcfg/SaveToConfig.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/FillOnShow.h"
#include "platform/win/ImageList.h"
#include "platform/win/Menu.h"
#include "skin/MyTreeCtrl.h"
#include "skin/ProcessListCtrl.h"
#include "skin/xSkinButton.h"
#include "tvwall/SendCDSDlg.h"

#include <QString>

#include <array>
#include <memory>
#include <set>

class CSendCDSDlg;
class CTelvAlarmInfoDlg;
class CAlarmShowBtn;
enum class InfoMenu : int;
class CFLAlarmHost;
class CFLDepartment;
class CFLDevice;
class CFLTelv;
class CFLXmlNode;

constexpr UINT IDD_ALARM_DLG = 154;
constexpr UINT IDR_ALARM_VIDEO_MENU = 141;
constexpr UINT IDC_ALARM_LIST = 1092;
constexpr UINT IDC_ALARM_TASK_LIST = 1093;
constexpr UINT IDC_ALARM_PLAN_LIST = 1096;
constexpr UINT IDC_ALARM_DETAIL = 1131;
constexpr UINT IDC_ALARM_VIDEO = 1132;
constexpr UINT IDC_ALARM_LIST_INFO = 1086;
constexpr UINT IDC_ALARM_DEVICE_INFO = 1088;
constexpr UINT IDC_ALARM_DETAIL_INFO = 1089;
constexpr UINT IDC_ALARM_DEV_TREE = 1094;
constexpr UINT IDC_ALARM_DEV_GRID = 1095;
constexpr UINT ID_ALARM_SEND_CDS = 4711;
constexpr UINT IDR_DEV_PANEL_MENU = 145;
constexpr UINT ID_DEV_SAVE_TO_CONFIG = 32796;
constexpr UINT ID_DEV_ORDER_BY_TREE = 32798;
constexpr UINT ID_DEV_ORDER_BY_NAME = 32799;
constexpr UINT ID_DEV_ORDER_BY_STATE = 32800;
constexpr UINT ID_DEV_DEFEND = 32828;
constexpr UINT ID_DEV_DEFEND_RELABELLED = 32829;
constexpr UINT ID_ALARM_HIDE = 1099;
constexpr UINT ID_ALARM_MAXIMISE = 1100;
constexpr UINT ID_ALARM_CLOSE = 1098;
constexpr UINT ID_ALARM_SHOW_LINKAGE_VIDEO = 1203;
constexpr UINT ID_ALARM_HIDE_LINKAGE_VIDEO = 1204;
constexpr UINT ID_ALARM_OK = 1108;
constexpr UINT ID_ALARM_ALL_OK = 1166;
constexpr UINT ID_ALARM_LIST_OK = 10014;
// Items of the video menu 141.
constexpr UINT ID_ALARM_VIDEO_TALK = 32821;
constexpr UINT ID_ALARM_VIDEO_MAIN = 32811;
constexpr UINT ID_ALARM_VIDEO_MAP_TO_VMS = 32797;  // "MapToVMS", always greyed
constexpr UINT ID_ALARM_VIDEO_PLAYBACK = 32847;

constexpr UINT_PTR kAlarmBlinkTimer = 1;
constexpr UINT_PTR kAlarmWheelTimer = 2;
constexpr UINT_PTR kAlarmHostTimer = 3;
constexpr UINT_PTR kAlarmGridSendTimer = 4;

// Registers template 154 and menu 141 (once).
void RegisterAlarmResources();

// The video menu's states for the selected window: lookupOk is false when the window has no
// stream; deviceFound and talkRight tell whether the stream's device is in the organisation
// store and grants talk; talkState is the workspace's device-level talk state (1 connecting).
struct AlarmVideoMenuPlan {
    const char* talkKey;     // "Start Talk", "VoiceTalkConning" or "Close Talk"
    bool talkEnabled;        // the talk item 32821
    bool playbackEnabled;    // "send_to_playback" 32847
    bool talkButtonPressed;  // the strip's Talk button drawn down
    bool talkButtonEnabled;
};
AlarmVideoMenuPlan PlanAlarmVideoMenu(bool lookupOk, bool deviceFound, bool talkRight, int talkState);
class COrganizationStore;

// The playback page's key of a linked camera: an online "IPC" by its device id (byDevice),
// another device's channel by its organisation id; false for an unknown or offline device or
// an unknown channel.
bool AlarmPlaybackKey(COrganizationStore& store, const char* deviceId, int channel, QString* key, bool* byDevice);

class CAlarmDlg;
class XMLMonitorScheme;
// The alarm's report to the CDS servers and its spoken and short texts to the message targets
// of its rule; every CDS id of the rule, reached or not, is appended to cdsIds.
void SendAlarmMessages(std::vector<int>& cdsIds, const char* deviceId, int channel, int deviceClass, int alarmType,
                       std::int64_t alarmTime);
// The VMS window operations that put the rule's cameras on TV-wall screens; one record per
// operation is appended to records.
void RunVmsLinkage(std::vector<VmsLinkageRecord>& records, int alarmType, CAlarmDlg* dlg, const char* deviceId,
                   int channel, int deviceClass, const char* timeText);
// The first of the centre's four video windows wider than 1 pixel, -1 when none is.
int FirstVisibleAlarmWindow(CAlarmDlg* dlg);
// What the linkage rules ask of the centre's window.
std::unique_ptr<ILinkageHost> MakeCentreLinkageHost(CAlarmDlg& dlg);

class CAlarmDlg : public CDialog, private IAlarmCentreHost, public IVideoWindowEvents {
public:
    CAlarmDlg();
    ~CAlarmDlg() override;

    // The tool bar's creation: the window from template 154, hidden, owned by parent.
    BOOL CreateCentre(CWnd* parent);

    // ---- routes of the notification dispatcher ----
    virtual void AppendTelvRecord();
    virtual void ReorderDeviceList();
    virtual void RefreshAlarmList(int nKeep);
    virtual void UpdateDeviceOnline(const char* pszDeviceId);
    virtual void UpdateAllDevicesOnline();
    virtual void UpdateHostOnline(const char* pszDeviceId);
    virtual void UpdateAllHostsOnline();
    virtual void UpdateTelvOnline(const char* pszDeviceId, int nNumber);
    virtual void UpdateAllTelvOnline();
    virtual void OnTelvPicture(const LogicNotify* pNotify);
    virtual void ResetHostArmStates();
    virtual void OnHostArmState(const char* pszDeviceId, int nZone, int nKind);
    virtual void UpdateDeviceAlarmState(int nChannel, int nState, int nAlarmType, int nDeviceClass, const char* pszDeviceId);
    virtual void OnAlarm(const LogicNotify* pNotify, const QString& time);
    virtual QString OnTelvAlarm(DWORD data, const char* pszDeviceId, int nChannel, int nTelvType, const QString& time);
    virtual void InsertTelvAlarm(const LogicNotify* pNotify, const QString& text, const QString& time);
    virtual void ErasePendingEntry(const char* pszText2, const char* pszLogText, int nSource);
    virtual void ReloadAlarmConfig();
    virtual void OnLinkageVideo(const LogicNotify* pNotify);
    virtual void ShowAlarmCentre();
    virtual void OnAlarmEnded(const LogicNotify* pNotify, int bElsewhere);
    virtual void OnAlarmStatesChanged();
    virtual void CloseLinkageVideo();
    virtual void UpdateAlarmDetail(DWORD entries, const char* pszDeviceId, int nChannel, int nAlarmType, const char* pszText2, int nKind, int nValue);
    virtual void RunAlarmLinkage(const char* pszText2, const char* pszDeviceId, int nChannel, int nAlarmType, int nKind, int bNoCameras, int bPreview);
    virtual void RunTelvAlarmLinkage(const char* pszText2, const char* pszDeviceId, int nChannel, int nTelvType, int bPreview);
    virtual void DeleteAlarmConfigFiles();

    // ---- what the tool bar, the workspace, the e-map and the keyboard call ----
    void ResetView();
    BOOL ReloadAlarmLists();  // ReloadAlarmConfig's work; TRUE when the armed set changed
    int PendingAlarmCount() const { return m_state.m_nUnconfirmed; }
    void PostAlarmEvent();
    void ApplyUserRights();
    void SwitchAlarmTaskByIndex(int mode, int row);
    void UpdateVideoMenu();
    // Tells the engine the centre's talk (flag and the workspace's talking camera), which keeps
    // the linkage videos of that camera.
    void SyncCentreTalk();
    void SetPlanRunning(int planId, BOOL running);
    void ConfirmAlarmByIdentity(const char* deviceId, int channel, int type, const char* timeText, int deviceClass);
    CVideowindowctrl1& VideoControl() { return m_VideoWnd; }
    void OnAlarmRowDoubleClick();

    // ---- alarm log files and Telv alarm records (AlarmLogs.cpp) ----
    void FlushPendingAlarmLogs();
    std::vector<AlarmLogRecord> GetPendingAlarmLogRecords(const char* deviceId, int channel, int type) const;
    std::vector<AlarmRelateChannel> GetAlarmLinkedChannels(const char* deviceId, int channel, int type,
                                                           int deviceClass) const;
    void LoadTelvRecords();
    void RewriteTelvRecords();
    void SendTelvAlarmLog(const TelvAlarmRecord& record);
    int CountOpenAlarms(const char* deviceId, int channel, int type) const;
    void FillTelvAlarmList(const char* deviceId, int channel, int type);
    CTelvAlarmInfoDlg* TelvAlarmInfoDlg();  // created on first use
    void SetAlarmLogNameSource();
    AlarmLogNames m_LogNames;
    AlarmLogBook m_AlarmLogs{m_LogNames};
    TelvAlarmTable m_TelvRecords;
    std::unique_ptr<CTelvAlarmInfoDlg> m_pTelvAlarmInfoDlg;

    // ---- CDS servers, message targets and VMS windows (AlarmMessages.cpp, AlarmVmsLinkage.cpp) ----
    // The Send of the CDS picker: the selected alarms' reports to the checked servers.
    void SendAlarmToCds();
    // The device tree stopped screens of a VMS server: they hold no alarm from now on.
    void ClearGlobalAlarmTvChannels(int serverId, const BYTE flags[32]);
    VmsLinkageTable m_VmsLinkage;
    std::unique_ptr<CSendCDSDlg> m_pSendCdsDlg;  // the CDS picker, made by the "SendCDS" button

    // ---- layout ----
    void LayoutDialog(int width, int height);
    void OnMaximizeRestore();
    void OnHideCentre();
    void OnCloseCentre();

    // ---- state, read by tests and the tool bar ----
    AlarmCentreState m_state{*this};
    BOOL m_bPlaced = FALSE;
    BOOL m_bMaximized = FALSE;
    CRect m_rcFrame;
    CAlarmFrame m_frame;                // the frame's pieces, made ready once
    CRect m_rcLast;
    int m_LeftSection = 0;
    AlarmExtra m_extra{0, 1};
    CSize m_layoutSize{1024, 768};
    AlarmTaskMap m_Tasks;
    AlarmPlanMap m_Plans;
    AlarmTaskMap m_ArmedTasks;
    std::vector<LinkageVideoEntry> m_LinkageVideos;
    BOOL m_bTalkActive = FALSE;
    // The linkage videos still to send to the live grid, one every 100 ms.
    CLinkageGridSender m_GridSender;
    std::array<CFont, kAlarmSkinRows> m_CaptionFonts;  // for captions too wide for their buttons

    CAlarmInfoListCtrl m_AlarmList;
    CProcessListCtrl m_TaskList;
    CProcessListCtrl m_PlanList;
    CVideowindowctrl1 m_VideoWnd;
    CEdit m_DetailEdit;
    CMenu m_ListMenuBar;
    CMenu m_VideoMenu;
    std::array<CxSkinButton, kAlarmSkinRows> m_Btn;
    std::unique_ptr<CRelateWndToolDlg> m_pVideoToolBar;

    // ---- device panel: records, grid, tree and states (AlarmDevices.cpp, AlarmDeviceStates.cpp) ----
    DeviceInfoList m_DevInfos;          // the records, in display order
    int m_NextBaseRow = 0;              // base row of the next group while the records are built
    int m_ZoneRowPair = 0;              // row offset of the last pair of zone rows the fill made
    int m_OrderMode = 0;                // 0 by tree, 1 by name, 2 by state
    int m_DevKindPage = 0;              // 0 devices, 1 alarm hosts, 2 Telv servers
    std::set<QString> m_ShownTaskChannels;  // keys of the shown tasks' channels (page 2)
    DevPanelSelection m_DevSel;         // the right-click context the panel's commands read
    CMyTreeCtrl m_DevTree;              // 1094
    CAlarmDevInfoListCtrl m_DevInfoList;  // 1088
    CFillOnShow m_DevListFill;          // the grid's build while the hidden centre lists nothing
    CImageList m_DevIcons;              // the grid's 24 icons
    CMenu m_DevPanelMenu;               // menu 145 (six popups, picked by position)
    CRect m_rcSwitch;                   // where the hover switch was last shown (grid client)
    UINT_PTR m_nWheelTimer = 0;
    DWORD m_dwLastDevTick = 0;          // the 100 ms guard of the grid's clicks
    void CreateDevicePanel();           // the tree 1094, its kind tabs, the grid 1088
    void ReorderDeviceListNow();
    void RebuildDeviceInfos();
    void AddDepartmentInfos(CFLDepartment* department);
    void AddDeviceInfos(CFLDevice* device, CFLDepartment* department);
    void AddAlarmHostInfos(CFLAlarmHost* host, CFLDepartment* department);
    void AddTelvInfos(CFLTelv* telv, CFLDepartment* department);
    int FilterDeviceRow(const char* deviceId, int number, int kind) { return IsEntryShown(deviceId, number, kind); }
    int IsEntryShown(const char* deviceId, int number, int kind);
    void FillDevInfoList();
    void UpdateBlinkRows();
    void OnOrderByTree();
    void OnOrderByName();
    void OnOrderByState();
    void SetCellIcon(int row, int column, int image);
    // The cell rule: alarm, armed or idle icon and the slot's marks for one alarm type.
    void ApplyCellRule(tagDeviceInfoList& record, int row, int column, int alarmType, int channel);
    int MarkHostZonesPending(int nodeType, int arming, CFLAlarmHost* host, int zone);
    void RefreshDeviceSummaries();
    void OnDevInfoListClick();
    void OnDevInfoListRClick();
    void OnDevTreeClick();
    void OnDevKindTab(int page);
    void OnSaveToConfig();
    void OnSendCds();
    QString GetDeviceCellText(QString& text, int row, int column);
    // Switches the arming of the alarm type of (row, column).
    void ToggleCellArming(int row, int column);
    void OnSwitchMouse(MSG* pMsg);
    void OnWheelTimer();
    void HideSwitch();
    void ApplyOnline(tagDeviceInfoList& record, int state);
    void RefreshZone(tagDeviceInfoList& record, bool armCell, bool bypassCell);
    void AfterHostArmState();
    // Whether a listed source is no longer armed: the armed-only page then refills its tree.
    BOOL NeedsListRefresh();
    DeviceSummary CountDeviceSummary(const tagDeviceInfoList& record);
    bool ArmingSwitchActs() const;
    void RefillDevTree();
    bool OnDevicePanelCommand(UINT id);
    bool OnDevicePanelNotify(const NMHDR* header, LRESULT* pResult);
    LRESULT OnDeviceTreeTip(NMTVGETINFOTIP* tip);  // TVN_GETINFOTIP of the tree 1094
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnRefreshDeviceLists();
    static constexpr int kSwitchRow = 28;  // the hover switch 1181 in the button table
    AlarmTask m_LastConfigTask;            // what "SaveToConfig" proposed last
    std::unique_ptr<CSaveToConfig> m_pSaveToConfigDlg;  // created on first use

    // ---- left sections, task and plan pages (AlarmTaskPages.cpp) ----
    void LayoutPanelSections();
    void ShowLeftPage();
    void OnPanelPage(int page);  // commands 1199..1202: pages 0..3
    void OnRefreshPanels();      // command 5376: the device page's second mode on or off
    bool m_bDevicePageToggle = false;
    LRESULT OnConfigListCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnConfigListClick(WPARAM wParam, LPARAM lParam);
    // What the alarm task and plan editors ask: -1 when no row is selected.
    int GetSelectedTaskId() const;
    BOOL IsAlarmTaskRunning(int taskId) const;
    int GetSelectedPlanId() const;
    BOOL IsAlarmPlanRunning(int planId) const;

    // ---- the device tree's alarm-type menu (AlarmTreeMenu.cpp) ----
    CMenu m_TypeMenuBar;  // holds m_TypeMenu as its popup "&ALARM"
    CMenu m_TypeMenu;     // refilled at every right click on the tree; its marks are what a choice toggles
    void CreateTreeTypeMenu();
    void BuildTreeTypeMenu(HTREEITEM item, CFLXmlNode* node);
    void OnDevTreeRClick(LRESULT* pResult);
    void OnAlarmTypeCommand(UINT id);  // 1167..1172
    // The armed flags of one node (item gives its tree parent; without it the node's parent).
    void CollectArmedFlags(HTREEITEM item, CFLXmlNode* node, TreeArmedFlags& flags);
    void CollectDepartmentArmedFlags(CFLXmlNode* department, TreeArmedFlags& flags);
    // Arms or disarms one alarm type of an IPC, channel, alarm input or Telv channel (parent:
    // its device or Telv server), or of everything below a department.
    void SwitchNodeAlarm(CFLXmlNode* node, int on, int alarmType, CFLXmlNode* parent);
    void SwitchDepartmentAlarm(CFLXmlNode* department, int on, int alarmType, int* hostFlag);
    void SwitchZoneBypass(CFLHostChannel* zone, CFLAlarmHost* host, int on);
    CFLXmlNode* TreeNodeOf(HTREEITEM item) const;
    // ---- linkage runs and linkage videos (AlarmLinkage.cpp) ----
    void ShowSelectedAlarmLinkage(BOOL bShowVideo, BOOL bForce);
    void ReselectLinkageAlarm();
    void OnLinkageVideoResult(const LogicNotify* pNotify);
    // Lays the panels out: the linkage videos while a linkage is shown.
    void ShowPanels();
    // The title's view switch (1203 show, 1204 hide): the linkage videos or the device panel.
    void OnShowLinkageVideo(bool show);
    // The list mirrors the rows; the current linkage alarm's row is scrolled into view.
    // The list mirrors the rows; the current linkage alarm, when it is not `previous`, gets
    // its row focused and in view.
    void SyncLinkageRow(int previous = -1);
    // Adds the task "sendtomatrix" of the video windows' live channels to the scheme; 1 when
    // something was taken. nWndChoice 0 "CurWnd", 1 "ShowWnd", 2 "AllWnd"; nMethod 0
    // "Replace", 1 "Accede round", 2 "Synchro".
    int SendToMatrix(XMLMonitorScheme* pScheme, int nWndChoice, COrganizationStore* pStore, int nMethod);
    int m_bSingleVideo = 0;  // the video control shows only its selected window
    // ---- the video control's events and its menu 141 (AlarmVideos.cpp) ----
    // IVideoWindowEvents of control 1132: event 1, Click, DblClick.
    void ContextMenu(long index, long x, long y) override { (void)index, (void)x, (void)y, OnAlarmVideoContextMenu(); }
    void Click() override { OnAlarmVideoClick(); }
    void DblClick() override { OnAlarmVideoDblClick(); }
    void OnAlarmVideoContextMenu();  // locates the window's channel, then opens menu 141
    void OnAlarmVideoClick();        // locates the selected window's channel
    void OnAlarmVideoDblClick();     // single view on or off
    // The window of the video control that shows camera n (1-based) of the alarm; 0 when the
    // windows show another alarm's cameras, or that window is busy.
    HWND FindLinkageWindow(const char* deviceId, int channel, int category, int deviceClass, const char* timeText,
                           int n);
    bool OnVideoCommand(UINT id);  // 32821, 32811, 32797, 32847; false for other commands
    void OnStartVideoTalk();
    void OnSendToRemote();
    void OnMapToVms();
    void LocateSelectedVideo();
    void OpenLinkageVideoIn(const LinkageVideoEntry& entry, HWND window, int preset);
    std::unique_ptr<ILinkageHost> m_pLinkageHost{MakeCentreLinkageHost(*this)};
    CentreLinkage m_Linkage{m_state, m_LinkageVideos, m_bTalkActive, *m_pLinkageHost};
    // ---- information size (AlarmDlg.cpp): the large size gives the list the panels' place ----
    static constexpr int kInfoSizeNormal = 0;
    static constexpr int kInfoSizeLarge = 1;
    static constexpr UINT ID_ALARM_INFO_NORMAL = 1205;
    static constexpr UINT ID_ALARM_INFO_LARGE = 1206;
    int m_nInfoSize = kInfoSizeNormal;
    void OnInfoSize(int size);  // 1205 normal, 1206 large
    // ---- device information panel and arming (AlarmInfoPanel.cpp, AlarmArming.cpp) ----
    void LayoutInfoButtons();
    // After every order: the information panel's buttons laid out again in the records' order.
    void RefreshDeviceButtons() { LayoutInfoButtons(); }
    void ShowInfoPage();
    void ShowInfoPanel(BOOL show);
    // The grid or the information panel and their view buttons, unless the linkage videos show.
    void ShowDevicePanels();
    void OnInfoViewOn();
    void OnInfoViewOff();
    void OnInfoPage(UINT id);
    // A press on an information button (its window; x, y the screen point of a right press,
    // -1 for a left one) or a selection in the device tree (no window).
    void OnInfoButton(const char* deviceId, int number, int kind, CAlarmShowBtn* button, int x, int y, int menuFlag);
    BOOL OnInfoPanelCommand(UINT id);  // the panel's paging, view and menu commands; FALSE for others
    BOOL IsSourceArmed(const char* deviceId, int number, int alarmType, int category);
    void ToggleTelvChannelArming();
    void OnDefend();
    void OnHostDefend();
    void OnTelvAlarmTypeMenu(UINT id);
    void OnRelatePreviewCommand();
    void OnConfigRelate();
    void OnClearHost();
    void OnShowAlarmInfo();
    bool IsHeldByRunningTask(const char* id, int number, int devtype) const;
    // Whether a bypass or restore of the zone can go ahead: the host is known, the zone has its
    // bypass right and is neither in alarm nor armed (the host as a whole).
    bool ZoneBypassActs(const char* hostId, int zone) const;
    bool IsInfoPanelVisible() const;
    void DeleteInfoButtons();
    void SelectInfoButtonsOfTreeClick();  // the buttons of the node under the cursor in the tree
    void BlinkAlarmIcons();        // timer 1: the alarm cells and buttons change phase
    BOOL m_bBlinkPhase = FALSE;
    int m_bButtonView = 0;         // 1 while the panel shows buttons instead of the grid
    int m_nInfoPageCount = -1;     // pages of the last layout; -1 when nothing is placed
    int m_nInfoCurPage = -1;
    char m_szSelDevice[32] = {};   // a tree selection that moved the panel to another page
    int m_nSelDeviceNumber = -1;
    int m_nSelOpenAlarms = 0;      // open alarms of the right-clicked Telv channel button
    CMenu m_TelvChannelMenu;       // 247
    CMenu m_HostButtonMenu;        // 248

    // ---- settings files, the list's locate and the end of alarms (AlarmDlg.cpp, AlarmList.cpp,
    // AlarmConfirm.cpp) ----
    static constexpr UINT ID_ALARM_IMPORT = 1106;
    static constexpr UINT ID_ALARM_EXPORT = 1107;
    static constexpr UINT ID_ALARM_SAVE_TO_CONFIG = 1186;
    // "Import" (right 17): an XML store or a legacy container becomes the user's settings.
    void ImportAlarmFile();
    // "Export" (right 17): the user's XML store copied to a chosen file.
    void ExportAlarmFile();
    // The engine's alarm folder and the user's settings name; false before a login.
    bool AlarmSettingsPlace(QString* folder, QString* settingsName) const;
    void ShowSettingsMessage(const char* key);
    // The double click's second half: the alarm's device, input, channel, host or zone selected
    // in the device tree and its group scrolled to the top of the device list.
    void LocateAlarmDevice(int item);
    // Whether the device list holds a source that is not armed (a camera, channel, input, zone
    // or Telv channel): the armed-only page then needs a rebuild.
    BOOL AnyListedSourceUnarmed();

protected:
    BOOL OnInitDialog() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnClose() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    CBrush m_hBrushPanel{RGB(52, 52, 52)};
    CBrush m_hBrushDark{RGB(27, 27, 27)};
    // IAlarmCentreHost
    QString Translate(const QString& key) override;
    QString TelvTypeName(int type) override;
    AlarmSourceNames LookupNames(const tagAlarmInfo& alarm) override;
    QString DeviceTypeText(const char* deviceId, bool* found) override;
    void WriteAlarmLog(int mode, const char* deviceId, int channel, int type, std::int64_t time, int deviceClass,
                       std::int64_t began) override;
    void ConfirmAlarm(const char* deviceId, int channel, int type) override;
    void QueueEngineEvent(const AlarmCommand& command) override;
    void PostEngineCommand(int code, int p1, int p2) override;
    void StopVmsLinkage(const tagAlarmInfo& alarm) override;
    void SendAlarmConfirmToVms(const tagAlarmInfo& alarm) override;
    void SendAlarmConfirmToCds(const tagAlarmInfo& alarm) override;
    void ClearCategoryOnServers(int category) override;
    void SetBlinkTimer(bool running) override;
    void ClearDetailText() override;

    void CreateButtons();
    void CreateLists();
    void SetWindowShape(int width, int height);
    void LayoutInfoPanel();
    void UpdateTabButtons();
    void SyncList();
    void OnAlarmConfirm();
    void OnConfirmAllAlarms();
    void OnAlarmListRClick();
    void OnAlarmListClick();
    void OnAlarmHeaderClick(int column);
    void ForwardToToolBar(UINT id);
    bool Allowed(int command) const;
    void ShowVideoPanel(bool show);
    void SelectLinkageAlarm(bool up);
    // Selects and focuses a row of the alarm list and scrolls it into view.
    void FocusAlarmRow(int item);
    bool StartLinkageTalk();  // false without a selected video window
    void SendLinkageVideosToGrid();
    void OnSendToPlayback();
    void ConfirmLinkageAlarm();
    void CloseLinkageVideoIfIdle();
    void SendStartConfigLog(const QString& taskName);
    void StyleConfigLists();
    // device information panel
    CRect InfoPanelArea();
    void RereadInfoMarks(const tagDeviceInfoList& entry, AlarmSlot& slot);
    int InfoOwnerOnline(const tagDeviceInfoList& entry);
    CxSkinButton* SkinButtonOf(UINT id);
    void ShowPagingButtons(bool show);
    void PlaceInfoPanelButtons(int width);
    void SelectInfoButtonsOf(const char* deviceId, int number, int kind);
    void OpenInfoMenu(InfoMenu menu, CPoint at);
    bool ArmingFromPanelAllowed() const;
    // Whether the user's rights enable an item of menus 145, 247 and 248 (the administrator
    // mode enables every one).
    bool MenuItemAllowed(UINT id) const;
    void LoadDevicePanelMenus();
    void NormaliseContext();
    void OnTelvRelateConfig(bool ofAlarmType);
};

// ---- CDS servers and message targets (AlarmMessages.cpp; SendAlarmMessages above) ----
// A confirmed alarm: the confirmation to the qualifying servers of its stored list.
void SendAlarmConfirmToCds(const char* deviceId, int channel, int deviceClass, int alarmType,
                           std::int64_t alarmTime, std::vector<std::int32_t> cdsIds);
// All alarms of the list's filter confirmed: one summary confirmation to every CDS server.
void SendConfirmAllToCds(CAlarmDlg& dlg);
// A report to the servers checked in the CDS picker; every checked id is appended to cdsIds.
void SendAlarmToCheckedCds(CAlarmDlg& dlg, const char* deviceId, int channel, int deviceClass, int alarmType,
                           std::int64_t alarmTime, std::vector<std::int32_t>& cdsIds);
// The same report to the given servers.
void SendAlarmReportToServers(const std::vector<std::int32_t>& servers, const char* deviceId, int channel,
                              int deviceClass, int alarmType, std::int64_t alarmTime,
                              std::vector<std::int32_t>& cdsIds);

// ---- VMS windows (AlarmVmsLinkage.cpp; RunVmsLinkage above) ----
// Stops the operations of the records.
void StopVmsLinkage(int alarmType, int deviceClass, const char* timeText, std::vector<VmsLinkageRecord> records);
// Clears the category of the alarm list's filter on every VMS server.
void StopVmsLinkageOfFilter(CAlarmDlg& dlg);
