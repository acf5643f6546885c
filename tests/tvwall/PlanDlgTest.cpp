// The plan editor on the real dialog: proposals and limits, start times sorted, refused and
// kept across daylight saving, the running plan refused, the requests sent.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "platform/win/Clock.h"
#include "tests/skin/SkinLookCheck.h"

using tvwalltest::EditorsTest;

namespace {

// The tests call the dialog's handlers directly. In the plan's rows, column 0 holds the task name
// and column 1 the start time as text.
class PlanDlgTest : public EditorsTest {
protected:
    void Open()
    {
        m_bar->OnPlan();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Plans().IsWindowVisible());
    }
    void TypeName(const QString& name) { testsupport::TypeIntoDlgItem(&Plans(), IDC_PLAN_NAME_EDIT, name); }
    CListCtrl& Rows() { return Plans().m_planList; }
    void AddRows(const QStringList& times)
    {
        for (const QString& t : times) {
            Plans().OnAddTask();
            Rows().SetItemText(Rows().GetItemCount() - 1, 1, t);
        }
    }
    bool Selected(int row) { return (Rows().GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0; }
};

}  // namespace

TEST_F(PlanDlgTest, ProposalsAndLimits)
{
    AddTask("A", 1);
    Doc().AddProject("NewPlan1");
    Doc().AddProject("NewPlan3");
    Open();
    // The task list may scroll over the dialog's client width as created (its window is 6
    // pixels wider), its scroll bar asked on the left.
    EXPECT_EQ(Plans().m_taskList.GetHorizontalExtent(), kPlanDlgWidth - 6);
    EXPECT_TRUE(Plans().m_taskList.GetExStyle() & WS_EX_LEFTSCROLLBAR);
    Plans().OnNew();
    // Names 1 and 3 are taken, so the lowest free number is proposed; counting the plans and
    // adding one would give 3.
    EXPECT_EQ(Plans().GetDlgItem(IDC_PLAN_NAME_EDIT)->GetWindowText(), QStringLiteral("NewPlan2"));
    EXPECT_TRUE(Plans().GetDlgItem(IDC_PLAN_SAVE)->IsWindowVisible());
    // Cancelling creates no plan, so the document still holds the two added above.
    Plans().OnCancelEdit();
    for (int i = 4; Doc().GetProjectCount() < 99; ++i)
        Doc().AddProject(QByteArray("P" + QByteArray::number(i)).constData());
    // The names P4 to P100 have brought the count from 2 to 99, so exactly one more plan fits.
    Plans().OnNew();
    TypeName(QStringLiteral("Last"));
    ASSERT_TRUE(Plans().OnSave());
    EXPECT_EQ(Doc().GetProjectCount(), 100);
    // The index counts from 0, so 99 is the last of a hundred entries: the plan just saved is
    // selected.
    EXPECT_EQ(Plans().m_nameBox.GetCurSel(), 99);
    Plans().OnNew();
    // The refusal comes when a new plan is asked for, not when it is saved, and edit mode is not
    // entered.
    EXPECT_EQ(Plans().m_nEditMode, 0);
    EXPECT_EQ(Prompts().last(), Tr("Project number can't more than 100!"));
}

TEST_F(PlanDlgTest, StartTimesSortedRefusedAndRows)
{
    for (const char* name : {"A", "B", "C"})
        AddTask(name, 1);
    Open();
    Plans().OnNew();
    // Three presses add the first three tasks, each at 00:00; saving them refuses, row 0 selected.
    for (int i = 0; i < 3; ++i)
        Plans().OnAddTask();
    ASSERT_EQ(Rows().GetItemCount(), 3);
    EXPECT_EQ(Rows().GetItemText(2, 0), QStringLiteral("C"));
    EXPECT_EQ(Rows().GetItemText(2, 1), QStringLiteral("00:00"));
    EXPECT_FALSE(Plans().OnSave());
    EXPECT_EQ(Prompts().last(), Tr("Start Time must be different!"));
    EXPECT_TRUE(Selected(0));
    // A refused save leaves the document without a new plan.
    EXPECT_EQ(Doc().GetProjectCount(), 0);
    // A time that is no time of day is refused before the document changes.
    Rows().SetItemText(0, 1, QStringLiteral("18:00"));
    Rows().SetItemText(1, 1, QStringLiteral("25:10"));
    Rows().SetItemText(2, 1, QStringLiteral("12:00"));
    EXPECT_FALSE(Plans().OnSave());
    // The selection moves to the row at fault: row 1, with hour 25.
    EXPECT_TRUE(Selected(1));
    EXPECT_EQ(Doc().GetProjectCount(), 0);
    // Only the wrong row is corrected. A, B, C now have 18:00, 07:30, 12:00, which sorted by time
    // gives B, C, A.
    Rows().SetItemText(1, 1, QStringLiteral("07:30"));
    TypeName(QStringLiteral("Day"));
    ASSERT_TRUE(Plans().OnSave());
    XMLProject* plan = Doc().FindProject("Day");
    ASSERT_NE(plan, nullptr);
    const char* order[] = {"B", "C", "A"};
    const char* times[] = {"07:30", "12:00", "18:00"};
    int r = 0;
    // The plan itself keeps the position for FirstITask and NextITask, so nothing inside this loop
    // may restart the walk.
    for (XMLITask* row = plan->FirstITask(); row; row = plan->NextITask(), ++r) {
        EXPECT_STREQ(Doc().FindTaskById(row->id)->name, order[r]);
        EXPECT_EQ(PlanTimeText(row->beginTime), QString::fromLatin1(times[r]));
        EXPECT_EQ(row->endTime, 0u);
        // The rows on screen are put in the saved order too, not just those in the document.
        EXPECT_EQ(Rows().GetItemText(r, 1), QString::fromLatin1(times[r]));
    }
    // Without this count, a plan saved with no rows would skip the loop and pass.
    EXPECT_EQ(r, 3);
    // The start time is the local hour and minute of the save day (the fake clock's).
    EXPECT_EQ(std::int64_t(plan->FirstITask()->beginTime), CTime(2024, 1, 15, 7, 30, 0).GetTime());
    const auto requests = SchemeRequests();
    // One request in all: the two refused saves sent nothing.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, LogicReq::NewPlan);
    EXPECT_STREQ(requests[0].text2, "Day");
    EXPECT_STREQ(requests[0].logText, "New plan:Day");
}

TEST_F(PlanDlgTest, AHundredRowsAtMost)
{
    AddTask("A", 1);
    Open();
    Plans().OnNew();
    // The document has a single task, so a plan may hold the same task many times; the limit
    // counts rows, not different tasks.
    for (int i = 0; i < 100; ++i)
        Plans().OnAddTask();
    EXPECT_EQ(Rows().GetItemCount(), 100);
    Plans().OnAddTask();
    EXPECT_EQ(Rows().GetItemCount(), 100);
    EXPECT_EQ(Prompts().last(), Tr("the project cann't input more than 100 tasks!"));
}

TEST_F(PlanDlgTest, ModifyRenameRunningAndDelete)
{
    XMLTask* a = AddTask("A", 1);
    XMLTask* b = AddTask("B", 1);
    for (const char* name : {"Week", "Weekend", "Night"})
        Doc().AddProject(name)->AddITask(a->id, PlanBeginTime({8, 0}, CTime(2024, 1, 15, 12, 0, 0).GetTime()), 0);
    Open();
    // The first plan, Week, is already selected on opening, and its one row is shown.
    EXPECT_EQ(Rows().GetItemCount(), 1);
    Plans().OnModify();
    EXPECT_EQ(m_bar->m_planEditor.editedPlan, QStringLiteral("Week"));
    TypeName(QStringLiteral("Weekend"));
    // Renaming to a name that another plan has is refused, and editing goes on with the rows
    // below.
    EXPECT_FALSE(Plans().OnSave());
    EXPECT_EQ(Prompts().last(), Tr("This Project exists!"));
    // A row whose task left the document while the editor was open is dropped.
    Plans().OnAddTask();
    Rows().SetItemText(1, 0, QStringLiteral("Gone"));
    Rows().SetItemText(1, 1, QStringLiteral("09:00"));
    Plans().OnAddTask();
    Rows().SetItemText(2, 0, QStringLiteral("B"));
    Rows().SetItemText(2, 1, QStringLiteral("10:00"));
    // The leading spaces are trimmed on saving. The result is the plan's own old name, which does
    // not count as a duplicate.
    TypeName(QStringLiteral("  Week"));
    ASSERT_TRUE(Plans().OnSave());
    XMLProject* week = Doc().FindProject("Week");
    ASSERT_NE(week, nullptr);
    // The plan keeps its id through a modification, so it is changed in place rather than added
    // anew.
    EXPECT_EQ(week->id, 1);
    // Of the three rows, 08:00 A, 09:00 Gone and 10:00 B, the middle one names no task and is left
    // out.
    ASSERT_EQ(week->GetITaskCount(), 2);
    EXPECT_EQ(week->FirstITask()->id, a->id);
    // NextITask continues from the position set by FirstITask in the line above, so these two
    // checks must stay in this order.
    EXPECT_EQ(week->NextITask()->id, b->id);
    EXPECT_TRUE(m_bar->m_planEditor.editedPlan.isEmpty());
    EXPECT_EQ(SchemeRequests().back().code, LogicReq::ModifyPlan);

    // The running plan is neither modified nor deleted.
    m_bar->m_planEditor.runningPlan = QStringLiteral("Week");
    Plans().OnModify();
    EXPECT_EQ(Prompts().last(), Tr("The Plan can't config!"));
    EXPECT_EQ(Plans().m_nEditMode, 0);
    Plans().OnDelete();
    EXPECT_EQ(Prompts().last(), Tr("The Plan can't config!"));
    // The refused calls leave no busy mark behind.
    EXPECT_EQ(m_bar->m_planEditor.busy, 0);
    m_bar->m_planEditor.runningPlan.clear();

    // Deleting the last of three selects the second.
    Plans().m_nameBox.SetCurSel(2);
    // The answer is set up beforehand, because OnDelete asks its question before it returns.
    client().script().AnswerMessageBox(Tr("Are you sure to delete this project?"), IDYES);
    Plans().OnDelete();
    EXPECT_EQ(Doc().FindProject("Night"), nullptr);
    EXPECT_EQ(Plans().m_nameBox.GetCurSel(), 1);
    EXPECT_EQ(SchemeRequests().back().code, LogicReq::DeletePlan);
    // A delete request carries the plan's name in deviceId, whereas the request for a new plan has
    // it in text2.
    EXPECT_STREQ(SchemeRequests().back().deviceId, "Night");
}

TEST_F(PlanDlgTest, ClosingInEditMode)
{
    AddTask("A", 1);
    Doc().AddProject("P");
    Open();
    Plans().OnNew();
    Plans().OnAddTask();
    // Both rows keep the default 00:00, so a save must fail on equal start times.
    Plans().OnAddTask();
    client().script().AnswerMessageBox(Tr("Are you sure to exit the window?"), IDYES);
    Plans().OnClose();
    // Yes tries to save before closing. The save is refused, so the window stays open with the
    // rows still in edit.
    EXPECT_TRUE(Plans().IsWindowVisible());
    EXPECT_EQ(Prompts().last(), Tr("Start Time must be different!"));
    client().script().AnswerMessageBox(Tr("Are you sure to exit the window?"), IDNO);
    Plans().OnClose();
    // No closes without saving: the plan count stays at 1 and the busy count returns to 0.
    EXPECT_FALSE(Plans().IsWindowVisible());
    EXPECT_EQ(Doc().GetProjectCount(), 1);
    EXPECT_EQ(m_app.m_nBusyCount, 0);
    Open();
    // Reopening starts outside edit mode with the stored plan selected; nothing of the abandoned
    // plan is left.
    EXPECT_EQ(Plans().m_nEditMode, 0);
    EXPECT_EQ(Plans().m_nameBox.GetLBText(Plans().m_nameBox.GetCurSel()), QStringLiteral("P"));
    // Enter and Escape do nothing.
    for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
        MSG msg {};
        msg.hwnd = Plans().GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        // TRUE means the key is consumed, so it cannot reach the default dialog handling, where
        // Enter or Escape would close the window.
        EXPECT_TRUE(Plans().PreTranslateMessage(&msg));
    }
    EXPECT_TRUE(Plans().IsWindowVisible());
    testsupport::SaveScreenshot(&Plans(), QStringLiteral("plan_editor"));
    const QStringList cut = skintest::HeaderCaptionsThatDoNotFit(&Plans().m_planList);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
}
