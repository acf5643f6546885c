/*
 * Checks the alarm records' defaults, field limits, copying and type numbers, and the tables that
 * hand out their ids. The record cases work on local objects only. The id tables are reached
 * through functions and outlive a single case, so the fixture empties them before each one. Ids
 * are then taken by the Alloc functions or marked again from existing records by the Rebuild
 * functions, and the exact numbers that come out are compared.
 */
#include "alarmcfg/AlarmGlobal.h"
#include "alarmcfg/AlarmIdTable.h"
#include "alarmcfg/AlarmRelate.h"
#include "alarmcfg/AlarmTask.h"
#include "alarmcfg/AlarmText.h"
#include "alarmcfg/AlarmTypes.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

namespace {

// Without the clearing, ids taken in one case would still be in use in the next, and the exact
// numbers expected below would depend on the order of the cases.
class AlarmIdTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TaskChannelIdTable().Clear();
        RelationIdTable().Clear();
        LinkedCameraIdTable().Clear();
    }
};

TEST(AlarmRecords, NewTaskHasTheDefaultWindowAndState)
{
    const AlarmTask task;
    EXPECT_EQ(task.change, 1);
    EXPECT_EQ(task.used, 0);
    EXPECT_EQ(task.show, 0);
    // fromSecsSinceEpoch gives local time, so the date checks follow the zone the test runs in,
    // while the raw number below fits UTC+8: 1199145600 is midnight UTC, less 28800 seconds.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(task.start);
    const QDateTime end = QDateTime::fromSecsSinceEpoch(task.end);
    EXPECT_EQ(start.date(), QDate(2008, 1, 1));
    EXPECT_EQ(start.time(), QTime(0, 0, 0));
    EXPECT_EQ(end.date(), QDate(2008, 1, 1));
    EXPECT_EQ(end.time(), QTime(23, 59, 0));
    // Asia/Shanghai: midnight local is 16:00 UTC the day before.
    EXPECT_EQ(task.start, 1199116800);

    const AlarmPlan plan;
    EXPECT_EQ(plan.change, 1);
    EXPECT_EQ(plan.used, 0);
    EXPECT_TRUE(plan.rows.empty());
}

TEST(AlarmRecords, NamesAndTextsAreCutToTheirFields)
{
    AlarmTask task;
    task.SetName(QString(40, QLatin1Char('n')));
    EXPECT_EQ(task.Name(), QString(31, QLatin1Char('n')));

    tagAlarmParam channel;
    SetAlarmText(channel.devname, QByteArray(40, 'd'));
    EXPECT_EQ(AlarmText(channel.devname), QByteArray(31, 'd'));
    // Eleven three-byte characters are 33 bytes: ten fit, none is split.
    SetAlarmText(channel.chlname, QString(11, QChar(0x95E8)).toUtf8());
    // Ten characters take 30 bytes. A plain cut at 31 would leave the first byte of the eleventh
    // behind as broken UTF-8.
    EXPECT_EQ(AlarmText(channel.chlname), QString(10, QChar(0x95E8)).toUtf8());
}

TEST(AlarmRecords, CopiesAreDeep)
{
    AlarmRelate rule;
    rule.id = 3;
    rule.cameras.resize(2);
    SetAlarmText(rule.cameras[0].point, "1");
    rule.tts.resize(1);
    // Copy construction here, copy assignment for the plan below: two separate functions in C++,
    // so both are tried. The copy is changed and the original inspected.
    AlarmRelate copy = rule;
    SetAlarmText(copy.cameras[0].point, "9");
    copy.tts.clear();
    EXPECT_EQ(AlarmText(rule.cameras[0].point), QByteArray("1"));
    EXPECT_EQ(rule.tts.size(), 1u);

    AlarmPlan plan;
    plan.rows.resize(1);
    plan.rows[0].channels.resize(1);
    AlarmPlan planCopy;
    // planCopy is declared first so that this line assigns; joined into one statement it would
    // construct.
    planCopy = plan;
    planCopy.rows[0].channels[0].id = 77;
    EXPECT_EQ(plan.rows[0].channels[0].id, 0);
}

TEST(AlarmRecords, EditorsNeverReplaceTheDeviceTreeTask)
{
    AlarmTaskMap engine;
    engine[ALARM_TREE_TASK_ID] = MakeAlarmTreeTask();
    engine[2] = AlarmTask();
    AlarmTaskMap given;
    given[5].id = 5;
    given[ALARM_TREE_TASK_ID].SetName(QStringLiteral("impostor"));
    ReplaceEditableAlarmTasks(engine, given);
    // Task 2 is gone because it was not among the given ones, task 5 came in, and the tree task
    // kept its own name and state despite the entry given under its id.
    ASSERT_EQ(engine.size(), 2u);
    EXPECT_EQ(engine.at(ALARM_TREE_TASK_ID).Name(), QStringLiteral("ALARMTREETASK"));
    EXPECT_EQ(engine.at(ALARM_TREE_TASK_ID).used, 1);
    EXPECT_EQ(engine.count(5), 1u);
    EXPECT_EQ(EditableAlarmTasks(engine).count(ALARM_TREE_TASK_ID), 0u);
}

TEST(AlarmRecords, OptionTimingReadsEachWordByItsRole)
{
    // modeOrSeconds is one word with two readings, chosen by the flags. The reading that does not
    // apply gives 0, so 30 under the seconds bit is never taken for a mode.
    AlarmSoundOption sound;
    sound.flags = ALARM_OPTION_SOUND_FILE | ALARM_OPTION_FIXED_SECONDS;
    sound.modeOrSeconds = 30;
    EXPECT_TRUE(sound.UsesSoundFile());
    EXPECT_EQ(sound.Seconds(), 30);
    EXPECT_EQ(sound.Mode(), 0);

    // The mode bit is tested before the seconds bit.
    sound.flags = ALARM_OPTION_BY_MODE | ALARM_OPTION_FIXED_SECONDS;
    sound.modeOrSeconds = ALARM_MODE_FIX_SECOND;
    EXPECT_EQ(sound.Mode(), ALARM_MODE_FIX_SECOND);
    EXPECT_EQ(sound.Seconds(), 0);
}

TEST(AlarmTypes, CentreAndRuleNumberingsConvertBothWays)
{
    struct Case {
        int centre;
        int rule;
    };
    // The pairs include the ends of the longer runs: 100 to 108 become 7 to 15, and 200 to 211
    // become 16 to 27. Centre types 2 and 4 trade places, so a plain offset would not do for the
    // low numbers.
    const Case cases[] = {{1, 1}, {2, 4}, {3, 3}, {4, 2}, {7, 5}, {100, 7}, {108, 15}, {200, 16},
                          {211, 27}, {300, 28}, {301, 29}, {400, 30}, {401, 31}};
    for (const Case& c : cases) {
        EXPECT_EQ(int(CentreToRuleAlarmType(c.centre)), c.rule) << c.centre;
        EXPECT_EQ(RuleToCentreAlarmType(c.rule), c.centre) << c.rule;
    }
    // These lie in the gaps or just past the end of a run, such as 99 and 109 around 100 to 108.
    for (int other : {0, 5, 6, 8, 99, 109, 212, 402})
        EXPECT_EQ(CentreToRuleAlarmType(other), RuleAlarmType::None) << other;
    for (int other : {0, 6, 32, -1})
        EXPECT_EQ(RuleToCentreAlarmType(other), 0) << other;
}

TEST_F(AlarmIdTableTest, AllocGivesTheLowestFreeIdAndMinusOneWhenFull)
{
    // With 2 and 3 taken, the first call fills the gap at 1 and the second has to step over both
    // to 4.
    TaskChannelIdTable().Mark(2);
    TaskChannelIdTable().Mark(3);
    EXPECT_EQ(AllocTaskChannelId(), 1);
    EXPECT_EQ(AllocTaskChannelId(), 4);

    std::vector<int> all(9999);
    for (int i = 0; i < 9999; ++i)
        all[std::size_t(i)] = i + 1;
    TaskChannelIdTable().Replace(all);
    EXPECT_EQ(AllocTaskChannelId(), -1);
    EXPECT_TRUE(TaskChannelIdTable().IsUsed(9999));

    // Relation ids stop at 1999, well below the 9999 of the channel table. ASSERT ends the loop at
    // the first wrong id instead of reporting each later one.
    RelationIdTable().Replace({});
    for (int i = 1; i <= 1999; ++i)
        ASSERT_EQ(AllocRelationId(), i);
    EXPECT_EQ(AllocRelationId(), -1);
}

TEST_F(AlarmIdTableTest, RebuildMarksOnlyIdsInRange)
{
    AlarmTaskMap tasks;
    // Only 5 lies within 1 to 9999; 0 and 12000 must be passed over without being marked.
    tasks[1].channels.resize(3);
    tasks[1].channels[0].id = 5;
    tasks[1].channels[1].id = 0;
    tasks[1].channels[2].id = 12000;
    TaskChannelIdTable().Mark(7);  // a freed id comes back after a rebuild
    RebuildTaskChannelIds(tasks);
    EXPECT_TRUE(TaskChannelIdTable().IsUsed(5));
    EXPECT_FALSE(TaskChannelIdTable().IsUsed(7));
    EXPECT_FALSE(TaskChannelIdTable().IsUsed(0));
    EXPECT_EQ(AllocTaskChannelId(), 1);

    AlarmRelateVector rules(1);
    rules[0].id = 2500;
    rules[0].cameras.resize(1);
    rules[0].cameras[0].id = 4;
    // One call refills two tables. Rule id 2500 is above 1999 and is ignored, so relation ids
    // start at 1; camera id 4 is marked, so the camera ids run 1, 2, 3, 5.
    RebuildRelationIds(rules);
    EXPECT_EQ(AllocRelationId(), 1);
    EXPECT_EQ(AllocLinkedCameraId(), 1);
    EXPECT_EQ(AllocLinkedCameraId(), 2);
    EXPECT_EQ(AllocLinkedCameraId(), 3);
    EXPECT_EQ(AllocLinkedCameraId(), 5);
}

TEST_F(AlarmIdTableTest, ThreadsNeverGetTheSameId)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    // Sized before any thread starts, so each thread appends to its own inner vector without a
    // lock and the outer one never moves. The lambda copies t because the loop goes on changing
    // it.
    std::vector<std::vector<int>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&got, t] {
            for (int i = 0; i < kEach; ++i)
                got[std::size_t(t)].push_back(AllocLinkedCameraId());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<int> unique;
    for (const auto& ids : got)
        unique.insert(ids.begin(), ids.end());
    // 2000 different ids with 1 as the lowest and 2000 as the highest can only be 1 to 2000
    // without a gap.
    EXPECT_EQ(unique.size(), std::size_t(kThreads * kEach));
    EXPECT_EQ(*unique.begin(), 1);
    EXPECT_EQ(*unique.rbegin(), kThreads * kEach);
}

}  // namespace
