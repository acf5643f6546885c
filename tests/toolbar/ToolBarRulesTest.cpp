// The tool bar's decisions as tables: division buttons under "MaxScreen", the marked
// division, the NET bars, page placement over virtual monitors, the rights pass, the status
// area's clicks and the plan row due at a time of day.

#include "core/BottomToolRules.h"
#include "platform/win/Clock.h"
#include "users/UserRights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each string is indexed by button in the bar order below. With "9", the six buttons FromOne to
// Nine are enabled, the six larger divisions are off and Full stays on. FromOne and Full are
// enabled in every row, and a text that gives no positive number ("0", "abc", "-3") means no
// limit.
TEST(ToolBarRules, MaxScreenEnablesTheDivisionsUpToIt)
{
    // Bar order: FromOne, One, Four, Six, Eight, Nine, Ten, Thirteen, Sixteen, Twenty,
    // Twentyfive, Thirtysix, Full.
    struct Case {
        const char* maxScreen;
        const char* enabled;  // one character per button
    } cases[] = {
        {"9", "1111110000001"},   {"36", "1111111111111"}, {"100", "1111111111111"}, {"0", "1111111111111"},
        {"abc", "1111111111111"}, {"1", "1100000000001"},  {"35", "1111111111101"},  {"16", "1111111110001"},
        {"-3", "1111111111111"},  {" 25 ", "1111111111101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxScreen);
        const int n = ParseMaxScreen(QString::fromLatin1(c.maxScreen));
        for (int b = 0; b < kDivisionButtonCount; ++b)
            EXPECT_EQ(DivisionButtonEnabled(b, n), c.enabled[b] == '1') << "button " << b;
    }
    // The table cannot tell 25 from 35, since both enable the same buttons, so the parsed number
    // is checked on its own; the surrounding spaces must not spoil it.
    EXPECT_EQ(ParseMaxScreen(QStringLiteral(" 25 ")), 25);
}

// The result is an index in bar order, or -1 when no button has that count. One window marks index
// 1, the button One, and not index 0, FromOne.
TEST(ToolBarRules, SplitButtonMarksOnlyADivisionCount)
{
    EXPECT_EQ(MarkedDivisionButton(12), -1);
    EXPECT_EQ(MarkedDivisionButton(0), -1);
    EXPECT_EQ(MarkedDivisionButton(36), 11);
    EXPECT_EQ(MarkedDivisionButton(1), 1);
    EXPECT_EQ(MarkedDivisionButton(25), 10);
}

// Unlike the button rule, where 0 means no limit, a maximum of 0 or less gives the smallest limit,
// 1. Between divisions the value drops to the lower one (30 to 25, 12 to 10), and above 36 it
// stays at 36.
TEST(ToolBarRules, TaskWindowLimitIsTheLargestDivisionNotAboveTheMaximum)
{
    const int cases[][2] = {{30, 25}, {9, 9}, {0, 1}, {-4, 1}, {36, 36}, {100, 36}, {12, 10}, {5, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(TaskWindowLimit(c[0]), c[1]) << c[0];
}

// More load lights fewer bars: 0.35 leaves 0.65 of nine, 5.85, shown as 6. Figures outside 0 to 1
// are held at the ends, and NaN, which compares false with every number, must still give 0.
TEST(ToolBarRules, NetBarsStayWithinNineWhateverTheFigure)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double figure;
        int lit;
    } cases[] = {{0.0, 9}, {0.35, 6}, {0.95, 0}, {1.0, 0}, {0.05, 9}, {-0.5, 9}, {-100.0, 9}, {3.0, 0}, {nan, 0},
                 {inf, 0}, {-inf, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(LitNetBars(c.figure), c.lit) << c.figure;
}

// Page numbers count from 1, so page 2 takes the second monitor: a 1024 by 768 page is centred at
// 1280 + (1280 - 1024) / 2 = 1408 and (1024 - 768) / 2 = 128. Without such a monitor the
// workspace's rectangle is used, or the centre of the screen when either flag is set.
TEST(ToolBarRules, PagesGoToTheirMonitorElseOverTheWorkspaceElseTheScreen)
{
    const std::vector<CRect> monitors = {CRect(0, 0, 1280, 1024), CRect(1280, 0, 2560, 1024)};
    const CRect workspace(100, 50, 1124, 818);
    const CRect screen(0, 0, 1280, 1024);
    EXPECT_EQ(PlacePageRect(2, monitors, false, false, workspace, screen), CRect(1408, 128, 2432, 896));
    EXPECT_EQ(PlacePageRect(3, monitors, false, false, workspace, screen), workspace);
    EXPECT_EQ(PlacePageRect(0, monitors, false, false, workspace, screen), workspace);
    EXPECT_EQ(PlacePageRect(3, monitors, true, false, workspace, screen), CRect(128, 128, 1152, 896));
    EXPECT_EQ(PlacePageRect(0, monitors, false, true, workspace, screen), CRect(128, 128, 1152, 896));
    // A monitor smaller than the page gives a negative offset (truncating toward zero).
    EXPECT_EQ(PlacePageRect(1, {CRect(0, 0, 800, 600)}, false, false, workspace, screen), CRect(-112, -84, 912, 684));
    // The odd remainder is dropped from the offset, not from the size: (1024 - 701) / 2 gives 161,
    // and 161 + 701 = 862.
    EXPECT_EQ(CentreRect(CRect(0, 0, 1024, 768), 701, 454), CRect(161, 157, 862, 611));
}

TEST(ToolBarRules, RightsPassFollowsTheRightsOrAdministratorMode)
{
    UserRights rights;
    // Cleared explicitly, so the expectations do not depend on what a new UserRights holds.
    std::fill(std::begin(rights.flags), std::end(rights.flags), BYTE(0));
    rights.flags[RightLocalFileSearch] = 1;
    BarRightsState s = BarRightsFor(rights, false);
    EXPECT_TRUE(s.playback);
    EXPECT_FALSE(s.alarm || s.emap || s.task || s.plan || s.importExport || s.localSet || s.update || s.log ||
                 s.userRights);

    rights.flags[RightAlarmWindow] = rights.flags[RightConfigImportExport] = rights.flags[RightMonitorProject] = 1;
    s = BarRightsFor(rights, false);
    EXPECT_TRUE(s.alarm && s.update && s.stripTask);
    EXPECT_FALSE(s.userRights) << "the rights editor only in administrator mode";

    s = BarRightsFor(UserRights(), true);
    EXPECT_TRUE(s.alarm && s.emap && s.playback && s.task && s.plan && s.importExport && s.localSet && s.update &&
                s.log && s.userRights && s.stripTask && s.stripSetting);
}

// The order of the seven flags matters, as they are handed on as a plain array. The third stays 0
// even in administrator mode and after GrantAll.
TEST(ToolBarRules, AdministrationLibraryFlagsFollowTheUsersRights)
{
    using Flags = std::array<std::int32_t, 7>;
    EXPECT_EQ(AdminLibraryRightFlags(UserRights(), true), (Flags {1, 1, 0, 1, 1, 1, 1}));
    UserRights none;
    std::fill(std::begin(none.flags), std::end(none.flags), BYTE(0));
    EXPECT_EQ(AdminLibraryRightFlags(none, false), (Flags {0, 0, 0, 0, 0, 0, 0}));
    UserRights some = none;
    some.flags[RightMainMonitor] = some.flags[RightAdminConfig] = some.flags[RightLogSearch] = 1;
    EXPECT_EQ(AdminLibraryRightFlags(some, false), (Flags {1, 0, 0, 1, 0, 1, 0}));
    UserRights all;
    all.GrantAll();
    EXPECT_EQ(AdminLibraryRightFlags(all, false), (Flags {1, 1, 0, 1, 1, 1, 1}));
}

TEST(ToolBarRules, StatusAreaClicksNeedTheirRights)
{
    UserRights none;
    std::fill(std::begin(none.flags), std::end(none.flags), BYTE(0));
    StatusClick c = StatusAreaClick(CPoint(600, 60), none, false);
    EXPECT_FALSE(c.alarm || c.log);
    EXPECT_TRUE(StatusAreaClick(CPoint(600, 60), none, true).alarm);
    UserRights log = none;
    log.flags[RightLogSearch] = 1;
    c = StatusAreaClick(CPoint(700, 60), log, false);
    EXPECT_TRUE(c.log);
    EXPECT_FALSE(c.alarm);
    // The point (700, 60) hits the log area with the same right, so only the position can refuse
    // this click.
    EXPECT_FALSE(StatusAreaClick(CPoint(794, 60), log, false).log) << "right edge excluded";
}

// Local time on one fixed day, so expected and computed values go through the same time zone
// conversion.
std::int64_t At(int hour, int minute)
{
    return CTime(2024, 1, 15, hour, minute, 0).GetTime();
}

TEST(ToolBarRules, PlanRowDueByTheTimeOfDay)
{
    // Begin times of other days: only the hour and minute count.
    EXPECT_EQ(PlanRowStartToday(std::uint32_t(CTime(2001, 3, 4, 8, 0, 30).GetTime()), At(13, 5)), At(8, 0));

    const std::vector<std::int64_t> twoRows = {At(8, 0), At(18, 0)};  // A, B
    EXPECT_EQ(DuePlanRow(twoRows, At(7, 59)), 1) << "B carries over from the evening";
    EXPECT_EQ(DuePlanRow(twoRows, At(8, 0)), 0);
    EXPECT_EQ(DuePlanRow(twoRows, At(18, 1)), 1);

    // Rows are taken in list order, not sorted: the due row is the one before the first row that
    // starts later than now, wrapping to the last. At 9:00 row A (10:00) is already later, which
    // wraps to C; at 11:00 the first later row is C, which gives B.
    const std::vector<std::int64_t> unordered = {At(10, 0), At(8, 0), At(12, 0)};  // A, B, C
    EXPECT_EQ(DuePlanRow(unordered, At(9, 0)), 2);
    EXPECT_EQ(DuePlanRow(unordered, At(11, 0)), 1);
    EXPECT_EQ(DuePlanRow(unordered, At(13, 0)), 2);

    EXPECT_EQ(DuePlanRow({At(9, 0)}, At(3, 0)), 0) << "one row runs all day";
    EXPECT_EQ(DuePlanRow({}, At(9, 0)), -1);
}

}  // namespace
