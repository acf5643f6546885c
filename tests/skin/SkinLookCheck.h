#pragma once
// Checks of what a user sees in a rendered skinned window: whether text stands out from the
// field it is drawn on, and whether every label's text fits its rectangle.

#include "platform/win/Button.h"
#include "platform/win/HeaderCtrl.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Wnd.h"
#include "skin/StaticEx.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QHeaderView>
#include <QImage>
#include <QStyle>
#include <QMap>
#include <QRect>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The pixels of the skins' transparent key colour (magenta) in an image of a window.
inline int KeyColourPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == 0xFF00FFu ? 1 : 0;
    return n;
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

// How far the text drawn in `area` keeps from its left and right edges, in pixels: the columns
// of the area's middle band (clear of frames and underlines, `inset` from each side) before the
// first and after the last pixel that stands out from the field by `minimum`. Both are the
// band's width when it holds no text.
struct TextMargins {
    int left = 0;
    int right = 0;
};
inline TextMargins MeasureTextMargins(const QImage& image, const QRect& area, int inset = 3, double minimum = 3.0)
{
    const QRect band = QRect(area.left(), area.top() + inset, area.width(), area.height() - 2 * inset) & image.rect();
    const QRgb field = MeasureTextContrast(image, band, minimum).field;
    int first = -1;
    int last = -1;
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (ContrastRatio(image.pixel(x, y) & 0xFFFFFF, field) >= minimum) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    if (first < 0)
        return {band.width(), band.width()};
    return {first - band.left(), band.right() - last};
}

// The captions of a list's header that need more than their column, measured in the header's
// own font with its style's text margins, as "text: w in w"; empty when every caption fits.
inline QStringList HeaderCaptionsThatDoNotFit(CListCtrl* list)
{
    QStringList out;
    CHeaderCtrl* header = list ? list->GetHeaderCtrl() : nullptr;
    QHeaderView* view = header ? header->GetHeaderView() : nullptr;
    if (!view)
        return out;
    const QFontMetrics metrics(view->font());
    const int margins = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
    for (int c = 0; c < view->count(); ++c) {
        const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
        const int needed = metrics.horizontalAdvance(text) + margins;
        if (needed > view->sectionSize(c))
            out << QStringLiteral("%1: %2 in %3").arg(text).arg(needed).arg(view->sectionSize(c));
    }
    return out;
}

// The cells of a list's columns whose text, in a picture of `window`'s client area, runs into the cell's right
// edge (as a cut text does), as "row r column c: text"; empty when every text shows whole.
// `minimum` is the contrast that tells text from the cell's field.
inline QStringList CellTextsThatAreCut(const QImage& image, CWnd* window, CListCtrl* list,
                                       std::initializer_list<int> columns, double minimum = 3.0)
{
    QStringList out;
    if (!window || !list || image.isNull())
        return QStringList {QStringLiteral("no picture")};
    // The picture is of the window's client area.
    CPoint frame(0, 0);
    window->ClientToScreen(&frame);
    for (int row = 0; row < list->GetItemCount(); ++row) {
        for (int column : columns) {
            CRect cell;
            if (!list->GetSubItemRect(row, column, int(LVIR_LABEL), cell))
                continue;
            list->ClientToScreen(&cell);
            cell.OffsetRect(-frame.x, -frame.y);
            // The cell without the row's frame on the left and its grid line on the right.
            const TextMargins margins =
                MeasureTextMargins(image, QRect(cell.left + 1, cell.top, cell.Width() - 2, cell.Height()), 3, minimum);
            if (margins.right < 2 || margins.left < 2)
                out << QStringLiteral("row %1 column %2: %3").arg(row).arg(column).arg(list->GetItemText(row, column));
        }
    }
    return out;
}

// The visible check boxes and radio buttons among `window`'s descendants.
inline std::vector<CButton*> CheckButtonsOf(CWnd* window)
{
    std::vector<CButton*> out;
    for (CWnd* child = window ? window->GetWindow(GW_CHILD) : nullptr; child; child = child->GetNextWindow()) {
        if (auto* button = dynamic_cast<CButton*>(child); button && button->IsWindowVisible()) {
            const DWORD type = button->GetStyle() & BS_TYPEMASK;
            if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
                type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
                out.push_back(button);
        }
        for (CButton* inner : CheckButtonsOf(child))
            out.push_back(inner);
    }
    return out;
}

// Where a check button's box and its caption lie in a picture of `window` (RenderWindow).
struct CheckButtonPlaces {
    QRect box;
    QRect caption;
};
inline CheckButtonPlaces PlacesOf(CWnd* window, CButton* button)
{
    QWidget* w = button->GetQWidget();
    QStyleOptionButton option;
    option.initFrom(w);
    option.text = static_cast<QAbstractButton*>(w)->text();
    const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
    QRect box = w->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                           &option, w);
    QRect caption = w->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                               &option, w);
    const QPoint origin = w->mapTo(window->GetQWidget(), QPoint(0, 0));
    return {box.translated(origin), caption.translated(origin) & w->rect().translated(origin)};
}

// The check buttons of `window` whose box does not stand out from what lies around it by
// `minimum`, or, when checked, whose mark does not stand out from the box, as
// "caption: ratio"; empty when every box shows.
inline QStringList CheckBoxesThatDoNotShow(const QImage& image, CWnd* window, double minimum = 3.0)
{
    QStringList out;
    for (CButton* button : CheckButtonsOf(window)) {
        const QRect box = PlacesOf(window, button).box;
        const QRgb fill = MeasureTextContrast(image, box.adjusted(2, 2, -2, -2)).field;
        QMap<QRgb, int> around;
        for (int x = box.left() - 3; x <= box.right() + 3; ++x)
            for (int y : {box.top() - 3, box.bottom() + 3})
                if (image.rect().contains(x, y))
                    ++around[image.pixel(x, y) & 0xFFFFFF];
        const QRgb back = around.isEmpty() ? fill : std::max_element(around.cbegin(), around.cend()).key();
        const double ratio = ContrastRatio(fill, back);
        if (ratio < minimum)
            out << QStringLiteral("%1: box %2").arg(button->GetWindowText()).arg(ratio, 0, 'f', 2);
        if (button->GetCheck() == BST_CHECKED) {
            const double mark = MeasureTextContrast(image, box.adjusted(2, 2, -2, -2)).best;
            if (mark < minimum)
                out << QStringLiteral("%1: mark %2").arg(button->GetWindowText()).arg(mark, 0, 'f', 2);
        }
    }
    return out;
}

// The check buttons whose caption, in the picture, runs into the button's right edge or
// leaves too little light against its field, as "caption"; empty when every caption shows whole.
inline QStringList CheckCaptionsThatAreCut(const QImage& image, CWnd* window, double minimum = 3.0)
{
    QStringList out;
    for (CButton* button : CheckButtonsOf(window)) {
        if (button->GetWindowText().isEmpty())
            continue;
        const QRect caption = PlacesOf(window, button).caption;
        const TextMargins margins = MeasureTextMargins(image, caption, 0, minimum);
        if (margins.right < 1 || margins.left >= caption.width())
            out << button->GetWindowText();
    }
    return out;
}

}  // namespace skintest
