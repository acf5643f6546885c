/*
 * Measures texts in trial fonts to find the widest one that fits a column. CColumnTextFit keeps
 * the result per column and repeats the search only for a text wider than those before; SetBase
 * must come first, as Take without a base font returns the width unchanged.
 */
#include "skin/CellTextFit.h"

#include "platform/win/DC.h"

#include <algorithm>

namespace {

int TextWidthIn(CDC* dc, const LOGFONT& logFont, const QString& text)
{
    CFont font;
    if (!font.CreateFontIndirect(&logFont))
        return 0;
    CFont* old = dc->SelectObject(&font);
    const int width = int(dc->GetTextExtent(text).cx);
    // The font is deselected before it is destroyed at the end of the function.
    dc->SelectObject(old);
    return width;
}

int AverageCharWidth(CDC* dc, const LOGFONT& logFont)
{
    CFont font;
    if (!font.CreateFontIndirect(&logFont))
        return 0;
    CFont* old = dc->SelectObject(&font);
    TEXTMETRIC metrics {};
    dc->GetTextMetrics(&metrics);
    dc->SelectObject(old);
    return int(metrics.tmAveCharWidth);
}

}  // namespace

TextFit FitTextWidth(CDC* dc, const LOGFONT& base, const QString& text, int room)
{
    TextFit fit;
    if (!dc || text.isEmpty())
        return fit;
    fit.textWidth = TextWidthIn(dc, base, text);
    if (fit.textWidth <= room)
        return fit;
    const int average = AverageCharWidth(dc, base);
    // Tries one unit less each time, down to 70 percent: with an average of 10 it tries 9, 8 and
    // 7, as 6 gives 600 < 700. If none fits, the last try remains in the result.
    for (int width = average - 1; width > 0 && width * 100 >= average * kNarrowestFitPercent; --width) {
        LOGFONT narrower = base;
        narrower.lfWidth = width;
        fit.fontWidth = width;
        fit.textWidth = TextWidthIn(dc, narrower, text);
        if (fit.textWidth <= room)
            break;
    }
    return fit;
}

void CColumnTextFit::SetBase(const LOGFONT& base)
{
    m_base = base;
    // Earlier measurements belong to the old font and would block new fits.
    m_columns.clear();
    m_baseFont.DeleteObject();
    m_baseFont.CreateFontIndirect(&m_base);
}

int CColumnTextFit::Take(CDC* dc, int column, const QString& text, int columnWidth)
{
    if (!dc || text.isEmpty() || !m_baseFont.GetSafeHandle())
        return columnWidth;
    Column& c = m_columns[column];
    CFont* old = dc->SelectObject(&m_baseFont);
    const int base = int(dc->GetTextExtent(text).cx);
    dc->SelectObject(old);
    if (base > c.widestBase) {
        c.widestBase = base;
        c.fit = FitTextWidth(dc, m_base, text, columnWidth - kCellRoom);
    }
    // With a width of 100 the text has 91 pixels; if the narrowest font needs 95, the result is
    // 104.
    return std::max(columnWidth, c.fit.textWidth + kCellRoom);
}

LONG CColumnTextFit::FontWidthOf(int column) const
{
    const auto it = m_columns.find(column);
    return it == m_columns.end() ? 0 : it->second.fit.fontWidth;
}

LOGFONT CColumnTextFit::FontOf(int column) const
{
    LOGFONT font = m_base;
    font.lfWidth = FontWidthOf(column);
    return font;
}
