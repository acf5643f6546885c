#include "alarm/AlarmRecordSearch.h"

#include "core/InitLanguage.h"
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <ctime>

namespace {

const int kLogTypes[] = {1, 2, 3, 4, 7, 8};

// "name(id)": the id is taken from the last "(" and the first ")" after it.
bool SplitNameAndId(const QString& field, QString& name, QString& inner)
{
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

bool SubjectIdMatches(const QByteArray& devid, const AlarmSearchQuery& q)
{
    if (q.subjectKind == kSearchDepartment)
        return q.departmentDeviceIds.count(devid) || q.departmentHostIds.count(devid);
    return devid == q.subjectId;
}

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

void AddAlarmTypeWords(AlarmTypeWords& words, const std::function<QString(const QString&)>& translate)
{
    for (int type : kLogTypes) {
        const QString word = translate(AlarmLogTypeKey(type));
        if (!word.isEmpty() && TypeOfWord(word, words) == 0)
            words.emplace_back(word, type);
    }
}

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
        std::copy(v, v + 4, cachedHour);
        cachedStart = t;
    }
    time = static_cast<std::int64_t>(cachedStart) + v[4] * 60 + v[5];
    return true;
}

std::optional<AlarmLogRecord> ParseAlarmRecordLine(const QByteArray& line, const AlarmSearchQuery& q,
                                                   const AlarmTypeWords& words)
{
    const QString text = AnsiToWide(line);
    if (text.isEmpty() || text.size() > kMaxAlarmLogLineChars || text.startsWith(QLatin1String("/t")))
        return std::nullopt;
    const QStringList fields = text.split(QLatin1String("/t"));
    // A name holding "/t" would shift every later field: such a line is skipped, never misread.
    if (fields.size() != 11)
        return std::nullopt;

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
    if (q.typeFilter != 0 && r.type != q.typeFilter)
        return std::nullopt;
    std::int64_t t = 0;
    if (ParseAlarmLogTime(fields[4], t)) {
        if (t < q.begin || t > q.end)
            return std::nullopt;
        r.appear = t;
    }
    if (ParseAlarmLogTime(fields[5], t))
        r.disappear = t;
    if (ParseAlarmLogTime(fields[6], t)) {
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

bool PendingRecordMatches(const AlarmLogRecord& r, const AlarmSearchQuery& q)
{
    if (q.stateFilter == 1 && r.confirm == 0)
        return false;
    if (q.stateFilter == 0 && r.confirm > 0)
        return false;
    return r.appear >= q.begin && r.appear <= q.end;
}

namespace {

void AddEvery(std::vector<PendingKey>& keys, const QByteArray& id, int count, int type)
{
    for (int n = 0; n < count; ++n)
        keys.push_back({id, n, type});
}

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

QString InsertAlarmResult(AlarmResultMap& results, const AlarmLogRecord& record)
{
    const QString stem = QStringLiteral("%1_%2_%3_%4_")
                             .arg(FormatAlarmLogTime(record.appear), FieldText(record.devid, sizeof record.devid))
                             .arg(record.channel)
                             .arg(record.type);
    for (int n = 0;; ++n) {
        QString key = stem + QString::number(n);
        if (results.find(key) == results.end()) {
            results.emplace(key, record);
            return key;
        }
    }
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
    w.types[1] = Tr("VideoLose");
    w.types[2] = Tr("OuterAlarm");
    w.types[3] = Tr("Motion Detect");
    w.types[4] = Tr("Video Cover");
    w.types[8] = Tr("HostAlarm");
    return w;
}

QString AlarmResultDescription(const AlarmLogRecord& r, const AlarmRowWords& w)
{
    const QString device = FieldText(r.devname, sizeof r.devname);
    if (r.type == 7)
        return w.alarm + QLatin1Char('(') + w.discon + QStringLiteral(")! ") + w.device + QStringLiteral(": ") + device;
    if (r.type < 1 || r.type > 8 || w.types[r.type].isEmpty())
        return w.alarm;
    return w.alarm + QLatin1Char('(') + w.types[r.type] + QStringLiteral(")! ") + w.device + QStringLiteral(": ")
         + device + QStringLiteral(", ") + w.channel + QStringLiteral(": ") + FieldText(r.chlname, sizeof r.chlname);
}

QString AlarmResultState(const AlarmLogRecord& r, const AlarmRowWords& w)
{
    if (r.confirm == 1)
        return QStringLiteral("%1(%2)").arg(w.noConfirm, w.exit);
    return r.confirm == 0 ? w.noConfirm : w.confirmed;
}

QString AlarmResultConfirmTime(const AlarmLogRecord& r)
{
    return r.confirm > 1 ? FormatAlarmLogTime(r.confirm) : QString();
}
