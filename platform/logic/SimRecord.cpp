// Local recording of live channels by the simulated platform (206, 207): the channel's frames
// go into a Motion-JPEG file in a Matroska container, closed by the device's vendor tail.
#include "platform/logic/SimLogicMdl.h"

#include "model/VendorCode.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

std::shared_ptr<CSimMediaWriter> CSimLogicMdl::OpenVideoFile(const QString& path, const SimChannel& channel,
                                                             const SimDevice& device, int audioTracks,
                                                             LocalFileKind kind)
{
    MediaWriterOptions options;
    options.path = path;
    options.width = channel.width > 0 ? channel.width : 704;
    options.height = channel.height > 0 ? channel.height : 576;
    options.fps = channel.fps > 0 ? channel.fps : 25;
    options.audioTracks = audioTracks;
    options.tail = BuildLocalFileTail(kind, DeviceVendorCode(device.vendor.constData()));
    auto writer = std::make_shared<CSimMediaWriter>(options);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writer->Open() ? writer : nullptr;
}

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
        rec.endMs = cmd.value2 > 0 ? rec.startedMs + std::uint64_t(cmd.value2) * 60000u : 0;
        rec.writer = writer;
        m_recordings[ChannelKey(id, channel)] = rec;
    }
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
    SetText2Field(o.rec, rec.path);
    out.push_back(o);
}

int CSimLogicMdl::ExpireRecordings()
{
    std::vector<ChannelKey> due;
    {
        const std::uint64_t now = GetClock().TickMs();
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (const auto& [key, rec] : m_recordings)
            if (rec.endMs != 0 && now >= rec.endMs && !rec.stopping)
                due.push_back(key);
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

bool CSimLogicMdl::IsChannelRecording(const char* pszDeviceId, int nChannel, int)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_recordings.count(ChannelKey(id, nChannel)) != 0;
}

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

bool CSimLogicMdl::CloseMediaFile(const std::shared_ptr<CSimMediaWriter>& writer)
{
    if (!writer)
        return true;
    const bool ok = writer->Close();
    const CSimMediaWriter::Stats stats = writer->GetStats();
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_closedMedia.framesQueued += stats.framesQueued;
    m_closedMedia.framesWritten += stats.framesWritten;
    return ok;
}

CSimLogicMdl::MediaCounters CSimLogicMdl::GetMediaCounters() const
{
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
