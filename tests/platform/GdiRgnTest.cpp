/*
 * Checks regions by building them from rectangles, polygons, ellipses, rounded rectangles or image
 * pixels and then asking for their complexity, bounding box and membership of chosen points. The
 * points sit on edges, in cut corners or inside the box but outside the shape, where a bounding
 * box alone would give the wrong answer. Combining is tested with two overlapping squares, and
 * also for bad arguments and for a destination that is its own source.
 */
#include "platform/win/Rgn.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of the combine table: the mode, the complexity CombineRgn should return, the box of the
// result, and sample points paired with whether they lie inside.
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
    // Left equals right, so the width is 0 and the region is empty despite its height of 15; its
    // box comes back as all zeros.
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
    // The squares share [5,10)x[5,10). Point (7,7) lies there, so OR and AND-like overlap keep it
    // while DIFF and XOR drop it. Point (12,2) is inside the OR box but in neither square, and
    // RGN_COPY takes a alone, so (12,12) is outside.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CRgn dest;
        // CombineRgn replaces the contents of an existing region and does not create one, so the
        // destination needs a handle first, even an empty one.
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
    // RGN_OR needs two sources, so a null second one is an error; the next call fails because 99
    // is no combine mode.
    EXPECT_EQ(dest.CombineRgn(&a, nullptr, RGN_OR), RGN_ERROR);
    EXPECT_EQ(dest.CombineRgn(&a, &a, 99), RGN_ERROR);
    EXPECT_TRUE(dest.PtInRegion(15, 15));
    // Combining into itself works like GDI's.
    EXPECT_EQ(dest.CombineRgn(&dest, &a, RGN_OR), COMPLEXREGION);
    // The point (1,1) comes from a and (19,19) from the old contents of dest, so both sources were
    // read before dest was replaced.
    EXPECT_TRUE(dest.PtInRegion(1, 1));
    EXPECT_TRUE(dest.PtInRegion(19, 19));
}

TEST(GdiRgn, ShapedRegions)
{
    const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The edge from (5,10) to (0,5) cuts off the bottom left corner along y = x + 5. At x = 1 the
    // shape ends near y = 6, so (1,9) is outside.
    const POINT cutCorner[] = {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 5}};
    struct Case {
        const char* name;
        CRgn rgn;
        std::vector<std::pair<CPoint, bool>> points;
    };
    // The cases are created in place and then filled, because a braced list would copy every Case
    // together with its region.
    std::vector<Case> cases(4);
    cases[0].name = "polygon square";
    cases[0].rgn.CreatePolygonRgn(square, 4, ALTERNATE);
    cases[0].points = {{{0, 0}, true}, {{9, 9}, true}, {{10, 5}, false}, {{5, 10}, false}};
    cases[1].name = "polygon with a cut corner";
    cases[1].rgn.CreatePolygonRgn(cutCorner, 5, WINDING);
    cases[1].points = {{{9, 9}, true}, {{1, 9}, false}, {{1, 1}, true}};
    cases[2].name = "ellipse";
    cases[2].rgn.CreateEllipticRgn(0, 0, 20, 10);
    cases[2].points = {{{10, 5}, true}, {{0, 0}, false}, {{19, 9}, false}};
    cases[3].name = "round rectangle";
    // The last two arguments are the full width and height of the corner ellipse, so the corners
    // have a radius of 5. That removes (0,0) and (19,19) but keeps (0,10) in the middle of the
    // left edge.
    cases[3].rgn.CreateRoundRectRgn(0, 0, 20, 20, 10, 10);
    cases[3].points = {{{10, 10}, true}, {{0, 0}, false}, {{0, 10}, true}, {{19, 19}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [pt, inside] : c.points)
            EXPECT_EQ(bool(c.rgn.PtInRegion(pt)), inside) << pt.x << "," << pt.y;
    }
    CRgn invalid;
    // Two points enclose no area, and 7 is neither ALTERNATE nor WINDING, so both calls must fail.
    EXPECT_FALSE(invalid.CreatePolygonRgn(square, 2, ALTERNATE));
    EXPECT_FALSE(invalid.CreatePolygonRgn(square, 4, 7));
}

TEST(GdiRgn, RegionOfTheNonKeyPixelsOfAnImage)
{
    // A 6x4 picture, magenta but for a 2x2 block at (1,1) and one pixel at (5,3).
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    for (const QPoint p : {QPoint(1, 1), QPoint(2, 1), QPoint(1, 2), QPoint(2, 2), QPoint(5, 3)})
        image.setPixel(p, qRgb(10, 20, 30));
    CRgn rgn;
    // The last two arguments shift the region: image pixel (x, y) becomes region point (x + 100, y
    // + 50).
    ASSERT_TRUE(rgn.CreateFromImageKey(image, RGB(255, 0, 255), 100, 50));
    CRect box;
    EXPECT_EQ(rgn.GetRgnBox(&box), COMPLEXREGION);
    // The outermost kept pixels are at x 1 to 5 and y 1 to 3. With exclusive right and bottom
    // edges and the shift, this gives 101, 51, 5 + 1 + 100 = 106 and 3 + 1 + 50 = 54.
    EXPECT_EQ(box, CRect(101, 51, 106, 54));
    EXPECT_TRUE(rgn.PtInRegion(102, 52));
    EXPECT_TRUE(rgn.PtInRegion(105, 53));
    EXPECT_FALSE(rgn.PtInRegion(100, 50));
    // This is image pixel (3,1), which has the key colour: inside the box, yet outside the region.
    EXPECT_FALSE(rgn.PtInRegion(103, 51));
    EXPECT_FALSE(CRgn().CreateFromImageKey(QImage(), 0));
}

}  // namespace
