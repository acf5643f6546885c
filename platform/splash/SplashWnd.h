/*
 * Holds what the splash shows and paints it on request; the setters take effect on a visible
 * window, while Render also works on a hidden one.
 */
#pragma once
// The splash window itself.

#include <QImage>
#include <QString>
#include <QWidget>

class CSplashWnd : public QWidget {
public:
    CSplashWnd();

    void SetBackground(const QImage& image);
    void SetProgressImages(const QImage& left, const QImage& middle, const QImage& right);
    void SetText(const QString& text);
    void SetProgress(int percent);
    QString Text() const { return m_text; }
    int Progress() const { return m_progress; }

    // Draws the whole window into an image of its size.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Draw(QPainter& painter) const;
    QRect BarRect() const;

    // Stored without alpha; its size is also the window's size.
    QImage m_background;
    QImage m_left, m_middle, m_right;
    QString m_text;
    // Percent, kept within 0..100 by SetProgress.
    int m_progress = 0;
};
