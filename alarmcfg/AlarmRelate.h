#pragma once
// Linkage rules and their targets. Plain values: copies are deep.

#include <cstddef>
#include <cstdint>
#include <vector>

// Bits of AlarmRelate::nparam2.
constexpr std::int32_t RELATE_SOUND_PROMPT = 0x1;
constexpr std::int32_t RELATE_ALARM_PAGE = 0x2;
constexpr std::int32_t RELATE_EMAP = 0x4;
constexpr std::int32_t RELATE_TV_WALL = 0x8;

// One linked camera of a rule; crosses to the alarm centre in fixed arrays. Starts all zero.
struct AlarmRelateChannel {
    std::int32_t id = 0;  // 1..9999
    char devid[32] = {};
    std::int32_t chlindex = 0;
    std::int32_t chlid = 0;
    char devname[32] = {};
    char chlname[32] = {};
    char depname[32] = {};
    char point[32] = {};   // preset called on the camera
    std::int32_t devtype = 0;  // 2 device, 3 channel
    std::int32_t nparam2 = 0;
};
static_assert(sizeof(AlarmRelateChannel) == 180);
static_assert(offsetof(AlarmRelateChannel, devname) == 44);
static_assert(offsetof(AlarmRelateChannel, point) == 140);
static_assert(offsetof(AlarmRelateChannel, nparam2) == 176);

struct AlarmRelateTts {
    char ip[32] = {};
    std::int32_t port = 0;
    std::int32_t language = 0;
};
static_assert(sizeof(AlarmRelateTts) == 40);

struct AlarmRelateSend {
    char ip[32] = {};
    std::int32_t port = 0;
    char telephone[32] = {};
};
static_assert(sizeof(AlarmRelateSend) == 68);

struct AlarmRelateTv {
    std::int32_t devid = 0;     // VMS server number
    std::int32_t chlindex = 0;  // output channel of the screen, from 0
    std::int32_t nextwnd = 0;   // in memory only
};
static_assert(sizeof(AlarmRelateTv) == 12);

struct AlarmRelate {
    std::int32_t id = 0;  // 1..1999
    char devid[32] = {};
    std::int32_t chlindex = 0;
    std::int32_t chlid = 0;
    char devname[32] = {};
    char chlname[32] = {};
    std::int32_t devtype = 0;    // 1..8, see the rule editor
    std::int32_t alarmtype = 0;  // RuleAlarmType
    std::int32_t nparam2 = 0;    // RELATE_*
    std::vector<AlarmRelateChannel> cameras;
    std::vector<std::int32_t> cds;
    std::vector<AlarmRelateTts> tts;
    std::vector<AlarmRelateSend> sends;
    std::vector<AlarmRelateTv> tvs;
};

using AlarmRelateVector = std::vector<AlarmRelate>;
