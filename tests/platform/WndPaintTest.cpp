#include "platform/win/DC.h"
#include "platform/win/Rgn.h"
#include "platform/win/Wnd.h"

#include "tests/support/Screenshot.h"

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
        inPaintSeen = IsInPaint();
        CPaintDC dc(this);
        dc.FillSolidRect(CRect(10, 10, 20, 20), RGB(255, 0, 0));
    }
};

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

}  // namespace

TEST(WndPaint, EraseThenPaintThroughTheirContexts)
{
    CPaintedWnd w;
    ASSERT_TRUE(w.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30), nullptr, 0));
    QImage image = testsupport::RenderWindow(&w);
    ASSERT_EQ(image.size(), QSize(40, 30));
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
    EXPECT_EQ(w.GetQWidget()->mask(), QRegion(5, 5, 20, 10));
    w.SetWindowRgn(nullptr, TRUE);
    EXPECT_TRUE(w.GetQWidget()->mask().isEmpty());
}
