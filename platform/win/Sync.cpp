/*
 * Implements a recursive lock, an event and a scope guard behind one Lock and Unlock interface. An
 * event keeps its state, its waiter count and its unused pulses under one mutex, and a waiting
 * thread rechecks them whenever it is woken.
 */
#include "platform/win/Sync.h"

BOOL CCriticalSection::Lock(DWORD /*timeout*/)
{
    m_mutex.lock();
    return TRUE;
}

BOOL CCriticalSection::Unlock()
{
    m_mutex.unlock();
    return TRUE;
}

bool CCriticalSection::TryLock() { return m_mutex.try_lock(); }

CEvent::CEvent(BOOL initiallySignalled, BOOL manualReset)
    : m_signalled(initiallySignalled != FALSE), m_manual(manualReset != FALSE)
{
}

BOOL CEvent::SetEvent()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
    }
    // A manual event stays set and can free everyone; an auto event can be taken by one waiter, so
    // one is woken.
    if (m_manual)
        m_cv.notify_all();
    else
        m_cv.notify_one();
    return TRUE;
}

BOOL CEvent::ResetEvent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
    return TRUE;
}

BOOL CEvent::PulseEvent()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = false;
        // With three threads waiting a manual event hands out three releases and an auto event
        // one; with none waiting the pulse is lost.
        m_pulses = m_manual ? m_waiting : (m_waiting > 0 ? 1u : 0u);
    }
    m_cv.notify_all();
    return TRUE;
}

BOOL CEvent::Lock(DWORD timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_waiting;
    const bool got = GetClock().WaitFor(m_cv, lock, timeout, [this] { return m_signalled || m_pulses > 0; });
    --m_waiting;
    if (!got)
        return FALSE;
    // A release by pulse is used up without touching m_signalled; otherwise an auto event is reset
    // by the waiter that got it.
    if (m_pulses > 0)
        --m_pulses;
    else if (!m_manual)
        m_signalled = false;
    return TRUE;
}

bool CEvent::IsSignalled()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signalled;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object)
{
    if (initialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout)
{
    if (!m_object)
        return FALSE;
    // A second Lock does not enter the object again, so one Unlock is enough.
    if (m_locked)
        return TRUE;
    m_locked = m_object->Lock(timeout) != FALSE;
    return m_locked ? TRUE : FALSE;
}

BOOL CSingleLock::Unlock()
{
    // Unlocking when nothing is held succeeds and does nothing, which lets the destructor follow
    // an explicit Unlock.
    if (!m_object || !m_locked)
        return m_locked ? FALSE : TRUE;
    m_locked = false;
    return m_object->Unlock();
}

DWORD WaitForSingleObject(CSyncObject& object, DWORD timeout)
{
    return object.Lock(timeout) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
