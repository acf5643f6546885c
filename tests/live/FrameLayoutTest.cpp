// Where the workspace puts its tabs, panels, buttons and status corner, and where pop-ups go
// at the cursor, over rectangles only.

#include "live/FrameLayout.h"
#include "live/ManageIds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The tabs PTZ .. DevRunning, top or bottom, and the panel's rectangle.
struct PanelRow {
    int panel;
    int width, height;
    // Tops of tabs 1 to 5. Tab 0 is left out because it keeps its top at 43 whichever panel is
    // open.
    int tabTops[5];
    CRect panelRect;
};

TEST(FrameLayout, PanelTableAtDesignSizeAndMaximised)
{
    // Tabs up to the open panel stack down from 72 in steps of 29; the rest stack at the bottom
    // and end 48 above the lower edge. With panel 2 at 768, tabs 1 and 2 are at 72 and 101, and
    // tabs 3 to 5 at 633, 662 and 691, where 691 + 29 = 720 = 768 - 48.
    const PanelRow rows[] = {
        {0, 1024, 768, {575, 604, 633, 662, 691}, CRect(842, 70, 1009, 570)},
        {1, 1024, 768, {72, 604, 633, 662, 691}, CRect(841, 110, 1011, 610)},
        {2, 1024, 768, {72, 101, 633, 662, 691}, CRect(842, 129, 1009, 629)},
        {3, 1024, 768, {72, 101, 130, 662, 691}, CRect(842, 158, 1009, 658)},
        {4, 1024, 768, {72, 101, 130, 159, 691}, CRect(857, 200, 923, 267)},
        {5, 1024, 768, {72, 101, 130, 159, 188}, CRect(839, 223, 1013, 719)},
        {0, 1920, 1080, {887, 916, 945, 974, 1003}, CRect(1738, 70, 1905, 882)},
        {5, 1920, 1080, {72, 101, 130, 159, 188}, CRect(1735, 223, 1909, 1031)},
    };
    for (const PanelRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "panel " << r.panel << " at " << r.width << "x" << r.height);
        const PanelLayout layout = ComputePanelLayout(r.panel, r.width, r.height);
        // The tab column hangs on the right edge: 1024 - 184 = 840, and its width of 170 leaves 14
        // pixels beside it.
        const int x = r.width - 184;
        EXPECT_EQ(layout.tabs[0], CRect(x, 43, x + 170, 72));
        for (int t = 1; t < 6; ++t)
            EXPECT_EQ(layout.tabs[std::size_t(t)], CRect(x, r.tabTops[t - 1], x + 170, r.tabTops[t - 1] + 29)) << t;
        EXPECT_EQ(layout.panel, r.panel);
        EXPECT_EQ(layout.panelRect, r.panelRect);
    }
    // Outside 0..5 only the first tab is laid out.
    const PanelLayout none = ComputePanelLayout(-1, 1024, 768);
    EXPECT_EQ(none.panel, -1);
    EXPECT_FALSE(none.tabs[0].IsRectEmpty());
    EXPECT_TRUE(none.tabs[1].IsRectEmpty());
}

TEST(FrameLayout, GridAndFrameButtons)
{
    // The grid keeps its top left corner and fixed margins of 197 on the right and 80 below: 1024
    // - 197 = 827 and 768 - 80 = 688.
    EXPECT_EQ(GridRect(1024, 768), CRect(14, 39, 827, 688));
    EXPECT_EQ(GridRect(1920, 1080), CRect(14, 39, 1723, 1000));
    const auto places = ComputeFrameButtons(1024, 768);
    ASSERT_EQ(places.size(), std::size_t(3 + 5 + 14));
    // Takes only ids that the table holds, since the search result is dereferenced directly.
    const auto at = [&](int id) {
        return std::find_if(places.begin(), places.end(), [id](const FrameButtonPlace& p) { return p.id == id; })->rect;
    };
    EXPECT_EQ(at(IDC_FRAME_MINIMIZE), CRect(840, 2, 896, 23));
    EXPECT_EQ(at(IDC_FRAME_QUIT), CRect(952, 2, 1008, 23));
    // The page buttons, 564 wide together, centred under the grid.
    EXPECT_EQ(at(IDC_PAGE_ALARM_CONFIG), CRect(138, 730, 258, 768));
    EXPECT_EQ(at(IDC_PAGE_PLAYBACK), CRect(258, 730, 366, 768));
    // The last page button closes the row: the grid's middle is (14 + 827) / 2 = 420, so the row
    // runs from 420 - 282 = 138 to 420 + 282 = 702.
    EXPECT_EQ(at(IDC_PAGE_TV_WALL), CRect(582, 730, 702, 768));
    EXPECT_EQ(at(IDC_FIRST_SCREEN), CRect(26, 695, 47, 717));
    EXPECT_EQ(at(IDC_ONE_SCREEN), CRect(58, 695, 84, 717));
    EXPECT_EQ(at(IDC_FULL_SCREEN), CRect(410, 695, 436, 717));
    EXPECT_EQ(at(IDC_CLOSE_ALL_WINDOW), CRect(442, 695, 464, 717));
    EXPECT_EQ(ComputeFrameButtons(1920, 1080)[0].rect, CRect(1736, 2, 1792, 23));
}

TEST(FrameLayout, StatusCornerAndItsHitAreas)
{
    const StatusCorner s = ComputeStatusCorner(1024, 768);
    EXPECT_EQ(s.clock, CRect(862, 732, 1012, 760));
    EXPECT_EQ(s.alarms, CRect(810, 732, 862, 760));
    EXPECT_EQ(s.indicator, CRect(787, 732, 810, 759));
    EXPECT_EQ(s.cpu, CRect(613, 688, 682, 711));
    EXPECT_EQ(s.cpuOrigin, CPoint(584, 700));
    // The hit areas are not the drawn rectangles. The clock is drawn from y 732, yet 730 already
    // hits; 757 is still inside and 758 is not. On the left, x 784 counts for the alarm centre
    // although the indicator starts at 787.
    struct Hit {
        CPoint point;
        StatusCornerHit hit;
    } hits[] = {
        {{862, 730}, StatusCornerHit::LogWindow},   {{1011, 757}, StatusCornerHit::LogWindow},
        {{1012, 740}, StatusCornerHit::None},       {{900, 758}, StatusCornerHit::None},
        {{900, 729}, StatusCornerHit::None},        {{784, 740}, StatusCornerHit::AlarmCentre},
        {{858, 740}, StatusCornerHit::AlarmCentre}, {{500, 740}, StatusCornerHit::None},
    };
    for (const Hit& h : hits)
        EXPECT_EQ(HitStatusCorner(h.point, 1024, 768), h.hit) << h.point.x << "," << h.point.y;
    // The areas move with the lower right corner: this point matches (904, 738) at 1024 x 768.
    EXPECT_EQ(HitStatusCorner(CPoint(1800, 1050), 1920, 1080), StatusCornerHit::LogWindow);
    EXPECT_TRUE(InTitleStrip(CPoint(500, 29)));
    EXPECT_FALSE(InTitleStrip(CPoint(500, 31)));
}

// The primary monitor loses 40 pixels at the bottom of its work area; the second is smaller and
// has its whole area free. The difference tells apart rules that use the screen and rules that use
// the work area.
const std::vector<MonitorDesc> kTwoMonitors = {
    {CRect(0, 0, 1920, 1080), CRect(0, 0, 1920, 1040), true},
    {CRect(1920, 0, 2720, 600), CRect(1920, 0, 2720, 600), false},
};

TEST(FrameLayout, MaximiseAndRestoreRectangles)
{
    // The monitor is chosen by the window's centre, here (612, 484), and its full rectangle is
    // taken, down to 1080 and not to the work area's 1040.
    EXPECT_EQ(MaximizedRect(kTwoMonitors, CRect(100, 100, 1124, 868)), CRect(0, 0, 1920, 1080));
    EXPECT_EQ(MaximizedRect(kTwoMonitors, CRect(2000, 0, 2500, 400)), CRect(1920, 0, 2720, 600));
    // A centre on no monitor: the primary screen's size from (0, 0).
    EXPECT_EQ(MaximizedRect(kTwoMonitors, CRect(5000, 5000, 6024, 5768)), CRect(0, 0, 1920, 1080));
    // With room, both margins are halved: (1920 - 1024) / 2 = 448 and (1080 - 768) / 2 = 156. On
    // the 800 x 600 monitor the rectangle is instead aligned to the right and bottom edges, giving
    // 2720 - 1024 = 1696 and 600 - 768 = -168.
    EXPECT_EQ(CenteredWorkspaceRect(CRect(0, 0, 1920, 1080)), CRect(448, 156, 1472, 924));
    // Narrower than 1024: it starts at right - 1024.
    EXPECT_EQ(CenteredWorkspaceRect(CRect(1920, 0, 2720, 600)), CRect(1696, -168, 2720, 600));
}

TEST(FrameLayout, PopupsAtTheCursorStayOnItsMonitorsWorkArea)
{
    const int w = 135;
    const int h = 240;
    // Each axis decides alone. At (1900, 1030), 1900 + 135 passes 1920 and 1030 + 240 passes 1040,
    // so the menu ends at the cursor both ways. At (2000, 150) the bottom would be 390, within
    // 600, so it opens downwards and the lack of room above does not matter.
    struct Case {
        const char* name;
        CPoint cursor;
        CRect expected;
    } cases[] = {
        {"room to the right and below", {100, 100}, CRect(100, 100, 235, 340)},
        {"near the bottom-right corner", {1900, 1030}, CRect(1765, 790, 1900, 1030)},
        {"above the task bar", {500, 900}, CRect(500, 660, 635, 900)},
        {"second monitor's right edge", {2700, 100}, CRect(2565, 100, 2700, 340)},
        {"second monitor, small", {2000, 590}, CRect(2000, 350, 2135, 590)},
        {"menu taller than the room above", {2000, 150}, CRect(2000, 150, 2135, 390)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacePopupAtCursor(kTwoMonitors, c.cursor, w, h), c.expected) << c.name;
    // A monitor lower than the menu: moved up, then kept inside the work area.
    const std::vector<MonitorDesc> low = {{CRect(0, 0, 800, 200), CRect(0, 0, 800, 200), true}};
    // Below the cursor it would reach 340, past 200, so it moves up to -140; clipping to the work
    // area then shortens it to 200 pixels.
    EXPECT_EQ(PlacePopupAtCursor(low, CPoint(10, 100), w, h), CRect(10, 0, 145, 200));
}

}  // namespace
