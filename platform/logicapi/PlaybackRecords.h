#pragma once
// The record item of record queries and playback requests as the logic module exchanges it,
// the codes it carries, and where the playback records keep their small fields inside the
// 816-byte LogicRecord.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>

// One recording found by a record query (an array of them in a 501 reply; a copy travels back
// in 502, 509 and 513).
struct RemoteRecordItem {
    BYTE source;          // RecordSource
    BYTE recordType;      // RecordType
    BYTE reserved[2];     // the module's; carried unchanged
    DWORD startTime;      // seconds since 1970 UTC
    DWORD endTime;        // the last second of the recording
    char fileName[64];    // ANSI, zero-terminated
    INT fileLength;       // KB
    BYTE opaque[44];      // the module's; carried unchanged
};
static_assert(sizeof(RemoteRecordItem) == 124);
static_assert(offsetof(RemoteRecordItem, recordType) == 1);
static_assert(offsetof(RemoteRecordItem, startTime) == 4);
static_assert(offsetof(RemoteRecordItem, endTime) == 8);
static_assert(offsetof(RemoteRecordItem, fileName) == 12);
static_assert(offsetof(RemoteRecordItem, fileLength) == 76);
static_assert(offsetof(RemoteRecordItem, opaque) == 80);

namespace RecordSource {
constexpr int All = 1;
constexpr int Device = 2;
constexpr int Center = 3;
}  // namespace RecordSource

namespace RecordType {
constexpr int All = 1;
constexpr int External = 2;   // alarm input
constexpr int Motion = 3;
constexpr int Manual = 4;
constexpr int Card = 5;
constexpr int Normal = 6;     // timed
constexpr int Lose = 7;
constexpr int Cover = 8;
}  // namespace RecordType

// The pages that query records; the low two bits of the word at +6 of 501 and its replies.
namespace RecordQueryPage {
constexpr int RemotePlayback = 1;
constexpr int Download = 2;
constexpr int Slice = 3;
}  // namespace RecordQueryPage

// The day index of a query fits 14 bits beside the page code: days 0..16383 from 2000-01-01,
// that is up to 2044-11-10.
constexpr int kMaxRecordQueryDay = 0x3FFF;

// 501 request and replies: +4 sequence, +6 day index * 4 + page, +8 source, +10 type,
// +32/+36 range; replies +42 type of the query, +44 number of items.
inline WORD RecordSequenceOf(const LogicRecord& r) { return WORD(DWORD(r.source) & 0xFFFF); }
inline WORD RecordWordOf(const LogicRecord& r) { return WORD(DWORD(r.source) >> 16); }
inline int RecordPageOf(const LogicRecord& r) { return RecordWordOf(r) & 3; }
inline int RecordDayOf(const LogicRecord& r) { return RecordWordOf(r) >> 2; }
inline DWORD RecordRangeStartOf(const LogicRecord& r) { return DWORD(std::uint64_t(r.value1) & 0xFFFFFFFFu); }
inline DWORD RecordRangeEndOf(const LogicRecord& r) { return DWORD(std::uint64_t(r.value1) >> 32); }
inline int RecordReplyTypeOf(const LogicRecord& r) { return int((std::uint64_t(r.value2) >> 16) & 0xFFFF); }
inline int RecordReplyCountOf(const LogicRecord& r) { return int(std::int32_t(std::uint64_t(r.value2) >> 32)); }
inline int RecordQuerySourceOf(const LogicRecord& r) { return int(DWORD(r.param1) & 0xFFFF); }
inline int RecordQueryTypeOf(const LogicRecord& r) { return int(DWORD(r.param1) >> 16); }

inline void SetRecordWords(LogicRecord& r, WORD low, WORD high) { r.source = INT(DWORD(low) | (DWORD(high) << 16)); }
inline void SetRecordRange(LogicRecord& r, DWORD start, DWORD end)
{
    r.value1 = INT64((std::uint64_t(end) << 32) | start);
}
inline void SetRecordReplyTail(LogicRecord& r, int type, int count)
{
    r.value2 = INT64((std::uint64_t(std::uint32_t(count)) << 32) | (std::uint64_t(WORD(type)) << 16));
}

// 502..506: the play handle is at +8 in requests, at +32 in the 502 and 506 notifications and
// at +12 in 503 and 504; the item id is the high word at +6 (502 and 506) or the word at +4.
inline HWND PlayHandleOfStartReply(const LogicRecord& r) { return HWND(DWORD(std::uint64_t(r.value1) & 0xFFFFFFFFu)); }
inline HWND PlayHandleOfStopReply(const LogicRecord& r) { return HWND(DWORD(r.param2)); }
