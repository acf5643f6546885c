// Live video of the simulated platform: streams per window, their lists, and the frames.
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/FrameRouter.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBytesPerFrame = 6000;       // the byte rate reported for a D1 stream

void CopyId(char (&field)[32], const QByteArray& id)
{
    CopyTextToField(field, sizeof field, id, CP_ACP);
}

// A stream list in a new allocator buffer; 0 for an empty list.
DWORD NewStreamList(const std::vector<tagWindowChannelInfo>& list)
{
    // The handle goes out through the pBuffer of the list queries, so the buffer belongs to their
    // caller.
    return NewMemoryCopy(list.data(), list.size() * sizeof(tagWindowChannelInfo));
}

tagWindowChannelInfo InfoOf(const SimStream& s)
{
    tagWindowChannelInfo info;
    // The list is later copied as raw bytes, so clearing the whole struct keeps stray memory out
    // of padding and unset fields.
    std::memset(&info, 0, sizeof info);
    CopyId(info.szDeviceId, s.deviceId);
    info.nChannel = s.channel;
    info.nValue = s.stream == 0 ? 1 : 0;  // the main-stream flag
    info.hWnd = s.window;
    info.nActive = s.active;
    info.nLevel = s.level;
    return info;
}

}  // namespace

// Opened, closed and paused notices share this layout. The source is passed separately because it
// differs: an answer repeats the command's source, while EndWindowStreams puts the stream's level
// there.
CSimLogicMdl::Outgoing CSimLogicMdl::StreamNotice(UINT code, const SimStream& s, int result, int source) const
{
    Outgoing o = Notice(code);
    o.rec.source = source;
    o.rec.param1 = result;
    o.rec.param2 = s.channel;
    o.rec.value1 = s.stream;
    o.rec.value2 = INT64(s.window);
    CopyTextToField(o.rec.deviceId, LOGIC_TEXT_FIELD, s.deviceId, CP_ACP);
    return o;
}

// The stream enters m_streams under the state lock and then m_publishing under the frame lock.
// RenderDueFrames draws from the first and publishes only what is in the second, so a frame drawn
// between the two steps is dropped.
void CSimLogicMdl::HandleOpenVideo(const LogicCommand& cmd, Outbox& out)
{
    SimStream s;
    s.deviceId = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    s.channel = cmd.param2;
    s.window = HWND(cmd.param1);
    // The level comes from value2, or from source when value2 is zero.
    s.level = INT(cmd.value2 != 0 ? cmd.value2 : cmd.source);
    s.stream = INT(cmd.value1);
    // A command with a payload adds the stream without showing it: the entry is inactive, is not
    // drawn, and leaves the window's active stream as it is.
    const bool advance = cmd.payload != 0;

    int result = LogicResult::Ok;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const DeviceEntry* entry = FindDevice(s.deviceId);
        SimChannel channel;
        // The order matters: m_user indexes the user list further down and must not be negative
        // there, and entry is checked for null before Visible reads it.
        if (m_user < 0)
            result = LogicResult::ConnectDiscon;
        else if (!m_connected)
            result = LogicResult::ConnectError;
        else if (!entry || ResolveChannel(*entry, s.channel, &channel) != 0)
            result = LogicResult::DeviceNotExist;
        else if (!Visible(*entry) || !m_desc.users[size_t(m_user)].live)
            result = LogicResult::NoRight;
        else if (!DeviceOnlineLocked(s.deviceId))
            result = LogicResult::ConnectError;
        else if (s.window == 0)
            result = LogicResult::ParamError;
        if (result == LogicResult::Ok) {
            s.title = channel.name;
            // RenderDueFrames divides 1000 by this value, so zero must not get through; the upper
            // limit of 60 keeps the period at 16 ms or more.
            s.fps = std::clamp(channel.fps, 1, 60);
            s.width = channel.width;
            s.height = channel.height;
            s.ptz = channel.ptz;
            auto same = std::find_if(m_streams.begin(), m_streams.end(), [&](const SimStream& o) {
                return o.window == s.window && o.deviceId == s.deviceId && o.channel == s.channel;
            });
            if (!advance) {
                // The window shows one stream: the opened one becomes the active one.
                for (SimStream& o : m_streams)
                    if (o.window == s.window)
                        o.active = 0;
            }
            if (same != m_streams.end()) {
                same->level = s.level;
                if (!advance)
                    same->active = 1;
                // Opening a stream again keeps its entry, and s takes that entry's id for
                // m_publishing and its values for the answer.
                s = *same;
            } else {
                // A stream closed and opened again gets a new id, so a frame still being drawn for
                // the old one is not taken for the new.
                s.id = m_nextStreamId++;
                s.active = advance ? 0 : 1;
                // Due immediately, so the next pass draws the first frame.
                s.nextDueMs = GetClock().TickMs();
                m_streams.push_back(s);
            }
        }
    }
    if (result == LogicResult::Ok) {
        // Never nested with the state lock: a sink may query the module from its frame call.
        std::lock_guard<std::mutex> frames(m_frameMutex);
        m_publishing.insert(s.id);
    }
    Outgoing answer = StreamNotice(LogicNtf::VideoOpened, s, result, cmd.source);
    answer.rec.payload = cmd.payload;
    out.push_back(answer);
    m_frameCv.notify_all();
}

// An empty device id ends every stream of the window; otherwise only the given channel of that
// device ends. The single answer is built from the command, so it is Ok even when nothing matched.
void CSimLogicMdl::HandleCloseVideo(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray deviceId = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const HWND window = HWND(cmd.param1);
    const int channel = cmd.param2;
    EndStreamsOfWindow(window, [&](const SimStream& s) {
        return deviceId.isEmpty() || (s.deviceId == deviceId && s.channel == channel);
    });
    SimStream closed;
    closed.deviceId = deviceId;
    closed.channel = channel;
    closed.window = window;
    closed.stream = INT(cmd.value1);
    out.push_back(StreamNotice(LogicNtf::VideoClosed, closed, LogicResult::Ok, cmd.source));
}

// The work runs as a job, so the caller returns before the streams have ended. Here every ended
// stream gets its own notice, whereas HandleCloseVideo answers once.
void CSimLogicMdl::EndWindowStreams(HWND window)
{
    Job job;
    job.fn = [this, window](Outbox& out) {
        const std::vector<SimStream> ended = EndStreamsOfWindow(window, [](const SimStream&) { return true; });
        for (const SimStream& s : ended)
            out.push_back(StreamNotice(LogicNtf::VideoPaused, s, 3, s.level));
    };
    Enqueue(std::move(job));
}

std::vector<SimStream> CSimLogicMdl::EndStreamsOfWindow(HWND window, const std::function<bool(const SimStream&)>& pick)
{
    std::vector<SimStream> ended;
    bool silenced = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        EndStreamsLocked([&](const SimStream& s) { return s.window == window && pick(s); }, ended);
        silenced = m_soundWindow == window;
        if (silenced)
            m_soundWindow = 0;
    }
    // The audible channel's window closed: its tone stops with it.
    if (silenced)
        StopSoundTone();
    // Called after the state lock is released, because it takes the frame lock and calls into the
    // sinks.
    PublishEnds(ended);
    return ended;
}

// The caller holds the state lock. The partition is stable because the order of m_streams has a
// meaning: the first active stream of a channel is the one that feeds its recordings. Ended
// streams are appended to the list given, before they are erased here.
void CSimLogicMdl::EndStreamsLocked(const std::function<bool(const SimStream&)>& pick, std::vector<SimStream>& ended)
{
    auto it = std::stable_partition(m_streams.begin(), m_streams.end(), [&](const SimStream& s) { return !pick(s); });
    ended.insert(ended.end(), it, m_streams.end());
    m_streams.erase(it, m_streams.end());
}

// Must be called without the state lock. RenderDueFrames checks the id and publishes under the
// same frame lock, so once the ids are gone the end cannot be overtaken by a late frame.
void CSimLogicMdl::PublishEnds(const std::vector<SimStream>& ended)
{
    if (ended.empty())
        return;
    {
        // After this no frame of these streams is published any more.
        std::lock_guard<std::mutex> lock(m_frameMutex);
        for (const SimStream& s : ended)
            m_publishing.erase(s.id);
    }
    // Two ended streams of one window give one end, and an inactive stream gives none, since it
    // was not being shown.
    std::set<HWND> windows;
    for (const SimStream& s : ended)
        if (s.active)
            windows.insert(s.window);
    for (HWND w : windows)
        FrameRouter::Instance().PublishEnd(w);
}

// Either output pointer may be null. A window without streams is not an error: the count is 0, the
// buffer handle is 0 and the result is still 0.
int CSimLogicMdl::GetWindowChannels(HWND hWnd, DWORD* pBuffer, int* pCount)
{
    std::vector<tagWindowChannelInfo> list;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (const SimStream& s : m_streams)
            if (s.window == hWnd)
                list.push_back(InfoOf(s));
    }
    if (pBuffer)
        *pBuffer = NewStreamList(list);
    if (pCount)
        *pCount = int(list.size());
    return 0;
}

// A channel open in two windows appears twice, active or not. A null device id is treated as an
// empty one.
int CSimLogicMdl::GetChannelStreams(const char* pszDeviceId, int nChannel, int, DWORD* pBuffer, int* pCount)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::vector<tagWindowChannelInfo> list;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (const SimStream& s : m_streams)
            if (s.deviceId == id && s.channel == nChannel)
                list.push_back(InfoOf(s));
    }
    if (pBuffer)
        *pBuffer = NewStreamList(list);
    if (pCount)
        *pCount = int(list.size());
    return 0;
}

int CSimLogicMdl::GetAllStreams(DWORD* pBuffer, int* pCount)
{
    std::vector<tagWindowChannelInfo> list;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (const SimStream& s : m_streams)
            list.push_back(InfoOf(s));
    }
    if (pBuffer)
        *pBuffer = NewStreamList(list);
    if (pCount)
        *pCount = int(list.size());
    return 0;
}

// The rate is calculated, not measured: 25 frames per second give 25 * 6000 = 150,000 bytes.
// Several windows showing the channel are not added up; the last match counts. Without an active,
// unpaused stream both the output and the result are -1.
int CSimLogicMdl::GetChannelByteRate(const char* pszDeviceId, int nChannel, int, int* pBytesPerSecond)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    int rate = -1;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (const SimStream& s : m_streams)
            if (s.deviceId == id && s.channel == nChannel && s.active && !s.paused)
                rate = s.fps * kBytesPerFrame;
    }
    if (pBytesPerSecond)
        *pBytesPerSecond = rate;
    return rate < 0 ? -1 : 0;
}

// Saves the window's latest published frame, or draws one if there is none. It returns -1 for an
// empty path, for a window with neither a frame nor a running stream, and for a failed save.
int CSimLogicMdl::CapturePicture(HWND hWnd, const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return -1;
    VideoFrame frame = FrameRouter::Instance().LatestFrame(hWnd);
    if (!frame.image) {
        // Nothing published yet: draw the window's active stream now.
        FrameSpec spec;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            for (const SimStream& s : m_streams)
                if (s.window == hWnd && s.active && !s.paused) {
                    spec.title = s.title;
                    spec.width = s.width;
                    spec.height = s.height;
                    // The sequence is read but not advanced, so a capture leaves no gap in the
                    // numbers of the live frames.
                    spec.sequence = s.sequence;
                    auto ptz = m_ptz.find(ChannelKey(s.deviceId, s.channel));
                    if (ptz != m_ptz.end())
                        spec.ptz = ptz->second;
                    spec.showPtz = s.ptz;
                    found = true;
                }
        }
        if (!found)
            return -1;
        spec.wallMs = GetClock().WallMs();
        frame.image = RenderChannelFrame(spec);
    }
    const QString path = AnsiToWide(pszPath);
    // The save does not create folders, so a missing one is made first; if that fails, the result
    // of the save shows it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return frame.image->save(path, "BMP") ? 0 : -1;
}

// Does one pass on demand, drawing active streams even when they are not due yet. The count covers
// live and playback frames, not download frames.
int CSimLogicMdl::RenderFrames()
{
    const int published = RenderDueFrames(true) + RenderPlaybackFrames(true);
    PumpDownloads();
    PumpTalkAudio();
    return published;
}

// Jobs are gathered under the state lock, drawn with no lock held, and published one by one under
// the frame lock, so slow drawing does not block commands.
int CSimLogicMdl::RenderDueFrames(bool all)
{
    struct Job {
        std::uint32_t id;
        HWND window;
        FrameSpec spec;
        std::vector<FrameTarget> files;     // the channel's recordings this stream feeds
    };
    std::vector<Job> jobs;
    const std::uint64_t now = GetClock().TickMs();
    const std::int64_t wall = GetClock().WallMs();
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // A recorded channel takes the frames of its first drawn stream only.
        std::set<ChannelKey> fed;
        for (SimStream& s : m_streams) {
            if (!s.active || s.paused)
                continue;
            // Marked before the due check on purpose: if the first stream is not due yet, a second
            // window with the same channel must not feed the recording in its place, or the file
            // would get the frames of both.
            const bool feeds = fed.insert(ChannelKey(s.deviceId, s.channel)).second;
            if (!all && s.nextDueMs > now)
                continue;
            // Whole milliseconds: 25 frames per second give 40, and 30 give 33. With a period of
            // 40, a stream due at 5000 and reached at 5200 is next due at 5040 and catches up;
            // reached at 6100 it is next due at 6100.
            const std::uint64_t period = 1000u / std::uint64_t(s.fps);
            // A stream held up a little catches up, so its recording keeps the channel's rate;
            // one more than a second behind starts again from now.
            s.nextDueMs = s.nextDueMs + 1000 < now ? now : s.nextDueMs + period;
            Job job{s.id, s.window, FrameSpec{}, {}};
            job.spec.title = s.title;
            job.spec.width = s.width;
            job.spec.height = s.height;
            job.spec.sequence = s.sequence++;
            job.spec.wallMs = wall;
            auto ptz = m_ptz.find(ChannelKey(s.deviceId, s.channel));
            if (ptz != m_ptz.end())
                job.spec.ptz = ptz->second;
            job.spec.showPtz = s.ptz;
            if (feeds)
                job.files = FrameTargetsLocked(ChannelKey(s.deviceId, s.channel));
            jobs.push_back(std::move(job));
        }
    }
    int published = 0;
    for (Job& job : jobs) {
        VideoFrame frame;
        frame.image = RenderChannelFrame(job.spec);
        frame.timestampMs = wall;
        frame.sequence = job.spec.sequence;
        // Recordings get the frame before the check below, so closing the window while it was
        // drawn does not cost them this picture. Its time counts from the start of each file.
        for (const FrameTarget& file : job.files)
            file.writer->PushFrame(frame.image, std::int64_t(now - file.startedMs));
        // Held through the publish, so that PublishEnds cannot remove the id between the check and
        // the call. Sinks may take the state lock meanwhile, so taking this lock while holding the
        // state lock could deadlock.
        std::lock_guard<std::mutex> lock(m_frameMutex);
        if (!m_publishing.count(job.id))
            continue;   // closed while it was drawn
        FrameRouter::Instance().Publish(job.window, frame);
        ++published;
    }
    m_framesPublished += std::uint64_t(published);
    return published;
}

void CSimLogicMdl::FrameLoop()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_frameMutex);
            // The wait ends early only for a shutdown. Its length is chosen as it begins: 5 ms
            // while streams are open, 200 ms otherwise, which is then also the pace for downloads.
            if (m_frameCv.wait_for(lock, std::chrono::milliseconds(m_publishing.empty() ? 200 : 5),
                                   [this] { return m_shutDown.load(); }))
                return;
        }
        // The frame lock has been released by now, as it must be, because RenderDueFrames takes it
        // again for each frame.
        RenderDueFrames(false);
        RenderPlaybackFrames(false);
        PumpDownloads();
        PumpTalkAudio();
        ExpireRecordings();
        ExpireReboots();
    }
}
