// The records of the remote pages: storing a reply's batch, choosing a record for a time,
// position in percent and the minute map; and the byte layout of every request and log record
// the remote playback page sends.

#include "playback/PlaybackRecords.h"
#include "playback/PlaybackRequests.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Seconds for a local clock time in January 2024. CTime reads the parts in the machine's time
// zone, so results built on At are compared with other At values and never with literal seconds,
// which would hold in one zone only.
std::int64_t At(int day, int h, int m, int s = 0) { return CTime(2024, 1, day, h, m, s).GetTime(); }

// Times are narrowed to DWORD, as the record stores them. The memset comes first so that strncpy,
// which stops one byte short of the field, leaves a terminating zero, and so that bytes not set
// here are equal between items.
RemoteRecordItem Item(std::int64_t start, std::int64_t end, int type = RecordType::Normal, int length = 100,
                      const char* name = "f.dav")
{
    RemoteRecordItem r;
    std::memset(&r, 0, sizeof r);
    r.source = RecordSource::Device;
    r.recordType = BYTE(type);
    r.startTime = DWORD(start);
    r.endTime = DWORD(end);
    std::strncpy(r.fileName, name, sizeof r.fileName - 1);
    r.fileLength = length;
    // A marker deep inside the opaque bytes; the batch test looks for it to see that storing
    // carries them over unchanged.
    r.opaque[43] = 0x5A;
    return r;
}

// Sends the items through StoreRecordBatch, so they get ids, kinds and the stored order just as a
// reply's records do. The query start of 0 keeps records that began or ended before the window's
// day.
PlaybackWindowState Window(std::vector<RemoteRecordItem> items, int day = 15)
{
    PlaybackWindowState w;
    StoreRecordBatch(w, items.data(), int(items.size()), 3, "101", 0, DayIndexOf(At(day, 0, 0)));
    return w;
}

// Reads by byte offset, not by member name, so a field that moves inside the record fails a test
// even if the builders and readers still agree with each other. memcpy avoids alignment and
// aliasing trouble at any offset.
template <typename T>
T Field(const LogicRecord& r, std::size_t offset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, sizeof v);
    return v;
}

struct Expected {
    std::size_t offset;
    int width;            // 2, 4 or 8
    std::int64_t value;
};

// Expected values are cut to the field's width before comparing: 2-byte fields compare as
// unsigned, so 65534 stays 65534, and 4-byte ones as signed. A width other than 2 or 4 is read as
// 8 bytes.
void ExpectFields(const LogicRecord& r, const std::vector<Expected>& fields)
{
    for (const Expected& f : fields) {
        SCOPED_TRACE(testing::Message() << "offset " << f.offset);
        switch (f.width) {
        case 2: EXPECT_EQ(Field<std::uint16_t>(r, f.offset), std::uint16_t(f.value)); break;
        case 4: EXPECT_EQ(Field<std::int32_t>(r, f.offset), std::int32_t(f.value)); break;
        default: EXPECT_EQ(Field<std::int64_t>(r, f.offset), f.value); break;
        }
    }
}

}  // namespace

TEST(PlaybackRecordBatch, RepeatsAreDroppedDifferentLengthsKeptAndOrderStable)
{
    PlaybackWindowState w;
    const int day = DayIndexOf(At(15, 0, 0));
    // "b" and "c" start together and "a", the earliest, arrives second. The expected order a, b, c
    // needs a sort by start that leaves equal starts in arrival order.
    const RemoteRecordItem first[] = {Item(At(15, 10, 0), At(15, 10, 30), RecordType::Normal, 100, "b"),
                                      Item(At(15, 9, 0), At(15, 9, 30), RecordType::Motion, 100, "a"),
                                      Item(At(15, 10, 0), At(15, 10, 5), RecordType::Motion, 100, "c")};
    StoreRecordBatch(w, first, 3, 3, "101", 0, day);
    // The second batch repeats "c" (after another record of the same start), changes only the
    // length of "a" and brings a record that ended before the query's start.
    const RemoteRecordItem second[] = {Item(At(15, 10, 0), At(15, 10, 5), RecordType::Motion, 100, "c"),
                                       Item(At(15, 9, 0), At(15, 9, 30), RecordType::Motion, 101, "a"),
                                       Item(At(14, 22, 0), At(14, 22, 30))};
    // Taken before the second batch, because storing that batch renumbers the rows already listed.
    const int oldId = w.m_Records[0].itemId;
    // The query now starts at midnight of the 15th, so the record that ended at 22:30 on the 14th
    // is dropped. With the repeated "c" gone too, 3 + 3 incoming records leave 4.
    StoreRecordBatch(w, second, 3, 3, "101", At(15, 0, 0), day);

    ASSERT_EQ(w.m_Records.size(), 4u);
    EXPECT_STREQ(w.m_Records[0].record.fileName, "a");
    // Both "a" records start at 9:00; the one of length 100 was stored first and stays in front of
    // the newcomer of length 101.
    EXPECT_EQ(w.m_Records[0].record.fileLength, 100);
    EXPECT_STREQ(w.m_Records[1].record.fileName, "a");
    EXPECT_EQ(w.m_Records[1].record.fileLength, 101);
    EXPECT_STREQ(w.m_Records[2].record.fileName, "b");
    EXPECT_STREQ(w.m_Records[3].record.fileName, "c");
    EXPECT_EQ(w.m_Records[3].kind, TimeSectionKind::Motion);
    EXPECT_EQ(w.m_Records[2].kind, TimeSectionKind::Normal);
    EXPECT_EQ(w.m_Records[3].record.opaque[43], 0x5A);
    // New ids for everything: the old row's id finds nothing.
    EXPECT_EQ(FindRecordById(w, oldId), -1);
    for (const PlaybackRecordItem& item : w.m_Records) {
        EXPECT_EQ(item.progress, RecordProgress::Listed);
        EXPECT_EQ(item.channel, 3);
        EXPECT_STREQ(item.deviceId, "101");
    }
    EXPECT_EQ(w.nState, PlaybackState::Listed);
    EXPECT_EQ(w.nDayIndex, day);
}

TEST(PlaybackRecordBatch, AnEmptyBatchListsNothingAndResetEmptiesTheWindow)
{
    PlaybackWindowState w;
    // A null pointer is allowed together with a count of 0.
    StoreRecordBatch(w, nullptr, 0, 1, "103", 0, 8780);
    EXPECT_TRUE(w.m_Records.empty());
    // The fallback to the first record has nothing to fall back on in an empty list, so the result
    // is -1 and callers must check it before indexing.
    EXPECT_EQ(FindRecordByIdOrFirst(w, 5), -1);
    w = Window({Item(At(15, 1, 0), At(15, 2, 0))});
    w.nSpeed = 12;
    w.nRecordId = 9;
    ResetWindowState(w);
    EXPECT_TRUE(w.m_Records.empty());
    EXPECT_EQ(w.nState, PlaybackState::Idle);
    EXPECT_EQ(w.nSpeed, PlaybackSpeed::Normal);
    EXPECT_EQ(w.nRecordId, 0);
}

TEST(PlaybackRecordChoice, RecordsByTimeAcrossMidnightAndByKind)
{
    // The window's day is the 15th; the first record began the evening before.
    PlaybackWindowState w = Window({Item(At(14, 23, 30), At(15, 0, 29, 59)),
                                    Item(At(15, 0, 30), At(15, 0, 59, 59)),
                                    Item(At(15, 1, 10), At(15, 1, 12), RecordType::Motion),
                                    Item(At(15, 8, 0), At(15, 8, 30))});
    // Expected indexes into m_Records for the three searches, with -1 for no match. orNextTime is
    // the time the last search leaves in its in-out argument: moved to the matching record's day,
    // or set to the record's start when it lies ahead. At 01:05, between records, it jumps to
    // 01:10.
    struct Row {
        const char* what;
        std::int64_t t;
        int containing, atOrAfter, orNext;
        std::int64_t orNextTime;
    } rows[] = {
        // 00:10 of any day is read on the record's own day: the evening record holds it.
        {"after midnight", At(15, 0, 10), 0, 1, 0, At(15, 0, 10)},
        {"the same clock on another day", At(20, 0, 10), 0, 1, 0, At(15, 0, 10)},
        {"in the second file", At(15, 0, 45), 1, 2, 1, At(15, 0, 45)},
        {"between records", At(15, 1, 5), -1, 2, 2, At(15, 1, 10)},
        {"after every record", At(15, 9, 0), -1, -1, -1, At(15, 9, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FindRecordContaining(w, row.t, true), row.containing);
        EXPECT_EQ(FindRecordAtOrAfter(w, row.t, true), row.atOrAfter);
        // FindRecordContainingOrNext writes through this argument, so each row's time is copied
        // first and the result is checked afterwards.
        std::int64_t t = row.t;
        EXPECT_EQ(FindRecordContainingOrNext(w, t, true), row.orNext);
        EXPECT_EQ(t, row.orNextTime);
    }
    // Without the adjustment each record is compared with the time itself.
    EXPECT_EQ(FindRecordContaining(w, At(20, 0, 10), false), -1);

    std::int64_t earliest = 0;
    ASSERT_TRUE(EarliestRecordStart(w, earliest));
    EXPECT_EQ(earliest, At(15, 0, 0));  // the evening record enters the day at midnight

    // With a day index of -1 the searches that adjust the day have no day to work on and find
    // nothing, although the records are still listed and 00:45 lies inside the second one.
    PlaybackWindowState none = w;
    none.nDayIndex = -1;
    std::int64_t t = At(15, 0, 45);
    EXPECT_EQ(FindRecordContaining(none, t, true), -1);
    EXPECT_EQ(FindRecordContainingOrNext(none, t, true), -1);
}

TEST(PlaybackRecordChoice, AFollowingRecordSeenFirstWinsUnlessTheContainingOneRanksHigher)
{
    // Not in start order, as a list handed over by another page may be.
    PlaybackWindowState w = Window({Item(At(15, 10, 0), At(15, 10, 30))});
    // A copy of the stored record, so the id has to be changed as well to keep the two rows
    // distinct. It runs from 10:20 to 10:25, inside the other's 10:00 to 10:30, and is put in
    // front of it.
    PlaybackRecordItem later = w.m_Records[0];
    later.record.startTime = DWORD(At(15, 10, 20));
    later.record.endTime = DWORD(At(15, 10, 25));
    later.kind = TimeSectionKind::Normal;
    later.itemId = 77;
    w.m_Records.insert(w.m_Records.begin(), later);

    std::int64_t t = At(15, 10, 10);
    EXPECT_EQ(FindRecordContainingOrNext(w, t, true), 0);  // equal kinds: the following one
    EXPECT_EQ(t, At(15, 10, 20));

    // Only the row's kind changes, not the record type inside it, so the ranking works on the kind
    // stored with the row.
    w.m_Records[1].kind = TimeSectionKind::Alarm;
    t = At(15, 10, 10);
    EXPECT_EQ(FindRecordContainingOrNext(w, t, true), 1);  // the containing one ranks higher
    EXPECT_EQ(t, At(15, 10, 10));
}

TEST(PlaybackRecordChoice, PercentAndTimeFromPercent)
{
    PlaybackWindowState w = Window({Item(1000, 1100), Item(2000, 2000)});
    const int id = w.m_Records[0].itemId;
    const int zeroSpan = w.m_Records[1].itemId;
    // 1029 is 29 seconds into a span of 100, yet 28 is expected: in double arithmetic 0.29 * 100
    // comes out just below 29 and truncation gives 28. Exact integer arithmetic would give 29 and
    // break this row. An unknown id gives 0, and a record of zero length gives 0 at its time and
    // 100 after it.
    struct Row {
        int itemId;
        std::int64_t t;
        int percent;
    } rows[] = {{id, 1029, 28}, {id, 1000, 0}, {id, 1100, 100}, {id, 900, 0}, {id, 1500, 100},
                {zeroSpan, 2000, 0}, {zeroSpan, 2001, 100}, {12345, 1050, 0},
                // A reported time far off the record stays at the ends.
                {zeroSpan, 2000 + 0xFFFFFFFFLL, 100}, {id, -0xFFFFFFFFLL, 0}};
    // The far-off rows need the clamp before any narrowing: 2000 + 0xFFFFFFFF cut to 32 bits is
    // 1999, which lies before the start and would give 0 instead of 100.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        EXPECT_EQ(PositionPercent(w, row.itemId, row.t), row.percent);
    }
    std::int64_t t = 0;
    // 1000 + 28% of 100 is 1028, so the trip from time to percent and back is not exact: 1029
    // became 28 above and returns as 1028.
    ASSERT_TRUE(TimeFromPercent(w, id, 28, t));
    EXPECT_EQ(t, 1028);
    ASSERT_TRUE(TimeFromPercent(w, zeroSpan, 50, t));
    EXPECT_EQ(t, 2000);
    // An unknown id is reported by the return value here, while PositionPercent answers it with a
    // plain 0.
    EXPECT_FALSE(TimeFromPercent(w, 12345, 50, t));
}

TEST(PlaybackRecordChoice, MinuteMapKeepsTheHigherKindAndTheDaysEnds)
{
    PlaybackWindowState w = Window({Item(At(14, 23, 50), At(15, 0, 2, 30)),           // from yesterday
                                    Item(At(15, 23, 59), At(15, 23, 59, 40)),        // the last minute
                                    Item(At(15, 23, 0), At(16, 1, 0)),               // into tomorrow
                                    Item(At(15, 12, 0), At(15, 12, 10)),
                                    Item(At(15, 12, 5), At(15, 12, 6), RecordType::External),
                                    Item(At(16, 5, 0), At(16, 6, 0))});              // shown by its clock
    // The map is indexed by minute of the day, hour * 60 + minute, from 0 to 1439. A minute
    // touched by a record counts as a whole: the end at 00:02:30 still marks minute 2.
    const MinuteMap map = BuildMinuteMap(w);
    EXPECT_EQ(map[0], TimeSectionKind::Normal);
    EXPECT_EQ(map[2], TimeSectionKind::Normal);
    // The record running to 01:00 tomorrow must stop at minute 1439; if it wrapped round to the
    // day's start, minute 3 would be marked.
    EXPECT_EQ(map[3], TimeSectionKind::None);
    EXPECT_EQ(map[12 * 60 + 4], TimeSectionKind::Normal);
    EXPECT_EQ(map[12 * 60 + 5], TimeSectionKind::Alarm);
    // The external record from 12:05 to 12:06 marks minutes 725 and 726 over the normal one. The
    // end minute is included, and the normal kind shows again from 727.
    EXPECT_EQ(map[12 * 60 + 6], TimeSectionKind::Alarm);
    EXPECT_EQ(map[12 * 60 + 7], TimeSectionKind::Normal);
    EXPECT_EQ(map[1439], TimeSectionKind::Normal);
    EXPECT_EQ(map[5 * 60 + 30], TimeSectionKind::Normal);
    EXPECT_EQ(map[4 * 60 + 30], TimeSectionKind::None);

    w.nDayIndex = -1;
    const MinuteMap none = BuildMinuteMap(w);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](BYTE b) { return b == 0; }));
}

TEST(PlaybackRecordTexts, SpeedTextsAndKinds)
{
    EXPECT_EQ(SpeedText(6), QStringLiteral(" MIN"));
    EXPECT_EQ(SpeedText(9), QStringLiteral(" -2X"));
    EXPECT_EQ(SpeedText(10), QStringLiteral(" single"));
    EXPECT_EQ(SpeedText(11), QStringLiteral(" 2X"));
    EXPECT_EQ(SpeedText(14), QStringLiteral(" MAX"));
    EXPECT_TRUE(SpeedText(100).isEmpty());
    // Pairs of record type and the section kind it maps to; several types share kind 1.
    const int kinds[][2] = {{1, 1}, {2, 5}, {3, 4}, {4, 1}, {5, 2}, {6, 3}, {7, 1}, {8, 1}, {9, 1}};
    for (const auto& k : kinds)
        EXPECT_EQ(RecordTypeKind(k[0]), k[1]) << k[0];
    EXPECT_STREQ(RecordSourceKey(3), "Center");
    EXPECT_STREQ(RecordSourceKey(4), "");
    EXPECT_STREQ(RecordTypeKey(9), "normal");
    // The two lookups differ for type 9: RecordTypeKey gives the normal key, while the log key
    // stays empty.
    EXPECT_STREQ(RecordTypeLogKey(9), "");
}

TEST(PlaybackRequests, RecordQueryBytesAndItsDayLimit)
{
    RecordQuery q;
    q.sequence = 4321;
    q.dayIndex = 8780;
    q.source = RecordSource::Center;
    q.type = RecordType::Card;
    q.channel = 7;
    q.start = 1705276800;
    q.end = 1705363199;
    q.deviceId = "101";
    const std::optional<LogicCommand> cmd = BuildRecordQuery(q);
    ASSERT_TRUE(cmd);
    // The word at offset 6 packs the day index above two page bits: 8780 * 4 + 1 = 35121 is day
    // 8780, page 1. Sixteen bits leave at most 14 for the day, as 16383 * 4 + 3 = 65535, which is
    // why the day needs a limit. Start and end share the eight bytes from 32 as two 4-byte values.
    ExpectFields(*cmd, {{0, 4, 501}, {4, 2, 4321}, {6, 2, 8780 * 4 + 1}, {8, 2, 3}, {10, 2, 5}, {12, 4, 7},
                        {16, 4, 0}, {32, 4, 1705276800}, {36, 4, 1705363199}, {40, 8, 0}});
    EXPECT_STREQ(cmd->deviceId, "101");
    EXPECT_EQ(cmd->logText[0], 0);

    q.dayIndex = kMaxRecordQueryDay;
    EXPECT_TRUE(BuildRecordQuery(q));
    q.dayIndex = kMaxRecordQueryDay + 1;   // would run into the page bits' neighbour
    EXPECT_FALSE(BuildRecordQuery(q));
    q.dayIndex = -1;
    EXPECT_FALSE(BuildRecordQuery(q));
}

TEST(PlaybackRequests, PlaybackRequestBytes)
{
    const RemoteRecordItem rec = Item(1705300000, 1705301799);
    const LogicCommand start = BuildStartPlayback(65534, 777, HWND(0x10020), 5, 1705300100, "101", rec);
    // The item id is a 2-byte word at offset 6 here, behind the sequence number at 4. The sequence
    // 65534 fits only if that word is treated as unsigned.
    ExpectFields(start, {{0, 4, 502}, {4, 2, 65534}, {6, 2, 777}, {8, 4, 0x10020}, {12, 4, 5}, {32, 8, 0},
                         {40, 8, 1705300100}});
    EXPECT_STREQ(start.deviceId, "101");
    // The whole record travels in text2 as raw bytes, so for this request the field must not be
    // handled as a string.
    EXPECT_EQ(std::memcmp(start.text2, &rec, sizeof rec), 0);

    // Unlike the start request, these three carry no sequence: the item id takes all four bytes at
    // offset 4. The time at offset 12 is used by seek and is 0 for pause and stop.
    const struct {
        LogicCommand cmd;
        UINT code;
        int time;
    } small[] = {{BuildPausePlayback(777, HWND(0x10020)), 503, 0},
                 {BuildStopPlayback(777, HWND(0x10020)), 504, 0},
                 {BuildSeekPlayback(777, HWND(0x10020), 1705300500), 505, 1705300500}};
    for (const auto& s : small) {
        SCOPED_TRACE(s.code);
        ExpectFields(s.cmd, {{0, 4, s.code}, {4, 4, 777}, {8, 4, 0x10020}, {12, 4, s.time}, {32, 8, 0}});
        EXPECT_EQ(s.cmd.deviceId[0], 0);
    }

    const std::optional<LogicCommand> record = BuildStartPlaybackRecord(HWND(0x10020), 30, QStringLiteral("/r/a.dav"));
    ASSERT_TRUE(record);
    ExpectFields(*record, {{0, 4, 507}, {8, 4, 0x10020}, {40, 8, 30}});
    EXPECT_STREQ(record->deviceId, "/r/a.dav");
    // A path of 256 characters is refused as a whole and 255 is the longest accepted, leaving room
    // for the terminating zero. Log texts, by contrast, are cut to fit.
    EXPECT_FALSE(BuildStartPlaybackRecord(HWND(0x10020), 30, QString(256, QLatin1Char('x'))));
    EXPECT_TRUE(BuildStartPlaybackRecord(HWND(0x10020), 30, QString(255, QLatin1Char('x'))));
    ExpectFields(BuildStopPlaybackRecord(HWND(0x10020)), {{0, 4, 508}, {8, 4, 0x10020}, {40, 8, 0}});
}

TEST(PlaybackRequests, OperationLogBytes)
{
    LogicNotify reply;
    std::memset(&reply, 0, sizeof reply);
    reply.code = 501;
    SetRecordWords(reply, 44, WORD(8780 * 4 + 1));
    // A failure code. The log record holds only 0 for success or 1 for failure at offset 8, so the
    // code itself does not reach that field.
    reply.param1 = 0x81000005;
    reply.param2 = 7;
    SetRecordRange(reply, 1705276800, 1705363199);
    SetRecordReplyTail(reply, RecordType::Motion, 0);
    std::strcpy(reply.deviceId, "101");
    const LogicCommand query = BuildRecordQueryLog(reply, 12, QStringLiteral("q"));
    ExpectFields(query, {{0, 4, 1037}, {8, 4, 1}, {12, 4, 3}, {16, 4, 12}, {32, 8, 7}, {40, 4, 1705276800},
                         {44, 4, 1705363199}});
    EXPECT_STREQ(query.deviceId, "101");
    EXPECT_STREQ(query.logText, "q");

    const LogicCommand started = BuildPlaybackLog(true, 0, 7, 0x10044, "101", QStringLiteral("ch07.dav"), QStringLiteral("s"));
    // Playback logs put the channel at offset 12 and leave 32 at zero, while the query, recording
    // and capture logs put it at 32.
    ExpectFields(started, {{0, 4, 1030}, {8, 4, 0}, {12, 4, 7}, {16, 4, 0x10044}, {32, 8, 0}});
    EXPECT_STREQ(started.text2, "ch07.dav");
    // The first argument chooses between the started and stopped codes, 1030 and 1031; the second
    // is a result code, where 5 is logged as 1.
    ExpectFields(BuildPlaybackLog(false, 5, 7, 0, "101", QString(), QString()), {{0, 4, 1031}, {8, 4, 1}});

    for (const bool start : {true, false}) {
        const LogicCommand rec = BuildPlaybackRecordLog(start, 7, 1705300000, "101", QStringLiteral("r"));
        ExpectFields(rec, {{0, 4, start ? 1039 : 1040}, {8, 4, 0}, {12, 4, 2}, {16, 4, 0}, {32, 8, 7},
                           {40, 8, 1705300000}});
    }
    // Here the first argument is success itself, so false becomes 1 at offset 8, the opposite
    // sense to the result code that BuildPlaybackLog takes.
    ExpectFields(BuildCaptureLog(false, 7, 1705300000, "101", QString()),
                 {{0, 4, 1038}, {8, 4, 1}, {12, 4, 2}, {32, 8, 7}, {40, 8, 1705300000}});

    // A long text is cut to the field on a character boundary.
    const LogicCommand longText = BuildCaptureLog(true, 1, 0, "1", QString(300, QChar(0x4E2D)));
    EXPECT_LT(std::strlen(longText.logText), LOGIC_TEXT_FIELD);
    // This character takes three bytes in UTF-8, so a length that divides by 3 means the cut did
    // not split one.
    EXPECT_EQ(std::strlen(longText.logText) % 3, 0u);
}

TEST(PlaybackRequests, LogTextsJoinTheirPartsWithoutSeparators)
{
    EXPECT_EQ(RecordQueryLogText(0, QStringLiteral("HQ"), QStringLiteral("Lobby"), RecordType::External,
                                 At(15, 0, 0), At(15, 23, 59, 59), 3, {}),
              QStringLiteral("record querySuccess Device:HQ Channel:Lobby RecordType:Alarm Record "
                             "StartTime:2024-01-15-00-00-00 EndTime:2024-01-15-23-59-59 RecordNum:3"));
    // The arguments are start or stop, then a result code: false with 1 gives "StopPlaybackFail".
    // CaptureLogText below takes a success flag instead.
    EXPECT_EQ(PlaybackLogText(false, 1, QStringLiteral("HQ"), QStringLiteral("Lobby"), QStringLiteral("a.dav"), {}),
              QStringLiteral("StopPlaybackFail Device:HQ Channel:Lobby RecordFileName:a.dav"));
    EXPECT_EQ(PlaybackRecordLogText(true, QStringLiteral("/r/a.dav"), {}),
              QStringLiteral("Start RecordSuccess Path:/r/a.dav"));
    EXPECT_EQ(CaptureLogText(false, QStringLiteral("/p/a.bmp"), {}), QStringLiteral("CatchPICFail Path:/p/a.bmp"));
}

TEST(PlaybackRequests, RepliesAreReadFromTheirFields)
{
    LogicNotify n;
    std::memset(&n, 0, sizeof n);
    // 8780 * 4 + 2 = 35122; the low two bits give page 2 and the rest, shifted right by two, gives
    // day 8780.
    SetRecordWords(n, 65534, WORD(8780 * 4 + 2));
    n.param1 = 0;
    n.param2 = 4;
    // Just a number, not a real address: the reader may hand it on but must not follow it.
    n.payload = 0x10080;
    SetRecordRange(n, 100, 200);
    SetRecordReplyTail(n, 6, 64);
    const RecordQueryReply r = ReadRecordQueryReply(n);
    EXPECT_EQ(r.sequence, 65534);
    EXPECT_EQ(r.page, 2);
    EXPECT_EQ(r.dayIndex, 8780);
    EXPECT_EQ(r.channel, 4);
    EXPECT_EQ(r.items, 0x10080u);
    EXPECT_EQ(r.start, 100u);
    EXPECT_EQ(r.end, 200u);
    EXPECT_EQ(r.type, 6);
    EXPECT_EQ(r.count, 64);

    // Cleared again so that nothing left from the query reply can satisfy the playback checks.
    std::memset(&n, 0, sizeof n);
    SetRecordWords(n, 31, 900);
    n.param1 = 1;
    n.param2 = 1705300005;
    n.value1 = 0x10020;
    // Progress, start and stop replies use the same fields differently. Progress has the item id
    // in the second word, the time in param2 and the window handle in value1.
    const PlaybackReply progress = ReadProgressReply(n);
    EXPECT_EQ(progress.itemId, 900);
    EXPECT_EQ(progress.subCode, 1);
    EXPECT_EQ(progress.time, 1705300005u);
    EXPECT_EQ(progress.play, HWND(0x10020));
    const PlaybackReply start = ReadStartReply(n);
    EXPECT_EQ(start.sequence, 31);
    EXPECT_EQ(start.itemId, 900);
    // A stop reply has its item id in source, and both stop and pause replies have the window
    // handle in param2, the field where progress keeps its time. Using the wrong reader would
    // therefore turn a time into a handle.
    n.source = 901;
    n.param2 = 0x10024;
    EXPECT_EQ(ReadStopReply(n).itemId, 901);
    EXPECT_EQ(ReadStopReply(n).play, HWND(0x10024));
    EXPECT_EQ(ReadPauseReply(n).play, HWND(0x10024));
}
