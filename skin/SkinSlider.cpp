/*
 * Paints a horizontal slider and turns mouse input into a value. The thumb's place follows from
 * m_nPos: ThumbPosition maps it to pixels for painting and hit tests, and ValueFromThumbLeft maps
 * a pointer position back. A press on the thumb takes the mouse capture, which marks a drag for
 * the other handlers. The parent hears of the value through a posted message, on release and when
 * a hovering pointer leaves.
 */
#include "skin/SkinSlider.h"

#include "platform/win/DC.h"
#include "skin/SkinLayout.h"
#include "skin/xSkinButton.h"

BOOL CSkinSlider::CreateSlider(const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(WS_EX_TOOLWINDOW, QString(), QStringLiteral("StepLen"), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                    rect, parent, id);
}

void CSkinSlider::SetSkinBitmaps(const CBitmap* normal, const CBitmap* pressed, const CBitmap* hover,
                                 const CBitmap* disabled, const CBitmap* channel)
{
    CopySkinBitmap(normal, &m_thumbs[ThumbNormal]);
    CopySkinBitmap(pressed, &m_thumbs[ThumbPressed]);
    CopySkinBitmap(hover, &m_thumbs[ThumbHover]);
    CopySkinBitmap(disabled, &m_thumbs[ThumbDisabled]);
    CopySkinBitmap(channel, &m_channel);
    // Before the window exists the region is left alone and OnCreate builds it from the stored
    // bitmaps, so images may be set before or after creation.
    if (GetSafeHwnd())
        BuildThumbRegion();
}

void CSkinSlider::SetPos(int value)
{
    // Held capture means a drag is under way, and an outside value would pull the thumb from under
    // the pointer. Nothing is posted to the parent from here.
    if (value < m_nMin || value > m_nMax || value == m_nPos || GetCapture() == this)
        return;
    m_nPos = value;
    Invalidate(FALSE);
}

QSize CSkinSlider::ThumbSize() const
{
    return m_thumbs[ThumbNormal].GetSafeHandle() ? m_thumbs[ThumbNormal].GetImage().size() : QSize();
}

// Spreads the range over the client width less the thumb's width, in 64 bits so the product can't
// overflow. With range 0 to 100, client width 210 and thumb width 10, value 25 gives 200 * 25 /
// 100 = 50. An empty range would divide by zero and yields the origin instead.
CPoint CSkinSlider::ThumbPosition(int value, int clientWidth, int clientHeight) const
{
    const QSize thumb = ThumbSize();
    const long long range = (long long)m_nMax - m_nMin;
    if (range <= 0 || thumb.isEmpty())
        return CPoint(0, 0);
    return CPoint(int((long long)(clientWidth - thumb.width()) * ((long long)value - m_nMin) / range),
                  (clientHeight - thumb.height()) / 2);
}

// The inverse of ThumbPosition: with the same sizes, x 50 gives 50 * 100 / 200 = 25. A drag can go
// past either end, so x -20 gives -10 and is clamped to 0.
int CSkinSlider::ValueFromThumbLeft(int x, int clientWidth) const
{
    const long long range = (long long)m_nMax - m_nMin;
    const int travel = clientWidth - ThumbSize().width();
    if (range < 1 || clientWidth == 0 || travel < 1)
        return 0;
    const long long value = m_nMin + (long long)x * range / travel;
    return int(std::clamp<long long>(value, m_nMin, m_nMax));
}

void CSkinSlider::BuildThumbRegion()
{
    const QSize size = ThumbSize();
    m_thumbRegion = size.isEmpty() ? QRegion()
                                   : MaskRegionFromImage(m_thumbs[ThumbNormal].GetImage(), size.width(), size.height(),
                                                         RGB(255, 0, 255));
}

QRegion CSkinSlider::MovedThumbRegion() const
{
    CRect client;
    GetClientRect(&client);
    const CPoint at = ThumbPosition(m_nPos, client.Width(), client.Height());
    return m_thumbRegion.translated(at.x, at.y);
}

int CSkinSlider::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    BuildThumbRegion();
    return CWnd::OnCreate(lpCreateStruct);
}

BOOL CSkinSlider::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CSkinSlider::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    if (m_channel.GetSafeHandle()) {
        CBitmap* old = memory.SelectObject(&m_channel);
        const QSize size = m_channel.GetImage().size();
        if (size.width() == client.Width() && size.height() == client.Height())
            dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
        else
            dc.StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, size.width(), size.height(), SRCCOPY);
        memory.SelectObject(old);
    }
    // The mask keeps the index inside the four thumb images.
    const CBitmap& thumb = m_thumbs[m_nThumbState & 3];
    // The range and style are public fields and can change without SetPos, so the position is
    // checked again before drawing.
    if (m_nMin <= m_nMax && m_nPos >= m_nMin && m_nPos <= m_nMax && (m_nStyle & StyleThumb) && thumb.GetSafeHandle()) {
        const CPoint at = ThumbPosition(m_nPos, client.Width(), client.Height());
        CRgn clip;
        clip.CreateFromRegion(MovedThumbRegion());
        // Clipping to the mask region keeps the magenta pixels of the thumb image off the channel.
        dc.SelectClipRgn(&clip);
        CBitmap* old = memory.SelectObject(const_cast<CBitmap*>(&thumb));
        const QSize size = thumb.GetImage().size();
        dc.BitBlt(at.x, at.y, size.width(), size.height(), &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
        dc.SelectClipRgn(nullptr);
    }
}

// Takes x as the thumb's left edge. It writes m_nPos directly because SetPos refuses changes
// during a drag; the callers repaint.
void CSkinSlider::MoveThumbTo(int x)
{
    CRect client;
    GetClientRect(&client);
    m_nPos = ValueFromThumbLeft(x, client.Width());
}

// The value travels in the low 16 bits: position 42 with high word 1 arrives as 0x0001002A.
void CSkinSlider::PostPos(int highWord)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_SKINSLIDER_POS, reinterpret_cast<WPARAM>(this), MAKELONG(WORD(m_nPos), WORD(highWord)));
}

void CSkinSlider::OnMouseMove(UINT nFlags, CPoint point)
{
    if (QWidget* w = GetQWidget())
        w->setToolTip(QString::number(m_nPos));
    if (GetCapture() == this) {
        if (point != m_lastMove)
            MoveThumbTo(point.x);
    } else {
        m_bHovering = true;
        m_nThumbState = MovedThumbRegion().contains(QPoint(point.x, point.y)) ? ThumbHover : ThumbNormal;
    }
    Invalidate(FALSE);
    m_lastMove = point;
    TRACKMOUSEEVENT track{};
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = GetSafeHwnd();
    TrackMouseEvent(&track);
    CWnd::OnMouseMove(nFlags, point);
}

// A press on the thumb starts a drag by taking the capture. A press beside it moves the value
// once, without capture, so later moves don't drag.
void CSkinSlider::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bButtonDown && (m_nStyle & StyleThumb)) {
        m_bButtonDown = true;
        m_bButtonUp = false;
        if (MovedThumbRegion().contains(QPoint(point.x, point.y))) {
            m_nThumbState = ThumbPressed;
            SetCapture();
        } else if (m_nStyle & StyleClickMoves) {
            MoveThumbTo(point.x);
        }
        Invalidate(FALSE);
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CSkinSlider::OnLButtonUp(UINT nFlags, CPoint point)
{
    // m_bButtonUp stays set until the next press or leave, so a repeated release posts nothing.
    if (!m_bButtonUp) {
        m_bButtonDown = false;
        m_bButtonUp = true;
        if (GetCapture() == this)
            ReleaseCapture();
        PostPos(0);
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CSkinSlider::OnMouseLeave()
{
    if (m_bHovering)
        PostPos(1);
    m_bHovering = false;
    m_bButtonDown = false;
    m_bButtonUp = false;
    m_nThumbState = ThumbNormal;
    Invalidate(FALSE);
    ::SetCursor(LoadCursor(0, IDC_ARROW));
    CWnd::OnMouseLeave();
}

void CSkinSlider::OnEnable(BOOL bEnable)
{
    m_nThumbState = bEnable ? ThumbNormal : ThumbDisabled;
    Invalidate(FALSE);
    CWnd::OnEnable(bEnable);
}
