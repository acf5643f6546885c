// The e-map page's decisions: what opening a camera comes to, the alarm bookkeeping of the
// map items, the alarm codes, the pause between sends, the map data limits, the camera icons,
// the search history and where an alarm brings the page up.

#include "tree/PictureDlg.h"
#include "tree/PictureRules.h"

#include <gtest/gtest.h>

namespace {

// The two passing fact sets serve as baselines, and each refusing row but the empty one spoils a
// single fact of them, so a failure points at one check of DecideCameraOpen. A row with several
// bad facts would also test which check comes first.
TEST(MapCameraOpen, DecisionTable)
{
    struct Row {
        const char* name;
        CameraOpenFacts facts;
        CameraOpen expected;
    };
    // An ipc opens without channelFound, channelHasDevice or channelRight being set here, so the
    // channel checks must not be applied to it.
    CameraOpenFacts ipc;
    ipc.deviceFound = ipc.ipc = true;
    ipc.deviceState = 1;
    ipc.liveRight = true;
    CameraOpenFacts channel;
    channel.deviceFound = channel.channelFound = channel.channelHasDevice = true;
    channel.deviceState = 1;
    channel.liveRight = channel.channelRight = true;
    // The facts are taken by value, so a row's change reaches only its copy and the baselines stay
    // intact for the rows after it.
    const auto with = [](CameraOpenFacts f, auto change) {
        change(f);
        return f;
    };
    const Row rows[] = {
        {"ipc online with right", ipc, CameraOpen::Open},
        {"ipc offline", with(ipc, [](auto& f) { f.deviceState = 0; }), CameraOpen::ErrorFailed},
        {"ipc without live right", with(ipc, [](auto& f) { f.liveRight = false; }), CameraOpen::Silent},
        {"channel", channel, CameraOpen::Open},
        {"no device", CameraOpenFacts {}, CameraOpen::ErrorNoChannel},
        {"no channel of the id", with(channel, [](auto& f) { f.channelFound = false; }), CameraOpen::ErrorNoChannel},
        {"channel without its device", with(channel, [](auto& f) { f.channelHasDevice = false; }),
         CameraOpen::ErrorFailed},
        {"another node", with(channel, [](auto& f) { f.nodeIsChannel = false; }), CameraOpen::ErrorFailed},
        {"device offline", with(channel, [](auto& f) { f.deviceState = 0; }), CameraOpen::ErrorFailed},
        {"state unknown", with(channel, [](auto& f) { f.deviceState = 3; }), CameraOpen::ErrorFailed},
        {"no live right: silent", with(channel, [](auto& f) { f.liveRight = false; }), CameraOpen::Silent},
        {"no channel right", with(channel, [](auto& f) { f.channelRight = false; }), CameraOpen::ErrorNoRight},
    };
    // The trace adds the row's name to a failure message, which would otherwise show only two enum
    // values.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecideCameraOpen(row.facts), row.expected);
    }
    EXPECT_EQ(CameraOpenErrorCode(CameraOpen::ErrorFailed), 1);
    EXPECT_EQ(CameraOpenErrorCode(CameraOpen::ErrorNoRight), 2);
    EXPECT_EQ(CameraOpenErrorCode(CameraOpen::ErrorNoChannel), 3);
    // Silent has error code 0, so a missing live right gives no error to report, while a missing
    // channel right gives 2.
    EXPECT_EQ(CameraOpenErrorCode(CameraOpen::Silent), 0);
}

TEST(MapAlarms, CodesOfTheEnginesTypes)
{
    // The rows sit on the edges of the ranges. Types 7 to 15 shift by 93 (15 gives 108) and 16 to
    // 27 by 184 (27 gives 211). Types 0, 5, 6 and 32 have no code and give -1.
    const std::pair<int, int> rows[] = {{1, 1}, {4, 4}, {5, -1}, {6, -1}, {7, 100}, {15, 108}, {16, 200},
                                        {27, 211}, {28, 300}, {29, 301}, {30, 400}, {31, 401}, {32, -1}, {0, -1}};
    for (auto [type, code] : rows)
        EXPECT_EQ(MapAlarmCodeOfType(type), code) << type;
    // Codes of the hundreds are folded into one 32-bit mask next to the small ones: 3 keeps bit 3,
    // 100 lands on bit 4, and the unknown code -1 takes the top bit.
    EXPECT_EQ(MapAlarmBit(3), 1u << 3);
    EXPECT_EQ(MapAlarmBit(100), 1u << 4);
    EXPECT_EQ(MapAlarmBit(-1), 1u << 31);
}

TEST(MapAlarms, OneBlinkUntilTheLastReferenceOfAnySourceEnds)
{
    CMapAlarmBook book;
    const auto camera = CMapAlarmBook::Camera;
    // Motion then video loss: one display.
    ASSERT_TRUE(book.Begin(camera, 1001, MapAlarmEngine, 3));
    // Begin answers whether a display has to be started, and Started then stores its handle, here
    // 7. The handle comes back from the End that drops the last reference; every other End here
    // returns 0.
    book.Started(camera, 1001, MapAlarmEngine, 3, 7);
    EXPECT_FALSE(book.Begin(camera, 1001, MapAlarmEngine, 1));
    EXPECT_EQ(book.Kinds(camera, 1001), MapAlarmBit(3) | MapAlarmBit(1));
    // The same alarm reported by the platform as well, and its end there.
    EXPECT_FALSE(book.Begin(camera, 1001, MapAlarmPlatform, 3));
    // References are kept per source and kind. This end removes only the platform's 3, and the
    // engine's 3 and 1 still hold the display.
    EXPECT_EQ(book.End(camera, 1001, MapAlarmPlatform, 3), 0);
    EXPECT_EQ(book.End(camera, 1001, MapAlarmEngine, 3), 0);
    EXPECT_TRUE(book.Blinks(camera, 1001));
    EXPECT_EQ(book.End(camera, 1001, MapAlarmEngine, 1), 7);  // the last one stops it
    EXPECT_FALSE(book.Blinks(camera, 1001));
    // A repeated end returns 0, so the caller is not handed the handle of an already stopped
    // display a second time.
    EXPECT_EQ(book.End(camera, 1001, MapAlarmEngine, 1), 0);

    // An end before any start, and a display that did not start, leave nothing.
    const auto device = CMapAlarmBook::AlarmDev;
    EXPECT_EQ(book.End(device, 9101, MapAlarmPlatform, 2), 0);
    ASSERT_TRUE(book.Begin(device, 9101, MapAlarmPlatform, 2));
    // Handle 0 means that no display came up. Nothing may be recorded for it, or the next Begin
    // would answer false and the item would never blink.
    book.Started(device, 9101, MapAlarmPlatform, 2, 0);
    EXPECT_TRUE(book.Begin(device, 9101, MapAlarmPlatform, 2));  // tried again next time
    book.Started(device, 9101, MapAlarmPlatform, 2, 8);
    // A camera and an alarm device may share a key; the control's clearing takes the camera's.
    book.Started(camera, 9101, MapAlarmPlatform, 3, 9);
    book.Cleared(9101);
    EXPECT_FALSE(book.Blinks(camera, 9101));
    EXPECT_TRUE(book.Blinks(device, 9101));
    // With the camera's entry gone, the same call without a class now reaches the alarm device.
    book.Cleared(9101);
    EXPECT_FALSE(book.Blinks(device, 9101));
    // Named by class, the clearing of an alarm device leaves a camera under the same key.
    book.Started(device, 9101, MapAlarmPlatform, 2, 10);
    book.Started(camera, 9101, MapAlarmPlatform, 3, 11);
    book.Cleared(device, 9101);
    EXPECT_FALSE(book.Blinks(device, 9101));
    // Getting 11 back shows that the camera's entry kept both its reference and its handle.
    EXPECT_EQ(book.End(camera, 9101, MapAlarmPlatform, 3), 11);
}

TEST(MapSend, APauseOf200MillisecondsBetweenSends)
{
    DWORD last = 0;
    EXPECT_TRUE(TakeSendTurn(1000, last));
    EXPECT_EQ(last, 1000u);
    // 199 ms have passed, one too few. A refused turn must leave the stored tick alone, or
    // frequent attempts would keep pushing the next send away.
    EXPECT_FALSE(TakeSendTurn(1199, last));
    EXPECT_EQ(last, 1000u);
    EXPECT_TRUE(TakeSendTurn(1200, last));
    // Unsigned subtraction carries over the wrap: from 0xFFFFFFA0 to 0 is 96 ticks, so 0x40 makes
    // 160 and is refused, while 0x68 makes exactly 200 and passes.
    last = 0xFFFFFFA0u;  // the tick count wraps
    EXPECT_FALSE(TakeSendTurn(0x40, last));
    EXPECT_TRUE(TakeSendTurn(0x68, last));
}

TEST(MapData, CountsAndAddressesWithinTheirLimits)
{
    // The count may equal the bytes available but not exceed them. The last case offers enough
    // bytes, so only the fixed maximum can refuse it.
    EXPECT_TRUE(MapXmlCountAcceptable(0, 0));
    EXPECT_TRUE(MapXmlCountAcceptable(100, 100));
    EXPECT_FALSE(MapXmlCountAcceptable(101, 100));
    EXPECT_FALSE(MapXmlCountAcceptable(-1, 100));
    EXPECT_FALSE(MapXmlCountAcceptable(kMaxMapXmlBytes + 1, std::size_t(kMaxMapXmlBytes) + 10));

    EXPECT_EQ(PictureRequestAddress("http://a/", "http://b/", "p.png"), QByteArray("http://a/p.png|http://b/p.png"));
    // The identifier field holds 255 bytes and its terminator.
    const QByteArray longName(118, 'x');
    // Two bases of 9, the separator and twice 118 make 255. One more letter counts twice, giving
    // 257, and the result is then empty rather than cut short.
    EXPECT_EQ(PictureRequestAddress("http://a/", "http://b/", longName).size(), 255);
    EXPECT_TRUE(PictureRequestAddress("http://a/", "http://b/", longName + "y").isEmpty());

    // The channel index counts from 0, but the key carries it from 1, padded to two digits: 0
    // becomes 01 and 11 becomes 12.
    EXPECT_EQ(MapChannelKey("101", 0), QByteArray("10101"));
    EXPECT_EQ(MapChannelKey("101", 11), QByteArray("10112"));
}

TEST(MapTreeIcons, ByKindStateAndStream)
{
    struct Row {
        bool ipc;
        int type, state;
        bool streaming;
        int image;
    };
    // An ipc has its own images whatever the other types use. In the last row state 5 is neither 0
    // nor 1, so type 2 loses its own image and gets 47 even while streaming.
    const Row rows[] = {{true, 1, 0, false, 60}, {true, 1, 1, false, 58}, {true, 1, 1, true, 59},
                        {false, 2, 0, false, 54}, {false, 2, 1, true, 53}, {false, 3, 1, false, 55},
                        {false, 3, 1, true, 56}, {false, 1, 1, false, 47}, {false, 0, 0, false, 49},
                        {false, 1, 1, true, 48}, {false, 2, 5, true, 47}};
    for (const Row& r : rows)
        EXPECT_EQ(MapCameraImage(r.ipc, r.type, r.state, r.streaming), r.image)
            << r.ipc << " " << r.type << " " << r.state << " " << r.streaming;
}

TEST(MapSearch, HistoryOfTenNewestFirst)
{
    std::vector<QString> history;
    for (int i = 1; i <= 11; ++i)
        AddMapSearchHistory(history, QStringLiteral("t%1").arg(i));
    // This one asserts, because front and back on an empty vector would be undefined. The eleventh
    // entry has pushed out t1, the oldest.
    ASSERT_EQ(history.size(), 10u);
    EXPECT_EQ(history.front(), QStringLiteral("t11"));
    EXPECT_EQ(history.back(), QStringLiteral("t2"));
    AddMapSearchHistory(history, QStringLiteral("t5"));  // known: stays where it is
    EXPECT_EQ(history.front(), QStringLiteral("t11"));
    EXPECT_EQ(history.size(), 10u);
}

TEST(MapPage, WhereAnAlarmBringsThePageUp)
{
    const std::vector<CRect> monitors = {CRect(0, 0, 1280, 1024), CRect(1280, 0, 1280 + 1024, 768)};
    const CRect workspace(10, 20, 1034, 788);
    const CRect primary(0, 0, 1280, 1024);
    // Monitor numbers count from 1. The page is placed as 1024 by 768 and then loses 53 at the
    // bottom, leaving 715.
    EXPECT_EQ(AlarmPageRect(2, monitors, false, workspace, primary), CRect(1280, 0, 1280 + 1024, 715));
    // Centring uses the full 768 height: (1280 - 1024) / 2 and (1024 - 768) / 2 both give 128.
    EXPECT_EQ(AlarmPageRect(1, monitors, false, workspace, primary), CRect(128, 128, 128 + 1024, 128 + 715));
    // There is no third monitor, and with the flag set the page is centred on the primary one. The
    // next case, number 0 without the flag, takes the workspace less the 53.
    EXPECT_EQ(AlarmPageRect(3, monitors, true, workspace, primary), CRect(128, 128, 128 + 1024, 128 + 715));
    EXPECT_EQ(AlarmPageRect(0, monitors, false, workspace, primary), CRect(10, 20, 1034, 735));
    // The popup is centred over the point by half its width, 181, and raised by its full height,
    // 341, then shifted by the map's corner. The result is (208, -111), so a negative position is
    // not clamped.
    EXPECT_EQ(PopupOverIcon(CPoint(100, 200), CRect(289, 30, 1020, 712), CRect(0, 0, 362, 341)),
              CPoint(100 - 181 + 289, 200 - 341 + 30));
}

}  // namespace
