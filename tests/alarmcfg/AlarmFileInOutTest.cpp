/*
 * Saves alarm tasks, plans, rules and global options to files and reads them back, checking exact
 * bytes, limits and the handling of damaged input. The expected images are built by hand from
 * offsets, so a layout change made alike in writer and reader is still noticed. SaveBytes takes
 * the write path through a file on disk, LoadBytes the read path from memory, and several tests
 * alter the bytes in between. Saving and loading also touch id tables that outlive a single
 * container, so each test starts with them cleared. The last tests cover the file handling itself:
 * replacement on close, permissions and missing files.
 */
#include "AlarmTestData.h"

#include "alarmcfg/AlarmFileInOut.h"
#include "alarmcfg/AlarmGlobalFileInOut.h"
#include "alarmcfg/AlarmIdTable.h"
#include "alarmcfg/AlarmPlanFileInOut.h"
#include "alarmcfg/AlarmRelateFileInOut.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace alarmtest;

namespace {

// Gives each test its own program folder and cleared id tables. The helpers are templates because
// the containers share their calls but differ in the data they hold.
class AlarmFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saving marks ids as used, so ids left by an earlier test would make the IsUsed checks
        // pass or fail for the wrong reason.
        TaskChannelIdTable().Clear();
        RelationIdTable().Clear();
        LinkedCameraIdTable().Clear();
    }

    // Saves a container the way the engine does and returns the file's bytes.
    template <typename File, typename Data>
    QByteArray SaveBytes(File& file, const Data& data, bool* result = nullptr)
    {
        // Every save uses the same path. The old file is removed first, so bytes of a previous
        // save can't be taken for the result of this one.
        const QString path = m_dir.file(QStringLiteral("Alarm/out.orvaa"));
        QFile::remove(path);
        file.SetMode(ALARM_FILE_MODE_WRITE);
        EXPECT_TRUE(file.Open(path, "wb+"));
        file.SetData(data);
        const bool saved = file.Save();
        if (result)
            *result = saved;
        // The file must be closed before it is read, since the written bytes reach the path only
        // then. Closing also resets the mode, so a container used again needs SetMode first.
        file.Close();
        EXPECT_EQ(file.GetMode(), ALARM_FILE_MODE_NONE);
        return m_dir.readFile(QStringLiteral("Alarm/out.orvaa"));
    }

    // Loads from memory, so damaged bytes need no file. The data is fetched only after a
    // successful load; on failure the caller's container keeps what it held, which the truncation
    // test relies on.
    template <typename File, typename Data>
    bool LoadBytes(File& file, const QByteArray& bytes, Data& data)
    {
        file.SetMode(ALARM_FILE_MODE_READ);
        EXPECT_TRUE(file.OpenBuffer(bytes));
        const bool loaded = file.Load();
        if (loaded)
            file.GetData(data);
        file.Close();
        return loaded;
    }

    testsupport::TempProgramDir m_dir;

public:
    // Writing any file creates the Alarm folder. Open does not create missing folders, so without
    // this the first save would fail.
    AlarmFileTest() { m_dir.writeFile(QStringLiteral("Alarm/.keep"), QByteArray()); }
};

// Header of task, plan and rule files: a 32-byte tag, 256 ids from 32, 256 block offsets from 1056
// (32 + 256 * 4), the count at 2080, and the first block at 2084. Global options use a shorter
// header, built in their own test.
QByteArray Header(const char* tag, int count)
{
    QByteArray h(2084, '\0');
    PutText(h, 0, tag);
    PutLe(h, 2080, count);
    return h;
}

// Fixes the task layout byte by byte: a 64-byte block followed directly by its channels of 116
// bytes each. One task with one channel gives 2084 + 64 + 116 = 2264 bytes.
TEST_F(AlarmFileTest, TaskFileGoldenBytes)
{
    AlarmTaskMap tasks;
    AlarmTask task = Task(1, QStringLiteral("T1"));
    task.used = 1;
    task.start = 1199116800;
    task.end = 1199203140;
    task.channels.push_back(Channel(5, "dev1", 2));
    tasks[1] = task;

    CAlarmFileInOut file;
    bool saved = false;
    const QByteArray bytes = SaveBytes(file, tasks, &saved);
    EXPECT_TRUE(saved);

    QByteArray expected = Header("AlarmTask", 1);
    PutLe(expected, 32, 1);      // slot 0 id
    PutLe(expected, 1056, 2084); // slot 0 offset
    QByteArray block(64, '\0');
    PutLe(block, 0, 1);
    PutText(block, 4, "T1");
    // The channel count stands at 36, before the used flag at 40. Both are 1 here, so the two
    // can't be told apart by value.
    PutLe(block, 36, 1);
    PutLe(block, 40, 1);
    // The times take 8 bytes each and start at 48; the 4 bytes from 44 stay zero. The span is
    // 86340 seconds, 23 hours and 59 minutes.
    PutLe(block, 48, 1199116800, 8);
    PutLe(block, 56, 1199203140, 8);
    QByteArray channel(116, '\0');
    PutText(channel, 0, "D");
    PutText(channel, 32, "C");
    PutText(channel, 64, "dev1");
    PutLe(channel, 96, 2);
    PutLe(channel, 100, 3);
    PutLe(channel, 104, 5);
    PutLe(channel, 108, 0x10001);
    PutLe(channel, 112, 7);
    // Compared as hex, so a mismatch prints readable bytes.
    EXPECT_EQ(bytes.toHex(), (expected + block + channel).toHex());
    // The table was empty at the start, so it is the save that registered the channel's id.
    EXPECT_TRUE(TaskChannelIdTable().IsUsed(5));

    AlarmTaskMap loaded;
    CAlarmFileInOut reader;
    ASSERT_TRUE(LoadBytes(reader, bytes, loaded));
    ASSERT_EQ(loaded.size(), 1u);
    const AlarmTask& back = loaded.at(1);
    EXPECT_EQ(back.Name(), QStringLiteral("T1"));
    EXPECT_EQ(back.used, 1);
    EXPECT_EQ(back.change, 1);
    EXPECT_EQ(back.show, 0);
    EXPECT_EQ(back.end, 1199203140);
    ASSERT_EQ(back.channels.size(), 1u);
    EXPECT_EQ(AlarmText(back.channels[0].devid), QByteArray("dev1"));
    EXPECT_EQ(back.channels[0].alarmtype, 0x10001u);
    EXPECT_EQ(back.channels[0].chlid, 0);  // not kept in this file
}

// Task 3 is added first but written second, at 2084 + 64, because slots follow the ids and not the
// order of insertion.
TEST_F(AlarmFileTest, TaskFileWritesAscendingIdsAndOnlyValidChannels)
{
    AlarmTaskMap tasks;
    tasks[3] = Task(3, QStringLiteral("three"));
    tasks[1] = Task(1, QStringLiteral("one"));
    // Only id 5 is written. Ids 0 and 12000 are out of range and are left out of the stored
    // channel count as well, so a reader doesn't expect three channels.
    for (int id : {5, 0, 12000})
        tasks[3].channels.push_back(Channel(id, "d", 1));
    CAlarmFileInOut file;
    const QByteArray bytes = SaveBytes(file, tasks);
    EXPECT_EQ(GetLe32(bytes, 32), 1);
    EXPECT_EQ(GetLe32(bytes, 36), 3);
    EXPECT_EQ(GetLe32(bytes, 1056), 2084);
    EXPECT_EQ(GetLe32(bytes, 1060), 2084 + 64);
    EXPECT_EQ(GetLe32(bytes, 2080), 2);
    EXPECT_EQ(GetLe32(bytes, 2084 + 64 + 36), 1);  // channel count of task 3
    EXPECT_EQ(bytes.size(), 2084 + 64 + 64 + 116);

    AlarmTaskMap loaded;
    CAlarmFileInOut reader;
    ASSERT_TRUE(LoadBytes(reader, bytes, loaded));
    ASSERT_EQ(loaded.at(3).channels.size(), 1u);
    EXPECT_EQ(loaded.at(3).channels[0].id, 5);
}

// A plan is a 44-byte block followed by its rows, each in the 64-byte form of a task block.
TEST_F(AlarmFileTest, PlanFileGoldenBytes)
{
    AlarmPlanMap plans;
    AlarmPlan plan;
    plan.id = 4;
    plan.SetName(QStringLiteral("P"));
    plan.used = 1;
    AlarmTask row = Task(1, QStringLiteral("T1"));
    row.used = 1;  // not kept for rows
    row.channels.push_back(Channel(5, "d", 1));
    plan.rows.push_back(row);
    plans[4] = plan;

    CAlarmPlanFileInOut file;
    const QByteArray bytes = SaveBytes(file, plans);
    QByteArray expected = Header("AlarmPlan", 1);
    PutLe(expected, 32, 4);
    PutLe(expected, 1056, 2084);
    QByteArray block(44, '\0');
    PutLe(block, 0, 4);
    PutText(block, 4, "P");
    PutLe(block, 36, 1);
    PutLe(block, 40, 1);
    // The row's channel count at 36 and used flag at 40 stay zero, although the row in memory has
    // a channel and is used. A count of 1 here would announce a channel that isn't written.
    QByteArray rowBlock(64, '\0');
    PutLe(rowBlock, 0, 1);
    PutText(rowBlock, 4, "T1");
    PutLe(rowBlock, 48, row.start, 8);
    PutLe(rowBlock, 56, row.end, 8);
    EXPECT_EQ(bytes.toHex(), (expected + block + rowBlock).toHex());

    AlarmPlanMap loaded;
    CAlarmPlanFileInOut reader;
    ASSERT_TRUE(LoadBytes(reader, bytes, loaded));
    ASSERT_EQ(loaded.at(4).rows.size(), 1u);
    EXPECT_EQ(loaded.at(4).rows[0].Name(), QStringLiteral("T1"));
    EXPECT_TRUE(loaded.at(4).rows[0].channels.empty());
    EXPECT_EQ(loaded.at(4).used, 1);
}

// This header has 32 slots instead of 256 and no count: ids from 32, offsets from 160 (32 + 32 *
// 4), first block at 288. Each block is 352 bytes, and the two TV targets add nothing to the file.
TEST_F(AlarmFileTest, GlobalFileGoldenBytesAndNoTvTargets)
{
    AlarmGlobal global = Global(3);
    global.tvs.resize(2);
    CAlarmGlobalFileInOut file;
    const QByteArray bytes = SaveBytes(file, AlarmGlobalVector{global});

    QByteArray expected(288, '\0');
    PutText(expected, 0, "AlarmGlobal");
    PutLe(expected, 32, 3);
    PutLe(expected, 160, 288);
    QByteArray block(352, '\0');
    PutLe(block, 0, 3);
    PutLe(block, 4, 0x3);
    PutLe(block, 8, 0x10001);  // the sound flag word comes first
    PutLe(block, 12, 2);       // then its mode
    PutText(block, 16, "a.wav");
    PutLe(block, 272, 0x2);
    PutLe(block, 276, 20);
    PutLe(block, 280, 7);
    PutLe(block, 284, 0x1);
    PutLe(block, 288, 1);
    PutLe(block, 296, 4);
    PutLe(block, 300, 9);
    PutText(block, 304, "x");
    EXPECT_EQ(bytes.toHex(), (expected + block).toHex());

    AlarmGlobalVector loaded;
    CAlarmGlobalFileInOut reader;
    ASSERT_TRUE(LoadBytes(reader, bytes, loaded));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded[0].tvs.empty());
    EXPECT_EQ(loaded[0].sound.Mode(), ALARM_MODE_FIX_SECOND);
    EXPECT_TRUE(loaded[0].sound.UsesSoundFile());
    EXPECT_EQ(loaded[0].video.Seconds(), 20);
    EXPECT_EQ(AlarmText(loaded[0].sound.szParam10), QByteArray("a.wav"));
    EXPECT_EQ(loaded[0].nparam2, 9);
}

// A rule is a 124-byte block followed by its linked cameras of 148 bytes each. The cds and tvs set
// here leave no trace in the file, not even a count.
TEST_F(AlarmFileTest, RuleFileGoldenBytes)
{
    AlarmRelate rule = Rule(7);
    rule.cameras.push_back(Camera(2));
    rule.cds = {1, 2};
    rule.tvs.resize(1);
    CAlarmRelateFileInOut file;
    const QByteArray bytes = SaveBytes(file, AlarmRelateVector{rule});

    QByteArray expected = Header("AlarmRelation", 1);
    PutLe(expected, 32, 7);
    PutLe(expected, 1056, 2084);
    QByteArray block(124, '\0');
    PutLe(block, 0, 7);
    PutText(block, 4, "dev1");
    PutLe(block, 36, 1);
    PutLe(block, 40, 11);
    PutText(block, 44, "D");
    PutText(block, 76, "C");
    PutLe(block, 108, 3);
    PutLe(block, 112, 3);
    PutLe(block, 116, 0x9);
    // The number of cameras that follow, the last field of the block.
    PutLe(block, 120, 1);
    QByteArray camera(148, '\0');
    PutLe(camera, 0, 2);
    PutText(camera, 4, "cam");
    PutLe(camera, 36, 4);
    PutLe(camera, 40, 12);
    PutText(camera, 44, "CD");
    PutText(camera, 76, "CC");
    PutText(camera, 108, "5");
    PutLe(camera, 140, 3);
    PutLe(camera, 144, 1);
    EXPECT_EQ(bytes.toHex(), (expected + block + camera).toHex());
    // A save registers rule ids and camera ids in separate tables.
    EXPECT_TRUE(RelationIdTable().IsUsed(7));
    EXPECT_TRUE(LinkedCameraIdTable().IsUsed(2));

    AlarmRelateVector loaded;
    CAlarmRelateFileInOut reader;
    ASSERT_TRUE(LoadBytes(reader, bytes, loaded));
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_EQ(loaded[0].cameras.size(), 1u);
    EXPECT_EQ(AlarmText(loaded[0].cameras[0].point), QByteArray("5"));
    // The camera's department name has no place in the 148 bytes and comes back empty.
    EXPECT_EQ(AlarmText(loaded[0].cameras[0].depname), QByteArray());
    EXPECT_TRUE(loaded[0].cds.empty());
    EXPECT_TRUE(loaded[0].tvs.empty());
}

// Entries beyond the last slot are dropped and make Save return false, but the file is still
// written and can be loaded.
TEST_F(AlarmFileTest, SlotLimits)
{
    AlarmTaskMap tasks;
    for (int id = 1; id <= 257; ++id)
        tasks[id] = Task(id, QStringLiteral("t"));
    CAlarmFileInOut taskFile;
    // Starts as true, so the check below shows that Save itself reported the failure.
    bool saved = true;
    QByteArray bytes = SaveBytes(taskFile, tasks, &saved);
    EXPECT_FALSE(saved);
    // The header counts all 257 tasks although 256 blocks follow, so the count can't be used as
    // the number of slots to read.
    EXPECT_EQ(GetLe32(bytes, 2080), 257);
    EXPECT_EQ(bytes.size(), 2084 + 256 * 64);
    AlarmTaskMap loaded;
    CAlarmFileInOut reader;
    ASSERT_TRUE(LoadBytes(reader, bytes, loaded));
    EXPECT_EQ(loaded.size(), 256u);
    EXPECT_EQ(loaded.rbegin()->first, 256);

    AlarmGlobalVector globals;
    for (int i = 0; i < 33; ++i)
        globals.push_back(Global(i + 1));
    CAlarmGlobalFileInOut globalFile;
    bytes = SaveBytes(globalFile, globals, &saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(bytes.size(), 288 + 32 * 352);

    // A rule outside 1..1999 takes no slot.
    CAlarmRelateFileInOut ruleFile;
    bytes = SaveBytes(ruleFile, AlarmRelateVector{Rule(2500), Rule(7)}, &saved);
    EXPECT_TRUE(saved);
    // Rule 7 moves up into slot 0 and slot 1 stays empty, yet the count is 2: it includes the
    // skipped rule. Leaving out such a rule doesn't make the save fail, unlike running out of
    // slots.
    EXPECT_EQ(GetLe32(bytes, 32), 7);
    EXPECT_EQ(GetLe32(bytes, 36), 0);
    EXPECT_EQ(GetLe32(bytes, 2080), 2);
}

// Slot i of a task, plan or rule header names the block at `offset`.
void PointSlot(QByteArray& file, int slot, int offset) { PutLe(file, 1056 + 4 * slot, offset); }

// Slot offsets come from the file and may repeat or overlap. Each stretch of bytes already read
// for one slot is refused to later ones, which keeps a small file from growing into many large
// entries.
TEST_F(AlarmFileTest, EachBlockIsReadForOneSlotOnly)
{
    // All 256 slots naming one rule block with three cameras: one rule, not 256.
    AlarmRelate rule = Rule(7);
    rule.cameras = {Camera(1), Camera(2), Camera(3)};
    CAlarmRelateFileInOut ruleFile;
    const QByteArray rules = SaveBytes(ruleFile, AlarmRelateVector{rule});
    QByteArray repeated = rules;
    for (int slot = 0; slot < 256; ++slot)
        PointSlot(repeated, slot, 2084);
    // A slot inside the blocks of another: the first camera read as a rule (its id 1 is a
    // valid rule id).
    QByteArray inside = rules;
    // The first rule covers 2084 to 2084 + 124 + 3 * 148 = 2652, and this offset, 2208, lies
    // within it.
    PointSlot(inside, 1, 2084 + 124);
    for (const QByteArray& bytes : {repeated, inside}) {
        AlarmRelateVector loaded;
        CAlarmRelateFileInOut reader;
        ASSERT_TRUE(LoadBytes(reader, bytes, loaded));
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0].id, 7);
        EXPECT_EQ(loaded[0].cameras.size(), 3u);
    }

    // The same for globals, plans and tasks; a later block of a task's id still replaces the
    // earlier one.
    CAlarmGlobalFileInOut globalFile;
    QByteArray globals = SaveBytes(globalFile, AlarmGlobalVector{Global(3)});
    // Global offsets start at 160, not 1056, so PointSlot doesn't fit here.
    for (int slot = 1; slot < 32; ++slot)
        PutLe(globals, 160 + 4 * slot, 288);
    AlarmGlobalVector loadedGlobals;
    CAlarmGlobalFileInOut globalReader;
    ASSERT_TRUE(LoadBytes(globalReader, globals, loadedGlobals));
    EXPECT_EQ(loadedGlobals.size(), 1u);

    AlarmTaskMap tasks;
    tasks[1] = Task(1, QStringLiteral("first"));
    tasks[1].channels = {Channel(5, "d", 1), Channel(6, "d", 2)};
    tasks[2] = Task(2, QStringLiteral("second"));
    CAlarmFileInOut taskFile;
    QByteArray taskBytes = SaveBytes(taskFile, tasks);
    // The first task takes 64 bytes and two channels of 116, so the second block starts at 2380.
    const int secondBlock = 2084 + 64 + 2 * 116;
    PutLe(taskBytes, secondBlock, 1);  // the second block now holds task 1 as well
    // Slot 2 names the first block again. Were it read a second time, "first" would come after
    // "second" and replace it, so the name checked below also proves that the repeated block is
    // skipped.
    PointSlot(taskBytes, 2, 2084);
    AlarmTaskMap loadedTasks;
    CAlarmFileInOut taskReader;
    ASSERT_TRUE(LoadBytes(taskReader, taskBytes, loadedTasks));
    ASSERT_EQ(loadedTasks.size(), 1u);
    EXPECT_EQ(loadedTasks.at(1).Name(), QStringLiteral("second"));
}

// Each stored count is changed after a good save, and with only one slot in use, refusing it makes
// the whole load fail.
TEST_F(AlarmFileTest, ACountBeyondTheEndOfTheFileIsRefused)
{
    // Each count a little beyond what the rest of the file holds: nothing of that slot is read.
    AlarmRelate rule = Rule(7);
    rule.cameras = {Camera(1)};
    CAlarmRelateFileInOut ruleFile;
    QByteArray rules = SaveBytes(ruleFile, AlarmRelateVector{rule});
    PutLe(rules, 2084 + 120, 2);
    AlarmRelateVector loadedRules;
    CAlarmRelateFileInOut ruleReader;
    EXPECT_FALSE(LoadBytes(ruleReader, rules, loadedRules));

    AlarmTaskMap tasks;
    tasks[1] = Task(1, QStringLiteral("t"));
    tasks[1].channels = {Channel(5, "d", 1)};
    CAlarmFileInOut taskFile;
    QByteArray taskBytes = SaveBytes(taskFile, tasks);
    // At 116 bytes a channel this count asks for about 249 billion bytes, which overflows a 32-bit
    // product; a size check done in 32 bits could let it through.
    PutLe(taskBytes, 2084 + 36, 0x7FFFFFFF);
    AlarmTaskMap loadedTasks;
    CAlarmFileInOut taskReader;
    EXPECT_FALSE(LoadBytes(taskReader, taskBytes, loadedTasks));

    AlarmPlan plan;
    plan.id = 1;
    plan.rows.push_back(Task(3, QStringLiteral("r")));
    CAlarmPlanFileInOut planFile;
    QByteArray planBytes = SaveBytes(planFile, AlarmPlanMap{{1, plan}});
    PutLe(planBytes, 2084 + 36, 2);
    AlarmPlanMap loadedPlans;
    CAlarmPlanFileInOut planReader;
    EXPECT_FALSE(LoadBytes(planReader, planBytes, loadedPlans));
    // A count the file holds exactly still loads.
    PutLe(planBytes, 2084 + 36, 1);
    EXPECT_TRUE(LoadBytes(planReader, planBytes, loadedPlans));
}

// Save returns false for an empty container but still writes a complete header. Load returns false
// for that file too, so its result doesn't tell an empty file from a damaged one.
TEST_F(AlarmFileTest, EmptyContainerWritesAnEmptyHeaderAndFails)
{
    CAlarmFileInOut file;
    bool saved = true;
    const QByteArray bytes = SaveBytes(file, AlarmTaskMap(), &saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(bytes, Header("AlarmTask", 0));
    AlarmTaskMap loaded;
    CAlarmFileInOut reader;
    EXPECT_FALSE(LoadBytes(reader, bytes, loaded));
}

// A cut anywhere fails the whole load, even when earlier blocks are complete, and ids reach the
// shared table only from a load that succeeds.
TEST_F(AlarmFileTest, TruncatedFilesFailSafelyAndKeepTheIdTables)
{
    AlarmTaskMap tasks;
    tasks[1] = Task(1, QStringLiteral("a"));
    tasks[1].channels.push_back(Channel(5, "d", 1));
    tasks[2] = Task(2, QStringLiteral("b"));
    tasks[2].channels.push_back(Channel(6, "d", 1));
    CAlarmFileInOut file;
    const QByteArray whole = SaveBytes(file, tasks);

    // The save above has marked ids 5 and 6 as used. Replacing the set with 42 alone makes a later
    // 5 the sign of a partial load.
    TaskChannelIdTable().Replace({42});
    // The sizes are an empty file, two cuts inside the header (2083 is one byte short), one 30
    // bytes into the second task's block, and one that loses only the last byte of the last
    // channel.
    for (int size : {0, 100, 2083, 2084 + 64 + 116 + 30, int(whole.size()) - 1}) {
        AlarmTaskMap loaded;
        loaded[9] = Task(9, QStringLiteral("kept"));
        CAlarmFileInOut reader;
        EXPECT_FALSE(LoadBytes(reader, whole.left(size), loaded)) << size;
        EXPECT_EQ(loaded.count(9), 1u) << size;  // GetData is not reached
        EXPECT_TRUE(TaskChannelIdTable().IsUsed(42)) << size;
        EXPECT_FALSE(TaskChannelIdTable().IsUsed(5)) << size;
    }

    // Every reader meets a short file the same way.
    const QByteArray zeros(100, '\0');
    AlarmPlanMap plans;
    AlarmGlobalVector globals;
    AlarmRelateVector rules;
    CAlarmPlanFileInOut planFile;
    CAlarmGlobalFileInOut globalFile;
    CAlarmRelateFileInOut ruleFile;
    EXPECT_FALSE(LoadBytes(planFile, zeros, plans));
    EXPECT_FALSE(LoadBytes(globalFile, zeros.left(50), globals));
    EXPECT_FALSE(LoadBytes(ruleFile, zeros, rules));
}

// Without a mode or an open file each call reports failure, false or -1, and Read does so before
// touching its null buffer.
TEST_F(AlarmFileTest, ModesGuardDataAndStreamCalls)
{
    CAlarmFileInOut file;
    AlarmTaskMap tasks;
    tasks[1] = Task(1, QStringLiteral("a"));
    EXPECT_FALSE(file.Save());
    EXPECT_FALSE(file.Load());
    EXPECT_EQ(file.Write("x", 1), -1);
    EXPECT_EQ(file.Read(nullptr, 1), -1);
    EXPECT_EQ(file.Tell(), -1);
    file.SetMode(ALARM_FILE_MODE_READ);
    file.SetData(tasks);  // ignored outside write mode
    AlarmTaskMap out;
    // The entry put in beforehand shows that GetData replaces the contents instead of merging into
    // them.
    out[5] = Task(5, QStringLiteral("x"));
    file.GetData(out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(file.OpenBuffer(QByteArray("abc")));
    EXPECT_FALSE(file.Open(m_dir.file(QStringLiteral("x")), "rb"));  // one file at a time
    file.Close();
}

// Texts are UTF-8 in the records but are converted to the legacy code page in the file. Two
// characters take 4 bytes there, and the fifth byte compared is the closing zero.
TEST_F(AlarmFileTest, TextsAreInTheLegacyCodePage)
{
    AlarmTaskMap tasks;
    tasks[1] = Task(1, QString::fromUtf8("报警"));
    tagAlarmParam channel = Channel(5, "d", 1);
    SetAlarmText(channel.devname, QString::fromUtf8("门口").toUtf8());
    tasks[1].channels.push_back(channel);
    CAlarmFileInOut file;
    const QByteArray bytes = SaveBytes(file, tasks);
    EXPECT_EQ(bytes.mid(2084 + 4, 5).toHex(), QByteArray("b1a8beaf00"));
    EXPECT_EQ(bytes.mid(2084 + 64, 5).toHex(), QByteArray("c3c5bfda00"));

    AlarmTaskMap loaded;
    CAlarmFileInOut reader;
    ASSERT_TRUE(LoadBytes(reader, bytes, loaded));
    EXPECT_EQ(loaded.at(1).Name(), QString::fromUtf8("报警"));
    EXPECT_EQ(AlarmText(loaded.at(1).channels[0].devname), QString::fromUtf8("门口").toUtf8());

    // The owner can choose the client's own code page instead, and the legacy setting
    // moves the default.
    CAlarmFileInOut utf8;
    utf8.SetTextCodePage(CP_ACP);
    const QByteArray own = SaveBytes(utf8, tasks);
    // In UTF-8 the same two characters take 6 bytes, so 7 are compared with the closing zero.
    EXPECT_EQ(own.mid(2084 + 64, 7), QString::fromUtf8("门口").toUtf8() + '\0');
    // The setting is shared with other containers and must be put back. The check in between is an
    // EXPECT, which doesn't leave the test on failure, so the restore is still reached.
    const unsigned legacy = GetLegacyCodePage();
    SetLegacyCodePage(CP_UTF8);
    CAlarmFileInOut following;
    EXPECT_EQ(SaveBytes(following, tasks), own);
    SetLegacyCodePage(legacy);
}

// Until Close the old content stays readable at the path, so an interrupted save doesn't leave
// half a file there.
TEST_F(AlarmFileTest, WritingReplacesTheFileOnlyOnClose)
{
    const QString path = m_dir.file(QStringLiteral("Alarm/keep.orvaa"));
    m_dir.writeFile(QStringLiteral("Alarm/keep.orvaa"), "old");
    CFileInOut file;
    ASSERT_TRUE(file.Open(path, "wb+"));
    EXPECT_EQ(file.Write("new!", 4), 4);
    EXPECT_EQ(m_dir.readFile(QStringLiteral("Alarm/keep.orvaa")), QByteArray("old"));
    file.Close();
    EXPECT_EQ(m_dir.readFile(QStringLiteral("Alarm/keep.orvaa")), QByteArray("new!"));
    EXPECT_FALSE(file.Open(m_dir.file(QStringLiteral("missing/dir/f.orvaa")), "wb+"));
}

TEST_F(AlarmFileTest, AFieldCutInsideACharacterKeepsItsCompleteCharacters)
{
    // The Windows client cut long names to 31 bytes, splitting the 16th GBK character.
    const QString fifteen = QString::fromUtf8("报警报警报警报警报警报警报警报");
    const QByteArray gbk = EncodeCodePage(fifteen, CP_GBK);
    ASSERT_EQ(gbk.size(), 30);
    // 0xBE is the first byte of a two-byte character. With it the text is 31 bytes long and ends
    // in half a character, which the reader must drop without losing the fifteen before it.
    const QByteArray cut = gbk + char(0xBE);
    QByteArray bytes = Header("AlarmTask", 1);
    PutLe(bytes, 32, 1);
    PutLe(bytes, 1056, 2084);
    QByteArray block(64, '\0');
    PutLe(block, 0, 1);
    PutText(block, 4, cut);
    PutLe(block, 36, 1);
    QByteArray channel(116, '\0');
    PutText(channel, 0, cut);   // devname
    PutText(channel, 32, gbk);  // chlname, whole
    PutLe(channel, 104, 5);
    bytes += block + channel;

    AlarmTaskMap loaded;
    CAlarmFileInOut reader;
    ASSERT_TRUE(LoadBytes(reader, bytes, loaded));
    // The task's name isn't bound to a 32-byte field and keeps all fifteen characters.
    EXPECT_EQ(loaded.at(1).Name(), fifteen);
    // A 32-byte field of the records holds ten of these characters in UTF-8.
    EXPECT_EQ(AlarmText(loaded.at(1).channels[0].devname), fifteen.left(10).toUtf8());
    // The length in the file doesn't matter here: ten characters take 30 bytes in UTF-8, an
    // eleventh would need 33. The cut falls between characters.
    EXPECT_EQ(AlarmText(loaded.at(1).channels[0].chlname), fifteen.left(10).toUtf8());
}

// The engine's load: "rb+", or "wb+" when that fails, then Load and Close.
bool EngineLoad(CAlarmFileInOut& file, const QString& path)
{
    file.SetMode(ALARM_FILE_MODE_READ);
    // The second open creates a missing file. Load then finds no header and returns false, so a
    // first start ends as a failed load with an empty file in place.
    if (!file.Open(path, "rb+") && !file.Open(path, "wb+"))
        return false;
    const bool loaded = file.Load();
    file.Close();
    return loaded;
}

// A file without write permission refuses the write mode and keeps both its content and its
// permissions, also when the engine's load falls back to "wb+".
TEST_F(AlarmFileTest, ReadOnlyFilesAreNeverOpenedForWriting)
{
    const QString path = m_dir.file(QStringLiteral("Alarm/ro.orvaa"));
    m_dir.writeFile(QStringLiteral("Alarm/ro.orvaa"), "kept");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    CAlarmFileInOut file;
    EXPECT_FALSE(file.Open(path, "wb+"));
    EXPECT_FALSE(EngineLoad(file, path));
    EXPECT_EQ(m_dir.readFile(QStringLiteral("Alarm/ro.orvaa")), QByteArray("kept"));
    EXPECT_EQ(QFile::permissions(path) & QFileDevice::WriteOwner, 0);
    // Not a file at all.
    m_dir.writeFile(QStringLiteral("Alarm/dir.orvaa/x"), "x");
    EXPECT_FALSE(file.Open(m_dir.file(QStringLiteral("Alarm/dir.orvaa")), "wb+"));
}

TEST_F(AlarmFileTest, AFailedLoadLeavesTheFileAsItWas)
{
    // A write-mode open that writes nothing replaces nothing; a missing file is still created
    // empty, as "wb+" does.
    const QString path = m_dir.file(QStringLiteral("Alarm/t.orvaa"));
    m_dir.writeFile(QStringLiteral("Alarm/t.orvaa"), "short");
    // Known permissions, compared again after the save at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    CAlarmFileInOut file;
    file.SetMode(ALARM_FILE_MODE_READ);
    // In the C library this mode empties the file at once. Here the content must survive, because
    // the engine also uses the mode for loading.
    ASSERT_TRUE(file.Open(path, "wb+"));
    EXPECT_FALSE(file.Load());
    file.Close();
    EXPECT_EQ(m_dir.readFile(QStringLiteral("Alarm/t.orvaa")), QByteArray("short"));
    EXPECT_FALSE(EngineLoad(file, path));
    EXPECT_EQ(m_dir.readFile(QStringLiteral("Alarm/t.orvaa")), QByteArray("short"));

    const QString missing = m_dir.file(QStringLiteral("Alarm/new.orvaa"));
    EXPECT_FALSE(EngineLoad(file, missing));
    EXPECT_TRUE(QFile::exists(missing));
    EXPECT_TRUE(m_dir.readFile(QStringLiteral("Alarm/new.orvaa")).isEmpty());

    // A save replaces the file and keeps its permissions.
    AlarmTaskMap tasks;
    tasks[1] = Task(1, QStringLiteral("t"));
    file.SetMode(ALARM_FILE_MODE_WRITE);
    ASSERT_TRUE(file.Open(path, "wb+"));
    file.SetData(tasks);
    EXPECT_TRUE(file.Save());
    file.Close();
    // The header and one task without channels, 2148 bytes in all.
    EXPECT_EQ(m_dir.readFile(QStringLiteral("Alarm/t.orvaa")).size(), 2084 + 64);
    // Qt reports the owner's rights a second time as those of the current user, so 0600 appears as
    // four flags.
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                            QFileDevice::WriteUser);
}

}  // namespace
