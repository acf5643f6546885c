#pragma once
// One running element of an alarm's linkage (its sound, its linkage video or its outputs), kept
// by the alarm engine until the alarm ends, is confirmed or stopped, or its time is over.

#include "alarm/AlarmCommand.h"
#include "alarmcfg/AlarmGlobal.h"
#include "alarmcfg/AlarmRelate.h"

#include <QString>

#include <cstdint>
#include <vector>

class CAlarmEngine;

// Kinds of records (the extra value of 1551).
constexpr int kAlarmRecordSound = 1;
constexpr int kAlarmRecordVideo = 2;
constexpr int kAlarmRecordOutputs = 6;

// End modes.
constexpr int kEndModeUnset = 0;
constexpr int kEndModeWithAlarm = 1;
constexpr int kEndModeTenSeconds = 2;
constexpr int kEndModeInTalk = 3;
constexpr int kEndModeSeconds = 4;

// States of records (the state field of the alarm command that made them).
constexpr int kRecordStatePreview = 0;
constexpr int kRecordStatePlatform = 1;
constexpr int kRecordStateReplay = 2;

constexpr std::uint64_t kTenSecondsMs = 10000;

struct AlarmRecord {
    AlarmOptionTiming block;  // the sound, video or output option's timing; zero when none
    std::int32_t blockParam10 = 0;
    char deviceId[32] = {};
    int channel = 0;
    int category = 0;
    int kind = 0;
    int endMode = kEndModeUnset;
    int deviceClass = 0;
    std::uint64_t startTick = 0;
    QString soundFile;
    char timeText[32] = {};
    std::vector<AlarmRelateChannel> linkedChannels;
    int state = kRecordStatePlatform;

    // One check of the worker's pass: plays or stops the sound, ends the record when its time
    // is over. True when the record is to go.
    bool CheckTimeout(CAlarmEngine& engine);
    // The tick at which the record's own time is over, or 0 when it has none.
    std::uint64_t Deadline() const;
    // The summary of 1551: p1 category, device id, time text, channel, state, class.
    AlarmCommand Summary(int summaryState) const;
    bool SameAlarm(const char* id, int chl, int cat, int cls) const;

private:
    bool Passed(std::uint64_t now, std::uint64_t ms) const { return now - startTick >= ms; }
    bool CheckSound(CAlarmEngine& engine, std::uint64_t now);
    bool CheckOutputs(CAlarmEngine& engine, std::uint64_t now);
    bool CheckVideo(CAlarmEngine& engine, std::uint64_t now);
};

// The milliseconds of a block's seconds, in 64 bits.
inline std::uint64_t SecondsToMs(std::int32_t seconds)
{
    return seconds > 0 ? std::uint64_t(seconds) * 1000u : 0u;
}
