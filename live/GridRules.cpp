/*
 * Most of these rules walk kDivisionTable and rely on its ascending order: the first entry that
 * fits is the smallest, the last one the largest. Only WheelNotches keeps state between calls; the
 * rest depends on its arguments alone.
 */
#include "live/GridRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

int DivisionIndex(int count)
{
    const auto it = std::find(kDivisionTable.begin(), kDivisionTable.end(), count);
    return it == kDivisionTable.end() ? -1 : int(it - kDivisionTable.begin());
}

int NextLargerDivision(int count)
{
    for (int d : kDivisionTable)
        if (d > count)
            return d;
    return -1;
}

int DivisionOfCommand(UINT id)
{
    if (id < ID_SPLIT_FIRST || id > ID_SPLIT_LAST)
        return 0;
    // The id range holds two runs of eleven commands, and the remainder folds the second onto the
    // first: 4728 gives index 0, a single window, just as 4717 does.
    return kDivisionTable[std::size_t((id - ID_SPLIT_FIRST) % kDivisionTable.size())];
}

int MaxWindowLimit(const QString& maxScreen)
{
    if (maxScreen == QStringLiteral("36"))
        return 0;
    bool ok = false;
    const int n = maxScreen.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 35)
        return 0;
    int limit = kDivisionTable[0];
    for (int d : kDivisionTable)
        if (d <= n)
            limit = d;
    return limit;
}

bool DivisionAllowed(int count, int limit)
{
    return limit <= 0 || count == 1 || count <= limit;
}

int SmallestDivisionFor(int n)
{
    if (n <= 1)
        return 1;
    for (int d : kDivisionTable)
        if (d != 10 && n <= d)
            return d;
    return 36;
}

NumberSelection PlanSelectByNumber(int n, int firstShown, int division)
{
    NumberSelection plan;
    if (n <= 0)
        return plan;
    n = std::min(n, kGridWindows);
    const int first = firstShown + 1;
    const int last = firstShown + division;
    plan.number = n;
    if (first <= n && n <= last) {
        plan.kind = NumberSelection::Select;
        return plan;
    }
    // The new page spans from the wanted number to the far end of the shown ones. With 5..8 shown,
    // 11 needs 5..11, seven windows, so division 8 from 5; 2 needs 2..8, so division 8 from 2.
    const int span = n < first ? last - n + 1 : n - first + 1;
    plan.kind = NumberSelection::NewPage;
    plan.start = n < first ? n : first;
    plan.division = SmallestDivisionFor(span);
    return plan;
}

int GrowDivisionBeyond(int current, int need)
{
    int d = current;
    // The test for -1 ends the loop when the table runs out; without it the search would start
    // again at 1.
    while (d != -1 && d <= need)
        d = NextLargerDivision(d);
    return d;
}

int GrowDivisionToAtLeast(int current, int atLeast)
{
    int d = current;
    while (d != -1 && d < atLeast)
        d = NextLargerDivision(d);
    return d;
}

PtzBoxZoom ComputeBoxZoom(int width, int height, int x1, int y1, int x2, int y2, bool zoomOut)
{
    PtzBoxZoom zoom;
    if (width <= 0 || height <= 0)
        return zoom;
    const int cx = width / 2;
    const int cy = height / 2;
    // Widened to 64 bits before multiplying. A box from x 300 to 340 in a window 400 wide gives
    // 120 * 16384 / 400 = 4915.
    zoom.xOffset = int(std::int64_t((x1 + x2) / 2 - cx) * 16384 / width);
    zoom.yOffset = int(std::int64_t((y1 + y2) / 2 - cy) * 16384 / height);
    // Signed sides: a box drawn right to left or bottom to top flips the sign.
    const std::int64_t box = std::int64_t(x2 - x1) * (y2 - y1);
    if (x2 != x1 && y2 != y1)
        zoom.ratio = int(std::int64_t(width) * height / box);
    if (zoomOut)
        zoom.ratio = -zoom.ratio;
    return zoom;
}

WheelNotches::Steps WheelNotches::Add(int delta)
{
    m_rest += delta;
    Steps steps;
    const int whole = std::abs(m_rest) / 120;
    if (whole == 0)
        return steps;
    steps.direction = m_rest > 0 ? 1 : 2;
    steps.steps = whole;
    // The remainder keeps its sign for the next call: -250 gives two steps back and leaves -10.
    m_rest -= (m_rest > 0 ? 1 : -1) * whole * 120;
    return steps;
}
