#include "alarm/AlarmEngine.h"

#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/system/CrashHandler.h"
#include "platform/win/Clock.h"

namespace {

constexpr DWORD kIdleWaitMs = 1000;

void FreeCommand(const AlarmCommand& command)
{
    if (command.linkedChannels)
        DeleteMemory(command.linkedChannels);
}

}  // namespace

CAlarmEngine::~CAlarmEngine()
{
    Stop();
    std::lock_guard<std::recursive_mutex> guard(m_csData);
    for (const AlarmCommand& c : m_commands)
        FreeCommand(c);
    for (const AlarmCommand& c : m_events)
        FreeCommand(c);
}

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
    m_bRunning = 0;
    SetEvent();
    if (m_thread.joinable())
        m_thread.join();
}

void CAlarmEngine::PostCommand(const AlarmCommand& command)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_csData);
        m_commands.push_back(command);
    }
    SetEvent();
}

void CAlarmEngine::QueueEvent(const AlarmCommand& command)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_csData);
        m_events.push_back(command);
    }
    SetEvent();
}

std::size_t CAlarmEngine::PendingCommands() const
{
    std::lock_guard<std::recursive_mutex> guard(m_csData);
    return m_commands.size();
}

std::size_t CAlarmEngine::PendingEvents() const
{
    std::lock_guard<std::recursive_mutex> guard(m_csData);
    return m_events.size();
}

bool CAlarmEngine::TakeAll(std::deque<AlarmCommand>& commands, std::deque<AlarmCommand>& events)
{
    std::lock_guard<std::recursive_mutex> guard(m_csData);
    commands.swap(m_commands);
    events.swap(m_events);
    return !commands.empty() || !events.empty();
}

void CAlarmEngine::WorkerLoop()
{
    InstallThreadCrashStack();
    while (m_bRunning.load()) {
        if (g_bOrganizationLoaded.load()) {
            std::deque<AlarmCommand> commands;
            std::deque<AlarmCommand> events;
            TakeAll(commands, events);
            for (const std::deque<AlarmCommand>* queue : {&commands, &events}) {
                for (const AlarmCommand& c : *queue) {
                    if (m_onCommand)
                        m_onCommand(c);
                    FreeCommand(c);
                }
            }
        }
        std::unique_lock<std::mutex> lock(m_eventMutex);
        GetClock().WaitFor(m_event, lock, kIdleWaitMs, [this] { return m_signalled || !m_bRunning.load(); });
        m_signalled = false;
    }
}

void StartAlarmEngine(CAlarmEngine* engine, const QString& alarmFolder)
{
    if (!engine || engine->m_thread.joinable())
        return;
    engine->m_pfnNotify = NotifyAlarmUi;
    engine->m_strAlarmFolder = alarmFolder;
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
    CAlarmEngine* engine = GetAppContext()->AlarmEngine();
    std::lock_guard<std::recursive_mutex> guard(engine->m_csData);
    if (engine->m_nOnline == 0)
        engine->m_nOnline = 1;
}

void SetAlarmEngineOffline()
{
    CAlarmEngine* engine = GetAppContext()->AlarmEngine();
    std::lock_guard<std::recursive_mutex> guard(engine->m_csData);
    if (engine->m_nOnline > 0)
        --engine->m_nOnline;
}
