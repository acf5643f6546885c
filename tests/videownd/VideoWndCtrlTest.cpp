/*
 * Checks the video window control in three layers: the arithmetic that divides an area into
 * windows, the state kept for each window, and the events raised by mouse and keys. Tests of the
 * last two layers go through CRecordingHost, which owns the control and logs its events as text.
 * An index names a position in the grid, while a handle names a window that keeps its title and
 * marks when it moves. Most expected numbers follow from pane sizes, such as 200 by 200 for four
 * windows in a 400 by 400 host.
 */
#include "platform/videownd/VideoLayout.h"
#include "platform/videownd/VideoPane.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "tests/support/Input.h"
#include "tests/support/TestSupport.h"
#include "tests/videownd/VideoHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>

#include <set>

using testsupport::MouseClick;
using testsupport::MouseMove;
using testsupport::MousePress;
using testsupport::MouseRelease;
using videotest::CRecordingHost;

namespace {

// Tests use this width to tell shown windows from hidden ones: a hidden window keeps its handle
// but is at most one pixel wide.
int ClientWidth(CVideoWindowCtrl& v, long index)
{
    CRect rc;
    ::GetClientRect(HWND(v.GetWindowHwnd(index)), &rc);
    return rc.Width();
}

// Goes over every possible window and not just those of the division, so one wrongly left on
// screen is counted too.
int ShownCount(CVideoWindowCtrl& v)
{
    int n = 0;
    for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i)
        n += ClientWidth(v, i) > 1;
    return n;
}

}  // namespace

// Three checks together prove an exact tiling: each window lies inside the used area, no two
// overlap, and their areas add up to the whole.
TEST(VideoLayout, EveryDivisionTilesWholeUnits)
{
    for (int division : kVideoDivisions) {
        // Neither 813 nor 649 divides evenly by every grid, so the rounding down shows. Three rows
        // of 649 give 216 each and use 648.
        const ArrangedWindows a = ArrangeDivision(division, 813, 649);
        ASSERT_EQ(int(a.rects.size()), division) << division;
        const DivisionLayout* layout = FindDivisionLayout(division);
        ASSERT_TRUE(layout);
        EXPECT_EQ(a.used.cx, 813 / layout->gridCols * layout->gridCols) << division;
        EXPECT_EQ(a.used.cy, 649 / layout->gridRows * layout->gridRows) << division;
        long long area = 0;
        for (std::size_t i = 0; i < a.rects.size(); ++i) {
            const CRect& r = a.rects[i];
            // Widened before multiplying, so the product is not computed in int.
            area += (long long)r.Width() * r.Height();
            EXPECT_GE(r.left, 0);
            EXPECT_LE(r.right, a.used.cx);
            EXPECT_LE(r.bottom, a.used.cy);
            // Comparing with earlier windows covers each pair once.
            for (std::size_t j = 0; j < i; ++j) {
                CRect both;
                // Windows that merely share an edge have an empty intersection and do not count as
                // overlapping.
                EXPECT_FALSE(both.IntersectRect(r, a.rects[j])) << division << ": " << i << " overlaps " << j;
            }
        }
        EXPECT_EQ(area, (long long)a.used.cx * a.used.cy) << division << " leaves holes";
    }
    // The large windows of the mixed layouts.
    EXPECT_EQ(ArrangeDivision(6, 300, 300).rects[0], CRect(0, 0, 200, 200));
    // In 400 by 400 the units are 100 pixels. The first of 8 windows takes three by three units
    // and leaves 7 for the others; of 10 windows two take two by two, and of 13 the one at index 5
    // fills the centre.
    EXPECT_EQ(ArrangeDivision(8, 400, 400).rects[0], CRect(0, 0, 300, 300));
    EXPECT_EQ(ArrangeDivision(10, 400, 400).rects[1], CRect(200, 0, 400, 200));
    EXPECT_EQ(ArrangeDivision(13, 400, 400).rects[5], CRect(100, 100, 300, 300));
    // Seven is not a supported division and gives no windows at all.
    EXPECT_TRUE(ArrangeDivision(7, 400, 400).rects.empty());
}

TEST(VideoLayout, LargestDivisionWithinALimit)
{
    // A limit between two divisions falls to the lower one, 35 to 25. Limits below the smallest
    // still give 1, and those above the largest give 36.
    const std::pair<int, int> cases[] = {{36, 36}, {10, 10}, {12, 10}, {35, 25}, {3, 1}, {0, 1}, {100, 36}};
    for (auto [limit, expected] : cases)
        EXPECT_EQ(LargestDivisionWithin(limit), expected) << limit;
}

TEST(VideoWindowCtrl, HandlesIndexesAndHiddenWindows)
{
    CRecordingHost host;
    CVideoWindowCtrl& v = host.video;
    // A second control supplies handles that are valid windows but foreign to the first.
    CRecordingHost other;
    ASSERT_TRUE(v.SetDivision(4));

    std::set<long> handles;
    for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i) {
        const long h = v.GetWindowHwnd(i);
        ASSERT_NE(h, 0) << i;  // windows beyond the division keep their handles
        handles.insert(h);
        EXPECT_EQ(v.GetWindowIndex(h), i);
        EXPECT_EQ(ClientWidth(v, i) > 1, i < 4) << i;
    }
    // The set drops duplicates, so a full count proves that no two indexes share a handle.
    EXPECT_EQ(handles.size(), std::size_t(VIDEO_MAX_WINDOWS));
    EXPECT_EQ(v.GetWindowHwnd(-1), 0);
    EXPECT_EQ(v.GetWindowHwnd(36), 0);
    EXPECT_EQ(v.GetWindowIndex(other.video.GetWindowHwnd(0)), -1);
    // The host's own handle is a live window too, but not one of the video windows.
    EXPECT_EQ(v.GetWindowIndex(long(host.GetSafeHwnd())), -1);
    EXPECT_EQ(v.GetWindowIndex(0), -1);
    EXPECT_EQ(v.GetWindowState(other.video.GetWindowHwnd(0)), -1);

    for (int division : kVideoDivisions) {
        v.SetDivision(division);
        EXPECT_EQ(ShownCount(v), division);
    }
    EXPECT_FALSE(v.SetDivision(7));
    // The refused division leaves the last one of the loop in place.
    EXPECT_EQ(v.GetDivision(), 36);
}

TEST(VideoWindowCtrl, MaxWindowCountLimitsDivisions)
{
    CRecordingHost host;
    CVideoWindowCtrl& v = host.video;
    // Starts above the coming limit, so lowering the limit has to shrink the grid at once.
    v.SetDivision(16);
    v.SetMaxWindowCount(12);  // not a division: the largest one below
    EXPECT_EQ(v.GetMaxWindowCount(), 10);
    EXPECT_EQ(v.GetDivision(), 10);
    EXPECT_EQ(ShownCount(v), 10);
    // A request over the limit is cut down to 10 windows, while 9 below is taken as it is.
    v.SetDivision(36);
    EXPECT_EQ(ShownCount(v), 10);
    v.SetDivision(9);
    EXPECT_EQ(ShownCount(v), 9);
    // Windows beyond the limit still have handles.
    EXPECT_NE(v.GetWindowHwnd(35), 0);
}

TEST(VideoWindowCtrl, ArrangeReportsTheSpaceTheWindowsTake)
{
    CRecordingHost host(900, 700);
    CVideoWindowCtrl& v = host.video;
    v.SetDivision(9);
    // Nine windows make three columns of 271 and three rows of 216, so the layout takes 813 by 648
    // of the 813 by 649 given.
    v.MoveWindow(14, 39, 813, 649);
    v.ArrangeWindows();
    EXPECT_EQ(v.GetLayoutWidth(), 813);
    EXPECT_EQ(v.GetLayoutHeight(), 648);
    // Shrinking the control to the reported size must give the same layout again, or repeated
    // fitting would make it smaller each time.
    v.MoveWindow(14, 39, v.GetLayoutWidth(), v.GetLayoutHeight());
    EXPECT_EQ(v.GetLayoutHeight(), 648);
    EXPECT_EQ(ClientWidth(v, 0), 271);

    v.SelectWindow(4);
    v.SetSingleView(TRUE);
    EXPECT_EQ(ShownCount(v), 1);
    // The selected window takes the full layout width, three times its 271 pixels in the grid.
    EXPECT_EQ(ClientWidth(v, 4), 813);
    v.SelectWindow(7);  // single view follows the selection
    EXPECT_EQ(ClientWidth(v, 7), 813);
    EXPECT_LE(ClientWidth(v, 4), 1);
    v.SetSingleView(FALSE);
    EXPECT_EQ(ShownCount(v), 9);
    v.SetSingleView(TRUE);
    v.SetDivision(4);  // a division shows the grid again
    EXPECT_FALSE(v.IsSingleView());
    EXPECT_EQ(ShownCount(v), 4);
}

TEST(VideoWindowCtrl, SelectionAndModes)
{
    CRecordingHost host;
    CVideoWindowCtrl& v = host.video;
    EXPECT_EQ(v.GetSelectedWindow(), 0);
    EXPECT_TRUE(v.SelectWindow(3));
    EXPECT_FALSE(v.SelectWindow(36));
    // The refused index 36 leaves the earlier selection alone.
    EXPECT_EQ(v.GetSelectedWindow(), 3);

    v.SetSitMode(2, 1);
    EXPECT_EQ(v.GetSitMode(2), 1);
    v.SetSimulateMode(2, 1);  // the modes exclude each other
    EXPECT_EQ(v.GetSimulateMode(2), 1);
    EXPECT_EQ(v.GetSitMode(2), 0);
    v.SetSitMode(2, 1);
    EXPECT_EQ(v.GetSimulateMode(2), 0);
    EXPECT_EQ(v.GetSitMode(3), 0);  // per window
    v.SetSitMode(2, 0);
    EXPECT_EQ(v.GetSitMode(2), 0);
    // An index out of range reads as mode off.
    EXPECT_EQ(v.GetSitMode(99), 0);
}

// A state change is a value and a kind, followed by a state number. The test follows one window
// through reservation, recording, closing and release, and checks the number and the marks side by
// side.
TEST(VideoWindowCtrl, WindowStateCombinations)
{
    CRecordingHost host;
    CVideoWindowCtrl& v = host.video;
    const long h = v.GetWindowHwnd(5);
    EXPECT_EQ(v.GetWindowState(h), 0);

    v.SetWindowState(h, 1, 6, 2);  // taken over by a task
    EXPECT_EQ(v.GetWindowState(h), 2);
    // Passing the current state back lets the recording mark be added without disturbing the
    // state.
    v.SetWindowState(h, 3, 5, v.GetWindowState(h));  // local recording keeps the state
    EXPECT_EQ(v.GetWindowState(h), 2);
    WindowMarks marks = v.GetWindowMarks(5);
    EXPECT_TRUE(marks.test(std::size_t(WindowMark::Reserved)));
    EXPECT_TRUE(marks.test(std::size_t(WindowMark::LocalRecording)));

    // Closing drops every mark, so both Reserved and LocalRecording must be gone.
    v.SetWindowState(h, 2, 1, 0);  // closed
    EXPECT_NE(v.GetWindowState(h), 2);
    EXPECT_TRUE(v.GetWindowMarks(5).none());
    v.SetWindowState(h, 1, 6, 2);
    // The release passes 2 as well, yet the state ends at 0: value 5 with kind 6 decides here, not
    // the number passed.
    v.SetWindowState(h, 5, 6, 2);  // released by the task
    EXPECT_EQ(v.GetWindowState(h), 0);
    EXPECT_TRUE(v.GetWindowMarks(5).none());
}

TEST(VideoWindowCtrl, StatusMarks)
{
    struct Step { long value, kind; WindowMark mark; bool on; };
    const Step steps[] = {
        {1, 1, WindowMark::VideoLoss, true}, {1, 3, WindowMark::Motion, true}, {1, 4, WindowMark::Cover, true},
        {1, 5, WindowMark::Recording, true}, {4, 7, WindowMark::Talk, true},   {6, 7, WindowMark::Talk, false},
        {4, 8, WindowMark::Talk, true},      {6, 8, WindowMark::Talk, false},  {3, 5, WindowMark::LocalRecording, true},
        {0, 5, WindowMark::LocalRecording, false}, {1, 6, WindowMark::Reserved, true},
        {5, 6, WindowMark::Reserved, false},
    };
    // Marks carry over from step to step, so the order of the table matters: each "off" row needs
    // the "on" row before it to prove anything.
    WindowMarks marks;
    for (const Step& s : steps) {
        marks = ApplyWindowMark(marks, s.value, s.kind);
        EXPECT_EQ(marks.test(std::size_t(s.mark)), s.on) << s.value << "/" << s.kind;
    }
    EXPECT_TRUE(marks.test(std::size_t(WindowMark::VideoLoss)));  // others are kept
    // Value 2 with kind 1 clears everything. The result is not stored, so the next line still
    // works on the marks left by the loop.
    EXPECT_TRUE(ApplyWindowMark(marks, 2, 1).none());
    // An unknown pair of value and kind changes nothing.
    EXPECT_EQ(ApplyWindowMark(marks, 9, 9), marks);
}

// A title height of -1 means that the window has no title band. A band needs a title switched on
// as well as display options that allow one.
TEST(VideoWindowCtrl, TitlesTextsAndTitleHeight)
{
    CRecordingHost host;
    CVideoWindowCtrl& v = host.video;
    const long h = v.GetWindowHwnd(1);
    EXPECT_EQ(v.GetTitleHeight(h), -1);
    v.SetWindowTitle(h, QStringLiteral("02-Gate"), 1);
    EXPECT_EQ(v.GetWindowTitleText(1), QStringLiteral("02-Gate"));
    EXPECT_EQ(v.GetTitleHeight(h), TitleBandHeight(0));

    struct Case { long size, position, enable, expected; };
    // Positions 0 and 3 give a band whose height follows the size; 1, 2 and 4 give none. The last
    // row repeats position 0 with enable set to 1, which also removes the band.
    const Case cases[] = {
        {1, 0, 0, TitleBandHeight(1)}, {2, 3, 0, TitleBandHeight(2)}, {0, 1, 0, -1},
        {0, 2, 0, -1},                 {0, 4, 0, -1},                 {0, 0, 1, -1},
    };
    for (const Case& c : cases) {
        v.SetDisplayOptions(0x323232, 0xFFFFFF, c.size, c.position, c.enable);
        EXPECT_EQ(v.GetTitleHeight(h), c.expected) << c.size << " " << c.position << " " << c.enable;
    }
    // Goes back to options that give a band, so the -1 below can come from nothing but switching
    // the title off.
    v.SetDisplayOptions(0x323232, 0xFFFFFF, 0, 0, 0);
    v.SetWindowTitle(h, QString(), 0);
    EXPECT_EQ(v.GetTitleHeight(h), -1);
    EXPECT_EQ(v.GetTitleHeight(0), -1);

    v.ShowWindowText(1, QStringLiteral("Pause video stream"));
    EXPECT_EQ(v.GetShownText(1), QStringLiteral("Pause video stream"));
    // Leaving the idle state removes the message, and ClearWindow below does the same.
    v.SetWindowIdle(1, FALSE);  // running again
    EXPECT_TRUE(v.GetShownText(1).isEmpty());
    EXPECT_FALSE(v.IsWindowIdle(1));
    v.ShowWindowText(1, QStringLiteral("No video sign"));
    v.ClearWindow(1);
    EXPECT_TRUE(v.GetShownText(1).isEmpty());
}

// ---- events from mouse and key input

TEST(VideoWindowEvents, ClickSelectsFirstAndDoubleClickFollows)
{
    CRecordingHost host;
    host.video.SetDivision(4);
    MouseClick(host.Pane(2), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The logged selection is already 2, so the window is selected before the host hears of the
    // click.
    EXPECT_EQ(host.Actions(), QStringList{QStringLiteral("Click sel=2")});

    host.events.clear();
    QWidget* pane = host.Pane(3);
    testsupport::MouseDoubleClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));  // with its release
    // The whole double click gives one Click and one DblClick; the second release must not add
    // another Click.
    EXPECT_EQ(host.Actions(), (QStringList{QStringLiteral("Click sel=3"), QStringLiteral("DblClick sel=3")}));
}

TEST(VideoWindowEvents, ContextMenuSelectsTheWindowUnderTheCursor)
{
    CRecordingHost host;
    host.video.SetDivision(4);
    QWidget* pane = host.Pane(1);
    // The event is built by hand with both the pane's own position and the matching global one,
    // and sendEvent delivers it before returning.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 6), pane->mapToGlobal(QPoint(5, 6)));
    QApplication::sendEvent(pane, &e);
    EXPECT_EQ(host.Actions(), QStringList{QStringLiteral("ContextMenu 1 sel=1")});
}

TEST(VideoWindowEvents, MouseMoveInWindowCoordinates)
{
    CRecordingHost host;
    host.video.SetDivision(4);
    MouseMove(host.Pane(3), QPoint(17, 23));
    ASSERT_FALSE(host.events.isEmpty());
    // The position counts from the corner of window 3, not from that of the control, and 0 means
    // no button held.
    EXPECT_EQ(host.events.last(), QStringLiteral("MouseMove 3 0 17 23"));
    MouseMove(host.Pane(0), QPoint(4, 5), Qt::LeftButton);
    EXPECT_EQ(host.events.last(), QStringLiteral("MouseMove 0 1 4 5"));  // MK_LBUTTON
}

TEST(VideoWindowEvents, DraggingOnePictureOntoAnotherSwapsThem)
{
    CRecordingHost host(400, 400);
    CVideoWindowCtrl& v = host.video;
    v.SetDivision(4);
    const long h0 = v.GetWindowHwnd(0), h3 = v.GetWindowHwnd(3);
    v.SetWindowTitle(h0, QStringLiteral("01-A"), 1);
    QWidget* pane = host.Pane(0);
    MousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    MouseMove(pane, QPoint(150, 150), Qt::LeftButton);
    // All positions are relative to window 0, which is 200 wide, so 250, 250 is the point 50, 50
    // inside window 3.
    MouseMove(pane, QPoint(250, 250), Qt::LeftButton);  // over window 3
    MouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(250, 250));
    // A completed swap is the one event logged: the release at the end of a drag does not count as
    // a click.
    EXPECT_EQ(host.Actions(), QStringList{QStringLiteral("WindowsSwapped 0 3")});
    // The handle, with its stream and title, now sits at index 3.
    EXPECT_EQ(v.GetWindowHwnd(3), h0);
    EXPECT_EQ(v.GetWindowHwnd(0), h3);
    EXPECT_EQ(v.GetWindowIndex(h0), 3);
    EXPECT_EQ(v.GetWindowTitleText(3), QStringLiteral("01-A"));
    // The selection follows the dragged picture to its new index.
    EXPECT_EQ(v.GetSelectedWindow(), 3);
    CRect rc;
    ::GetWindowRect(HWND(h0), &rc);
    // GetWindowRect gives screen coordinates, which must be made relative to the control before
    // comparing with the grid.
    host.video.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(200, 200, 400, 400));

    // A drag that ends on its own window or outside every window swaps nothing.
    host.events.clear();
    pane = host.Pane(1);
    MousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    MouseMove(pane, QPoint(90, 90), Qt::LeftButton);
    MouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(90, 90));
    MousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // Window 1 starts at x = 200, so -500 lies 300 pixels left of the control. This press had no
    // move before its release and gives the one Click below, while the drag before it gives
    // nothing.
    MouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(-500, 50));
    EXPECT_EQ(host.Actions(), QStringList{QStringLiteral("Click sel=1")});
}

TEST(VideoWindowEvents, BoxZoomOnlyIn3DPositioning)
{
    CRecordingHost host(400, 400);
    CVideoWindowCtrl& v = host.video;
    v.SetDivision(4);
    v.SetSitMode(1, 1);
    QWidget* pane = host.Pane(1);
    // Sends press, move and release to window 1; the move is what makes it a drag.
    auto drag = [&](QPoint from, QPoint to) {
        MousePress(pane, Qt::LeftButton, Qt::NoModifier, from);
        MouseMove(pane, to, Qt::LeftButton);
        MouseRelease(pane, Qt::LeftButton, Qt::NoModifier, to);
    };
    drag(QPoint(20, 30), QPoint(120, 90));
    // The corners are reported in the order they were drawn, not sorted, and the final 1 marks the
    // zoom out.
    drag(QPoint(150, 150), QPoint(40, 60));  // right to left: zoom out
    EXPECT_EQ(host.Actions(), (QStringList{QStringLiteral("BoxZoom 1 20 30 120 90 0"),
                                           QStringLiteral("BoxZoom 1 150 150 40 60 1")}));
    host.events.clear();
    v.SetSitMode(1, 0);
    drag(QPoint(20, 30), QPoint(60, 90));  // inside the window: no swap, no box
    EXPECT_EQ(host.Actions(), QStringList{});
}

TEST(VideoWindowEvents, SteeringInSimulatedPtzAndTheWheel)
{
    CRecordingHost host(400, 400);
    CVideoWindowCtrl& v = host.video;
    v.SetDivision(4);
    QWidget* pane = host.Pane(2);  // 200 x 200
    // The same point near the top edge steers once simulated mode is on; here it is an ordinary
    // click.
    MousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(100, 5));
    MouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(100, 5));
    EXPECT_EQ(host.Actions(), QStringList{QStringLiteral("Click sel=2")});  // not in simulated mode

    v.SetSimulateMode(2, 1);
    // With eight steps, a point near the edge gives the top speed of 8.
    v.SetSpeedSteps(8);
    host.events.clear();
    MousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(100, 5));   // near the top edge
    MouseMove(pane, QPoint(195, 195), Qt::LeftButton);                 // bottom right corner
    MouseMove(pane, QPoint(102, 101), Qt::LeftButton);                 // dead zone: nothing
    MouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(102, 101));
    // The press steers at once and a move to another zone sends a new direction. The point two
    // pixels right of the centre and one below adds no event, and the release still reports the
    // click.
    EXPECT_EQ(host.Actions(), (QStringList{QStringLiteral("PtzDirection 2 1 8"), QStringLiteral("PtzDirection 2 8 8"),
                                           QStringLiteral("Click sel=2")}));

    // The wheel reaches the host in simulated PTZ and in 3D positioning, and stops otherwise.
    int wheels = 0;
    host.SetMessageHandler(WM_MOUSEWHEEL, [&](WPARAM, LPARAM) -> LRESULT { ++wheels; return 0; });
    testsupport::Wheel(pane, QPoint(50, 50), 120);
    EXPECT_EQ(wheels, 1);
    // With neither mode on, the counter must stay where it is.
    v.SetSimulateMode(2, 0);
    testsupport::Wheel(pane, QPoint(50, 50), 120);
    EXPECT_EQ(wheels, 1);
    v.SetSitMode(2, 1);
    testsupport::Wheel(pane, QPoint(50, 50), 120);
    EXPECT_EQ(wheels, 2);
    v.SetSitMode(2, 0);
    testsupport::Wheel(pane, QPoint(50, 50), 120);
    EXPECT_EQ(wheels, 2);
}

TEST(VideoWindowEvents, SteeringDirectionsAndSpeeds)
{
    struct Case { int x, y; short direction, speed; };
    // Directions 1 to 4 are up, down, left and right; 5 and 6 are the left corners, 7 and 8 the
    // right ones, upper before lower. Speed grows with the distance from the centre: 50 of 100
    // pixels gives 4 of 8 steps, and 40 pixels, or 3.2 steps, also gives 4.
    const Case cases[] = {
        {100, 0, 1, 8},  {100, 199, 2, 8}, {0, 100, 3, 8},   {199, 100, 4, 8},  {0, 0, 5, 8},
        {0, 199, 6, 8},  {199, 0, 7, 8},   {199, 199, 8, 8}, {150, 100, 4, 4},  {100, 60, 1, 4},
    };
    for (const Case& c : cases) {
        short direction = 0, speed = 0;
        ASSERT_TRUE(SteerFromPoint(CPoint(c.x, c.y), CSize(200, 200), 8, &direction, &speed)) << c.x << "," << c.y;
        EXPECT_EQ(direction, c.direction) << c.x << "," << c.y;
        EXPECT_EQ(speed, c.speed) << c.x << "," << c.y;
    }
    short d = 0, s = 0;
    // The exact centre has no direction, and a window of one pixel has no room to steer; both
    // report false.
    EXPECT_FALSE(SteerFromPoint(CPoint(100, 100), CSize(200, 200), 8, &d, &s));
    EXPECT_FALSE(SteerFromPoint(CPoint(0, 0), CSize(1, 1), 8, &d, &s));
}

TEST(VideoWindowEvents, KeyDownPassesTheKeyByReference)
{
    CRecordingHost host;
    long seen = 0;
    host.onKey = [&](long& key) {
        seen = key;
        // The handler writes through the reference, yet the log below keeps the original key
        // because the host records it first.
        key = 0;
    };
    testsupport::KeyPress(host.Pane(0), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(seen, long(VK_LEFT));
    EXPECT_EQ(host.Actions(), QStringList{QStringLiteral("KeyDown %1 1").arg(VK_LEFT)});
}

TEST(VideoWindowEvents, NoOwnerOrAGoneOwnerGetsNothing)
{
    CRecordingHost host;
    host.video.SetOwner(0);
    MouseClick(host.Pane(0), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(host.events.isEmpty());
    EXPECT_EQ(host.video.GetSelectedWindow(), 0);
    HWND gone = 0;
    {
        // The inner scope destroys this host, which leaves a handle that no longer names a window.
        CRecordingHost other;
        gone = other.GetSafeHwnd();
    }
    host.video.SetOwner(long(gone));
    MouseClick(host.Pane(1), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The click still selects window 1, so selection does not depend on an owner being there to
    // listen.
    EXPECT_EQ(host.video.GetSelectedWindow(), 1);
}
