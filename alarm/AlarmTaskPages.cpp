// The alarm centre's left side: the sections under their bars, the page switch, the check
// cells and row clicks of the task and plan lists, and what the task and plan editors ask.

#include "alarm/AlarmTaskPages.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmPlanDlg.h"
#include "alarmcfg/ConfigAlarmDlg.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"

// Works as an accordion: the three bars stay in order and the open section takes the space between
// its own bar and the next, or the bottom. X lengthens that space and pushes down the bars below
// it. On the device page with X = 192 the tree runs from 137 to 681 and the task bar sits at 681.
// Places are filled in for the tree and the lists on every page, also for those that will be
// hidden.
PanelSectionPlaces PanelSectionRects(int page, int X)
{
    auto at = [](int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); };
    PanelSectionPlaces p;
    p.deviceBar = at(10, 87, 256, 26);
    // The open section's top and the bottom it runs down to.
    int tabsY = 113, treeY = 137, listsY = 114, bottom = X + 489;
    switch (page) {
    case kLeftPageTasks:
        p.taskBar = at(10, 112, 256, 26);
        p.planBar = at(10, X + 514, 256, 26);
        tabsY = 139, treeY = 162, listsY = 139, bottom = X + 514;
        break;
    case kLeftPagePlans:
        p.taskBar = at(10, 112, 256, 25);
        p.planBar = at(10, 137, 256, 26);
        tabsY = 164, treeY = 187, listsY = 164, bottom = X + 539;
        break;
    default:
        p.taskBar = at(10, X + 489, 256, 25);
        p.planBar = at(10, X + 514, 256, 26);
        break;
    }
    // The three tabs adjoin: 104 + 80 + 70 pixels from x = 11 to 265.
    p.kindTabs[0] = at(11, tabsY, 104, 23);
    p.kindTabs[1] = at(115, tabsY, 80, 23);
    p.kindTabs[2] = at(195, tabsY, 70, 23);
    p.tree = at(12, treeY, 250, bottom - treeY);
    p.lists = at(12, listsY, 250, bottom - listsY);
    return p;
}

// Updates the task map at once and returns what is still to be sent, in the order it must be sent,
// so the rule itself needs no window or engine. An unknown task or a column other than 1 and 2
// changes nothing and gives no steps.
std::vector<TaskCellStep> ApplyTaskCellCheck(AlarmTaskMap& tasks, const std::vector<int>& rowTaskIds, int taskId,
                                             int column, int state)
{
    std::vector<TaskCellStep> steps;
    auto it = tasks.find(taskId);
    if (it == tasks.end())
        return steps;
    AlarmTask& task = it->second;
    if (column == 1) {
        task.show = state;
        steps.push_back({TaskCellStep::EngineCommand, AlarmCmd::ShowTask, taskId, state});
        return steps;
    }
    if (column != 2)
        return steps;
    // Set before the loop below, so a task just started is armed there with the others. State must
    // be exactly 1 for that, as the loop compares with 1.
    task.used = state;
    if (state == 0) {
        steps.push_back({TaskCellStep::EngineCommand, AlarmCmd::SwitchTask, taskId, 0});
    } else {
        // Starting a task also turns its show flag on, whatever it was before.
        task.show = 1;
        steps.push_back({TaskCellStep::StartLog, 0, taskId, 0});
    }
    // Arming again every running task keeps what the others arm when one stops.
    for (int id : rowTaskIds) {
        auto row = tasks.find(id);
        if (row != tasks.end() && row->second.used == 1)
            steps.push_back({TaskCellStep::EngineCommand, AlarmCmd::StartTaskShown, id, row->second.show});
    }
    return steps;
}

namespace {

void Place(CWnd* wnd, const CRect& rc)
{
    // Skips controls that were not created. SWP_SHOWWINDOW makes whatever is placed visible, so
    // hiding has to come after placing.
    if (wnd && wnd->GetSafeHwnd())
        wnd->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
}

void Show(CWnd* wnd, bool show)
{
    if (wnd && wnd->GetSafeHwnd())
        wnd->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

int FirstSelectedRow(const CListCtrl& list)
{
    // Searching from -1 starts at the top row. The result is -1 both for no selection and for a
    // list without a window.
    return list.GetSafeHwnd() ? list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

}  // namespace

void CAlarmDlg::StyleConfigLists()
{
    const COLORREF panel = RGB(52, 52, 52);
    for (CProcessListCtrl* list : {&m_TaskList, &m_PlanList}) {
        // A list without a window is passed over and not remembered, so this has to run after the
        // lists are created.
        if (!list->GetSafeHwnd())
            continue;
        list->SetBkColor(panel);
        list->SetTextBkColor(panel);
        list->m_crRowBack = panel;
        list->m_crGrid = panel;
        list->m_crText = RGB(255, 255, 255);
        list->m_header.m_crBack = panel;
        list->m_header.m_crText = RGB(255, 255, 255);
        list->ListStyle = 2;
        SetHeaderOwnerDraw(list->GetHeaderCtrl());
    }
}

void CAlarmDlg::LayoutPanelSections()
{
    if (CxSkinButton* toggle = SkinButtonOf(ID_ALARM_PAGE_TOGGLE)) {
        // The pressed look tells the two device pages apart; on the task and plan pages the button
        // keeps the look it had.
        if (m_LeftSection == kLeftPageDevices || m_LeftSection == kLeftPageDevicesAlt) {
            toggle->SetPressedLook(m_LeftSection == kLeftPageDevicesAlt ? TRUE : FALSE);
            toggle->Invalidate();
        }
    }
    const PanelSectionPlaces p = PanelSectionRects(m_LeftSection, m_extra.x);
    Place(SkinButtonOf(ID_ALARM_BAR_DEVICES), p.deviceBar);
    Place(SkinButtonOf(ID_ALARM_BAR_TASKS), p.taskBar);
    Place(SkinButtonOf(ID_ALARM_BAR_PLANS), p.planBar);
    const UINT tabs[3] = {ID_ALARM_KIND_DEVICES, ID_ALARM_KIND_HOSTS, ID_ALARM_KIND_TELV};
    for (int i = 0; i < 3; ++i)
        Place(SkinButtonOf(tabs[i]), p.kindTabs[i]);
    Place(GetDlgItem(IDC_ALARM_DEV_TREE), p.tree);
    // Both lists get the same rectangle and, like the tree, become visible here, so ShowLeftPage
    // must follow to leave just one of them.
    Place(&m_TaskList, p.lists);
    Place(&m_PlanList, p.lists);
}

void CAlarmDlg::ShowLeftPage()
{
    // Comes first because placing shows the controls; the hiding below then starts from a known
    // state, and the switch shows only what the open section needs.
    LayoutPanelSections();
    CWnd* tree = GetDlgItem(IDC_ALARM_DEV_TREE);
    CWnd* tabs[3] = {SkinButtonOf(ID_ALARM_KIND_DEVICES), SkinButtonOf(ID_ALARM_KIND_HOSTS),
                     SkinButtonOf(ID_ALARM_KIND_TELV)};
    Show(tree, false);
    Show(&m_TaskList, false);
    Show(&m_PlanList, false);
    for (CWnd* tab : tabs)
        Show(tab, false);
    switch (m_LeftSection) {
    case kLeftPageDevices:
    case kLeftPageDevicesAlt:
        Show(tree, true);
        for (CWnd* tab : tabs)
            Show(tab, true);
        break;
    case kLeftPageTasks: Show(&m_TaskList, true); break;
    case kLeftPagePlans: Show(&m_PlanList, true); break;
    // Any other section value shows the tree without its three tabs.
    default: Show(tree, true); break;
    }
}

void CAlarmDlg::OnPanelPage(int page)
{
    if (page == m_LeftSection)
        return;
    // The caller asks only for the device page; the remembered toggle decides which of its two
    // forms opens. The test above compares the page as requested, so asking for it while the
    // alternate form is open still refreshes the lists.
    if (page == kLeftPageDevices && m_bDevicePageToggle)
        page = kLeftPageDevicesAlt;
    m_LeftSection = page;
    m_nInfoSize = kInfoSizeNormal;
    if (page == kLeftPageTasks || page == kLeftPagePlans)
        m_DevKindPage = 0;
    // SendMessage returns only after the refresh is handled, so the reload below works on fresh
    // device lists.
    if (page == kLeftPageDevices || page == kLeftPageDevicesAlt)
        SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
    if (!ReloadAlarmLists())
        ReorderDeviceList();
    // The section is set and the lists are filled by now; the controls are placed and shown from
    // those values.
    ShowLeftPage();
    LayoutInfoPanel();
    ShowPanels();
}

void CAlarmDlg::OnRefreshPanels()
{
    m_bDevicePageToggle = !m_bDevicePageToggle;
    // On the task and plan pages only the toggle flips; the open section stays, and the new form
    // appears the next time OnPanelPage opens the device page.
    if (m_LeftSection == kLeftPageDevices || m_LeftSection == kLeftPageDevicesAlt) {
        m_nInfoSize = kInfoSizeNormal;
        m_LeftSection = m_bDevicePageToggle ? kLeftPageDevicesAlt : kLeftPageDevices;
    }
    SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
    if (!ReloadAlarmLists())
        ReorderDeviceList();
    ShowLeftPage();
    LayoutInfoPanel();
    ShowPanels();
}

LRESULT CAlarmDlg::OnConfigListCheck(WPARAM wParam, LPARAM lParam)
{
    // The row is in the low word and the column in the high word. LOWORD is unsigned, so a row of
    // -1 arrives as 65535 and is stopped by the row count checks.
    const int row = LOWORD(wParam);
    const int column = HIWORD(wParam);
    const int state = int(lParam) != 0 ? 1 : 0;
    // The message does not say which list it came from; the visible one is taken to be the sender.
    if (m_TaskList.GetSafeHwnd() && m_TaskList.IsWindowVisible() && row < m_TaskList.GetItemCount()) {
        std::vector<int> rows;
        for (int r = 0; r < m_TaskList.GetItemCount(); ++r)
            rows.push_back(int(m_TaskList.GetItemData(r)));
        const int taskId = int(m_TaskList.GetItemData(row));
        // The steps are carried out in the order given. The lookup with at() cannot fail, because
        // a StartLog step is made only for a task found in the map.
        for (const TaskCellStep& step : ApplyTaskCellCheck(m_Tasks, rows, taskId, column, state)) {
            if (step.kind == TaskCellStep::EngineCommand)
                PostEngineCommand(step.code, step.p1, step.p2);
            else
                SendStartConfigLog(m_Tasks.at(step.p1).Name());
        }
    }
    // The column is not looked at: a check in any cell of a plan row starts or stops the plan.
    if (m_PlanList.GetSafeHwnd() && m_PlanList.IsWindowVisible() && row < m_PlanList.GetItemCount())
        SetPlanRunning(int(m_PlanList.GetItemData(row)), state);
    return 0;
}

void CAlarmDlg::SendStartConfigLog(const QString& name)
{
    CAppContext* context = PeekAppContext();
    // Without an application context no log entry is sent, but the task's start goes on.
    if (!context)
        return;
    LogicCommand rec = MakeLogicCommand(LogicReq::LogStartConfig);
    SetDeviceIdField(rec, name);
    SetText2Field(rec, name, true);
    SetLogText(rec, TranslateText(QStringLiteral("Start config")) + QLatin1Char(':') + name);
    context->SendLogicCommand(&rec);
}

LRESULT CAlarmDlg::OnConfigListClick(WPARAM wParam, LPARAM)
{
    // The cast to short turns 0xFFFF back into -1, so a click outside the rows is dropped below.
    const int row = static_cast<short>(LOWORD(wParam));
    if (row < 0)
        return 0;
    CAppContext* context = PeekAppContext();
    if (!context)
        return 0;
    if (m_TaskList.GetSafeHwnd() && m_TaskList.IsWindowVisible() && row < m_TaskList.GetItemCount()) {
        const int taskId = int(m_TaskList.GetItemData(row));
        CConfigAlarmDlg* editor = context->m_windows.pConfigAlarmDlg;
        // The editor follows the click only while its name box is visible, and a click on the task
        // it already has open does not select it again.
        if (editor && editor->GetSafeHwnd() && editor->m_nameBox.IsWindowVisible() && editor->m_nCurrentTask != taskId)
            editor->SelectTask(taskId, TRUE);
    }
    if (m_PlanList.GetSafeHwnd() && m_PlanList.IsWindowVisible() && row < m_PlanList.GetItemCount()) {
        const int planId = int(m_PlanList.GetItemData(row));
        CAlarmPlanDlg* editor = context->m_windows.pAlarmPlanDlg;
        if (editor && editor->GetSafeHwnd() && editor->m_nameBox.IsWindowVisible() && editor->m_nCurrentPlan != planId)
            editor->SelectPlan(planId, TRUE);
    }
    return 0;
}

int CAlarmDlg::GetSelectedTaskId() const
{
    const int row = FirstSelectedRow(m_TaskList);
    // The rows carry the task id as item data, so the result does not depend on the order of the
    // list.
    return row < 0 ? -1 : int(m_TaskList.GetItemData(row));
}

BOOL CAlarmDlg::IsAlarmTaskRunning(int taskId) const
{
    auto it = m_Tasks.find(taskId);
    // An id that is not in the map counts as not running.
    return it != m_Tasks.end() && it->second.IsRunning() ? TRUE : FALSE;
}

int CAlarmDlg::GetSelectedPlanId() const
{
    const int row = FirstSelectedRow(m_PlanList);
    return row < 0 ? -1 : int(m_PlanList.GetItemData(row));
}

BOOL CAlarmDlg::IsAlarmPlanRunning(int planId) const
{
    auto it = m_Plans.find(planId);
    // Only a used value of exactly 1 counts as running; an unknown plan gives FALSE.
    return it != m_Plans.end() && it->second.used == 1 ? TRUE : FALSE;
}
