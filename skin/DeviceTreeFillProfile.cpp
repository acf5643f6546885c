/*
 * Keeps the one profile that tree fills read and turns a node's type text and states into an image
 * index. The device and channel lookups only choose a kind from the type text; both then go
 * through GetTreeIconIndex, which scans one constant table. The setter overwrites the shared
 * profile in place, so a reference obtained earlier sees the new values.
 */
#include "skin/DeviceTreeFillProfile.h"

#include <cstring>

namespace {

struct TreeIconRow {
    int kind, online, play, recording, image;
};

// Searched in order; a row with online 0 matches on kind and online alone.
constexpr TreeIconRow kTreeIconTable[] = {
    {1, 1, 1, 0, 15}, {1, 1, 1, 1, 23}, {1, 1, 0, 1, 22}, {1, 1, 0, 0, 14}, {1, 1, 2, 1, 22}, {1, 1, 2, 0, 14},
    {1, 0, 0, 0, 16},
    {2, 1, 1, 0, 0},  {2, 1, 1, 1, 32}, {2, 1, 0, 1, 32}, {2, 1, 0, 0, 0},  {2, 1, 2, 1, 32}, {2, 1, 2, 0, 0},
    {2, 0, 0, 0, 1},
    {3, 1, 1, 0, 3},  {3, 1, 1, 1, 25}, {3, 1, 0, 1, 24}, {3, 1, 0, 0, 2},  {3, 1, 2, 1, 24}, {3, 1, 2, 0, 2},
    {3, 0, 0, 0, 2},
    {4, 1, 1, 0, 11}, {4, 1, 1, 1, 29}, {4, 1, 0, 1, 28}, {4, 1, 0, 0, 10}, {4, 1, 2, 1, 28}, {4, 1, 2, 0, 10},
    {4, 0, 0, 0, 10},
    {5, 1, 1, 0, 13}, {5, 1, 1, 1, 31}, {5, 1, 0, 1, 30}, {5, 1, 0, 0, 12}, {5, 1, 2, 1, 30}, {5, 1, 2, 0, 12},
    {5, 0, 0, 0, 12},
};

}  // namespace

DeviceTreeFillProfile& GetDeviceTreeFillProfile()
{
    // Built on the first call with the header's defaults, so until an owner stores a tree the
    // target is null.
    static DeviceTreeFillProfile profile;
    return profile;
}

void SetDeviceTreeFillProfile(CMyTreeCtrl* tree, int purpose, int content, int streamMask, int sourceClass,
                              int alarmFilter)
{
    DeviceTreeFillProfile& p = GetDeviceTreeFillProfile();
    p.targetTree = tree;
    p.purpose = purpose;
    p.content = content;
    p.streamMask = streamMask;
    p.sourceClass = sourceClass;
    p.alarmFilter = alarmFilter;
}

int GetTreeIconIndex(int kind, int online, int play, int recording)
{
    // Kind 3, online 1, play 2, recording 1 gives 24; kind 4 with online 0 gives 10 whatever the
    // other two states are.
    for (const TreeIconRow& row : kTreeIconTable) {
        if (row.kind != kind || row.online != online)
            continue;
        if (online == 0 || (row.play == play && row.recording == recording))
            return row.image;
    }
    // Also reached when an online node has a play state outside 0 to 2 or a recording flag outside
    // 0 to 1.
    return -1;
}

int GetDeviceIconIndex(const char* deviceType, int online, int play, int recording)
{
    if (!deviceType)
        return 1;
    const int kind = std::strcmp(deviceType, "IPC") == 0 ? TreeIconIpc : TreeIconDevice;
    return GetTreeIconIndex(kind, online, play, recording);
}

int GetChannelIconIndex(const char* channelType, int online, int play, int recording)
{
    if (!channelType)
        return 2;
    // The text must match exactly; anything but "2" and "3" is drawn as a plain channel.
    int kind = TreeIconChannel;
    if (std::strcmp(channelType, "2") == 0)
        kind = TreeIconPtz;
    else if (std::strcmp(channelType, "3") == 0)
        kind = TreeIconKind3;
    return GetTreeIconIndex(kind, online, play, recording);
}
