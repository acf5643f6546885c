/*
 * Runs the platform's requests one after another on a worker thread: PostCommand queues a copy,
 * WorkerLoop takes it out, RunCommand passes it to its handler and the log, and Deliver hands the
 * gathered answers to the client's callback. Internal events enter the same queue as functions
 * through Enqueue and so keep their order with the requests. The queue, the callback with its held
 * answers, and the platform state have a mutex each. The constructor fills the indexes before it
 * starts the threads that use them; Shutdown joins the threads before it gives back payloads and
 * closes files.
 */
#include "platform/logic/SimLogicMdl.h"

#include "platform/logic/SimSound.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"

#include <chrono>
#include <cstring>

namespace {

// Requests whose payload is a buffer the module takes over.
bool CarriesBuffer(UINT code)
{
    // FreeCommandPayload goes by this list: a code missing here would leak its buffer, and one
    // wrongly added could have a plain number freed as a token.
    switch (code) {
    case LogicReq::StartDownload:
    case LogicReq::StopDownload:
    case LogicReq::AlarmTunnel:
    case LogicReq::CdsTunnel:
    case LogicReq::VmsTunnel:
    case LogicReq::TalkValue:
    case LogicReq::LogStartPlayback:
    case LogicReq::LogStopPlayback:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The indexes hold pointers into m_desc, which is const and lives as long as the module, so they
// stay valid without copies.
CSimLogicMdl::CSimLogicMdl(PlatformDescription description, SimOptions options)
    : m_desc(std::move(description)), m_options(options)
{
    // Index by identifier; the visibility of a node follows its top department.
    std::function<void(const SimDepartment&, int)> index = [&](const SimDepartment& d, int top) {
        for (const SimDevice& dev : d.devices)
            m_devices[dev.id] = DeviceEntry{&dev, top};
        for (const SimServer& s : d.servers)
            m_servers[QByteArray::number(s.id)] = &s;
        for (const SimAlarmHost& h : d.alarmHosts)
            m_hosts[h.id] = &h;
        for (const SimTelv& t : d.telvs)
            m_telvs[t.id] = &t;
        // Nested departments pass top on unchanged: with department 9 inside 4 inside 1, a device
        // of 9 is entered under 1.
        for (const SimDepartment& sub : d.departments)
            index(sub, top);
    };
    for (const SimDepartment& top : m_desc.departments)
        index(top, top.id);
    for (const auto& [id, entry] : m_devices) {
        if (!entry.device->online)
            m_offline.insert(id);
        SeedPresets(*entry.device);
    }
    // Kept in the order of m_desc.users, so one index serves both lists. Password changes go into
    // this copy because the description is const.
    for (const SimUser& u : m_desc.users)
        m_passwords.push_back(u.password);
    m_mapDocument = BuildMapDocument();
    // A copy, since SetTvWalls can replace the walls later while the description stays as it was.
    m_tvWalls = m_desc.tvWalls;

    // The threads come last: they may use members as soon as they run, and the indexes above are
    // filled without a lock.
    m_worker = std::thread([this] { WorkerLoop(); });
    if (m_options.frameThread)
        m_frames = std::thread([this] { FrameLoop(); });
    if (!m_desc.alarms.empty())
        m_alarmClock = std::thread([this] { AlarmScheduleLoop(); });
}

CSimLogicMdl::~CSimLogicMdl() { Shutdown(); }

// Both values change under one lock, so Deliver cannot pair a new callback with the old user
// pointer. Deliver calls outside the lock, so a call already under way may still use the former
// pair after this returns.
void CSimLogicMdl::SetMsgCallback(LogicMsgCallback_t pfnCallback, void* pUser)
{
    std::lock_guard<std::mutex> lock(m_cbMutex);
    m_callback = pfnCallback;
    m_callbackUser = pUser;
}

void CSimLogicMdl::Shutdown()
{
    // Only the first call does the work, so an explicit Shutdown followed by the destructor is
    // fine.
    if (m_shutDown.exchange(true))
        return;
    {
        // Set under the queue lock so that the worker cannot miss the notify between testing its
        // condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stopping = true;
    }
    m_queueCv.notify_all();
    m_frameCv.notify_all();
    {
        // Taking the lock once, with nothing to change, waits out a clock thread that has tested
        // its condition but does not sleep yet; otherwise the notify below could be lost on it.
        std::lock_guard<std::mutex> lock(m_alarmClockMutex);
    }
    m_alarmClockCv.notify_all();
    if (m_alarmClock.joinable())
        m_alarmClock.join();
    // Callbacks run on the worker, so Shutdown must not be called from one: the worker would be
    // joining itself.
    if (m_worker.joinable())
        m_worker.join();
    if (m_frames.joinable())
        m_frames.join();

    // Nothing more is answered: give back what the unanswered records hold.
    std::deque<Job> left;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        left.swap(m_queue);
    }
    // Requests still queued own their buffers, and no worker is left to free them. Function jobs
    // are simply dropped.
    for (const Job& job : left)
        if (job.isCommand)
            FreeCommandPayload(job.cmd);
    Outbox held;
    {
        std::lock_guard<std::mutex> lock(m_cbMutex);
        held.swap(m_held);
        m_callback = nullptr;
    }
    // Held answers were never handed over, so their payload tokens are still the module's to free.
    for (const Outgoing& o : held)
        if (o.ownsPayload)
            DeleteMemory(o.rec.payload);
    std::vector<SimStream> ended;
    EndedPlaybacks playbacks;
    {
        // Under the lock the streams and playbacks are only taken out of the state; publishing
        // their ends and closing files follows after it is released.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        EndStreamsLocked([](const SimStream&) { return true; }, ended);
        m_talks.clear();
        EndPlaybacksLocked([](const PlaybackStream&) { return true; }, playbacks);
        m_ready = false;
        m_user = -1;
    }
    PublishEnds(ended);
    FinishPlaybacks(playbacks);
    CloseAllMediaFiles();
    CloseDownloads();
    std::lock_guard<std::mutex> sound(m_soundMutex);
    m_sound.reset();
}

// Returns 0 when the request was queued and -1 for null or after shutdown began. The 0 says
// nothing of the outcome, which comes through the callback.
int CSimLogicMdl::PostCommand(const LogicCommand* pCommand)
{
    if (!pCommand)
        return -1;
    Job job;
    job.isCommand = true;
    job.cmd = *pCommand;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (m_stopping) {
            // A buffer is taken over even when the request is turned away here, so the caller must
            // not free it after this -1.
            FreeCommandPayload(job.cmd);
            return -1;
        }
        // Recorded under the same lock as the queueing, so the record has the order in which the
        // worker runs the requests, also with several posting threads.
        m_received.push_back(job.cmd);
        m_queue.push_back(std::move(job));
    }
    m_queueCv.notify_one();
    return 0;
}

// For work that does not come from a client request. Once the module is stopping, the job is
// dropped without notice.
void CSimLogicMdl::Enqueue(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (m_stopping)
            return;
        m_queue.push_back(std::move(job));
    }
    m_queueCv.notify_one();
}

void CSimLogicMdl::WorkerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            m_queueCv.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Stopping wins over a filled queue; Shutdown frees what is left in it.
            if (m_stopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // Set in the same locked step as the removal, so WaitIdle cannot find an empty queue
            // and take the job in hand for finished.
            m_busy = true;
        }
        Outbox out;
        if (job.isCommand) {
            RunCommand(job.cmd, out);
            // A download's record copy goes back with its reply.
            if (job.cmd.code != LogicReq::StartDownload)
                FreeCommandPayload(job.cmd);
        } else if (job.fn) {
            job.fn(out);
        }
        // Delivered before m_busy is cleared, so when WaitIdle reports idle the callbacks have
        // returned too.
        Deliver(out);
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_busy = false;
        }
        m_idleCv.notify_all();
    }
}

void CSimLogicMdl::RunCommand(const LogicCommand& cmd, Outbox& out)
{
    // Handlers only fill the outbox; the client sees none of it until this method has returned. A
    // code without a case does nothing here but still reaches the logging below.
    switch (cmd.code) {
    case LogicReq::Login: HandleLogin(cmd, out); break;
    case LogicReq::ChangePassword: HandleChangePassword(cmd, out); break;
    case LogicReq::SoftwareUpdate: HandleSoftwareUpdate(cmd, out); break;
    case LogicReq::OpenVideo: HandleOpenVideo(cmd, out); break;
    case LogicReq::CloseVideo: HandleCloseVideo(cmd, out); break;
    case LogicReq::StartLocalRecord: HandleStartRecord(cmd, out); break;
    case LogicReq::StopLocalRecord: HandleStopRecord(cmd, out); break;
    case LogicReq::PtzMove:
    case LogicReq::PtzLens:
    case LogicReq::PtzPreset:
    case LogicReq::PtzPosition3D:
    case LogicReq::PtzAux: HandlePtz(cmd, out); break;
    case LogicReq::OpenTask:
    case LogicReq::StopTask:
    case LogicReq::PauseTask:
    case LogicReq::RenewTask:
    case LogicReq::StartPlan:
    case LogicReq::StopPlan:
    case LogicReq::NewPlan:
    case LogicReq::ModifyPlan:
    case LogicReq::DeletePlan:
    case LogicReq::NewTask:
    case LogicReq::ModifyTask:
    case LogicReq::DeleteTask:
    case LogicReq::NewConfig:
    case LogicReq::ModifyConfig:
    case LogicReq::DeleteConfig: HandleTask(cmd); break;
    case LogicReq::RebootDevice:
    case LogicReq::ReadDeviceTime:
    case LogicReq::SetDeviceTime: HandleDeviceRequest(cmd, out); break;
    case LogicReq::DeviceTreeRequest: HandleStopServerAlarm(cmd); break;
    case LogicReq::SendTvWallConfig: HandleTvWall(cmd, out); break;
    case LogicReq::VmsTunnel:
        // Both handlers read the same payload, which WorkerLoop frees only after RunCommand.
        HandleTunnel(cmd);
        HandleVmsOperation(cmd, out);
        break;
    case LogicReq::TvWallPicture: HandleTvWallPicture(cmd, out); break;
    case LogicReq::AlarmTunnel:
    case LogicReq::CdsTunnel:
        HandleTunnel(cmd);
        HandleCdsMessage(cmd);
        break;
    case LogicReq::AlarmToServer: HandleAlarmText(cmd); break;
    case LogicReq::TalkValue: HandleTunnel(cmd); break;
    case LogicReq::StartTalk:
    case LogicReq::StopTalk: HandleTalk(cmd, out); break;
    case LogicReq::TalkRecordOn:
    case LogicReq::TalkRecordOff:
    case LogicReq::TalkWindowOn:
    case LogicReq::TalkWindowOff: HandleTalkRecording(cmd); break;
    case LogicReq::QueryRecords: HandleRecordQuery(cmd, out); break;
    case LogicReq::StartPlayback: HandleStartPlayback(cmd, out); break;
    case LogicReq::PausePlayback: HandlePausePlayback(cmd, out); break;
    case LogicReq::StopPlayback: HandleStopPlayback(cmd, out); break;
    case LogicReq::SeekPlaybackTime: HandleSeekPlaybackTime(cmd); break;
    case LogicReq::StartPlaybackRecord:
    case LogicReq::StopPlaybackRecord: HandlePlaybackRecord(cmd); break;
    case LogicReq::MapData1:
    case LogicReq::MapData2: HandleMapRequest(cmd, out); break;
    case LogicReq::StartDownload: HandleStartDownload(cmd, out); break;
    case LogicReq::StopDownload: HandleStopDownload(cmd, out); break;
    case LogicReq::StartSlice:
    case LogicReq::StopSlice:
    case LogicReq::SliceControl1:
    case LogicReq::SliceControl2: HandleSliceRequest(cmd, out); break;
    default: break;
    }
    // Must follow the handler, because the log text is made from its answers and from the state it
    // left.
    LogRequest(cmd, out);
    // Every request that carries an operation-log text is kept, as the platform logs it.
    if (LogicReq::IsOperationLog(cmd.code) || cmd.logText[0] != 0)
        HandleOperationLog(cmd);
}

void CSimLogicMdl::Deliver(Outbox& out)
{
    for (Outgoing& o : out) {
        LogicMsgCallback_t callback = nullptr;
        void* user = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_cbMutex);
            // Tested for each record, so a hold set from inside a callback already keeps the rest
            // of this outbox. The held copy takes the payload along, to be freed by its later
            // receiver or by Shutdown.
            if (m_hold) {
                m_held.push_back(o);
                continue;
            }
            callback = m_callback;
            user = m_callbackUser;
        }
        // Called without m_cbMutex, so the callback may itself use SetMsgCallback or HoldAnswers.
        // The record lies in the outbox, which is cleared below; a client that needs it later must
        // copy it.
        if (callback)
            callback(&o.rec, user);
        else if (o.ownsPayload)
            DeleteMemory(o.rec.payload);    // nobody to hand it to
    }
    out.clear();
}

// Payload ownership starts as false; a handler that attaches a token for the receiver to free has
// to set it.
CSimLogicMdl::Outgoing CSimLogicMdl::Notice(UINT code)
{
    Outgoing o;
    o.rec = MakeLogicCommand(code);
    return o;
}

void CSimLogicMdl::FreeCommandPayload(const LogicCommand& cmd)
{
    // Values below LOGIC_FIRST_TOKEN are not tokens, so there is nothing to free for them.
    if (CarriesBuffer(cmd.code) && cmd.payload >= LOGIC_FIRST_TOKEN)
        DeleteMemory(cmd.payload);
}

bool CSimLogicMdl::IsStateReady()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_ready;
}

int CSimLogicMdl::IsTaskBusy()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_taskBusy ? 1 : 0;
}

void CSimLogicMdl::SetMode(int nMode)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // A mode out of range becomes 0 and is not clamped: SetMode(3) gives 0, not 2.
    m_mode = (nMode >= 0 && nMode <= 2) ? nMode : 0;
}

int CSimLogicMdl::GetMode()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_mode;
}

// The simulation keeps nothing of what these three are given; the interface requires them.
void CSimLogicMdl::SetAdminFolder(const char*) {}
void CSimLogicMdl::AddRightsEntry(const char*, int, int, int, int) {}
void CSimLogicMdl::SetSystemParam(const char*, int, int, int, int, int) {}

// Test and fault API.

std::vector<LogicCommand> CSimLogicMdl::ReceivedCommands() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // Payload tokens in these copies may already have been freed by the worker, so they must not
    // be followed.
    return m_received;
}

void CSimLogicMdl::ClearReceivedCommands()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_received.clear();
}

std::vector<SimOperationLogEntry> CSimLogicMdl::OperationLog() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_opLog;
}

// False means the time ran out. Stopping also ends the wait with true, even with jobs left. Called
// from a callback it can only time out or see the stop, since the worker is busy until that
// callback returns.
bool CSimLogicMdl::WaitIdle(int realTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_queueMutex);
    return m_idleCv.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                             [this] { return m_stopping || (m_queue.empty() && !m_busy); });
}

void CSimLogicMdl::RefuseLogins(int resultCode)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_refuseLogin = resultCode;
}

// Passing false lets new answers through but leaves the held ones where they are, until
// ReleaseHeldAnswers takes them out.
void CSimLogicMdl::HoldAnswers(bool hold)
{
    std::lock_guard<std::mutex> lock(m_cbMutex);
    m_hold = hold;
}

void CSimLogicMdl::ReleaseHeldAnswers()
{
    Job job;
    // Runs as a job so that held answers go out on the worker like all others. Requests queued
    // earlier are still held when they run, and their answers join the end of the same release.
    job.fn = [this](Outbox& out) {
        std::lock_guard<std::mutex> lock(m_cbMutex);
        // Cleared before WorkerLoop delivers this outbox; otherwise Deliver would put the released
        // answers straight back into m_held.
        m_hold = false;
        out.swap(m_held);
    };
    Enqueue(std::move(job));
}

std::size_t CSimLogicMdl::HeldAnswerCount() const
{
    std::lock_guard<std::mutex> lock(m_cbMutex);
    return m_held.size();
}

void CSimLogicMdl::SetTaskBusy(bool busy)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_taskBusy = busy;
}
