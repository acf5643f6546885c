#include "tests/support/FakeClock.h"

#include <chrono>
#include <thread>

namespace testsupport {

namespace {

std::int64_t DefaultWallMs(std::time_t wall)
{
    if (wall == 0)
        wall = std::time_t(CTime(2024, 1, 15, 8, 0, 0).GetTime());
    return std::int64_t(wall) * 1000;
}

}  // namespace

FakeClock::FakeClock(std::time_t wall, std::uint64_t tickMs)
    : m_clock(tickMs, DefaultWallMs(wall)), m_previous(&GetClock())
{
    SetClock(&m_clock);
}

FakeClock::~FakeClock()
{
    SetClock(m_previous);
    // A worker may still wait on this clock (it took it before the previous one came back):
    // time runs out for it, and the clock goes only once nobody waits on it.
    for (int round = 0; round < 10000 && m_clock.Waiters() > 0; ++round) {
        m_clock.Advance(24u * 3600u * 1000u);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool FakeClock::AdvanceWhenWaiting(std::size_t n, std::uint64_t ms)
{
    const bool parked = m_clock.AwaitWaiters(n);
    m_clock.Advance(ms);
    return parked;
}

}  // namespace testsupport
