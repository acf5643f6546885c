/*
 * Keeps the splash window and its settings in one static state behind plain functions. Images and
 * position may be set before ShowSplash, which creates the window on first use and hands them
 * over; images set later go straight to it. Text and progress are not stored here, so calls made
 * before the window exists have no effect. CloseSplash destroys the window and forgets the images,
 * so a new background is needed before the next show.
 */
#include "platform/splash/Splash.h"

#include "platform/splash/SplashWnd.h"
#include "platform/win/Bitmap.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

namespace {

// The library's one window and what it was given before the window exists.
struct SplashState {
    std::unique_ptr<CSplashWnd> window;
    QImage background;
    QImage left, middle, right;
    QPoint position;
    bool hasPosition = false;
    SplashMessageCallback callback = nullptr;
    void* user = nullptr;
};

SplashState& State()
{
    static SplashState state;
    return state;
}

}  // namespace

int SetSplashLogBmp(const QImage& background, int x, int y)
{
    if (background.isNull())
        return -1;
    SplashState& s = State();
    s.background = background;
    // Only the pair (0, 0) asks for centring; (0, 5) is used as given.
    s.hasPosition = x != 0 || y != 0;
    s.position = QPoint(x, y);
    if (s.window)
        s.window->SetBackground(background);
    return 0;
}

int SetSplashLogBmp(const CBitmap* background, int x, int y)
{
    return background ? SetSplashLogBmp(background->GetImage(), x, y) : -1;
}

void SetSplashProgressBmp(const QImage& left, const QImage& middle, const QImage& right)
{
    SplashState& s = State();
    s.left = left;
    s.middle = middle;
    s.right = right;
    if (s.window)
        s.window->SetProgressImages(left, middle, right);
}

int ShowSplash()
{
    SplashState& s = State();
    if (s.background.isNull())
        return -1;
    // A second call reuses the window, with its text and progress, and only places and shows it
    // again.
    if (!s.window) {
        s.window = std::make_unique<CSplashWnd>();
        // A splash still up when the application object goes (a start that failed) is
        // destroyed with it: a widget must never outlive the application.
        qRemovePostRoutine(&CloseSplash);
        // Removing the routine first leaves a single registration when a splash is shown, closed
        // and shown again.
        qAddPostRoutine(&CloseSplash);
        // This resizes the window to the image, so it has to come before the centring below reads
        // the width and height.
        s.window->SetBackground(s.background);
        s.window->SetProgressImages(s.left, s.middle, s.right);
    }
    QPoint at = s.position;
    if (!s.hasPosition) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        // On a 1920 x 1080 screen at the origin the centre is (959, 539), which puts a 400 x 300
        // window at (759, 389).
        at = area.center() - QPoint(s.window->width() / 2, s.window->height() / 2);
    }
    s.window->move(at);
    s.window->show();
    // Paints at once instead of waiting for the event loop to deliver a paint event.
    s.window->repaint();
    return 0;
}

void SetSplashText(const QString& text)
{
    if (State().window)
        State().window->SetText(text);
}

void SetSplashProgress(int percent)
{
    if (State().window)
        State().window->SetProgress(percent);
}

void CloseSplash()
{
    SplashState& s = State();
    s.window.reset();
    // With the background empty, ShowSplash returns -1 until another is set. The callback
    // registration survives.
    s.background = QImage();
    s.left = s.middle = s.right = QImage();
    s.hasPosition = false;
}

void RegisterMessageCallback(SplashMessageCallback callback, void* user)
{
    State().callback = callback;
    State().user = user;
}

bool IsSplashShown()
{
    return State().window && State().window->isVisible();
}

QImage RenderSplash()
{
    return State().window ? State().window->Render() : QImage();
}

QString SplashText()
{
    return State().window ? State().window->Text() : QString();
}

int SplashProgress()
{
    return State().window ? State().window->Progress() : 0;
}
