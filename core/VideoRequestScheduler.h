#pragma once
// The video-request scheduler: producers queue switch records for the video windows; one
// worker admits each open against the level of what the window shows, sends closes before
// opens, a go-to-preset after an open, and runs the tours of tasks and plans.

#include "platform/logicapi/LogicRecords.h"
#include "platform/logicapi/WindowChannelInfo.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct SwitchRecord {
    INT kind;          // 1 a single request, 4 a tour entry
    INT action;        // 1 open, 0 close; other values are ignored
    DWORD dueTick;     // tour entries: tick at which the entry's turn comes
    DWORD cycleMs;     // tour entries: length of the window's whole tour
    INT level;         // 1 operator, 2 e-map, 4 tour, 8 alarm linkage; the greater wins
    HWND window;       // target video window
    char deviceId[32]; // ANSI, zero-terminated
    INT channel;
    INT stream;        // stream selector, passed through (0)
    INT preset;        // preset to go to after the open; only 1..128 acts
    INT active;        // tour entries: 1 while this entry is the one shown
    DWORD dwellMs;     // tour entries: how long the entry stays
    INT preloaded;     // tour entries: 1 once the advance open of its coming turn was queued
    INT preload;       // 1 open in advance, 0 ordinary open
    INT shown;         // tour entries: 1 once opened for its current turn
};
static_assert(sizeof(SwitchRecord) == 88);
static_assert(offsetof(SwitchRecord, level) == 16);
static_assert(offsetof(SwitchRecord, deviceId) == 24);
static_assert(offsetof(SwitchRecord, channel) == 56);
static_assert(offsetof(SwitchRecord, shown) == 84);

// A zeroed record with the device identifier copied (cut to 31 bytes).
SwitchRecord MakeSwitchRecord(INT kind, INT action, INT level, HWND window, const char* deviceId,
                              INT channel, INT preset = 0);

class VideoRequestScheduler {
public:
    using NotifyFn = void (*)(SwitchRecord record, int reserved);
    // The stream entries of a window (the organisation store's GetWindowChannels); false when
    // the lookup failed.
    using WindowChannelsFn = std::function<bool(HWND window, std::vector<tagWindowChannelInfo>& out)>;
    using SendFn = std::function<void(const LogicCommand& command)>;

    static constexpr DWORD kAdvanceOpenMs = 5000;
    static constexpr DWORD kPassSleepMs = 5;

    VideoRequestScheduler() = default;
    ~VideoRequestScheduler();
    VideoRequestScheduler(const VideoRequestScheduler&) = delete;
    VideoRequestScheduler& operator=(const VideoRequestScheduler&) = delete;

    void SetWindowChannelsLookup(WindowChannelsFn lookup);
    void SetSender(SendFn send);
    void SetNotify(NotifyFn notify);

    bool HasThread() const { return m_thread.joinable(); }
    // Starts the worker (SchedulerThreadProc) unless it runs.
    void StartThread();
    // Clears the running flag and waits for the worker to end.
    void StopThread();

    // The way in for every producer.
    void Queue(const SwitchRecord& record);
    // One pass of the worker; the worker calls it every few milliseconds.
    void RunPass();

    void CancelPolling(HWND window);
    // Tour commands.
    void EndTours();
    void PauseTours();
    void ResumeTours();
    bool IsTourPaused() const;
    bool HasTours() const;

    // Snapshots for tests and diagnostics.
    std::vector<SwitchRecord> TourEntries() const;
    std::size_t PendingInput() const;

    std::atomic<int> running {1};

private:
    friend DWORD SchedulerThreadProc(VideoRequestScheduler* scheduler);

    void AdmitOpen(const SwitchRecord& record);
    void AdvanceTours(DWORD now);
    void PrepareOpen(const SwitchRecord& record);
    bool ActiveEntry(HWND window, tagWindowChannelInfo& entry) const;
    void SendCloses();
    void SendOpens();
    void RemoveTourEntries(const SwitchRecord& record);
    void ClearLists();

    std::vector<SwitchRecord> m_input;
    std::vector<SwitchRecord> m_open;
    std::vector<SwitchRecord> m_close;
    std::vector<SwitchRecord> m_prepare;
    std::vector<SwitchRecord> m_tours;
    mutable std::recursive_mutex m_lock;
    std::thread m_thread;
    int m_tourEnabled = 1;
    NotifyFn m_notify = nullptr;
    WindowChannelsFn m_lookup;
    SendFn m_send;

    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};

// The worker loop: passes until the running flag is found 0; returns 0.
DWORD SchedulerThreadProc(VideoRequestScheduler* scheduler);
