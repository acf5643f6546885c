#pragma once
// The log queue and the log files: the logic module's log texts wait in a bounded queue of
// the application object until the log window's one-second flush formats each into a record
// of the local database; a text naming something the organisation store does not hold is also
// appended to "error.txt" in the user's log folder. At quit the flush writes one closing
// record, disconnects the database and restarts the program when that was asked for.

#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class CLogDlg;

// The texts of the logic module's log callback, oldest first. Bounded: when full, the oldest
// text goes and is counted; the next flush logs the count. It takes no lock of its own: the
// application object's queue lock guards it.
class LogTextQueue {
public:
    static constexpr std::size_t kDefaultCapacity = 20000;
    // A queued text is cut to this many characters, as the callback's buffer held.
    static constexpr int kMaxTextLength = 1024;

    explicit LogTextQueue(std::size_t capacity = kDefaultCapacity) : m_capacity(capacity ? capacity : 1) {}

    void Append(const QString& text);
    // Up to count texts from the head, in order.
    std::vector<QString> TakeFront(std::size_t count);
    // Puts texts that were taken but not handled back at the head, in order.
    void PutBack(std::vector<QString> texts);
    // Texts dropped since the last call.
    std::uint64_t TakeDropped();

    int size() const { return int(m_texts.size()); }
    bool isEmpty() const { return m_texts.empty(); }
    const QString& front() const { return m_texts.front(); }
    std::size_t Capacity() const { return m_capacity; }

private:
    void DropOverflow();

    std::deque<QString> m_texts;
    std::size_t m_capacity;
    std::uint64_t m_dropped = 0;
};

// How much one flush does: at most maxTexts texts, and no new text once budgetMs (of the
// program clock) have passed since the flush began.
struct LogFlushLimits {
    std::size_t maxTexts = 10;
    DWORD budgetMs = 200;
};

// Moves up to limits.maxTexts texts out of the queue under the lock, hands them to `handle`
// in order without the lock, and puts back the ones the time budget left. Returns how many
// were handled; `dropped` receives the queue's drop count.
int DrainLogTexts(LogTextQueue& queue, CCriticalSection& lock, const LogFlushLimits& limits,
                  const std::function<void(const QString&)>& handle, std::uint64_t* dropped = nullptr);

// The record as the viewer holds it.
struct LogEntry {
    LogEntry() = default;
    int category = 0;
    QString operation;
    QString result;
    QString time;
    QString event;
    int subType = 0;
    QString sourceId;
    int sourceKind = 0;
};

// The current local time as "%04d-%02d-%02d %02d:%02d:%02d".
QString CurrentLogTime();

// Stores one record in the local database (nothing without one). With closing set it then
// disconnects the database (waiting at most 2 s for the library's report) and restarts the
// program when the application object asks for it.
void StoreLogRecord(QString time, QString event, QString operation, QString result, int category, int subType,
                    QString sourceId, int sourceKind, bool closing);

// Appends the raw text and a line with the server address and the user name (separated by a
// space) to "log/<user>/error.txt" under the program directory; the folders are made on first
// use. False when the file could not be written.
bool AppendErrorFile(const QByteArray& text, const QString& server, const QString& user);

// The flush: in the normal case up to ten texts are formatted and stored (the rejected ones
// also go to the error file); once the application quits, only the closing record is written.
void FlushLogQueue(CLogDlg* dlg);

// How the program is started again after a change of user or an update (the program's own
// executable, no arguments, the program directory as working directory); tests replace it.
using ProgramRestarter = std::function<bool()>;
ProgramRestarter SetProgramRestarter(ProgramRestarter restarter);
