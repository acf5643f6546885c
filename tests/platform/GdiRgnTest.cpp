#include "platform/win/Rgn.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CombineCase {
    int mode;
    int expected;         // complexity
    CRect box;
    std::vector<std::pair<CPoint, bool>> points;
};

TEST(GdiRgn, RectRegionExcludesRightAndBottom)
{
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRectRgn(0, 0, 10, 10));
    EXPECT_TRUE(rgn.PtInRegion(0, 0));
    EXPECT_TRUE(rgn.PtInRegion(9, 9));
    EXPECT_FALSE(rgn.PtInRegion(10, 9));
    EXPECT_FALSE(rgn.PtInRegion(9, 10));
    CRect box;
    EXPECT_EQ(rgn.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 10, 10));

    CRgn empty;
    empty.CreateRectRgnIndirect(CRect(5, 5, 5, 20));
    EXPECT_EQ(empty.GetRgnBox(&box), NULLREGION);
    EXPECT_TRUE(box.IsRectNull());
}

TEST(GdiRgn, CombineModes)
{
    // a = [0,10)x[0,10), b = [5,15)x[5,15)
    const std::vector<CombineCase> cases = {
        {RGN_OR, COMPLEXREGION, CRect(0, 0, 15, 15), {{{0, 0}, true}, {{14, 14}, true}, {{12, 2}, false}, {{7, 7}, true}}},
        {RGN_AND, SIMPLEREGION, CRect(5, 5, 10, 10), {{{5, 5}, true}, {{9, 9}, true}, {{4, 4}, false}, {{10, 10}, false}}},
        {RGN_DIFF, COMPLEXREGION, CRect(0, 0, 10, 10), {{{0, 0}, true}, {{7, 7}, false}, {{9, 4}, true}, {{12, 12}, false}}},
        {RGN_XOR, COMPLEXREGION, CRect(0, 0, 15, 15), {{{0, 0}, true}, {{7, 7}, false}, {{12, 12}, true}}},
        {RGN_COPY, SIMPLEREGION, CRect(0, 0, 10, 10), {{{0, 0}, true}, {{12, 12}, false}}},
    };
    CRgn a, b;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CRgn dest;
        dest.CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(dest.CombineRgn(&a, &b, c.mode), c.expected);
        CRect box;
        dest.GetRgnBox(&box);
        EXPECT_EQ(box, c.box);
        for (const auto& [pt, inside] : c.points)
            EXPECT_EQ(bool(dest.PtInRegion(pt)), inside) << pt.x << "," << pt.y;
    }
}

TEST(GdiRgn, CombineErrorsLeaveRegionUnchanged)
{
    CRgn a, dest;
    a.CreateRectRgn(0, 0, 4, 4);
    dest.CreateRectRgn(10, 10, 20, 20);
    EXPECT_EQ(dest.CombineRgn(&a, nullptr, RGN_OR), RGN_ERROR);
    EXPECT_EQ(dest.CombineRgn(&a, &a, 99), RGN_ERROR);
    EXPECT_TRUE(dest.PtInRegion(15, 15));
    // Combining into itself works like GDI's.
    EXPECT_EQ(dest.CombineRgn(&dest, &a, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(dest.PtInRegion(1, 1));
    EXPECT_TRUE(dest.PtInRegion(19, 19));
}

}  // namespace
