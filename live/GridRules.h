#pragma once
// The rules of the workspace's video grid as plain functions: the division table and its
// commands, the window limit, the division a window number needs, how the free-window search
// grows the division, and the PTZ gestures on a window (box zoom, wheel notches).

#include "platform/win/WinTypes.h"

#include <QString>

#include <array>

// The eleven window counts of the grid, smallest first.
constexpr std::array<int, 11> kDivisionTable = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36};
constexpr int kGridWindows = 36;

// Division commands: 4717.. show a division from the selected window's page, 4728.. show it
// from window 0. The division buttons are 4996..5006 in the same order.
constexpr UINT ID_SPLIT_FIRST = 4717;
constexpr UINT ID_SPLIT_FROM_FIRST = 4728;
constexpr UINT ID_SPLIT_LAST = 4738;

// Position of a count in the division table, -1 when it is none of the eleven.
int DivisionIndex(int count);
// The next larger entry of the table (the first above `count`), -1 when there is none.
int NextLargerDivision(int count);
// The count a division command shows, 0 for another id.
int DivisionOfCommand(UINT id);

// The window limit of the [Hide] "MaxScreen" text: the largest division not above n for
// 1 <= n <= 35; 0 (no limit) for "36", other numbers and texts that are no number.
int MaxWindowLimit(const QString& maxScreen);
// Whether the division button of `count` is enabled under a limit (0 = none).
bool DivisionAllowed(int count, int limit);

// The smallest division that shows n windows; 10 is never chosen (13 instead).
int SmallestDivisionFor(int n);

// What SelectWindowByNumber does with a number, given the first shown window and the
// division: nothing, select a shown window, or show a new page from `start` with `division`.
struct NumberSelection {
    enum Kind { Nothing, Select, NewPage } kind = Nothing;
    int number = 0;    // the window number (1..36) to select at the end
    int start = 0;     // first number of the new page
    int division = 0;  // the new division
};
NumberSelection PlanSelectByNumber(int n, int firstShown, int division);

// The free-window search's growth: from `current`, step to the next larger entry while the
// division does not exceed `need` (first form) or is below `atLeast` (second form); -1 when
// the table ends first.
int GrowDivisionBeyond(int current, int need);
int GrowDivisionToAtLeast(int current, int atLeast);

// 3D positioning from a box drawn in a window of w x h: offsets in 1/16384 of the window
// from its centre, the area ratio (0 for a box without area), negated for zoom-out.
struct PtzBoxZoom {
    int xOffset = 0;
    int yOffset = 0;
    int ratio = 0;
};
PtzBoxZoom ComputeBoxZoom(int width, int height, int x1, int y1, int x2, int y2, bool zoomOut);

// Wheel deltas add up; each whole notch of 120 becomes a zoom step. Direction 1 forward,
// 2 back; steps 0 while less than a notch has gathered.
class WheelNotches {
public:
    struct Steps {
        int direction = 0;
        int steps = 0;
    };
    Steps Add(int delta);
    void Reset() { m_rest = 0; }
    int Rest() const { return m_rest; }

private:
    int m_rest = 0;
};
