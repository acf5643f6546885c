/*
 * Turns alarm types, rules, task channels and plan rows into decisions, keeping no state between
 * calls. Types become categories first; the option key, the rule match and the ending of records
 * then work on the category together with the device class. Running tasks are merged into one
 * channel list, and a channel's bits expand into subscriptions. The plan functions work in local
 * time, and the sound check looks at the file system.
 */
#include "alarm/AlarmRules.h"

#include "alarmcfg/AlarmFileUtil.h"
#include "alarmcfg/AlarmTypes.h"
#include "core/AlarmTypeNames.h"
#include "platform/win/Clock.h"
#include "platform/win/Paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Types 2 and 4 trade places: an external input (2) is category 4, a video cover (4) category 2.
// CategoryToAlarmType has to mirror each case.
int AlarmTypeToCategory(int type)
{
    switch (type) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 3;
    case 4: return 2;
    case 7: return 5;
    default: break;
    }
    return type >= 100 ? AlarmTypeToIndex(type) : -1;
}

int CategoryToAlarmType(int category)
{
    switch (category) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 3;
    case 4: return 2;
    case 5: return 7;
    default: break;
    }
    return category < kCategoryFirstTelv ? 0 : IndexToAlarmType(category);
}

// A Telv disconnection falls through to its plain category 5, so it shares the option of the other
// disconnections.
int AlarmOptionKeyOf(int category, int deviceClass)
{
    if (deviceClass == kAlarmClassHost && category == kCategoryExternal)
        return int(AlarmOptionKey::Host);
    if (deviceClass == kAlarmClassTelv && category != kCategoryDisconnect)
        return int(AlarmOptionKey::Telv);
    return category;
}

bool RecordEndsByCategoryKey(int recordCategory, int deviceClass, int key)
{
    if (recordCategory > kCategoryLastOrdinary)
        return false;
    if (key == 0)
        return true;
    // Zone alarms of hosts and external alarms of devices both carry category 4, so the class
    // tells them apart: a host record of category 4 ends by key 6 and not by key 4.
    const bool hostZone = recordCategory == kCategoryExternal && deviceClass == kAlarmClassHost;
    if (key == int(AlarmOptionKey::Host))
        return hostZone;
    return recordCategory == key && !hostZone;
}

bool RuleMatchesAlarm(const AlarmRelate& rule, const char* deviceId, int channel, int category, int deviceClass)
{
    // The length limit lets a devid that fills its whole array, without a terminator, be compared.
    if (!deviceId || std::strncmp(rule.devid, deviceId, sizeof rule.devid) != 0)
        return false;
    const bool disconnect = category == kCategoryDisconnect;
    // A disconnection concerns the whole device, so its rule is kept under channel 0 whatever
    // channel the alarm names; Telv rules keep the channel, where -1 selects devtype 7 below
    // instead of 8.
    const int wantedChannel = disconnect && deviceClass != kAlarmClassTelv ? 0 : channel;
    if (rule.chlindex != wantedChannel || rule.alarmtype != (disconnect ? kCategoryDisconnect : category))
        return false;
    switch (deviceClass) {
    case kAlarmClassTelv:
        return rule.devtype == (disconnect && channel == -1 ? 7 : 8);
    case kAlarmClassHost:
        return rule.devtype == (disconnect ? 6 : 5);
    default:
        return disconnect ? rule.devtype != 6 : rule.devtype != 5;
    }
}

int AlarmClassOfKind(int kind)
{
    if (kind == kAlarmKindHost)
        return kAlarmClassHost;
    return kind == kAlarmKindTelv ? kAlarmClassTelv : kAlarmClassDevice;
}

std::vector<AlarmArmItem> ChannelArmItems(const tagAlarmParam& channel)
{
    struct Bit {
        std::uint32_t bit;
        int type;
    };
    static constexpr Bit kOrder[] = {
        {ALARM_BIT_MOTION, 3}, {ALARM_BIT_VIDEO_LOSS, 1}, {ALARM_BIT_VIDEO_COVER, 4}, {ALARM_BIT_EXTERNAL, 2}};
    const int deviceClass = AlarmClassOfKind(channel.devtype);
    // An alarm host is subscribed as a whole, so its channel number is replaced by -1.
    const int number = channel.devtype == kAlarmKindHost ? -1 : channel.chlindex;
    std::vector<AlarmArmItem> items;
    for (const Bit& b : kOrder) {
        if (channel.alarmtype & b.bit)
            items.push_back({b.type, deviceClass, number});
    }
    // The Telv codes come on top of the plain type 2 that the same bit added above.
    if (channel.devtype == kAlarmKindTelv && (channel.alarmtype & ALARM_BIT_EXTERNAL)) {
        for (int i = 0; i < TELV_ALARM_TYPE_COUNT; ++i) {
            if (channel.telvalarm[i] == 1)
                items.push_back({kTelvAlarmCodes[std::size_t(i)], deviceClass, number});
        }
    }
    return items;
}

// The first copy of a channel supplies all other fields; a repeat with motion added to a video
// loss leaves one entry with both bits.
std::vector<tagAlarmParam> MergeRunningChannels(const AlarmTaskMap& tasks)
{
    std::vector<tagAlarmParam> merged;
    for (const auto& [id, task] : tasks) {
        if (task.used != 1)
            continue;
        for (const tagAlarmParam& channel : task.channels) {
            auto same = std::find_if(merged.begin(), merged.end(), [&](const tagAlarmParam& seen) {
                return std::strncmp(seen.devid, channel.devid, sizeof seen.devid) == 0 &&
                       seen.chlindex == channel.chlindex && seen.devtype == channel.devtype;
            });
            if (same != merged.end())
                same->alarmtype |= channel.alarmtype;
            else
                merged.push_back(channel);
        }
    }
    return merged;
}

std::optional<AlarmPlanWindow> PlanRowWindow(const AlarmTask& row, std::int64_t day)
{
    const CTime date(day);
    const CTime start(row.start);
    const CTime end(row.end);
    // Only the time of day of start and end counts; their own dates are dropped in favour of the
    // given day.
    const CTime from(date.GetYear(), date.GetMonth(), date.GetDay(), start.GetHour(), start.GetMinute(),
                     start.GetSecond());
    const CTime to(date.GetYear(), date.GetMonth(), date.GetDay(), end.GetHour(), end.GetMinute(), end.GetSecond());
    if (from.GetTime() == -1 || to.GetTime() == -1)
        return std::nullopt;
    // A row from 08:00:00 to 18:00:00 gives 08:00:01 up to, but not including, 18:00:00.
    return AlarmPlanWindow {from.GetTime() + 1, to.GetTime()};
}

// A running task is only ever switched off by an end second that passed between two passes, not by
// merely being outside the window, so a task started outside its hours keeps running until the
// next end. With an end of 18:00:00, passes at 17:59:58 and 18:00:03 give -1.
int PlanRowDecision(const AlarmTask& row, bool taskRunning, std::int64_t previous, std::int64_t now)
{
    const auto today = PlanRowWindow(row, now);
    if (!today)
        return 0;
    if (taskRunning) {
        bool endPassed = previous < today->end && today->end <= now;
        // With an end of 23:59:59 and passes at 23:59:58 and 00:00:02, today's end is still ahead,
        // and only the window of the previous day shows the end that passed.
        if (!endPassed && CTime(previous).GetDay() != CTime(now).GetDay()) {
            // A pass late across midnight still sees yesterday's end.
            if (const auto before = PlanRowWindow(row, previous))
                endPassed = previous < before->end && before->end <= now;
        }
        return endPassed ? -1 : 0;
    }
    return today->start <= now && now < today->end ? 1 : 0;
}

int LinkedPresetNumber(const AlarmRelateChannel& camera)
{
    // One byte longer than the field and zeroed, so strtol finds a terminator even when the point
    // text fills its array.
    char text[sizeof camera.point + 1] = {};
    std::memcpy(text, camera.point, sizeof camera.point);
    return int(std::strtol(text, nullptr, 10));
}

QString PlayableAlarmSoundPath(const QString& path)
{
    if (path.isEmpty() || !IsAlarmSoundFile(path))
        return QString();
    // Turned away before the file checks below, so no network share is contacted just to see
    // whether the file exists.
    if (path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//")) ||
        path.contains(QLatin1String("://")))
        return QString();  // network shares and URLs are not local files
    // The two parts are joined as they are, so the program directory has to end with a separator.
    const QString full = QDir::isAbsolutePath(path) ? path : GetAppDirectory() + path;
    const QFileInfo info(full);
    if (!info.exists() || !info.isFile())
        return QString();
    return info.absoluteFilePath();
}
