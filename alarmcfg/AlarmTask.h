#pragma once
// Alarm tasks, their channel entries and alarm plans. Plain values: copies are deep.

#include "platform/win/WinTypes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Bits of tagAlarmParam::alarmtype and ::valid.
constexpr std::uint32_t ALARM_BIT_VIDEO_LOSS = 0x1;
constexpr std::uint32_t ALARM_BIT_VIDEO_COVER = 0x2;
constexpr std::uint32_t ALARM_BIT_MOTION = 0x4;
constexpr std::uint32_t ALARM_BIT_EXTERNAL = 0x10000;

constexpr int TELV_ALARM_TYPE_COUNT = 25;
constexpr int ALARM_TREE_TASK_ID = 1000;
constexpr const char* ALARM_TREE_TASK_NAME = "ALARMTREETASK";

// Edit states of AlarmTask::change and AlarmPlan::change.
constexpr std::int32_t ALARM_CHANGE_STORED = 1;
constexpr std::int32_t ALARM_CHANGE_DELETED = 2;
constexpr std::int32_t ALARM_CHANGE_EDITED = 3;

// One alarm source of a task. Starts all zero.
struct tagAlarmParam {
    std::int32_t id = 0;          // 1..9999, unique over all tasks
    char devid[32] = {};
    std::int32_t chlindex = 0;
    std::int32_t chlid = 0;
    char devname[32] = {};
    char chlname[32] = {};
    std::int32_t devtype = 0;     // 2 device, 3 channel, 4 alarm input, 5 alarm host, 7 Telv channel
    std::uint32_t alarmtype = 0;  // ALARM_BIT_* armed
    std::uint32_t valid = 0;      // ALARM_BIT_* that apply
    BYTE telvalarm[28] = {};      // 25 flags (0 off, 1 on), then 3 zero bytes
};
static_assert(sizeof(tagAlarmParam) == 148);
static_assert(offsetof(tagAlarmParam, devid) == 4);
static_assert(offsetof(tagAlarmParam, devname) == 44);
static_assert(offsetof(tagAlarmParam, devtype) == 108);
static_assert(offsetof(tagAlarmParam, telvalarm) == 120);

struct AlarmTask {
    AlarmTask();

    std::int32_t id = 0;
    char16_t name[32] = {};
    std::int32_t change = ALARM_CHANGE_STORED;
    std::int32_t used = 0;
    std::int32_t show = 0;
    std::int64_t start = 0;  // seconds since 1970 UTC; only the time of day counts
    std::int64_t end = 0;
    std::vector<tagAlarmParam> channels;

    QString Name() const;
    void SetName(const QString& text);  // cut to 31 characters
    bool IsRunning() const { return used == 1 || show == 1; }
};

struct AlarmPlan {
    std::int32_t id = 0;
    char16_t name[32] = {};
    std::int32_t used = 0;
    std::int32_t change = ALARM_CHANGE_STORED;
    std::vector<AlarmTask> rows;  // each row names a task by id and name, with its own start and end

    QString Name() const;
    void SetName(const QString& text);
};

using AlarmTaskMap = std::map<int, AlarmTask>;
using AlarmPlanMap = std::map<int, AlarmPlan>;

// The device-tree task (id 1000, "ALARMTREETASK", stored and started) that keeps the
// sources switched on from the alarm centre's device tree.
AlarmTask MakeAlarmTreeTask();
// The tasks an editor sees: all but the device-tree task.
AlarmTaskMap EditableAlarmTasks(const AlarmTaskMap& tasks);
// Replaces every task of `target` but the device-tree task by the given ones; a device-tree
// task among them is not taken.
void ReplaceEditableAlarmTasks(AlarmTaskMap& target, const AlarmTaskMap& given);

// The default time window of a new task: 1 January 2008, 00:00:00 and 23:59:00 local time.
std::int64_t DefaultAlarmTaskStart();
std::int64_t DefaultAlarmTaskEnd();
