// The text colour that stays legible on a background: a colour that stands out is kept, one
// that does not gives way to the colour made for that background.
#include "skin/Legibility.h"

#include <gtest/gtest.h>

TEST(Legibility, AColourThatDoesNotStandOutGivesWay)
{
    const COLORREF selection = RGB(0, 120, 215);
    const COLORREF white = RGB(255, 255, 255);
    const struct {
        const char* name;
        COLORREF text;
        COLORREF back;
        COLORREF shown;
    } cases[] = {
        {"host green on the selection", RGB(0, 232, 0), selection, white},
        {"disconnection blue on the selection", RGB(21, 167, 252), selection, white},
        {"black on the selection", RGB(0, 0, 0), selection, RGB(0, 0, 0)},
        {"motion yellow on the row background", RGB(232, 232, 0), RGB(52, 52, 52), RGB(232, 232, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LegibleTextColour(c.text, c.back, white), c.shown);
    }
    EXPECT_DOUBLE_EQ(ColourContrast(RGB(0, 0, 0), RGB(255, 255, 255)), 21.0);
    EXPECT_DOUBLE_EQ(ColourContrast(RGB(9, 9, 9), RGB(9, 9, 9)), 1.0);
    EXPECT_LT(ColourContrast(RGB(0, 232, 0), selection), kLegibleTextContrast);
}
