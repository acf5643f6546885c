// The record calendar: month lengths and limits, the grid's cells, clicks and double clicks,
// and what it paints.

#include "core/AppMessages.h"
#include "playback/PlaybackIds.h"
#include "playback/YMTimeSectionDlg.h"
#include "platform/win/Messages.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/Traced.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives a real calendar window with mouse and command messages and reads the outcome from the
// window's own date getters, from the messages its parent Host recorded in heard, and from the
// pixels of a rendered image. The free date and grid functions are checked on their own without a
// window, and the window tests then use them to turn a date into a click position. Expected dates
// depend on the fake clock, which puts today at 2024-01-15.
class Host : public TTraced<CWnd> {};

class CalendarFixture : public testsupport::ClientTest {
protected:
    CalendarFixture() : ClientTest({.clock = true, .language = QStringLiteral("English"), .skin = true}) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, QStringLiteral("host"), QStringLiteral("host"), WS_POPUP | WS_VISIBLE,
                                  CRect(0, 0, 300, 200), nullptr, 0));
        // Made once the fake clock runs: it starts on today.
        calendar = std::make_unique<CYMTimeSectionDlg>();
        ASSERT_TRUE(calendar->CreateCalendar(&host));
        calendar->MoveWindow(0, 0, 249, 148);
        calendar->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The child goes first, then its parent, then the client: the reverse of SetUp.
        calendar->DestroyWindow();
        host.DestroyWindow();
        ClientTest::TearDown();
    }
    // Pass only dates that exist and lie in the month on show; a day the month lacks has an empty
    // rectangle, so its centre is no useful place to click.
    CPoint Centre(int year, int month, int day) { return CalendarDayRect(year, month, day).CenterPoint(); }
    // SendMessage returns after the window has handled the click, so a test can check the result
    // at once without pumping messages.
    void Click(CPoint p) { calendar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    void DoubleClick(CPoint p) { calendar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    void Press(int id) { calendar->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Packs the date into one number, so 2024-01-20 becomes 2024 * 10000 + 1 * 100 + 20 =
    // 20240120. The call is not a pure read: it commits the focused day as the chosen one.
    int Selected()
    {
        int y = 0, m = 0, d = 0;
        calendar->GetSelectedDate(y, m, d);
        return y * 10000 + m * 100 + d;
    }

    Host host;
    std::unique_ptr<CYMTimeSectionDlg> calendar;
};

}  // namespace

TEST(CalendarRules, MonthLengthsAndLeapYears)
{
    // 2100 is a century not divisible by 400 and has 28 days in February, while 2400 has 29. Month
    // 13 does not exist and gives length 0.
    const struct {
        int year, month, length;
    } rows[] = {{2096, 2, 29}, {2100, 2, 28}, {2400, 2, 29}, {2024, 2, 29}, {2023, 2, 28},
                {2024, 1, 31}, {2024, 4, 30}, {2024, 12, 31}, {2024, 13, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(MonthLength(r.year, r.month), r.length) << r.year << "-" << r.month;
    EXPECT_EQ(FirstWeekday(2024, 1), 1);  // a Monday
    // 2100 has no 29 February; counting one would move 1 March from Monday (1) to Tuesday (2).
    EXPECT_EQ(FirstWeekday(2100, 3), 1);

    // Months run from 2001-01 to 2999-12. A step past either end returns false and must leave both
    // y and m as they were.
    int y = 2001, m = 1;
    EXPECT_FALSE(StepMonth(y, m, -1));
    EXPECT_EQ(y * 100 + m, 200101);
    y = 2999, m = 12;
    EXPECT_FALSE(StepMonth(y, m, 1));
    EXPECT_EQ(y * 100 + m, 299912);
    y = 2024, m = 12;
    EXPECT_TRUE(StepMonth(y, m, 1));
    EXPECT_EQ(y * 100 + m, 202501);
    EXPECT_TRUE(StepMonth(y, m, -1));
    EXPECT_EQ(y * 100 + m, 202412);
}

TEST(CalendarRules, DaysAndCellsMatch)
{
    // January 2024 begins on a Monday: the 1st in column 1 of row 0.
    EXPECT_EQ(CalendarDayRect(2024, 1, 1), CRect(72, 24, 98, 42));
    // The 31st lies 30 cells after the 1st in column 1, at index 31 = 4 * 7 + 3, which is column 3
    // of row 4.
    EXPECT_EQ(CalendarDayRect(2024, 1, 31), CalendarCellInner(3, 4));
    EXPECT_TRUE(CalendarDayRect(2024, 2, 30).IsRectEmpty());
    // Round trip: the centre of each day's rectangle must map back to that day.
    for (int day = 1; day <= 31; ++day)
        EXPECT_EQ(CalendarDayAt(CalendarDayRect(2024, 1, day).CenterPoint(), 2024, 1), day);
    EXPECT_EQ(CalendarDayAt(CalendarCellRect(0, 0).CenterPoint(), 2024, 1), 0);   // before the 1st
    EXPECT_EQ(CalendarDayAt(CalendarCellRect(5, 5).CenterPoint(), 2024, 1), 0);   // after the 31st
    EXPECT_EQ(CalendarDayAt(CPoint(20, 60), 2024, 1), 0);                          // left of the grid
}

TEST_F(CalendarFixture, AClickFocusesADoubleClickChoosesAndTellsTheParent)
{
    // The fake clock's today: 2024-01-15.
    EXPECT_EQ(Selected(), 20240115);
    Click(Centre(2024, 1, 20));
    EXPECT_TRUE(host.heard.empty());
    EXPECT_EQ(Selected(), 20240120);
    DoubleClick(Centre(2024, 1, 22));
    // An ASSERT, so that heard[0] below is not read from an empty list.
    ASSERT_EQ(host.heard.size(), 1u);
    EXPECT_EQ(host.heard[0].message, WM_CALENDAR_DAY);
    EXPECT_EQ(host.heard[0].wParam, 0u);
    EXPECT_EQ(calendar->Chosen().bSet, 1);
    EXPECT_EQ(calendar->Chosen().nDay, 22);
    // Empty cells send nothing.
    DoubleClick(CalendarCellRect(0, 0).CenterPoint());
    DoubleClick(CalendarCellRect(6, 5).CenterPoint());
    EXPECT_EQ(host.heard.size(), 1u);
}

TEST_F(CalendarFixture, AFocusedThirtyFirstBecomesTheLastDayOfAShorterMonth)
{
    Click(Centre(2024, 1, 31));
    Press(IDC_CAL_NEXT_MONTH);   // February 2024 has 29 days
    EXPECT_EQ(Selected(), 20240229);
    // The focus stays on the shortened day: March has 31 days, yet it shows the 29th and does not
    // return to the 31st.
    Press(IDC_CAL_NEXT_MONTH);
    EXPECT_EQ(Selected(), 20240329);
    // SetDate takes day, month, year, the opposite order to Centre.
    calendar->SetDate(31, 3, 2024);
    Press(IDC_CAL_NEXT_MONTH);
    EXPECT_EQ(Selected(), 20240430);
    // The limits hold in the window too.
    calendar->SetDate(10, 1, 2001);
    Press(IDC_CAL_PREV_MONTH);
    EXPECT_EQ(Selected(), 20010110);
}

TEST_F(CalendarFixture, TheTodayButtonShowsTodayButKeepsTheChosenDay)
{
    calendar->SetDate(3, 6, 2023);
    // The button is hit by position, near the lower right corner of the 249 by 148 window made in
    // SetUp; a change of that size or of the layout needs a new point.
    Click(CPoint(230, 140));
    // Shown and Chosen are read before Selected, because that call would commit the focused day
    // and hide that June 2023 was still chosen.
    EXPECT_EQ(calendar->Shown().nYear * 100 + calendar->Shown().nMonth, 202401);
    EXPECT_EQ(calendar->Chosen().nYear * 100 + calendar->Chosen().nMonth, 202306);
    EXPECT_EQ(Selected(), 20240115);   // reading commits the focused day
}

TEST_F(CalendarFixture, FocusedTodayAndChosenDaysAreDrawnApart)
{
    // Three different days take the three roles: 22 is chosen, 25 focused by the click, and 15 is
    // today. Selected must not be called before rendering, as it would make the 25th the chosen
    // day.
    calendar->SetDate(22, 1, 2024);
    Click(Centre(2024, 1, 25));
    const QImage shot = testsupport::RenderWindow(calendar.get());
    // Samples the background two pixels in from the cell's top left corner. The mask drops the
    // alpha byte, leaving 0xRRGGBB.
    const auto fill = [&](int day) {
        const CRect r = CalendarDayRect(2024, 1, day);
        return shot.pixel(r.left + 2, r.top + 2) & 0xFFFFFF;
    };
    EXPECT_EQ(fill(25), 0x0136A0u);   // focused
    EXPECT_EQ(fill(22), 0x1E1E1Eu);   // chosen
    EXPECT_EQ(fill(15), 0x1E1E1Eu);   // today
    // The chosen day's number is red.
    const CRect chosen = CalendarDayRect(2024, 1, 22);
    // One pixel of pure red is enough; blended edge pixels do not count. The chosen day and today
    // share a fill, so the fill alone cannot tell them apart.
    bool red = false;
    for (int x = chosen.left; x < chosen.right; ++x)
        for (int y = chosen.top; y < chosen.bottom; ++y)
            red = red || (shot.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_TRUE(red);
    testsupport::SaveScreenshot(calendar.get(), QStringLiteral("playback_calendar"));
}
