/*
 * Draws through the helpers into an off-screen 32-bit bitmap and reads single pixels back to find
 * where they left ink. Each test builds a Canvas filled with one known colour, sets the context's
 * colours and background mode, calls a helper, and then checks both the pixels and the state left
 * on the context. A pixel counts as touched when it differs from the fill, so positions that
 * depend on glyph shapes are checked with a few pixels of slack.
 */
#include "core/DrawHelpers.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Canvas {
    Canvas(int width, int height, COLORREF fill)
    {
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        dc.CreateCompatibleDC(nullptr);
        previous = dc.SelectObject(&bitmap);
        // The bitmap is created without initial bits, so its content is undefined until this fill;
        // Touched relies on every undrawn pixel having this colour.
        dc.FillSolidRect(0, 0, width, height, fill);
        font.CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
        oldFont = dc.SelectObject(&font);
    }
    ~Canvas()
    {
        // Members are destroyed in reverse order, the font before the context, so the old objects
        // go back first and neither the font nor the bitmap is deleted while still selected.
        dc.SelectObject(oldFont);
        dc.SelectObject(previous);
    }
    bool Touched(int x, int y, COLORREF background) const { return dc.GetPixel(x, y) != background; }

    CBitmap bitmap;
    CDC dc;
    CFont font;
    CBitmap* previous = nullptr;
    CFont* oldFont = nullptr;
};

TEST(DrawHelpers, DrawTextInRectStaysInsideTheShrunkRectangle)
{
    Canvas canvas(120, 30, kWhite);
    // Three near-black values that differ from the colours passed to the helper, so a colour left
    // behind by it would show in the checks at the end.
    canvas.dc.SetTextColor(RGB(1, 1, 1));
    canvas.dc.SetBkColor(RGB(2, 2, 2));
    canvas.dc.SetBkMode(OPAQUE);
    const CRect rect(10, 5, 110, 25);
    DrawTextInRect(&canvas.dc, "A channel name far too long for the cell", RGB(0, 0, 0), RGB(255, 255, 0), &rect,
                   FALSE);

    // The opaque text cell covers the shrunk rectangle and nothing of its 1- and 3-pixel margins.
    const int middle = 15;
    // Shrinking (10, 5, 110, 25) by 1 across and 3 down gives (11, 8, 109, 22). Right and bottom
    // are exclusive, so 108 and 21 are the last covered positions.
    EXPECT_FALSE(canvas.Touched(10, middle, kWhite));
    EXPECT_TRUE(canvas.Touched(11, middle, kWhite));
    EXPECT_TRUE(canvas.Touched(108, middle, kWhite));
    EXPECT_FALSE(canvas.Touched(109, middle, kWhite));
    EXPECT_FALSE(canvas.Touched(60, 7, kWhite));
    EXPECT_TRUE(canvas.Touched(60, 8, kWhite));
    EXPECT_TRUE(canvas.Touched(60, 21, kWhite));
    EXPECT_FALSE(canvas.Touched(60, 22, kWhite));

    // Colours restored, background mode untouched.
    EXPECT_EQ(canvas.dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_EQ(canvas.dc.GetBkColor(), RGB(2, 2, 2));
    EXPECT_EQ(canvas.dc.GetBkMode(), OPAQUE);
}

TEST(DrawHelpers, DrawTextInRectCentresWhenAsked)
{
    for (BOOL centred : {FALSE, TRUE}) {
        Canvas canvas(200, 30, kWhite);
        canvas.dc.SetBkMode(TRANSPARENT);
        const CRect rect(0, 0, 200, 30);
        DrawTextInRect(&canvas.dc, "A&B", RGB(0, 0, 0), kWhite, &rect, centred);
        // The bounds start crossed over, so a blank canvas leaves left = 200 and right = 0 and
        // stops at ASSERT_LE.
        int left = 200, right = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (canvas.Touched(x, y, kWhite)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_LE(left, right);
        const CSize extent = canvas.dc.GetTextExtent("A&B");  // the ampersand is drawn
        if (centred) {
            EXPECT_NEAR((left + right) / 2, 100, 4);
        } else {
            EXPECT_LE(left, 4);
            // Text that swallowed the ampersand as a prefix would be narrower than the measured
            // "A&B" and fall short of this width.
            EXPECT_GE(right - left + 3, extent.cx - 4);
        }
    }
}

TEST(DrawHelpers, DrawNumberIsWhiteOnTransparent)
{
    const COLORREF background = RGB(52, 52, 52);
    Canvas canvas(80, 30, background);
    canvas.dc.SetBkMode(OPAQUE);
    DrawNumber(&canvas.dc, -1234, 5, 5);
    EXPECT_EQ(canvas.dc.GetTextColor(), kWhite);
    EXPECT_EQ(canvas.dc.GetBkMode(), TRANSPARENT);
    const CSize extent = canvas.dc.GetTextExtent("-1234");
    bool white = false;
    // One pure white pixel is enough, since smoothed glyph edges may have colours in between.
    for (int y = 5; y < 5 + extent.cy && !white; ++y)
        for (int x = 5; x < 5 + extent.cx && !white; ++x)
            white = canvas.dc.GetPixel(x, y) == kWhite;
    EXPECT_TRUE(white);
    EXPECT_EQ(canvas.dc.GetPixel(5, 5), background);  // no opaque cell
    EXPECT_EQ(canvas.dc.GetPixel(5 + extent.cx + 1, 10), background);
    DrawNumber(nullptr, 1, 0, 0);  // no context: nothing happens
}

}  // namespace
