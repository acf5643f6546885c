#include "tests/support/FakeClock.h"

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

FakeClock::~FakeClock() { SetClock(m_previous); }

bool FakeClock::AdvanceWhenWaiting(std::size_t n, std::uint64_t ms)
{
    const bool parked = m_clock.AwaitWaiters(n);
    m_clock.Advance(ms);
    return parked;
}

}  // namespace testsupport
