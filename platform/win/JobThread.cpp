/*
 * Keeps a thread with an event loop on which other threads can run work and wait for it. Run
 * stores a pointer to the work and queues RunJob on the host object, and RunJob reports the end
 * through the condition variable. Start must come before Run, and Stop undoes Start.
 */
#include "platform/win/JobThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

CJobThread::~CJobThread() { Stop(); }

bool CJobThread::Start(const QString& name)
{
    if (m_thread)
        return true;
    if (!QCoreApplication::instance())
        return false;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(name);
    m_host = new QObject;
    m_host->moveToThread(m_thread.get());
    m_thread->start();
    return true;
}

void CJobThread::Run(const std::function<void()>& work)
{
    if (!m_thread)
        return;
    std::unique_lock<std::mutex> lock(m_jobMutex);
    m_job = &work;
    m_jobDone = false;
    QMetaObject::invokeMethod(m_host, [this] { RunJob(); }, Qt::QueuedConnection);
    // Waiting releases the mutex RunJob needs, and keeps the caller's function alive while m_job
    // points to it.
    m_jobCv.wait(lock, [this] { return m_jobDone; });
}

void CJobThread::RunJob()
{
    const std::function<void()>* job = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        job = m_job;
    }
    if (job)
        (*job)();
    // Told under the lock: the caller may go on (and destroy its objects) once it has heard.
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_job = nullptr;
    m_jobDone = true;
    m_jobCv.notify_all();
}

void CJobThread::Stop()
{
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    delete m_host;
    m_host = nullptr;
    m_thread.reset();
}
