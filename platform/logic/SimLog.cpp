// The simulated platform's log texts: as a real logic module does, it reports each request it
// carried out through the log callback, as lines of key "=" value (time, operation, result,
// and the device, channel, window, address, port, user or file involved). Passwords never
// appear.
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/PlaybackRecords.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <cstring>

namespace {

// A steering request repeated while its button is held is logged once: again only after this
// long without that request.
constexpr std::uint64_t kPtzRepeatMs = 1000;

// Each line brings its own newline, so a text is built by joining lines with +: Line("Num", "3")
// gives Num=3 and a line end.
QByteArray Line(const char* key, const QByteArray& value)
{
    return QByteArray(key) + '=' + value + '\n';
}

// Eight date digits, an underscore and six time digits, 15 characters in all; TimeRangeLine builds
// on that fixed length.
QByteArray Stamp(const CTime& t)
{
    return WideToAnsi(t.Format(QStringLiteral("%Y%m%d_%H%M%S")));
}

// The three lines that open every text here. The time is that of logging, after the handler has
// run, so a request that waited in the queue shows a later time than that of its posting.
QByteArray Head(const char* operation, int result)
{
    return Line("Time", Stamp(CTime::GetCurrentTime())) + Line("Op", operation) +
           Line("Ret", QByteArray::number(result));
}

// The handle is written in hexadecimal without a prefix: window 0x1A2B reads Wnd=1a2b.
QByteArray WindowLine(DWORD window)
{
    return Line("Wnd", QByteArray::number(quint32(window), 16));
}

// Accepts a request as well as an answer, so the caller decides whose device and channel are
// logged.
QByteArray ChannelLines(const LogicRecord& r)
{
    return Line("DevId", FieldBytes(r.deviceId, LOGIC_TEXT_FIELD)) + Line("Chl", QByteArray::number(r.param2));
}

// In these answers the window is in value2, while the playback cases below read it from param1 of
// the request.
QByteArray StreamLines(const LogicNotify& answer)
{
    return ChannelLines(answer) + WindowLine(DWORD(answer.value2));
}

// Two time stamps as the log's "TimeRange" reads them: the second begins two characters after
// the first's end.
QByteArray TimeRangeLine(std::int64_t from, std::int64_t to)
{
    // With stamps of 15 characters the second one starts at offset 17 of the value: 15 for the
    // first and two for the dashes.
    return Line("TimeRange", Stamp(CTime(from)) + "--" + Stamp(CTime(to)));
}

// The answers of one code in what a request was answered with.
std::vector<const LogicNotify*> AnswersOf(UINT code, const std::vector<const LogicNotify*>& answers)
{
    // The result keeps the order of the answers and holds plain pointers to them, so it must not
    // outlive the outbox they lie in.
    std::vector<const LogicNotify*> out;
    for (const LogicNotify* a : answers)
        if (a->code == code)
            out.push_back(a);
    return out;
}

// Tasks, plans and alarm configurations (1001..1015): the operation and the line naming it.
struct SchemeLog {
    UINT code;
    const char* operation;
    const char* nameKey;
};
// Of the codes that reach SchemeLogText, one without a row here gives an empty text and is not
// logged. A new request of this kind needs its row here besides its case in RunCommand.
const SchemeLog kSchemeLogs[] = {
    {LogicReq::OpenTask, "RealPlay_StartTask", "TaskName"},
    {LogicReq::StopTask, "RealPlay_StopTask", "TaskName"},
    {LogicReq::PauseTask, "RealPlay_PauseTask", "TaskName"},
    {LogicReq::RenewTask, "RealPlay_RenewTask", "TaskName"},
    {LogicReq::StartPlan, "RealPlay_StartPlan", "PlanName"},
    {LogicReq::StopPlan, "RealPlay_StopPlan", "PlanName"},
    {LogicReq::NewPlan, "RealPlay_NewPlan", "PlanName"},
    {LogicReq::ModifyPlan, "RealPlay_ModifyPlan", "PlanName"},
    {LogicReq::DeletePlan, "RealPlay_DeletePlan", "PlanName"},
    {LogicReq::NewTask, "RealPlay_NewTask", "TaskName"},
    {LogicReq::ModifyTask, "RealPlay_ModifyTask", "TaskName"},
    {LogicReq::DeleteTask, "RealPlay_DeleteTask", "TaskName"},
    {LogicReq::NewConfig, "Alarm_NewConfig", "ConfigName"},
    {LogicReq::ModifyConfig, "Alarm_ModifyConfig", "ConfigName"},
    {LogicReq::DeleteConfig, "Alarm_DeleteConfig", "ConfigName"},
};

// HandleTask gets no outbox, so there is no answer to take a result from; these requests are
// logged as Ok once they have run.
QByteArray SchemeLogText(const LogicCommand& cmd)
{
    for (const SchemeLog& s : kSchemeLogs)
        if (s.code == cmd.code) {
            const QByteArray name = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
            // The name travels in deviceId. An empty one leaves its line out instead of writing a
            // key without a value.
            return Head(s.operation, LogicResult::Ok) + (name.isEmpty() ? QByteArray() : Line(s.nameKey, name));
        }
    return QByteArray();
}

}  // namespace

// The result comes from the first answer whose code equals the request's; other notifications of
// the handler are passed over. Without such an answer the text stays empty and LogRequest writes
// nothing. Where a channel is logged, the live, recording and talk cases take it from the answer,
// the playback and download cases from the request.
QByteArray CSimLogicMdl::LogTextOf(const LogicCommand& cmd, const std::vector<const LogicNotify*>& answers)
{
    const std::vector<const LogicNotify*> own = AnswersOf(cmd.code, answers);
    const LogicNotify* answer = own.empty() ? nullptr : own.front();
    switch (cmd.code) {
    case LogicReq::Login:
        if (!answer)
            return QByteArray();
        // The address is the one the answer names; the password that follows it in the
        // request is not logged.
        return Head("CMS_Login", answer->param1) + Line("Ip", FieldBytes(answer->text2, LOGIC_TEXT_FIELD)) +
               Line("Port", QByteArray::number(cmd.param1)) + Line("User", FieldBytes(answer->deviceId, LOGIC_TEXT_FIELD));
    case LogicReq::OpenVideo:
    case LogicReq::CloseVideo:
        if (!answer)
            return QByteArray();
        return Head(cmd.code == LogicReq::OpenVideo ? "RealPlay_Start" : "RealPlay_Stop", answer->param1) +
               StreamLines(*answer);
    case LogicReq::StartLocalRecord:
    case LogicReq::StopLocalRecord:
        if (!answer)
            return QByteArray();
        return Head(cmd.code == LogicReq::StartLocalRecord ? "RealPlay_StartRecord" : "RealPlay_StopRecord",
                    answer->param1) +
               ChannelLines(*answer) + Line("RecordFile", FieldBytes(answer->text2, LOGIC_TEXT_FIELD));
    case LogicReq::StartTalk:
    case LogicReq::StopTalk:
        if (!answer)
            return QByteArray();
        return Head(cmd.code == LogicReq::StartTalk ? "AudioTalk_Open" : "AudioTalk_Close", answer->param1) +
               ChannelLines(*answer);
    case LogicReq::QueryRecords: {
        if (!answer)
            return QByteArray();
        // A query can be answered in several notifications, so their counts are added up: replies
        // with 20, 20 and 7 records give Num=47. The result is that of the first reply.
        int found = 0;
        for (const LogicNotify* a : own)
            found += RecordReplyCountOf(*a);
        return Head("PlayBack_QueryRecord", answer->param1) + ChannelLines(cmd) +
               TimeRangeLine(RecordRangeStartOf(cmd), RecordRangeEndOf(cmd)) + Line("Num", QByteArray::number(found));
    }
    case LogicReq::StartPlayback: {
        if (!answer)
            return QByteArray();
        // Here text2 of the request carries a whole RemoteRecordItem as raw bytes. Copying it into
        // a local gives properly aligned fields to read; the item must fit into text2 and stay
        // trivially copyable.
        RemoteRecordItem item;
        std::memcpy(&item, cmd.text2, sizeof item);
        return Head("PlayBack_Start", answer->param1) + ChannelLines(cmd) + WindowLine(DWORD(cmd.param1)) +
               Line("RecordFile", FieldBytes(item.fileName, sizeof item.fileName)) +
               TimeRangeLine(item.startTime, item.endTime);
    }
    case LogicReq::PausePlayback:
    case LogicReq::StopPlayback:
        if (!answer)
            return QByteArray();
        // The window is enough to name the recording, since a window plays one at most.
        return Head(cmd.code == LogicReq::PausePlayback ? "PlayBack_Pause" : "PlayBack_Stop", answer->param1) +
               WindowLine(DWORD(cmd.param1));
    case LogicReq::StartDownload:
        if (!answer)
            return QByteArray();
        // For a download text2 is read as text, unlike in StartPlayback, where the same field
        // holds a record.
        return Head("PlayBack_DownRecord", answer->param1) + ChannelLines(cmd) +
               Line("File", FieldBytes(cmd.text2, LOGIC_TEXT_FIELD));
    case LogicReq::StopDownload:
        if (!answer)
            return QByteArray();
        return Head("PlayBack_StopDown", answer->param1) + ChannelLines(cmd);
    default: return SchemeLogText(cmd);
    }
}

// HandlePlaybackRecord has no outbox either, so the result is read from the state it left: a start
// is Ok when the window's playback now has a record file, a stop when the window has a playback at
// all. The caller must not hold m_stateMutex, which is locked here.
QByteArray CSimLogicMdl::PlaybackRecordLogText(const LogicCommand& cmd) const
{
    const HWND window = HWND(DWORD(cmd.param1));
    bool plays = false;
    bool records = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (const PlaybackStream& p : m_playbacks)
            if (p.window == window) {
                plays = true;
                records = p.recordFile != nullptr;
            }
    }
    if (cmd.code == LogicReq::StartPlaybackRecord)
        return Head("PlayBack_Record_Start", records ? LogicResult::Ok : LogicResult::ParamError) +
               WindowLine(DWORD(cmd.param1)) + Line("RecordFile", FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD));
    return Head("PlayBack_Record_Stop", plays ? LogicResult::Ok : LogicResult::ParamError) +
           WindowLine(DWORD(cmd.param1));
}

QByteArray CSimLogicMdl::PtzLogText(const LogicCommand& cmd, const std::vector<const LogicNotify*>& answers)
{
    // Comparing four characters takes in the terminating zero, so exactly "111" marks a keypad key
    // and "1112" does not.
    const bool keypad = cmd.code == LogicReq::PtzPreset && cmd.param1 == 1 && std::strncmp(cmd.text2, "111", 4) == 0;
    if (cmd.code == LogicReq::PtzPreset && !keypad) {
        // Presets are answered (603) with their result.
        const std::vector<const LogicNotify*> own = AnswersOf(cmd.code, answers);
        // A preset request without an answer of its own code counts as Ok.
        const int result = own.empty() ? LogicResult::Ok : own.front()->param1;
        return Head("RealPlay_Preset", result) + ChannelLines(cmd) + Line("Num", QByteArray::number(cmd.value1));
    }
    // Steering, lens, positioning, switches and keypad keys: once per press.
    const std::uint64_t now = GetClock().TickMs();
    // Requests are repeats of each other when all four parts agree. Keypad keys share param1 1, so
    // value1 takes its place: keys 5 and 7 pressed within one second are both logged.
    const PtzLogKey key {FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD), cmd.param2, cmd.code,
                         keypad ? int(cmd.value1) : cmd.param1};
    auto [it, first] = m_ptzLoggedMs.try_emplace(key, now);
    const std::uint64_t last = it->second;
    // The tick is renewed for suppressed repeats too, so a held button stays quiet however long it
    // is held. Requests at 0, 400, 800 and 1200 ms log only the first; the next one is logged from
    // 2200 ms on.
    it->second = now;
    // For a new key last equals now, so without the test of first the opening request would pass
    // for a repeat.
    if (!first && now - last < kPtzRepeatMs)
        return QByteArray();
    int result = LogicResult::Ok;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // The refusal is worked out again here instead of being read from an answer.
        result = PtzRefusalLocked(std::get<0>(key), cmd.param2);
    }
    return Head("RealPlay_PtzControl", result) + ChannelLines(cmd);
}

// RunCommand calls this after the handler and before delivery, while the outbox is complete and
// the request's payload not yet freed. The pointers gathered here are used only during the call.
void CSimLogicMdl::LogRequest(const LogicCommand& cmd, const Outbox& out)
{
    std::vector<const LogicNotify*> answers;
    for (const Outgoing& o : out)
        answers.push_back(&o.rec);
    QByteArray text;
    switch (cmd.code) {
    case LogicReq::StartPlaybackRecord:
    case LogicReq::StopPlaybackRecord: text = PlaybackRecordLogText(cmd); break;
    case LogicReq::PtzMove:
    case LogicReq::PtzLens:
    case LogicReq::PtzPreset:
    case LogicReq::PtzPosition3D:
    case LogicReq::PtzAux: text = PtzLogText(cmd, answers); break;
    default: text = LogTextOf(cmd, answers); break;
    }
    // Empty stands for a request that is not logged as well as for a suppressed repeat.
    if (!text.isEmpty())
        LogicModuleLog(text.constData());
}

void CSimLogicMdl::LogCapture(HWND window, const char* path, int result) const
{
    // The lock covers just the search, so the log callback runs without it.
    bool live = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (const SimStream& s : m_streams)
            live = live || s.window == window;
    }
    // A window without a live stream is logged as a playback capture, even when it plays nothing.
    // A null path gives an empty File value.
    const QByteArray text = Head(live ? "Real Capture Pic" : "Pb Capture Pic", result) + WindowLine(DWORD(window)) +
                            Line("File", QByteArray(path ? path : ""));
    LogicModuleLog(text.constData());
}
