// The alarm centre's task and plan pages with the engine, the simulated platform and the
// editors the tool bar makes: the page switch, the check cells, the row clicks and what the
// task editor asks the centre.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarm/AlarmTaskPages.h"
#include "alarmcfg/ConfigAlarmDlg.h"
#include "skin/SkinMessages.h"

namespace {

class CentreTaskPagesTest : public tvwalltest::EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        AlarmTaskMap tasks;
        const struct {
            int id;
            const char* name;
            int used, show;
        } seed[] = {{0, "Hall", 1, 0}, {1, "Yard", 0, 0}, {2, "Dock", 1, 1}};
        for (const auto& s : seed) {
            tasks[s.id].id = s.id;
            tasks[s.id].SetName(QString::fromLatin1(s.name));
            tasks[s.id].used = s.used;
            tasks[s.id].show = s.show;
        }
        Engine().SetAlarmTasks(tasks);
        AlarmPlan plan;
        plan.id = 0;
        plan.SetName(QStringLiteral("Evenings"));
        Engine().SetAlarmPlans({{0, plan}});
        ASSERT_NE(context()->m_windows.pAlarmDlg, nullptr);
        Centre().ShowAlarmCentre();
        Sim()->ClearReceivedCommands();
    }
    CAlarmDlg& Centre() { return *context()->m_windows.pAlarmDlg; }
    CAlarmEngine& Engine() { return *context()->AlarmEngine(); }
    AlarmTask EngineTask(int id)
    {
        AlarmTaskMap tasks;
        Engine().GetAlarmTasks(tasks);
        return tasks.count(id) ? tasks.at(id) : AlarmTask();
    }
    // A click on a row's cell the way the list takes it (on the check box for a check cell).
    void Click(CProcessListCtrl& list, int row, int column)
    {
        CRect r;
        list.GetSubItemRect(row, column, column == 0 ? int(LVIR_LABEL) : int(LVIR_BOUNDS), r);
        list.HandleClick(CPoint((r.left + r.right) / 2 + 5, r.top + 8));
    }
    QStringList LogTexts(UINT code)
    {
        QStringList out;
        for (const LogicCommand& c : Sim()->ReceivedCommands())
            if (c.code == code)
                out << QString::fromUtf8(c.logText);
        return out;
    }
    CRect Placed(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        Centre().ScreenToClient(&rc);
        return rc;
    }
};

TEST_F(CentreTaskPagesTest, BarsSwitchTheOpenSection)
{
    CAlarmDlg& centre = Centre();
    EXPECT_FALSE(centre.m_TaskList.IsWindowVisible());
    centre.SendMessage(WM_COMMAND, ID_ALARM_BAR_TASKS, 0);
    EXPECT_EQ(centre.m_LeftSection, kLeftPageTasks);
    EXPECT_TRUE(centre.m_TaskList.IsWindowVisible());
    EXPECT_FALSE(centre.m_PlanList.IsWindowVisible());
    EXPECT_EQ(Placed(centre.m_TaskList), CRect(12, 139, 262, 514));
    EXPECT_EQ(centre.m_TaskList.GetItemCount(), 3);
    EXPECT_TRUE(testsupport::SaveScreenshot(&centre, QStringLiteral("alarm_centre_task_page")).size() > 0);

    centre.SendMessage(WM_COMMAND, ID_ALARM_BAR_PLANS, 0);
    EXPECT_FALSE(centre.m_TaskList.IsWindowVisible());
    EXPECT_TRUE(centre.m_PlanList.IsWindowVisible());
    EXPECT_EQ(Placed(centre.m_PlanList), CRect(12, 164, 262, 539));
    EXPECT_TRUE(testsupport::SaveScreenshot(&centre, QStringLiteral("alarm_centre_plan_page")).size() > 0);

    centre.SendMessage(WM_COMMAND, ID_ALARM_BAR_DEVICES, 0);
    EXPECT_FALSE(centre.m_PlanList.IsWindowVisible());
    EXPECT_EQ(centre.m_LeftSection, kLeftPageDevices);
    EXPECT_TRUE(centre.m_DevTree.IsWindowVisible());
    EXPECT_EQ(Placed(centre.m_DevTree), CRect(12, 137, 262, 489));

    // The page toggle gives the device page's second mode, which the device bar keeps.
    CxSkinButton& toggle = centre.m_Btn[47];
    ASSERT_EQ(AlarmSkinTable().rows[47].id, int(ID_ALARM_PAGE_TOGGLE));
    EXPECT_FALSE(toggle.m_bPressedLook);
    centre.SendMessage(WM_COMMAND, ID_ALARM_PAGE_TOGGLE, 0);
    EXPECT_EQ(centre.m_LeftSection, kLeftPageDevicesAlt);
    EXPECT_TRUE(toggle.m_bPressedLook);
    centre.SendMessage(WM_COMMAND, ID_ALARM_BAR_TASKS, 0);
    EXPECT_FALSE(centre.m_DevTree.IsWindowVisible());
    centre.SendMessage(WM_COMMAND, ID_ALARM_BAR_DEVICES, 0);
    EXPECT_EQ(centre.m_LeftSection, kLeftPageDevicesAlt);
    EXPECT_TRUE(centre.m_DevTree.IsWindowVisible());
    centre.SendMessage(WM_COMMAND, ID_ALARM_PAGE_TOGGLE, 0);
    EXPECT_EQ(centre.m_LeftSection, kLeftPageDevices);
    EXPECT_FALSE(toggle.m_bPressedLook);
}

TEST_F(CentreTaskPagesTest, TaskChecksStartStopAndShowTasks)
{
    CAlarmDlg& centre = Centre();
    centre.OnPanelPage(kLeftPageTasks);
    // Yard (row 1) started: its start is logged once by the centre, the engine runs it shown.
    Click(centre.m_TaskList, 1, 2);
    ASSERT_TRUE(testsupport::PumpUntil([this] { return EngineTask(1).used == 1 && EngineTask(1).show == 1; }));
    EXPECT_EQ(LogTexts(LogicReq::LogStartConfig), QStringList{QStringLiteral("Start config:Yard")});

    // Hall (row 0) stopped: the engine stops it, the others keep running.
    Click(centre.m_TaskList, 0, 2);
    ASSERT_TRUE(testsupport::PumpUntil([this] { return EngineTask(0).used == 0; }));
    EXPECT_EQ(EngineTask(1).used, 1);
    EXPECT_EQ(EngineTask(2).used, 1);
    EXPECT_EQ(LogTexts(LogicReq::LogStartConfig).size(), 1);

    // Dock's show box cleared.
    Click(centre.m_TaskList, 2, 1);
    ASSERT_TRUE(testsupport::PumpUntil([this] { return EngineTask(2).show == 0; }));
    EXPECT_EQ(EngineTask(2).used, 1);
}

TEST_F(CentreTaskPagesTest, APlanCheckSwitchesThePlanWhateverTheColumn)
{
    CAlarmDlg& centre = Centre();
    centre.OnPanelPage(kLeftPagePlans);
    centre.SendMessage(WM_LISTCELL_CHECK, MAKEWPARAM(0, 0), 1);
    EXPECT_TRUE(centre.IsAlarmPlanRunning(0));
    ASSERT_TRUE(testsupport::PumpUntil([this] {
        AlarmPlanMap plans;
        Engine().GetAlarmPlans(plans);
        return plans.at(0).used == 1;
    }));
    // The task list is hidden: the same message leaves the tasks alone.
    EXPECT_TRUE(centre.IsAlarmTaskRunning(0));
    centre.SendMessage(WM_LISTCELL_CHECK, MAKEWPARAM(0, 2), 0);
    EXPECT_TRUE(centre.IsAlarmTaskRunning(0));
}

TEST_F(CentreTaskPagesTest, RowClicksSelectInTheOpenTaskEditorOnly)
{
    CAlarmDlg& centre = Centre();
    centre.OnPanelPage(kLeftPageTasks);
    CConfigAlarmDlg& editor = *context()->m_windows.pConfigAlarmDlg;
    EXPECT_EQ(centre.GetSelectedTaskId(), -1);
    EXPECT_EQ(centre.GetSelectedPlanId(), -1);

    // The editor is closed: a click changes nothing there.
    const int before = editor.m_nCurrentTask;
    Click(centre.m_TaskList, 1, 0);
    EXPECT_EQ(editor.m_nCurrentTask, before);

    // Opened, it shows the centre's selected task; a click on another row selects that one.
    centre.m_TaskList.SetItemState(1, 0, LVIS_SELECTED);
    centre.m_TaskList.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(centre.GetSelectedTaskId(), 2);
    m_bar->OnAlarmTask();
    ASSERT_TRUE(editor.IsWindowVisible());
    EXPECT_EQ(editor.m_nCurrentTask, 2);
    Click(centre.m_TaskList, 1, 0);
    EXPECT_EQ(editor.m_nCurrentTask, 1);
    EXPECT_EQ(editor.m_nameBox.GetItemData(editor.m_nameBox.GetCurSel()), 1u);
    // Hall runs by the centre's copy: the editor refuses to modify it.
    Click(centre.m_TaskList, 0, 0);
    ASSERT_EQ(editor.m_nCurrentTask, 0);
    editor.OnModify();
    EXPECT_EQ(editor.m_nEditMode, 0);
    EXPECT_TRUE(Prompts().contains(Tr("Alarmtask is running!")));
}

}  // namespace
