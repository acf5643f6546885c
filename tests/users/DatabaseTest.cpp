/*
 * Checks the orva_SQLite_* functions, and the local config record stored through them, on a
 * database file in a temporary program directory. The fixture initialises the library, connects
 * and creates the tables before each of its tests, and undoes this in reverse order. Its
 * connection is shared with the test bodies, which may close or reopen it as long as db is kept up
 * to date. Records are plain structs compared byte for byte, so they are zeroed or filled as a
 * whole before use. The tests at the end need no open connection: they cover a file that is no
 * database and the config record's defaults, offsets and colour texts.
 */
#include "platform/db/OrvaSQLite.h"
#include "users/LocalConfigRecord.h"

#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <random>

namespace {

// Fills the whole record, padding included, with bytes from a generator with a fixed seed. A field
// that was cut short, treated as text or left out of the store would then show in a memcmp, and a
// failure repeats with the same bytes. T has to be a plain struct that may be overwritten
// bytewise.
template <typename T>
void FillPattern(T& record, unsigned seed)
{
    std::mt19937 gen(seed);
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(gen());
}

template <typename T>
T Zeroed()
{
    T r;
    // memset clears the padding as well, which the later memcmp calls compare along with the
    // fields.
    std::memset(&r, 0, sizeof r);
    return r;
}

class Database : public testing::Test {
protected:
    void SetUp() override
    {
        // The functions report failure with a negative number, so zero and above count as success
        // here.
        ASSERT_GE(orva_SQLite_Initialize(), 0);
        ASSERT_GE(orva_SQLite_Connect("OrvaSoft_Sqlite.db", &db), 0) << orva_SQLite_LastError().toStdString();
        ASSERT_NE(db, nullptr);
        ASSERT_GE(orva_SQLite_CreateTab(db), 0);
    }
    void TearDown() override
    {
        // db is null when the connect failed or when a test has already disconnected; the test
        // keeps such a handle from being closed twice.
        if (db)
            orva_SQLite_DisConnect(db);
        orva_SQLite_UnInitialize();
    }
    // Closes and opens the same file within a test. CreateTab runs again on tables that already
    // exist and has to leave their rows in place.
    void Reopen()
    {
        orva_SQLite_DisConnect(db);
        // Cleared at once, so that TearDown does not close the old handle again should the connect
        // below fail.
        db = nullptr;
        ASSERT_GE(orva_SQLite_Connect("OrvaSoft_Sqlite.db", &db), 0);
        ASSERT_GE(orva_SQLite_CreateTab(db), 0);
    }
    // Builds a log row from the columns the queries select by. The event text contains the time,
    // so rows with different times also differ there, and the zeroed start makes the unused bytes
    // of the text fields equal for memcmp.
    static LogRecord Log(const char* time, const char* user, const char* source, int kind, int language)
    {
        LogRecord r = Zeroed<LogRecord>();
        CopyTextToField(r.time, sizeof r.time, QByteArray(time));
        CopyTextToField(r.user, sizeof r.user, QByteArray(user));
        CopyTextToField(r.sourceId, sizeof r.sourceId, QByteArray(source));
        CopyTextToField(r.event, sizeof r.event, QByteArray("event ") + time);
        r.sourceKind = kind;
        r.language = language;
        r.category = 2;
        return r;
    }

    // Built before SetUp runs, so the bare file name given to the connect already resolves into
    // this directory.
    testsupport::TempProgramDir dir;
    ORVA_SQLITE_HANDLE db = nullptr;
};

}  // namespace

TEST_F(Database, FileLiesInTheProgramDirectoryWhateverTheCurrentOne)
{
    EXPECT_TRUE(QFileInfo::exists(dir.file("OrvaSoft_Sqlite.db")));
    // A bare name is placed in the program directory, while an absolute path is passed through
    // unchanged.
    EXPECT_EQ(orva_SQLite_ResolvePath("OrvaSoft_Sqlite.db"), dir.file("OrvaSoft_Sqlite.db"));
    EXPECT_EQ(orva_SQLite_ResolvePath("/abs/x.db"), QStringLiteral("/abs/x.db"));
}

TEST_F(Database, EmptyDatabaseHasNoRecords)
{
    LoginRecord login = Zeroed<LoginRecord>();
    EXPECT_LE(orva_SQLite_SelectLoginData(db, &login), 0);
    EXPECT_EQ(login.userName[0], 0);
    LocalConfigRecord config;
    // The fill value makes sure that the zero expected below was written by the failing read.
    std::memset(&config, 0x5A, sizeof config);
    EXPECT_FALSE(ReadLocalConfigRecord(db, config));
    EXPECT_EQ(config.Language, 0);  // zero-filled again
    const LogRecord query = Zeroed<LogRecord>();
    // With no buffer and a capacity of 0 the call only counts the matches.
    EXPECT_EQ(orva_SQLite_SelectLogData(db, &query, nullptr, 0), 0);
}

TEST_F(Database, RecordsRoundTripByteExactAcrossConnections)
{
    LoginRecord login;
    // Each record gets its own seed, so one record coming back in place of another would not go
    // unnoticed.
    FillPattern(login, 1);
    LocalConfigRecord config;
    FillPattern(config, 2);
    LogRecord log;
    FillPattern(log, 3);
    ASSERT_GT(orva_SQLite_AddLoginData(db, &login), 0);
    ASSERT_TRUE(StoreLocalConfigRecord(db, config));
    ASSERT_GT(orva_SQLite_AddLogData(db, &log), 0);
    // Reading through a new connection shows that the records reached the file and were not just
    // held by the first one.
    Reopen();

    LoginRecord login2 = Zeroed<LoginRecord>();
    ASSERT_GT(orva_SQLite_SelectLoginData(db, &login2), 0);
    EXPECT_EQ(std::memcmp(&login, &login2, sizeof login), 0);
    LocalConfigRecord config2;
    ASSERT_TRUE(ReadLocalConfigRecord(db, config2));
    EXPECT_EQ(std::memcmp(&config, &config2, sizeof config), 0);
    LogRecord all = Zeroed<LogRecord>();
    LogRecord log2 = Zeroed<LogRecord>();
    // The zeroed query sets no condition, and the result is the number of records written to the
    // buffer, here its full capacity of 1.
    ASSERT_EQ(orva_SQLite_SelectLogData(db, &all, &log2, 1), 1);
    EXPECT_EQ(std::memcmp(&log, &log2, sizeof log), 0);

    // The record stored last is the one read back.
    FillPattern(login, 4);
    ASSERT_GT(orva_SQLite_AddLoginData(db, &login), 0);
    ASSERT_GT(orva_SQLite_SelectLoginData(db, &login2), 0);
    EXPECT_EQ(std::memcmp(&login, &login2, sizeof login), 0);
}

TEST_F(Database, LogQueriesMatchTimeLanguageUserAndSource)
{
    // The rows are in order of time, which the check of the oldest two below relies on. One row
    // differs in language and one in source kind. The last source id holds a quote and SQL text,
    // and has to be stored and matched as plain text, leaving the table intact.
    const LogRecord rows[] = {
        Log("2024-03-01 08:00:00", "op", "DEV1", 2, 2),
        Log("2024-03-01 09:00:00", "op", "DEV2", 2, 2),
        Log("2024-03-02 10:00:00", "admin", "DEV1", 2, 2),
        Log("2024-03-03 11:00:00", "op", "DEV1", 2, 1),
        Log("2024-03-04 12:00:00", "op", "SRV1", 5, 2),
        Log("2024-03-05 13:00:00", "op", "'; DROP TABLE log_data; --", 2, 2),
    };
    for (const LogRecord& r : rows)
        ASSERT_GT(orva_SQLite_AddLogData(db, &r), 0);

    // An empty text or a 0 leaves that condition out. Language 2 drops only the row of 03-03,
    // leaving 5 of 6. From 03-02 on, user op and language 2 leave the rows of 03-04 and 03-05, so
    // 2. SRV1 asked for with kind 2 finds nothing, because its row has kind 5.
    const struct {
        const char *begin, *end, *user, *source;
        int kind, language, expected;
    } cases[] = {
        {"", "", "", "", 0, 0, 6},
        {"", "", "", "", 0, 2, 5},
        {"2024-03-01 00:00:00", "2024-03-01 23:59:59", "", "", 0, 2, 2},
        {"2024-03-02 00:00:00", "", "op", "", 0, 2, 2},
        {"", "", "op", "DEV1", 2, 2, 1},
        {"", "", "", "DEV1", 0, 0, 3},
        {"", "", "", "SRV1", 2, 2, 0},
        {"", "", "", "'; DROP TABLE log_data; --", 2, 2, 1},
        {"", "", "nobody", "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.begin << "|" << c.end << "|" << c.user << "|" << c.source);
        LogRecord q = Zeroed<LogRecord>();
        // The time range travels in fields of its own within the same struct; the query's time
        // field stays zero.
        CopyTextToField(q.queryBegin, sizeof q.queryBegin, QByteArray(c.begin));
        CopyTextToField(q.queryEnd, sizeof q.queryEnd, QByteArray(c.end));
        CopyTextToField(q.user, sizeof q.user, QByteArray(c.user));
        CopyTextToField(q.sourceId, sizeof q.sourceId, QByteArray(c.source));
        q.sourceKind = c.kind;
        q.language = c.language;
        EXPECT_EQ(orva_SQLite_SelectLogData(db, &q, nullptr, 0), c.expected);
    }

    // A buffer smaller than the matches gets the oldest ones, and no more than its capacity.
    LogRecord q = Zeroed<LogRecord>();
    // One slot more than the capacity passed below. The third has to stay zero, which shows that
    // the call does not write past its limit.
    LogRecord buffer[3];
    std::memset(buffer, 0, sizeof buffer);
    ASSERT_EQ(orva_SQLite_SelectLogData(db, &q, buffer, 2), 2);
    EXPECT_EQ(std::memcmp(&buffer[0], &rows[0], sizeof(LogRecord)), 0);
    EXPECT_EQ(std::memcmp(&buffer[1], &rows[1], sizeof(LogRecord)), 0);
    EXPECT_EQ(buffer[2].time[0], 0);
    // A capacity without a buffer is an error, unlike the null buffer with capacity 0 used for
    // counting.
    EXPECT_LT(orva_SQLite_SelectLogData(db, &q, nullptr, 5), 0);
}

// The log insert is prepared once for the connection: an insert that fails is reported alone,
// and the next one, once the table is back, is stored.
TEST_F(Database, AFailedLogInsertIsReportedAndTheNextIsStored)
{
    const LogRecord r = Log("2024-03-01 08:00:00", "op", "DEV1", 2, 2);
    // This insert has to work first, so that the table vanishes under a statement that is already
    // in use.
    ASSERT_GT(orva_SQLite_AddLogData(db, &r), 0);
    sqlite3* other = nullptr;
    // The table is dropped through a second connection, so the fixture's own connection learns of
    // it only at its next insert.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(orva_SQLite_ResolvePath("OrvaSoft_Sqlite.db")).constData(), &other),
              SQLITE_OK);
    // EXPECT and not ASSERT, so that the second connection is closed even if the drop fails.
    EXPECT_EQ(sqlite3_exec(other, "DROP TABLE log_data", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_LT(orva_SQLite_AddLogData(db, &r), 0);
    EXPECT_FALSE(orva_SQLite_LastError().isEmpty());

    ASSERT_GE(orva_SQLite_CreateTab(db), 0);
    EXPECT_GT(orva_SQLite_AddLogData(db, &r), 0);
    // A successful insert also clears the text left by the failed one.
    EXPECT_TRUE(orva_SQLite_LastError().isEmpty());
    LogRecord all = Zeroed<LogRecord>();
    LogRecord back = Zeroed<LogRecord>();
    // The first row went with the dropped table, so the row read back can only come from the last
    // insert.
    ASSERT_EQ(orva_SQLite_SelectLogData(db, &all, &back, 1), 1);
    EXPECT_EQ(std::memcmp(&r, &back, sizeof r), 0);
}

TEST_F(Database, DisconnectCallsTheCallbackWithMinusOne)
{
    // Filled by the callback through its user pointer. It lives on this function's stack, so the
    // disconnect has to happen in the test body: in TearDown the callback would write to an object
    // that no longer exists.
    struct Seen {
        int calls = 0;
        int message = 0;
        void* user = nullptr;
    } seen;
    ASSERT_GE(orva_SQLite_SetMsgCallback(db,
                                         [](ORVA_SQLITE_HANDLE, int message, int, const char*, void* user) {
                                             auto* s = static_cast<Seen*>(user);
                                             ++s->calls;
                                             s->message = message;
                                             s->user = user;
                                         },
                                         &seen),
              0);
    EXPECT_EQ(seen.calls, 0);
    ASSERT_GE(orva_SQLite_DisConnect(db), 0);
    // Tells TearDown that the connection is already closed.
    db = nullptr;
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.message, -1);
    EXPECT_EQ(seen.user, &seen);
}

TEST(DatabaseFile, UnreadableFileIsReportedAndLeftAlone)
{
    testsupport::TempProgramDir dir;
    // SQLite reads a file's header only when it first uses the file, so opening this text may
    // succeed at first; the connect still has to report it.
    const QByteArray garbage = QByteArray("not a database, but someone's data\n").repeated(200);
    dir.writeFile("OrvaSoft_Sqlite.db", garbage);
    // A non-null start value shows that the failed connect clears the handle.
    ORVA_SQLITE_HANDLE db = reinterpret_cast<ORVA_SQLITE_HANDLE>(1);
    EXPECT_LT(orva_SQLite_Connect("OrvaSoft_Sqlite.db", &db), 0);
    EXPECT_EQ(db, nullptr);
    EXPECT_TRUE(orva_SQLite_LastError().contains(QStringLiteral("OrvaSoft_Sqlite.db")));
    EXPECT_EQ(dir.readFile("OrvaSoft_Sqlite.db"), garbage);
    EXPECT_LT(orva_SQLite_CreateTab(nullptr), 0);
}

TEST(LocalConfig, DefaultsOfAFirstStart)
{
    // The directory is given with its closing slash, and the paths expected below have exactly one
    // slash before Record, PIC, Talk and Download.
    const LocalConfigRecord r = DefaultLocalConfigRecord("/opt/orva/");
    EXPECT_EQ(FieldBytes(r.StartScreen, sizeof r.StartScreen), "4");
    EXPECT_EQ(r.Protocol, 2);
    EXPECT_EQ(r.LogNum, 3000);
    EXPECT_EQ(r.RecordTime, 60);
    EXPECT_EQ(r.PlaybackBefore, 10);
    EXPECT_EQ(r.WindowToolbar, 1);
    EXPECT_EQ(r.DevNameShow, 1);
    EXPECT_EQ(r.MapFullShow, 0);
    for (int lamp : {r.LampVideoRecord, r.LampDetect, r.LampCover, r.LampLose, r.LampExternal})
        EXPECT_EQ(lamp, 1);
    EXPECT_EQ(r.OsdPosition, 0);
    EXPECT_EQ(r.OsdTextSize, 1);
    EXPECT_EQ(r.OsdAble, 0);
    EXPECT_EQ(r.CommPort, 1);
    EXPECT_EQ(r.BaudRate, 9600);
    EXPECT_EQ(r.Parity, 0);
    EXPECT_EQ(r.ByteSize, 8);
    EXPECT_EQ(r.StopBits, 0);
    EXPECT_EQ(r.Language, 0);
    EXPECT_EQ(FieldBytes(r.RecordPath, sizeof r.RecordPath), "/opt/orva/Record");
    EXPECT_EQ(FieldBytes(r.PicPath, sizeof r.PicPath), "/opt/orva/PIC");
    EXPECT_EQ(FieldBytes(r.TalkPath, sizeof r.TalkPath), "/opt/orva/Talk");
    EXPECT_EQ(FieldBytes(r.DownloadPath, sizeof r.DownloadPath), "/opt/orva/Download");
    // The record keeps colours as hexadecimal text, so they are parsed before being compared as
    // numbers.
    std::uint32_t colour = 0;
    ASSERT_TRUE(ParseRecordColor(r.OsdBkColor, sizeof r.OsdBkColor, colour));
    EXPECT_EQ(colour, 0x323232u);
    ASSERT_TRUE(ParseRecordColor(r.OsdTextColor, sizeof r.OsdTextColor, colour));
    EXPECT_EQ(colour, 0xFFFFFFu);
}

TEST(LocalConfig, FieldsSitAtTheirBytes)
{
    LocalConfigRecord r = EmptyLocalConfigRecord();
    // Four different bytes show both the place and the order: the lowest, 0x44, comes first at
    // 2244 and the highest, 0x11, last at 2247.
    r.OsdPosition = 0x11223344;
    r.OsdTextSize = 2;
    r.OsdAble = 1;
    r.StopBits = 1;
    // The record is stored as raw bytes, so moving a field would change the meaning of records
    // already saved. These offsets hold the layout fast.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    EXPECT_EQ(bytes[2244], 0x44);  // little-endian
    EXPECT_EQ(bytes[2247], 0x11);
    EXPECT_EQ(bytes[2248], 2);
    EXPECT_EQ(bytes[2252], 1);
    EXPECT_EQ(bytes[2784], 1);
}

TEST(LocalConfig, ColourTexts)
{
    // Short texts are read as they stand, so "ff" gives 0xFF. A refused text has to leave the
    // caller's colour alone, hence the 7 that stays; "123456789" has nine digits, one more than 32
    // bits can hold.
    const struct {
        const char* text;
        bool ok;
        std::uint32_t colour;
    } cases[] = {
        {"323232", true, 0x323232}, {"ff", true, 0xFF}, {"FFFFFF", true, 0xFFFFFF},
        {"", false, 7},             {"zz", false, 7},   {"123456789", false, 7},
    };
    for (const auto& c : cases) {
        // Zeroed and filled with at most 255 characters, so the text always ends with a zero byte
        // inside the field.
        char field[256] = {};
        std::strncpy(field, c.text, sizeof field - 1);
        std::uint32_t colour = 7;
        EXPECT_EQ(ParseRecordColor(field, sizeof field, colour), c.ok) << c.text;
        EXPECT_EQ(colour, c.colour) << c.text;
    }
    EXPECT_EQ(FormatRecordColor(0x323232), QStringLiteral("323232"));
}
