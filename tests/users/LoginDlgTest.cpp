/*
 * Exercises logging in, from the plain form checks up to the real dialog run modally against a
 * simulated logic module. A scripted step types and presses buttons while the dialog is open; the
 * press sends a request that the module records, and the reply sets the login state and writes the
 * Login_Info section. The tests read these places back: the recorded requests, the application
 * object and the configuration file. Replies are handled by the event loop, so a step has to pump
 * events before it can judge a refusal. Message boxes have to be scripted before the action that
 * opens them.
 */
#include "core/AdminBridge.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/admin/AdminConfig.h"
#include "platform/logic/SimModule.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/system/SecretProtector.h"
#include "platform/win/Profile.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/Screenshot.h"
#include "users/LoginDlg.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The first row has all three faults at once and must report the missing server, which puts that
// check ahead of the others. 65535 and 65536 stand on either side of the port limit.
TEST(LoginForm, ChecksInOrder)
{
    struct Case {
        const char* server;
        const char* user;
        int port;
        LoginFormError expected;
    } cases[] = {
        {"", "", 70000, LoginFormError::NoServer},
        {"127.0.0.1", "", 9000, LoginFormError::NoUser},
        {"127.0.0.1", "op", 65536, LoginFormError::PortTooLarge},
        {"127.0.0.1", "op", 65535, LoginFormError::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckLoginForm(QString::fromLatin1(c.server), QString::fromLatin1(c.user), c.port), c.expected)
            << c.server << "/" << c.user << "/" << c.port;
    // The texts are compared letter for letter, so a change of wording in the program has to be
    // made here too.
    EXPECT_STREQ(LoginFormErrorText(LoginFormError::NoServer), "IP must be written!");
    EXPECT_STREQ(LoginFormErrorText(LoginFormError::PortTooLarge), "This port is overload!");
}

TEST(LoginForm, LoginAtOnceOnlyWithAllThreeOrALoadStart)
{
    EXPECT_TRUE(ShouldLoginAtOnce(1, 1, 1, 0));
    // Each of the first three flags is set to 0 in turn with the other two at 1, so none of them
    // can drop out of the condition unnoticed.
    EXPECT_FALSE(ShouldLoginAtOnce(1, 1, 0, 0)) << "AutoLogin 0 left by a change of user";
    EXPECT_FALSE(ShouldLoginAtOnce(1, 0, 1, 0));
    EXPECT_FALSE(ShouldLoginAtOnce(0, 1, 1, 0));
    // The fourth flag is enough by itself, even with the other three at 0.
    EXPECT_TRUE(ShouldLoginAtOnce(0, 0, 0, 1));
}

TEST(LoginAddress, PinnedResolverAndInterfaceAddressForm)
{
    SetHostAddressResolver([] { return QStringLiteral("10.0.0.5"); });
    EXPECT_EQ(GetLocalHostAddress(), QStringLiteral("10.0.0.5"));
    // The resolver is set through a free function and would outlast this test, so an empty one
    // takes the override away again.
    SetHostAddressResolver({});
    const QString own = ResolveLocalHostAddress();
    EXPECT_TRUE(own.isEmpty() || QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(own).hasMatch())
        << own.toStdString();
}

// The shipped description with one more user, whom the administration library refuses.
void AddLockedUser(QByteArray& xml)
{
    // The new element goes in just before the closing tag, so users already listed keep their
    // places. Without that tag in the text nothing is added and no error is raised.
    xml.replace("</Users>", "<User name=\"locked\" level=\"1\" enabled=\"0\" iterations=\"100000\" "
                            "salt=\"0c682563dfb34d5c3bb8ec062c75dd96\" "
                            "hash=\"53c73c24649680e22a8a92d6e480bcda1ec86fcc714b9932624a6240a97313df\"/></Users>");
}

class LoginDlgTest : public testsupport::ClientTest {
protected:
    // AddLockedUser is handed over as the hook that edits the description, so every test of this
    // fixture has the locked user at hand.
    LoginDlgTest()
        : ClientTest({.language = "English", .skin = true, .simulated = true, .description = AddLockedUser,
                      .database = true, .context = true})
    {
    }
    void SetUp() override
    {
        // The base set-up comes first because the directory, description path and database used
        // below are the client's. The paths are in place before OpenAdminConfig runs.
        ClientTest::SetUp();
        SetAdminConfigDescriptionPath(client().descriptionPath());
        SetSecretKeyPathForTest(client().dir().file(QStringLiteral("secret.key")));
        // Pinned so that the address does not depend on the interfaces of the machine running the
        // tests.
        SetHostAddressResolver([] { return QStringLiteral("127.0.0.1"); });
        m_ini = client().dir().file(QStringLiteral("OrvaSoft_Config.ini"));
        // The application and the Ini() helper share this path, so the tests read the very file
        // the program is configured with.
        m_app.m_strConfigPath = m_ini;
        m_app.m_hDatabase = client().database();
        ASSERT_TRUE(OpenAdminConfig(GetAppContext(), m_app.m_hDatabase));
    }
    void TearDown() override
    {
        // Undoes SetUp from the end: the configuration is closed before the base class takes the
        // client down, and the handle is dropped before the fixture disconnects it. The three
        // settings made through free functions are cleared last, so they do not reach the next
        // test.
        CloseAdminConfig(PeekAppContext());
        m_app.m_hDatabase = nullptr;  // the fixture disconnects it
        ClientTest::TearDown();
        SetHostAddressResolver({});
        SetSecretKeyPathForTest(QString());
        SetAdminConfigDescriptionPath(QString());
    }

    // The cast holds because the fixture is built with .simulated = true; a module of another type
    // would give null.
    CSimLogicMdl* Sim() const { return dynamic_cast<CSimLogicMdl*>(PeekAppContext()->LogicMdl()); }
    // Copies the login requests out of everything the module has recorded. Tests that log in
    // several times call ClearReceivedCommands in between when they want to count from zero.
    std::vector<LogicCommand> Logins() const
    {
        std::vector<LogicCommand> out;
        for (const LogicCommand& c : Sim()->ReceivedCommands())
            if (c.code == LogicReq::Login)
                out.push_back(c);
        return out;
    }
    // A missing key reads as an empty string, just like a key written empty, so isEmpty() on the
    // result cannot tell the two apart.
    QString Ini(const char* key) const
    {
        return GetPrivateProfileString(QStringLiteral("Login_Info"), QString::fromLatin1(key), QString(), m_ini);
    }
    // Runs the dialog; `step` drives it once it is shown.
    INT_PTR Run(CLoginDlg& dlg, std::function<void(CLoginDlg&)> step)
    {
        // The step has to be registered before DoModal, which returns only when the dialog has
        // ended. The step is copied into the callback. It must end the dialog itself or leave it
        // in a login that will succeed.
        client().script().RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"),
                          [step](ModalRequest& r) { step(*dynamic_cast<CLoginDlg*>(r.window)); });
        return dlg.DoModal();
    }
    // Fills the two fields and presses nothing; the step decides when the login starts. The server
    // and the port keep what the dialog came up with.
    static void Type(CLoginDlg& dlg, const QString& user, const QString& password)
    {
        dlg.GetDlgItem(IDC_LOGIN_USER)->SetWindowText(user);
        dlg.GetDlgItem(IDC_LOGIN_PASSWORD)->SetWindowText(password);
    }

    COrvaZevirEvaradaApp m_app;
    QString m_ini;
};

TEST_F(LoginDlgTest, RequestCarriesUserAddressAndPasswordAndTheLoginIsRemembered)
{
    CLoginDlg dlg;
    const INT_PTR result = Run(dlg, [](CLoginDlg& d) {
        Type(d, QStringLiteral("operator"), QStringLiteral("operator123"));
        // The step returns without pumping. The reply is then handled by the dialog's own modal
        // loop, and DoModal gives IDOK once it has been accepted.
        testsupport::PressDlgButton(&d, IDC_LOGIN_OK);
    });
    ASSERT_EQ(result, IDOK);
    const std::vector<LogicCommand> logins = Logins();
    ASSERT_EQ(logins.size(), 1u);
    const LogicCommand& c = logins[0];
    EXPECT_EQ(c.param1, 9000);
    // This is the verdict on the user, 0 when accepted. The refusal test finds 423, 424 or 426 in
    // the same place.
    EXPECT_EQ(c.param2, 0);
    EXPECT_EQ(c.value1, 1);
    EXPECT_STREQ(c.deviceId, "operator");
    EXPECT_STREQ(c.text2, "127.0.0.1");
    // text2 holds two strings in a row, each with its closing zero. The address has 9 characters,
    // so the password starts at offset 9 + 1 = 10.
    EXPECT_STREQ(c.text2 + std::strlen("127.0.0.1") + 1, "operator123");

    EXPECT_EQ(Ini("UserName"), QStringLiteral("operator"));
    // UserNum counts the numbered entries, so one remembered name is stored as UserName1.
    // UserName, without a number, holds the name that has just logged in.
    EXPECT_EQ(Ini("UserNum"), QStringLiteral("1"));
    EXPECT_EQ(Ini("UserName1"), QStringLiteral("operator"));
    QString plain;
    ASSERT_TRUE(UnprotectSecret(Ini("Password"), plain)) << "only the protected form is written";
    EXPECT_EQ(plain, QStringLiteral("operator123"));
    EXPECT_EQ(m_app.m_nLoginLevel, 1);
    EXPECT_EQ(m_app.m_bLoginDone, 1);

    // A second login of the same name adds no entry.
    CLoginDlg again;
    ASSERT_EQ(Run(again, [](CLoginDlg& d) {
                  Type(d, QStringLiteral("operator"), QStringLiteral("operator123"));
                  testsupport::PressDlgButton(&d, IDC_LOGIN_OK);
              }),
              IDOK);
    EXPECT_EQ(Ini("UserNum"), QStringLiteral("1"));
}

TEST_F(LoginDlgTest, RefusalsTravelInTheRequestAndTheReplyShowsTheirText)
{
    struct Case {
        const char* user;
        const char* password;
        int code;
        const char* text;
    } cases[] = {
        {"nobody", "x", 423, "User is not exist"},
        {"operator", "wrong", 424, "Password error"},
        {"locked", "admin123", 426, "The user is locked"},
    };
    for (const Case& c : cases) {
        // Cleared on each pass so that Logins() holds this row's request alone. The answer to the
        // box is queued before the dialog runs, because the box opens inside its modal loop.
        Sim()->ClearReceivedCommands();
        client().script().AnswerMessageBox(QString::fromLatin1(c.text), IDOK);
        CLoginDlg dlg;
        const INT_PTR result = Run(dlg, [&c](CLoginDlg& d) {
            Type(d, QString::fromLatin1(c.user), QString::fromLatin1(c.password));
            testsupport::PressDlgButton(&d, IDC_LOGIN_OK);
            // Busy right after the press shows that a refused user is not turned away on the spot:
            // the code goes out in the request and the text appears with the reply. The refusal
            // leaves the dialog open, so Cancel has to end it.
            EXPECT_TRUE(d.IsBusy()) << "the request went out";
            ASSERT_TRUE(testsupport::PumpUntil([&d] { return !d.IsBusy(); }));
            testsupport::PressDlgButton(&d, IDC_LOGIN_CANCEL);
        });
        EXPECT_EQ(result, IDCANCEL) << c.user;
        const std::vector<LogicCommand> logins = Logins();
        ASSERT_EQ(logins.size(), 1u) << c.user;
        EXPECT_EQ(logins[0].param2, c.code) << c.user;
        EXPECT_STREQ(logins[0].deviceId, c.user);
        EXPECT_EQ(m_app.m_bLoginDone, 0) << c.user;
    }
    // The two counts cover different failures: the first catches a box nobody scripted, the second
    // a scripted box that never came.
    EXPECT_EQ(client().script().UnexpectedCount(), 0u);
    EXPECT_EQ(client().script().PendingSteps(), 0u) << "every code's text was shown";
}

TEST_F(LoginDlgTest, EmptyUserIsAFormError)
{
    client().script().AnswerMessageBox(QStringLiteral("User Name can't be empty!"), IDOK);
    CLoginDlg dlg;
    EXPECT_EQ(Run(dlg, [](CLoginDlg& d) {
                  // The box is the only answer to this press. The dialog stays open, and the
                  // IDCANCEL comes from the second press.
                  testsupport::PressDlgButton(&d, IDC_LOGIN_OK);
                  testsupport::PressDlgButton(&d, IDC_LOGIN_CANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(client().script().UnexpectedCount(), 0u);
}

TEST_F(LoginDlgTest, LoadStartLogsInAtOnceAndRewritesAnOlderPassword)
{
    // "operator123" in the older form: one hex pair per character.
    const QString older = QStringLiteral("6f70657261746f72313233");
    WritePrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("Load"), QStringLiteral("1"), m_ini);
    WritePrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("UserName"), QStringLiteral("operator"), m_ini);
    WritePrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("Password"), older, m_ini);
    // The blanks around the number must not matter: MonitorState() is expected to be 2.
    WritePrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("State"), QStringLiteral(" 2 "), m_ini);
    CLoginDlg dlg;
    // The step does nothing, so IDOK can come only from a login the dialog started by itself.
    EXPECT_EQ(Run(dlg, [](CLoginDlg&) {}), IDOK);
    EXPECT_EQ(dlg.MonitorState(), 2);
    // The mark is used up by the login, so the next start is not taken for a load start again.
    EXPECT_EQ(Ini("Load"), QStringLiteral("0"));
    const QString rewritten = Ini("Password");
    // Two checks are needed: the stored text is no longer the older form, and it still unprotects
    // to the same password.
    EXPECT_NE(rewritten, older);
    QString plain;
    ASSERT_TRUE(UnprotectSecret(rewritten, plain));
    EXPECT_EQ(plain, QStringLiteral("operator123"));
}

TEST_F(LoginDlgTest, SavePasswordAndAutoLoginGoTogether)
{
    CLoginDlg dlg;
    Run(dlg, [](CLoginDlg& d) {
        // An automatic login needs a stored password, so switching it on switches saving on as
        // well. Switching saving off takes the automatic login with it.
        testsupport::PressDlgButton(&d, IDC_LOGIN_AUTOLOGIN);
        EXPECT_EQ(d.AutoLoginFlag(), 1);
        EXPECT_EQ(d.SavePasswordFlag(), 1);
        testsupport::PressDlgButton(&d, IDC_LOGIN_SAVEPASSWORD);
        EXPECT_EQ(d.SavePasswordFlag(), 0);
        EXPECT_EQ(d.AutoLoginFlag(), 0);
        // The state does not follow the number in the control's name: MONITOR1 gives 1, while
        // MONITOR3 gives 0.
        testsupport::PressDlgButton(&d, IDC_LOGIN_MONITOR1);
        EXPECT_EQ(d.MonitorState(), 1);
        testsupport::PressDlgButton(&d, IDC_LOGIN_MONITOR3);
        EXPECT_EQ(d.MonitorState(), 0);
        testsupport::PressDlgButton(&d, IDC_LOGIN_CANCEL);
    });
}

TEST_F(LoginDlgTest, RememberedRecordWithBothFlagsLogsInNextTime)
{
    CLoginDlg first;
    ASSERT_EQ(Run(first, [](CLoginDlg& d) {
                  Type(d, QStringLiteral("operator"), QStringLiteral("operator123"));
                  testsupport::PressDlgButton(&d, IDC_LOGIN_AUTOLOGIN);
                  testsupport::PressDlgButton(&d, IDC_LOGIN_OK);
              }),
              IDOK);
    Sim()->ClearReceivedCommands();
    // The record still asks for an automatic login, but this 0 overrides it: the dialog stays open
    // with the remembered name filled in until it is cancelled.
    m_app.m_nAutoLogin = 0;  // the start after a change of user
    CLoginDlg shown;
    EXPECT_EQ(Run(shown, [](CLoginDlg& d) {
                  EXPECT_EQ(d.UserName(), QStringLiteral("operator"));
                  testsupport::PressDlgButton(&d, IDC_LOGIN_CANCEL);
              }),
              IDCANCEL);
    m_app.m_nAutoLogin = 1;
    CLoginDlg automatic;
    EXPECT_EQ(Run(automatic, [](CLoginDlg&) {}), IDOK);
    // The record of requests was cleared before both runs, so a total of one means that the
    // cancelled run sent nothing and the automatic one sent a single request.
    EXPECT_EQ(Logins().size(), 1u);
}

TEST_F(LoginDlgTest, TypedTextStandsOutFromItsFieldAndEveryLabelFitsInBothLanguages)
{
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        // The language is selected before the dialog is built, so that its labels are made in that
        // language.
        GetLanguageInstance()->SelectLanguage(language);
        CLoginDlg dlg;
        Run(dlg, [](CLoginDlg& d) {
            Type(d, QStringLiteral("operator"), QStringLiteral("operator123"));
            // Expands the form first, so that these choices take part in the label check too.
            d.OnHigh();  // the monitor-state choices below
            const QImage image = testsupport::RenderWindow(&d);
            for (UINT id : {IDC_LOGIN_SERVER, IDC_LOGIN_USER, IDC_LOGIN_PASSWORD}) {
                CRect r;
                d.GetDlgItem(int(id))->GetWindowRect(&r);
                // GetWindowRect gives screen coordinates, while the picture is measured from the
                // dialog's own corner. For a field 100 wide the area checked is 82 wide, 2 pixels
                // in from the left and 16 short of the right edge.
                d.ScreenToClient(&r);
                // Inside the field's edge, left of a combo's arrow.
                const QRect field(r.left + 2, r.top + 2, r.Width() - 18, r.Height() - 4);
                const skintest::TextContrast contrast = skintest::MeasureTextContrast(image, field);
                EXPECT_GE(contrast.legiblePixels, 12) << id << ": best " << contrast.best;
            }
            const QStringList cut = skintest::LabelsThatDoNotFit(&d);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
            testsupport::PressDlgButton(&d, IDC_LOGIN_CANCEL);
        });
    }
}

// Which way the expand button's chevron points: +1 down (its middle lower than its arms), -1 up,
// 0 when no glyph shows.
int ChevronDirection(const QImage& button)
{
    // Gives the mean row of the bright pixels (grey above 150) in one column, leaving out two rows
    // at the top and at the bottom. -1 stands for a column without any; it cannot be mistaken for
    // a real mean, which is at least 2.
    const auto meanGlyphRow = [&](int x) {
        int sum = 0, n = 0;
        for (int y = 2; y < button.height() - 2; ++y)
            if (qGray(button.pixel(x, y)) > 150) {
                sum += y;
                ++n;
            }
        return n ? double(sum) / n : -1.0;
    };
    const int mid = button.width() / 2;
    const double middle = meanGlyphRow(mid), left = meanGlyphRow(mid - 3), right = meanGlyphRow(mid + 3);
    if (middle < 0 || left < 0 || right < 0)
        return 0;
    const double arms = (left + right) / 2;
    // Rows count downwards, so a larger mean lies lower. With the middle at 10 and both arms at 7,
    // 10 > 7.5 gives 1; with the middle at 7 and the arms at 10, 7 < 9.5 gives -1. A flat bar
    // falls within the half pixel of tolerance and gives 0.
    return middle > arms + 0.5 ? 1 : middle < arms - 0.5 ? -1 : 0;
}

TEST_F(LoginDlgTest, ExpandButtonPointsUpWhileExpandedAndDownWhileNot)
{
    CLoginDlg dlg;
    Run(dlg, [](CLoginDlg& d) {
        CWnd* high = d.GetDlgItem(IDC_LOGIN_HIGH);
        ASSERT_NE(high, nullptr);
        EXPECT_EQ(ChevronDirection(testsupport::RenderWindow(high)), 1);
        // The form starts collapsed with the chevron down. The first press expands it to 310 with
        // the chevron up, the second brings back 233, and the third shows that it can be expanded
        // again.
        for (int expected : {-1, 1, -1}) {
            testsupport::PressDlgButton(&d, IDC_LOGIN_HIGH);
            CRect r;
            d.GetWindowRect(&r);
            EXPECT_EQ(r.Height(), expected < 0 ? 310 : 233);
            EXPECT_EQ(ChevronDirection(testsupport::RenderWindow(high)), expected);
        }
        testsupport::PressDlgButton(&d, IDC_LOGIN_CANCEL);
    });
}

// Until the expand button is first used, every size change puts the form back to 356 x 233,
// centred; after it, the form keeps what it is given.
TEST_F(LoginDlgTest, SizeChangesKeepTheFormCentredUntilHighIsUsed)
{
    CLoginDlg dlg;
    Run(dlg, [](CLoginDlg& d) {
        CRect centred;
        d.GetWindowRect(&centred);
        ASSERT_EQ(centred.Size(), CSize(kLoginWidth, kLoginHeight));
        d.MoveWindow(10, 10, 500, 400);
        CRect now;
        // The form is put back while events are handled, not inside MoveWindow, so the rectangle
        // is polled. On failure the last one seen is printed.
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            d.GetWindowRect(&now);
            return now == centred;
        })) << now.left << "," << now.top << " " << now.Width() << "x" << now.Height();

        testsupport::PressDlgButton(&d, IDC_LOGIN_HIGH);
        d.MoveWindow(10, 10, 500, 400);
        // Here nothing is supposed to happen, so there is no condition to wait for. Events are
        // pumped for a short while to give an unwanted correction the chance to show.
        testsupport::PumpEvents(20);
        d.GetWindowRect(&now);
        // MoveWindow takes a width and a height, CRect takes corners: 10 + 500 = 510 and 10 + 400
        // = 410.
        EXPECT_EQ(now, CRect(10, 10, 510, 410)) << "the flag is cleared by the expand button";
        testsupport::PressDlgButton(&d, IDC_LOGIN_CANCEL);
    });
}

TEST_F(LoginDlgTest, RefusedReplyGivesTheFormBackWithTheCodesText)
{
    // The administration library accepts the user; the platform refuses the login.
    Sim()->RefuseLogins(427);
    client().script().AnswerMessageBox(QStringLiteral("The user has logined"), IDOK);
    CLoginDlg dlg;
    const INT_PTR result = Run(dlg, [this](CLoginDlg& d) {
        Type(d, QStringLiteral("operator"), QStringLiteral("operator123"));
        testsupport::PressDlgButton(&d, IDC_LOGIN_OK);
        EXPECT_TRUE(d.IsBusy());
        // OK is disabled while a reply is awaited, so a second press cannot send another request.
        EXPECT_FALSE(d.GetDlgItem(IDC_LOGIN_OK)->IsWindowEnabled());
        ASSERT_TRUE(testsupport::PumpUntil([&d] { return !d.IsBusy(); }));
        EXPECT_TRUE(d.GetDlgItem(IDC_LOGIN_OK)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(IDC_LOGIN_CANCEL)->IsWindowEnabled());
        EXPECT_EQ(client().script().PendingSteps(), 0u) << "the code's text was shown";
        // The form stays for another try.
        Sim()->RefuseLogins(0);
        // Nothing is typed again, so the IDOK below also shows that the refused try left the user
        // and the password in their fields.
        testsupport::PressDlgButton(&d, IDC_LOGIN_OK);
    });
    EXPECT_EQ(result, IDOK);
    // One refused and one accepted request; both reached the module.
    EXPECT_EQ(Logins().size(), 2u);
    EXPECT_EQ(client().script().UnexpectedCount(), 0u);
}

TEST_F(LoginDlgTest, ReplyThatNeverComesLeavesTheDialogWaitingAndCancelEndsIt)
{
    // Has to be set before OK is pressed, or the reply could get through.
    Sim()->HoldAnswers(true);
    CLoginDlg dlg;
    const INT_PTR result = Run(dlg, [this](CLoginDlg& d) {
        Type(d, QStringLiteral("operator"), QStringLiteral("operator123"));
        testsupport::PressDlgButton(&d, IDC_LOGIN_OK);
        // WaitIdle lets the module finish with the request, and the pump gives a reply the chance
        // to arrive. A dialog still busy after both is waiting for the held answer and was not
        // just looked at too early.
        ASSERT_TRUE(Sim()->WaitIdle());
        testsupport::PumpEvents(50);
        EXPECT_GE(Sim()->HeldAnswerCount(), 1u);
        EXPECT_TRUE(d.IsBusy());
        EXPECT_FALSE(d.GetDlgItem(IDC_LOGIN_OK)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(IDC_LOGIN_CANCEL)->IsWindowEnabled());
        testsupport::PressDlgButton(&d, IDC_LOGIN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The answer that comes after the dialog ended logs nobody in.
    Sim()->HoldAnswers(false);
    // The late reply is let through and events are pumped so that it can be delivered. The empty
    // UserName shows that nothing was remembered either.
    Sim()->ReleaseHeldAnswers();
    ASSERT_TRUE(Sim()->WaitIdle());
    testsupport::PumpEvents(50);
    EXPECT_EQ(m_app.m_bLoginDone, 0);
    EXPECT_TRUE(Ini("UserName").isEmpty());
    EXPECT_EQ(client().script().UnexpectedCount(), 0u);
}

}  // namespace
