// The grid's rules as plain functions: divisions for window numbers, the window limit, the
// free-window search's growth, selection by number, the box zoom and the wheel's notches.

#include "live/GridRules.h"

#include <gtest/gtest.h>

namespace {

TEST(GridRules, SmallestDivisionForSkipsTen)
{
    // Pairs of window number and expected division. Ten windows give 13, although 10 is a division
    // elsewhere; numbers below 1 count as 1 and those above 36 get 36.
    const int cases[][2] = {{-3, 1}, {0, 1}, {1, 1},   {2, 4},   {4, 4},   {5, 6},   {7, 8},  {9, 9},
                            {10, 13}, {13, 13}, {14, 16}, {17, 20}, {21, 25}, {26, 36}, {36, 36}, {40, 36}};
    for (const auto& c : cases)
        EXPECT_EQ(SmallestDivisionFor(c[0]), c[1]) << c[0];
}

TEST(GridRules, MaxScreenLimitsAndTheButtonsItDisables)
{
    // A limit of 0 means no limit, which is also the result for 36, for larger numbers and for
    // text that does not start with a digit. Other numbers round down to a division, so 12 gives
    // 10 and 35 gives 25. Here, unlike in the search above, 10 counts.
    struct Case {
        const char* text;
        int limit;
    } cases[] = {{"36", 0}, {"0", 0}, {"x12", 0}, {"40", 0}, {"", 0}, {"1", 1}, {"12", 10}, {"35", 25}, {"9", 9}};
    for (const Case& c : cases)
        EXPECT_EQ(MaxWindowLimit(QString::fromLatin1(c.text)), c.limit) << c.text;
    // 12 disables 13 and above; 1 leaves only the one-window button.
    for (int d : kDivisionTable) {
        EXPECT_EQ(DivisionAllowed(d, 10), d <= 10) << d;
        EXPECT_EQ(DivisionAllowed(d, 1), d == 1) << d;
        EXPECT_TRUE(DivisionAllowed(d, 0)) << d;
    }
}

TEST(GridRules, DivisionCommands)
{
    // Two runs of eleven ids, from 4717 and from 4728, map to the same divisions in the same
    // order: 4734 is offset 6 of the second run and gives 13. Ids just outside the runs give 0.
    EXPECT_EQ(DivisionOfCommand(4717), 1);
    EXPECT_EQ(DivisionOfCommand(4727), 36);
    EXPECT_EQ(DivisionOfCommand(4728), 1);
    EXPECT_EQ(DivisionOfCommand(4734), 13);
    EXPECT_EQ(DivisionOfCommand(4738), 36);
    EXPECT_EQ(DivisionOfCommand(4739), 0);
    EXPECT_EQ(DivisionOfCommand(4716), 0);
}

TEST(GridRules, SelectByNumberPlans)
{
    // The first three numbers are the input; first counts the windows before the page, so 8 with
    // division 4 shows windows 9 to 12. The last three are the expected plan. For 11, the smallest
    // fitting division is 13, starting from window 1.
    struct Case {
        const char* name;
        int n, first, division;
        NumberSelection::Kind kind;
        int number, start, newDivision;
    } cases[] = {
        {"zero does nothing", 0, 0, 4, NumberSelection::Nothing, 0, 0, 0},
        {"a shown window", 3, 0, 4, NumberSelection::Select, 3, 0, 0},
        {"11 from windows 1-4", 11, 0, 4, NumberSelection::NewPage, 11, 1, 13},
        {"40 counts as 36", 40, 0, 4, NumberSelection::NewPage, 36, 1, 36},
        {"before the page", 3, 8, 4, NumberSelection::NewPage, 3, 3, 13},
        {"last shown", 16, 0, 16, NumberSelection::Select, 16, 0, 0},
    };
    for (const Case& c : cases) {
        const NumberSelection plan = PlanSelectByNumber(c.n, c.first, c.division);
        EXPECT_EQ(plan.kind, c.kind) << c.name;
        if (plan.kind == NumberSelection::Nothing)
            continue;
        EXPECT_EQ(plan.number, c.number) << c.name;
        // Start and division are compared for a new page alone; a plain selection keeps the page
        // as it is.
        if (plan.kind == NumberSelection::NewPage) {
            EXPECT_EQ(plan.start, c.start) << c.name;
            EXPECT_EQ(plan.division, c.newDivision) << c.name;
        }
    }
}

TEST(GridRules, FreeWindowSearchGrowsToTheNextLargerEntries)
{
    // From 16 the next entry is 20, never back to 6; from 36 there is nothing to grow to.
    EXPECT_EQ(NextLargerDivision(16), 20);
    EXPECT_EQ(NextLargerDivision(36), -1);
    EXPECT_EQ(NextLargerDivision(12), 13);  // a count a plan set, between entries
    // The second argument is the count to exceed, so growth can skip entries: from 4 with 20
    // windows in use it goes straight to 25.
    EXPECT_EQ(GrowDivisionBeyond(4, 4), 6);
    EXPECT_EQ(GrowDivisionBeyond(16, 16), 20);
    EXPECT_EQ(GrowDivisionBeyond(4, 20), 25);
    EXPECT_EQ(GrowDivisionBeyond(25, 35), 36);
    EXPECT_EQ(GrowDivisionBeyond(36, 36), -1);
    // Unlike the growth above, a division that is already large enough is kept. With 37 wanted,
    // the table ends at 36 and the answer is -1.
    EXPECT_EQ(GrowDivisionToAtLeast(4, 9), 9);
    EXPECT_EQ(GrowDivisionToAtLeast(9, 9), 9);
    EXPECT_EQ(GrowDivisionToAtLeast(20, 37), -1);
}

TEST(GridRules, BoxZoom)
{
    // A 400 x 300 window, its centre at (200, 150).
    const PtzBoxZoom centred = ComputeBoxZoom(400, 300, 150, 100, 250, 200, false);
    // The box spans 150 to 250 and 100 to 200, so its centre is the window's own and there is
    // nothing to shift.
    EXPECT_EQ(centred.xOffset, 0);
    EXPECT_EQ(centred.yOffset, 0);
    EXPECT_EQ(centred.ratio, 12);  // 120000 / 10000
    const PtzBoxZoom right = ComputeBoxZoom(400, 300, 300, 150, 400, 250, false);
    // The shift of the centres is scaled so that a full window side is 16384: 150 of 400 gives
    // 6144, and 50 of 300 gives 2730 after integer division.
    EXPECT_EQ(right.xOffset, (350 - 200) * 16384 / 400);
    EXPECT_EQ(right.yOffset, (200 - 150) * 16384 / 300);
    // The last argument turns the sign of the ratio. A box without area gives 0 whichever way it
    // is set, as there is no area to divide by.
    EXPECT_EQ(ComputeBoxZoom(400, 300, 150, 100, 250, 200, true).ratio, -12);
    EXPECT_EQ(ComputeBoxZoom(400, 300, 150, 100, 150, 200, false).ratio, 0) << "no width";
    EXPECT_EQ(ComputeBoxZoom(400, 300, 150, 100, 250, 100, true).ratio, 0) << "no height";
}

TEST(GridRules, WheelDeltasAddUpToWholeNotches)
{
    // One object serves the whole test, so each call builds on the rest left by the one before. A
    // notch is 120; direction 1 is forward and 2 is back.
    WheelNotches wheel;
    const WheelNotches::Steps back = wheel.Add(-240);
    EXPECT_EQ(back.direction, 2);
    EXPECT_EQ(back.steps, 2);
    // Half notches send nothing until a whole one has gathered; the rest carries on.
    EXPECT_EQ(wheel.Add(60).steps, 0);
    // 60 + 90 = 150, which is one notch with 30 left over.
    const WheelNotches::Steps one = wheel.Add(90);
    EXPECT_EQ(one.direction, 1);
    EXPECT_EQ(one.steps, 1);
    EXPECT_EQ(wheel.Rest(), 30);
    // Turning back first undoes what gathered forward.
    EXPECT_EQ(wheel.Add(-100).steps, 0);
    // 30 - 100 = -70: the rest keeps its sign. Another -50 makes -120, exactly one notch back.
    EXPECT_EQ(wheel.Rest(), -70);
    const WheelNotches::Steps after = wheel.Add(-50);
    EXPECT_EQ(after.direction, 2);
    EXPECT_EQ(after.steps, 1);
    EXPECT_EQ(wheel.Rest(), 0);
}

}  // namespace
