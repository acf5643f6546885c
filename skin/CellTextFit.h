#pragma once
// Fitting the texts of a fixed-width list column: a narrower font first, and a wider column
// where the narrowest font is still not enough, so no text is cut.

#include "platform/win/GdiObject.h"

#include <QString>

#include <map>

class CDC;

// The narrowest a fitted font becomes, as a share of its natural average character width.
constexpr int kNarrowestFitPercent = 70;

struct TextFit {
    LONG fontWidth = 0;  // lfWidth of the font to draw with; 0 = the font as it is
    int textWidth = 0;   // the text's width in that font
};
// The widest font of `base` (its own width, then narrower down to kNarrowestFitPercent) in
// which `text` fits `room` pixels; the narrowest one and the width it still needs when none does.
TextFit FitTextWidth(CDC* dc, const LOGFONT& base, const QString& text, int room);

// The fit of the cells of some columns of one list, kept as rows come: each column remembers its
// widest text (measured in the base font; a narrower font keeps the order of widths) and the
// font width that text needs.
class CColumnTextFit {
public:
    // Room a cell takes beside its text: the text's left inset, the grid line and a margin.
    static constexpr int kCellRoom = 5 + 1 + 3;

    void SetBase(const LOGFONT& base);
    const LOGFONT& Base() const { return m_base; }
    // Takes one text of a column whose width is `columnWidth`; returns the column width that
    // the fitted font needs (the given one when it fits), so the caller widens the column.
    int Take(CDC* dc, int column, const QString& text, int columnWidth);
    // The font to draw a column's cells with (the base when the column needs no narrowing).
    LOGFONT FontOf(int column) const;
    LONG FontWidthOf(int column) const;

private:
    struct Column {
        int widestBase = 0;
        TextFit fit;
    };
    LOGFONT m_base;
    CFont m_baseFont;
    std::map<int, Column> m_columns;
};
