/*
 * Searches one day's alarm logs on a thread of its own and hands the ordered results back under a
 * mutex. Start launches CollectAlarmRecords into a local map, which is swapped into m_results when
 * the search ends, and a posted message then tells the window to call TakeResults. Stopping is
 * cooperative: m_stop is looked at between files, lines and pending records. The mutex does not
 * cover m_thread, so Start, StopAndWait and Join belong on one thread, and SetStep before Start.
 */
#include "alarm/AlarmSearchWorker.h"

#include "platform/win/Clock.h"
#include "platform/win/Wnd.h"

#include <QDir>
#include <QFile>

#include <string_view>

std::vector<QByteArray> SplitAlarmLogLines(const QByteArray& file)
{
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    // Runs one past the last byte so that a final line without an end is kept; "a\r\n\nb" gives
    // "a" and "b".
    for (qsizetype i = 0; i <= file.size(); ++i) {
        if (i == file.size() || file[i] == '\r' || file[i] == '\n') {
            if (i > start)
                lines.push_back(file.mid(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

bool CollectAlarmRecords(const AlarmSearchQuery& query, const AlarmTypeWords& words,
                         const std::vector<AlarmLogRecord>& pending, const std::atomic<bool>& stop,
                         AlarmResultMap& results, const AlarmSearchStep& step)
{
    const QString day = FormatAlarmLogDate(query.begin);
    // The parser keeps references to the query and the words, so both have to outlive it.
    const AlarmLineParser parser(query, words);
    QDir folder(query.alarmFolder);
    if (!folder.exists())
        QDir().mkpath(query.alarmFolder);
    // Unsorted will do, since the result map orders by key; the file order only settles which n
    // records of the same stem get.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (stop)
            return false;
        if (!IsAlarmLogFileOfDay(name, query.filePrefix, day))
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Read whole and cut in place: at every CR and LF, empty lines dropped.
        const QByteArray bytes = file.readAll();
        const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = start;
            while (end < text.size() && text[end] != '\r' && text[end] != '\n')
                ++end;
            if (end > start) {
                if (step)
                    step();
                // Tested after the step, so a stop set by the step takes effect before this line
                // is parsed.
                if (stop)
                    return false;
                if (auto record = parser.Parse(text.substr(start, end - start)))
                    InsertAlarmResult(results, std::move(*record));
            }
            start = end + 1;
        }
    }
    // Pending records come last, so a log record with the same stem holds the lower n.
    for (const AlarmLogRecord& record : pending) {
        if (step)
            step();
        if (stop)
            return false;
        if (PendingRecordMatches(record, query))
            InsertAlarmResult(results, record);
    }
    return true;
}

CAlarmSearchWorker::~CAlarmSearchWorker()
{
    m_stop = true;
    Join();
}

bool CAlarmSearchWorker::Start(AlarmSearchQuery query, AlarmTypeWords words, std::vector<AlarmLogRecord> pending,
                               HWND notify, UINT message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running)
            return false;
    }
    // The last search has ended but its thread may still be joinable, and assigning to a joinable
    // std::thread would terminate the program.
    Join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = false;
    m_running = true;
    m_results.clear();
    // Travels in the message, so the receiver can compare it with Generation() and drop a message
    // left over from an earlier search.
    const unsigned generation = ++m_generation;
    try {
        m_thread = std::thread([this, query = std::move(query), words = std::move(words),
                                pending = std::move(pending), notify, message, generation] {
            AlarmResultMap found;
            // The result is not looked at: a stopped search publishes what it found and posts its
            // message too.
            CollectAlarmRecords(query, words, pending, m_stop, found, m_step);
            {
                // Results and flag change under one lock, so whoever sees the search ended also
                // finds its results.
                std::lock_guard<std::mutex> done(m_mutex);
                m_results.swap(found);
                m_running = false;
            }
            m_cv.notify_all();
            if (notify)
                ::PostMessage(notify, message, WPARAM(generation), 0);
        });
    } catch (const std::system_error&) {
        m_running = false;
        return false;
    }
    return true;
}

bool CAlarmSearchWorker::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

// On a timeout the stop request stays set and the thread stays joinable, so the call can be
// repeated. Without a search it returns true at once.
bool CAlarmSearchWorker::StopAndWait(DWORD ms)
{
    m_stop = true;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!GetClock().WaitFor(m_cv, lock, ms, [this] { return !m_running; }))
            return false;
    }
    Join();
    return true;
}

void CAlarmSearchWorker::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

// The swap leaves m_results empty, so a second call, or one during a search, gives an empty map.
AlarmResultMap CAlarmSearchWorker::TakeResults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AlarmResultMap results;
    results.swap(m_results);
    return results;
}
