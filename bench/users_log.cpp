// The log store and the log viewer on a client logged in to the demo platform.
// - 100,000 log texts through the queue, the flush, the formatter and the database library,
//   against the same 100,000 inserts made straight on SQLite (one prepared statement) in the
//   same iteration. Target: ratio at most 1.5.
// - A viewer query (count, read LogNum = 3000 records, fill the list) over a database of
//   1,000,000 records. Target: at most 200 ms.
// The databases lie in /dev/shm when it exists: on a disk every autocommitted insert waits for
// the disk in both runs alike, and 100,000 of them would take minutes.

#include "bench/BenchBoxes.h"
#include "bench/BenchProgram.h"
#include "core/AppContext.h"
#include "core/AppSettings.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/db/OrvaSQLite.h"
#include "platform/logic/SimModule.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "users/LogDlg.h"
#include "users/LogFormatter.h"
#include "users/LogQueue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace {

// Both sizes are whole multiples of kBlock. ThroughTheQueue needs that, because its inner loop
// runs full blocks and would otherwise index past the end of the texts.
const int kRecords = bench::Scaled(100000, 5000);
constexpr int kBlock = 1000;
constexpr int kRecordsADay = 10000;
// 1,000,000 records make 100 days and the small size makes 2; both hold far more than the kShown
// records the viewer is expected to list.
const int kViewerRecords = bench::Scaled(1000000, 2 * kRecordsADay);
constexpr int kShown = 3000;  // LogNum

// Set in main before the first Client is made. File names are appended without a separator, so it
// has to end in one.
QString g_buildDir;

// Table and index for the straight run. The column names must agree with PrepareInsert, and the
// index on time adds its upkeep to each insert.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS log_data (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, "
    "user TEXT NOT NULL, source_id TEXT NOT NULL, source_kind INTEGER NOT NULL, language INTEGER NOT NULL, "
    "record BLOB NOT NULL)",
    "CREATE INDEX IF NOT EXISTS log_data_time ON log_data (time)",
};

// The number after the date is 80000 + i % 40000 padded to six digits, so i = 17 gives 080017 and
// channel 2, and i = 40000 repeats the time of i = 0. RecordOf uses the same expression and must
// stay in step.
QByteArray LogText(int i)
{
    return QStringLiteral("Time=20240115_%1\nOp=RealPlay_Start\nRet=0\nDevId=101\nChl=%2\nWnd=1a")
        .arg(80000 + i % 40000, 6, 10, QLatin1Char('0'))
        .arg(1 + i % 16)
        .toLatin1();
}

// Binds one record to the insert statement of the log table and runs it.
bool InsertRecord(sqlite3_stmt* insert, const LogRecord& r)
{
    // A length of -1 reads up to the terminating zero, so the text fields must be terminated.
    // SQLITE_TRANSIENT makes SQLite take its own copy of each value.
    sqlite3_bind_text(insert, 1, r.time, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, r.user, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, r.sourceId, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 4, r.sourceKind);
    sqlite3_bind_int(insert, 5, r.language);
    // Stores the whole structure as raw bytes, padding included, which is why RecordOf zeroes it
    // first.
    sqlite3_bind_blob(insert, 6, &r, int(sizeof r), SQLITE_TRANSIENT);
    const bool done = sqlite3_step(insert) == SQLITE_DONE;
    // Makes the statement ready for the next record. The old bindings survive a reset, but all six
    // are overwritten on the next call.
    sqlite3_reset(insert);
    return done;
}

// The table must already exist, or the prepare fails and the result is null. The caller finalizes
// the statement.
sqlite3_stmt* PrepareInsert(sqlite3* db)
{
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO log_data (time, user, source_id, source_kind, language, record) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                       -1, &insert, nullptr);
    return insert;
}

// One client: a program directory, the application object with its database and the context
// logged in to the simulated platform.
class Client {
public:
    Client()
        : m_dir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
                QStringLiteral("/orva-log-bench-XXXXXX"))
    {
        // Comes first because the language files, the database and the rest of the set-up are
        // placed in this directory.
        SetAppDirectoryForTest(m_dir.path() + '/');
        QDir().mkpath(m_dir.path() + QStringLiteral("/Language"));
        QFile::copy(g_buildDir + QStringLiteral("Language/English.ini"), m_dir.path() + QStringLiteral("/Language/English.ini"));
        GetLanguageInstance()->Initialize(m_dir.path() + '/');
        GetLanguageInstance()->SelectLanguage(2);
        InstallSimulatedLogicModule(g_buildDir + QStringLiteral("platform/platform.xml"), SimOptions {false});
        // Clears the flags before the login, so the wait below cannot end on a session flag left
        // from earlier.
        ResetSessionFlagsForTest();
        orva_SQLite_Initialize();
        OpenDatabase(QStringLiteral("OrvaSoft_Sqlite.db"));
        CAppContext* context = GetAppContext();
        context->CreateMsgWnd(nullptr);
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        context->SendLogicCommand(&login);
        QElapsedTimer waited;
        waited.start();
        // Waits by running the event loop in slices of up to 5 ms, for 30 s at most. A timeout
        // does not throw: it leaves m_ready false, and the benchmarks stop on that.
        while (!g_bSessionReady && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        m_ready = g_bSessionReady != 0;
        m_app.m_strLogServer = QStringLiteral("127.0.0.1");
        m_app.m_strLogUser = QStringLiteral("admin");
        m_app.m_bLoginDone = 1;
        // Empties the queue under its lock, so texts logged during the login are not counted among
        // the benchmark's records, whose number must match exactly.
        CSingleLock lock(&m_app.m_queueLock, TRUE);
        m_app.m_logTexts = LogTextQueue();
    }
    ~Client()
    {
        // The log window exists only if the viewer benchmark ran, hence the test for a handle.
        if (m_app.m_pLogDlg->GetSafeHwnd())
            m_app.m_pLogDlg->DestroyWindow();
        PeekAppContext()->m_windows = CWindowTable();
        DeleteAppContext();
        SetLogicModuleProvider(nullptr);
        // The connection has to be closed while the library is still initialised.
        CloseDatabase();
        orva_SQLite_UnInitialize();
        ResetSessionFlagsForTest();
        SetAppDirectoryForTest(g_buildDir);
    }

    QString Path(const QString& name) const { return m_dir.path() + '/' + name; }
    // Closes the current database, deletes any file of the new name and connects to an empty one
    // with its table. To keep existing contents, connect directly, as FillViewerDatabase does at
    // its end.
    void OpenDatabase(const QString& name)
    {
        CloseDatabase();
        QFile::remove(Path(name));
        orva_SQLite_Connect(WideToAnsi(Path(name)).constData(), &m_app.m_hDatabase);
        orva_SQLite_CreateTab(m_app.m_hDatabase);
    }
    void CloseDatabase()
    {
        if (m_app.m_hDatabase)
            orva_SQLite_DisConnect(m_app.m_hDatabase);
        // Setting the handle to null lets this be called again with nothing open, as OpenDatabase
        // and the destructor may do.
        m_app.m_hDatabase = nullptr;
    }
    COrvaZevirEvaradaApp& App() { return m_app; }
    bool Ready() const { return m_ready; }

private:
    bool m_ready = false;
    // Declared before m_app, so it is destroyed after it; the directory and the databases in it
    // are then removed.
    QTemporaryDir m_dir;
    COrvaZevirEvaradaApp m_app;
};

// Made on first use and shared by both benchmarks. It must be gone before main's QApplication is,
// so main resets it explicitly.
std::unique_ptr<Client> g_client;

Client& TheClient()
{
    if (!g_client)
        g_client = std::make_unique<Client>();
    return *g_client;
}

// The record the formatter makes of LogText(i), built field by field as the store does.
LogRecord RecordOf(int i)
{
    LogRecord r;
    // Sets the padding and the fields not filled below, since InsertRecord writes all bytes of the
    // structure to the database. Apart from the time, the records are the same for all i.
    std::memset(&r, 0, sizeof r);
    CopyTextToField(r.time, sizeof r.time,
                    ReformatLogTime(QStringLiteral("20240115_%1").arg(80000 + i % 40000, 6, 10, QLatin1Char('0'))));
    CopyTextToField(r.event, sizeof r.event, QString::fromUtf8("Device：HQ recorder Channel：Lobby Main window number：27"));
    CopyTextToField(r.operation, sizeof r.operation, QStringLiteral("Open video"));
    CopyTextToField(r.result, sizeof r.result, QStringLiteral("Success"));
    CopyTextToField(r.sourceId, sizeof r.sourceId, QStringLiteral("101"));
    CopyTextToField(r.user, sizeof r.user, QStringLiteral("admin"));
    r.category = 2;
    r.subType = 12;
    r.sourceKind = 2;
    r.language = 2;
    return r;
}

// The zeroed query sets no condition, and no buffer is passed: just the returned number is wanted,
// to compare with kRecords.
int StoredRecords(ORVA_SQLITE_HANDLE db)
{
    LogRecord query;
    std::memset(&query, 0, sizeof query);
    return orva_SQLite_SelectLogData(db, &query, nullptr, 0);
}

// The texts through the queue into a new database; seconds.
double ThroughTheQueue(Client& client, const std::vector<QByteArray>& texts)
{
    COrvaZevirEvaradaApp& app = client.App();
    // Opened before the timer starts, so creating the file and table is not measured.
    client.OpenDatabase(QStringLiteral("through-queue.db"));
    QElapsedTimer timer;
    timer.start();
    // Queues 1,000 texts, then flushes until the queue is empty before the next block. The inner
    // while allows for a flush that takes only part of the queue.
    for (int from = 0; from < kRecords; from += kBlock) {
        for (int i = from; i < from + kBlock; ++i)
            LogicLogCallback(nullptr, texts[std::size_t(i)].constData(), nullptr);
        while (app.m_logTexts.size() > 0)
            FlushLogQueue(app.m_pLogDlg.get());
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// The same records inserted straight into a new database; seconds, or -1 when one failed.
double StraightOnSQLite(Client& client, const std::vector<LogRecord>& records)
{
    const QByteArray path = QFile::encodeName(client.Path(QStringLiteral("straight.db")));
    // Removes the file of the previous iteration, so the inserts again go into an empty table.
    QFile::remove(QString::fromUtf8(path));
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    for (const char* sql : kSchema)
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* insert = PrepareInsert(db);
    bool ok = insert != nullptr;
    // The insert stands before && so that it runs even after a failure; the other way round, the
    // first failure would skip the remaining records and shorten the time.
    for (const LogRecord& r : records)
        ok = InsertRecord(insert, r) && ok;
    // An unfinalized statement would make sqlite3_close refuse to close the connection.
    sqlite3_finalize(insert);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_close(db);
    return ok ? seconds : -1;
}

void BM_LogRecordsThroughTheQueue(benchmark::State& state)
{
    Client& client = TheClient();
    if (!bench::Done(state, client.Ready(), "the client did not log in"))
        return;
    // Texts and finished records are made before the loop, so building them burdens neither run.
    std::vector<QByteArray> texts;
    std::vector<LogRecord> records;
    for (int i = 0; i < kRecords; ++i) {
        texts.push_back(LogText(i));
        records.push_back(RecordOf(i));
    }
    double queue = 0;
    double straight = 0;
    for (auto _ : state) {
        const double q = ThroughTheQueue(client, texts);
        if (!bench::Done(state, StoredRecords(client.App().m_hDatabase) == kRecords, "records were not stored"))
            return;
        const double s = StraightOnSQLite(client, records);
        if (!bench::Done(state, s >= 0, "a straight insert failed"))
            return;
        queue += q;
        straight += s;
        // The queue's time alone is reported; the straight run enters through the counters.
        state.SetIterationTime(q);
    }
    const double n = double(state.iterations());
    state.counters["queue_ms"] = 1000 * queue / n;
    state.counters["straight_ms"] = 1000 * straight / n;
    state.counters["ratio"] = straight > 0 ? queue / straight : 0.0;
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// A million records of the demo user, 10,000 a day over 100 days up to today.
void FillViewerDatabase(Client& client)
{
    // Lets the database library create the file and its table, then closes it so that the records
    // can be inserted over a plain SQLite connection.
    client.OpenDatabase(QStringLiteral("viewer.db"));
    client.CloseDatabase();
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(client.Path(QStringLiteral("viewer.db"))).constData(), &db);
    // One transaction around all inserts; committing a million of them singly would take far
    // longer.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = PrepareInsert(db);
    const CTime today = CTime::GetCurrentTime();
    const CTime first(today.GetYear(), today.GetMonth(), today.GetDay(), 0, 0, 0);
    const int days = kViewerRecords / kRecordsADay;
    for (int i = 0; i < kViewerRecords; ++i) {
        // Goes from the oldest day to today: with 100 days, i = 0 lies 99 days back and i =
        // 999,999 gives 0.
        const int day = days - 1 - i / kRecordsADay;
        // Records lie 8 s apart from midnight. The last of a day, 9,999 * 8 = 79,992 s, falls at
        // 22:13:12, so none spills into the next day.
        const CTime at = first - CTimeSpan(day, 0, 0, 0) + CTimeSpan(0, 0, 0, (i % kRecordsADay) * 8);
        LogRecord r = RecordOf(i);
        CopyTextToField(r.time, sizeof r.time, at.Format(QStringLiteral("%Y-%m-%d %H:%M:%S")));
        InsertRecord(insert, r);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Connects directly because OpenDatabase would delete the file just filled.
    orva_SQLite_Connect(WideToAnsi(client.Path(QStringLiteral("viewer.db"))).constData(), &client.App().m_hDatabase);
}

void BM_ViewerQueryOverAMillionRecords(benchmark::State& state)
{
    Client& client = TheClient();
    if (!bench::Done(state, client.Ready(), "the client did not log in"))
        return;
    // Filling and creating the window stay outside the loop, so only QueryLogs is timed.
    FillViewerDatabase(client);
    CLogDlg& dlg = *client.App().m_pLogDlg;
    dlg.CreateLogWindow(nullptr);
    dlg.InitLogView();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        dlg.QueryLogs();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!bench::Done(state, dlg.List().GetItemCount() == kShown, "the viewer did not show LogNum records"))
            return;
    }
    state.counters["shown"] = double(dlg.List().GetItemCount());
}

}  // namespace

// Manual time keeps the straight run and the checks out of the reported figure, and the fixed
// iteration count stops the library from choosing its own.
BENCHMARK(BM_LogRecordsThroughTheQueue)->UseManualTime()->Iterations(bench::Repeats(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerQueryOverAMillionRecords)->UseManualTime()->Iterations(bench::Repeats(5))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication qapp(argc, argv);
    // Read before a Client points the application directory at its temporary one; the Client's
    // destructor sets this value back.
    g_buildDir = GetAppDirectory();
    bench::ClosedBoxes boxes;
    const int code = bench::RunBenchmarks(argc, argv);
    // Destroys the client while the QApplication still lives. Left to static destruction, its
    // windows would be torn down after the application object had gone.
    g_client.reset();
    return code;
}
