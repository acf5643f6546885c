#pragma once
// Skins described by tables compiled into a dialog: bitmap names by index, source rectangles
// inside those bitmaps, and one 52-byte row per control (its identifier, a bitmap and source
// rectangle per state, its rectangle in the dialog). The routines turn rows into skinned
// buttons, combo boxes and sliders, blit bitmaps, paint the nine-piece frame of the workspace and
// build window regions; each dialog passes its own tables.

#include "platform/win/Bitmap.h"
#include "platform/win/Geometry.h"
#include "platform/win/Rgn.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CDC;
class CSkinCbx;
class CSkinSlider;
class CWnd;
class CxSkinButton;

struct SkinLayoutRow {
    std::int32_t id;
    std::int32_t normalBitmap, normalRect;
    std::int32_t pressedBitmap, pressedRect;
    std::int32_t hoverBitmap, hoverRect;
    std::int32_t disabledBitmap, disabledRect;
    std::int32_t left, top, right, bottom;
};
static_assert(sizeof(SkinLayoutRow) == 52);
static_assert(offsetof(SkinLayoutRow, normalBitmap) == 4);
static_assert(offsetof(SkinLayoutRow, disabledRect) == 32);
static_assert(offsetof(SkinLayoutRow, left) == 36);
static_assert(offsetof(SkinLayoutRow, bottom) == 48);

// One dialog's tables. With cacheHandles the store's bitmaps are looked up once per name.
struct SkinRowTable {
    std::vector<QString> names;
    std::vector<CRect> sourceRects;
    std::vector<SkinLayoutRow> rows;
    int rowLimit = 0;
    bool cacheHandles = false;
    std::vector<CBitmap*> cache;
};

// The store's bitmap for the name at the index, or null.
CBitmap* GetSkinBitmapByIndex(SkinRowTable& table, int index);
// A new bitmap of the source rectangle's size holding that part of the bitmap; nothing
// without a reference context or bitmap.
BOOL CutSubBitmap(CDC* reference, const RECT& source, const CBitmap* bitmap, CBitmap* out);
void CreateSkinButtonFromRow(SkinRowTable& table, int rowIndex, CWnd* parent, CDC* reference, CxSkinButton* button,
                             const QString* caption, COLORREF captionColour);
// The combo box is a drop-down (0x54310242) unless the caller asks for another style, such as
// the drop-down list 0x54310243.
void CreateSkinComboFromRow(SkinRowTable& table, int rowIndex, CSkinCbx* combo, CDC* reference, CWnd* parent,
                            DWORD style = 0x54310242);
// The channel is the normal state of channelRow, the thumbs the states of thumbRow, which also
// gives the slider's rectangle and identifier.
void CreateSkinSliderFromRow(SkinRowTable& table, CSkinSlider* slider, CDC* reference, CWnd* parent,
                             int channelRow = 37, int thumbRow = 38);
// The bitmap 1:1 at (0, 0) with the rectangle's width and height.
void BlitBitmap(CDC* dc, const CBitmap* bitmap, const RECT& rect);
// The pixels of the bitmap that differ from the key colour; null without a bitmap.
std::unique_ptr<CRgn> BitmapToRegion(const CBitmap* bitmap, COLORREF key);
// The nine frame pieces (indexes 0 to 8 of the table) for a 1024 x 768 design; with `stretched`
// the corners go to the rectangle's corners and the 1-pixel middles stretch between them.
void DrawSkinFrameBitmap(SkinRowTable& table, CDC* dc, BOOL stretched, const RECT& rect);
// The tool bar's background (index 0) 1:1 into 706 x 32 at (0, 0).
void StretchToolBarBack(SkinRowTable& table, CDC* dc);
