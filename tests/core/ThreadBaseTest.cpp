#include "core/ThreadBase.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Counts its steps; ends itself after `limit` steps (0: never) and otherwise waits 1 s of the
// program clock per step.
class CCountingThread : public ThreadBase {
public:
    explicit CCountingThread(int limit) : m_limit(limit) {}
    ~CCountingThread() override { Stop(); }
    int Run() override
    {
        const int step = ++steps;
        if (m_limit && step >= m_limit)
            return -1;
        WaitStep(1000);
        return 0;
    }
    std::atomic<int> steps {0};

private:
    int m_limit;
};

TEST(ThreadBase, EndsOnANegativeStepAndStartsAgain)
{
    testsupport::FakeClock clock;
    CCountingThread worker(1);
    EXPECT_TRUE(worker.IsStopped());
    EXPECT_TRUE(worker.Start());
    ASSERT_TRUE(testsupport::SpinUntil([&] { return !worker.IsRunning(); }));
    EXPECT_TRUE(worker.IsStopped());
    EXPECT_EQ(worker.steps.load(), 1);
    EXPECT_TRUE(worker.Start());
    ASSERT_TRUE(testsupport::SpinUntil([&] { return !worker.IsRunning(); }));
    EXPECT_EQ(worker.steps.load(), 2);
}

TEST(ThreadBase, KillAndStopEndAWaitingStepAtOnce)
{
    // The fake clock never moves: a step waiting on it ends only because a stop is asked for.
    testsupport::FakeClock clock;
    for (bool kill : {false, true}) {
        CCountingThread worker(0);
        worker.Start();
        EXPECT_TRUE(worker.Start());  // already running: nothing more
        ASSERT_TRUE(clock->AwaitWaiters(1));
        EXPECT_TRUE(kill ? worker.Kill(0) : worker.Stop());
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_TRUE(worker.IsStopped());
        EXPECT_EQ(worker.steps.load(), 1);
    }
}

// Asks for its own stop in its first step, then holds that step until the owner stops it.
class CSelfStoppingThread : public ThreadBase {
public:
    ~CSelfStoppingThread() override { Stop(); }
    int Run() override
    {
        ThreadBase::Stop();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_selfStopped = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        return 0;
    }
    bool Stop() override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        return ThreadBase::Stop();
    }
    void AwaitSelfStop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_selfStopped; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_selfStopped = false;
    bool m_released = false;
};

TEST(ThreadBase, StopAfterAStopFromTheStepItselfWaitsForTheThread)
{
    CSelfStoppingThread worker;
    worker.Start();
    worker.AwaitSelfStop();
    EXPECT_TRUE(worker.Start());  // still in its last step: nothing more
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.IsStopped());
}

}  // namespace
