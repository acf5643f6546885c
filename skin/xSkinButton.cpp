/*
 * Cuts and copies state images and paints a push button with them. Mouse handlers record the
 * hover, press and last pointer position, CurrentFace turns these and the item state into one
 * image, and DrawItem draws that image with the caption on top. While the button holds the
 * capture, OnMouseMove and DrawItem both bring the pushed state in line with the pointer, so the
 * button pops up outside its area and goes down again inside.
 */
#include "skin/xSkinButton.h"

#include "platform/win/DC.h"

BOOL CutBitmap(const CBitmap* src, CBitmap* dst, const RECT& rect)
{
    if (!src || !src->GetSafeHandle() || !dst)
        return FALSE;
    const CRect r(rect);
    if (r.Width() <= 0 || r.Height() <= 0) {
        dst->DeleteObject();
        return dst->CreateBitmap(std::max(r.Width(), 0), std::max(r.Height(), 0), 1, 32, nullptr);
    }
    QImage piece(r.Width(), r.Height(), QImage::Format_RGB32);
    // Pixels the source doesn't cover keep this black. Cutting x 90 to 110 from an image 100 wide
    // gives 20 columns, the right 10 of them black.
    piece.fill(Qt::black);
    {
        // The inner scope ends the painter before the image is handed on.
        QPainter p(&piece);
        p.drawImage(QPoint(0, 0), src->GetImage(), QRect(r.left, r.top, r.Width(), r.Height()));
    }
    // Released only now that the piece is drawn, so src and dst may be the same bitmap.
    dst->DeleteObject();
    return dst->CreateFromImage(piece);
}

// The FALSE for an absent source is what lets SetSkinBitmaps fall back to the normal image for the
// disabled state.
BOOL CopySkinBitmap(const CBitmap* src, CBitmap* dst)
{
    if (!dst)
        return FALSE;
    if (!src || !src->GetSafeHandle()) {
        dst->DeleteObject();
        return FALSE;
    }
    const QImage& image = src->GetImage();
    return CutBitmap(src, dst, CRect(0, 0, image.width(), image.height()));
}

void CxSkinButton::SetSkinBitmaps(const CBitmap* normal, const CBitmap* pressed, const CBitmap* hover,
                                  const CBitmap* disabled)
{
    CopySkinBitmap(normal, &m_normal);
    CopySkinBitmap(pressed, &m_pressedImage);
    CopySkinBitmap(hover, &m_hover);
    if (!CopySkinBitmap(disabled, &m_disabled))
        CopySkinBitmap(normal, &m_disabled);
}

void CxSkinButton::SetToolTipText(const QString& text)
{
    m_toolTip = text;
    if (QWidget* w = GetQWidget())
        w->setToolTip(text);
}

void CxSkinButton::SetButtonText(const QString& text)
{
    if (!text.isEmpty())
        m_caption = text;
}

void CxSkinButton::SetPressedLook(BOOL on)
{
    m_bPressedLook = on;
    Invalidate(FALSE);
}

void CxSkinButton::SetHoverLook(BOOL on)
{
    m_bHoverLook = on;
    Invalidate(FALSE);
}

// The order of the tests is the priority: forced pressed look, disabled, selected, then hover over
// normal. A disabled button with m_bPressedLook set therefore shows its pressed image. An absent
// pressed or disabled image gives None, a plain fill, while an absent hover image falls back to
// the normal one.
CxSkinButton::Face CxSkinButton::CurrentFace(UINT state) const
{
    if (m_bPressedLook)
        return m_pressedImage.GetSafeHandle() ? Face::Pressed : Face::None;
    if (state & ODS_DISABLED)
        return m_disabled.GetSafeHandle() ? Face::Disabled : Face::None;
    if ((state & ODS_SELECTED) && m_bShowPressedWhenSelected)
        return m_pressedImage.GetSafeHandle() ? Face::Pressed : Face::None;
    if (!m_normal.GetSafeHandle())
        return Face::None;
    if ((m_bHovering || m_bHoverLook) && m_hover.GetSafeHandle())
        return Face::Hover;
    return Face::Normal;
}

// Tests the last recorded pointer position. The right and bottom edges lie outside: on a button 80
// wide, x 79 is over it and x 80 is not.
bool CxSkinButton::PointerOverButton() const
{
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(m_lastPoint) != FALSE;
}

void CxSkinButton::DrawFace(CDC* dc, const CRect& rect, const CBitmap& image)
{
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(const_cast<CBitmap*>(&image));
    const QImage& pixels = image.GetImage();
    dc->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, pixels.width(), pixels.height(), SRCCOPY);
    memory.SelectObject(old);
}

void CxSkinButton::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis->hDC;
    if (!dc)
        return;
    const CRect rect(dis->rcItem);
    // The pressed look follows the pointer while the button is held.
    if (m_bPressed && GetCapture() == this) {
        const bool over = PointerOverButton();
        // The item state passed in is out of date once the pushed state changes, so this paint
        // stops and leaves the drawing to the one just requested.
        if (over != ((GetState() & BST_PUSHED) != 0)) {
            SetState(over);
            Invalidate(FALSE);
            return;
        }
    }
    dc->SetBkMode(TRANSPARENT);
    CGdiObject* oldFont =
        m_pCaptionFont ? dc->SelectObject(m_pCaptionFont) : dc->SelectStockObject(DEFAULT_GUI_FONT);
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    // The default alignment centres the text on x. For y, a button 24 high with text 14 high gives
    // (24 - 14) / 2 = 5.
    const int x = rect.Width() / 2;
    const int y = (rect.Height() - tm.tmHeight) / 2;
    dc->SetTextAlign(m_uTextAlign);

    const Face face = CurrentFace(dis->itemState);
    switch (face) {
    case Face::Pressed: DrawFace(dc, rect, m_pressedImage); break;
    case Face::Disabled: DrawFace(dc, rect, m_disabled); break;
    case Face::Hover: DrawFace(dc, rect, m_hover); break;
    case Face::Normal: DrawFace(dc, rect, m_normal); break;
    case Face::None: dc->FillSolidRect(rect, GetSysColor(COLOR_BTNFACE)); break;
    }
    if (!m_caption.isEmpty()) {
        if ((dis->itemState & ODS_DISABLED) && !m_bPressedLook) {
            // Dimmed on the dark face; the light emboss of Windows' grey text would make it the
            // brightest text of the dialog.
            dc->SetTextColor(kSkinDisabledText);
            dc->ExtTextOut(x, y, ETO_CLIPPED, &rect, m_caption);
        } else {
            dc->SetTextColor(m_crCaption);
            dc->ExtTextOut(x, y, ETO_CLIPPED, &rect, m_caption);
        }
    }
    // The caption font isn't owned by the button, so it must not stay selected in the caller's
    // device context.
    dc->SelectObject(oldFont);
}

BOOL CxSkinButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CxSkinButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Clearing the hover makes the first move after the release ask for leave tracking again. The
    // fields are set before the base call, so a repaint during it already sees them.
    m_bHovering = false;
    m_bPressed = true;
    m_lastPoint = point;
    CButton::OnLButtonDown(nFlags, point);
}

void CxSkinButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bPressed = false;
    m_lastPoint = point;
    CButton::OnLButtonUp(nFlags, point);
}

void CxSkinButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double click counts as a second click.
    SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

void CxSkinButton::OnMouseMove(UINT nFlags, CPoint point)
{
    m_lastPoint = point;
    if (m_bPressed && GetCapture() == this) {
        const bool over = PointerOverButton();
        // Acts just when the pointer crosses the edge, so moves within the button cause no
        // repaint.
        if (over != ((GetState() & BST_PUSHED) != 0)) {
            SetState(over);
            Invalidate(FALSE);
        }
    } else if (!m_bHovering) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = GetSafeHwnd();
        // Hover is set only if tracking was accepted; without a leave message to clear it, the
        // button would keep its hover image.
        if (TrackMouseEvent(&track)) {
            m_bHovering = true;
            Invalidate(FALSE);
        }
    }
    CButton::OnMouseMove(nFlags, point);
}

void CxSkinButton::OnMouseLeave()
{
    m_bHovering = false;
    Invalidate(FALSE);
    CButton::OnMouseLeave();
}

void CxSkinButton::OnKillFocus(CWnd* pNewWnd)
{
    // Losing the focus in mid-press ends the press, so later moves no longer drive the pushed
    // state.
    if (GetCapture() == this) {
        ReleaseCapture();
        m_bPressed = false;
    }
    CButton::OnKillFocus(pNewWnd);
}

BOOL CxSkinButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_hCursor) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}
