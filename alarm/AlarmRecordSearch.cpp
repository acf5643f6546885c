/*
 * Reads alarm log lines into records, keeps those that match a search, and turns records into
 * result keys and row texts. AlarmLineParser reads a plain ASCII line on its bytes and passes
 * other lines, once decoded, to ParseAlarmRecordText. Both readers apply the same filters in the
 * same order, so a rule changed in one has to change in the other. The type words must be loaded
 * before parsing. PendingKeysOfQuery lists keys from the same query, and PendingRecordMatches
 * tests a record against its state and time range. AlarmResultMap stores records under keys built
 * from their contents.
 */
#include "alarm/AlarmRecordSearch.h"

#include "core/InitLanguage.h"
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

const int kLogTypes[] = {1, 2, 3, 4, 7, 8};

// "name(id)": the id is taken from the last "(" and the first ")" after it.
bool SplitNameAndId(const QString& field, QString& name, QString& inner)
{
    // Taking the last bracket keeps brackets that belong to a name: "Gate(2)(cam1)" gives the name
    // "Gate(2)" and the id "cam1".
    const qsizetype open = field.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return false;
    const qsizetype close = field.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0)
        return false;
    name = field.left(open);
    inner = field.mid(open + 1, close - open - 1);
    return !name.isEmpty() || !inner.isEmpty();
}

void Store(char* field, std::size_t width, const QString& text) { CopyTextToField(field, width, text); }

bool ParseNumber(const QString& text, int& value)
{
    if (text.isEmpty())
        return false;
    // toInt would also accept a sign and surrounding spaces, so the digits are checked first; it
    // still rejects a value too large for an int, such as 2147483648.
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

int TypeOfWord(const QString& word, const AlarmTypeWords& words)
{
    if (word.isEmpty())
        return 0;
    for (const auto& entry : words) {
        if (entry.first == word)
            return entry.second;
    }
    return 0;
}

// Tells whether a logged device id belongs to the query's subject. A department matches through
// either of its two id sets; the other kinds need the id itself.
bool SubjectIdMatches(const QByteArray& devid, const AlarmSearchQuery& q)
{
    if (q.subjectKind == kSearchDepartment)
        return q.departmentDeviceIds.count(devid) || q.departmentHostIds.count(devid);
    return devid == q.subjectId;
}

// Reads one linked-window field such as "Cam1(id1)&Gate(3)&Yard&Maker" and adds a link with the
// device, channel index 3, the department and the manufacturer. A field without "&", or starting
// with one, adds none, so a link's place in the list does not tell its window; link.window does.
void ReadLink(const QString& field, int window, AlarmLogRecord& record)
{
    if (!field.contains(QLatin1Char('&')) || field.startsWith(QLatin1Char('&')))
        return;
    const QStringList parts = field.split(QLatin1Char('&'));
    AlarmLogLink link;
    link.window = window;
    QString name, inner;
    // A sub-field is read only when an "&" follows it, the last one (the manufacturer) aside.
    if (parts.size() > 1 && SplitNameAndId(parts[0], name, inner)) {
        Store(link.devname, sizeof link.devname, name);
        Store(link.devid, sizeof link.devid, inner);
    }
    if (parts.size() > 2 && SplitNameAndId(parts[1], name, inner)) {
        Store(link.chlname, sizeof link.chlname, name);
        int number = 0;
        if (ParseNumber(inner, number))
            link.chlindex = number;
    }
    if (parts.size() > 3)
        Store(link.depname, sizeof link.depname, parts[2]);
    if (parts.size() == 4)
        Store(link.manufacturer, sizeof link.manufacturer, parts[3]);
    record.links.push_back(link);
}

QString Tr(const char* key) { return TranslateText(QString::fromLatin1(key)); }

}  // namespace

// Adds one wording of the log types to the list. A word already there keeps its first type, so
// wordings added earlier win; empty words are skipped.
void AddAlarmTypeWords(AlarmTypeWords& words, const std::function<QString(const QString&)>& translate)
{
    for (int type : kLogTypes) {
        const QString word = translate(AlarmLogTypeKey(type));
        if (!word.isEmpty() && TypeOfWord(word, words) == 0)
            words.emplace_back(word, type);
    }
}

// Collects the words in order of precedence: the current translation, the bare keys, then the
// English and Chinese language files. A line logged in one of these wordings is thus recognised
// whichever language is current.
AlarmTypeWords LoadAlarmTypeWords()
{
    AlarmTypeWords words;
    AddAlarmTypeWords(words, [](const QString& key) { return TranslateText(key); });
    AddAlarmTypeWords(words, [](const QString& key) { return key; });
    for (const char* language : {"English", "Chinese"}) {
        const QString file = AppPath(QStringLiteral("Language/%1.ini").arg(QLatin1String(language)));
        AddAlarmTypeWords(words, [&file](const QString& key) {
            return GetPrivateProfileString(QStringLiteral("String"), key, QString(), file);
        });
    }
    return words;
}

namespace {
bool TimeOfParts(const int v[6], std::int64_t& time);
}  // namespace

// Reads "year-month-day hour:minute:second" as local time into seconds. The numbers need no
// padding, but an extra space or a sign fails the parse; time is written only on success.
bool ParseAlarmLogTime(const QString& text, std::int64_t& time)
{
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space < 0)
        return false;
    const QStringList date = text.left(space).split(QLatin1Char('-'));
    const QStringList clock = text.mid(space + 1).split(QLatin1Char(':'));
    if (date.size() != 3 || clock.size() != 3)
        return false;
    int v[6] = {};
    for (int i = 0; i < 6; ++i) {
        if (!ParseNumber(i < 3 ? date[i] : clock[i - 3], v[i]))
            return false;
    }
    return TimeOfParts(v, time);
}

namespace {

bool TimeOfParts(const int v[6], std::int64_t& time)
{
    // The clock parts have no lower bound here because both number readers accept digits only, so
    // none of them can be negative.
    if (v[0] < 1900 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] > 23 || v[4] > 59 || v[5] > 59)
        return false;
    // A file holds many times of one day: the local start of each hour is converted once
    // (zone changes fall on whole hours).
    thread_local int cachedHour[4] = {-1, -1, -1, -1};
    thread_local std::time_t cachedStart = 0;
    if (cachedHour[0] != v[0] || cachedHour[1] != v[1] || cachedHour[2] != v[2] || cachedHour[3] != v[3]) {
        std::tm parts{};
        parts.tm_year = v[0] - 1900;
        parts.tm_mon = v[1] - 1;
        parts.tm_mday = v[2];
        parts.tm_hour = v[3];
        parts.tm_isdst = -1;
        const std::time_t t = std::mktime(&parts);
        if (t == static_cast<std::time_t>(-1))
            return false;
        // The cache changes only after a successful conversion, so an hour that failed is tried
        // again and not served from it.
        std::copy(v, v + 4, cachedHour);
        cachedStart = t;
    }
    // For 14:20:30 this adds 20 * 60 + 30 = 1230 seconds to the start of 14:00.
    time = static_cast<std::int64_t>(cachedStart) + v[4] * 60 + v[5];
    return true;
}

}  // namespace

std::optional<AlarmLogRecord> ParseAlarmRecordLine(const QByteArray& line, const AlarmSearchQuery& q,
                                                   const AlarmTypeWords& words)
{
    return AlarmLineParser(q, words).Parse(std::string_view(line.constData(), std::size_t(line.size())));
}

std::optional<AlarmLogRecord> ParseAlarmRecordText(const QString& text, const AlarmSearchQuery& q,
                                                   const AlarmTypeWords& words)
{
    // "/t" is a slash and the letter t, two characters and not a tab. A line that starts with it
    // has an empty first field and is dropped.
    if (text.isEmpty() || text.size() > kMaxAlarmLogLineChars || text.startsWith(QLatin1String("/t")))
        return std::nullopt;
    QStringList fields = text.split(QLatin1String("/t"));
    if (fields.size() < 2)
        return std::nullopt;
    // Fields 1 to 11 are read, the later ones not; a field the line lacks reads as empty.
    fields.resize(kAlarmLogFields);

    AlarmLogRecord r;
    QString name, inner;
    if (SplitNameAndId(fields[0], name, inner)) {
        Store(r.devname, sizeof r.devname, name);
        Store(r.devid, sizeof r.devid, inner);
        if (!SubjectIdMatches(FieldBytes(r.devid, sizeof r.devid), q))
            return std::nullopt;
    }
    if (SplitNameAndId(fields[1], name, inner)) {
        Store(r.chlname, sizeof r.chlname, name);
        int number = 0;
        if (ParseNumber(inner, number) || (inner.startsWith(QLatin1Char('-')) && ParseNumber(inner.mid(1), number)))
            r.channel = inner.startsWith(QLatin1Char('-')) ? -number : number;
        const bool numbered = q.subjectKind == kSearchChannel || q.subjectKind == kSearchZone
                           || q.subjectKind == kSearchInput;
        if (numbered && r.channel != q.subjectNumber)
            return std::nullopt;
    }
    r.type = TypeOfWord(fields[3], words);
    // An unknown word has type 0, which passes only when the query filters by no type.
    if (q.typeFilter != 0 && r.type != q.typeFilter)
        return std::nullopt;
    std::int64_t t = 0;
    if (ParseAlarmLogTime(fields[4], t)) {
        // This leaves before the remaining fields are parsed; the test at the end of the method
        // covers a line whose time could not be read.
        if (t < q.begin || t > q.end)
            return std::nullopt;
        r.appear = t;
    }
    if (ParseAlarmLogTime(fields[5], t))
        r.disappear = t;
    // A missing, unreadable or marker time is stored as 1, which AlarmResultState shows as not
    // confirmed. State filter 0 keeps only these lines, 1 only those with a real confirm time, and
    // other values keep both.
    if (ParseAlarmLogTime(fields[6], t) && !IsConfirmMarker(t)) {
        r.confirm = t;
        if (q.stateFilter == 0)
            return std::nullopt;
    } else {
        r.confirm = 1;
        if (q.stateFilter == 1)
            return std::nullopt;
    }
    for (int window = 1; window <= 4; ++window)
        ReadLink(fields[6 + window], window, r);
    if (r.appear == 0 || r.appear < q.begin || r.appear > q.end)
        return std::nullopt;
    return r;
}

// ---- the byte reader of plain ASCII lines: the text reader's rules, on the bytes in place

namespace {

using Bytes = std::string_view;

// Decides which reader takes a line. A zero byte counts as not plain, as does anything from 0x80
// up, where one byte need no longer be one character.
bool IsPlainAscii(Bytes line)
{
    for (char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 || b >= 0x80)
            return false;
    }
    return true;
}

bool SplitNameAndIdBytes(Bytes field, Bytes& name, Bytes& inner)
{
    const std::size_t open = field.rfind('(');
    if (open == Bytes::npos)
        return false;
    const std::size_t close = field.find(')', open + 1);
    if (close == Bytes::npos)
        return false;
    name = field.substr(0, open);
    inner = field.substr(open + 1, close - open - 1);
    return !name.empty() || !inner.empty();
}

void StoreBytes(char* field, std::size_t width, Bytes text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

// Decimal digits only, within an int.
bool ParseNumberBytes(Bytes text, int& value)
{
    if (text.empty())
        return false;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // Testing after each digit keeps the 64-bit sum far from overflow however long the digits
        // run.
        if (v > std::numeric_limits<int>::max())
            return false;
    }
    value = int(v);
    return true;
}

// Splits at every `separator` into at most N parts (the count is of all parts).
template <std::size_t N>
std::size_t SplitBytes(Bytes text, char separator, std::array<Bytes, N>& parts)
{
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        const Bytes part = text.substr(start, at == Bytes::npos ? Bytes::npos : at - start);
        if (count < N)
            parts[count] = part;
        // The count goes on past N, so a caller can tell too many parts from just enough:
        // "1-2-3-4" split into three slots returns 4 and is refused as a date. Empty text counts
        // as one empty part.
        ++count;
        if (at == Bytes::npos)
            return count;
        start = at + 1;
    }
}

bool ParseAlarmLogTimeBytes(Bytes text, std::int64_t& time)
{
    const std::size_t space = text.find(' ');
    if (space == Bytes::npos)
        return false;
    std::array<Bytes, 3> date, clock;
    if (SplitBytes(text.substr(0, space), '-', date) != 3 || SplitBytes(text.substr(space + 1), ':', clock) != 3)
        return false;
    int v[6] = {};
    for (int i = 0; i < 6; ++i) {
        if (!ParseNumberBytes(i < 3 ? date[std::size_t(i)] : clock[std::size_t(i - 3)], v[i]))
            return false;
    }
    return TimeOfParts(v, time);
}

void ReadLinkBytes(Bytes field, int window, AlarmLogRecord& record)
{
    // The order matters: an empty field has no "&", so front() is not reached on an empty view.
    if (field.find('&') == Bytes::npos || field.front() == '&')
        return;
    std::array<Bytes, 4> parts;
    const std::size_t count = SplitBytes(field, '&', parts);
    AlarmLogLink link;
    link.window = window;
    Bytes name, inner;
    if (count > 1 && SplitNameAndIdBytes(parts[0], name, inner)) {
        StoreBytes(link.devname, sizeof link.devname, name);
        StoreBytes(link.devid, sizeof link.devid, inner);
    }
    if (count > 2 && SplitNameAndIdBytes(parts[1], name, inner)) {
        StoreBytes(link.chlname, sizeof link.chlname, name);
        int number = 0;
        if (ParseNumberBytes(inner, number))
            link.chlindex = number;
    }
    if (count > 3)
        StoreBytes(link.depname, sizeof link.depname, parts[2]);
    if (count == 4)
        StoreBytes(link.manufacturer, sizeof link.manufacturer, parts[3]);
    record.links.push_back(link);
}

}  // namespace

// Keeps the ASCII words as bytes so that matching a line needs no conversion. They stay in the
// order of the full list, which preserves which type wins.
AlarmLineParser::AlarmLineParser(const AlarmSearchQuery& query, const AlarmTypeWords& words)
    : m_query(query), m_words(words)
{
    for (const auto& [word, type] : words) {
        const QByteArray bytes = word.toLatin1();
        // toLatin1 may put a "?" for a character it cannot hold, which would pass as ASCII;
        // comparing the word with its round trip keeps such words out.
        if (!word.isEmpty() && IsPlainAscii(Bytes(bytes.constData(), std::size_t(bytes.size())))
            && QString::fromLatin1(bytes) == word)
            m_asciiWords.emplace_back(bytes, type);
    }
}

int AlarmLineParser::TypeOfAsciiWord(Bytes word) const
{
    // An ASCII word equals only an ASCII entry: the first of them is the text reader's match.
    if (word.empty())
        return 0;
    for (const auto& [bytes, type] : m_asciiWords) {
        if (Bytes(bytes.constData(), std::size_t(bytes.size())) == word)
            return type;
    }
    return 0;
}

std::optional<AlarmLogRecord> AlarmLineParser::Parse(Bytes line) const
{
    // Other lines are decoded first, since length, separators and type words are judged in
    // characters; in ASCII, bytes and characters are the same.
    if (!IsPlainAscii(line))
        return ParseAlarmRecordText(AnsiToWide(QByteArray(line.data(), qsizetype(line.size()))), m_query, m_words);
    const AlarmSearchQuery& q = m_query;
    if (line.empty() || line.size() > std::size_t(kMaxAlarmLogLineChars) || line.substr(0, 2) == "/t")
        return std::nullopt;
    std::array<Bytes, kAlarmLogFields> fields;  // the later fields are not read; missing ones stay empty
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        const std::size_t at = line.find("/t", start);
        if (count < fields.size())
            fields[count] = line.substr(start, at == Bytes::npos ? Bytes::npos : at - start);
        ++count;
        if (at == Bytes::npos)
            break;
        start = at + 2;
    }
    if (count < 2)
        return std::nullopt;

    AlarmLogRecord r;
    Bytes name, inner;
    if (SplitNameAndIdBytes(fields[0], name, inner)) {
        StoreBytes(r.devname, sizeof r.devname, name);
        StoreBytes(r.devid, sizeof r.devid, inner);
        if (!SubjectIdMatches(FieldBytes(r.devid, sizeof r.devid), q))
            return std::nullopt;
    }
    if (SplitNameAndIdBytes(fields[1], name, inner)) {
        StoreBytes(r.chlname, sizeof r.chlname, name);
        int number = 0;
        const bool negative = !inner.empty() && inner.front() == '-';
        if (ParseNumberBytes(inner, number) || (negative && ParseNumberBytes(inner.substr(1), number)))
            r.channel = negative ? -number : number;
        const bool numbered = q.subjectKind == kSearchChannel || q.subjectKind == kSearchZone
                           || q.subjectKind == kSearchInput;
        if (numbered && r.channel != q.subjectNumber)
            return std::nullopt;
    }
    r.type = TypeOfAsciiWord(fields[3]);
    if (q.typeFilter != 0 && r.type != q.typeFilter)
        return std::nullopt;
    std::int64_t t = 0;
    if (ParseAlarmLogTimeBytes(fields[4], t)) {
        if (t < q.begin || t > q.end)
            return std::nullopt;
        r.appear = t;
    }
    if (ParseAlarmLogTimeBytes(fields[5], t))
        r.disappear = t;
    if (ParseAlarmLogTimeBytes(fields[6], t) && !IsConfirmMarker(t)) {
        r.confirm = t;
        if (q.stateFilter == 0)
            return std::nullopt;
    } else {
        r.confirm = 1;
        if (q.stateFilter == 1)
            return std::nullopt;
    }
    for (int window = 1; window <= 4; ++window)
        ReadLinkBytes(fields[std::size_t(6 + window)], window, r);
    if (r.appear == 0 || r.appear < q.begin || r.appear > q.end)
        return std::nullopt;
    return r;
}

// Compares the part between the last "_" and the last "." with the day: "Alarm_1_2024-03-05.txt"
// gives "2024-03-05". A name with no "_", or with no "." after it, does not match.
bool IsAlarmLogFileOfDay(const QString& fileName, const QString& prefix, const QString& day)
{
    if (!fileName.startsWith(prefix))
        return false;
    const qsizetype underscore = fileName.lastIndexOf(QLatin1Char('_'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (underscore < 0 || dot <= underscore)
        return false;
    return fileName.mid(underscore + 1, dot - underscore - 1) == day;
}

// A pending record counts as unconfirmed while confirm is 0. State filter 1 wants a nonzero value
// and any other filter wants 0; both ends of the time range are included.
bool PendingRecordMatches(const AlarmLogRecord& r, const AlarmSearchQuery& q)
{
    if ((q.stateFilter == 1) != (r.confirm != 0))
        return false;
    return r.appear >= q.begin && r.appear <= q.end;
}

namespace {

// The numbers run from 0 to count - 1, so a count of 0 or less adds no key.
void AddEvery(std::vector<PendingKey>& keys, const QByteArray& id, int count, int type)
{
    for (int n = 0; n < count; ++n)
        keys.push_back({id, n, type});
}

// A host gives one key of type 7, numbered -1, and one of type 8 for each zone. A filter for
// another type gives none, and neither does a host that the lookup does not find.
void HostKeys(std::vector<PendingKey>& keys, const QByteArray& id, int t, const SubjectCountLookup& lookup)
{
    const AlarmSubjectCounts c = lookup(id, true);
    if (!c.found)
        return;
    if (t == 0 || t == 7)
        keys.push_back({id, -1, 7});
    if (t == 0 || t == 8)
        AddEvery(keys, id, c.zones, 8);
}

// Without a type filter, a device with 4 channels and 2 inputs gives 4 * 4 + 2 + 1 = 19 keys, or
// 23 when withHostType adds type 8. Types 2 and 7 do not go by channel: 2 counts the inputs, and 7
// is a single key numbered -1.
void DeviceKeys(std::vector<PendingKey>& keys, const QByteArray& id, int t, bool withHostType,
                const SubjectCountLookup& lookup)
{
    const AlarmSubjectCounts c = lookup(id, false);
    if (!c.found)
        return;
    if (t == 0) {
        std::vector<int> types = {0, 1, 3, 4};
        if (withHostType)
            types.push_back(8);
        for (int type : types)
            AddEvery(keys, id, c.channels, type);
        AddEvery(keys, id, c.inputs, 2);
        keys.push_back({id, -1, 7});
    } else if (t == 7) {
        keys.push_back({id, -1, 7});
    } else if (t == 2) {
        AddEvery(keys, id, c.inputs, 2);
    } else {
        AddEvery(keys, id, c.channels, t);
    }
}

}  // namespace

// Turns the query into the keys of its subject. Channel, IPC, zone and input searches know their
// numbers outright, while hosts, devices and departments need the lookup for their counts. An
// unknown kind gives an empty list.
std::vector<PendingKey> PendingKeysOfQuery(const AlarmSearchQuery& q, const SubjectCountLookup& lookup)
{
    std::vector<PendingKey> keys;
    const int t = q.typeFilter;
    const QByteArray& id = q.subjectId;
    switch (q.subjectKind) {
    case kSearchChannel:
        if (t == 0) {
            for (int type : {0, 1, 2, 3, 4, 8})
                keys.push_back({id, q.subjectNumber, type});
        } else {
            keys.push_back({id, q.subjectNumber, t});
        }
        break;
    case kSearchIpc:
        if (t == 0) {
            for (int type : {0, 1, 2, 3, 4, 8})
                keys.push_back({id, 0, type});
            keys.push_back({id, -1, 7});
        } else {
            keys.push_back({id, 0, t});
        }
        break;
    case kSearchZone:
        keys.push_back({id, q.subjectNumber, 8});
        break;
    case kSearchInput:
        keys.push_back({id, q.subjectNumber, 2});
        break;
    case kSearchHost:
        HostKeys(keys, id, t, lookup);
        break;
    case kSearchDevice:
        DeviceKeys(keys, id, t, false, lookup);
        break;
    case kSearchDepartment:
        for (const QByteArray& device : q.departmentDeviceIds)
            DeviceKeys(keys, device, t, true, lookup);
        for (const QByteArray& host : q.departmentHostIds)
            HostKeys(keys, host, t, lookup);
        break;
    default:
        break;
    }
    return keys;
}

namespace {

// Builds the part of a key shared by records with the same appear time, device id, channel and
// type: the time followed by "_cam1_0_3_" for device cam1, channel 0 and type 3.
QString ResultKeyStem(const AlarmLogRecord& record)
{
    const QByteArray id = FieldBytes(record.devid, sizeof record.devid);
    const bool ascii = IsPlainAscii(Bytes(id.constData(), std::size_t(id.size())));
    QString stem = FormatAlarmLogTime(record.appear);
    stem.reserve(stem.size() + id.size() + 24);
    stem += QLatin1Char('_');
    stem += ascii ? QString::fromLatin1(id) : FieldText(record.devid, sizeof record.devid);
    stem += QLatin1Char('_');
    stem += QString::number(record.channel);
    stem += QLatin1Char('_');
    stem += QString::number(record.type);
    stem += QLatin1Char('_');
    return stem;
}

}  // namespace

void AlarmResultMap::clear()
{
    // Records and counters go together here and in swap: records left without their counters could
    // be given a key that is already taken.
    m_records.clear();
    m_nextCounter.clear();
}

void AlarmResultMap::swap(AlarmResultMap& other) noexcept
{
    m_records.swap(other.m_records);
    m_nextCounter.swap(other.m_nextCounter);
}

QString AlarmResultMap::NextKey(const AlarmLogRecord& record)
{
    const QString stem = ResultKeyStem(record);
    // A stem ends in "_" and n has no "_": a key of one stem is never a key of another, so the
    // stem's count is its smallest free n.
    int& next = m_nextCounter[stem];
    // The counter starts at 0, so three records of one stem get keys ending in 0, 1 and 2.
    return stem + QString::number(next++);
}

QString AlarmResultMap::Insert(const AlarmLogRecord& record)
{
    QString key = NextKey(record);
    // The end is a good hint while records arrive in rising time order, as the key begins with the
    // time; in another order the hint only costs speed.
    m_records.emplace_hint(m_records.end(), key, record);
    return key;
}

QString AlarmResultMap::Insert(AlarmLogRecord&& record)
{
    // The key has to be built before the record is moved from, since it is made from the record's
    // own fields.
    QString key = NextKey(record);
    m_records.emplace_hint(m_records.end(), key, std::move(record));
    return key;
}

QString InsertAlarmResult(AlarmResultMap& results, const AlarmLogRecord& record)
{
    return results.Insert(record);
}

QString InsertAlarmResult(AlarmResultMap& results, AlarmLogRecord&& record)
{
    return results.Insert(std::move(record));
}

AlarmRowWords AlarmRowWords::Load()
{
    AlarmRowWords w;
    w.alarm = Tr("Alarm");
    w.device = Tr("Device");
    w.channel = Tr("Channel");
    w.discon = Tr("Discon");
    w.noConfirm = Tr("NoConfirm");
    w.exit = Tr("Exit");
    w.confirmed = Tr("AlarmConfirm");
    // Slots 5 to 7 get no word: type 7 uses discon, and for 5 and 6 AlarmResultDescription falls
    // back to the plain alarm word.
    w.types[1] = Tr("VideoLose");
    w.types[2] = Tr("OuterAlarm");
    w.types[3] = Tr("Motion Detect");
    w.types[4] = Tr("Video Cover");
    w.types[8] = Tr("HostAlarm");
    return w;
}

namespace {

// A name field as text; plain ASCII needs no conversion.
QString NameText(const char* field, std::size_t width)
{
    std::size_t len = 0;
    bool ascii = true;
    for (; len < width && field[len] != '\0'; ++len)
        ascii = ascii && static_cast<unsigned char>(field[len]) < 0x80;
    return ascii ? QString::fromLatin1(field, qsizetype(len)) : FieldText(field, width);
}

}  // namespace

// With English words a type 3 record may read "Alarm(Motion Detect)! Device: Cam1, Channel: Gate";
// type 7 ends after the device name.
QString AlarmResultDescription(const AlarmLogRecord& r, const AlarmRowWords& w)
{
    if (r.type != 7 && (r.type < 1 || r.type > 8 || w.types[r.type].isEmpty()))
        return w.alarm;
    const QString& word = r.type == 7 ? w.discon : w.types[r.type];
    QString text;
    text.reserve(w.alarm.size() + word.size() + w.device.size() + w.channel.size() + 80);
    text += w.alarm;
    text += QLatin1Char('(');
    text += word;
    text += QLatin1String(")! ");
    text += w.device;
    text += QLatin1String(": ");
    text += NameText(r.devname, sizeof r.devname);
    if (r.type == 7)
        return text;
    text += QLatin1String(", ");
    text += w.channel;
    text += QLatin1String(": ");
    text += NameText(r.chlname, sizeof r.chlname);
    return text;
}

// A confirm of 0 reads as not confirmed, 1 as not confirmed with the exit word in brackets, and
// any other value as confirmed.
QString AlarmResultState(const AlarmLogRecord& r, const AlarmRowWords& w)
{
    if (r.confirm == 1)
        return QStringLiteral("%1(%2)").arg(w.noConfirm, w.exit);
    return r.confirm == 0 ? w.noConfirm : w.confirmed;
}

QString AlarmResultDisappearTime(const AlarmLogRecord& r)
{
    return r.disappear != 0 ? FormatAlarmLogTime(r.disappear) : QString();
}

QString AlarmResultConfirmTime(const AlarmLogRecord& r)
{
    // Marker values hold no time, so they give an empty text and not a date near the epoch.
    return IsConfirmMarker(r.confirm) ? QString() : FormatAlarmLogTime(r.confirm);
}
