/*
 * Carries switch records from any thread to the logic sender through a chain of lists worked off
 * by one thread. A pass takes one record from the input, admits it or drops it, moves the tours
 * on, then turns the prepared opens into closes and opens and sends them. Tours feed their opens
 * back into the same input, so they meet the same level check as single requests. One recursive
 * lock guards the lists and callbacks and is held while the callbacks run, so a callback may call
 * back into the scheduler on the same thread.
 */
#include "core/VideoRequestScheduler.h"

#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/system/CrashHandler.h"
#include "platform/win/Clock.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Stops at the first zero or after 32 bytes, so a queued record whose field is completely filled
// is not read past its end.
std::string DeviceIdText(const char (&field)[32])
{
    return std::string(field, ::strnlen(field, sizeof(field)));
}

// Level, kind and action are left out on purpose of the match: a close request finds its tour
// entry although those fields differ.
bool SameStream(const SwitchRecord& a, const SwitchRecord& b)
{
    return a.window == b.window && a.channel == b.channel && a.stream == b.stream &&
           std::strncmp(a.deviceId, b.deviceId, sizeof(a.deviceId)) == 0;
}

}  // namespace

// Zeroing first keeps byte 31 of the identifier zero after the copy of at most 31 bytes. It also
// leaves dwellMs and cycleMs at 0, so a caller building a tour entry has to set them; AdmitOpen
// drops a kind 4 record without a dwell.
SwitchRecord MakeSwitchRecord(INT kind, INT action, INT level, HWND window, const char* deviceId, INT channel,
                              INT preset)
{
    SwitchRecord rec;
    std::memset(&rec, 0, sizeof rec);
    rec.kind = kind;
    rec.action = action;
    rec.level = level;
    rec.window = window;
    if (deviceId)
        std::strncpy(rec.deviceId, deviceId, sizeof(rec.deviceId) - 1);
    rec.channel = channel;
    rec.preset = preset;
    return rec;
}

// The worker uses the lists, the lock and the condition, so it must have ended before the members
// are destroyed. Destroying a joinable std::thread would also terminate the program.
VideoRequestScheduler::~VideoRequestScheduler()
{
    StopThread();
}

void VideoRequestScheduler::SetWindowChannelsLookup(WindowChannelsFn lookup)
{
    Guard guard(m_lock);
    m_lookup = std::move(lookup);
}

void VideoRequestScheduler::SetSender(SendFn send)
{
    Guard guard(m_lock);
    m_send = std::move(send);
}

void VideoRequestScheduler::SetNotify(NotifyFn notify)
{
    Guard guard(m_lock);
    m_notify = notify;
}

void VideoRequestScheduler::StartThread()
{
    if (m_thread.joinable())
        return;
    // Set before the thread exists: after an earlier StopThread the flag is still 0, and the new
    // worker would leave after its first pass.
    running = 1;
    m_thread = std::thread(SchedulerThreadProc, this);
}

// Must not be called from the worker, for instance out of the sender, since a thread cannot join
// itself. Nor may the caller hold m_lock, which the worker needs in order to finish.
void VideoRequestScheduler::StopThread()
{
    {
        // Changing the flag under the wait mutex keeps the change from falling between the
        // worker's test of it and its sleep, where the notification would be lost.
        std::lock_guard<std::mutex> guard(m_wakeMutex);
        running = 0;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// The flag is tested after the pass, so a worker woken by a stop makes one more pass before it
// discards what is left. m_lock is free during the wait, which lets producers queue.
DWORD SchedulerThreadProc(VideoRequestScheduler* scheduler)
{
    InstallThreadCrashStack();
    for (;;) {
        scheduler->RunPass();
        if (scheduler->running.load() == 0) {
            Guard guard(scheduler->m_lock);
            scheduler->ClearLists();
            return 0;
        }
        std::unique_lock<std::mutex> lock(scheduler->m_wakeMutex);
        GetClock().WaitFor(scheduler->m_wake, lock, VideoRequestScheduler::kPassSleepMs,
                           [scheduler] { return scheduler->running.load() == 0; });
    }
}

void VideoRequestScheduler::Queue(const SwitchRecord& record)
{
    Guard guard(m_lock);
    m_input.push_back(record);
}

// Takes at most one input record, so three queued requests need three passes. Opens that
// AdvanceTours queues here wait for a later pass, while an open admitted here is sent in this one.
// Closes go out first, so that a window's old stream is released before its new one starts.
void VideoRequestScheduler::RunPass()
{
    Guard guard(m_lock);
    if (!m_input.empty()) {
        const SwitchRecord record = m_input.front();
        m_input.erase(m_input.begin());
        if (record.action == 0) {
            if (record.kind == 4)
                RemoveTourEntries(record);
            m_close.push_back(record);
        } else if (record.action == 1) {
            AdmitOpen(record);
        }
    }
    AdvanceTours(GetTickCount());

    std::vector<SwitchRecord> prepare;
    prepare.swap(m_prepare);
    for (const SwitchRecord& record : prepare)
        PrepareOpen(record);
    SendCloses();
    SendOpens();
}

// Finds the first entry marked active. Without a lookup, or when it fails, the window counts as
// showing nothing: opens are then admitted at any level and no close is made for them.
bool VideoRequestScheduler::ActiveEntry(HWND window, tagWindowChannelInfo& entry) const
{
    if (!m_lookup)
        return false;
    std::vector<tagWindowChannelInfo> entries;
    if (!m_lookup(window, entries))
        return false;
    for (const tagWindowChannelInfo& e : entries) {
        if (e.nActive == 1) {
            entry = e;
            return true;
        }
    }
    return false;
}

// Only a lower level is refused: level 1 against a shown 8 is reported to the notify callback and
// dropped, while an equal level passes.
void VideoRequestScheduler::AdmitOpen(const SwitchRecord& record)
{
    tagWindowChannelInfo shown {};
    if (ActiveEntry(record.window, shown) && record.level < shown.nLevel) {
        if (m_notify)
            m_notify(record, 0);
        return;
    }
    if (record.kind == 1)
        m_prepare.push_back(record);
    else if (record.kind == 4 && record.dwellMs > 0)
        m_tours.push_back(record);  // without a dwell the entry would reopen on every pass
}

// Treats each run of adjacent entries with the same window as one tour, so a window's entries have
// to be queued together. Pointers into m_tours stay valid throughout, because only m_input grows
// here.
void VideoRequestScheduler::AdvanceTours(DWORD now)
{
    std::size_t begin = 0;
    while (begin < m_tours.size()) {
        std::size_t end = begin + 1;
        while (end < m_tours.size() && m_tours[end].window == m_tours[begin].window)
            ++end;
        const std::size_t count = end - begin;
        // Steps to the following entry within the run: with begin 3 and count 3, index 4 gives 5
        // and index 5 goes back to 3.
        auto wrap = [&](std::size_t i) { return begin + (i - begin + 1) % count; };

        SwitchRecord* current = nullptr;
        for (std::size_t i = begin; i < end; ++i) {
            if (m_tours[i].active == 1) {
                current = &m_tours[i];
                break;
            }
        }
        const std::size_t nextIndex = current ? wrap(std::size_t(current - m_tours.data())) : begin;
        SwitchRecord& next = m_tours[nextIndex];

        // A tour of one entry that is already shown has nothing to switch to, so it is not
        // reopened.
        if (&next == current && next.shown == 1) {
            begin = end;
            continue;
        }
        if (m_tourEnabled == 0) {
            // While paused, the due tick is pushed ahead on every pass, so after a resume the
            // shown entry stays for its full dwell again.
            next.dueTick = now + (current ? current->dwellMs : 0);
            begin = end;
            continue;
        }
        // x passes cycleMs once the due tick is over. With cycleMs 20000 and dueTick 100000, tick
        // 96000 gives 16000, inside the advance window of 15000 to 20000, and tick 100001 gives
        // 20001, which switches. A new entry with dueTick 0 normally switches at once. The
        // arithmetic is unsigned: a cycle under 5000 makes the lower bound wrap, so no advance
        // open happens, and the dwell must not exceed the cycle.
        const DWORD x = next.cycleMs + now - next.dueTick;
        if (next.cycleMs - kAdvanceOpenMs < x && x < next.cycleMs && next.preloaded == 0) {
            SwitchRecord copy = next;
            copy.kind = 1;
            copy.preload = 1;
            m_input.push_back(copy);
            next.preloaded = 1;
            next.active = 0;
            next.shown = 0;
        }
        if (x > next.cycleMs) {
            // Cleared before next is marked, because in a tour of one entry both are the same
            // record.
            if (current) {
                current->active = 0;
                current->shown = 0;
            }
            SwitchRecord copy = next;
            copy.kind = 1;
            copy.preload = 0;
            m_input.push_back(copy);
            next.active = 1;
            next.shown = 1;
            SwitchRecord& after = m_tours[wrap(nextIndex)];
            after.dueTick = now + next.dwellMs;
            after.preloaded = 0;
        }
        begin = end;
    }
}

// An ordinary open first closes what the window shows if it outranks it, or if both are at level 1
// or both at level 4. An advance open closes nothing, since the current stream stays up until the
// turn comes.
void VideoRequestScheduler::PrepareOpen(const SwitchRecord& record)
{
    if (record.preload != 1) {
        tagWindowChannelInfo shown {};
        if (ActiveEntry(record.window, shown)) {
            const bool sameLevel = shown.nLevel == record.level && (record.level == 1 || record.level == 4);
            if (sameLevel || record.level > shown.nLevel) {
                SwitchRecord close;
                std::memset(&close, 0, sizeof close);
                close.kind = 1;
                close.action = 0;
                close.window = record.window;
                std::memcpy(close.deviceId, shown.szDeviceId, sizeof(close.deviceId));
                close.deviceId[sizeof(close.deviceId) - 1] = 0;
                close.channel = shown.nChannel;
                close.stream = 0;
                close.level = shown.nLevel;
                m_close.push_back(close);
            }
        }
    }
    m_open.push_back(record);
}

void VideoRequestScheduler::SendCloses()
{
    std::vector<SwitchRecord> closes;
    // Swapped out first, so that a sender calling back into the scheduler cannot change the list
    // being walked. Without a sender the records are dropped.
    closes.swap(m_close);
    for (const SwitchRecord& r : closes) {
        if (m_send)
            m_send(BuildCloseVideoCommand(r.level, r.window, r.channel, r.stream, DeviceIdText(r.deviceId).c_str()));
    }
}

void VideoRequestScheduler::SendOpens()
{
    std::vector<SwitchRecord> opens;
    opens.swap(m_open);
    for (const SwitchRecord& r : opens) {
        if (!m_send)
            continue;
        const std::string device = DeviceIdText(r.deviceId);
        m_send(BuildOpenVideoCommand(r.level, r.window, r.channel, r.preload, r.stream, device.c_str()));
        // The preset command follows its open; 0, the value of a zeroed record, means no preset.
        if (r.preset >= 1 && r.preset <= 128)
            m_send(BuildGotoPresetCommand(r.channel, r.preset, device.c_str()));
    }
}

void VideoRequestScheduler::RemoveTourEntries(const SwitchRecord& record)
{
    m_tours.erase(std::remove_if(m_tours.begin(), m_tours.end(),
                                 [&](const SwitchRecord& e) { return SameStream(e, record); }),
                  m_tours.end());
}

void VideoRequestScheduler::ClearLists()
{
    m_input.clear();
    m_open.clear();
    m_close.clear();
    m_prepare.clear();
    m_tours.clear();
}

// Clears only the shown mark; the entry stays in the tour. This matters for a tour of one entry,
// which AdvanceTours no longer skips and so opens again when due.
void VideoRequestScheduler::CancelPolling(HWND window)
{
    Guard guard(m_lock);
    for (SwitchRecord& e : m_tours) {
        if (e.window == window && e.active == 1) {
            e.shown = 0;
            break;
        }
    }
}

// Closes every entry, shown or not, and removes tour opens still waiting in the input, which would
// otherwise reopen a window after its close. Lifting the pause lets the next task's tours run.
void VideoRequestScheduler::EndTours()
{
    Guard guard(m_lock);
    m_close.insert(m_close.end(), m_tours.begin(), m_tours.end());
    m_tours.clear();
    m_input.erase(std::remove_if(m_input.begin(), m_input.end(),
                                 [](const SwitchRecord& r) { return r.level == 4 && r.kind == 1; }),
                  m_input.end());
    m_tourEnabled = 1;
}

// Drops all waiting level 4 records whatever their kind or action, but keeps m_tours, from which
// ResumeTours carries on.
void VideoRequestScheduler::PauseTours()
{
    Guard guard(m_lock);
    m_tourEnabled = 0;
    m_input.erase(std::remove_if(m_input.begin(), m_input.end(), [](const SwitchRecord& r) { return r.level == 4; }),
                  m_input.end());
}

void VideoRequestScheduler::ResumeTours()
{
    Guard guard(m_lock);
    m_tourEnabled = 1;
}

bool VideoRequestScheduler::IsTourPaused() const
{
    Guard guard(m_lock);
    return m_tourEnabled == 0;
}

bool VideoRequestScheduler::HasTours() const
{
    Guard guard(m_lock);
    return !m_tours.empty();
}

std::vector<SwitchRecord> VideoRequestScheduler::TourEntries() const
{
    Guard guard(m_lock);
    return m_tours;
}

std::size_t VideoRequestScheduler::PendingInput() const
{
    Guard guard(m_lock);
    return m_input.size();
}
