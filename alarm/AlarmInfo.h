#pragma once
// One alarm of the alarm centre's list and the small rules every part of the centre shares:
// category by type, the identity an alarm is logged and confirmed under, the filter tabs, the
// event rank of the sort and the time text.

#include "alarm/AlarmRules.h"
#include "alarm/AlarmVmsLinkage.h"

#include <QString>

#include <cstdint>
#include <ctime>
#include <vector>

// Alarm types as the platform reports them; 100 and above are the Telv types.
constexpr int kAlarmTypeVideoLoss = 1;
constexpr int kAlarmTypeExternal = 2;
constexpr int kAlarmTypeMotion = 3;
constexpr int kAlarmTypeCover = 4;
constexpr int kAlarmTypeDisconnect = 7;
constexpr int kAlarmTypeHostZoneLog = 8;  // a zone alarm of a host, in logs and confirmations
constexpr int kAlarmTypeTelvFirst = 100;

// Categories the filter tabs select; 7 (and above, as the engine may give) is a Telv alarm.
constexpr int kAlarmCategoryTelv = 7;
constexpr int kAlarmTabRelate = 7;

struct tagAlarmInfo {
    char deviceId[32] = {};
    int channel = 0;
    int type = 0;
    int state = 0;
    int category = 0;
    int confirmed = 0;
    int serial = 0;
    int deviceClass = 0;
    int linked = 0;
    int marked = 0;
    std::vector<int> vmsServers;               // the CDS servers that received its report
    std::vector<VmsLinkageRecord> vmsWindows;  // the VMS operations its linkage started
    wchar_t spare[32] = {};
    QString timeText;       // "%04d-%02d-%02d %02d:%02d:%02d"
    char timeTextA[32] = {};  // the same text, ANSI: what the engine, logs and linkage match
    std::int64_t time = 0;

    bool IsTelv() const { return category >= kAlarmCategoryTelv; }
    bool Counts() const { return type < kAlarmTypeTelvFirst; }
};

// A blinking alarm icon of the device panel.
struct tagAlarmBmp {
    char deviceId[32] = {};
    int channel = 0;
    int type = 0;
    int kind = 0;
    int baseRow = 0;
};

// The identity an alarm is logged and confirmed under.
struct AlarmLogIdentity {
    int channel;
    int type;
    bool operator==(const AlarmLogIdentity&) const = default;
};

// Category from the type: 1 -> 1, 4 -> 2, 3 -> 3, 2 -> 4 (6 from an alarm host), 7 -> 5, else 0.
int AlarmCategoryOf(int type, int deviceClass);
// Zone alarms of a host log type 8; a disconnection of anything but a Telv server logs channel -1.
AlarmLogIdentity AlarmLogIdentityOf(int channel, int type, int deviceClass);
// Whether tab 0..7 lists the alarm (7: alarms whose linkage ran).
bool AlarmPassesTab(const tagAlarmInfo& alarm, int tab);
// The tab of a filter-tab command (1173..1180), -1 for other ids.
int AlarmTabOfCommand(int commandId);
// The command of a tab, 0 for other values.
int AlarmCommandOfTab(int tab);
// The event sort's rank: motion 1, cover 2, loss 3, external 4 (host 5), disconnection 6, Telv 7.
int AlarmEventRank(int type, int deviceClass);
// Local time of t as "%04d-%02d-%02d %02d:%02d:%02d" (-1 for failed time fields, 0 for date).
QString AlarmTimeText(std::int64_t t);

// What a new alarm of the platform's notification 801 is: the engine's states 1 began, 2 ended.
enum class AlarmArrival { Began, Ended };
AlarmArrival AlarmArrivalOf(int state);
