#pragma once
// The recordings the simulated platform holds for its channels, as the description's
// "Recordings" block defines them: per channel a schedule of continuous files with daily gaps
// and repeating event recordings (alarm, motion, ...), for the days up to now. Also the clock of
// one played recording: its position under play, pause, speed steps and frame steps.

#include "platform/logicapi/PlaybackRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class TiXmlElement;

struct SimRecordGap {
    int from = 0;   // seconds after midnight
    int to = 0;     // exclusive
};

struct SimRecordEvent {
    int type = 3;       // record type (2 alarm, 3 motion, 5 card, ...)
    int first = 0;      // seconds after midnight of the first event of a day
    int every = 3600;   // seconds between events
    int length = 120;   // seconds an event records
    int shift = 0;      // seconds added per channel number, so channels differ
};

struct SimRecordSchedule {
    QByteArray device;   // empty: every device
    int channel = -1;    // -1: every channel
    int source = RecordSource::Device;
    int file = 1800;     // seconds per continuous file; 0: no continuous recording
    int offset = 0;      // seconds after midnight of a day's first file boundary
    std::vector<SimRecordGap> gaps;
    std::vector<SimRecordEvent> events;
};

struct SimRecordings {
    int days = 30;       // how many days, today included, hold recordings
    int batch = 64;      // record items per 501 reply
    std::vector<SimRecordSchedule> schedules;   // the first that matches a channel applies
};

// One recording of a channel.
struct SimRecording {
    std::int64_t start = 0;   // seconds since 1970 UTC
    std::int64_t end = 0;     // the last second
    int type = RecordType::Normal;
    int source = RecordSource::Device;
    int schedule = 0;         // index of the schedule it comes from
};

// Reads a "Recordings" element (null: no recordings); false with a message on a bad entry.
bool ReadSimRecordings(const TiXmlElement* element, SimRecordings& out, QString& error);

// The schedule of a channel, or null.
const SimRecordSchedule* FindRecordSchedule(const SimRecordings& recordings, const QByteArray& device, int channel);
// The recordings of a channel that overlap [from, to] and match the source and type codes of a
// query (1: any), ordered by start; nothing after `now` and nothing before the first day kept.
std::vector<SimRecording> FindSimRecordings(const SimRecordings& recordings, const QByteArray& device, int channel,
                                            std::int64_t from, std::int64_t to, int source, int type,
                                            std::int64_t now);
// The item a query reply carries for a recording; its opaque part names the recording.
RemoteRecordItem MakeRemoteRecordItem(const SimRecording& rec, const QByteArray& device, int channel);
// Whether an item handed back (502) names a recording of that channel as it exists now.
bool IsSimRecording(const SimRecordings& recordings, const RemoteRecordItem& item, const QByteArray& device,
                    int channel, std::int64_t now);

// Speed steps of a played recording: -4 (slowest) .. 4 (fastest), 0 normal.
constexpr int kSimSlowestStep = -4;
constexpr int kSimFastestStep = 4;
// Recorded milliseconds per played millisecond, as a fraction.
struct SimRate {
    int num = 1;
    int den = 1;
};
SimRate SimRateOfStep(int step);

// The clock of one played recording in recorded milliseconds.
class SimPlayClock {
public:
    SimPlayClock() = default;
    SimPlayClock(std::int64_t startMs, std::int64_t endMs, std::int64_t atMs, std::uint64_t tick);

    std::int64_t PositionAt(std::uint64_t tick) const;
    bool EndedAt(std::uint64_t tick) const { return PositionAt(tick) > m_endMs; }
    void Pause(std::uint64_t tick);
    void Resume(std::uint64_t tick);
    void SetStep(int step, std::uint64_t tick);
    int Step() const { return m_step; }
    // Frame stepping: the clock stands; each call moves one frame on.
    void StepFrame(std::uint64_t tick, int frameMs);
    void SeekTo(std::int64_t ms, std::uint64_t tick);
    bool Paused() const { return m_paused; }
    bool Stepping() const { return m_stepping; }
    std::int64_t StartMs() const { return m_startMs; }
    std::int64_t EndMs() const { return m_endMs; }

private:
    void Anchor(std::uint64_t tick);

    std::int64_t m_startMs = 0;
    std::int64_t m_endMs = 0;       // the end of the last recorded second
    std::int64_t m_posMs = 0;       // position at m_anchor
    std::uint64_t m_anchor = 0;
    int m_step = 0;
    bool m_paused = false;
    bool m_stepping = false;
};
