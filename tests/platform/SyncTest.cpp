/*
 * Exercises the locks and events of the Win32 layer with real threads, using a fake clock wherever
 * a thread has to park in a wait. Those tests first wait until the clock counts the expected
 * number of waiters and only then set, pulse or advance, so the outcome does not hang on thread
 * scheduling. A plain variable written by a worker is read only after that worker is joined.
 */
#include "platform/win/Sync.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(Sync, CriticalSectionIsRecursiveAndExcludesOtherThreads)
{
    CCriticalSection cs;
    CSingleLock outer(&cs, TRUE);
    EXPECT_TRUE(outer.IsLocked());
    {
        CSingleLock inner(&cs, TRUE);  // same thread enters again
        EXPECT_TRUE(inner.IsLocked());
    }
    bool otherGot = true;
    // The probe needs its own thread: the section is recursive, so TryLock on the owning thread
    // would succeed and prove nothing.
    std::thread([&] { otherGot = cs.TryLock(); if (otherGot) cs.Unlock(); }).join();
    EXPECT_FALSE(otherGot);
    // The inner lock has already given back its entry at the end of its scope, so this releases
    // the last one.
    outer.Unlock();
    EXPECT_FALSE(outer.IsLocked());
    EXPECT_TRUE(outer.Unlock());  // unlocking twice leaves once
    std::thread([&] { otherGot = cs.TryLock(); if (otherGot) cs.Unlock(); }).join();
    EXPECT_TRUE(otherGot);
}

TEST(Sync, CriticalSectionSerialisesCounters)
{
    CCriticalSection cs;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                // The counter is a plain int, so without the lock concurrent increments could be
                // lost and the total could fall short of 4 * 10000.
                CSingleLock lock(&cs, TRUE);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}

TEST(Sync, EventResetModes)
{
    // The first argument is the initial state and the second chooses manual reset: this event
    // starts set, the manual one below starts reset.
    CEvent autoEvent(TRUE, FALSE);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);  // taken by the first wait

    CEvent manualEvent(FALSE, TRUE);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);
    manualEvent.SetEvent();
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);  // stays set
    manualEvent.ResetEvent();
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);
}

TEST(Sync, EventWaitIsReleasedBySetOrByAdvancingTheClock)
{
    testsupport::FakeClock fake;
    CEvent event;
    DWORD result = WAIT_FAILED;
    std::thread timeoutWaiter([&] { result = WaitForSingleObject(event, 3000); });
    // Time may move only after the thread is parked; a wait begun after the jump would still have
    // its full 3000 ms ahead.
    ASSERT_TRUE(fake.AdvanceWhenWaiting(1, 3000));
    timeoutWaiter.join();
    EXPECT_EQ(result, WAIT_TIMEOUT);

    std::thread setWaiter([&] { result = WaitForSingleObject(event, INFINITE); });
    ASSERT_TRUE(fake->AwaitWaiters(1));
    event.SetEvent();
    setWaiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_FALSE(event.IsSignalled());
}

TEST(Sync, AutoEventReleasesOneWaiterPerSet)
{
    testsupport::FakeClock fake;
    CEvent event;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] { if (event.Lock(INFINITE)) ++released; });
    ASSERT_TRUE(fake->AwaitWaiters(3));
    // Each set releases exactly one waiter; the others stay parked. Two sets in a row before
    // a waiter takes the first would collapse into one, as on Windows.
    for (int round = 1; round <= 3; ++round) {
        event.SetEvent();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return released.load() == round; }));
        // The count of parked threads falls 2, 1, 0 over the three rounds.
        EXPECT_EQ(fake->Waiters(), std::size_t(3 - round));
    }
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released.load(), 3);
}

TEST(Sync, PulseReleasesCurrentWaitersAndLeavesReset)
{
    testsupport::FakeClock fake;
    CEvent event(FALSE, TRUE);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] { if (event.Lock(INFINITE)) ++released; });
    // A pulse wakes only threads already waiting. One that arrived later would wait without end
    // and hang the join below.
    ASSERT_TRUE(fake->AwaitWaiters(2));
    event.PulseEvent();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released.load(), 2);
    EXPECT_FALSE(event.IsSignalled());
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

}  // namespace
