#pragma once
// The alarms the simulated platform raises by itself ("Alarms" of the description): each
// entry names a source (a device, an alarm host or a Telv server), its channel, input or
// zone, the alarm type, the local time of day of the first alarm, the seconds between two
// and how long each lasts. The entries repeat every day.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class TiXmlElement;
struct PlatformDescription;

struct SimAlarmSchedule {
    QByteArray source;
    int channel = 0;         // channel or input of a device, zone of a host, channel of a Telv server
    int type = 3;            // the platform's alarm type (Telv codes from 100)
    int deviceClass = 1;     // 1 device, 2 alarm host, 3 Telv server (from the source)
    int first = 0;           // seconds after local midnight
    int every = 0;           // seconds from one alarm to the next; 0: once a day
    int length = 10;         // seconds an alarm lasts
};

// One begin or end of a scheduled alarm.
struct SimAlarmEdge {
    std::int64_t at = 0;     // seconds since 1970
    std::size_t entry = 0;   // index into the schedule
    bool begins = true;
};

// Reads "Alarms" (null: none) against the departments already read; false with a message on
// a bad entry or an unknown source.
bool ReadSimAlarmSchedules(const TiXmlElement* element, PlatformDescription& out, QString& error);

// The begins and ends that fall in (from, to], in time order (an end before a begin of the
// same second).
std::vector<SimAlarmEdge> SimAlarmEdgesBetween(const std::vector<SimAlarmSchedule>& schedule, std::int64_t from,
                                               std::int64_t to);
// The first begin or end after `after`; -1 when the schedule is empty.
std::int64_t NextSimAlarmEdge(const std::vector<SimAlarmSchedule>& schedule, std::int64_t after);
