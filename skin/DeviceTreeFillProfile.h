#pragma once
// The profile every device tree is filled by: the owner of a tree stores its tree and five
// values here just before it calls the fill or a node update (user-interface thread only; the
// last writer wins), and the icon table that gives a device or channel item its image.

class CMyTreeCtrl;

// What a tree is used for: which right a node needs and which states its icons show.
enum DeviceTreePurpose : int {
    TreePurposeLive = 1,      // the organisation tree pane: live-view right; online, play, recording
    TreePurposeAlarm = 2,     // alarm and task editors, alarm centre: any right; all shown online
    TreePurposeTvWall = 4,    // TV wall, local files: any right in the filter; online only
    TreePurposePlayback = 8,  // playback and download: playback right in the filter; online only
    TreePurposeLog = 16,      // the log's device picker: any right; as TreePurposeAlarm
};

// Which node kinds the tree holds besides departments and devices.
enum DeviceTreeContent : int {
    TreeContentChannels = 1,   // channels only
    TreeContentAlarm = 2,      // alarm inputs, alarm hosts with zones, Telv servers with channels
    TreeContentServers = 4,    // servers with their channels
    TreeContentAlarmCfg = 8,   // alarm inputs, alarm hosts, Telv servers with channels
    TreeContentLog = 16,       // alarm hosts, Telv servers and servers, no channels
};

// Which alarm sources the tree holds (any other value: all of them).
enum DeviceTreeSourceClass : int {
    TreeSourceDevices = 0,
    TreeSourceAlarmHosts = 1,
    TreeSourceTelv = 2,
    TreeSourceAll = -1,
};

constexpr int kTreeAnyStream = 256;    // streamMask: any stream counts as playing
constexpr int kTreeAlarmOnly = 1;      // alarmFilter: only nodes with an active alarm

struct DeviceTreeFillProfile {
    CMyTreeCtrl* targetTree = nullptr;
    int purpose = TreePurposeLive;
    int content = TreeContentServers;
    int streamMask = 5;
    int sourceClass = TreeSourceAll;
    int alarmFilter = -1;
};

// The program's one profile.
DeviceTreeFillProfile& GetDeviceTreeFillProfile();
// Sets all six fields at once, as a refilling owner does.
void SetDeviceTreeFillProfile(CMyTreeCtrl* tree, int purpose, int content, int streamMask, int sourceClass,
                              int alarmFilter);

// Kinds of the icon table: 1 a device of type "IPC", 2 another device, 3 a channel, 4 a channel
// of channel type "2", 5 a channel of channel type "3".
enum TreeIconKind : int { TreeIconIpc = 1, TreeIconDevice = 2, TreeIconChannel = 3, TreeIconPtz = 4, TreeIconKind3 = 5 };

// The image of a node from the icon table: the first row with the kind and online state and,
// when online is 1, the play state (1 a stream is open; 0 and 2 show alike) and the recording
// flag. -1 when no row matches (an online value other than 0 or 1).
int GetTreeIconIndex(int kind, int online, int play, int recording);
// Kind 1 for the type text "IPC", kind 2 otherwise; 1 (the offline image) for a null text.
int GetDeviceIconIndex(const char* deviceType, int online, int play, int recording);
// Kind 4 for channel type "2", 5 for "3", 3 otherwise; 2 for a null text.
int GetChannelIconIndex(const char* channelType, int online, int play, int recording);

// Fixed images of the other node kinds.
constexpr int kTreeImageDepartment = 6;
constexpr int kTreeImageServerOnline = 17;
constexpr int kTreeImageServerOffline = 18;
constexpr int kTreeImageServerChannel = 19;
constexpr int kTreeImageHost = 0;
constexpr int kTreeImageAlarmPoint = 36;   // alarm inputs, zones, Telv channels
// What an item shows when its image lookup found no row: the program's default icon.
constexpr int kTreeImageDefault = 36;
// The image an item is given for a looked-up index (-1 becomes the default icon).
inline int TreeItemImage(int index) { return index < 0 ? kTreeImageDefault : index; }
