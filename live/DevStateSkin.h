#pragma once
// The skin of the device-state lamp panel: the block of its controls (three information
// labels, five row captions, three device lamps, five rows of sixteen channel lamps), the
// tables that give each lamp its place, id and state images, and the routines that create,
// paint, reset and hide them. The bitmaps come from the skin bitmap store by name.

#include "platform/win/Bitmap.h"
#include "platform/win/Geometry.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

#include <QString>

class CDC;
class CWnd;

constexpr int kStateLabels = 8;
constexpr int kStateRows = 5;
constexpr int kStateChannels = 16;
constexpr int kStateLampCount = 3 + kStateRows * kStateChannels;  // 83

// The panel's bitmap names by index (0 the background, 1 the filler, then the lamps).
extern const char* const kStateBitmapNames[22];
// Rectangles cut from the top-left corner of a lamp bitmap.
extern const CRect kStateCutRects[4];

// One lamp: its control id, the (bitmap, cut rectangle) of its normal, down, hover and
// disabled images, and where it stands in the panel.
struct StateControlEntry {
    int id = 0;
    int images[4][2] = {};
    CRect position;
};
// Entry 0..2 the device lamps (disk error, disk full, talk), 3 + 16 r + c the lamp of row r
// and channel c.
StateControlEntry StateControlAt(int index);

// A channel lamp of row slot `slot` (0 at the top) in the panel; 8 lamps a line, two lines.
CRect StateCellRect(int slot, int channel);
// The caption of row slot `slot`.
CRect StateRowLabelRect(int slot);
// Where the filler strip covers the panel below the last shown row; empty when the panel ends
// before it.
CRect StateFillerRect(int panelHeight, int shownRows);

// The bitmap of an index of kStateBitmapNames in the store, or null.
CBitmap* GetStateBitmap(int index);

class DevStateSkin {
public:
    // Creates label `label` over the parent; a text also sets its colour (without one it
    // keeps the label's own).
    void SetLabel(CWnd* parent, int label, const QString* text, const CRect& rect, COLORREF colour);
    // Creates the lamp of a table index (nothing above 82 or without a lamp).
    static void CreateControls(int index, CWnd* parent, CDC* dc, CxSkinButton* lamp);
    // Paints the background for the panel's height and the number of shown rows.
    void PaintBackground(int panelHeight, CDC* dc, int shownRows) const;
    // Every lamp disabled and unlit.
    void ResetButtons();
    // Hides the 80 channel lamps.
    void HideCells();
    // The lamp of a table index, null outside 0..82.
    CxSkinButton* Lamp(int index);

    CStaticEx m_labels[kStateLabels];
    CxSkinButton m_devices[3];
    CxSkinButton m_cells[kStateRows][kStateChannels];
};
