// Arming the running tasks, the device tree's changes, and the plans' schedule.
#include "tests/alarm/EngineFixture.h"

#include "platform/win/Clock.h"

using namespace alarmtest;

namespace {

// Takes the lines by value, so a caller can pass a fresh trace and nest calls to strip several
// prefixes. rfind with position 0 can match only at the start, which makes it a starts-with test.
std::vector<std::string> Without(std::vector<std::string> lines, const std::string& prefix)
{
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }),
                lines.end());
    return lines;
}

}  // namespace

TEST_F(EngineTest, SwitchingATaskArmsItsTypesInOrderAndLogsIt)
{
    // A Telv flag's index maps to its own type code: 0 gives 100 and 24 gives 401. Only the value
    // 1 arms, so index 1, holding 2, must leave no line in the trace.
    tagAlarmParam telv = Channel(2, "telv-9", 6, kAlarmKindTelv, ALARM_BIT_EXTERNAL);
    telv.telvalarm[0] = 1;   // 100
    telv.telvalarm[1] = 2;   // an off flag as the settings file writes it
    telv.telvalarm[24] = 1;  // 401
    // The flag for 100 is set but the external bit is not, so telv-9/7 must not show up in the
    // trace: Telv flags count only together with that bit.
    tagAlarmParam telvOff = Channel(3, "telv-9", 7, kAlarmKindTelv, 0);
    telvOff.telvalarm[0] = 1;
    m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 0,
                                     {Channel(1, "dev-1", 2, 3, 0x10005), telv, telvOff})}});
    PostAlarmCommand(&m_engine, AlarmCmd::SwitchTask, 7, 1);
    Drain();
    // The log request comes before the subscriptions and the notes come last. Within a channel the
    // order is type 3, 1, 2, then the Telv codes by rising index, whatever the order of the bits
    // in the mask.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string> {
                               "req 1016 Gate/0",
                               "sub 3 dev-1/2 c1 on", "sub 1 dev-1/2 c1 on", "sub 2 dev-1/2 c1 on",
                               "sub 2 telv-9/6 c3 on", "sub 100 telv-9/6 c3 on", "sub 401 telv-9/6 c3 on",
                               "ntf 1530", "ntf 1538"}));
    const LogicCommand log = m_logic.Requests().at(0);
    EXPECT_EQ(Text(log.deviceId, 256), "Gate");
    EXPECT_EQ(Text(log.text2, 256), "Gate");
    EXPECT_EQ(Text(log.logText, 256), "Start config:Gate");
    const std::vector<Note> notes = TakeNotes();
    EXPECT_EQ(notes.at(0).rec.param1, 7);
    EXPECT_EQ(notes.at(0).rec.param2, 1);

    PostAlarmCommand(&m_engine, AlarmCmd::SwitchTask, 7, 0);
    Drain();
    const std::vector<std::string> off = TakeTrace();
    // Nine lines are one request, six subscriptions and two notes, the same shape as when
    // switching on. The assert also stops the test before the indexing below could run past a
    // shorter trace.
    ASSERT_EQ(off.size(), 9u);
    EXPECT_EQ(off[0], "req 1017 Gate/0");
    EXPECT_EQ(off[1], "sub 3 dev-1/2 c1 off");
    EXPECT_EQ(Text(m_logic.Requests().back().logText, 256), "Stop config:Gate");
}

TEST_F(EngineTest, AHostOnlyTaskArmsTheWholeHostWithoutTellingTheInterface)
{
    // The channel number 3 does not reach the subscription: a host is armed as a whole, with -1 as
    // its number.
    m_engine.SetAlarmTasks({{4, Task(4, QStringLiteral("Host"), 0, {Channel(1, "host-1", 3, kAlarmKindHost, 0x10000)})}});
    PostAlarmCommand(&m_engine, AlarmCmd::SwitchTask, 4, 1);
    PostAlarmCommand(&m_engine, AlarmCmd::SwitchTask, 99, 1);  // no such task: nothing
    Drain();
    // Only the requests are stripped, so a stray "ntf" line, or a subscription for task 99, would
    // fail the comparison.
    EXPECT_EQ(Without(TakeTrace(), "req"), (std::vector<std::string> {"sub 2 host-1/-1 c2 on"}));
}

TEST_F(EngineTest, RearmingMergesSharedChannelsAndLogsRunningPlansAndTasks)
{
    // Both tasks name telv-9/6. Motion comes from both and video loss only from the second, so the
    // merged channel must give type 3 and type 1 once each, not motion twice.
    tagAlarmParam first = Channel(1, "telv-9", 6, kAlarmKindTelv, ALARM_BIT_MOTION);
    tagAlarmParam second = Channel(2, "telv-9", 6, kAlarmKindTelv, ALARM_BIT_VIDEO_LOSS | ALARM_BIT_MOTION);
    second.telvalarm[3] = 1;  // the second task's Telv flags are not added
    m_engine.SetAlarmTasks({{1, Task(1, QStringLiteral("A"), 1, {first})},
                            {2, Task(2, QStringLiteral("B"), 1, {second})},
                            {3, Task(3, QStringLiteral("C"), 0, {Channel(3, "dev-2", 1, 3, ALARM_BIT_MOTION)})}});
    // This arms type 4 at once and also stores it in task 1000. The TakeTrace below discards that
    // first subscription, so the "sub 4" expected later can only come from the rearm.
    m_engine.SetDeviceAlarmType("dev-3", 0, 3, 4, 1, 1);
    AlarmPlan plan;
    plan.id = 5;
    plan.SetName(QStringLiteral("Night"));
    plan.used = 1;
    m_engine.SetAlarmPlans({{5, plan}});
    TakeTrace();

    PostAlarmCommand(&m_engine, AlarmCmd::RearmTasks, 0, 0);
    Drain();
    // The reset precedes every new subscription. The running plan is logged before the running
    // tasks, and dev-2 is absent because task C is not in use.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string> {
                               "reset", "req 1021 Night/0", "req 1016 A/0", "req 1016 B/0",
                               "sub 3 telv-9/6 c3 on", "sub 1 telv-9/6 c3 on", "sub 4 dev-3/0 c1 on",
                               "ntf 1527", "ntf 1538"}))
        << "task 1000 is armed without a log";
    // The reset is traced but is not among the logic requests, so index 0 is already the plan's
    // log entry.
    EXPECT_EQ(Text(m_logic.Requests().at(0).logText, 256), "Start project:Night");
}

TEST_F(EngineTest, TheDeviceTreeKeepsItsChoicesInTaskOneThousand)
{
    // The last two arguments are the new state and whether to store it. Type 401 is kept as the
    // external bit plus flag 24, so this direct call sends only 401, while the rearm below sends
    // type 2 as well.
    m_engine.SetDeviceAlarmType("telv-9", 6, kAlarmKindTelv, 401, 1, 1);
    m_engine.SetDeviceAlarmType("dev-1", 2, 3, 3, 1, 0);  // not stored
    EXPECT_EQ(TakeTrace(), (std::vector<std::string> {"sub 401 telv-9/6 c3 on", "sub 3 dev-1/2 c1 on"}));
    auto tree = m_engine.GetAlarmTreeTask();
    ASSERT_TRUE(tree && tree->channels.size() == 1);
    // The tree task counts as running, which is why RearmTasks arms its channels like those of any
    // task in use.
    EXPECT_EQ(tree->used, 1);
    EXPECT_EQ(tree->channels[0].alarmtype, ALARM_BIT_EXTERNAL);
    EXPECT_EQ(tree->channels[0].telvalarm[24], 1);
    EXPECT_GT(tree->channels[0].id, 0);

    PostAlarmCommand(&m_engine, AlarmCmd::RearmTasks, 0, 0);
    Drain();
    EXPECT_EQ(Without(TakeTrace(), "ntf"),
              (std::vector<std::string> {"reset", "sub 2 telv-9/6 c3 on", "sub 401 telv-9/6 c3 on"}));

    // One Telv type off changes only its own flag: the channel's other Telv types stay armed.
    m_engine.SetDeviceAlarmType("telv-9", 6, kAlarmKindTelv, 100, 1, 1);
    // Clearing 100 leaves the external bit in place because 401 still needs it. Were the bit
    // dropped too, the rearm would lose both type 2 and 401.
    m_engine.SetDeviceAlarmType("telv-9", 6, kAlarmKindTelv, 100, 0, 1);
    PostAlarmCommand(&m_engine, AlarmCmd::RearmTasks, 0, 0);
    Drain();
    EXPECT_EQ(Without(TakeTrace(), "ntf"),
              (std::vector<std::string> {"sub 100 telv-9/6 c3 on", "sub 100 telv-9/6 c3 off", "reset",
                                         "sub 2 telv-9/6 c3 on", "sub 401 telv-9/6 c3 on"}));
    EXPECT_EQ(m_engine.GetAlarmTreeTask()->channels[0].telvalarm[0], 0);
    EXPECT_EQ(m_engine.GetAlarmTreeTask()->channels[0].telvalarm[24], 1);

    // The command carries 0 as its id, yet the note must name task 1000.
    PostAlarmCommand(&m_engine, AlarmCmd::TreeTaskChanged, 0, 1);
    Drain();
    const std::vector<Note> notes = TakeNotes();
    // Earlier rearms left notes too, so the checks count back from the end. Without this assert,
    // size() - 2 would wrap around on a shorter list, as the size is unsigned.
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[notes.size() - 2].code, 1530u);
    EXPECT_EQ(notes[notes.size() - 2].rec.param1, 1000);
    EXPECT_EQ(notes.back().code, 1538u);
}

TEST_F(EngineTest, StoppingATaskKeepsTheTypesOtherRunningTasksArm)
{
    tagAlarmParam telv = Channel(2, "telv-9", 6, kAlarmKindTelv, ALARM_BIT_EXTERNAL);
    telv.telvalarm[0] = 1;   // 100, also armed by task 8
    telv.telvalarm[24] = 1;  // 401, only this task
    tagAlarmParam telvOther = Channel(5, "telv-9", 6, kAlarmKindTelv, ALARM_BIT_EXTERNAL);
    telvOther.telvalarm[0] = 1;
    // Stopping task 7 must switch off only what nobody else in use holds. Of its types 3 and 1 on
    // dev-1/2 and 2, 100 and 401 on telv-9/6, that leaves 1 and 401.
    m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 1,
                                     {Channel(1, "dev-1", 2, 3, ALARM_BIT_MOTION | ALARM_BIT_VIDEO_LOSS), telv})},
                            {8, Task(8, QStringLiteral("Yard"), 1, {telvOther})},
                            {9, Task(9, QStringLiteral("Idle"), 0, {Channel(6, "dev-1", 2, 3, ALARM_BIT_VIDEO_LOSS)})}});
    m_engine.SetDeviceAlarmType("dev-1", 2, 3, 3, 1, 1);  // task 1000 holds motion
    TakeTrace();

    PostAlarmCommand(&m_engine, AlarmCmd::SwitchTask, 7, 0);
    Drain();
    EXPECT_EQ(Without(Without(TakeTrace(), "ntf"), "req"),
              (std::vector<std::string> {"sub 1 dev-1/2 c1 off", "sub 401 telv-9/6 c3 off"}))
        << "motion stays for task 1000, type 2 and 100 for task 8; a stopped task counts for nothing";
    // Stopping a task must not touch the choice stored in the device tree.
    EXPECT_EQ(m_engine.GetAlarmTreeTask()->channels[0].alarmtype, ALARM_BIT_MOTION);

    // Task 7 is no longer in use, so its flags protect nothing now: type 2 and 100 lose their last
    // holder and go off.
    PostAlarmCommand(&m_engine, AlarmCmd::SwitchTask, 8, 0);
    Drain();
    EXPECT_EQ(Without(Without(TakeTrace(), "ntf"), "req"),
              (std::vector<std::string> {"sub 2 telv-9/6 c3 off", "sub 100 telv-9/6 c3 off"}));
}

// ---- plans ----

class PlanScheduleTest : public EngineTest {
protected:
    // Each test starts with task 7 stopped and a running plan whose single row covers 08:00:00 to
    // 18:00:00.
    PlanScheduleTest()
    {
        m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 0)}});
        AlarmPlan plan;
        plan.id = 5;
        plan.SetName(QStringLiteral("Day"));
        plan.used = 1;
        plan.rows = {Row(7, 8, 0, 0, 18, 0, 0)};
        m_engine.SetAlarmPlans({{5, plan}});
    }

    // A plan row is an AlarmTask whose id names the task to switch. The 2008 date is only a
    // carrier, since the schedule uses just the time of day.
    static AlarmTask Row(int task, int h1, int m1, int s1, int h2, int m2, int s2)
    {
        AlarmTask row;
        row.id = task;
        row.start = CTime(2008, 1, 1, h1, m1, s1).GetTime();
        row.end = CTime(2008, 1, 1, h2, m2, s2).GetTime();
        return row;
    }

    // One pass at the local time of day; the tasks' switches it made ("on", "off" or "").
    std::string PassAt(int h, int m, int s)
    {
        // CTime takes local time parts, so the passes hit the same time of day in any time zone.
        // Taking the trace before the pass drops whatever earlier steps left in it.
        m_clock->SetWallTime(CTime(2024, 1, 15, h, m, s).GetTime());
        TakeTrace();
        m_engine.RunPass();
        std::string made;
        for (const std::string& line : TakeTrace()) {
            // The switches are read from their log requests, 1016 for a start and 1017 for a stop.
            // A pass that made both would return them joined, in trace order.
            if (line.rfind("req 1016", 0) == 0)
                made += "on";
            if (line.rfind("req 1017", 0) == 0)
                made += "off";
        }
        return made;
    }

    int Used()
    {
        // Reads the tasks back from the engine each time, so the result shows what the last pass
        // stored. at() throws if task 7 has gone.
        AlarmTaskMap tasks;
        m_engine.GetAlarmTasks(tasks);
        return tasks.at(7).used;
    }
};

TEST_F(PlanScheduleTest, ATaskStartsOneSecondAfterItsRowAndStopsInItsEndSecond)
{
    EXPECT_EQ(PassAt(7, 59, 59), "");
    EXPECT_EQ(PassAt(8, 0, 0), "");
    // The start is exclusive: 08:00:00 does nothing and 08:00:01 switches on. At 12:00:00 the task
    // is already in use, so no second start is logged.
    EXPECT_EQ(PassAt(8, 0, 1), "on");
    EXPECT_EQ(Used(), 1);
    EXPECT_EQ(PassAt(12, 0, 0), "");
    EXPECT_EQ(PassAt(18, 0, 0), "off");
    EXPECT_EQ(PassAt(18, 0, 1), "");
    EXPECT_EQ(Used(), 0);
}

TEST_F(PlanScheduleTest, ALatePassStillStopsTheTaskAndAClockSetBackDoesNotRepeat)
{
    // The start needs only a time inside the window, so a first pass almost ten hours after
    // 08:00:00 still switches on. The stop instead looks for the end second between the previous
    // pass and this one.
    EXPECT_EQ(PassAt(17, 59, 58), "on");
    EXPECT_EQ(PassAt(18, 0, 3), "off") << "the end second lies between the passes";
    EXPECT_EQ(PassAt(17, 0, 0), "on") << "set back into the window";
    EXPECT_EQ(PassAt(17, 0, 0), "") << "the same second is checked once";
}

TEST_F(PlanScheduleTest, AWindowAcrossMidnightNeverStartsButItsEndStops)
{
    AlarmPlanMap plans;
    m_engine.GetAlarmPlans(plans);
    // On one date the start, 22:00, lies after the end, 06:00, so no time is inside the window.
    // The map is a copy, and the change takes effect only through SetAlarmPlans.
    plans.at(5).rows = {Row(7, 22, 0, 0, 6, 0, 0)};
    m_engine.SetAlarmPlans(plans);
    EXPECT_EQ(PassAt(23, 0, 0), "");
    EXPECT_EQ(PassAt(3, 0, 0), "");
    // The task is marked as in use by hand, as the plan never started it. The last pass was at
    // 03:00:00, so the one at 06:00:00 reaches the end second.
    m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 1)}});
    EXPECT_EQ(PassAt(6, 0, 0), "off");
}

TEST_F(PlanScheduleTest, SwitchingThePlanLogsItAndStoppingItKeepsItsTasks)
{
    PassAt(9, 0, 0);
    ASSERT_EQ(Used(), 1);
    // Drops the notes from starting the task, so the single 1542 below belongs to plan 5 and shows
    // that plan 6 raised none.
    TakeNotes();
    PostAlarmCommand(&m_engine, AlarmCmd::SwitchPlan, 5, 0);
    PostAlarmCommand(&m_engine, AlarmCmd::SwitchPlan, 6, 1);  // no such plan
    Drain();
    EXPECT_EQ(Text(m_logic.Requests().back().logText, 256), "Stop project:Day");
    EXPECT_EQ(m_logic.Requests().back().code, 1022u);
    EXPECT_EQ(TakeNoteCodes(), (std::vector<std::string> {"1542"}));
    EXPECT_EQ(Used(), 1);
    EXPECT_EQ(PassAt(18, 0, 0), "") << "a stopped plan switches nothing";
}

TEST_F(PlanScheduleTest, RowsOfDeletedTasksAreSkippedAndPrunedAndNamesFollowTheirTask)
{
    AlarmPlanMap plans;
    m_engine.GetAlarmPlans(plans);
    AlarmTask stale = Row(7, 8, 0, 0, 18, 0, 0);
    stale.SetName(QStringLiteral("old name"));
    // The row for the missing task 9 comes first, so the "on" below also shows that skipping it
    // does not end the pass before task 7's row.
    plans.at(5).rows = {Row(9, 8, 0, 0, 18, 0, 0), stale};
    m_engine.SetAlarmPlans(plans);
    EXPECT_EQ(PassAt(9, 0, 0), "on");
    m_engine.PrunePlanRows();
    // The local map still holds the rows as they were set, so it must be filled again to see the
    // pruning.
    m_engine.GetAlarmPlans(plans);
    ASSERT_EQ(plans.at(5).rows.size(), 1u);
    EXPECT_EQ(plans.at(5).rows[0].id, 7);
    EXPECT_EQ(plans.at(5).rows[0].Name(), QStringLiteral("Gate"));
}

TEST(PlanRowWindow, TheWindowIsTheRowsTimeOfDayOnTheGivenDate)
{
    AlarmTask row;
    // The start moves one second on and carries, from 10:15:59 to 10:16:00, while the end stays as
    // it is. The 03:00:00 passed in supplies only its date.
    row.start = CTime(2008, 1, 1, 10, 15, 59).GetTime();
    row.end = CTime(2008, 1, 1, 23, 59, 59).GetTime();
    const auto w = PlanRowWindow(row, CTime(2024, 1, 15, 3, 0, 0).GetTime());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->start, CTime(2024, 1, 15, 10, 16, 0).GetTime());
    EXPECT_EQ(w->end, CTime(2024, 1, 15, 23, 59, 59).GetTime());
}
