/*
 * Measures how well two colours stand apart and sizes list columns to their header captions. The
 * colour functions depend only on their arguments. The column functions measure with the header's
 * own font and change widths through the list.
 */
#include "skin/Legibility.h"

#include "platform/win/DC.h"
#include "platform/win/HeaderCtrl.h"
#include "platform/win/ListCtrl.h"

#include <algorithm>
#include <cmath>

namespace {

// Undoes the gamma curve of each component and weights the results, giving 0 for black and 1 for
// white.
double Luminance(COLORREF c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

}  // namespace

double ColourContrast(COLORREF a, COLORREF b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter colour goes on top, so argument order does not matter; white on black gives 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF LegibleTextColour(COLORREF text, COLORREF back, COLORREF instead)
{
    return ColourContrast(text, back) >= kLegibleTextContrast ? text : instead;
}

int HeaderCaptionWidth(CListCtrl& list, int column)
{
    CHeaderCtrl* header = list.GetHeaderCtrl();
    if (!header)
        return 0;
    HDITEM item;
    item.mask = HDI_TEXT;
    item.cchTextMax = 256;
    if (!header->GetItem(column, &item))
        return 0;
    CClientDC dc(header);
    CFont* old = header->GetFont() ? dc.SelectObject(header->GetFont()) : nullptr;
    const int width = int(dc.GetTextExtent(item.pszText).cx) + kHeaderCaptionRoom;
    // The header's font must be out of the device context before that is released.
    if (old)
        dc.SelectObject(old);
    return width;
}

void FitColumnsToCaptions(CListCtrl& list, int donor)
{
    CHeaderCtrl* header = list.GetHeaderCtrl();
    const int columns = header ? header->GetItemCount() : 0;
    if (donor < 0 || donor >= columns)
        return;
    for (int c = 0; c < columns; ++c) {
        const int missing = HeaderCaptionWidth(list, c) - list.GetColumnWidth(c);
        if (c == donor || missing <= 0)
            continue;
        // Measured anew for each column because the donor shrinks. If a column lacks 30 and the
        // donor can spare 20, the column still gains 30 and the total width grows by 10.
        const int spare = std::max(0, list.GetColumnWidth(donor) - HeaderCaptionWidth(list, donor));
        const int taken = std::min(missing, spare);
        list.SetColumnWidth(c, list.GetColumnWidth(c) + missing);
        list.SetColumnWidth(donor, list.GetColumnWidth(donor) - taken);
    }
}
