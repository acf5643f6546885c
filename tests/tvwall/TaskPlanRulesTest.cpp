// The decisions of the task and plan editors, the running-project panel and the picker.
#include "tvwall/TaskPlanRules.h"

#include "platform/win/Clock.h"
#include "users/UserRights.h"
#include "tests/support/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using TimeZoneGuard = testsupport::ScopedTimeZone;

// Tests the decisions behind the editors without opening a dialog: names, channel rows, plan
// times, panel rows and window layouts are computed from plain values or a scheme document in
// memory. Most tests run a table of inputs with worked results, so a changed rule shows up as one
// failing case. Channel rows are followed from the flat list of all windows into a task's windows
// and back. The rows made here take their names from the id, 11 giving "d11" and "c11", so a name
// looked up elsewhere is easy to tell from one carried along.
TaskChannelRow Row(int window, int id, int stream = 0)
{
    TaskChannelRow r;
    r.window = window;
    r.channelId = id;
    r.stream = stream;
    r.deviceName = QStringLiteral("d%1").arg(id);
    r.channelName = QStringLiteral("c%1").arg(id);
    return r;
}

}  // namespace

TEST(TaskPlanNames, RulesInOrder)
{
    XMLMonitorScheme doc;
    doc.AddTask("Night", 4);
    doc.AddTask("Day", 4);
    struct Case {
        QString text;
        // The name the edited task already has; it is left out of the clash check, so a task can
        // be saved unchanged.
        QString own;
        NameRefusal refusal;
        QString name;
    };
    // Leading spaces are cut but trailing ones stay, as "Lobby " shows. The length limit is 63
    // bytes of UTF-8, not characters, and names differing only in case count as different.
    const Case cases[] = {
        {QStringLiteral("   "), {}, NameRefusal::Empty, {}},
        {QStringLiteral("  Lobby "), {}, NameRefusal::None, QStringLiteral("Lobby ")},
        {QStringLiteral("a\"b"), {}, NameRefusal::Quote, QStringLiteral("a\"b")},
        {QStringLiteral("\""), {}, NameRefusal::Quote, QStringLiteral("\"")},
        {QStringLiteral("a:b"), {}, NameRefusal::None, QStringLiteral("a:b")},
        {QString(63, QLatin1Char('x')), {}, NameRefusal::None, QString(63, QLatin1Char('x'))},
        {QString(64, QLatin1Char('x')), {}, NameRefusal::TooLong, QString(64, QLatin1Char('x'))},
        // 21 three-byte characters are 63 bytes; 22 are 66.
        {QString(21, QChar(0x4E00)), {}, NameRefusal::None, QString(21, QChar(0x4E00))},
        {QString(22, QChar(0x4E00)), {}, NameRefusal::TooLong, QString(22, QChar(0x4E00))},
        {QStringLiteral("Night"), {}, NameRefusal::Exists, QStringLiteral("Night")},
        {QStringLiteral("night"), {}, NameRefusal::None, QStringLiteral("night")},
        {QStringLiteral("Night"), QStringLiteral("Night"), NameRefusal::None, QStringLiteral("Night")},
        {QStringLiteral("Day"), QStringLiteral("Night"), NameRefusal::Exists, QStringLiteral("Day")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const NameCheck check = CheckTaskName(c.text, doc, c.own);
        EXPECT_EQ(check.refusal, c.refusal);
        // The cleaned name comes back with a refusal too, and an overlong one is returned whole,
        // not shortened.
        EXPECT_EQ(check.name, c.name);
    }
    EXPECT_STREQ(TaskNameRefusalKey(NameRefusal::Exists), "This task exists!");
    // Tasks and plans share the refusal values but have separate texts for them.
    EXPECT_STREQ(PlanNameRefusalKey(NameRefusal::Empty), "You must input project name!");
    EXPECT_STREQ(PlanNameRefusalKey(NameRefusal::Quote), "Plan name can't use maohao!");
    doc.AddProject("Week");
    EXPECT_EQ(CheckPlanName(QStringLiteral("Week"), doc, {}).refusal, NameRefusal::Exists);
    // "Night" is a task, yet it is free as a plan name, because each kind is checked against its
    // own list.
    EXPECT_EQ(CheckPlanName(QStringLiteral("Night"), doc, {}).refusal, NameRefusal::None);
}

TEST(TaskPlanNames, ProposalTakesTheFirstFreeNumber)
{
    XMLMonitorScheme doc;
    doc.AddTask("NewTask1", 1);
    doc.AddTask("NewTask2", 1);
    doc.AddTask("NewTask4", 1);
    doc.AddProject("NewPlan1");
    doc.AddProject("NewPlan3");
    // The caller supplies the test for a taken name, so one function serves both kinds. It tries 1
    // and 2, finds 3 free and never gets to the taken 4.
    EXPECT_EQ(ProposeSchemeName(QStringLiteral("NewTask"), [&](const QByteArray& n) { return doc.TaskExists(n.constData()); }),
              QStringLiteral("NewTask3"));
    EXPECT_EQ(ProposeSchemeName(QStringLiteral("NewPlan"),
                                [&](const QByteArray& n) { return doc.ProjectExists(n.constData()); }),
              QStringLiteral("NewPlan2"));
}

TEST(TaskRows, CommitReplacesOneWindowAndKeepsStreams)
{
    // The windows are deliberately mixed, to show that a window's rows need not stand together.
    std::vector<TaskChannelRow> rows = {Row(1, 11), Row(2, 21, 1), Row(1, 12), Row(3, 31)};
    std::vector<TaskChannelRow> list = RowsOfWindow(rows, 2);
    ASSERT_EQ(list.size(), 1u);
    // The row claims window 9; committing it to window 2 must overwrite that.
    list.push_back(Row(9, 22));
    CommitRowsOfWindow(rows, 2, list);
    ASSERT_EQ(rows.size(), 5u);
    // The old rows of window 2 are removed and the new ones go to the end, giving 11, 12, 31, 21,
    // 22. That puts 21 at index 3 and 22 at index 4.
    EXPECT_EQ(rows[3].channelId, 21);
    EXPECT_EQ(rows[3].stream, 1) << "a sub-stream row stays sub-stream after its window was committed";
    EXPECT_EQ(rows[4].window, 2);
    EXPECT_EQ(RowsOfWindow(rows, 1).size(), 2u);
    // A list item has one data value, so kind and stream are packed into it together and must both
    // come back out.
    const DWORD_PTR data = TaskRowItemData(2, 1);
    EXPECT_EQ(TaskRowKind(data), 2);
    EXPECT_EQ(TaskRowStream(data), 1);
}

TEST(TaskRows, WritingDropsWindowsAboveTheDivision)
{
    XMLTask task("T", 1, 0);
    task.SetWindowCount(4);
    std::vector<TaskChannelRow> rows;
    // Window w holds channel 100 + w, and window 2 alone is a sub-stream, so any shift between
    // windows is visible.
    for (int w = 1; w <= 9; ++w)
        rows.push_back(Row(w, 100 + w, w == 2 ? 1 : 0));
    rows[0].stopPos = 7;
    WriteRowsToTask(rows, task, 4);
    for (int w = 0; w < 4; ++w) {
        ASSERT_EQ(task.GetWindow(w)->GetChannelCount(), 1) << w;
        EXPECT_EQ(task.GetWindow(w)->GetChannelAt(0)->id, std::uint32_t(101 + w));
    }
    EXPECT_EQ(task.GetWindow(0)->GetChannelAt(0)->presetPos, 7u);
    // A row without a preset is stored as 0xFFFFFFFF and becomes -1 again when read back.
    EXPECT_EQ(task.GetWindow(1)->GetChannelAt(0)->presetPos, 0xFFFFFFFFu);
    EXPECT_EQ(task.GetWindow(1)->GetChannelAt(0)->subStream, 1);
    EXPECT_EQ(task.GetWindow(4), nullptr);
    // Read back, preset positions outside 1..128 are none.
    const auto back = TaskRowsFromTask(task, nullptr);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0].stopPos, 7);
    EXPECT_EQ(back[1].stopPos, -1);
    // With null as the second argument the device name falls back to the channel id as text, not
    // the "d102" of the original row.
    EXPECT_EQ(back[1].deviceName, QStringLiteral("102"));
    // Writing again empties the windows first.
    WriteRowsToTask({Row(1, 5)}, task, 4);
    EXPECT_EQ(task.GetWindow(0)->GetChannelCount(), 1);
    // Windows that get no row in the second write are emptied as well, instead of keeping their
    // earlier channel.
    EXPECT_EQ(task.GetWindow(1)->GetChannelCount(), 0);
}

TEST(TaskRows, LimitsAndCells)
{
    // The two counts are the rows present and the rows to add: 80 + 30 = 110 is over the limit of
    // 100, while 70 + 30 = 100 just fits.
    EXPECT_FALSE(WindowRowsFit(80, 30));
    EXPECT_TRUE(WindowRowsFit(70, 30));
    EXPECT_FALSE(WindowRowsFit(100, 1));
    const QString nothing = QStringLiteral("Nothing");
    EXPECT_EQ(StopPosText(-1, nothing), nothing);
    EXPECT_EQ(StopPosText(12, nothing), QStringLiteral("12"));
    // Both the word for "none" and a number outside the range turn into -1.
    EXPECT_EQ(StopPosFromText(nothing, nothing), -1);
    EXPECT_EQ(StopPosFromText(QStringLiteral("128"), nothing), 128);
    EXPECT_EQ(StopPosFromText(QStringLiteral("129"), nothing), -1);
}

TEST(TaskRows, UpDownAndRemoval)
{
    struct Case {
        std::vector<bool> selected;
        bool up;
        // Lists the old row index at each new place: {1, 2, 0} means rows 1 and 2 moved up and the
        // old row 0 came last.
        std::vector<int> order;
        std::vector<bool> after;
    };
    const Case cases[] = {
        {{true, false, true}, true, {0, 1, 2}, {true, false, true}},     // row 0 selected: nothing moves
        {{false, true, true}, true, {1, 2, 0}, {true, true, false}},     // a block moves up by one
        {{false, true, false}, false, {0, 2, 1}, {false, false, true}},  // down
        {{true, false, true}, false, {0, 1, 2}, {true, false, true}},    // the last row selected: stop
    };
    for (const Case& c : cases) {
        const RowMove move = c.up ? MoveSelectedRowsUp(c.selected) : MoveSelectedRowsDown(c.selected);
        EXPECT_EQ(move.order, c.order);
        EXPECT_EQ(move.selected, c.after);
    }
    // The row before the first removed one is selected, or row 0 if the removal began at the top.
    // The result is -1 when nothing was selected or no row is left.
    EXPECT_EQ(RowAfterRemoval({false, false, true, true}), 1);  // rows 3 and 4 of 4: row 2
    EXPECT_EQ(RowAfterRemoval({true, false, false}), 0);
    EXPECT_EQ(RowAfterRemoval({false, false}), -1);
    EXPECT_EQ(RowAfterRemoval({true, true}), -1);
}

TEST(PlanRows, TimesParsedSortedAndCompared)
{
    struct Case {
        const char* text;
        bool ok;
        int hour;
        int minute;
    };
    const Case cases[] = {{"07:30", true, 7, 30}, {"00:00", true, 0, 0}, {"23:59", true, 23, 59},
                          {"24:00", false, 0, 0}, {"12:60", false, 0, 0}, {"99:99", false, 0, 0},
                          {"", false, 0, 0},      {"__:__", false, 0, 0}, {"7", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlanTime t;
        EXPECT_EQ(ParsePlanTime(QString::fromLatin1(c.text), &t), c.ok);
        // The parts are compared only for accepted texts, since a refused one has no time to
        // check.
        if (c.ok) {
            EXPECT_EQ(t.hour, c.hour);
            EXPECT_EQ(t.minute, c.minute);
        }
    }
    std::vector<PlanRowText> rows = {{QStringLiteral("a"), QStringLiteral("18:00")},
                                     {QStringLiteral("b"), QStringLiteral("07:30")},
                                     {QStringLiteral("c"), QStringLiteral("12:00")}};
    EXPECT_EQ(FirstEqualStartTime(rows), -1);
    SortPlanRows(rows);
    EXPECT_EQ(rows[0].task, QStringLiteral("b"));
    EXPECT_EQ(rows[1].task, QStringLiteral("c"));
    EXPECT_EQ(rows[2].task, QStringLiteral("a"));
    rows.push_back({QStringLiteral("d"), QStringLiteral("12:00")});
    // The rows are now 07:30, 12:00, 18:00, 12:00. The equal pair at 1 and 3 is found although the
    // rows are not neighbours, and the lower index is returned.
    EXPECT_EQ(FirstEqualStartTime(rows), 1);
    rows.push_back({QStringLiteral("e"), QStringLiteral("25:00")});
    EXPECT_EQ(FirstInvalidStartTime(rows), 4);
}

TEST(PlanRows, StartTimesKeepTheirHoursAcrossDaylightSaving)
{
    // Berlin is one hour ahead of UTC in winter and two in summer, so 07:30 there is a different
    // UTC time in each season.
    TimeZoneGuard zone("Europe/Berlin");
    // Saved in winter (2024-01-15 10:00 local), shown in summer and on the change day.
    const std::int64_t winter = CTime(2024, 1, 15, 10, 0, 0).GetTime();
    // The day comes from the second argument and the hour and minute from the first; the 10:00 of
    // the given moment plays no part.
    const std::uint32_t begin = PlanBeginTime({7, 30}, winter);
    EXPECT_EQ(std::int64_t(begin), CTime(2024, 1, 15, 7, 30, 0).GetTime());
    EXPECT_EQ(PlanTimeText(begin), QStringLiteral("07:30"));
    const std::int64_t summer = CTime(2024, 7, 1, 12, 0, 0).GetTime();
    const std::uint32_t summerBegin = PlanBeginTime({7, 30}, summer);
    EXPECT_EQ(PlanTimeText(summerBegin), QStringLiteral("07:30"));
    // The clocks skip an hour on this day. Adding 23 hours 59 minutes to midnight as elapsed
    // seconds would give 00:59 of the next day, so the time must be built from its local parts.
    EXPECT_EQ(PlanTimeText(PlanBeginTime({23, 59}, CTime(2024, 3, 31, 12, 0, 0).GetTime())), QStringLiteral("23:59"));
}

TEST(MonitorPanel, RowsByIdWithTheRunningOneTicked)
{
    XMLMonitorScheme doc;
    // Ids 3, 1 and 2 in document order.
    doc.AddTask("c", 1);
    doc.AddTask("a", 1);
    doc.AddTask("b", 1);
    // The ids are changed after adding, so document order and id order differ and the sorting is
    // really tested.
    doc.FindTask("c")->id = 3;
    doc.FindTask("a")->id = 1;
    doc.FindTask("b")->id = 2;
    auto rows = MonitorRowsFor(doc, false, QStringLiteral("b"));
    ASSERT_EQ(rows.size(), 3u);
    const char* texts[] = {"1 a", "2 b", "3 c"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows[std::size_t(r)].text, QString::fromLatin1(texts[r]));
        // Task rows count up from 34200 and plan rows from 34000, so "2 b" carries 34201. The
        // value alone tells which list a row came from here.
        EXPECT_EQ(rows[std::size_t(r)].itemData, DWORD_PTR(34200 + r));
        EXPECT_EQ(rows[std::size_t(r)].running, r == 1);
    }
    // The document has tasks but no plans yet, so asking for plans must not return tasks.
    EXPECT_TRUE(MonitorRowsFor(doc, true, {}).empty());
    doc.AddProject("p");
    rows = MonitorRowsFor(doc, true, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].itemData, DWORD_PTR(34000));
    EXPECT_FALSE(rows[0].running);
}

TEST(MonitorPanel, LayoutsAndRights)
{
    const MonitorLayout full = ComputeMonitorLayout(true, 0);
    EXPECT_EQ(full.size, CSize(182, 509));
    EXPECT_EQ(full.buttons[4], CRect(18, 174, 158, 202));
    // In the framed layout both lists are 137 high, and the plan list starts at 361, exactly where
    // the task list ends.
    EXPECT_EQ(full.taskList, CRect(8, 224, 175, 361));
    EXPECT_EQ(full.planList, CRect(8, 361, 175, 498));
    EXPECT_TRUE(full.framed);
    const MonitorLayout docked = ComputeMonitorLayout(false, 101);
    EXPECT_EQ(docked.size, CSize(167, 689));
    EXPECT_EQ(docked.buttons[0], CRect(12, 7, 152, 35));
    // Docked, both lists are 196 high, with a gap of 4 between 397 and 401. The buttons measure
    // 140 by 28 in either layout.
    EXPECT_EQ(docked.taskList, CRect(0, 201, 167, 201 + 50 + 146));
    EXPECT_EQ(docked.planList, CRect(0, 401, 167, 401 + 196));
    EXPECT_FALSE(docked.framed);

    UserRights rights;
    MonitorButtonRights r = MonitorRightsFor(rights, false);
    EXPECT_FALSE(r.task || r.plan || r.importExport || r.marks);
    // Only these two flags are set, so the plan and import/export rights must stay off.
    rights.flags[RightTask] = 1;
    rights.flags[RightMonitorProject] = 1;
    r = MonitorRightsFor(rights, false);
    EXPECT_TRUE(r.task && r.marks);
    EXPECT_FALSE(r.plan || r.importExport);
    // The second argument grants everything, even with no flag set.
    r = MonitorRightsFor(UserRights(), true);
    EXPECT_TRUE(r.task && r.plan && r.importExport && r.marks);
}

TEST(ImportPicker, Layouts)
{
    const CSize heading(60, 13);
    const CSize ok(75, 23);
    struct Case {
        int tasks;
        int plans;
        CRect mission;
        CRect project;
        int okY;
    };
    // 7 + 3: task rows at 38 and 68 (5 and 2), the heading at 68 + 15 + 15 = 98.
    const Case cases[] = {
        {7, 3, CRect(10, 10, 70, 23), CRect(10, 98, 70, 111), 111 + 15 + 15 + 15},
        {0, 2, CRect(), CRect(10, 10, 70, 23), 23 + 15 + 15 + 15},
        {3, 0, CRect(10, 10, 70, 23), CRect(), 23 + 15 + 15 + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tasks * 10 + c.plans);
        const PickerLayout l = ComputePickerLayout(c.tasks, c.plans, heading, ok);
        EXPECT_EQ(l.missionHeading, c.mission);
        EXPECT_EQ(l.projectHeading, c.project);
        // OK stands 15 below the last row of boxes. With 7 tasks and 3 plans the heading ends at
        // 111 and its boxes run from 126 to 141, so the button is at 156 and the client is 156 +
        // 23 + 20 = 199 high.
        EXPECT_EQ(l.ok.top, c.okY);
        EXPECT_EQ(l.ok.left, (598 - 75) / 2);
        EXPECT_EQ(l.client, CSize(598, c.okY + 23 + 20));
        EXPECT_EQ(int(l.taskBoxes.size()), c.tasks);
        EXPECT_EQ(int(l.planBoxes.size()), c.plans);
    }
    const PickerLayout l = ComputePickerLayout(7, 3, heading, ok);
    EXPECT_EQ(l.taskBoxes[0], CRect(25, 38, 125, 53));
    // Boxes are 100 wide at a step of 115, five to a row, so the fifth starts at 25 + 4 * 115 =
    // 485. The sixth returns to x = 25, one row step of 30 lower.
    EXPECT_EQ(l.taskBoxes[4], CRect(25 + 460, 38, 585, 53));
    EXPECT_EQ(l.taskBoxes[5], CRect(25, 68, 125, 83));
    EXPECT_EQ(l.planBoxes[2], CRect(255, 126, 355, 141));
    // Repeated ids keep a box of their own, disabled.
    EXPECT_EQ(PickerBoxesEnabled({47, 46, 47, 48}), (std::vector<bool> {true, true, false, true}));
}
