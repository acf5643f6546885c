#pragma once
// The records that travel between the client and the logic module. Every field keeps the
// byte position of the module's 32-bit layout; pointer fields are 32-bit allocator tokens.

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t LOGIC_TEXT_FIELD = 256;

// One layout for requests (LogicCommand) and notifications (LogicNotify), 816 bytes.
struct LogicRecord {
    UINT code;                          // request or notification code
    INT source;                         // requester's level, page or window family; echoed back
    INT param1;                         // first parameter; in answers as a rule the result
    INT param2;                         // channel, number or sub-operation
    DWORD payload;                      // NewMemory token, or a small integer in some codes
    INT param3;
    INT param4;
    DWORD reserved;                     // never written by the client
    INT64 value1;
    INT64 value2;
    char deviceId[LOGIC_TEXT_FIELD];    // ANSI code page, zero-terminated
    char text2[LOGIC_TEXT_FIELD];       // path, name, server address
    char logText[LOGIC_TEXT_FIELD];     // operation-log text, UTF-8, zero-terminated
};
using LogicCommand = LogicRecord;
using LogicNotify = LogicRecord;

static_assert(sizeof(LogicRecord) == 816);
static_assert(offsetof(LogicRecord, code) == 0);
static_assert(offsetof(LogicRecord, source) == 4);
static_assert(offsetof(LogicRecord, param1) == 8);
static_assert(offsetof(LogicRecord, param2) == 12);
static_assert(offsetof(LogicRecord, payload) == 16);
static_assert(offsetof(LogicRecord, param3) == 20);
static_assert(offsetof(LogicRecord, param4) == 24);
static_assert(offsetof(LogicRecord, reserved) == 28);
static_assert(offsetof(LogicRecord, value1) == 32);
static_assert(offsetof(LogicRecord, value2) == 40);
static_assert(offsetof(LogicRecord, deviceId) == 48);
static_assert(offsetof(LogicRecord, text2) == 304);
static_assert(offsetof(LogicRecord, logText) == 560);

// One element of the notification queue of CMsgWnd, 824 bytes.
struct tagOrvaMsgArea {
    INT flag;       // 1 for a queued record; -1 in the dispatcher's copy when the queue was empty
    INT unused;
    LogicNotify notify;
};
static_assert(sizeof(tagOrvaMsgArea) == 824);
static_assert(offsetof(tagOrvaMsgArea, notify) == 8);

// The record of ILogicMdl::SubscribeAlarm and ILogicMdl::SubscribeDeviceAlarms (zone bypass).
struct AlarmSubscription {
    char id[32];    // device or host identifier, ANSI
    INT number;     // channel or zone; -1 the whole alarm host
    INT alarmType;  // -1 for a bypass
    INT category;   // 1 device, 2 alarm host, 3 Telv server
    BYTE on;        // 1 on, 0 off
    BYTE pad[3];
};
static_assert(sizeof(AlarmSubscription) == 48);
static_assert(offsetof(AlarmSubscription, number) == 32);
static_assert(offsetof(AlarmSubscription, on) == 44);

// The payload of notification 421: the state of one device for the state-lamp panel.
struct DeviceStateRecord {
    char name[32];
    char address[64];
    char vendor[64];
    INT record[16];     // per channel 1..16: 0 not available, 1 active, other available
    INT motion[16];
    INT cover[16];
    INT loss[16];
    INT external[16];
    INT diskError;
    INT diskFull;
    INT talk;
};
static_assert(sizeof(DeviceStateRecord) == 492);
static_assert(offsetof(DeviceStateRecord, address) == 32);
static_assert(offsetof(DeviceStateRecord, vendor) == 96);
static_assert(offsetof(DeviceStateRecord, record) == 160);
static_assert(offsetof(DeviceStateRecord, motion) == 224);
static_assert(offsetof(DeviceStateRecord, cover) == 288);
static_assert(offsetof(DeviceStateRecord, loss) == 352);
static_assert(offsetof(DeviceStateRecord, external) == 416);
static_assert(offsetof(DeviceStateRecord, diskError) == 480);
static_assert(offsetof(DeviceStateRecord, talk) == 488);

// One preset of a PTZ channel (36 bytes), as notification 604 lists them.
struct PresetRecord {
    DWORD number;   // only the low byte is used: 1..128
    char name[32];  // ANSI, zero-terminated
};
static_assert(sizeof(PresetRecord) == 36);
static_assert(offsetof(PresetRecord, name) == 4);
