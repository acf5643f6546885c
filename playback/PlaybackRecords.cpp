/*
 * Keeps each window's found records as a list sorted by start and answers questions about it.
 * StoreRecordBatch merges a reply into the list and sets the window's day index; the searches and
 * the minute map depend on that index and find nothing while it is -1. Callers pass an item's id
 * or a time and get back an index, a time, a percentage or a map. Indexes and ids hold only until
 * the next batch, which rebuilds the list and renumbers its items.
 */
#include "playback/PlaybackRecords.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "platform/win/Clock.h"
#include "platform/win/LangKey.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

namespace {

std::tm LocalOf(std::int64_t t) { return CTime(t).GetLocalTm(); }

// The same time of day as `clock` on the date of `date`.
std::int64_t OnDateOf(std::int64_t date, std::int64_t clock)
{
    const std::tm d = LocalOf(date);
    const std::tm c = LocalOf(clock);
    return CTime(d.tm_year + 1900, d.tm_mon + 1, d.tm_mday, c.tm_hour, c.tm_min, c.tm_sec).GetTime();
}

// Minutes of the day of times that mostly fall on one local day: that day's midnights are
// kept, so a day of 24 hours needs no time conversion per time.
class MinuteClock {
public:
    int MinuteOfDay(std::int64_t t)
    {
        // Both bounds start at 0, so the first call always converts. A cached 24-hour day needs
        // only a division: 3725 seconds after midnight is minute 62. Days of another length are
        // converted each time, since elapsed seconds do not match the clock there.
        if (t >= m_midnight && t < m_next && m_next - m_midnight == 86400)
            return int((t - m_midnight) / 60);
        const std::tm tm = LocalOf(t);
        m_midnight = CTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0).GetTime();
        // 26 hours past midnight lies on the next date even when a clock change makes the day 23
        // or 25 hours long.
        const std::tm later = LocalOf(m_midnight + 26 * 3600);
        m_next = CTime(later.tm_year + 1900, later.tm_mon + 1, later.tm_mday, 0, 0, 0).GetTime();
        return tm.tm_hour * 60 + tm.tm_min;
    }

private:
    std::int64_t m_midnight = 0;
    std::int64_t m_next = 0;
};

// What makes two records of one start the same record, ordered so a set finds it.
using RecordKey = std::tuple<int, int, DWORD, std::int32_t, std::string_view>;

// The start time is left out because keys are compared only among records of one start. The name
// is a view into r, so r must outlive the key; strnlen copes with a name that fills its field
// without a closing zero.
RecordKey KeyOf(const RemoteRecordItem& r)
{
    return {r.source, r.recordType, r.endTime, r.fileLength,
            std::string_view(r.fileName, ::strnlen(r.fileName, sizeof r.fileName))};
}

std::int64_t Start(const PlaybackRecordItem& item) { return std::int64_t(item.record.startTime); }
std::int64_t End(const PlaybackRecordItem& item) { return std::int64_t(item.record.endTime); }

bool EarlierStart(const PlaybackRecordItem& a, const PlaybackRecordItem& b) { return Start(a) < Start(b); }

// Began on a day before the window's day and ends on it.
bool EntersWindowDay(const PlaybackRecordItem& item, int windowDay)
{
    return DayIndexOf(Start(item)) < windowDay && DayIndexOf(End(item)) == windowDay;
}

// Lets one search loop serve both modes; with dayAdjusted the compared time can differ from item
// to item.
std::int64_t TimeFor(const PlaybackRecordItem& item, int windowDay, std::int64_t t, bool dayAdjusted)
{
    return dayAdjusted ? DayAdjustedTime(item, windowDay, t) : t;
}

}  // namespace

// Manual, Lose and Cover records have no kind of their own and fall under Other, the lowest kind
// above None.
int RecordTypeKind(int recordType)
{
    switch (recordType) {
    case RecordType::External: return TimeSectionKind::Alarm;
    case RecordType::Motion: return TimeSectionKind::Motion;
    case RecordType::Card: return TimeSectionKind::Card;
    case RecordType::Normal: return TimeSectionKind::Normal;
    default: return TimeSectionKind::Other;
    }
}

const char* RecordSourceKey(int source)
{
    switch (source) {
    case RecordSource::All: return LANG_KEY("All");
    case RecordSource::Device: return LANG_KEY("Device");
    case RecordSource::Center: return LANG_KEY("Center");
    default: return "";
    }
}

const char* RecordTypeKey(int recordType)
{
    switch (recordType) {
    case RecordType::All: return LANG_KEY("All");
    case RecordType::External: return LANG_KEY("External");
    case RecordType::Motion: return LANG_KEY("Motion");
    case RecordType::Manual: return LANG_KEY("Manual");
    case RecordType::Card: return LANG_KEY("Card");
    case RecordType::Lose: return LANG_KEY("Lose");
    case RecordType::Cover: return LANG_KEY("Cover");
    default: return LANG_KEY("normal");
    }
}

const char* RecordTypeLogKey(int recordType)
{
    switch (recordType) {
    case RecordType::All: return LANG_KEY("All record source");
    case RecordType::External: return LANG_KEY("Alarm Record");
    case RecordType::Motion: return LANG_KEY("Dynamic Detect record");
    case RecordType::Manual: return LANG_KEY("hand");
    case RecordType::Card: return LANG_KEY("Card Record");
    case RecordType::Normal: return LANG_KEY("TimeRecord");
    case RecordType::Lose: return LANG_KEY("VideoLose record");
    case RecordType::Cover: return LANG_KEY("Video Cover record");
    default: return "";
    }
}

QString SpeedText(int speed)
{
    // The language files trim their keys: the leading space is the code's.
    static const char* const texts[] = {LANG_KEY("MIN"), LANG_KEY("-4X"), LANG_KEY("-3X"), LANG_KEY("-2X"), LANG_KEY("single"),
                                        LANG_KEY("2X"),  LANG_KEY("3X"),  LANG_KEY("4X"),  LANG_KEY("MAX")};
    // The table holds one text per code from 6 to 14, in code order: 11 gives index 5, "2X". Frame
    // stepping, 100, falls outside and yields an empty text.
    if (speed < PlaybackSpeed::Slowest || speed > PlaybackSpeed::Fastest)
        return QString();
    return QStringLiteral(" ") + TranslateText(QLatin1String(texts[speed - PlaybackSpeed::Slowest]));
}

int DayIndexOf(std::int64_t time)
{
    // The start of the count, local midnight of 2000-01-01, for the zone the program runs in.
    static const std::int64_t start = CTime(2000, 1, 1, 0, 0, 0).GetTime();
    // One second after the start gives day 0, and 86400 seconds after it gives day 1; the start
    // itself still counts as -1.
    return time <= start ? -1 : int((time - start) / 86400);
}

// The device, channel, volume and day index stay as they were.
void ResetWindowState(PlaybackWindowState& window)
{
    window.m_Records.clear();
    window.nState = PlaybackState::Idle;
    window.nRecordId = 0;
    window.nSpeed = PlaybackSpeed::Normal;
    window.tPausedSeek = 0;
}

// Adds one batch to the window's list; it can be called repeatedly for a reply that comes in
// parts. With null items or a count of 0 the window's fields are still set and the kept records
// renumbered. deviceId must not point into window.szDeviceId, which is cleared before the copy.
void StoreRecordBatch(PlaybackWindowState& window, const RemoteRecordItem* items, int count, int channel,
                      const char* deviceId, std::int64_t tFilter, int dayIndex)
{
    window.nChannel = channel;
    std::memset(window.szDeviceId, 0, sizeof window.szDeviceId);
    // The last byte stays zero from the clearing, so a longer id is cut but still terminated.
    if (deviceId)
        std::strncpy(window.szDeviceId, deviceId, sizeof window.szDeviceId - 1);
    window.nState = PlaybackState::Listed;
    std::vector<PlaybackRecordItem>& list = window.m_Records;
    // The list is kept in order of start without repeats; the batch is sorted and merged in, so
    // records of equal start keep the order in which they came.
    std::vector<PlaybackRecordItem> batch;
    for (int i = 0; items && i < count; ++i) {
        PlaybackRecordItem item;
        item.channel = channel;
        std::memcpy(item.deviceId, window.szDeviceId, sizeof item.deviceId);
        item.itemId = NextSequenceNumber();
        item.kind = RecordTypeKind(items[i].recordType);
        item.record = items[i];
        if (std::int64_t(items[i].endTime) >= tFilter)
            batch.push_back(item);
    }
    std::stable_sort(batch.begin(), batch.end(), EarlierStart);
    std::vector<PlaybackRecordItem> merged;
    merged.reserve(list.size() + batch.size());
    // Repeats are dropped: a record equal to one kept before it with the same start. The kept
    // records of a start are the last ones of the merged list when a new record of it comes;
    // their keys (viewing the names of the two input lists) are held in a set, so a day whose
    // records share one start is stored in O(n log n).
    std::set<RecordKey> startKeys;
    // The item must come by reference from list or batch: its key views the name stored there, and
    // a copy would leave the set with dangling views.
    const auto keep = [&merged, &startKeys](const PlaybackRecordItem& item) {
        if (merged.empty() || Start(merged.back()) != Start(item))
            startKeys.clear();
        if (startKeys.insert(KeyOf(item.record)).second)
            merged.push_back(item);
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < list.size() || j < batch.size()) {
        // A batch record goes first only when it starts strictly earlier, so on a tie the older
        // record is kept and its repeat dropped. Starts 10, 20 merged with 10, 15 give old 10, new
        // 10 if it differs, 15, 20.
        if (j < batch.size() && (i == list.size() || Start(batch[j]) < Start(list[i])))
            keep(batch[j++]);
        else
            keep(list[i++]);
    }
    list.swap(merged);
    // Records from earlier batches also get new ids and lose their Started or Stopped mark.
    for (PlaybackRecordItem& item : list) {
        item.itemId = NextSequenceNumber();
        item.progress = RecordProgress::Listed;
    }
    window.nDayIndex = dayIndex;
}

int FindRecordById(const PlaybackWindowState& window, int itemId)
{
    for (std::size_t i = 0; i < window.m_Records.size(); ++i)
        if (window.m_Records[i].itemId == itemId)
            return int(i);
    return -1;
}

int FindRecordByIdOrFirst(const PlaybackWindowState& window, int itemId)
{
    const int found = FindRecordById(window, itemId);
    // An unknown id falls back to the first record, and to -1 only when the list is empty.
    return found >= 0 || window.m_Records.empty() ? found : 0;
}

// For a record from 23:00 to 01:00, a time of 00:30 lands on the end date when the window shows
// that day, so it falls inside the record. In the window of the start day it lands on the start
// date, before the record.
std::int64_t DayAdjustedTime(const PlaybackRecordItem& item, int windowDay, std::int64_t t)
{
    return OnDateOf(EntersWindowDay(item, windowDay) ? End(item) : Start(item), t);
}

int FindRecordContaining(const PlaybackWindowState& window, std::int64_t t, bool dayAdjusted)
{
    if (window.nDayIndex == -1)
        return -1;
    for (std::size_t i = 0; i < window.m_Records.size(); ++i) {
        const PlaybackRecordItem& item = window.m_Records[i];
        const std::int64_t at = TimeFor(item, window.nDayIndex, t, dayAdjusted);
        // Both ends count as inside, so where one record ends in the second the next begins, the
        // earlier one in the list is found.
        if (Start(item) <= at && End(item) >= at)
            return int(i);
    }
    return -1;
}

int FindRecordAtOrAfter(const PlaybackWindowState& window, std::int64_t t, bool dayAdjusted)
{
    if (window.nDayIndex == -1)
        return -1;
    for (std::size_t i = 0; i < window.m_Records.size(); ++i) {
        const PlaybackRecordItem& item = window.m_Records[i];
        // The list is sorted by start, so with an unadjusted t the first match is also the
        // earliest one.
        if (Start(item) >= TimeFor(item, window.nDayIndex, t, dayAdjusted))
            return int(i);
    }
    return -1;
}

// Takes both a containing record and a later one into account in a single pass. t is written only
// on the way out, because every comparison needs the caller's value.
int FindRecordContainingOrNext(const PlaybackWindowState& window, std::int64_t& t, bool dayAdjusted)
{
    if (window.nDayIndex == -1)
        return -1;
    int next = -1;
    for (std::size_t i = 0; i < window.m_Records.size(); ++i) {
        const PlaybackRecordItem& item = window.m_Records[i];
        const std::int64_t at = TimeFor(item, window.nDayIndex, t, dayAdjusted);
        if (Start(item) > at) {
            if (next < 0 || Start(item) < Start(window.m_Records[std::size_t(next)]))
                next = int(i);
            continue;
        }
        if (End(item) >= at) {
            // An earlier item can begin after its own adjusted time. With t at 08:00, a record
            // from 23:00 the day before is compared with 08:00 of that day and becomes next. A
            // record from 07:00 to 09:00 on the window's day then wins only with a higher kind,
            // such as Alarm over Normal; with an equal kind the 23:00 record is returned and t
            // becomes its start.
            if (next < 0 || item.kind > window.m_Records[std::size_t(next)].kind) {
                t = at;
                return int(i);
            }
            break;
        }
    }
    if (next >= 0)
        t = Start(window.m_Records[std::size_t(next)]);
    return next;
}

bool EarliestRecordStart(const PlaybackWindowState& window, std::int64_t& t)
{
    if (window.m_Records.empty())
        return false;
    std::size_t earliest = 0;
    for (std::size_t i = 1; i < window.m_Records.size(); ++i)
        if (Start(window.m_Records[i]) <= Start(window.m_Records[earliest]))
            earliest = i;
    const PlaybackRecordItem& item = window.m_Records[earliest];
    // A record from 23:50 the day before to 00:20 on the window's day gives 00:00, so the time
    // stays within the day shown.
    if (EntersWindowDay(item, window.nDayIndex)) {
        const std::tm d = LocalOf(End(item));
        t = CTime(d.tm_year + 1900, d.tm_mon + 1, d.tm_mday, 0, 0, 0).GetTime();
    } else {
        t = Start(item);
    }
    return true;
}

int PositionPercent(const PlaybackWindowState& window, int itemId, std::int64_t t)
{
    const int i = FindRecordById(window, itemId);
    if (i < 0)
        return 0;
    const PlaybackRecordItem& item = window.m_Records[std::size_t(i)];
    // At least 1, so a record without length does not divide by zero. For a record from 1000 to
    // 1200, t = 1050 gives 25.
    const std::int64_t span = std::max<std::int64_t>(End(item) - Start(item), 1);
    const double percent = double(t - Start(item)) / double(span) * 100.0;
    // Clamped before the cast: a time far off the record does not fit an int.
    return int(std::clamp(percent, 0.0, 100.0));
}

bool TimeFromPercent(const PlaybackWindowState& window, int itemId, int percent, std::int64_t& t)
{
    const int i = FindRecordById(window, itemId);
    if (i < 0)
        return false;
    const PlaybackRecordItem& item = window.m_Records[std::size_t(i)];
    const std::int64_t span = std::max<std::int64_t>(End(item) - Start(item), 1);
    // Reverses PositionPercent: 25 percent of a record from 1000 to 1200 is 1050. Multiplying
    // before dividing keeps the fraction, which is then cut to whole seconds. percent is not
    // limited here, so values outside 0 to 100 lead outside the record.
    t = Start(item) + span * percent / 100;
    return true;
}

MinuteMap BuildMinuteMap(const PlaybackWindowState& window)
{
    MinuteMap map {};
    if (window.nDayIndex == -1)
        return map;
    MinuteClock clock;
    for (const PlaybackRecordItem& item : window.m_Records) {
        const int startDay = DayIndexOf(Start(item));
        const int endDay = DayIndexOf(End(item));
        // Minutes of the record's times of day, cut at the window day's midnights.
        const int first =
            startDay < window.nDayIndex && endDay == window.nDayIndex ? 0 : clock.MinuteOfDay(Start(item));
        const int last = startDay == window.nDayIndex && endDay > window.nDayIndex ? kMinutesPerDay - 1
                                                                                   : clock.MinuteOfDay(End(item));
        // Times of day that run backwards, as when a record crosses midnight without touching the
        // window's day, mark nothing.
        if (first < 0 || last >= kMinutesPerDay || first > last)
            continue;
        for (int m = first; m <= last; ++m)
            map[std::size_t(m)] = BYTE(std::max<int>(map[std::size_t(m)], item.kind));
    }
    return map;
}
