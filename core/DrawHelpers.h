#pragma once
// Two drawing helpers of the owner-drawn controls.

#include "platform/win/DC.h"

#include <QString>

// Draws the number ("%d") at x, y in white on a transparent background; the context keeps
// that text colour and background mode afterwards.
void DrawNumber(HDC dc, int value, int x, int y);

// Draws one line of text into the rectangle shrunk by 1 pixel left and right and 3 pixels top
// and bottom, vertically centred, and horizontally centred when `centred` is set (left
// aligned otherwise). The text and background colours are restored afterwards; the
// background colour shows only when the context's background mode is opaque.
void DrawTextInRect(HDC dc, const QString& text, COLORREF textColor, COLORREF bkColor, const RECT* rect,
                    BOOL centred);

// Selects `font` into the context, or, when `text` is wider than `width` pixels in it, a copy
// of it narrowed to fit, kept in `narrow`. Returns the font selected before.
CFont* SelectFontToFit(CDC& dc, CFont& font, CFont& narrow, const QString& text, int width);
