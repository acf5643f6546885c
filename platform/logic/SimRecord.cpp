// Local recording of live channels by the simulated platform (206, 207): the channel's frames
// go into a Motion-JPEG file in a Matroska container, closed by the device's vendor tail. Its
// record queries (501) and the played recordings (502..508) with their frames and position reports.
#include "platform/logic/SimLogicMdl.h"

#include "model/VendorCode.h"
#include "platform/logicapi/FrameRouter.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <cstring>

// Shared by live recording and playback recording. Returns null when the file cannot be opened, so
// callers need only test the pointer.
std::shared_ptr<CSimMediaWriter> CSimLogicMdl::OpenVideoFile(const QString& path, const SimChannel& channel,
                                                             const SimDevice& device, int audioTracks,
                                                             LocalFileKind kind)
{
    MediaWriterOptions options;
    options.path = path;
    // Each missing value is replaced on its own: a channel 1280 wide with no frame rate keeps its
    // width and gets 25 frames a second.
    options.width = channel.width > 0 ? channel.width : 704;
    options.height = channel.height > 0 ? channel.height : 576;
    options.fps = channel.fps > 0 ? channel.fps : 25;
    options.audioTracks = audioTracks;
    options.tail = BuildLocalFileTail(kind, DeviceVendorCode(device.vendor.constData()));
    auto writer = std::make_shared<CSimMediaWriter>(options);
    // The folder is made before Open needs it. The result of mkpath is not looked at; success is
    // judged by Open alone.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writer->Open() ? writer : nullptr;
}

// Works in three steps: check under the lock, open the file without it, then register the
// recording under it again. File access thus never holds up the other users of m_stateMutex.
void CSimLogicMdl::HandleStartRecord(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray id = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const int channel = cmd.param1;
    const QString path = FieldText(cmd.text2, LOGIC_TEXT_FIELD);
    int result = LogicResult::Ok;
    SimChannel ch;
    const SimDevice* device = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const DeviceEntry* entry = FindDevice(id);
        // A device the user may not see is reported as not existing, where the pan-tilt-zoom and
        // playback checks answer NoRight. The order of the tests decides which code wins when
        // several apply.
        if (!entry || ResolveChannel(*entry, channel, &ch) != 0 || !Visible(*entry))
            result = LogicResult::DeviceNotExist;
        else if (!DeviceOnlineLocked(id))
            result = LogicResult::ConnectError;
        else if (m_recordings.count(ChannelKey(id, channel)))
            result = LogicResult::HavingBeenRecord;
        else if (path.isEmpty())
            result = LogicResult::ParamError;
        if (entry)
            device = entry->device;
    }
    std::shared_ptr<CSimMediaWriter> writer;
    if (result == LogicResult::Ok) {
        writer = OpenVideoFile(path, ch, *device, 0, LocalFileKind::Video);
        if (!writer)
            result = LogicResult::WriteFileFailed;
    }
    if (writer) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        RecordingState rec;
        rec.path = path;
        rec.startedMs = GetClock().TickMs();
        // The length is in minutes: 5 ends the recording 300000 ms after its start. Zero or less
        // stores 0, which ExpireRecordings takes as no limit.
        rec.endMs = cmd.value2 > 0 ? rec.startedMs + std::uint64_t(cmd.value2) * 60000u : 0;
        rec.writer = writer;
        // From here on FrameTargetsLocked hands out the writer, so it is registered only once its
        // file is open.
        m_recordings[ChannelKey(id, channel)] = rec;
    }
    // The reply is sent for failures as well, with the device and path fields copied back byte for
    // byte.
    Outgoing o = Notice(LogicNtf::LocalRecordStarted);
    o.rec.param1 = result;
    o.rec.param2 = channel;
    std::memcpy(o.rec.deviceId, cmd.deviceId, LOGIC_TEXT_FIELD);
    std::memcpy(o.rec.text2, cmd.text2, LOGIC_TEXT_FIELD);
    out.push_back(o);
}

void CSimLogicMdl::HandleStopRecord(const LogicCommand& cmd, Outbox& out)
{
    StopRecording(FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD), cmd.param1, out);
}

// Serves both the client's stop and the job queued by ExpireRecordings. The entry is removed under
// the lock, so if both arrive, the second finds nothing and answers ParamError.
void CSimLogicMdl::StopRecording(const QByteArray& deviceId, int channel, Outbox& out)
{
    RecordingState rec;
    int result = LogicResult::Ok;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        auto it = m_recordings.find(ChannelKey(deviceId, channel));
        if (it == m_recordings.end()) {
            result = LogicResult::ParamError;
        } else {
            // This copy keeps the writer alive after the entry is erased, so it can be closed
            // below.
            rec = it->second;
            m_recordings.erase(it);
        }
    }
    // Outside the lock: closing writes what is queued and the file's end.
    if (rec.writer && !CloseMediaFile(rec.writer))
        result = LogicResult::WriteFileFailed;
    Outgoing o = Notice(LogicNtf::LocalRecordStopped);
    o.rec.param1 = result;
    o.rec.param2 = channel;
    CopyTextToField(o.rec.deviceId, LOGIC_TEXT_FIELD, deviceId, CP_ACP);
    // The path is empty when no recording was found.
    SetText2Field(o.rec, rec.path);
    out.push_back(o);
}

// Only finds the recordings that are due and queues their stop; the closing is done in the job.
// Returns how many were queued by this call.
int CSimLogicMdl::ExpireRecordings()
{
    std::vector<ChannelKey> due;
    {
        const std::uint64_t now = GetClock().TickMs();
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (const auto& [key, rec] : m_recordings)
            if (rec.endMs != 0 && now >= rec.endMs && !rec.stopping)
                due.push_back(key);
        // The mark keeps the next call from queueing the same stop again while the job waits. The
        // lock has been held since the search, so the keys still exist and the index operator
        // creates no entry.
        for (const ChannelKey& key : due)
            m_recordings[key].stopping = true;
    }
    for (const ChannelKey& key : due) {
        Job job;
        job.fn = [this, key](Outbox& out) { StopRecording(key.first, key.second, out); };
        Enqueue(std::move(job));
    }
    return int(due.size());
}

// Stays true while an expired recording waits for its stop job, because the entry leaves the map
// only in StopRecording. A null id is treated as an empty one.
bool CSimLogicMdl::IsChannelRecording(const char* pszDeviceId, int nChannel, int)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_recordings.count(ChannelKey(id, nChannel)) != 0;
}

// The caller holds m_stateMutex. Each target shares ownership of its writer, so it stays valid
// after the lock is released, and has its own start time, as the two recordings of a channel may
// have begun at different moments.
std::vector<CSimLogicMdl::FrameTarget> CSimLogicMdl::FrameTargetsLocked(const ChannelKey& key) const
{
    std::vector<FrameTarget> targets;
    auto rec = m_recordings.find(key);
    if (rec != m_recordings.end() && rec->second.writer)
        targets.push_back({rec->second.writer, rec->second.startedMs});
    auto talk = m_talkRecordings.find(key);
    if (talk != m_talkRecordings.end() && talk->second.live && talk->second.dat)
        targets.push_back({talk->second.dat, talk->second.startedMs});
    return targets;
}

// The maps are emptied by swapping under the lock and the files closed after it, because
// CloseMediaFile takes the same mutex. No notices are sent for these recordings.
void CSimLogicMdl::CloseAllMediaFiles()
{
    std::map<ChannelKey, RecordingState> recordings;
    std::map<ChannelKey, TalkRecordingState> talks;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        recordings.swap(m_recordings);
        talks.swap(m_talkRecordings);
    }
    for (auto& [key, rec] : recordings)
        CloseMediaFile(rec.writer);
    for (auto& [key, talk] : talks)
        CloseTalkFiles(talk);
}

// Must be called without m_stateMutex, which it locks itself and which is not recursive. A null
// writer counts as success, so callers can pass whatever they took out of a stream.
bool CSimLogicMdl::CloseMediaFile(const std::shared_ptr<CSimMediaWriter>& writer)
{
    if (!writer)
        return true;
    const bool ok = writer->Close();
    // Read after Close, so frames written during closing are counted in the totals.
    const CSimMediaWriter::Stats stats = writer->GetStats();
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_closedMedia.framesQueued += stats.framesQueued;
    m_closedMedia.framesWritten += stats.framesWritten;
    return ok;
}

// Adds the totals of closed files to the current figures of open live and talk recordings. A
// playback window's recording enters the sum when it is closed.
CSimLogicMdl::MediaCounters CSimLogicMdl::GetMediaCounters() const
{
    // The shared pointers are collected under the lock and asked for their figures after it, so
    // the state lock is not held while the writers answer.
    std::vector<std::shared_ptr<CSimMediaWriter>> open;
    MediaCounters counters;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        counters = m_closedMedia;
        for (const auto& [key, rec] : m_recordings)
            open.push_back(rec.writer);
        for (const auto& [key, talk] : m_talkRecordings)
            open.push_back(talk.dat);
    }
    for (const auto& writer : open) {
        if (!writer)
            continue;
        const CSimMediaWriter::Stats stats = writer->GetStats();
        counters.framesQueued += stats.framesQueued;
        counters.framesWritten += stats.framesWritten;
    }
    return counters;
}

// ---- record queries (501) and played recordings (502..508)

namespace {

// Cut to whole seconds, the unit in which recordings give their start and end.
std::int64_t NowSeconds() { return GetClock().WallMs() / 1000; }

}  // namespace

// The caller holds m_stateMutex. On success ch holds the resolved channel. With needConnection
// false the client's own connection is not tested, but the device must still be online.
int CSimLogicMdl::PlaybackRefusalLocked(const DeviceEntry* entry, const QByteArray& id, int channel,
                                        SimChannel* ch, bool needConnection) const
{
    // Must stay first: m_user is used as an index into the users further down, and a negative
    // value would read outside them.
    if (m_user < 0)
        return LogicResult::ConnectDiscon;
    if (needConnection && !m_connected)
        return LogicResult::ConnectError;
    if (!entry || ResolveChannel(*entry, channel, ch) != 0)
        return LogicResult::DeviceNotExist;
    if (!Visible(*entry) || !m_desc.users[size_t(m_user)].playback)
        return LogicResult::NoRight;
    if (!DeviceOnlineLocked(id))
        return LogicResult::ConnectError;
    return LogicResult::Ok;
}

// Answers in batches and then with an empty reply that marks the end. With a batch of 50, 120
// recordings give replies of 50, 50, 20 and 0 items; a refusal gives only the empty one, carrying
// the error code.
void CSimLogicMdl::HandleRecordQuery(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray id = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const int channel = cmd.param2;
    const std::int64_t from = RecordRangeStartOf(cmd);
    const std::int64_t to = RecordRangeEndOf(cmd);
    int result = LogicResult::Ok;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const DeviceEntry* entry = FindDevice(id);
        SimChannel ch;
        result = PlaybackRefusalLocked(entry, id, channel, &ch, true);
        // Tested only when nothing else refused, so a missing right is reported before a bad
        // range. Equal start and end are allowed.
        if (result == LogicResult::Ok && from > to)
            result = LogicResult::ParamError;
    }
    std::vector<SimRecording> found;
    if (result == LogicResult::Ok)
        found = FindSimRecordings(m_desc.recordings, id, channel, from, to, RecordQuerySourceOf(cmd),
                                  RecordQueryTypeOf(cmd), NowSeconds());
    const auto reply = [&](const RemoteRecordItem* items, int count) {
        Outgoing o = Notice(LogicNtf::RecordQueryResult);
        o.rec.source = cmd.source;
        o.rec.param1 = result;
        o.rec.param2 = channel;
        o.rec.value1 = cmd.value1;
        SetRecordReplyTail(o.rec, RecordQueryTypeOf(cmd), count);
        std::memcpy(o.rec.deviceId, cmd.deviceId, LOGIC_TEXT_FIELD);
        if (count > 0) {
            // Each reply needs its own copy, since the item list is cleared and refilled for the
            // next batch.
            o.rec.payload = NewMemoryCopy(items, std::size_t(count) * sizeof(RemoteRecordItem));
            o.ownsPayload = true;
        }
        out.push_back(o);
    };
    // At least 1, because a batch of zero would keep the loop below from advancing.
    const std::size_t batch = std::size_t(std::max(1, m_desc.recordings.batch));
    std::vector<RemoteRecordItem> items;
    for (std::size_t i = 0; i < found.size(); i += batch) {
        items.clear();
        for (std::size_t k = i; k < std::min(found.size(), i + batch); ++k)
            items.push_back(MakeRemoteRecordItem(found[k], id, channel));
        reply(items.data(), int(items.size()));
    }
    reply(nullptr, 0);
}

// The pointer is valid only while the caller keeps m_stateMutex: adding or ending a playback may
// move or remove the streams.
CSimLogicMdl::PlaybackStream* CSimLogicMdl::FindPlaybackLocked(HWND window)
{
    for (PlaybackStream& p : m_playbacks)
        if (p.window == window)
            return &p;
    return nullptr;
}

// First half of ending playbacks, under m_stateMutex: removes the picked streams and notes what
// must still be done. The caller then releases the lock and passes the notes to FinishPlaybacks.
void CSimLogicMdl::EndPlaybacksLocked(const std::function<bool(const PlaybackStream&)>& pick, EndedPlaybacks& ended)
{
    // The streams that stay come first, in their old order; the picked ones gather at the end,
    // where they can be read before being erased together.
    auto it = std::stable_partition(m_playbacks.begin(), m_playbacks.end(),
                                    [&](const PlaybackStream& p) { return !pick(p); });
    for (auto e = it; e != m_playbacks.end(); ++e) {
        ended.ids.push_back(e->id);
        ended.windows.push_back(e->window);
        if (e->recordFile)
            ended.files.push_back(e->recordFile);
        // The sound window must not go on naming a window whose playback is gone.
        if (m_soundWindow == e->window)
            m_soundWindow = 0;
    }
    m_playbacks.erase(it, m_playbacks.end());
}

// Second half, called without m_stateMutex because CloseMediaFile takes it. The ids are withdrawn
// first: RenderPlaybackFrames checks them under the same m_frameMutex, so no frame of an ended
// stream can follow its PublishEnd.
void CSimLogicMdl::FinishPlaybacks(const EndedPlaybacks& ended)
{
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        for (std::uint32_t id : ended.ids)
            m_publishing.erase(id);
    }
    for (HWND w : ended.windows)
        FrameRouter::Instance().PublishEnd(w);
    for (const auto& file : ended.files)
        CloseMediaFile(file);
}

void CSimLogicMdl::HandleStartPlayback(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray id = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const int channel = cmd.param2;
    const HWND window = HWND(DWORD(cmd.param1));
    RemoteRecordItem item;
    // The text field carries the record item as raw bytes; copying them avoids reading the
    // structure in place from a character array.
    std::memcpy(&item, cmd.text2, sizeof item);
    int result = LogicResult::Ok;
    EndedPlaybacks replaced;
    std::uint32_t streamId = 0;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const DeviceEntry* entry = FindDevice(id);
        SimChannel ch;
        result = PlaybackRefusalLocked(entry, id, channel, &ch, true);
        if (result == LogicResult::Ok && window == 0)
            result = LogicResult::ParamError;
        else if (result == LogicResult::Ok && !IsSimRecording(m_desc.recordings, item, id, channel, NowSeconds()))
            result = LogicResult::PlayMediaFailed;
        if (result == LogicResult::Ok) {
            // A window plays one recording: a new start replaces what it played.
            EndPlaybacksLocked([window](const PlaybackStream& p) { return p.window == window; }, replaced);
            const std::uint64_t tick = GetClock().TickMs();
            const std::int64_t wanted = cmd.value2;
            // A wished start outside the recording falls back to its beginning: for an item from
            // 1000 to 2000, 1500 starts there, while 2500 starts at 1000.
            const std::int64_t at = wanted >= std::int64_t(item.startTime) && wanted <= std::int64_t(item.endTime)
                                        ? wanted
                                        : std::int64_t(item.startTime);
            PlaybackStream p;
            // The id is new for each start, though the window may be the same. A frame still in
            // work for the replaced stream therefore fails the m_publishing check.
            p.id = streamId = m_nextStreamId++;
            p.window = window;
            p.itemId = RecordWordOf(cmd);
            p.deviceId = id;
            p.channel = channel;
            p.title = ch.name;
            // At least 1, because the frame rate is later used as a divisor.
            p.fps = std::clamp(ch.fps, 1, 60);
            p.width = ch.width;
            p.height = ch.height;
            // The clock counts milliseconds and the item seconds. Adding 999 includes the whole
            // last second: 1000 to 1010 becomes 1000000 to 1010999.
            p.clock = SimPlayClock(std::int64_t(item.startTime) * 1000, std::int64_t(item.endTime) * 1000 + 999,
                                   at * 1000, tick);
            // The first frame is due at once, the first position report a second later.
            p.nextFrameMs = tick;
            p.nextReportMs = tick + 1000;
            m_playbacks.push_back(std::move(p));
        }
    }
    // The replaced stream is finished before the new id is admitted, so PublishEnd for this window
    // cannot come after the new stream's first frame.
    FinishPlaybacks(replaced);
    if (streamId != 0) {
        std::lock_guard<std::mutex> frames(m_frameMutex);
        // Until the id is in this set, RenderPlaybackFrames drops the stream's frames.
        m_publishing.insert(streamId);
    }
    Outgoing o = Notice(LogicNtf::PlaybackStarted);
    o.rec.source = cmd.source;
    o.rec.param1 = result;
    o.rec.param2 = channel;
    o.rec.value1 = INT64(DWORD(window));
    std::memcpy(o.rec.deviceId, cmd.deviceId, LOGIC_TEXT_FIELD);
    out.push_back(o);
    m_frameCv.notify_all();
}

// ParamError is the answer unless the window turns out to have a playback.
void CSimLogicMdl::HandlePausePlayback(const LogicCommand& cmd, Outbox& out)
{
    const HWND window = HWND(DWORD(cmd.param1));
    int result = LogicResult::ParamError;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (PlaybackStream* p = FindPlaybackLocked(window)) {
            p->clock.Pause(GetClock().TickMs());
            result = LogicResult::Ok;
        }
    }
    Outgoing o = Notice(LogicNtf::PlaybackPaused);
    o.rec.param1 = result;
    o.rec.param2 = INT(window);
    out.push_back(o);
}

void CSimLogicMdl::HandleStopPlayback(const LogicCommand& cmd, Outbox& out)
{
    const HWND window = HWND(DWORD(cmd.param1));
    EndedPlaybacks ended;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        EndPlaybacksLocked([window](const PlaybackStream& p) { return p.window == window; }, ended);
    }
    FinishPlaybacks(ended);
    Outgoing o = Notice(LogicNtf::PlaybackStopped);
    o.rec.source = cmd.source;
    // EndPlaybacksLocked notes an id for each stream it removes, so an empty list means the window
    // was playing nothing.
    o.rec.param1 = ended.ids.empty() ? LogicResult::ParamError : LogicResult::Ok;
    o.rec.param2 = INT(window);
    out.push_back(o);
}

// Sends no reply; a window without a playback is ignored.
void CSimLogicMdl::HandleSeekPlaybackTime(const LogicCommand& cmd)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (PlaybackStream* p = FindPlaybackLocked(HWND(DWORD(cmd.param1)))) {
        const std::uint64_t tick = GetClock().TickMs();
        // The time is in seconds and read as unsigned, so values above the signed 32-bit range
        // stay positive when widened.
        p->clock.SeekTo(std::int64_t(DWORD(cmd.param2)) * 1000, tick);
        // Seeking revives a playback that had reached its end. The due frame makes the new
        // position visible even while paused.
        p->ended = false;
        p->frameDue = true;
    }
}

// Starts or stops the recording of what a window plays. No notice is sent for either, nor for a
// failure to open the file.
void CSimLogicMdl::HandlePlaybackRecord(const LogicCommand& cmd)
{
    const HWND window = HWND(DWORD(cmd.param1));
    std::shared_ptr<CSimMediaWriter> done;
    if (cmd.code == LogicReq::StopPlaybackRecord) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            if (PlaybackStream* p = FindPlaybackLocked(window)) {
                // Moving the pointer out under the lock keeps later frame jobs from picking up the
                // writer; closing it waits until the lock is free.
                done = std::move(p->recordFile);
                p->recordPath.clear();
            }
        }
        CloseMediaFile(done);
        return;
    }
    // In this request the device id field holds the file path. The device itself is taken from the
    // playback found by its window.
    const QString path = FieldText(cmd.deviceId, LOGIC_TEXT_FIELD);
    SimChannel format;
    const SimDevice* device = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const PlaybackStream* p = FindPlaybackLocked(window);
        const DeviceEntry* entry = p ? FindDevice(p->deviceId) : nullptr;
        // An entry is looked up only for an existing playback, so once entry is known to be set, p
        // is too.
        if (!entry || p->recordFile || path.isEmpty())
            return;
        format.width = p->width;
        format.height = p->height;
        format.fps = p->fps;
        device = entry->device;
    }
    // The file is made outside the lock; the window may have stopped meanwhile.
    std::shared_ptr<CSimMediaWriter> file = OpenVideoFile(path, format, *device, 0, LocalFileKind::Video);
    if (!file)
        return;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Searched again, since the pointer found under the first lock may no longer be valid.
        PlaybackStream* p = FindPlaybackLocked(window);
        if (p && !p->recordFile) {
            p->recordPath = path;
            p->recordFile = file;
            p->recordStartedMs = GetClock().TickMs();
            p->recordEndMs = cmd.value2 > 0 ? p->recordStartedMs + std::uint64_t(cmd.value2) * 60000u : 0;
            // Makes a paused window put its still picture into the file at once.
            p->frameDue = true;
            file.reset();
        }
    }
    // Closes the new file if it was not handed to a playback. After a successful handover the
    // pointer is empty and this does nothing.
    CloseMediaFile(file);
}

// Picks the due frames under the state lock, renders and publishes them without it, and leaves
// file closing and reports to queued jobs. With all set, each playback that has not ended gives a
// frame regardless of its schedule. Returns the number published.
int CSimLogicMdl::RenderPlaybackFrames(bool all)
{
    struct FrameJob {
        std::uint32_t id;
        HWND window;
        FrameSpec spec;
        FrameTarget file;           // the window's local recording, if any
    };
    std::vector<FrameJob> jobs;
    std::vector<std::shared_ptr<CSimMediaWriter>> filled;  // recordings that reached their length
    Outbox reports;
    const std::uint64_t now = GetClock().TickMs();
    const auto report = [&reports](const PlaybackStream& p, int subCode, std::int64_t positionMs) {
        Outgoing o = Notice(LogicNtf::PlaybackProgress);
        SetRecordWords(o.rec, 0, WORD(p.itemId));
        o.rec.param1 = subCode;
        o.rec.param2 = INT(DWORD(positionMs / 1000));
        o.rec.value1 = INT64(DWORD(p.window));
        reports.push_back(o);
    };
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (PlaybackStream& p : m_playbacks) {
            // Tested before the ended flag, so a recording reaches its length and is closed even
            // when its playback has already finished.
            if (p.recordFile && p.recordEndMs != 0 && now >= p.recordEndMs) {
                filled.push_back(std::move(p.recordFile));
                p.recordPath.clear();
            }
            if (p.ended)
                continue;
            const std::int64_t position = p.clock.PositionAt(now);
            // The end position itself still counts as playing. Once past it, the flag makes the
            // end report go out a single time, with the exact end position, until a seek clears
            // it.
            if (position > p.clock.EndMs()) {
                p.ended = true;
                report(p, 1, p.clock.EndMs());
                continue;
            }
            // A paused or stepping playback sends no regular reports and gets a frame only when
            // one is marked due or all are asked for.
            const bool moving = !p.clock.Paused() && !p.clock.Stepping();
            if (moving && now >= p.nextReportMs) {
                report(p, 0, position);
                p.nextReportMs = now + 1000;
            }
            if (!(all || p.frameDue || (moving && now >= p.nextFrameMs)))
                continue;
            p.frameDue = false;
            // Counting from the planned time keeps small delays from adding up, while now as the
            // lower bound prevents a burst after a long one. At 25 frames a second, a frame
            // planned for 1000 and made at 1010 is followed at 1040; made at 1100, the next is due
            // at 1100.
            p.nextFrameMs = std::max(p.nextFrameMs + 1000u / std::uint64_t(p.fps), now);
            FrameJob job{p.id, p.window, FrameSpec{}, FrameTarget{p.recordFile, p.recordStartedMs}};
            job.spec.title = p.title;
            job.spec.width = p.width;
            job.spec.height = p.height;
            job.spec.sequence = p.sequence++;
            // The picture shows the time within the recording, not the present time.
            job.spec.wallMs = position;
            jobs.push_back(std::move(job));
        }
    }
    int published = 0;
    for (FrameJob& job : jobs) {
        VideoFrame frame;
        frame.image = RenderChannelFrame(job.spec);
        frame.timestampMs = job.spec.wallMs;
        frame.sequence = job.spec.sequence;
        if (job.file.writer)
            job.file.writer->PushFrame(frame.image, std::int64_t(now - job.file.startedMs));
        // Held across both the check and the publishing, so FinishPlaybacks cannot withdraw the id
        // and end the window between them.
        std::lock_guard<std::mutex> lock(m_frameMutex);
        if (!m_publishing.count(job.id))
            continue;
        FrameRouter::Instance().Publish(job.window, frame);
        ++published;
    }
    m_framesPublished += std::uint64_t(published);
    // Closing writes what is queued: the worker does it, not the frame thread.
    for (auto& file : filled) {
        Job job;
        job.fn = [this, file = std::move(file)](Outbox&) { CloseMediaFile(file); };
        Enqueue(std::move(job));
    }
    if (!reports.empty()) {
        Job job;
        // Reports collected under the state lock reach the outbox through a job, all in one piece
        // and in the order they were made.
        job.fn = [records = std::move(reports)](Outbox& out) mutable {
            out.insert(out.end(), records.begin(), records.end());
        };
        Enqueue(std::move(job));
    }
    return published;
}

// Maps the slider range 0 to 65535 onto the recording.
void CSimLogicMdl::SeekPlayback(HWND hPlay, int nPosition)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (PlaybackStream* p = FindPlaybackLocked(hPlay)) {
        const std::int64_t span = p->clock.EndMs() - p->clock.StartMs();
        const std::uint64_t tick = GetClock().TickMs();
        // Multiplying in 64 bits before dividing keeps the precision: with a span of 10999 ms,
        // position 32768 lands 5499 ms after the start.
        p->clock.SeekTo(p->clock.StartMs() + span * std::clamp(nPosition, 0, 65535) / 65535, tick);
        p->ended = false;
        p->frameDue = true;
    }
}

// Keeps the level with the stream, limited to 0 to 65535; a window without a playback is ignored.
void CSimLogicMdl::SetPlayVolume(HWND hPlay, int nLevel)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (PlaybackStream* p = FindPlaybackLocked(hPlay))
        p->volume = std::clamp(nLevel, 0, 65535);
}

// Raises the speed by one step from the current one, passing the present tick along with it. Step
// 0 is normal speed, as PlayNormalSpeed sets it.
void CSimLogicMdl::PlayFaster(HWND hPlay)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (PlaybackStream* p = FindPlaybackLocked(hPlay))
        p->clock.SetStep(p->clock.Step() + 1, GetClock().TickMs());
}

void CSimLogicMdl::PlaySlower(HWND hPlay)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (PlaybackStream* p = FindPlaybackLocked(hPlay))
        p->clock.SetStep(p->clock.Step() - 1, GetClock().TickMs());
}

void CSimLogicMdl::PlayNormalSpeed(HWND hPlay)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (PlaybackStream* p = FindPlaybackLocked(hPlay))
        p->clock.SetStep(0, GetClock().TickMs());
}

// One step is the length of a frame in whole milliseconds, 40 at 25 frames a second and 33 at 30.
// The frame must be marked due, since a stepping playback is left out of the regular schedule.
void CSimLogicMdl::PlayOneFrame(HWND hPlay, int)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (PlaybackStream* p = FindPlaybackLocked(hPlay)) {
        p->clock.StepFrame(GetClock().TickMs(), 1000 / p->fps);
        p->frameDue = true;
    }
}

// Returns a copy taken under the lock; for a window without a playback it is the default
// structure, with playing never set here.
SimPlaybackInfo CSimLogicMdl::PlaybackInfo(HWND window) const
{
    SimPlaybackInfo info;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    for (const PlaybackStream& p : m_playbacks) {
        if (p.window != window)
            continue;
        info.playing = true;
        info.itemId = p.itemId;
        info.deviceId = p.deviceId;
        info.channel = p.channel;
        info.startMs = p.clock.StartMs();
        info.endMs = p.clock.EndMs();
        info.positionMs = p.clock.PositionAt(GetClock().TickMs());
        info.step = p.clock.Step();
        info.paused = p.clock.Paused();
        info.stepping = p.clock.Stepping();
        info.ended = p.ended;
        info.volume = p.volume;
        info.recordPath = p.recordPath;
    }
    return info;
}

// Lists a channel's recordings of every source and type in the range, without the login, right and
// connection checks that HandleRecordQuery makes.
std::vector<SimRecording> CSimLogicMdl::ChannelRecordings(const QByteArray& deviceId, int channel, std::int64_t from,
                                                          std::int64_t to) const
{
    return FindSimRecordings(m_desc.recordings, deviceId, channel, from, to, RecordSource::All, RecordType::All,
                             NowSeconds());
}
