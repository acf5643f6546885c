// The screen lock and the quit dialog: the unlock decisions, the lock filter, the first lock
// password, the back-off after wrong passwords, quit and change of user, and what the user
// reads in both dialogs.

#include "tests/skin/SkinLookCheck.h"
#include "tests/toolbar/ToolBarFixture.h"

#include "core/AppMessages.h"
#include "platform/win/Profile.h"
#include "tests/support/Screenshot.h"
#include "users/QuitDlg.h"
#include "users/UnLockDlg.h"

namespace toolbartest {
namespace {

// Checks unlocking in two layers. The first tests call the plain functions DecideUnlock,
// SecretsEqual, UnlockRetryDelayMs and QuitButtonsFor with values and no window. The LockTest
// cases then open the real dialogs: a test queues steps in m_script, calls an entry point of the
// bar such as OnUnlockPrompt, and the queued step presses the buttons while the modal dialog runs.
// m_app holds the state both layers are about: the lock flag, administrator mode, passwords and
// failure count. OnUnlockPrompt shows the unlock dialog while the screen is locked and the quit
// dialog otherwise, so tests set or clear that flag before the call.
TEST(UnlockDecision, EachModeTakesItsOwnPassword)
{
    struct Case {
        bool admin;
        const char* entered;
        const char* lock;
        bool accepted;
        const char* message;
    } cases[] = {
        {false, "login", "lock", true, nullptr},
        {false, "lock", "lock", false, "PasswordWrong"},
        {false, "", "lock", false, "PasswordWrong"},
        {false, "Login", "lock", false, "PasswordWrong"},
        {true, "lock", "lock", true, nullptr},
        {true, "login", "lock", false, "PasswordWrong"},
        {true, "", "", false, "License can‘t empty"},
    };
    // In user mode the login password decides, in administrator mode the lock password. "Login"
    // against "login" shows that case counts. The last row has neither an entry nor a lock
    // password: it is refused as empty and does not start the two-step setting of a new one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        UnlockStage stage;
        const UnlockOutcome out = DecideUnlock({c.admin, QString::fromUtf8(c.entered), QStringLiteral("login"),
                                                QString::fromUtf8(c.lock)},
                                               stage);
        EXPECT_EQ(out.accepted, c.accepted);
        if (c.message) {
            EXPECT_STREQ(out.messageKey, c.message);
        }
        // The stage belongs to the setting of a first lock password. None of these rows may move
        // it, not even the empty entry made while no lock password is set.
        EXPECT_EQ(stage.stage, 0);
    }
}

// Administrator mode with an empty lock password selects the setting of a new one. The stage
// object is shared by the three attempts because it carries the first entry over to the
// confirmation.
TEST(UnlockDecision, FirstLockPasswordTakesTwoEqualEntries)
{
    UnlockStage stage;
    const auto attempt = [&stage](const char* text) {
        return DecideUnlock({true, QString::fromLatin1(text), QStringLiteral("login"), QString()}, stage);
    };
    UnlockOutcome out = attempt("secret");
    EXPECT_STREQ(out.messageKey, "ConfirmLicense");
    EXPECT_EQ(stage.stage, 1);
    // A confirmation that differs is refused without dropping the first entry, so the later
    // "secret" is still compared with the first "secret" and completes the pair.
    out = attempt("other");
    EXPECT_FALSE(out.accepted);
    EXPECT_STREQ(out.messageKey, "PasswordWrong");
    EXPECT_EQ(stage.stage, 1) << "still waiting for the confirmation";
    out = attempt("secret");
    EXPECT_TRUE(out.accepted);
    // The new password comes back in the outcome. DecideUnlock is given no application object, so
    // storing it is left to the caller.
    EXPECT_EQ(out.newLockPassword, QStringLiteral("secret"));
    EXPECT_EQ(stage.stage, 0);
}

TEST(UnlockDecision, ComparisonAndBackOff)
{
    EXPECT_TRUE(SecretsEqual(QStringLiteral("abc"), QStringLiteral("abc")));
    EXPECT_FALSE(SecretsEqual(QStringLiteral("abc"), QStringLiteral("abd")));
    // The second text begins with the whole of the first, so a comparison that stopped at the
    // shorter length would wrongly accept it. The null string against "a" is the same case with
    // length zero.
    EXPECT_FALSE(SecretsEqual(QStringLiteral("abc"), QStringLiteral("abc\u00e9")));
    EXPECT_FALSE(SecretsEqual(QString(), QStringLiteral("a")));
    EXPECT_TRUE(SecretsEqual(QString(), QString()));
    // Pairs of failure count and wait in milliseconds. The wait starts at the third failure and
    // doubles: 3 gives 1000, 4 gives 2000, 8 gives 32000. Nine would give 64000 and is capped at
    // 60000. The count of 100 shows that the doubling does not overflow before the cap applies.
    const DWORD delays[][2] = {{0, 0}, {2, 0}, {3, 1000}, {4, 2000}, {8, 32000}, {9, 60000}, {100, 60000}};
    for (const auto& d : delays)
        EXPECT_EQ(UnlockRetryDelayMs(int(d[0])), d[1]) << d[0];
}

// The arguments are administrator mode, login level, the right to change the user and the right to
// exit. Outside administrator mode the two rights decide on Change and Quit; inside it both
// buttons are enabled even with neither right.
TEST(QuitButtons, ByModeLevelAndRights)
{
    QuitButtons b = QuitButtonsFor(false, 1, false, true);
    EXPECT_TRUE(b.adminInShown && !b.adminOutShown);
    EXPECT_FALSE(b.changeEnabled);
    EXPECT_TRUE(b.quitEnabled);
    b = QuitButtonsFor(false, 1, true, false);
    EXPECT_FALSE(b.quitEnabled) << "without the right Exit";
    b = QuitButtonsFor(true, 0, false, false);
    EXPECT_TRUE(b.adminOutShown && !b.adminInShown && !b.adminOutEnabled) << "level 0 cannot leave";
    EXPECT_TRUE(b.changeEnabled && b.quitEnabled);
    EXPECT_TRUE(QuitButtonsFor(true, 1, false, false).adminOutEnabled);
}

// Adds a login password and a stand-by main window to the tool bar fixture. The window counts the
// quit messages, so a test can see a quit requested without the application ending.
class LockTest : public ToolBarTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first because the handler below reads m_context when a quit
        // arrives.
        ToolBarTest::SetUp();
        m_app.m_strLoginPassword = QStringLiteral("operator123");
        m_main.CreateEx(0, QString(), QStringLiteral("main"), WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0);
        // The handler looks at pQuitDlg at the moment of delivery. A quit handled while the dialog
        // still existed would leave m_quitWhileDialog true.
        m_main.SetMessageHandler(WM_APP_QUIT, [this](WPARAM, LPARAM) {
            // Posted after the quit dialog ended: no modal loop runs under the quit.
            m_quitWhileDialog = m_context->m_windows.pQuitDlg != nullptr;
            ++m_quits;
            return LRESULT(0);
        });
        m_app.m_pMainWnd = &m_main;
    }
    void TearDown() override
    {
        // The application must let go of the window before the base fixture is torn down. m_main
        // is a member and is destroyed later, with the fixture object.
        m_app.m_pMainWnd = nullptr;
        ToolBarTest::TearDown();
    }
    // A step that types into the shown unlock dialog and presses OK.
    static void Type(ModalRequest& r, const QString& text)
    {
        // A failed ASSERT leaves this helper and not the calling step, so the caller goes on with
        // its next line.
        ASSERT_TRUE(testsupport::TypeIntoDlgItem(r.window, IDC_UNLOCK_PASSWORD, text));
        ASSERT_TRUE(testsupport::PressDlgButton(r.window, IDC_UNLOCK_OK));
    }
    // Counts what the script has recorded as shown, dialogs that have closed again included, so it
    // answers how often a dialog appeared and not whether one is open.
    int CountShown(const char* cls)
    {
        int n = 0;
        for (const auto& s : m_script->Shown())
            n += s.className == QLatin1String(cls) ? 1 : 0;
        return n;
    }

    CWnd m_main;
    int m_quits = 0;
    bool m_quitWhileDialog = false;
};

// PreTranslateMessage returning TRUE means the message is swallowed. Key, mouse move and click are
// all taken while the flag is set; a click in addition asks for the unlock dialog.
TEST_F(LockTest, LockedInputIsSwallowedExceptInTheUnlockDialog)
{
    m_app.m_bScreenLocked = 1;
    MSG key = InputMsg(m_bar->GetSafeHwnd(), WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(m_app.PreTranslateMessage(&key));
    MSG move = InputMsg(m_bar->GetSafeHwnd(), WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(m_app.PreTranslateMessage(&move));
    MSG click = InputMsg(m_bar->m_skin.m_btnAlarm.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(m_app.PreTranslateMessage(&click));
    // Both clicks arrive before the message loop is pumped, so a request is already pending at the
    // second one. The count of one dialog further down proves that it added none.
    EXPECT_TRUE(m_app.PreTranslateMessage(&click)) << "a second click asks nothing more";

    // This step is queued after the clicks and runs inside PumpUntil below. The prompt therefore
    // has to come through the message queue and not open within PreTranslateMessage.
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CUnLockDlg"), [&](ModalRequest& r) {
        // The message goes to the edit control, not to the dialog window itself, so the filter
        // must let the dialog's child windows through as well.
        CWnd* edit = r.window->GetDlgItem(int(IDC_UNLOCK_PASSWORD));
        MSG typed = InputMsg(edit->GetSafeHwnd(), WM_KEYDOWN, 'A', 0);
        EXPECT_FALSE(m_app.PreTranslateMessage(&typed)) << "the unlock dialog gets its input";
        MSG behind = InputMsg(m_bar->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        EXPECT_TRUE(m_app.PreTranslateMessage(&behind));
        Type(r, QStringLiteral("operator123"));
    });
    ASSERT_TRUE(testsupport::PumpUntil([this] { return m_app.m_bScreenLocked == 0; }));
    // One more pump gives a second queued prompt the chance to appear before the dialogs are
    // counted.
    testsupport::PumpEvents();
    EXPECT_EQ(CountShown("CUnLockDlg"), 1);
    EXPECT_EQ(CountShown("CQuitDlg"), 0) << "a locked screen never shows the quit dialog";
    // The flag has to be back at 0 once the dialog has ended; it marks a prompt as open.
    EXPECT_EQ(m_app.m_bUnlockPromptOpen, 0);
    MSG after = InputMsg(m_bar->GetSafeHwnd(), WM_KEYDOWN, 'A', 0);
    EXPECT_FALSE(m_app.PreTranslateMessage(&after));
}

// The whole exchange takes place in one dialog, run by the direct call of OnUnlockPrompt below.
// The fake clock controls the wait, so no real time passes.
TEST_F(LockTest, WrongPasswordsKeepTheScreenLockedAndBackOff)
{
    m_app.m_bScreenLocked = 1;
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CUnLockDlg"), [&](ModalRequest& r) {
        auto* dlg = dynamic_cast<CUnLockDlg*>(r.window);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->MessageText(), QStringLiteral("Login password"));
        // Three wrong entries are the smallest number that starts a wait, 1000 ms by the table of
        // UnlockRetryDelayMs. The first two are compared without a delay.
        for (int i = 0; i < 3; ++i)
            Type(r, QStringLiteral("wrong"));
        EXPECT_EQ(dlg->MessageText(), QStringLiteral("Wrong password"));
        EXPECT_TRUE(dlg->IsMessageShown());
        EXPECT_TRUE(dlg->m_editPassword.GetWindowText().isEmpty());
        // Even the right password is turned down during the wait, and the lock flag stays set. An
        // early attempt thus gives no hint whether the text was right.
        Type(r, QStringLiteral("operator123"));
        EXPECT_EQ(dlg->MessageText(), QStringLiteral("Wait, then retry")) << "refused before it is compared";
        EXPECT_EQ(m_app.m_bScreenLocked.load(), 1);
        // The clock moves by exactly the wait, so this also fixes the boundary: after 1000 ms, not
        // 1001, the next entry is compared again.
        m_clock.Advance(1000);
        Type(r, QStringLiteral("operator123"));
    });
    m_bar->OnUnlockPrompt();
    EXPECT_EQ(m_app.m_bScreenLocked.load(), 0);
    // Success clears the count. Left at 3, it would make the next single mistake the fourth and
    // cost 2000 ms.
    EXPECT_EQ(m_app.m_nUnlockFailures, 0);
}

TEST_F(LockTest, FirstLockPasswordIsSetByTwoEqualEntries)
{
    // Cancelled half-way, nothing is set.
    m_app.m_nLoginLevel = 1;
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CUnLockDlg"), [&](ModalRequest& r) {
        auto* dlg = dynamic_cast<CUnLockDlg*>(r.window);
        EXPECT_EQ(dlg->MessageText(), QStringLiteral("License password"));
        // One entry brings the dialog to the confirmation stage. The cancel that follows must
        // discard it, leaving the mode, the lock password and the purpose as they were.
        Type(r, QStringLiteral("mine"));
        testsupport::PressDlgButton(r.window, IDC_UNLOCK_CANCEL);
    });
    EXPECT_FALSE(m_bar->UnlockAdminMode());
    EXPECT_EQ(m_app.m_bAdminMode, 0);
    EXPECT_TRUE(m_app.m_strLockPassword.isEmpty());
    EXPECT_EQ(m_app.m_nUnlockPurpose, 0);

    // A new dialog starts from the beginning. Had "mine" survived the cancel, both entries of
    // "first" would be refused as wrong confirmations. The empty entry is answered with a message
    // and does not count as the first of the two.
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CUnLockDlg"), [&](ModalRequest& r) {
        Type(r, QString());
        EXPECT_EQ(dynamic_cast<CUnLockDlg*>(r.window)->MessageText(), QStringLiteral("License is empty"));
        Type(r, QStringLiteral("first"));
        Type(r, QStringLiteral("first"));
    });
    EXPECT_TRUE(m_bar->UnlockAdminMode());
    EXPECT_EQ(m_app.m_strLockPassword, QStringLiteral("first"));
    // The number of dialogs is noted so that the next call can be shown to return TRUE without
    // opening another one.
    const std::size_t shown = m_script->Shown().size();
    EXPECT_TRUE(m_bar->UnlockAdminMode()) << "already on: no dialog";
    EXPECT_EQ(m_script->Shown().size(), shown);

    // Once set, any user enters administrator mode with it; the login password does not.
    m_app.m_bAdminMode = 0;
    m_app.m_nLoginLevel = 1;
    // The login password is refused here although it unlocks the screen. This single failure is
    // below the three that start a wait, so "first" is compared immediately afterwards.
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CUnLockDlg"), [&](ModalRequest& r) {
        Type(r, QStringLiteral("operator123"));
        EXPECT_EQ(dynamic_cast<CUnLockDlg*>(r.window)->MessageText(), QStringLiteral("Wrong password"));
        Type(r, QStringLiteral("first"));
    });
    EXPECT_TRUE(m_bar->UnlockAdminMode());
}

// Runs Lock, Change and Quit through the same quit dialog. Change and Quit both end in a posted
// WM_APP_QUIT and differ in what they leave behind: Change sets AutoLogin to 0 and the restart
// flag to 1, Quit sets AutoLogin to 1 and leaves the restart flag at 0.
TEST_F(LockTest, QuitAndChangeUserEndTheDialogFirst)
{
    std::fill(std::begin(m_app.m_rights.flags), std::end(m_app.m_rights.flags), BYTE(1));
    // Reads the configuration file afresh at each call. The default is an empty text, so a key
    // that was not written matches neither "0" nor "1".
    const auto autoLogin = [this] {
        return GetPrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("AutoLogin"), QString(),
                                       m_app.m_strConfigPath);
    };

    // Lock.
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CQuitDlg"),
                      [](ModalRequest& r) { testsupport::PressDlgButton(r.window, IDC_QUIT_LOCK); });
    m_bar->OnUnlockPrompt();
    EXPECT_EQ(m_app.m_bScreenLocked.load(), 1);
    // The lock is taken off by hand; otherwise the next OnUnlockPrompt would open the unlock
    // dialog and the queued step for the quit dialog would not fit.
    m_app.m_bScreenLocked = 0;

    // Change while an editor's prompt is open does nothing; then it does.
    m_app.m_nBusyCount = 1;
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CQuitDlg"), [this](ModalRequest& r) {
        testsupport::PressDlgButton(r.window, IDC_QUIT_CHANGE);
        testsupport::PressDlgButton(r.window, IDC_QUIT_QUIT);
        EXPECT_TRUE(::IsWindow(r.window->GetSafeHwnd())) << "the dialog stays open";
        // The busy count is dropped while the dialog is still open, so the same dialog that
        // refused Change and Quit now accepts Change.
        m_app.m_nBusyCount = 0;
        testsupport::PressDlgButton(r.window, IDC_QUIT_CHANGE);
    });
    m_bar->OnUnlockPrompt();
    ASSERT_TRUE(testsupport::PumpUntil([this] { return m_quits == 1; }));
    EXPECT_FALSE(m_quitWhileDialog);
    EXPECT_EQ(autoLogin(), QStringLiteral("0"));
    EXPECT_EQ(m_app.m_bRestartAfterExit, 1);

    // Quit: once, however often it is pressed.
    LoadSkinBitmaps(m_dir.path(), GetSkinBitmapStore());
    // Change has just set this flag. It is cleared so that the check at the end shows Quit leaving
    // it alone.
    m_app.m_bRestartAfterExit = 0;
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CQuitDlg"), [](ModalRequest& r) {
        testsupport::PressDlgButton(r.window, IDC_QUIT_QUIT);
        testsupport::PressDlgButton(r.window, IDC_QUIT_QUIT);
    });
    m_bar->OnUnlockPrompt();
    ASSERT_TRUE(testsupport::PumpUntil([this] { return m_quits == 2; }));
    // PumpUntil returns at the second quit. Pumping again lets a third one, caused by the second
    // press, arrive and be noticed.
    testsupport::PumpEvents();
    EXPECT_EQ(m_quits, 2);
    EXPECT_FALSE(m_quitWhileDialog);
    EXPECT_EQ(autoLogin(), QStringLiteral("1"));
    EXPECT_EQ(m_app.m_bRestartAfterExit, 0);
}

TEST_F(LockTest, AdministratorButtonsEnterAndLeaveTheMode)
{
    // With a lock password already set one correct entry is enough; an empty one would ask for two
    // equal entries.
    m_app.m_strLockPassword = QStringLiteral("license");
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CQuitDlg"), [](ModalRequest& r) {
        auto* dlg = dynamic_cast<CQuitDlg*>(r.window);
        EXPECT_TRUE(dlg->m_btnAdminIn.IsWindowVisible());
        EXPECT_FALSE(dlg->m_btnAdminOut.IsWindowVisible());
        testsupport::PressDlgButton(r.window, IDC_QUIT_ADMIN_IN);
    });
    // Both steps are queued before the prompt is opened, because the unlock dialog comes up from
    // within the quit dialog's own button.
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CUnLockDlg"), [](ModalRequest& r) { Type(r, "license"); });
    m_bar->OnUnlockPrompt();
    EXPECT_EQ(m_app.m_bAdminMode, 1);
    EXPECT_TRUE(m_bar->m_skin.m_btnAlarm.IsWindowEnabled()) << "the rights were applied again";

    // Leaving takes the button alone: no step for an unlock dialog is queued this time.
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CQuitDlg"), [](ModalRequest& r) {
        auto* dlg = dynamic_cast<CQuitDlg*>(r.window);
        EXPECT_TRUE(dlg->m_btnAdminOut.IsWindowVisible());
        testsupport::PressDlgButton(r.window, IDC_QUIT_ADMIN_OUT);
    });
    m_bar->OnUnlockPrompt();
    EXPECT_EQ(m_app.m_bAdminMode, 0);
}

// A user without the rights to change the user or quit sees Change and Quit, and their
// labels, dimmed beside Lock: a disabled button's glyph and label barely stand out, an enabled
// one's clearly do.
TEST_F(LockTest, DisabledButtonsAndTheirLabelsLookDisabled)
{
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CQuitDlg"), [&](ModalRequest& r) {
        auto* dlg = dynamic_cast<CQuitDlg*>(r.window);
        const QImage image = testsupport::RenderWindow(dlg);
        // The control's rectangle is in screen coordinates and is moved into the dialog's client
        // area to match the rendered image. The result is the best contrast found in that
        // rectangle.
        const auto best = [&](CWnd& control) {
            CRect rc;
            control.GetWindowRect(&rc);
            dlg->ScreenToClient(&rc);
            return skintest::MeasureTextContrast(image, QRect(rc.left, rc.top, rc.Width(), rc.Height())).best;
        };
        EXPECT_GE(best(dlg->m_skin.m_btnLock), 4.5);
        EXPECT_GE(best(dlg->m_skin.m_stLock), 4.5);
        for (CWnd* disabled : {static_cast<CWnd*>(&dlg->m_skin.m_btnChange), static_cast<CWnd*>(&dlg->m_skin.m_btnQuit)}) {
            EXPECT_FALSE(disabled->IsWindowEnabled());
            EXPECT_LT(best(*disabled), 2.0) << "a disabled button's glyph";
        }
        // Labels are allowed a little more contrast than glyphs, 3.0 against 2.0, but both limits
        // lie clearly below the 4.5 asked of the enabled Lock button.
        EXPECT_LT(best(dlg->m_skin.m_stChange), 3.0) << "the label of a disabled button";
        EXPECT_LT(best(dlg->m_skin.m_stQuit), 3.0);
        testsupport::PressDlgButton(r.window, IDC_QUIT_CANCEL);
    });
    m_bar->OnUnlockPrompt();
}

// The quit and unlock dialogs as a user reads them, in both languages: text against its field
// and every label's text inside its rectangle.
TEST_F(LockTest, BothDialogsAreLegibleInBothLanguages)
{
    m_app.m_rights.flags[RightUser] = m_app.m_rights.flags[RightExit] = 1;  // every button enabled
    for (const char* language : {"English", "Chinese"}) {
        SCOPED_TRACE(language);
        // The language is chosen before the dialogs are opened, so the texts measured below are
        // those of this pass.
        SelectLanguage(language);
        m_script->RunReal(ModalKind::Dialog, QStringLiteral("CQuitDlg"), [&](ModalRequest& r) {
            auto* dlg = dynamic_cast<CQuitDlg*>(r.window);
            const QImage image = testsupport::RenderWindow(dlg);
            image.save(testsupport::ScreenshotPath(QStringLiteral("quit_dialog_%1").arg(QLatin1String(language))));
            EXPECT_EQ(skintest::LabelsThatDoNotFit(dlg), QStringList());
            EXPECT_EQ(skintest::KeyColourPixels(image), 0) << "the corners show no key colour";
            EXPECT_FALSE(dlg->GetQWidget()->mask().contains(QPoint(0, 0))) << "the corners are cut away";
            // With the region removed the corners are drawn too. This tells a bitmap free of the
            // key colour from one whose key colour is merely hidden by the shape. The contrast
            // checks below still use the image rendered before.
            dlg->SetWindowRgn(nullptr, FALSE);
            EXPECT_EQ(skintest::KeyColourPixels(testsupport::RenderWindow(dlg)), 0) << "nor without a shape";
            for (CStaticEx* label : {&dlg->m_skin.m_stLock, &dlg->m_skin.m_stChange, &dlg->m_skin.m_stQuit,
                                     &dlg->m_skin.m_stLicense}) {
                SCOPED_TRACE(label->GetStaticText().toStdString());
                CRect rc;
                label->GetWindowRect(&rc);
                dlg->ScreenToClient(&rc);
                EXPECT_GE(skintest::MeasureTextContrast(image, QRect(rc.left, rc.top, rc.Width(), rc.Height())).best,
                          4.5);
            }
            testsupport::PressDlgButton(r.window, IDC_QUIT_CANCEL);
        });
        m_bar->OnUnlockPrompt();

        m_app.m_bScreenLocked = 1;
        m_script->RunReal(ModalKind::Dialog, QStringLiteral("CUnLockDlg"), [&](ModalRequest& r) {
            auto* dlg = dynamic_cast<CUnLockDlg*>(r.window);
            // The text is typed without pressing OK, so that the field has characters to measure
            // and no decision is made.
            testsupport::TypeIntoDlgItem(dlg, IDC_UNLOCK_PASSWORD, QStringLiteral("abcdef"));
            const QImage image = testsupport::RenderWindow(dlg);
            image.save(testsupport::ScreenshotPath(QStringLiteral("unlock_dialog_%1").arg(QLatin1String(language))));
            EXPECT_EQ(skintest::KeyColourPixels(image), 0) << "the corners show no key colour";
            EXPECT_FALSE(dlg->GetQWidget()->mask().contains(QPoint(0, 0))) << "the corners are cut away";
            const QRect field(58, 41, 128, 16);
            EXPECT_GE(skintest::MeasureTextContrast(image, field).best, 4.5) << "the typed characters against the field";
            // The sample is taken near the right end of the field, at x 183 and y 48, beyond the
            // short text, so it hits the background. The mask drops the alpha byte before the
            // comparison.
            EXPECT_EQ(image.pixel(field.right() - 2, field.center().y()) & 0xFFFFFF, 0x343434u) << "the field";
            for (const char* key : {"TextOutPassword", "TextOutLicense", "PasswordWrong", "ConfirmLicense",
                                    "License can‘t empty", "Only an administrator can set the License",
                                    "Please wait and try again"}) {
                // The messages are put straight into the label, so each one is measured without
                // driving the dialog into the state that would show it. The last of them is still
                // there for the contrast check below.
                dlg->m_skin.m_stBox.SetStaticText(TranslateText(QString::fromUtf8(key)));
                EXPECT_EQ(skintest::LabelsThatDoNotFit(dlg), QStringList()) << key;
            }
            CRect rc;
            dlg->m_skin.m_stBox.GetWindowRect(&rc);
            dlg->ScreenToClient(&rc);
            const QImage withMessage = testsupport::RenderWindow(dlg);
            EXPECT_GE(skintest::MeasureTextContrast(withMessage, QRect(rc.left, rc.top, rc.Width(), rc.Height())).best,
                      4.5);
            testsupport::PressDlgButton(r.window, IDC_UNLOCK_CANCEL);
        });
        m_bar->OnUnlockPrompt();
        EXPECT_EQ(m_app.m_bScreenLocked.load(), 1) << "cancel keeps the screen locked";
        // Unlocked again so that the second language also begins with the quit dialog.
        m_app.m_bScreenLocked = 0;
    }
}

}  // namespace
}  // namespace toolbartest
