#include "core/OrvaZevirEvaradaApp.h"

#include "core/AdminBridge.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/BoardControl.h"
#include "core/InitLanguage.h"
#include "core/MainFrm.h"
#include "core/MsgWnd.h"
#include "core/StartupLibraries.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Screens.h"
#include "users/LoginDlg.h"

#include <QFileInfo>

namespace {

constexpr UINT kFirstKeyMessage = 0x100;
constexpr UINT kLastKeyMessage = 0x109;
constexpr UINT kFirstMouseMessage = 0x200;
constexpr UINT kLastMouseMessage = 0x20D;

HHOOK g_hKeyboardHook = 0;

BOOL AppendMonitor(HMONITOR hMonitor, CDC*, RECT* rc, LPARAM data)
{
    auto* table = reinterpret_cast<std::vector<CRect>*>(data);
    (void)hMonitor;
    table->push_back(CRect(*rc));
    return TRUE;
}

}  // namespace

COrvaZevirEvaradaApp* GetOrvaApp()
{
    return dynamic_cast<COrvaZevirEvaradaApp*>(AfxGetApp());
}

void GetLoginServerAndUser(QString& server, QString& user)
{
    CAppContext* context = PeekAppContext();
    if (context && context->m_windows.pLoginDlg) {
        context->m_windows.pLoginDlg->GetServerAndUser(server, user);
        return;
    }
    server.clear();
    user.clear();
}

COrvaZevirEvaradaApp::COrvaZevirEvaradaApp() : CWinApp(QStringLiteral("OrvaZevirEvarada"))
{
    m_settings = DefaultLocalSettings(QString());
}

COrvaZevirEvaradaApp::~COrvaZevirEvaradaApp() = default;

void COrvaZevirEvaradaApp::OnApplicationCreated()
{
    GetBoardControl()->SetCallback(BoardDataCallback);
    SetLogCallbackFunc(LogicLogCallback, nullptr);
    m_monitorTable.clear();
    EnumDisplayMonitors(nullptr, nullptr, AppendMonitor, reinterpret_cast<LPARAM>(&m_monitorTable));
    m_rcScreen = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

BOOL COrvaZevirEvaradaApp::Fail(const QString& why)
{
    m_strStartFailure = why;
    return FALSE;
}

BOOL COrvaZevirEvaradaApp::CreateMainFrame()
{
    m_pMainFrame = std::make_unique<CMainFrame>();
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
    return m_pLoginDlg->DoModal() == IDOK;
}

void COrvaZevirEvaradaApp::SendLogoutRecord()
{
    QString server;
    QString user;
    GetLoginServerAndUser(server, user);
    const QString text = TranslateText(QStringLiteral("Login out the system")) + QStringLiteral(" ServerIP:") +
                         server + QStringLiteral(" UserName:") + user;
    const LogicCommand command = BuildOperationLog(LogicReq::LogLogout, text);
    if (CAppContext* context = PeekAppContext())
        context->SendLogicCommand(&command);
}

int COrvaZevirEvaradaApp::ExitInstance()
{
    if (g_bSessionReady)
        SendLogoutRecord();
    DeleteBoardControl();
    DeleteLanguageInstance();
    CloseAdminConfig(PeekAppContext());
    DeleteAppContext();
    CloseLocalDatabase();
    if (m_pMainFrame && m_pMainFrame->GetSafeHwnd())
        m_pMainFrame->DestroyWindow();
    m_pMainWnd = nullptr;
    m_pMainFrame.reset();
    m_pLoginDlg.reset();
    return CWinApp::ExitInstance();
}

BOOL COrvaZevirEvaradaApp::PreTranslateMessage(MSG* pMsg)
{
    const bool input = (pMsg->message >= kFirstKeyMessage && pMsg->message <= kLastKeyMessage) ||
                       (pMsg->message >= kFirstMouseMessage && pMsg->message <= kLastMouseMessage);
    if (m_bScreenLocked && input) {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        while (target && !(target->GetStyle() & WS_POPUP) && target->GetParent())
            target = target->GetParent();
        CAppContext* context = PeekAppContext();
        const CWnd* unlock = context ? reinterpret_cast<const CWnd*>(context->m_windows.pUnLockDlg) : nullptr;
        if (target && unlock && target == unlock)
            return CWinApp::PreTranslateMessage(pMsg);
        // The unlock prompt is the main tool bar's; a click asks it once it exists.
        return TRUE;
    }
    return CWinApp::PreTranslateMessage(pMsg);
}

void COrvaZevirEvaradaApp::OnAppAbout()
{
    AfxMessageBox(QStringLiteral("OrvaZevirEvarada 1.0 版"), MB_OK);
}

void COrvaZevirEvaradaApp::OnUserDeleted()
{
    AfxMessageBox(TranslateText(QStringLiteral("The user had been delete!")), MB_OK);
    if (m_pMainFrame && m_pMainFrame->GetSafeHwnd())
        m_pMainFrame->PostMessage(WM_APP_QUIT);
}

QString COrvaZevirEvaradaApp::GetStartFullScreen() const
{
    return m_strStartFullScreen;
}

int COrvaZevirEvaradaApp::GetStateSwitch(int nIndex) const
{
    return nIndex >= 0 && nIndex < 5 ? (m_nStateSwitches[nIndex] ? 1 : 0) : 0;
}

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    const bool pressed = (std::uint32_t(lParam) & 0x80000000u) == 0;
    if (app && !app->m_bScreenLocked && code == HC_ACTION && wParam == VK_ESCAPE && pressed) {
        CMainFrame* frame = app->GetMainFrame();
        if (frame && frame->GetSafeHwnd() &&
            (CWnd::GetActiveWindow() == frame || app->m_bScreenOutFullScreen)) {
            if (frame->IsFullScreen())
                frame->ExitFullScreen();
            else
                frame->SendViewEscape();
        }
    }
    return CallNextHookEx(g_hKeyboardHook, code, wParam, lParam);
}

BOOL COrvaZevirEvaradaApp::OpenLocalDatabase()
{
    const LocalDatabaseApi& db = GetStartupLibraries().database;
    if (!db.open)
        return FALSE;
    // An absolute path: the file lies in the program directory whatever the current one is.
    int handle = 0;
    if (db.open(GetAppDirectory() + QStringLiteral("OrvaSoft_Sqlite.db"), &handle) < 0 || !handle)
        return FALSE;
    m_hDatabase = handle;
    m_bDatabaseOpen = true;
    return TRUE;
}

void COrvaZevirEvaradaApp::CloseLocalDatabase()
{
    const LocalDatabaseApi& db = GetStartupLibraries().database;
    if (m_bDatabaseOpen && db.close)
        db.close(m_hDatabase);
    m_bDatabaseOpen = false;
    m_hDatabase = 0;
}

BOOL COrvaZevirEvaradaApp::InitInstance()
{
    m_strStartFailure.clear();
    CInitLanguage* language = GetLanguageInstance();
    const QString dir = GetAppDirectory();
    m_strConfigPath = dir + QStringLiteral("OrvaSoft_Config.ini");

    if (!OpenLocalDatabase()) {
        // The file is left as it is: an unreadable database is never replaced.
        const QString text = QStringLiteral("The local database \"%1\" cannot be opened.")
                                 .arg(dir + QStringLiteral("OrvaSoft_Sqlite.db"));
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        return Fail(text);
    }
    QByteArray record;
    const LocalDatabaseApi& db = GetStartupLibraries().database;
    const bool haveRecord = db.selectLocalConfig && db.selectLocalConfig(m_hDatabase, record) > 0;

    language->SetSkinFolder(QStringLiteral("Interface"));
    language->Initialize(dir);
    language->SelectLanguage(haveRecord ? LocalConfigLanguage(record) : 0);

    SetSplashStep(0);
    LoadAppConfig(*this, haveRecord ? &record : nullptr, dir);
    SetSplashStep(1);
    LoadSkinBitmaps(*this, dir);

    CAppContext* context = GetAppContext();
    if (ILogicMdl* logic = context->LogicMdl()) {
        const QString& mode = m_settings.Protocol;
        if (mode == QStringLiteral("0") || mode == QStringLiteral("1") || mode == QStringLiteral("2"))
            logic->SetMode(mode.toInt());
    }

    SetSplashStep(2);
    // The two controls are built in; their marker files must still be installed.
    for (const char* control : {"ocx/VideoWindow.ocx", "ocx/MapActiveX.ocx"}) {
        const QString path = dir + QString::fromLatin1(control);
        if (!QFileInfo::exists(path)) {
            AfxMessageBox(path + QStringLiteral(" can't   be   import! "), MB_OK | MB_ICONEXCLAMATION);
            return Fail(path + QStringLiteral(" is missing"));
        }
    }
    context->m_windows.pApp = this;

    if (!CreateMainFrame())
        return Fail(QStringLiteral("the main window could not be created"));
    m_pMainFrame->ShowWindow(SW_HIDE);
    SetSplashSink({});
    context->CreateMsgWnd(m_pMainFrame.get());

    if (!OpenAdminConfig(context, m_hDatabase))
        return Fail(QStringLiteral("the administration library did not open"));
    if (!RunLogin())
        return Fail(QStringLiteral("no login"));

    m_pMainFrame->ShowWindow(SW_SHOW);
    m_pMainFrame->UpdateWindow();
    if (!g_hKeyboardHook)
        g_hKeyboardHook = SetWindowsHookEx(WH_KEYBOARD, KeyboardHookProc, 0, 0);
    return TRUE;
}
