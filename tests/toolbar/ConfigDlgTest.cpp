// The settings pop-up: its buttons by rights, docked and floating, and the configuration
// copied out to a marked folder and back in.

#include "tests/toolbar/ToolBarFixture.h"

#include "core/AppMessages.h"
#include "core/ConfigDlg.h"
#include "platform/db/OrvaSQLite.h"
#include "platform/win/File.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Profile.h"
#include "tests/support/Screenshot.h"
#include "users/UserRights.h"

namespace toolbartest {
namespace {

// Both rights set below stay on in every row, so only the administrator flag, the level and the
// user name vary. In the table the log and administrator buttons follow the flag, the copies need
// level 0, the user rights button needs the flag with a level other than 0, and the password
// button is off for "system" alone.
TEST(ConfigButtons, FollowTheRightsAndNeedAnAdministratorForTheCopies)
{
    UserRights rights;
    std::fill(std::begin(rights.flags), std::end(rights.flags), BYTE(0));
    rights.flags[RightLocalSetting] = rights.flags[RightConfigImportExport] = 1;
    struct Case {
        bool admin;
        int level;
        const char* user;
        bool localSet, log, admincfg, userRights, password, copies;
    } cases[] = {
        {false, 1, "operator", true, false, false, false, true, false},  // right 25 alone is not enough
        {false, 0, "admin", true, false, false, false, true, true},
        {false, 1, "system", true, false, false, false, false, false},   // no name gives the copies
        {true, 1, "operator", true, true, true, true, true, false},
        {true, 0, "system", true, true, true, false, false, true},
        {true, 0, "admin", true, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        const ConfigButtonStates s = ConfigButtonsFor(rights, c.admin, c.level, QString::fromLatin1(c.user));
        EXPECT_EQ(s.localSet, c.localSet);
        EXPECT_EQ(s.log, c.log);
        EXPECT_EQ(s.adminConfig, c.admincfg);
        EXPECT_EQ(s.userRights, c.userRights);
        EXPECT_EQ(s.password, c.password);
        EXPECT_EQ(s.importExport, c.copies);
    }
}

// The workspace is 1024 by 768. On the 1920 by 1080 screen, centring that size gives (1920 - 1024)
// / 2 = 448 and (1080 - 768) / 2 = 156; in the plain case the origin is the workspace's own top
// left corner, 100, 50.
TEST(ConfigAdminWindow, CentredOverTheScreenInFullScreenOrMaximisedElseOverTheWorkspace)
{
    const CRect workspace(100, 50, 1124, 818);
    const CRect screen(0, 0, 1920, 1080);
    const struct {
        bool fullScreen, maximised;
        CPoint origin;
    } cases[] = {
        {false, false, CPoint(100, 50)},
        {true, false, CPoint(448, 156)},
        {false, true, CPoint(448, 156)},
        {true, true, CPoint(448, 156)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fullScreen << c.maximised);
        EXPECT_EQ(AdminConfigOrigin(c.fullScreen, c.maximised, workspace, screen), c.origin);
    }
}

// Starts each test with a settings file, an XML file and a picture in the program directory, an
// open database, a created panel and an empty export folder. The tests rely on MaxScreen being 16
// here: other values they write show which copy of the file is in force.
class ConfigTest : public ToolBarTest {
protected:
    void SetUp() override
    {
        ToolBarTest::SetUp();
        m_dir.writeFile(QStringLiteral("OrvaSoft_Config.ini"), "[Hide]\r\nMaxScreen=16\r\n");
        m_dir.writeFile(QStringLiteral("admin/xml/users.xml"), "<users/>");
        m_dir.writeFile(QStringLiteral("admin/Pic/map.bmp"), "BMpicture");
        ASSERT_TRUE(m_app.ReopenDatabaseAfterImport());
        ASSERT_TRUE(m_panel.CreatePanel(nullptr));
        m_target = m_dir.file(QStringLiteral("export"));
        QDir().mkpath(m_target);
    }
    void TearDown() override
    {
        // The database is closed while the base fixture is still set up.
        m_app.CloseDatabaseForImport();
        ToolBarTest::TearDown();
    }
    // Queues the folder picker's answer, so it must be called before the action that opens the
    // picker. Answers for later message boxes are queued after it, in the order the dialogs
    // appear.
    void PickFolder(const QString& folder)
    {
        m_script->Add(PathAnswer(ModalKind::FolderDialog, folder));
    }

    CConfigDlg m_panel;
    QString m_target;
};

TEST_F(ConfigTest, DockedAndFloatingLayouts)
{
    // The mode is set before LayoutButtons, which places the buttons for it. The log button is 140
    // by 28 in both modes; only its position differs.
    m_panel.m_bPopup = 0;
    m_panel.LayoutButtons(40);
    CRect rc;
    m_panel.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 167, 628));
    m_panel.m_btnLog.GetWindowRect(&rc);
    // Converted from screen to panel coordinates, so the expected rectangle does not depend on
    // where the panel stands.
    m_panel.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(12, 7, 152, 35)) << "Log first";
    m_panel.m_btnRights.GetWindowRect(&rc);
    m_panel.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(12, 223, 152, 251));
    EXPECT_FALSE(m_panel.m_stTitle.IsWindowVisible());
    EXPECT_FALSE(m_panel.m_btnClose.IsWindowVisible());
    // The panel stays shown for the floating half; the last check, that the close button hides it,
    // means something only for a visible window.
    m_panel.ShowWindow(SW_SHOW);
    EXPECT_FALSE(testsupport::SaveScreenshot(&m_panel, QStringLiteral("settings_docked")).isEmpty());
    // Dragging does nothing while docked.
    m_panel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(80, 300));

    m_panel.m_bPopup = 1;
    m_panel.LayoutButtons(0);
    m_panel.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 182, 361));
    EXPECT_FALSE(m_panel.GetQWidget()->mask().contains(QPoint(0, 0))) << "rounded corners";
    // 91 is half of the width of 182, so this point lies in the middle of the top edge, away from
    // the rounded corners.
    EXPECT_TRUE(m_panel.GetQWidget()->mask().contains(QPoint(91, 5)));
    m_panel.m_btnLog.GetWindowRect(&rc);
    m_panel.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(18, 30, 158, 58));
    EXPECT_TRUE(m_panel.m_stTitle.IsWindowVisible());
    EXPECT_EQ(m_panel.m_stTitle.GetStaticText(), QStringLiteral("Setting"));
    EXPECT_TRUE(m_panel.m_btnClose.IsWindowVisible());
    EXPECT_EQ(m_panel.m_btnClose.GetToolTipText(), QStringLiteral("Close"));
    EXPECT_FALSE(testsupport::SaveScreenshot(&m_panel, QStringLiteral("settings_floating")).isEmpty());
    testsupport::PressDlgButton(&m_panel, IDC_CONFIG_CLOSE);
    EXPECT_FALSE(m_panel.IsWindowVisible()) << "the close button only hides it";
}

// Exports twice into the same folder, so the second run meets the files of the first, then changes
// the local settings and imports the exported ones.
TEST_F(ConfigTest, ExportThenImportRoundTripsTheConfiguration)
{
    PickFolder(m_target);
    m_script->AnswerMessageBox(QStringLiteral("login database"), IDYES);
    m_script->AnswerMessageBox(QStringLiteral("Success to export config file!"), IDOK);
    m_panel.OnExportConfig();
    PickFolder(m_target);
    m_script->AnswerMessageBox(QStringLiteral("login database"), IDYES);
    m_script->AnswerMessageBox(QStringLiteral("Success to export config file!"), IDOK);
    m_panel.OnExportConfig();
    // No step left over means that each scripted dialog really came up; an export that stopped
    // early would leave answers in the queue.
    EXPECT_EQ(m_script->PendingSteps(), 0u);
    // Counts only files directly in the folder; those under xml and Pic are checked by content
    // below.
    EXPECT_EQ(QDir(m_target).entryList(QDir::Files).size(), 3) << "one marker, the settings file and the database";
    EXPECT_EQ(m_dir.readFile(QStringLiteral("export/xml/users.xml")), QByteArray("<users/>"));
    EXPECT_EQ(m_dir.readFile(QStringLiteral("export/Pic/map.bmp")), QByteArray("BMpicture"));

    // The settings change locally; the import brings the exported ones back and restarts to
    // the login with the configuration loaded.
    m_dir.writeFile(QStringLiteral("OrvaSoft_Config.ini"), "[Hide]\r\nMaxScreen=4\r\n");
    // rmdir removes only an empty folder, so the picture goes first.
    QFile::remove(m_dir.file(QStringLiteral("export/Pic/map.bmp")));
    QDir().rmdir(m_dir.file(QStringLiteral("export/Pic")));
    CWnd main;
    main.CreateEx(0, QString(), QStringLiteral("main"), WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    int quits = 0;
    // Counts the quit messages instead of ending the test program.
    main.SetMessageHandler(WM_APP_QUIT, [&quits](WPARAM, LPARAM) { return LRESULT(++quits); });
    m_app.m_pMainWnd = &main;
    PickFolder(m_target);
    m_script->AnswerMessageBox(QStringLiteral("Success to import config file!"), IDOK);
    m_panel.OnImportConfig();
    EXPECT_EQ(m_script->PendingSteps(), 0u);
    // The local file said 4 just before the import, so 16 can only come from the exported copy.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Hide"), QStringLiteral("MaxScreen"), QString(), m_app.m_strConfigPath),
              QStringLiteral("16"));
    // Neither settings file written by the test has a Login_Info section, so this value was added
    // by the code under test.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("Load"), QString(), m_app.m_strConfigPath),
              QStringLiteral("1"));
    EXPECT_NE(m_app.m_hDatabase, nullptr) << "the database is open again";
    EXPECT_TRUE(QFile::exists(m_dir.file(QStringLiteral("admin/Pic/map.bmp")))) << "a missing folder is skipped";
    ASSERT_TRUE(testsupport::PumpUntil([&quits] { return quits == 1; }));
    // main is a local window; the application must not keep its address past this scope.
    m_app.m_pMainWnd = nullptr;
}

TEST_F(ConfigTest, ImportNeedsTheMarkerAndReportsEveryFailure)
{
    // This folder has a settings file but no marker. Its MaxScreen of 1 differs from the 16 in
    // force, so a wrongly copied file would show.
    const QString plain = m_dir.file(QStringLiteral("plain"));
    QDir().mkpath(plain);
    m_dir.writeFile(QStringLiteral("plain/OrvaSoft_Config.ini"), "[Hide]\r\nMaxScreen=1\r\n");
    PickFolder(plain);
    m_script->AnswerMessageBox(QStringLiteral("Failed to import config file!"), IDOK);
    m_panel.OnImportConfig();
    EXPECT_EQ(m_script->PendingSteps(), 0u);
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Hide"), QStringLiteral("MaxScreen"), QString(), m_app.m_strConfigPath),
              QStringLiteral("16")) << "nothing copied";

    // A marked folder without the database: a failure, never "Success".
    m_dir.writeFile(QStringLiteral("plain/OrvaSoft.ini"), "");
    PickFolder(plain);
    m_script->AnswerMessageBox(QStringLiteral("Failed to import config file!"), IDOK);
    m_panel.OnImportConfig();
    EXPECT_EQ(m_script->PendingSteps(), 0u);

    // A database that cannot be put in place reports failure and the open one is kept.
    bool called = false;
    // The target is still the empty folder from SetUp, so this import fails without a marker. The
    // export that follows fills it, and the next import gets as far as the callback.
    EXPECT_FALSE(ImportConfiguration(m_dir.path(), m_target, [&called](const QByteArray&) { return called = true, false; }));
    ExportConfiguration(m_dir.path(), m_target);
    // The comma expression sets called and then returns false, which plays a database that could
    // not be put in place.
    EXPECT_FALSE(ImportConfiguration(m_dir.path(), m_target, [&called](const QByteArray&) { return called = true, false; }));
    EXPECT_TRUE(called);

    // Cancelling the folder picker does nothing.
    m_script->Answer(ModalKind::FolderDialog, QString(), IDCANCEL);
    // No message box is scripted after the cancel, so one that appeared would be counted as
    // unexpected.
    m_panel.OnImportConfig();
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
}

}  // namespace
}  // namespace toolbartest
