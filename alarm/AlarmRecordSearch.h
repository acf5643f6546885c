#pragma once
// The alarm record search as plain code: the query, reading one log line back, the filters of
// the records still pending, the ordered result map and the texts of a result row.

#include "alarm/AlarmLogRecord.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

// Subject kinds of the search.
enum AlarmSearchSubject {
    kSearchNone = -1,
    kSearchDepartment = 0,
    kSearchDevice = 1,
    kSearchIpc = 2,
    kSearchChannel = 3,
    kSearchHost = 4,
    kSearchZone = 5,
    kSearchInput = 6,
};

struct AlarmSearchQuery {
    int subjectKind = kSearchNone;
    QByteArray subjectId;
    int subjectNumber = 0;
    int stateFilter = 0;  // 0 unconfirmed, 1 confirmed
    int typeFilter = 0;   // alarm type, 0 every type
    QString alarmFolder;
    QString filePrefix;
    std::int64_t begin = 0;
    std::int64_t end = 0;
    std::set<QByteArray> departmentDeviceIds;
    std::set<QByteArray> departmentHostIds;
};

// The type words a log line may hold, each with its type: the words of every language file
// and the keys themselves, so a file written under the other interface language still parses.
using AlarmTypeWords = std::vector<std::pair<QString, int>>;
AlarmTypeWords LoadAlarmTypeWords();
// The words of one translation (tests; LoadAlarmTypeWords joins them).
void AddAlarmTypeWords(AlarmTypeWords& words, const std::function<QString(const QString&)>& translate);

// The longest line the parser reads, in characters.
constexpr int kMaxAlarmLogLineChars = 1023;

// The fields of a log line that are read; a line may hold fewer (those it lacks read as empty)
// or more (the later ones are not read).
constexpr int kAlarmLogFields = 11;

// A line (8-bit, without its end) read back as a record; empty when the line holds no "/t" or
// starts with one, has no valid appear time within the query's span, or a filter drops it.
std::optional<AlarmLogRecord> ParseAlarmRecordLine(const QByteArray& line, const AlarmSearchQuery& query,
                                                   const AlarmTypeWords& words);
// The same for a line already converted from the ANSI code page.
std::optional<AlarmLogRecord> ParseAlarmRecordText(const QString& text, const AlarmSearchQuery& query,
                                                   const AlarmTypeWords& words);

// The line reader of one search: the query and type words prepared once. A line of plain ASCII
// (what the log writes for ordinary names) is read in place, without conversions; any other
// goes through the text reader, with the same result.
class AlarmLineParser {
public:
    AlarmLineParser(const AlarmSearchQuery& query, const AlarmTypeWords& words);
    std::optional<AlarmLogRecord> Parse(std::string_view line) const;

private:
    int TypeOfAsciiWord(std::string_view word) const;

    const AlarmSearchQuery& m_query;
    const AlarmTypeWords& m_words;
    std::vector<std::pair<QByteArray, int>> m_asciiWords;  // the ASCII words, in their order
};

// Parses a time "yyyy-mm-dd hh:mm:ss" (local); false for anything else.
bool ParseAlarmLogTime(const QString& text, std::int64_t& time);

// Whether a file name is a log file of the query's day: it starts with the prefix and the part
// between its last "_" and its last "." is the day.
bool IsAlarmLogFileOfDay(const QString& fileName, const QString& prefix, const QString& day);

// Whether a pending record passes the state and time filters.
bool PendingRecordMatches(const AlarmLogRecord& record, const AlarmSearchQuery& query);

// The pending keys asked for a subject: (id, channel, type). Counts of channels, inputs and
// zones come from the organisation store through the lookup; a missing node gives nothing.
struct AlarmSubjectCounts {
    bool found = false;
    int channels = 0;
    int inputs = 0;
    int zones = 0;
};
struct PendingKey {
    QByteArray id;
    int channel = 0;
    int type = 0;
    bool operator==(const PendingKey&) const = default;
};
using SubjectCountLookup = std::function<AlarmSubjectCounts(const QByteArray& id, bool host)>;
std::vector<PendingKey> PendingKeysOfQuery(const AlarmSearchQuery& query, const SubjectCountLookup& lookup);

// Results in appear-time order: key "appear_devid_channel_type_n" with the smallest free n.
// Records enter only through InsertAlarmResult, which keeps the next n of every stem beside
// the map, so many records of one second, device, channel and type cost no more than as many
// distinct ones.
class AlarmResultMap {
public:
    using Records = std::map<QString, AlarmLogRecord>;
    using const_iterator = Records::const_iterator;
    using const_reverse_iterator = Records::const_reverse_iterator;

    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }
    const_reverse_iterator rbegin() const { return m_records.rbegin(); }
    const_reverse_iterator rend() const { return m_records.rend(); }
    const_iterator find(const QString& key) const { return m_records.find(key); }
    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    void clear();
    void swap(AlarmResultMap& other) noexcept;
    // The record under the next free key of its stem; returns the key.
    QString Insert(const AlarmLogRecord& record);
    QString Insert(AlarmLogRecord&& record);

private:
    QString NextKey(const AlarmLogRecord& record);

    Records m_records;
    QHash<QString, int> m_nextCounter;  // by key stem (the key without its n)
};
QString InsertAlarmResult(AlarmResultMap& results, const AlarmLogRecord& record);
QString InsertAlarmResult(AlarmResultMap& results, AlarmLogRecord&& record);

// The translated words of the result rows, looked up once per listing.
struct AlarmRowWords {
    QString alarm, device, channel, discon, noConfirm, exit, confirmed;
    QString types[9];  // by type code 1..8; empty for codes without a word
    static AlarmRowWords Load();
};

// Texts of a result row.
QString AlarmResultDescription(const AlarmLogRecord& record, const AlarmRowWords& words = AlarmRowWords::Load());
QString AlarmResultState(const AlarmLogRecord& record, const AlarmRowWords& words = AlarmRowWords::Load());
QString AlarmResultConfirmTime(const AlarmLogRecord& record);
// The DisappearTime cell: any end time (before 1970 included); empty without one.
QString AlarmResultDisappearTime(const AlarmLogRecord& record);
// Whether a record's confirm value is one of the search's markers (0 pending, 1 a log line
// without a valid confirmation time) rather than a time: a confirmation before 1970 is a
// time too. A log line whose confirmation falls on a marker's second reads as having none.
constexpr bool IsConfirmMarker(std::int64_t confirm) { return confirm == 0 || confirm == 1; }
