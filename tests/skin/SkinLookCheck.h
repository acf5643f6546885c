#pragma once
// Checks of what a user sees in a rendered skinned window: whether text stands out from the
// field it is drawn on, and whether every label's text fits its rectangle.

#include "platform/win/Wnd.h"
#include "skin/StaticEx.h"

#include <QImage>
#include <QMap>
#include <QRect>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace skintest {

// The contrast ratio of two colours by their relative luminance (1 to 21).
inline double ContrastRatio(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TextContrast {
    QRgb field = 0;          // the commonest colour of the area: the field the text is on
    int legiblePixels = 0;   // pixels that stand out from it by at least the minimum ratio
    double best = 1.0;       // the highest ratio of any pixel
};

// Measures the text drawn in `area` of `image` against the field it lies on.
inline TextContrast MeasureTextContrast(const QImage& image, const QRect& area, double minimum = 4.5)
{
    TextContrast out;
    const QRect r = area & image.rect();
    QMap<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            out.field = it.key();
        }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = ContrastRatio(it.key(), out.field);
        out.best = std::max(out.best, ratio);
        if (ratio >= minimum)
            out.legiblePixels += it.value();
    }
    return out;
}

// The labels of a window whose text is wider or taller than the label, as "text: w x h in
// w x h"; empty when every visible label's text fits.
inline QStringList LabelsThatDoNotFit(CWnd* window)
{
    QStringList out;
    for (CWnd* child = window->GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
        auto* label = dynamic_cast<CStaticEx*>(child);
        if (!label || !label->IsWindowVisible() || label->GetStaticText().isEmpty())
            continue;
        CRect client;
        label->GetClientRect(&client);
        const CSize text = label->GetTextExtent();
        if (text.cx > client.Width() || text.cy > client.Height())
            out << QStringLiteral("%1: %2 x %3 in %4 x %5")
                       .arg(label->GetStaticText())
                       .arg(text.cx)
                       .arg(text.cy)
                       .arg(client.Width())
                       .arg(client.Height());
    }
    return out;
}

}  // namespace skintest
