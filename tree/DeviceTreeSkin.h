#pragma once
// The tree pane's skin: its built-in control table, the geometry of its two layouts (normal
// beside the grid, compact as a floating panel in full screen), the window region and the
// painted pieces, all from bitmaps of the skin bitmap store; the rounded corners come from the
// skinned panels' one corner rule (skin/BitmapCorners.h).

#include "platform/win/Bitmap.h"
#include "platform/win/Geometry.h"
#include "skin/BitmapCorners.h"
#include "platform/win/Rgn.h"

#include <QString>

class CDC;

// The bitmaps by name.
namespace treeskin {
inline const char* const kHead = "DeviceTree_head.bmp";
inline const char* const kMid = "DeviceTree_mid.bmp";
inline const char* const kBack = "DeviceTree_bg.bmp";
inline const char* const kHeadCompact = "DeviceTree_head1.bmp";
inline const char* const kBottom = "DeviceTree_bottom.bmp";
inline const char* const kLeft = "DeviceTree_left.bmp";
inline const char* const kRight = "DeviceTree_right.bmp";
// Three sets of state images (normal, pressed, hover) the buttons are cut from.
enum ButtonSet : int { SetHead = 0, SetTree = 1, SetQuit = 2 };
QString StateBitmapName(int set, int state);  // state 0 normal, 1 pressed, 2 hover
// Copies a bitmap of the store 1:1, or stretched to the rectangle; a missing one draws nothing.
void PutBitmap(CDC* dc, const char* name, const CRect& to, bool stretch);
}  // namespace treeskin

// One skinned control of the pane.
struct TreeSkinControl {
    UINT id;
    CRect rect;    // in the pane (the find button and the combo are moved by the layout)
    CRect cut;     // in the state bitmaps of its set
    int set;
    const char* tip;
};
// In creation order: normal tabs, compact tabs, the search combo, the find button, close.
extern const TreeSkinControl kTreeSkinControls[9];
// The tab title, as far as the first tab button so that "DeviceList" fits.
inline const CRect kTreeTabTitleRect(7, 7, 86, 20);

struct DeviceTreeLayout {
    CSize size;                  // the pane's window size
    CRect regionRects[2];        // the window region besides the four corners
    const char* topCorners;      // bitmap of the top corners, at the top
    const char* bottomCorners;   // bitmap of the bottom corners, at bottomCornersY
    int bottomCornersY = 0;
    CRect tree;
    CRect findButton;
    CRect searchCombo;
    CRect panes;                 // favourites and history
};
// Normal: 167 wide, 500 + extra high. Compact: 182 x 509 whatever the extra height.
DeviceTreeLayout ComputeDeviceTreeLayout(bool compact, int extraHeight);

// The pane's whole window region for a layout, from the store's bitmaps.
CRgn DeviceTreeRegion(const DeviceTreeLayout& layout);
// Paints the pieces of a layout into a pane of the given window height.
void PaintDeviceTreeSkin(CDC* dc, bool compact, int height);
