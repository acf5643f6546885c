// The alarm plan editor on the real dialog with the engine of the application context.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmPlanDlg.h"
#include "tests/support/InteractionScript.h"

#include <QFile>

namespace {

class AlarmPlanDlgTest : public tvwalltest::EditorsTest {
protected:
    // Dereferences the context's pointer unchecked, so SetUp asserts that it is set before the
    // first call.
    CAlarmPlanDlg& Editor() { return *context()->m_windows.pAlarmPlanDlg; }
    // The tasks go into the engine before the editor is opened through the toolbar, so that its
    // task list has both to offer. Tests start with the editor visible and no plan in the engine.
    void SetUp() override
    {
        EditorsTest::SetUp();
        AlarmTaskMap tasks;
        for (auto [id, name] : {std::pair{0, "Hall"}, std::pair{1, "Yard"}}) {
            tasks[id].id = id;
            tasks[id].SetName(QString::fromLatin1(name));
        }
        tasks[1].channels.resize(1);  // the yard's one channel
        tasks[1].channels[0].chlindex = 3;
        context()->AlarmEngine()->SetAlarmTasks(tasks);
        ASSERT_NE(context()->m_windows.pAlarmPlanDlg, nullptr);
        m_bar->OnAlarmPlan();
        ASSERT_TRUE(Editor().IsWindowVisible());
    }
    // Asks the engine and not the dialog's m_plans, which also holds edits that have not been
    // saved.
    AlarmPlanMap EnginePlans()
    {
        AlarmPlanMap plans;
        context()->AlarmEngine()->GetAlarmPlans(plans);
        return plans;
    }
    // Columns 1 and 2 are the start and end. The text is set straight in the list, where OnSave
    // picks it up.
    void SetTimes(int row, const char* start, const char* end)
    {
        Editor().m_planList.SetItemText(row, 1, QString::fromLatin1(start));
        Editor().m_planList.SetItemText(row, 2, QString::fromLatin1(end));
    }
};

TEST_F(AlarmPlanDlgTest, NewPlanWithRowsIsCheckedAndSaved)
{
    EXPECT_EQ(Editor().m_taskList.GetCount(), 2);
    Editor().OnNew();
    // With no plans yet, the proposed name takes number 1, although the plan's id is 0.
    EXPECT_EQ(Editor().m_nameEdit.GetWindowText(), Tr("Project") + QStringLiteral("1"));
    // ">>" on the last task keeps it selected: pressing again adds it again.
    Editor().m_taskList.SetCurSel(1);
    Editor().OnAddRow();
    Editor().OnAddRow();
    ASSERT_EQ(Editor().m_planList.GetItemCount(), 2);
    EXPECT_EQ(Editor().m_planList.GetItemText(0, 1), QStringLiteral("00:00"));
    EXPECT_EQ(Editor().m_planList.GetItemText(1, 2), QStringLiteral("23:59"));

    SetTimes(0, "08:00", "09:00");
    // Row 0 is valid and row 1 ends when it starts. The save must refuse both, since taking row 0
    // first would leave the plan half changed.
    SetTimes(1, "08:00", "08:00");
    EXPECT_FALSE(Editor().OnSave());
    EXPECT_TRUE(Prompts().contains(Tr("Endtime must be more than Starttime!")));
    // No row took its time: the first keeps its own.
    EXPECT_EQ(PlanTimeText(Editor().m_plans.at(0).rows[0].start), QStringLiteral("00:00"));

    // One minute is enough for the end to count as later.
    SetTimes(1, "08:00", "08:01");
    testsupport::TypeIntoDlgItem(&Editor(), IDC_APLAN_NAME_EDIT, QStringLiteral("Night"));
    ASSERT_TRUE(Editor().OnSave());
    const AlarmPlanMap plans = EnginePlans();
    ASSERT_EQ(plans.count(0), 1u);
    EXPECT_EQ(plans.at(0).Name(), QStringLiteral("Night"));
    ASSERT_EQ(plans.at(0).rows.size(), 2u);
    EXPECT_EQ(PlanTimeText(plans.at(0).rows[1].end), QStringLiteral("08:01"));
    ASSERT_EQ(plans.at(0).rows[1].channels.size(), 1u) << "a row is the whole task, channels included";
    EXPECT_EQ(plans.at(0).rows[1].channels[0].chlindex, 3);
    // A plan begun with OnNew is logged as a new project, even though its name was changed before
    // saving.
    EXPECT_EQ(Sim()->ReceivedCommands().back().code, LogicReq::LogNewProject);
    // The return to the plan list is waited for with the message pump, as it need not have
    // happened when OnSave returns.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Editor().m_nameBox.GetCount() == 1 && Editor().m_nameBox.IsWindowVisible(); }));
    testsupport::SaveScreenshot(&Editor(), QStringLiteral("alarm_plan_editor"));
}

TEST_F(AlarmPlanDlgTest, EscapeRunsExitAndARunningPlanIsNotEdited)
{
    Editor().OnNew();
    // The answer is queued beforehand because Escape opens the question while PreTranslateMessage
    // is still running.
    client().script().AnswerMessageBox(Tr("Do you save this alarmplan?"), IDNO);
    MSG key {};
    key.hwnd = Editor().GetSafeHwnd();
    key.message = WM_KEYDOWN;
    key.wParam = VK_ESCAPE;
    // TRUE means the key was consumed, so the dialog's default handling of Escape does not run as
    // well.
    EXPECT_TRUE(Editor().PreTranslateMessage(&key));
    EXPECT_FALSE(Editor().IsWindowVisible());
    // Answering No drops the new plan from the editor too, not just from what would be saved.
    EXPECT_TRUE(Editor().m_plans.empty());
    EXPECT_TRUE(EnginePlans().empty());

    AlarmPlan running;
    running.id = 0;
    running.SetName(QStringLiteral("Evenings"));
    // A nonzero used is what marks the plan as running; OnModify then refuses and the edit mode
    // stays 0.
    running.used = 1;
    context()->AlarmEngine()->SetAlarmPlans({{0, running}});
    context()->m_windows.pAlarmDlg->ReloadAlarmConfig();  // as the plans' load announces it
    m_bar->OnAlarmPlan();
    Editor().OnModify();
    EXPECT_EQ(Editor().m_nEditMode, 0);
    EXPECT_TRUE(Prompts().contains(Tr("Alarmplan is running!")));
}

}  // namespace

#include "alarmcfg/AlarmOutDlg.h"

namespace {

// The page is created hidden and shown by the test. Both ways of closing it hide the window
// without destroying it, so the rows are still there after Quit.
TEST_F(AlarmPlanDlgTest, TheOutputsPageNumbersItsRowsAndQuitHidesIt)
{
    CAlarmOutDlg page;
    ASSERT_TRUE(page.CreatePage());
    EXPECT_FALSE(page.IsWindowVisible());
    for (int i = 0; i < 3; ++i)
        page.OnAdd();
    ASSERT_EQ(page.m_list.GetItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(page.m_list.GetItemText(i, 0), QString::number(i + 1));
    // Index 2 is the third row. Its editor record tells which kind of control each column holds:
    // an edit in column 1, a combo box in column 3.
    const ListEditorRecord* cells = page.m_list.FindEditor(2);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->kind[1], ListCellEdit);
    EXPECT_EQ(cells->kind[3], ListCellCombo);
    page.ShowWindow(SW_SHOW);
    page.SendMessage(WM_COMMAND, IDC_ALARMOUT_QUIT, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !page.IsWindowVisible(); }));
    EXPECT_EQ(page.m_list.GetItemCount(), 3);
    page.ShowWindow(SW_SHOW);
    page.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(page.IsWindowVisible());
}

TEST_F(AlarmPlanDlgTest, AFailedWriteSaysSoAndKeepsTheEditOpen)
{
    // The alarm folder cannot be made: the engine's write of the store fails.
    QFile blocker(client().dir().path() + QStringLiteral("blocker"));
    // Opening for writing creates a plain file called "blocker". A folder "blocker/Alarm/" cannot
    // be made beneath a file, so the failure does not depend on access rights.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    context()->AlarmEngine()->SetAlarmFolder(client().dir().path() + QStringLiteral("blocker/Alarm/"));
    Editor().OnNew();
    Editor().m_taskList.SetCurSel(0);
    Editor().OnAddRow();
    testsupport::TypeIntoDlgItem(&Editor(), IDC_APLAN_NAME_EDIT, QStringLiteral("Night"));
    // OnSave still returns true: the row times and name are accepted, and the failed write is
    // reported later, hence the pump below.
    ASSERT_TRUE(Editor().OnSave());
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Prompts().contains(Tr("failed to save xml!")); }));
    EXPECT_EQ(Prompts().count(Tr("failed to save xml!")), 1);
    // The plan keeps its edited mark and its row, and the Save button stays, so the user can try
    // again without retyping.
    EXPECT_EQ(Editor().m_plans.at(0).change, ALARM_CHANGE_EDITED);
    EXPECT_EQ(Editor().m_nEditMode, 2);
    EXPECT_TRUE(Editor().GetDlgItem(IDC_APLAN_SAVE)->IsWindowVisible());
    EXPECT_EQ(Editor().m_plans.at(0).rows.size(), 1u);
}

}  // namespace
