// The simulated platform's log texts: as a real logic module does, it reports each request it
// carried out through the log callback, as lines of key "=" value (time, operation, result,
// and the device, channel, window, address, port or user involved). Passwords never appear.
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

namespace {

QByteArray Line(const char* key, const QByteArray& value)
{
    return QByteArray(key) + '=' + value + '\n';
}

QByteArray Stamp()
{
    return WideToAnsi(CTime::GetCurrentTime().Format(QStringLiteral("%Y%m%d_%H%M%S")));
}

QByteArray Head(const char* operation, int result)
{
    return Line("Time", Stamp()) + Line("Op", operation) + Line("Ret", QByteArray::number(result));
}

QByteArray StreamLines(const LogicNotify& answer)
{
    return Line("DevId", FieldBytes(answer.deviceId, LOGIC_TEXT_FIELD)) + Line("Chl", QByteArray::number(answer.param2)) +
           Line("Wnd", QByteArray::number(quint32(answer.value2), 16));
}

}  // namespace

QByteArray CSimLogicMdl::LogTextOf(const LogicCommand& cmd, const LogicNotify& answer)
{
    switch (cmd.code) {
    case LogicReq::Login:
        // The address is the one the answer names; the password that follows it in the
        // request is not logged.
        return Head("CMS_Login", answer.param1) + Line("Ip", FieldBytes(answer.text2, LOGIC_TEXT_FIELD)) +
               Line("Port", QByteArray::number(cmd.param1)) + Line("User", FieldBytes(answer.deviceId, LOGIC_TEXT_FIELD));
    case LogicReq::OpenVideo: return Head("RealPlay_Start", answer.param1) + StreamLines(answer);
    case LogicReq::CloseVideo: return Head("RealPlay_Stop", answer.param1) + StreamLines(answer);
    case LogicReq::StartLocalRecord:
    case LogicReq::StopLocalRecord:
        return Head(cmd.code == LogicReq::StartLocalRecord ? "RealPlay_StartRecord" : "RealPlay_StopRecord",
                    answer.param1) +
               Line("DevId", FieldBytes(answer.deviceId, LOGIC_TEXT_FIELD)) +
               Line("Chl", QByteArray::number(answer.param2)) + Line("RecordFile", FieldBytes(answer.text2, LOGIC_TEXT_FIELD));
    case LogicReq::StartTalk:
    case LogicReq::StopTalk:
        return Head(cmd.code == LogicReq::StartTalk ? "AudioTalk_Open" : "AudioTalk_Close", answer.param1) +
               Line("DevId", FieldBytes(answer.deviceId, LOGIC_TEXT_FIELD)) + Line("Chl", QByteArray::number(answer.param2));
    default: return QByteArray();
    }
}

void CSimLogicMdl::LogRequest(const LogicCommand& cmd, const Outbox& out) const
{
    // The answer of a request carries the request's code as its own.
    for (const Outgoing& o : out) {
        if (o.rec.code != cmd.code)
            continue;
        const QByteArray text = LogTextOf(cmd, o.rec);
        if (!text.isEmpty())
            LogicModuleLog(text.constData());
        return;
    }
}
