// The password, the local settings and the control keyboard in the whole program: the
// operator changes the password from the tool bar, changes user and logs in with the new one;
// the administrator chooses Chinese in the local settings and, after the restart, the
// workspace speaks Chinese; the keyboard's keys select a window of the grid and steer its dome.

#include "tests/app/AppStartFixture.h"

#include "core/BoardControl.h"
#include "core/BottomToolDlg.h"
#include "core/VideoRequestScheduler.h"
#include "live/ManageDlg.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/win/Screens.h"
#include "users/LocalSetDlg.h"
#include "users/LogQueue.h"
#include "users/PasswordDlg.h"
#include "users/QuitDlg.h"

namespace {

using namespace apptest;

// The platform keeps what its users change in the program directory's description.
ILogicMdl* CreateSavingModule()
{
    PlatformDescription description;
    QString error;
    // Loaded afresh each time a module is created, so the second run of a test starts from
    // whatever the first run saved. A description that cannot be loaded gives no module.
    if (!LoadPlatformDescription(DefaultPlatformDescriptionPath(), description, error))
        return nullptr;
    // saveDescription makes a changed password outlive the application object; without it the
    // second login with the new password would have nothing to match.
    return new CSimLogicMdl(std::move(description), SimOptions {.frameThread = false, .saveDescription = true});
}

// The fixture hands over this object's address, so it lives at namespace scope and outlasts each
// test. DestroyModule is the counterpart of CreateSavingModule.
const LogicModuleProvider kSavingProvider {[] { return 0; }, &CreateSavingModule, &DestroyModule, [] {}};

// Runs the application up to twice in one test: the program directory and the counters belong to
// the fixture, while each application object lives in its own block, so what the second run knows
// must have come from saved files.
class SettingsEndToEnd : public AppStartFixture {
protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        SetLanguage("English");
        // Set after the base SetUp so that this is the provider in force when a test starts the
        // application.
        SetLogicModuleProvider(&kSavingProvider);
        SetMonitorsForTest({{CRect(0, 0, 1024, 768), CRect(0, 0, 1024, 728), true}});
        // The pre-increment makes the first call yield 1, so the restarter reports success while
        // merely counting. It captures this, so TearDown must put the previous one back before the
        // fixture goes.
        m_previousRestarter = SetProgramRestarter([this] { return ++m_restarts > 0; });
        // Takes the request and does nothing, so no service is started on the machine running the
        // tests.
        m_previousRunner = SetStartupServiceRunner([](const QString&, const QString&) {});
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, with the base fixture last.
        SetStartupServiceRunner(m_previousRunner);
        SetProgramRestarter(m_previousRestarter);
        SetMonitorsForTest({});
        AppStartFixture::TearDown();
    }

    // Starts the program and logs in through the real login dialog; false when the login
    // did not reach the workspace.
    bool Start(COrvaZevirEvaradaApp& app, const char* user, const char* password)
    {
        // The session flag is global and outlives an application object; left set by an earlier
        // run, it would end the wait below at once.
        ResetSessionFlagsForTest();
        // Queued before InitInstance, because the login dialog is modal and runs inside that call.
        // The lambda copies the two pointers, which is enough for the string literals the tests
        // pass.
        m_script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [=](ModalRequest& r) {
            TypeAndPress(r, QString::fromLatin1(user), QString::fromLatin1(password));
        });
        if (!app.AdoptApplication() || !app.InitInstance())
            return false;
        // InitInstance returning true is not yet a usable workspace; the session becomes ready
        // while messages are pumped.
        return testsupport::PumpUntil([] { return g_bSessionReady.load() != 0; });
    }
    // Changes the user as the quit dialog's Change does, and ends the run.
    void ChangeUser(COrvaZevirEvaradaApp& app)
    {
        CQuitDlg::OnChangeUser();
        // The frame may be hidden or already gone when the change of user is through, so either
        // ends the wait. ExitInstance comes after it, once the window has left the screen.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !app.GetMainFrame() || !app.GetMainFrame()->IsWindowVisible(); }));
        app.ExitInstance();
    }
    CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
    CBottomToolDlg* Bar() { return GetAppContext()->m_windows.pBottomToolDlg; }

    testsupport::ScopedInteractionScript m_script;
    // Restarts asked for in this test; one ChangeUser brings it from 0 to 1.
    int m_restarts = 0;
    ProgramRestarter m_previousRestarter;
    StartupServiceRunner m_previousRunner;
};

TEST_F(SettingsEndToEnd, TheOperatorChangesThePasswordAndLogsInWithTheNewOne)
{
    {
        COrvaZevirEvaradaApp app;
        ASSERT_TRUE(Start(app, "operator", "operator123")) << app.StartFailure().toStdString();
        Bar()->OnChangePassword();
        CPasswordDlg* dlg = Bar()->m_pPasswordDlg.get();
        ASSERT_TRUE(dlg && dlg->IsWindowVisible());
        dlg->m_editOld.SetWindowText(QStringLiteral("operator123"));
        dlg->m_editNew.SetWindowText(QStringLiteral("Ch4nged!"));
        dlg->m_editRepeat.SetWindowText(QStringLiteral("Ch4nged!"));
        // The answer is queued before OK is pressed, since the success box can come up as soon as
        // the reply is handled.
        m_script->AnswerMessageBox(TranslateText(QStringLiteral("Modify Password Success!")), IDOK);
        ASSERT_TRUE(testsupport::PressDlgButton(dlg, IDC_PASSWORD_OK));
        // The platform answers later, through the message loop; the dialog's state and the
        // application's copy of the password are checked after that.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !dlg->IsWaitingForReply(); }));
        EXPECT_FALSE(dlg->IsWindowVisible());
        EXPECT_EQ(app.m_strLoginPassword, QStringLiteral("Ch4nged!"));
        ChangeUser(app);
        EXPECT_EQ(m_restarts, 1);
    }
    // Read after the first application object is destroyed. The saved description must not hold
    // the new password as plain text; the login below shows that the change was kept all the same.
    EXPECT_FALSE(m_dir.readFile(QStringLiteral("platform/platform.xml")).contains("Ch4nged!"));
    {
        // The old password is refused now; the new one logs in.
        COrvaZevirEvaradaApp app;
        m_script->AnswerMessageBox(QString(), IDOK);
        // Start types one pair of credentials, so this run does its steps by hand: both attempts
        // happen inside the same dialog, which stays open after the refusal.
        m_script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
            TypeAndPress(r, QStringLiteral("operator"), QStringLiteral("operator123"));
            auto* login = dynamic_cast<CLoginDlg*>(r.window);
            // The first attempt must be answered before the second is typed, or the dialog would
            // still be busy with the old request.
            ASSERT_TRUE(testsupport::PumpUntil([login] { return !login->IsBusy(); })) << "the refusing reply";
            EXPECT_TRUE(::IsWindow(r.window->GetSafeHwnd())) << "still at the login";
            TypeAndPress(r, QStringLiteral("operator"), QStringLiteral("Ch4nged!"));
        });
        ResetSessionFlagsForTest();
        ASSERT_TRUE(app.AdoptApplication());
        ASSERT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();
        ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() != 0; }));
        EXPECT_EQ(app.m_strLoginPassword, QStringLiteral("Ch4nged!"));
        ChangeUser(app);
    }
}

TEST_F(SettingsEndToEnd, ChineseChosenInTheSettingsSpeaksAfterTheRestart)
{
    {
        COrvaZevirEvaradaApp app;
        ASSERT_TRUE(Start(app, "admin", "admin123")) << app.StartFailure().toStdString();
        // The English text is the baseline for the two later checks: unchanged after saving,
        // Chinese after the next start.
        EXPECT_EQ(Workspace()->m_btnTabs[0].GetButtonText(), QStringLiteral("Channel List"));
        Bar()->OnLocalSet();
        CLocalSetDlg* dlg = Bar()->m_pLocalSetDlg.get();
        ASSERT_TRUE(dlg && dlg->IsWindowVisible());
        CRect rc;
        dlg->GetClientRect(&rc);
        EXPECT_EQ(rc.Size(), CSize(kLocalSetWidth, kLocalSetHeight));
        // The page is selected before its language box is looked up by control id.
        dlg->SelectTab(3);
        auto* language = dynamic_cast<CComboBox*>(dlg->GetDlgItem(1275));
        ASSERT_NE(language, nullptr);
        // The entry is found by its translated text, not by a fixed position, and a missing entry
        // stops the test before it could be selected.
        ASSERT_NE(language->FindStringExact(-1, TranslateText(QStringLiteral("Chinese"))), CB_ERR);
        language->SetCurSel(language->FindStringExact(-1, TranslateText(QStringLiteral("Chinese"))));
        m_script->AnswerMessageBox(TranslateText(QStringLiteral("You must restart software for changing the language!")),
                                   IDOK);
        ASSERT_TRUE(testsupport::PressDlgButton(dlg, IDC_LOCALSET_SAVE));
        EXPECT_FALSE(dlg->IsWindowVisible());
        EXPECT_EQ(Workspace()->m_btnTabs[0].GetButtonText(), QStringLiteral("Channel List"))
            << "the language changes at the next start";
        ChangeUser(app);
    }
    {
        COrvaZevirEvaradaApp app;
        ASSERT_TRUE(Start(app, "admin", "admin123")) << app.StartFailure().toStdString();
        EXPECT_EQ(GetLanguageInstance()->LanguageCode(), 1);
        EXPECT_EQ(Workspace()->m_btnTabs[0].GetButtonText(), QString::fromUtf8("通道列表"));
        EXPECT_FALSE(testsupport::SaveScreenshot(Workspace(), QStringLiteral("settings_workspace_chinese")).isEmpty());
        ChangeUser(app);
    }
}

TEST_F(SettingsEndToEnd, KeyboardKeysSelectAWindowOfTheGrid)
{
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(Start(app, "admin", "admin123")) << app.StartFailure().toStdString();
    ASSERT_NE(app.m_hBoardWindow.load(), HWND(0)) << "the log window takes the keys";
    // With four windows shown, window 12 does not exist on screen yet, which is why the division
    // has to grow below.
    EXPECT_EQ(Workspace()->m_nDivision, 4);
    // An hour's silence first: the log window takes the one notice and lets the next come.
    BoardDataCallback(nullptr, 0);
    // The flag is still 1 here because the notice is posted and no message has been pumped;
    // handling it sets the flag back to 0.
    EXPECT_EQ(app.m_bBoardSilentPosted.load(), 1);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return app.m_bBoardSilentPosted.load() == 0; }));
    // Digits 1 and 2, then the window key, as the reader hands them over.
    BYTE frames[][4] = {{0xA8, 0x01, 1, 0}, {0xA8, 0x01, 2, 0}, {0xA8, 0x15, 0, 0}};
    for (BYTE* frame : frames)
        BoardDataCallback(frame, 4);
    // Digits 1 and 2 combine to 12, and the grid counts from zero, so the selected index is 11.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Workspace()->m_videoWnd.GetSelectedWindow() == 11; }));
    EXPECT_GE(Workspace()->m_nDivision, 13) << "the division grows to show window 12";
    {
        // The queue is shared with the keyboard callback, so it is read under its lock. The inner
        // block releases the lock before ChangeUser pumps messages again.
        CSingleLock lock(&app.m_queueLock, TRUE);
        EXPECT_TRUE(app.m_boardFrames.empty());
    }
    ChangeUser(app);
}

TEST_F(SettingsEndToEnd, KeyboardKeysSteerTheDomeOfTheSelectedWindow)
{
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(Start(app, "admin", "admin123")) << app.StartFailure().toStdString();
    CVideowindowctrl1& grid = Workspace()->m_videoWnd;
    QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 1, 1, HWND(grid.GetWindowHwnd(0)), "102", 0));
    // A title appears once the device is open in the window; the keys need a device there to
    // steer.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !grid.GetWindowTitleText(0).isEmpty(); }));
    // Drops what the login and the opening sent, so the list starts with the keys' commands.
    Sim()->ClearReceivedCommands();
    // Window 1, then preset 200 (called as 128), then "up" at speed 3 and the first lens key.
    BYTE frames[][3] = {{0xA8, 0x01, 1}, {0xA8, 0x15, 0}, {0xA8, 0x01, 2}, {0xA8, 0x01, 0},
                        {0xA8, 0x01, 0}, {0xA8, 0xDE, 0}, {0xA8, 0xD0, 3}, {0xA8, 0xD8, 0}};
    for (BYTE* frame : frames)
        BoardDataCallback(frame, 3);
    const auto ptz = [] {
        std::vector<LogicCommand> out;
        for (const LogicCommand& c : Sim()->ReceivedCommands())
            if (c.code == LogicReq::PtzMove || c.code == LogicReq::PtzLens || c.code == LogicReq::PtzPreset)
                out.push_back(c);
        return out;
    };
    // Waits for at least three commands, then the exact count on the snapshot catches a surplus
    // one.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ptz().size() >= 3; }));
    const std::vector<LogicCommand> sent = ptz();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(grid.GetSelectedWindow(), 0);
    const struct {
        UINT code;
        int operation;
        INT64 value;
    } expected[] = {{LogicReq::PtzPreset, 1, 128}, {LogicReq::PtzMove, 1, 3}, {LogicReq::PtzLens, 1, 1}};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].code, expected[i].code);
        EXPECT_EQ(sent[i].param1, expected[i].operation);
        EXPECT_EQ(sent[i].param2, 0) << "the dome's channel";
        EXPECT_EQ(sent[i].value1, expected[i].value);
        EXPECT_STREQ(sent[i].deviceId, "102");
    }
    ChangeUser(app);
}

}  // namespace
