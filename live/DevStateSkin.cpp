/*
 * Everything about a lamp follows from its table index: StateControlAt turns it into an id, a
 * place and four (bitmap, cut) pairs, CreateControls builds the button from these, and Lamp maps
 * the same index onto the member arrays. Bitmaps are fetched by name from the skin bitmap store
 * when they are needed. ResetButtons and HideCells skip lamps that have no window yet, so they may
 * run before the lamps are created.
 */
#include "live/DevStateSkin.h"

#include "platform/win/DC.h"
#include "skin/SkinBitmapStore.h"

// The order matters, as StateControlAt computes positions in this table: device lamp i takes three
// entries from 2 + 3 i, entry 11 is the disabled image shared by the channel lamps, and row r
// takes two entries from 12 + 2 r.
const char* const kStateBitmapNames[22] = {
    "StateShow_bg.bmp",      "DeviceTree_mid.bmp",     "Diskbreak_normal.bmp",     "Diskbreak_down.bmp",
    "Diskbreak_disable.bmp", "Diskfull_normal.bmp",    "Diskfull_down.bmp",        "Diskfull_disable.bmp",
    "DevTalkState_normal.bmp", "DevTalkState_down.bmp", "DevTalkState_disable.bmp", "DevState_Disable.bmp",
    "DevRecord_normal.bmp",  "DevRecord_down.bmp",     "DevMotion_normal.bmp",     "DevMotion_down.bmp",
    "DevShelter_normal.bmp", "DevShelter_down.bmp",    "DevLost_normal.bmp",       "DevLost_down.bmp",
    "DevOut_normal.bmp",     "DevOut_down.bmp",
};

// Entries 0..2 have the sizes of the three device lamp places in StateControlAt, entry 3 that of a
// StateCellRect; change them together.
const CRect kStateCutRects[4] = {CRect(0, 0, 44, 44), CRect(0, 0, 47, 44), CRect(0, 0, 45, 44), CRect(0, 0, 17, 22)};

namespace {

constexpr int kBackground = 0;
constexpr int kFiller = 1;
constexpr int kCellDisabled = 11;
constexpr int kPanelWidth = 174;
constexpr int kBackgroundHeight = 496;
constexpr int kFirstBand = 135;
constexpr int kBand = 65;

}  // namespace

CRect StateCellRect(int slot, int channel)
{
    // From the fifth lamp of a line on, 9 more pixels are added, which splits the line into two
    // groups of four. Channel 9 in slot 0 gives k = 1, left 31 and top 175, on the second line.
    const int k = channel % 8;
    const int left = k < 4 ? 14 + 17 * k : 23 + 17 * k;
    const int top = 153 + kBand * slot + (channel < 8 ? 0 : 22);
    return CRect(left, top, left + 17, top + 22);
}

CRect StateRowLabelRect(int slot)
{
    const int top = 140 + kBand * slot;
    return CRect(63, top, 63 + 52, top + 13);
}

CRect StateFillerRect(int panelHeight, int shownRows)
{
    // With two rows shown the strip starts at 135 + 130 = 265. It hides the bands the background
    // bitmap has for rows that are not shown.
    const int y0 = kFirstBand + kBand * shownRows;
    if (panelHeight <= y0)
        return CRect();
    return CRect(0, y0, kPanelWidth, panelHeight);
}

StateControlEntry StateControlAt(int index)
{
    StateControlEntry e;
    if (index < 0 || index >= kStateLampCount)
        return e;
    if (index < 3) {
        static const CRect places[3] = {CRect(20, 80, 64, 124), CRect(64, 80, 111, 124), CRect(111, 80, 156, 124)};
        const int first = 2 + 3 * index;  // normal, down, disabled of the lamp
        const int images[4] = {first, first + 1, first, first + 2};
        e.id = 5291 + index;
        for (int s = 0; s < 4; ++s) {
            e.images[s][0] = images[s];
            e.images[s][1] = index;
        }
        e.position = places[index];
        return e;
    }
    // Index 20 is row 1, channel 1: id 5294 + 16 + 1 = 5311 and bitmaps 14, 15, 14 and 11. The
    // hover image is the normal one, and the position takes row r to stand in slot r.
    const int row = (index - 3) / kStateChannels;
    const int channel = (index - 3) % kStateChannels;
    const int normal = 12 + 2 * row;
    const int images[4] = {normal, normal + 1, normal, kCellDisabled};
    e.id = 5294 + kStateChannels * row + channel;
    for (int s = 0; s < 4; ++s) {
        e.images[s][0] = images[s];
        e.images[s][1] = 3;
    }
    e.position = StateCellRect(row, channel);
    return e;
}

CBitmap* GetStateBitmap(int index)
{
    if (index < 0 || index >= 22)
        return nullptr;
    return GetSkinBitmapStore().Lookup(QLatin1String(kStateBitmapNames[index]));
}

void DevStateSkin::SetLabel(CWnd* parent, int label, const QString* text, const CRect& rect, COLORREF colour)
{
    if (label < 0 || label >= kStateLabels)
        return;
    CStaticEx& l = m_labels[label];
    // The label window is created before the text is checked, so a label without text still
    // exists. All labels share one id and can't be told apart by it.
    l.Create(QString(), WS_CHILD | WS_VISIBLE, rect, parent, 0xFFFF);
    if (!text)
        return;
    l.SetStaticText(*text);
    l.m_crText = colour;
    l.Invalidate(TRUE);
}

void DevStateSkin::CreateControls(int index, CWnd* parent, CDC*, CxSkinButton* lamp)
{
    if (!lamp || index < 0 || index >= kStateLampCount)
        return;
    const StateControlEntry e = StateControlAt(index);
    lamp->Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, e.position, parent, UINT(e.id));
    CBitmap images[4];
    for (int s = 0; s < 4; ++s)
        CutBitmap(GetStateBitmap(e.images[s][0]), &images[s], kStateCutRects[e.images[s][1]]);
    // A piece that could not be cut is passed as null instead of as an empty bitmap object.
    const auto image = [&](int s) { return images[s].GetSafeHandle() ? &images[s] : nullptr; };
    lamp->SetSkinBitmaps(image(0), image(1), image(2), image(3));
    lamp->m_crCaption = RGB(255, 255, 255);
    // A click never changes a lamp's image.
    lamp->m_bShowPressedWhenSelected = false;
}

void DevStateSkin::PaintBackground(int panelHeight, CDC* dc, int shownRows) const
{
    CBitmap* background = GetStateBitmap(kBackground);
    CBitmap* filler = GetStateBitmap(kFiller);
    // Both bitmaps must be there, even when the filler would not be used; otherwise nothing is
    // painted.
    if (!dc || !background || !background->GetSafeHandle() || !filler || !filler->GetSafeHandle())
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    CBitmap* old = memory.SelectObject(background);
    dc->BitBlt(0, 0, kPanelWidth, kBackgroundHeight, &memory, 0, 0, SRCCOPY);
    const CRect fill = StateFillerRect(panelHeight, shownRows);
    if (!fill.IsRectEmpty()) {
        memory.SelectObject(filler);
        // One pixel line of the filler, 167 wide, is stretched to the panel's width and down the
        // whole strip.
        dc->StretchBlt(fill.left, fill.top, fill.Width(), fill.Height(), &memory, 0, 0, 167, 1, SRCCOPY);
    }
    // The store's bitmap must be out of the memory DC before that DC is destroyed. `old` holds
    // what was selected before the background, so this single call undoes both selections.
    memory.SelectObject(old);
}

CxSkinButton* DevStateSkin::Lamp(int index)
{
    if (index < 0 || index >= kStateLampCount)
        return nullptr;
    if (index < 3)
        return &m_devices[index];
    return &m_cells[(index - 3) / kStateChannels][(index - 3) % kStateChannels];
}

void DevStateSkin::ResetButtons()
{
    for (int i = 0; i < kStateLampCount; ++i) {
        CxSkinButton* lamp = Lamp(i);
        if (!lamp->GetSafeHwnd())
            continue;
        // Only a lamp whose state differs is touched, so repeated resets cause no needless
        // repainting.
        if (lamp->IsWindowEnabled())
            lamp->EnableWindow(FALSE);
        if (lamp->m_bPressedLook) {
            lamp->m_bPressedLook = FALSE;
            lamp->Invalidate(TRUE);
        }
    }
}

void DevStateSkin::HideCells()
{
    for (int c = 0; c < kStateChannels; ++c)
        for (int r = 0; r < kStateRows; ++r)
            if (m_cells[r][c].GetSafeHwnd())
                m_cells[r][c].ShowWindow(SW_HIDE);
}
