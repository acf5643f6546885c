/*
 * m_held gates both calls, so repeating either has no effect and the destructor cannot leave the
 * section twice.
 */
#include "core/ScopedCsLock.h"

ScopedCsLock::ScopedCsLock(CCriticalSection* cs) : m_cs(cs)
{
    Lock();
}

ScopedCsLock::~ScopedCsLock()
{
    Unlock();
}

int ScopedCsLock::Lock()
{
    if (m_cs && !m_held) {
        m_cs->Lock();
        m_held = true;
    }
    return 0;
}

int ScopedCsLock::Unlock()
{
    if (m_cs && m_held) {
        m_held = false;
        m_cs->Unlock();
    }
    return 0;
}
