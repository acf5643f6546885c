/*
 * Checks how settings are read, bounded, stored and handed to the application object, and how that
 * object queues board frames, log texts and CPU samples. The file tests write an ini file into a
 * temporary directory, load it and compare both the resulting fields and the text left on disk.
 * The queue tests build a local application object and then call callbacks that take no
 * application argument, so the object has to exist before the call. Session flags are global and
 * are reset around the test that sets them.
 */
#include "core/AppSettings.h"
#include "core/AppMessages.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/system/SecretProtector.h"
#include "platform/win/Profile.h"
#include "users/LocalConfigRecord.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct RectCase {
    RECT rc;
    const char* text;
};

// The text order differs from the RECT order: left 0x10, top 0x20, right 0x410, bottom 0x320
// becomes "10&410&20&320". A negative coordinate is written as its 32-bit two's complement, so
// -100 becomes ffffff9c and must parse back to -100.
TEST(AppSettings, RectIsLeftRightTopBottomInHex)
{
    const RectCase cases[] = {
        {{0x10, 0x20, 0x410, 0x320}, "10&410&20&320"},
        {{-100, 0, 924, 768}, "ffffff9c&39c&0&300"},
    };
    for (const RectCase& c : cases) {
        EXPECT_EQ(FormatFrameRect(c.rc), QString::fromLatin1(c.text));
        RECT back {};
        ASSERT_TRUE(ParseFrameRect(QString::fromLatin1(c.text), back));
        EXPECT_EQ(back.left, c.rc.left);
        EXPECT_EQ(back.top, c.rc.top);
        EXPECT_EQ(back.right, c.rc.right);
        EXPECT_EQ(back.bottom, c.rc.bottom);
    }
    // Three parts instead of four, or one part that is not hex, make the parser return false.
    RECT rc {};
    EXPECT_FALSE(ParseFrameRect(QStringLiteral("10&20&30"), rc));
    EXPECT_FALSE(ParseFrameRect(QStringLiteral("10&zz&30&40"), rc));
}

// The maximum is not simply copied when the division exceeds it: 25 with maximum 20 gives 20, but
// 9 with maximum 5 gives 4, a smaller division that does fit. A maximum of "0" or an empty one
// sets no bound, so 36 stays 36.
TEST(AppSettings, MaxScreenBoundsTheStartDivision)
{
    struct Case {
        const char* division;
        const char* maximum;
        const char* expected;
    } cases[] = {
        {"25", "20", "20"}, {"9", "5", "4"}, {"36", "0", "36"}, {"16", "9", "9"},
        {"36", "36", "36"}, {"4", "", "4"}, {"4", "0", "4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoundStartScreen(QString::fromLatin1(c.division), QString::fromLatin1(c.maximum)),
                  QString::fromLatin1(c.expected))
            << c.division << " / " << c.maximum;
}

TEST(AppSettings, FirstStartDefaults)
{
    // Folder names are appended directly to the base path, so the base has to bring its own
    // trailing slash: "/opt/x/" gives "/opt/x/Record".
    const LocalSettings s = DefaultLocalSettings(QStringLiteral("/opt/x/"));
    EXPECT_EQ(s.Protocol, QStringLiteral("2"));
    EXPECT_EQ(s.StartScreen, QStringLiteral("4"));
    EXPECT_EQ(s.LogNum, 3000);
    EXPECT_EQ(s.RecordPath, QStringLiteral("/opt/x/Record"));
    EXPECT_EQ(s.DownloadPath, QStringLiteral("/opt/x/Download"));
    EXPECT_EQ(s.OsdBkColor, COLORREF(0x323232));
    EXPECT_EQ(s.CommPort, 1);
    EXPECT_EQ(s.BaudRate, 9600);
    EXPECT_EQ(s.ByteSize, 8);
    EXPECT_EQ(s.LampExternal, 1);
}

TEST(AppSettings, RecordFieldsOverTheDefaults)
{
    LocalConfigRecord r = EmptyLocalConfigRecord();
    // Two characters are copied without a terminator, so reading back "16" relies on what
    // EmptyLocalConfigRecord left behind them.
    std::memcpy(r.StartScreen, "16", 2);
    r.ManagePage = 2;
    r.StartFullScreen = 1;
    std::memcpy(r.RecordPath, "/rec", 4);
    r.Protocol = 1;
    r.LampDetect = 7;  // a non-zero lamp is stored as 1
    r.OsdPosition = 3;
    r.OsdTextSize = 2;
    r.OsdAble = 1;
    std::memcpy(r.OsdBkColor, "abcdef", 6);
    // the text colour left empty keeps its default
    r.StopBits = 1;
    LocalSettings s = DefaultLocalSettings(QString());
    ApplyLocalConfigRecord(r, s);
    EXPECT_EQ(s.StartScreen, QStringLiteral("16"));
    EXPECT_EQ(s.ManagePage, 2);
    EXPECT_EQ(s.StartFullScreen, QStringLiteral("1"));
    EXPECT_EQ(s.RecordPath, QStringLiteral("/rec"));
    // Protocol and StartFullScreen are numbers in the record but strings in the settings, so 1 has
    // to arrive as "1".
    EXPECT_EQ(s.Protocol, QStringLiteral("1"));
    EXPECT_EQ(s.LampDetect, 1);
    EXPECT_EQ(s.LampCover, 0);
    EXPECT_EQ(s.OsdPosition, 3);
    EXPECT_EQ(s.OsdTextSize, 2);
    EXPECT_EQ(s.OsdAble, 1);
    // The six hex digits are read as one number, "abcdef" to 0xabcdef. COLORREF keeps red in the
    // low byte, so the first pair, ab, is the blue part.
    EXPECT_EQ(s.OsdBkColor, COLORREF(0xabcdef));
    EXPECT_EQ(s.OsdTextColor, COLORREF(0xFFFFFF));
    EXPECT_EQ(s.StopBits, 1);
}

// Gives each test its own directory for the ini file and the secret key. SetUp only builds the ini
// path; a test that needs content writes the file itself.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key path is global state, so it is redirected before a test stores a protected value
        // and put back in TearDown, which runs before the directory member is destroyed.
        SetSecretKeyPathForTest(m_dir.file(QStringLiteral("secret.key")));
        m_ini = m_dir.file(QStringLiteral("OrvaSoft_Config.ini"));
    }
    void TearDown() override { SetSecretKeyPathForTest(QString()); }

    testsupport::TempProgramDir m_dir;
    QString m_ini;
};

TEST_F(SettingsFileTest, KeysOfTheThreeSections)
{
    m_dir.writeFile(QStringLiteral("OrvaSoft_Config.ini"),
                    "[Ex]\r\nRect=10&410&20&320\r\nDefend=1\r\n[Hide]\r\nMaxScreen=0\r\nBoard=1\r\n"
                    "Assist1=5\r\nRemote=" + QByteArray(256, 'x') + "\r\n[Login_Info]\r\nAutoLogin=0\r\n");
    const AppConfigFile c = ReadAppConfigFile(m_ini, {});
    ASSERT_TRUE(c.hasRect);
    // CRect takes left, top, right, bottom, so the second and third numbers of the file text
    // change places here.
    EXPECT_EQ(c.rect, CRect(0x10, 0x20, 0x410, 0x320));
    EXPECT_EQ(c.defend, 1);
    // MaxScreen=0 in the file is turned into "36" on reading, while a key that is absent, such as
    // Assist2, gets its default.
    EXPECT_EQ(c.maxScreen, QStringLiteral("36"));
    EXPECT_EQ(c.board, 1);
    EXPECT_EQ(c.assist1, 5);
    EXPECT_EQ(c.assist2, 2);
    EXPECT_EQ(c.remote, QStringLiteral("0")) << "a value of 256 characters is ignored";
    EXPECT_EQ(c.autoLogin, 0);
    // An AutoLogin of 0 counts for one read: the caller gets 0, and the file is set back to 1, so
    // the next start logs in automatically again.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("AutoLogin"), QString(), m_ini),
              QStringLiteral("1"));
}

// A missing key reads as 1 as well, but the reader must not create it. The rewrite belongs to a
// stored 0.
TEST_F(SettingsFileTest, AbsentAutoLoginIsNotWritten)
{
    m_dir.writeFile(QStringLiteral("OrvaSoft_Config.ini"), "[Ex]\r\nDefend=0\r\n");
    EXPECT_EQ(ReadAppConfigFile(m_ini, {}).autoLogin, 1);
    EXPECT_TRUE(GetPrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("AutoLogin"), QString(), m_ini)
                    .isEmpty());
}

TEST_F(SettingsFileTest, LicenseIsStoredProtectedAndReadBack)
{
    WriteLockPassword(m_ini, QStringLiteral("lock-8899"));
    const QString stored = GetPrivateProfileString(QStringLiteral("Ex"), QStringLiteral("License"), QString(), m_ini);
    // The stored text must neither be empty nor contain the password in plain form; the load below
    // shows that it can still be turned back.
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("lock-8899")));
    COrvaZevirEvaradaApp app;
    LoadAppConfig(app, nullptr, m_dir.path());
    EXPECT_EQ(app.m_strLockPassword, QStringLiteral("lock-8899"));

    // Text that is not ours (an edited file) gives no lock password.
    WritePrivateProfileString(QStringLiteral("Ex"), QStringLiteral("License"), QStringLiteral("6c6f636b"), m_ini);
    // The same application object still holds the password from the first load, so this also shows
    // that a failed read clears the old value instead of keeping it.
    LoadAppConfig(app, nullptr, m_dir.path());
    EXPECT_TRUE(app.m_strLockPassword.isEmpty());

    WriteLockPassword(m_ini, QString());
    // The default "x" would come back if the key were missing, so an empty result means that the
    // key is there with an empty value.
    EXPECT_TRUE(GetPrivateProfileString(QStringLiteral("Ex"), QStringLiteral("License"), QStringLiteral("x"), m_ini)
                    .isEmpty());
}

TEST_F(SettingsFileTest, NoRecordGivesDefaultsAndTheBoundedDivision)
{
    m_dir.writeFile(QStringLiteral("OrvaSoft_Config.ini"), "[Hide]\r\nMaxScreen=1\r\n");
    COrvaZevirEvaradaApp app;
    // The null pointer stands for having no configuration record, so the settings come from the
    // defaults. The default division "4" is then cut to "1" by MaxScreen=1.
    LoadAppConfig(app, nullptr, m_dir.path());
    EXPECT_EQ(app.m_settings.StartScreen, QStringLiteral("1"));
    EXPECT_EQ(app.m_settings.PicPath, m_dir.path() + QStringLiteral("PIC"));
    EXPECT_EQ(app.m_strConfigPath, m_ini);
}

TEST_F(SettingsFileTest, AdministratorLevelGrantsEverythingWithoutTheFile)
{
    COrvaZevirEvaradaApp app;
    // Level 0 is the administrator: it switches admin mode on and grants rights 0 to 27, although
    // this test writes no rights file.
    app.m_nLoginLevel = 0;
    LoadUserRights(app);
    EXPECT_EQ(app.m_bAdminMode, 1);
    for (int i = 0; i < 28; ++i)
        EXPECT_TRUE(app.m_rights.Has(i)) << i;
}

}  // namespace

namespace {

TEST(AppQueues, BoardFramesNeedASessionAndStopAtAThousand)
{
    COrvaZevirEvaradaApp app;
    BYTE frame[5] = {0xA8, 1, 2, 1, 0};
    // Clears what an earlier test may have left in the global flags, so that the first frame
    // really meets a missing session.
    ResetSessionFlagsForTest();
    BoardDataCallback(frame, 5);
    EXPECT_TRUE(app.m_boardFrames.empty()) << "no session yet";
    g_bSessionReady = 1;
    app.m_bScreenLocked = 1;
    BoardDataCallback(frame, 5);
    EXPECT_TRUE(app.m_boardFrames.empty()) << "screen locked";
    app.m_bScreenLocked = 0;
    // One call more than a thousand shows that the queue stops growing at kMaxBoardFrames.
    for (int i = 0; i < 1001; ++i)
        BoardDataCallback(frame, 5);
    EXPECT_EQ(app.m_boardFrames.size(), kMaxBoardFrames);
    app.m_boardFrames.clear();
    BoardDataCallback(frame, 5);
    EXPECT_EQ(app.m_boardFrames.size(), 1u) << "accepted again once drained";
    EXPECT_EQ(app.m_boardFrames.front(), std::vector<BYTE>(frame, frame + 5));
    ResetSessionFlagsForTest();

    // Log texts are queued even though the session flags were just reset, unlike board frames.
    LogicLogCallback(nullptr, "login ok", nullptr);
    ASSERT_EQ(app.m_logTexts.size(), 1);
    EXPECT_EQ(app.m_logTexts.front(), QStringLiteral("login ok"));
}

// Stands in for the log window: counts the silence notices it is handed and, as the log
// window does, lets the next one be posted once it took one.
class SilenceCounter : public CWnd {
public:
    int received = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Other messages, including those sent while the window is created and destroyed, go on to
        // the base class.
        if (message != WM_BOARD_SILENT)
            return CWnd::WindowProc(message, wParam, lParam);
        ++received;
        // Clearing the flag is what allows the next notice. If it stayed set, the second wait in
        // the test below would time out.
        if (COrvaZevirEvaradaApp* app = GetOrvaApp())
            app->m_bBoardSilentPosted = 0;
        return 0;
    }
};

// A null frame of length 0 is the reader's silence notice. A hundred of them must put one message
// in the queue, since the posted flag stays set until the window has handled it.
TEST(AppQueues, OneSilenceNoticeWaitsAtATime)
{
    COrvaZevirEvaradaApp app;
    SilenceCounter window;
    ASSERT_TRUE(window.Create(QString(), QString(), WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
    app.m_hBoardWindow = window.GetSafeHwnd();
    // The reader's idle steps of an hour's silence, before the log window takes one.
    for (int i = 0; i < 100; ++i)
        BoardDataCallback(nullptr, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.received > 0; }));
    // Delivers anything still queued, so that a second, surplus notice would be counted before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.received, 1);
    // Taken: the next idle step posts again.
    BoardDataCallback(nullptr, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.received == 2; }));
    // The handle is cleared before the window goes, so that no later notice is posted to a
    // destroyed window.
    app.m_hBoardWindow = HWND(0);
    window.DestroyWindow();
}

TEST(AppQueues, CpuHistoryKeepsTheLatest23)
{
    COrvaZevirEvaradaApp app;
    // The 24 samples 0 to 23 are one more than the history holds, so the oldest, 0, drops out and
    // 1 becomes the front.
    for (int i = 0; i < 24; ++i) {
        app.m_nLastCpuUsage = i;
        SampleCpuUsage(app);
    }
    ASSERT_EQ(app.m_cpuHistory.size(), kCpuHistory);
    EXPECT_EQ(app.m_cpuHistory.front(), 1);
    EXPECT_EQ(app.m_cpuHistory.back(), 23);
    EXPECT_EQ(GetCpuUsage(app), 0);
}

TEST(AppFilter, LockedScreenSwallowsInputOutsideTheUnlockDialog)
{
    COrvaZevirEvaradaApp app;
    MSG click {};
    click.message = WM_LBUTTONDOWN;
    app.m_bScreenLocked = 1;
    // A true result means the message is consumed and goes no further. The same click passes once
    // the lock is off.
    EXPECT_TRUE(app.PreTranslateMessage(&click));
    MSG paint {};
    paint.message = WM_TIMER;
    EXPECT_FALSE(app.PreTranslateMessage(&paint)) << "only keyboard and mouse input is held back";
    app.m_bScreenLocked = 0;
    EXPECT_FALSE(app.PreTranslateMessage(&click));
}

TEST_F(SettingsFileTest, MonitorStateOperationsRefreshTheApplicationsLogOwnerTexts)
{
    COrvaZevirEvaradaApp app;
    app.m_strLogServer = QStringLiteral("old");
    app.m_strLogUser = QStringLiteral("someone");
    app.m_schemeStore.SetLogin(QStringLiteral("srv"), QStringLiteral("bob"));
    // Both loading and saving a monitor state copy the store's current login into the application.
    // The two logins differ, so the second check cannot pass on values left by the load.
    app.m_schemeStore.LoadMonitorState(1);
    EXPECT_EQ(app.m_strLogServer, QStringLiteral("srv"));
    EXPECT_EQ(app.m_strLogUser, QStringLiteral("bob"));
    app.m_schemeStore.SetLogin(QStringLiteral("srv2"), QStringLiteral("eve"));
    app.m_schemeStore.SaveMonitorState(1);
    EXPECT_EQ(app.m_strLogServer, QStringLiteral("srv2"));
    EXPECT_EQ(app.m_strLogUser, QStringLiteral("eve"));
}

}  // namespace
