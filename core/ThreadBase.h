#pragma once
// A worker thread that calls one step function over and over until the step returns a
// negative value or a stop is asked for. Stopping is always cooperative: the step in progress
// finishes, and waits inside a step (WaitStep) end early when a stop is asked for.

#include "platform/win/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class ThreadBase {
public:
    explicit ThreadBase(DWORD stackSize = 0) : m_stackSize(stackSize) {}
    virtual ~ThreadBase();
    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;

    // Starts the thread unless it runs already; true.
    virtual bool Start();
    // Asks the thread to stop and waits for it to end (asked from its own step: at once); true.
    virtual bool Stop();
    // Same as Stop: a thread is never terminated by force. The exit code is ignored.
    virtual bool Kill(DWORD exitCode);
    // One step of the work; a negative value ends the thread.
    virtual int Run() = 0;

    bool IsRunning() const { return m_running.load(); }
    bool IsStopped() const { return m_stopped.load(); }
    DWORD ThreadId() const { return m_threadId; }

protected:
    // Waits ms milliseconds of the program clock, or less when a stop is asked for.
    // Returns false when a stop was asked for.
    bool WaitStep(DWORD ms);

private:
    static DWORD ThreadProc(ThreadBase* self);

    DWORD m_stackSize;
    std::atomic<bool> m_running {false};
    std::atomic<bool> m_stopped {true};
    std::thread m_thread;
    std::atomic<DWORD> m_threadId {0};
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
};
