#pragma once
// The records the remote pages keep of what a record query found, one list per video window,
// and the decisions over such a list: storing a reply's batch, choosing the record for a time,
// position in percent and the per-minute map of the hour/minute bar. The remote playback page
// keeps four windows; the slice page keeps one for its main player.

#include "platform/logicapi/PlaybackRecords.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Time-bar kinds of the hour/minute bar: the higher kind wins where records overlap.
namespace TimeSectionKind {
constexpr int None = 0;
constexpr int Other = 1;
constexpr int Card = 2;
constexpr int Normal = 3;
constexpr int Motion = 4;
constexpr int Alarm = 5;
}  // namespace TimeSectionKind

constexpr int kMinutesPerDay = 1440;
using MinuteMap = std::array<BYTE, kMinutesPerDay>;

// Progress marks of a record item.
namespace RecordProgress {
constexpr int Listed = 1;
constexpr int Started = 2;
constexpr int Stopped = 4;
}  // namespace RecordProgress

// One found record as a page keeps it.
struct PlaybackRecordItem {
    std::int32_t channel = 0;    // channel of the query
    char deviceId[32] = {};      // device of the query, ANSI
    std::int32_t itemId = 0;     // sequence number given when stored; item data of its list row
    std::int32_t kind = 0;       // time-bar kind of record.recordType
    std::int32_t progress = RecordProgress::Listed;
    RemoteRecordItem record {};
};

// Window states.
namespace PlaybackState {
constexpr int Idle = 1;
constexpr int Listed = 2;
constexpr int Playing = 3;
constexpr int Paused = 4;
}  // namespace PlaybackState

// Speed codes: 10 normal, 11..14 faster, 9..6 slower, 100 frame stepping.
namespace PlaybackSpeed {
constexpr int Slowest = 6;
constexpr int Normal = 10;
constexpr int Fastest = 14;
constexpr int FrameStep = 100;
}  // namespace PlaybackSpeed

// One video window of a remote page.
struct PlaybackWindowState {
    std::int32_t nState = PlaybackState::Idle;
    std::int32_t nChannel = 0;
    std::int32_t nRecordId = 0;   // itemId of the record played (or last played)
    std::int32_t nSpeed = PlaybackSpeed::Normal;
    std::int32_t nVolume = 0;     // 0..64 pixels of the volume bar
    std::int64_t tStartAt = 0;    // time to enter the started record at, 0 none
    std::int64_t tPausedSeek = 0; // time sought in the paused record, where Play resumes; 0 none
    std::int32_t nDayIndex = -1;  // day of the query (days since 2000-01-01), -1 none
    std::int32_t nStartSeq = 0;   // sequence number of the last 502
    char szDeviceId[32] = {};
    std::int32_t bRecording = 0;
    std::int32_t bRecordRequested = 0;
    std::vector<PlaybackRecordItem> m_Records;
};

// ---- codes and texts (translation keys)
int RecordTypeKind(int recordType);
const char* RecordSourceKey(int source);     // "All", "Device", "Center"; empty for others
const char* RecordTypeKey(int recordType);   // the record list's type text
const char* RecordTypeLogKey(int recordType);  // the query log's type text; empty for others
// The speed part of the status text: " MIN" … " MAX"; for 10 a space and "single"
// (translated); empty for the frame-step mode and unknown codes.
QString SpeedText(int speed);

// ---- days
// Whole days from 2000-01-01 00:00:00 local time; -1 when not later.
int DayIndexOf(std::int64_t time);

// ---- storing one batch of a 501 reply
// The window takes the channel, the device and state 2; every record whose end is not before
// tFilter is appended with a new id; the list is rebuilt in order of start (stable), a record
// dropped when a record kept before it with the same start has the same source, type, end,
// length and name; every item gets a new id and progress 1; the day index becomes dayIndex.
void StoreRecordBatch(PlaybackWindowState& window, const RemoteRecordItem* items, int count, int channel,
                      const char* deviceId, std::int64_t tFilter, int dayIndex);
// Resets a window: no records, state 1, no current record, normal speed.
void ResetWindowState(PlaybackWindowState& window);

// ---- choosing a record; each returns an index into m_Records or -1
int FindRecordById(const PlaybackWindowState& window, int itemId);
int FindRecordByIdOrFirst(const PlaybackWindowState& window, int itemId);
// t's time of day on the date of the item's end when it began before the window's day and ends
// on it, else on the date of its start.
std::int64_t DayAdjustedTime(const PlaybackRecordItem& item, int windowDay, std::int64_t t);
// With dayAdjusted each item is compared with its day-adjusted t, else with t itself. Nothing
// is found in a window without a day index.
int FindRecordContaining(const PlaybackWindowState& window, std::int64_t t, bool dayAdjusted);
int FindRecordAtOrAfter(const PlaybackWindowState& window, std::int64_t t, bool dayAdjusted);
// The first record (in list order) containing t, or the earliest-starting record seen before it
// that begins after t when the containing one's kind is not higher; without a containing one,
// the earliest that begins after t. t becomes the result time (the adjusted t, or the start).
int FindRecordContainingOrNext(const PlaybackWindowState& window, std::int64_t& t, bool dayAdjusted);
// The smallest start (the last of equal ones); midnight of its end day when it began before the
// window's day and ends on it. False (t unchanged) for an empty list.
bool EarliestRecordStart(const PlaybackWindowState& window, std::int64_t& t);
// 0..100, truncated; 0 when no item has the id.
int PositionPercent(const PlaybackWindowState& window, int itemId, std::int64_t t);
bool TimeFromPercent(const PlaybackWindowState& window, int itemId, int percent, std::int64_t& t);
// The window's minutes of its day with their kinds (all zero without a day index).
MinuteMap BuildMinuteMap(const PlaybackWindowState& window);
