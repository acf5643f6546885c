#pragma once
// The alarm record search's worker: reads the day's log files of one user, merges the records
// the alarm centre still holds (copied on the interface thread before the start) and keeps the
// results for the interface thread, which it tells by a posted message; it never touches a
// window. A stop is asked for and waited on; the thread is always joined, never left behind.

#include "alarm/AlarmRecordSearch.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Called before each line and each pending record (tests stop a search half-way with it).
using AlarmSearchStep = std::function<void()>;

// The worker's three steps as one plain function: the files, then the pending records. Ends
// early, keeping what it found, when `stop` is set. False when it was stopped.
bool CollectAlarmRecords(const AlarmSearchQuery& query, const AlarmTypeWords& words,
                         const std::vector<AlarmLogRecord>& pending, const std::atomic<bool>& stop,
                         AlarmResultMap& results, const AlarmSearchStep& step = {});

// The lines of one file as the search cuts them: at every CR and LF, empty lines dropped.
std::vector<QByteArray> SplitAlarmLogLines(const QByteArray& file);

class CAlarmSearchWorker {
public:
    CAlarmSearchWorker() = default;
    ~CAlarmSearchWorker();
    CAlarmSearchWorker(const CAlarmSearchWorker&) = delete;
    CAlarmSearchWorker& operator=(const CAlarmSearchWorker&) = delete;

    // Starts a search; `message` (wParam: the search's number) is posted to the window when it
    // ended. False while a worker still runs or when the thread cannot be started.
    bool Start(AlarmSearchQuery query, AlarmTypeWords words, std::vector<AlarmLogRecord> pending, HWND notify,
               UINT message);
    bool IsRunning() const;
    // Asks the worker to stop and waits up to ms of the program clock; true when it ended (and
    // was joined).
    bool StopAndWait(DWORD ms);
    void Join();
    // The results of the last search that ended, taken once.
    AlarmResultMap TakeResults();
    unsigned Generation() const { return m_generation; }
    bool StopRequested() const { return m_stop; }
    void SetStep(AlarmSearchStep step) { m_step = std::move(step); }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    bool m_running = false;
    unsigned m_generation = 0;
    AlarmResultMap m_results;
    AlarmSearchStep m_step;
};
