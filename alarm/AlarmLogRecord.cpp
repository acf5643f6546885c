/*
 * Turns alarm records into log lines and file paths, and holds each record back until its line is
 * complete. AlarmLogBook files a new record under its device, channel and type; the end and the
 * confirmation may come in either order, and whichever completes the record takes it off the
 * pending map and sends it to the day file. A failed append puts the record on a second list,
 * which is tried again before the next write. The path needs the names kept by AlarmLogNames, so
 * the book writes no line until both user and server are known.
 */
#include "alarm/AlarmLogRecord.h"

#include "core/AlarmTypeNames.h"
#include "core/InitLanguage.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFile>

#include <ctime>

namespace {

// Two plain characters, a slash and a t, not a tab: whatever splits a line must look for the same
// pair.
const QString kSeparator = QStringLiteral("/t");

// localtime_r fills the caller's struct, so threads share no result buffer. False means the time
// has no calendar form.
bool LocalParts(std::int64_t time, std::tm& parts)
{
    const std::time_t t = static_cast<std::time_t>(time);
    return localtime_r(&t, &parts) != nullptr;
}

QString Field(const char* text, std::size_t width) { return FieldText(text, width); }

QString NameWithNumber(const QString& name, const QString& inner)
{
    return name + QLatin1Char('(') + inner + QLatin1Char(')');
}

// Four parts joined by "&", for example "Gate(D1)&Cam(3)&North&Maker". Parts without a name stay
// empty but keep their "&", so the positions do not shift.
QString LinkText(const AlarmLogLink& link)
{
    return NameWithNumber(Field(link.devname, sizeof link.devname), Field(link.devid, sizeof link.devid))
        + QLatin1Char('&')
        + NameWithNumber(Field(link.chlname, sizeof link.chlname), QString::number(link.chlindex))
        + QLatin1Char('&') + Field(link.depname, sizeof link.depname) + QLatin1Char('&')
        + Field(link.manufacturer, sizeof link.manufacturer);
}

// The limit counts the bytes of the 8-bit form, not characters, so a path with multi-byte
// characters reaches it sooner.
QString Checked(const QString& path)
{
    return WideToAnsi(path).size() > kMaxAlarmLogPathBytes ? QString() : path;
}

}  // namespace

// Device "D1", channel 2, type 3 give "D1&2&3"; a null id counts as empty. Start, End and Confirm
// only meet on the same record when all three values agree.
QString MakeAlarmLogKey(const char* deviceId, int channel, int type)
{
    return QStringLiteral("%1&%2&%3").arg(AnsiToWide(deviceId ? deviceId : "")).arg(channel).arg(type);
}

QString FormatAlarmLogTime(std::int64_t time)
{
    if (time == 0)
        return QString();
    // Lists format many times of one hour: its local start and "yyyy-mm-dd hh:" are kept
    // (zone changes fall on whole hours).
    thread_local std::int64_t hourStart = -1;
    thread_local QString hourText;
    // The cache is per thread and holds for 3600 seconds from hourStart; a negative hourStart
    // means nothing is cached yet.
    if (hourStart < 0 || time < hourStart || time >= hourStart + 3600) {
        std::tm p{};
        if (!LocalParts(time, p))
            return QString();
        // Taking off the local minutes and seconds gives the start of the local hour, also in
        // zones whose offset is not a whole hour.
        hourStart = time - p.tm_min * 60 - p.tm_sec;
        hourText = QString::asprintf("%04d-%02d-%02d %02d:", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday, p.tm_hour);
    }
    const int rest = int(time - hourStart);
    // With rest 1505 the digits are 2, 5, ':', 0, 5, so "25:05" follows the cached text. rest
    // stays below 3600, so the tens of minutes never pass 5.
    const QChar digits[5] = {QChar(u'0' + rest / 600), QChar(u'0' + rest / 60 % 10), QChar(u':'),
                             QChar(u'0' + rest % 60 / 10), QChar(u'0' + rest % 10)};
    QString text = hourText;
    text.append(digits, 5);
    return text;
}

QString FormatAlarmLogDate(std::int64_t time)
{
    std::tm p{};
    if (!LocalParts(time, p))
        return QString();
    return QString::asprintf("%04d-%02d-%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday);
}

// A type without a word, such as 5, leaves field 4 empty; FormatAlarmLogLine still writes its
// separator.
QString AlarmLogTypeKey(int type)
{
    switch (type) {
    case 1: return QStringLiteral("Video Lose");
    case 2: return QStringLiteral("OuterAlarm");
    case 3: return QStringLiteral("Motion Detect");
    case 4: return QStringLiteral("VideoCover");
    case 7: return QStringLiteral("DisconAlarm");
    case 8: return QStringLiteral("HostAlarm");
    default: return QString();
    }
}

QString FormatAlarmLogLine(const AlarmLogRecord& r)
{
    const QString typeKey = AlarmLogTypeKey(r.type);
    QString line;
    line.reserve(256);
    line += NameWithNumber(Field(r.devname, sizeof r.devname), Field(r.devid, sizeof r.devid)) + kSeparator;
    line += NameWithNumber(Field(r.chlname, sizeof r.chlname), QString::number(r.channel)) + kSeparator;
    line += Field(r.depname, sizeof r.depname) + kSeparator;
    line += (typeKey.isEmpty() ? QString() : TranslateText(typeKey)) + kSeparator;
    line += FormatAlarmLogTime(r.appear) + kSeparator;
    line += FormatAlarmLogTime(r.disappear) + kSeparator;
    line += FormatAlarmLogTime(r.confirm) + kSeparator;
    // The four window fields are written in window order, whatever the order of the links. The
    // first link of a window wins, and a window without one leaves an empty field, so the count
    // stays at seven plus four.
    for (int window = 1; window <= 4; ++window) {
        for (const AlarmLogLink& link : r.links) {
            if (link.window == window) {
                line += LinkText(link);
                break;
            }
        }
        if (window < 4)
            line += kSeparator;
    }
    line += QStringLiteral("\r\n");
    return line;
}

QString AlarmLogFolder(const QString& user)
{
    return AlarmLogFolderOfName(SanitizeFileNamePart(user));
}

QString AlarmLogFolderOfName(const QString& folderName)
{
    return JoinPath(AppPath(QStringLiteral("Alarm")), folderName);
}

QString AlarmLogFilePrefix(const QString& server, const QString& user)
{
    return AlarmLogFilePrefixOfFolder(server, SanitizeFileNamePart(user));
}

QString AlarmLogFilePrefixOfFolder(const QString& server, const QString& folderName)
{
    // As ComposeFileName joins them, with the user's part already escaped.
    return SanitizeFileNamePart(server, QStringLiteral("_")) + QLatin1Char('_') + folderName + QLatin1Char('_');
}

// The day comes from the start of the alarm: one that begins before midnight and is confirmed
// after it goes into the file of the first day.
QString AlarmLogFilePath(const QString& server, const QString& user, std::int64_t appear)
{
    return Checked(JoinPath(AlarmLogFolder(user),
                            AlarmLogFilePrefix(server, user) + FormatAlarmLogDate(appear) + QStringLiteral(".txt")));
}

QString TelvRecordFilePath(const QString& server, const QString& user)
{
    return Checked(JoinPath(AlarmLogFolder(user),
                            ComposeFileName(server, QStringLiteral("_"), user) + QStringLiteral(".telv")));
}

bool AppendAlarmLogRecord(const AlarmLogRecord& record, const QString& server, const QString& user)
{
    const QString path = AlarmLogFilePath(server, user, record.appear);
    // An empty path means that Checked refused it as too long; no folder is created then.
    if (path.isEmpty() || !QDir().mkpath(AlarmLogFolder(user)))
        return false;
    QFile file(path);
    // Opened without the Text flag, so the "\r\n" of the line reaches the file unchanged on every
    // platform.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = WideToAnsi(FormatAlarmLogLine(record));
    // QFile buffers its writes, so a full disk may show only at the flush; both results must be
    // good before the line counts as written.
    return file.write(bytes) == bytes.size() && file.flush();
}

bool AlarmLogNames::Take()
{
    if (Known())
        return true;
    QString user, server;
    if (m_source && m_source(user, server)) {
        // Only a name that is still empty is filled, so one already taken stays even when the
        // source later gives another.
        if (m_user.isEmpty())
            m_user = user;
        if (m_server.isEmpty())
            m_server = server;
    }
    return Known();
}

void AlarmLogBook::Start(const AlarmLogRecord& record)
{
    m_pending[MakeAlarmLogKey(record.devid, record.channel, record.type)].push_back(record);
}

void AlarmLogBook::End(const QString& key, std::int64_t time)
{
    const auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        // Ends carry no start time, so they are matched in arrival order: with open records begun
        // at 100 and 200, an end at 250 goes to the one begun at 100.
        if (it->second[i].disappear == 0) {
            it->second[i].disappear = time;
            WriteCompleteAt(it->second, i);
            // WriteCompleteAt may have erased the element, so the loop must not go on over the
            // list.
            return;
        }
    }
}

void AlarmLogBook::Confirm(const QString& key, std::int64_t began, std::int64_t time)
{
    const auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        // Unlike an end, a confirmation names its alarm by the start time, so a later alarm of the
        // same key can be confirmed before an earlier one.
        if (it->second[i].appear == began) {
            it->second[i].confirm = time;
            WriteCompleteAt(it->second, i);
            return;
        }
    }
}

void AlarmLogBook::WriteCompleteAt(std::vector<AlarmLogRecord>& list, std::size_t index)
{
    const AlarmLogRecord& record = list[index];
    // Called after each end and confirmation; the record stays pending while one of its three
    // times is still 0.
    if (record.appear == 0 || record.disappear == 0 || record.confirm == 0)
        return;
    // The reference points into the list and the erase invalidates it, so the record is copied
    // first.
    const AlarmLogRecord done = record;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    Write(done);
}

void AlarmLogBook::Write(const AlarmLogRecord& record)
{
    // Older failed lines go first, so that they come before the new one once writing works again.
    RetryUnwritten();
    if (!WriteOne(record))
        m_unwritten.push_back(record);
}

bool AlarmLogBook::WriteOne(const AlarmLogRecord& record)
{
    // Missing names count as a failed write: the record waits in m_unwritten until a login
    // supplies them.
    if (!m_names.Take())
        return false;
    return m_writer ? m_writer(record, m_names.Server(), m_names.User())
                    : AppendAlarmLogRecord(record, m_names.Server(), m_names.User());
}

void AlarmLogBook::RetryUnwritten()
{
    std::vector<AlarmLogRecord> still;
    // Records that fail again are collected in their old order and replace the list after the
    // loop, so m_unwritten does not change while it is walked.
    for (const AlarmLogRecord& record : m_unwritten) {
        if (!WriteOne(record))
            still.push_back(record);
    }
    m_unwritten.swap(still);
}

void AlarmLogBook::Flush()
{
    if (!m_names.Take())
        return;
    RetryUnwritten();
    // Incomplete records are written with empty fields for the missing times. They are not
    // removed, so a second call would append the same lines again; a failure here is not queued.
    for (const auto& entry : m_pending) {
        for (const AlarmLogRecord& record : entry.second)
            WriteOne(record);
    }
}

std::vector<AlarmLogRecord> AlarmLogBook::Pending(const QString& key) const
{
    const auto it = m_pending.find(key);
    return it == m_pending.end() ? std::vector<AlarmLogRecord>() : it->second;
}

QString AlarmLogTypeText(int type)
{
    // From 100 up the number is a Telv type with a name table of its own; below that the log's own
    // words apply.
    if (type >= 100) {
        QString name;
        return TelvAlarmTypeName(name, type);
    }
    const QString key = AlarmLogTypeKey(type);
    return key.isEmpty() ? QString() : TranslateText(key);
}

QString AlarmLogDescription(int type, int deviceClass, int channel, const QString& deviceName,
                            const QString& channelName, bool confirmation)
{
    QString text;
    if (confirmation)
        text = TranslateText(QStringLiteral("Alarm confirm")) + QLatin1Char(':');
    text += AlarmLogTypeText(type) + QLatin1Char(' ') + TranslateText(QStringLiteral("Device")) + QLatin1Char(':')
          + deviceName;
    // Type 7 is a disconnection. One of class 3 on channel 2 names its channel when it starts but
    // not when it is confirmed; with channel -1 it never does.
    const bool channelPart = type != 7 || (!confirmation && deviceClass == 3 && channel != -1);
    if (channelPart)
        text += QLatin1Char(' ') + TranslateText(QStringLiteral("Channel")) + QLatin1Char(':') + channelName;
    return text;
}

