#pragma once
// The alarm centre's device records (one per device, alarm host and Telv server and one per
// channel, alarm input, zone and Telv channel), their slots, the grid's addressing and icon
// table, and the plain rules the device panel decides by: orders, renumbering, the hover
// switch, the right-click selection, the tooltip's record and the free configuration number.

#include "alarmcfg/AlarmTask.h"
#include "model/FLRights.h"

#include <QString>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CAlarmShowBtn;

// Record kinds.
enum DeviceEntryKind : int {
    kEntryHost = 0,         // alarm host (header)
    kEntryDevice = 1,       // device with channels (header)
    kEntryIpc = 2,          // single-channel device whose type text is "IPC"
    kEntryChannel = 3,      // channel of a device
    kEntryInput = 4,        // alarm input of a device
    kEntryZone = 5,         // zone of an alarm host
    kEntryTelv = 6,         // Telv server (header)
    kEntryTelvChannel = 7,  // Telv channel
};

// Slot keys of the record's slot map.
constexpr int kSlotDevice = 0;    // type 7, on headers and IPC
constexpr int kSlotMotion = 1;    // type 3
constexpr int kSlotLoss = 2;      // type 1
constexpr int kSlotCover = 3;     // type 4
constexpr int kSlotExternal = 4;  // type 2, alarm input or IPC with one
constexpr int kSlotZone = 5;      // zone
constexpr int kTelvSlotOffset = 6;  // Telv type + 6

// Alarm types the panel shows.
constexpr int kTypeLoss = 1;
constexpr int kTypeExternal = 2;
constexpr int kTypeMotion = 3;
constexpr int kTypeCover = 4;
constexpr int kTypeDevice = 7;
constexpr int kTypeZone = 8;

// The 25 Telv alarm types in their order.
const std::vector<int>& TelvAlarmTypes();

// One slot of a record: the indicator button on the information panel (owned by the panel,
// never by a record copy), its place there, and the state it shows. Also named
// DeviceButtonState.
struct AlarmSlot {
    CAlarmShowBtn* button = nullptr;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int page = -1;
    int alarmType = 0;
    int alarm = 0;  // 1 while an alarm of that type is active
    int armed = 0;  // 0 not armed, 1 armed, 2 an arm or bypass operation is pending
};
using DeviceButtonState = AlarmSlot;

struct tagDeviceInfoList {
    int kind = 0;
    int baseRow = 0;  // first grid row of the owner's group
    char id[32] = {};  // ANSI id of the owner
    // channel, input, zone or Telv channel number; kind 2: 1 when its first alarm input is
    // usable; headers 0
    int number = 0;
    std::map<int, AlarmSlot> alarmSlots;  // by slot key ("slots" is a Qt keyword)
    QString name;
    QString ownerName;
    QString department;

    void SetId(const char* text);
    bool HasId(const char* text) const;
    bool IsHeader() const { return kind == kEntryHost || kind == kEntryDevice || kind == kEntryTelv; }
    AlarmSlot* Slot(int key);
    void AddSlot(int key, int alarmType);
};
using DeviceInfoList = std::vector<tagDeviceInfoList>;

// ---- the grid ----

// Icons of the grid's image list.
enum DevGridIcon : int {
    kIconDeviceOnline = 0,
    kIconIpcOnline = 1,
    kIconLossAlarm = 2,
    kIconLossIdle = 3,
    kIconExternalAlarm = 4,
    kIconExternalIdle = 5,
    kIconMotionAlarm = 6,
    kIconMotionIdle = 7,
    kIconCoverAlarm = 8,
    kIconCoverIdle = 9,
    kIconLossArmed = 10,
    kIconExternalArmed = 11,
    kIconMotionArmed = 12,
    kIconCoverArmed = 13,
    kIconDeviceOffline = 14,
    kIconIpcOffline = 15,
    kIconMotionBlink = 16,
    kIconLossBlink = 17,
    kIconCoverBlink = 18,
    kIconExternalBlink = 19,
    kIconBypassed = 20,
    kIconNotBypassed = 21,
    kIconBypassPending = 22,
    kIconArmPending = 23,
    kDevGridIcons = 24,
};

// Cell states of an alarm-type cell.
enum CellState : int { kCellIdle = 0, kCellArmed = 1, kCellAlarm = 2 };
// The icon of an alarm type (1, 2, 3, 4) in a state; -1 for another type.
int DevCellIcon(int alarmType, int state);
// Row offset within a device group of an alarm type (3 → 0, 1 → 1, 4 → 2, 2 → 3); -1 otherwise.
int AlarmTypeRowOffset(int alarmType);
// The alarm type of a device group's row offset (the inverse); 0 for another offset.
int RowOffsetAlarmType(int offset);
// The slot key of a device alarm type (3 → 1, 1 → 2, 4 → 3, 2 → 4); -1 otherwise.
int AlarmTypeSlotKey(int alarmType);
// Grid rows of an alarm host with n zones: two per started block of 16, at least two.
int HostGroupRows(int zones);
// The Arm cell of zone z in a host group (the ByPass cell is the row below).
struct GridCell {
    int row;
    int column;
};
GridCell ZoneArmCell(int baseRow, int zone);
// Zone numbers are 0..255: others index neither rights nor rows.
inline bool IsValidZone(int zone) { return zone >= 0 && zone < 256; }

// The zone rights of the host's rights block: arm, disarm and bypass flags per zone.
inline bool ZoneMayArm(const CFLHostRights& rights, int zone) { return rights.ZoneByte(0, zone) != 0; }
inline bool ZoneMayDisarm(const CFLHostRights& rights, int zone) { return rights.ZoneByte(1, zone) != 0; }
inline bool ZoneMayBypass(const CFLHostRights& rights, int zone) { return rights.ZoneByte(2, zone) != 0; }

// A device button's three counters.
struct DeviceSummary {
    bool found = false;  // the owner is in the store (else the counters keep their values)
    int sources = 0;
    int alarms = 0;
    int armed = 0;
};

// The 100 ms guard of the grid's arming clicks: an unsigned tick difference, so the wrap of
// the tick count does not block clicks for 49 days.
inline bool ArmingTickPasses(DWORD lastTick, DWORD now) { return DWORD(now - lastTick) >= 100; }

// One source a click on a recorder's Type cell switches.
struct ArmingSource {
    QByteArray id;
    int number;
    int kind;
    int alarmType;
};
// The Type column of a recorder's row: every channel (or, on the external-alarm row, every
// alarm input) of the group that no running task holds, and the common new state: 1 (arm all)
// when none of them is armed, 0 (disarm all) otherwise.
struct TypeColumnSwitch {
    std::vector<ArmingSource> sources;
    int newState = 1;
};
TypeColumnSwitch CollectTypeColumnSources(
    const DeviceInfoList& records, int row, int first,
    const std::function<bool(const char* id, int number, int kind)>& heldByTask,
    const std::function<bool(const char* id, int number, int type)>& armed);

// ---- orders ----

// Stable insertion by a "goes before" relation on the records' keys: equal keys keep their
// order, so the records of one owner stay together.
void StableInsertOrder(DeviceInfoList& records, const std::function<bool(const tagDeviceInfoList&,
                                                                          const tagDeviceInfoList&)>& before);
// Gives each group (a run of equal old base rows) a new base row: 4 rows for a device, two per
// started block of 16 zones for an alarm host.
void RenumberDeviceInfos(DeviceInfoList& records);
// Byte-wise "goes before" of two ANSI names (unsigned bytes, a prefix first).
bool NameBytesBefore(const QByteArray& a, const QByteArray& b);

// ---- the hover switch ----

// The switch's label key for a row offset ("Moving Detect", "Video Lose", "Video Cover",
// "OuterAlarm"), empty for another offset.
QString SwitchLabelKey(int offset);
struct SwitchDecision {
    bool show = false;
    bool armLabel = false;  // the zone rows' "Arm" instead of the offset's label
};
// Whether the switch shows over the Type cell of a row whose group begins at `first`.
SwitchDecision DecideHoverSwitch(const DeviceInfoList& records, int row, int first);
// Whether the hover switch and the "Defend" item act: "Defend" set and right 18 or
// administrator mode.
bool ArmingSwitchAllowed(int defendSetting, bool alarmOnOffRight, bool adminMode);

// ---- the right-click selection ----

// What a right click on the grid hit.
enum DevCellHit : int {
    kHitNone = 0,       // no cell of a record: the "AlarmInfo" popup
    kHitOwnerName = 1,  // device title cell: "DeviceDis"
    kHitHostName = 2,   // host name cell: "HostInfo"
    kHitBypass = 3,     // a zone's ByPass cell: "Defend" relabelled "Bypass"
    kHitLabel = 4,      // a Type cell: "Defend" relabelled "Linkage"
    kHitZoneCell = 5,   // a zone's Arm cell: "HostChl"
    kHitCell = 6,       // any other cell: "DeviceInfo"
};
// Positions of the popups in menu 145.
enum DevPanelPopup : int {
    kPopupAlarmInfo = 0,
    kPopupDeviceInfo = 1,
    kPopupHostInfo = 2,
    kPopupDeviceDis = 3,
    kPopupDefend = 4,
    kPopupHostChl = 5,
};
// The right-click context the panel's menu commands read.
struct DevPanelSelection {
    char id[256] = {};
    int number = -1;     // channel, input or zone; -1 the whole owner
    int alarmType = 0;
    int category = 0;    // 1 device, 2 alarm host
    int kind = 0;        // 1 device header, 2 IPC, 3 channel, 4 alarm input, 5 zone, 6 alarm host
    int column = -1;
    int row = -1;
    int hit = kHitNone;
};
// The selection of a right click on (row, column) of a group beginning at `base`.
DevPanelSelection SelectDevCell(const DeviceInfoList& records, int row, int column, int base);
int PopupOfHit(int hit);

// ---- tooltip ----

// The record a cell's tooltip names; null for none (columns 0 and 1, or no match).
const tagDeviceInfoList* CellTextRecord(const DeviceInfoList& records, int row, int column, int first);

// ---- the entry filter ----

// The task-channel key of a shown task's channel: id, "|", number (-2 for a zone), "|", kind.
QString TaskChannelKey(const char* deviceId, int number, int kind);
std::set<QString> ShownTaskChannelKeys(const AlarmTaskMap& tasks);
// Whether a channel of a task matches an entry (device id, number, kind).
bool TaskChannelMatches(const tagAlarmParam& channel, const char* deviceId, int number, int kind);

// ---- "SaveToConfig" ----

// The lowest id 0..255 no task uses; ids outside that range are passed over. -1 when none.
int FindFreeConfigId(const AlarmTaskMap& tasks);
// prefix + k from k = id + 1 upwards until no task has that name.
QString FreeConfigName(const AlarmTaskMap& tasks, const QString& prefix, int id);
