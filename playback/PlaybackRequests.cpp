/*
 * Packs playback requests and operation-log records into LogicCommand structures and unpacks
 * LogicNotify replies into plain structs. A builder starts from MakeLogicCommand, fills the fields
 * its request uses and returns the command; sending it is left to the caller. A log record takes
 * two steps: a text function composes the translated line, and the matching builder stores that
 * line through SetLogText beside the numeric fields. No state is kept between calls.
 */
#include "playback/PlaybackRequests.h"

#include "playback/PlaybackRecords.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/LangKey.h"
#include "platform/win/Text.h"

#include <cstring>
#include <limits>

namespace {

// An empty translator leaves the key itself as the text, so a log line can be built without a
// language table.
QString Tr(const PlaybackTranslator& tr, const char* key)
{
    const QString text = QLatin1String(key);
    return tr ? tr(text) : text;
}

// Zero is the one success code; any other value, negative ones included, reads as Fail. The log
// builders that take a result reduce it to 0 or 1 by the same test.
QString ResultWord(int result, const PlaybackTranslator& tr)
{
    return Tr(tr, result == 0 ? LANG_KEY("Success") : LANG_KEY("Fail"));
}

// Times travel in 32 unsigned bits: 0 and 4294967295 pass, -1 and 4294967296 do not.
bool FitsTime(std::int64_t t) { return t >= 0 && t <= std::int64_t(std::numeric_limits<DWORD>::max()); }

}  // namespace

std::optional<LogicCommand> BuildRecordQuery(const RecordQuery& q)
{
    // These checks must stay ahead of the casts below, which would silently turn a too large day
    // or time into a different, valid-looking one. Whether start lies before end is not checked.
    if (q.dayIndex < 0 || q.dayIndex > kMaxRecordQueryDay || !FitsTime(q.start) || !FitsTime(q.end))
        return std::nullopt;
    LogicCommand cmd = MakeLogicCommand(LogicReq::QueryRecords);
    // The second word holds the day in its upper 14 bits and the page in the lower 2: day 100 with
    // page 1 gives 100 * 4 + 1 = 401. The sequence keeps its low 16 bits.
    SetRecordWords(cmd, WORD(q.sequence), WORD((q.dayIndex << 2) | (q.page & 3)));
    // Source fills the low word and type the high word, so source 1 with type 2 becomes
    // 0x00020001. The WORD casts stop a negative source from spilling into the type bits.
    cmd.param1 = INT(DWORD(WORD(q.source)) | (DWORD(WORD(q.type)) << 16));
    cmd.param2 = q.channel;
    SetRecordRange(cmd, DWORD(q.start), DWORD(q.end));
    SetDeviceIdField(cmd, q.deviceId);
    return cmd;
}

// Sequence and item id are cut to 16 bits each to fit the record words; ReadStartReply reads the
// same pair from the reply.
LogicCommand BuildStartPlayback(int sequence, int itemId, HWND play, int channel, std::int64_t t,
                                const char* deviceId, const RemoteRecordItem& record)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::StartPlayback);
    SetRecordWords(cmd, WORD(sequence), WORD(itemId));
    cmd.param1 = INT(play);
    cmd.param2 = channel;
    cmd.value2 = t;
    SetDeviceIdField(cmd, deviceId);
    // The record goes into text2 as raw bytes, so a RemoteRecordItem that outgrows the field has
    // to fail here at compile time instead of overrunning it.
    static_assert(sizeof(RemoteRecordItem) <= sizeof(cmd.text2));
    std::memcpy(cmd.text2, &record, sizeof record);
    return cmd;
}

// Pause, stop and seek carry the item id in source at full int width, unlike the start request
// with its 16-bit word.
LogicCommand BuildPausePlayback(int itemId, HWND play)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::PausePlayback);
    cmd.source = itemId;
    cmd.param1 = INT(play);
    return cmd;
}

LogicCommand BuildStopPlayback(int itemId, HWND play)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::StopPlayback);
    cmd.source = itemId;
    cmd.param1 = INT(play);
    return cmd;
}

LogicCommand BuildSeekPlayback(int itemId, HWND play, DWORD t)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::SeekPlaybackTime);
    cmd.source = itemId;
    cmd.param1 = INT(play);
    // The unsigned time rides in a signed field; ReadProgressReply casts its position back to
    // DWORD in the same way.
    cmd.param2 = INT(t);
    return cmd;
}

std::optional<LogicCommand> BuildStartPlaybackRecord(HWND play, int minutesPerFile, const QString& path)
{
    // The limit applies to the converted bytes, because one wide character can become two ANSI
    // bytes. A path that converts to nothing is refused too.
    const QByteArray ansi = WideToAnsi(path);
    if (path.isEmpty() || ansi.isEmpty() || std::size_t(ansi.size()) >= LOGIC_TEXT_FIELD)
        return std::nullopt;
    LogicCommand cmd = MakeLogicCommand(LogicReq::StartPlaybackRecord);
    cmd.param1 = INT(play);
    cmd.value2 = minutesPerFile;
    // The path travels in the deviceId field. No terminator is copied: the length check leaves at
    // least one byte free, and that byte is still zero from the zero-filled command.
    std::memcpy(cmd.deviceId, ansi.constData(), std::size_t(ansi.size()));
    return cmd;
}

LogicCommand BuildStopPlaybackRecord(HWND play)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::StopPlaybackRecord);
    cmd.param1 = INT(play);
    return cmd;
}

QString FormatLogTime(std::int64_t t) { return CTime(t).Format(QStringLiteral("%Y-%m-%d-%H-%M-%S")); }

// Keys such as StartTime: and RecordNum: already end in a colon, so none is added after them; the
// other labels get theirs from the colon string.
QString RecordQueryLogText(int result, const QString& device, const QString& channel, int queryType,
                           std::int64_t start, std::int64_t end, int count, const PlaybackTranslator& tr)
{
    const QString space = QStringLiteral(" ");
    const QString colon = QStringLiteral(":");
    return Tr(tr, LANG_KEY("record query")) + ResultWord(result, tr) + space + Tr(tr, LANG_KEY("Device")) + colon +
           device + space + Tr(tr, LANG_KEY("Channel")) + colon + channel + space + Tr(tr, LANG_KEY("RecordType")) +
           colon + Tr(tr, RecordTypeLogKey(queryType)) + space + Tr(tr, LANG_KEY("StartTime:")) +
           FormatLogTime(start) + space + Tr(tr, LANG_KEY("EndTime:")) + FormatLogTime(end) + space +
           Tr(tr, LANG_KEY("RecordNum:")) + QString::number(count);
}

// The count is passed in, since the last reply of a query carries 0 or less in its own count and
// cannot supply the total.
LogicCommand BuildRecordQueryLog(const LogicNotify& reply, int count, const QString& text)
{
    const RecordQueryReply r = ReadRecordQueryReply(reply);
    LogicCommand cmd = MakeLogicCommand(LogicReq::LogRecordQuery);
    cmd.param1 = r.result == 0 ? 0 : 1;
    cmd.param2 = r.type;
    cmd.payload = DWORD(count);
    cmd.value1 = r.channel;
    // End takes the high half and start the low half; end is widened before the shift so its bits
    // are not lost. End 2 with start 1 gives 0x0000000200000001.
    cmd.value2 = INT64((std::uint64_t(r.end) << 32) | r.start);
    // The field is copied at full width, whatever it holds; the zero written afterwards ends the
    // string even when every byte was in use.
    std::memcpy(cmd.deviceId, reply.deviceId, LOGIC_TEXT_FIELD);
    cmd.deviceId[LOGIC_TEXT_FIELD - 1] = 0;
    SetLogText(cmd, text);
    return cmd;
}

QString PlaybackLogText(bool start, int result, const QString& device, const QString& channel,
                        const QString& fileName, const PlaybackTranslator& tr)
{
    const QString space = QStringLiteral(" ");
    const QString colon = QStringLiteral(":");
    return Tr(tr, start ? LANG_KEY("StartPlayback") : LANG_KEY("StopPlayback")) + ResultWord(result, tr) + space +
           Tr(tr, LANG_KEY("Device")) + colon + device + space + Tr(tr, LANG_KEY("Channel")) + colon + channel +
           space + Tr(tr, LANG_KEY("RecordFileName:")) + fileName;
}

// The copy token is stored without being checked or freed, so the buffer stays the caller's to
// release until the command is handed over.
LogicCommand BuildPlaybackLog(bool start, int result, int channel, DWORD copy, const char* deviceId,
                              const QString& fileName, const QString& text)
{
    LogicCommand cmd = MakeLogicCommand(start ? LogicReq::LogStartPlayback : LogicReq::LogStopPlayback);
    cmd.param1 = result == 0 ? 0 : 1;
    cmd.param2 = channel;
    cmd.payload = copy;
    SetDeviceIdField(cmd, deviceId);
    // The file name is written as UTF-8, whereas the path in BuildStartPlaybackRecord goes out as
    // ANSI.
    CopyTextToField(cmd.text2, LOGIC_TEXT_FIELD, fileName, CP_UTF8);
    SetLogText(cmd, text);
    return cmd;
}

// The word Success is fixed and no result is taken, so this text suits only a recording that
// really started or stopped. BuildPlaybackRecordLog fixes its result to 0 to match.
QString PlaybackRecordLogText(bool start, const QString& path, const PlaybackTranslator& tr)
{
    return Tr(tr, start ? LANG_KEY("Start Record") : LANG_KEY("Stop Record")) + Tr(tr, LANG_KEY("Success")) +
           QStringLiteral(" ") + Tr(tr, LANG_KEY("Path")) + QStringLiteral(":") + path;
}

LogicCommand BuildPlaybackRecordLog(bool start, int channel, std::int64_t picked, const char* deviceId,
                                    const QString& text)
{
    LogicCommand cmd = MakeLogicCommand(start ? LogicReq::LogStartRecord : LogicReq::LogStopRecord);
    cmd.param1 = 0;
    cmd.param2 = 2;
    cmd.value1 = channel;
    cmd.value2 = picked;
    SetDeviceIdField(cmd, deviceId);
    SetLogText(cmd, text);
    return cmd;
}

QString CaptureLogText(bool ok, const QString& path, const PlaybackTranslator& tr)
{
    return Tr(tr, LANG_KEY("CatchPIC")) + Tr(tr, ok ? LANG_KEY("Success") : LANG_KEY("Fail")) + QStringLiteral(" ") +
           Tr(tr, LANG_KEY("Path")) + QStringLiteral(":") + path;
}

LogicCommand BuildCaptureLog(bool ok, int channel, std::int64_t picked, const char* deviceId, const QString& text)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::LogCatchPicture);
    // The flag is turned round to fit the result scale: a successful capture gives 0, a failed one
    // 1.
    cmd.param1 = ok ? 0 : 1;
    cmd.param2 = 2;
    cmd.value1 = channel;
    cmd.value2 = picked;
    SetDeviceIdField(cmd, deviceId);
    SetLogText(cmd, text);
    return cmd;
}

// The items token is passed on as it is; reading a reply neither opens nor frees the array behind
// it.
RecordQueryReply ReadRecordQueryReply(const LogicNotify& n)
{
    RecordQueryReply r;
    r.sequence = RecordSequenceOf(n);
    r.page = RecordPageOf(n);
    r.dayIndex = RecordDayOf(n);
    r.result = n.param1;
    r.channel = n.param2;
    r.items = n.payload;
    r.start = RecordRangeStartOf(n);
    r.end = RecordRangeEndOf(n);
    r.type = RecordReplyTypeOf(n);
    r.count = RecordReplyCountOf(n);
    return r;
}

PlaybackReply ReadStartReply(const LogicNotify& n)
{
    PlaybackReply r;
    r.sequence = RecordSequenceOf(n);
    r.itemId = RecordWordOf(n);
    r.result = n.param1;
    r.play = PlayHandleOfStartReply(n);
    return r;
}

// Only result and play are filled, the handle being read as in a stop reply. The item id stays 0,
// so a pause reply has to be matched by its handle.
PlaybackReply ReadPauseReply(const LogicNotify& n)
{
    PlaybackReply r;
    r.result = n.param1;
    r.play = PlayHandleOfStopReply(n);
    return r;
}

PlaybackReply ReadStopReply(const LogicNotify& n)
{
    PlaybackReply r;
    r.itemId = n.source;
    r.result = n.param1;
    r.play = PlayHandleOfStopReply(n);
    return r;
}

// Here param1 is an event code and not a result, so it goes to subCode while result keeps its
// default 0. The handle is read as in a start reply.
PlaybackReply ReadProgressReply(const LogicNotify& n)
{
    PlaybackReply r;
    r.itemId = RecordWordOf(n);
    r.subCode = n.param1;
    r.time = DWORD(n.param2);
    r.play = PlayHandleOfStartReply(n);
    return r;
}
