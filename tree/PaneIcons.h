#pragma once
// The 16 x 16 icons of the favourites and history panes, the folder combo and the device-state
// list, by the program's icon resource numbers: folders, the favourites star, the history
// calendar, departments, recorders, cameras (crossed out in red when offline), tasks, plans and
// the alarm-state cells (red active, green armed, grey neither).

#include <QIcon>

// Icon resources of these windows.
enum PaneIconId : int {
    IconFolder = 220,
    IconHistoryRoot = 223,
    IconFavoriteRoot = 224,
    IconTask = 226,
    IconPlan = 228,
    IconDepartment = 1011,
    IconRecorder = 1005,
    IconRecorderOff = 1006,
    IconCamera = 1007,
    IconCameraOff = 1008,
    IconNetCamera = 1019,
    IconNetCameraOff = 1028,
    IconLossRed = 150,
    IconLossGrey = 157,
    IconLossGreen = 145,
    IconExternalRed = 162,
    IconExternalGrey = 163,
    IconExternalGreen = 147,
    IconMotionRed = 164,
    IconMotionGrey = 149,
    IconMotionGreen = 148,
    IconCoverRed = 160,
    IconCoverGrey = 161,
    IconCoverGreen = 146,
};

// The icon of a resource number; numbers these windows do not draw come from the program's
// shared icons.
QIcon PaneIcon(int id);
