/*
 * Turns the rows of a dialog's tables into skinned buttons, combo boxes and sliders, and paints or
 * shapes windows from bitmaps. One index leads through the table's names to a bitmap of the shared
 * store, a second picks a source rectangle, and the piece cut out there becomes one state of a
 * control. An index outside its table yields no bitmap, and drawing without a bitmap does nothing.
 * Lookups may fill the table's cache, which is why even the drawing routines take the table
 * non-const.
 */
#include "skin/SkinLayoutRow.h"

#include "platform/win/DC.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinCbx.h"
#include "skin/SkinLayout.h"
#include "skin/SkinSlider.h"
#include "skin/xSkinButton.h"

namespace {

// Leaves `out` as it came, without a handle, when the rectangle index is out of range or no bitmap
// is found, so an index of -1 can mark a state the control does not have.
void CutState(SkinRowTable& table, CDC* reference, int bitmapIndex, int rectIndex, CBitmap* out)
{
    if (rectIndex < 0 || rectIndex >= int(table.sourceRects.size()))
        return;
    CutSubBitmap(reference, table.sourceRects[std::size_t(rectIndex)], GetSkinBitmapByIndex(table, bitmapIndex), out);
}

// The callers pass the four slots on to SetSkinBitmaps in this order (normal, pressed, hover,
// disabled), so it must not change here alone.
void CutRow(SkinRowTable& table, CDC* reference, const SkinLayoutRow& row, CBitmap images[4])
{
    CutState(table, reference, row.normalBitmap, row.normalRect, &images[0]);
    CutState(table, reference, row.pressedBitmap, row.pressedRect, &images[1]);
    CutState(table, reference, row.hoverBitmap, row.hoverRect, &images[2]);
    CutState(table, reference, row.disabledBitmap, row.disabledRect, &images[3]);
}

// The button gets null for a state that was not cut, while the combo box and the slider get the
// address of the empty bitmap.
const CBitmap* OrNull(const CBitmap& b) { return b.GetSafeHandle() ? &b : nullptr; }

void StretchPiece(CDC* dc, const CBitmap* piece, int x, int y, int w, int h)
{
    if (!piece || !piece->GetSafeHandle() || w <= 0 || h <= 0)
        return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(const_cast<CBitmap*>(piece));
    const QSize size = piece->GetImage().size();
    dc->StretchBlt(x, y, w, h, &memory, 0, 0, size.width(), size.height(), SRCCOPY);
    // The piece belongs to the store and outlives this context, so it is deselected before
    // `memory` is destroyed.
    memory.SelectObject(old);
}

}  // namespace

CBitmap* GetSkinBitmapByIndex(SkinRowTable& table, int index)
{
    if (index < 0 || index >= int(table.names.size()))
        return nullptr;
    if (!table.cacheHandles)
        return GetSkinBitmapStore().Lookup(table.names[std::size_t(index)]);
    // Growing to the size of `names` fills new slots with null and keeps the pointers found
    // earlier; the table does not own them.
    table.cache.resize(table.names.size(), nullptr);
    CBitmap*& slot = table.cache[std::size_t(index)];
    // A name the store did not have leaves its slot null and is looked up again on the next call;
    // a found pointer is kept from then on.
    if (!slot)
        slot = GetSkinBitmapStore().Lookup(table.names[std::size_t(index)]);
    return slot;
}

BOOL CutSubBitmap(CDC* reference, const RECT& source, const CBitmap* bitmap, CBitmap* out)
{
    if (!reference || !bitmap || !out)
        return FALSE;
    return CutBitmap(bitmap, out, source);
}

void CreateSkinButtonFromRow(SkinRowTable& table, int rowIndex, CWnd* parent, CDC* reference, CxSkinButton* button,
                             const QString* caption, COLORREF captionColour)
{
    // Both limits apply: rowLimit starts at 0, so no row can be used until the dialog sets it,
    // even when `rows` is filled.
    if (!button || rowIndex < 0 || rowIndex >= table.rowLimit || rowIndex >= int(table.rows.size()))
        return;
    const SkinLayoutRow& row = table.rows[std::size_t(rowIndex)];
    button->Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(row.left, row.top, row.right, row.bottom),
                   parent, UINT(row.id));
    CBitmap images[4];
    CutRow(table, reference, row, images);
    button->SetSkinBitmaps(OrNull(images[0]), OrNull(images[1]), OrNull(images[2]), OrNull(images[3]));
    if (caption) {
        button->SetButtonText(*caption);
        button->m_crCaption = captionColour;
    }
}

void CreateSkinComboFromRow(SkinRowTable& table, int rowIndex, CSkinCbx* combo, CDC* reference, CWnd* parent,
                            DWORD style)
{
    if (!combo || rowIndex < 0 || rowIndex >= table.rowLimit || rowIndex >= int(table.rows.size()))
        return;
    const SkinLayoutRow& row = table.rows[std::size_t(rowIndex)];
    CBitmap images[4];
    CutRow(table, reference, row, images);
    combo->SetSkinBitmaps(&images[0], &images[1], &images[2], &images[3]);
    const CRect face(row.left, row.top, row.right, row.bottom);
    CRect created = face;
    // The window is created 50 pixels taller than the row to hold the drop-down list. A row from
    // top 10 to bottom 32 gives a window 72 high, and SetFaceHeight is told the face is 22.
    created.bottom += 50;
    combo->Create(style, created, parent, UINT(row.id));
    combo->SetFaceHeight(created, face.Height());
}

void CreateSkinSliderFromRow(SkinRowTable& table, CSkinSlider* slider, CDC* reference, CWnd* parent, int channelRow,
                             int thumbRow)
{
    // The default rows 37 and 38 therefore need a rowLimit and a table of at least 39 rows.
    const int count = std::min<int>(table.rowLimit, int(table.rows.size()));
    if (!slider || channelRow < 0 || thumbRow < 0 || channelRow >= count || thumbRow >= count)
        return;
    const SkinLayoutRow& c = table.rows[std::size_t(channelRow)];
    const SkinLayoutRow& t = table.rows[std::size_t(thumbRow)];
    CBitmap channel;
    CutState(table, reference, c.normalBitmap, c.normalRect, &channel);
    CBitmap thumbs[4];
    CutRow(table, reference, t, thumbs);
    slider->SetSkinBitmaps(&thumbs[0], &thumbs[1], &thumbs[2], &thumbs[3], &channel);
    slider->CreateSlider(CRect(t.left, t.top, t.right, t.bottom), parent, UINT(t.id));
}

void BlitBitmap(CDC* dc, const CBitmap* bitmap, const RECT& rect)
{
    if (!dc || !bitmap || !bitmap->GetSafeHandle())
        return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(const_cast<CBitmap*>(bitmap));
    // Only the extent of the rectangle counts: (10, 10, 110, 40) copies 100 x 30 pixels to (0, 0).
    const CRect r(rect);
    dc->BitBlt(0, 0, r.Width(), r.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

std::unique_ptr<CRgn> BitmapToRegion(const CBitmap* bitmap, COLORREF key)
{
    if (!bitmap || !bitmap->GetSafeHandle())
        return nullptr;
    const QImage& image = bitmap->GetImage();
    auto region = std::make_unique<CRgn>();
    region->CreateFromRegion(MaskRegionFromImage(image, image.width(), image.height(), key));
    return region;
}

void DrawSkinFrameBitmap(SkinRowTable& table, CDC* dc, BOOL stretched, const RECT& rect)
{
    if (!dc)
        return;
    const CRect r(rect);
    const int W = r.Width();
    const int H = r.Height();
    struct Place {
        int x, y, w, h;
    };
    Place places[9];
    if (stretched) {
        // The corners keep their size and the middles take the rest: 1023 is 200 + 823 and 767 is
        // 650 + 117. For 1280 x 800 the top middle starts at 200 and is 257 wide, ending at 457,
        // where the right corner begins. At a width of 1023 or less the middles have no width and
        // StretchPiece skips them.
        places[0] = {0, 0, 200, 650};
        places[1] = {0, H - 117, 200, 117};
        places[2] = {W - 823, 0, 823, 650};
        places[3] = {W - 823, H - 117, 823, 117};
        places[4] = {0, 650, 200, H - 767};
        places[5] = {W - 823, 650, 823, H - 767};
        places[6] = {200, 0, W - 1023, 650};
        places[7] = {200, H - 117, W - 1023, 117};
        places[8] = {200, 650, W - 1023, H - 767};
    } else {
        // Fixed places that ignore the rectangle: 200 + 1 + 823 is 1024 across and 650 + 1 + 117
        // is 768 down.
        places[0] = {0, 0, 200, 650};
        places[1] = {0, 651, 200, 117};
        places[2] = {201, 0, 823, 650};
        places[3] = {201, 651, 823, 117};
        places[4] = {0, 650, 200, 1};
        places[5] = {201, 650, 823, 1};
        places[6] = {200, 0, 1, 650};
        places[7] = {200, 651, 1, 117};
        places[8] = {200, 650, 1, 1};
    }
    for (int i = 0; i < 9; ++i)
        StretchPiece(dc, GetSkinBitmapByIndex(table, i), places[i].x, places[i].y, places[i].w, places[i].h);
}

void StretchToolBarBack(SkinRowTable& table, CDC* dc)
{
    if (!dc)
        return;
    CBitmap* back = GetSkinBitmapByIndex(table, 0);
    if (!back || !back->GetSafeHandle())
        return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(back);
    dc->BitBlt(0, 0, 706, 32, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}
