// The alarm log files: the line format, the pending records from start to confirmation and
// end, the day file of a record, the flush at exit, a failed append written later, and the
// search's parser reading the lines back.
#include "alarm/AlarmLogRecord.h"
#include "alarm/AlarmRecordSearch.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "tests/support/ClientFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <ctime>

using testsupport::ClientFixture;
using testsupport::ClientOptions;

namespace {

// Local time in seconds. The tm fields count years from 1900 and months from 0, so 2011 and 5
// become 111 and 4. With tm_isdst at -1 mktime works out daylight saving itself, so the dates in
// file names and lines match in whatever time zone the tests run.
std::int64_t Local(int y, int mo, int d, int h, int mi, int s)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Copies at most width - 1 characters and doesn't touch the last byte, so a field must already
// hold a zero there for a long text to end properly.
void Put(char* field, std::size_t width, const char* text) { std::strncpy(field, text, width - 1); }

// The sample most tests start from: device A1, channel 3, motion (type 3), started at 10:00:05 on
// 3 May 2011, with one linked camera in window 1. It has neither an end nor a confirmation; tests
// that need them set them.
AlarmLogRecord GateMotion()
{
    AlarmLogRecord r;
    Put(r.devid, sizeof r.devid, "A1");
    Put(r.devname, sizeof r.devname, "Gate NVR");
    Put(r.chlname, sizeof r.chlname, "Cam 3");
    Put(r.depname, sizeof r.depname, "North");
    r.channel = 3;
    r.type = 3;
    r.appear = Local(2011, 5, 3, 10, 0, 5);
    AlarmLogLink link;
    link.window = 1;
    Put(link.devid, sizeof link.devid, "B7");
    Put(link.devname, sizeof link.devname, "Lobby");
    Put(link.chlname, sizeof link.chlname, "Cam 1");
    Put(link.depname, sizeof link.depname, "North");
    Put(link.manufacturer, sizeof link.manufacturer, "dahua");
    link.chlindex = 1;
    r.links.push_back(link);
    return r;
}

// Finds confirmed records of device A1 within one day. The end is inclusive, hence 86399, one
// second less than the 86400 of a full day. A stateFilter of 0 asks for unconfirmed records
// instead.
AlarmSearchQuery WholeDay(std::int64_t day)
{
    AlarmSearchQuery q;
    q.subjectKind = kSearchDevice;
    q.subjectId = "A1";
    q.stateFilter = 1;
    q.begin = day;
    q.end = day + 86399;
    return q;
}

// Gives each test its own client directory, a login of user "op" on server "srv", and a book using
// those names. English is set because the lines hold type words such as "Motion Detect". The book
// is constructed from names, so names has to be declared first.
class AlarmLogTest : public ::testing::Test {
protected:
    ClientFixture client{ClientOptions{.language = QStringLiteral("English")}};
    AlarmLogNames names;
    AlarmLogBook book{names};

    void SetUp() override
    {
        names.SetSource([](QString& user, QString& server) {
            user = QStringLiteral("op");
            server = QStringLiteral("srv");
            // True reports that a login exists; FlushWithoutALoginWritesNothing returns false here
            // to get the opposite.
            return true;
        });
    }
    QByteArray DayFile(const char* date)
    {
        // User and server of the fixture's login make up both the folder and the file name, so
        // 2011-05-03 is read from Alarm/op/srv_op_2011-05-03.txt. Tests take an empty result as no
        // line written.
        return client.dir().readFile(QStringLiteral("Alarm/op/srv_op_%1.txt").arg(QLatin1String(date)));
    }
};

}  // namespace

TEST_F(AlarmLogTest, ExampleLineIsWrittenByteForByte)
{
    AlarmLogRecord r = GateMotion();
    r.disappear = Local(2011, 5, 3, 10, 0, 35);
    r.confirm = Local(2011, 5, 3, 10, 2, 0);
    QFile golden(testsupport::SourcePath(QStringLiteral("tests/fixtures/alarm/log/example-line.txt")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Compares the converted bytes rather than the text, so separators, line end and encoding all
    // have to match the fixture file.
    EXPECT_EQ(WideToAnsi(FormatAlarmLogLine(r)), golden.readAll());
}

// The separator is the two characters "/t", not a tab. Four fields for links close the line, one
// for each window, and an unused window leaves its field empty.
TEST_F(AlarmLogTest, LinkFieldsFollowTheirWindowNumbers)
{
    AlarmLogRecord r = GateMotion();
    r.links.clear();
    EXPECT_TRUE(FormatAlarmLogLine(r).endsWith(QStringLiteral("/t/t/t\r\n")));
    AlarmLogLink fourth = GateMotion().links[0];
    // The record's sole link sits in window 4, so it must land in the last field behind three
    // empty ones, not move up to the first.
    fourth.window = 4;
    r.links.push_back(fourth);
    EXPECT_TRUE(FormatAlarmLogLine(r).endsWith(QStringLiteral("/t/t/tLobby(B7)&Cam 1(1)&North&dahua\r\n")));
    r.type = 100;  // a Telv type has no word in the file
    EXPECT_EQ(FormatAlarmLogLine(r).split(QStringLiteral("/t"))[3], QString());
}

TEST_F(AlarmLogTest, ALineIsWrittenOnceItHasEndedAndBeenConfirmedInEitherOrder)
{
    const QString key = MakeAlarmLogKey("A1", 3, 3);
    EXPECT_EQ(key, QStringLiteral("A1&3&3"));
    AlarmLogRecord r = GateMotion();
    book.Start(r);
    book.End(key, r.appear + 30);
    // Ended but not confirmed: nothing may reach the file yet.
    EXPECT_TRUE(DayFile("2011-05-03").isEmpty());
    // A confirmation names the record by its start time, while an end carries just the key and its
    // own time.
    book.Confirm(key, r.appear, r.appear + 115);
    EXPECT_EQ(DayFile("2011-05-03").count("\r\n"), 1);
    EXPECT_TRUE(book.Pending(key).empty());

    // Confirmed first, the line waits for the end.
    r.appear += 1000;
    book.Start(r);
    book.Confirm(key, r.appear, r.appear + 5);
    EXPECT_EQ(DayFile("2011-05-03").count("\r\n"), 1);
    book.End(key, r.appear + 9);
    EXPECT_EQ(DayFile("2011-05-03").count("\r\n"), 2);
    // The entry of a key stays when its list empties; unknown keys change nothing.
    EXPECT_EQ(book.AllPending().count(key), 1u);
    // Neither call has a record to act on: the first key was never started, and the second has no
    // pending record that began at 1.
    book.End(QStringLiteral("X&0&1"), 5);
    book.Confirm(key, 1, 5);
}

TEST_F(AlarmLogTest, TwoAlarmsOfOneKeyTakeTheirEndsInOrderAndConfirmationsByStart)
{
    const QString key = MakeAlarmLogKey("A1", 3, 3);
    AlarmLogRecord first = GateMotion();
    AlarmLogRecord second = GateMotion();
    second.appear = first.appear + 10;
    book.Start(first);
    book.Start(second);
    // An end doesn't say which alarm it belongs to, so it goes to the oldest pending one without
    // an end. The first alarm started at T and the second at T + 10; this end at T + 20 must land
    // on the first.
    book.End(key, first.appear + 20);
    ASSERT_EQ(book.Pending(key).size(), 2u);
    EXPECT_EQ(book.Pending(key)[0].disappear, first.appear + 20);
    EXPECT_EQ(book.Pending(key)[1].disappear, 0);
    // Picks the second alarm by its start, although the first is older and also unconfirmed.
    book.Confirm(key, second.appear, second.appear + 30);
    EXPECT_EQ(book.Pending(key).size(), 2u);  // the second has no end yet
    // The first alarm already has its end, so this one goes to the second, which is now complete
    // and leaves the list. The first stays, still waiting for its confirmation.
    book.End(key, second.appear + 40);
    ASSERT_EQ(book.Pending(key).size(), 1u);
    EXPECT_EQ(book.Pending(key)[0].appear, first.appear);
}

// The alarm starts at 23:59:50 and both its end and its confirmation fall on 4 May. The line must
// still go to the file of 3 May, and no file for 4 May may appear.
TEST_F(AlarmLogTest, ARecordAcrossMidnightGoesToItsStartDay)
{
    AlarmLogRecord r = GateMotion();
    r.appear = Local(2011, 5, 3, 23, 59, 50);
    book.Start(r);
    const QString key = MakeAlarmLogKey("A1", 3, 3);
    book.End(key, Local(2011, 5, 4, 0, 0, 10));
    book.Confirm(key, r.appear, Local(2011, 5, 4, 0, 1, 0));
    EXPECT_EQ(DayFile("2011-05-03").count("\r\n"), 1);
    EXPECT_FALSE(QFile::exists(client.dir().file(QStringLiteral("Alarm/op/srv_op_2011-05-04.txt"))));
}

TEST_F(AlarmLogTest, FlushWritesPendingRecordsWithTenSeparatorsAndKeepsThem)
{
    book.Start(GateMotion());
    book.Flush();
    const QByteArray line = DayFile("2011-05-03");
    // Ten separators make eleven fields: device, channel, department, type, three times and four
    // links. The count holds although this record has neither end nor confirmation.
    EXPECT_EQ(line.count("/t"), 10);
    // The three separators after the start time enclose the two empty fields for the end and the
    // confirmation.
    EXPECT_TRUE(line.contains("/t2011-05-03 10:00:05/t/t/t"));
    // A flush writes the unfinished record but doesn't take it off the pending list.
    EXPECT_EQ(book.Pending(MakeAlarmLogKey("A1", 3, 3)).size(), 1u);
}

TEST_F(AlarmLogTest, FlushWithoutALoginWritesNothing)
{
    AlarmLogNames none;
    none.SetSource([](QString&, QString&) { return false; });
    AlarmLogBook orphan(none);
    orphan.Start(GateMotion());
    orphan.Flush();
    // Without a login there is no name for a file, and not even the folder may be created.
    EXPECT_FALSE(QDir(client.dir().file(QStringLiteral("Alarm"))).exists());
}

TEST_F(AlarmLogTest, AFailedAppendIsWrittenAtTheNextWriteAndAtExit)
{
    bool fail = true;
    std::vector<std::int64_t> written;
    // Replaces the file writer with one that fails on demand and notes the start time of each
    // record it accepts.
    book.SetWriter([&](const AlarmLogRecord& r, const QString&, const QString&) {
        if (fail)
            return false;
        written.push_back(r.appear);
        return true;
    });
    const QString key = MakeAlarmLogKey("A1", 3, 3);
    AlarmLogRecord r = GateMotion();
    book.Start(r);
    book.End(key, r.appear + 1);
    book.Confirm(key, r.appear, r.appear + 2);
    // The record is complete but its append failed, so the book keeps it for a later attempt.
    EXPECT_EQ(book.Unwritten().size(), 1u);
    fail = false;
    r.appear += 100;
    book.Start(r);
    book.End(key, r.appear + 1);
    book.Confirm(key, r.appear, r.appear + 2);
    // Completing the second record writes the earlier one first. r.appear was raised by 100 in
    // between, so the kept record is the one at r.appear - 100.
    EXPECT_EQ(written, (std::vector<std::int64_t>{r.appear - 100, r.appear}));
    EXPECT_TRUE(book.Unwritten().empty());

    fail = true;
    book.Start(r);
    book.End(key, r.appear + 1);
    book.Confirm(key, r.appear, r.appear + 2);
    fail = false;
    // With no further record to trigger a write, the flush has to write the kept one, which makes
    // three in all.
    book.Flush();
    EXPECT_EQ(written.size(), 3u);
}

TEST_F(AlarmLogTest, NamesAreSanitisedAndAnOverlongPathIsRefused)
{
    EXPECT_EQ(AlarmLogFilePath(QStringLiteral("srv"), QStringLiteral("op"), Local(2011, 5, 3, 1, 0, 0)),
              client.dir().file(QStringLiteral("Alarm/op/srv_op_2011-05-03.txt")));
    const QString evil = AlarmLogFilePath(QStringLiteral("../a_b"), QStringLiteral("../x"), 1);
    EXPECT_TRUE(evil.startsWith(client.dir().file(QStringLiteral("Alarm/"))));
    // Looks only at the part behind the test directory, so that directory's own path can't
    // influence the result.
    EXPECT_FALSE(evil.mid(client.dir().path().size()).contains(QStringLiteral("..")));
    // The joiner of the server is escaped: server "a_b" and user "x" differ from "a" and "b_x".
    EXPECT_NE(AlarmLogFilePrefix(QStringLiteral("a_b"), QStringLiteral("x")),
              AlarmLogFilePrefix(QStringLiteral("a"), QStringLiteral("b_x")));
    // 240 more characters in the directory push the path over the accepted length. That gives an
    // empty path, and the append then reports failure.
    const QString deep = QString(240, QLatin1Char('d'));
    SetAppDirectoryForTest(client.dir().path() + deep + QLatin1Char('/'));
    EXPECT_TRUE(AlarmLogFilePath(QStringLiteral("srv"), QStringLiteral("op"), 1).isEmpty());
    EXPECT_FALSE(AppendAlarmLogRecord(GateMotion(), QStringLiteral("srv"), QStringLiteral("op")));
    // The application directory is shared by the whole process, so it is put back. The two checks
    // above use EXPECT, which carries on after a failure, so this line is still reached.
    SetAppDirectoryForTest(client.dir().path());
}

TEST_F(AlarmLogTest, LinesWrittenByTheLogAreParsedBackWithTheSameFields)
{
    AlarmLogRecord r = GateMotion();
    r.disappear = r.appear + 30;
    r.confirm = r.appear + 115;
    AlarmLogLink third = r.links[0];
    // Window 2 stays unused between the two links. Its empty field must yield no link, yet the
    // next one must come back as window 3, which shows that the number is taken from the field's
    // position.
    third.window = 3;
    third.chlindex = 12;
    r.links.push_back(third);
    // Drops the closing "\r\n", as the parser takes a line without its line end.
    const QByteArray line = WideToAnsi(FormatAlarmLogLine(r)).chopped(2);
    const auto back = ParseAlarmRecordLine(line, WholeDay(Local(2011, 5, 3, 0, 0, 0)), LoadAlarmTypeWords());
    ASSERT_TRUE(back.has_value());
    EXPECT_STREQ(back->devid, "A1");
    EXPECT_STREQ(back->devname, "Gate NVR");
    EXPECT_STREQ(back->chlname, "Cam 3");
    EXPECT_EQ(back->channel, 3);
    EXPECT_EQ(back->type, 3);
    EXPECT_EQ(back->appear, r.appear);
    EXPECT_EQ(back->disappear, r.disappear);
    EXPECT_EQ(back->confirm, r.confirm);
    ASSERT_EQ(back->links.size(), 2u);
    EXPECT_EQ(back->links[1].window, 3);
    EXPECT_EQ(back->links[1].chlindex, 12);
    EXPECT_STREQ(back->links[1].devid, "B7");
    EXPECT_STREQ(back->links[1].manufacturer, "dahua");
}

TEST_F(AlarmLogTest, ParserTable)
{
    const std::int64_t day = Local(2011, 5, 3, 0, 0, 0);
    const AlarmTypeWords words = LoadAlarmTypeWords();
    // The line the cases are derived from: eleven fields, with one link in the eighth and the last
    // three empty.
    const QByteArray ok = "Gate NVR(A1)/tCam 3(3)/tNorth/tMotion Detect/t2011-05-03 10:00:05/t"
                          "2011-05-03 10:00:35/t2011-05-03 10:02:00/tLobby(B7)&Cam 1(1)&North&dahua/t/t/t";
    // One line, the filters to read it with and the expected outcome. The type, confirmation and
    // link count are compared only when a record is expected. Links default to 1 because the base
    // line holds one. A confirm of 1 is the marker of an unconfirmed record, not a time.
    struct Case {
        const char* name;
        QByteArray line;
        int state;
        int typeFilter;
        bool found;
        int type;
        std::int64_t confirm;
        std::size_t links = 1;
    };
    const std::int64_t confirmed = Local(2011, 5, 3, 10, 2, 0);
    const QByteArray appearOnly = "Gate NVR(A1)/tCam 3(3)/tNorth/tMotion Detect/t2011-05-03 10:00:05";
    // Cases edit a copy, since replace changes the array in place. Cutting "/t/t/t" to "/t/t"
    // removes one link field and leaves ten. Splitting the device name at a separator shifts the
    // rest by one, so the fifth field, where the start time belongs, reads "Motion Detect" and the
    // line is rejected. An unknown type word gives type 0, which passes without a type filter but
    // not when motion is asked for.
    const Case cases[] = {
        {"complete", ok, 1, 0, true, 3, confirmed},
        {"no separator", "Gate NVR(A1) Cam 3(3)", 1, 0, false, 0, 0},
        {"begins with a separator", "/t" + ok, 1, 0, false, 0, 0},
        {"ten fields", QByteArray(ok).replace("/t/t/t", "/t/t"), 1, 0, true, 3, confirmed},
        {"twelve fields, the twelfth not read", ok + "/tLobby(B9)&Cam 2(2)&", 1, 0, true, 3, confirmed},
        {"a link in the eleventh of twelve fields", QByteArray(ok).replace("/t/t/t", "/t/t/tHall(C1)&Cam(4)&/tx"), 1,
         0, true, 3, confirmed, 2},
        {"ends after the confirmation", ok.left(ok.indexOf("/tLobby")), 1, 0, true, 3, confirmed, 0},
        // A line without its confirmation field counts as unconfirmed, like an empty one.
        {"ends after the appear time, confirmed wanted", appearOnly, 1, 0, false, 0, 0},
        {"ends after the appear time, unconfirmed wanted", appearOnly, 0, 0, true, 3, 1, 0},
        {"ends before the appear time", "Gate NVR(A1)/tCam 3(3)/tNorth/tMotion Detect", 0, 0, false, 0, 0},
        {"two fields", "Gate NVR(A1)/tCam 3(3)", 0, 0, false, 0, 0},
        {"a name holding the separator moves the appear time", QByteArray(ok).replace("Gate NVR", "Gate/tNVR"), 1, 0,
         false, 0, 0},
        {"over 1023 characters", QByteArray(ok).replace("North/t", QByteArray(1100, 'n') + "/t"), 1, 0, false, 0, 0},
        {"empty confirmation, confirmed wanted", QByteArray(ok).replace("/t2011-05-03 10:02:00/t", "/t/t"), 1, 0,
         false, 0, 0},
        {"empty confirmation, unconfirmed wanted", QByteArray(ok).replace("/t2011-05-03 10:02:00/t", "/t/t"), 0, 0,
         true, 3, 1},
        {"confirmed, unconfirmed wanted", ok, 0, 0, false, 0, 0},
        {"unknown type word", QByteArray(ok).replace("Motion Detect", "Smoke"), 1, 0, true, 0,
         Local(2011, 5, 3, 10, 2, 0)},
        {"unknown type word, motion wanted", QByteArray(ok).replace("Motion Detect", "Smoke"), 1, 3, false, 0, 0},
        {"Chinese type word", QByteArray(ok).replace("Motion Detect", "移动侦测"), 1, 3, true, 3,
         Local(2011, 5, 3, 10, 2, 0)},
        {"other day", QByteArray(ok).replace("2011-05-03 10:00:05", "2011-05-04 10:00:05"), 1, 0, false, 0, 0},
        {"invalid appear", QByteArray(ok).replace("2011-05-03 10:00:05", "2011-13-03 10:00:05"), 1, 0, false, 0, 0},
        {"other device", QByteArray(ok).replace("(A1)", "(A2)"), 1, 0, false, 0, 0},
        // A confirmation before 1970 is a time like any other; one on a marker's second is none.
        {"confirmed in 1969, confirmed wanted", QByteArray(ok).replace("2011-05-03 10:02:00", "1969-12-31 10:00:00"), 1,
         0, true, 3, Local(1969, 12, 31, 10, 0, 0)},
        {"confirmed in 1969, unconfirmed wanted", QByteArray(ok).replace("2011-05-03 10:02:00", "1969-12-31 10:00:00"),
         0, 0, false, 0, 0},
        {"confirmed on the marker's second", QByteArray(ok).replace("2011-05-03 10:02:00", WideToAnsi(FormatAlarmLogTime(1))), 0, 0,
         true, 3, 1},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message; the loop's line numbers alone wouldn't tell
        // which entry failed.
        SCOPED_TRACE(c.name);
        AlarmSearchQuery q = WholeDay(day);
        q.stateFilter = c.state;
        q.typeFilter = c.typeFilter;
        // The line reader (in place for plain lines) and the text reader alike.
        for (const auto& r : {ParseAlarmRecordLine(c.line, q, words), ParseAlarmRecordText(AnsiToWide(c.line), q, words)}) {
            ASSERT_EQ(r.has_value(), c.found);
            if (r) {
                EXPECT_EQ(r->type, c.type);
                EXPECT_EQ(r->confirm, c.confirm);
                EXPECT_EQ(r->links.size(), c.links);
                // A record found as confirmed shows its confirmation time.
                EXPECT_EQ(AlarmResultConfirmTime(*r).isEmpty(), c.state == 0);
                EXPECT_EQ(AlarmResultState(*r), c.state == 0 ? QStringLiteral("NoConfirm(Exit)")
                                                             : QStringLiteral("AlarmConfirm"));
            }
        }
    }
    const QByteArray eleventh = QByteArray(ok).replace("/t/t/t", "/t/t/tHall(C1)&Cam(4)&/tx");
    const auto r = ParseAlarmRecordText(AnsiToWide(eleventh), WholeDay(day), words);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->links.size(), 2u);
    // Link windows count from the eighth field, so a link in the eleventh field belongs to window
    // 4.
    EXPECT_EQ(r->links[1].window, 4);
    EXPECT_STREQ(r->links[1].devid, "C1");
    EXPECT_EQ(r->links[1].chlindex, 4);
}

namespace {

// Two rejected lines count as equal. A failed ASSERT returns from this helper alone, not from the
// calling test, and the comparison of the link counts has to come before the loop, which indexes
// both lists.
void ExpectSameRecord(const std::optional<AlarmLogRecord>& a, const std::optional<AlarmLogRecord>& b)
{
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a)
        return;
    EXPECT_STREQ(a->devid, b->devid);
    EXPECT_STREQ(a->devname, b->devname);
    EXPECT_STREQ(a->chlname, b->chlname);
    EXPECT_STREQ(a->depname, b->depname);
    EXPECT_EQ(a->channel, b->channel);
    EXPECT_EQ(a->type, b->type);
    EXPECT_EQ(a->appear, b->appear);
    EXPECT_EQ(a->disappear, b->disappear);
    EXPECT_EQ(a->confirm, b->confirm);
    ASSERT_EQ(a->links.size(), b->links.size());
    for (std::size_t i = 0; i < a->links.size(); ++i) {
        const AlarmLogLink& x = a->links[i];
        const AlarmLogLink& y = b->links[i];
        EXPECT_EQ(x.window, y.window);
        EXPECT_STREQ(x.devid, y.devid);
        EXPECT_STREQ(x.devname, y.devname);
        EXPECT_EQ(x.chlindex, y.chlindex);
        EXPECT_STREQ(x.chlname, y.chlname);
        EXPECT_STREQ(x.depname, y.depname);
        EXPECT_STREQ(x.manufacturer, y.manufacturer);
    }
}

}  // namespace

// Plain lines are read in place; every rule gives the same record as reading the line as text.
TEST_F(AlarmLogTest, PlainLinesAreReadInPlaceExactlyAsTheTextReaderReadsThem)
{
    const AlarmTypeWords words = LoadAlarmTypeWords();
    const QByteArray ok = "Gate NVR(A1)/tCam 3(3)/tNorth/tMotion Detect/t2011-05-03 10:00:05/t"
                          "2011-05-03 10:00:35/t2011-05-03 10:02:00/tLobby(B7)&Cam 1(1)&North&dahua/t/t/t";
    auto with = [&ok](const char* from, const QByteArray& to) { return QByteArray(ok).replace(from, to); };
    // Each entry bends one rule: channel numbers that are negative, malformed, empty or too large
    // for 32 bits, odd parentheses, long names, times with loose digits or blanks, incomplete
    // links, and lines with too many or too few fields. The test doesn't say which of them are
    // accepted, just that both readers agree.
    const QByteArray lines[] = {
        ok,
        with("Cam 3(3)", "Cam 3(-3)"),
        with("Cam 3(3)", "Cam 3(--3)"),
        with("Cam 3(3)", "Cam 3(99999999999)"),
        with("Cam 3(3)", "Cam 3()"),
        with("Cam 3(3)", "(3)"),
        with("Cam 3(3)", "Cam 3(3"),
        with("Cam 3(3)", "Cam(2)(3)x"),
        with("Gate NVR(A1)", "Gate NVR)(A1)"),
        with("Gate NVR(A1)", QByteArray(40, 'g') + "(A1)"),
        with("Gate NVR(A1)", "Gate NVR(" + QByteArray(40, 'i') + ")"),
        with("Gate NVR(A1)", "()"),
        with("2011-05-03 10:00:05", "2011-5-3 10:0:5"),
        with("2011-05-03 10:00:05", "2011-05-03  10:00:05"),
        with("2011-05-03 10:00:05", "2011-05-03 10:00:05 "),
        with("2011-05-03 10:00:05", "2011-05-03 24:00:05"),
        with("2011-05-03 10:00:05", "2011-05-03-1 10:00:05"),
        with("2011-05-03 10:00:35", "1899-05-03 10:00:35"),
        with("2011-05-03 10:02:00", "2011-05-03 10:02"),
        with("Lobby(B7)&Cam 1(1)&North&dahua", "&Lobby(B7)"),
        with("Lobby(B7)&Cam 1(1)&North&dahua", "Lobby(B7)"),
        with("Lobby(B7)&Cam 1(1)&North&dahua", "Lobby(B7)&"),
        with("Lobby(B7)&Cam 1(1)&North&dahua", "Lobby(B7)&Cam 1(x)&"),
        with("Lobby(B7)&Cam 1(1)&North&dahua", "Lobby(B7)&Cam 1(1)&North&dahua&more"),
        with("Lobby(B7)&Cam 1(1)&North&dahua", "Lobby&Cam&N&" + QByteArray(80, 'm')),
        with("/t/t/t", "/tX(C3)&Cam(2)&&/t/tY(D4)&Cam(0)&S&hik"),
        with("Motion Detect", "Video Lose"),
        with("Motion Detect", "motion detect"),
        with("Motion Detect", ""),
        with("North", "Nor/th"),
        with("North", QByteArray(1100, 'n')),
        with("/t/t/t", "/t/t"),
        ok + "/tX(C3)&Cam(2)&",
        ok.left(ok.indexOf("/t2011-05-03 10:00:35")),
    };
    AlarmSearchQuery device = WholeDay(Local(2011, 5, 3, 0, 0, 0));
    AlarmSearchQuery channel = device;
    channel.subjectKind = kSearchChannel;
    // Matches the entry with "Cam 3(-3)", so a negative channel number is also tried as the wanted
    // one.
    channel.subjectNumber = -3;
    AlarmSearchQuery unconfirmedMotion = device;
    unconfirmedMotion.stateFilter = 0;
    unconfirmedMotion.typeFilter = 3;
    AlarmSearchQuery department = device;
    department.subjectKind = kSearchDepartment;
    department.departmentHostIds = {"A1"};
    // Runs each line under four queries, because the subject, state and type filters decide what
    // is rejected, and the readers have to agree on that too.
    for (const AlarmSearchQuery* q : {&device, &channel, &unconfirmedMotion, &department}) {
        for (const QByteArray& line : lines) {
            // Cut to 120 characters so that the entry with 1100 letters doesn't flood the failure
            // message.
            SCOPED_TRACE(line.left(120).constData());
            ExpectSameRecord(ParseAlarmRecordLine(line, *q, words), ParseAlarmRecordText(AnsiToWide(line), *q, words));
        }
    }
}

// Names may hold parentheses themselves. "Gate(West)(Z9)" has to split into the name "Gate(West)"
// and the id "Z9", and "Cam(2)(7)" into "Cam(2)" and channel 7. The channel query asks for Z9 and
// 7, so a wrong split would find nothing.
TEST_F(AlarmLogTest, AnIdentifierComesFromTheLastParenthesesOfItsField)
{
    AlarmSearchQuery q = WholeDay(Local(2011, 5, 3, 0, 0, 0));
    q.subjectKind = kSearchChannel;
    q.subjectId = "Z9";
    q.subjectNumber = 7;
    const QByteArray line = "Gate(West)(Z9)/tCam(2)(7)/t/tMotion Detect/t2011-05-03 10:00:05/t/t"
                            "2011-05-03 10:02:00/t/t/t/t";
    const auto r = ParseAlarmRecordLine(line, q, LoadAlarmTypeWords());
    ASSERT_TRUE(r.has_value());
    EXPECT_STREQ(r->devname, "Gate(West)");
    EXPECT_STREQ(r->devid, "Z9");
    EXPECT_STREQ(r->chlname, "Cam(2)");
    EXPECT_EQ(r->channel, 7);
}

TEST_F(AlarmLogTest, TheSpanIsInclusiveAndSameSecondAlarmsKeepTheirOrder)
{
    const AlarmTypeWords words = LoadAlarmTypeWords();
    AlarmSearchQuery q = WholeDay(0);
    q.begin = Local(2011, 5, 3, 10, 0, 5);
    // A span of a single second: the record starting exactly then is found only if both ends are
    // inclusive.
    q.end = q.begin;
    const QByteArray line = "Gate NVR(A1)/tCam 3(3)/t/tMotion Detect/t2011-05-03 10:00:05/t/t2011-05-03 10:02:00/t/t/t/t";
    const auto r = ParseAlarmRecordLine(line, q, words);
    ASSERT_TRUE(r.has_value());
    AlarmResultMap results;
    // The returned key ends in device, channel, type and a counter. The counter keeps a second
    // record of the same second from replacing the first, and numbers them in order of insertion.
    EXPECT_TRUE(InsertAlarmResult(results, *r).endsWith(QStringLiteral("_A1_3_3_0")));
    EXPECT_TRUE(InsertAlarmResult(results, *r).endsWith(QStringLiteral("_A1_3_3_1")));
    AlarmLogRecord earlier = *r;
    earlier.appear -= 60;
    InsertAlarmResult(results, earlier);
    // Inserted third but 60 seconds older, it must come first in the map.
    EXPECT_EQ(results.begin()->second.appear, earlier.appear);
    EXPECT_TRUE(InsertAlarmResult(results, *r).endsWith(QStringLiteral("_A1_3_3_2")));
    // A search starts its counters again.
    AlarmResultMap next;
    // The counters move with the map's contents. After the swap results starts at 0 again, while
    // next has taken over three records of that second and continues with 3; clearing next resets
    // its counter too.
    next.swap(results);
    EXPECT_TRUE(InsertAlarmResult(results, *r).endsWith(QStringLiteral("_A1_3_3_0")));
    EXPECT_TRUE(InsertAlarmResult(next, *r).endsWith(QStringLiteral("_A1_3_3_3")));
    next.clear();
    EXPECT_TRUE(InsertAlarmResult(next, *r).endsWith(QStringLiteral("_A1_3_3_0")));
}

// A file name has to begin with the prefix, followed by the day and an extension. The extension
// needn't be txt, as the accepted .bak shows, but a name that ends right after the day is refused.
TEST_F(AlarmLogTest, OnlyFilesOfTheDayAndPrefixAreRead)
{
    const QString prefix = AlarmLogFilePrefix(QStringLiteral("srv"), QStringLiteral("op"));
    EXPECT_TRUE(IsAlarmLogFileOfDay(QStringLiteral("srv_op_2011-05-03.txt"), prefix, QStringLiteral("2011-05-03")));
    EXPECT_TRUE(IsAlarmLogFileOfDay(QStringLiteral("srv_op_2011-05-03.bak"), prefix, QStringLiteral("2011-05-03")));
    EXPECT_FALSE(IsAlarmLogFileOfDay(QStringLiteral("srv_op_2011-05-04.txt"), prefix, QStringLiteral("2011-05-03")));
    EXPECT_FALSE(IsAlarmLogFileOfDay(QStringLiteral("x_srv_op_2011-05-03.txt"), prefix, QStringLiteral("2011-05-03")));
    EXPECT_FALSE(IsAlarmLogFileOfDay(QStringLiteral("srv_op_2011-05-03"), prefix, QStringLiteral("2011-05-03")));
}

TEST_F(AlarmLogTest, RowTextsOfTheStates)
{
    AlarmLogRecord r = GateMotion();
    // The wording depends on the type: motion names device and channel, type 7 the device alone,
    // and type 0 neither.
    EXPECT_EQ(AlarmResultDescription(r), QStringLiteral("Alarm(Motion Detect)! Device: Gate NVR, Channel: Cam 3"));
    r.type = 7;
    EXPECT_EQ(AlarmResultDescription(r), QStringLiteral("Alarm(Discon)! Device: Gate NVR"));
    r.type = 0;
    EXPECT_EQ(AlarmResultDescription(r), QStringLiteral("Alarm"));
    // The confirm field has two reserved values: 0 means not confirmed, and 1 not confirmed when
    // the client exited. Neither shows a time; other values are shown as one, so 10:00:05 plus 5
    // seconds reads 10:00:10.
    r.confirm = 1;
    EXPECT_EQ(AlarmResultState(r), QStringLiteral("NoConfirm(Exit)"));
    EXPECT_TRUE(AlarmResultConfirmTime(r).isEmpty());
    r.confirm = 0;
    EXPECT_EQ(AlarmResultState(r), QStringLiteral("NoConfirm"));
    r.confirm = r.appear + 5;
    EXPECT_EQ(AlarmResultState(r), QStringLiteral("AlarmConfirm"));
    EXPECT_EQ(AlarmResultConfirmTime(r), QStringLiteral("2011-05-03 10:00:10"));
    // Times before 1970 are times: both cells show them.
    r.confirm = Local(1969, 12, 31, 10, 0, 0);
    r.disappear = Local(1969, 12, 31, 9, 0, 0);
    EXPECT_EQ(AlarmResultConfirmTime(r), QStringLiteral("1969-12-31 10:00:00"));
    EXPECT_EQ(AlarmResultDisappearTime(r), QStringLiteral("1969-12-31 09:00:00"));
    r.disappear = 0;
    EXPECT_TRUE(AlarmResultDisappearTime(r).isEmpty());
}

TEST_F(AlarmLogTest, PendingKeysOfTheSubjects)
{
    // Stands in for the device list: each id except "gone" has two channels and one input, and a
    // host has two zones as well.
    const SubjectCountLookup lookup = [](const QByteArray& id, bool host) {
        AlarmSubjectCounts c;
        c.found = id != "gone";
        c.channels = 2;
        c.inputs = 1;
        c.zones = host ? 2 : 0;
        return c;
    };
    AlarmSearchQuery q;
    q.subjectKind = kSearchHost;
    q.subjectId = "H1";
    // A host without a type filter gives one key of type 7 with number -1, for the host as a
    // whole, and one of type 8 for each of its two zones, numbered from 0.
    EXPECT_EQ(PendingKeysOfQuery(q, lookup),
              (std::vector<PendingKey>{{"H1", -1, 7}, {"H1", 0, 8}, {"H1", 1, 8}}));
    q.typeFilter = 8;
    // The filter drops the type 7 key and leaves the two zones.
    EXPECT_EQ(PendingKeysOfQuery(q, lookup).size(), 2u);
    q.subjectKind = kSearchDevice;
    q.subjectId = "D1";
    q.typeFilter = 2;
    // Type 2 belongs to inputs, and the lookup reports one, so a single key with number 0 remains.
    EXPECT_EQ(PendingKeysOfQuery(q, lookup), (std::vector<PendingKey>{{"D1", 0, 2}}));
    q.typeFilter = 0;
    // Without a filter the two channels give four keys each, the input one, and one more is added:
    // 10 in all.
    EXPECT_EQ(PendingKeysOfQuery(q, lookup).size(), 4u * 2 + 1 + 1);
    q.subjectId = "gone";
    // A subject the lookup doesn't find has no keys.
    EXPECT_TRUE(PendingKeysOfQuery(q, lookup).empty());
    q.subjectKind = kSearchZone;
    q.subjectId = "H1";
    q.subjectNumber = 4;
    q.typeFilter = 3;  // a zone ignores the filter
    // The zone number is used as given: 4 yields its key although the lookup reports just two
    // zones.
    EXPECT_EQ(PendingKeysOfQuery(q, lookup), (std::vector<PendingKey>{{"H1", 4, 8}}));
}
