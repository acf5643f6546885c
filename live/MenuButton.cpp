/*
 * Paints a menu item in two layers, the skin's face and then the caption, and passes mouse input
 * up. Both mouse handlers first post a copy to the parent through TellParent and then let the
 * skinned button handle its own.
 */
#include "live/MenuButton.h"

#include "platform/win/DC.h"
#include "platform/win/GdiObject.h"

void CMenuButton::SetCaption(const QString& text)
{
    SetWindowText(text);
    // FALSE skips erasing, since DrawItem paints the whole face again.
    Invalidate(FALSE);
}

void CMenuButton::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // The face, as the skinned button draws it (its own caption stays empty).
    CxSkinButton::DrawItem(dis);
    CDC* dc = dis->hDC;
    const QString caption = GetWindowText();
    if (!dc || caption.isEmpty())
        return;
    CRect rect(dis->rcItem);
    CRect text(rect.left + kCaptionLeft, rect.top, rect.right, rect.bottom);
    // The saved state takes back the clip, text mode and colour set below.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(rect);
    CGdiObject* oldFont = dc->SelectStockObject(DEFAULT_GUI_FONT);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor((dis->itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : m_crCaption);
    dc->DrawText(caption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SelectObject(oldFont);
    dc->RestoreDC(saved);
}

void CMenuButton::TellParent(UINT message, UINT nFlags, CPoint point)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // Converts by way of screen coordinates, because the parent's handler tests the point in its
    // own client area.
    ClientToScreen(&point);
    parent->ScreenToClient(&point);
    parent->PostMessage(message, nFlags, MAKELPARAM(point.x, point.y));
}

void CMenuButton::OnMouseMove(UINT nFlags, CPoint point)
{
    TellParent(WM_MOUSEMOVE, nFlags, point);
    CxSkinButton::OnMouseMove(nFlags, point);
}

void CMenuButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    TellParent(WM_LBUTTONDOWN, nFlags, point);
    CxSkinButton::OnLButtonDown(nFlags, point);
}
