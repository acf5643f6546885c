#pragma once
// The right-click menu of the organisation tree and its device operations: which pop-up a node
// gets, which items it shows with which texts and which are grayed, and the plain helpers of
// the commands (the device clock's text, where the save dialog goes).

#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <vector>

// ---- menu resource 148 and its commands
constexpr UINT IDR_DEVICE_TREE_MENU = 148;
constexpr UINT IDR_DEVICE_SEARCH_MENU = 165;
constexpr UINT ID_TREE_VOICE_TALK = 32796;
constexpr UINT ID_TREE_ADD_FAVORITE = 32837;
constexpr UINT ID_TREE_GO_PLAYBACK = 32842;
constexpr UINT ID_TREE_GO_EMAP = 32843;
constexpr UINT ID_TREE_VERIFY_TIME = 32860;
constexpr UINT ID_TREE_REBOOT = 32861;
constexpr UINT ID_TREE_LOGIN = 32868;
constexpr UINT ID_TREE_CONFIG = 32869;
constexpr UINT ID_TREE_VERIFY_TIME_IPC = 32864;
constexpr UINT ID_TREE_REBOOT_IPC = 32865;
constexpr UINT ID_TREE_CONFIG_IPC = 32867;
constexpr UINT ID_TREE_LOGIN_IPC = 32870;
constexpr UINT ID_TREE_STOP_ALARM = 2021;

// Registers menu 148 (its four pop-ups with their placeholder texts); once is enough.
void RegisterDeviceTreeMenus();

// The pop-ups of menu 148 by position, and the alarm pop-up of a server.
enum TreeMenuPopup : int {
    TreeMenuNone = -1,
    TreeMenuDepartment = 0,
    TreeMenuChannel = 1,
    TreeMenuIpc = 2,
    TreeMenuDevice = 3,
    TreeMenuServerAlarm = 4,
};

// What the menu of one node depends on, asked when it opens.
struct TreeMenuFacts {
    int nodeType = 0;              // organisation node type (1 department, 2 device, 3 channel, 5 server)
    bool ipc = false;              // a device of type "IPC"
    bool hasParent = true;         // a channel's parent item carries a node
    bool parentIsServer = false;   // a channel of a server
    bool taskBusy = false;         // the module runs a task or plan command
    bool online = false;           // the device (or the channel's device)
    bool liveView = false;         // device live-view word (IPC) or the channel's live-view byte
    bool talkPermission = false;   // the device's voice-talk permission
    int talkState = 0;             // the workspace's talk state for the device
    bool rebooting = false;
    bool loggedIn = false;
    bool qvVendor = false;         // manufacturer key "qv": remote configuration
    bool playbackPermission = false;  // device playback word, and for a channel its playback byte
    bool onMap = false;            // an e-map holds the device or channel
    bool serverOnline = false;     // the module knows the server and reports it online
    // The user's function rights (administrator mode grants them all).
    bool rightPlayback = false;    // "PlaybackType"
    bool rightEmap = false;        // "Emap"
    bool rightMaintain = false;    // "AdminConfig": clock, reboot, login, remote configuration
    bool rightStopAlarm = false;   // "AlarmOnOff": stopping a server's alarms
};

struct TreeMenuItem {
    UINT command = 0;
    QString key;        // language key of the item's text
    bool grayed = false;
};

struct TreeMenuPlan {
    int popup = TreeMenuNone;
    std::vector<TreeMenuItem> items;  // by position
    int loginAction = -1;             // the login item: 1 logs in, 0 logs out, -1 none
};

// The pop-up and its items for a node; popup TreeMenuNone when no menu is shown.
TreeMenuPlan PlanTreeMenu(const TreeMenuFacts& facts);

// "YYYY-MM-DD hh:mm:ss" of a device clock in seconds since 1970 UTC, in local time; a value that
// cannot be converted shows the date as zeros and the time as -1.
QString FormatDeviceTime(INT64 seconds);
// The top-left corner that centres a window of `size` on the reference (divisions truncate).
CPoint CenterOnReference(const CRect& reference, CSize size);
