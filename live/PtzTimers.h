#pragma once
// The repeating timers of the PTZ windows (press-and-hold repeats, cruise steps) counted on the
// layer's clock, so a test advances a fake clock instead of waiting. One window timer of the
// owner polls them; Poll fires every entry that is due, each at most once per call, and a
// fired entry is due again one period after the time it fired.

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <map>

class CWnd;

class CPtzTimers {
public:
    using Fire = std::function<void(UINT id)>;

    // The owner's window timer that polls, and what a due entry calls.
    CPtzTimers(CWnd* owner, UINT pollTimerId, Fire fire);
    ~CPtzTimers();
    CPtzTimers(const CPtzTimers&) = delete;
    CPtzTimers& operator=(const CPtzTimers&) = delete;

    // Starts or restarts the entry: first due one period from now.
    void Set(UINT id, std::uint64_t periodMs);
    void Kill(UINT id);
    void KillAll();
    bool IsSet(UINT id) const { return m_entries.count(id) != 0; }
    std::uint64_t Period(UINT id) const;
    // Fires what is due now; returns how many fired.
    int Poll();
    // The owner passes its WM_TIMER here; TRUE when it was the poll timer.
    BOOL OnTimer(UINT id);
    UINT PollTimerId() const { return m_pollId; }

private:
    struct Entry {
        std::uint64_t periodMs;
        std::uint64_t dueMs;
    };
    void ArmPoll();

    CWnd* m_owner;
    UINT m_pollId;
    Fire m_fire;
    std::map<UINT, Entry> m_entries;
    bool m_polling = false;
};
