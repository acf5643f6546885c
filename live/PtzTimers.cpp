/*
 * Runs many repeating entries from a single window timer. Set, Kill and KillAll change the entry
 * map and then re-arm that timer for the nearest due time; its WM_TIMER comes in through OnTimer,
 * and Poll calls the callback for due entries before arming again. m_polling remembers whether the
 * window timer is running.
 */
#include "live/PtzTimers.h"

#include "platform/win/Clock.h"
#include "platform/win/Wnd.h"

#include <algorithm>
#include <vector>

namespace {

// The poll timer wakes at least this often while something is set, and never more often than
// every 10 ms, so a due entry fires within a few milliseconds of its time.
constexpr std::uint64_t kLongestPollMs = 50;
constexpr std::uint64_t kShortestPollMs = 10;

}  // namespace

CPtzTimers::CPtzTimers(CWnd* owner, UINT pollTimerId, Fire fire)
    : m_owner(owner), m_pollId(pollTimerId), m_fire(std::move(fire))
{
}

CPtzTimers::~CPtzTimers()
{
    m_entries.clear();
    if (m_owner && m_owner->GetSafeHwnd() && m_polling)
        m_owner->KillTimer(m_pollId);
}

void CPtzTimers::Set(UINT id, std::uint64_t periodMs)
{
    // A period of 0 would leave the entry due again at the moment it fires.
    periodMs = std::max<std::uint64_t>(periodMs, 1);
    m_entries[id] = Entry {periodMs, GetTickCount64() + periodMs};
    ArmPoll();
}

void CPtzTimers::Kill(UINT id)
{
    m_entries.erase(id);
    ArmPoll();
}

void CPtzTimers::KillAll()
{
    m_entries.clear();
    ArmPoll();
}

std::uint64_t CPtzTimers::Period(UINT id) const
{
    auto it = m_entries.find(id);
    return it == m_entries.end() ? 0 : it->second.periodMs;
}

int CPtzTimers::Poll()
{
    const std::uint64_t now = GetTickCount64();
    // Ids are collected first because a callback may call Set or Kill, which changes the map.
    std::vector<UINT> due;
    for (const auto& [id, entry] : m_entries)
        if (entry.dueMs <= now)
            due.push_back(id);
    int fired = 0;
    for (UINT id : due) {
        // An earlier entry's handler may have killed or restarted this one.
        auto it = m_entries.find(id);
        if (it == m_entries.end() || it->second.dueMs > now)
            continue;
        // Written before the callback, so a Set or Kill made inside it has the last word; the
        // iterator must not be used afterwards.
        it->second.dueMs = now + it->second.periodMs;
        ++fired;
        m_fire(id);
    }
    ArmPoll();
    return fired;
}

BOOL CPtzTimers::OnTimer(UINT id)
{
    if (id != m_pollId)
        return FALSE;
    Poll();
    return TRUE;
}

void CPtzTimers::ArmPoll()
{
    if (!m_owner || !m_owner->GetSafeHwnd())
        return;
    if (m_entries.empty()) {
        if (m_polling)
            m_owner->KillTimer(m_pollId);
        m_polling = false;
        return;
    }
    const std::uint64_t now = GetTickCount64();
    std::uint64_t next = UINT64_MAX;
    for (const auto& [id, entry] : m_entries)
        next = std::min(next, entry.dueMs);
    // An overdue entry gives 0 instead of wrapping below zero. The clamp then turns 0 into 10 and
    // 500 into 50.
    const std::uint64_t wait = next > now ? next - now : 0;
    m_owner->SetTimer(m_pollId, UINT(std::clamp(wait, kShortestPollMs, kLongestPollMs)));
    m_polling = true;
}
