// The alarm centre's frame, layout and placement rules, the plan-span rule and the rights table.

#include "alarm/AlarmCentreState.h"
#include "alarm/AlarmSkin.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

CRect At(int x, int y, int w, int h)
{
    return CRect(x, y, x + w, y + h);
}

TEST(CentreFrame, SeamsGrowWithTheFrame)
{
    // Without stretching, the pieces keep their fixed places for 1024 x 768, although the
    // rectangle passed is larger.
    const auto plain = AlarmFramePlaces(FALSE, CRect(0, 0, 1600, 1200));
    EXPECT_EQ(plain[8], At(0, 698, 894, 1));  // unstretched ignores the rectangle
    EXPECT_EQ(plain[5], At(895, 699, 129, 69));

    // 1024 x 768: A 0, D 1; the lower seam is two rows from 697.
    const auto exact = AlarmFramePlaces(TRUE, CRect(0, 0, 1024, 768));
    // A is the extra height of the upper seam and D that of the lower one, each added to a seam of
    // one row. Here the upper seam is 0 + 1 = 1 row high, and the lower one 1 + 1 = 2 rows,
    // starting at 768 - 1 - 70 = 697.
    EXPECT_EQ(exact[6], At(0, 288, 894, 1));
    EXPECT_EQ(exact[8], At(0, 697, 894, 2));
    EXPECT_EQ(exact[10], At(894, 0, 1, 288));

    // Wider: A = (3*1280-900)/4-543 = 192, D = 1024-192-767 = 65.
    const auto wide = AlarmFramePlaces(TRUE, CRect(0, 0, 1280, 1024));
    // The upper seam is 192 + 1 = 193 rows high, so the piece below it starts at 288 + 193 = 481.
    // The right column keeps its width of 129 and moves to 1280 - 129 = 1151.
    EXPECT_EQ(wide[1], At(0, 481, 894, 409));
    EXPECT_EQ(wide[3], At(1151, 0, 129, 288));
    EXPECT_EQ(wide[6], At(0, 288, 894, 193));
    EXPECT_EQ(wide[8], At(0, 1024 - 65 - 70, 894, 66));
    EXPECT_EQ(wide[13], At(894, 288, 257, 193));

    // Taller than the width calls for: only the lower seam grows.
    const auto tall = AlarmFramePlaces(TRUE, CRect(0, 0, 1024, 1000));
    // The width of 1024 gives A = (3*1024-900)/4-543 = 0, so all of the extra height goes to D =
    // 1000 - 0 - 767 = 233.
    EXPECT_EQ(tall[6].Height(), 1);
    EXPECT_EQ(tall[8], At(0, 1000 - 233 - 70, 894, 234));

    // Short for its width: D would be negative, so A = H - 767 and D = 0.
    const auto shortFrame = AlarmFramePlaces(TRUE, CRect(0, 0, 1920, 900));
    // The width alone would give A = 672, and D = 900 - 672 - 767 is below zero. A is therefore
    // cut to 900 - 767 = 133, which makes this seam 134 rows high.
    EXPECT_EQ(shortFrame[6], At(0, 288, 894, 134));
    EXPECT_EQ(shortFrame[8], At(0, 830, 894, 1));
    EXPECT_EQ(shortFrame[2], At(0, 831, 894, 69));
}

TEST(CentreFrame, LayoutExtraSize)
{
    // The same A and D as in the frame test. The layout and the frame have to agree on them, or
    // the controls would no longer sit on the pieces drawn behind them.
    EXPECT_EQ(AlarmExtraSize(1024, 768), (AlarmExtra{0, 1}));
    EXPECT_EQ(AlarmExtraSize(1280, 1024), (AlarmExtra{192, 65}));
    EXPECT_EQ(AlarmExtraSize(1920, 900), (AlarmExtra{133, 0}));
}

TEST(CentreFrame, ButtonTableKeepsItsRows)
{
    // Rows, bitmaps and captions are looked up by index, so a row inserted or removed in the
    // middle would shift the later ones; these samples would show it.
    SkinRowTable& table = AlarmSkinTable();
    ASSERT_EQ(table.rows.size(), std::size_t(kAlarmSkinRows));
    EXPECT_EQ(table.rows[kAlarmRowNeverCreated].id, 1200);
    EXPECT_EQ(table.rows[28].id, 1181);
    EXPECT_EQ(table.rows[28].right, 0);
    EXPECT_EQ(AlarmBitmapNames().size(), 79u);
    EXPECT_EQ(AlarmBitmapNames()[14], QStringLiteral("alarm_node.bmp"));
    EXPECT_EQ(AlarmButtonCaptionKey(19), QStringLiteral("RelateInfo"));
    EXPECT_EQ(AlarmButtonTipKey(47), QStringLiteral("Show Switch"));
}

TEST(CentrePlacement, ShowMaximiseAndRestore)
{
    const CRect left(0, 0, 1280, 1024), right(1280, 0, 3200, 1080);
    const std::vector<CRect> monitors = {left, right};
    const CRect workspace(10, 20, 1010, 720);
    // Monitor numbers count from 1, so 2 is the right one. The 1024 x 768 window is centred on it:
    // 1280 + (1920 - 1024) / 2 = 1728 and (1080 - 768) / 2 = 156.
    EXPECT_EQ(AlarmCentrePlacement(monitors, 2, false, left, workspace), CRect(1728, 156, 2752, 924));
    // There is no third monitor, so the workspace rectangle is used, or, with the flag set, a
    // window centred on the left monitor at (1280 - 1024) / 2 = 128. Number 0 falls back to the
    // workspace too.
    EXPECT_EQ(AlarmCentrePlacement(monitors, 3, false, left, workspace), workspace);
    EXPECT_EQ(AlarmCentrePlacement(monitors, 3, true, left, workspace), CRect(128, 128, 1152, 896));
    EXPECT_EQ(AlarmCentrePlacement(monitors, 0, false, left, workspace), workspace);

    // This window has 280 columns on the left monitor and 744 on the right one, and goes to the
    // right one. A window that touches no monitor gets the fallback passed last.
    EXPECT_EQ(AlarmMaximiseTarget(monitors, CRect(1000, 0, 2024, 768), left), right);
    EXPECT_EQ(AlarmMaximiseTarget(monitors, CRect(100, 0, 1124, 768), left), left);
    EXPECT_EQ(AlarmMaximiseTarget(monitors, CRect(5000, 0, 6024, 768), left), left);

    EXPECT_EQ(AlarmRestoreRect(right), CRect(1728, 156, 2752, 924));
    EXPECT_EQ(AlarmRestoreRect(CRect(0, 0, 800, 600)), CRect(-224, -168, 800, 600));
}

// Gives a time of day on one fixed date in the local zone. The -1 leaves it to mktime to find out
// whether summer time applies, so the hour is not shifted.
std::int64_t LocalTime(int h, int m, int s)
{
    std::tm tm{};
    tm.tm_year = 124;
    tm.tm_mon = 0;
    tm.tm_mday = 15;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The task is locked while start < now < end, with both ends open: at 8:00:00 and 9:00:00 it can
// be changed, at 8:00:01 and 8:59:59 it cannot. The lock needs both the task and the plan to be in
// use. Outside the span the right decides, and administrator mode stands in for a missing right.
TEST(CentreTasks, PlanSpanDisablesARunningTaskFromTheSecondAfterItsStart)
{
    AlarmTask task;
    task.id = 4;
    task.used = 1;
    AlarmPlan plan;
    plan.used = 1;
    AlarmTask row;
    // The plan's row refers to the task by its id; with another number the span would not concern
    // task 4.
    row.id = 4;
    row.start = LocalTime(8, 0, 0);
    row.end = LocalTime(9, 0, 0);
    plan.rows.push_back(row);
    AlarmPlanMap plans{{1, plan}};
    const struct {
        std::int64_t now;
        bool admin, right, used, planUsed;
        bool enabled;
    } cases[] = {
        {LocalTime(8, 0, 0), false, true, true, true, true},
        {LocalTime(8, 0, 1), false, true, true, true, false},
        {LocalTime(8, 59, 59), false, true, true, true, false},
        {LocalTime(9, 0, 0), false, true, true, true, true},
        {LocalTime(8, 30, 0), false, true, false, true, true},
        {LocalTime(8, 30, 0), false, true, true, false, true},
        {LocalTime(7, 0, 0), false, false, true, true, false},
        {LocalTime(7, 0, 0), true, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        task.used = c.used ? 1 : 0;
        plans[1].used = c.planUsed ? 1 : 0;
        EXPECT_EQ(TaskChecksEnabled(task, plans, c.now, c.admin, c.right), c.enabled);
    }
}

TEST(CentreRights, EachButtonNeedsItsRightOutsideAdministratorMode)
{
    UserRights none;
    // All flags are cleared first, so each case below starts from a user without a single right.
    std::fill(std::begin(none.flags), std::end(none.flags), BYTE(0));
    const struct {
        int command, right;
    } cases[] = {{1104, 12}, {1103, 13}, {1101, 15}, {1186, 15}, {1102, 16}, {1106, 17}, {1107, 17}, {1181, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_FALSE(AlarmCommandAllowed(c.command, false, none));
        EXPECT_TRUE(AlarmCommandAllowed(c.command, true, none));
        // A fresh copy for each case holds exactly one right, so a command cannot pass by a right
        // left over from the case before.
        UserRights one = none;
        one.flags[c.right] = 1;
        EXPECT_TRUE(AlarmCommandAllowed(c.command, false, one));
    }
    // Command 1108 is tied to no right and is allowed even to a user who has none.
    EXPECT_TRUE(AlarmCommandAllowed(1108, false, none));
}

}  // namespace
