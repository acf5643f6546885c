/*
 * Follows log texts from the queue into the database. The first tests work on a bare queue with a
 * lock and a handler of their own, and check the size limit, the cutting of long texts and the
 * count and time limits of one drain. The LogStore tests use the full fixture: texts come in
 * through the callback, a flush formats and stores them, and the records are read back. They also
 * cover the error file, the record of lost texts and the last flush when the program quits.
 */
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "platform/db/OrvaSQLite.h"
#include "tests/support/FakeClock.h"
#include "tests/users/LogFixture.h"
#include "users/LogQueue.h"

#include <QFile>

#include <algorithm>

namespace {

// The end is not included: Texts(0, 5) gives t0 to t4.
QStringList Texts(int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out << QStringLiteral("t%1").arg(i);
    return out;
}

QStringList Remaining(LogTextQueue& queue)
{
    QStringList out;
    // This empties the queue, so a test can look at the rest just once.
    for (const QString& t : queue.TakeFront(std::size_t(queue.size())))
        out << t;
    return out;
}

TEST(LogTextQueue, FullQueueDropsTheOldestAndCountsThem)
{
    // Room for three: of t0 to t4 the first two are dropped, leaving t2, t3 and t4.
    LogTextQueue queue(3);
    for (const QString& t : Texts(0, 5))
        queue.Append(t);
    EXPECT_EQ(queue.TakeDropped(), 2u);
    EXPECT_EQ(queue.TakeDropped(), 0u) << "the count starts again once taken";
    // Texts put back after new ones arrived are the oldest, so they go first.
    std::vector<QString> taken = queue.TakeFront(2);
    queue.Append(QStringLiteral("t5"));
    queue.Append(QStringLiteral("t6"));
    // t2 and t3 were taken, and the queue has since filled up with t4, t5 and t6. Putting the two
    // back would make five, so the two oldest, t2 and t3 themselves, are dropped and counted.
    queue.PutBack(std::move(taken));
    EXPECT_EQ(queue.TakeDropped(), 2u);
    EXPECT_EQ(Remaining(queue), Texts(4, 7));
}

TEST(LogTextQueue, OverlongTextIsCutWithoutSplittingACharacter)
{
    LogTextQueue queue;
    queue.Append(QString(LogTextQueue::kMaxTextLength - 1, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") +
                 QStringLiteral("tail"));
    // The emoji takes two UTF-16 units and starts on the last one allowed. A cut exactly at the
    // limit would keep half of it, so the text ends one unit earlier.
    EXPECT_EQ(queue.front().size(), LogTextQueue::kMaxTextLength - 1);
    EXPECT_FALSE(queue.front().back().isSurrogate());
}

TEST(LogFlush, FifteenTextsDrainAsTenThenFive)
{
    LogTextQueue queue;
    CCriticalSection lock;
    for (const QString& t : Texts(0, 15))
        queue.Append(t);
    QStringList handled;
    const auto handle = [&handled](const QString& t) { handled << t; };
    // The default limits stop a drain after ten texts; the return value is the number handled, 0
    // for an empty queue.
    EXPECT_EQ(DrainLogTexts(queue, lock, LogFlushLimits {}, handle), 10);
    EXPECT_EQ(handled, Texts(0, 10));
    EXPECT_EQ(DrainLogTexts(queue, lock, LogFlushLimits {}, handle), 5);
    EXPECT_EQ(handled, Texts(0, 15));
    EXPECT_EQ(DrainLogTexts(queue, lock, LogFlushLimits {}, handle), 0);
}

TEST(LogFlush, SpentTimeBudgetPutsTheRestBackInOrder)
{
    testsupport::FakeClock clock;
    LogTextQueue queue;
    CCriticalSection lock;
    for (const QString& t : Texts(0, 15))
        queue.Append(t);
    QStringList handled;
    // Each text takes 150 ms: with a budget of 200 ms the third is not started.
    const int n = DrainLogTexts(queue, lock, LogFlushLimits {10, 200}, [&](const QString& t) {
        handled << t;
        clock.Advance(150);
    });
    // The budget is checked before each text: t0 starts at 0 ms and t1 at 150 ms, but at 300 ms
    // the budget is spent.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(handled, Texts(0, 2));
    // Texts taken but not handled must stand ahead of those never taken, or the log would lose its
    // order.
    EXPECT_EQ(Remaining(queue), Texts(2, 15));
}

class LogStore : public LogFixture {};

TEST_F(LogStore, UnknownDeviceIsStoredAsNothingAndFiledInTheUsersErrorFile)
{
    const QByteArray text = "Time=20110315_143005\nOp=RealPlay_Start\nRet=0\nDevId=999\nChl=2";
    Queue(text);
    Queue("Time=20110315_143006\nOp=LogicMdl_Init\nRet=0\nDevId=999");
    // The flush stores records without a log dialog too, hence the null pointer.
    FlushWithinBudget(nullptr);

    const std::vector<LogRecord> records = StoredRecords();
    ASSERT_EQ(records.size(), 1u) << "the initialisation text is dropped";
    EXPECT_EQ(LOG_FIELD(records[0], event), QString::fromUtf8("Device：Nothing Channel：Nothing"));
    EXPECT_EQ(LOG_FIELD(records[0], user), QStringLiteral("admin"));
    EXPECT_EQ(LOG_FIELD(records[0], sourceId), QString()) << "an unknown device names no source";
    EXPECT_EQ(records[0].sourceKind, 1);
    // Only the unresolved text is filed, as it came, then the server address and the user together.
    EXPECT_EQ(m_dir.readFile(QStringLiteral("log/admin/error.txt")), text + "\r\n127.0.0.1admin\r\n");
    Queue(text);
    FlushWithinBudget(nullptr);
    EXPECT_EQ(m_dir.readFile(QStringLiteral("log/admin/error.txt")).count("DevId=999"), 2) << "appended, not replaced";
}

TEST_F(LogStore, DroppedTextsAreCountedInARecordOfTheirOwn)
{
    {
        CSingleLock lock(&m_app.m_queueLock, TRUE);
        // A queue of four that gets seven texts loses three, so five records are expected: the
        // four kept and one that reports the number 3.
        m_app.m_logTexts = LogTextQueue(4);
    }
    for (int i = 0; i < 7; ++i)
        Queue("Time=20110315_143005\nOp=RealPlay_Stop\nRet=0\nDevId=101\nChl=1");
    FlushWithinBudget(nullptr);
    const std::vector<LogRecord> records = StoredRecords();
    ASSERT_EQ(records.size(), 5u);
    // Searched for by its operation, so the test does not depend on where the record stands among
    // the others.
    const auto lost = std::find_if(records.begin(), records.end(), [](const LogRecord& r) {
        return LOG_FIELD(r, operation) == QStringLiteral("Log texts lost");
    });
    ASSERT_NE(lost, records.end());
    EXPECT_EQ(LOG_FIELD(*lost, event), QString::fromUtf8("Number：3"));
}

TEST_F(LogStore, QuittingStoresOneClosingRecordDisconnectsAndRestartsOnce)
{
    int restarts = 0;
    // Counts the calls and reports success instead of starting a program. The previous restarter
    // is put back before the checks, because a failed ASSERT would leave the test early and keep
    // this one in place.
    const ProgramRestarter previous = SetProgramRestarter([&restarts] { return ++restarts > 0; });
    Queue("Time=20110315_143005\nOp=RealPlay_Start\nRet=0\nDevId=101\nChl=1");
    m_app.m_bQuitting = 1;
    m_app.m_bRestartAfterExit = 1;
    FlushLogQueue(nullptr);
    // The second flush must change nothing: one closing record and one restart are expected after
    // both.
    FlushLogQueue(nullptr);
    SetProgramRestarter(previous);

    EXPECT_EQ(m_app.m_hDatabase, nullptr);
    EXPECT_EQ(m_app.m_bDatabaseReleased.load(), 1);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(m_app.m_bRestartAfterExit.load(), 0);
    EXPECT_EQ(m_app.m_logTexts.size(), 1) << "the queue is not touched once quitting";
    const std::vector<LogRecord> records = StoredRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(LOG_FIELD(records[0], operation), QStringLiteral("Close CMS"));
    EXPECT_EQ(LOG_FIELD(records[0], result), QStringLiteral("Success"));
    EXPECT_EQ(LOG_FIELD(records[0], event), QStringLiteral("IP:127.0.0.1 Port:9000 and user:admin"));
    EXPECT_EQ(records[0].category, 1);
    EXPECT_EQ(records[0].subType, 1);
    EXPECT_EQ(records[0].sourceKind, 0);
    EXPECT_EQ(records[0].language, 2);
}

TEST_F(LogStore, FieldsAreCutOnACharacterBoundaryAndKeepTheirTerminator)
{
    // 31 bytes of field: ten three-byte characters fit, the eleventh does not.
    const QString operation = QString(12, QChar(0x65E5));
    StoreLogRecord(QStringLiteral("2011-03-15 14:30:05"), QString(300, QLatin1Char('e')), operation,
                   QStringLiteral("Par"), 2, 12, QString(), 1, false);
    const std::vector<LogRecord> records = StoredRecords();
    ASSERT_EQ(records.size(), 1u);
    // Twelve characters would need 36 bytes. Ten take bytes 0 to 29, which puts the terminator at
    // index 30; an eleventh would run to byte 32.
    EXPECT_EQ(LOG_FIELD(records[0], operation), QString(10, QChar(0x65E5)));
    EXPECT_EQ(records[0].operation[30], 0);
    // The event is 300 one-byte letters: 255 are kept, at 0 to 254, and the terminator follows.
    EXPECT_EQ(records[0].event[255], 0);
    EXPECT_EQ(LOG_FIELD(records[0], event).size(), 255);
}

}  // namespace
