/*
 * Renders windows into images and checks single pixels to prove the order and reach of painting:
 * the erase first, OnPaint over it, and drawing from outside a paint on top until that area is
 * invalidated. CPaintedWnd supplies known colours, a background that can be switched to blue and a
 * red square. Further checks cover the window region, which becomes the widget's mask, and the
 * release of device contexts.
 */
#include "platform/win/DC.h"
#include "platform/win/Rgn.h"
#include "platform/win/Wnd.h"

#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

class CPaintedWnd : public CWnd {
public:
    bool eraseBlue = false;
    int paints = 0;
    bool inPaintSeen = false;

    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        // The base erase fills with the palette's window colour, which the first test compares
        // against.
        if (!eraseBlue)
            return CWnd::OnEraseBkgnd(pDC);
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(rc, RGB(0, 0, 255));
        return TRUE;
    }
    void OnPaint() override
    {
        ++paints;
        // Sampled before the CPaintDC exists, so the flag must already be set when OnPaint is
        // entered.
        inPaintSeen = IsInPaint();
        CPaintDC dc(this);
        dc.FillSolidRect(CRect(10, 10, 20, 20), RGB(255, 0, 0));
    }
};

// Drops the alpha byte so pixels compare as 0xRRGGBB. Note that RGB() puts red in the low byte, so
// RGB(0, 0, 255) is matched here by 0x0000FF.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

}  // namespace

TEST(WndPaint, EraseThenPaintThroughTheirContexts)
{
    CPaintedWnd w;
    ASSERT_TRUE(w.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30), nullptr, 0));
    QImage image = testsupport::RenderWindow(&w);
    ASSERT_EQ(image.size(), QSize(40, 30));
    // At least one, because showing the window may already have painted it before the rendering
    // did.
    EXPECT_GE(w.paints, 1);
    EXPECT_TRUE(w.inPaintSeen);
    EXPECT_FALSE(w.IsInPaint());
    const QRgb window = w.GetQWidget()->palette().color(QPalette::Window).rgb() & 0xFFFFFF;
    EXPECT_EQ(Pixel(image, 2, 2), window);       // default erase: the window colour
    EXPECT_EQ(Pixel(image, 10, 10), 0xFF0000u);  // painted, right/bottom exclusive
    EXPECT_EQ(Pixel(image, 19, 19), 0xFF0000u);
    EXPECT_EQ(Pixel(image, 20, 20), window);

    w.eraseBlue = true;
    image = testsupport::RenderWindow(&w);
    EXPECT_EQ(Pixel(image, 2, 2), 0x0000FFu);
    EXPECT_EQ(Pixel(image, 15, 15), 0xFF0000u);
    const QString path = testsupport::SaveScreenshot(&w, QStringLiteral("platform_painted_window"));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(WndPaint, WindowRegionClipsTheWidget)
{
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30), nullptr, 0));
    CRgn rgn;
    rgn.CreateRectRgn(5, 5, 25, 15);
    EXPECT_TRUE(w.SetWindowRgn(&rgn, TRUE));
    // CreateRectRgn takes edges while QRegion takes a size: 25 - 5 = 20 wide and 15 - 5 = 10 high.
    EXPECT_EQ(w.GetQWidget()->mask(), QRegion(5, 5, 20, 10));
    w.SetWindowRgn(nullptr, TRUE);
    EXPECT_TRUE(w.GetQWidget()->mask().isEmpty());
}

TEST(WndPaint, DrawingOutsideAPaintReachesTheScreenUntilInvalidated)
{
    CPaintedWnd w;
    w.eraseBlue = true;
    ASSERT_TRUE(w.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 60, 40), nullptr, 0));
    testsupport::RenderWindow(&w);

    // Immediate feedback drawn from a handler, through a client DC.
    {
        CClientDC dc(&w);
        dc.FillSolidRect(CRect(30, 5, 40, 15), RGB(0, 255, 0));
    }
    // Rendering runs the window's own painting again, and the green must still lie over it.
    QImage image = testsupport::RenderWindow(&w);
    EXPECT_EQ(Pixel(image, 35, 10), 0x00FF00u);
    EXPECT_EQ(Pixel(image, 15, 15), 0xFF0000u) << "over the window's own painting";
    EXPECT_EQ(Pixel(image, 2, 2), 0x0000FFu);

    // A rubber band in XOR: drawn, erased by drawing it again, drawn elsewhere.
    const auto band = [&](const CRect& r) {
        CDC* dc = w.GetDC();
        ASSERT_NE(dc, nullptr);
        // White in XOR inverts every colour bit, 0x0000FF becoming 0xFFFF00, and a second pass
        // over the same pixels restores them.
        dc->SetROP2(R2_XORPEN);
        CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* old = dc->SelectObject(&pen);
        // Without the null brush, Rectangle would also fill the inside and not just draw the
        // outline.
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(r);
        // The pen is local to this lambda, so it must be out of the DC before it is destroyed.
        dc->SelectObject(old);
        EXPECT_EQ(w.ReleaseDC(dc), 1);
    };
    band(CRect(2, 20, 22, 35));
    image = testsupport::RenderWindow(&w);
    EXPECT_EQ(Pixel(image, 2, 25), 0xFFFF00u) << "white XOR the window's blue";
    band(CRect(2, 20, 22, 35));
    band(CRect(40, 20, 55, 35));
    image = testsupport::RenderWindow(&w);
    EXPECT_EQ(Pixel(image, 2, 25), 0x0000FFu) << "the first outline is gone";
    EXPECT_EQ(Pixel(image, 40, 25), 0xFFFF00u);
    EXPECT_EQ(Pixel(image, 35, 10), 0x00FF00u);

    // Invalidating a part repaints it from the window's painting alone.
    const CRect feedback(30, 5, 40, 15);
    // The rectangle spans x 30 to 39 and y 5 to 14. The outline's pixel at (40, 25) lies outside
    // it and so survives until the full Invalidate.
    w.InvalidateRect(&feedback);
    image = testsupport::RenderWindow(&w);
    EXPECT_EQ(Pixel(image, 35, 10), 0x0000FFu);
    EXPECT_EQ(Pixel(image, 40, 25), 0xFFFF00u) << "outside the invalidated part it stays";
    w.Invalidate();
    image = testsupport::RenderWindow(&w);
    EXPECT_EQ(Pixel(image, 40, 25), 0x0000FFu);

    // A DC that only measures repaints nothing; a DC is released once.
    testsupport::PumpEvents();
    // Events were pumped first so that paints still pending from the invalidation are not blamed
    // on the measuring DC.
    const int paints = w.paints;
    {
        CClientDC dc(&w);
        EXPECT_GT(dc.GetTextExtent(QStringLiteral("Channel")).cx, 0);
    }
    testsupport::PumpEvents();
    EXPECT_EQ(w.paints, paints);
    CDC* dc = w.GetDC();
    EXPECT_EQ(::ReleaseDC(w.m_hWnd, dc), 1);
    // The DC was already given back on the line above, so the second release reports 0.
    EXPECT_EQ(::ReleaseDC(w.m_hWnd, dc), 0);

    // The screen's DC has the primary monitor's size.
    CDC* screen = ::GetDC(0);
    ASSERT_NE(screen, nullptr);
    CRect desktop;
    CWnd::GetDesktopWindow()->GetWindowRect(&desktop);
    EXPECT_EQ(screen->GetDeviceCaps(HORZRES), desktop.Width());
    EXPECT_EQ(::ReleaseDC(0, screen), 1);
}
