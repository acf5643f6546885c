/*
 * Checks how a raw log text, made of Key=Value lines, becomes a formatted log with time,
 * operation, result, category, source and event. Texts run through the formatter against the demo
 * organisation of the fixture, and one entry context is passed to every call within a test.
 * Because lines are read in order and later lines use what earlier ones put in that context, many
 * cases differ just in line order. The result codes, the time stamps and the operation table are
 * checked apart, without the fixture.
 */
#include "tests/users/LogFixture.h"
#include "users/LogFormatter.h"

namespace {

class LogFormatter : public LogFixture {
protected:
    FormattedLog Format(const char* text, const LogWindowLookups& windows = {})
    {
        // Each text gets a writable buffer of its own, so the literal stays untouched. m_context,
        // by contrast, is kept between calls: anything a text leaves in it would show up in the
        // next one.
        QByteArray buffer(text);
        return FormatLogText(buffer.data(), Store(), m_context, windows);
    }
    LogEntryContext m_context;
};

TEST_F(LogFormatter, OpenVideoOfAKnownChannel)
{
    const FormattedLog log = Format("Time=20110315_143005\nOp=RealPlay_Start\nRet=0\nDevId=101\nChl=1");
    EXPECT_FALSE(log.dropped);
    EXPECT_TRUE(log.resolved);
    EXPECT_EQ(log.time, QStringLiteral("2011-03-15 14:30:05"));
    EXPECT_EQ(log.operation, QStringLiteral("Open video"));
    EXPECT_EQ(log.result, QStringLiteral("Success")) << "\"Par\" in English";
    EXPECT_EQ(log.category, 2);
    EXPECT_EQ(log.subType, 12);
    EXPECT_EQ(log.sourceKind, 2);
    EXPECT_EQ(log.sourceId, QStringLiteral("101"));
    // Channel numbers start at 0: on device 101, Chl=1 is Reception, while Chl=0 is Lobby in the
    // test of line order.
    EXPECT_EQ(log.event.toStdString(), "Device：HQ recorder Channel：Reception");
    EXPECT_EQ(m_context.device, nullptr) << "the context is cleared after every text";
}

TEST(LogResult, CodesAndTheirTexts)
{
    // Read as unsigned hex, the long codes run from 0x81000001 to 0x81000017. 0x81000002,
    // 0x81000003 and 0x81000016 have texts of their own; their neighbours 0x81000001 and
    // 0x81000017 fall back to "Error", as do 5 and -1. Zero alone gives the success key.
    const struct {
        int code;
        const char* key;
    } cases[] = {
        {0, "Par"},
        {-2130706429, "Request timeout"},
        {5, "Error"},
        {-2130706430, "Fail to new memory"},
        {-2130706410, "Invalid oper"},
        {-2130706431, "Error"},
        {-2130706409, "Error"},
        {-1, "Error"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(LogResultKey(c.code), c.key) << c.code;
}

TEST_F(LogFormatter, NamesFollowTheLinesBeforeThem)
{
    // A name is looked up when its line is read. With AlarmType=2 already seen, Chl=0 finds the
    // alarm input Door contact; with the same two lines swapped it finds the video channel Lobby.
    // The source kind follows the kind of device, or is 5 for a server line.
    const struct {
        const char* text;
        const char* event;
        int sourceKind;
    } cases[] = {
        // An alarm type of 2 before the channel names the device's alarm input.
        {"Op=Alarm_Generate\nDevId=101\nAlarmType=2\nChl=0", "Device：HQ recorder Alarm type：External alarm Channel：Door contact", 2},
        {"Op=Alarm_Generate\nDevId=101\nChl=0\nAlarmType=2", "Device：HQ recorder Channel：Lobby Alarm type：External alarm", 2},
        // A network camera is its own channel, whatever the number.
        {"Op=RealPlay_Start\nDevId=103\nChl=7", "Device：Main gate Channel：Main gate", 2},
        {"Op=Alarm_Arm\nDevId=205\nChl=2", "Device：Warehouse alarm panel Channel：Zone 3 office", 6},
        {"Op=Alarm_Generate\nDevId=305\nChl=1", "Device：Plate analysis Channel：Lane 2", 8},
        {"Op=VMS_Packet\nSevId=2", "VMS：VMS server", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FormattedLog log = Format(c.text);
        EXPECT_TRUE(log.resolved);
        EXPECT_EQ(log.event.toStdString(), c.event);
        EXPECT_EQ(log.sourceKind, c.sourceKind);
    }
}

TEST_F(LogFormatter, WhatTheStoreDoesNotHoldIsNothingAndUnresolved)
{
    // An unknown device, an unknown channel of a known device, a channel with no device line
    // before it, and an unknown server. Each still adds its pair, with "Nothing" as the name.
    for (const char* text : {"DevId=999\nChl=1", "DevId=101\nChl=99", "Chl=1", "SevId=77"}) {
        SCOPED_TRACE(text);
        const FormattedLog log = Format(text);
        EXPECT_FALSE(log.resolved);
        EXPECT_TRUE(log.event.contains(QStringLiteral("Nothing")));
    }
}

TEST_F(LogFormatter, EveryLineAddsOnlyItsOwnPair)
{
    // Wnd=1234 adds nothing here because Format passes empty window lookups by default.
    const struct {
        const char* text;
        const char* event;
    } cases[] = {
        // Lines that set no pair add nothing: no repeat of the line before.
        {"DevId=101\nUnknownKey=5\nno equals sign\nWnd=1234", "Device：HQ recorder"},
        // A code without a text shows the code itself.
        {"RecordType=9\nAlarmType=42\nStatChange=7", "Record type：9 Alarm type：42 Change：7"},
        {"RecordSource=2\nRecordType=4\nStatChange=1", "Record source：Device Record type：Manual Change：Device reconnected"},
        {"FileLen=2048\nUser=op\nTaskName=Night", "File length：2048 bytes User name：op Task name：Night"},
        {"TimeRange=20110315_143005->20110315_153005", "Time：2011-03-15 14:30:05 to 2011-03-15 15:30:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Format(c.text).event.toStdString(), c.event);
    }
}

TEST_F(LogFormatter, MissingLinesAndUnknownOperations)
{
    // A text without Ret counts as a success, and an operation the table lacks gives category and
    // sub-type 0 with no operation text.
    const FormattedLog log = Format("Op=Something_Else\nUser=op");
    EXPECT_EQ(log.category, 0);
    EXPECT_EQ(log.subType, 0);
    EXPECT_TRUE(log.operation.isEmpty());
    EXPECT_EQ(log.result, QStringLiteral("Success")) << "no Ret line";
    EXPECT_TRUE(log.time.isEmpty()) << "no Time line";
    EXPECT_EQ(log.sourceKind, 1) << "no source line";
}

TEST_F(LogFormatter, InitialisationIsDroppedAndLeavesNoContext)
{
    for (const char* op : {"LogicMdl_Init", "LogicMdlObj_Init", "LogicMdl_Uninit", "LogicMdlObj_Uninit"}) {
        // Op comes last on purpose: the device and alarm type are already in the context when the
        // text turns out to be one to drop, so this path has to clear them too.
        const QByteArray text = QByteArray("DevId=101\nAlarmType=2\nOp=") + op;
        EXPECT_TRUE(Format(text.constData()).dropped) << op;
        EXPECT_EQ(m_context.device, nullptr) << op;
        EXPECT_EQ(m_context.alarmType, 0) << op;
    }
    EXPECT_FALSE(Format("Chl=1").resolved) << "a later text does not see the dropped text's device";
}

TEST_F(LogFormatter, WindowNumbersFromTheLastOwnerThatHoldsTheWindow)
{
    // The Wnd value is read as hex in either letter case: "1a" matches 0x1A. A grid answers with
    // an index from 0, or -1 when it does not hold the window, and the text shows the index plus
    // one, so 3 becomes 4.
    LogWindowLookups windows;
    windows.mainGrid = [](HWND h) { return h == 0x1A ? 3 : -1; };
    windows.relateGrid = [](HWND h) { return h == 0x2B ? 0 : -1; };
    // The slice page answers 0 for a window it does not hold, shows 2 as it is, and turns 9 into
    // "Play window". Both the relate grid and the slice page claim 0x2B; the slice page wins as
    // the later owner.
    windows.slicePage = [](HWND h) { return h == 0x2B ? 2 : h == 0x3C ? 9 : 0; };
    // The playback, map and full-map owners do not exist: they are skipped.
    EXPECT_EQ(Format("Wnd=1a", windows).event.toStdString(), std::string("Main window number：4"));
    EXPECT_EQ(Format("Wnd=2B", windows).event.toStdString(), std::string("Slice window：2"));
    EXPECT_EQ(Format("Wnd=3c", windows).event.toStdString(), std::string("Slice window：Play window"));
    EXPECT_TRUE(Format("Wnd=4d", windows).event.isEmpty()) << "no owner holds it";
}

TEST(LogTime, StampsAreReformatted)
{
    EXPECT_EQ(ReformatLogTime(QStringLiteral("20110315_143005")), QStringLiteral("2011-03-15 14:30:05"));
    // Date and time are split at the underscore, not at fixed offsets: 14 is still the hour
    // although month and day are absent, and the absent parts stay empty between their separators.
    EXPECT_EQ(ReformatLogTime(QStringLiteral("2011_14")), QStringLiteral("2011-- 14::"));
}

TEST(LogOperations, TableKeysAreExactAndCaseSensitive)
{
    const LogOperation* op = FindLogOperation(QStringLiteral("Alarm_ModifyRelate"));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->category, 3);
    EXPECT_EQ(op->subType, 17);
    EXPECT_STREQ(op->text, "Modify relate");
    // Keys may contain spaces, and the text shown can differ from the key.
    EXPECT_STREQ(FindLogOperation(QStringLiteral("Pb Capture Pic"))->text, "CapturePic");
    EXPECT_EQ(FindLogOperation(QStringLiteral("realplay_start")), nullptr);
}

}  // namespace
