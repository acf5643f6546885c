#pragma once
// Locks and events of the worker threads. Timed waits go through the injectable clock, so a
// fake clock releases them when a test advances time. Flags shared between threads are
// std::atomic; widgets are reached from workers only through PostMessage.

#include "platform/win/Clock.h"
#include "platform/win/WinTypes.h"

#include <condition_variable>
#include <mutex>

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

class CSyncObject {
public:
    virtual ~CSyncObject() = default;
    // TRUE when acquired (or signalled) within `timeout` milliseconds.
    virtual BOOL Lock(DWORD timeout = INFINITE) = 0;
    virtual BOOL Unlock() = 0;
};

// Recursive: the owning thread may enter again and must leave as often.
class CCriticalSection : public CSyncObject {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // The timeout is ignored: entering a critical section always waits.
    BOOL Lock(DWORD timeout = INFINITE) override;
    BOOL Unlock() override;
    bool TryLock();

private:
    std::recursive_mutex m_mutex;
};

class CEvent : public CSyncObject {
public:
    explicit CEvent(BOOL initiallySignalled = FALSE, BOOL manualReset = FALSE);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    BOOL SetEvent();
    BOOL ResetEvent();
    // Releases the threads waiting now (all for a manual event, one for an auto event) and
    // leaves the event reset.
    BOOL PulseEvent();
    // Waits for the event; an auto-reset event is reset by the wait that takes it.
    BOOL Lock(DWORD timeout = INFINITE) override;
    BOOL Unlock() override { return TRUE; }
    bool IsSignalled();

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signalled;
    bool m_manual;
    unsigned m_pulses = 0;  // releases by PulseEvent not yet taken
    unsigned m_waiting = 0;
};

// Holds a CSyncObject for a scope; unlocks on destruction when locked.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD timeout = INFINITE);
    BOOL Unlock();
    BOOL IsLocked() const { return m_locked ? TRUE : FALSE; }

private:
    CSyncObject* m_object;
    bool m_locked = false;
};

// WAIT_OBJECT_0 when the object was acquired within `timeout`, WAIT_TIMEOUT otherwise.
DWORD WaitForSingleObject(CSyncObject& object, DWORD timeout);
