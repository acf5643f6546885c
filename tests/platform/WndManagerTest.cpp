/*
 * Checks how the layer presents two window states to the window system: topmost and full screen.
 * Each change is made through the Win32-style calls and then compared on both sides, in the styles
 * and placement the program reads back and in the flags and states of the Qt widget and its native
 * window. The program should see an ordinary window throughout, neither hidden, re-created nor
 * reported as maximized.
 */
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <vector>

namespace {

class CShowRecorder : public CWnd {
public:
    std::vector<BOOL> shows;  // WM_SHOWWINDOW in order
    void OnShowWindow(BOOL bShow, UINT) override { shows.push_back(bShow); }
};

}  // namespace

TEST(WndManager, TopMostWithoutHidingTheWindow)
{
    CShowRecorder w;
    ASSERT_TRUE(w.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(10, 10, 110, 110), nullptr, 0));
    QWindow* native = w.GetQWidget()->windowHandle();
    ASSERT_NE(native, nullptr);
    // Creating the window visible may already have recorded a show; only what the steps cause
    // should count.
    w.shows.clear();
    const HWND h = w.m_hWnd;

    struct Step {
        const char* what;
        std::function<void()> apply;
        bool onTop;
    };
    // The steps alternate between on and off, so each one has to make a real change. Reordering
    // them could let a call pass that does nothing.
    const Step steps[] = {
        {"SetWindowPos topmost", [&] { w.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, true},
        {"SetWindowPos not topmost", [&] { w.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, false},
        {"ModifyStyleEx adds", [&] { w.ModifyStyleEx(0, WS_EX_TOPMOST); }, true},
        {"ModifyStyleEx removes", [&] { w.ModifyStyleEx(WS_EX_TOPMOST, 0); }, false},
        {"the handle form", [&] { ::SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.apply();
        EXPECT_EQ(bool(w.GetExStyle() & WS_EX_TOPMOST), s.onTop);
        EXPECT_EQ(bool(w.GetQWidget()->windowFlags() & Qt::WindowStaysOnTopHint), s.onTop);
        EXPECT_EQ(bool(native->flags() & Qt::WindowStaysOnTopHint), s.onTop) << "the window system is told";
        EXPECT_EQ(w.GetQWidget()->windowHandle(), native) << "the window is not re-created";
        EXPECT_TRUE(w.IsWindowVisible());
        // QWidget::setWindowFlags hides a window when it changes the flags, so a change made that
        // way would leave an entry here.
        EXPECT_TRUE(w.shows.empty()) << "never hidden and shown again";
    }
}

TEST(WndManager, AWindowCoveringAMonitorIsFullScreenThere)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const CRect monitor(screen->geometry());

    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(20, 20, 220, 170), nullptr, 0));
    QWidget* w = frame.GetQWidget();
    EXPECT_FALSE(w->isFullScreen());

    // The window has no caption and now matches the monitor exactly, which is what turns on the
    // full screen state.
    frame.MoveWindow(&monitor);
    EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(w->screen(), screen);
    CRect r;
    frame.GetWindowRect(&r);
    EXPECT_EQ(r, monitor);
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(frame.GetWindowPlacement(&wp));
    // Full screen is kept from the program: the placement reports a normal window with the monitor
    // as its normal rectangle.
    EXPECT_EQ(wp.showCmd, UINT(SW_SHOWNORMAL)) << "still a normal window to the program";
    EXPECT_EQ(CRect(wp.rcNormalPosition), monitor);
    EXPECT_FALSE(frame.IsZoomed());

    // Showing it normally keeps it over the monitor.
    frame.ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);

    // Given its old placement back, it leaves full screen.
    wp.rcNormalPosition = CRect(20, 20, 220, 170);
    ASSERT_TRUE(frame.SetWindowPlacement(&wp));
    EXPECT_FALSE(w->windowState() & Qt::WindowFullScreen);
    frame.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(20, 20, 220, 170));

    // A captioned window or a child window the size of the monitor is only large.
    CWnd captioned;
    ASSERT_TRUE(captioned.CreateEx(0, QString(), QString(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 50, 50),
                                   nullptr, 0));
    // Same rectangle as the frame before it, so the caption is the only thing that keeps this
    // window out of full screen. SWP_NOZORDER makes the null first argument irrelevant.
    captioned.SetWindowPos(nullptr, monitor.left, monitor.top, monitor.Width(), monitor.Height(), SWP_NOZORDER);
    EXPECT_FALSE(captioned.GetQWidget()->windowState() & Qt::WindowFullScreen);
    CWnd child;
    ASSERT_TRUE(child.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &frame, 1));
    // It is as large as the monitor, but a child lives inside its parent and cannot be full screen
    // by itself.
    child.MoveWindow(&monitor);
    EXPECT_FALSE(child.GetQWidget()->windowState() & Qt::WindowFullScreen);
}
