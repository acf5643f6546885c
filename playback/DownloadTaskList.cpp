/*
 * Keeps the rows of the download page and answers questions about them: queue state, the record at
 * a time, the day's minute map and the size still to fetch. A reply enters through
 * MergeDownloadRecords, which rebuilds the rows in start order with new ids; the other methods
 * then look rows up by id or scan them. BuildDownloadPathFrom finally turns a row's save path
 * template into a real file path. Methods with a list parameter accept list 0 only, and a dayIndex
 * of -1 makes the time queries fail. Nothing here locks, so callers must not change the rows from
 * two threads at once.
 */
#include "playback/DownloadTaskList.h"

#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "playback/PlaybackRules.h"
#include "platform/win/Clock.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

std::int64_t Start(const DownloadTaskRow& r) { return std::int64_t(r.record.startTime); }
std::int64_t End(const DownloadTaskRow& r) { return std::int64_t(r.record.endTime); }
int MinuteOfDay(std::int64_t t)
{
    // Seconds are dropped: 10:05:59 gives 605.
    const CTime c(t);
    return c.GetHour() * 60 + c.GetMinute();
}

bool SameRecord(const RemoteRecordItem& a, const RemoteRecordItem& b)
{
    // The name comparison is bounded by the field, so a name without a terminator is compared in
    // full and no further.
    return a.startTime == b.startTime && a.source == b.source && a.recordType == b.recordType &&
           a.endTime == b.endTime && a.fileLength == b.fileLength &&
           std::strncmp(a.fileName, b.fileName, sizeof a.fileName) == 0;
}

}  // namespace

// ---- the list

DownloadTaskRow* DownloadTaskList::Find(int rowId)
{
    // The pointer refers into rows and must not be kept across MergeDownloadRecords, which clears
    // them.
    for (DownloadTaskRow& r : rows)
        if (r.rowId == rowId)
            return &r;
    return nullptr;
}

const DownloadTaskRow* DownloadTaskList::Find(int rowId) const
{
    return const_cast<DownloadTaskList*>(this)->Find(rowId);
}

int DownloadTaskList::GetQueueStatus(int list) const
{
    if (list != 0)
        return -1;
    bool queued = false;
    // An empty list starts as false and so ends up Idle, not AllFinished.
    bool allFinished = !rows.empty();
    for (const DownloadTaskRow& r : rows) {
        // One downloading row decides the answer whatever the others are. Without one, a finished
        // row beside a queued one gives Queued.
        if (r.state == DownloadTaskState::Downloading)
            return DownloadQueueStatus::Downloading;
        allFinished = allFinished && r.state == DownloadTaskState::Finished;
        queued = queued || r.state == DownloadTaskState::Queued;
    }
    if (allFinished)
        return DownloadQueueStatus::AllFinished;
    return queued ? DownloadQueueStatus::Queued : DownloadQueueStatus::Idle;
}

void DownloadTaskList::SetRowState(int rowId, int state, const QString* savePath, int list)
{
    // An unknown row id is ignored, and a null savePath keeps the path the row already has.
    DownloadTaskRow* r = list == 0 ? Find(rowId) : nullptr;
    if (!r)
        return;
    r->state = state;
    if (savePath)
        r->savePath = *savePath;
}

int DownloadTaskList::GetRowState(int rowId, int list) const
{
    const DownloadTaskRow* r = list == 0 ? Find(rowId) : nullptr;
    return r ? r->state : -1;
}

int DownloadTaskList::GetRow(int rowId, DownloadTaskRow* out, int list) const
{
    const DownloadTaskRow* r = list == 0 ? Find(rowId) : nullptr;
    // Success is 0 here, while FindRecordAtTime and GetFirstRecordStart return 1 for it.
    if (!r || !out)
        return -1;
    *out = *r;
    return 0;
}

bool DownloadTaskList::HasPendingRows() const
{
    return std::any_of(rows.begin(), rows.end(), [](const DownloadTaskRow& r) {
        return r.state == DownloadTaskState::Queued || r.state == DownloadTaskState::Downloading;
    });
}

// Paints each record's minutes into the map, where the higher kind wins on overlap. The map is not
// cleared here, so the caller must initialise it.
int DownloadTaskList::BuildMinuteMap(MinuteMap& map, int list) const
{
    if (list != 0 || dayIndex == -1)
        return -1;
    for (const DownloadTaskRow& r : rows) {
        const int sDay = DayIndexOf(Start(r));
        const int eDay = DayIndexOf(End(r));
        int s = MinuteOfDay(Start(r));
        int e = MinuteOfDay(End(r));
        // A record that crosses midnight is cut to the selected day: 23:50 to 00:10 fills minutes
        // 0 to 10 on its second day and 1430 to 1439 on its first.
        if (sDay < dayIndex && eDay == dayIndex)
            s = 0;
        else if (sDay == dayIndex && eDay > dayIndex)
            e = kMinutesPerDay - 1;
        // Keeps the index below within the map.
        if (s < 0 || e >= kMinutesPerDay)
            continue;
        // Both ends are included, so a record within a single minute still fills one cell. Cells
        // are compared as signed bytes: 0xFF counts as -1, which kind 0 and above replace and an
        // unknown kind of -1 does not.
        for (int m = s; m <= e; ++m)
            if (r.kind > std::int8_t(map[std::size_t(m)]))
                map[std::size_t(m)] = BYTE(r.kind);
    }
    return 0;
}

int DownloadTaskList::FindRecordAtTime(DownloadTaskRow* out, std::int64_t t, int list) const
{
    if (list != 0 || dayIndex == -1)
        return -1;
    // Only the time of day of t is used; the date comes from each record.
    const CTime at(t);
    const DownloadTaskRow* best = nullptr;
    for (const DownloadTaskRow& r : rows) {
        if (r.kind == -1)
            continue;
        // A record running in from the day before is tested on its end date. With 23:50 to 00:10,
        // a time of 00:05 is a hit, while 23:55 falls after the end and is not.
        const bool fromDayBefore = DayIndexOf(Start(r)) < dayIndex && DayIndexOf(End(r)) == dayIndex;
        const CTime date(fromDayBefore ? End(r) : Start(r));
        const std::int64_t test =
            CTime(date.GetYear(), date.GetMonth(), date.GetDay(), at.GetHour(), at.GetMinute(), at.GetSecond()).GetTime();
        // The highest kind wins; among equal kinds the strict comparison keeps the earliest row.
        if (Start(r) <= test && test <= End(r) && (!best || r.kind > best->kind))
            best = &r;
    }
    if (!best)
        return -1;
    if (out)
        *out = *best;
    return 1;
}

int DownloadTaskList::GetFirstRecordStart(std::int64_t* out, int list) const
{
    if (list != 0 || dayIndex == -1 || rows.empty())
        return -1;
    const DownloadTaskRow* first = nullptr;
    for (const DownloadTaskRow& r : rows)
        if (!first || Start(r) <= Start(*first))
            first = &r;
    std::int64_t t = Start(*first);
    // A record that began the day before counts from midnight of the selected day, so 23:50 to
    // 00:10 yields 00:00:00.
    if (DayIndexOf(Start(*first)) < dayIndex && DayIndexOf(End(*first)) == dayIndex) {
        const CTime end(End(*first));
        t = CTime(end.GetYear(), end.GetMonth(), end.GetDay(), 0, 0, 0).GetTime();
    }
    if (out)
        *out = t;
    return 1;
}

// ---- texts

int DownloadKindOf(int recordType)
{
    // The kind doubles as a priority in BuildMinuteMap and FindRecordAtTime; -1 marks a type that
    // the time search passes over.
    switch (recordType) {
    case RecordType::External: return TimeSectionKind::Alarm;
    case RecordType::Motion: return TimeSectionKind::Motion;
    case RecordType::Normal: return TimeSectionKind::Normal;
    case RecordType::Card: return TimeSectionKind::Card;
    default: return -1;
    }
}

const char* DownloadStateKey(int state)
{
    switch (state) {
    case DownloadTaskState::Queued: return LANG_KEY("In list");
    case DownloadTaskState::Downloading: return LANG_KEY("In download");
    case DownloadTaskState::Finished: return LANG_KEY("Finish");
    default: return "";
    }
}

const char* RecordTypeText(int recordType)
{
    // External records are named as alarms, matching the kind DownloadKindOf gives them.
    return recordType == RecordType::External ? LANG_KEY("Alarm") : RecordTypeKey(recordType);
}

QString PendingSizeFigure(std::int64_t kb)
{
    // The figure is a double throughout: an integer never meets a floating-point format.
    const double size = double(kb);
    // Zero, negative and terabyte-sized amounts match no range and give an empty string. For
    // example, 1536 gives 1.500MB and 1572864 gives 1.500GB.
    if (kb > 0 && kb < 1024)
        return QString::asprintf("%0.3fKB", size);
    if (kb >= 1024 && kb < 1048576)
        return QString::asprintf("%0.3fMB", size / 1024.0);
    if (kb >= 1048576 && kb < 1073741824)
        return QString::asprintf("%0.3fGB", size / 1048576.0);
    return QString();
}

std::int64_t PendingKilobytes(const DownloadTaskList& list)
{
    std::int64_t sum = 0;
    // Counts the same two states as HasPendingRows, at full length even for a row already partly
    // downloaded.
    for (const DownloadTaskRow& r : list.rows)
        if (r.state == DownloadTaskState::Queued || r.state == DownloadTaskState::Downloading)
            sum += r.record.fileLength;
    return sum;
}

// ---- merging a reply

void MergeDownloadRecords(DownloadTaskList& list, const RemoteRecordItem* items, int count, int channel,
                          const char* deviceId, std::int64_t queryStart, const std::function<int()>& nextId)
{
    // Runs for old rows too, so a merge stamps this call's channel and device on the whole list,
    // resets each state to None and takes a new id per row. Row ids held from before the merge
    // must be looked up afresh.
    const auto fill = [&](DownloadTaskRow& row, const RemoteRecordItem& item) {
        row.channel = channel;
        std::memset(row.deviceId, 0, sizeof row.deviceId);
        // Copying one byte less than the field keeps the zero from memset as terminator.
        if (deviceId)
            std::strncpy(row.deviceId, deviceId, sizeof row.deviceId - 1);
        row.rowId = nextId();
        row.kind = DownloadKindOf(item.recordType);
        row.state = DownloadTaskState::None;
        row.record = item;
    };
    for (int i = 0; items && i < count; ++i) {
        // A record that began before the query but ends at or after its start is kept.
        if (std::int64_t(items[i].endTime) < queryStart)
            continue;
        DownloadTaskRow row;
        fill(row, items[i]);
        list.rows.push_back(row);
    }
    // Sorts by start time; rows with equal starts keep the order they were inserted in.
    std::multimap<std::int64_t, DownloadTaskRow> ordered;
    for (const DownloadTaskRow& old : list.rows) {
        const std::int64_t start = Start(old);
        auto same = ordered.find(start);
        // A record delivered again by a later reply is dropped when it equals the row found under
        // its start time.
        if (same != ordered.end() && SameRecord(same->second.record, old.record))
            continue;
        DownloadTaskRow row;
        fill(row, old.record);
        ordered.emplace(start, row);
    }
    list.rows.clear();
    for (auto& [start, row] : ordered)
        list.rows.push_back(row);
}

// ---- the save path

DownloadPath BuildDownloadPathFrom(const DownloadTaskRow& row, COrganizationStore* store, int maxAnsiBytes)
{
    DownloadPath out;
    const QString templ = row.savePath;
    // Either separator is accepted. A template without a folder part before its file name returns
    // the default result.
    const int k = std::max(templ.lastIndexOf(QLatin1Char('\\')), templ.lastIndexOf(QLatin1Char('/')));
    if (templ.isEmpty() || k <= 0)
        return out;
    // A file name containing "default" asks for a generated name; any other name is kept as the
    // stem.
    const bool naming = templ.mid(k + 1).contains(QLatin1String("default"));
    const int dot = templ.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? templ.mid(dot) : QString();
    const QString folder = NormalizePath(templ.left(k + 1) + CTime(Start(row)).Format(QStringLiteral("%Y%m%d")));
    // A relative folder is refused before mkpath could create it under the working directory. The
    // day folder is created here, so it exists even if the path later proves too long.
    if (QFileInfo(folder).isRelative() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return out;
    QString stem = dot > k ? templ.mid(k + 1, dot - k - 1) : QString();
    if (naming) {
        // Without a store or a known device, all three pointers stay null and the name is built
        // from the channel number and time span.
        CFLDevice* device = store ? store->FindDeviceById(row.deviceId) : nullptr;
        auto* department = device ? dynamic_cast<CFLDepartment*>(store->GetParent(device)) : nullptr;
        CFLChannel* channel = device ? store->FindDeviceChannel(device, row.channel) : nullptr;
        const QString span = CTime(Start(row)).Format(QStringLiteral("%Y%m%d%H%M%S")) + QLatin1Char('-') +
                             CTime(End(row)).Format(QStringLiteral("%Y%m%d%H%M%S"));
        // The organisation's names pass the file-name sanitiser there.
        stem = PlaybackFileName(department, device, channel, row.channel, span, QString());
    }
    if (stem.isEmpty())
        return out;
    out.path = JoinPath(folder, stem + ext);
    // The limit counts ANSI bytes, not characters, and leaves room for a terminator: with 256, 255
    // bytes are Ok and 256 are TooLong. The path is filled in either way, so callers must check
    // the result.
    out.result = WideToAnsi(out.path).size() >= maxAnsiBytes ? DownloadPathResult::TooLong : DownloadPathResult::Ok;
    return out;
}
