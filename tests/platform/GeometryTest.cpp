/*
 * Pins down the arithmetic of points, sizes and rectangles, in which the right and bottom edges
 * are exclusive. A table of rectangle pairs runs through intersection, union and subtraction,
 * using both the class operators and the plain Win32-style functions, so that the two forms are
 * held to the same answers. The remaining checks cover offsetting, inflating, conversion to QRect,
 * null pointers and destinations that are also a source.
 */
#include "platform/win/Geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, RectanglesExcludeRightAndBottom)
{
    const CRect r(10, 20, 30, 40);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 25)));
    EXPECT_FALSE(r.PtInRect(CPoint(15, 40)));
    // QRect is built from position and size, so the edges 30 and 40 turn into a width of 30 - 10
    // and a height of 40 - 20.
    EXPECT_EQ(r.ToQRect(), QRect(10, 20, 20, 20));
    EXPECT_EQ(CRect(r.ToQRect()), r);
    CRect d = r;
    d.DeflateRect(1, 3);
    EXPECT_EQ(d, CRect(11, 23, 29, 37));
    CRect i;
    // The rectangles share only the line x = 30, which r excludes, so nothing is common and the
    // result is zeroed.
    EXPECT_FALSE(i.IntersectRect(r, CRect(30, 0, 50, 50)));
    EXPECT_TRUE(i.IsRectNull());
}

namespace {

// One pair of rectangles with the expected result of each operation. Subtraction can return just
// one rectangle, so a is trimmed only where b covers a full side strip of it; otherwise a comes
// back whole.
struct RectCase {
    const char* what;
    CRect a, b;
    CRect intersect;  // a & b
    CRect unite;      // a | b
    CRect subtract;   // a minus b
    // FALSE means that nothing of a is left, either because b covers it or because a was empty.
    BOOL subtractResult;
};

}  // namespace

TEST(Geometry, IntersectUnionSubtractAsWindowsDoes)
{
    // Stands for the all-zero rectangle, the expected output whenever an operation has no area to
    // return.
    const CRect none;
    const RectCase cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}, {0, 0, 10, 10}, TRUE},
        {"touching edges do not meet", {0, 0, 10, 10}, {10, 0, 20, 10}, none, {0, 0, 20, 10}, {0, 0, 10, 10}, TRUE},
        {"b covers the right end", {0, 0, 10, 10}, {6, -5, 30, 30}, {6, 0, 10, 10}, {0, -5, 30, 30}, {0, 0, 6, 10}, TRUE},
        {"b covers the left end", {0, 0, 10, 10}, {-5, -5, 4, 30}, {0, 0, 4, 10}, {-5, -5, 10, 30}, {4, 0, 10, 10}, TRUE},
        {"b covers the top", {0, 0, 10, 10}, {-1, -1, 11, 3}, {0, 0, 10, 3}, {-1, -1, 11, 10}, {0, 3, 10, 10}, TRUE},
        {"b covers the bottom", {0, 0, 10, 10}, {0, 7, 10, 12}, {0, 7, 10, 10}, {0, 0, 10, 12}, {0, 0, 10, 7}, TRUE},
        {"a middle band leaves a whole", {0, 0, 10, 10}, {3, -1, 6, 11}, {3, 0, 6, 10}, {0, -1, 10, 11}, {0, 0, 10, 10}, TRUE},
        {"b inside a leaves a whole", {0, 0, 10, 10}, {2, 2, 4, 4}, {2, 2, 4, 4}, {0, 0, 10, 10}, {0, 0, 10, 10}, TRUE},
        {"b covers a", {2, 2, 4, 4}, {0, 0, 10, 10}, {2, 2, 4, 4}, {0, 0, 10, 10}, none, FALSE},
        {"empty a", {5, 5, 5, 9}, {0, 0, 10, 10}, none, {0, 0, 10, 10}, none, FALSE},
        {"empty b does not widen the union", {0, 0, 10, 10}, {50, 50, 40, 60}, none, {0, 0, 10, 10}, {0, 0, 10, 10}, TRUE},
        {"two empty give all zero", {5, 5, 5, 9}, {7, 7, 3, 3}, none, none, none, FALSE},
    };
    // Take "b covers the right end": b spans the full height of a and its x range from 6 on, so
    // subtraction leaves (0,0,6,10). The middle band would leave two pieces, so there a stays
    // whole.
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRect r;
        EXPECT_EQ(r.IntersectRect(c.a, c.b), !c.intersect.IsRectEmpty());
        EXPECT_EQ(r, c.intersect);
        EXPECT_EQ(c.a & c.b, c.intersect);
        // The compound operators change their left side, so they work on a copy of the constant
        // table entry.
        CRect and_ = c.a;
        and_ &= c.b;
        EXPECT_EQ(and_, c.intersect);

        EXPECT_EQ(c.a | c.b, c.unite);
        CRect or_ = c.a;
        or_ |= c.b;
        EXPECT_EQ(or_, c.unite);
        RECT u{};
        EXPECT_EQ(UnionRect(&u, c.a, c.b), !c.unite.IsRectNull());
        EXPECT_EQ(CRect(u), c.unite);

        // Starts with nonzero values, so the cases that expect all zeros prove that the
        // destination is written even when the result is FALSE.
        RECT s{9, 9, 9, 9};
        EXPECT_EQ(SubtractRect(&s, c.a, c.b), c.subtractResult);
        EXPECT_EQ(CRect(s), c.subtract);
    }
}

TEST(Geometry, OffsetInflateAndOperators)
{
    CRect r(10, 20, 30, 40);
    EXPECT_EQ(r + CPoint(1, 2), CRect(11, 22, 31, 42));
    EXPECT_EQ(r - CSize(1, 2), CRect(9, 18, 29, 38));
    CRect m = r;
    m += CPoint(5, 5);
    m -= CSize(5, 5);
    EXPECT_EQ(m, r);
    const CRect margins(1, 2, 3, 4);
    // Each margin moves its own side outward: 10 - 1, 20 - 2, 30 + 3 and 40 + 4.
    m += &margins;  // a rectangle of margins inflates
    EXPECT_EQ(m, CRect(9, 18, 33, 44));
    m -= margins;   // converts to LPCRECT
    EXPECT_EQ(m, r);
    // A size applies to both sides of an axis, so the width grows by 4 and the height by 6.
    m.InflateRect(CSize(2, 3));
    EXPECT_EQ(m, CRect(8, 17, 32, 43));
    m.DeflateRect(CSize(2, 3));
    m.OffsetRect(CSize(-10, -20));
    // The deflate above restored (10,20,30,40), and the offset then moves the top left corner to
    // the origin without changing the size.
    EXPECT_EQ(m, CRect(0, 0, 20, 20));

    CPoint p(3, 4);
    p += CSize(1, 1);
    p -= CPoint(2, 2);
    EXPECT_EQ(p, CPoint(2, 3));
    EXPECT_EQ(-p, CPoint(-2, -3));
    EXPECT_EQ(p + CSize(1, 1), CPoint(3, 4));
    CSize s(4, 5);
    s += CSize(1, 1);
    EXPECT_EQ(s - CSize(5, 6), CSize(0, 0));

    // The plain functions over RECT, and null pointers.
    RECT raw{0, 0, 10, 10};
    EXPECT_TRUE(OffsetRect(&raw, 2, 3));
    EXPECT_TRUE(InflateRect(&raw, 1, 1));
    // The offset gives (2,3,12,13), and inflating by 1 gives (1,2,13,14).
    EXPECT_TRUE(EqualRect(&raw, CRect(1, 2, 13, 14)));
    EXPECT_FALSE(EqualRect(&raw, nullptr));
    EXPECT_TRUE(PtInRect(&raw, CPoint(1, 2)));
    EXPECT_FALSE(PtInRect(&raw, CPoint(13, 2)));
    EXPECT_TRUE(r.EqualRect(CRect(10, 20, 30, 40)));
    // A null destination makes the call fail, while a null rectangle passed to IsRectEmpty counts
    // as empty.
    EXPECT_FALSE(IntersectRect(nullptr, &raw, &raw));
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_TRUE(SetRectEmpty(&raw));
    EXPECT_TRUE(IsRectEmpty(&raw));
    // The destination may be one of the sources.
    CRect a(0, 0, 10, 10);
    // The subtracted part covers the full height from x = 5, leaving the left half. Writing into a
    // is correct only if both sources are read before the destination changes.
    EXPECT_TRUE(a.SubtractRect(a, CRect(5, 0, 10, 10)));
    EXPECT_EQ(a, CRect(0, 0, 5, 10));
    EXPECT_TRUE(IntersectRect(a, a, CRect(2, 2, 20, 20)));
    EXPECT_EQ(a, CRect(2, 2, 5, 10));
}
