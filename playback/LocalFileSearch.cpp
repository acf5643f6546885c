/*
 * Runs one search at a time on a worker thread and hands its rows to the window's thread. Start
 * launches Run, which scans one day folder after another, appends each batch to m_rows under
 * m_mutex and posts the message with 0; the receiver then fetches the rows with TakeRows. The last
 * message carries 1, after a stopped search too, so Completed has to be asked which it was. m_stop
 * is atomic because the scan reads it without the lock.
 */
#include "playback/LocalFileSearch.h"

#include "platform/win/Paths.h"
#include "platform/win/Wnd.h"

namespace {

// The pause after each day folder, so a search over many days leaves the disk to others.
constexpr DWORD kDayPauseMs = 10;

}  // namespace

CLocalFileSearch::~CLocalFileSearch()
{
    m_stop = true;
    m_cv.notify_all();
    Join();
}

bool CLocalFileSearch::Start(const QString& baseFolder, LocalSearchCriteria criteria, HWND notify, UINT message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running)
            return false;
    }
    Join();   // a worker that ended is joined before the next starts
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = false;
    m_running = true;
    m_completed = false;
    m_total = 0;
    m_rows.clear();
    // Assigning over a std::thread that is still joinable would end the program, hence the Join
    // above.
    m_thread = std::thread([this, baseFolder, criteria = std::move(criteria), notify, message]() mutable {
        Run(baseFolder, std::move(criteria), notify, message);
    });
    return true;
}

bool CLocalFileSearch::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

bool CLocalFileSearch::StopAndWait(DWORD ms)
{
    m_stop = true;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.notify_all();
        // On a timeout m_stop stays set, so the worker still ends at its next check.
        if (!GetClock().WaitFor(m_cv, lock, ms, [this] { return !m_running; }))
            return false;
    }
    Join();
    return true;
}

void CLocalFileSearch::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<LocalFileRow> CLocalFileSearch::TakeRows()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<LocalFileRow> rows;
    rows.swap(m_rows);
    return rows;
}

bool CLocalFileSearch::Completed(int* total) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (total)
        *total = m_total;
    return m_completed;
}

void CLocalFileSearch::Run(QString base, LocalSearchCriteria criteria, HWND notify, UINT message)
{
    const QString userFolder = JoinPath(base, criteria.userFolder);
    int total = 0;
    for (const QDate& day : SearchDays(criteria.start, criteria.end)) {
        if (m_stop)
            break;
        std::vector<LocalFileRow> rows =
            ScanLocalDayFolder(JoinPath(userFolder, day.toString(QStringLiteral("yyyyMMdd"))), day, criteria, &m_stop);
        total += int(rows.size());
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!rows.empty()) {
            m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
            ::PostMessage(notify, message, 0, 0);
        }
        // Waits on m_cv rather than sleeping, so a stop request cuts the pause short; the lock is
        // free meanwhile and TakeRows can run.
        GetClock().WaitFor(m_cv, lock, kDayPauseMs, [this] { return m_stop.load(); });
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_completed = !m_stop;
    m_total = total;
    m_running = false;
    m_cv.notify_all();
    ::PostMessage(notify, message, 1, 0);
}
