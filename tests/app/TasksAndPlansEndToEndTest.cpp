// Tasks and plans in the whole program: the live grid saved as a task from the window menu
// appears in the Task menu and the running-project panel and is announced to the platform; it
// runs from the bar; edited in the task editor its first window turns on the fake clock; a
// plan switches to it at its start time; the panel ticks what runs and Pause reads "Resume".

#include "tests/app/AppStartFixture.h"

#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "live/ManageDlg.h"
#include "live/ManageIds.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "model/SchemeStore.h"
#include "platform/win/Sync.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Screenshot.h"
#include "tvwall/MonitorDlg.h"
#include "tvwall/PlanDlg.h"
#include "tvwall/SaveToTaskDlg.h"
#include "tvwall/TaskDlg.h"

namespace {

using namespace apptest;

class TasksAndPlansEndToEnd : public AppStartFixture {
protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        SetLanguage("English");
        SetMonitorsForTest({{CRect(0, 0, 1024, 768), CRect(0, 0, 1024, 728), true}});
    }
    void TearDown() override
    {
        SetMonitorsForTest({});
        AppStartFixture::TearDown();
    }

    CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
    CBottomToolDlg* Bar() { return GetAppContext()->m_windows.pBottomToolDlg; }
    CVideowindowctrl1& Grid() { return Workspace()->m_videoWnd; }
    QString Title(int i) { return Grid().GetWindowTitleText(i); }
    bool PumpWithClock(const std::function<bool()>& done)
    {
        return testsupport::PumpUntil([&] {
            m_clock.Advance(5);
            return done();
        });
    }
    // Opens a demo channel, found by its organisation id, in a grid window as the tree does.
    void OpenChannel(int window, int channelId)
    {
        COrganizationStore* store = GetAppContext()->OrganizationStore();
        QByteArray device;
        int number = 0;
        {
            CSingleLock lock(&store->Lock(), TRUE);
            CFLChannel* channel = store->FindChannelById(channelId);
            ASSERT_NE(channel, nullptr) << channelId;
            device = FieldBytes(static_cast<CFLDevice*>(store->GetParent(channel))->m_szId, 32);
            number = channel->m_nNumber;
        }
        QueueSwitchRecord(GetAppContext(),
                          MakeSwitchRecord(1, 1, 1, HWND(Grid().GetWindowHwnd(window)), device.constData(), number));
    }
    void OpenIpc(int window, const char* deviceId)
    {
        QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 1, 1, HWND(Grid().GetWindowHwnd(window)), deviceId, 0));
    }
    void SaveGridAsTask(const QString& name)
    {
        Workspace()->SendMessage(WM_COMMAND, ID_VW_SAVE_TO_TASK, 0);
        CSaveToTaskDlg* dialog = Workspace()->m_saveToTaskDlg.get();
        ASSERT_TRUE(dialog && dialog->IsWindowVisible());
        // The proposed name is the first free "NewTask" number.
        EXPECT_TRUE(dialog->GetDlgItem(IDC_SAVE_TO_TASK_NAME)->GetWindowText().startsWith(QStringLiteral("NewTask")));
        EXPECT_FALSE(testsupport::SaveScreenshot(dialog, QStringLiteral("save_to_task")).isEmpty());
        testsupport::TypeIntoDlgItem(dialog, IDC_SAVE_TO_TASK_NAME, name);
        testsupport::PressDlgButton(dialog, IDC_SAVE_TO_TASK_SAVE);
        EXPECT_FALSE(dialog->IsWindowVisible());
    }
    void ChooseInMonitorMenu(const QString& name, bool plan)
    {
        Bar()->BuildTaskPlanMenus();
        const QStringList& names = plan ? Bar()->m_planNames : Bar()->m_taskNames;
        const int k = int(names.indexOf(name));
        ASSERT_GE(k, 0);
        m_script->Answer(ModalKind::PopupMenu, QString(),
                         INT_PTR((plan ? ID_PLAN_ITEM_FIRST : ID_TASK_ITEM_FIRST) + UINT(k)));
        Workspace()->SendMessage(WM_COMMAND, ID_BAR_MENU, 0);
        testsupport::PumpEvents();
    }
    bool PanelTicked(CProcessListCtrl& list, int row)
    {
        const ListCheckRecord* check = list.FindCheck(row);
        return check && (check->checkedColumns & (1u << 1));
    }

    testsupport::FakeClock m_clock;
    testsupport::ScopedInteractionScript m_script;
};

}  // namespace

TEST_F(TasksAndPlansEndToEnd, GridSavedAsTaskRunsTurnsAndIsPlanned)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, app));
    ASSERT_TRUE(PumpWithClock([] { return g_bSessionReady.load() != 0; }));

    // Four demo channels in the four windows.
    OpenChannel(0, 1001);  // Lobby
    OpenChannel(1, 1002);  // Reception
    OpenChannel(2, 1003);  // Corridor A
    OpenIpc(3, "103");     // Main gate, a network camera
    ASSERT_TRUE(PumpWithClock([&] {
        return Title(0).contains(QStringLiteral("Lobby")) && Title(1).contains(QStringLiteral("Reception")) &&
               Title(2).contains(QStringLiteral("Corridor A")) && Title(3).contains(QStringLiteral("Main gate"));
    }));

    // Saved as a task from the window menu: the Task menu and the panel list it, the platform
    // was told (1010).
    SaveGridAsTask(QStringLiteral("Grid four"));
    XMLMonitorScheme& doc = app.m_schemeStore.PlanScheme();
    XMLTask* task = doc.FindTask("Grid four");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->windows, 4);
    EXPECT_EQ(task->GetWindow(0)->GetChannelAt(0)->id, 1001u);
    EXPECT_EQ(task->GetWindow(0)->GetChannelAt(0)->timeSpan, 20u);
    EXPECT_EQ(task->GetWindow(3)->GetChannelAt(0)->id, 103u);
    EXPECT_EQ(task->GetWindow(3)->GetChannelAt(0)->devType, 2);
    Bar()->BuildTaskPlanMenus();
    EXPECT_TRUE(Bar()->m_taskNames.contains(QStringLiteral("Grid four")));
    CMonitorDlg* panel = Workspace()->m_monitorDlg.get();
    ASSERT_TRUE(panel && panel->GetSafeHwnd());
    ASSERT_EQ(panel->m_taskList.GetItemCount(), 1);
    EXPECT_EQ(panel->m_taskList.GetItemText(0, 0), QStringLiteral("1 Grid four"));
    // The platform takes the request on its own thread.
    EXPECT_TRUE(PumpWithClock([] {
        for (const auto& [code, name] : Sim()->SchemeChanges())
            if (code == LogicReq::NewTask && name == "Grid four")
                return true;
        return false;
    }));

    // A second task with the stairs in the first window, for the plan below.
    OpenChannel(0, 1005);  // Stairs North
    ASSERT_TRUE(PumpWithClock([&] { return Title(0).contains(QStringLiteral("Stairs North")); }));
    SaveGridAsTask(QStringLiteral("Grid two"));
    ASSERT_NE(doc.FindTask("Grid two"), nullptr);

    // Run from the bar: the grid shows the task's channels.
    ChooseInMonitorMenu(QStringLiteral("Grid four"), false);
    EXPECT_EQ(Bar()->m_taskEditor.runningTask, QStringLiteral("Grid four"));
    ASSERT_TRUE(PumpWithClock([&] {
        return Title(0).contains(QStringLiteral("Lobby")) && Title(3).contains(QStringLiteral("Main gate"));
    }));
    // The running task cannot be edited; stopped, the editor adds a second channel of 10 s to
    // window 1.
    ChooseInMonitorMenu(QStringLiteral("Grid four"), false);
    EXPECT_TRUE(Bar()->m_taskEditor.runningTask.isEmpty());
    Bar()->OnTask();
    CTaskDlg* editor = Bar()->m_pTaskDlg.get();
    ASSERT_TRUE(editor && editor->IsWindowVisible());
    editor->m_nameBox.SetCurSel(editor->m_nameBox.FindStringExact(-1, QStringLiteral("Grid four")));
    editor->OnSelectTask();
    editor->OnModify();
    ASSERT_EQ(editor->m_nEditMode, 2);
    HTREEITEM kitchen = nullptr;
    std::function<void(HTREEITEM)> find = [&](HTREEITEM from) {
        for (HTREEITEM item = from ? editor->m_tree.GetChildItem(from) : editor->m_tree.GetRootItem(); item && !kitchen;
             item = editor->m_tree.GetNextSiblingItem(item)) {
            const auto* node = reinterpret_cast<const CFLXmlNode*>(editor->m_tree.GetItemData(item));
            if (node && node->GetType() == FL_NODE_CHANNEL && static_cast<const CFLChannel*>(node)->m_nId == 1010)
                kitchen = item;
            else
                find(item);
        }
    };
    find(nullptr);
    ASSERT_NE(kitchen, nullptr);
    editor->m_tree.SelectItem(kitchen);
    editor->OnAddChannels();
    ASSERT_EQ(editor->m_list.GetItemCount(), 2);
    editor->m_list.SetItemText(1, 4, QStringLiteral("10"));
    ASSERT_TRUE(editor->SaveTask());
    editor->OnClose();
    task = doc.FindTask("Grid four");
    ASSERT_EQ(task->GetWindow(0)->GetChannelCount(), 2);
    EXPECT_EQ(task->GetWindow(0)->GetChannelAt(1)->timeSpan, 10u);

    // Run again: after the Lobby's 20 s, window 1 turns to the kitchen.
    ChooseInMonitorMenu(QStringLiteral("Grid four"), false);
    ASSERT_TRUE(PumpWithClock([&] { return Title(0).contains(QStringLiteral("Lobby")); }));
    m_clock.Advance(20000);
    ASSERT_TRUE(PumpWithClock([&] { return Title(0).contains(QStringLiteral("Kitchen")); })) << Title(0).toStdString();
    ChooseInMonitorMenu(QStringLiteral("Grid four"), false);

    // A plan: "Grid two" from 07:00, "Grid four" from 08:05; the fake clock starts at 08:00.
    Bar()->OnPlan();
    CPlanDlg* plans = Bar()->m_pPlanDlg.get();
    ASSERT_TRUE(plans && plans->IsWindowVisible());
    plans->OnNew();
    plans->m_taskList.SetCurSel(plans->m_taskList.FindStringExact(-1, QStringLiteral("Grid two")));
    plans->OnAddTask();
    plans->m_planList.SetItemText(0, 1, QStringLiteral("07:00"));
    plans->m_taskList.SetCurSel(plans->m_taskList.FindStringExact(-1, QStringLiteral("Grid four")));
    plans->OnAddTask();
    plans->m_planList.SetItemText(1, 1, QStringLiteral("08:05"));
    testsupport::TypeIntoDlgItem(plans, IDC_PLAN_NAME_EDIT, QStringLiteral("Morning"));
    ASSERT_TRUE(plans->OnSave());
    plans->OnClose();
    ChooseInMonitorMenu(QStringLiteral("Morning"), true);
    EXPECT_EQ(Bar()->m_planEditor.runningPlan, QStringLiteral("Morning"));
    Bar()->SendMessage(WM_TIMER, kPlanTimerId, 0);
    EXPECT_EQ(Bar()->m_strRunningTask, QStringLiteral("Grid two"));
    ASSERT_TRUE(PumpWithClock([&] { return Title(0).contains(QStringLiteral("Stairs North")); })) << Title(0).toStdString();
    m_clock.Advance(5 * 60 * 1000);
    Bar()->SendMessage(WM_TIMER, kPlanTimerId, 0);
    EXPECT_EQ(Bar()->m_strRunningTask, QStringLiteral("Grid four"));
    ASSERT_TRUE(PumpWithClock([&] { return Title(0).contains(QStringLiteral("Lobby")); })) << Title(0).toStdString();

    // The panel ticks the running plan; its Pause button pauses and then reads "Resume".
    Workspace()->ShowMonitorPanel();
    ASSERT_TRUE(panel->IsWindowVisible());
    ASSERT_EQ(panel->m_planList.GetItemCount(), 1);
    EXPECT_TRUE(PanelTicked(panel->m_planList, 0));
    EXPECT_TRUE(panel->m_buttons[2].IsWindowEnabled());
    testsupport::PressDlgButton(panel, IDC_MONITOR_PAUSE);
    EXPECT_EQ(Bar()->m_bPaused, 1);
    EXPECT_EQ(panel->m_buttons[2].GetButtonText(), TranslateText(QStringLiteral("Resume")));
    EXPECT_TRUE(PumpWithClock([] { return Sim()->GetTaskState().paused != 0; }));
    EXPECT_FALSE(testsupport::SaveScreenshot(Workspace(), QStringLiteral("tasks_plans_workspace")).isEmpty());
    app.ExitInstance();  // the module's and the scheduler's threads end before the fake clock goes
}

TEST_F(TasksAndPlansEndToEnd, NineWindowGridAndSingleView)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, app));
    ASSERT_TRUE(PumpWithClock([] { return g_bSessionReady.load() != 0; }));
    Workspace()->SetDivision(9);
    OpenChannel(0, 1001);
    OpenChannel(1, 1002);
    OpenChannel(4, 1003);
    ASSERT_TRUE(PumpWithClock([&] { return Title(4).contains(QStringLiteral("Corridor A")); }));
    SaveGridAsTask(QStringLiteral("Nine"));
    XMLTask* task = app.m_schemeStore.PlanScheme().FindTask("Nine");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->windows, 9);
    for (int w = 0; w < 9; ++w) {
        SCOPED_TRACE(w);
        const bool filled = w == 0 || w == 1 || w == 4;
        ASSERT_EQ(task->GetWindow(w)->GetChannelCount(), filled ? 1 : 0);
        if (filled) {
            EXPECT_EQ(task->GetWindow(w)->GetChannelAt(0)->timeSpan, 20u);
            EXPECT_EQ(task->GetWindow(w)->GetChannelAt(0)->presetPos, 0xFFFFFFFFu);
        }
    }
    // One window enlarged to single view: the task has one window.
    Workspace()->m_bSingleView = TRUE;
    SaveGridAsTask(QStringLiteral("One"));
    ASSERT_NE(app.m_schemeStore.PlanScheme().FindTask("One"), nullptr);
    EXPECT_EQ(app.m_schemeStore.PlanScheme().FindTask("One")->windows, 1);
    Workspace()->m_bSingleView = FALSE;

    // In full screen the panel follows the workspace's flag and pops up framed, 182 x 509.
    CMonitorDlg* panel = Workspace()->m_monitorDlg.get();
    Workspace()->SetFullScreen(TRUE);
    EXPECT_EQ(panel->m_bFullScreen, 1);
    Workspace()->ShowMonitorPanel();
    ASSERT_TRUE(panel->IsWindowVisible());
    CRect rc;
    panel->GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(182, 509));
    EXPECT_TRUE(panel->m_buttons[5].IsWindowVisible());
    EXPECT_EQ(panel->m_taskList.GetItemCount(), 2);
    Workspace()->SetFullScreen(FALSE);
    EXPECT_EQ(panel->m_bFullScreen, 0);
    app.ExitInstance();
}
