#pragma once
// The VMS window linkage of alarms as plain code: the records of the operations started, the
// alarm centre's run-time table of screens in use, the choice of screens and windows for one
// alarm, and the Tunnel 1500 texts. AlarmVmsLinkage.cpp sends them with request 901.

#include "alarmcfg/AlarmGlobal.h"
#include "alarmcfg/AlarmRelate.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class COrganizationStore;
class CTNLVMSOperate;

// One VMS operation started for an alarm, kept with the alarm to stop it later.
struct VmsLinkageRecord {
    std::int32_t seq = 0;
    std::int32_t serverId = 0;
    std::int32_t screen = 0;
    std::int32_t kind = 0;  // kVmsRuleTarget or kVmsGlobalScreen
    bool operator==(const VmsLinkageRecord&) const = default;
};

constexpr std::int32_t kVmsRuleTarget = 1;
constexpr std::int32_t kVmsGlobalScreen = 2;

// The Alarm values of an operation.
constexpr std::int32_t kVmsStartRuleTarget = 1;
constexpr std::int32_t kVmsStartGlobalScreen = 2;
constexpr std::int32_t kVmsStopRuleTarget = 3;
constexpr std::int32_t kVmsStopGlobalScreen = 4;
constexpr std::int32_t kVmsSendClearCategory = 5;  // SendType of the clear operation

// Screens are marked in the 63 positions of ChannelIndex.
constexpr int kVmsLastScreen = 62;

using VmsScreenKey = std::pair<std::int32_t, std::int32_t>;  // server id, screen

// The run-time state of the linkage. The engine's rules and options are only read; what is in
// use lives here, so no copy of them is ever written back over a newer load or save.
struct VmsLinkageTable {
    struct Screen {
        std::int32_t used = 0;                   // windows given, the next one to fill
        std::map<std::int32_t, std::int32_t> alarms;  // seq -> category of the alarm on it
    };
    std::int32_t seq = 0;  // grows by one per start operation
    // In-use flags of each rule's TV-wall targets (by rule id, in the rule's target order).
    std::map<std::int32_t, std::vector<std::int32_t>> targetsInUse;
    std::map<VmsScreenKey, Screen> screens;  // the global TV-wall record's screens

    // seq -> category entries of the screens: removed for one seq, or by category (0: every
    // device alarm, below 7).
    void ForgetAlarm(std::int32_t seq);
    void ForgetCategory(std::int32_t category);
};

// One start operation to send: its record, the Alarm value, the window count and which camera
// of the rule (by index) each filled window shows.
struct VmsStartOperation {
    VmsLinkageRecord record;
    std::int32_t alarm = 0;
    std::int32_t windowNum = 0;
    std::vector<std::pair<int, int>> windows;  // window index, camera index
};

using VmsScreenUsable = std::function<bool(std::int32_t server, std::int32_t screen)>;

// The operations an alarm's rule starts, updating the table. `tvRecord` is the global TV-wall
// record (null when there is none); `relateOut` the "RelateAlarmOut" bit of the alarm's option
// record; `category` the one written into the table.
std::vector<VmsStartOperation> PlanVmsLinkage(VmsLinkageTable& table, const AlarmRelate& rule,
                                              const AlarmGlobal* tvRecord, bool relateOut, std::int32_t category,
                                              const VmsScreenUsable& usable);

// "server|category|seq|time", ANSI, at most 255 bytes.
QByteArray VmsAlarmId(const QByteArray& loginServer, std::int32_t category, std::int32_t seq,
                      const QByteArray& timeText);

// Fills a window with the channel of one linked camera; the window stays empty when the store
// lacks the camera's device or channel.
void AddVmsWindowChannel(CTNLVMSOperate& operation, int window, const AlarmRelateChannel& camera,
                         COrganizationStore& store);

// The category an alarm is written with: 6 for a zone of an alarm host, the dense index for a
// Telv type.
std::int32_t VmsAlarmCategory(int alarmType, int deviceClass);
