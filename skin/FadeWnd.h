#pragma once
// CFadeWnd: a borderless window over the whole virtual desktop that shows a snapshot of the
// screen and greys it in ten steps of 500 ms (the backdrop of the quit dialog).

#include "platform/win/Bitmap.h"
#include "platform/win/Wnd.h"

#include <QImage>

class CFadeWnd : public CWnd {
public:
    CFadeWnd() = default;
    ~CFadeWnd() override;

    BOOL StartFade();
    int GetLevel() const { return m_nLevel; }
    const QImage& GetFadedImage() const { return m_faded; }
    // The snapshot, for tests that give their own picture instead of the screen's.
    void SetSnapshot(const QImage& image) { m_snapshot = image.convertToFormat(QImage::Format_RGB32); }

    // Each component moves from c toward the pixel's grey (r + g + b) / 3 by level percent.
    static QImage FadeImage(const QImage& snapshot, int level);

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    QImage m_snapshot;
    QImage m_faded;
    int m_nLevel = 0;
};
