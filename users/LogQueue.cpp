/*
 * Moves log texts from a bounded in-memory queue into database records, a few per flush. A flush
 * takes a batch under the application's queue lock, formats it with the lock released and returns
 * what it had no time for to the head of the queue. Texts the formatter reports as unresolved are
 * also appended to a per-user error file, and texts lost to overflow are summed up in one record.
 * Once the application is quitting, a flush leaves the queue alone, stores a closing record and
 * then disconnects the database, so that record has to be the last one written.
 */
#include "users/LogQueue.h"

#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/db/OrvaSQLite.h"
#include "platform/win/Clock.h"
#include "platform/win/File.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "users/LogFormatter.h"

#include <QCoreApplication>
#include <QProcess>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr std::size_t kTextBuffer = 1024;
constexpr auto kDisconnectWait = std::chrono::seconds(2);

// Returns a reference to one function-local object, so what SetProgramRestarter assigns is what
// StartProgramAgain later calls. While it is empty, the program's own executable is started.
ProgramRestarter& Restarter()
{
    static ProgramRestarter restarter;
    return restarter;
}

bool StartProgramAgain()
{
    if (Restarter())
        return Restarter()();
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, GetAppDirectory());
}

// The server address and user name the records carry: the application's copies, taken from
// the login when either is empty.
void LogOwner(COrvaZevirEvaradaApp& app, QString& server, QString& user)
{
    if (app.m_strLogServer.isEmpty() || app.m_strLogUser.isEmpty())
        GetLoginServerAndUser(app.m_strLogServer, app.m_strLogUser);
    server = app.m_strLogServer;
    user = app.m_strLogUser;
}

void DisconnectForExit(COrvaZevirEvaradaApp& app)
{
    // Must be cleared before the disconnect call: a report arriving during that call would
    // otherwise be wiped out, and the loop below would wait its full two seconds.
    app.m_bDatabaseReleased = 0;
    orva_SQLite_DisConnect(app.m_hDatabase);
    app.m_hDatabase = nullptr;
    // The library reports the disconnection through its callback; the wait is bounded.
    const auto until = std::chrono::steady_clock::now() + kDisconnectWait;
    while (!app.m_bDatabaseReleased && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (app.m_bRestartAfterExit) {
        app.m_bRestartAfterExit = 0;
        StartProgramAgain();
    }
}

void StoreClosingRecord(COrvaZevirEvaradaApp& app)
{
    QString server;
    QString user;
    LogOwner(app, server, user);
    LogEntry entry;
    entry.time = CurrentLogTime();
    entry.category = 1;
    entry.subType = 1;
    entry.operation = TranslateText(QStringLiteral("Close CMS"));
    entry.result = TranslateText(QStringLiteral("Par"));
    // "Port:9000" is part of the text; it is not the port in use.
    entry.event = TranslateText(QStringLiteral("IP:")) + server + QLatin1Char(' ') +
                  TranslateText(QStringLiteral("Port:9000 and user:")) + user;
    StoreLogRecord(entry.time, entry.event, entry.operation, entry.result, entry.category, entry.subType,
                   entry.sourceId, entry.sourceKind, true);
}

// The queue dropped texts because the flush could not keep up: that is logged too.
void StoreDroppedRecord(std::uint64_t dropped)
{
    const QString event = TranslateText(QStringLiteral("Number")) + QChar(0xFF1A) + QString::number(dropped);
    StoreLogRecord(CurrentLogTime(), event, TranslateText(QStringLiteral("Log texts lost")),
                   TranslateText(QStringLiteral("Error")), 1, 11, QString(), 1, false);
}

}  // namespace

void LogTextQueue::Append(const QString& text)
{
    QString cut = text.left(kMaxTextLength);
    // Cutting by UTF-16 units can split a surrogate pair. If a pair occupies units 1024 and 1025,
    // the left half is removed as well and 1023 units remain.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    m_texts.push_back(std::move(cut));
    DropOverflow();
}

std::vector<QString> LogTextQueue::TakeFront(std::size_t count)
{
    std::vector<QString> out;
    while (out.size() < count && !m_texts.empty()) {
        out.push_back(std::move(m_texts.front()));
        m_texts.pop_front();
    }
    return out;
}

void LogTextQueue::PutBack(std::vector<QString> texts)
{
    // Goes backwards because each push_front lands ahead of the previous one: for A, B, C it
    // pushes C, B, A, and the head reads A, B, C again.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        m_texts.push_front(std::move(*it));
    // New texts may have been appended while these were out of the queue. If the total now exceeds
    // the capacity, the texts just put back are the oldest and go first, counted for the next
    // flush.
    DropOverflow();
}

std::uint64_t LogTextQueue::TakeDropped()
{
    const std::uint64_t n = m_dropped;
    m_dropped = 0;
    return n;
}

void LogTextQueue::DropOverflow()
{
    while (m_texts.size() > m_capacity) {
        m_texts.pop_front();
        ++m_dropped;
    }
}

int DrainLogTexts(LogTextQueue& queue, CCriticalSection& lock, const LogFlushLimits& limits,
                  const std::function<void(const QString&)>& handle, std::uint64_t* dropped)
{
    std::vector<QString> texts;
    {
        CSingleLock hold(&lock, TRUE);
        texts = queue.TakeFront(limits.maxTexts);
        const std::uint64_t lost = queue.TakeDropped();
        if (dropped)
            *dropped = lost;
    }
    // The clock starts after the lock is released, so waiting for the lock does not use up the
    // budget.
    const std::uint64_t start = GetTickCount64();
    std::size_t handled = 0;
    for (; handled < texts.size(); ++handled) {
        // The first text is handled whatever the budget, so each flush of a non-empty queue makes
        // progress. With 10 texts taken and the budget spent after the third, handled is 3 and the
        // other 7 go back. A text already started is never interrupted.
        if (handled > 0 && GetTickCount64() - start >= limits.budgetMs)
            break;
        handle(texts[handled]);
    }
    if (handled < texts.size()) {
        std::vector<QString> rest(std::make_move_iterator(texts.begin() + long(handled)),
                                  std::make_move_iterator(texts.end()));
        CSingleLock hold(&lock, TRUE);
        queue.PutBack(std::move(rest));
    }
    return int(handled);
}

QString CurrentLogTime()
{
    return CTime::GetCurrentTime().Format(QStringLiteral("%Y-%m-%d %H:%M:%S"));
}

void StoreLogRecord(QString time, QString event, QString operation, QString result, int category, int subType,
                    QString sourceId, int sourceKind, bool closing)
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    // A closing flush leaves the handle null, so a further one ends here and neither stores a
    // second record nor restarts the program again.
    if (!app || !app->m_hDatabase)
        return;
    QString server;
    QString user;
    LogOwner(*app, server, user);
    auto record = std::make_unique<LogRecord>();
    // Zeroes the whole structure as raw bytes, so LogRecord must stay a plain structure without
    // members such as QString.
    std::memset(record.get(), 0, sizeof(LogRecord));
    CopyTextToField(record->time, sizeof record->time, time);
    CopyTextToField(record->event, sizeof record->event, event);
    CopyTextToField(record->operation, sizeof record->operation, operation);
    CopyTextToField(record->result, sizeof record->result, result);
    CopyTextToField(record->sourceId, sizeof record->sourceId, sourceId);
    CopyTextToField(record->user, sizeof record->user, user);
    record->category = category;
    record->subType = subType;
    record->sourceKind = sourceKind;
    record->language = GetLanguageInstance()->LanguageCode();
    orva_SQLite_AddLogData(app->m_hDatabase, record.get());
    record.reset();
    if (closing)
        DisconnectForExit(*app);
}

bool AppendErrorFile(const QByteArray& text, const QString& server, const QString& user)
{
    const QString folder = GetAppDirectory() + QStringLiteral("log");
    CreateDirectory(folder);
    const QString userFolder = folder + QLatin1Char('/') + SanitizeFileNamePart(user);
    CreateDirectory(userFolder);
    CFile file;
    // modeNoTruncate together with modeCreate keeps the contents of an existing file; the seek to
    // the end then makes the write an append.
    if (!file.Open(userFolder + QStringLiteral("/error.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite))
        return false;
    file.SeekToEnd();
    // The server address and the user name follow each other with nothing between them.
    const QByteArray lines = text + "\r\n" + WideToAnsi(server) + WideToAnsi(user) + "\r\n";
    return file.Write(lines.constData(), UINT(lines.size()));
}

void FlushLogQueue(CLogDlg* dlg)
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app)
        return;
    if (app->m_bQuitting) {
        StoreClosingRecord(*app);
        return;
    }
    std::uint64_t dropped = 0;
    DrainLogTexts(
        app->m_logTexts, app->m_queueLock, LogFlushLimits {},
        [app, dlg](const QString& text) {
            // The queue limits characters, this buffer bytes: 1024 double-byte characters give
            // 2048 bytes, of which at most 1023 are kept. The zero-filled buffer supplies the
            // terminator.
            const QByteArray ansi = CutOnCharBoundary(WideToAnsi(text), kTextBuffer - 1);
            char buffer[kTextBuffer] = {};
            std::memcpy(buffer, ansi.constData(), std::size_t(ansi.size()));
            if (FormatLogEntry(buffer, dlg))
                return;
            QString server;
            QString user;
            LogOwner(*app, server, user);
            // Writes ansi rather than buffer, because the formatter cuts buffer into lines in
            // place.
            AppendErrorFile(ansi, server, user);
        },
        &dropped);
    // Stored directly instead of being queued, so the notice takes no room in a queue that has
    // just overflowed.
    if (dropped)
        StoreDroppedRecord(dropped);
}

ProgramRestarter SetProgramRestarter(ProgramRestarter restarter)
{
    // The previous restarter goes back to the caller, who can reinstall it later; passing an empty
    // one restores the default start.
    ProgramRestarter previous = std::move(Restarter());
    Restarter() = std::move(restarter);
    return previous;
}
