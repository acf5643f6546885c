// Voice talk of the simulated platform (701, 702), the recording of a talk into the local
// players' three files (210, 703, ended by 211 and 704), and the sound of the audible channel.
#include "platform/logic/SimLogicMdl.h"

#include "model/VendorCode.h"
#include "platform/logic/SimSound.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <climits>
#include <cstring>

namespace {

// The capture rate serves the files and the generated tone too, so captured samples are written
// without resampling.
constexpr int kTalkRate = CSimSound::kCaptureRate;

// The tone of a channel: its audible sound and the device's side of a talk.
int ChannelToneHz(int channel)
{
    // The second modulo brings negative channels into 0..15: channel -1 counts as 15 and sounds at
    // 930 Hz. Channels 16 apart share a tone, so 0 and 16 both have 330 Hz.
    return 330 + 40 * (((channel % 16) + 16) % 16);
}

QString WithExtension(const QString& datPath, const char* extension)
{
    const int dot = datPath.lastIndexOf(QLatin1Char('.'));
    const int slash = std::max(datPath.lastIndexOf(QLatin1Char('/')), datPath.lastIndexOf(QLatin1Char('\\')));
    // A dot counts only after the last separator: "a.b/talk" keeps its folder name and becomes
    // "a.b/talk.src", while "a/talk.dat" loses its ending first.
    const QString stem = dot > slash ? datPath.left(dot) : datPath;
    return stem + QLatin1String(extension);
}

std::shared_ptr<CSimMediaWriter> OpenAudioFile(const QString& path, int tracks, int vendorCode)
{
    MediaWriterOptions options;
    options.path = path;
    options.audioTracks = tracks;
    options.sampleRate = kTalkRate;
    options.tail = BuildLocalFileTail(LocalFileKind::Talk, vendorCode);
    auto writer = std::make_shared<CSimMediaWriter>(options);
    // The folder has to exist before the writer opens the file. A failed open gives null, which
    // the caller tests.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writer->Open() ? writer : nullptr;
}

}  // namespace

CSimSound& CSimLogicMdl::Sound() const
{
    // Guards only the creation; CSimSound does its own locking for the calls made through the
    // reference.
    std::lock_guard<std::mutex> lock(m_soundMutex);
    if (!m_sound)
        m_sound = std::make_unique<CSimSound>();
    return *m_sound;
}

void CSimLogicMdl::HandleTalk(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray id = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const int channel = cmd.param2;
    const bool start = cmd.code == LogicReq::StartTalk;
    int result = LogicResult::Ok;
    bool anyTalk = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // The first check that fails decides the result. Apart from the device having to exist,
        // the checks apply to a start alone, so a talk can still be stopped after the user has
        // gone or the device went offline. The test of m_user comes before it is used as an index.
        // A start with source 1 needs no valid channel.
        const DeviceEntry* entry = FindDevice(id);
        SimChannel ch;
        if (!entry)
            result = LogicResult::DeviceNotExist;
        else if (start && m_user < 0)
            result = LogicResult::ConnectDiscon;
        else if (start && (!Visible(*entry) || !m_desc.users[std::size_t(m_user)].talk))
            result = LogicResult::NoRight;
        else if (start && !DeviceOnlineLocked(id))
            result = LogicResult::ConnectError;
        else if (start && cmd.source != 1 && ResolveChannel(*entry, channel, &ch) != 0)
            result = LogicResult::DeviceNotExist;
        if (result == LogicResult::Ok) {
            // One talk per device; a stop of a device that does not talk leaves it so.
            if (start)
                m_talks[id] = TalkState {channel, cmd.source == 1 ? 1 : 0};
            else
                m_talks.erase(id);
        }
        // Read after the change, still under the lock, so it tells whether any talk is left.
        anyTalk = !m_talks.empty();
    }
    // All talks share one capture: when one of two devices stops talking it goes on, and only the
    // last stop ends it. The result of StartCapture is not used, so a talk also stands without an
    // input device. The sound calls wait for the sound thread and are made after m_stateMutex is
    // released.
    if (result == LogicResult::Ok) {
        if (anyTalk && start)
            Sound().StartCapture();
        else if (!anyTalk)
            Sound().StopCapture();
    }
    // Refusals are answered as well; param1 carries the result.
    Outgoing o = Notice(cmd.code);
    o.rec.source = cmd.source;
    o.rec.param1 = result;
    o.rec.param2 = channel;
    std::memcpy(o.rec.deviceId, cmd.deviceId, LOGIC_TEXT_FIELD);
    out.push_back(o);
}

void CSimLogicMdl::HandleTalkRecording(const LogicCommand& cmd)
{
    const QByteArray id = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const int channel = cmd.param1;
    // The window code with value2 at 0 ends the recording just like the off code.
    if (cmd.code == LogicReq::TalkWindowOff || (cmd.code == LogicReq::TalkWindowOn && cmd.value2 == 0)) {
        StopTalkRecording(id, channel);
        return;
    }
    if (cmd.code == LogicReq::TalkWindowOn) {
        // The live view of the talk is gone; the recording goes on with the talk alone.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        auto it = m_talkRecordings.find(ChannelKey(id, channel));
        if (it != m_talkRecordings.end())
            it->second.live = false;
        return;
    }
    const QString datPath = FieldText(cmd.text2, LOGIC_TEXT_FIELD);
    const bool live = cmd.code == LogicReq::TalkRecordOn;
    SimChannel ch;
    const SimDevice* device = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const DeviceEntry* entry = FindDevice(id);
        // A recording needs a running talk of the device, a path, and no other recording on the
        // same channel; otherwise the request is dropped without an answer.
        if (!entry || !m_talks.count(id) || m_talkRecordings.count(ChannelKey(id, channel)) || datPath.isEmpty())
            return;
        device = entry->device;
        // A channel that cannot be resolved does not prevent the recording; it goes on with an
        // empty description.
        if (ResolveChannel(*entry, channel, &ch) != 0)
            ch = SimChannel {};
    }
    const int vendor = DeviceVendorCode(device->vendor.constData());
    TalkRecordingState talk;
    talk.datPath = datPath;
    talk.live = live;
    talk.frequencyHz = ChannelToneHz(channel);
    // The main file has two audio tracks, one for each side of the talk, and comes from
    // OpenVideoFile when the live view is recorded too. The other two files hold one side each.
    talk.dat = live ? OpenVideoFile(datPath, ch, *device, 2, LocalFileKind::Talk) : OpenAudioFile(datPath, 2, vendor);
    talk.src = OpenAudioFile(WithExtension(datPath, ".src"), 1, vendor);
    talk.des = OpenAudioFile(WithExtension(datPath, ".des"), 1, vendor);
    // It is all three files or none: one failure closes those already open, and no recording is
    // registered.
    if (!talk.dat || !talk.src || !talk.des) {
        CloseTalkFiles(talk);
        return;
    }
    Sound().TakeCaptured(INT_MAX);  // what was said before the recording began is not in it
    // Taken after the files are open, so the time spent opening them does not count as audio that
    // is due.
    talk.startedMs = GetClock().TickMs();
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_talkRecordings[ChannelKey(id, channel)] = talk;
}

void CSimLogicMdl::StopTalkRecording(const QByteArray& deviceId, int channel)
{
    TalkRecordingState talk;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        auto it = m_talkRecordings.find(ChannelKey(deviceId, channel));
        if (it == m_talkRecordings.end())
            return;
        // The entry is copied and removed under the lock, and the files are closed after it. A
        // second stop finds no entry and returns.
        talk = it->second;
        m_talkRecordings.erase(it);
    }
    CloseTalkFiles(talk);
}

void CSimLogicMdl::CloseTalkFiles(TalkRecordingState& talk)
{
    for (const auto* writer : {&talk.dat, &talk.src, &talk.des})
        CloseMediaFile(*writer);
}

void CSimLogicMdl::PumpTalkAudio()
{
    struct Piece {
        TalkRecordingState talk;
        int count = 0;
    };
    std::vector<Piece> pieces;
    {
        const std::uint64_t now = GetClock().TickMs();
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (auto& [key, talk] : m_talkRecordings) {
            // Counted from the start of the recording and not from the last call, so late or
            // irregular calls catch up and rounding does not add up. After 250 ms 2000 samples are
            // due; with 1600 already written this call adds 400.
            const std::int64_t due = std::int64_t(now - talk.startedMs) * kTalkRate / 1000;
            if (due <= talk.samples)
                continue;
            // The copy must be made before samples moves on: its old value is the number of the
            // piece's first sample, from which the tone below continues.
            pieces.push_back({talk, int(due - talk.samples)});
            talk.samples = due;
        }
    }
    if (pieces.empty())
        return;
    for (Piece& p : pieces) {
        // The operator's side: the input's samples, silence where there are none.
        QByteArray said = Sound().TakeCaptured(p.count * 2);
        // TakeCaptured returns at most the bytes asked for, so the padding is never negative. Both
        // sides thus get the same number of samples and stay in step.
        said.append(QByteArray(p.count * 2 - int(said.size()), '\0'));
        const QByteArray heard = ToneSamples(p.talk.frequencyHz, kTalkRate, p.talk.samples, p.count, 0.25);
        // The operator's voice goes to .src and to track 0 of the main file, the device's tone to
        // .des and track 1.
        p.talk.src->PushAudio(0, said);
        p.talk.des->PushAudio(0, heard);
        p.talk.dat->PushAudio(0, said);
        p.talk.dat->PushAudio(1, heard);
    }
}

bool CSimLogicMdl::IsTalkOpen(const char* pszDeviceId, int nChannel, int)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // Looks at the recordings and not at m_talks, so a talk that runs without being recorded gives
    // false.
    return m_talkRecordings.count(ChannelKey(id, nChannel)) != 0;
}

// Either pointer may be null when the caller does not want that value. Nothing is written when the
// device is not talking.
bool CSimLogicMdl::GetTalk(const QByteArray& deviceId, int* channel, int* subType) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto it = m_talks.find(deviceId);
    if (it == m_talks.end())
        return false;
    if (channel)
        *channel = it->second.channel;
    if (subType)
        *subType = it->second.subType;
    return true;
}

QString CSimLogicMdl::TalkRecordingPath(const QByteArray& deviceId, int channel) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto it = m_talkRecordings.find(ChannelKey(deviceId, channel));
    return it == m_talkRecordings.end() ? QString() : it->second.datPath;
}

int CSimLogicMdl::OpenSound(HWND hSound)
{
    int channel = -1;
    {
        // Live streams are searched first, and a playback only when none matches. A window found
        // in neither gives -1 and leaves the earlier sound window and its tone as they were.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (const SimStream& s : m_streams)
            if (s.window == hSound && s.active) {
                m_soundWindow = hSound;
                channel = s.channel;
                break;
            }
        // A window playing a recording is audible too.
        if (const PlaybackStream* played = channel < 0 ? FindPlaybackLocked(hSound) : nullptr) {
            m_soundWindow = hSound;
            channel = played->channel;
        }
    }
    if (channel < 0)
        return -1;
    // A missing output device is only logged: the channel still counts as the audible one and the
    // call returns 0.
    if (!Sound().PlayTone(ChannelToneHz(channel)))
        qInfo().noquote() << "simulated platform: channel" << channel
                          << "is audible but silent:" << Sound().OutputProblem();
    return 0;
}

void CSimLogicMdl::CloseSound()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_soundWindow = 0;
    }
    StopSoundTone();
}

void CSimLogicMdl::StopSoundTone()
{
    // Uses m_sound directly because Sound() would create the object just to stop it, and would
    // lock m_soundMutex a second time.
    std::lock_guard<std::mutex> lock(m_soundMutex);
    if (m_sound)
        m_sound->StopTone();
}

SimSoundReport CSimLogicMdl::SoundReport() const
{
    SimSoundReport report;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        report.window = m_soundWindow;
        // Device, channel and frequency are filled in from an active live stream; a sound window
        // without one keeps the report's defaults for them.
        for (const SimStream& s : m_streams)
            if (m_soundWindow != 0 && s.window == m_soundWindow && s.active) {
                report.deviceId = s.deviceId;
                report.channel = s.channel;
                report.frequencyHz = ChannelToneHz(s.channel);
            }
    }
    // Without a sound window the report ends here, before Sound() would create the sound object
    // for a mere question.
    if (report.window == 0)
        return report;
    report.playing = Sound().TonePlaying();
    if (!report.playing)
        report.silentReason = Sound().OutputProblem();
    return report;
}
