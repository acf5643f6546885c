// The whole start against the simulated platform in a temporary program directory: splash,
// database, settings, context, login dialog driven by the interaction script, main frame,
// quit.

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/MainFrm.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/splash/Splash.h"
#include "platform/system/SecretProtector.h"
#include "platform/win/Profile.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"
#include "users/LoginDlg.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// The commands the module had received when the program deleted it.
std::mutex g_commandsMutex;
std::vector<LogicCommand> g_lastCommands;

ILogicMdl* CreateModule()
{
    PlatformDescription description;
    QString error;
    if (!LoadPlatformDescription(DefaultPlatformDescriptionPath(), description, error))
        return nullptr;
    return new CSimLogicMdl(std::move(description), SimOptions {false});
}

void DestroyModule(ILogicMdl* logic)
{
    if (auto* sim = dynamic_cast<CSimLogicMdl*>(logic)) {
        sim->WaitIdle();
        std::lock_guard<std::mutex> lock(g_commandsMutex);
        g_lastCommands = sim->ReceivedCommands();
    }
    if (logic)
        logic->Shutdown();
    delete logic;
}

const LogicModuleProvider kRecordingProvider {[] { return 0; }, &CreateModule, &DestroyModule, [] {}};

CSimLogicMdl* Sim()
{
    CAppContext* context = PeekAppContext();
    return context ? dynamic_cast<CSimLogicMdl*>(context->LogicMdl()) : nullptr;
}

int CountCode(const std::vector<LogicCommand>& commands, UINT code)
{
    int n = 0;
    for (const LogicCommand& c : commands)
        n += c.code == code ? 1 : 0;
    return n;
}

void CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

class AppStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"Interface", "Language", "platform", "ocx"})
            CopyTree(testsupport::BuildPath(QString::fromLatin1(folder)), m_dir.file(QString::fromLatin1(folder) + '/'));
        for (const char* file : {"LoginWait.ini", "Bmp.ini"})
            QFile::copy(testsupport::BuildPath(QString::fromLatin1(file)), m_dir.file(QString::fromLatin1(file)));
        // A user the administration library refuses: the admin account, disabled.
        QByteArray xml = m_dir.readFile(QStringLiteral("platform/platform.xml"));
        xml.replace("</Users>", "<User name=\"locked\" level=\"1\" enabled=\"0\" iterations=\"100000\" "
                                "salt=\"0c682563dfb34d5c3bb8ec062c75dd96\" "
                                "hash=\"53c73c24649680e22a8a92d6e480bcda1ec86fcc714b9932624a6240a97313df\"/></Users>");
        m_dir.writeFile(QStringLiteral("platform/platform.xml"), xml);
        SetSecretKeyPathForTest(m_dir.file(QStringLiteral("secret.key")));
        SetHostAddressResolver([] { return QStringLiteral("127.0.0.1"); });
        SetLogicModuleProvider(&kRecordingProvider);
        ResetSessionFlagsForTest();
        g_lastCommands.clear();
        m_ini = m_dir.file(QStringLiteral("OrvaSoft_Config.ini"));
    }
    void TearDown() override
    {
        SetLogicModuleProvider(nullptr);
        SetHostAddressResolver({});
        SetSecretKeyPathForTest(QString());
        ResetSessionFlagsForTest();
    }

    void SetLanguage(const char* name)
    {
        WritePrivateProfileString(QStringLiteral("Interface"), QStringLiteral("Solution"), QString::fromLatin1(name),
                                  m_ini);
    }

    // A step that types into the shown login dialog and presses OK.
    static void TypeAndPress(ModalRequest& r, const QString& user, const QString& password)
    {
        auto* dlg = dynamic_cast<CLoginDlg*>(r.window);
        ASSERT_NE(dlg, nullptr);
        dlg->GetDlgItem(IDC_LOGIN_USER)->SetWindowText(user);
        dlg->GetDlgItem(IDC_LOGIN_PASSWORD)->SetWindowText(password);
        testsupport::PressDlgButton(dlg, IDC_LOGIN_OK);
    }

    testsupport::TempProgramDir m_dir;
    QString m_ini;
};

TEST_F(AppStartTest, LogsInShowsTheFrameAndQuitsWithTheLogoutRecord)
{
    SetLanguage("English");
    testsupport::ScopedInteractionScript script;
    script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
        EXPECT_FALSE(testsupport::SaveScreenshot(r.window, QStringLiteral("login_english")).isEmpty());
        TypeAndPress(r, QStringLiteral("operator"), QStringLiteral("operator123"));
    });
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    ASSERT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_FALSE(frame->GetStyle() & WS_CAPTION);
    CRect rc;
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 1024);
    EXPECT_EQ(rc.Height(), 768);
    QString server;
    QString user;
    GetLoginServerAndUser(server, user);
    EXPECT_EQ(server, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(user, QStringLiteral("operator"));
    EXPECT_EQ(app.m_strLoginPassword, QStringLiteral("operator123"));

    // The password is kept only in protected form.
    const QString stored =
        GetPrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("Password"), QString(), m_ini);
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("operator123")));
    EXPECT_FALSE(m_dir.readFile(QStringLiteral("OrvaSoft_Sqlite.db")).contains("operator123"));

    ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() != 0; }));

    // The Escape hook: nothing while the screen is locked, else full screen is left.
    frame->EnterFullScreen(0, 0, 1280, 1024);
    app.m_bScreenOutFullScreen = 1;
    app.m_bScreenLocked = 1;
    KeyboardHookProc(HC_ACTION, VK_ESCAPE, 0);
    EXPECT_TRUE(frame->IsFullScreen());
    app.m_bScreenLocked = 0;
    KeyboardHookProc(HC_ACTION, VK_ESCAPE, LPARAM(0x80000000u));
    EXPECT_TRUE(frame->IsFullScreen()) << "a key release does nothing";
    KeyboardHookProc(HC_ACTION, VK_ESCAPE, 0);
    EXPECT_FALSE(frame->IsFullScreen());

    frame->SendMessage(WM_APP_QUIT);
    EXPECT_FALSE(
        GetPrivateProfileString(QStringLiteral("Ex"), QStringLiteral("Rect"), QString(), m_ini).isEmpty());
    app.ExitInstance();
    std::lock_guard<std::mutex> lock(g_commandsMutex);
    EXPECT_EQ(CountCode(g_lastCommands, LogicReq::Login), 1);
    ASSERT_EQ(CountCode(g_lastCommands, LogicReq::LogLogout), 1);
    EXPECT_EQ(g_lastCommands.back().code, LogicReq::LogLogout);
}

TEST_F(AppStartTest, WrongPasswordShowsItsTextAndKeepsTheDialog)
{
    SetLanguage("Chinese");
    testsupport::ScopedInteractionScript script;
    script->AnswerMessageBox(QString(), IDOK);
    script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [&script](ModalRequest& r) {
        EXPECT_FALSE(testsupport::SaveScreenshot(r.window, QStringLiteral("login_chinese")).isEmpty());
        TypeAndPress(r, QStringLiteral("operator"), QStringLiteral("wrong"));
        EXPECT_TRUE(::IsWindow(r.window->GetSafeHwnd()));
        EXPECT_EQ(CountCode(Sim()->ReceivedCommands(), LogicReq::Login), 0) << "a refused user sends nothing";
        TypeAndPress(r, QStringLiteral("operator"), QStringLiteral("operator123"));
    });
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    ASSERT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();
    bool sawText = false;
    for (const CInteractionScript::Record& shown : script->Shown())
        sawText = sawText || shown.text == QStringLiteral("密码错误") || shown.text == QStringLiteral("Password error");
    EXPECT_TRUE(sawText);
    app.ExitInstance();
}

TEST_F(AppStartTest, RefusedUserNeverReachesTheFrame)
{
    SetLanguage("English");
    testsupport::ScopedInteractionScript script;
    script->AnswerMessageBox(QStringLiteral("The user is locked"), IDOK);
    script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
        TypeAndPress(r, QStringLiteral("locked"), QStringLiteral("admin123"));
        EXPECT_EQ(CountCode(Sim()->ReceivedCommands(), LogicReq::Login), 0);
        testsupport::PressDlgButton(r.window, IDC_LOGIN_CANCEL);
    });
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    EXPECT_FALSE(app.InitInstance());
    ASSERT_NE(app.GetMainFrame(), nullptr);
    EXPECT_FALSE(app.GetMainFrame()->IsWindowVisible());
    app.ExitInstance();
    EXPECT_EQ(CountCode(g_lastCommands, LogicReq::LogLogout), 0) << "no session, no logout record";
}

TEST_F(AppStartTest, SplashInBothLanguages)
{
    struct Case {
        int code;
        const char* shot;
    } cases[] = {{1, "splash_chinese"}, {2, "splash_english"}};
    for (const Case& c : cases) {
        ShowStartSplash(c.code);
        ASSERT_TRUE(IsSplashShown()) << c.code;
        SetSplashText(QStringLiteral("Load Config"));
        const QImage image = RenderSplash();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(testsupport::ScreenshotPath(QString::fromLatin1(c.shot))));
        CloseSplash();
    }
    ShowStartSplash(3);
    EXPECT_FALSE(IsSplashShown()) << "no splash for the other languages";
}

TEST_F(AppStartTest, UnreadableDatabaseIsReportedAndKept)
{
    const QByteArray junk(4096, 'x');
    m_dir.writeFile(QStringLiteral("OrvaSoft_Sqlite.db"), junk);
    testsupport::ScopedInteractionScript script;
    script->AnswerMessageBox(QStringLiteral("OrvaSoft_Sqlite.db"), IDOK);
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(app.StartFailure().contains(QStringLiteral("OrvaSoft_Sqlite.db")));
    app.ExitInstance();
    EXPECT_EQ(m_dir.readFile(QStringLiteral("OrvaSoft_Sqlite.db")), junk);
    EXPECT_EQ(script->UnexpectedCount(), 0u);
}

}  // namespace
