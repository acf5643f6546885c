/*
 * Takes the program from an opened database to a logged-in main window, and back down again.
 * OnApplicationCreated registers callbacks and the skin hooks; InitInstance then runs steps that
 * each build on the one before and leaves through Fail or FailWithReason at the first that cannot
 * be done. While the program runs, PreTranslateMessage holds back input under the screen lock and
 * KeyboardHookProc handles Escape. ExitInstance sends the closing records while the context still
 * exists, then ReleaseInstance takes everything down in a fixed order. The destructor calls the
 * same release for a start that was given up.
 */
#include "core/OrvaZevirEvaradaApp.h"

#include "core/AboutDlg.h"
#include "core/AdminBridge.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/BoardControl.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/LoginRecord.h"
#include "core/MainFrm.h"
#include "core/MsgWnd.h"
#include "platform/admin/AdminConfig.h"
#include "platform/db/OrvaSQLite.h"
#include "platform/splash/Splash.h"
#include "platform/system/CrashHandler.h"
#include "platform/skinlib/SkinScheme.h"
#include "skin/MyTreeCtrl.h"
#include "skin/ScrollSkin.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinPackFile.h"
#include "skin/SkinText.h"
#include "users/LocalConfigRecord.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "users/LogDlg.h"
#include "users/LoginDlg.h"
#include "users/UnLockDlg.h"

#include <QFileInfo>

#include <cstdio>
#include <mutex>

namespace {

// Both ranges include their ends and decide what the screen lock swallows. WM_LBUTTONDOWN (0x201)
// lies inside; WM_COMMAND (0x111) lies outside, so the posted request for the unlock prompt still
// gets through.
constexpr UINT kFirstKeyMessage = 0x100;
constexpr UINT kLastKeyMessage = 0x109;
constexpr UINT kFirstMouseMessage = 0x200;
constexpr UINT kLastMouseMessage = 0x20D;

HHOOK g_hKeyboardHook = 0;

BOOL AppendMonitor(HMONITOR hMonitor, CDC*, RECT* rc, LPARAM data)
{
    // The enumeration hands the address of the vector through the data argument; the order of the
    // calls becomes the monitor index.
    auto* table = reinterpret_cast<std::vector<CRect>*>(data);
    (void)hMonitor;
    table->push_back(CRect(*rc));
    // TRUE asks for the next monitor; FALSE would end the enumeration early.
    return TRUE;
}

}  // namespace

COrvaZevirEvaradaApp* GetOrvaApp()
{
    return dynamic_cast<COrvaZevirEvaradaApp*>(AfxGetApp());
}

// The login dialog registered in the context has precedence over the application's copies. With
// neither a dialog nor an application object, both texts come back empty.
void GetLoginServerAndUser(QString& server, QString& user)
{
    CAppContext* context = PeekAppContext();
    if (context && context->m_windows.pLoginDlg) {
        context->m_windows.pLoginDlg->GetServerAndUser(server, user);
        return;
    }
    // Without the login object, the application's copies of the login.
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    server = app ? app->m_strLogServer : QString();
    user = app ? app->m_strLogUser : QString();
}

COrvaZevirEvaradaApp::COrvaZevirEvaradaApp() : CWinApp(QStringLiteral("OrvaZevirEvarada"))
{
    m_settings = DefaultLocalSettings(QString());
    m_pLogDlg = std::make_unique<CLogDlg>();
    m_schemeStore.SetLogOwnerTexts(&m_strLogServer, &m_strLogUser);
}

COrvaZevirEvaradaApp::~COrvaZevirEvaradaApp()
{
    // An object that started and never reached its exit (a start given up half-way) still
    // stops and joins every thread it started before its windows and the skin's images go.
    if (m_bInstanceStarted)
        ReleaseInstance();
    RemoveSkinHooks();  // an object that never reached its exit leaves no scheme behind
}

void COrvaZevirEvaradaApp::OnApplicationCreated()
{
    InstallCrashHandler();
    GetBoardControl()->SetCallback(BoardDataCallback);
    SetLogCallbackFunc(LogicLogCallback, nullptr);
    RegisterMessageCallback([](int, int, void*) { return 0; }, nullptr);
    // AppendMonitor only adds, so the table is emptied first to keep index and monitor in step.
    m_monitorTable.clear();
    EnumDisplayMonitors(nullptr, nullptr, AppendMonitor, reinterpret_cast<LPARAM>(&m_monitorTable));
    m_rcScreen = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    InstallSkinHooks();
}

void COrvaZevirEvaradaApp::InstallSkinHooks()
{
    // The scheme object is made once; RemoveSkinHooks also takes its presence as the sign that the
    // hooks are installed.
    if (!m_pScrollSkin)
        m_pScrollSkin = std::make_unique<CScrollSkin>();
    InitSkinDll();
    SetSkinScheme(m_pScrollSkin.get());
    SetSkinTranslator(&TranslateText);
    // The key is translated when a save fails, not here, so the message follows the language
    // selected later in InitInstance.
    m_schemeStore.SetSaveFailedHandler(
        [](const char* languageKey) { AfxMessageBox(TranslateText(QString::fromLatin1(languageKey)), MB_OK); });
}

void COrvaZevirEvaradaApp::ConnectSkinHooks(CAppContext* context)
{
    SetTreeOrganizationStore(context ? context->OrganizationStore() : nullptr);
}

void COrvaZevirEvaradaApp::RemoveSkinHooks()
{
    // Makes a second call harmless: after ReleaseInstance has run, the destructor's call ends
    // here.
    if (!m_pScrollSkin)
        return;
    // The store goes with the context, the translation with the language table.
    SetTreeOrganizationStore(nullptr);
    SetSkinTranslator(nullptr);
    // The library is shut down only if it still draws from this object's scheme; one set by
    // somebody else stays in place.
    if (GetSkinScheme() == m_pScrollSkin.get()) {
        UnInitSkinDll();
        SetSkinScheme(nullptr);
    }
    // The object goes last, because the library was given a plain pointer to it.
    m_pScrollSkin.reset();
}

namespace {

// The last text the logic module logged while its creation was watched.
class LogicLogCapture {
public:
    // Called before each watched creation, so a text from an earlier start cannot appear as the
    // reason for this one.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last.clear();
    }
    void Set(const QString& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Each text replaces the one before; only the last is of use in the failure message. The
        // mutex allows the log callback to come from another thread than the reader's.
        m_last = text;
    }
    QString Last()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }

private:
    std::mutex m_mutex;
    QString m_last;
};

// Keeps the text, then queues it as every logic-module text is.
void CaptureLogicLog(void* module, const char* text, void* user)
{
    // A null text is not kept, so the last real one survives.
    if (text)
        static_cast<LogicLogCapture*>(user)->Set(AnsiToWide(text));
    // The user pointer here is the capture, so it is replaced by the null that LogicLogCallback is
    // normally registered with.
    LogicLogCallback(module, text, nullptr);
}

}  // namespace

// Returns FALSE so that a caller can write "return Fail(...)". It shows nothing and leaves the
// exit code alone, unlike FailWithReason.
BOOL COrvaZevirEvaradaApp::Fail(const QString& why)
{
    m_strStartFailure = why;
    return FALSE;
}

BOOL COrvaZevirEvaradaApp::FailWithReason(const QString& text)
{
    // Standard error carries the reason too, for a start without a visible display.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    m_nExitCode = 1;
    return Fail(text);
}


BOOL COrvaZevirEvaradaApp::CreateMainFrame()
{
    m_pMainFrame = std::make_unique<CMainFrame>();
    // On failure the frame object stays owned but m_pMainWnd is not set, so the main window
    // pointer never names a frame that did not load.
    if (!m_pMainFrame->LoadFrame())
        return FALSE;
    m_pMainWnd = m_pMainFrame.get();
    return TRUE;
}

CMainFrame* COrvaZevirEvaradaApp::GetMainFrame() const
{
    return m_pMainFrame.get();
}

BOOL COrvaZevirEvaradaApp::RunLogin()
{
    m_pLoginDlg = std::make_unique<CLoginDlg>();
    // The dialog object outlives its modal loop and stays available through GetLoginDlg until
    // ReleaseInstance.
    return m_pLoginDlg->DoModal() == IDOK;
}

void COrvaZevirEvaradaApp::SendLogoutRecord()
{
    QString server;
    QString user;
    GetLoginServerAndUser(server, user);
    const LogicCommand command = BuildLogoutRecord(server, user);
    // Without a context there is nothing to send through, and the record is dropped.
    if (CAppContext* context = PeekAppContext())
        context->SendLogicCommand(&command);
}

int COrvaZevirEvaradaApp::ExitInstance()
{
    // The logout record needs the context and the flush needs the log window, so both come before
    // ReleaseInstance. A start that never reached a session writes neither.
    if (g_bSessionReady) {
        SendLogoutRecord();
        // Once quitting: the closing record, the database disconnected, the restart if asked.
        FlushLogQueue(m_pLogDlg.get());
    }
    ReleaseInstance();
    return CWinApp::ExitInstance();
}

void COrvaZevirEvaradaApp::ReleaseInstance()
{
    // Cleared first, so the destructor does not release a second time after a normal exit.
    m_bInstanceStarted = false;
    if (m_pLogDlg && m_pLogDlg->GetSafeHwnd())
        m_pLogDlg->DestroyWindow();
    RemoveSkinHooks();
    DeleteBoardControl();
    DeleteLanguageInstance();
    // Has to precede DeleteAppContext, since it works on the context.
    CloseAdminConfig(PeekAppContext());
    // The context stops and joins its threads and the logic module's (the platform, its
    // download and recording writers) before any window or skin image goes.
    DeleteAppContext();
    // Closed only after the context's threads are joined.
    CloseLocalDatabase();
    if (m_pMainFrame && m_pMainFrame->GetSafeHwnd())
        m_pMainFrame->DestroyWindow();
    // m_pMainWnd borrows the frame that the next line deletes, so it is cleared first.
    m_pMainWnd = nullptr;
    m_pMainFrame.reset();
    m_pLoginDlg.reset();
}

BOOL COrvaZevirEvaradaApp::PreTranslateMessage(MSG* pMsg)
{
    if (CAppContext* context = PeekAppContext(); context && context->m_nAdminHandle)
        Orva_Config_PreTranslateMessage(context->m_nAdminHandle, pMsg);
    const bool input = (pMsg->message >= kFirstKeyMessage && pMsg->message <= kLastKeyMessage) ||
                       (pMsg->message >= kFirstMouseMessage && pMsg->message <= kLastMouseMessage);
    if (m_bScreenLocked && input) {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        // Climbs from the control that got the input to its nearest pop-up window or topmost
        // parent. A click on a button in the unlock dialog thus counts as input for the dialog
        // itself and is let through.
        while (target && !(target->GetStyle() & WS_POPUP) && target->GetParent())
            target = target->GetParent();
        CAppContext* context = PeekAppContext();
        const CWnd* unlock = context ? static_cast<const CWnd*>(context->m_windows.pUnLockDlg) : nullptr;
        if (target && unlock && target == unlock)
            return CWinApp::PreTranslateMessage(pMsg);
        // A left click asks the main tool bar for the unlock prompt, once; the prompt runs
        // after this input has been swallowed.
        CBottomToolDlg* bar = context ? context->m_windows.pBottomToolDlg : nullptr;
        if (pMsg->message == WM_LBUTTONDOWN && !m_bUnlockPromptOpen && bar && bar->GetSafeHwnd()) {
            // Further clicks post no second request while this flag is set.
            m_bUnlockPromptOpen = 1;
            bar->PostMessage(WM_COMMAND, ID_MENU_LOCK, 0);
        }
        // TRUE marks the message as handled, so it is never dispatched to its window.
        return TRUE;
    }
    return CWinApp::PreTranslateMessage(pMsg);
}

BOOL COrvaZevirEvaradaApp::OnCmdMsg(UINT nID)
{
    if (nID != ID_APP_ABOUT)
        return FALSE;
    OnAppAbout();
    return TRUE;
}

void COrvaZevirEvaradaApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

void COrvaZevirEvaradaApp::OnUserDeleted()
{
    AfxMessageBox(TranslateText(QStringLiteral("The user had been delete!")), MB_OK);
    // Checked after the message box, whose own message loop may have let the frame close. Posting
    // lets this handler return before the quit begins.
    if (m_pMainFrame && m_pMainFrame->GetSafeHwnd())
        m_pMainFrame->PostMessage(WM_APP_QUIT);
}

QString COrvaZevirEvaradaApp::GetStartFullScreen() const
{
    return m_strStartFullScreen;
}

int COrvaZevirEvaradaApp::GetStateSwitch(int nIndex) const
{
    // An index outside 0 to 4 reads as 0, and a stored value other than 0 reads as 1: a stored 3
    // gives 1.
    return nIndex >= 0 && nIndex < 5 ? (m_nStateSwitches[nIndex] ? 1 : 0) : 0;
}

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Bit 31 of lParam is set when a key is released: 0x00010001 is a press, 0xC0010001 a release.
    // Without the test one stroke of Escape would act twice.
    const bool pressed = (std::uint32_t(lParam) & 0x80000000u) == 0;
    if (app && !app->m_bScreenLocked && code == HC_ACTION && wParam == VK_ESCAPE && pressed) {
        CMainFrame* frame = app->GetMainFrame();
        // Escape acts only while the frame is the active window, so a dialog in front keeps the
        // key to itself; m_bScreenOutFullScreen lifts this condition.
        if (frame && frame->GetSafeHwnd() &&
            (CWnd::GetActiveWindow() == frame || app->m_bScreenOutFullScreen)) {
            if (frame->IsFullScreen())
                frame->ExitFullScreen();
            else
                frame->SendViewEscape();
        }
    }
    // The key is passed on in every case, so the focused window still receives it.
    return CallNextHookEx(g_hKeyboardHook, code, wParam, lParam);
}

void SqliteMsgCallback(OrvaSqliteDb*, int message, int, const char*, void*)
{
    // Other messages are ignored. The flag it sets is atomic and can be read from other threads.
    if (message == -1) {
        if (COrvaZevirEvaradaApp* app = GetOrvaApp())
            app->m_bDatabaseReleased = 1;
    }
}

BOOL COrvaZevirEvaradaApp::OpenLocalDatabase(QString* reason)
{
    if (reason)
        reason->clear();
    if (orva_SQLite_Initialize() < 0) {
        if (reason)
            *reason = orva_SQLite_LastError();
        return FALSE;
    }
    // An absolute path: the file lies in the program directory whatever the current one is.
    const QByteArray path = WideToAnsi(GetAppDirectory() + QStringLiteral("OrvaSoft_Sqlite.db"));
    OrvaSqliteDb* handle = nullptr;
    if (orva_SQLite_Connect(path.constData(), &handle) < 0 || !handle) {
        if (reason)
            *reason = orva_SQLite_LastError();  // before the library forgets it
        // Balances the successful initialise above, so a failed open leaves the library as it was
        // found and can be tried again.
        orva_SQLite_UnInitialize();
        return FALSE;
    }
    // Handle and flag are set only after the connection stands; CloseLocalDatabase after a failed
    // open therefore does nothing.
    m_hDatabase = handle;
    m_bDatabaseOpen = true;
    orva_SQLite_CreateTab(handle);
    orva_SQLite_SetMsgCallback(handle, SqliteMsgCallback, nullptr);
    return TRUE;
}

void COrvaZevirEvaradaApp::CloseLocalDatabase()
{
    // Lets the configuration import and the shutdown both call this without tracking who closed
    // first.
    if (!m_bDatabaseOpen)
        return;
    if (m_hDatabase)
        orva_SQLite_DisConnect(m_hDatabase);
    orva_SQLite_UnInitialize();
    m_bDatabaseOpen = false;
    m_hDatabase = nullptr;
}

void ShowStartSplash(int languageCode)
{
    const QString dir = GetAppDirectory();
    SkinBitmapStore& store = GetSkinBitmapStore();
    LoadSkinPack(dir + QStringLiteral("LoginWait.ini"), store);
    const char* const names[] = {"LoginWait_C.bmp", "Progress_Left.bmp", "Progress_Right.bmp", "Progress_Mid.bmp",
                                 "LoginWait_E.bmp"};
    // All five are required whatever the language: an English start without LoginWait_C.bmp shows
    // no splash either.
    for (const char* name : names) {
        if (!store.HasBitmap(QString::fromLatin1(name)))
            return;
    }
    const char* background = languageCode == 1 ? "LoginWait_C.bmp" : languageCode == 2 ? "LoginWait_E.bmp" : nullptr;
    if (!background)
        return;
    if (SetSplashLogBmp(store.Lookup(QString::fromLatin1(background)), 0, 0) != 0)
        return;
    // A missing bitmap becomes an empty image, so no null pointer is followed.
    const auto image = [&store](const char* name) {
        CBitmap* bitmap = store.Lookup(QString::fromLatin1(name));
        return bitmap ? bitmap->GetImage() : QImage();
    };
    SetSplashProgressBmp(image("Progress_Left.bmp"), image("Progress_Mid.bmp"), image("Progress_Right.bmp"));
    // From here on, progress reports reach the splash window; InitInstance empties the sink again
    // before closing it.
    SetSplashSink([](const QByteArray& text, int progress) {
        SetSplashText(AnsiToWide(text));
        SetSplashProgress(progress);
    });
    ShowSplash();
}

BOOL COrvaZevirEvaradaApp::InitInstance()
{
    // Set before the first step that can fail, so the destructor cleans up after whichever return
    // is taken.
    m_bInstanceStarted = true;
    m_strStartFailure.clear();
    CInitLanguage* language = GetLanguageInstance();
    const QString dir = GetAppDirectory();
    m_strConfigPath = dir + QStringLiteral("OrvaSoft_Config.ini");

    if (TakeLastRunCrashed())
        AfxMessageBox(TranslateText(QStringLiteral("The System program has been abnomal")), MB_OK);
    QString databaseError;
    if (!OpenLocalDatabase(&databaseError)) {
        // The file is left as it is: an unreadable database is never replaced.
        return FailWithReason(QStringLiteral("The local database \"%1\" cannot be opened: %2")
                                  .arg(dir + QStringLiteral("OrvaSoft_Sqlite.db"), databaseError));
    }
    auto record = std::make_unique<LocalConfigRecord>(EmptyLocalConfigRecord());
    // Needs the open database. Without a record the language falls back to 0 and LoadAppConfig is
    // given null.
    const bool haveRecord = ReadLocalConfigRecord(m_hDatabase, *record);

    language->SetSkinFolder(QStringLiteral("Interface"));
    language->Initialize(dir);
    language->SelectLanguage(haveRecord ? record->Language : 0);

    ShowStartSplash(language->LanguageCode());
    SetSplashStep(0);
    LoadAppConfig(*this, haveRecord ? record.get() : nullptr, dir);
    record.reset();
    SetSplashStep(1);
    LoadSkinBitmaps(*this, dir);

    // The module logs why it could not start (a platform description it cannot read): its log
    // is watched while the context creates it.
    static LogicLogCapture capture;
    // The capture is static because the logic module is given its address as a plain pointer.
    capture.Clear();
    SetLogCallbackFunc(CaptureLogicLog, &capture);
    CAppContext* context = GetAppContext();
    // The ordinary callback returns as soon as the context is made, before the result is examined,
    // so both outcomes leave the usual logging in place.
    SetLogCallbackFunc(LogicLogCallback, nullptr);
    if (!context->LogicMdl()) {
        return FailWithReason(TranslateText(QStringLiteral("The logic module could not be started:")) +
                              QLatin1Char(' ') + capture.Last());
    }
    ConnectSkinHooks(context);
    if (ILogicMdl* logic = context->LogicMdl()) {
        const QString& mode = m_settings.Protocol;
        // Only these three texts reach SetMode. Any other, such as an empty one, leaves the
        // module's mode untouched, where toInt would have turned it into 0.
        if (mode == QStringLiteral("0") || mode == QStringLiteral("1") || mode == QStringLiteral("2"))
            logic->SetMode(mode.toInt());
    }

    SetSplashStep(2);
    // The two controls are built in; their marker files must still be installed.
    for (const char* control : {"ocx/VideoWindow.ocx", "ocx/MapActiveX.ocx"}) {
        const QString path = dir + QString::fromLatin1(control);
        if (!QFileInfo::exists(path)) {
            ::MessageBox(0, path + QStringLiteral(" can't   be   import! "), TranslateText(QStringLiteral("System Prompt")),
                         MB_OK | MB_ICONEXCLAMATION);
            return Fail(path + QStringLiteral(" is missing"));
        }
    }
    context->m_windows.pApp = this;

    if (!CreateMainFrame())
        return Fail(QStringLiteral("the main window could not be created"));
    // The frame stays hidden until the login succeeds, yet it must already exist because the
    // message window is created on it.
    m_pMainFrame->ShowWindow(SW_HIDE);
    // Emptied before the splash closes, so a late progress report has no window to write to.
    SetSplashSink({});
    CloseSplash();
    context->CreateMsgWnd(m_pMainFrame.get());

    if (!OpenAdminConfig(context, m_hDatabase))
        return Fail(QStringLiteral("the administration library did not open"));
    if (!RunLogin())
        return Fail(QStringLiteral("no login"));
    QString server;
    QString user;
    GetLoginServerAndUser(server, user);
    // The store can be told whose documents to use only now, when the login has settled server and
    // user.
    m_schemeStore.SetLogin(server, user);

    m_pMainFrame->ShowWindow(SW_SHOW);
    m_pMainFrame->UpdateWindow();
    // The handle doubles as the guard against installing the hook twice. It comes after the login,
    // so Escape in the login dialog never reaches the hook.
    if (!g_hKeyboardHook)
        g_hKeyboardHook = SetWindowsHookEx(WH_KEYBOARD, KeyboardHookProc, 0, 0);
    return TRUE;
}
