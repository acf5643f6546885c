#pragma once
// A fake clock installed for one test's lifetime; restores the previous clock afterwards.

#include "platform/win/Clock.h"

#include <ctime>

namespace testsupport {

class FakeClock {
public:
    // Starts at `wall` (local 2024-01-15 08:00:00 by default) with a tick count of 1000.
    explicit FakeClock(std::time_t wall = 0, std::uint64_t tickMs = 1000);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Advance(std::uint64_t ms) { m_clock.Advance(ms); }
    // Waits (bounded, in real time) until n threads are parked on the clock, then advances.
    bool AdvanceWhenWaiting(std::size_t n, std::uint64_t ms);
    CFakeClock& clock() { return m_clock; }
    CFakeClock* operator->() { return &m_clock; }

private:
    CFakeClock m_clock;
    IClock* m_previous;
};

}  // namespace testsupport
