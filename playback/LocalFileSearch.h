#pragma once
// The local file search's worker: walks the day folders of a range below one base folder and
// user, and queues the rows it finds for the interface thread, which it tells by a posted
// message; it never touches a window. A stop is asked for and waited on; the thread is always
// joined, never left behind.

#include "playback/LocalFileRules.h"
#include "platform/win/WinTypes.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class CLocalFileSearch {
public:
    CLocalFileSearch() = default;
    ~CLocalFileSearch();
    CLocalFileSearch(const CLocalFileSearch&) = delete;
    CLocalFileSearch& operator=(const CLocalFileSearch&) = delete;

    // Starts the worker over base/<user folder>/<%Y%m%d> for every day of the range; the
    // message is posted to the window whenever rows wait and once when the search ended.
    // False while a worker still runs.
    bool Start(const QString& baseFolder, LocalSearchCriteria criteria, HWND notify, UINT message);
    // The worker has not finished.
    bool IsRunning() const;
    // Asks the worker to stop and waits up to ms of the program clock; true when it ended
    // (and was joined), false when it still runs.
    bool StopAndWait(DWORD ms);
    // Waits for the worker, however long it takes.
    void Join();
    // The rows found since the last call, in the order found.
    std::vector<LocalFileRow> TakeRows();
    // True once the worker went through the whole range (not stopped); total: its rows.
    bool Completed(int* total) const;

private:
    void Run(QString base, LocalSearchCriteria criteria, HWND notify, UINT message);

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    bool m_running = false;
    bool m_completed = false;
    int m_total = 0;
    std::vector<LocalFileRow> m_rows;
};
