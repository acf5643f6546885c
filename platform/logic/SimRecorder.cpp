/*
 * Computes recordings from schedules each time they are asked for, so no list of them is stored
 * anywhere. A query finds the schedule of a channel, generates the files and events of each local
 * day it touches, cuts the daily gaps out of the files, then filters and sorts. A recording leaves
 * as a reply item, and an item handed back is checked by running the same query again at its start
 * second. The play clock is separate: it keeps a position with the tick at which it held, and
 * fixes both anew before each change of speed or state.
 */
#include "platform/logic/SimRecorder.h"

#include "platform/win/Clock.h"

#include <QList>

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace {

// Four characters without a terminator, so sizeof is exactly the number of bytes written to and
// compared in the opaque part.
constexpr char kMarker[4] = {'S', 'I', 'M', 'R'};

// A missing attribute and a blank one both come back empty, which the two readers below take as
// "keep the default".
QByteArray Attr(const TiXmlElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    return v ? QByteArray(v).trimmed() : QByteArray();
}

// An absent attribute counts as success and leaves value untouched, so the caller must have put
// the default there. Text that is no number gives false, also without touching value.
bool IntAttr(const TiXmlElement* e, const char* name, int& value)
{
    const QByteArray v = Attr(e, name);
    if (v.isEmpty())
        return true;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        value = n;
    return ok;
}

// "HH:MM[:SS]" as seconds after midnight, 0..86400.
bool TimeAttr(const TiXmlElement* e, const char* name, int& seconds)
{
    const QByteArray v = Attr(e, name);
    if (v.isEmpty())
        return true;
    // Two parts or three are accepted: "06:30" is 6 * 3600 + 30 * 60 = 23400.
    const QList<QByteArray> parts = v.split(':');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int total = 0;
    const int scale[] = {3600, 60, 1};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        // Hours beyond a day are refused before they are multiplied (and could overflow).
        if (!ok || n < 0 || (i > 0 && n > 59) || (i == 0 && n > 24))
            return false;
        total += n * scale[i];
    }
    // "24:00" passes the hour check above and gives 86400, which an exclusive end at midnight
    // needs; "24:00:01" is refused here.
    if (total > 86400)
        return false;
    seconds = total;
    return true;
}

// Goes through the local calendar date instead of rounding to 86400, because local midnights are
// not evenly spaced in UTC seconds.
std::int64_t MidnightOf(std::int64_t t)
{
    const std::tm tm = CTime(t).GetLocalTm();
    return CTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0).GetTime();
}

// The midnight after a midnight (days are 23 to 25 hours long across a clock change).
std::int64_t NextMidnight(std::int64_t midnight) { return MidnightOf(midnight + 26 * 3600); }

struct Interval {
    std::int64_t from;
    std::int64_t to;  // exclusive
};

// [s, e] without the gaps, as up to several pieces.
void AddCut(std::vector<SimRecording>& out, SimRecording rec, const std::vector<Interval>& gaps)
{
    // Each gap is applied to the pieces the gaps before it left. A file 0..1799 with a gap from
    // 600 to 900 becomes 0..599 and 900..1799; a gap that covers a piece completely leaves nothing
    // of it.
    std::vector<SimRecording> pieces{rec};
    for (const Interval& g : gaps) {
        std::vector<SimRecording> next;
        for (const SimRecording& p : pieces) {
            // A recording's end is its last second while a gap's end is exclusive, hence <= on one
            // side and > on the other: a gap that ends at the piece's first second does not touch
            // it.
            if (g.to <= p.start || g.from > p.end) {
                next.push_back(p);
                continue;
            }
            if (p.start < g.from) {
                SimRecording before = p;
                before.end = g.from - 1;
                next.push_back(before);
            }
            if (p.end >= g.to) {
                SimRecording after = p;
                after.start = g.to;
                next.push_back(after);
            }
        }
        pieces.swap(next);
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
}

void AddDay(std::vector<SimRecording>& out, const SimRecordSchedule& s, int scheduleIndex, int channel,
            std::int64_t midnight)
{
    // 26 hours after a midnight falls on the following date for a day of 23 hours as well as for
    // one of 25, so the step neither repeats nor skips a day.
    const std::int64_t next = NextMidnight(midnight);
    if (s.file > 0) {
        std::vector<Interval> gaps;
        // With an offset the day's last files run past midnight, so the gaps of the next day have
        // to be cut out of them too.
        for (std::int64_t day : {midnight, next})
            for (const SimRecordGap& g : s.gaps)
                if (g.to > g.from)
                    gaps.push_back({day + g.from, day + g.to});
        // The series ends where that of the next day begins, so consecutive days neither overlap
        // nor leave a hole. The last file is cut there: with 7000-second files and no offset on a
        // 24-hour day, the thirteenth starts at 84000 and ends at 86399.
        const std::int64_t limit = next + s.offset;
        for (std::int64_t b = midnight + s.offset; b < limit; b += s.file) {
            SimRecording rec;
            rec.start = b;
            rec.end = std::min<std::int64_t>(b + s.file, limit) - 1;
            rec.type = RecordType::Normal;
            rec.source = s.source;
            rec.schedule = scheduleIndex;
            AddCut(out, rec, gaps);
        }
    }
    for (const SimRecordEvent& e : s.events) {
        // An interval of zero would keep the loop below from advancing; schedules not filled by
        // ReadSimRecordings have not passed its check.
        if (e.every <= 0 || e.length <= 0)
            continue;
        // Computed in 64 bits, then wrapped into the day: first 3600 with shift 600 puts channel 3
        // at 5400, and a first event at "24:00" comes back to midnight.
        const std::int64_t first = (std::int64_t(e.first) + std::int64_t(e.shift) * channel) % 86400;
        // Events are not cut by the gaps and lie on top of the continuous files. Only the start
        // must fall within the day; the last one may record past midnight.
        for (std::int64_t t = midnight + first; t < next; t += e.every) {
            SimRecording rec;
            rec.start = t;
            rec.end = t + e.length - 1;
            rec.type = e.type;
            rec.source = s.source;
            rec.schedule = scheduleIndex;
            out.push_back(rec);
        }
    }
}

bool Matches(const SimRecording& rec, int source, int type)
{
    return (source == RecordSource::All || rec.source == source) && (type == RecordType::All || rec.type == type);
}

}  // namespace

bool ReadSimRecordings(const TiXmlElement* element, SimRecordings& out, QString& error)
{
    // Starts from the defaults, which absent attributes then keep. After a failure out may hold
    // the schedules read before the bad one.
    out = SimRecordings{};
    if (!element)
        return true;
    const auto fail = [&error](const QString& why) {
        error = QStringLiteral("Recordings: ") + why;
        return false;
    };
    if (!IntAttr(element, "days", out.days) || out.days < 1 || !IntAttr(element, "batch", out.batch) ||
        out.batch < 1)
        return fail(QStringLiteral("bad days or batch"));
    for (auto* e = element->FirstChildElement("Schedule"); e; e = e->NextSiblingElement("Schedule")) {
        SimRecordSchedule s;
        s.device = Attr(e, "device");
        // A file length of 0 is allowed and leaves a schedule of events alone. TimeAttr accepts
        // "24:00", so the offset needs its own limit below a full day.
        if (!IntAttr(e, "channel", s.channel) || !IntAttr(e, "source", s.source) || !IntAttr(e, "file", s.file) ||
            !TimeAttr(e, "offset", s.offset) || s.file < 0 || s.offset >= 86400 ||
            (s.source != RecordSource::Device && s.source != RecordSource::Center))
            return fail(QStringLiteral("bad schedule"));
        for (auto* g = e->FirstChildElement("Gap"); g; g = g->NextSiblingElement("Gap")) {
            SimRecordGap gap;
            // A gap cannot wrap around midnight: 22:00 to 02:00 has to be written as 22:00 to
            // 24:00 and 00:00 to 02:00.
            if (!TimeAttr(g, "from", gap.from) || !TimeAttr(g, "to", gap.to) || gap.to <= gap.from)
                return fail(QStringLiteral("bad gap"));
            s.gaps.push_back(gap);
        }
        for (auto* v = e->FirstChildElement("Event"); v; v = v->NextSiblingElement("Event")) {
            SimRecordEvent ev;
            if (!IntAttr(v, "type", ev.type) || !TimeAttr(v, "first", ev.first) || !IntAttr(v, "every", ev.every) ||
                !IntAttr(v, "length", ev.length) || !IntAttr(v, "shift", ev.shift) || ev.every <= 0 || ev.length <= 0 ||
                ev.shift < 0 || ev.type < 2 || ev.type > 8)
                return fail(QStringLiteral("bad event"));
            s.events.push_back(ev);
        }
        out.schedules.push_back(std::move(s));
    }
    return true;
}

// Order decides, so a schedule for one device or channel must stand before a general one that
// would match too. The pointer leads into recordings.schedules and holds only while that vector is
// unchanged.
const SimRecordSchedule* FindRecordSchedule(const SimRecordings& recordings, const QByteArray& device, int channel)
{
    for (const SimRecordSchedule& s : recordings.schedules)
        if ((s.device.isEmpty() || s.device == device) && (s.channel < 0 || s.channel == channel))
            return &s;
    return nullptr;
}

std::vector<SimRecording> FindSimRecordings(const SimRecordings& recordings, const QByteArray& device, int channel,
                                            std::int64_t from, std::int64_t to, int source, int type,
                                            std::int64_t now)
{
    std::vector<SimRecording> found;
    const SimRecordSchedule* s = FindRecordSchedule(recordings, device, channel);
    if (!s || from > to)
        return found;
    // The pointer comes from the vector's own storage, so the difference is the schedule's index.
    const int index = int(s - recordings.schedules.data());
    // Becomes the midnight of the oldest day kept: one second before a midnight lies in the
    // previous day, and days - 1 such steps count today as the first. With days = 1 it stays at
    // today's midnight.
    std::int64_t kept = MidnightOf(now);
    // Days before the epoch hold nothing: a very large count stops there.
    for (int d = 1; d < recordings.days && kept > 0; ++d)
        kept = MidnightOf(kept - 1);
    // Start a day early: a file of the day before may run past midnight.
    std::int64_t day = std::max(MidnightOf(MidnightOf(std::max<std::int64_t>(from, kept)) - 1), kept);
    // Days after now are not generated, however far the query reaches; when from lies in a later
    // day, the loop does not run at all.
    const std::int64_t last = MidnightOf(std::min(to, now));
    std::vector<SimRecording> all;
    for (; day <= last; day = NextMidnight(day))
        AddDay(all, *s, index, channel, day);
    for (SimRecording& rec : all) {
        if (rec.start > now || rec.start < kept || !Matches(rec, source, type))
            continue;
        // A recording still running ends at now, so the same recording comes back longer in a
        // later query.
        rec.end = std::min(rec.end, now);
        if (rec.end >= from && rec.start <= to)
            found.push_back(rec);
    }
    // At equal starts the higher type number comes first, so an event precedes a continuous file
    // of a lower type.
    std::stable_sort(found.begin(), found.end(), [](const SimRecording& a, const SimRecording& b) {
        return a.start != b.start ? a.start < b.start : a.type > b.type;
    });
    return found;
}

RemoteRecordItem MakeRemoteRecordItem(const SimRecording& rec, const QByteArray& device, int channel)
{
    RemoteRecordItem item;
    // Clears the unused bytes too, and gives the file name its terminator, since the copy below
    // fills at most all but the last byte.
    std::memset(&item, 0, sizeof item);
    item.source = BYTE(rec.source);
    item.recordType = BYTE(rec.type);
    item.startTime = DWORD(rec.start);
    item.endTime = DWORD(rec.end);
    const QByteArray name = device.left(24) + '_' + QByteArray::number(channel).rightJustified(2, '0') + '_' +
                            CTime(rec.start).Format(QStringLiteral("%Y%m%d%H%M%S")).toLatin1() + '_' +
                            QByteArray::number(rec.type) + ".dav";
    std::memcpy(item.fileName, name.constData(), std::min<std::size_t>(std::size_t(name.size()), sizeof item.fileName - 1));
    // A nominal 64 per second: 1800 seconds report 115200. The product is formed in 64 bits and
    // capped before it is narrowed to int.
    item.fileLength = int(std::min<std::int64_t>((rec.end - rec.start + 1) * 64, 0x7FFFFFFF));
    std::memcpy(item.opaque, kMarker, sizeof kMarker);
    // Sixteen bytes in all: the marker, then schedule index, start and end with four bytes each.
    const std::uint32_t fields[] = {std::uint32_t(rec.schedule), DWORD(rec.start), DWORD(rec.end)};
    std::memcpy(item.opaque + 4, fields, sizeof fields);
    return item;
}

bool IsSimRecording(const SimRecordings& recordings, const RemoteRecordItem& item, const QByteArray& device,
                    int channel, std::int64_t now)
{
    if (std::memcmp(item.opaque, kMarker, sizeof kMarker) != 0)
        return false;
    // The query for a single second returns whatever covers it, so start and type must match
    // exactly as well. The end may be earlier than now computed, because the item may have been
    // made while the recording was still running.
    for (const SimRecording& rec :
         FindSimRecordings(recordings, device, channel, item.startTime, item.startTime, RecordSource::All,
                           RecordType::All, now))
        if (rec.start == std::int64_t(item.startTime) && rec.type == item.recordType &&
            std::int64_t(item.endTime) <= rec.end && item.endTime >= item.startTime)
            return true;
    return false;
}

SimRate SimRateOfStep(int step)
{
    // Indexed by step + 4, so -4 gives 1/8 and -1 gives 1/2. On the fast side steps 1, 2 and 3
    // play at 2, 3 and 4 times, and step 4 jumps to 8.
    static const int factors[] = {8, 4, 3, 2};
    step = std::clamp(step, kSimSlowestStep, kSimFastestStep);
    if (step > 0)
        return {step == kSimFastestStep ? 8 : step + 1, 1};
    if (step < 0)
        return {1, factors[step + 4]};
    return {};
}

// The upper bound is raised to startMs when the end lies before it, since std::clamp needs ordered
// bounds.
SimPlayClock::SimPlayClock(std::int64_t startMs, std::int64_t endMs, std::int64_t atMs, std::uint64_t tick)
    : m_startMs(startMs), m_endMs(endMs), m_posMs(std::clamp(atMs, startMs, std::max(startMs, endMs))),
      m_anchor(tick)
{
}

std::int64_t SimPlayClock::PositionAt(std::uint64_t tick) const
{
    // A tick before the anchor would wrap in the unsigned subtraction below, so it gets the
    // anchored position.
    if (m_paused || m_stepping || tick <= m_anchor)
        return m_posMs;
    const SimRate rate = SimRateOfStep(m_step);
    // Anchored at tick 1000 with position 5000, step 2 gives 5000 + 500 * 3 = 6500 at tick 1500.
    // The result is not capped at the end, which is how EndedAt notices that the recording ran
    // out.
    return m_posMs + std::int64_t(tick - m_anchor) * rate.num / rate.den;
}

// Has to run before a flag or the step changes; otherwise the time already played would be counted
// again under the new state. While the clock stands it moves only the anchor, so a pause adds
// nothing after Resume.
void SimPlayClock::Anchor(std::uint64_t tick)
{
    m_posMs = PositionAt(tick);
    m_anchor = tick;
}

void SimPlayClock::Pause(std::uint64_t tick)
{
    Anchor(tick);
    m_paused = true;
}

void SimPlayClock::Resume(std::uint64_t tick)
{
    Anchor(tick);
    m_paused = false;
}

void SimPlayClock::SetStep(int step, std::uint64_t tick)
{
    Anchor(tick);
    m_step = std::clamp(step, kSimSlowestStep, kSimFastestStep);
    // Choosing a speed is what ends frame stepping; Pause, Resume and SeekTo leave that state as
    // it is.
    m_stepping = false;
}

void SimPlayClock::StepFrame(std::uint64_t tick, int frameMs)
{
    Anchor(tick);
    m_stepping = true;
    // One millisecond past the end is the furthest a frame step goes, just enough for EndedAt to
    // become true.
    m_posMs = std::min(m_posMs + frameMs, m_endMs + 1);
}

void SimPlayClock::SeekTo(std::int64_t ms, std::uint64_t tick)
{
    Anchor(tick);
    // A seek stops at the end itself, which EndedAt does not yet count as ended.
    m_posMs = std::clamp(ms, m_startMs, std::max(m_startMs, m_endMs));
}
