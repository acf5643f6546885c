#pragma once
// What a user needs to read a window: text that stands out from its field (a luminance
// contrast of at least 4.5:1) and labels whose text fits their rectangle.

#include "platform/win/DC.h"
#include "platform/win/GdiObject.h"
#include "skin/StaticEx.h"

#include <QImage>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace toolbartest {

inline double Luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

inline double ContrastRatio(QRgb a, QRgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The field is the region's most frequent colour; the text its pixel that differs most from
// it. The ratio between the two, 1 when the region holds one colour only.
inline double TextContrast(const QImage& image, const QRect& region)
{
    QMap<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb field = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) {
            most = it.value();
            field = it.key();
        }
    double best = 1.0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        best = std::max(best, ContrastRatio(it.key(), field));
    return best;
}

// Whether a label's text, in the font it paints with, fits its client width.
inline bool LabelTextFits(CStaticEx& label)
{
    CRect client;
    label.GetClientRect(&client);
    LOGFONT lf {};
    CWnd* parent = label.GetParent();
    if (CFont* font = parent ? parent->GetFont() : nullptr)
        font->GetLogFont(&lf);
    lf.lfHeight = label.m_bFilled ? 15 : client.Height();
    CFont font;
    font.CreateFontIndirect(&lf);
    CClientDC dc(&label);
    CFont* old = dc.SelectObject(&font);
    const CSize extent = dc.GetTextExtent(label.GetStaticText());
    dc.SelectObject(old);
    return extent.cx <= client.Width();
}

}  // namespace toolbartest
