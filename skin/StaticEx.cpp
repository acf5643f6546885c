/*
 * Paints a label as text or as a picture, the picture needing filled mode and a loaded bitmap. The
 * font is built once, by the first text paint or measurement, and kept; m_bFilled and the label's
 * height must be settled by then, as they decide its size.
 */
#include "skin/StaticEx.h"

#include "platform/image/xImage.h"
#include "platform/win/DC.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

void CStaticEx::SetStaticText(const QString& text)
{
    m_text = text;
    m_bPictureMode = FALSE;
    Invalidate(FALSE);
}

void CStaticEx::SetTextAndColor(const QString& text, COLORREF color)
{
    m_crText = color;
    SetStaticText(text);
}

BOOL CStaticEx::SetStaticBitmap(const QString& path)
{
    // The old picture goes first, so after an unreadable file the next paint finds no bitmap and
    // draws the text, even if picture mode is still set.
    m_picture.DeleteObject();
    CxImage image(path);
    if (!image.IsValid() || !m_picture.CreateFromImage(image.GetImage()))
        return FALSE;
    m_bPictureMode = TRUE;
    Invalidate(FALSE);
    return TRUE;
}

void CStaticEx::SetStretchPicture(bool stretch)
{
    m_stretchPicture = stretch;
    Invalidate(FALSE);
}

int CStaticEx::FontHeight() const
{
    if (m_fontHeight)
        return m_fontHeight;
    CRect client;
    GetClientRect(&client);
    return m_bFilled ? 15 : client.Height();
}

// Takes the parent's font, or the default GUI font, and replaces its height: 15 in filled mode,
// otherwise the client height, so a label 20 pixels high gets lfHeight 20.
void CStaticEx::EnsureFont(int clientHeight)
{
    if (m_font.GetSafeHandle())
        return;
    LOGFONT lf{};
    CWnd* parent = GetParent();
    CFont* parentFont = parent ? parent->GetFont() : nullptr;
    if (!parentFont || !parentFont->GetLogFont(&lf))
        CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)))->GetLogFont(&lf);
    m_fontHeight = m_bFilled ? 15 : clientHeight;
    lf.lfHeight = m_fontHeight;
    m_font.CreateFontIndirect(&lf);
}

// Splitting keeps empty parts, so an empty text still counts as one line and "a\nb" as two; the
// width is that of the widest line.
CSize CStaticEx::GetTextExtent()
{
    CRect client;
    GetClientRect(&client);
    EnsureFont(client.Height());
    const QFontMetrics metrics(m_font.GetQFont());
    const QStringList lines = m_text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return CSize(width, metrics.height() * int(lines.size()));
}

void CStaticEx::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_bFilled && m_bPictureMode && m_picture.GetSafeHandle()) {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* old = memory.SelectObject(&m_picture);
        const QSize size = m_picture.GetImage().size();
        // Without stretching, a larger picture is cropped at the label's right and bottom edges.
        if ((size.width() == client.Width() && size.height() == client.Height()) || !m_stretchPicture)
            dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
        else
            dc.StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, size.width(), size.height(), SRCCOPY);
        memory.SelectObject(old);
        return;
    }
    EnsureFont(client.Height());
    CFont* oldFont = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crText);
    if (m_bFilled) {
        dc.FillSolidRect(client, m_crBack);
        dc.DrawText(m_text, client, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    } else {
        dc.DrawText(m_text, client, DT_LEFT | DT_TOP | DT_NOPREFIX);
    }
    dc.SelectObject(oldFont);
}

// Unfilled text needs what lies beneath it to stay; filled mode paints its own background in
// OnPaint.
BOOL CStaticEx::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
