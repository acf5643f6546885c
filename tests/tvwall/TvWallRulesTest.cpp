/*
 * Checks the rules behind the TV wall pages: scaling and loading the wall picture, editing and
 * sending window layouts, naming modes, sharing out screens and marking alarm screens. Most tests
 * call free functions with small tables of cases, and SCOPED_TRACE names the row that failed. The
 * layout tests build a text with BuildLayoutText or BuildScreenText and parse it back through
 * CTNLVMSOperate, so writer and reader are checked against each other. The last test instead
 * creates real windows and drives them by a message, because there the picture window and its
 * button share the state.
 */
#include "model/MonitorScheme.h"
#include "model/TNLProtocol.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "tvwall/AlarmOutTvWnd.h"
#include "tvwall/AlarmTvWnd.h"
#include "tvwall/VmsChannelButton.h"
#include "tvwall/SendCDSDlg.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/TvWallLayout.h"
#include "tvwall/TvWallPictureWnd.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The number comes from the last two digits of the id, so 1101 gives no = 1. Fields not set here
// keep their defaults; the layout text test relies on that for presetPos.
tagTvWallChannel Camera(std::uint32_t id, std::uint32_t span = 20)
{
    tagTvWallChannel e;
    e.id = id;
    e.timeSpan = span;
    std::strcpy(e.deviceId, "101");
    e.no = int(id % 100);
    e.devType = 1;
    return e;
}

// strnlen stops at the field's size, so a text that fills its field without a terminator is not
// read past its end.
QByteArray Field(const char* field) { return QByteArray(field, int(strnlen(field, LOGIC_TEXT_FIELD))); }

}  // namespace

TEST(TvWallPicture, ScreensScaleAndCentreWithThePicture)
{
    // 1000 x 500 in 500 x 500: s = 0.5, the picture at (0, 125) 500 x 250.
    EXPECT_EQ(ScaledPictureRect(QSize(1000, 500), CRect(0, 0, 500, 500)), CRect(0, 125, 500, 375));
    // The screen's corner is scaled and then moved by the picture's own corner: left 0 + 100 * 0.5
    // = 50, top 125 + 100 * 0.5 = 175. Its size becomes 100 x 50, which gives right 150 and bottom
    // 225.
    EXPECT_EQ(ScaledScreenRect(QSize(1000, 500), CRect(0, 0, 500, 500), 100, 100, 200, 100), CRect(50, 175, 150, 225));
    // Equal ratios scale by the width; no picture, no scale.
    EXPECT_FLOAT_EQ(PictureScale(QSize(400, 300), QSize(800, 600)), 2.0f);
    // A default QSize is -1 x -1, so a ratio must not be computed from it.
    EXPECT_FLOAT_EQ(PictureScale(QSize(), QSize(800, 600)), 0.0f);
}

TEST(TvWallPicture, ScreensFarOffThePictureStayWithinWindowCoordinates)
{
    // 100 x 50 in 500 x 500: s = 5, so a screen at x = 2^31 - 1 lies at about 10^10 pixels.
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case { int x, y, width, height; };
    // One side far out, both far out the other way, a huge size on top of a far corner, and
    // negative sizes, where right and bottom lie before left and top.
    const Case cases[] = {{kMax, 10, 20, 10}, {kMin, kMin, 20, 10}, {10, kMax, kMax, kMax}, {kMax, kMax, kMin, kMin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ":" << c.y << " " << c.width << "x" << c.height);
        const CRect r = ScaledScreenRect(QSize(100, 50), CRect(0, 0, 500, 500), c.x, c.y, c.width, c.height);
        // Each side keeps the direction of its value, and every size is an int.
        EXPECT_EQ(r.left > 0, c.x > 0);
        // The picture starts at y = 125, so y = 10 gives 125 + 50 = 175, while the smallest int
        // still has to end up at or above the window's top edge.
        EXPECT_EQ(r.top > 0, c.y > 0);
        EXPECT_EQ(r.Width() >= 0, c.width >= 0);
        EXPECT_EQ(r.Height() >= 0, c.height >= 0);
        // The width is widened before abs, as the absolute value of the smallest int does not fit
        // an int.
        EXPECT_LE(std::abs(std::int64_t(r.Width())), std::int64_t(kMax) / 2);
    }
    // Within range nothing changes: x 10 gives 5 * 10 past the picture's left at 0.
    EXPECT_EQ(ScaledScreenRect(QSize(100, 50), CRect(0, 0, 500, 500), 10, 10, 20, 10), CRect(50, 175, 150, 225));
}

TEST(TvWallPicture, AGifIsMeasuredAsItDecodes)
{
    // 25 bytes: a logical screen of 65535 x 256 whose first frame is 1 x 256; the decoder gives
    // the whole screen.
    QByteArray wide("GIF89a\xff\xff\x00\x01\x00\x00\x00" "\x2c\x00\x00\x00\x00\x01\x00\x00\x01\x00" "\x02\x00", 25);
    QTemporaryDir dir;
    QFile file(dir.filePath("wide.gif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wide);
    // Closing writes out the buffered bytes; LoadPictureBitmap opens the file by its path and
    // would otherwise find it incomplete.
    file.close();
    EXPECT_EQ(LoadPictureBitmap(dir.filePath("wide.gif")), nullptr);
    // The same picture with a screen as wide as its frame is loaded.
    wide[6] = 1;
    // Bytes 6 and 7 are the logical screen's width, low byte first: FF FF was 65535, 01 00 is 1.
    // The frame's data stays as it was, so the screen width alone decides between the two results.
    wide[7] = 0;
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(wide);
    file.close();
    EXPECT_NE(LoadPictureBitmap(dir.filePath("wide.gif")), nullptr);
}

TEST(TvWallPicture, PictureRequestCarriesWallTargetAddressesAndPath)
{
    const LogicCommand cmd = BuildPictureRequest(7, TvWallTarget::Config, QStringLiteral("http://10.0.0.5:80"),
                                                 QStringLiteral("ftp://other"), "wall one.png",
                                                 QStringLiteral("/prog/vms/wall one.png"));
    // Despite the name these are 32-bit steps: bytes[4] lies at byte offset 16. The test pins the
    // command's memory layout, so moving or resizing a field of LogicCommand fails here even when
    // the code using it still compiles.
    const auto* bytes = reinterpret_cast<const std::int32_t*>(&cmd);
    EXPECT_EQ(bytes[0], 904);
    EXPECT_EQ(bytes[1], 7);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 10);
    EXPECT_EQ(bytes[4], 4);
    // Only http and https bases make an address; the name is percent-encoded.
    EXPECT_EQ(Field(reinterpret_cast<const char*>(&cmd) + 48), QByteArray("http://10.0.0.5:80//wall%20one.png|"));
    // Unlike the address, the path keeps its space unencoded.
    EXPECT_EQ(Field(reinterpret_cast<const char*>(&cmd) + 304), QByteArray("/prog/vms/wall one.png"));
}

TEST(TvWallPicture, OnlyPlainNamesWithExtensionsWithinLimitsAreLoaded)
{
    struct Case { const char* name; bool plain; };
    // Being plain says nothing about an extension: "wall" passes here, although LoadPictureBitmap
    // below refuses a file named without one.
    const Case cases[] = {{"wall1.png", true}, {"wall", true}, {"../wall.png", false}, {"a/b.png", false},
                          {"a\\b.png", false}, {"c:wall.png", false}, {"", false}, {"..", false}, {"w\x01.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlainPictureName(c.name), c.plain);
    }
    // Only the part after the last dot counts, and its case is kept.
    EXPECT_EQ(GetFileExtension(QStringLiteral("a.b.JPG")), QStringLiteral("JPG"));
    EXPECT_EQ(GetFileExtension(QStringLiteral("wall")), QString());

    QTemporaryDir dir;
    QImage small(40, 20, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(dir.filePath("ok.png")));
    // The format has to be named, since QImage otherwise picks it from the extension. The file is
    // a valid PNG, so a refusal can only come from its name.
    ASSERT_TRUE(small.save(dir.filePath("noext"), "PNG"));
    // One pixel over the limit on one side and 1 high, so it is the side and not the area that is
    // too large.
    QImage wide(kMaxPictureSide + 1, 1, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(dir.filePath("wide.png")));
    QFile broken(dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The start resembles a PNG signature, but nothing decodable follows.
    broken.write("\x89PNG not really");
    broken.close();
    EXPECT_NE(LoadPictureBitmap(dir.filePath("ok.png")), nullptr);
    EXPECT_EQ(LoadPictureBitmap(dir.filePath("noext")), nullptr);     // a name without extension
    EXPECT_EQ(LoadPictureBitmap(dir.filePath("wide.png")), nullptr);  // over 8192 pixels
    EXPECT_EQ(LoadPictureBitmap(dir.filePath("broken.png")), nullptr);
    EXPECT_EQ(LoadPictureBitmap(dir.filePath("missing.png")), nullptr);
}

TEST(TvWallLayout, RowsStayKeyedFromZeroThroughEdits)
{
    WindowLayout layout;
    for (std::uint32_t id : {11u, 12u, 13u})
        EditWindowChannels(layout, 2, -1, int(LayoutEdit::Append), Camera(id));
    // Camera 13 has to move from key 2 to key 1. If the gap stayed, the next append, with two rows
    // left, would take key 2 and overwrite it.
    EditWindowChannels(layout, 2, 1, int(LayoutEdit::Remove), {});   // the middle row
    EditWindowChannels(layout, 2, -1, int(LayoutEdit::Append), Camera(14));
    ASSERT_EQ(layout[2].size(), 3u);
    EXPECT_EQ(layout[2][0].id, 11u);
    EXPECT_EQ(layout[2][1].id, 13u);
    EXPECT_EQ(layout[2][2].id, 14u);   // a later append gets key n
    // The rows go from 11, 13, 14 to 11, 14, 13 and, with the next swap, to 14, 11, 13.
    EditWindowChannels(layout, 2, 2, int(LayoutEdit::SwapWithPrevious), {});
    EditWindowChannels(layout, 2, 0, int(LayoutEdit::SwapWithNext), {});
    EXPECT_EQ(layout[2][0].id, 14u);
    EXPECT_EQ(layout[2][1].id, 11u);
    // Operations on a missing window or of an unknown kind change nothing.
    EditWindowChannels(layout, 5, 0, int(LayoutEdit::Remove), {});
    EditWindowChannels(layout, 2, 0, 9, Camera(99));
    // count is used because layout[5] would itself create the window that must not exist.
    EXPECT_EQ(layout.count(5), 0u);
    EXPECT_EQ(layout[2].size(), 3u);
}

TEST(TvWallLayout, UnsentChangesAreFoundWindowByWindow)
{
    WindowLayout sent;
    sent[1][0] = Camera(11);
    struct Case { const char* what; WindowLayout current; int count; int sentCount; bool differ; };
    WindowLayout same = sent;
    WindowLayout emptyExtra = sent;
    emptyExtra[2];   // a shown but empty window
    WindowLayout extra = sent;
    extra[2][0] = Camera(12);
    WindowLayout span = sent;
    span[1][0].timeSpan = 30;
    const Case cases[] = {
        {"same", same, 4, 4, false},
        {"count changed", same, 9, 4, true},
        {"empty window only here", emptyExtra, 4, 4, false},
        {"camera only here", extra, 4, 4, true},
        {"stop time changed", span, 4, 4, true},
        {"window only in the sent layout", WindowLayout(), 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison is not symmetric: a camera only in the current layout counts as a change,
        // a window only in the sent one does not. Swapping the arguments would change the result.
        EXPECT_EQ(LayoutsDiffer(c.current, c.count, sent, c.sentCount), c.differ);
    }
}

TEST(TvWallLayout, LayoutTextFlagsTheChannelAndLeavesOutEmptyAttributes)
{
    WindowLayout layout;
    layout[1][0] = Camera(1101);
    tagTvWallChannel bare;
    bare.id = 7;
    // With -1 the number counts as not set and its attribute is left out.
    bare.no = -1;
    layout[2][0] = bare;
    layout[5][0] = Camera(1105);   // beyond the count: not sent
    // The callback supplies titles by channel. The quotes in the first must survive writing and
    // parsing, and an empty result leaves the title attribute out.
    const QByteArray text = BuildLayoutText(layout, 4, 3, [](const tagTvWallChannel& e) {
        return e.id == 1101 ? QByteArray("Front \"square\"") : QByteArray();
    });
    CTNLVMSOperate m;
    ASSERT_TRUE(m.Parse(text.constData()));
    EXPECT_EQ(m.SendType, 1);
    EXPECT_EQ(m.WindowNum, 4);
    EXPECT_EQ(ReceivedLayoutChannel(m), 3);
    EXPECT_TRUE(text.contains("presetPos=\"4294967295\""));
    EXPECT_EQ(m.windows[0]->FirstChannel()->presetPos, 0xFFFFFFFFu);
    EXPECT_EQ(QByteArray(m.windows[0]->FirstChannel()->chlTitle), QByteArray("Front \"square\""));
    // The search is narrowed to this channel's own line, because the other camera's line does
    // contain these attributes.
    const int bareAt = text.indexOf("id=\"7\"");
    ASSERT_GE(bareAt, 0);
    const QByteArray bareLine = text.mid(bareAt, text.indexOf('\n', bareAt) - bareAt);
    for (const char* absent : {"deviceId", "no=", "devType", "chlTitle"})
        EXPECT_FALSE(bareLine.contains(absent)) << absent;
    // Layout keys start at 1 and the parsed windows at 0, so window 5 would be at index 4.
    EXPECT_EQ(m.windows[4], nullptr);
    // A screen outside 0..62 goes out without a flag.
    CTNLVMSOperate unflagged;
    ASSERT_TRUE(unflagged.Parse(BuildLayoutText(layout, 1, 63, nullptr).constData()));
    EXPECT_EQ(ReceivedLayoutChannel(unflagged), -1);
}

TEST(TvWallLayout, ReceivedLayoutNeedsTheRawMarkByte)
{
    const QByteArray marked = BuildLayoutText(WindowLayout(), 1, 5, nullptr);
    QByteArray character = marked;
    character.replace('\x01', '1');
    CTNLVMSOperate a, b;
    ASSERT_TRUE(a.Parse(marked.constData()));
    // The altered text still parses; it is ReceivedLayoutChannel that finds no mark in it.
    ASSERT_TRUE(b.Parse(character.constData()));
    EXPECT_EQ(ReceivedLayoutChannel(a), 5);
    EXPECT_EQ(ReceivedLayoutChannel(b), -1);
}

TEST(TvWallNames, ModelNamesAreCheckedInOrder)
{
    const auto exists = [](const char* n) { return std::strcmp(n, "Night") == 0; };
    struct Case { QString typed; ModelNameCheck check; const char* stored; };
    // The limit is 63 bytes of UTF-8, not characters. Leading spaces are dropped, trailing ones
    // stay.
    const Case cases[] = {
        {QString(63, QLatin1Char('a')), ModelNameCheck::Ok, nullptr},
        {QString(64, QLatin1Char('a')), ModelNameCheck::TooLong, nullptr},
        {QString(32, QChar(0x4E2D)), ModelNameCheck::TooLong, nullptr},   // 96 bytes
        {QStringLiteral("  Day  "), ModelNameCheck::Ok, "Day  "},
        {QStringLiteral("a:b"), ModelNameCheck::Ok, "a:b"},
        {QStringLiteral("a\"b"), ModelNameCheck::Quote, nullptr},
        {QStringLiteral("   "), ModelNameCheck::Empty, nullptr},
        {QStringLiteral("Night"), ModelNameCheck::Exists, nullptr},
        {QStringLiteral("night"), ModelNameCheck::Ok, "night"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QByteArray stored;
        EXPECT_EQ(CheckModelName(c.typed, exists, &stored), c.check);
        // A null stored name means the row checks only the verdict.
        if (c.stored) {
            EXPECT_EQ(stored, QByteArray(c.stored));
        }
    }
    const auto taken = [](const char* n) { return std::strcmp(n, "Mode1") == 0 || std::strcmp(n, "Mode3") == 0; };
    // The lowest free number is taken, so the gap between 1 and 3 is filled.
    EXPECT_EQ(ProposeModelName(QStringLiteral("Mode"), taken), QStringLiteral("Mode2"));
}

TEST(VmsSend, StopIntervalsAndSharesOfScreens)
{
    struct Case { const char* text; bool ok; int value; };
    // Both limits, 10 and 3600, are allowed. Leading zeros do not make the text octal: "0020" is
    // 20.
    const Case cases[] = {{"0020", true, 20}, {"10", true, 10}, {"3600", true, 3600}, {"9", false, 0},
                          {"3601", false, 0}, {"-20", false, 0}, {"1 0", false, 0}, {"", false, 0},
                          {"99999999999", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int value = 0;
        EXPECT_EQ(CheckStopInterval(QString::fromLatin1(c.text), &value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    // 7 / 3 gives 2 each, and the remainder of 1 goes to the first share.
    EXPECT_EQ(ShareWindows(7, 3), (std::vector<int>{3, 2, 2}));
    EXPECT_EQ(ShareWindows(2, 3), (std::vector<int>{1, 1, 0}));
    // With nothing to share among, the result is empty and no division by zero takes place.
    EXPECT_TRUE(ShareWindows(4, 0).empty());
}

TEST(VmsSend, AccedeRoundSendsTheIntervalAsEveryStopTime)
{
    XMLMonitorScheme scheme;
    XMLTask* task = scheme.AddTask("sendtomatrix", 0);
    ASSERT_NE(task, nullptr);
    task->SetWindowCount(3);
    for (int w = 0; w < 3; ++w) {
        // Each channel gets a stop time of 10, distinct from the interval of 45 sent below, so the
        // two sources can be told apart.
        XMLChannel* c = task->GetWindow(w)->AddChannel(1000 + w, 0, 10, 0xFFFFFFFFu, 1);
        std::strcpy(c->deviceId, "101");
        c->no = w;
    }
    CTNLVMSOperate m;
    // Offset 1 and count 2 take the task's windows 1 and 2, cameras 1001 and 1002, and number them
    // from the first again.
    ASSERT_TRUE(m.Parse(BuildScreenText(*task, 1, 2, VmsAccedeRound, 45, 6, nullptr).constData()));
    EXPECT_EQ(m.SendType, 2);
    EXPECT_EQ(m.WindowNum, 2);
    EXPECT_TRUE(m.IsChannelMarked(6));
    EXPECT_EQ(m.windows[0]->FirstChannel()->id, 1001u);   // from the offset on
    EXPECT_EQ(m.windows[1]->FirstChannel()->timeSpan, 45u);
    CTNLVMSOperate replace;
    ASSERT_TRUE(replace.Parse(BuildScreenText(*task, 0, 1, VmsReplace, 45, 6, nullptr).constData()));
    EXPECT_EQ(replace.SendType, 1);
    // Replacing ignores the interval of 45 and keeps the channel's own stop time.
    EXPECT_EQ(replace.windows[0]->FirstChannel()->timeSpan, 10u);
}

TEST(AlarmOutSelection, ModifiedWhenTheKeysDiffer)
{
    // All values are defaults, so two selections can differ only in their keys.
    auto sel = [](std::initializer_list<const char*> keys) {
        ScreenSelection s;
        for (const char* k : keys)
            s[QString::fromLatin1(k)] = AlarmRelateTv();
        return s;
    };
    struct Case { const char* what; ScreenSelection a, b; bool differ; };
    const Case cases[] = {
        {"same", sel({"2|0", "2|1"}), sel({"2|1", "2|0"}), false},
        {"one more", sel({"2|0", "2|1"}), sel({"2|0"}), true},
        {"replaced", sel({"2|0"}), sel({"4|0"}), true},
        {"both empty", sel({}), sel({}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SelectionsDiffer(c.a, c.b), c.differ);
    }
}

TEST(CdsPicker, ButtonsInTwoColumnsGrowTheDialogFromTheNinth)
{
    // Buttons are 200 x 15, in columns at x = 15 and 230 with rows 30 apart. Button 7 is in row 7
    // / 2 = 3, right column: top 15 + 3 * 30 = 105.
    EXPECT_EQ(CdsButtonRect(0), CRect(15, 15, 215, 30));
    EXPECT_EQ(CdsButtonRect(1), CRect(230, 15, 430, 30));
    EXPECT_EQ(CdsButtonRect(7), CRect(230, 105, 430, 120));
    EXPECT_EQ(CdsExtraHeight(0), 0);
    EXPECT_EQ(CdsExtraHeight(CdsButtonRect(7).bottom), 0);    // eight fit in four rows
    EXPECT_EQ(CdsExtraHeight(CdsButtonRect(8).bottom), 15);   // a ninth: 150 - 135
}

TEST(AlarmTvScreens, ValuesFollowTheDivisionAndUnseenWallsKeepTheirTargets)
{
    // The host is declared first so that it is destroyed last, after the picture and button
    // created inside it.
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, QStringLiteral("host"), QString(), WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
    CAlarmTvWnd picture;
    ASSERT_TRUE(picture.CreateEx(0, QStringLiteral("pic"), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 1));
    CVmsChannelButton button;
    ASSERT_TRUE(button.Create(QStringLiteral("Monitor 1"), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(), &picture, 0));
    // These keys must match walls[1].channels[1] below, as the click message carries only the two
    // keys.
    button.m_nWallKey = 1;
    button.m_nChannelKey = 1;
    TvWallMap walls;
    TvWallChannelEntry screen;
    std::strcpy(screen.sid, "2");
    screen.channelIndex = 0;
    screen.buttons[2] = &button;
    // The entry is copied into the map, so its buttons have to be filled in before this.
    walls[1].channels[1] = screen;
    TvWallChannelEntry unseen;
    std::strcpy(unseen.sid, "4");
    walls[2].channels[1] = unseen;
    picture.SetTvWalls(walls);
    int shown = 0;
    picture.m_selectSplitButton = [&](int windows) { shown = windows; };
    // A saved target on a wall the operator never looked at is returned from the selection.
    AlarmGlobalTv saved;
    // The number matches the sid "4" of the second wall, whose entry has no buttons.
    saved.devid = 4;
    saved.chlindex = 0;
    saved.wndnum = 16;
    picture.SetSelectedScreens({saved});
    // A click marks the screen with 4; the 9-windows division makes it 9.
    button.m_bMarked = true;
    // The mark is set by hand first, since the handler goes by the button's state. SendMessage
    // returns only after the handler has run, so the results can be checked at once.
    picture.SendMessage(WM_VMSCHANNEL_LBUTTONDOWN, 1, 1);
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(button.GetValue(), 4);
    picture.SetScreenValue(9);
    EXPECT_EQ(button.GetValue(), 9);
    std::vector<AlarmGlobalTv> out;
    picture.GetSelectedScreens(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].devid, 2);
    EXPECT_EQ(out[0].wndnum, 9);
    EXPECT_EQ(out[1].devid, 4);
    EXPECT_EQ(out[1].wndnum, 16);
    // Unmarked again: the value goes and the division buttons are off.
    button.m_bMarked = false;
    picture.SendMessage(WM_VMSCHANNEL_LBUTTONDOWN, 1, 1);
    EXPECT_EQ(shown, -1);
    EXPECT_EQ(button.GetValue(), -1);
    picture.GetSelectedScreens(out);
    // The same vector held two entries before; one now means it is refilled, not appended to, and
    // only the saved target is left.
    EXPECT_EQ(out.size(), 1u);
}
