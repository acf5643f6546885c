// Saving what the alarm centre has armed as a new alarm task: the names, the entries made from
// the armed sources, and the save on the real dialog.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "alarm/AlarmEngine.h"
#include "alarmcfg/SaveToConfig.h"
#include "platform/logicapi/LogicMdl.h"

#include <set>
#include <tuple>

namespace {

// Covers the path from armed sources to a stored alarm task: the name check, the collecting of
// entries and the save from the dialog. The collecting tests take the armed state from a set in
// the fixture, so they choose exactly what counts as armed. The last test arms a channel through
// the logic module instead and saves through the dialog, which ends in both the engine's task map
// and a platform command.
TEST(SaveToConfigRules, NameChecks)
{
    AlarmTaskMap tasks;
    tasks[0].SetName(QStringLiteral("Hall"));
    EXPECT_EQ(CheckConfigName(tasks, QString(31, 'a')), SaveConfigError::None);
    // The limit lies between 31 and 32 characters. Names are compared with their case, so "hall"
    // passes beside "Hall", and an empty name passes this check too.
    EXPECT_EQ(CheckConfigName(tasks, QString(32, 'a')), SaveConfigError::TooLong);
    EXPECT_EQ(CheckConfigName(tasks, QStringLiteral("Hall")), SaveConfigError::Exists);
    EXPECT_EQ(CheckConfigName(tasks, QStringLiteral("hall")), SaveConfigError::None);
    EXPECT_EQ(CheckConfigName(tasks, QString()), SaveConfigError::None);
}

class SaveToConfigTest : public tvwalltest::EditorsTest {
protected:
    using Armed = std::tuple<std::string, int, int, int>;
    // The returned query captures this and looks into m_armed at each call, so it must not outlive
    // the fixture.
    ArmedQuery Query()
    {
        return [this](const char* id, int channel, int type, int category) {
            return m_armed.count({id, channel, type, category}) != 0;
        };
    }
    std::vector<tagAlarmParam> Collect(const std::vector<ConfigSource>& sources, int ids = 100,
                                       SaveConfigError* error = nullptr)
    {
        // Hands out 1, 2, 3 and so on until ids calls have been served, then -1. With ids = 1 the
        // first call gives 1 and the second -1.
        auto alloc = [&ids, next = 1]() mutable { return ids-- > 0 ? next++ : -1; };
        return CollectArmedSources(sources, *context()->OrganizationStore(), AlarmTask(), Query(), alloc, error);
    }
    std::set<Armed> m_armed;
};

TEST_F(SaveToConfigTest, ArmedSourcesBecomeEntries)
{
    // The tuple order is device id, channel, alarm type, category. Device "205" is armed on
    // channel -1 although its source below lists index 0.
    m_armed = {{"101", 0, 3, 1}, {"205", -1, 2, 2}, {"102", 0, 1, 1}};
    SaveConfigError error;
    const auto entries = Collect({{3, "101", 0}, {3, "101", 0}, {3, "101", 1}, {0, "205", 0}, {3, "101", 77},
                                  {2, "102", 0}, {5, "205", 0}},
                                 100, &error);
    EXPECT_EQ(error, SaveConfigError::None);
    ASSERT_EQ(entries.size(), 3u);  // listed twice, nothing armed, no such channel and other kinds skipped
    EXPECT_STREQ(entries[0].devid, "101");
    EXPECT_EQ(entries[0].devtype, 3);
    EXPECT_EQ(entries[0].alarmtype, ALARM_BIT_MOTION);
    EXPECT_EQ(entries[0].valid, 0x7u);
    EXPECT_EQ(entries[1].devtype, 5);
    EXPECT_EQ(entries[1].alarmtype, ALARM_BIT_EXTERNAL);
    EXPECT_EQ(entries[2].devtype, 2);
    EXPECT_EQ(entries[2].alarmtype, ALARM_BIT_VIDEO_LOSS);
    // The third entry has id 3 although four of the seven sources were skipped, so a skipped
    // source uses up no id.
    EXPECT_EQ(entries[2].id, 3);

    // No ids left: nothing is kept.
    EXPECT_TRUE(Collect({{3, "101", 0}, {0, "205", 0}}, 1, &error).empty());
    // The first source gets the only id and the second gets -1; the entry already made is dropped
    // as well.
    EXPECT_EQ(error, SaveConfigError::NoIds);
}

TEST_F(SaveToConfigTest, AListedOwnerThatLeftTheOrganisationStopsTheWholeSave)
{
    // An armed source is listed ahead of each missing owner below, so an empty result cannot come
    // from having nothing to collect.
    m_armed = {{"101", 0, 3, 1}};
    // Each kind's owner is looked up where that kind lives: a device id is no alarm host, a
    // host id no Telv server.
    const ConfigSource gone[] = {{2, "nope", 0}, {3, "nope", 0}, {4, "nope", 0}, {1, "nope", 0},
                                 {0, "101", 0},  {5, "101", 0},  {6, "205", 0},  {7, "205", 0}};
    for (const ConfigSource& source : gone) {
        SCOPED_TRACE(source.kind);
        SaveConfigError error = SaveConfigError::None;
        EXPECT_TRUE(Collect({{3, "101", 0}, source}, 100, &error).empty());
        EXPECT_EQ(error, SaveConfigError::OwnerMissing);
    }

    // On the dialog: nothing reaches the engine or the platform, nothing is said, it stays open.
    CSaveToConfig dlg;
    ASSERT_TRUE(dlg.CreateNameDialog(nullptr));
    dlg.m_task.id = 6;
    dlg.m_task.SetName(QStringLiteral("Subzone6"));
    dlg.m_sources = {{3, "101", 0}, {2, "nope", 0}};
    dlg.ShowConfigName();
    dlg.ShowWindow(SW_SHOW);
    // Cleared after the dialog is set up, so that the loop below sees just the commands that
    // follow the save.
    Sim()->ClearReceivedCommands();
    EXPECT_FALSE(dlg.OnSaveConfig());
    AlarmTaskMap tasks;
    context()->AlarmEngine()->GetAlarmTasks(tasks);
    EXPECT_EQ(tasks.count(6), 0u);
    EXPECT_TRUE(dlg.m_task.channels.empty());
    ASSERT_TRUE(Sim()->WaitIdle());
    for (const LogicCommand& c : Sim()->ReceivedCommands())
        EXPECT_NE(c.code, LogicReq::NewConfig);
    EXPECT_TRUE(Prompts().isEmpty());
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(SaveToConfigTest, SaveHandsTheTaskToTheEngineAndLogsIt)
{
    // Arms channel 2 of "101" alone, with type 3 and category 1, the pair that gave motion above.
    // The source on channel 3 therefore adds no entry.
    AlarmSubscription sub {};
    qstrncpy(sub.id, "101", sizeof sub.id);
    sub.number = 2;
    sub.alarmType = 3;
    sub.category = 1;
    sub.on = 1;
    context()->LogicMdl()->SubscribeAlarm(&sub, 1);

    CSaveToConfig dlg;
    ASSERT_TRUE(dlg.CreateNameDialog(nullptr));
    dlg.m_task.id = 4;
    dlg.m_task.SetName(QStringLiteral("Subzone5"));
    dlg.m_sources = {{3, "101", 2}, {3, "101", 3}};
    // Puts the task's name into the edit, so the name has to be set before this call.
    dlg.ShowConfigName();
    EXPECT_EQ(dlg.m_nameEdit.GetWindowText(), QStringLiteral("Subzone5"));
    dlg.ShowWindow(SW_SHOW);
    testsupport::SaveScreenshot(&dlg, QStringLiteral("save_to_config"));
    EXPECT_TRUE(dlg.OnSaveConfig());
    AlarmTaskMap tasks;
    context()->AlarmEngine()->GetAlarmTasks(tasks);
    ASSERT_EQ(tasks.count(4), 1u);
    ASSERT_EQ(tasks.at(4).channels.size(), 1u);
    EXPECT_EQ(tasks.at(4).channels[0].chlindex, 2);
    EXPECT_EQ(tasks.at(4).channels[0].alarmtype, ALARM_BIT_MOTION);
    const LogicCommand sent = Sim()->ReceivedCommands().back();
    EXPECT_EQ(sent.code, LogicReq::NewConfig);
    EXPECT_EQ(QString::fromUtf8(sent.text2), QStringLiteral("Subzone5"));
    EXPECT_FALSE(dlg.IsWindowVisible());

    // The same name again is refused.
    dlg.ShowWindow(SW_SHOW);
    // Task 4 in the engine now bears this name, and that is enough for a refusal although the
    // dialog's own task has id 4 too.
    EXPECT_FALSE(dlg.OnSaveConfig());
    EXPECT_TRUE(Prompts().contains(Tr("Config name cann't same!")));
}

}  // namespace
