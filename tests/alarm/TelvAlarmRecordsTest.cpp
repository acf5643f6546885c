// The Telv alarm records: the record built from an 807 payload and its bytes, the week kept
// at load, the sequence after a load, the count cap of a damaged file, the index and request 1041.
#include "alarm/TelvAlarmRecords.h"
#include "platform/logicapi/LogicCodes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace P = TelvAlarmPayload;

// The caller must keep at + 4 within the array. The copy uses the machine's own byte order and
// needs no alignment of `at`.
void PutI32(QByteArray& b, std::size_t at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Skips the leading part of the payload, the whole blocks before this one, its own header and the
// items before this one; both indexes count from 0.
std::size_t ItemAt(int block, int item) { return P::kFirstBlock + block * P::kBlockSize + P::kBlockHeader + item * P::kItemSize; }

// Blocks 1 and 3 with three items each; the other blocks are empty.
QByteArray SyntheticPayload()
{
    // The zero fill matters twice: blocks left alone read as empty, and a short text such as
    // "plate" ends at the zeros behind it.
    QByteArray p(qsizetype(P::kSize), '\0');
    PutI32(p, P::kWord4, 44);
    PutI32(p, P::kWord12, 1212);
    for (int block : {1, 3}) {
        // Header values are 10 * block + i: block 1 gets 10 to 13 and block 3 gets 30 to 33, so a
        // value tells its block and place.
        const std::size_t header = P::kFirstBlock + block * P::kBlockSize;
        for (int i = 0; i < 4; ++i)
            PutI32(p, header + 4 * i, 10 * block + i);
        for (int item = 0; item < 3; ++item) {
            const std::size_t at = ItemAt(block, item);
            // Ids run 101 to 103 in block 1 and 301 to 303 in block 3, so a target's id shows
            // which item it came from.
            PutI32(p, at, 100 * block + item + 1);
            PutI32(p, at + 4, 7);
            std::memset(p.data() + at + 8, 'a', 36);     // longer than its 30 characters
            // This byte follows the 36 letters directly, so no zero ends that text and only the
            // length limit can stop it.
            p[qsizetype(at + 44)] = char(0x5A);
            std::memcpy(p.data() + at + 81, "plate", 5);
            std::memset(p.data() + at + 114, 'e', 256);  // longer than its 254
            std::memcpy(p.data() + at + 370, "four", 4);
        }
    }
    return p;
}

// The time text is "t" plus the time, which lets a test check the order of listed rows by their
// text.
TelvAlarmRecord RecordAt(std::int64_t time, const char* server = "T1", int channel = 2, int type = 101)
{
    TelvAlarmRecord r;
    std::strcpy(r.devid, server);
    r.channel = channel;
    r.type = type;
    r.time = time;
    std::snprintf(r.timeText, sizeof r.timeText, "t%lld", static_cast<long long>(time));
    return r;
}

}  // namespace

TEST(TelvAlarmRecords, APayloadOfTwoBlocksOfThreeItemsGivesFiveTargets)
{
    const QByteArray payload = SyntheticPayload();
    const auto r = BuildTelvAlarmRecord(payload.constData(), std::size_t(payload.size()), "T1", 2, 101, 1000);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->word4, 44);
    EXPECT_EQ(r->word12, 1212);
    EXPECT_EQ(r->regionCount, 2);
    EXPECT_EQ(r->regions[0].v[0], 12);  // h2, h0, h3, h1
    EXPECT_EQ(r->regions[0].v[1], 10);
    EXPECT_EQ(r->regions[0].v[2], 13);
    EXPECT_EQ(r->regions[0].v[3], 11);
    ASSERT_EQ(r->targetCount, 5);
    EXPECT_EQ(r->targets[4].id, 302);  // the sixth item is left out
    EXPECT_FLOAT_EQ(r->targets[0].number, 7.0f);
    EXPECT_EQ(r->targets[0].flag, 0x5A);
    EXPECT_EQ(std::strlen(r->targets[0].text1), 30u);
    EXPECT_STREQ(r->targets[0].text2, "plate");
    // The payload holds "plate" once per item, yet both text2 and text3 are expected to carry it.
    EXPECT_STREQ(r->targets[0].text3, "plate");
    EXPECT_STREQ(r->targets[0].text4, "four");
    EXPECT_EQ(std::strlen(r->targets[0].text5), 254u);

    const QByteArray bytes = EncodeTelvAlarmRecord(*r);
    // The layout is fixed: two 4-byte values, then five targets of 424 bytes from offset 8, so the
    // next field starts at 8 + 5 * 424 = 2128.
    ASSERT_EQ(bytes.size(), 3288);
    auto i32 = [&](int at) {
        std::int32_t v;
        std::memcpy(&v, bytes.constData() + at, 4);
        return v;
    };
    EXPECT_EQ(i32(0), 1212);
    EXPECT_EQ(i32(4), 5);
    EXPECT_EQ(i32(8 + 4 * 424), 302);
    EXPECT_EQ(bytes[8 + 8], char(0x5A));
    EXPECT_EQ(QByteArray(bytes.constData() + 8 + 40), "plate");
    EXPECT_EQ(i32(2128), 1000);
    EXPECT_EQ(i32(2200), 101);
    EXPECT_EQ(i32(2208), 2);
    // Regions take 16 bytes each from 2212, so this is the first value of the second region: h2 of
    // block 3, which is 32.
    EXPECT_EQ(i32(2212 + 16), 32);
    EXPECT_EQ(i32(3236), 44);
    EXPECT_EQ(QByteArray(bytes.constData() + 3240), "T1");
    EXPECT_EQ(i32(3272), 2);
    const QByteArray target = EncodeTelvAlarmTarget(r->targets[1]);
    ASSERT_EQ(target.size(), 424);
    // Comparing encoded bytes rather than fields shows that decoding loses nothing the encoder
    // writes.
    EXPECT_EQ(EncodeTelvAlarmTarget(DecodeTelvAlarmTarget(target.constData())), target);
    EXPECT_EQ(EncodeTelvAlarmRecord(DecodeTelvAlarmRecord(bytes.constData())), bytes);
}

TEST(TelvAlarmRecords, EmptyBlocksGiveNoTargetsAndAShortPayloadIsRefused)
{
    QByteArray payload(qsizetype(P::kSize), '\0');
    const auto r = BuildTelvAlarmRecord(payload.constData(), std::size_t(payload.size()), "T1", 0, 100, 5);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->regionCount, 0);
    EXPECT_EQ(r->targetCount, 0);
    const LogicCommand log = BuildTelvAlarmLog(*r, QStringLiteral("Smoke"), QStringLiteral("Lane"),
                                               QStringLiteral("Cam"), [](const QString& k) { return k; });
    EXPECT_EQ(log.code, LogicReq::LogTelvAlarm);
    EXPECT_STREQ(log.text2, "");
    EXPECT_STREQ(log.logText, "Smoke Device:Lane Channel:Cam");
    // The buffer still has its full size; the length passed in is one byte short, and that alone
    // must cause the refusal.
    EXPECT_FALSE(BuildTelvAlarmRecord(payload.constData(), P::kSize - 1, "T1", 0, 100, 5).has_value());
}

TEST(TelvAlarmRecords, ALoadKeepsAWeekAndNumbersOnFromTheTableSize)
{
    const std::int64_t now = 100 * 86400;
    TelvAlarmTable saved;
    // Age counts in whole days: 7 * 86400 + 86399 = 691199 seconds is still seven days, and one
    // second more makes eight.
    saved.Add(RecordAt(now - 7 * 86400 - 86399));  // seven days old
    saved.Add(RecordAt(now - 8 * 86400));           // eight
    saved.Add(RecordAt(now - 10));
    saved.Add(RecordAt(now - 5, "T2", 0, 102));
    saved.Add(RecordAt(INT64_MIN));  // its age does not fit in 64 bits: far older than a week
    TelvAlarmTable table;
    table.Load(saved.Save(), now);
    EXPECT_EQ(table.Size(), 3u);
    // With -1 for both channel and type, the count covers all of server T1: the seven-day-old
    // record and the one ten seconds old.
    EXPECT_EQ(table.CountOpenAlarms(QStringLiteral("T1"), -1, -1), 2);
    // The key joins server, channel and sequence number. The number is the table's size before the
    // add, 3, not the 5 records that were in the file.
    EXPECT_EQ(table.Add(RecordAt(now)), QStringLiteral("T1|2|3"));
    EXPECT_EQ(table.Find(QStringLiteral("T1|2|3"))->seq, 3);
}

TEST(TelvAlarmRecords, TheCountOfADamagedFileIsCappedBySize)
{
    TelvAlarmTable saved;
    saved.Add(RecordAt(1000));
    saved.Add(RecordAt(1001));
    QByteArray file = saved.Save();
    const std::int32_t lie = 0x7FFFFFFF;
    // The first four bytes of the file are its record count. It now claims far more records than
    // the one whole record left after the cut.
    std::memcpy(file.data(), &lie, 4);
    file.chop(100);  // the second record is cut
    TelvAlarmTable table;
    table.Load(file, 1002);
    EXPECT_EQ(table.Size(), 1u);
    const std::int32_t negative = -5;
    std::memcpy(file.data(), &negative, 4);
    // The table still holds the record of the load before, so a size of 0 also shows that a new
    // load does not keep it.
    table.Load(file, 1002);
    EXPECT_EQ(table.Size(), 0u);
    table.Load(QByteArray("\x01", 1), 1002);
    EXPECT_EQ(table.Size(), 0u);
}

TEST(TelvAlarmRecords, AlarmsBeforeTheLoadAreKeptAfterTheFileRecords)
{
    TelvAlarmTable saved;
    saved.Add(RecordAt(1000));
    TelvAlarmTable table;
    EXPECT_FALSE(table.Loaded());
    table.Add(RecordAt(1005, "T9", 1, 100));
    table.Load(saved.Save(), 1010);
    EXPECT_TRUE(table.Loaded());
    EXPECT_EQ(table.Size(), 2u);
    EXPECT_TRUE(table.Contains(QStringLiteral("T1|2|0")));
    // The early alarm is numbered after the file's single record, so its key ends in 1. Code must
    // not rely on a number given before the load.
    EXPECT_TRUE(table.Contains(QStringLiteral("T9|1|1")));
    EXPECT_EQ(table.CountOpenAlarms(QStringLiteral("T9"), 1, 100), 1);
}

TEST(TelvAlarmRecords, TheIndexCountsAndListsInTimeOrder)
{
    TelvAlarmTable table;
    table.Add(RecordAt(30));
    table.Add(RecordAt(10));
    table.Add(RecordAt(10));  // same second: one index entry, two records
    table.Add(RecordAt(20, "T1", 2, 102));
    EXPECT_EQ(table.Size(), 4u);
    EXPECT_EQ(table.CountOpenAlarms(QStringLiteral("T1"), 2, 101), 2);
    EXPECT_EQ(table.CountOpenAlarms(QStringLiteral("T1"), -1, -1), 3);
    // The -1 values work as a pair: with a real type beside it, channel -1 matches nothing.
    EXPECT_EQ(table.CountOpenAlarms(QStringLiteral("T1"), -1, 101), 0);
    EXPECT_EQ(table.CountOpenAlarms(QStringLiteral("T2"), 2, 101), 0);
    const auto rows = table.ListOf(QStringLiteral("T1"), 2, 101);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].timeText, QStringLiteral("t10"));
    // The records got numbers 0 to 3 in the order added. Numbers 1 and 2 share time 10, and the
    // later one stands in the list.
    EXPECT_EQ(rows[0].seq, 2);
    EXPECT_EQ(rows[1].timeText, QStringLiteral("t30"));
}

TEST(TelvAlarmRecords, TheFileIsReadNoFurtherThanItsCountAndNotAtAllOverItsLimit)
{
    QTemporaryDir dir;
    // The temporary directory starts out empty, so the first read must create the folders on this
    // path as well as the file.
    const QString path = dir.filePath(QStringLiteral("Alarm/u/s_u.telv"));
    QByteArray bytes;
    ASSERT_TRUE(ReadTelvRecordFile(path, bytes));  // a missing file is created empty
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));

    TelvAlarmTable saved;
    saved.Add(RecordAt(1000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(saved.Save() + QByteArray(1 << 20, 'x'));  // bytes beyond the records counted
    file.close();
    ASSERT_TRUE(ReadTelvRecordFile(path, bytes));
    EXPECT_EQ(bytes, saved.Save());

    // Over the limit (a sparse file): refused before anything is read.
    ASSERT_TRUE(file.resize(kTelvRecordFileMaxBytes + 1));
    EXPECT_FALSE(ReadTelvRecordFile(path, bytes));
    // The array held a record before this call, so a refusal has to empty it and not just return
    // false.
    EXPECT_TRUE(bytes.isEmpty());
}
