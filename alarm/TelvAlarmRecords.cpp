/*
 * Turns alarm payloads into records, keeps them in a table and stores that table as a counted run
 * of fixed-size binary records. BuildTelvAlarmRecord parses a payload, and TelvAlarmTable::Add
 * numbers the result and files it under a text key. Beside the records the table keeps an index of
 * unhandled alarms by server, channel, type and time text, which answers the counting and listing
 * calls. Load and Save work on byte arrays, while ReadTelvRecordFile and WriteTelvRecordFile do
 * the disk access. The encode and decode functions share one set of offsets and must change
 * together.
 */
#include "alarm/TelvAlarmRecords.h"

#include "alarm/AlarmLogRecord.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01. The
// buffer must already reach at + 4.
void PutU32(QByteArray& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[qsizetype(at) + i] = char((v >> (8 * i)) & 0xFF);
}
void PutI32(QByteArray& b, std::size_t at, std::int32_t v) { PutU32(b, at, std::uint32_t(v)); }
void PutI64(QByteArray& b, std::size_t at, std::int64_t v)
{
    PutU32(b, at, std::uint32_t(std::uint64_t(v) & 0xFFFFFFFFu));
    PutU32(b, at + 4, std::uint32_t(std::uint64_t(v) >> 32));
}
// Copies at most width - 1 characters and writes no closing zero, so it relies on the buffer
// having been zero-filled.
void PutText(QByteArray& b, std::size_t at, const char* text, std::size_t width)
{
    const std::size_t n = strnlen(text, width - 1);
    std::memcpy(b.data() + at, text, n);
}

std::uint32_t GetU32(const char* p, std::size_t at)
{
    std::uint32_t v = 0;
    // Starts at the highest byte, the reverse of PutU32. The unsigned cast stops a byte such as
    // 0xFF from being sign-extended over the bits already gathered.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(p[at + std::size_t(i)]);
    return v;
}
std::int32_t GetI32(const char* p, std::size_t at) { return std::int32_t(GetU32(p, at)); }
std::int64_t GetI64(const char* p, std::size_t at)
{
    return std::int64_t(std::uint64_t(GetU32(p, at)) | (std::uint64_t(GetU32(p, at + 4)) << 32));
}
// Copies at most `max` characters, stopping at a zero, into a zeroed field.
void GetText(char* field, std::size_t width, const char* p, std::size_t at, std::size_t max)
{
    std::memset(field, 0, width);
    // The limit of width - 1 leaves the last zero of the cleared field in place, so the result is
    // terminated even when the source has no zero.
    const std::size_t n = strnlen(p + at, std::min(max, width - 1));
    std::memcpy(field, p + at, n);
}

// Byte offsets inside a stored record. Each region takes 16 bytes, so the 1024 bytes from 2212 to
// 3236 have room for 64. Moving any offset makes existing files unreadable.
constexpr std::size_t kTargets = 8;
constexpr std::size_t kTime = 2128;
constexpr std::size_t kTimeText = 2136;
constexpr std::size_t kType = 2200;
constexpr std::size_t kHandled = 2204;
constexpr std::size_t kRegionCount = 2208;
constexpr std::size_t kRegions = 2212;
constexpr std::size_t kWord4 = 3236;
constexpr std::size_t kDevid = 3240;
constexpr std::size_t kChannel = 3272;
constexpr std::size_t kSeq = 3276;

}  // namespace

QByteArray EncodeTelvAlarmTarget(const TelvAlarmTarget& t)
{
    QByteArray b(qsizetype(kTelvAlarmTargetSize), '\0');
    PutI32(b, 0, t.id);
    std::uint32_t bits = 0;
    // The float is stored as its bit pattern, so it comes back exactly as it was.
    std::memcpy(&bits, &t.number, 4);
    PutU32(b, 4, bits);
    b[8] = char(t.flag);
    PutText(b, 9, t.text1, sizeof t.text1);
    PutText(b, 40, t.text2, sizeof t.text2);
    PutText(b, 72, t.text3, sizeof t.text3);
    PutText(b, 104, t.text4, sizeof t.text4);
    PutText(b, 168, t.text5, sizeof t.text5);
    return b;
}

// Reads from p without a length check; the caller must supply a full kTelvAlarmTargetSize bytes.
TelvAlarmTarget DecodeTelvAlarmTarget(const char* p)
{
    TelvAlarmTarget t;
    t.id = GetI32(p, 0);
    const std::uint32_t bits = GetU32(p, 4);
    std::memcpy(&t.number, &bits, 4);
    t.flag = std::uint8_t(p[8]);
    GetText(t.text1, sizeof t.text1, p, 9, 30);
    GetText(t.text2, sizeof t.text2, p, 40, 31);
    GetText(t.text3, sizeof t.text3, p, 72, 31);
    GetText(t.text4, sizeof t.text4, p, 104, 63);
    GetText(t.text5, sizeof t.text5, p, 168, 255);
    return t;
}

QByteArray EncodeTelvAlarmRecord(const TelvAlarmRecord& r)
{
    QByteArray b(qsizetype(kTelvAlarmRecordSize), '\0');
    PutI32(b, 0, r.word12);
    PutI32(b, 4, r.targetCount);
    // Every slot is written, used or not, which keeps the later fields at fixed offsets. Each
    // replacement has the length of what it replaces, so the buffer does not shift.
    for (int k = 0; k < kTelvMaxTargets; ++k)
        b.replace(qsizetype(kTargets + std::size_t(k) * kTelvAlarmTargetSize), qsizetype(kTelvAlarmTargetSize),
                  EncodeTelvAlarmTarget(r.targets[k]));
    PutI64(b, kTime, r.time);
    PutText(b, kTimeText, r.timeText, sizeof r.timeText);
    PutI32(b, kType, r.type);
    PutI32(b, kHandled, r.handled);
    PutI32(b, kRegionCount, r.regionCount);
    for (int k = 0; k < kTelvMaxRegions; ++k) {
        for (int i = 0; i < 4; ++i)
            PutI32(b, kRegions + std::size_t(k) * 16 + std::size_t(i) * 4, r.regions[k].v[i]);
    }
    PutI32(b, kWord4, r.word4);
    PutText(b, kDevid, r.devid, sizeof r.devid);
    PutI32(b, kChannel, r.channel);
    PutI32(b, kSeq, r.seq);
    return b;
}

// Needs kTelvAlarmRecordSize readable bytes at p. The counts are taken as stored, without a range
// check, so code that loops over targets must clamp targetCount first, as BuildTelvAlarmLog does.
TelvAlarmRecord DecodeTelvAlarmRecord(const char* p)
{
    TelvAlarmRecord r;
    r.word12 = GetI32(p, 0);
    r.targetCount = GetI32(p, 4);
    for (int k = 0; k < kTelvMaxTargets; ++k)
        r.targets[k] = DecodeTelvAlarmTarget(p + kTargets + std::size_t(k) * kTelvAlarmTargetSize);
    r.time = GetI64(p, kTime);
    GetText(r.timeText, sizeof r.timeText, p, kTimeText, 31);
    r.type = GetI32(p, kType);
    r.handled = GetI32(p, kHandled);
    r.regionCount = GetI32(p, kRegionCount);
    for (int k = 0; k < kTelvMaxRegions; ++k) {
        for (int i = 0; i < 4; ++i)
            r.regions[k].v[i] = GetI32(p, kRegions + std::size_t(k) * 16 + std::size_t(i) * 4);
    }
    r.word4 = GetI32(p, kWord4);
    GetText(r.devid, sizeof r.devid, p, kDevid, 31);
    r.channel = GetI32(p, kChannel);
    r.seq = GetI32(p, kSeq);
    return r;
}

std::optional<TelvAlarmRecord> BuildTelvAlarmRecord(const char* payload, std::size_t size, const char* deviceId,
                                                    int channel, int type, std::int64_t time)
{
    namespace P = TelvAlarmPayload;
    // This one size check covers the fixed offsets read below; a longer payload is accepted and
    // its tail ignored.
    if (!payload || size < P::kSize)
        return std::nullopt;
    TelvAlarmRecord r;
    CopyTextToField(r.devid, sizeof r.devid, QByteArray(deviceId ? deviceId : ""));
    r.channel = channel;
    r.type = type;
    r.time = time;
    r.word12 = GetI32(payload, P::kWord12);
    r.word4 = GetI32(payload, P::kWord4);
    CopyTextToField(r.timeText, sizeof r.timeText, WideToAnsi(FormatAlarmLogTime(time)));
    for (int k = 0; k < P::kBlocks; ++k) {
        const std::size_t block = P::kFirstBlock + std::size_t(k) * P::kBlockSize;
        const std::int32_t h0 = GetI32(payload, block), h1 = GetI32(payload, block + 4);
        const std::int32_t h2 = GetI32(payload, block + 8), h3 = GetI32(payload, block + 12);
        // A block with an all-zero header is skipped together with its items, and the scan goes
        // on, since later blocks may be filled.
        if (h0 == 0 && h1 == 0 && h2 == 0 && h3 == 0)
            continue;
        // The header words are reordered: 10, 20, 30, 40 is stored as 30, 10, 40, 20. Once the
        // regions are full, further blocks still contribute their targets.
        if (r.regionCount < kTelvMaxRegions)
            r.regions[r.regionCount++] = TelvAlarmRegion{{h2, h0, h3, h1}};
        for (int i = 0; i < P::kItems; ++i) {
            const std::size_t item = block + P::kBlockHeader + std::size_t(i) * P::kItemSize;
            // An id of 0 marks an empty item. Filled items beyond kTelvMaxTargets are dropped, so
            // targetCount stays a valid bound for the array.
            if (GetI32(payload, item) == 0 || r.targetCount >= kTelvMaxTargets)
                continue;
            TelvAlarmTarget& t = r.targets[r.targetCount++];
            t.id = GetI32(payload, item);
            // Here the payload holds an integer and its value is converted, unlike the stored
            // record, where the float's bits are copied.
            t.number = float(GetI32(payload, item + 4));
            t.flag = std::uint8_t(payload[item + 44]);
            GetText(t.text1, sizeof t.text1, payload, item + 8, 30);
            GetText(t.text2, sizeof t.text2, payload, item + 81, 31);
            GetText(t.text3, sizeof t.text3, payload, item + 81, 31);
            GetText(t.text4, sizeof t.text4, payload, item + 370, 63);
            GetText(t.text5, sizeof t.text5, payload, item + 114, 254);
        }
    }
    return r;
}

// Device "A1", channel 2 and seq 5 give "A1|2|5". A null device id counts as empty text.
QString MakeTelvRecordKey(const char* deviceId, int channel, int seq)
{
    return QStringLiteral("%1|%2|%3").arg(AnsiToWide(deviceId ? deviceId : "")).arg(channel).arg(seq);
}

LogicCommand BuildTelvAlarmLog(const TelvAlarmRecord& r, const QString& typeName, const QString& serverName,
                               const QString& channelName, const std::function<QString(const QString&)>& translate)
{
    LogicCommand c{};
    c.code = LogicReq::LogTelvAlarm;
    c.param1 = r.channel;
    c.param2 = r.type;
    c.payload = DWORD(r.word12);
    c.param3 = r.word4;
    c.value1 = r.time;
    // The length is bounded by the field, so a devid without a closing zero is not read past its
    // end.
    CopyTextToField(c.deviceId, sizeof c.deviceId, QByteArray(r.devid, int(strnlen(r.devid, sizeof r.devid))));
    QStringList ids;
    // The count may come from a file, so it is clamped before it indexes the array. Targets 3 and
    // 7 give the text "3,7".
    const int used = std::clamp(r.targetCount, 0, kTelvMaxTargets);
    for (int k = 0; k < used; ++k)
        ids << QString::number(r.targets[k].id);
    CopyTextToField(c.text2, sizeof c.text2, ids.join(QLatin1Char(',')));
    const QString description = typeName + QLatin1Char(' ') + translate(QStringLiteral("Device")) + QLatin1Char(':')
                              + serverName + QLatin1Char(' ') + translate(QStringLiteral("Channel"))
                              + QLatin1Char(':') + channelName;
    // The text is encoded as UTF-8 and the code page is passed along, so the copy treats the bytes
    // as UTF-8.
    CopyTextToField(c.logText, sizeof c.logText, description.toUtf8(), CP_UTF8);
    return c;
}

// The current size serves as the next seq. That stays unique because records are removed only by
// Load, which clears the table and renumbers from 0. The caller's own seq is overwritten, and the
// returned key is what Find expects.
QString TelvAlarmTable::Add(TelvAlarmRecord record)
{
    const int seq = int(m_records.size());
    record.seq = seq;
    const QString key = MakeTelvRecordKey(record.devid, record.channel, seq);
    m_records[key] = record;
    Index(record, seq);
    return key;
}

// Handled alarms stay in m_records but never enter the index, so they are neither counted nor
// listed. The time text is the innermost key: a second open alarm with the same server, channel,
// type and text replaces the seq of the first.
void TelvAlarmTable::Index(const TelvAlarmRecord& record, int seq)
{
    if (record.handled != 0)
        return;
    m_index[AnsiToWide(FieldBytes(record.devid, sizeof record.devid))][record.channel][record.type]
           [AnsiToWide(FieldBytes(record.timeText, sizeof record.timeText))] = seq;
}

// Replaces the table with the file's records. Only the first call carries over what was already in
// memory; a later one discards it. A file of fewer than 4 bytes counts as holding no records.
void TelvAlarmTable::Load(const QByteArray& file, std::int64_t now)
{
    // Alarms of this run that came before the load keep their place after the file's records.
    std::vector<TelvAlarmRecord> early;
    if (!m_loaded) {
        for (const auto& entry : m_records)
            early.push_back(entry.second);
    }
    // The table is not walked in order of arrival, so the sort by seq restores that order before
    // the records are added again.
    std::sort(early.begin(), early.end(),
              [](const TelvAlarmRecord& a, const TelvAlarmRecord& b) { return a.seq < b.seq; });
    m_records.clear();
    m_index.clear();
    m_loaded = true;

    if (file.size() >= 4) {
        const std::int64_t stated = GetI32(file.constData(), 0);
        const std::int64_t fits = (file.size() - 4) / qsizetype(kTelvAlarmRecordSize);
        // The stated count is limited to the whole records present: a count of 10 with room for
        // two and a half gives 2, and a negative count gives 0.
        const std::int64_t count = std::clamp<std::int64_t>(stated, 0, fits);
        int kept = 0;
        for (std::int64_t i = 0; i < count; ++i) {
            const TelvAlarmRecord r = DecodeTelvAlarmRecord(file.constData() + 4 + i * qsizetype(kTelvAlarmRecordSize));
            // Days of age; a time so far from now that the difference overflows is far older
            // (or far newer) than a week.
            std::int64_t age = 0;
            // Whole days are compared, so an age of 691199 seconds is 7 days and stays, while
            // 691200 is 8 and goes. A time in the future gives a negative age and stays.
            if (__builtin_sub_overflow(now, r.time, &age) ? r.time < now : age / 86400 > 7)
                continue;
            // Keys are numbered by kept, not by position in the file, so dropped records leave no
            // gaps and the table size is again the next free number for Add.
            m_records[MakeTelvRecordKey(r.devid, r.channel, kept)] = r;
            Index(r, kept);
            ++kept;
        }
    }
    // Add gives these records new numbers after the file's, so keys handed out before the load no
    // longer hold.
    for (const TelvAlarmRecord& r : early)
        Add(r);
}

// Writes handled and open records alike, after a 4-byte count. The index is not stored, since Load
// rebuilds it.
QByteArray TelvAlarmTable::Save() const
{
    QByteArray out(4, '\0');
    PutI32(out, 0, std::int32_t(m_records.size()));
    out.reserve(4 + qsizetype(m_records.size() * kTelvAlarmRecordSize));
    for (const auto& entry : m_records)
        out += EncodeTelvAlarmRecord(entry.second);
    return out;
}

// The pointer leads into the table itself and must not be kept across a Load, which clears it.
const TelvAlarmRecord* TelvAlarmTable::Find(const QString& key) const
{
    const auto it = m_records.find(key);
    return it == m_records.end() ? nullptr : &it->second;
}

// Passing -1 for both channel and type totals the whole server. A single -1 is looked up as an
// ordinary value. What is counted is index entries, that is, distinct time texts within each
// channel and type.
int TelvAlarmTable::CountOpenAlarms(const QString& deviceId, int channel, int type) const
{
    const auto server = m_index.find(deviceId);
    if (server == m_index.end())
        return 0;
    if (channel == -1 && type == -1) {
        int count = 0;
        for (const auto& ch : server->second) {
            for (const auto& t : ch.second)
                count += int(t.second.size());
        }
        return count;
    }
    const auto ch = server->second.find(channel);
    if (ch == server->second.end())
        return 0;
    const auto t = ch->second.find(type);
    return t == ch->second.end() ? 0 : int(t->second.size());
}

// Each row pairs a time text with its seq. An unknown server, channel or type gives an empty list,
// and -1 has no special meaning here.
std::vector<TelvAlarmListEntry> TelvAlarmTable::ListOf(const QString& deviceId, int channel, int type) const
{
    std::vector<TelvAlarmListEntry> rows;
    const auto server = m_index.find(deviceId);
    if (server == m_index.end())
        return rows;
    const auto ch = server->second.find(channel);
    if (ch == server->second.end())
        return rows;
    const auto t = ch->second.find(type);
    if (t == ch->second.end())
        return rows;
    for (const auto& entry : t->second)
        rows.push_back({entry.first, entry.second});
    return rows;
}

// Creates the folder and the file when they are missing, so a first run succeeds with empty bytes.
// On false, bytes is empty too.
bool ReadTelvRecordFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))  // an empty file when it is missing
        return false;
    // Checked before anything is read, so an oversized file never reaches memory.
    if (file.size() > kTelvRecordFileMaxBytes)
        return false;
    // The count, then no more than the records it names (a shorter file gives what it holds).
    bytes = file.read(4);
    if (bytes.size() < 4)
        return true;
    const std::int64_t count = std::max<std::int64_t>(GetI32(bytes.constData(), 0), 0);
    // The product is formed in 64 bits, so a large count cannot overflow it, and the rest of the
    // file caps the read.
    bytes += file.read(std::min<std::int64_t>(count * std::int64_t(kTelvAlarmRecordSize), file.size() - 4));
    return true;
}

bool WriteTelvRecordFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A write that takes fewer bytes than given counts as failure.
    return file.write(bytes) == bytes.size();
}

// Returns 1 or -1, not a position; both are nonzero, so test for the value. The first match wins,
// and out is left untouched when nothing matches.
int FindRecordItemAtTime(const std::vector<PlaybackRecordItem>& items, std::int64_t t, PlaybackRecordItem* out)
{
    for (const PlaybackRecordItem& item : items) {
        // The record's times are unsigned 32-bit seconds.
        const std::int64_t start = std::int64_t(std::uint32_t(item.record.startTime));
        const std::int64_t end = std::int64_t(std::uint32_t(item.record.endTime));
        // Both ends belong to the item, so where one ends at the second the next starts, the
        // earlier in the list is chosen.
        if (start <= t && t <= end) {
            if (out)
                *out = item;
            return 1;
        }
    }
    return -1;
}
