#pragma once
// The main tool bar: the command hub that opens the client's pages and dialogs, the control
// strip of full-screen mode with its status area (alarm lamp and count, clock, CPU graph, NET
// bars), and the task and plan runner with its Monitor menu. It is a child of the monitoring
// workspace and registers itself in the context's window table.

#include "core/BottomToolBmp.h"
#include "model/MonitorScheme.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "platform/win/Rgn.h"
#include "platform/win/Wnd.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CAlarmOutDlg;
class CAlarmPlanDlg;
class CConfigAlarmDlg;
class CGlobalAlarmDlg;
class CRelateAlarmDlg;
class CLicensedToDlg;
class CAlarmDlg;
class CLocalSetDlg;
class CManageDlg;
class COrvaAboutDlg;
class CPasswordDlg;
class CPictureDlg;
class CPlanDlg;
class CSelectTaskDlg;
class CTaskDlg;
class CSchemeStore;
class CSoftUpdataDlg;
class CVideowindowctrl1;
class XMLTask;
class CVideoImplementation;

constexpr UINT IDD_BOTTOMTOOL = 132;
constexpr UINT IDR_MONITOR_MENU = 142;
constexpr UINT IDR_OTHERS_MENU = 143;

// Commands of the Monitor menu, the Others menu and the alarm sub-menu.
constexpr UINT ID_MENU_TASK = 32671;
constexpr UINT ID_MENU_PLAN = 32672;
constexpr UINT ID_MENU_PAUSE = 32673;
constexpr UINT ID_MENU_IMPORT = 32674;
constexpr UINT ID_MENU_EXPORT = 32675;
constexpr UINT ID_MENU_LOG = 32796;
constexpr UINT ID_MENU_SCREENOUT = 32798;
constexpr UINT ID_MENU_ABOUT = 32799;
constexpr UINT ID_MENU_LOCALSET = 32802;
constexpr UINT ID_MENU_CHANGEPASSWORD = 32803;
constexpr UINT ID_MENU_LOCK = 32804;
constexpr UINT ID_MENU_CHINESE = 32805;
constexpr UINT ID_MENU_UPDATE = 32814;
constexpr UINT ID_MENU_BOARDOUT = 32817;
constexpr UINT ID_MENU_USERRIGHTS = 32831;
constexpr UINT ID_ALARM_TASK = 20000;
constexpr UINT ID_ALARM_GLOBAL = 20111;
constexpr UINT ID_ALARM_RELATE = 20112;
constexpr UINT ID_ALARM_STOPALL = 20113;
constexpr UINT ID_ALARM_PLAN = 20114;
// The workspace's buttons reach these through the bar.
constexpr UINT ID_WORKSPACE_MENU = 10001;
constexpr UINT ID_WORKSPACE_ALARM = 10002;
constexpr UINT ID_WORKSPACE_PLAYBACK = 10003;
constexpr UINT ID_WORKSPACE_EMAP = 10004;
constexpr UINT ID_WORKSPACE_OTHERS = 10005;

// Plan items are 34000 + k and task items 34200 + k, k < 200, so the two ranges never meet
// (entries beyond 200 of a kind get no item).
constexpr UINT ID_PLAN_ITEM_FIRST = 34000;
constexpr UINT ID_TASK_ITEM_FIRST = 34200;
constexpr int kMenuItemsPerKind = 200;

constexpr UINT_PTR kPlanTimerId = 1;
constexpr UINT_PTR kRepaintTimerId = 2;

// The status area's fixed rectangles (bar client coordinates).
constexpr int kCpuOriginX = 810, kCpuOriginY = 53;
// Rows at the top of the CPU graph's rectangle that its line keeps clear of.
constexpr int kCpuGraphTopMargin = 4;
constexpr int kNetOriginX = 810, kNetOriginY = 66;
extern const CRect kLampRect;
extern const CRect kCountRect;
extern const CRect kClockRect;

// The names the task and plan editors keep for the runner: what runs, what they have open for
// editing, and whether they are deleting. The runner writes the running names so that the
// editors refuse to change what runs, and reads the rest so that it refuses to run what they
// edit; the editors read and write them here.
struct TaskEditorNames {
    QString runningTask;
    QString runningPlan;
    QString editedTask;
    int busy = 0;
};
struct PlanEditorNames {
    QString runningPlan;
    QString editedPlan;
    int busy = 0;
};

// One entry of a Monitor-menu kind: id and name, sorted by id.
struct TaskPlanEntry {
    int id;
    QString name;
};
// The tasks (or plans) of a document as the menu lists them: by ascending id, entries with id
// 0 dropped, at most 256.
std::vector<TaskPlanEntry> SortedTaskEntries(XMLMonitorScheme& document);
std::vector<TaskPlanEntry> SortedPlanEntries(XMLMonitorScheme& document);

// Merges the picked tasks, then the picked plans, of `source` into `target`. A task of a name
// the target has keeps its id and gets the source's windows; a plan keeps only the rows whose
// tasks were merged in the same call. Returns the number of tasks and plans merged; the picked
// items the source holds that could not be merged (the target is full) are counted in `refused`.
struct MergeRefusals {
    int tasks = 0;
    int plans = 0;
};
int MergePickedTasksAndPlans(XMLMonitorScheme& target, XMLMonitorScheme& source, const std::vector<int>& taskIds,
                             const std::vector<int>& planIds, MergeRefusals* refused = nullptr);

class CBottomToolDlg : public CDialog {
public:
    explicit CBottomToolDlg(CWnd* parent = nullptr);
    ~CBottomToolDlg() override;

    // Creates the bar as a child of parent (a top-level window of its own without one).
    BOOL CreateBar(CWnd* parent);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    // ---- status area ----
    // mode 1 draws the local date and time, mode 0 the value (when above 0).
    void PaintStatusClock(CDC* pDC, const RECT& rect, int value, int clockMode);
    void PaintStatusArea(CDC* pDC, CWnd* owner, int cpuX, int cpuY, int netX, int netY);
    void InvalidateStatusArea();
    void SetSplitButtonState(int windowCount);
    // The pending alarms the lamp and the count show: the alarm centre's unconfirmed alarms.
    virtual int PendingAlarmCount() const;

    // ---- commands and pop-ups ----
    void OnPlayback();
    void OnEmap();
    void OnAlarm();
    void OnAlarmTask();
    void OnAlarmPlan();
    void OnAlarmGlobal();
    void OnAlarmRelate();
    void OnAlarmStopAll();
    void OnMenuButton();
    void OnOthersMenu();
    void OnTask();
    void OnPlan();
    void OnLocalSet();
    void OnChangePassword();
    void OnLog();
    void OnUpdate();
    void OnAbout();
    void OnUserRights();
    void OnUnlockPrompt();
    BOOL UnlockAdminMode();
    void ApplyUserRightsToMenu();
    virtual void CheckAlarmTaskMenuItem(int nTask, int nChecked);

    // ---- task and plan menus and files ----
    virtual void BuildTaskPlanMenus();
    void ImportPlanFile();
    void ShowImportPicker(const QString& path);
    // The picker's OK: the ticked task and plan ids of the document it shows.
    void ImportSelectedTasks(const std::vector<int>& taskIds, const std::vector<int>& planIds);
    void ExportPlanFile();
    // The document the import picker shows (read from the chosen file).
    XMLMonitorScheme& ImportSource() { return m_importSource; }

    // ---- the runner ----
    void OnRunTask(UINT nID);
    void OnRunPlan(UINT nID);
    void OnPause();
    void StopTaskAndPlan();
    void RunTaskByNumber(int nOperation, int nTaskId);
    void RunTaskOrPlanById(int nId, BOOL bPlan, const QString& name);
    void ClearTaskWindows(int nState);
    void QueueTaskTours(XMLTask* task);
    XMLTask* GetRunningTask();
    LRESULT OnShowPtzPage(WPARAM wParam, LPARAM lParam);
    LRESULT OnBarResumeCycle(WPARAM wParam, LPARAM lParam);
    LRESULT OnRemoteKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnBarPauseCycle(WPARAM wParam, LPARAM lParam);
    LRESULT OnTalkStopped(WPARAM wParam, LPARAM lParam);
    LRESULT OnTalkStarted(WPARAM wParam, LPARAM lParam);
    void OpenTaskByName(const QString& name);
    void StopTaskByName(const QString& name);
    void PauseTaskByName(const QString& name);
    void RenewTaskByName(const QString& name);
    void StartPlanByName(const QString& name);
    void StopPlanByName(const QString& name);

    // ---- what the bar works on ----
    // The grid the runner fills; the workspace's video-window control.
    void SetTaskGrid(CVideowindowctrl1* grid) { m_pGrid = grid; }
    CVideowindowctrl1* TaskGrid() const { return m_pGrid; }
    // The user's scheme documents (the application object's store unless set).
    void SetSchemeStore(CSchemeStore* store) { m_pSchemes = store; }
    CSchemeStore* SchemeStore() const;
    XMLMonitorScheme* PlanDocument() const;
    // Reads the user's plan file unless the document is loaded.
    void LoadPlanDocumentIfNeeded();
    // The workspace window pages are placed over, and its maximised state.
    void SetWorkspace(CWnd* workspace, const BOOL* maximised = nullptr);

    CBottomToolBmp m_skin;
    int m_bFullScreen = 0;
    int m_bPtzHold = 0;
    int m_bKeypadHold = 0;
    int m_bTalkHold = 0;
    int m_bUserPause = 0;
    CMenu m_menuMonitor;
    CMenu m_menuOthers;
    CMenu m_menuMain;
    CMenu m_menuAlarm;
    QStringList m_planNames;
    QStringList m_taskNames;
    int m_bNoTask = 1;
    int m_bPaused = 0;
    UINT_PTR m_nPlanTimer = 0;
    QString m_strRunningPlan;
    QString m_strRunningTask;
    int m_nBarWidth = 0;
    int m_nBarHeight = 0;
    TaskEditorNames m_taskEditor;
    PlanEditorNames m_planEditor;
    // The dialogs the bar opens: created on first use, then shown and hidden.
    std::unique_ptr<CPasswordDlg> m_pPasswordDlg;
    std::unique_ptr<CLocalSetDlg> m_pLocalSetDlg;
    std::unique_ptr<CSoftUpdataDlg> m_pSoftUpdataDlg;
    // The about box (177) and the rights editor (214), created hidden with the bar.
    std::unique_ptr<COrvaAboutDlg> m_pAboutDlg;
    std::unique_ptr<CLicensedToDlg> m_pLicensedToDlg;
    // The task and plan editors and the import picker, created hidden with the bar.
    std::unique_ptr<CTaskDlg> m_pTaskDlg;
    std::unique_ptr<CPlanDlg> m_pPlanDlg;
    std::unique_ptr<CConfigAlarmDlg> m_pConfigAlarmDlg;  // the alarm editors, created hidden
    std::unique_ptr<CAlarmPlanDlg> m_pAlarmPlanDlg;
    std::unique_ptr<CAlarmOutDlg> m_pAlarmOutDlg;
    std::unique_ptr<CGlobalAlarmDlg> m_pGlobalAlarmDlg;
    std::unique_ptr<CRelateAlarmDlg> m_pRelateAlarmDlg;
    std::unique_ptr<CSelectTaskDlg> m_pSelectTaskDlg;

private:
    bool TaskBusy() const;
    bool SavePlanDocument();
    void CreateMenus();
    void CreateFixedButtons();
    void ApplyWindowCountLimit();
    void PlacePage(CWnd* page, int assignment);
    void CentreOnWorkspace(CWnd* dialog, int width, int height);
    CWnd* WorkspaceWindow() const;
    // The monitoring workspace the bar belongs to; null for a bar on a window of its own.
    CManageDlg* Workspace() const;
    bool WorkspaceMaximised() const;
    void ShowPrompt(const char* key);
    void PlaceLamp(int pending);
    void OnPlanTimer();
    void StartPlanTimer();
    void StopPlanTimer();
    void ResumeByCommand();
    void PauseByCommand();
    void StopRunningTask();
    void StartTask(XMLTask* task, const QString& name);
    bool PlanRowsBlocked(XMLProject* plan);
    // The editors refuse what they have open or while they delete; a prompt says so.
    bool TaskRefusedByEditor(const QString& name);
    bool PlanRefusedByEditor(const QString& name);
    void ClearPauseAndPlanTimer();
    void StartPlanFromId(XMLProject* plan, const QString& name, bool sendRequests);
    void Hold(int& flag);
    void Release(int& flag);
    void StopWindowStreams(HWND window);

    CRgn m_region;
    CVideowindowctrl1* m_pGrid = nullptr;
    CSchemeStore* m_pSchemes = nullptr;
    CWnd* m_pWorkspace = nullptr;
    const BOOL* m_pWorkspaceMaximised = nullptr;
    XMLMonitorScheme m_importSource;
    // The pages the bar owns (created hidden with it).
    std::unique_ptr<CPictureDlg> m_pPictureDlg;  // dialog 133, the e-map page
    // The playback window (dialog 110), created hidden with the bar.
    std::unique_ptr<CVideoImplementation> m_pPlaybackWnd;
    // The alarm centre (dialog 154), created hidden with the bar.
    std::unique_ptr<CAlarmDlg> m_pAlarmDlg;

public:
    CVideoImplementation* PlaybackWindow() const { return m_pPlaybackWnd.get(); }
    CAlarmDlg* AlarmCentre() const { return m_pAlarmDlg.get(); }
};
