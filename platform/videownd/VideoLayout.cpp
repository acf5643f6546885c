/*
 * Describes each screen division as cells on a grid and scales them to a client size. The builders
 * make the cell lists, Layouts keeps them in one table, and ArrangeDivision looks a division up
 * and multiplies its cells by the unit size.
 */
#include "platform/videownd/VideoLayout.h"

#include <algorithm>
#include <map>

namespace {

DivisionLayout Grid(int n)
{
    DivisionLayout d;
    d.gridCols = d.gridRows = n;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            d.cells.push_back({c, r, 1, 1});
    return d;
}

// One large window of `big` units in the top left of an n x n grid, small ones around it.
DivisionLayout LargeTopLeft(int n, int big)
{
    DivisionLayout d;
    d.gridCols = d.gridRows = n;
    d.cells.push_back({0, 0, big, big});
    // Cells under the large window are left out. With n = 3 and big = 2 that leaves 9 - 4 = 5
    // small ones, six windows in all; 4 and 3 give 16 - 9 + 1 = 8.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (r >= big || c >= big)
                d.cells.push_back({c, r, 1, 1});
    return d;
}

DivisionLayout TenWindows()
{
    // Two large windows side by side over two rows of four.
    DivisionLayout d;
    d.gridCols = d.gridRows = 4;
    d.cells.push_back({0, 0, 2, 2});
    d.cells.push_back({2, 0, 2, 2});
    for (int r = 2; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            d.cells.push_back({c, r, 1, 1});
    return d;
}

DivisionLayout ThirteenWindows()
{
    // A large window in the middle of a 4 x 4 grid, twelve around it, in reading order.
    DivisionLayout d;
    d.gridCols = d.gridRows = 4;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The large window is added at its top left cell; the other three cells it covers are
            // skipped.
            if (r == 1 && c == 1)
                d.cells.push_back({1, 1, 2, 2});
            else if (!((r == 1 || r == 2) && (c == 1 || c == 2)))
                d.cells.push_back({c, r, 1, 1});
        }
    return d;
}

DivisionLayout TwentyWindows()
{
    DivisionLayout d;
    d.gridCols = 5;
    d.gridRows = 4;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            d.cells.push_back({c, r, 1, 1});
    return d;
}

const std::map<int, DivisionLayout>& Layouts()
{
    // Built once and never changed, so pointers from FindDivisionLayout stay valid. The keys must
    // match kVideoDivisions, which IsVideoDivision and LargestDivisionWithin read instead.
    static const std::map<int, DivisionLayout> layouts = {
        {1, Grid(1)},          {4, Grid(2)},           {6, LargeTopLeft(3, 2)}, {8, LargeTopLeft(4, 3)},
        {9, Grid(3)},          {10, TenWindows()},     {13, ThirteenWindows()}, {16, Grid(4)},
        {20, TwentyWindows()}, {25, Grid(5)},          {36, Grid(6)},
    };
    return layouts;
}

}  // namespace

bool IsVideoDivision(int count)
{
    return std::find(kVideoDivisions.begin(), kVideoDivisions.end(), count) != kVideoDivisions.end();
}

const DivisionLayout* FindDivisionLayout(int count)
{
    const auto& layouts = Layouts();
    auto it = layouts.find(count);
    return it == layouts.end() ? nullptr : &it->second;
}

int LargestDivisionWithin(int limit)
{
    // Relies on the array being in ascending order: a limit of 12 ends with 10, and a limit of 0
    // keeps the first entry, 1.
    int best = kVideoDivisions.front();
    for (int d : kVideoDivisions)
        if (d <= limit)
            best = d;
    return best;
}

ArrangedWindows ArrangeDivision(int count, int width, int height)
{
    ArrangedWindows out;
    const DivisionLayout* layout = FindDivisionLayout(count);
    if (!layout)
        return out;
    // Integer division drops the remainder: 1000 pixels over 3 columns give units of 333, and
    // `used` reports 999. Negative sizes count as 0.
    const int unitW = std::max(width, 0) / layout->gridCols;
    const int unitH = std::max(height, 0) / layout->gridRows;
    for (const VideoCell& c : layout->cells)
        out.rects.emplace_back(c.col * unitW, c.row * unitH, (c.col + c.cols) * unitW, (c.row + c.rows) * unitH);
    out.used = CSize(unitW * layout->gridCols, unitH * layout->gridRows);
    return out;
}
