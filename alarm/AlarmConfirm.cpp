// The alarm centre's confirmations, the end of alarms, the rights and the task lists.

#include "alarm/AlarmDlg.h"

#include "alarm/AlarmEngine.h"
#include "alarm/InfoPanelRules.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <cstring>

namespace {

// Wall-clock time in whole seconds, the unit the state rules and the task plans are given. The
// division drops the remainder, so 1999 ms gives 1.
std::int64_t NowSeconds()
{
    return GetClock().WallMs() / 1000;
}

}  // namespace

// ---- what the rules tell the outside world ----

void CAlarmDlg::ConfirmAlarm(const char* deviceId, int channel, int type)
{
    // The context or its logic module may be absent, for instance with no application running; the
    // confirmation is then dropped without an error.
    CAppContext* context = PeekAppContext();
    if (ILogicMdl* logic = context ? context->LogicMdl() : nullptr)
        logic->ConfirmAlarm(deviceId, channel, type);
}

void CAlarmDlg::QueueEngineEvent(const AlarmCommand& command)
{
    if (CAppContext* context = PeekAppContext())
        context->QueueAlarmEngineCommand(&command);
}

void CAlarmDlg::PostEngineCommand(int code, int p1, int p2)
{
    CAppContext* context = PeekAppContext();
    if (CAlarmEngine* engine = context ? context->AlarmEngine() : nullptr)
        engine->PostCommand(MakeAlarmCommand(code, p1, p2));
}

// ---- confirmations ----

void CAlarmDlg::OnAlarmConfirm()
{
    // ConfirmSelected receives only the time, so the selection made in the list control has to
    // reach the row model first. SyncList afterwards brings the control back in line with the
    // changed state.
    m_AlarmList.SyncSelectionToModel();
    m_state.ConfirmSelected(NowSeconds());
    SyncList();
    CloseLinkageVideoIfIdle();
}

void CAlarmDlg::OnConfirmAllAlarms()
{
    m_state.ConfirmAll(NowSeconds());
    SyncList();
    CloseLinkageVideoIfIdle();
}

void CAlarmDlg::ConfirmAlarmByIdentity(const char* deviceId, int channel, int type, const char* timeText,
                                       int deviceClass)
{
    m_state.ConfirmAlarmByIdentity(deviceId, channel, type, timeText, deviceClass, NowSeconds());
    SyncList();
}

// Turns the engine's notification into an EndedAlarm for the linkage code, whose answer decides
// whether the linkage video closes or the panels are shown again. bElsewhere becomes the ended
// flag.
void CAlarmDlg::OnAlarmEnded(const LogicNotify* pNotify, int bElsewhere)
{
    if (!pNotify)
        return;
    // At most 32 bytes are read, the size of the engine's own fields, which may be full and carry
    // no terminator. The arrays are named locals so that the pointers taken from them below stay
    // valid until m_Linkage has returned.
    const QByteArray deviceId = FieldBytes(pNotify->deviceId, 32);
    const QByteArray timeText = FieldBytes(pNotify->text2, 32);
    EndedAlarm ended;
    ended.deviceId = deviceId.constData();
    ended.channel = INT(pNotify->value1);
    ended.category = pNotify->param1;  // the engine's category (4 also for a host zone)
    // BuildAlarmUiNotify stores the device class itself in payload for an ended or removed record.
    // It is not a memory token as it is for a linkage notification, so there is no buffer to
    // release here.
    ended.deviceClass = int(pNotify->payload);
    ended.timeText = timeText.constData();
    ended.recordState = pNotify->param3;
    ended.ended = bElsewhere != 0;
    const bool closeAll = m_Linkage.OnAlarmEnded(ended);
    SyncLinkageRow();
    UpdateTabButtons();
    if (closeAll)
        CloseLinkageVideo();
    else
        ShowPanels();
}

// ---- rights ----

bool CAlarmDlg::Allowed(int command) const
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // With no application object every command passes. ReloadAlarmLists takes the opposite default
    // and treats a missing application as having no rights.
    if (!app)
        return true;
    return AlarmCommandAllowed(command, app->m_bAdminMode != 0, app->m_rights);
}

void CAlarmDlg::ApplyUserRights()
{
    for (int row = 0; row < kAlarmSkinRows; ++row) {
        CxSkinButton& button = m_Btn[std::size_t(row)];
        // Buttons whose window does not exist yet are skipped, and row 46 keeps its state whatever
        // the rights are.
        if (button.GetSafeHwnd() && row != 46)
            button.EnableWindow(Allowed(AlarmSkinTable().rows[std::size_t(row)].id) ? TRUE : FALSE);
    }
    // The same rights on the items of the device panel's menus 145, 248 and 247.
    for (CMenu* menu : {&m_DevPanelMenu, &m_HostButtonMenu, &m_TelvChannelMenu}) {
        if (!menu->GetSafeHmenu())
            continue;
        for (UINT id : DevicePanelMenuRightCommands())
            menu->EnableMenuItem(id, MF_BYCOMMAND | (MenuItemAllowed(id) ? MF_ENABLED : MF_GRAYED));
    }
    // The check boxes of the task and plan lists depend on the same rights, so the lists are
    // rebuilt as well.
    ReloadAlarmConfig();
}

// ---- tasks and plans ----

void CAlarmDlg::ReloadAlarmConfig()
{
    ReloadAlarmLists();
}

// Fetches tasks and plans from the engine, rebuilds both lists and updates m_ArmedTasks, the set
// the device panel works from. The result is TRUE when that set was touched, which on section 2 is
// the case as soon as one task exists, even if its flag stayed the same.
BOOL CAlarmDlg::ReloadAlarmLists()
{
    CAppContext* context = PeekAppContext();
    CAlarmEngine* engine = context ? context->AlarmEngine() : nullptr;
    if (engine) {
        engine->GetAlarmTasks(m_Tasks);
        engine->GetAlarmPlans(m_Plans);
    }
    // The copies of tasks and plans are already fresh at this point; without a list window only
    // the display work is left out.
    if (!m_TaskList.GetSafeHwnd())
        return FALSE;
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    const bool admin = app && app->m_bAdminMode != 0;
    const bool right = app && app->m_rights.Has(RightTaskAlarmOnOff);
    const std::int64_t now = NowSeconds();
    bool changed = false;
    m_TaskList.DeleteAllRows();
    int row = 0;
    for (const auto& [id, task] : m_Tasks) {
        // Ids count from 0 and are shown from 1, so id 0 reads "1 name". The name is filled in
        // last, so a "%1" inside it is not replaced.
        m_TaskList.InsertItem(row, QStringLiteral("%1 %2").arg(id + 1).arg(task.Name()));
        m_TaskList.SetItemData(row, DWORD_PTR(id));
        m_TaskList.AddCheckRow(row, 1, task.show ? TRUE : FALSE);
        m_TaskList.AddCheckRow(row, 2, task.used ? TRUE : FALSE);
        const BOOL enabled = TaskChecksEnabled(task, m_Plans, now, admin, right) ? TRUE : FALSE;
        // AddCheckRow above sets the tick; this call sets whether the user may change it.
        m_TaskList.SetCellCheck(row, 1, enabled);
        m_TaskList.SetCellCheck(row, 2, enabled);
        if (m_LeftSection == 2) {
            if (task.used == 1)
                m_ArmedTasks[id] = task;
            else
                m_ArmedTasks.erase(id);
            changed = true;
        }
        ++row;
    }
    m_PlanList.DeleteAllRows();
    // Has to run before the plan loop: section 3 then refills the emptied set from the running
    // plans, while other sections leave it empty.
    if (m_LeftSection != 2 && !m_ArmedTasks.empty()) {
        m_ArmedTasks.clear();
        changed = true;
    }
    row = 0;
    for (const auto& [id, plan] : m_Plans) {
        m_PlanList.InsertItem(row, QStringLiteral("%1 %2").arg(id + 1).arg(plan.Name()));
        m_PlanList.SetItemData(row, DWORD_PTR(id));
        m_PlanList.AddCheckRow(row, 1, plan.used ? TRUE : FALSE);
        // Unlike the task boxes, these depend on the rights alone and stay usable while a plan is
        // running.
        m_PlanList.SetCellCheck(row, 1, admin || right ? TRUE : FALSE);
        ++row;
        // On the plan page a running plan's tasks join the set the device panel shows.
        if (m_LeftSection == 3 && plan.used == 1) {
            for (const AlarmTask& planRow : plan.rows) {
                // A task may occur in several rows or plans but is added once: if two running
                // plans both use task 3, the second finds it present. Rows naming an unknown task
                // are passed over.
                auto task = m_Tasks.find(planRow.id);
                if (task != m_Tasks.end() && !m_ArmedTasks.count(planRow.id)) {
                    m_ArmedTasks[planRow.id] = task->second;
                    changed = true;
                }
            }
        }
    }
    // A changed set changes which sources the panel lists and how they are armed.
    if (changed)
        ReorderDeviceList();
    return changed ? TRUE : FALSE;
}

void CAlarmDlg::SetPlanRunning(int planId, BOOL running)
{
    auto it = m_Plans.find(planId);
    if (it == m_Plans.end())
        return;
    // The local copy is changed at once, ahead of the engine, so code reading m_Plans sees the new
    // state before the next reload. An unknown id changes and posts nothing.
    it->second.used = running ? 1 : 0;
    PostEngineCommand(AlarmCmd::SwitchPlan, planId, running ? 1 : 0);
}

// Mode 0 arms and any other mode disarms the task in the given list row, counted from 1. A task
// already in the wanted state is left alone and nothing is posted.
void CAlarmDlg::SwitchAlarmTaskByIndex(int mode, int number)
{
    if (number < 1 || m_TaskList.GetItemCount() < number)
        return;
    const int row = number - 1;
    // The row's item data gives the task id; the row position would be wrong as soon as the ids
    // have a gap.
    const int taskId = int(m_TaskList.GetItemData(row));
    auto it = m_Tasks.find(taskId);
    if (it == m_Tasks.end())
        return;
    const bool armed = it->second.used == 1;
    if (!((mode == 0 && !armed) || (mode != 0 && armed)))
        return;
    it->second.used = armed ? 0 : 1;
    // Only disarming is posted here. A newly armed task already has used set to 1, so the loop
    // below posts it.
    if (armed) {
        PostEngineCommand(AlarmCmd::SwitchTask, taskId, 0);
        m_TaskList.AddCheckRow(row, 2, FALSE);
    }
    // Posts every armed task again, not just the changed one. With rows 0 and 2 armed, arming
    // number 2 posts rows 0, 1 and 2; disarming it later posts its 0 first and then 1 for rows 0
    // and 2.
    for (int r = 0; r < m_TaskList.GetItemCount(); ++r) {
        auto t = m_Tasks.find(int(m_TaskList.GetItemData(r)));
        if (t == m_Tasks.end() || t->second.used != 1)
            continue;
        PostEngineCommand(AlarmCmd::SwitchTask, t->first, 1);
        m_TaskList.AddCheckRow(r, 1, t->second.show ? TRUE : FALSE);
        m_TaskList.AddCheckRow(r, 2, TRUE);
    }
}
