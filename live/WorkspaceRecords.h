#pragma once
// The records the workspace keeps: the TV-wall list from the server's TV-wall document (walls
// and their screens by order number), the one voice talk and the locally recorded channels.

#include "platform/win/WinTypes.h"

#include <map>

class CVmsChannelButton;

// One screen of a wall and its button in each of the four picture windows.
struct TvWallChannelEntry {
    char sid[32] = {};            // the VMS server driving the screen (its number as text)
    INT channelIndex = 0;         // the server's output channel, from 0
    INT width = 0;
    INT height = 0;
    INT x = 0;                    // the screen's place on the wall picture
    INT y = 0;
    CVmsChannelButton* buttons[4] = {};  // owned by the workspace
};

struct TvWallEntry {
    char pic[256] = {};           // file name of the wall's picture
    char title[32] = {};
    INT picWidth = 0;
    INT picHeight = 0;
    std::map<int, TvWallChannelEntry> channels;
};

// The last voice talk of the client.
struct TalkRecord {
    INT state;          // 0 none, 1 connecting, 2 talking
    char deviceId[32];  // not necessarily zero-terminated
    INT channel;
    INT deviceLevel;    // 1: the talk is with the device as a whole
};
static_assert(sizeof(TalkRecord) == 44);

// A channel the workspace records locally.
struct RecordingListEntry {
    char deviceId[256];
    INT channel;        // 0 for a device of type "IPC"
};
