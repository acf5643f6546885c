/*
 * Holds the fixed mappings from an alarm's type, state and device class to its category, log
 * identity, tab and sort rank, and formats its time. The functions are pure lookups without shared
 * state, apart from the local time zone that the time text depends on.
 */
#include "alarm/AlarmInfo.h"

#include "platform/win/Clock.h"


int AlarmCategoryOf(int type, int deviceClass)
{
    switch (type) {
    case kAlarmTypeVideoLoss: return 1;
    case kAlarmTypeCover: return 2;
    case kAlarmTypeMotion: return 3;
    case kAlarmTypeExternal: return deviceClass == kAlarmClassHost ? 6 : 4;
    case kAlarmTypeDisconnect: return 5;
    default: return 0;
    }
}

AlarmLogIdentity AlarmLogIdentityOf(int channel, int type, int deviceClass)
{
    AlarmLogIdentity id{channel, type};
    if (type == kAlarmTypeExternal && deviceClass == kAlarmClassHost)
        id.type = kAlarmTypeHostZoneLog;
    // A disconnection concerns the whole device, so channel 3 going offline on an ordinary device
    // is logged as channel -1; a Telv server keeps its channel.
    if (type == kAlarmTypeDisconnect && deviceClass != kAlarmClassTelv)
        id.channel = -1;
    return id;
}

bool AlarmPassesTab(const tagAlarmInfo& alarm, int tab)
{
    // Tab 7 has to be tested first: it has the same value as the Telv category, and the comparison
    // below would list Telv alarms there.
    if (tab == kAlarmTabRelate)
        return alarm.linked == 1;
    return tab == 0 || tab == alarm.category;
}

namespace {
// Indexed by tab; the ids are not in tab order, so command 1174 is tab 3 and not tab 1.
constexpr int kTabCommands[8] = {1173, 1175, 1177, 1174, 1176, 1178, 1179, 1180};
}

int AlarmTabOfCommand(int commandId)
{
    for (int tab = 0; tab < 8; ++tab)
        if (kTabCommands[tab] == commandId)
            return tab;
    return -1;
}

int AlarmCommandOfTab(int tab)
{
    return tab >= 0 && tab < 8 ? kTabCommands[tab] : 0;
}

int AlarmEventRank(int type, int deviceClass)
{
    switch (type) {
    case kAlarmTypeMotion: return 1;
    case kAlarmTypeCover: return 2;
    case kAlarmTypeVideoLoss: return 3;
    case kAlarmTypeExternal: return deviceClass == kAlarmClassHost ? 5 : 4;
    case kAlarmTypeDisconnect: return 6;
    default: return 7;
    }
}

QString AlarmTimeText(std::int64_t t)
{
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    if (!localtime_r(&tt, &tm))
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", 0, 0, 0, -1, -1, -1);
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                             tm.tm_hour, tm.tm_min, tm.tm_sec);
}

AlarmArrival AlarmArrivalOf(int state)
{
    // Only 2 ends an alarm; every other state begins one (listed as "AlarmDis" unless it is 1).
    return state == 2 ? AlarmArrival::Ended : AlarmArrival::Began;
}
