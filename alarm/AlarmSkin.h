#pragma once
// The alarm centre's skin: the bitmap-name table, the source rectangles, the 48-row button
// table, the frame of fifteen pieces (its seams grow with the window) and the placement rules
// of the window: the extra width and height of a layout, where the centre is shown and where
// it is maximised.

#include "platform/win/Geometry.h"
#include "skin/SkinLayoutRow.h"

#include <QString>

#include <array>
#include <vector>

class CBitmap;
class CDC;
class CFont;
class CWnd;
class CxSkinButton;

constexpr int kAlarmSkinRows = 48;
constexpr int kAlarmFramePieces = 15;
constexpr int kAlarmRowNeverCreated = 30;  // id 1200

const std::vector<QString>& AlarmBitmapNames();
// The centre's tables in the skin-row form (names, source rectangles, the 48 rows).
SkinRowTable& AlarmSkinTable();

// The store's bitmap of the name at index, or null.
CBitmap* LoadAlarmSkinBitmap(int index);

// Extra width X and height Y a layout of w x h gives the panels: X = (3w - 900) / 4 - 543,
// Y = h - X - 767; a negative Y makes X = h - 767 and Y = 0.
struct AlarmExtra {
    int x;
    int y;
    bool operator==(const AlarmExtra&) const = default;
};
AlarmExtra AlarmExtraSize(int width, int height);

// Where each of the 15 frame pieces goes for the frame rectangle (x, y, w, h).
// CAlarmFrame draws them.
std::array<CRect, kAlarmFramePieces> AlarmFramePlaces(BOOL stretched, const RECT& frame);
// Creates the button of one row (nothing for a row of 48 or more, or without a button).
void CreateAlarmSkinButtons(int row, CWnd* parent, CDC* dc, CxSkinButton* button, const QString* caption,
                            COLORREF textColour);
// A caption wider than its button (less a 2-pixel margin each side) in the default GUI font
// gets the largest smaller size of that font that fits, made into `font`; false when the
// caption fits as it is (or no size does, then `font` is left empty).
bool FitAlarmCaptionFont(CDC* dc, const QString& caption, int width, CFont* font);
// The button table's captions and tooltips by row (language keys; empty for none).
QString AlarmButtonCaptionKey(int row);
QString AlarmButtonTipKey(int row);

// Where ShowAlarmCentre puts the window: 1024 x 768 centred on the configured monitor
// (1-based) when it exists, else centred on the primary screen while the workspace is full
// screen, else the workspace's own rectangle.
CRect AlarmCentrePlacement(const std::vector<CRect>& monitors, int monitorSetting, bool workspaceFullScreen,
                           const CRect& primary, const CRect& workspace);
// The monitor a maximise goes to: the one under the window's centre, else the primary screen.
CRect AlarmMaximiseTarget(const std::vector<CRect>& monitors, const CRect& window, const CRect& primary);
// A restore without a saved rectangle: 1024 x 768 on the area, centred when it is larger,
// else with its right (bottom) edge on the area's.
CRect AlarmRestoreRect(const CRect& area);
