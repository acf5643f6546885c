/*
 * Draws through device contexts and reads pixels back to pin down edges, colours, clipping and the
 * rules for selecting objects. Much of the drawing goes to a Canvas, which keeps its bitmap
 * selected for its whole life; tables of cases make a new one per case, so earlier drawing cannot
 * affect the next. Text tests use TextCanvas and ask InkBounds where ink landed, since glyph
 * shapes vary with the font. Pens, brushes and fonts created after a canvas are deselected before
 * they go out of scope. One test paints on a real widget instead.
 */
#include "platform/win/DC.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A memory DC drawing on a bitmap of the given size filled with one colour.
struct Canvas {
    Canvas(int width, int height, COLORREF fill = kWhite)
    {
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        dc.CreateCompatibleDC(nullptr);
        previous = dc.SelectObject(&bitmap);
        // Besides clearing the bitmap, this leaves the context's background colour equal to fill.
        dc.FillSolidRect(0, 0, width, height, fill);
    }
    // Takes the bitmap out of the context before either of them is destroyed.
    ~Canvas() { dc.SelectObject(previous); }
    // Reads through the context, so its origin and clip region apply. Tests that change those read
    // the bitmap's image instead.
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }

    CBitmap bitmap;
    CDC dc;
    CBitmap* previous = nullptr;
};

// Bounding box of the pixels that differ from the background; empty when none do.
CRect InkBounds(const CDC& dc, const CRect& area, COLORREF background)
{
    CRect ink;
    bool any = false;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // The area must lie inside the bitmap: outside it GetPixel returns CLR_INVALID, which
            // differs from the background and would count as ink.
            if (dc.GetPixel(x, y) == background)
                continue;
            if (!any) {
                // Right and bottom are one past the ink, as in other rectangles here: a single
                // pixel at (3, 4) gives (3, 4, 4, 5).
                ink = CRect(x, y, x + 1, y + 1);
                any = true;
            } else {
                ink.UnionRect(ink, CRect(x, y, x + 1, y + 1));
            }
        }
    }
    return ink;
}

TEST(GdiDc, ColorRefIsBgrAndReachesPixelsInRgbOrder)
{
    struct Case {
        COLORREF color;
        QRgb pixel;
    };
    // In the last row the low byte 0x56 is red, 0x34 green and 0x12 blue. Three different bytes
    // expose a swapped order that a grey would hide.
    const std::vector<Case> cases = {
        {RGB(255, 0, 0), qRgb(255, 0, 0)},
        {RGB(0, 255, 0), qRgb(0, 255, 0)},
        {RGB(0, 0, 255), qRgb(0, 0, 255)},
        {0x00123456, qRgb(0x56, 0x34, 0x12)},
    };
    EXPECT_EQ(RGB(0x56, 0x34, 0x12), 0x00123456u);
    for (const Case& c : cases) {
        Canvas canvas(4, 4);
        canvas.dc.FillSolidRect(CRect(0, 0, 4, 4), c.color);
        // Reads the image directly as well as through GetPixel, because a swap made both in
        // writing and in reading would cancel out in GetPixel alone.
        EXPECT_EQ(canvas.bitmap.GetImage().pixel(1, 1), c.pixel) << std::hex << c.color;
        EXPECT_EQ(canvas.At(1, 1), c.color);
        EXPECT_EQ(canvas.dc.GetBkColor(), c.color);  // FillSolidRect sets the background colour
    }
}

TEST(GdiDc, RectanglesExcludeRightAndBottom)
{
    Canvas canvas(20, 20);
    CDC& dc = canvas.dc;
    dc.FillSolidRect(CRect(0, 0, 10, 10), kBlack);
    EXPECT_EQ(canvas.At(0, 0), kBlack);
    EXPECT_EQ(canvas.At(9, 9), kBlack);
    EXPECT_EQ(canvas.At(10, 9), kWhite);
    EXPECT_EQ(canvas.At(9, 10), kWhite);

    // Outline on left..right-1 with the pen, inside with the brush.
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.FillSolidRect(CRect(0, 0, 20, 20), kWhite);
    // The outline takes columns 2 and 11 and rows 2 and 7, so the brush fills columns 3 to 10 and
    // rows 3 to 6.
    dc.Rectangle(2, 2, 12, 8);
    EXPECT_EQ(canvas.At(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(11, 7), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(11, 4), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(12, 5), kWhite);
    EXPECT_EQ(canvas.At(5, 8), kWhite);

    // Without a pen only the inside is filled: one pixel less each way.
    dc.SelectStockObject(NULL_PEN);
    dc.FillSolidRect(CRect(0, 0, 20, 20), kWhite);
    // Now the brush covers columns 2 to 10 and rows 2 to 6. Column 11 and row 7, where the pen
    // drew before, stay white.
    dc.Rectangle(2, 2, 12, 8);
    EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(10, 6), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(11, 6), kWhite);
    EXPECT_EQ(canvas.At(10, 7), kWhite);

    // A hollow brush leaves the inside alone.
    dc.SelectObject(&pen);
    dc.SelectStockObject(HOLLOW_BRUSH);
    dc.FillSolidRect(CRect(0, 0, 20, 20), kWhite);
    dc.Rectangle(CRect(2, 2, 12, 8));
    EXPECT_EQ(canvas.At(5, 5), kWhite);
    EXPECT_EQ(canvas.At(2, 5), RGB(255, 0, 0));

    // The local pen and brush are destroyed before the canvas, so the earlier objects go back in
    // first.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

TEST(GdiDc, LinesLeaveOutTheirEndPoint)
{
    struct Case {
        CPoint from, to;
        std::vector<CPoint> drawn;
        std::vector<CPoint> clear;
    };
    // A horizontal, an upward and a diagonal line. Going up from y = 12 to 2, the last pixel drawn
    // is y = 3, so the omitted end depends on direction and is not simply the larger coordinate.
    const std::vector<Case> cases = {
        {{0, 0}, {10, 0}, {{0, 0}, {9, 0}}, {{10, 0}}},
        {{3, 12}, {3, 2}, {{3, 12}, {3, 3}}, {{3, 2}}},
        {{0, 4}, {8, 12}, {{0, 4}, {7, 11}}, {{8, 12}}},
    };
    for (const Case& c : cases) {
        Canvas canvas(16, 16);
        canvas.dc.MoveTo(c.from);
        canvas.dc.LineTo(c.to);
        // The position moves to the end point although its pixel is not drawn. A following LineTo
        // starts there and draws it, so joined lines have no gap.
        EXPECT_EQ(canvas.dc.GetCurrentPosition(), c.to);
        for (const CPoint& p : c.drawn)
            EXPECT_EQ(canvas.At(p.x, p.y), kBlack) << p.x << "," << p.y;
        for (const CPoint& p : c.clear)
            EXPECT_EQ(canvas.At(p.x, p.y), kWhite) << p.x << "," << p.y;
    }
}

TEST(GdiDc, Draw3dRectAndFrameRectEdges)
{
    Canvas canvas(12, 12);
    // The rectangle covers pixels 1 to 10. The first colour draws the top and left edges up to
    // pixel 9; the second draws the right and bottom edges and owns the corners (10, 1) and (1,
    // 10).
    canvas.dc.Draw3dRect(CRect(1, 1, 11, 11), RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(9, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 9), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(10, 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(1, 10), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(5, 5), kWhite);
    EXPECT_EQ(canvas.At(11, 5), kWhite);

    CBrush green(RGB(0, 255, 0));
    // The frame is one pixel wide and lies inside the rectangle, on pixels 3 to 7. The brush does
    // not fill the middle.
    canvas.dc.FrameRect(CRect(3, 3, 8, 8), &green);
    EXPECT_EQ(canvas.At(3, 3), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(7, 7), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(5, 5), kWhite);
    EXPECT_EQ(canvas.At(8, 5), kWhite);
}

TEST(GdiDc, BlitRasterOperations)
{
    struct Case {
        DWORD rop;
        COLORREF expected;  // source 0x0F0F0F over destination 0x3C3C3C
    };
    // Worked per byte: 0F and 3C give 0C, 0F or 3C gives 3F, 0F xor 3C gives 33, and not 0F gives
    // F0. The colours are grey, so channel order plays no part.
    const std::vector<Case> cases = {
        {SRCCOPY, 0x000F0F0F},
        {SRCAND, 0x000C0C0C},
        {SRCPAINT, 0x003F3F3F},
        {SRCINVERT, 0x00333333},
        {NOTSRCCOPY, 0x00F0F0F0},
    };
    Canvas source(4, 4, 0x000F0F0F);
    for (const Case& c : cases) {
        Canvas target(8, 8, 0x003C3C3C);
        EXPECT_TRUE(target.dc.BitBlt(2, 2, 4, 4, &source.dc, 0, 0, c.rop));
        EXPECT_EQ(target.At(3, 3), c.expected) << std::hex << c.rop;
        // The copy covers pixels 2 to 5, so (1, 1) and (6, 6) are the nearest diagonal neighbours
        // outside it.
        EXPECT_EQ(target.At(1, 1), 0x003C3C3Cu);
        EXPECT_EQ(target.At(6, 6), 0x003C3C3Cu);
        // Alpha must not take part in the raster operation: 255 xor 255 and not 255 are both 0,
        // which would leave the pixel transparent.
        EXPECT_EQ(qAlpha(target.bitmap.GetImage().pixel(3, 3)), 255);
    }
    Canvas target(4, 4);
    // A missing source and an operation code the context does not support both return FALSE.
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 4, 4, &source.dc, 0, 0, 0x12345678));
}

TEST(GdiDc, TransparentBltSkipsTheKeyColour)
{
    // Left half magenta, right half red; a blue corner pixel.
    Canvas source(4, 2, kMagenta);
    source.dc.FillSolidRect(CRect(2, 0, 4, 2), RGB(255, 0, 0));
    // Lies in the magenta half, so that half has one pixel to copy and three to skip.
    source.dc.SetPixel(0, 0, RGB(0, 0, 255));

    Canvas target(10, 10, RGB(0, 255, 0));
    ASSERT_TRUE(target.dc.TransparentBlt(1, 1, 4, 2, &source.dc, 0, 0, 4, 2, kMagenta));
    // Target positions are source positions plus 1. Source (0, 0) is blue and lands on (1, 1);
    // source (1, 0) is the key, so (2, 1) keeps the green of the target. (5, 1) lies just past the
    // copied width.
    const struct {
        int x, y;
        COLORREF expected;
    } same[] = {{1, 1, RGB(0, 0, 255)}, {2, 1, RGB(0, 255, 0)}, {2, 2, RGB(0, 255, 0)},
                {3, 1, RGB(255, 0, 0)}, {4, 2, RGB(255, 0, 0)}, {5, 1, RGB(0, 255, 0)}};
    for (const auto& p : same)
        EXPECT_EQ(target.At(p.x, p.y), p.expected) << p.x << "," << p.y;

    // Stretched twice as large: each source pixel covers 2x2, the key still skipped.
    Canvas big(10, 10, RGB(0, 255, 0));
    ASSERT_TRUE(big.dc.TransparentBlt(0, 0, 8, 4, &source.dc, 0, 0, 4, 2, kMagenta));
    // Halving the target position gives the source pixel: (1, 1) comes from the blue (0, 0), (3,
    // 3) from the key at (1, 1) and (7, 3) from the red (3, 1). Column 8 is outside the copy.
    EXPECT_EQ(big.At(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(big.At(3, 3), RGB(0, 255, 0));
    EXPECT_EQ(big.At(7, 3), RGB(255, 0, 0));
    EXPECT_EQ(big.At(8, 3), RGB(0, 255, 0));
}

TEST(GdiDc, StretchBltScalesByNearestPixelAndMirrors)
{
    // The source ends up red and green in the top row, blue and black in the bottom row.
    Canvas source(2, 2, RGB(255, 0, 0));
    source.dc.SetPixel(1, 0, RGB(0, 255, 0));
    source.dc.SetPixel(0, 1, RGB(0, 0, 255));
    source.dc.SetPixel(1, 1, kBlack);

    Canvas target(8, 8);
    // Each source pixel becomes a 4x4 block. Pixels 3 and 4 are checked on both sides of the
    // border, where blending would give a mixed colour.
    ASSERT_TRUE(target.dc.StretchBlt(0, 0, 8, 8, &source.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(target.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(target.At(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(target.At(4, 3), RGB(0, 255, 0));
    EXPECT_EQ(target.At(3, 4), RGB(0, 0, 255));
    EXPECT_EQ(target.At(7, 7), kBlack);

    // A negative source width reads leftwards from column 1, so column 1 lands on target column 0
    // and column 0 on target column 1.
    ASSERT_TRUE(target.dc.StretchBlt(0, 0, 2, 2, &source.dc, 1, 0, -2, 2, SRCCOPY));
    EXPECT_EQ(target.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(target.At(1, 0), RGB(255, 0, 0));
}

TEST(GdiDc, SelectObjectReturnsPreviousAndGuardsBitmaps)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* stockPen = dc.SelectObject(&red);
    ASSERT_NE(stockPen, nullptr);
    // Compares handles, which shows that a new context starts with the stock black pen.
    EXPECT_EQ(stockPen->GetSafeHandle(), GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc.SelectObject(stockPen), &red);

    CFont font;
    // The size is in tenths of a point, so 90 means 9 points.
    font.CreatePointFont(90, "Tahoma");
    CFont* stockFont = dc.SelectObject(&font);
    EXPECT_EQ(dc.GetCurrentFont(), &font);
    EXPECT_EQ(dc.SelectObject(stockFont), &font);

    // One bitmap is selected into one context at a time.
    CBitmap bitmap;
    bitmap.CreateBitmap(4, 4, 1, 32, nullptr);
    // A new memory context already holds a placeholder bitmap. Keep the returned pointer, since
    // selecting it again is how the real bitmap is released.
    CBitmap* placeholder = dc.SelectObject(&bitmap);
    ASSERT_NE(placeholder, nullptr);
    CDC other;
    other.CreateCompatibleDC(&dc);
    // Refused because dc still holds the bitmap. Once the placeholder is back in dc, the same call
    // succeeds.
    EXPECT_EQ(other.SelectObject(&bitmap), nullptr);
    dc.SelectObject(placeholder);
    EXPECT_NE(other.SelectObject(&bitmap), nullptr);

    // Only memory DCs take bitmaps.
    CDC unused;
    // This context was not created at all, so selecting even a pen returns nullptr.
    EXPECT_EQ(unused.SelectObject(&red), nullptr);
}

TEST(GdiDc, ObjectsDeletedWhileSelectedStayUsableUntilReleased)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    {
        // Both owners die at the end of this block while their objects are still selected, so the
        // context has to keep the underlying objects alive.
        auto bitmap = std::make_unique<CBitmap>();
        bitmap->CreateBitmap(6, 6, 1, 32, nullptr);
        dc.SelectObject(bitmap.get());
        auto brush = std::make_unique<CBrush>(RGB(0, 0, 255));
        dc.SelectObject(brush.get());
    }
    // The owners are gone; drawing still reaches the selected bitmap.
    dc.PatBlt(0, 0, 6, 6, PATCOPY);
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 0, 255));
    // The swap frees them, so there is no previous object to hand back.
    EXPECT_EQ(dc.SelectStockObject(WHITE_BRUSH), nullptr);
    CBitmap replacement;
    replacement.CreateBitmap(2, 2, 1, 32, nullptr);
    // nullptr is not a failure here. The pixel checks below show that the new bitmap was selected.
    EXPECT_EQ(dc.SelectObject(&replacement), nullptr);
    EXPECT_EQ(dc.GetPixel(1, 1), kBlack);
    // (3, 3) was inside the 6x6 bitmap but is outside the 2x2 replacement, which proves the swap.
    EXPECT_EQ(dc.GetPixel(3, 3), CLR_INVALID);

    // A bitmap held only by a saved state comes back with RestoreDC.
    {
        auto saved = std::make_unique<CBitmap>();
        saved->CreateBitmap(8, 8, 1, 32, nullptr);
        dc.SelectObject(saved.get());
        dc.FillSolidRect(CRect(0, 0, 8, 8), RGB(0, 255, 0));
        // Saved while the 8x8 bitmap is selected. After the next selection and the end of the
        // block, the saved state alone still refers to it.
        dc.SaveDC();
        dc.SelectObject(&replacement);
    }
    EXPECT_TRUE(dc.RestoreDC(-1));
    // (7, 7) exists only in the 8x8 bitmap, and its green shows that the content survived too.
    EXPECT_EQ(dc.GetPixel(7, 7), RGB(0, 255, 0));
}

TEST(GdiDc, SaveAndRestoreState)
{
    Canvas canvas(20, 20);
    CDC& dc = canvas.dc;
    dc.SetTextColor(RGB(1, 2, 3));
    CBrush blue(RGB(0, 0, 255));
    CBrush* stock = dc.SelectObject(&blue);
    // SaveDC returns the depth of the saved state, 1 for the first.
    const int saved = dc.SaveDC();
    EXPECT_EQ(saved, 1);

    dc.SetTextColor(RGB(9, 9, 9));
    dc.SelectStockObject(BLACK_BRUSH);
    dc.SetViewportOrg(5, 5);
    dc.IntersectClipRect(0, 0, 4, 4);  // device 5..8
    // With the origin at (5, 5) these logical bounds cover device pixels 0 to 19, the whole
    // canvas. What stays white is therefore due to the clip alone.
    dc.FillSolidRect(CRect(-5, -5, 15, 15), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));  // device (5,5)
    EXPECT_EQ(dc.GetPixel(4, 4), CLR_INVALID);     // clipped away
    // Pixels 9 and 4 lie just outside the clipped device range 5 to 8. They are read from the
    // image because GetPixel returns CLR_INVALID for clipped positions.
    EXPECT_EQ(canvas.bitmap.GetImage().pixel(9, 9), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.bitmap.GetImage().pixel(4, 4), qRgb(255, 255, 255));
    CRect clip;
    EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
    // The box comes back in logical coordinates; in device coordinates it would be (5, 5, 9, 9).
    EXPECT_EQ(clip, CRect(0, 0, 4, 4));

    EXPECT_TRUE(dc.RestoreDC(-1));
    // -1 means the latest saved state. The first call used up the only one, so the second has
    // nothing to restore.
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetCurrentBrush(), &blue);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    // Filling up to the far corner shows that the clip region was restored along with the colours,
    // the brush and the origin.
    dc.FillSolidRect(CRect(0, 0, 20, 20), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(19, 19), RGB(0, 255, 0));
    dc.SelectObject(stock);
}

TEST(GdiDc, ClipRegionFromCombinedRectangles)
{
    Canvas canvas(20, 20);
    CRgn a, b, both;
    a.CreateRectRgn(0, 0, 5, 5);
    b.CreateRectRgn(10, 10, 15, 15);
    // CombineRgn writes into an existing region, so an empty one is created first.
    both.CreateRectRgn(0, 0, 0, 0);
    both.CombineRgn(&a, &b, RGN_OR);
    // Two separate rectangles cannot be described by one, hence COMPLEXREGION.
    EXPECT_EQ(canvas.dc.SelectClipRgn(&both), COMPLEXREGION);
    canvas.dc.FillSolidRect(CRect(0, 0, 20, 20), kBlack);
    // Removes the clip before the checks, because GetPixel would return CLR_INVALID instead of
    // white for the pixels outside it.
    canvas.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(canvas.At(4, 4), kBlack);
    EXPECT_EQ(canvas.At(12, 12), kBlack);
    EXPECT_EQ(canvas.At(7, 7), kWhite);
    EXPECT_EQ(canvas.At(15, 15), kWhite);
}

// Text: ink positions, not glyph shapes.
struct TextCanvas : Canvas {
    TextCanvas() : Canvas(300, 80)
    {
        // A negative height asks for a character height of 20 pixels instead of a cell height.
        // That is why the extent test can expect lines of at least 20.
        font.CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
        oldFont = dc.SelectObject(&font);
        dc.SetTextColor(kBlack);
        dc.SetBkMode(TRANSPARENT);
    }
    // Runs before the base destructor, while both the font and the context still exist.
    ~TextCanvas() { dc.SelectObject(oldFont); }
    CFont font;
    CFont* oldFont = nullptr;
};

TEST(GdiDc, DrawTextCalcRectMatchesExtent)
{
    TextCanvas canvas;
    CDC& dc = canvas.dc;
    const CSize extent = dc.GetTextExtent("Alarm 12");
    EXPECT_GT(extent.cx, 40);
    EXPECT_GE(extent.cy, 20);

    // Starts deliberately too small: DT_CALCRECT keeps the top left corner and sets the right and
    // bottom from the text.
    CRect single(10, 10, 11, 11);
    const int height = dc.DrawText("Alarm 12", &single, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(height, extent.cy);
    EXPECT_EQ(single, CRect(10, 10, 10 + extent.cx, 10 + extent.cy));
    EXPECT_EQ(InkBounds(dc, CRect(0, 0, 300, 80), kWhite), CRect());  // DT_CALCRECT draws nothing

    // Word breaking keeps the width and grows the bottom by whole lines.
    CRect wrapped(0, 0, extent.cx + 4, 1);
    // The width holds one "Alarm 12" and 4 spare pixels, too little for a second, so the text
    // breaks into three lines.
    const int wrappedHeight = dc.DrawText("Alarm 12 Alarm 12 Alarm 12", &wrapped, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(wrappedHeight, 3 * extent.cy);
    EXPECT_EQ(wrapped.Height(), 3 * extent.cy);
    EXPECT_LE(wrapped.Width(), extent.cx + 4);

    // Prefix characters are removed unless DT_NOPREFIX.
    CRect prefixed(0, 0, 1, 1), plain(0, 0, 1, 1);
    dc.DrawText("&Alarm 12", &prefixed, DT_SINGLELINE | DT_CALCRECT);
    dc.DrawText("&Alarm 12", &plain, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    // The "&" is dropped from the measured text, so the width equals that of "Alarm 12". With
    // DT_NOPREFIX it counts as a character and adds width.
    EXPECT_EQ(prefixed.Width(), extent.cx);
    EXPECT_GT(plain.Width(), extent.cx);
}

TEST(GdiDc, DrawTextAlignmentFlags)
{
    struct Case {
        UINT format;
        int column;  // 0 left, 1 centre, 2 right third of the box
        int row;     // 0 top, 1 middle, 2 bottom third
    };
    const std::vector<Case> cases = {
        {DT_LEFT | DT_TOP, 0, 0},           {DT_CENTER | DT_TOP, 1, 0},
        {DT_RIGHT | DT_TOP, 2, 0},          {DT_LEFT | DT_VCENTER, 0, 1},
        {DT_CENTER | DT_VCENTER, 1, 1},     {DT_RIGHT | DT_BOTTOM, 2, 2},
        {DT_CENTER | DT_BOTTOM, 1, 2},
    };
    const CRect box(20, 5, 280, 75);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TextCanvas canvas;
        CRect r = box;
        // DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE, so it is added to
        // each case.
        canvas.dc.DrawText("Ok", &r, c.format | DT_SINGLELINE);
        const CRect ink = InkBounds(canvas.dc, CRect(0, 0, 300, 80), kWhite);
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_GE(ink.left, box.left);
        EXPECT_LE(ink.right, box.right);
        EXPECT_GE(ink.top, box.top);
        EXPECT_LE(ink.bottom, box.bottom);
        const CPoint centre = ink.CenterPoint();
        // Integer division turns the ink's centre into a third of the box. The box is 260 wide, so
        // an offset of 130 gives 390 / 260 = 1, the middle column; offsets up to 86 give 0.
        EXPECT_EQ((centre.x - box.left) * 3 / box.Width(), c.column);
        EXPECT_EQ((centre.y - box.top) * 3 / box.Height(), c.row);
    }
}

TEST(GdiDc, DrawTextClipsAndElidesToTheBox)
{
    const QString longText = "A rather long channel name that cannot fit";
    // Without extra flags the text is cut at the box, with DT_END_ELLIPSIS it is shortened to fit.
    // Either way the ink must stay between 10 and 90.
    for (UINT extra : {0u, UINT(DT_END_ELLIPSIS)}) {
        TextCanvas canvas;
        CRect r(10, 10, 90, 40);
        canvas.dc.DrawText(longText, &r, DT_SINGLELINE | DT_VCENTER | extra);
        const CRect ink = InkBounds(canvas.dc, CRect(0, 0, 300, 80), kWhite);
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.right, 90);
    }
    // DT_NOCLIP lets it run past the box.
    TextCanvas canvas;
    CRect r(10, 10, 90, 40);
    canvas.dc.DrawText(longText, &r, DT_SINGLELINE | DT_NOCLIP);
    // 150 is well past the right edge of the box at 90 and still inside the 300 pixel canvas.
    EXPECT_GT(InkBounds(canvas.dc, CRect(0, 0, 300, 80), kWhite).right, 150);
}

TEST(GdiDc, OpaqueTextFillsItsCellWithTheBackground)
{
    TextCanvas canvas;
    canvas.dc.SetBkMode(OPAQUE);
    canvas.dc.SetBkColor(RGB(255, 255, 0));
    canvas.dc.TextOut(5, 5, "Hi");
    const CSize extent = canvas.dc.GetTextExtent("Hi");
    EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 0));
    // The last pixel of the cell is at 5 + extent - 1. The next column and the one before 5 must
    // stay white, so the filled cell matches the measured extent.
    EXPECT_EQ(canvas.At(5 + extent.cx - 1, 5 + extent.cy - 1), RGB(255, 255, 0));
    EXPECT_EQ(canvas.At(5 + extent.cx, 5), kWhite);
    EXPECT_EQ(canvas.At(4, 5), kWhite);
    const CRect ink = InkBounds(canvas.dc, CRect(0, 0, 300, 80), RGB(255, 255, 0));
    EXPECT_FALSE(ink.IsRectEmpty());
}

// Stands for a window class: the contexts take anything with GetQWidget().
struct FakeWindow {
    // Borrowed, not owned: the widget must outlive any use of this struct.
    QWidget* widget = nullptr;
    QWidget* GetQWidget() const { return widget; }
};

TEST(GdiDc, PaintDcDrawsOnTheWidgetDuringPaint)
{
    class Panel : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            FakeWindow window{this};
            CPaintDC dc(&window);
            // No target image but a painter means the context draws straight on the widget.
            painted = dc.GetTargetImage() == nullptr && dc.GetPainter() != nullptr;
            paintRect = CRect(dc.m_ps.rcPaint);
            dc.FillSolidRect(CRect(0, 0, 10, 10), RGB(0, 0, 255));
            // A second context while the first paints falls back to a scratch image.
            CClientDC second(this);
            secondOnScratch = second.GetTargetImage() != nullptr;
            // This red goes to the scratch image and must not reach the widget, which the check at
            // (15, 15) confirms.
            second.FillSolidRect(CRect(0, 0, 30, 20), RGB(255, 0, 0));
        }

    public:
        bool painted = false;
        bool secondOnScratch = false;
        CRect paintRect;
    };
    Panel panel;
    panel.resize(30, 20);
    // grab() runs paintEvent before it returns, so the members set there can be read right after.
    const QImage shot = panel.grab().toImage();
    EXPECT_TRUE(panel.painted);
    EXPECT_TRUE(panel.secondOnScratch);
    EXPECT_EQ(panel.paintRect, CRect(0, 0, 30, 20));
    EXPECT_EQ(shot.pixelColor(9, 9), QColor(0, 0, 255));
    // Checks only that the pixel is not red, because the widget's own background depends on the
    // style and palette.
    EXPECT_NE(shot.pixelColor(15, 15), QColor(255, 0, 0));

    // Outside a paint a client DC draws on a scratch image of the widget's size.
    CClientDC client(&panel);
    EXPECT_NE(client.GetTargetImage(), nullptr);
    // The scratch image takes its width from the panel, 30 pixels.
    EXPECT_EQ(client.GetDeviceCaps(HORZRES), 30);
    client.FillSolidRect(CRect(0, 0, 5, 5), kWhite);
    EXPECT_EQ(client.GetPixel(2, 2), kWhite);
}

TEST(GdiDc, ScreenshotOfADrawnTestImage)
{
    Canvas canvas(240, 120, RGB(52, 52, 52));
    CDC& dc = canvas.dc;
    dc.Draw3dRect(CRect(4, 4, 236, 116), RGB(200, 200, 200), RGB(20, 20, 20));
    CPen pen(PS_SOLID, 1, RGB(255, 200, 0));
    CBrush brush(RGB(0, 120, 215));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(12, 12, 72, 52);
    dc.Ellipse(84, 12, 144, 52);
    const POINT triangle[] = {{156, 52}, {186, 12}, {216, 52}};
    dc.Polygon(triangle, 3);
    CFont font;
    // 120 tenths of a point, so 12 points. The name and the text below also exercise Chinese
    // characters.
    font.CreatePointFont(120, "宋体");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    CRect text(12, 64, 228, 108);
    dc.DrawText(QStringLiteral("报警 Alarm 01"), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The font, pen and brush are destroyed before the canvas, so the previous objects are
    // selected again first.
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);

    const QString path = testsupport::ScreenshotPath("gdi_test_image");
    // The saved picture is for viewing by eye; the checks below cover just a few points of it.
    ASSERT_TRUE(canvas.bitmap.GetImage().save(path, "PNG"));
    // (40, 30) lies inside the rectangle drawn from (12, 12) to (72, 52) and has the brush colour;
    // (12, 12) is its corner and has the pen colour.
    EXPECT_EQ(canvas.At(40, 30), RGB(0, 120, 215));
    EXPECT_EQ(canvas.At(12, 12), RGB(255, 200, 0));
    // The background passed here must equal the canvas fill, otherwise the empty area itself would
    // count as ink.
    EXPECT_FALSE(InkBounds(dc, text, RGB(52, 52, 52)).IsRectEmpty());
}

}  // namespace
