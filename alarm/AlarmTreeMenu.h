#pragma once
// The alarm-type menu of the alarm centre's device tree, as plain rules over organisation
// nodes: which alarm types are armed below a node, which items the menu shows, marks and
// enables, and what a chosen item switches. CAlarmDlg (AlarmTreeMenu.cpp) shows the menu and
// carries the switching out through ITreeAlarmSink.

#include "alarmcfg/AlarmTask.h"
#include "core/AlarmTypeNames.h"
#include "core/AppContext.h"
#include "platform/logicapi/LogicRecords.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class CFLXmlNode;
class CFLAlarmHost;
class CFLHostChannel;

// Commands of the menu's six alarm-type items; the Telv items are 5072 + position.
constexpr UINT ID_TREE_TYPE_VIDEO_LOSS = 1167;
constexpr UINT ID_TREE_TYPE_COVER = 1168;
constexpr UINT ID_TREE_TYPE_MOTION = 1169;
constexpr UINT ID_TREE_TYPE_EXTERNAL = 1170;
constexpr UINT ID_TREE_TYPE_HOST = 1171;
constexpr UINT ID_TREE_TYPE_BYPASS = 1172;
constexpr UINT ID_TREE_TYPE_TELV_FIRST = 5072;

// Item kinds of a switched source (the task entries' device types).
constexpr int kTreeItemIpc = 2;
constexpr int kTreeItemChannel = 3;
constexpr int kTreeItemAlarmInput = 4;
constexpr int kTreeItemHost = 5;
constexpr int kTreeItemTelvChannel = 7;

// The armed flags of one menu build. Each is -1 (no node of that kind seen), 2 (a node was
// seen that has no item of that kind), 0 (items seen, none armed) or 1 (one armed at least).
struct TreeArmedFlags {
    int cover = -1;
    int videoLoss = -1;
    int motion = -1;
    int external = -1;
    int host = -1;
    int bypass = -1;
    std::array<int, kTelvAlarmTypeCount> telv;
    TreeArmedFlags() { telv.fill(-1); }
};

// QueryDeviceAlarmStates (category 1 device, 2 alarm host, 3 Telv server, the channel, input
// or zone number); false when the logic module does not answer.
using ArmedStateQuery = std::function<bool(int category, const char* id, int number, DeviceAlarmStates& out)>;

// The flags of one node. parent is the device of a channel or alarm input, the alarm host of
// a zone, the Telv server of a Telv channel (its tree parent); it may be null otherwise.
void CollectNodeArmedFlags(const CFLXmlNode* node, const CFLXmlNode* parent, TreeArmedFlags& flags,
                           const ArmedStateQuery& query);
// The flags below an organisation or department node for the device-kind page (0 devices,
// 1 alarm hosts, 2 Telv servers): sub-departments first, then the node's own sources.
void CollectDepartmentNodeFlags(const CFLXmlNode* department, int devKindPage, TreeArmedFlags& flags,
                                const ArmedStateQuery& query);

// One item the menu shows.
struct AlarmTypeMenuItem {
    UINT command;
    QString text;
    bool checked;
    bool enabled;
};
// The items in menu order: flag 1 checked, 0 shown, -1 and 2 left out; all enabled only with
// the right "AlarmOnOff" or the administrator mode. textOf gives an item's text by position.
std::vector<AlarmTypeMenuItem> BuildAlarmTypeMenuItems(const TreeArmedFlags& flags, bool allowed,
                                                      const std::function<QString(int position)>& textOf);
// The language key of one of the six alarm-type items by position (0..5).
const char* AlarmTypeMenuKey(int position);
// The alarm type a command 1167..1170 switches; 0 for any other command.
int AlarmTypeOfTreeCommand(UINT command);

// A source the tree switches one alarm type of: an IPC, a channel, an alarm input or a Telv
// channel. False for every other node, or without the owner such a node needs.
struct TreeSwitchItem {
    const char* id = nullptr;
    int number = 0;
    int kind = 0;
};
bool TreeSwitchItemOf(const CFLXmlNode* node, const CFLXmlNode* parent, TreeSwitchItem* out);
// Whether a running task (used 1) lists the source (id, number, device type).
bool RunningTaskHolds(const AlarmTaskMap& tasks, const char* id, int number, int kind);
// Whether a running task lists the alarm host as a whole source (device type 5).
bool RunningTaskHoldsHost(const AlarmTaskMap& tasks, const char* hostId);

// What the switching asks of the alarm centre.
class ITreeAlarmSink {
public:
    virtual ~ITreeAlarmSink() = default;
    // CAlarmEngine::SetDeviceAlarmType (store 1).
    virtual void SetDeviceAlarmType(const char* id, int number, int kind, int type, int on) = 0;
    // The alarm centre's host operation check (6 arm the host, 5 bypass a zone): 1 lets it go.
    virtual int CheckHostOperation(int operation, int on, const CFLAlarmHost* host, int zone) = 0;
    virtual void SubscribeAlarm(const AlarmSubscription& subscription) = 0;
    virtual void SetZoneBypass(const AlarmSubscription& subscription) = 0;
    // Engine command 5: the tree changed what is armed.
    virtual void PostTreeChanged(int on) = 0;
};

// One alarm type of one source on or off, unless a running task holds it. Type 2 goes only to
// alarm inputs, every other type only to sources that are not alarm inputs.
void SwitchNodeAlarmIn(ITreeAlarmSink& sink, const AlarmTaskMap& tasks, const CFLXmlNode* node, int on, int type,
                       const CFLXmlNode* parent);
// The same below a department: sub-departments, then every device (an IPC itself, else each
// channel and alarm input); type 8 arms the department's alarm hosts (hostFlag set when it has
// any), a Telv type (above 99) every channel of its Telv servers.
void SwitchDepartmentAlarmIn(ITreeAlarmSink& sink, const AlarmTaskMap& tasks, const CFLXmlNode* department, int on,
                             int type, int* hostFlag);
// Whether the user may arm (disarm) the host as a whole: one of its zones carries the arm
// (disarm) right; and whether the zone carries the bypass right. Zones outside 0..255 never.
bool TreeHostArmingAllowed(const CFLAlarmHost& host, int on);
bool TreeZoneBypassAllowed(const CFLAlarmHost& host, int zone);
// Arms or disarms one alarm host when the user's zone rights and the host check let it and no
// running task holds it.
void SwitchHostAlarmIn(ITreeAlarmSink& sink, const AlarmTaskMap& tasks, const CFLAlarmHost* host, int on);
// Bypasses or restores one zone when its bypass right and the host check let it.
void SwitchZoneBypassIn(ITreeAlarmSink& sink, const CFLHostChannel* zone, const CFLAlarmHost* host, int on);
// A chosen item 1167..1172 on a node (parent: its tree parent's node, or null).
void RunAlarmTypeCommand(ITreeAlarmSink& sink, const AlarmTaskMap& tasks, UINT command, const CFLXmlNode* node,
                         const CFLXmlNode* parent, int on);
