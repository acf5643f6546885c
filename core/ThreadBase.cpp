#include "core/ThreadBase.h"

#include "platform/system/CrashHandler.h"
#include "platform/win/Clock.h"

#include <cstdio>
#include <functional>

namespace {

std::atomic<DWORD> g_nextThreadId {1};

// The worker whose step runs on this thread: the thread object itself may still be being
// assigned by Start when the first step begins.
thread_local const ThreadBase* t_currentWorker = nullptr;

}  // namespace

ThreadBase::~ThreadBase()
{
    if (t_currentWorker == this) {
        m_stopped = true;
        if (m_thread.joinable())
            m_thread.detach();  // deleted from its own step: the step must not touch it again
        return;
    }
    Stop();
}

bool ThreadBase::Start()
{
    if (!m_stopped.load() || m_running.load())
        return true;
    if (m_thread.joinable())
        m_thread.join();  // a thread that ended on its own
    m_stopped = false;
    m_running = true;
    m_threadId = g_nextThreadId++;
    // The stack size is kept for the record; std::thread uses the default stack.
    m_thread = std::thread(&ThreadBase::ThreadProc, this);
    return true;
}

bool ThreadBase::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_waitMutex);
        m_stopped = true;
    }
    m_wake.notify_all();
    // Asked from its own step, the thread ends after this step and is joined by the next
    // Start, Stop or the destructor on another thread.
    if (t_currentWorker != this && m_thread.joinable())
        m_thread.join();
    return true;
}

bool ThreadBase::Kill(DWORD)
{
    return Stop();
}

bool ThreadBase::WaitStep(DWORD ms)
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    GetClock().WaitFor(m_wake, lock, ms, [this] { return m_stopped.load(); });
    return !m_stopped.load();
}

DWORD ThreadBase::ThreadProc(ThreadBase* self)
{
    InstallThreadCrashStack();
    const DWORD id = self->m_threadId;
    t_currentWorker = self;
    while (!self->m_stopped.load()) {
        if (self->Run() < 0) {
            std::printf("thread=%u exit because of return value!\n", unsigned(id));
            break;
        }
    }
    self->m_stopped = true;
    std::printf("thread exit: %u\n", unsigned(id));
    std::fflush(stdout);
    self->m_running = false;
    return 0;
}
