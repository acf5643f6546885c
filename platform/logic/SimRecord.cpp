// Local recording of live channels by the simulated platform (206, 207).
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// The recording file: a marker, the device, the channel and the start and end times (ms
// since 1970 UTC), little-endian. The players of local files read their own container.
bool WriteRecordingHead(const QString& path, const QByteArray& deviceId, int channel, std::int64_t startMs)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("ORVA-SIM-RECORD", 16);
    QByteArray id = deviceId.left(31);
    id.resize(32, '\0');
    out.writeRawData(id.constData(), 32);
    out << qint32(channel) << qint64(startMs) << qint64(0);
    return out.status() == QDataStream::Ok;
}

void WriteRecordingEnd(const QString& path, std::int64_t endMs)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    if (file.size() >= 16 + 32 + 4 + 8 + 8 && file.seek(16 + 32 + 4 + 8)) {
        QDataStream out(&file);
        out.setByteOrder(QDataStream::LittleEndian);
        out << qint64(endMs);
    }
}

}  // namespace

void CSimLogicMdl::HandleStartRecord(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray id = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const int channel = cmd.param1;
    const QString path = FieldText(cmd.text2, LOGIC_TEXT_FIELD);
    int result = LogicResult::Ok;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const DeviceEntry* entry = FindDevice(id);
        SimChannel ch;
        if (!entry || ResolveChannel(*entry, channel, &ch) != 0 || !Visible(*entry))
            result = LogicResult::DeviceNotExist;
        else if (!DeviceOnlineLocked(id))
            result = LogicResult::ConnectError;
        else if (m_recordings.count(ChannelKey(id, channel)))
            result = LogicResult::HavingBeenRecord;
        else if (path.isEmpty())
            result = LogicResult::ParamError;
    }
    const std::int64_t now = GetClock().WallMs();
    if (result == LogicResult::Ok && !WriteRecordingHead(path, id, channel, now))
        result = LogicResult::WriteFileFailed;
    if (result == LogicResult::Ok) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        RecordingState rec;
        rec.path = path;
        rec.startedMs = GetClock().TickMs();
        rec.endMs = cmd.value2 > 0 ? rec.startedMs + std::uint64_t(cmd.value2) * 60000u : 0;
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
    QString path;
    int result = LogicResult::Ok;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        auto it = m_recordings.find(ChannelKey(deviceId, channel));
        if (it == m_recordings.end()) {
            result = LogicResult::ParamError;
        } else {
            path = it->second.path;
            m_recordings.erase(it);
        }
    }
    if (!path.isEmpty())
        WriteRecordingEnd(path, GetClock().WallMs());
    Outgoing o = Notice(LogicNtf::LocalRecordStopped);
    o.rec.param1 = result;
    o.rec.param2 = channel;
    CopyTextToField(o.rec.deviceId, LOGIC_TEXT_FIELD, deviceId, CP_ACP);
    SetText2Field(o.rec, path);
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
