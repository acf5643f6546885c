/*
 * Checks the arithmetic that places windows, pop-ups and menus on one or more monitors. Most
 * functions take the monitor list as an argument and are run over tables of cases against
 * kMonitors. The system calls instead read a shared list, which SetMonitorsForTest replaces and
 * which has to be reset afterwards. Rectangles exclude their right and bottom edges, and
 * coordinates left of the primary monitor are negative.
 */
#include "platform/win/Screens.h"

#include <gtest/gtest.h>

namespace {

// Two monitors side by side, the primary on the right, with a task bar at the bottom.
const std::vector<MonitorDesc> kMonitors = {
    {CRect(0, 0, 1920, 1080), CRect(0, 0, 1920, 1040), true},
    {CRect(-1280, 0, 0, 1024), CRect(-1280, 0, 0, 1024), false},
};

// Installs a monitor list for one scope. The empty list set on leaving brings back the real
// screens, which the last test reads.
struct ScopedMonitors {
    explicit ScopedMonitors(const std::vector<MonitorDesc>& m) { SetMonitorsForTest(m); }
    ~ScopedMonitors() { SetMonitorsForTest({}); }
};

}  // namespace

TEST(Screens, MonitorFromPointAndRect)
{
    struct Case {
        POINT pt;
        DWORD flags;
        int expected;
    };
    // Lookup uses the full monitor, not the work area: (1919, 1079) lies in the task bar strip and
    // still gives 0. The result is an index into the list, or -1 for none.
    const Case points[] = {
        {{10, 10}, MONITOR_DEFAULTTONULL, 0},
        {{-1, 500}, MONITOR_DEFAULTTONULL, 1},
        {{1919, 1079}, MONITOR_DEFAULTTONULL, 0},
        {{1920, 10}, MONITOR_DEFAULTTONULL, -1},     // right edge is outside
        {{1920, 10}, MONITOR_DEFAULTTONEAREST, 0},
        {{-5000, 1050}, MONITOR_DEFAULTTONEAREST, 1},
        {{-5000, 1050}, MONITOR_DEFAULTTOPRIMARY, 0},
    };
    for (const Case& c : points) {
        SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y << " flags " << c.flags);
        EXPECT_EQ(MonitorIndexFromPoint(kMonitors, c.pt, c.flags), c.expected);
    }
    // A window across the seam belongs to the monitor holding most of it.
    EXPECT_EQ(MonitorIndexFromRect(kMonitors, CRect(-300, 0, 100, 100), MONITOR_DEFAULTTONULL), 1);
    // 300 of its 400 pixels of width lie on the primary monitor; the rectangle before has 300 on
    // the secondary.
    EXPECT_EQ(MonitorIndexFromRect(kMonitors, CRect(-100, 0, 300, 100), MONITOR_DEFAULTTONULL), 0);
    EXPECT_EQ(MonitorIndexFromRect(kMonitors, CRect(5000, 0, 5100, 100), MONITOR_DEFAULTTONULL), -1);
    // With no monitors there is no nearest one either, so the flag cannot help.
    EXPECT_EQ(MonitorIndexFromRect({}, CRect(0, 0, 1, 1), MONITOR_DEFAULTTONEAREST), -1);
}

TEST(Screens, CenteringAndClamping)
{
    // Truncation toward zero, and negative offsets on a small monitor.
    EXPECT_EQ(CenterRectOn(CRect(0, 0, 1920, 1080), 1024, 768), CRect(448, 156, 1472, 924));
    // Left is -1280 + (1280 - 1024) / 2 = -1152, and top is (1024 - 768) / 2 = 128.
    EXPECT_EQ(CenterRectOn(CRect(-1280, 0, 0, 1024), 1024, 768), CRect(-1152, 128, -128, 896));
    // Centering does not clamp: (800 - 1024) / 2 = -112 puts the left edge off the monitor.
    EXPECT_EQ(CenterRectOn(CRect(0, 0, 800, 600), 1024, 768), CRect(-112, -84, 912, 684));
    EXPECT_EQ(CenterRectOn(CRect(0, 0, 1023, 767), 1024, 768), CRect(0, 0, 1024, 768));  // -1/2 is 0
    // The rectangle is moved and keeps its 200 by 100 size; the next one is 3050 wide and gets cut
    // to the area's 1920.
    EXPECT_EQ(ClampRectToArea(CRect(1800, 1000, 2000, 1100), CRect(0, 0, 1920, 1040)), CRect(1720, 940, 1920, 1040));
    EXPECT_EQ(ClampRectToArea(CRect(-50, -50, 3000, 50), CRect(0, 0, 1920, 1040)), CRect(0, 0, 1920, 100));
    EXPECT_EQ(VirtualScreenRect(kMonitors), CRect(-1280, 0, 1920, 1080));
}

TEST(Screens, PopupsStayWithinTheWorkArea)
{
    struct Case {
        const char* name;
        CRect wanted, owner, placed;
    };
    const CRect owner(100, 100, 900, 600);
    // A rectangle is moved by the least needed and not resized: the picker is 477 high, so its top
    // becomes 1040 - 477 = 563. One too large for the work area starts at its top-left corner and
    // runs over. Two kinds stay untouched even outside the work area: a panel inside its owner,
    // and one covering a monitor exactly.
    const Case cases[] = {
        {"a picker opened at a click near the task bar", CRect(500, 900, 736, 1377), owner, CRect(500, 563, 736, 1040)},
        {"past the right edge", CRect(1800, 200, 2000, 400), owner, CRect(1720, 200, 1920, 400)},
        {"left of the secondary monitor's edge", CRect(-1300, 50, -1100, 150), owner, CRect(-1280, 50, -1080, 150)},
        {"above every monitor: the nearest", CRect(300, -200, 500, -100), owner, CRect(300, 0, 500, 100)},
        {"larger than the work area", CRect(100, 100, 2100, 1200), owner, CRect(0, 0, 2000, 1100)},
        {"already inside", CRect(1000, 500, 1200, 700), owner, CRect(1000, 500, 1200, 700)},
        {"a panel within its owner", CRect(150, 150, 400, 400), owner, CRect(150, 150, 400, 400)},
        {"a panel within an owner partly off screen", CRect(-1500, 10, -1300, 60), CRect(-1600, 0, -1000, 500),
         CRect(-1500, 10, -1300, 60)},
        {"full screen on a monitor", CRect(0, 0, 1920, 1080), CRect(), CRect(0, 0, 1920, 1080)},
        {"no owner", CRect(1900, 1000, 2000, 1100), CRect(), CRect(1820, 940, 1920, 1040)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlacePopupRect(kMonitors, c.wanted, c.owner), c.placed);
    }
    EXPECT_EQ(FitRectToWorkArea({}, CRect(5, 5, 10, 10)), CRect(5, 5, 10, 10));  // no monitors: as asked
}

TEST(Screens, MenusOpenOnTheSideThatFits)
{
    struct Case {
        const char* name;
        POINT pt;
        SIZE size;
        UINT flags;
        CRect placed;
    };
    // A menu that does not fit flips to the other side of the point instead of sliding: at x =
    // 1850 a width of 150 would end at 2000, so it spans 1700 to 1850, where sliding would give
    // 1770. The flip works both ways, as the right and bottom aligned row shows. A menu too tall
    // for either side starts at the top of the work area with its height kept.
    const Case cases[] = {
        {"room below and right", {100, 100}, {150, 200}, 0, CRect(100, 100, 250, 300)},
        {"at the right edge: to the left of the point", {1850, 100}, {150, 200}, 0, CRect(1700, 100, 1850, 300)},
        {"above the task bar: above the point", {100, 1000}, {150, 200}, 0, CRect(100, 800, 250, 1000)},
        {"right and bottom aligned at the top-left corner", {100, 100}, {150, 200}, 0x0008 | 0x0020,
         CRect(100, 100, 250, 300)},
        {"centred", {1000, 500}, {150, 200}, 0x0004 | 0x0010, CRect(925, 400, 1075, 600)},
        {"taller than the work area", {100, 500}, {150, 1100}, 0, CRect(100, 0, 250, 1100)},
        {"on the secondary monitor", {-50, 950}, {150, 200}, 0, CRect(-200, 750, -50, 950)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceMenuRect(kMonitors, c.pt, c.size, c.flags), c.placed);
    }
}

TEST(Screens, SystemCallsOverVirtualMonitors)
{
    ScopedMonitors scoped(kMonitors);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
    // From -1280 to 1920 across both monitors.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    RECT work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(CRect(work), CRect(0, 0, 1920, 1040));

    std::vector<std::pair<HMONITOR, CRect>> seen;
    // The callback is a plain function pointer and cannot capture, so the vector travels through
    // the LPARAM. Returning TRUE continues the enumeration.
    EnumDisplayMonitors(nullptr, nullptr, [](HMONITOR h, CDC*, RECT* r, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<std::pair<HMONITOR, CRect>>*>(data)->emplace_back(h, *r);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&seen));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].second, CRect(-1280, 0, 0, 1024));

    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{-10, 10}, MONITOR_DEFAULTTONULL), &info));
    EXPECT_EQ(CRect(info.rcMonitor), CRect(-1280, 0, 0, 1024));
    EXPECT_EQ(info.dwFlags, 0u);
    ASSERT_TRUE(GetMonitorInfo(seen[0].first, &info));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    // Neither the null handle nor one past the two monitors is accepted.
    EXPECT_FALSE(GetMonitorInfo(0, &info));
    EXPECT_FALSE(GetMonitorInfo(3, &info));
}

TEST(Screens, RealScreensAreListed)
{
    // The offscreen platform has one screen: it is the primary monitor.
    const auto monitors = GetMonitors();
    // Stops here if the list is empty, as the next line indexes it.
    ASSERT_FALSE(monitors.empty());
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}
