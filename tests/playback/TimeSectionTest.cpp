// The hour/minute bar: reading a time from a mark, the drag thresholds, the map setters and what
// it paints.

#include "core/AppMessages.h"
#include "playback/HMTimeSectionDlg.h"
#include "playback/PlaybackRecords.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Traced.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Marks start 40 pixels in, so 661 pixels carry time: about 27.5 to an hour on the hour bar and 11
// to a minute on the minute bar. The literal 40s and 661s below follow from this width.
constexpr int kWidth = 701;   // both bar lengths as the pages set them

class Host : public TTraced<CWnd> {};

struct BarFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, QStringLiteral("host"), QStringLiteral("host"), WS_POPUP | WS_VISIBLE,
                                  CRect(0, 0, 720, 100), nullptr, 0));
        ASSERT_TRUE(bar.CreateBar(&host));
        bar.MoveWindow(0, 0, 705, 91);
        bar.SetBarWidths(kWidth, kWidth);
        bar.ShowWindow(SW_SHOW);
    }
    // SendMessage returns only after the bar has handled the message, so marks and parent messages
    // can be checked at once, without pumping a queue.
    void Press(CPoint p) { bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    void Move(CPoint p) { bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    void Release(CPoint p) { bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y)); }
    std::vector<UINT> Sent() const
    {
        std::vector<UINT> out;
        for (const TracedMessage& m : host.heard)
            out.push_back(m.message);
        return out;
    }
    // Declared before the bar so that it is destroyed after it; the bar's parent outlives it.
    Host host;
    CHMTimeSectionDlg bar;
};

}  // namespace

TEST(TimeSectionReading, HourAndMinuteMarksReadTheirTimes)
{
    struct Row {
        int x;
        bool valid;
        int hour, minute;
    } hours[] = {{40, true, 0, 0}, {39, false, 0, 0}, {kWidth - 1, true, 23, 56}, {kWidth, false, 0, 0},
                 {HourMarkX(12, 0, kWidth) + 1, true, 12, 0}, {40 + 27, true, 0, 58}};
    for (const Row& row : hours) {
        SCOPED_TRACE(row.x);
        // The fives show what a reading writes: a refused x leaves the mark untouched, and an
        // accepted one on the hour bar sets hour and minute but not the second.
        TimeSectionMark m {5, 5, 5, 5};
        EXPECT_EQ(ReadHourMark(row.x, kWidth, m), row.valid);
        EXPECT_EQ(m.hour, row.valid ? row.hour : 5);
        EXPECT_EQ(m.minute, row.valid ? row.minute : 5);
        EXPECT_EQ(m.second, 5);
    }
    TimeSectionMark m;
    // This is 126 pixels in. Plain proportion would give second 26; the expected 21 fits counting
    // from pixel 122, the first whole one past 11:00 (121.2): 4 / 11.02 * 60 = 21.8.
    EXPECT_TRUE(ReadMinuteMark(40 + 11 * 661 / 60 + 5, kWidth, m));
    EXPECT_EQ(m.minute, 11);
    EXPECT_EQ(m.second, 21);
    EXPECT_FALSE(ReadMinuteMark(kWidth + 5, kWidth, m));
    EXPECT_FALSE(ReadHourMark(100, 0, m));
    // No pixel of a bar reads past minute or second 59.
    for (int width : {64, 101, 701, 1241})
        for (int x = 40; x < width; ++x) {
            // Width 64 leaves 24 pixels, one per hour and less than one per minute, where rounding
            // is coarsest.
            TimeSectionMark r;
            if (ReadHourMark(x, width, r)) {
                ASSERT_LE(r.minute, 59) << width << " " << x;
            }
            if (ReadMinuteMark(x, width, r)) {
                ASSERT_LE(r.second, 59) << width << " " << x;
            }
        }

    EXPECT_EQ(HourMarkX(12, 30, kWidth), 40 + int(12.5 * 661 / 24.0));
    EXPECT_EQ(MinuteMarkX(59, 59, kWidth), 40 + int((59 + 59 / 60.0) * 661 / 60.0));
}

TEST(TimeSectionReading, DragsShorterThanTheLimitPickOneTime)
{
    // The limit is 20 minutes on the hour bar and 2 on the minute bar, and reaching it makes a
    // range. It counts across the hour: 9:41 is 19 minutes before 10:00, although its minute is
    // 41.
    const TimeSectionMark start {10, 0, 0, 0};
    struct Row {
        bool hourBar;
        TimeSectionMark picked;
        UINT message;
    } rows[] = {
        {true, {10, 19, 19, 59}, WM_TIMESECTION_SEEK},  {true, {10, 20, 20, 0}, WM_TIMESECTION_RANGE},
        {true, {9, 40, 40, 0}, WM_TIMESECTION_RANGE},   {true, {9, 41, 41, 0}, WM_TIMESECTION_SEEK},
        {false, {10, 0, 1, 59}, WM_TIMESECTION_SEEK},   {false, {10, 0, 2, 0}, WM_TIMESECTION_RANGE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picked.minute);
        EXPECT_EQ(DragReleaseMessage(row.hourBar, row.picked, start), row.message);
    }
}

TEST_F(BarFixture, ClicksAndDragsTellTheParent)
{
    // A click on the hour bar's left end picks 0:00.
    bar.SetMinutePosition(30, 10);
    Press(CPoint(40, 55));
    Release(CPoint(40, 55));
    EXPECT_EQ(bar.Mark1().hour, 0);
    EXPECT_EQ(bar.Mark1().minute, 0);
    // The hour bar replaced minute 30 with 0 but kept the second set before the click.
    EXPECT_EQ(bar.Mark1().second, 10);
    EXPECT_EQ(Sent(), std::vector<UINT>{WM_TIMESECTION_SEEK});

    // 19 minutes of dragging on the hour bar still pick one time; 40 minutes a range.
    const int x10 = HourMarkX(10, 0, kWidth) + 1;
    // One minute is 0.46 pixel here. Cutting to whole pixels shortens a drag: 41 minutes become 18
    // pixels, about 39 minutes, hence the loose bound of 35 below.
    const double minutePixels = 661 / 1440.0;
    host.heard.clear();
    Press(CPoint(x10, 55));
    Move(CPoint(x10 + int(10 * minutePixels), 55));
    Release(CPoint(x10 + int(19 * minutePixels), 55));
    host.heard.clear();
    Press(CPoint(x10, 55));
    Release(CPoint(x10 + int(41 * minutePixels), 55));
    EXPECT_EQ(Sent(), std::vector<UINT>{WM_TIMESECTION_RANGE});
    EXPECT_EQ(bar.Mark2().hour, 10);
    EXPECT_EQ(bar.Mark1().hour, 10);
    // Mark1 holds the release end of the drag.
    EXPECT_GE(bar.Mark1().minute, 35);

    // The minute bar moves the hour mark to its time; outside any bar nothing is sent.
    host.heard.clear();
    bar.SetHourPosition(7, 0);
    const int m15 = MinuteMarkX(15, 0, kWidth) + 2;
    // y 24 lies on the minute bar, 55 on the hour bar and 40 on neither.
    Press(CPoint(m15, 24));
    Release(CPoint(m15, 24));
    EXPECT_EQ(bar.Mark1().minute, 15);
    EXPECT_EQ(bar.HourMarkXNow(), 40 + int((7 + 15 / 60.0) * 661 / 24.0));
    Press(CPoint(300, 40));
    Release(CPoint(300, 40));
    EXPECT_EQ(Sent(), std::vector<UINT>{WM_TIMESECTION_SEEK});
    // The signed difference stays right when the tick count wraps to zero, and a hold already over
    // would come out negative.
    EXPECT_TRUE(std::int32_t(bar.HoldUntil() - GetTickCount()) > 1000);
}

TEST_F(BarFixture, SettersKeepTheirLimits)
{
    BYTE kinds[1441] = {};
    kinds[0] = TimeSectionKind::Motion;
    bar.SetSections(1440, kinds);
    // Changing the caller's array shows two things: the bar keeps its own copy, and none of the
    // three refused calls below gets through.
    kinds[0] = TimeSectionKind::Alarm;
    bar.SetSections(1441, kinds);
    bar.SetSections(-1, kinds);
    bar.SetSections(10, nullptr);
    EXPECT_EQ(bar.Kinds()[0], TimeSectionKind::Motion);
    // A count of zero is accepted and clears the map, whatever the array holds.
    bar.SetSections(0, kinds);
    EXPECT_EQ(bar.Kinds()[0], 0);

    // One value out of range refuses the whole call, so the minute stays 0 instead of becoming 10.
    bar.SetMinutePosition(10, 60);
    bar.SetHourPosition(-1, 0);
    EXPECT_EQ(bar.Mark1().minute, 0);
    EXPECT_EQ(bar.Mark1().hour, 0);
    bar.SetBarWidths(0, 0);
    bar.SetHourPosition(5, 0);
    bar.SetMinutePosition(5, 0);
    EXPECT_EQ(bar.Mark1().hour, 0);
    EXPECT_EQ(bar.Mark1().minute, 0);
}

TEST_F(BarFixture, KindsPaintTheirColoursUpToTheDaysLastMinute)
{
    BYTE kinds[1440] = {};
    for (int m = 8 * 60; m < 9 * 60; ++m)
        kinds[m] = TimeSectionKind::Normal;
    for (int m = 8 * 60 + 20; m < 8 * 60 + 25; ++m)
        kinds[m] = TimeSectionKind::Motion;
    kinds[1439] = TimeSectionKind::Alarm;
    bar.SetSections(1440, kinds);
    // The minute bar paints the hour of the mark, so hour 23 is needed to bring minute 1439 into
    // its last cell.
    bar.SetHourPosition(23, 0);
    bar.SetMinutePosition(0, 0);
    const QImage shot = testsupport::RenderWindow(&bar);
    // The mask drops the alpha byte that QImage puts above the colour.
    const auto colour = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; };
    const double minutePixel = 661 / 1440.0;
    EXPECT_EQ(colour(40 + int((8 * 60 + 10) * minutePixel), 60), 0x00FF00u);
    // Five minutes of motion are barely 2.3 pixels wide, so the sample is taken near their middle.
    EXPECT_EQ(colour(40 + int((8 * 60 + 22) * minutePixel), 60), 0xFFFF00u);
    EXPECT_EQ(colour(40 + int((6 * 60 + 10) * minutePixel), 60), 0x1B1B1Bu);
    // The last minute of the day on the hour bar, and the last cell of 23:xx on the minute bar.
    EXPECT_EQ(colour(kWidth - 1 - 0, 60), 0xB54AAFu);
    EXPECT_EQ(colour(kWidth - 4, 24), 0xB54AAFu);
    // x 400 is about 23:32, which has no kind set and shows the background.
    EXPECT_EQ(colour(400, 24), 0x1B1B1Bu);
    // The red mark of 23:00 on the hour bar.
    EXPECT_EQ(colour(HourMarkX(23, 0, kWidth), 60), 0xFF0000u);
    testsupport::SaveScreenshot(&bar, QStringLiteral("playback_time_bar"));
}
