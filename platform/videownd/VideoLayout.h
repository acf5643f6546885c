#pragma once
// Screen divisions of the video-window control: which cells of a square-ish grid each window
// of a division covers, and the rectangles they take in a given client size.

#include "platform/win/Geometry.h"

#include <array>
#include <vector>

constexpr int VIDEO_MAX_WINDOWS = 36;

// The divisions the control shows, smallest first.
constexpr std::array<int, 11> kVideoDivisions = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36};

struct VideoCell {
    int col = 0;
    int row = 0;
    int cols = 1;  // span
    int rows = 1;
};

struct DivisionLayout {
    int gridCols = 1;
    int gridRows = 1;
    std::vector<VideoCell> cells;  // one per window, in index order
};

bool IsVideoDivision(int count);
// The cells of a division; null for a count that is not a division.
const DivisionLayout* FindDivisionLayout(int count);
// The largest division not above `limit` (1 when the limit is below every division).
int LargestDivisionWithin(int limit);

struct ArrangedWindows {
    std::vector<CRect> rects;  // one per window of the division
    CSize used;                // what the windows take: whole grid units only
};
// Equal grid units of width / gridCols by height / gridRows, from the top left.
ArrangedWindows ArrangeDivision(int count, int width, int height);
