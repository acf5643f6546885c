// Downloads of recordings by the simulated platform (509 start, 510 stop, 511 progress and end):
// the recording goes into a Motion-JPEG file in a Matroska container closed by the device's
// vendor tail, kSimDownloadFps frames for every second of the recording, at a rate of recorded
// seconds per second of the module's clock; the writer draws and encodes the frames on its own
// thread, and the progress is what it has written. The file takes the name asked for only once
// the whole record is in it; a download that does not finish leaves no file. And the slice pictures of the slice analysis
// (513 a slice's first picture, 514 release, 516/517 mirror into a zoom window).
#include "platform/logic/SimLogicMdl.h"

#include "platform/logic/SimRecorder.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

std::int64_t NowSeconds() { return GetClock().WallMs() / 1000; }

// The client packs two numbers into source: 0x00020005 is row 5 of list 2. The cast to DWORD comes
// before the shift in ListOf, so a list number above 0x7FFF does not come out negative.
// SetRecordWords puts the same pair back into the progress notices, which is how a client finds
// the row again.
int RowOf(const LogicCommand& cmd) { return int(DWORD(cmd.source) & 0xFFFF); }
int ListOf(const LogicCommand& cmd) { return int(DWORD(cmd.source) >> 16); }

// Every second of the record, its last included.
int FramesOf(const RemoteRecordItem& item)
{
    // Both ends count: a record from second 100 to second 109 lasts 10 seconds, not 9. A record
    // whose end lies before its start gives zero frames, and a product too large for an int is cut
    // to the largest int.
    const std::int64_t seconds = std::int64_t(item.endTime) - std::int64_t(item.startTime) + 1;
    return seconds > 0 ? int(std::min<std::int64_t>(seconds * CSimLogicMdl::kSimDownloadFps, 0x7FFFFFFF)) : 0;
}

int FramesWritten(const std::shared_ptr<CSimMediaWriter>& writer)
{
    // A missing writer counts as nothing written.
    return writer ? int(writer->GetStats().framesWritten) : 0;
}

}  // namespace

// A download that did not finish is closed without drawing what was still queued, and its
// shorter file is removed: no file under a download's name holds less than the whole record.
bool CSimLogicMdl::CloseDownloadFile(const std::shared_ptr<CSimMediaWriter>& writer, bool finished)
{
    // Callers pass whatever they took out of the list, which may be nothing; that counts as
    // success and touches no file.
    if (!writer)
        return true;
    if (!finished)
        writer->DropQueued();
    // The writer is closed before the file is renamed or removed, since Windows refuses both while
    // the file is open.
    const bool closed = CloseMediaFile(writer);
    const QString partial = writer->Options().path;
    // HandleStartDownload opened the file under the requested path plus kPartialSuffix, so cutting
    // that many characters off the end gives the requested path back.
    const QString target = partial.left(partial.size() - int(std::strlen(kPartialSuffix)));
    if (finished && closed) {
        // QFile::rename does not overwrite an existing file, so the older one has to go first. If
        // the rename still fails, control falls through to the removal below and the result is
        // false.
        QFile::remove(target);   // a download of the same record again
        if (QFile::rename(partial, target))
            return true;
    }
    QFile::remove(partial);
    return false;
}

// The rate applies to the whole time since the start, not from now on: PumpDownloads multiplies
// all the elapsed time by the current rate. Going from 1 to 10 after two seconds makes 20 recorded
// seconds due at once; lowering it queues no frames until the elapsed time has caught up with
// those already queued. Values below 1 become 1.
void CSimLogicMdl::SetDownloadRate(int recordedSecondsPerSecond)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_downloadRate = std::max(1, recordedSecondsPerSecond);
}

// The code stays in force for each later start until it is set back to 0, and it wins over every
// other reason for refusing in HandleStartDownload.
void CSimLogicMdl::FailDownloads(int resultCode)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_downloadFailure = resultCode;
}

// Unlike the code of FailDownloads, this one is used once: PumpDownloads ends the downloads that
// are not yet finishing with it and resets it to 0, even when there was none to break.
void CSimLogicMdl::BreakDownloads(int resultCode)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_downloadBreak = resultCode;
}

// A download that has its last frame but still waits for the worker to close its file is listed
// too, because its entry goes only after the close.
std::vector<CSimLogicMdl::SimDownloadInfo> CSimLogicMdl::RunningDownloads() const
{
    std::vector<SimDownloadInfo> out;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    for (const DownloadState& d : m_downloads)
        out.push_back({d.rowId, d.path, FramesWritten(d.writer), d.framesTotal});
    return out;
}

// The request is checked under the state lock, the file is opened without it, and the lock is
// taken again to enter the download. One DownloadStarted notice goes out in either case, with the
// result in param1.
void CSimLogicMdl::HandleStartDownload(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray id = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const int channel = cmd.param2;
    const QString path = FieldText(cmd.text2, LOGIC_TEXT_FIELD);
    RemoteRecordItem item {};
    const auto* copy = ResolveMemoryAs<RemoteRecordItem>(cmd.payload);
    // The block's size is compared before anything is read from it; a block that is too short
    // leaves item zeroed and ends in ParamError.
    const bool haveCopy = copy && MemorySize(cmd.payload) >= sizeof item;
    if (haveCopy)
        item = *copy;
    int result = LogicResult::Ok;
    SimChannel ch;
    const SimDevice* device = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const DeviceEntry* entry = FindDevice(id);
        // The forced failure comes first, then the refusals shared with playback, then the check
        // of the record itself, which runs only while the result is still Ok, so that the earlier
        // reason is the one reported.
        result = m_downloadFailure != 0 ? m_downloadFailure : PlaybackRefusalLocked(entry, id, channel, &ch, false);
        if (result == LogicResult::Ok
            && (!haveCopy || path.isEmpty() || !IsSimRecording(m_desc.recordings, item, id, channel, NowSeconds())))
            result = LogicResult::ParamError;
        if (entry)
            device = entry->device;
    }
    std::shared_ptr<CSimMediaWriter> writer;
    if (result == LogicResult::Ok) {
        SimChannel format = ch;
        // The file runs at the download's own frame rate, whatever the camera's is, because
        // PumpDownloads spaces its frames by kSimDownloadFps.
        format.fps = kSimDownloadFps;
        writer = OpenVideoFile(path + QLatin1String(kPartialSuffix), format, *device, 0, LocalFileKind::Video);
        if (!writer)
            result = LogicResult::WriteFileFailed;
    }
    std::shared_ptr<CSimMediaWriter> replaced;
    if (writer) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        DownloadState d;
        d.rowId = RowOf(cmd);
        d.list = ListOf(cmd);
        d.deviceId = id;
        d.channel = channel;
        d.title = ch.name;
        // A channel without a size of its own is drawn at 704 by 576, as the slice pictures are.
        d.width = ch.width > 0 ? ch.width : 704;
        d.height = ch.height > 0 ? ch.height : 576;
        d.item = item;
        d.path = path;
        d.writer = writer;
        d.startedMs = GetClock().TickMs();
        // The first progress notice is due one second after the start.
        d.nextReportMs = d.startedMs + 1000;
        d.framesTotal = FramesOf(item);
        // One download per row: a new start replaces the old one.
        for (auto it = m_downloads.begin(); it != m_downloads.end(); ++it)
            if (it->rowId == d.rowId && it->list == d.list && !it->finishing) {
                // An entry marked finishing is left alone, as a worker job already holds its
                // writer and will take it out of the list.
                replaced = it->writer;
                m_downloads.erase(it);
                break;
            }
        m_downloads.push_back(std::move(d));
    }
    CloseDownloadFile(replaced, false);
    Outgoing o = Notice(LogicNtf::DownloadStarted);
    o.rec.source = cmd.source;
    o.rec.param1 = result;
    o.rec.param2 = channel;
    o.rec.payload = cmd.payload;    // the record copy goes back to the client
    o.ownsPayload = true;
    std::memcpy(o.rec.deviceId, cmd.deviceId, LOGIC_TEXT_FIELD);
    out.push_back(o);
}

// The row and the list identify the download, just as they do for a start. When nothing matches,
// the writer stays null, no file is touched, and the client still gets an Ok answer.
void CSimLogicMdl::HandleStopDownload(const LogicCommand& cmd, Outbox& out)
{
    std::shared_ptr<CSimMediaWriter> writer;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (auto it = m_downloads.begin(); it != m_downloads.end(); ++it)
            if (it->rowId == RowOf(cmd) && it->list == ListOf(cmd) && !it->finishing) {
                writer = it->writer;
                m_downloads.erase(it);
                break;
            }
    }
    // A download stopped before its end leaves no file.
    CloseDownloadFile(writer, false);
    Outgoing o = Notice(LogicNtf::DownloadStopped);
    o.rec.source = cmd.source;
    o.rec.param1 = LogicResult::Ok;
    o.rec.param2 = cmd.param2;
    std::memcpy(o.rec.deviceId, cmd.deviceId, LOGIC_TEXT_FIELD);
    out.push_back(o);
}

// One pass works out under the state lock which frames and reports are due and which downloads
// have ended, then hands frames to the writers and jobs to the worker without holding it. The
// result counts the downloads that were not finishing when the pass began, including those that
// ended in it.
int CSimLogicMdl::PumpDownloads()
{
    struct Frame {
        std::shared_ptr<CSimMediaWriter> writer;
        FrameSpec spec;
        std::int64_t ms = 0;
    };
    constexpr std::int64_t kFrameMs = 1000 / kSimDownloadFps;
    std::vector<Frame> frames;
    Outbox reports;
    std::vector<DownloadState> done;
    int running = 0;
    {
        const std::uint64_t now = GetClock().TickMs();
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (DownloadState& d : m_downloads) {
            if (d.finishing)
                continue;
            ++running;
            if (m_downloadBreak != 0) {
                // The entry stays in m_downloads until its worker job has run, so this mark is
                // what keeps the next pass from queueing a second close for the same file. It is
                // set before the copy is taken.
                d.finishing = true;
                done.push_back(d);
                continue;
            }
            const std::int64_t recordedMs = std::int64_t(now - d.startedMs) * m_downloadRate;
            // The one added makes the first frame due at once. If frames lasted 40 ms, 500 ms on
            // the clock at rate 10 would be 5000 recorded ms, so 5000 / 40 + 1 = 126 frames would
            // be due, and the loop queues those beyond framesQueued. The total is the upper limit.
            const int due = int(std::min<std::int64_t>(d.framesTotal, recordedMs / kFrameMs + 1));
            for (; d.framesQueued < due; ++d.framesQueued) {
                Frame f;
                f.writer = d.writer;
                f.spec.title = d.title;
                f.spec.width = d.width;
                f.spec.height = d.height;
                f.spec.sequence = std::uint32_t(d.framesQueued);
                f.ms = std::int64_t(d.framesQueued) * kFrameMs;
                // The picture carries the time of the recording, not the present: start time plus
                // the frame's place in the file.
                f.spec.wallMs = std::int64_t(d.item.startTime) * 1000 + f.ms;
                frames.push_back(std::move(f));
            }
            const auto report = [&](int code, int amount) {
                Outgoing o = Notice(LogicNtf::DownloadProgress);
                SetRecordWords(o.rec, WORD(d.rowId), WORD(d.list));
                o.rec.param1 = code;
                o.rec.param2 = amount;
                return o;
            };
            // Done once the writer has written every frame (or cannot write any more).
            const CSimMediaWriter::Stats written = d.writer->GetStats();
            // Frames written are compared, not frames queued, since queued ones may still wait to
            // be drawn. A failed writer would never reach the total, so it ends the download as
            // well.
            if (int(written.framesWritten) >= d.framesTotal || written.failed) {
                d.finishing = true;
                done.push_back(d);
            } else if (now >= d.nextReportMs) {
                // The share of frames written is turned into bytes of the record: 125 of 250
                // frames of a 100,000,000 byte record report 50,000,000. The product is formed in
                // 64 bits because it would not fit into 32.
                const std::int64_t amount =
                    std::int64_t(d.item.fileLength) * std::int64_t(written.framesWritten) / std::max(1, d.framesTotal);
                reports.push_back(report(0, int(amount)));
                // Counted from now rather than from the missed moment, so a late pass sends one
                // report and not a burst of them.
                d.nextReportMs = now + 1000;
            }
        }
    }
    // Each closure takes its spec along by move, because the frames vector is gone by the time the
    // picture may be drawn.
    for (Frame& f : frames)
        f.writer->PushFrameLater([spec = std::move(f.spec)] { return RenderChannelFrame(spec); }, f.ms);
    // The pump is not handling a command and has no Outbox, so the notices travel in a job that is
    // given one.
    if (!reports.empty()) {
        Job job;
        job.fn = [records = std::move(reports)](Outbox& o) mutable { o.insert(o.end(), records.begin(), records.end()); };
        Enqueue(std::move(job));
    }
    // The end is told once the file is whole under its name: the worker closes and renames it,
    // then reports. A broken transfer, or a file that cannot be finished, is a refused start
    // for the client, and its file is removed.
    const int broken = [this] {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        return std::exchange(m_downloadBreak, 0);
    }();
    for (DownloadState& d : done) {
        Job job;
        // The job holds its own copy of the download, which keeps the writer alive after done is
        // gone.
        job.fn = [this, d, broken](Outbox& o) {
            const bool ok = CloseDownloadFile(d.writer, broken == 0) && broken == 0;
            {
                std::lock_guard<std::mutex> lock(m_stateMutex);
                // The entry is found by its writer and not by its row: a new download may have
                // started in the same row while this one was finishing, and it must stay.
                m_downloads.erase(std::remove_if(m_downloads.begin(), m_downloads.end(),
                                                 [&](const DownloadState& x) { return x.writer == d.writer; }),
                                  m_downloads.end());
            }
            Outgoing n = Notice(ok ? LogicNtf::DownloadProgress : LogicNtf::DownloadStarted);
            SetRecordWords(n.rec, WORD(d.rowId), WORD(d.list));
            // A success reports 1 where the running reports carry 0. Otherwise it is the code of
            // the break, or WriteFileFailed when the file could not be completed.
            n.rec.param1 = ok ? 1 : (broken != 0 ? broken : LogicResult::WriteFileFailed);
            // The full length lets the client's progress reach its end; a refusal carries the
            // channel, as the answer to a start does.
            n.rec.param2 = ok ? d.item.fileLength : d.channel;
            o.push_back(n);
        };
        Enqueue(std::move(job));
    }
    return running;
}

void CSimLogicMdl::CloseDownloads()
{
    std::vector<DownloadState> downloads;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // The list is emptied under the lock and the files are closed after it, so slow file work
        // does not hold up the rest of the module.
        downloads.swap(m_downloads);
    }
    for (DownloadState& d : downloads)
        CloseDownloadFile(d.writer, false);
}

// ---- slice pictures

bool CSimLogicMdl::HasSlicePicture(HWND window) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_slicePictures.count(window) != 0;
}

HWND CSimLogicMdl::ZoomSource(HWND zoom) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto it = m_zoomSources.find(zoom);
    return it == m_zoomSources.end() ? 0 : it->second;
}

// Three kinds of request return early: release, mirror into a zoom window, and end of the mirror.
// What is left draws the first picture. Each branch changes the maps under the state lock and
// calls the frame router after releasing it, since a sink may ask the module something from that
// call.
void CSimLogicMdl::HandleSliceRequest(const LogicCommand& cmd, Outbox& out)
{
    const HWND slice = HWND(DWORD(cmd.param1));
    const HWND other = HWND(DWORD(std::uint64_t(cmd.value1) & 0xFFFFFFFFu));
    if (cmd.code == LogicReq::StopSlice) {
        std::vector<HWND> released;
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            for (auto it = m_slicePictures.begin(); it != m_slicePictures.end();) {
                // Zero as the other window releases every slice picture, any other value just that
                // window's. No notice is sent back.
                if (other == 0 || it->first == other) {
                    released.push_back(it->first);
                    it = m_slicePictures.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (HWND w : released)
            FrameRouter::Instance().PublishEnd(w);
        return;
    }
    if (cmd.code == LogicReq::SliceControl1 || cmd.code == LogicReq::SliceControl2) {
        VideoFrame frame;
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            auto it = m_slicePictures.find(slice);
            // A slice without a picture yet is not mirrored: no source is noted, and the empty
            // frame is not published below.
            if (cmd.code == LogicReq::SliceControl1 && it != m_slicePictures.end()) {
                frame = it->second;
                m_zoomSources[other] = slice;
            } else if (cmd.code == LogicReq::SliceControl2) {
                m_zoomSources.erase(other);
            }
        }
        if (cmd.code == LogicReq::SliceControl1) {
            if (frame.image && other != 0)
                FrameRouter::Instance().Publish(other, frame);
            return;
        }
        if (other != 0)
            FrameRouter::Instance().PublishEnd(other);
        Outgoing o = Notice(LogicNtf::SliceRepaint);
        o.rec.param1 = LogicResult::Ok;
        o.rec.value1 = INT64(DWORD(other));
        out.push_back(o);
        return;
    }
    // 513: the first picture of the slice in its window.
    const QByteArray id = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const int channel = cmd.param2;
    RemoteRecordItem item;
    // The record lies as raw bytes in the text field, so it is copied out rather than read through
    // a pointer that might be misaligned.
    std::memcpy(&item, cmd.text2, sizeof item);
    int result = LogicResult::Ok;
    FrameSpec spec;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const DeviceEntry* entry = FindDevice(id);
        SimChannel ch;
        result = PlaybackRefusalLocked(entry, id, channel, &ch, false);
        if (result == LogicResult::Ok && slice == 0)
            result = LogicResult::ParamError;
        else if (result == LogicResult::Ok && !IsSimRecording(m_desc.recordings, item, id, channel, NowSeconds()))
            result = LogicResult::PlayMediaFailed;
        spec.title = ch.name;
        spec.width = ch.width > 0 ? ch.width : 704;
        spec.height = ch.height > 0 ? ch.height : 576;
    }
    Outgoing started = Notice(LogicNtf::PlaybackStarted);
    started.rec.source = cmd.source;
    started.rec.param1 = result;
    started.rec.param2 = channel;
    started.rec.value1 = INT64(DWORD(slice));
    std::memcpy(started.rec.deviceId, cmd.deviceId, LOGIC_TEXT_FIELD);
    // The start is answered before the picture is drawn, and a refused request ends with this
    // notice alone.
    out.push_back(started);
    if (result != LogicResult::Ok)
        return;
    // The wanted second is held inside the record: for one from 1000 to 1059, a request for 900
    // shows 1000 and one for 2000 shows 1059.
    const std::int64_t at = std::clamp<std::int64_t>(cmd.value2, item.startTime, item.endTime);
    spec.wallMs = at * 1000;
    VideoFrame frame;
    frame.image = RenderChannelFrame(spec);
    frame.timestampMs = spec.wallMs;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Stored before it is published, so that HasSlicePicture already answers true when a sink
        // asks during the publish. A later picture for the same window replaces this one.
        m_slicePictures[slice] = frame;
    }
    FrameRouter::Instance().Publish(slice, frame);
    Outgoing shown = Notice(LogicNtf::SliceFinished);
    SetRecordWords(shown.rec, 0, WORD(RecordWordOf(cmd)));
    shown.rec.param1 = LogicResult::Ok;
    shown.rec.value1 = INT64(DWORD(slice));
    out.push_back(shown);
}
