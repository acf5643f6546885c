#pragma once
// The workspace's skin tables: its 35 bitmap names (the nine frame pieces first), the source
// rectangles cut out of them, and its 31 button rows. The rows' control rectangles are empty:
// the workspace places its buttons itself.

#include "skin/SkinLayoutRow.h"

constexpr int kManageRowCount = 31;

// Bitmap indexes of the table.
enum ManageBitmap : int {
    kManageFrameFirst = 0,   // .. 8: left_up, left_down, right_up, right_down, mid_left, mid_right, mid_up, mid_down, mid
    kManageQuit = 9,         // four state images each: normal, down, over, disable
    kManageList = 13,
    kManageBottom = 17,
    kManageLightOn = 21,
    kManageLightOff = 22,
    kManageScreen = 23,
    kManageClose = 27,
    kManageLastRelate = 31,
};

// The sprite sheets the default skin draws: the three frame buttons side by side (56 x 21
// each), the tab (170 x 29), the wide and narrow page buttons (120 and 108 x 38), the alarm
// lamp (23 x 27), the thirteen division icons (21, then twelve of 26, all 22 high), the
// close-all button (22 x 22) and the "LastRelate" button (66 x 67).
constexpr int kScreenSpriteWidth = 21 + 12 * 26;

// The workspace's tables, built once.
SkinRowTable& ManageSkinTable();
// Row index of a control id, -1 when the workspace has no such row.
int ManageRowOfControl(int id);
