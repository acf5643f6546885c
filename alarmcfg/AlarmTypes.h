#pragma once
// The two alarm-type numberings: the alarm centre's (as the platform reports alarms) and the
// one of linkage rules and global options; and the one table between them.

#include <array>

enum class CentreAlarmType : int {
    VideoLoss = 1,
    External = 2,
    Motion = 3,
    VideoCover = 4,
    Disconnect = 7,
    HostAlarm = 8,
};

// The alarmtype of a linkage rule; 7 + n is the Telv alarm type of index n (0..24).
enum class RuleAlarmType : int {
    None = 0,
    VideoLoss = 1,
    VideoCover = 2,
    Motion = 3,
    External = 4,  // also the alarm of an alarm-host zone
    Disconnect = 5,
    TelvFirst = 7,
};

// The alarmtype of a global record.
enum class AlarmOptionKey : int {
    TvWall = -1,
    Lose = 1,
    Cover = 2,
    Detect = 3,
    External = 4,
    Disconnect = 5,
    Host = 6,
    Telv = 7,
};

struct AlarmTypePair {
    CentreAlarmType centre;
    RuleAlarmType rule;
};

inline constexpr std::array<AlarmTypePair, 5> kCentreRuleAlarmTypes = {{
    {CentreAlarmType::VideoLoss, RuleAlarmType::VideoLoss},
    {CentreAlarmType::External, RuleAlarmType::External},
    {CentreAlarmType::Motion, RuleAlarmType::Motion},
    {CentreAlarmType::VideoCover, RuleAlarmType::VideoCover},
    {CentreAlarmType::Disconnect, RuleAlarmType::Disconnect},
}};

// The Telv alarm codes in the order of the Telv flags of a channel entry.
inline constexpr std::array<int, 25> kTelvAlarmCodes = {100, 101, 102, 103, 104, 105, 106, 107, 108,
                                                        200, 201, 202, 203, 204, 205, 206, 207, 208,
                                                        209, 210, 211, 300, 301, 400, 401};

// Index 0..24 of a Telv alarm code, -1 for any other code.
int TelvAlarmIndex(int code);
// The Telv alarm code of an index, -1 outside 0..24.
int TelvAlarmCode(int index);

// An alarm centre type (or a Telv code from 100) as a rule type; None when it has none.
RuleAlarmType CentreToRuleAlarmType(int centreType);
// A rule type as the alarm centre's type (Telv rule types as their codes); 0 when none.
int RuleToCentreAlarmType(int ruleType);
