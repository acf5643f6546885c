// The main tool bar's task and plan runner: what runs, the requests 1001 to 1006, the tours
// handed to the scheduler, the one-second plan timer, pause, resume and the holds.
#include "core/BottomToolDlg.h"

#include "core/AppContext.h"
#include "core/BottomToolRules.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "core/TaskRequests.h"
#include "live/ManageDlg.h"
#include "live/PTZControlDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "model/SchemeStore.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"
#include "tree/FavoriteRules.h"
#include "tree/UserHistoryDlg.h"

#include <cstring>

namespace {

// Reads at most 64 bytes, so a name that fills its field without a terminating zero does not run
// into the data behind it.
QString NameOf(const char* ansiName)
{
    return AnsiToWide(QByteArray(ansiName, int(qstrnlen(ansiName, 64))));
}

// An empty name means "nothing running" in this class, so it is turned away before the lookup and
// cannot match an unnamed task.
XMLTask* FindTaskByName(XMLMonitorScheme* document, const QString& name)
{
    if (!document || name.isEmpty())
        return nullptr;
    const QByteArray ansi = WideToAnsi(name);
    return document->FindTask(ansi.constData());
}

// Compares the decoded wide text, the same form in which the running names and menu names are
// kept.
XMLProject* FindPlanByName(XMLMonitorScheme* document, const QString& name)
{
    if (!document || name.isEmpty())
        return nullptr;
    for (XMLProject* p = document->FirstProject(); p; p = document->NextProject()) {
        if (NameOf(p->name) == name)
            return p;
    }
    return nullptr;
}

int MaxScreen()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    return ParseMaxScreen(app ? app->m_strMaxScreen : QStringLiteral("36"));
}

VideoRequestScheduler* Scheduler()
{
    CAppContext* context = PeekAppContext();
    return context ? &context->Scheduler() : nullptr;
}

void HidePopups()
{
    if (CAppContext* context = PeekAppContext())
        context->HideRegisteredPopups();
}

}  // namespace

// Without a context or a logic module the answer is false, so commands are not held back by a
// module that is absent.
bool CBottomToolDlg::TaskBusy() const
{
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    return logic && logic->IsTaskBusy() != 0;
}

// A task started directly is named in both fields. One started by the plan timer is named in
// m_strRunningTask alone, which is why the second lookup exists. If the first name is set but not
// in the document, the result is null and the second is not tried.
XMLTask* CBottomToolDlg::GetRunningTask()
{
    XMLMonitorScheme* document = PlanDocument();
    if (!m_taskEditor.runningTask.isEmpty())
        return FindTaskByName(document, m_taskEditor.runningTask);
    if (!m_strRunningTask.isEmpty())
        return FindTaskByName(document, m_strRunningTask);
    return nullptr;
}

// ---- the six requests ----

void CBottomToolDlg::OpenTaskByName(const QString& name)
{
    OpenTask(name);
}

void CBottomToolDlg::StopTaskByName(const QString& name)
{
    StopTask(Scheduler(), name);
}

void CBottomToolDlg::PauseTaskByName(const QString& name)
{
    PauseTask(Scheduler(), name);
}

void CBottomToolDlg::RenewTaskByName(const QString& name)
{
    RenewTask(Scheduler(), name);
}

void CBottomToolDlg::StartPlanByName(const QString& name)
{
    StartPlan(name);
}

void CBottomToolDlg::StopPlanByName(const QString& name)
{
    StopPlan(name);
}

// ---- windows and tours ----

void CBottomToolDlg::StopWindowStreams(HWND window)
{
    // The workspace does the whole job for a bar inside it, so the stop records below are not
    // queued as well.
    if (CManageDlg* workspace = Workspace()) {
        workspace->StopWindowStreams(window);
        return;
    }
    // A bar on a window of its own closes what the window shows itself.
    CAppContext* context = PeekAppContext();
    if (!context)
        return;
    std::vector<tagWindowChannelInfo> streams;
    context->GetWindowChannels(streams, window);
    for (const tagWindowChannelInfo& s : streams) {
        const SwitchRecord stop = MakeSwitchRecord(1, 0, 1, window, s.szDeviceId, s.nChannel);
        QueueSwitchRecord(context, stop);
    }
}

// Has two modes. With state 1 and a running task it stops the streams of that task's windows and
// clears them; otherwise it just sets the state on the grid's windows. The task is found through
// GetRunningTask(), so callers must store the new name before they pass 1.
void CBottomToolDlg::ClearTaskWindows(int nState)
{
    CVideowindowctrl1* grid = m_pGrid;
    if (!grid || !grid->GetSafeHwnd())
        return;
    XMLTask* task = GetRunningTask();
    if (task && nState == 1) {
        for (int i = 0; i < task->windows; ++i) {
            const long h = grid->GetWindowHwnd(i);
            if (h == 0)
                continue;
            // Streams are stopped while the window is still assigned. The handle is then asked for
            // again, so the state goes to whatever window sits at i after the clear.
            StopWindowStreams(HWND(h));
            grid->ClearWindow(i);
            grid->SetWindowState(grid->GetWindowHwnd(i), 1, 6, 2);
        }
        return;
    }
    // A maximum beyond the grid's 36 windows is clamped to the grid.
    const int max = std::min(MaxScreen() < 1 ? 36 : MaxScreen(), 36);
    // A maximum of 0 is treated as 36, 16 stays 16 and 64 becomes 36.
    for (int i = 0; i < max; ++i) {
        const long h = grid->GetWindowHwnd(i);
        if (h != 0)
            grid->SetWindowState(h, nState, 6, 2);
    }
}

// Turns each task window into a repeating tour: one switch record per usable channel, all with the
// same cycle length and staggered due times. The records are queued with the scheduler before the
// grid is divided to match.
void CBottomToolDlg::QueueTaskTours(XMLTask* task)
{
    CAppContext* context = PeekAppContext();
    CVideowindowctrl1* grid = m_pGrid;
    if (!task || !context || !grid || !grid->GetSafeHwnd())
        return;
    COrganizationStore* store = context->OrganizationStore();
    // Windows beyond the limit get no tour, and the division set at the end uses the same number.
    const int n = std::min(task->windows, TaskWindowLimit(MaxScreen()));
    // One start tick is shared by all windows, so their tours begin together.
    const DWORD start = GetTickCount();
    SwitchRecord entry {};
    for (int j = 0; j < n; ++j) {
        const HWND h = HWND(grid->GetWindowHwnd(j));
        XMLProtocalWindow* window = task->GetWindow(j);
        if (!window || !store)
            continue;
        struct Found {
            QByteArray deviceId;
            int channel;
            std::uint32_t span;
            std::uint32_t preset;
        };
        // Two passes are needed because every record carries the length of the whole cycle, which
        // is known only after unusable channels have been left out.
        std::vector<Found> found;
        std::uint32_t total = 0;
        for (int c = 0; c < window->GetChannelCount(); ++c) {
            const XMLChannel* channel = window->GetChannelAt(c);
            CFLXmlNode* parent = nullptr;
            CFLXmlNode* node = nullptr;
            const QByteArray id = QByteArray::number(channel->id);
            if (store->FindNodeWithParent(id.constData(), &parent, &node, channel->devType) < 0 || !node)
                continue;
            // Only a channel or an "IPC" device can be opened; any other node is left out of
            // the cycle instead of reusing the camera of the entry before it.
            Found f {{}, 0, channel->timeSpan, channel->presetPos};
            if (node->GetType() == 3 && parent && parent->GetType() == 2) {
                // A camera channel is addressed by its parent device's id and its own number; an
                // "IPC" device by its own id and channel 0.
                f.deviceId = FieldBytes(static_cast<CFLDevice*>(parent)->m_szId, 32);
                f.channel = static_cast<CFLChannel*>(node)->m_nNumber;
            } else if (node->GetType() == 2 && qstrncmp(static_cast<CFLDevice*>(node)->m_szType, "IPC", 32) == 0) {
                f.deviceId = FieldBytes(static_cast<CFLDevice*>(node)->m_szId, 32);
                f.channel = 0;
            } else {
                continue;
            }
            // Counted only for entries that are kept. With spans 10, 20 and 30 and the second
            // unusable, the cycle is 40 seconds, with no gap for the missing one.
            total += channel->timeSpan;
            found.push_back(f);
        }
        std::uint32_t offset = 0;
        for (const Found& f : found) {
            entry = MakeSwitchRecord(4, 1, 4, h, f.deviceId.constData(), f.channel, INT(f.preset));
            // For spans 10, 20 and 30 the records fall due at start, start + 10000 and start +
            // 30000 ms, each with a cycle of 60000 ms and its own span as dwell time.
            entry.dueTick = start + offset * 1000u;
            entry.cycleMs = total * 1000u;
            entry.dwellMs = f.span * 1000u;
            entry.stream = 0;
            entry.active = 0;
            QueueSwitchRecord(context, entry);
            offset += f.span;
        }
    }
    // A bar without a workspace has to divide the grid and select the first window itself.
    if (CManageDlg* workspace = Workspace()) {
        workspace->SetDivision(n);
    } else {
        grid->SetDivision(n);
        grid->SelectWindow(0);
    }
}

// ---- starting and stopping ----

void CBottomToolDlg::StartPlanTimer()
{
    // Calling this while the timer runs restarts its second and does not create another timer,
    // because the id is the same.
    m_nPlanTimer = SetTimer(kPlanTimerId, 1000);
}

void CBottomToolDlg::StopPlanTimer()
{
    if (GetSafeHwnd())
        KillTimer(kPlanTimerId);
    m_nPlanTimer = 0;
}

// The windows and the stop request need the running names, so those are cleared last. The plan
// timer is not touched here; callers stop it first, or its next tick could start a task again.
void CBottomToolDlg::StopRunningTask()
{
    ClearTaskWindows(5);
    StopTaskByName(m_strRunningTask);
    m_strRunningTask.clear();
    m_planEditor.runningPlan.clear();
    m_taskEditor.runningTask.clear();
    m_taskEditor.runningPlan.clear();
    m_bNoTask = 1;
}

// The order matters: the old task is stopped under its old name, then the new name is stored,
// because ClearTaskWindows(1) finds the windows to empty through it. The tours come last, so that
// clearing does not stop the streams they open.
void CBottomToolDlg::StartTask(XMLTask* task, const QString& name)
{
    HidePopups();
    m_bNoTask = 0;
    ClearTaskWindows(5);
    StopTaskByName(m_strRunningTask);
    m_taskEditor.runningTask = name;
    m_taskEditor.runningPlan.clear();
    m_planEditor.runningPlan.clear();
    // With no plan name, OnPlanTimer() finds no plan and cannot replace a task that was started
    // directly.
    m_strRunningPlan.clear();
    m_strRunningTask = name;
    OpenTaskByName(name);
    ClearTaskWindows(1);
    QueueTaskTours(task);
}

// Refuses every task while the editor is busy, and otherwise just the one being edited. It shows
// the message itself, so callers simply return.
bool CBottomToolDlg::TaskRefusedByEditor(const QString& name)
{
    if (!m_taskEditor.busy && m_taskEditor.editedTask != name)
        return false;
    ShowPrompt(LANG_KEY("The Task can't running!"));
    return true;
}

// The same rule for plans, judged by the plan editor's state.
bool CBottomToolDlg::PlanRefusedByEditor(const QString& name)
{
    if (!m_planEditor.busy && m_planEditor.editedPlan != name)
        return false;
    ShowPrompt(LANG_KEY("The Plan can't running!"));
    return true;
}

void CBottomToolDlg::ClearPauseAndPlanTimer()
{
    m_bPaused = 0;
    m_bUserPause = 0;
    StopPlanTimer();
}

// Choosing the running task again stops it. The id's offset is the index into the names of the
// last menu build: ID_TASK_ITEM_FIRST + 2 is m_taskNames[2]. The name is looked up again because
// the document may have changed since then.
void CBottomToolDlg::OnRunTask(UINT nID)
{
    if (TaskBusy())
        return;
    const int index = int(nID) - int(ID_TASK_ITEM_FIRST);
    if (index < 0 || index >= m_taskNames.size())
        return;
    const QString name = m_taskNames[index];
    XMLTask* task = FindTaskByName(PlanDocument(), name);
    if (!task)
        return;
    if (TaskRefusedByEditor(name))
        return;
    ClearPauseAndPlanTimer();
    // A task started by the plan timer is not named here, so choosing it starts it directly and
    // ends the plan.
    if (m_taskEditor.runningTask == name) {
        StopRunningTask();
        return;
    }
    StartTask(task, name);
    RecordTaskInHistory(name, FavTask, task->id);
}

// A plan may not start while one of its rows uses the task being edited, since the timer would run
// that task later without asking the editor. Rows whose task no longer exists do not block.
bool CBottomToolDlg::PlanRowsBlocked(XMLProject* plan)
{
    XMLMonitorScheme* document = PlanDocument();
    for (XMLITask* row = plan->FirstITask(); row; row = plan->NextITask()) {
        XMLTask* task = document ? document->FindTaskById(row->id) : nullptr;
        if (task && NameOf(task->name) == m_taskEditor.editedTask) {
            ShowPrompt(LANG_KEY("The Plan can't running 1!"));
            return true;
        }
    }
    return false;
}

// Opens no task itself: it stops what runs, stores the plan name in all three places and leaves
// the first task to the timer, about a second later. With sendRequests false, the stop and start
// requests for the plan are left out.
void CBottomToolDlg::StartPlanFromId(XMLProject* plan, const QString& name, bool sendRequests)
{
    (void)plan;
    HidePopups();
    ClearPauseAndPlanTimer();
    if (sendRequests)
        StopPlanByName(m_planEditor.runningPlan);
    ClearTaskWindows(5);
    StopTaskByName(m_strRunningTask);
    // Must be empty, or the first tick would take a due task of the same name as already running
    // and skip it.
    m_strRunningTask.clear();
    m_taskEditor.runningTask.clear();
    m_strRunningPlan = name;
    m_planEditor.runningPlan = name;
    m_taskEditor.runningPlan = name;
    m_bNoTask = 0;
    if (sendRequests)
        StartPlanByName(name);
    StartPlanTimer();
}

void CBottomToolDlg::OnRunPlan(UINT nID)
{
    if (TaskBusy())
        return;
    const int index = int(nID) - int(ID_PLAN_ITEM_FIRST);
    if (index < 0 || index >= m_planNames.size())
        return;
    const QString name = m_planNames[index];
    XMLProject* plan = FindPlanByName(PlanDocument(), name);
    if (!plan)
        return;
    if (PlanRefusedByEditor(name))
        return;
    if (m_planEditor.runningPlan == name) {
        ClearPauseAndPlanTimer();
        StopPlanByName(name);
        StopRunningTask();
        return;
    }
    if (PlanRowsBlocked(plan))
        return;
    // Recorded after all checks, so a refused plan or a stop leaves no history entry.
    RecordTaskInHistory(name, FavPlan, plan->id);
    StartPlanFromId(plan, name, true);
}

// Works out the due row afresh on each tick and acts when its task differs from the running one,
// so a tick that was missed or held back by a pause is made up by the next.
void CBottomToolDlg::OnPlanTimer()
{
    XMLMonitorScheme* document = PlanDocument();
    XMLProject* plan = FindPlanByName(document, m_strRunningPlan);
    if (!plan || plan->GetITaskCount() == 0)
        return;
    const std::int64_t now = CTime::GetCurrentTime().GetTime();
    std::vector<std::int64_t> starts;
    std::vector<int> taskIds;
    for (XMLITask* row = plan->FirstITask(); row; row = plan->NextITask()) {
        // Both lists are filled in row order, so the index from DuePlanRow() fits either. A
        // negative index means no row is due.
        starts.push_back(PlanRowStartToday(row->beginTime, now));
        taskIds.push_back(row->id);
    }
    const int due = DuePlanRow(starts, now);
    XMLTask* task = due >= 0 ? document->FindTaskById(taskIds[std::size_t(due)]) : nullptr;
    if (!task)
        return;
    const QString name = NameOf(task->name);
    if (name == m_strRunningTask)
        return;
    ClearTaskWindows(5);
    StopTaskByName(m_strRunningTask);
    // Stored before ClearTaskWindows(1), as in StartTask(). m_taskEditor.runningTask stays empty,
    // which marks the task as the plan's.
    m_strRunningTask = name;
    OpenTaskByName(name);
    ClearTaskWindows(1);
    QueueTaskTours(task);
}

// ---- pause, resume and holds ----

void CBottomToolDlg::ResumeByCommand()
{
    // Hold flags are left as they are, so the command resumes even during a hold; the later
    // Release() then finds nothing paused and just clears its flag.
    HidePopups();
    if (!m_planEditor.runningPlan.isEmpty())
        StartPlanTimer();
    m_bPaused = 0;
    m_bUserPause = 0;
    RenewTaskByName(m_strRunningTask);
}

void CBottomToolDlg::PauseByCommand()
{
    if (!m_planEditor.runningPlan.isEmpty())
        StopPlanTimer();
    m_bPaused = 1;
    // Keeps Release() from resuming a pause the user asked for.
    m_bUserPause = 1;
    PauseTaskByName(m_strRunningTask);
}

void CBottomToolDlg::OnPause()
{
    if (TaskBusy())
        return;
    if (m_bPaused)
        ResumeByCommand();
    else
        PauseByCommand();
}

// The first hold pauses and sends the request; further ones just set their flag. If the PTZ page
// and then talk take a hold, one pause is sent, and releasing PTZ changes nothing until talk is
// released too.
void CBottomToolDlg::Hold(int& flag)
{
    if (!m_bPaused) {
        if (!m_planEditor.runningPlan.isEmpty())
            StopPlanTimer();
        m_bPaused = 1;
        PauseTaskByName(m_strRunningTask);
    }
    flag = 1;
}

void CBottomToolDlg::Release(int& flag)
{
    // Cleared before the test, or this hold would block its own release.
    flag = 0;
    if (m_bPaused && !m_bPtzHold && !m_bKeypadHold && !m_bTalkHold && !m_bUserPause) {
        if (!m_planEditor.runningPlan.isEmpty())
            StartPlanTimer();
        m_bPaused = 0;
        RenewTaskByName(m_strRunningTask);
    }
}

LRESULT CBottomToolDlg::OnShowPtzPage(WPARAM, LPARAM)
{
    Hold(m_bPtzHold);
    return 1;
}

LRESULT CBottomToolDlg::OnBarResumeCycle(WPARAM, LPARAM)
{
    // The PTZ panel follows the selected window again and switches 3D positioning and
    // simulated PTZ off in every window; then the hold ends. Without the panel the grid's
    // windows are switched off here.
    CAppContext* context = PeekAppContext();
    CPTZControlDlg* panel = context ? context->m_windows.pPTZControlDlg : nullptr;
    if (panel && panel->GetSafeHwnd()) {
        panel->ResetWindowModes();
    } else if (CVideowindowctrl1* grid = m_pGrid) {
        // The grid's window is checked on each round, so nothing is called on a grid that has
        // none.
        for (long i = 0; grid->GetSafeHwnd() && i < 36; ++i) {
            grid->SetSitMode(i, 0);
            grid->SetSimulateMode(i, 0);
        }
    }
    Release(m_bPtzHold);
    return 1;
}

LRESULT CBottomToolDlg::OnBarPauseCycle(WPARAM, LPARAM)
{
    Hold(m_bKeypadHold);
    return 1;
}

LRESULT CBottomToolDlg::OnRemoteKey(WPARAM, LPARAM)
{
    // Ends the keypad hold taken by OnBarPauseCycle().
    Release(m_bKeypadHold);
    return 1;
}

LRESULT CBottomToolDlg::OnTalkStarted(WPARAM, LPARAM)
{
    Hold(m_bTalkHold);
    return 1;
}

LRESULT CBottomToolDlg::OnTalkStopped(WPARAM, LPARAM)
{
    Release(m_bTalkHold);
    return 1;
}

// ---- other entry points ----

void CBottomToolDlg::StopTaskAndPlan()
{
    if (TaskBusy())
        return;
    StopTaskByName(m_strRunningTask);
    // The plan name decides whether the timer is stopped, so it is cleared after this test.
    if (!m_planEditor.runningPlan.isEmpty())
        StopPlanTimer();
    m_planEditor.runningPlan.clear();
    m_taskEditor.runningTask.clear();
    m_taskEditor.runningPlan.clear();
    m_bNoTask = 1;
    BuildTaskPlanMenus();
}

// For the running task, operation 1 toggles pause and 2 stops it; for any other task only 0 is
// accepted and starts it. Other combinations change nothing and skip the menu rebuild.
void CBottomToolDlg::RunTaskByNumber(int nOperation, int nTaskId)
{
    if (!g_bSessionReady)
        return;
    LoadPlanDocumentIfNeeded();
    if (TaskBusy())
        return;
    XMLMonitorScheme* document = PlanDocument();
    XMLTask* task = document ? document->FindTaskById(nTaskId) : nullptr;
    if (!task)
        return;
    const QString name = NameOf(task->name);
    // A task run by a plan does not count as running here, so operations 1 and 2 do not reach it.
    if (m_taskEditor.runningTask == name) {
        if (nOperation == 1) {
            OnPause();
        } else if (nOperation == 2) {
            if (!m_planEditor.runningPlan.isEmpty())
                StopPlanTimer();
            StopRunningTask();
        } else {
            return;
        }
    } else {
        if (nOperation != 0 || TaskRefusedByEditor(name))
            return;
        ClearPauseAndPlanTimer();
        StartTask(task, name);
    }
    BuildTaskPlanMenus();
}

// Id and name must both match, so an entry that was renamed, or an id now used by another, is not
// started by mistake. Unlike the menu commands, naming what already runs does not stop it.
void CBottomToolDlg::RunTaskOrPlanById(int nId, BOOL bPlan, const QString& name)
{
    if (TaskBusy())
        return;
    XMLMonitorScheme* document = PlanDocument();
    if (!document)
        return;
    if (bPlan) {
        XMLProject* plan = nullptr;
        for (XMLProject* p = document->FirstProject(); p && !plan; p = document->NextProject()) {
            if (p->id == nId && NameOf(p->name) == name)
                plan = p;
        }
        if (!plan || PlanRefusedByEditor(name))
            return;
        if (m_planEditor.runningPlan == name || PlanRowsBlocked(plan))
            return;
        StartPlanFromId(plan, name, false);
        return;
    }
    XMLTask* task = nullptr;
    for (XMLTask* t = document->FirstTask(); t && !task; t = document->NextTask()) {
        if (t->id == nId && NameOf(t->name) == name)
            task = t;
    }
    if (!task || TaskRefusedByEditor(name))
        return;
    // A running task is left alone, including its pause state.
    if (m_taskEditor.runningTask != name) {
        ClearPauseAndPlanTimer();
        StartTask(task, name);
    }
    BuildTaskPlanMenus();
}
