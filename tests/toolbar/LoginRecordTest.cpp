// The login record 1026 and the task or plan started after login.

#include "tests/toolbar/ToolBarFixture.h"

#include "core/LoginRecord.h"
#include "platform/win/Text.h"

namespace toolbartest {
namespace {

// Follows the login and logout records and the automatic start from the plain builders up to the
// running bar. BuildLoginRecord, BuildLogoutRecord and ChooseAutoStart are called directly with
// values, and their results are compared field by field. The test in between performs a real login
// against the simulator and finds the same login text in its operation log, together with the
// started task. Settings and language have to be in place before the login or the builder runs,
// since the texts and the choice are made from them.
TEST(LoginRecord, CarriesTheLogFilePathAndTheLoginText)
{
    const LogicCommand record = BuildLoginRecord(QStringLiteral("/prog/log"), QStringLiteral("10.1.2.3"),
                                                 QStringLiteral("operator"));
    EXPECT_EQ(record.code, LogicReq::LogLogin);
    EXPECT_EQ(FieldBytes(record.text2, sizeof record.text2), QByteArray("/prog/log/10.1.2.3.lts"));
    EXPECT_EQ(FieldBytes(record.logText, sizeof record.logText),
              QByteArray("Login in the system ServerIP:10.1.2.3 UserName:operator"));
    // Every other field stays zero.
    EXPECT_EQ(record.param1, 0);
    EXPECT_EQ(record.deviceId[0], 0);
    EXPECT_EQ(record.value1, 0);

    // A server name cannot lead the path out of the log folder, and long texts stay in their
    // fields on a character boundary.
    const LogicCommand odd = BuildLoginRecord(QStringLiteral("/prog/log"), QStringLiteral("../../etc/x"),
                                              QString(300, QChar(0x4E2D)));
    const QByteArray path = FieldBytes(odd.text2, sizeof odd.text2);
    EXPECT_TRUE(path.startsWith("/prog/log/"));
    // The folder prefix "/prog/log/" is 10 bytes long, so everything after it must be a plain file
    // name without a separator.
    EXPECT_FALSE(path.mid(10).contains('/'));
    const QByteArray text = FieldBytes(odd.logText, sizeof odd.logText);
    EXPECT_LE(text.size(), 255);
    // A cut through the middle of a three-byte character would decode to the replacement
    // character, so its absence shows that the text ends on a whole one.
    EXPECT_FALSE(QString::fromUtf8(text).contains(QChar::ReplacementCharacter));
}

// Choice 1 takes the saved state, where a task goes before a plan: ids 3 and 12 give task 3, ids 0
// and 12 give plan 12. Choice 0 ignores the saved ids and takes the automatic task. Choice 2 with
// nothing saved yields 0 and does not fall back to the automatic id 5.
TEST(LoginRecord, AutoStartChoosesTheSavedMonitorStateOrTheLocalSettings)
{
    const QString t = QStringLiteral("saved task"), p = QStringLiteral("saved plan"), a = QStringLiteral("auto");
    struct Case {
        int choice, taskId, planId, autoId;
        int id;
        bool plan;
    } cases[] = {
        {1, 0, 12, 5, 12, true},  {1, 3, 12, 5, 3, false}, {0, 3, 12, 5, 5, false},
        {2, 0, 0, 5, 0, true},    {0, 3, 12, 0, 0, false},
    };
    for (const Case& c : cases) {
        const AutoStartChoice choice = ChooseAutoStart(c.choice, c.taskId, t, c.planId, p, c.autoId, a);
        EXPECT_EQ(choice.id, c.id);
        // An id of 0 names nothing to start, so the plan flag is not compared for those rows.
        if (c.id) {
            EXPECT_EQ(choice.plan, c.plan);
        }
    }
}

TEST_F(ToolBarTest, FirstOrganisationLoadSendsTheLoginRecordAndStartsTheAutoTask)
{
    XMLTask* task = m_schemes.PlanScheme().AddTask("morning", 1);
    task->SetWindowCount(1);
    task->GetWindow(0)->AddChannel(1001, 0, 10, 0, 3);
    // Marks the plan document as loaded, so the task built here in memory is used and not replaced
    // by one read from the file.
    m_schemes.m_nPlanLoaded = 1;
    m_app.m_settings.AutoTaskNo = task->id;
    m_app.m_settings.AutoTaskName = QStringLiteral("morning");
    m_app.m_strLogServer = QStringLiteral("127.0.0.1");
    m_app.m_strLogUser = QStringLiteral("operator");
    LoginToPlatform();
    EXPECT_TRUE(QDir(m_dir.file(QStringLiteral("log"))).exists());
    // The simulator has to finish its queued work before its log is copied; otherwise the login
    // record might not be in it yet.
    ASSERT_TRUE(Sim()->WaitIdle());
    const std::vector<SimOperationLogEntry> log = Sim()->OperationLog();
    const auto login = std::find_if(log.begin(), log.end(), [](const auto& e) { return e.code == LogicReq::LogLogin; });
    ASSERT_NE(login, log.end());
    EXPECT_EQ(login->text, QByteArray("Login in the system ServerIP:127.0.0.1 UserName:operator"));
    EXPECT_EQ(m_bar->m_strRunningTask, QStringLiteral("morning"));
    // The name is checked on both sides: the bar believes the task runs, and the simulator was
    // really asked to run it.
    EXPECT_EQ(Sim()->GetTaskState().task, QByteArray("morning"));
}

TEST_F(ToolBarEnv, LogoutRecordTakesTheLoginTextsLabelsInTheRunsLanguage)
{
    // The labels in the record are translated while it is built, so the language must be selected
    // first.
    SelectLanguage("Chinese");
    const LogicCommand record = BuildLogoutRecord(QStringLiteral("127.0.0.1"), QStringLiteral("operator"));
    EXPECT_EQ(record.code, LogicReq::LogLogout);
    EXPECT_EQ(QString::fromUtf8(FieldBytes(record.logText, sizeof record.logText)),
              QStringLiteral("退出系统 服务器IP:127.0.0.1 用户名:operator"));
    EXPECT_EQ(record.text2[0], 0) << "only the login record names a file";
}

}  // namespace
}  // namespace toolbartest
