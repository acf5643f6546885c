/*
 * Checks the rules behind the alarm task editor and the Telv picker on plain data, without opening
 * a window. Small builders make tasks and maps, and each test hands them to a rule and compares
 * the result. The cases follow a task's life: a free id and name, the name check, the commit, the
 * request sent, then its channel entries and how they are gathered from a department. Name lengths
 * and one request field depend on the process-wide ANSI code page, so tests that need a certain
 * one set it through a guard. The last test covers the picker's rows and the bytes they turn into.
 */
#include "alarmcfg/ConfigAlarmRules.h"

#include "model/FLNodes.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"

#include <gtest/gtest.h>

namespace {

// Tasks count as stored unless a test says otherwise, so only the edited and deleted ones stand
// out in the cases.
AlarmTask Task(int id, const QString& name, int change = ALARM_CHANGE_STORED)
{
    AlarmTask t;
    t.id = id;
    t.SetName(name);
    t.change = change;
    return t;
}

// Keys each task by its own id, as the rules expect. Of two tasks with the same id the later one
// wins.
AlarmTaskMap Tasks(std::initializer_list<AlarmTask> list)
{
    AlarmTaskMap map;
    for (const AlarmTask& t : list)
        map[t.id] = t;
    return map;
}

// Sets the code page for one scope and puts the old one back at its end, also when an ASSERT
// leaves the test early. The setting is global, so a value left behind would change the tests that
// follow.
struct CodePageGuard {
    explicit CodePageGuard(unsigned cp) : saved(GetAnsiCodePage()) { SetAnsiCodePage(cp); }
    ~CodePageGuard() { SetAnsiCodePage(saved); }
    unsigned saved;
};

TEST(ConfigAlarmRules, NewTaskIdAndName)
{
    const QString prefix = QStringLiteral("Subzone");
    EXPECT_EQ(NextFreeTaskId({}), 0);
    EXPECT_EQ(NewTaskName({}, 0, prefix), QStringLiteral("Subzone1"));
    // Names ending in 1 and 2 are taken by other tasks while id 0 is free.
    const AlarmTaskMap taken = Tasks({Task(1, "Subzone1"), Task(2, "Subzone2")});
    EXPECT_EQ(NextFreeTaskId(taken), 0);
    // The number starts one above the id, here at 1. Subzone1 and Subzone2 are taken by other
    // tasks, so 3 is the first that fits.
    EXPECT_EQ(NewTaskName(taken, 0, prefix), QStringLiteral("Subzone3"));
    // The comparison is case-sensitive.
    EXPECT_EQ(NewTaskName(Tasks({Task(4, "subzone1")}), 0, prefix), QStringLiteral("Subzone1"));

    AlarmTaskMap full;
    // Ids run from 0 to 255, which makes 256 tasks the limit. A full map gives -1, and a gap is
    // filled again.
    for (int id = 0; id <= 255; ++id)
        full[id] = Task(id, QString::number(id));
    EXPECT_EQ(NextFreeTaskId(full), -1);
    full.erase(7);
    EXPECT_EQ(NextFreeTaskId(full), 7);
    // An id above the range also gives -1, even though the low ids are unused.
    EXPECT_EQ(NextFreeTaskId(Tasks({Task(300, "x")})), -1);
}

// The limit is 31 bytes in the ANSI code page, not 31 characters. In GBK the sample character
// takes two bytes: 15 of them make 30 and pass, 16 make 32 and are too long.
TEST(ConfigAlarmRules, NameCheck)
{
    const AlarmTaskMap tasks = Tasks({Task(0, "Hall"), Task(1, "Yard")});
    const QString han = QString(QChar(0x4E2D));
    struct Row {
        unsigned codePage;
        QString name;
        // The task being edited, which is left out when names are compared. With -1 no task is
        // left out, so even "Hall" counts as taken.
        int current;
        TaskNameError expected;
    } rows[] = {
        {CP_UTF8, QString(31, 'a'), 0, TaskNameError::None},
        {CP_UTF8, QString(32, 'a'), 0, TaskNameError::TooLong},
        {CP_GBK, han.repeated(15), 0, TaskNameError::None},
        {CP_GBK, han.repeated(16), 0, TaskNameError::TooLong},
        {CP_UTF8, "Hall", 0, TaskNameError::None},   // its own name
        {CP_UTF8, "Yard", 0, TaskNameError::Exists},  // another task's
        {CP_UTF8, "yard", 0, TaskNameError::None},   // case differs
        {CP_UTF8, "Hall", -1, TaskNameError::Exists},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // Set for each row, before the check, because the same name can pass in one code page and
        // fail in another.
        CodePageGuard cp(row.codePage);
        EXPECT_EQ(CheckTaskName(tasks, row.current, row.name), row.expected);
    }
}

TEST(ConfigAlarmRules, CommitStoresEditsAndDropsDeletedTasks)
{
    AlarmTaskMap tasks = Tasks({Task(0, "A", ALARM_CHANGE_EDITED), Task(1, "B", ALARM_CHANGE_DELETED),
                                Task(2, "C"), Task(3, "D", ALARM_CHANGE_DELETED)});
    // The names of the dropped tasks come back in id order, B (1) before D (3), and the current
    // task, id 0, takes the new name.
    EXPECT_EQ(CommitTaskEdits(tasks, 0, QStringLiteral("A2")), (QStringList{"B", "D"}));
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].change, ALARM_CHANGE_STORED);
    EXPECT_EQ(tasks[0].Name(), QStringLiteral("A2"));
    // A task that was neither edited nor current goes through the commit unchanged.
    EXPECT_EQ(tasks[2].Name(), QStringLiteral("C"));
    // A deleted current task is not brought back by its name.
    AlarmTaskMap gone = Tasks({Task(5, "E", ALARM_CHANGE_DELETED)});
    CommitTaskEdits(gone, 5, QStringLiteral("E"));
    EXPECT_TRUE(gone.empty());
}

TEST(ConfigAlarmRules, SaveRequestsCarryTheNameThreeWays)
{
    // Mode 0 is no edit, so there is no request to send.
    EXPECT_EQ(TaskSaveRequest(0), 0u);
    const QString name = QString(QChar(0x5927)) + "Hall";
    // The first character takes two bytes in GBK and three in UTF-8. The name is therefore 6 or 7
    // bytes long, and a field written in the wrong encoding would show.
    CodePageGuard cp(CP_GBK);
    const struct {
        int mode;
        UINT code;
        const char* log;
    } rows[] = {{1, LogicReq::NewConfig, "New config:"},
                {2, LogicReq::ModifyConfig, "Modify config:"},
                {3, LogicReq::DeleteConfig, "Delete config:"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        ASSERT_EQ(TaskSaveRequest(row.mode), row.code);
        const LogicCommand rec = BuildSchemeChangeCommand(row.code, name);
        EXPECT_EQ(rec.code, row.code);
        // The device id field carries the name in the ANSI code page, while the other two use
        // UTF-8, the log text with its prefix in front.
        EXPECT_EQ(FieldBytes(rec.deviceId, 256), EncodeCodePage(name, CP_GBK));
        EXPECT_EQ(FieldBytes(rec.text2, 256), name.toUtf8());
        EXPECT_EQ(FieldBytes(rec.logText, 256), QByteArray(row.log) + name.toUtf8());
        EXPECT_EQ(rec.param1, 0);
    }
}

TEST(ConfigAlarmRules, ChannelEntryOperations)
{
    AlarmTask task;
    for (int i = 0; i < 3; ++i) {
        tagAlarmParam p = MakeAlarmParam(3, "dev1", i, "Dev", QStringLiteral("ch%1").arg(i));
        // Ids 10 to 12 differ from the positions 0 to 2, so a rule that mixed up the two would
        // fail.
        p.id = 10 + i;
        task.channels.push_back(p);
    }
    // Device id, channel number and device type must all match. The device id is compared whole,
    // so "dev10" is not taken for "dev1".
    EXPECT_TRUE(HasAlarmParam(task, "dev1", 1, 3));
    EXPECT_FALSE(HasAlarmParam(task, "dev1", 1, 2));  // the device as a whole is another source
    EXPECT_FALSE(HasAlarmParam(task, "dev10", 1, 3));
    EXPECT_TRUE(RemoveAlarmParamById(task, 11));
    // The result tells whether an entry was removed, so a second try with the same id gives false.
    EXPECT_FALSE(RemoveAlarmParamById(task, 11));
    ASSERT_EQ(task.channels.size(), 2u);
    // The entries behind the removed one move up: id 12 is now at position 1, which is also what
    // the search below returns.
    EXPECT_EQ(task.channels[1].id, 12);

    tagAlarmParam found;
    EXPECT_EQ(FindAlarmParamById(task, 12, &found), 1);
    EXPECT_EQ(FindAlarmParamById(task, 99, &found), -1);
    // Gives the copy a foreign id on purpose. The update must take over the flags but keep the id
    // by which the entry is found.
    found.id = 77;
    found.telvalarm[3] = 1;
    found.alarmtype = 0x7;
    UpdateAlarmParamById(task, 12, found);
    EXPECT_EQ(task.channels[1].id, 12);  // the id stays
    EXPECT_EQ(task.channels[1].alarmtype, 0x7u);
    EXPECT_EQ(CountTelvTypes(task.channels[1]), 1);
}

TEST(ConfigAlarmRules, NewEntriesAndCheckCells)
{
    const struct {
        int devtype;
        // The flags an entry starts with, and the ones it may have at all. Types 2 and 3 begin
        // with 0x4 out of 0x7, the others with 0x10000 as their only flag.
        std::uint32_t alarmtype, valid;
    } rows[] = {{2, 0x4, 0x7}, {3, 0x4, 0x7}, {4, 0x10000, 0x10000}, {5, 0x10000, 0x10000}, {7, 0x10000, 0x10000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.devtype);
        const tagAlarmParam p = MakeAlarmParam(row.devtype, "d", 0, "D", "C");
        EXPECT_EQ(p.alarmtype, row.alarmtype);
        EXPECT_EQ(p.valid, row.valid);
        EXPECT_EQ(CountTelvTypes(p), 0);
    }
    tagAlarmParam cam = MakeAlarmParam(3, "d", 0, "D", "C");
    // Each call starts from the same 0x4, as the function leaves cam alone and returns a changed
    // copy. Column 3 clears 0x4, 4 adds 0x1, 5 adds 0x2 and 6 adds 0x10000. Column 2 has no flag
    // and changes nothing.
    EXPECT_EQ(WithColumnFlag(cam, 3, false).alarmtype, 0u);
    EXPECT_EQ(WithColumnFlag(cam, 4, true).alarmtype, 0x5u);
    EXPECT_EQ(WithColumnFlag(cam, 5, true).alarmtype, 0x6u);
    EXPECT_EQ(WithColumnFlag(cam, 6, true).alarmtype, 0x10004u);
    EXPECT_EQ(WithColumnFlag(cam, 2, true).alarmtype, 0x4u);
}

TEST(ConfigAlarmRules, SelectionAfterRemoval)
{
    // The arguments are the removed row and the number of rows left. The selection stays at that
    // row but goes no further than the last one, so row 2 with two left gives 1. With nothing
    // left, or no row removed, it is -1.
    EXPECT_EQ(RowToSelectAfterRemoval(2, 2), 1);  // the last of three removed
    EXPECT_EQ(RowToSelectAfterRemoval(0, 1), 0);  // rows 0 and 2 of three: former row 1
    EXPECT_EQ(RowToSelectAfterRemoval(0, 0), -1);
    EXPECT_EQ(RowToSelectAfterRemoval(-1, 3), -1);
}

// A device whose inputs are all flagged unless `unflagged` names one.
CFLDevice* Device(const char* id, const char* type, int channels, int inputs, int unflagged = -1)
{
    auto* d = new CFLDevice;
    qstrncpy(d->m_szId, id, 32);
    qstrncpy(d->m_szType, type, 32);
    qstrncpy(d->m_szTitle, id, 32);
    // Added out of order: entries come by number.
    for (int n = channels - 1; n >= 0; --n) {
        auto* c = new CFLChannel;
        c->m_nNumber = n;
        qsnprintf(c->m_szName, 32, "cam%d", n);
        d->AddChannel(n, c);
    }
    for (int n = 0; n < inputs; ++n) {
        auto* a = new CFLAlarm;
        a->m_nNumber = n;
        qsnprintf(a->m_szName, 32, "in%d", n);
        d->AddAlarm(n, a);
        // The rights hold a flag for each input number. An input flagged 0 exists in the device
        // but is not gathered as a source.
        d->m_rights.SetNumberByte(4, n, n == unflagged ? 0 : 1);
    }
    return d;
}

// Gathers from a whole department, then from a single channel, and last with too few ids to go
// round.
TEST(ConfigAlarmRules, CollectingADepartment)
{
    CFLDepartment department;
    department.AddDevice(0, Device("ipc1", "IPC", 1, 0));
    // Two inputs, the first without its flag: only the second is a source.
    department.AddDevice(0, Device("dvr1", "DVR", 4, 2, 0));
    auto* telv = new CFLTelv;
    qstrncpy(telv->m_szId, "telv1", 32);
    // Added as 2, then 1, yet expected as 1, then 2. These numbers start at 1, unlike the device
    // channels.
    for (int n : {2, 1}) {
        auto* c = new CFLTelvChannel;
        c->m_nNumber = n;
        telv->AddChannel(n, c);
    }
    department.AddTelv(0, telv);

    int next = 1;
    // The caller hands out the ids, and the gathering asks for one per new entry. Ids therefore
    // follow the order of the list, starting at 1.
    auto alloc = [&next] { return next++; };
    AlarmTask task;
    const auto entries = CollectTaskChannels(&department, task, alloc);
    struct Want {
        const char* devid;
        int devtype, chlindex;
    } want[] = {{"ipc1", 2, 0}, {"dvr1", 3, 0}, {"dvr1", 3, 1}, {"dvr1", 3, 2}, {"dvr1", 3, 3},
                {"dvr1", 4, 1}, {"telv1", 7, 1}, {"telv1", 7, 2}};
    ASSERT_EQ(entries.size(), std::size(want));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(entries[i].devid, want[i].devid);
        EXPECT_EQ(entries[i].devtype, want[i].devtype);
        EXPECT_EQ(entries[i].chlindex, want[i].chlindex);
        EXPECT_EQ(entries[i].id, int(i) + 1);
    }
    EXPECT_STREQ(entries[5].chlname, "in1");

    // What the task holds is skipped; a channel on its own gives one entry.
    task.channels = entries;
    EXPECT_TRUE(CollectTaskChannels(&department, task, alloc).empty());
    CFLDevice* dvr = static_cast<CFLDevice*>(department.Devices().rbegin()->second);
    // Position 2 is channel 1 of dvr1, after ipc1 and channel 0. Once it is gone from the task,
    // that channel can be gathered again.
    task.channels.erase(task.channels.begin() + 2);
    const auto again = CollectTaskChannels(dvr->m_channels.at(1), task, alloc);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].chlindex, 1);

    // Ids running out drop the list being gathered; what came before stays.
    for (const auto& [ids, kept] : {std::pair{4, 1u}, std::pair{5, 5u}, std::pair{7, 6u}}) {
        SCOPED_TRACE(ids);
        // ipc1 needs 1 id, the channels of dvr1 4, its input 1 and the Telv server 2. With 4 ids,
        // 3 are left for 4 channels, so that list is dropped and 1 entry stays. With 7, one is
        // left for the Telv pair, so 6 stay.
        int left = ids;
        auto scarce = [&left, &next]() { return left-- > 0 ? next++ : -1; };
        // 4: the IPC device only; 5: dvr1's channels too, not its input; 7: not the Telv server's pair.
        EXPECT_EQ(CollectTaskChannels(&department, AlarmTask(), scarce).size(), kept);
    }
}

}  // namespace

#include "alarmcfg/ConfigTelvDlg.h"

namespace {

// The picker has two fills: one for a channel of a task, where each type can be chosen, and one
// for rules, where types that have a rule are locked.
TEST(TelvPicker, BothFillsAndTheirResult)
{
    // The array is longer than the 25 types shown, and the bytes past them make no rows.
    BYTE task[28] = {1, 0, 2};
    const auto rows = TelvRowsForTaskChannel(task);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_TRUE(rows[0].checked);
    EXPECT_FALSE(rows[2].checked);  // bit 0 decides
    // The stored 2 comes back as 0, since the result holds just 0 or 1 per type.
    const auto bytes = TelvPickResult(rows);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 4), (std::vector<BYTE>{1, 0, 0, 0}));

    BYTE rule[26] = {};
    rule[0] = rule[3] = 1;
    auto ruleRows = TelvRowsForRule(rule);
    ASSERT_EQ(ruleRows.size(), 26u);
    // A type that already has a rule is shown ticked but disabled, so the user sees it and cannot
    // change it.
    EXPECT_TRUE(ruleRows[0].checked && !ruleRows[0].enabled);
    EXPECT_TRUE(ruleRows[3].checked && !ruleRows[3].enabled);
    ruleRows[5].checked = true;
    const auto picked = TelvPickResult(ruleRows);
    EXPECT_EQ(picked[0], 0);  // a type with a rule never comes back
    EXPECT_EQ(picked[3], 0);
    EXPECT_EQ(picked[5], 1);
    // Counts over the whole result: only the type ticked here may be set, and neither of the two
    // locked ones.
    EXPECT_EQ(std::count(picked.begin(), picked.end(), BYTE(1)), 1);
    // A null pointer is taken as nothing chosen and still gives all 25 rows.
    EXPECT_EQ(TelvPickResult(TelvRowsForTaskChannel(nullptr)), std::vector<BYTE>(25, 0));
}

}  // namespace
