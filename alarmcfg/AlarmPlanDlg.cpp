/*
 * Edits named alarm plans in a private copy, m_plans, which OnSave hands back to the engine.
 * LoadPlans fills the copy and the lists, and m_nCurrentPlan is the key of the plan being shown.
 * The controls switch between browsing, with the name box, and editing, with the name edit, Save
 * and Cancel. m_nEditMode holds the pending action: 0 none, 1 new, 2 modify, 3 delete. A plan's
 * change field separately marks it as edited. List rows match the plan's rows by index, so both
 * must change together, while times typed in the list reach the plan only through CommitRowTimes.
 */
#include "alarmcfg/AlarmPlanDlg.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/win/Resource.h"
#include "users/ResultNotice.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The name box and the name edit occupy the same place. The edit, Save and Cancel start without
// WS_VISIBLE, and BeginNameEdit and EndNameEdit swap them in and out. The name box's height of 200
// includes its opened drop-down list.
DlgTemplate AlarmPlanTemplate()
{
    DlgTemplate t;
    t.id = IDD_ALARM_PLAN_DLG;
    t.caption = QStringLiteral("AlarmPlan");
    t.rect = CRect(0, 0, 509, 371);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD button = WS_VISIBLE | WS_TABSTOP;
    t.items = {
        {QStringLiteral("Static"), IDC_APLAN_NAME_LABEL, CRect(12, 16, 62, 32), WS_VISIBLE, QStringLiteral("Name")},
        {QStringLiteral("ComboBox"), IDC_APLAN_NAMES, CRect(66, 12, 276, 212),
         WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, QString()},
        {QStringLiteral("Edit"), IDC_APLAN_NAME_EDIT, CRect(66, 12, 276, 34), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP,
         QString()},
        {QStringLiteral("Button"), IDC_APLAN_NEW, CRect(290, 11, 358, 35), button, QStringLiteral("New")},
        {QStringLiteral("Button"), IDC_APLAN_MODIFY, CRect(364, 11, 432, 35), button, QStringLiteral("Modify")},
        {QStringLiteral("Button"), IDC_APLAN_DEL, CRect(438, 11, 500, 35), button, QStringLiteral("Del")},
        {QStringLiteral("Static"), -1, CRect(8, 44, 501, 46), WS_VISIBLE | SS_ETCHEDFRAME, QString()},
        {QStringLiteral("Static"), IDC_APLAN_TASK_LABEL, CRect(12, 54, 170, 70), WS_VISIBLE,
         QStringLiteral("AlarmTaskList")},
        {QStringLiteral("ListBox"), IDC_APLAN_TASKS, CRect(12, 72, 170, 314),
         WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT, QString()},
        {QStringLiteral("Button"), IDC_APLAN_ADD, CRect(178, 150, 226, 174), button, QStringLiteral(">>")},
        {QStringLiteral("Button"), IDC_APLAN_REMOVE, CRect(178, 200, 226, 224), button, QStringLiteral("<<")},
        {QStringLiteral("Static"), IDC_APLAN_ROWS_LABEL, CRect(234, 54, 500, 70), WS_VISIBLE, QStringLiteral("PlanInfo")},
        {QStringLiteral("SysListView32"), IDC_APLAN_ROWS, CRect(234, 72, 500, 314),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, QString()},
        {QStringLiteral("Static"), -1, CRect(8, 322, 501, 324), WS_VISIBLE | SS_ETCHEDFRAME, QString()},
        {QStringLiteral("Button"), IDC_APLAN_SAVE, CRect(290, 334, 358, 358), WS_TABSTOP, QStringLiteral("Save")},
        {QStringLiteral("Button"), IDC_APLAN_CANCEL, CRect(364, 334, 432, 358), WS_TABSTOP, QStringLiteral("Cancel")},
        {QStringLiteral("Button"), IDC_APLAN_EXIT, CRect(438, 334, 500, 358), button, QStringLiteral("Exit")},
    };
    return t;
}

// OnModify, OnDelete, OnSave and OnExit ask this before they go on.
bool IsPlanRunning(int planId)
{
    // The alarm centre's copy decides; without the centre, the engine's.
    CAppContext* context = PeekAppContext();
    if (const CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr)
        return centre->IsAlarmPlanRunning(planId) != FALSE;
    CAlarmEngine* engine = context ? context->AlarmEngine() : nullptr;
    // Without an engine, or with no plan chosen (-1), nothing counts as running.
    if (!engine || planId < 0)
        return false;
    AlarmPlanMap plans;
    engine->GetAlarmPlans(plans);
    auto it = plans.find(planId);
    return it != plans.end() && it->second.used == 1;
}

// The alarm centre's selected plan, -1 without one (the first plan is shown then).
int SelectedCentrePlanId()
{
    CAppContext* context = PeekAppContext();
    const CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr;
    return centre ? centre->GetSelectedPlanId() : -1;
}

// The day follows the application's clock in local time, so it changes at local midnight;
// CommitRowTimes passes it on with the typed times of day.
QDate Today() { return QDateTime::fromMSecsSinceEpoch(GetClock().WallMs(), Qt::LocalTime).date(); }

}  // namespace

CAlarmPlanDlg::CAlarmPlanDlg() : CAlarmCfgDialog(AlarmPlanTemplate()) {}

CAlarmPlanDlg::~CAlarmPlanDlg()
{
    if (CAppContext* context = PeekAppContext()) {
        // The shared pointer is cleared only if it still names this object, so another editor
        // registered since then stays reachable.
        if (context->m_windows.pAlarmPlanDlg == this)
            context->m_windows.pAlarmPlanDlg = nullptr;
    }
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CAlarmPlanDlg::CreateEditor()
{
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(AlarmPlanTemplate(), nullptr))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CAlarmPlanDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_APLAN_NAMES, m_nameBox);
    DDX_Control(pDX, IDC_APLAN_NAME_EDIT, m_nameEdit);
    DDX_Control(pDX, IDC_APLAN_TASKS, m_taskList);
    DDX_Control(pDX, IDC_APLAN_ROWS, m_planList);
}

BOOL CAlarmPlanDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    // Makes the editor reachable through the application context until the destructor withdraws
    // it.
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pAlarmPlanDlg = this;
    // Both editors work on the same list: start times in column 1 and end times in column 2, the
    // columns ListTimes reads back.
    for (auto [editor, column] : {std::pair{&m_startEditor, 1}, std::pair{&m_endEditor, 2}}) {
        editor->CreateEditor(&m_planList, &m_planList);
        editor->RegisterColumn(&m_planList, column);
        editor->SetEditMode(QStringLiteral("TIMEEDIT"));
    }
    m_planList.SetExtendedStyle(m_planList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_planList.InsertColumn(0, TranslateText(QStringLiteral("AlarmTaskName")), LVCFMT_CENTER, 110);
    m_planList.InsertColumn(1, TranslateText(QStringLiteral("StartTime")), LVCFMT_CENTER, 76);
    m_planList.InsertColumn(2, TranslateText(QStringLiteral("Endtime")), LVCFMT_CENTER, 76);
    // Until LoadPlans has run there is no plan to modify or delete, so only New is enabled.
    EnableBrowseButtons(true, false);
    EndNameEdit();
    return TRUE;
}

BOOL CAlarmPlanDlg::PreTranslateMessage(MSG* pMsg)
{
    // Both keys are taken before the base class can give them its own dialog meaning. The handle
    // test in the loop keeps an editor without a window from matching a message whose hwnd is
    // null.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        // An open time editor takes the key; otherwise Enter and Escape close as Exit does.
        for (CListCtrlDateEdit* editor : {&m_startEditor, &m_endEditor})
            if (editor->GetSafeHwnd() && editor->GetSafeHwnd() == pMsg->hwnd)
                return editor->FilterMessage(pMsg);
        OnExit();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CAlarmPlanDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_APLAN_NAMES) {
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            const int sel = m_nameBox.GetCurSel();
            if (sel >= 0) {
                // The item data carries the plan id, since a position in the box says nothing
                // about the key in m_plans.
                m_nCurrentPlan = int(m_nameBox.GetItemData(sel));
                ShowPlan(m_nCurrentPlan);
                AfterSelection();
            }
        } else if (HIWORD(wParam) == CBN_DROPDOWN) {
            // Choosing another plan refills the row list, so typed times are copied into the
            // current plan while the list still shows it. If a row fails the check, the user is
            // warned and the plan's times stay as they were.
            CommitRowTimes();
        }
        return TRUE;
    }
    switch (id) {
    case IDC_APLAN_NEW: OnNew(); return TRUE;
    case IDC_APLAN_MODIFY: OnModify(); return TRUE;
    case IDC_APLAN_DEL: OnDelete(); return TRUE;
    case IDC_APLAN_ADD: OnAddRow(); return TRUE;
    case IDC_APLAN_REMOVE: OnRemoveRows(); return TRUE;
    case IDC_APLAN_SAVE: OnSave(); return TRUE;
    case IDC_APLAN_CANCEL: OnCancelEdit(); return TRUE;
    case IDC_APLAN_EXIT: OnExit(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CAlarmPlanDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_APLAN_ROWS) && header->code == NM_DBLCLK) {
        const AlarmPlan* plan = CurrentPlan();
        // Times can be changed only in a plan marked EDITED; a double-click while browsing is
        // consumed without effect.
        if (plan && plan->change == ALARM_CHANGE_EDITED) {
            const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            BeginCellEditAt(&m_planList, &m_startEditor, click);
            BeginCellEditAt(&m_planList, &m_endEditor, click);
        }
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

AlarmPlan* CAlarmPlanDlg::CurrentPlan()
{
    // The result is null when no plan is current or the id is unknown. It points into m_plans, so
    // it must not be used after that entry is erased or the map is cleared.
    auto it = m_plans.find(m_nCurrentPlan);
    return it == m_plans.end() ? nullptr : &it->second;
}

void CAlarmPlanDlg::LoadPlans()
{
    m_tasks.clear();
    m_plans.clear();
    if (CAppContext* context = PeekAppContext()) {
        if (CAlarmEngine* engine = context->AlarmEngine()) {
            engine->GetAlarmTasks(m_tasks);
            engine->GetAlarmPlans(m_plans);
        }
    }
    // Only the tasks returned here are listed, and OnAddRow looks tasks up in this same map, so no
    // others can become new rows.
    m_tasks = EditableAlarmTasks(m_tasks);
    RefreshLists();
}

// The row list is emptied along with the names, because no plan is selected afterwards; callers
// have to select and show one again.
void CAlarmPlanDlg::FillNameList()
{
    m_planList.DeleteAllItems();
    m_nameBox.ResetContent();
    m_nameBox.SetWindowText(QString());
    for (const auto& [id, plan] : m_plans) {
        const int item = m_nameBox.AddString(plan.Name());
        m_nameBox.SetItemData(item, DWORD_PTR(id));
    }
}

void CAlarmPlanDlg::RefreshLists()
{
    FillNameList();
    m_taskList.ResetContent();
    for (const auto& [id, task] : m_tasks) {
        const int item = m_taskList.AddString(task.Name());
        // The list box sorts by name, so its positions do not follow m_tasks; OnAddRow finds the
        // task by this id.
        m_taskList.SetItemData(item, DWORD_PTR(id));
    }
    // The selection is forced because FillNameList has just emptied the rows, and they must be
    // filled again even if the same plan stays current.
    if (m_nameBox.GetCount() > 0)
        SelectPlan(SelectedCentrePlanId(), TRUE);
    else
        EnableBrowseButtons(true, false);
    EndNameEdit();
}

void CAlarmPlanDlg::ReloadPlanNames()
{
    FillNameList();
    for (int i = 0; i < m_nameBox.GetCount(); ++i) {
        // If the current plan is no longer in the copy, no item matches and the box stays without
        // a selection.
        if (int(m_nameBox.GetItemData(i)) == m_nCurrentPlan) {
            m_nameBox.SetCurSel(i);
            ShowPlan(m_nCurrentPlan);
        }
    }
    // With the marks back to STORED, OnExit has no edit to ask about and OnNotify opens no time
    // editor.
    for (auto& [id, plan] : m_plans)
        plan.change = ALARM_CHANGE_STORED;
}

void CAlarmPlanDlg::OnPlansSaveFailed()
{
    // The mark makes the times editable again and lets OnExit ask about saving.
    if (AlarmPlan* plan = CurrentPlan())
        plan->change = ALARM_CHANGE_EDITED;
    Warn(LANG_KEY("failed to save xml!"));
    // The editing controls return only if the dialog is on screen; the mark above is set either
    // way.
    if (IsWindowVisible() && CurrentPlan()) {
        m_savedPlan = *CurrentPlan();
        m_nEditMode = 2;
        EnableBrowseButtons(false, false);
        BeginNameEdit();
    }
}

// Makes a plan current and shows it, normally doing nothing if it is current already; force
// repeats the work after the lists were rebuilt.
void CAlarmPlanDlg::SelectPlan(int planId, BOOL force)
{
    // A hidden name box in a visible dialog means an edit is open, and switching plans would
    // disturb it. The second test is needed because a child of a hidden dialog also counts as not
    // visible.
    if (!m_nameBox.IsWindowVisible() && IsWindowVisible())
        return;
    if ((planId == m_nCurrentPlan && !force) || m_nameBox.GetCount() == 0)
        return;
    // An unknown id falls back to the first item: with items for plans 2, 5 and 9, id 5 selects
    // index 1, while -1 selects index 0 and so plan 2.
    int sel = 0;
    for (int i = 0; i < m_nameBox.GetCount(); ++i)
        if (int(m_nameBox.GetItemData(i)) == planId)
            sel = i;
    m_nameBox.SetCurSel(sel);
    m_nCurrentPlan = int(m_nameBox.GetItemData(sel));
    ShowPlan(m_nCurrentPlan);
    AfterSelection();
}

void CAlarmPlanDlg::AfterSelection()
{
    const AlarmPlan* plan = CurrentPlan();
    // The plan's own mark decides, not m_nEditMode, so selecting a plan that is still EDITED opens
    // the editing controls.
    if (plan && plan->change == ALARM_CHANGE_EDITED) {
        EnableBrowseButtons(false, false);
        BeginNameEdit();
    } else {
        EnableBrowseButtons(true, true);
        EndNameEdit();
    }
}

// The index must equal the row's position in the plan, since OnRemoveRows erases from the plan by
// list index.
void CAlarmPlanDlg::InsertRow(int index, const AlarmTask& row)
{
    const int item = m_planList.InsertItem(index, row.Name());
    m_planList.SetItemText(item, 1, PlanTimeText(row.start));
    m_planList.SetItemText(item, 2, PlanTimeText(row.end));
    m_planList.SetItemData(item, DWORD_PTR(row.id));
}

void CAlarmPlanDlg::ShowPlan(int planId)
{
    m_planList.DeleteAllItems();
    auto it = m_plans.find(planId);
    if (it == m_plans.end())
        return;
    for (int i = 0; i < int(it->second.rows.size()); ++i)
        InsertRow(i, it->second.rows[std::size_t(i)]);
}

// Three combinations occur: both true with a plan to browse, only newOn when there is no plan, and
// both false during an edit.
void CAlarmPlanDlg::EnableBrowseButtons(bool newOn, bool modifyDelOn)
{
    EnableControl(IDC_APLAN_NEW, newOn);
    EnableControl(IDC_APLAN_MODIFY, modifyDelOn);
    EnableControl(IDC_APLAN_DEL, modifyDelOn);
}

void CAlarmPlanDlg::BeginNameEdit()
{
    EnableControl(IDC_APLAN_ADD, true);
    EnableControl(IDC_APLAN_REMOVE, true);
    ShowControl(IDC_APLAN_SAVE, true);
    ShowControl(IDC_APLAN_CANCEL, true);
    // The text comes from the selected item, so the plan must be selected in the name box before
    // this is called, as OnNew does.
    const int sel = m_nameBox.GetCurSel();
    const QString text = sel >= 0 ? m_nameBox.GetLBText(sel) : QString();
    m_nameBox.ShowWindow(SW_HIDE);
    m_nameEdit.ShowWindow(SW_SHOW);
    m_nameEdit.SetWindowText(text);
    m_nameEdit.SetFocus();
    // The whole name is selected, so typing replaces it.
    m_nameEdit.SetSel(0, -1);
}

void CAlarmPlanDlg::EndNameEdit()
{
    EnableControl(IDC_APLAN_ADD, false);
    EnableControl(IDC_APLAN_REMOVE, false);
    ShowControl(IDC_APLAN_SAVE, false);
    ShowControl(IDC_APLAN_CANCEL, false);
    m_nameBox.ShowWindow(SW_SHOW);
    // The name box takes the focus before the edit is hidden, so the focus does not stay on an
    // invisible control.
    m_nameBox.SetFocus();
    m_nameEdit.ShowWindow(SW_HIDE);
}

std::vector<PlanRowTimes> CAlarmPlanDlg::ListTimes() const
{
    std::vector<PlanRowTimes> rows;
    for (int i = 0; i < m_planList.GetItemCount(); ++i)
        rows.push_back({m_planList.GetItemText(i, 1), m_planList.GetItemText(i, 2)});
    return rows;
}

BOOL CAlarmPlanDlg::CommitRowTimes()
{
    AlarmPlan* plan = CurrentPlan();
    if (!plan)
        return FALSE;
    const std::vector<PlanRowTimes> rows = ListTimes();
    const PlanRowsCheck check = CheckPlanRows(rows);
    // Leaving here keeps the typed text in the list, where the user can correct it.
    if (check.error != PlanRowError::None) {
        Warn(check.error == PlanRowError::BadTime ? LANG_KEY("Start Time is not a time of day!")
                                                 : LANG_KEY("Endtime must be more than Starttime!"));
        return FALSE;
    }
    ApplyPlanRowTimes(*plan, rows, Today());
    return TRUE;
}

void CAlarmPlanDlg::OnNew()
{
    m_planList.DeleteAllItems();
    // A negative id means no number is free for another plan.
    const int id = NextFreePlanId(m_plans);
    if (id < 0)
        return;
    AlarmPlan plan;
    plan.id = id;
    plan.SetName(NewPlanName(m_plans, id, TranslateText(QStringLiteral("Project"))));
    plan.change = ALARM_CHANGE_EDITED;
    m_nEditMode = 1;
    // The plan enters the copy before it is saved, so that CurrentPlan and OnAddRow can work on
    // it; OnCancelEdit erases it again.
    m_plans[id] = plan;
    const int item = m_nameBox.AddString(plan.Name());
    m_nameBox.SetItemData(item, DWORD_PTR(id));
    // Selected now because BeginNameEdit reads the name from the current item.
    m_nameBox.SetCurSel(item);
    m_nCurrentPlan = id;
    EnableBrowseButtons(false, false);
    BeginNameEdit();
}

void CAlarmPlanDlg::OnModify()
{
    if (IsPlanRunning(m_nCurrentPlan)) {
        Warn(LANG_KEY("Alarmplan is running!"));
        return;
    }
    AlarmPlan* plan = CurrentPlan();
    if (m_nameBox.GetCurSel() < 0 || !plan)
        return;
    // Copied before the mark changes, so Cancel brings back the earlier mark as well as the name
    // and rows.
    m_savedPlan = *plan;
    plan->change = ALARM_CHANGE_EDITED;
    m_nEditMode = 2;
    EnableBrowseButtons(false, false);
    BeginNameEdit();
}

void CAlarmPlanDlg::OnDelete()
{
    if (IsPlanRunning(m_nCurrentPlan)) {
        Warn(LANG_KEY("Alarmplan is running!"));
        return;
    }
    const int sel = m_nameBox.GetCurSel();
    if (sel < 0)
        return;
    if (Ask(LANG_KEY("Are you sure to delete the plan?")) == IDYES) {
        auto it = m_plans.find(int(m_nameBox.GetItemData(sel)));
        if (it != m_plans.end()) {
            // The entry stays in the map, marked DELETED, so that CommitPlanEdits can still report
            // the removed name for the logic command.
            it->second.rows.clear();
            it->second.change = ALARM_CHANGE_DELETED;
        }
        m_planList.DeleteAllItems();
        m_nameBox.DeleteString(UINT(sel));
        // Must be set before OnSave, which skips its name and time checks in mode 3 and picks the
        // request code from the mode.
        m_nEditMode = 3;
        OnSave();
    }
    // OnSave has enabled all three buttons, so Modify and Del must go off again if no plan is
    // left. Otherwise the last one becomes current: with two plans left, index 1.
    const int count = m_nameBox.GetCount();
    if (count > 0) {
        m_nameBox.SetCurSel(count - 1);
        m_nCurrentPlan = int(m_nameBox.GetItemData(count - 1));
        ShowPlan(m_nCurrentPlan);
        EnableBrowseButtons(true, true);
    } else {
        m_nameBox.SetWindowText(QString());
        EnableBrowseButtons(true, false);
    }
    EndNameEdit();
}

void CAlarmPlanDlg::OnAddRow()
{
    AlarmPlan* plan = CurrentPlan();
    if (!plan)
        return;
    plan->change = ALARM_CHANGE_EDITED;
    const int sel = m_taskList.GetCurSel();
    if (sel < 0) {
        ShowIndexedStatusText(24);
        return;
    }
    // Moving on to the next task lets repeated presses add tasks in turn. The task added now is
    // still the one at sel: with three tasks and the first selected, the first is added and the
    // second becomes selected. At the end the selection stays.
    if (sel + 1 < m_taskList.GetCount())
        m_taskList.SetCurSel(sel + 1);
    auto task = m_tasks.find(int(m_taskList.GetItemData(sel)));
    if (task == m_tasks.end())
        return;
    // Only the new row is to be selected afterwards, so pressing the remove button next takes back
    // just that row.
    for (int i = 0; i < m_planList.GetItemCount(); ++i)
        m_planList.SetItemState(i, 0, LVIS_SELECTED);
    // The row is a copy of the whole task, channels included.
    const AlarmTask row = task->second;
    // Appended to the plan and to the end of the list in the same call, which keeps the indexes
    // equal.
    plan->rows.push_back(row);
    const int index = m_planList.GetItemCount();
    InsertRow(index, row);
    m_planList.SetItemState(index, LVIS_SELECTED, LVIS_SELECTED);
    m_planList.EnsureVisible(index, FALSE);
}

void CAlarmPlanDlg::OnRemoveRows()
{
    AlarmPlan* plan = CurrentPlan();
    if (!plan)
        return;
    int last = -1;
    // Going from the bottom up keeps the indexes still to be visited valid. With rows 1 and 3 of
    // five selected, 3 goes first and 1 still means the same row; last ends as 1, the topmost one
    // removed.
    for (int i = m_planList.GetItemCount() - 1; i >= 0; --i) {
        if (!(m_planList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        // A list row without a counterpart in the plan is removed from the list alone.
        if (i < int(plan->rows.size()))
            plan->rows.erase(plan->rows.begin() + i);
        plan->change = ALARM_CHANGE_EDITED;
        m_planList.DeleteItem(i);
        last = i;
    }
    if (last < 0) {
        Warn(LANG_KEY("please select one channel to remove!"));
        return;
    }
    const int left = m_planList.GetItemCount();
    // Selects the row that moved into the topmost gap, or the final row if the gap was at the end:
    // last 1 with three left selects 1, last 4 with four left selects 3.
    if (left > 0)
        m_planList.SetItemState(std::min(last, left - 1), LVIS_SELECTED, LVIS_SELECTED);
}

// FALSE means nothing was handed to the engine and the edit stays open; OnExit relies on it to
// keep the dialog on screen.
BOOL CAlarmPlanDlg::OnSave()
{
    if (IsPlanRunning(m_nCurrentPlan)) {
        Warn(LANG_KEY("Alarmplan is running!"));
        return FALSE;
    }
    const QString name = m_nameEdit.GetWindowText();
    // A deletion has no typed name or times to check. For other saves the times enter the copy
    // before the duplicate name check, so they are kept there even if the name is then refused.
    if (m_nEditMode != 3) {
        if (CheckPlanName(m_plans, m_nCurrentPlan, name) == PlanNameError::TooLong) {
            Warn(LANG_KEY("The alarmplan name is too long!"));
            m_nameEdit.SetFocus();
            return FALSE;
        }
        if (!CommitRowTimes())
            return FALSE;
        if (CheckPlanName(m_plans, m_nCurrentPlan, name) == PlanNameError::Exists) {
            Warn(LANG_KEY("This alarmplan exists!"));
            return FALSE;
        }
    }
    const QStringList deleted = CommitPlanEdits(m_plans, m_nCurrentPlan, name);
    CAppContext* context = PeekAppContext();
    if (CAlarmEngine* engine = context ? context->AlarmEngine() : nullptr) {
        // The plans are handed over before the save command is posted, so the engine has the new
        // set when it handles the command.
        engine->SetAlarmPlans(m_plans);
        PostAlarmCommand(engine, AlarmCmd::SaveSettings, kSaveByPlanEditor, 0);
    }
    // A code of 0 sends nothing. A deletion carries the first removed name, or an empty one if
    // none was reported; other saves carry the typed name.
    if (const UINT code = PlanSaveRequest(m_nEditMode); code && context) {
        const LogicCommand rec = BuildAlarmPlanCommand(code, m_nEditMode == 3 ? deleted.value(0) : name,
                                                       [](const QString& k) { return TranslateText(k); });
        context->SendLogicCommand(&rec);
    }
    const int sel = m_nameBox.GetCurSel();
    // A combo box item cannot be renamed in place, so it is replaced at the same index, and its
    // plan id and selection are set again. In mode 3 OnDelete has already removed the item.
    if (sel >= 0 && m_nEditMode != 3 && m_nameBox.GetLBText(sel) != name) {
        m_nameBox.DeleteString(UINT(sel));
        m_nameBox.InsertString(sel, name);
        m_nameBox.SetItemData(sel, DWORD_PTR(m_nCurrentPlan));
        m_nameBox.SetCurSel(sel);
    }
    // Browsing resumes without waiting for the engine's answer; a failed write reported later goes
    // to OnPlansSaveFailed.
    m_nEditMode = 0;
    EnableBrowseButtons(true, true);
    EndNameEdit();
    return TRUE;
}

void CAlarmPlanDlg::OnCancelEdit()
{
    // A new plan has no earlier state to return to, so it leaves both the copy and the name box; a
    // modified one is overwritten with m_savedPlan.
    if (m_nEditMode == 1) {
        const int sel = m_nameBox.GetCurSel();
        if (sel < 0)
            return;
        auto it = m_plans.find(int(m_nameBox.GetItemData(sel)));
        if (it == m_plans.end())
            return;
        m_plans.erase(it);
        m_nameBox.DeleteString(UINT(sel));
        m_planList.DeleteAllItems();
    } else if (m_nEditMode == 2) {
        if (AlarmPlan* plan = CurrentPlan())
            *plan = m_savedPlan;
    }
    m_nEditMode = 0;
    // Must come before SelectPlan, which refuses to work while the name box is hidden in a visible
    // dialog.
    EndNameEdit();
    if (m_nameBox.GetCount() > 0) {
        SelectPlan(SelectedCentrePlanId(), TRUE);
    } else {
        m_nCurrentPlan = -1;
        m_nameBox.SetWindowText(QString());
        EnableBrowseButtons(true, false);
    }
}

void CAlarmPlanDlg::OnExit()
{
    // Any edited plan in the copy counts here, not just the current one.
    const bool edited = std::any_of(m_plans.begin(), m_plans.end(),
                                    [](const auto& e) { return e.second.change == ALARM_CHANGE_EDITED; });
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // When the application is closing all its dialogs the question is skipped, and unsaved edits
    // are dropped as they are after a No.
    if (edited && !(app && app->m_bClosingAllDialogs) && Ask(LANG_KEY("Do you save this alarmplan?")) == IDYES) {
        if (IsPlanRunning(m_nCurrentPlan)) {
            Warn(LANG_KEY("Alarmplan is running!"));
            return;
        }
        // A refused save keeps the dialog and its edit open, so the user can correct the name or
        // times.
        if (!OnSave())
            return;
    }
    // The window is only hidden, so the copies and lists are emptied here; LoadPlans fetches fresh
    // data from the engine for the next opening.
    m_tasks.clear();
    m_plans.clear();
    m_nEditMode = 0;
    m_nCurrentPlan = -1;
    m_planList.DeleteAllItems();
    m_taskList.ResetContent();
    m_nameBox.ResetContent();
    m_nameBox.SetWindowText(QString());
    EndNameEdit();
    ShowWindow(SW_HIDE);
}
