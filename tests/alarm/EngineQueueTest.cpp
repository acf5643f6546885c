// The engine's queues, its worker's waiting, the delayed and the exit save, the accessors,
// the id tables and the packing of its notifications.
#include "tests/alarm/EngineFixture.h"

#include "core/MsgWnd.h"

#include <QFile>
#include <QFileInfo>

using namespace alarmtest;

namespace {

// Sets the global flag for one scope and puts the old value back. As a local of a test body it
// ends before the fixture's destructor stops the engine.
class OrganisationLoaded {
public:
    explicit OrganisationLoaded(BYTE value) : m_previous(g_bOrganizationLoaded.load()) { g_bOrganizationLoaded = value; }
    ~OrganisationLoaded() { g_bOrganizationLoaded = m_previous; }

private:
    BYTE m_previous;
};

}  // namespace

TEST_F(EngineTest, EachPassRunsOneCommandThenOneEventInQueueOrder)
{
    std::vector<int> seen;
    // An entry is code * 10 + p1. Command 104 with p1 1 gives 1041; a platform alarm has code 100
    // and its type 3 in p1, so both events give 1003.
    m_engine.m_onCommand = [&](const AlarmCommand& c) { seen.push_back(c.code * 10 + c.p1); };
    for (int i = 1; i <= 3; ++i)
        PostAlarmCommand(&m_engine, 104, i, 0);
    for (int i = 1; i <= 2; ++i)
        m_engine.QueueEvent(Alarm(3, 1, "no-rule", i));

    EXPECT_TRUE(m_engine.RunPass());
    EXPECT_EQ(seen, (std::vector<int> {1041, 1003}));
    EXPECT_TRUE(m_engine.RunPass());
    // The third pass finds just the last command and still returns true. The fourth finds both
    // queues empty and returns false.
    EXPECT_TRUE(m_engine.RunPass());
    EXPECT_FALSE(m_engine.RunPass());
    EXPECT_EQ(seen, (std::vector<int> {1041, 1003, 1042, 1003, 1043}));
}

TEST_F(EngineTest, UnknownCodesAreDroppedAndTheNextCommandRuns)
{
    m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 0, {Channel(1, "dev-1", 2, 3, ALARM_BIT_MOTION)})}});
    PostAlarmCommand(&m_engine, 102, 7, 1);
    PostAlarmCommand(&m_engine, 103, 7, 1);
    PostAlarmCommand(&m_engine, AlarmCmd::SwitchTask, 7, 1);
    Drain();
    // Both notes come from SwitchTask: 102 and 103 had the same arguments but left no note and did
    // not block the queue.
    EXPECT_EQ(TakeNoteCodes(), (std::vector<std::string> {"1530", "1538"}));
    AlarmTaskMap tasks;
    m_engine.GetAlarmTasks(tasks);
    EXPECT_EQ(tasks.at(7).used, 1);
}

TEST_F(EngineTest, TheWorkerRunsNothingBeforeTheOrganisationIsLoadedAndThenKeepsTheOrder)
{
    OrganisationLoaded flag(0);
    std::mutex mutex;
    std::vector<int> seen;
    // The callback runs on the worker, hence the lock. It refers to locals that die before the
    // fixture stops the engine, so the queue has to be empty when the body ends.
    m_engine.m_onCommand = [&](const AlarmCommand& c) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(c.p1);
    };
    StartAlarmEngine(&m_engine, QString());
    PostAlarmCommand(&m_engine, 104, 1, 0);
    PostAlarmCommand(&m_engine, 104, 2, 0);
    // Waits until the worker is blocked on the fake clock. Without this, two pending commands
    // could merely mean that the worker had not started yet.
    ASSERT_TRUE(m_clock->AwaitWaiters(1));
    EXPECT_EQ(m_engine.PendingCommands(), 2u);

    g_bOrganizationLoaded = 1;
    // The flag is set before the wake, so the woken worker already sees it.
    m_engine.SetEvent();
    // An empty queue alone could mean that the last command was taken but its callback is still
    // running; the worker waiting again shows that it has finished.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_engine.PendingCommands() == 0 && m_clock->Waiters() == 1; }));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(seen, (std::vector<int> {1, 2}));
}

TEST_F(EngineTest, TwoChangesThreeSecondsApartAreSavedOnceFiveSecondsAfterTheSecond)
{
    UseSettings();
    m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 0)}});
    PostAlarmCommand(&m_engine, AlarmCmd::LoadSettings, 0, 0);  // no file yet: empty settings
    Drain();
    // The load replaced the tasks with empty settings, so the task is set again for ShowTask to
    // find.
    m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 0)}});
    TakeNotes();

    PostAlarmCommand(&m_engine, AlarmCmd::ShowTask, 7, 1);
    Drain();
    m_clock.Advance(3000);
    PostAlarmCommand(&m_engine, AlarmCmd::ShowTask, 7, 0);
    Drain();
    // The second change at 3000 ms moves the save from 5000 to 8000. The next two steps reach
    // 7999, where no file may exist, and then 8000.
    EXPECT_EQ(m_engine.IdleWaitMs(), 5000u);
    m_clock.Advance(4999);
    m_engine.RunPass();
    EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
    m_clock.Advance(1);
    m_engine.RunPass();
    ASSERT_TRUE(QFileInfo::exists(SettingsFile()));
    EXPECT_EQ(TakeNoteCodes(), (std::vector<std::string> {"1549", "1549"})) << "the delayed save tells nobody";

    // With the file removed, a second save would show as the file coming back. An infinite wait
    // means that no save is pending.
    QFile::remove(SettingsFile());
    EXPECT_EQ(m_engine.IdleWaitMs(), INFINITE);
    m_clock.Advance(60000);
    m_engine.RunPass();
    EXPECT_FALSE(QFileInfo::exists(SettingsFile())) << "saved once";
}

TEST_F(EngineTest, TheIdleWorkerWaitsOnTheProgramClockUntilTheSaveIsDue)
{
    OrganisationLoaded flag(1);
    UseSettings();
    StartAlarmEngine(&m_engine, QString());
    PostAlarmCommand(&m_engine, AlarmCmd::LoadSettings, 0, 0);
    // The clock may be advanced only once the worker is waiting on it, so each step here waits for
    // the command's effect and for the waiter.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_engine.SettingsLoaded() && m_clock->Waiters() == 1; }));
    m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 0)}});
    PostAlarmCommand(&m_engine, AlarmCmd::ShowTask, 7, 1);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_engine.PendingCommands() == 0 && m_clock->Waiters() == 1; }));
    m_clock.Advance(4999);
    ASSERT_TRUE(m_clock->AwaitWaiters(1));
    EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
    m_clock.Advance(1);
    // The worker writes the file on its own thread, so the test has to poll for it after the last
    // millisecond.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return QFileInfo::exists(SettingsFile()); }));
}

// The three cases share one engine and depend on their order: the first needs an engine that has
// never loaded, the second one whose load has failed. Saving in either state would replace a
// user's file with settings that did not come from it.
TEST_F(EngineTest, TheExitSaveWritesOnlyAfterALoad)
{
    OrganisationLoaded flag(1);
    UseSettings();
    {
        SCOPED_TRACE("no load ran");
        m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 0)}});
        m_engine.RunExitSave();
        EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
        EXPECT_TRUE(TakeNoteCodes().empty());
    }
    {
        SCOPED_TRACE("a damaged file failed to load");
        m_dir.writeFile(QStringLiteral("Alarm/admin-10.0.0.5.orvaalarm"), "<Alarm><Task id=");
        PostAlarmCommand(&m_engine, AlarmCmd::LoadSettings, 0, 0);
        Drain();
        m_engine.RunExitSave();
        // The damaged file has to keep its exact bytes, so that its content is not lost to an exit
        // save.
        EXPECT_EQ(m_dir.readFile(QStringLiteral("Alarm/admin-10.0.0.5.orvaalarm")), QByteArray("<Alarm><Task id="));
    }
    {
        SCOPED_TRACE("a missing file loads as empty settings");
        QFile::remove(SettingsFile());
        PostAlarmCommand(&m_engine, AlarmCmd::LoadSettings, 0, 0);
        Drain();
        TakeNotes();
        m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 0)}});
        StartAlarmEngine(&m_engine, QString());
        ASSERT_TRUE(m_clock->AwaitWaiters(1));
        // The first two cases call RunExitSave directly; here stopping the started worker has to
        // lead to the save.
        m_engine.Stop();
        EXPECT_TRUE(m_dir.readFile(QStringLiteral("Alarm/admin-10.0.0.5.orvaalarm")).contains("Gate"));
    }
}

TEST_F(EngineTest, TheDeviceTreeTaskNeverCrossesTheAccessors)
{
    m_engine.SetDeviceAlarmType("dev-1", 2, 3, 3, 1, 1);
    // The intruder uses the reserved id and has to be dropped on the way in. The stale entry 99
    // checks the way out: GetAlarmTasks replaces the caller's map instead of adding to it.
    AlarmTask intruder = Task(ALARM_TREE_TASK_ID, QStringLiteral("intruder"), 0);
    m_engine.SetAlarmTasks({{1, Task(1, QStringLiteral("Gate"), 1)}, {ALARM_TREE_TASK_ID, intruder}});
    AlarmTaskMap tasks {{99, Task(99, QStringLiteral("stale"), 0)}};
    m_engine.GetAlarmTasks(tasks);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks.begin()->first, 1);
    const auto tree = m_engine.GetAlarmTreeTask();
    ASSERT_TRUE(tree.has_value());
    // The old name shows that the intruder did not overwrite the device-tree task.
    EXPECT_EQ(tree->Name(), QStringLiteral("ALARMTREETASK"));
    EXPECT_EQ(tree->channels.size(), 1u);

    m_engine.SetAlarmTasks({});
    EXPECT_TRUE(m_engine.GetAlarmTreeTask().has_value()) << "an editor's empty map keeps the device-tree task";
}

TEST_F(EngineTest, IdsRunOutAtTheLastAndAreGivenLowestFirstAfterARebuild)
{
    std::vector<tagAlarmParam> all;
    for (int id = 1; id <= 9999; ++id)
        all.push_back(Channel(id, "dev-1", id, 3, ALARM_BIT_MOTION));
    m_engine.SetAlarmTasks({{1, Task(1, QStringLiteral("All"), 0, all)}});
    PostAlarmCommand(&m_engine, AlarmCmd::RebuildChannelIds, 0, 0);
    // There is no Drain before this call, so the rebuild has to take effect within
    // PostAlarmCommand. With ids 1 to 9999 in use, the allocation returns -1.
    EXPECT_EQ(AllocAlarmChannelId(), -1);

    // The higher index goes first. Erasing id 2 first would move id 5 to index 3, and index 4
    // would then remove id 6.
    all.erase(all.begin() + 4);  // id 5
    all.erase(all.begin() + 1);  // id 2
    m_engine.SetAlarmTasks({{1, Task(1, QStringLiteral("All"), 0, all)}});
    PostAlarmCommand(&m_engine, AlarmCmd::RebuildChannelIds, 0, 0);
    EXPECT_EQ(AllocAlarmChannelId(), 2);
    Drain();  // the queued rebuild (if any) must not free id 2 again
    EXPECT_EQ(AllocAlarmChannelId(), 5);
    EXPECT_EQ(AllocAlarmChannelId(), -1);

    AlarmRelate rule = Rule("dev-1", 1, 3, 3, 0, {Camera(1, "dome", 0, "1", 0), Camera(2, "dome", 1, "2", 0)});
    rule.id = 1;
    rule.cameras[0].id = 1;
    // Camera had put the window number 2 here. Changing it to 3 leaves a gap, so the next camera
    // ids are 2 and then 4. Rule ids are counted apart, so 2 is free there as well.
    rule.cameras[1].id = 3;
    m_engine.CopyAlarmRelations({rule});
    PostAlarmCommand(&m_engine, AlarmCmd::RebuildRelationIds, 0, 0);
    EXPECT_EQ(AllocAlarmRelateId(), 2);
    EXPECT_EQ(AllocRelateChannelId(), 2);
    EXPECT_EQ(AllocRelateChannelId(), 4);
}

namespace {

// Reads by byte offset instead of by member, so the test pins the record's layout. memcpy avoids
// alignment and aliasing trouble; the offset plus the size of T must stay within the record.
template <typename T>
T At(const LogicNotify& rec, std::size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&rec) + offset, sizeof value);
    return value;
}

std::string TextAt(const LogicNotify& rec, std::size_t offset)
{
    // The text fields are 256 bytes wide, which is why they start at 48, 304 and 560.
    return Text(reinterpret_cast<const char*>(&rec) + offset, 256);
}

}  // namespace

TEST(AlarmNotifyPacking, RecordsLandAtTheirBytes)
{
    // The numbers all differ, so a value packed from the wrong field shows up. p1 is 11 and p2 is
    // 22.
    AlarmCommand c = MakeAlarmCommand(0, 11, 22);
    std::strcpy(c.deviceId, "dev-1");
    std::strcpy(c.text1, "2024-01-15 08:00:00");
    std::strcpy(c.text2, "yuyan");
    // A negative channel checks the sign extension: the eight bytes at offset 32 have to read as
    // -1.
    c.channel = -1;
    c.state = 44;
    c.deviceClass = 55;
    c.linkedChannels = 66;
    c.spare = 77;
    struct Row {
        UINT code;
        std::vector<std::pair<std::size_t, std::int64_t>> ints;  // offset, value (32-bit below 32)
        std::vector<std::pair<std::size_t, std::string>> texts;
    };
    // One command packs differently by code. State 44 lands at byte 40 for 1536 but at byte 20 for
    // 1537 and 1551. The extra 9 lands at byte 12, except for 1552, which has the device class 55
    // there.
    const Row rows[] = {
        {1536, {{0, 1536}, {8, 11}, {12, 9}, {16, 55}, {20, 66}, {24, 77}, {32, -1}, {40, 44}},
         {{48, "dev-1"}, {304, "2024-01-15 08:00:00"}, {560, "yuyan"}}},
        {1537, {{8, 11}, {12, 9}, {16, 55}, {20, 44}, {24, 0}, {32, -1}, {40, 0}},
         {{48, "dev-1"}, {304, "2024-01-15 08:00:00"}, {560, ""}}},
        {1551, {{8, 11}, {12, 9}, {16, 55}, {20, 44}, {24, 0}, {32, -1}, {40, 0}},
         {{48, "dev-1"}, {304, "2024-01-15 08:00:00"}, {560, ""}}},
        {1552, {{8, 11}, {12, 55}, {16, 0}, {20, 0}, {24, 0}, {32, -1}, {40, 22}},
         {{48, "dev-1"}, {304, "2024-01-15 08:00:00"}, {560, "yuyan"}}},
    };
    // 1552 can carry a copy of the linked channels, and 66 is not a real memory handle, so this
    // row gets a command without one. 1536 just passes the number on at byte 20.
    AlarmCommand plain = c;
    plain.linkedChannels = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const LogicNotify rec = BuildAlarmUiNotify(row.code, row.code == 1552 ? &plain : &c, 9);
        for (const auto& [offset, value] : row.ints) {
            if (offset < 32)
                EXPECT_EQ(At<std::int32_t>(rec, offset), value) << "byte " << offset;
            else
                EXPECT_EQ(At<std::int64_t>(rec, offset), value) << "byte " << offset;
        }
        for (const auto& [offset, text] : row.texts)
            EXPECT_EQ(TextAt(rec, offset), text) << "byte " << offset;
    }

    // 1545 with linked channels: its own copy of them at byte 16, the count at byte 40.
    AlarmRelateChannel cams[2] = {Camera(1, "dome-1", 0, "3", 1), Camera(2, "dome-2", 1, "0", 0)};
    AlarmCommand linked = c;
    // p2 holds the number of cameras and has to agree with the block, which is two records long.
    linked.p2 = 2;
    linked.linkedChannels = NewMemoryCopy(cams, sizeof cams);
    const LogicNotify rec = BuildAlarmUiNotify(1545, &linked, 0);
    EXPECT_EQ(At<std::int32_t>(rec, 12), 55);
    EXPECT_EQ(At<std::int64_t>(rec, 40), 2);
    ASSERT_NE(rec.payload, 0u);
    // The record has a block of its own, so the two handles are freed separately below.
    EXPECT_NE(rec.payload, linked.linkedChannels);
    EXPECT_STREQ(ResolveMemoryAs<AlarmRelateChannel>(rec.payload)[1].devid, "dome-2");
    DeleteMemory(rec.payload);
    DeleteMemory(linked.linkedChannels);

    // For 1530 the pointer argument is itself the number: 7 is cast to a pointer, never followed,
    // and lands at byte 8.
    const LogicNotify value = BuildAlarmUiNotify(1530, reinterpret_cast<const void*>(std::intptr_t(7)), 1);
    EXPECT_EQ(At<std::int32_t>(value, 8), 7);
    EXPECT_EQ(At<std::int32_t>(value, 12), 1);
}
