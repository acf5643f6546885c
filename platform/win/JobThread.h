#pragma once
// A thread with an event loop for objects that must live on a thread of their own (sound
// devices and their callbacks), to which other threads hand work and wait for its end. The
// work and its end pass through a lock of this class, so what the work reads of its caller
// and writes for it is ordered by a lock of our own, not only by Qt's queue.

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

class CJobThread {
public:
    CJobThread() = default;
    ~CJobThread();
    CJobThread(const CJobThread&) = delete;
    CJobThread& operator=(const CJobThread&) = delete;

    // Starts the thread once; false without a Qt application.
    bool Start(const QString& name);
    bool IsStarted() const { return m_thread != nullptr; }
    // The object that lives on the thread (a context for connections made there).
    QObject* Host() const { return m_host; }
    // Runs the work on the thread and waits for its end; nothing when not started. Never call
    // it holding a lock the work or the thread's other handlers take.
    void Run(const std::function<void()>& work);
    // Ends the thread's loop and waits for it.
    void Stop();

private:
    void RunJob();

    std::unique_ptr<QThread> m_thread;
    QObject* m_host = nullptr;
    std::mutex m_jobMutex;
    std::condition_variable m_jobCv;
    const std::function<void()>* m_job = nullptr;
    bool m_jobDone = false;
};
