#pragma once
// The alarm engine's decisions as plain functions: categories and option keys, the rule
// match, the alarm types a task channel arms, the plan windows and the sound file check.

#include "alarmcfg/AlarmGlobal.h"
#include "alarmcfg/AlarmRelate.h"
#include "alarmcfg/AlarmTask.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Device classes of alarms and subscriptions.
constexpr int kAlarmClassDevice = 1;
constexpr int kAlarmClassHost = 2;
constexpr int kAlarmClassTelv = 3;

// devtype of task channels and of SetDeviceAlarmType's kind.
constexpr int kAlarmKindHost = 5;
constexpr int kAlarmKindTelv = 7;

// Categories of the engine (the key of linkage rules).
constexpr int kCategoryDisconnect = 5;
constexpr int kCategoryExternal = 4;
constexpr int kCategoryFirstTelv = 7;
constexpr int kCategoryLastOrdinary = 6;

// The platform's alarm type as a category: 1→1, 2→4, 3→3, 4→2, 7→5, Telv codes by their
// dense index (7..31), anything else -1.
int AlarmTypeToCategory(int type);
// The reverse: 1..5 → 1, 4, 3, 2, 7; other categories below 7 → 0; from 7 the Telv code.
int CategoryToAlarmType(int category);
// Whether command 101 with that key ends a record of that category and device class. The key
// is the alarm list's filter value: 0 every category up to 6, 4 the external alarms of devices,
// 6 the zone alarms of alarm hosts (their records carry category 4), any other its category.
// Telv records (7 and up) never end by it.
bool RecordEndsByCategoryKey(int recordCategory, int deviceClass, int key);
// The key of the global options: the category, 6 for an external alarm of an alarm host,
// 7 for every Telv alarm but a disconnection.
int AlarmOptionKeyOf(int category, int deviceClass);

// Whether a rule is the one of an alarm (device id compared byte for byte).
bool RuleMatchesAlarm(const AlarmRelate& rule, const char* deviceId, int channel, int category, int deviceClass);

// Whether the linkage may send to a message or speech target: its address (32 bytes, not
// necessarily terminated) is an IPv4 or IPv6 literal and its port lies in 1..65535. Targets
// are kept as typed; the others are never sent to.
bool IsLinkageOutputTarget(const char* ip, std::int32_t port);
// The rule without the message and speech targets the linkage may not send to.
void DropUnsendableOutputs(AlarmRelate& rule);

// One subscription of a task channel.
struct AlarmArmItem {
    int type = 0;
    int deviceClass = kAlarmClassDevice;
    int channel = 0;
};
// The subscriptions of a task channel, in arming order: motion, video loss, video cover,
// external input, then (for a Telv source with the external bit) each Telv type flagged 1.
std::vector<AlarmArmItem> ChannelArmItems(const tagAlarmParam& channel);
// The device class of a kind: 5 → 2, 7 → 3, other → 1.
int AlarmClassOfKind(int kind);

// The channels of the running tasks (used == 1), in task-id order; a channel seen before
// (same devid, chlindex and devtype) only adds its alarm-type bits.
std::vector<tagAlarmParam> MergeRunningChannels(const AlarmTaskMap& tasks);

// The daily window of a plan row on the local date of `day`: [start + 1 s, end), in seconds
// since 1970. Nothing when a time cannot be made.
struct AlarmPlanWindow {
    std::int64_t start = 0;
    std::int64_t end = 0;
};
std::optional<AlarmPlanWindow> PlanRowWindow(const AlarmTask& row, std::int64_t day);

// What one pass of the plan schedule does to one task at `now`, after the previous pass at
// `previous`: -1 switch off (an end second lies in (previous, now] and the task runs), 1
// switch on (inside the window and stopped), 0 nothing.
int PlanRowDecision(const AlarmTask& row, bool taskRunning, std::int64_t previous, std::int64_t now);

// The preset of a linked camera's point text (decimal), 0 when it is none.
int LinkedPresetNumber(const AlarmRelateChannel& camera);

// A sound file the client may play: an existing local regular file ending in WAV or MP3. A
// relative path counts from the program directory. The usable path, or empty.
QString PlayableAlarmSoundPath(const QString& path);
