#pragma once
// The alarm engine's command record and the linked-channel entry that travels with it, shared
// by the engine, its callers and the notification bridge.

#include "alarmcfg/AlarmRelate.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The linked-camera entry (AlarmRelateChannel, 180 bytes) is the alarm settings' record.
static_assert(sizeof(AlarmRelateChannel) == 180);
static_assert(std::is_trivially_copyable_v<AlarmRelateChannel>);

// A command queued to the alarm engine (128 bytes).
struct AlarmCommand {
    INT code;
    INT p1;              // alarm commands: the alarm type
    INT p2;              // 100: state (1 began, 2 ended, 3 confirmed); 300: linked-channel count
    char deviceId[32];   // ANSI
    char text1[32];      // alarm time "%04d-%02d-%02d %02d:%02d:%02d"
    char text2[32];      // tag: "yuyan" preview, "Last" replay, empty for the platform's alarms
    INT channel;         // channel, alarm input or zone; -1 a whole device
    INT state;
    INT deviceClass;     // 1 device, 2 alarm host, 3 Telv server
    DWORD linkedChannels;  // NewMemory token of p2 AlarmRelateChannel entries, or 0
    INT spare;
};
static_assert(sizeof(AlarmCommand) == 128);
static_assert(offsetof(AlarmCommand, p1) == 4);
static_assert(offsetof(AlarmCommand, p2) == 8);
static_assert(offsetof(AlarmCommand, deviceId) == 12);
static_assert(offsetof(AlarmCommand, text1) == 44);
static_assert(offsetof(AlarmCommand, text2) == 76);
static_assert(offsetof(AlarmCommand, channel) == 108);
static_assert(offsetof(AlarmCommand, state) == 112);
static_assert(offsetof(AlarmCommand, deviceClass) == 116);
static_assert(offsetof(AlarmCommand, linkedChannels) == 120);
static_assert(offsetof(AlarmCommand, spare) == 124);

// Codes of the commands queued to the engine.
namespace AlarmCmd {
constexpr INT PlatformAlarm = 100;  // an alarm the platform reported (p1 type, p2 state)
}  // namespace AlarmCmd

inline AlarmCommand MakeAlarmCommand(INT code, INT p1 = 0, INT p2 = 0)
{
    AlarmCommand cmd;
    std::memset(&cmd, 0, sizeof cmd);
    cmd.code = code;
    cmd.p1 = p1;
    cmd.p2 = p2;
    return cmd;
}

namespace alarm_detail {
inline void CopyShortText(char* field256, const char* field32)
{
    std::size_t n = 0;
    while (n < 32 && field32[n])
        ++n;
    std::memcpy(field256, field32, n);
}
}  // namespace alarm_detail

// Whether the engine passes an AlarmCommand (rather than a plain integer) with this code.
inline bool AlarmNotifyCarriesRecord(UINT code)
{
    return code == LogicNtf::AlarmLinkageStep || code == LogicNtf::AlarmEnded ||
           code == LogicNtf::AlarmRecordRemoved || code == LogicNtf::AlarmLinkage ||
           code == LogicNtf::AlarmNoLinkage;
}

// The notification record of the engine's callback (code, payload, extra). For the record
// codes payload is the AlarmCommand; for the others a plain integer. For 1545 and 1552 the
// linked channels are copied into a new NewMemory buffer that the handler owns; a count
// larger than the engine's buffer holds is cut to the entries present.
inline LogicNotify BuildAlarmUiNotify(UINT code, const void* payload, int arg)
{
    LogicNotify rec;
    std::memset(&rec, 0, sizeof rec);
    rec.code = code;
    const auto* cmd = static_cast<const AlarmCommand*>(payload);
    if (AlarmNotifyCarriesRecord(code) && !cmd)
        return rec;
    switch (code) {
    case LogicNtf::AlarmLinkageStep:
        rec.param1 = cmd->p1;
        rec.param2 = arg;
        rec.payload = DWORD(cmd->deviceClass);
        rec.param3 = INT(cmd->linkedChannels);
        rec.param4 = cmd->spare;
        rec.value1 = cmd->channel;
        rec.value2 = cmd->state;
        alarm_detail::CopyShortText(rec.deviceId, cmd->deviceId);
        alarm_detail::CopyShortText(rec.text2, cmd->text1);
        alarm_detail::CopyShortText(rec.logText, cmd->text2);
        break;
    case LogicNtf::AlarmEnded:
    case LogicNtf::AlarmRecordRemoved:
        rec.param1 = cmd->p1;
        rec.param2 = arg;
        rec.payload = DWORD(cmd->deviceClass);
        rec.param3 = cmd->state;
        rec.value1 = cmd->channel;
        alarm_detail::CopyShortText(rec.deviceId, cmd->deviceId);
        alarm_detail::CopyShortText(rec.text2, cmd->text1);
        break;
    case LogicNtf::AlarmLinkage:
    case LogicNtf::AlarmNoLinkage: {
        rec.param1 = cmd->p1;
        rec.param2 = cmd->deviceClass;
        rec.value1 = cmd->channel;
        rec.value2 = cmd->p2;
        alarm_detail::CopyShortText(rec.deviceId, cmd->deviceId);
        alarm_detail::CopyShortText(rec.text2, cmd->text1);
        alarm_detail::CopyShortText(rec.logText, cmd->text2);
        if (cmd->linkedChannels != 0 && cmd->p2 > 0) {
            const std::size_t held = MemorySize(cmd->linkedChannels) / sizeof(AlarmRelateChannel);
            const std::size_t count = std::size_t(cmd->p2) < held ? std::size_t(cmd->p2) : held;
            if (count > 0)
                rec.payload = NewMemoryCopy(ResolveMemory(cmd->linkedChannels), count * sizeof(AlarmRelateChannel));
            rec.value2 = INT64(count);
        }
        break;
    }
    case LogicNtf::AlarmStatesChanged:
    case LogicNtf::AlarmStates1539:
        break;
    default:
        rec.param1 = INT(reinterpret_cast<std::intptr_t>(payload));
        rec.param2 = arg;
        break;
    }
    return rec;
}
