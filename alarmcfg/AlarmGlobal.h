#pragma once
// The global options of one alarm type, with the TV-wall targets of global alarms.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Bits of AlarmGlobal::nswitch.
constexpr std::int32_t ALARM_SWITCH_SOUND = 0x1;
constexpr std::int32_t ALARM_SWITCH_VIDEO = 0x2;
constexpr std::int32_t ALARM_SWITCH_ASSISTANT = 0x4;
constexpr std::int32_t ALARM_SWITCH_LINKED_ALARMS = 0x8;
constexpr std::int32_t ALARM_SWITCH_EMAP = 0x10;
constexpr std::int32_t ALARM_SWITCH_OUTPUTS = 0x20;

// Bits of an option block's flag word.
constexpr std::int32_t ALARM_OPTION_BY_MODE = 0x1;        // lasts as the mode says
constexpr std::int32_t ALARM_OPTION_FIXED_SECONDS = 0x2;  // lasts the given number of seconds
constexpr std::int32_t ALARM_OPTION_SOUND_FILE = 0x10000; // sound block: the user's file is set

// Modes of an option block (when ALARM_OPTION_BY_MODE is set).
constexpr std::int32_t ALARM_MODE_ALARM_TIME = 1;     // "AlarmTime": until the alarm ends
constexpr std::int32_t ALARM_MODE_FIX_SECOND = 2;     // "Fix Second"
constexpr std::int32_t ALARM_MODE_UNTIL_CONFIRM = 3;  // "Stop after AlarmConfirm"

// The timing words of an option block, kept under their roles. The stores write the flag
// word as "nparam2" and the mode-or-seconds word as "nparam1".
struct AlarmOptionTiming {
    std::int32_t flags = 0;          // ALARM_OPTION_*
    std::int32_t modeOrSeconds = 0;  // a mode under ALARM_OPTION_BY_MODE, seconds under ALARM_OPTION_FIXED_SECONDS

    bool LastsByMode() const { return (flags & ALARM_OPTION_BY_MODE) != 0; }
    bool LastsFixedSeconds() const { return (flags & ALARM_OPTION_FIXED_SECONDS) != 0; }
    // The mode when the block lasts by mode, otherwise 0.
    std::int32_t Mode() const { return LastsByMode() ? modeOrSeconds : 0; }
    // The seconds when the block lasts a fixed time (and not by mode), otherwise 0.
    std::int32_t Seconds() const { return !LastsByMode() && LastsFixedSeconds() ? modeOrSeconds : 0; }
};

struct AlarmSoundOption : AlarmOptionTiming {
    char szParam10[256] = {};  // the sound file (WAV or MP3)
    bool UsesSoundFile() const { return (flags & ALARM_OPTION_SOUND_FILE) != 0; }
};

struct AlarmVideoOption : AlarmOptionTiming {
    std::int32_t nparam10 = 0;  // kept and read back
};

struct AlarmGlobalTv {
    std::int32_t devid = 0;     // VMS server number
    std::int32_t chlindex = 0;  // output channel of the screen, from 0
    std::int32_t wndnum = 0;    // division: 1, 4, 9, 16, 25 or 36
    std::int32_t nextwnd = 0;   // in memory only
    std::map<std::int32_t, std::int32_t> alarms;  // filled by the alarm centre, in memory only
};

// alarmtype keys of the global records.
constexpr std::int32_t ALARM_GLOBAL_TV_RECORD = -1;

struct AlarmGlobal {
    std::int32_t alarmtype = 0;  // 1..7 (AlarmOptionKey), -1 the TV-wall record
    std::int32_t nswitch = 0;    // ALARM_SWITCH_*
    AlarmSoundOption sound;
    AlarmVideoOption video;
    AlarmVideoOption assistant;
    std::int32_t nparam1 = 0;    // greatest number of pop-up video windows
    std::int32_t nparam2 = 0;    // kept and read back
    char szParam2[32] = {};      // kept and read back
    std::vector<AlarmGlobalTv> tvs;  // the TV-wall record only
};

using AlarmGlobalVector = std::vector<AlarmGlobal>;
