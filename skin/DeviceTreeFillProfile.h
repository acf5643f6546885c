#pragma once
// What the device-tree fill needs of the shared tree control: the fill profile its callers set
// just before a fill or refresh (mode, filter values, target tree), and the icon index of a
// device node. The tree pane extends these with the rest of the fill.

class CMyTreeCtrl;

// Modes of a fill: 1 the organisation tree, 2 the alarm and task editors, 4 the TV wall and
// local search, 8 playback and download, 16 the log's device picker.
struct DeviceTreeFillProfile {
    int mode = 1;
    int filter1 = -1;
    int filter2 = -1;
    int extra1 = -1;
    int extra2 = -1;
    CMyTreeCtrl* tree = nullptr;
};

// The program's one profile (user-interface thread only).
DeviceTreeFillProfile& GetDeviceTreeFillProfile();

// The image of a device node: kind 1 a network camera ("IPC"), 2 another device; online 0 or
// 1; play state (1 a stream is open, 0 and 2 alike); recording. -1 when no row matches.
int GetTreeIconIndex(int kind, int online, int play, int recording);
