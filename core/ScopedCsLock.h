#pragma once
// A scoped guard over a critical section: locks at once, may be unlocked early and locked
// again, and leaves the section exactly once. A caller that already holds the section uses
// it directly instead.

#include "platform/win/Sync.h"

class ScopedCsLock {
public:
    explicit ScopedCsLock(CCriticalSection* cs);
    explicit ScopedCsLock(CCriticalSection& cs) : ScopedCsLock(&cs) {}
    ~ScopedCsLock();
    ScopedCsLock(const ScopedCsLock&) = delete;
    ScopedCsLock& operator=(const ScopedCsLock&) = delete;

    // Enters only when not held; returns 0.
    int Lock();
    // Leaves only when held; returns 0.
    int Unlock();
    bool IsHeld() const { return m_held; }

private:
    CCriticalSection* m_cs;
    bool m_held = false;
};
