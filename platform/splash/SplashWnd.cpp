/*
 * Paints the splash: background, then progress bar, then step text. The setters store a value and
 * ask for a paint, and the same Draw serves both paintEvent and Render, so a rendered image shows
 * what the window would.
 */
#include "platform/splash/SplashWnd.h"

#include <QPainter>

#include <algorithm>

CSplashWnd::CSplashWnd()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Qt no longer clears the window before painting, so Draw has to cover all of it; the window
    // takes the background's size for that reason.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(400, 300);
}

void CSplashWnd::SetBackground(const QImage& image)
{
    m_background = image.convertToFormat(QImage::Format_RGB32);
    resize(m_background.size());
    update();
}

void CSplashWnd::SetProgressImages(const QImage& left, const QImage& middle, const QImage& right)
{
    m_left = left;
    m_middle = middle;
    m_right = right;
    update();
}

void CSplashWnd::SetText(const QString& text)
{
    m_text = text;
    // The start-up keeps the interface thread busy between steps: paint now.
    if (isVisible())
        repaint();
}

void CSplashWnd::SetProgress(int percent)
{
    m_progress = std::clamp(percent, 0, 100);
    if (isVisible())
        repaint();
}

QRect CSplashWnd::BarRect() const
{
    const int barHeight = m_middle.isNull() ? 8 : m_middle.height();
    // In a 400 x 300 window with a middle image 10 high, the bar is 376 wide and starts at (12,
    // 278).
    return QRect(12, height() - barHeight - 12, std::max(0, width() - 24), barHeight);
}

void CSplashWnd::Draw(QPainter& painter) const
{
    if (m_background.isNull())
        painter.fillRect(rect(), QColor(0x40, 0x40, 0x40));
    else
        painter.drawImage(0, 0, m_background);

    const QRect bar = BarRect();
    // Rounds down: 50 percent of 376 is 188, 1 percent is 3.
    const int filled = bar.width() * m_progress / 100;
    if (filled > 0) {
        if (m_middle.isNull() || m_left.isNull() || m_right.isNull()) {
            painter.fillRect(QRect(bar.left(), bar.top(), filled, bar.height()), QColor(0x2E, 0x8B, 0xE0));
        } else {
            const int caps = m_left.width() + m_right.width();
            // With caps of 6 each, a fill of 188 leaves 176 for the middle. Below 12 the middle is
            // 0 and both caps are still drawn whole.
            const int middle = std::max(0, filled - caps);
            painter.drawImage(bar.left(), bar.top(), m_left);
            painter.drawImage(QRect(bar.left() + m_left.width(), bar.top(), middle, bar.height()), m_middle);
            painter.drawImage(bar.left() + m_left.width() + middle, bar.top(), m_right);
        }
    }
    if (!m_text.isEmpty()) {
        painter.setPen(QColor(0xB3, 0xB3, 0xB3));
        const QRect textRect(bar.left(), bar.top() - 24, bar.width(), 20);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }
}

QImage CSplashWnd::Render() const
{
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    Draw(painter);
    return image;
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
}
