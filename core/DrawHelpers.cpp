/*
 * Draws numbers and single-line texts for owner-drawn controls and picks a font that fits a given
 * width. The functions keep no state; what they leave selected or set in the device context is the
 * caller's concern.
 */
#include "core/DrawHelpers.h"

#include <algorithm>

void DrawNumber(HDC dc, int value, int x, int y)
{
    if (!dc)
        return;
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(x, y, QString::number(value));
}

void DrawTextInRect(HDC dc, const QString& text, COLORREF textColor, COLORREF bkColor, const RECT* rect,
                    BOOL centred)
{
    if (!dc || !rect)
        return;
    const COLORREF oldText = dc->SetTextColor(textColor);
    const COLORREF oldBk = dc->SetBkColor(bkColor);
    CRect area(*rect);
    area.DeflateRect(1, 3, 1, 3);
    // Names from devices and users are data: '&' is shown, not taken as a mnemonic.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (centred)
        format |= DT_CENTER;
    dc->DrawText(text, &area, format);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
}

// The caller has to select the returned font back before `font` or `narrow` is destroyed.
CFont* SelectFontToFit(CDC& dc, CFont& font, CFont& narrow, const QString& text, int width)
{
    CFont* old = dc.SelectObject(&font);
    const int wide = dc.GetTextExtent(text).cx;
    LOGFONT lf;
    if (width > 0 && wide > width && font.GetLogFont(&lf)) {
        // Narrower characters rather than a text cut at both ends.
        if (lf.lfWidth > 0)
            lf.lfWidth = std::max<LONG>(1, lf.lfWidth * width / wide);
        else
            lf.lfHeight = lf.lfHeight * width / wide;
        if (narrow.CreateFontIndirect(&lf))
            dc.SelectObject(&narrow);
    }
    return old;
}
