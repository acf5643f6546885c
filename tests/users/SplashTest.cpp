/*
 * Checks the splash window through free functions that share one global splash: a background and
 * the progress pieces are set, the window is shown, and text and progress then change what
 * RenderSplash draws. A background has to be set before ShowSplash succeeds. Since the state is
 * global, the drawing test closes the splash after each use.
 */
#include "platform/splash/Splash.h"

#include "tests/support/TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage Solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The caption stays between rows 60 and 120, away from the bar at the bottom, so the pixels read
// there are plain colour.
QImage Background(const QString& caption)
{
    QImage image = Solid(480, 300, QColor(0x20, 0x30, 0x50));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(28);
    p.setFont(font);
    p.drawText(QRect(0, 60, 480, 60), Qt::AlignCenter, caption);
    return image;
}

}  // namespace

TEST(Splash, CallsWithoutAWindowAreHarmless)
{
    CloseSplash();
    SetSplashText("Load Config");
    SetSplashProgress(50);
    EXPECT_EQ(ShowSplash(), -1);  // no background yet
    EXPECT_FALSE(IsSplashShown());
    // A null image is refused, so there is still nothing to render afterwards.
    EXPECT_EQ(SetSplashLogBmp(QImage(), 0, 0), -1);
    EXPECT_TRUE(RenderSplash().isNull());
}

TEST(Splash, DrawsBackgroundTextAndProgress)
{
    // Three distinct colours tell the left end, the middle and the right end of the bar apart.
    const QColor red(0xE0, 0x20, 0x20), green(0x20, 0xE0, 0x20), blue(0x20, 0x20, 0xE0);
    const struct {
        const char* name;
        const char* caption;
        const char* step;
    } languages[] = {{"splash_library_chinese", "正在登录", "加载配置"}, {"splash_library_english", "Logging in", "Load Config"}};
    for (const auto& l : languages) {
        ASSERT_EQ(SetSplashLogBmp(Background(QString::fromUtf8(l.caption)), 0, 0), 0);
        // The ends are 4 pixels wide; the middle piece is a single column that has to fill the
        // space between them.
        SetSplashProgressBmp(Solid(4, 10, red), Solid(1, 10, green), Solid(4, 10, blue));
        ASSERT_EQ(ShowSplash(), 0);
        EXPECT_TRUE(IsSplashShown());
        SetSplashText(QString::fromUtf8(l.step));
        SetSplashProgress(50);
        EXPECT_EQ(SplashText(), QString::fromUtf8(l.step));
        const QImage shot = RenderSplash();
        ASSERT_EQ(shot.size(), QSize(480, 300));
        shot.save(testsupport::ScreenshotPath(l.name));
        // The bar runs from x 12 over half of 456 pixels, on the bottom row of 10 pixels.
        const int y = 300 - 12 - 5;
        EXPECT_EQ(QColor(shot.pixel(13, y)), red);
        EXPECT_EQ(QColor(shot.pixel(100, y)), green);
        // At 50 percent the bar is 228 pixels wide and ends before x 240. Pixel 238 is in its
        // right end, and pixel 250 lies beyond it and shows the background.
        EXPECT_EQ(QColor(shot.pixel(12 + 228 - 2, y)), blue);
        EXPECT_EQ(QColor(shot.pixel(12 + 228 + 10, y)), QColor(0x20, 0x30, 0x50));
        CloseSplash();
        EXPECT_FALSE(IsSplashShown());
    }
    SetSplashLogBmp(Solid(10, 10, Qt::black), 0, 0);
    ShowSplash();
    // Values outside 0 to 100 are brought to the nearer limit, not refused.
    SetSplashProgress(250);
    EXPECT_EQ(SplashProgress(), 100);
    SetSplashProgress(-3);
    EXPECT_EQ(SplashProgress(), 0);
    CloseSplash();
}
