/*
 * Keeps fixed-size records as blobs in one SQLite file: the login and settings records in one-row
 * tables, the log in a growing table with its searchable fields copied into columns beside the
 * blob. A handle goes through Connect, CreateTab, the store and select calls, then DisConnect,
 * which frees it. Calls that use the database through a handle hold its mutex. Failures return
 * through Fail, which leaves a text for LastError, and successes through Ok, which clears it.
 */
#include "platform/db/OrvaSQLite.h"

#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

// Owns the connection and the log statement; DisConnect releases both. The user pointer is not
// owned, just handed back to the callback.
struct OrvaSqliteDb {
    sqlite3* db = nullptr;
    sqlite3_stmt* insertLog = nullptr;  // prepared once, on the first log record
    std::mutex mutex;
    OrvaSqliteMsgCallback callback = nullptr;
    void* user = nullptr;
    QString path;
};

namespace {

// One text per thread: LastError must be called on the thread whose call failed, before its next
// library call replaces or clears the text.
thread_local QString t_lastError;

int Fail(int code, const QString& message)
{
    t_lastError = message;
    return code;
}

int Ok(int value = 0)
{
    t_lastError.clear();
    return value;
}

// Statements have to be finalized before sqlite3_close, which refuses to close a connection that
// still has some.
struct StmtFree {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFree>;

// Returns an empty pointer when the SQL cannot be compiled; callers test for that before they step
// or bind.
Stmt Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        t_lastError = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(s);
        return Stmt();
    }
    return Stmt(s);
}

QString DbError(sqlite3* db, const QString& what)
{
    return what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
}

// CHECK (id = 1) limits the first two tables to a single row. IF NOT EXISTS lets the list run
// again on a database that already has its tables.
const char* const kCreateSql[] = {
    "CREATE TABLE IF NOT EXISTS login_data (id INTEGER PRIMARY KEY CHECK (id = 1), record BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS local_config (id INTEGER PRIMARY KEY CHECK (id = 1), record BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS log_data (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, "
    "user TEXT NOT NULL, source_id TEXT NOT NULL, source_kind INTEGER NOT NULL, language INTEGER NOT NULL, "
    "record BLOB NOT NULL)",
    "CREATE INDEX IF NOT EXISTS log_data_time ON log_data (time)",
};

// One-row tables: the record stored last replaces the one before.
int StoreSingle(ORVA_SQLITE_HANDLE h, const char* table, const void* record, std::size_t size)
{
    if (!h || !record)
        return Fail(-1, QStringLiteral("no database or no record"));
    std::lock_guard<std::mutex> lock(h->mutex);
    // A table name cannot be a bound parameter, so it is joined into the text; the callers pass
    // fixed literals. The fixed id 1 makes REPLACE overwrite the earlier row.
    const QByteArray sql = QByteArray("INSERT OR REPLACE INTO ") + table + " (id, record) VALUES (1, ?1)";
    Stmt s = Prepare(h->db, sql.constData());
    if (!s)
        return Fail(-1, DbError(h->db, QStringLiteral("cannot store the record")));
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    sqlite3_bind_blob(s.get(), 1, record, int(size), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        return Fail(-1, DbError(h->db, QStringLiteral("cannot store the record")));
    return Ok(1);
}

// Returns 1 when the record was read, 0 when there is none or its size differs, -1 on an error.
// The caller's record is written only for 1. An empty LastError tells a missing row from one of
// the wrong size.
int SelectSingle(ORVA_SQLITE_HANDLE h, const char* table, void* record, std::size_t size)
{
    if (!h || !record)
        return Fail(-1, QStringLiteral("no database or no record"));
    std::lock_guard<std::mutex> lock(h->mutex);
    const QByteArray sql = QByteArray("SELECT record FROM ") + table + " WHERE id = 1";
    Stmt s = Prepare(h->db, sql.constData());
    if (!s)
        return Fail(-1, DbError(h->db, QStringLiteral("cannot read the record")));
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE)
        return Ok(0);
    if (rc != SQLITE_ROW)
        return Fail(-1, DbError(h->db, QStringLiteral("cannot read the record")));
    // The size is checked before the copy, because a longer blob would run past the caller's
    // record and a shorter one would be read past its end.
    if (std::size_t(sqlite3_column_bytes(s.get(), 0)) != size)
        return Fail(0, QStringLiteral("the stored record has the wrong size; it is ignored"));
    std::memcpy(record, sqlite3_column_blob(s.get(), 0), size);
    return Ok(1);
}

QByteArray Field(const char* field, std::size_t width)
{
    return FieldBytes(field, width);
}

// The conditions a log query names, each with its bound value; a condition the query leaves
// empty is left out of the statement, so a time range is looked up through the time index.
struct LogWhere {
    struct Value {
        bool isText;
        QByteArray text;
        int number;
    };
    QByteArray sql;
    std::vector<Value> values;  // bound in order from parameter 1
};

// Adds a term and its value together, so the values stay in the order of the question marks. A
// query with a begin time and a user gives " WHERE time >= ? AND user = ?" and two values; an
// empty query gives no WHERE and matches all rows.
LogWhere BuildLogWhere(const LogRecord& q)
{
    LogWhere w;
    QByteArrayList terms;
    const auto text = [&](const char* term, const QByteArray& value) {
        terms << term;
        w.values.push_back({true, value, 0});
    };
    const auto number = [&](const char* term, int value) {
        terms << term;
        w.values.push_back({false, QByteArray(), value});
    };
    const QByteArray begin = Field(q.queryBegin, sizeof q.queryBegin);
    const QByteArray end = Field(q.queryEnd, sizeof q.queryEnd);
    const QByteArray user = Field(q.user, sizeof q.user);
    const QByteArray source = Field(q.sourceId, sizeof q.sourceId);
    // Times are compared as text, which follows time order because they run from year to second
    // with zero-padded numbers. Both ends are inclusive.
    if (!begin.isEmpty())
        text("time >= ?", begin);
    if (!end.isEmpty())
        text("time <= ?", end);
    if (q.language != 0)
        number("language = ?", q.language);
    if (!user.isEmpty())
        text("user = ?", user);
    // The source kind narrows a source id and is ignored when the query names no source.
    if (!source.isEmpty()) {
        text("source_id = ?", source);
        if (q.sourceKind != 0)
            number("source_kind = ?", q.sourceKind);
    }
    if (!terms.isEmpty())
        w.sql = " WHERE " + terms.join(" AND ");
    return w;
}

void BindText(sqlite3_stmt* s, int index, const QByteArray& bytes)
{
    sqlite3_bind_text(s, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
}

// A fixed text field up to its first '\0' (at most its width).
void BindField(sqlite3_stmt* s, int index, const char* field, std::size_t width)
{
    // strnlen stops at the width, so a field filled to its last byte without a zero is still read
    // within bounds.
    sqlite3_bind_text(s, index, field, int(strnlen(field, width)), SQLITE_TRANSIENT);
}

// Binds the conditions; returns the next free parameter.
int BindLogWhere(sqlite3_stmt* s, const LogWhere& w)
{
    // SQLite numbers parameters from 1. With two conditions they take 1 and 2, and 3 is returned
    // for the caller's own parameter.
    int index = 1;
    for (const LogWhere::Value& v : w.values) {
        if (v.isText)
            BindText(s, index++, v.text);
        else
            sqlite3_bind_int(s, index++, v.number);
    }
    return index;
}

}  // namespace

QString orva_SQLite_LastError()
{
    return t_lastError;
}

// An absolute name is used as it is; a relative one is resolved by AppPath. Null is treated as an
// empty name.
QString orva_SQLite_ResolvePath(const char* fileName)
{
    const QString name = NormalizePath(AnsiToWide(fileName ? fileName : ""));
    if (QDir::isAbsolutePath(name))
        return name;
    return AppPath(name);
}

int orva_SQLite_Initialize()
{
    if (sqlite3_initialize() != SQLITE_OK)
        return Fail(-1, QStringLiteral("the database engine cannot start"));
    return Ok();
}

int orva_SQLite_UnInitialize()
{
    // Other connections of the process may still be open; the engine stays up.
    return Ok();
}

// Returns -1 for a bad argument or a file that cannot be opened, -2 for one that opens but cannot
// be read as a database. The handle stays null unless the call succeeds.
int orva_SQLite_Connect(const char* fileName, ORVA_SQLITE_HANDLE* handle)
{
    if (!handle)
        return Fail(-1, QStringLiteral("no handle"));
    *handle = nullptr;
    if (!fileName || !*fileName)
        return Fail(-1, QStringLiteral("no database file name"));
    const QString path = orva_SQLite_ResolvePath(fileName);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QStringLiteral("The local database %1 cannot be opened: %2")
                                    .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        // SQLite usually hands out a connection even when opening fails, and it must be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return Fail(-1, message);
    }
    // When another connection holds a lock, SQLite retries for up to 2000 ms before it reports
    // busy.
    sqlite3_busy_timeout(db, 2000);
    // Reading the schema tells a database from any other file; nothing is written to it.
    {
        // Opening alone does not read the file's content, so a file that is no database shows
        // itself at this first query.
        Stmt check = Prepare(db, "SELECT count(*) FROM sqlite_master");
        const int step = check ? sqlite3_step(check.get()) : SQLITE_ERROR;
        if (step != SQLITE_ROW) {
            // The text is built first because the error message belongs to the connection closed
            // below.
            const QString message = QStringLiteral("The local database %1 cannot be read (%2); it is left as it is")
                                        .arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
            // Finalizes the statement now; left to the end of the scope, it would keep
            // sqlite3_close from closing.
            check.reset();
            sqlite3_close(db);
            return Fail(-2, message);
        }
    }
    auto* h = new OrvaSqliteDb;
    h->db = db;
    h->path = path;
    *handle = h;
    return Ok();
}

int orva_SQLite_CreateTab(ORVA_SQLITE_HANDLE h)
{
    if (!h)
        return Fail(-1, QStringLiteral("no database"));
    std::lock_guard<std::mutex> lock(h->mutex);
    // Stops at the first statement that fails. There is no transaction around the loop, so tables
    // made before it remain.
    for (const char* sql : kCreateSql) {
        Stmt s = Prepare(h->db, sql);
        if (!s || sqlite3_step(s.get()) != SQLITE_DONE)
            return Fail(-1, DbError(h->db, QStringLiteral("The tables of %1 cannot be made").arg(h->path)));
    }
    return Ok();
}

int orva_SQLite_SetMsgCallback(ORVA_SQLITE_HANDLE h, OrvaSqliteMsgCallback callback, void* user)
{
    if (!h)
        return Fail(-1, QStringLiteral("no database"));
    std::lock_guard<std::mutex> lock(h->mutex);
    h->callback = callback;
    h->user = user;
    return Ok();
}

// Closes the database, tells the callback with message -1, then frees the handle. The pointer is
// dead once this returns, so no other thread may still be using it.
int orva_SQLite_DisConnect(ORVA_SQLITE_HANDLE h)
{
    if (!h)
        return Fail(-1, QStringLiteral("no database"));
    OrvaSqliteMsgCallback callback = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(h->mutex);
        sqlite3_finalize(h->insertLog);
        h->insertLog = nullptr;
        sqlite3_close_v2(h->db);
        h->db = nullptr;
        // Copied under the lock and called after it is released: the mutex is not recursive, so a
        // callback that took it again would hang. The inner scope also unlocks the mutex before
        // delete destroys it.
        callback = h->callback;
        user = h->user;
    }
    if (callback)
        callback(h, -1, 0, nullptr, user);
    delete h;
    return Ok();
}

int orva_SQLite_AddLoginData(ORVA_SQLITE_HANDLE h, const LoginRecord* record)
{
    return StoreSingle(h, "login_data", record, kLoginRecordSize);
}

int orva_SQLite_SelectLoginData(ORVA_SQLITE_HANDLE h, LoginRecord* record)
{
    return SelectSingle(h, "login_data", record, kLoginRecordSize);
}

int orva_SQLite_AddLocalConfigData(ORVA_SQLITE_HANDLE h, const LocalConfigRecord* record)
{
    return StoreSingle(h, "local_config", record, kLocalConfigRecordSize);
}

int orva_SQLite_SelectLocalConfigData(ORVA_SQLITE_HANDLE h, LocalConfigRecord* record)
{
    return SelectSingle(h, "local_config", record, kLocalConfigRecordSize);
}

int orva_SQLite_AddLogData(ORVA_SQLITE_HANDLE h, const LogRecord* r)
{
    if (!h || !r)
        return Fail(-1, QStringLiteral("no database or no record"));
    std::lock_guard<std::mutex> lock(h->mutex);
    // The statement is compiled once and reused for later records. If that fails the pointer goes
    // back to null, so the next call tries again.
    if (!h->insertLog &&
        sqlite3_prepare_v3(h->db,
                           "INSERT INTO log_data (time, user, source_id, source_kind, language, record) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                           -1, SQLITE_PREPARE_PERSISTENT, &h->insertLog, nullptr) != SQLITE_OK) {
        sqlite3_finalize(h->insertLog);
        h->insertLog = nullptr;
        return Fail(-1, DbError(h->db, QStringLiteral("cannot store the log record")));
    }
    sqlite3_stmt* s = h->insertLog;
    BindField(s, 1, r->time, sizeof r->time);
    BindField(s, 2, r->user, sizeof r->user);
    BindField(s, 3, r->sourceId, sizeof r->sourceId);
    sqlite3_bind_int(s, 4, r->sourceKind);
    sqlite3_bind_int(s, 5, r->language);
    // The blob holds the whole record, including the fields that also have columns; selects read
    // the blob, the columns serve the conditions.
    sqlite3_bind_blob(s, 6, r, int(kLogRecordSize), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    // The error text is taken before the reset and clear calls below can change the connection's
    // last error.
    const QString error = rc == SQLITE_DONE ? QString() : DbError(h->db, QStringLiteral("cannot store the log record"));
    // A stepped statement must be reset before it accepts new bindings. This runs after a failure
    // too, so one bad record does not block the next.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE ? Ok(1) : Fail(-1, error);
}

// With capacity 0 it returns the number of matching rows, so a caller can size a buffer and call
// again. Otherwise it copies records in insertion order and returns how many: three valid matches
// with capacity 2 give the first two and the result 2.
int orva_SQLite_SelectLogData(ORVA_SQLITE_HANDLE h, const LogRecord* query, LogRecord* buffer, int capacity)
{
    if (!h || !query || capacity < 0 || (capacity > 0 && !buffer))
        return Fail(-1, QStringLiteral("bad query"));
    std::lock_guard<std::mutex> lock(h->mutex);
    const LogWhere where = BuildLogWhere(*query);
    if (!buffer || capacity == 0) {
        const QByteArray sql = QByteArray("SELECT count(*) FROM log_data") + where.sql;
        Stmt s = Prepare(h->db, sql.constData());
        if (!s)
            return Fail(-1, DbError(h->db, QStringLiteral("cannot count the log records")));
        BindLogWhere(s.get(), where);
        if (sqlite3_step(s.get()) != SQLITE_ROW)
            return Fail(-1, DbError(h->db, QStringLiteral("cannot count the log records")));
        return Ok(sqlite3_column_int(s.get(), 0));
    }
    const QByteArray sql = QByteArray("SELECT record FROM log_data") + where.sql + " ORDER BY id LIMIT ?";
    Stmt s = Prepare(h->db, sql.constData());
    if (!s)
        return Fail(-1, DbError(h->db, QStringLiteral("cannot read the log records")));
    // The inner call binds the conditions and returns the next index, which is that of the LIMIT
    // parameter at the end of the statement.
    sqlite3_bind_int(s.get(), BindLogWhere(s.get(), where), capacity);
    int filled = 0;
    // Starts as SQLITE_ROW so that leaving the loop with a full buffer counts as success below.
    int rc = SQLITE_ROW;
    // Capacity is tested before the step, so no row is fetched without room for it.
    while (filled < capacity && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (std::size_t(sqlite3_column_bytes(s.get(), 0)) != kLogRecordSize)
            continue;  // a row not written by us
        std::memcpy(&buffer[filled], sqlite3_column_blob(s.get(), 0), kLogRecordSize);
        ++filled;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Fail(-1, DbError(h->db, QStringLiteral("cannot read the log records")));
    return Ok(filled);
}
