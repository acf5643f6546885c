#pragma once
// The alarm log: one text file per user, server and day in "Alarm/<user>", one line per
// alarm from its start to its confirmation. The records, the line format, the file names and
// the list of records that wait for their end or confirmation, as plain code.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// One channel linked to an alarm by its linkage rule.
struct AlarmLogLink {
    std::int32_t window = 0;  // 1..4, the id of the rule's linked channel
    char devid[32] = {};
    std::int32_t chlindex = 0;
    char devname[32] = {};
    char chlname[32] = {};
    char depname[32] = {};
    char manufacturer[64] = {};
};

// One alarm. Times are seconds since 1970, 0 = none. The search gives confirm the value 1
// for a log line without a confirmation time.
struct AlarmLogRecord {
    char devid[32] = {};
    std::int32_t channel = 0;
    char devname[32] = {};
    char chlname[32] = {};
    char depname[32] = {};
    std::int32_t type = 0;
    std::int64_t appear = 0;
    std::int64_t disappear = 0;
    std::int64_t confirm = 0;
    std::vector<AlarmLogLink> links;
};

// "devid&channel&type", the key of the pending records.
QString MakeAlarmLogKey(const char* deviceId, int channel, int type);

// Local time as "yyyy-mm-dd hh:mm:ss"; empty for 0.
QString FormatAlarmLogTime(std::int64_t time);
// The local date of a time as "yyyy-mm-dd".
QString FormatAlarmLogDate(std::int64_t time);

// The language key of a log type word (field 4), empty for a type that has none.
QString AlarmLogTypeKey(int type);

// The type text of the operation logs: the log's word, or the Telv type's name from 100 up.
QString AlarmLogTypeText(int type);
// The description of request 1034 (started) or 1035 (confirmation). A disconnection has no
// channel part, except one of a Telv server's channel when it starts.
QString AlarmLogDescription(int type, int deviceClass, int channel, const QString& deviceName,
                            const QString& channelName, bool confirmation);

// One line of the log, "\r\n" included: eleven fields joined by the two characters "/t".
QString FormatAlarmLogLine(const AlarmLogRecord& record);

// The folder "Alarm/<user>" under the program directory, and the names in it. A path whose
// 8-bit form is longer than the 255 bytes of its field is refused (empty).
QString AlarmLogFolder(const QString& user);
// The same for a user folder name as it stands on disk (already escaped, never escaped again),
// as the administrator's user list gives it.
QString AlarmLogFolderOfName(const QString& folderName);
QString AlarmLogFilePrefixOfFolder(const QString& server, const QString& folderName);
QString AlarmLogFilePath(const QString& server, const QString& user, std::int64_t appear);
QString TelvRecordFilePath(const QString& server, const QString& user);
// The start of every log file name of a server and user: "server_user_".
QString AlarmLogFilePrefix(const QString& server, const QString& user);
constexpr int kMaxAlarmLogPathBytes = 255;

// Appends one line to the record's day file (folders created). false when it was not written.
bool AppendAlarmLogRecord(const AlarmLogRecord& record, const QString& server, const QString& user);

// The user and server names of the logged-in user, taken from the login at their first use and
// kept; taken again only while one is empty.
class AlarmLogNames {
public:
    // Fills user and server; false when there is no login to ask.
    using Source = std::function<bool(QString& user, QString& server)>;
    void SetSource(Source source) { m_source = std::move(source); }
    // Takes the names when one is missing; true when both are known afterwards.
    bool Take();
    bool Known() const { return !m_user.isEmpty() && !m_server.isEmpty(); }
    const QString& User() const { return m_user; }
    const QString& Server() const { return m_server; }

private:
    Source m_source;
    QString m_user;
    QString m_server;
};

// The records of alarms that have not both ended and been confirmed, by key in arrival order,
// and the lines whose append failed, tried again at the next write and at exit.
class AlarmLogBook {
public:
    explicit AlarmLogBook(AlarmLogNames& names) : m_names(names) {}

    // Mode 0: a new pending record.
    void Start(const AlarmLogRecord& record);
    // Mode 1: the oldest record of the key without an end gets it; written when complete.
    void End(const QString& key, std::int64_t time);
    // Mode 2: the record of the key that began at `began` gets its confirmation.
    void Confirm(const QString& key, std::int64_t began, std::int64_t time);
    // At exit: every pending record is written as it is (the lists stay), and the failed ones.
    void Flush();

    // A copy of one key's pending records (empty when absent).
    std::vector<AlarmLogRecord> Pending(const QString& key) const;
    const std::map<QString, std::vector<AlarmLogRecord>>& AllPending() const { return m_pending; }
    const std::vector<AlarmLogRecord>& Unwritten() const { return m_unwritten; }

    // Tests point the writer elsewhere; the default appends to the day file.
    using Writer = std::function<bool(const AlarmLogRecord&, const QString& server, const QString& user)>;
    void SetWriter(Writer writer) { m_writer = std::move(writer); }

private:
    void WriteCompleteAt(std::vector<AlarmLogRecord>& list, std::size_t index);
    void Write(const AlarmLogRecord& record);
    bool WriteOne(const AlarmLogRecord& record);
    void RetryUnwritten();

    AlarmLogNames& m_names;
    std::map<QString, std::vector<AlarmLogRecord>> m_pending;
    std::vector<AlarmLogRecord> m_unwritten;
    Writer m_writer;
};
