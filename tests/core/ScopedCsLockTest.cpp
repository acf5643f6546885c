#include "core/ScopedCsLock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class CountingSection : public CCriticalSection {
public:
    BOOL Lock(DWORD timeout = INFINITE) override
    {
        ++locks;
        return CCriticalSection::Lock(timeout);
    }
    BOOL Unlock() override
    {
        ++unlocks;
        return CCriticalSection::Unlock();
    }
    int locks = 0;
    int unlocks = 0;
};

TEST(ScopedCsLock, LeavesTheSectionExactlyOnce)
{
    CountingSection cs;
    {
        ScopedCsLock guard(cs);
        EXPECT_TRUE(guard.IsHeld());
        EXPECT_EQ(cs.locks, 1);
        EXPECT_EQ(guard.Lock(), 0);  // already held: no second entry
        EXPECT_EQ(cs.locks, 1);
        EXPECT_EQ(guard.Unlock(), 0);
        EXPECT_EQ(guard.Unlock(), 0);  // not held: no second leave
        EXPECT_EQ(cs.unlocks, 1);
    }
    EXPECT_EQ(cs.unlocks, 1);  // unlocked early, then destroyed: left once

    {
        ScopedCsLock guard(&cs);
        guard.Unlock();
        guard.Lock();  // re-locked: the destructor leaves
    }
    EXPECT_EQ(cs.locks, 3);
    EXPECT_EQ(cs.unlocks, 3);
    // The section is free for another thread afterwards.
    bool got = false;
    std::thread([&] { got = cs.TryLock(); if (got) cs.CCriticalSection::Unlock(); }).join();
    EXPECT_TRUE(got);
}

TEST(ScopedCsLock, NullSectionIsHarmless)
{
    ScopedCsLock guard(static_cast<CCriticalSection*>(nullptr));
    EXPECT_FALSE(guard.IsHeld());
    EXPECT_EQ(guard.Unlock(), 0);
}

}  // namespace
