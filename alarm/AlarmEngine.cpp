/*
 * Requests from other threads land in two queues, and one worker thread takes them in RunPass,
 * hands them to Dispatch, then runs the delayed save, the plan schedule and the record checks.
 * Between passes the worker sleeps for the time IdleWaitMs works out, or until SetEvent wakes it.
 * Queues, settings, dirty state, names, talk state and the wake flag each have their own lock,
 * while the active records and the sound count have none and belong to the worker. Nothing is
 * dispatched until the organisation is loaded, so earlier commands stay queued. StartAlarmEngine
 * launches the worker, and Stop must have joined it before the members go away.
 */
#include "alarm/AlarmEngine.h"

#include "alarm/AlarmRules.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/audio/PlaySound.h"
#include "platform/system/CrashHandler.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

namespace {

// While the organisation is not loaded the worker waits for its event (402 sets it); this
// bounds the wait should a wake be missed.
constexpr DWORD kNotLoadedWaitMs = 1000;
// The longest idle wait: a clock replaced meanwhile (a test's) is left within this time.
constexpr DWORD kLongestIdleWaitMs = 60000;

// The engine owns linkedChannels from the moment a command is queued. It is released once: after
// Dispatch for a command that ran, or in the destructor for one that never did.
void FreeCommand(const AlarmCommand& command)
{
    if (command.linkedChannels)
        DeleteMemory(command.linkedChannels);
}

}  // namespace

CAlarmEngine::CAlarmEngine()
{
    // These id tables are not members of the engine, so constructing a second engine also clears
    // the ids the first one has handed out.
    TaskChannelIdTable().Clear();
    RelationIdTable().Clear();
    LinkedCameraIdTable().Clear();
    m_lastChangeTick = TickNow();
    m_bRunning = 1;
}

CAlarmEngine::~CAlarmEngine()
{
    // The worker has to be joined first, since it uses the queues and records. Commands still
    // queued at that point are not run, only freed below.
    Stop();
    std::lock_guard<std::mutex> guard(m_csQueue);
    for (const AlarmCommand& c : m_commands)
        FreeCommand(c);
    for (const AlarmCommand& c : m_events)
        FreeCommand(c);
}

std::uint64_t CAlarmEngine::TickNow() const { return GetClock().TickMs(); }

// Works like an auto-reset event. A wake sent while the worker is busy stays in m_signalled, so
// its next wait returns at once; several wakes collapse into one, which is enough because the
// worker repeats RunPass until both queues are empty.
void CAlarmEngine::SetEvent()
{
    {
        std::lock_guard<std::mutex> guard(m_eventMutex);
        m_signalled = true;
    }
    m_event.notify_all();
}

void CAlarmEngine::Stop()
{
    // The flag is cleared before SetEvent takes m_eventMutex. The worker therefore either sees it
    // when testing its wait condition or is already waiting and gets the notification.
    m_bRunning = 0;
    SetEvent();
    if (m_thread.joinable())
        m_thread.join();
}

void CAlarmEngine::PostCommand(const AlarmCommand& command)
{
    if (command.code == AlarmCmd::RebuildChannelIds || command.code == AlarmCmd::RebuildRelationIds) {
        // At once, so an id the poster draws next is never handed out twice.
        std::lock_guard<std::recursive_mutex> data(m_csData);
        if (command.code == AlarmCmd::RebuildChannelIds)
            RebuildTaskChannelIds(m_tasks);
        else
            RebuildRelationIds(m_relations);
        // Returns without queueing or waking, so these two codes never reach Dispatch by this
        // path.
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_csQueue);
        m_commands.push_back(command);
    }
    SetEvent();
}

void CAlarmEngine::QueueEvent(const AlarmCommand& command)
{
    {
        std::lock_guard<std::mutex> guard(m_csQueue);
        m_events.push_back(command);
    }
    SetEvent();
}

std::size_t CAlarmEngine::PendingCommands() const
{
    std::lock_guard<std::mutex> guard(m_csQueue);
    return m_commands.size();
}

std::size_t CAlarmEngine::PendingEvents() const
{
    std::lock_guard<std::mutex> guard(m_csQueue);
    return m_events.size();
}

bool CAlarmEngine::TakeFirst(std::deque<AlarmCommand>& queue, AlarmCommand& out)
{
    std::lock_guard<std::mutex> guard(m_csQueue);
    if (queue.empty())
        return false;
    // Popping does not free linkedChannels: the copy in out now carries it, and the caller must
    // pass it to FreeCommand.
    out = queue.front();
    queue.pop_front();
    return true;
}

bool CAlarmEngine::RunPass()
{
    bool worked = false;
    // At most one entry per queue and pass, commands first, so a long run of commands cannot hold
    // back events. With three commands and one event, the first pass runs one of each and the next
    // two run a command each.
    for (std::deque<AlarmCommand>* queue : {&m_commands, &m_events}) {
        AlarmCommand command;
        if (!TakeFirst(*queue, command))
            continue;
        if (m_onCommand)
            m_onCommand(command);
        Dispatch(command);
        FreeCommand(command);
        worked = true;
    }
    RunDelayedSave();
    RunPlanSchedule();
    CheckRecords();
    return worked;
}

// Takes the nearest of three due moments: the delayed save, a record's deadline and the next full
// second while a plan is in use. It reads m_alarms without a lock, so only the worker may call it.
DWORD CAlarmEngine::IdleWaitMs()
{
    const std::uint64_t now = TickNow();
    std::uint64_t wait = INFINITE;
    const auto consider = [&](std::uint64_t due) {
        // A moment already past is skipped, which also keeps the unsigned subtraction from
        // wrapping to a huge wait.
        if (due > now)
            wait = std::min<std::uint64_t>(wait, due - now);
    };
    {
        std::lock_guard<std::mutex> guard(m_csDirty);
        // An overdue save gives 1 ms rather than 0 or a wrapped value. With the last change at
        // 10000, a call at 12000 gives 3000 and a call at 16000 gives 1.
        if (m_bDirty)
            wait = std::min<std::uint64_t>(wait, std::max<std::uint64_t>(m_lastChangeTick + kAlarmSaveDelayMs, now + 1) - now);
    }
    for (const AlarmRecord& record : m_alarms) {
        if (const std::uint64_t due = record.Deadline())
            consider(due);
    }
    {
        std::lock_guard<std::recursive_mutex> data(m_csData);
        const bool planRuns = std::any_of(m_plans.begin(), m_plans.end(),
                                          [](const auto& entry) { return entry.second.used == 1; });
        if (planRuns) {
            const std::int64_t wall = GetClock().WallMs();
            // The second modulo keeps the result in 0 to 999 even for a negative wall time: -300
            // becomes 700, so the wait is 300 ms. A wall time ending in 900 waits 100 ms, and one
            // exactly on the second waits 1000.
            const std::int64_t intoSecond = ((wall % 1000) + 1000) % 1000;
            wait = std::min<std::uint64_t>(wait, std::uint64_t(1000 - intoSecond));
        }
    }
    return wait >= INFINITE ? INFINITE : DWORD(wait);
}

void CAlarmEngine::WorkerLoop()
{
    InstallThreadCrashStack();
    while (m_bRunning.load()) {
        DWORD waitMs = kNotLoadedWaitMs;
        if (g_bOrganizationLoaded.load()) {
            // After any work the queues are looked at again before sleeping; the wait is computed
            // only after a pass that found both empty.
            if (RunPass())
                continue;
            waitMs = std::min(IdleWaitMs(), kLongestIdleWaitMs);
        }
        std::unique_lock<std::mutex> lock(m_eventMutex);
        GetClock().WaitFor(m_event, lock, waitMs, [this] { return m_signalled || !m_bRunning.load(); });
        // Reset while the lock is still held, so a wake arriving after this line is kept for the
        // next wait.
        m_signalled = false;
    }
    RunExitSave();
}

void CAlarmEngine::RunExitSave()
{
    // Saves whether or not a change is pending, but only after a load, so a worker stopped early
    // does not overwrite the stored settings with empty ones.
    if (m_bSettingsLoaded.load())
        SaveSettingsFile(kSaveByTaskEditor);
}

void CAlarmEngine::Notify(UINT code, const void* payload, int extra)
{
    if (m_pfnNotify)
        m_pfnNotify(code, payload, extra);
}

void CAlarmEngine::NotifyValue(UINT code, int value, int extra)
{
    // The number travels inside the pointer argument. The receiver must tell from the code that it
    // is a value and must not dereference it.
    Notify(code, reinterpret_cast<const void*>(std::intptr_t(value)), extra);
}

// Each change restarts the delay: changes at 0 and 3000 ms lead to one save at about 8000. The
// wake makes the worker recompute a sleep chosen before the change.
void CAlarmEngine::MarkDirty()
{
    {
        std::lock_guard<std::mutex> guard(m_csDirty);
        m_bDirty = true;
        m_lastChangeTick = TickNow();
    }
    SetEvent();
}

void CAlarmEngine::RunDelayedSave()
{
    bool due = false;
    {
        std::lock_guard<std::mutex> guard(m_csDirty);
        // Only the decision is made under the lock; the file is written after it is released, so a
        // thread calling MarkDirty does not wait for the disk.
        due = m_bDirty && TickNow() - m_lastChangeTick >= kAlarmSaveDelayMs;
    }
    if (!due)
        return;
    // Settings that never loaded are not written over by the engine's own save.
    if (m_bSettingsLoaded.load())
        SaveSettingsFile(kSaveByEngine);
    // Cleared even when nothing was written. Left set, it would make IdleWaitMs return 1 ms again
    // and again until a load ran.
    std::lock_guard<std::mutex> guard(m_csDirty);
    m_bDirty = false;
}

void CAlarmEngine::CheckRecords()
{
    for (std::size_t i = 0; i < m_alarms.size();) {
        if (m_alarms[i].CheckTimeout(*this))
            m_alarms.erase(m_alarms.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

ILogicMdl* CAlarmEngine::Logic() const
{
    // The override wins over the context's module. Without either the result is null, and
    // SendLogic then drops the command silently.
    if (ILogicMdl* logic = m_pLogicOverride.load())
        return logic;
    CAppContext* context = PeekAppContext();
    return context ? context->LogicMdl() : nullptr;
}

void CAlarmEngine::SendLogic(const LogicCommand& command)
{
    if (ILogicMdl* logic = Logic())
        logic->PostCommand(&command);
}

void CAlarmEngine::SendConfigLog(UINT code, const QString& name, const char* key)
{
    LogicCommand rec = MakeLogicCommand(code);
    SetDeviceIdField(rec, name);
    SetText2Field(rec, name, true);
    SetLogText(rec, TranslateText(QString::fromLatin1(key)) + QLatin1Char(':') + name);
    SendLogic(rec);
}

void CAlarmEngine::Dispatch(const AlarmCommand& c)
{
    using namespace AlarmCmd;
    switch (c.code) {
    case LoadTasks:
    case LoadGlobals:
    case LoadRelations:
    case LoadPlans:
        LoadBinary(c.code);
        break;
    case SaveTasks:
    case SaveTasksAndPlans:
    case SaveGlobals:
    case SaveRelations:
    case SavePlans:
    case SavePlans33:
        SaveBinary(c.code);
        break;
    case RearmTasks: RearmRunningTasks(); break;
    // The qualifier is needed here and for SwitchPlan: inside a member function the plain name
    // finds the method, not the constant.
    case AlarmCmd::SwitchTask: SwitchTask(c.p1, c.p2, false, 0); break;
    case TreeTaskChanged:
        // Changes no task itself; it only reports p2 as the new state of the device-tree task and
        // asks for a refresh of the states.
        NotifyValue(LogicNtf::AlarmTaskSwitched, ALARM_TREE_TASK_ID, c.p2);
        Notify(LogicNtf::AlarmStatesChanged, nullptr, 0);
        break;
    case ShowTask: SetTaskShow(c.p1, c.p2); break;
    case StartTaskShown: SwitchTask(c.p1, 1, true, c.p2); break;
    case AlarmCmd::SwitchPlan: SwitchPlan(c.p1, c.p2); break;
    case PlatformAlarm: OnAlarmStateChange(c); break;
    case StopByCategory: StopAlarmsByCategory(c.p1); break;
    case StopSound: StopAlarmSound(); break;
    case SaveSettings: SaveSettingsFile(c.p1); break;
    case LoadSettings: LoadSettingsFile(); break;
    case ImportDone: NotifyValue(LogicNtf::AlarmImportDone, 0, 0); break;
    case AlarmEvent: OnAlarmEvent(c); break;
    default: break;  // 102 and every other code: dropped
    }
}

// ---- accessors ----

int CAlarmEngine::GetAlarmTasks(AlarmTaskMap& out) const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    out = EditableAlarmTasks(m_tasks);
    return 1;
}

int CAlarmEngine::SetAlarmTasks(const AlarmTaskMap& tasks)
{
    // Replaces the data only. Nothing here arms, marks the settings dirty or posts a command, so
    // the caller has to request those steps; the same holds for the other setters below.
    std::lock_guard<std::recursive_mutex> data(m_csData);
    ReplaceEditableAlarmTasks(m_tasks, tasks);
    return 1;
}

int CAlarmEngine::GetAlarmPlans(AlarmPlanMap& out) const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    out = m_plans;
    return 1;
}

int CAlarmEngine::SetAlarmPlans(const AlarmPlanMap& plans)
{
    // SetEvent takes m_eventMutex while this lock is held. Code holding m_eventMutex must
    // therefore not ask for the data lock, or the two could deadlock.
    std::lock_guard<std::recursive_mutex> data(m_csData);
    m_plans = plans;
    SetEvent();  // a plan switched on makes the schedule run by the second
    return 1;
}

int CAlarmEngine::GetAlarmGlobals(AlarmGlobalVector& out) const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    out = m_globals;
    return 1;
}

int CAlarmEngine::SetAlarmGlobals(const AlarmGlobalVector& globals)
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    m_globals = globals;
    return 1;
}

int CAlarmEngine::GetAlarmRelations(AlarmRelateVector& out) const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    out = m_relations;
    return 1;
}

void CAlarmEngine::CopyAlarmRelations(const AlarmRelateVector& relations)
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    m_relations = relations;
}

std::optional<AlarmTask> CAlarmEngine::GetAlarmTreeTask() const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    const auto it = m_tasks.find(ALARM_TREE_TASK_ID);
    if (it == m_tasks.end())
        return std::nullopt;
    return it->second;
}

// ---- settings name ----

void CAlarmEngine::SetAlarmConfigName(const QString& name)
{
    std::lock_guard<std::mutex> guard(m_csName);
    m_strConfigName = name.left(255);
}

QString CAlarmEngine::AlarmConfigName() const
{
    std::lock_guard<std::mutex> guard(m_csName);
    return m_strConfigName;
}

void CAlarmEngine::SetAlarmFolder(const QString& folder)
{
    std::lock_guard<std::mutex> guard(m_csName);
    m_strAlarmFolder = folder;
}

QString CAlarmEngine::AlarmFolder() const
{
    std::lock_guard<std::mutex> guard(m_csName);
    return m_strAlarmFolder;
}

// ---- talk ----

void CAlarmEngine::NoteTalkStarted()
{
    {
        std::lock_guard<std::mutex> guard(m_csTalk);
        // Starts do not add up: the count stays at 1, so a single stop brings it back to 0 however
        // many starts came before.
        if (m_nTalk == 0)
            m_nTalk = 1;
    }
    SetEvent();
}

void CAlarmEngine::NoteTalkStopped()
{
    {
        std::lock_guard<std::mutex> guard(m_csTalk);
        if (m_nTalk > 0)
            --m_nTalk;
    }
    SetEvent();
}

int CAlarmEngine::TalkCount() const
{
    std::lock_guard<std::mutex> guard(m_csTalk);
    return m_nTalk;
}

void CAlarmEngine::SetCentreTalk(bool active, const char* deviceId, int channel)
{
    {
        // The three values change under one lock, so IsInCentreTalk cannot pair a new device with
        // an old channel.
        std::lock_guard<std::mutex> guard(m_csTalk);
        m_bCentreTalk = active;
        m_centreTalkDevice = deviceId ? QByteArray(deviceId) : QByteArray();
        m_nCentreTalkChannel = channel;
    }
    SetEvent();
}

bool CAlarmEngine::IsInCentreTalk(const std::vector<AlarmRelateChannel>& cameras) const
{
    std::lock_guard<std::mutex> guard(m_csTalk);
    if (!m_bCentreTalk)
        return false;
    // One camera matching in both device and channel is enough; an empty list gives false.
    return std::any_of(cameras.begin(), cameras.end(), [this](const AlarmRelateChannel& camera) {
        return FieldBytes(camera.devid, sizeof camera.devid) == m_centreTalkDevice &&
               camera.chlindex == m_nCentreTalkChannel;
    });
}

// ---- sound ----

void CAlarmEngine::StartAlarmSound(const QString& file)
{
    // Only one sound loops at a time. Repeated checks of a record do not restart it, and another
    // file is ignored until the current sound is stopped.
    if (file.isEmpty() || m_nSound != 0)
        return;
    PlaySoundW(file, 0, SND_FILENAME | SND_LOOP | SND_ASYNC);
    m_nSound = 1;
}

void CAlarmEngine::StopAlarmSound()
{
    if (m_nSound <= 0)
        return;
    PlaySoundW(QString(), 0, 0);
    --m_nSound;
}

void CAlarmEngine::PlayOrPauseAlarmSound(const QString& file)
{
    // The talk lock is held across the start or stop, so the talk count cannot change in between.
    // It is not recursive, so neither callee may use TalkCount or the other talk methods.
    std::lock_guard<std::mutex> guard(m_csTalk);
    if (m_nTalk == 0)
        StartAlarmSound(file);
    else
        StopAlarmSound();
}

// ---- start and the context's calls ----

void StartAlarmEngine(CAlarmEngine* engine, const QString& alarmFolder)
{
    // A second call while a worker exists does nothing, which keeps it to one worker per engine.
    if (!engine || engine->m_thread.joinable())
        return;
    // A callback set beforehand is kept. It has no lock of its own, so it has to be in place
    // before the thread starts.
    if (!engine->m_pfnNotify)
        engine->m_pfnNotify = NotifyAlarmUi;
    if (!alarmFolder.isEmpty())
        engine->SetAlarmFolder(alarmFolder);
    // Needed for a start after Stop, which left the flag at 0; the new worker would otherwise
    // leave its loop at once.
    engine->m_bRunning = 1;
    engine->m_thread = std::thread(&CAlarmEngine::WorkerLoop, engine);
}

void PostAlarmCommand(CAlarmEngine* engine, int code, int p1, int p2)
{
    if (engine)
        engine->PostCommand(MakeAlarmCommand(code, p1, p2));
}

void SetAlarmEngineOnline()
{
    if (CAppContext* context = PeekAppContext())
        context->AlarmEngine()->NoteTalkStarted();
}

void SetAlarmEngineOffline()
{
    if (CAppContext* context = PeekAppContext())
        context->AlarmEngine()->NoteTalkStopped();
}
