#include "platform/win/Geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, RectanglesExcludeRightAndBottom)
{
    const CRect r(10, 20, 30, 40);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 25)));
    EXPECT_FALSE(r.PtInRect(CPoint(15, 40)));
    EXPECT_EQ(r.ToQRect(), QRect(10, 20, 20, 20));
    EXPECT_EQ(CRect(r.ToQRect()), r);
    CRect d = r;
    d.DeflateRect(1, 3);
    EXPECT_EQ(d, CRect(11, 23, 29, 37));
    CRect i;
    EXPECT_FALSE(i.IntersectRect(r, CRect(30, 0, 50, 50)));
    EXPECT_TRUE(i.IsRectNull());
}
