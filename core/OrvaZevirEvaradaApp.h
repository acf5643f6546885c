#pragma once
// The application object: start-up in order (database, splash, settings, skin, global
// context, frame, administration library, login), shutdown, the screen-lock filter and the
// program-wide state that the other parts read.

#include "core/AppSettings.h"
#include "model/SchemeStore.h"
#include "platform/system/CpuUsage.h"
#include "platform/win/Geometry.h"
#include "platform/win/Sync.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinTypes.h"
#include "users/LogQueue.h"
#include "users/UserRights.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CLoginDlg;
class CLogDlg;
struct OrvaSqliteDb;
class CMainFrame;
class CAppContext;
class CScrollSkin;

constexpr UINT ID_APP_ABOUT = 57664;

class COrvaZevirEvaradaApp : public CWinApp {
public:

    COrvaZevirEvaradaApp();
    ~COrvaZevirEvaradaApp() override;

    // What runs at static construction time on Windows, once the QApplication exists.
    void OnApplicationCreated() override;
    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The application's commands, routed from the main frame; TRUE when handled.
    BOOL OnCmdMsg(UINT nID);
    void OnAppAbout();
    // Notification 104: the user was deleted on the platform.
    virtual void OnUserDeleted();
    virtual QString GetStartFullScreen() const;
    // The state panel's five display switches (the lamp columns), 0 or 1.
    virtual int GetStateSwitch(int nIndex) const;

    CMainFrame* GetMainFrame() const;
    CLoginDlg* GetLoginDlg() const { return m_pLoginDlg.get(); }
    // Why the last start ended early, for the caller's report (empty when it did not).
    const QString& StartFailure() const { return m_strStartFailure; }

    // ---- live settings (filled by LoadAppConfig) ----
    LocalSettings m_settings;
    QString m_strConfigPath;        // "OrvaSoft_Config.ini" in the program directory
    bool m_bConfigFileWritable = true;  // false: found unusable at start, never written
    QString m_strMaxScreen = QStringLiteral("36");
    QString m_strRemote = QStringLiteral("0");
    int m_nBoard = 0;
    int m_nAssist1 = 1;
    int m_nAssist2 = 2;
    int m_nDefend = 0;
    int m_nAlarm = 0;
    int m_nAutoLogin = 1;
    bool m_bHasFrameRect = false;
    CRect m_rcFrame;                // main frame rectangle (key "Rect")
    // What the dispatcher reads: the full-screen setting and the five lamp columns, copied
    // from m_settings when the settings are loaded.
    QString m_strStartFullScreen = QStringLiteral("1");
    int m_nStateSwitches[5] = {};

    // ---- login and session ----
    QString m_strLoginPassword;     // the logged-in user's password (lock and password dialogs)
    int m_nLoginLevel = 1;          // from the administration library; 0 = administrator
    UserRights m_rights;            // the user's function rights
    int m_bAdminMode = 0;
    int m_bLoginDone = 0;
    int m_nBoardWarning = -1;       // -1 none, 0 the post-login step shows the board warning
    BYTE m_bScreenOutFullScreen = 0;
    std::atomic<int> m_bScreenLocked {0};
    int m_bUnlockPromptOpen = 0;
    int m_nUnlockPurpose = 0;       // 1 while the unlock dialog runs in administrator mode
    QString m_strLockPassword;      // key "License", in the clear only in memory
    int m_bCloseWithoutAsking = 0;
    std::atomic<int> m_bQuitting {0};
    QString m_strAlarmConfigName;   // the alarm settings set of the login
    QString m_strLogServer;
    QString m_strLogUser;

    // ---- resources and queues ----
    CRect m_rcScreen;               // primary monitor, the working area of pop-ups
    std::vector<CRect> m_monitorTable;  // monitor index -> monitor rectangle
    QStringList m_skinFiles;
    CCriticalSection m_queueLock;   // guards the two lists below
    LogTextQueue m_logTexts;
    std::deque<std::vector<BYTE>> m_boardFrames;
    // The control keyboard's frames go to this window (the log window); one WM_BOARD_DATA
    // waits there at most.
    std::atomic<HWND> m_hBoardWindow {0};
    std::atomic<int> m_bBoardDataPosted {0};
    std::atomic<int> m_bBoardSilentPosted {0};  // a WM_BOARD_SILENT waits for the log window
    // Set while the keyboard's close-all key closes every dialog: editors close unasked.
    int m_bClosingAllDialogs = 0;
    CCpuUsageSampler m_cpuSampler;
    int m_nLastCpuUsage = 0;
    std::deque<int> m_cpuHistory;
    int m_nCpuSamples = 0;

    // ---- the log window and the restart after exit ----
    std::unique_ptr<CLogDlg> m_pLogDlg;  // the one log viewer and log writer
    std::atomic<BYTE> m_bRestartAfterExit {0};  // set by a change of user or an update

    // ---- main tool bar, screen lock and quit ----
    int m_nBusyCount = 0;           // open modal operations that hold "Change" and "Quit"
    // The task and plan saved with the restored monitor state (id 0: none).
    QString m_strSavedTaskName;
    int m_nSavedTaskId = 0;
    QString m_strSavedPlanName;
    int m_nSavedPlanId = 0;
    // Unlock attempts with a wrong password, and the tick before which the next is refused.
    int m_nUnlockFailures = 0;
    DWORD m_dwUnlockRetryTick = 0;
    // The configuration import replaces the database file between these two.
    void CloseDatabaseForImport() { CloseLocalDatabase(); }
    BOOL ReopenDatabaseAfterImport() { return OpenLocalDatabase(); }

    // ---- local database ----
    OrvaSqliteDb* m_hDatabase = nullptr;
    std::atomic<BYTE> m_bDatabaseReleased {1};
    BYTE m_bDatabaseSwitch = 0;

    // ---- skin hooks and the login's scheme documents ----
    // The scroll-bar scheme the skin library draws from (made in static construction).
    CScrollSkin* GetScrollSkin() const { return m_pScrollSkin.get(); }
    // The plan, VMS and monitor-state documents of the logged-in user.
    CSchemeStore m_schemeStore;

private:
    // Scroll-bar skin, translation of the skin's texts and the save-failure message of the
    // scheme documents; the tree controls' store once the context exists; undone at exit.
    void InstallSkinHooks();
    void ConnectSkinHooks(CAppContext* context);
    void RemoveSkinHooks();
    std::unique_ptr<CScrollSkin> m_pScrollSkin;

private:
    // FALSE, with the database library's reason when asked, when the file cannot be opened.
    BOOL OpenLocalDatabase(QString* reason = nullptr);
    void CloseLocalDatabase();
    BOOL CreateMainFrame();
    BOOL RunLogin();
    BOOL Fail(const QString& why);
    // A start that cannot go on: the reason in a box and on standard error, exit code 1.
    BOOL FailWithReason(const QString& text);
    void SendLogoutRecord();
    // What ExitInstance releases after the logout record: the threads (context, logic module,
    // control keyboard), the singletons, the database and the windows. The destructor runs it
    // too when InitInstance ran and ExitInstance did not.
    void ReleaseInstance();
    bool m_bInstanceStarted = false;

    std::unique_ptr<CLoginDlg> m_pLoginDlg;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    QString m_strStartFailure;
    bool m_bDatabaseOpen = false;
};

// The application object while it exists, else null.
COrvaZevirEvaradaApp* GetOrvaApp();

// The login's server and user, as the per-user files and the log records name them.
void GetLoginServerAndUser(QString& server, QString& user);

// Loads "LoginWait.ini" and shows the splash in the language (1 Chinese, 2 English) when all
// five of its bitmaps are there; other languages show none.
void ShowStartSplash(int languageCode);

// The thread keyboard hook: Escape leaves full screen or restores the workspace.
LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
