#pragma once
// What keeps drawn text legible: the contrast of a text colour on its background, the colour
// to draw with where the chosen one would not stand out, and list columns wide enough for
// their header captions.

#include "platform/win/WinTypes.h"

class CListCtrl;

// Text of normal size needs this contrast ratio to its background to be read with ease.
constexpr double kLegibleTextContrast = 4.5;

// The contrast ratio of two colours by their relative luminance, 1 (the same) to 21.
double ColourContrast(COLORREF a, COLORREF b);
// `text` where it stands out from `back` by kLegibleTextContrast, else `instead` (a colour
// made to be read on `back`, such as the selection's text colour on the selection).
COLORREF LegibleTextColour(COLORREF text, COLORREF back, COLORREF instead);

// Room a header caption takes beside its text: the section's frame and a margin each side.
constexpr int kHeaderCaptionRoom = 2 * 4 + 2;
// The width the caption of column `column` needs in the header's font.
int HeaderCaptionWidth(CListCtrl& list, int column);
// Widens every column whose caption would be cut to the width the caption needs, taking the
// pixels from `donor` as far as it can spare them (it keeps what its own caption needs).
void FitColumnsToCaptions(CListCtrl& list, int donor);
