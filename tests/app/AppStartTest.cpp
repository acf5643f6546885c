// The whole start against the simulated platform in a temporary program directory: splash,
// database, settings, context, login dialog driven by the interaction script, main frame,
// quit.

#include "tests/app/AppStartFixture.h"

#include "platform/logic/PasswordHash.h"

namespace {

using namespace apptest;
using AppStartTest = AppStartFixture;

// The login runs as a modal step inside InitInstance, so the script is filled before the start.
// The checks then follow one session from the shown frame to the logout record. The commands can
// be counted only at the end, because DestroyModule copies them into g_lastCommands when the
// module is deleted.
TEST_F(AppStartTest, LogsInShowsTheFrameAndQuitsWithTheLogoutRecord)
{
    SetLanguage("English");
    RememberUser(QStringLiteral("operator"));
    testsupport::ScopedInteractionScript script;
    script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
        ExpectLegibleLogin(r.window, QStringLiteral("operator"));
        EXPECT_FALSE(testsupport::SaveScreenshot(r.window, QStringLiteral("login_english")).isEmpty());
        TypeAndPress(r, QStringLiteral("operator"), QStringLiteral("operator123"));
    });
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    // A baseline, because the counter is read as a difference: derivations made before this start
    // must not count.
    const std::uint64_t derivations = PasswordVerifyDerivations();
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

    // InitInstance returns before the session is ready, and the rest of the login happens while
    // messages are pumped. The derivations are compared only after that, so a second one made on
    // the way would show.
    ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() != 0; }));
    // The administration library and the platform check the password; it is stretched once.
    EXPECT_EQ(PasswordVerifyDerivations() - derivations, 1u);

    // The Escape hook: nothing while the screen is locked, else full screen is left.
    frame->EnterFullScreen(0, 0, 1280, 1024);
    app.m_bScreenOutFullScreen = 1;
    app.m_bScreenLocked = 1;
    KeyboardHookProc(HC_ACTION, VK_ESCAPE, 0);
    EXPECT_TRUE(frame->IsFullScreen());
    app.m_bScreenLocked = 0;
    // Bit 31 of a keyboard hook's lParam is set when the key is being released. With the lock
    // already off, that bit is the only difference from the next call, which does leave full
    // screen.
    KeyboardHookProc(HC_ACTION, VK_ESCAPE, LPARAM(0x80000000u));
    EXPECT_TRUE(frame->IsFullScreen()) << "a key release does nothing";
    KeyboardHookProc(HC_ACTION, VK_ESCAPE, 0);
    EXPECT_FALSE(frame->IsFullScreen());

    frame->SendMessage(WM_APP_QUIT);
    // Read before ExitInstance: the frame's rectangle must be in the settings file once the quit
    // message has been handled.
    EXPECT_FALSE(
        GetPrivateProfileString(QStringLiteral("Ex"), QStringLiteral("Rect"), QString(), m_ini).isEmpty());
    app.ExitInstance();
    // DestroyModule fills the list under the same mutex.
    std::lock_guard<std::mutex> lock(g_commandsMutex);
    EXPECT_EQ(CountCode(g_lastCommands, LogicReq::Login), 1);
    // An ASSERT, since a count of one also proves the list is not empty, which back() needs.
    ASSERT_EQ(CountCode(g_lastCommands, LogicReq::LogLogout), 1);
    EXPECT_EQ(g_lastCommands.back().code, LogicReq::LogLogout);
}

// Both attempts are made in one step on the same dialog: the wrong password must give the form
// back, and the right one then lets InitInstance succeed.
TEST_F(AppStartTest, WrongPasswordShowsItsTextAndKeepsTheDialog)
{
    SetLanguage("Chinese");
    RememberUser(QStringLiteral("operator"));
    testsupport::ScopedInteractionScript script;
    script->AnswerMessageBox(QString(), IDOK);
    script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [&script](ModalRequest& r) {
        ExpectLegibleLogin(r.window, QStringLiteral("operator"));
        EXPECT_FALSE(testsupport::SaveScreenshot(r.window, QStringLiteral("login_chinese")).isEmpty());
        TypeAndPress(r, QStringLiteral("operator"), QStringLiteral("wrong"));
        auto* dlg = dynamic_cast<CLoginDlg*>(r.window);
        // The reply arrives through the message loop, so the step pumps until the form is free
        // before it types again.
        ASSERT_TRUE(testsupport::PumpUntil([dlg] { return !dlg->IsBusy(); })) << "the reply gives the form back";
        EXPECT_TRUE(::IsWindow(r.window->GetSafeHwnd()));
        // Asks the running module through Sim(), as g_lastCommands is still empty until the module
        // is deleted. The second attempt has not been sent yet, so the count is 1.
        EXPECT_EQ(CountCode(Sim()->ReceivedCommands(), LogicReq::Login), 1) << "the refusal went out in the request";
        TypeAndPress(r, QStringLiteral("operator"), QStringLiteral("operator123"));
    });
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    ASSERT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();
    QStringList texts;
    for (const CInteractionScript::Record& shown : script->Shown())
        if (shown.kind == ModalKind::MessageBox)
            texts << shown.text;
    // Exactly one box: the second attempt, with the right password, adds none.
    EXPECT_EQ(texts, QStringList {QStringLiteral("密码错误")});
    app.ExitInstance();
}

// The account "locked" is the one SetUp adds to the platform description with enabled="0". Its
// password is right, so the refusal comes from the disabled state.
TEST_F(AppStartTest, RefusedUserNeverReachesTheFrame)
{
    SetLanguage("English");
    testsupport::ScopedInteractionScript script;
    script->AnswerMessageBox(QStringLiteral("The user is locked"), IDOK);
    script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
        TypeAndPress(r, QStringLiteral("locked"), QStringLiteral("admin123"));
        auto* dlg = dynamic_cast<CLoginDlg*>(r.window);
        ASSERT_TRUE(testsupport::PumpUntil([dlg] { return !dlg->IsBusy(); }));
        // The refusal leaves the dialog open, so the step cancels it, and InitInstance returns
        // false.
        testsupport::PressDlgButton(r.window, IDC_LOGIN_CANCEL);
    });
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    EXPECT_FALSE(app.InitInstance());
    // The frame object exists even after a cancelled login; it is just not shown.
    ASSERT_NE(app.GetMainFrame(), nullptr);
    EXPECT_FALSE(app.GetMainFrame()->IsWindowVisible());
    app.ExitInstance();
    // SetUp clears the list, so a logout record from an earlier test cannot be counted here.
    EXPECT_EQ(CountCode(g_lastCommands, LogicReq::LogLogout), 0) << "no session, no logout record";
}

TEST_F(AppStartTest, SplashInBothLanguages)
{
    struct Case {
        int code;
        const char* shot;
    } cases[] = {{1, "splash_chinese"}, {2, "splash_english"}};
    // No application object runs in this test, so it sets up the language instance itself, from
    // the Language folder SetUp copied, and deletes it at the end.
    GetLanguageInstance()->Initialize(m_dir.path());
    for (const Case& c : cases) {
        GetLanguageInstance()->SelectLanguage(c.code);
        ShowStartSplash(c.code);
        ASSERT_TRUE(IsSplashShown()) << c.code;
        SetSplashText(SplashStepText(0));
        const QImage image = RenderSplash();
        ASSERT_EQ(image.size(), QSize(480, 300));
        // x = 240 is the middle of the 480 pixel width, and y = 1 is the second row from the top.
        EXPECT_EQ(QColor(image.pixel(240, 1)), QColor(0, 122, 204)) << "the skin's picture, its blue top edge";
        EXPECT_TRUE(image.save(testsupport::ScreenshotPath(QString::fromLatin1(c.shot))));
        // Closed in each round, so that IsSplashShown in the next one, and after code 3, speaks
        // for the new call alone.
        CloseSplash();
    }
    ShowStartSplash(3);
    EXPECT_FALSE(IsSplashShown()) << "no splash for the other languages";
    DeleteLanguageInstance();
}

TEST_F(AppStartTest, UnreadableDatabaseIsReportedAndKept)
{
    // An SQLite file begins with a fixed header text; 4096 bytes of 'x' lack it, so the library
    // rejects the file as no database.
    const QByteArray junk(4096, 'x');
    m_dir.writeFile(QStringLiteral("OrvaSoft_Sqlite.db"), junk);
    testsupport::ScopedInteractionScript script;
    script->AnswerMessageBox(QStringLiteral("OrvaSoft_Sqlite.db"), IDOK);
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(app.StartFailure().contains(QStringLiteral("OrvaSoft_Sqlite.db")));
    // The library's reason is kept, in the box and in the failure, and the exit code says so.
    EXPECT_TRUE(app.StartFailure().contains(QStringLiteral("file is not a database"))) << app.StartFailure().toStdString();
    ASSERT_FALSE(script->Shown().empty());
    EXPECT_EQ(script->Shown().front().text, app.StartFailure());
    EXPECT_NE(app.ExitInstance(), 0);
    // The file must be the same byte for byte: a failed start may not replace or recreate the
    // user's database.
    EXPECT_EQ(m_dir.readFile(QStringLiteral("OrvaSoft_Sqlite.db")), junk);
    EXPECT_EQ(script->UnexpectedCount(), 0u);
}

}  // namespace
