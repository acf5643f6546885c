// The task editor on the real dialog: states, proposals, limits, the window tabs and rows, the
// name rules on save, renaming and deleting with the plan rows and the requests sent.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "platform/win/Button.h"
#include "platform/win/Clock.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/InteractionScript.h"

#include <QComboBox>

using tvwalltest::EditorsTest;

namespace {

// Runs the real task dialog through its handlers, controls and messages, and looks for each
// outcome in the dialog itself, in the scheme document or in the requests the simulated platform
// received. A test opens the dialog from the tool bar, enters new or modify mode, changes rows or
// names, and then saves, cancels or closes. The dialog keeps the rows of all windows in m_rows
// while the list shows one window, so a test that writes m_rows directly must call ShowWindowRows
// before it reads the list. An answer to a question box has to be scripted before the call that
// raises the box.
class TaskDlgTest : public EditorsTest {
protected:
    void Open()
    {
        m_bar->OnTask();
        ASSERT_TRUE(Tasks().IsWindowVisible());
    }
    bool Enabled(int id) { return Tasks().GetDlgItem(id)->IsWindowEnabled() != 0; }
    // The handler is called by hand after the selection is set, so the dialog reacts as it would
    // to a user's choice. FindStringExact compares the whole text, so "4" cannot land on an entry
    // that merely begins with 4.
    void SelectDivision(const QString& text)
    {
        Tasks().m_divisionBox.SetCurSel(Tasks().m_divisionBox.FindStringExact(-1, text));
        Tasks().OnSelectDivision();
    }
    // Windows count from 1 and tabs from 0, so window 7 is tab 6. A tab that is already current is
    // left alone, and the assertion covers real changes only.
    void SelectTab(int window)
    {
        if (Tasks().m_tabs.GetCurSel() != window - 1) {
            ASSERT_TRUE(Tasks().m_tabs.SelectByUser(window - 1)) << window;
        }
    }
    void TypeName(const QString& name) { testsupport::TypeIntoDlgItem(&Tasks(), IDC_TASK_NAME_EDIT, name); }
    int ListRows() { return Tasks().m_list.GetItemCount(); }
    // Writes to m_rows without going through OnAddChannels, so a test can reach any row count
    // without meeting the limit. The same channel may stand in a window many times.
    void AddRowsToList(int count)
    {
        for (int i = 0; i < count; ++i) {
            TaskChannelRow row;
            row.window = Tasks().CurrentWindow();
            row.channelId = 1001;
            Tasks().m_rows.push_back(row);
        }
        Tasks().ShowWindowRows(Tasks().CurrentWindow());
    }
};

// Every caption of the channel list's header fits its column in the header's font, and in the
// picture no caption's text runs into its section's edges (as a cut one does).
void ExpectHeaderCaptionsFit(CTaskDlg* dlg, const QString& shot)
{
    const QStringList cut = skintest::HeaderCaptionsThatDoNotFit(&dlg->m_list);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    CHeaderCtrl* header = dlg->m_list.GetHeaderCtrl();
    CRect window, strip;
    dlg->GetWindowRect(&window);
    header->GetWindowRect(&strip);
    // Both rectangles are in screen coordinates while the picture begins at the dialog's corner.
    // With the dialog at x = 100 and the header at 112, the strip starts at 12 in the picture.
    strip.OffsetRect(-window.left, -window.top);
    int x = strip.left;
    for (int c = 0; c < 4; ++c) {  // the columns in view
        const int width = dlg->m_list.GetColumnWidth(c);
        // One pixel on each side of the column stays out of the measurement: a column at x = 50
        // with width 60 is measured from 51 to 108.
        const skintest::TextMargins margins =
            skintest::MeasureTextMargins(image, QRect(x + 1, strip.top, width - 2, strip.Height()));
        EXPECT_GE(margins.left, 2) << "column " << c;
        EXPECT_GE(margins.right, 2) << "column " << c;
        x += width;
    }
}

}  // namespace

// Covers what is enabled with no task at all, then the proposed name, then the limit of 100 tasks.
TEST_F(TaskDlgTest, EmptyStartAndProposals)
{
    Open();
    EXPECT_FALSE(Enabled(IDC_TASK_NAME_BOX));
    EXPECT_FALSE(Enabled(IDC_TASK_MOD));
    EXPECT_FALSE(Enabled(IDC_TASK_DEL));
    EXPECT_TRUE(Enabled(IDC_TASK_NEW));
    EXPECT_FALSE(Tasks().GetDlgItem(IDC_TASK_SAVE)->IsWindowVisible());
    EXPECT_EQ(Tasks().m_tabs.GetItemCount(), 1);
    EXPECT_EQ(ListRows(), 0);
    // The dialog is closed and opened again around the two additions, so it starts anew on a
    // document that has tasks.
    Tasks().OnClose();

    AddTask("NewTask1", 4);
    AddTask("NewTask2", 4);
    Open();
    Tasks().OnNew();
    // NewTask1 and NewTask2 are taken, so 3 is the first free number. While editing, the name edit
    // takes the place of the name box.
    EXPECT_EQ(Tasks().GetDlgItem(IDC_TASK_NAME_EDIT)->GetWindowText(), QStringLiteral("NewTask3"));
    EXPECT_TRUE(Tasks().GetDlgItem(IDC_TASK_NAME_EDIT)->IsWindowVisible());
    EXPECT_FALSE(Tasks().m_nameBox.IsWindowVisible());
    // The mode is 0 when browsing, 1 for a new task and 2 when modifying an existing one.
    EXPECT_EQ(Tasks().m_nEditMode, 1);
    Tasks().OnCancelEdit();

    // 99 tasks: New proposes the next name; 100: refused in browse mode.
    for (int i = 3; Doc().GetTaskCount() < 99; ++i)
        AddTask(QByteArray("T" + QByteArray::number(i)).constData(), 1);
    // NewTask1, NewTask2 and T3 to T99 make 99 tasks, which leaves room for exactly one more.
    Tasks().OnNew();
    EXPECT_EQ(Tasks().m_nEditMode, 1);
    TypeName(QStringLiteral("Hundredth"));
    EXPECT_TRUE(Tasks().SaveTask());
    EXPECT_EQ(Doc().GetTaskCount(), 100);
    EXPECT_EQ(Doc().FindTask("Hundredth")->id, 100);
    Tasks().OnNew();
    // The refusal comes when New is pressed, not on saving, so the dialog never enters the new
    // mode here.
    EXPECT_EQ(Tasks().m_nEditMode, 0);
    EXPECT_TRUE(Prompts().contains(Tr("Task number can't more than 100!")));
}

// Lowering the division only hides the tabs above it; their rows stay in m_rows until the task is
// saved, and saving writes just the windows within the division.
TEST_F(TaskDlgTest, DivisionTabsAndRowsOfWindowsAboveIt)
{
    Open();
    Tasks().OnNew();
    SelectDivision(QStringLiteral("9"));
    EXPECT_EQ(Tasks().m_tabs.GetItemCount(), 9);
    for (int w = 1; w <= 9; ++w) {
        SelectTab(w);
        // Each window gets one row, so a lost or misplaced row shows up as a count other than 1.
        AddRowsToList(1);
    }
    SelectDivision(QStringLiteral("4"));
    EXPECT_EQ(Tasks().m_tabs.GetItemCount(), 4);
    SelectDivision(QStringLiteral("9"));
    SelectTab(7);
    EXPECT_EQ(ListRows(), 1) << "rows of windows 5 to 9 come back when the division is raised again";
    SelectDivision(QStringLiteral("4"));
    TypeName(QStringLiteral("Four"));
    ASSERT_TRUE(Tasks().SaveTask());
    XMLTask* task = Doc().FindTask("Four");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->windows, 4);
    for (int w = 0; w < 4; ++w)
        EXPECT_EQ(task->GetWindow(w)->GetChannelCount(), 1);
    // GetWindow counts from 0, so index 4 is window 5, which a task of four windows does not have.
    EXPECT_EQ(task->GetWindow(4), nullptr);
    const auto requests = SchemeRequests();
    // Switching divisions and tabs sends nothing; the save alone accounts for the single request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, LogicReq::NewTask);
    // A new task's request carries the name in deviceId, whereas a deletion carries it in text2.
    EXPECT_STREQ(requests[0].deviceId, "Four");
    EXPECT_STREQ(requests[0].logText, "New task:Four");

    // 36 windows wrap the tabs onto rows and the list starts under the last row.
    Tasks().OnModify();
    SelectDivision(QStringLiteral("36"));
    EXPECT_GT(Tasks().m_tabs.GetRowCount(), 1);
    CRect tabs, list, last;
    Tasks().m_tabs.GetWindowRect(&tabs);
    Tasks().m_list.GetWindowRect(&list);
    // GetItemRect answers in the tab control's own coordinates, so tabs.top is added below to
    // compare with the list's screen position. Index 35 is the tab of window 36.
    Tasks().m_tabs.GetItemRect(35, &last);
    EXPECT_EQ(list.top, tabs.top + last.bottom);
    EXPECT_EQ(Tasks().m_tabs.GetCurSel(), 0);
    testsupport::SaveScreenshot(&Tasks(), QStringLiteral("task_editor_36"));
}

TEST_F(TaskDlgTest, TreeAddsChannelsUpToAHundredPerWindow)
{
    Open();
    // The device lists are refreshed before the search, because the department is looked up in the
    // tree they fill.
    Tasks().OnRefreshDeviceLists(0, 0);
    Tasks().OnNew();
    CMyTreeCtrl& tree = Tasks().m_tree;
    HTREEITEM department = FindTreeItem(tree, FL_NODE_DEPARTMENT);
    ASSERT_NE(department, nullptr);
    tree.SelectItem(department);
    Tasks().OnAddChannels();
    // The department's size is measured instead of written down, so the limit cases below follow
    // the simulated organisation. More than one leaf is needed to tell a refused whole from a
    // partial addition.
    const int leaves = ListRows();
    ASSERT_GT(leaves, 1);
    for (int i = 0; i < leaves; ++i) {
        // Column 4 is the stop time in seconds, 5 the preset position and 6 the stream. These are
        // the values a newly added row starts with.
        EXPECT_EQ(Tasks().m_list.GetItemText(i, 4), QStringLiteral("20"));
        EXPECT_EQ(Tasks().m_list.GetItemText(i, 5), QStringLiteral("Nothing"));
        EXPECT_EQ(Tasks().m_list.GetItemText(i, 6), QStringLiteral("Major"));
        EXPECT_TRUE(Tasks().m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) << i << " of " << leaves << " selected " << Tasks().m_list.GetSelectedCount();
    }
    // A window holding 100 - leaves + 1 rows refuses the whole department; 100 - leaves takes it.
    Tasks().m_list.DeleteAllItems();
    Tasks().m_rows.clear();
    AddRowsToList(100 - leaves + 1);
    tree.SelectItem(department);
    Tasks().OnAddChannels();
    // The addition is all or nothing. With 5 leaves the window holds 96 rows, and 96 + 5 = 101 is
    // refused without adding the 4 that would still fit; from 95 rows the same department gives
    // exactly 100.
    EXPECT_EQ(ListRows(), 100 - leaves + 1);
    EXPECT_TRUE(Prompts().contains(Tr("the window task cann't input more than 100 channel!")));
    // Emptying m_rows is enough here, since AddRowsToList shows the window afresh from it.
    Tasks().m_rows.clear();
    AddRowsToList(100 - leaves);
    tree.SelectItem(department);
    Tasks().OnAddChannels();
    EXPECT_EQ(ListRows(), 100);
    // No tree item selected.
    tree.SelectItem(nullptr);
    Tasks().OnAddChannels();
    EXPECT_TRUE(Prompts().contains(Tr("Please select one device to the list!")));
}

// ">>" on a channel leaves the highlight on that channel, so a second ">>" adds it again rather
// than its whole department.
TEST_F(TaskDlgTest, AddedChannelKeepsTheTreeHighlight)
{
    Open();
    Tasks().OnRefreshDeviceLists(0, 0);
    Tasks().OnNew();
    CMyTreeCtrl& tree = Tasks().m_tree;
    HTREEITEM channel = FindTreeItem(tree, FL_NODE_CHANNEL);
    ASSERT_NE(channel, nullptr);
    // The channel must have a parent for this test to mean anything: a highlight that moved up to
    // the department would make the second click add all its channels.
    ASSERT_NE(tree.GetParentItem(channel), nullptr);
    tree.SelectItem(channel);
    for (int rows : {1, 2}) {
        // The click goes in as the button's command message, so the dialog's message routing is
        // exercised along with the handler.
        Tasks().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASK_ADD, BN_CLICKED), 0);
        EXPECT_EQ(tree.GetSelectedItem(), channel);
        EXPECT_EQ(ListRows(), rows);
    }
}

TEST_F(TaskDlgTest, ListOrderRemovalAndStopTimeForAll)
{
    AddTask("A", 4, {1001, 1002});
    Open();
    Tasks().OnModify();
    // The task's own rows are replaced by four in window 1 and one in window 2, so that moves and
    // removals can be told apart by channel id.
    Tasks().m_rows.clear();
    for (std::uint32_t id : {1001u, 1002u, 1003u, 1004u}) {
        // The window is not set because a row belongs to window 1 by default.
        TaskChannelRow row;
        row.channelId = int(id);
        Tasks().m_rows.push_back(row);
    }
    TaskChannelRow other;
    other.window = 2;
    other.channelId = 2001;
    Tasks().m_rows.push_back(other);
    Tasks().ShowWindowRows(1);
    CListCtrl& list = Tasks().m_list;
    // Up with row 0 among the selected rows moves nothing.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    Tasks().OnMoveUp();
    EXPECT_EQ(list.GetItemText(0, 3), QStringLiteral("1001"));
    EXPECT_EQ(list.GetItemText(2, 3), QStringLiteral("1003"));
    // With row 0 deselected, row 2 moves alone and the order becomes 1001, 1003, 1002, 1004.
    list.SetItemState(0, 0, LVIS_SELECTED);
    Tasks().OnMoveUp();
    EXPECT_EQ(list.GetItemText(1, 3), QStringLiteral("1003"));
    // Column 0 numbers the rows by place and does not travel with the channel: 1003 was number 3
    // and is now 2.
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("2"));
    // Removing rows 3 and 4 of 4 selects row 2 and numbers the rows 1, 2.
    for (int i = 0; i < 4; ++i)
        list.SetItemState(i, i >= 2 ? LVIS_SELECTED : 0, LVIS_SELECTED);
    Tasks().OnRemoveChannels();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_TRUE(list.GetItemState(1, LVIS_SELECTED) & LVIS_SELECTED);
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("2"));
    // "AllTaskWindow" after right-clicking a row of 45 s gives every row of every window 45 s.
    list.SetItemText(0, 4, QStringLiteral("45"));
    // Stands in for the right-click, which would remember the stop time of the row under the
    // pointer for the menu command that follows.
    Tasks().m_strStopTime = list.GetItemText(0, 4);
    Tasks().SendMessage(WM_COMMAND, ID_TASK_ALL_WINDOWS, 0);
    EXPECT_EQ(list.GetItemText(1, 4), QStringLiteral("45"));
    ASSERT_TRUE(Tasks().SaveTask());
    XMLTask* task = Doc().FindTask("A");
    EXPECT_EQ(task->GetWindow(0)->GetChannelAt(1)->timeSpan, 45u);
    // Window 2 was never in the list, so its 45 shows that the command also reached the rows held
    // in m_rows.
    EXPECT_EQ(task->GetWindow(1)->GetChannelAt(0)->timeSpan, 45u);
    EXPECT_TRUE(Tasks().m_strStopTime.isEmpty());
}

TEST_F(TaskDlgTest, SubStreamSurvivesEditingItsWindowUntilMajorIsPicked)
{
    XMLTask* task = AddTask("Grid", 4);
    // The channels are added here because the fixture's AddTask gives main streams only and puts
    // at most one channel in a window.
    task->GetWindow(0)->AddChannel(1001, 1, 20, 0xFFFFFFFFu, 3);
    task->GetWindow(0)->AddChannel(1003, 1, 20, 0xFFFFFFFFu, 3);
    task->GetWindow(1)->AddChannel(1002, 1, 20, 0xFFFFFFFFu, 3);
    Open();
    CListCtrl& list = Tasks().m_list;
    ASSERT_EQ(list.GetItemCount(), 2) << Tasks().m_tabs.GetItemCount() << " " << Tasks().m_rows.size();
    // The cell reads "Major" for a sub-stream channel too, so its text cannot tell the streams
    // apart. The checks after the save therefore read subStream from the document.
    EXPECT_EQ(list.GetItemText(0, 6), QStringLiteral("Major"));
    Tasks().OnModify();
    // Going to window 2 and back takes window 1's rows out of the list and shows them again, a
    // round trip on which the stream must not be lost.
    SelectTab(2);
    SelectTab(1);
    // A click on row 0's stream cell opens the drop list, which offers "Major" alone; picking it
    // makes that row's channel main stream, and only that row's.
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(0, 6, int(LVIR_BOUNDS), cell));
    NMITEMACTIVATE click {};
    click.iItem = 0;
    click.iSubItem = 6;
    click.ptAction = cell.CenterPoint();
    Tasks().OnListClick(&click);
    CTaskStreamBox& streams = Tasks().m_streamEditor;
    // The drop list may appear only after further events are handled, so the test pumps them until
    // it is visible.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return streams.IsWindowVisible() != FALSE; }));
    ASSERT_EQ(streams.GetCount(), 1);
    EXPECT_EQ(streams.GetLBText(0), QStringLiteral("Major"));
    auto* box = qobject_cast<QComboBox*>(streams.GetQWidget());
    ASSERT_NE(box, nullptr);
    // Qt emits activated even when the chosen entry is already the current one. With a single
    // entry, a signal that waits for a changed index would not report the pick.
    emit box->activated(0);
    EXPECT_FALSE(streams.IsWindowVisible());
    EXPECT_EQ(list.GetItemText(0, 6), QStringLiteral("Major"));
    ASSERT_TRUE(Tasks().SaveTask());
    // The task is looked up again by name instead of relying on the pointer taken before the save.
    task = Doc().FindTask("Grid");
    EXPECT_EQ(task->GetWindow(0)->GetChannelAt(0)->subStream, 0);
    EXPECT_EQ(task->GetWindow(0)->GetChannelAt(1)->subStream, 1);
    EXPECT_EQ(task->GetWindow(1)->GetChannelAt(0)->subStream, 1);
}

TEST_F(TaskDlgTest, NamesRenameAndClosing)
{
    AddTask("First", 1);
    AddTask("Second", 1);
    XMLTask* third = AddTask("Third", 4, {1001});
    XMLProject* plan = Doc().AddProject("P");
    // The plan row refers to the task by id, which is what lets it outlive the rename below.
    plan->AddITask(third->id, 0, 0);
    Open();
    Tasks().m_nameBox.SetCurSel(2);
    Tasks().OnSelectTask();
    Tasks().OnModify();
    struct Case {
        QString name;
        const char* refusal;
    };
    // The cases share one edit session: each refusal leaves the mode at 2, so the next name can be
    // typed straight away. The 64 letters are one byte over the longest accepted name.
    const Case refused[] = {{QStringLiteral("Second"), "This task exists!"},
                            {QStringLiteral("a\"b"), "Task name can't use maohao!"},
                            {QStringLiteral("   "), "You must input task name!"},
                            {QString(64, QLatin1Char('n')), "The task name is too long!"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.refusal);
        TypeName(c.name);
        EXPECT_FALSE(Tasks().SaveTask());
        EXPECT_EQ(Prompts().last(), Tr(c.refusal));
        EXPECT_EQ(Tasks().m_nEditMode, 2);
    }
    // Keeping its own name is no clash; a rename keeps the id, the place and the plan row.
    TypeName(QStringLiteral("Third"));
    EXPECT_TRUE(Tasks().SaveTask());
    Tasks().OnModify();
    // The leading spaces are cut and the colon is accepted, so the task is found as "Renamed: 3".
    TypeName(QStringLiteral("  Renamed: 3"));
    ASSERT_TRUE(Tasks().SaveTask());
    XMLTask* renamed = Doc().FindTask("Renamed: 3");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->id, 3);
    EXPECT_EQ(Tasks().m_nameBox.GetLBText(2), QStringLiteral("Renamed: 3"));
    EXPECT_EQ(plan->FirstITask()->id, 3);
    EXPECT_EQ(SchemeRequests().back().code, LogicReq::ModifyTask);

    // Cancel after modifying the third task shows the first.
    Tasks().OnModify();
    Tasks().OnCancelEdit();
    EXPECT_EQ(Tasks().m_nameBox.GetCurSel(), 0);
    // The first task has one window and the third has four, so "1" shows that the division
    // followed the selection.
    EXPECT_EQ(Tasks().m_divisionBox.GetLBText(Tasks().m_divisionBox.GetCurSel()), QStringLiteral("1"));

    // Closing in edit mode: No discards and hides; Yes with an empty name keeps it open.
    Tasks().OnModify();
    client().script().AnswerMessageBox(QStringLiteral("Are you sure to exit the window?"), IDNO);
    Tasks().OnClose();
    EXPECT_FALSE(Tasks().IsWindowVisible());
    Open();
    Tasks().OnModify();
    TypeName(QString());
    client().script().AnswerMessageBox(QStringLiteral("Are you sure to exit the window?"), IDYES);
    Tasks().OnClose();
    // Yes means save and close. The empty name makes the save fail, and the dialog stays open with
    // the edit unfinished.
    EXPECT_TRUE(Tasks().IsWindowVisible());
    EXPECT_EQ(Prompts().last(), Tr("You must input task name!"));
    // The busy count must return to 0 even when closing was refused, while editedTask still names
    // the task being modified.
    EXPECT_EQ(m_app.m_nBusyCount, 0);
    EXPECT_EQ(m_bar->m_taskEditor.editedTask, QStringLiteral("First"));
}

TEST_F(TaskDlgTest, DeletingATaskTwoPlansUse)
{
    AddTask("A", 1);
    XMLTask* b = AddTask("B", 1);
    AddTask("C", 1);
    for (const char* name : {"P1", "P2"})
        Doc().AddProject(name)->AddITask(b->id, 0, 0);
    Open();
    // Entry 1 of the name box is B, the second task added.
    Tasks().m_nameBox.SetCurSel(1);
    client().script().AnswerMessageBox(QStringLiteral("Are you sure to delete this task?"), IDYES);
    Tasks().DeleteTask();
    EXPECT_EQ(Doc().FindTask("B"), nullptr);
    // Deleting a task also takes its rows out of every plan that uses it; otherwise a plan would
    // keep an id with no task behind it.
    EXPECT_EQ(Doc().FindProject("P1")->GetITaskCount(), 0);
    EXPECT_EQ(Doc().FindProject("P2")->GetITaskCount(), 0);
    const auto requests = SchemeRequests();
    // One request covers the deletion, although two plans lost a row.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, LogicReq::DeleteTask);
    EXPECT_STREQ(requests[0].text2, "B");
    EXPECT_EQ(m_bar->m_taskEditor.busy, 0);
    // Deleting the last of the two left selects the one before.
    Tasks().m_nameBox.SetCurSel(1);
    client().script().AnswerMessageBox(QStringLiteral("Are you sure to delete this task?"), IDYES);
    Tasks().DeleteTask();
    EXPECT_EQ(Tasks().m_nameBox.GetCurSel(), 0);
    // The running task is refused.
    m_bar->m_taskEditor.runningTask = QStringLiteral("A");
    Tasks().DeleteTask();
    EXPECT_EQ(Prompts().last(), Tr("The Task can't config!"));
    EXPECT_NE(Doc().FindTask("A"), nullptr);
}

// Each editor checks whether the other is visible before it opens, so both orders are tried.
TEST_F(TaskDlgTest, EditorsAreNeverShownTogether)
{
    Open();
    m_bar->OnPlan();
    EXPECT_EQ(Prompts().last(), Tr("please close the task first!"));
    EXPECT_FALSE(Plans().IsWindowVisible());
    Tasks().OnClose();
    m_bar->OnPlan();
    EXPECT_TRUE(Plans().IsWindowVisible());
    m_bar->OnTask();
    EXPECT_EQ(Prompts().last(), Tr("please close the project first!"));
    EXPECT_FALSE(Tasks().IsWindowVisible());
}

TEST_F(TaskDlgTest, Screenshot)
{
    AddTask("Lobby tour", 4, {1001, 1002, 1003});
    Open();
    Tasks().OnRefreshDeviceLists(0, 0);
    const QString path = testsupport::SaveScreenshot(&Tasks(), QStringLiteral("task_editor"));
    ExpectHeaderCaptionsFit(&Tasks(), path);
}

namespace {

// The language is fixed when the fixture is constructed, so the Chinese run needs a class of its
// own.
class TaskDlgChineseTest : public EditorsTest {
protected:
    TaskDlgChineseTest() : EditorsTest(QStringLiteral("Chinese")) {}
};

}  // namespace

TEST_F(TaskDlgChineseTest, ScreenshotInChinese)
{
    AddTask("巡视", 4, {1001, 1002});
    m_bar->OnTask();
    Tasks().OnRefreshDeviceLists(0, 0);
    EXPECT_EQ(Tasks().GetDlgItem(IDC_TASK_NEW)->GetWindowText(), TranslateText(QStringLiteral("New")));
    // Column 6 holds the stream, whose "Major" must appear translated as well.
    EXPECT_EQ(Tasks().m_list.GetItemText(0, 6), QString::fromUtf8("主码流"));
    ExpectHeaderCaptionsFit(&Tasks(), testsupport::SaveScreenshot(&Tasks(), QStringLiteral("task_editor_chinese")));
}

// Stop times run from 10 to 3600 seconds and preset positions from 1 to 128, with 0 meaning none.
TEST_F(TaskDlgTest, CellEditorsKeepStopTimesAndPositionsInRange)
{
    AddTask("A", 1, {1001});
    Open();
    Tasks().OnModify();
    CListCtrl& list = Tasks().m_list;
    struct Case {
        CListCtrlEdit* editor;
        int column;
        const char* typed;
        QString cell;
    };
    // A refused stop time leaves the row's previous value, not the default of new rows (20).
    const Case cases[] = {
        {&Tasks().m_stopTimeEditor, 4, "45", QStringLiteral("45")},
        {&Tasks().m_stopTimeEditor, 4, "5", QStringLiteral("45")},
        {&Tasks().m_stopTimeEditor, 4, "9", QStringLiteral("45")},
        {&Tasks().m_stopTimeEditor, 4, "4000", QStringLiteral("45")},
        {&Tasks().m_stopTimeEditor, 4, "10", QStringLiteral("10")},
        {&Tasks().m_stopTimeEditor, 4, "3600", QStringLiteral("3600")},
        {&Tasks().m_stopPosEditor, 5, "0", Tr("Nothing")},
        {&Tasks().m_stopPosEditor, 5, "12", QStringLiteral("12")},
        {&Tasks().m_stopPosEditor, 5, "129", QStringLiteral("12")},
    };
    // The cases depend on their order, as each starts from the cell the previous one left: 45 is
    // accepted, 5, 9 and 4000 leave it standing, and 129 leaves the 12 before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The message opens the editor on the column passed in LPARAM; the text is then set and
        // committed as if typed.
        c.editor->SendMessage(WM_LISTEDIT_BEGIN, 0, LPARAM(c.column));
        c.editor->SetWindowText(QString::fromLatin1(c.typed));
        c.editor->CommitText();
        EXPECT_EQ(list.GetItemText(0, c.column), c.cell);
    }
    ASSERT_TRUE(Tasks().SaveTask());
    const XMLChannel* channel = Doc().FindTask("A")->GetWindow(0)->GetChannelAt(0);
    // The last accepted values reach the document, not the last typed ones.
    EXPECT_EQ(channel->timeSpan, 3600u);
    EXPECT_EQ(channel->presetPos, 12u);
}
