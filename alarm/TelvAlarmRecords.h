#pragma once
// The alarms of the intelligent-analysis (Telv) servers: the fixed records kept for a week in
// "Alarm/<user>/<server>_<user>.telv", the table of the run, its index by server, channel,
// type and time, and the operation-log request 1041 of a new alarm.

#include "platform/logicapi/LogicRecords.h"
#include "playback/PlaybackRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

constexpr std::size_t kTelvAlarmTargetSize = 424;
constexpr std::size_t kTelvAlarmRecordSize = 3288;
constexpr int kTelvMaxTargets = 5;
constexpr int kTelvMaxRegions = 5;

struct TelvAlarmTarget {
    std::int32_t id = 0;
    float number = 0;
    std::uint8_t flag = 0;
    char text1[31] = {};
    char text2[32] = {};
    char text3[32] = {};
    char text4[64] = {};
    char text5[256] = {};
};

struct TelvAlarmRegion {
    std::int32_t v[4] = {};
};

struct TelvAlarmRecord {
    std::int32_t word12 = 0;
    std::int32_t targetCount = 0;
    TelvAlarmTarget targets[kTelvMaxTargets];
    std::int64_t time = 0;
    char timeText[32] = {};
    std::int32_t type = 0;
    std::int32_t handled = 0;
    std::int32_t regionCount = 0;
    TelvAlarmRegion regions[kTelvMaxRegions];
    std::int32_t word4 = 0;
    char devid[32] = {};
    std::int32_t channel = 0;
    std::int32_t seq = 0;
};

// Little-endian images; the reserved bytes are zero. Decoding needs the full size.
QByteArray EncodeTelvAlarmTarget(const TelvAlarmTarget& target);
TelvAlarmTarget DecodeTelvAlarmTarget(const char* bytes);
QByteArray EncodeTelvAlarmRecord(const TelvAlarmRecord& record);
TelvAlarmRecord DecodeTelvAlarmRecord(const char* bytes);

// The payload of notification 807: two words, then five blocks of a header and five items.
namespace TelvAlarmPayload {
constexpr std::size_t kWord4 = 4;
constexpr std::size_t kWord12 = 12;
constexpr std::size_t kFirstBlock = 288;
constexpr std::size_t kBlockSize = 10396;
constexpr std::size_t kBlockHeader = 16;
constexpr std::size_t kItemSize = 2076;
constexpr int kBlocks = 5;
constexpr int kItems = 5;
constexpr std::size_t kSize = kFirstBlock + kBlocks * kBlockSize;
}  // namespace TelvAlarmPayload

// A new record from a payload; empty when the payload is shorter than its layout.
std::optional<TelvAlarmRecord> BuildTelvAlarmRecord(const char* payload, std::size_t size, const char* deviceId,
                                                    int channel, int type, std::int64_t time);

// "server|channel|seq".
QString MakeTelvRecordKey(const char* deviceId, int channel, int seq);

// Request 1041 of a record; names as the device panel gives them.
LogicCommand BuildTelvAlarmLog(const TelvAlarmRecord& record, const QString& typeName, const QString& serverName,
                               const QString& channelName, const std::function<QString(const QString&)>& translate);

// One row of the Telv alarm list window.
struct TelvAlarmListEntry {
    QString timeText;
    int seq = 0;
};

// The records of the run and their index.
class TelvAlarmTable {
public:
    // A new alarm of the run; the key of its record.
    QString Add(TelvAlarmRecord record);
    // The records of a file image, read after a login: records older than seven days are
    // dropped, the kept ones numbered from 0; alarms of the run that came before the first load
    // are kept after them.
    void Load(const QByteArray& file, std::int64_t now);
    bool Loaded() const { return m_loaded; }
    // The file image: the count, then the records in key order.
    QByteArray Save() const;

    bool Contains(const QString& key) const { return m_records.count(key) != 0; }
    const TelvAlarmRecord* Find(const QString& key) const;
    std::size_t Size() const { return m_records.size(); }
    // Channel and type -1: every entry of the server; otherwise that channel and type.
    int CountOpenAlarms(const QString& deviceId, int channel, int type) const;
    // The entries of one channel and type in time-text order.
    std::vector<TelvAlarmListEntry> ListOf(const QString& deviceId, int channel, int type) const;

private:
    void Index(const TelvAlarmRecord& record, int seq);

    std::map<QString, TelvAlarmRecord> m_records;
    std::map<QString, std::map<int, std::map<int, std::map<QString, int>>>> m_index;
    bool m_loaded = false;
};

// A record file larger than this (about 40,000 records) is not read.
constexpr std::int64_t kTelvRecordFileMaxBytes = 128 * 1024 * 1024;
// The file of the table (folders created): its count and at most the records the count
// names. False when it cannot be opened or is larger than kTelvRecordFileMaxBytes; it is then
// not read, and the table is not loaded, so the file is never written over.
bool ReadTelvRecordFile(const QString& path, QByteArray& bytes);
bool WriteTelvRecordFile(const QString& path, const QByteArray& bytes);

// The recording that holds a moment: 1 and a copy of the first item, in order, whose record
// runs from its start to its end time (both taken in) over t, -1 when none does.
int FindRecordItemAtTime(const std::vector<PlaybackRecordItem>& items, std::int64_t t, PlaybackRecordItem* out);
