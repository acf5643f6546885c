/*
 * Reads the alarm entries of a description and works out when they begin and end. Nothing is
 * stored per occurrence: ForEachAlarm lays the entries over the local days that can touch a time
 * span, and both SimAlarmEdgesBetween and NextSimAlarmEdge filter what it yields. Reading needs
 * the departments to be in place already, since an entry's class comes from finding its source
 * there. Days are counted from local midnight to local midnight, so they may be 23 or 25 hours
 * long.
 */
#include "platform/logic/SimAlarmSchedule.h"

#include "platform/logic/PlatformDescription.h"
#include "platform/win/Clock.h"

#include <QList>

#include <tinyxml.h>

#include <algorithm>

namespace {

constexpr int kDay = 86400;

QByteArray Attr(const TiXmlElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    return v ? QByteArray(v).trimmed() : QByteArray();
}

// A missing or empty attribute is no error and leaves the default in value. Text that is not an
// int, or is too large for one, gives false.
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

// "HH:MM[:SS]" as seconds after midnight, below a day.
bool TimeAttr(const TiXmlElement* e, const char* name, int& seconds)
{
    // A missing attribute splits into a single empty part and fails the count, so the time is
    // mandatory.
    const QList<QByteArray> parts = Attr(e, name).split(':');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    // "07:30:15" gives 7 * 3600 + 30 * 60 + 15 = 27015.
    const int scale[] = {3600, 60, 1};
    int total = 0;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        if (!ok || n < 0 || (i == 0 ? n > 23 : n > 59))
            return false;
        total += n * scale[i];
    }
    seconds = total;
    return true;
}

// The class of a source of the description: 1 device, 2 alarm host, 3 Telv server, 0 none.
int SourceClass(const PlatformDescription& d, const QByteArray& id)
{
    int found = 0;
    ForEachDepartment(d.departments, [&](const SimDepartment& dep) {
        for (const SimDevice& dev : dep.devices)
            if (dev.id == id)
                found = 1;
        for (const SimAlarmHost& h : dep.alarmHosts)
            if (h.id == id)
                found = 2;
        for (const SimTelv& t : dep.telvs)
            if (t.id == id)
                found = 3;
    });
    return found;
}

// Goes through the local calendar rather than a division by 86400, which would find midnight in
// UTC.
std::int64_t MidnightOf(std::int64_t t)
{
    const std::tm tm = CTime(t).GetLocalTm();
    return CTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0).GetTime();
}

// 26 hours reach into the next day even when the clocks go back and the day has 25 hours;
// MidnightOf then cuts off the surplus. On a 23-hour day it lands at 03:00, still the right day.
std::int64_t NextMidnight(std::int64_t midnight) { return MidnightOf(midnight + 26 * 3600); }

// Calls f(begin, end, entry) for every alarm of the days that can touch [from, to].
template <typename F>
void ForEachAlarm(const std::vector<SimAlarmSchedule>& schedule, std::int64_t from, std::int64_t to, F&& f)
{
    // An alarm that began before the span can still end within it, so the walk starts earlier by
    // the longest length.
    int longest = 0;
    for (const SimAlarmSchedule& s : schedule)
        longest = std::max(longest, s.length);
    for (std::int64_t day = MidnightOf(from - longest); day <= to; day = NextMidnight(day)) {
        const std::int64_t next = NextMidnight(day);
        for (std::size_t i = 0; i < schedule.size(); ++i) {
            const SimAlarmSchedule& s = schedule[i];
            // The repetition restarts at "first" each day and does not run on past midnight: first
            // 0 and every 50000 gives 00:00:00 and 13:53:20 on an ordinary day, then 00:00:00
            // again.
            for (std::int64_t t = day + s.first; t < next; t += s.every) {
                if (t + s.length >= from && t <= to)
                    f(t, t + s.length, i);
                // With every 0 the step would not advance t, so the single daily alarm leaves the
                // loop here.
                if (s.every <= 0)
                    break;
            }
        }
    }
}

}  // namespace

bool ReadSimAlarmSchedules(const TiXmlElement* element, PlatformDescription& out, QString& error)
{
    out.alarms.clear();
    if (!element)
        return true;
    for (auto* e = element->FirstChildElement("Alarm"); e; e = e->NextSiblingElement("Alarm")) {
        SimAlarmSchedule s;
        s.source = Attr(e, "source");
        s.deviceClass = SourceClass(out, s.source);
        const bool zone = e->Attribute("zone") != nullptr;
        // The length must stay below the interval so that an alarm ends before the same entry
        // begins again; RaiseScheduledEdge can hold an entry as raised only once. A "zone"
        // attribute is required for alarm hosts and refused for other sources.
        if (!IntAttr(e, zone ? "zone" : "channel", s.channel) || !IntAttr(e, "type", s.type) ||
            !TimeAttr(e, "first", s.first) || !IntAttr(e, "every", s.every) || !IntAttr(e, "length", s.length) ||
            s.deviceClass == 0 || zone != (s.deviceClass == 2) || s.every < 0 || s.length < 1 ||
            (s.every > 0 && s.length >= s.every) || s.type < 1) {
            error = QStringLiteral("Alarms: bad alarm of source \"%1\"").arg(QString::fromUtf8(s.source));
            return false;
        }
        out.alarms.push_back(s);
    }
    return true;
}

std::vector<SimAlarmEdge> SimAlarmEdgesBetween(const std::vector<SimAlarmSchedule>& schedule, std::int64_t from,
                                               std::int64_t to)
{
    std::vector<SimAlarmEdge> edges;
    if (to <= from)
        return edges;
    ForEachAlarm(schedule, from, to, [&](std::int64_t begin, std::int64_t end, std::size_t entry) {
        if (begin > from && begin <= to)
            edges.push_back({begin, entry, true});
        if (end > from && end <= to)
            edges.push_back({end, entry, false});
    });
    // Equal edges keep the order of the walk, because the sort is stable.
    std::stable_sort(edges.begin(), edges.end(), [](const SimAlarmEdge& a, const SimAlarmEdge& b) {
        return a.at != b.at ? a.at < b.at : (!a.begins && b.begins);
    });
    return edges;
}

std::int64_t NextSimAlarmEdge(const std::vector<SimAlarmSchedule>& schedule, std::int64_t after)
{
    std::int64_t next = -1;
    // Reaches to the end of tomorrow: after Monday 10:00 the horizon is Wednesday 00:00. A daily
    // alarm already past today is thus found at its time tomorrow.
    const std::int64_t horizon = NextMidnight(NextMidnight(MidnightOf(after)));
    ForEachAlarm(schedule, after, horizon, [&](std::int64_t begin, std::int64_t end, std::size_t) {
        for (std::int64_t t : {begin, end})
            if (t > after && (next < 0 || t < next))
                next = t;
    });
    return next;
}
