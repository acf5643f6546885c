#include "skin/DeviceTreeFillProfile.h"

namespace {

struct IconRow {
    int kind, online, play, recording, image;
};

// Rows are searched in order; a row with online 0 matches on kind and online alone.
constexpr IconRow kDeviceIcons[] = {
    {1, 1, 1, 0, 15}, {1, 1, 1, 1, 23}, {1, 1, 0, 1, 22}, {1, 1, 0, 0, 14}, {1, 1, 2, 1, 22}, {1, 1, 2, 0, 14},
    {1, 0, 0, 0, 16}, {2, 1, 1, 0, 0},  {2, 1, 1, 1, 32}, {2, 1, 0, 1, 32}, {2, 1, 0, 0, 0},  {2, 1, 2, 1, 32},
    {2, 1, 2, 0, 0},  {2, 0, 0, 0, 1},
};

}  // namespace

DeviceTreeFillProfile& GetDeviceTreeFillProfile()
{
    static DeviceTreeFillProfile profile;
    return profile;
}

int GetTreeIconIndex(int kind, int online, int play, int recording)
{
    for (const IconRow& row : kDeviceIcons) {
        if (row.kind != kind || row.online != online)
            continue;
        if (online == 0 || (row.play == play && row.recording == recording))
            return row.image;
    }
    return -1;
}
