/*
 * Covers the desktop with a still picture and drains its colour on a timer. StartFade creates the
 * window, captures the screens unless SetSnapshot has already supplied a picture, and starts the
 * timer. Each tick raises the level and computes m_faded afresh from the unchanged m_snapshot, and
 * painting draws the newer of the two.
 */
#include "skin/FadeWnd.h"

#include "platform/win/DC.h"
#include "platform/win/Screens.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {
constexpr UINT_PTR kFadeTimer = 1;
constexpr UINT kFadeStepMs = 500;
}  // namespace

CFadeWnd::~CFadeWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

QImage CFadeWnd::FadeImage(const QImage& snapshot, int level)
{
    // In this format each scan line is an array of QRgb, which the cast below relies on.
    QImage out = snapshot.convertToFormat(QImage::Format_RGB32);
    const double t = level / 100.0;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            // A pixel of 200, 100, 0 has grey 100; at level 50 it becomes 150, 100, 50.
            const int grey = (r + g + b) / 3;
            auto mix = [&](int c) { return std::clamp(int(c * (1.0 - t) + grey * t), 0, 255); };
            line[x] = qRgb(mix(r), mix(g), mix(b));
        }
    }
    return out;
}

BOOL CFadeWnd::StartFade()
{
    // The origin is negative when a monitor lies left of or above the primary one.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const CRect rect(left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
    if (!CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, rect, nullptr, 0))
        return FALSE;
    if (m_snapshot.isNull() && !rect.IsRectEmpty()) {
        QImage shot(rect.Width(), rect.Height(), QImage::Format_RGB32);
        // Areas that no screen covers, as with monitors of different heights, stay black.
        shot.fill(Qt::black);
        QPainter p(&shot);
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect g = screen->geometry();
            p.drawPixmap(g.topLeft() - QPoint(rect.left, rect.top), screen->grabWindow(0));
        }
        p.end();
        m_snapshot = shot;
    }
    SetTimer(kFadeTimer, kFadeStepMs);
    return TRUE;
}

void CFadeWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFadeTimer)
        return CWnd::OnTimer(nIDEvent);
    m_nLevel += 10;
    // Level 100 is still drawn; the eleventh tick stops the timer and leaves the grey picture
    // standing.
    if (m_nLevel > 100) {
        KillTimer(kFadeTimer);
        return;
    }
    m_faded = FadeImage(m_snapshot, m_nLevel);
    Invalidate(TRUE);
}

void CFadeWnd::OnPaint()
{
    CPaintDC dc(this);
    // Before the first step the snapshot shows unchanged.
    const QImage& image = m_faded.isNull() ? m_snapshot : m_faded;
    if (!image.isNull())
        dc.DrawImage(0, 0, image);
}

BOOL CFadeWnd::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased without painting it, which avoids a flash between two
    // steps.
    return TRUE;
}
