// The demo as a newcomer meets it: the build installs the demo user's alarm settings under the
// name the login builds from the address it finds, with the documented local times in any
// time zone, and the demo configuration's keys; the administrator then logs in without typing
// a server, the armed lobby's alarm reaches the alarm centre and its linkage turns the domes to
// their presets; the front dome's preset box lists the presets the platform holds.

#include "tests/app/AlarmAppFixture.h"

#include "alarm/AlarmRules.h"
#include "alarmcfg/AlarmPlanRules.h"
#include "alarmcfg/AlarmSettingsFiles.h"
#include "alarmcfg/AlarmXmlInOut.h"
#include "core/AppSettings.h"
#include "core/VideoRequestScheduler.h"
#include "live/ManageDlg.h"
#include "live/PTZControlDlg.h"
#include "live/PtzRules.h"
#include "platform/win/File.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TimeZone.h"

#include <QDateTime>
#include <QFile>

namespace apptest {
namespace {

QString ShippedSettings()
{
    return testsupport::SourcePath(QStringLiteral("data/") + QLatin1String(kDemoAlarmSettingsFile));
}

QString ShippedConfiguration()
{
    return testsupport::SourcePath(QStringLiteral("data/") + QLatin1String(kDemoConfigurationFile));
}

using TimeZoneGuard = testsupport::ScopedTimeZone;

QString LocalText(std::int64_t t)
{
    return QDateTime::fromSecsSinceEpoch(t, Qt::LocalTime).toString(QStringLiteral("HH:mm:ss"));
}

const AlarmTask* FindRow(const AlarmPlanMap& plans, const QString& plan)
{
    for (const auto& [id, p] : plans)
        if (p.Name() == plan && !p.rows.empty())
            return &p.rows.front();
    return nullptr;
}

TEST(DemoSettingsInstall, TheTasksAndPlanGiveTheirDocumentedLocalTimesInAnyZone)
{
    for (const char* zone : {"UTC", "America/New_York", "Asia/Shanghai"}) {
        SCOPED_TRACE(zone);
        TimeZoneGuard guard(zone);
        testsupport::TempProgramDir dir;
        ASSERT_EQ(InstallDemoAlarmSettings(dir.path(), ShippedSettings(), QStringLiteral("admin"),
                                           QStringLiteral("10.1.2.3")),
                  DemoInstall::Installed);
        CAlarmXmlInOut store;
        ASSERT_EQ(store.LoadAlarmXmlFile(QFile::encodeName(dir.file(QStringLiteral("Alarm/admin-10.1.2.3.orvaalarm")))
                                             .constData()),
                  0);
        AlarmTaskMap tasks;
        AlarmPlanMap plans;
        AlarmGlobalVector globals;
        AlarmRelateVector relations;
        store.GetImportData(tasks, plans, globals, relations);

        // The plan editor's texts and the engine's window of the plan "Evenings" today.
        const AlarmTask* evening = FindRow(plans, QStringLiteral("Evenings"));
        ASSERT_NE(evening, nullptr);
        EXPECT_EQ(PlanTimeText(evening->start), QStringLiteral("18:00"));
        EXPECT_EQ(PlanTimeText(evening->end), QStringLiteral("23:59"));
        const std::int64_t noon =
            QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::LocalTime).toSecsSinceEpoch();
        const auto window = PlanRowWindow(*evening, noon);
        ASSERT_TRUE(window);
        EXPECT_EQ(LocalText(window->start), QStringLiteral("18:00:01"));
        EXPECT_EQ(LocalText(window->end), QStringLiteral("23:59:59"));
        EXPECT_EQ(window->end - window->start, 6 * 3600 - 2);
        // The tasks cover the whole local day.
        for (const auto& [id, task] : tasks) {
            SCOPED_TRACE(task.Name().toStdString());
            EXPECT_EQ(LocalText(task.start), QStringLiteral("00:00:00"));
            EXPECT_EQ(LocalText(task.end), QStringLiteral("23:59:59"));
        }
        // Everything else is the shipped settings'.
        EXPECT_EQ(relations.size(), 3u);
        EXPECT_EQ(globals.size(), 8u);
    }
}

TEST(DemoSettingsInstall, AUsersOwnSettingsAreKeptAndAnUntouchedCopyIsLocalised)
{
    TimeZoneGuard guard("UTC");
    testsupport::TempProgramDir dir;
    const QString target = dir.file(QStringLiteral("Alarm/admin-127.0.0.1.orvaalarm"));
    // The build's copy of the shipped file is the settings of admin at 127.0.0.1: replaced.
    testsupport::CopyTree(testsupport::SourcePath(QStringLiteral("data/Alarm")), dir.file(QStringLiteral("Alarm/")));
    ASSERT_EQ(InstallDemoAlarmSettings(dir.path(), ShippedSettings(), QStringLiteral("admin"),
                                       QStringLiteral("127.0.0.1")),
              DemoInstall::Installed);
    EXPECT_TRUE(dir.readFile(QStringLiteral("Alarm/admin-127.0.0.1.orvaalarm")).contains("start=\"1199210400\""));
    // Settings the user changed (here: the ones just installed, then saved by the client) stay.
    dir.writeFile(QStringLiteral("Alarm/admin-127.0.0.1.orvaalarm"), "<Alarm/>");
    EXPECT_EQ(InstallDemoAlarmSettings(dir.path(), ShippedSettings(), QStringLiteral("admin"),
                                       QStringLiteral("127.0.0.1")),
              DemoInstall::Kept);
    EXPECT_EQ(dir.readFile(QStringLiteral("Alarm/admin-127.0.0.1.orvaalarm")), QByteArray("<Alarm/>"));
    EXPECT_TRUE(QFile::exists(target));
    QString error;
    EXPECT_EQ(InstallDemoAlarmSettings(dir.path(), dir.file(QStringLiteral("missing.orvaalarm")),
                                       QStringLiteral("admin"), QStringLiteral("10.0.0.1"), &error),
              DemoInstall::Failed);
    EXPECT_FALSE(error.isEmpty());
}

TEST(DemoSettingsInstall, TheConfigurationGetsDefendWithoutTouchingTheProgramsOwnKeys)
{
    struct Case {
        const char* name;
        QByteArray before;  // empty: no file
        int defend;
        DemoInstall result;
    };
    const Case cases[] = {
        {"no file yet", {}, 1, DemoInstall::Installed},
        {"a file without the key", "[Ex]\r\nRect=0&400&0&300\r\n[Login_Info]\r\nUserNum=1\r\n", 1, DemoInstall::Installed},
        {"the user's own value", "[Ex]\r\nDefend=0\r\n", 0, DemoInstall::Kept},
        {"written in another case", "[EX]\r\ndefend=0\r\n", 0, DemoInstall::Kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempProgramDir dir;
        const QString ini = dir.file(QStringLiteral("OrvaSoft_Config.ini"));
        if (!c.before.isEmpty())
            dir.writeFile(QStringLiteral("OrvaSoft_Config.ini"), c.before);
        EXPECT_EQ(InstallDemoConfiguration(dir.path(), ShippedConfiguration()), c.result);
        FlushPrivateProfileCache();
        const AppConfigFile config = ReadAppConfigFile(ini, {});
        EXPECT_EQ(config.defend, c.defend);
        if (c.before.contains("Rect")) {
            EXPECT_TRUE(config.hasRect);
            EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("Login_Info"), QStringLiteral("UserNum"), 0, ini), 1);
        }
    }
}

TEST(DemoSettingsInstall, TheDomesPresetFilesListThePlatformsPresetsForEveryUserAndAreKept)
{
    testsupport::TempProgramDir dir;
    const QString platform = testsupport::SourcePath(QStringLiteral("data/") + QLatin1String(kDemoPlatformFile));
    const QString server = QStringLiteral("10.1.2.3");
    QString error;
    ASSERT_EQ(InstallDemoPresets(dir.path(), platform, server, &error), DemoInstall::Installed) << error.toStdString();
    const auto names = [&](const char* user, const char* device) {
        QStringList out;
        for (const auto& [number, record] : ParsePresetFile(dir.readFile(
                 QStringLiteral("Ptz/%1_%2_%3_0.Preset").arg(QLatin1String(user), server, QLatin1String(device)))))
            out << QStringLiteral("%1 %2").arg(number).arg(PresetRecordName(record));
        return out;
    };
    for (const char* user : {"admin", "operator"}) {
        SCOPED_TRACE(user);
        EXPECT_EQ(names(user, "102"), QStringList({"1 Square", "2 Entrance", "3 Main gate"}));
        EXPECT_EQ(names(user, "204"), QStringList({"1 Yard", "2 Dock gate"}));
    }
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Ptz/admin_10.1.2.3_304_0.Preset")))) << "a dome without presets";

    // The user's own presets stay; a missing description is a failure.
    dir.writeFile(QStringLiteral("Ptz/admin_10.1.2.3_102_0.Preset"), QByteArray());
    EXPECT_EQ(InstallDemoPresets(dir.path(), platform, server), DemoInstall::Kept);
    EXPECT_TRUE(dir.readFile(QStringLiteral("Ptz/admin_10.1.2.3_102_0.Preset")).isEmpty());
    EXPECT_EQ(InstallDemoPresets(dir.path(), dir.file(QStringLiteral("missing.xml")), server, &error),
              DemoInstall::Failed);
}

class DemoEndToEnd : public AlarmAppFixture {};

TEST_F(DemoEndToEnd, TheFrontDomesPresetBoxListsItsPresetsAndMovesToMainGate)
{
    const std::uint64_t eight = GetClock().WallMs();  // 08:00:00
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    CManageDlg* workspace = GetAppContext()->m_windows.pManageDlg;
    ASSERT_NE(workspace, nullptr);
    CVideowindowctrl1& grid = workspace->m_videoWnd;
    QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 1, 1, HWND(grid.GetWindowHwnd(0)), "102", 0));
    ASSERT_TRUE(PumpWithClock([&] { return !grid.GetWindowTitleText(0).isEmpty(); }));
    const auto select = [&](int window) {
        testsupport::MouseClick(CWnd::FromHandle(HWND(grid.GetWindowHwnd(window)))->GetQWidget(), Qt::LeftButton,
                                Qt::NoModifier, QPoint(40, 40));
    };
    // The user selects the dome's window and opens the PTZ tab.
    select(0);
    workspace->SendMessage(WM_COMMAND, IDC_TAB_CHANNEL_LIST + 1, 0);
    CPTZControlDlg* panel = workspace->m_ptzDlg.get();
    ASSERT_TRUE(panel->IsWindowVisible());
    const auto listed = [&] {
        QStringList out;
        for (int i = 0; i < panel->PresetCombo().GetCount(); ++i)
            out << panel->PresetCombo().GetLBText(i);
        return out;
    };
    const QStringList presets({"1  Square", "2  Entrance", "3  Main gate"});
    EXPECT_EQ(listed(), presets);
    // Another window and back: the box is read again and still lists them.
    select(1);
    select(0);
    ASSERT_EQ(listed(), presets);

    // "Move to" with "Main gate" turns the dome there (before the lobby's alarm at 08:00:30 could).
    ASSERT_TRUE(Sim()->WaitIdle());
    ASSERT_NE(Sim()->GetPtzPosition("102", 0).pan, 150);
    panel->PresetCombo().SetCurSel(2);
    EXPECT_FALSE(testsupport::SaveScreenshot(panel, QStringLiteral("ptz_demo_front_dome_presets")).isEmpty());
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PTZ_GOTO, BN_CLICKED), 0);
    ASSERT_TRUE(Sim()->WaitIdle());
    EXPECT_EQ(Sim()->GetPtzPosition("102", 0).pan, 150);
    EXPECT_LT(GetClock().WallMs() - eight, 30000u) << "before the alarm could turn it";
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

TEST_F(DemoEndToEnd, TheAdminLogsInWithoutTypingAServerAndTheArmedAlarmReachesTheCentreAndTurnsTheDome)
{
    // This machine's address, which the login fills in and never lets the user change.
    SetHostAddressResolver([] { return QStringLiteral("192.168.7.20"); });
    ASSERT_NO_FATAL_FAILURE(InstallDemoSettings());
    COrvaZevirEvaradaApp app;
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
        CWnd* server = r.window->GetDlgItem(IDC_LOGIN_SERVER);
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(server->GetWindowText(), QStringLiteral("192.168.7.20"));
        EXPECT_FALSE(server->IsWindowEnabled());
        TypeAndPress(r, QStringLiteral("admin"), QStringLiteral("admin123"));
    });
    ASSERT_TRUE(app.AdoptApplication());
    ASSERT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();
    ASSERT_TRUE(PumpWithClock([] { return g_bSessionReady.load() != 0; }));
    EXPECT_EQ(app.m_strAlarmConfigName, QStringLiteral("admin-192.168.7.20"));
    CAlarmDlg* centre = Centre();
    ASSERT_NE(centre, nullptr);

    // 08:00:30, within the schedule's first period: the armed lobby's motion.
    m_clock.Advance(30000 - 5);
    ASSERT_TRUE(PumpWithClock([&] { return centre->IsWindowVisible() && centre->m_AlarmList.GetItemCount() == 1; }, 1));
    EXPECT_TRUE(centre->m_AlarmList.GetItemText(0, 4).contains(QStringLiteral("Motion Detect")));
    // The rule calls the front dome's preset 3 ("Main gate" of the description): the dome turns
    // there, and its picture with it; the yard dome goes to its preset 2.
    ASSERT_TRUE(PumpWithClock([] { return Sim()->GetPtzPosition("102", 0).pan == 150; }, 1));
    ASSERT_TRUE(Sim()->WaitIdle());
    const PtzPosition front = Sim()->GetPtzPosition("102", 0);
    EXPECT_EQ(front.tilt, -15);
    EXPECT_EQ(front.zoom, 30);
    EXPECT_TRUE(front.light) << "the preset leaves the light the rule switched on";
    EXPECT_EQ(Sim()->GetPtzPosition("204", 0).pan, 220);
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
