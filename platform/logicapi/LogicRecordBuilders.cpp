/*
 * Turns typed arguments into the fixed-size records that carry requests, log entries and
 * notifications. Each builder starts from a zeroed record with its code set, then fills the fields
 * that code uses, so a field left alone reads as 0 or empty. Names and device identifiers go out
 * in the ANSI code page and log text in UTF-8, while the encoding of the second text depends on
 * the code. A tunnel record holds an allocator token, so copying it copies the token and not the
 * buffer.
 */
#include "platform/logicapi/LogicRecordBuilders.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/LangKey.h"
#include "platform/win/Text.h"

#include <cstring>

namespace {

QString Tr(const LogicTextTranslator& tr, const char* key)
{
    const QString k = QString::fromUtf8(key);
    return tr ? tr(k) : k;
}

// Takes bytes that are already in the ANSI code page, with null treated as empty text; the QString
// overloads below start from Unicode text instead.
void CopyAnsi(char* field, const char* pszAnsi)
{
    QByteArray bytes = pszAnsi ? QByteArray(pszAnsi) : QByteArray();
    CopyTextToField(field, LOGIC_TEXT_FIELD, bytes, CP_ACP);
}

}  // namespace

LogicCommand MakeLogicCommand(UINT code)
{
    LogicCommand rec;
    // Clears the unused fields as well. The login builder relies on this for the zero between
    // address and password.
    std::memset(&rec, 0, sizeof rec);
    rec.code = code;
    return rec;
}

void SetDeviceIdField(LogicRecord& rec, const char* pszAnsi) { CopyAnsi(rec.deviceId, pszAnsi); }

void SetDeviceIdField(LogicRecord& rec, const QString& text)
{
    CopyTextToField(rec.deviceId, LOGIC_TEXT_FIELD, text, CP_ACP);
}

void SetText2Field(LogicRecord& rec, const char* pszAnsi) { CopyAnsi(rec.text2, pszAnsi); }

void SetText2Field(LogicRecord& rec, const QString& text, bool utf8)
{
    CopyTextToField(rec.text2, LOGIC_TEXT_FIELD, text, utf8 ? CP_UTF8 : CP_ACP);
}

void SetLogText(LogicRecord& rec, const QString& text)
{
    CopyTextToField(rec.logText, LOGIC_TEXT_FIELD, text, CP_UTF8);
}

// Codes that aren't listed pass through unchanged, 0 included, so a raw negative code can reach
// the record. The order isn't regular: -8 gives UserLocked, 426, and -7 gives UserIdError, 425.
int MapLoginCheckCode(int checkResult)
{
    switch (checkResult) {
    case -10: return LogicResult::UserNotExist;
    case -9: return LogicResult::PasswordError;
    case -8: return LogicResult::UserLocked;
    case -7: return LogicResult::UserIdError;
    default: return checkResult;
    }
}

LogicCommand BuildLoginCommand(int port, int checkResult, const QString& user, const QString& server,
                               const QString& password)
{
    LogicCommand rec = MakeLogicCommand(LogicReq::Login);
    rec.param1 = port;
    rec.param2 = MapLoginCheckCode(checkResult);
    rec.value1 = 1;
    SetDeviceIdField(rec, user);
    // The address (at most 254 bytes), its zero, then the password in what is left.
    const QByteArray address = CutOnCharBoundary(WideToAnsi(server), LOGIC_TEXT_FIELD - 2);
    std::memcpy(rec.text2, address.constData(), size_t(address.size()));
    // The zero after the address is left over from the cleared record. A 9-byte address puts the
    // password at offset 10 with 246 bytes left; the longest, 254 bytes, puts it at 255 with one
    // byte, enough only for a closing zero.
    const std::size_t offset = size_t(address.size()) + 1;
    CopyTextToField(rec.text2 + offset, LOGIC_TEXT_FIELD - offset, WideToAnsi(password), CP_ACP);
    return rec;
}

QByteArray LoginPasswordBytes(const LogicCommand& rec)
{
    // Reads back the layout of BuildLoginCommand. The search is bounded because a full field may
    // have no zero; a length of 255 or 256 leaves no room for a password and gives an empty
    // result.
    const std::size_t addressLength = strnlen(rec.text2, LOGIC_TEXT_FIELD);
    if (addressLength + 1 >= LOGIC_TEXT_FIELD)
        return QByteArray();
    return FieldBytes(rec.text2 + addressLength + 1, LOGIC_TEXT_FIELD - addressLength - 1);
}

int MapPasswordChangeResult(int adminResult)
{
    // Here -9 means a refused change, not a wrong password as in MapLoginCheckCode. Codes other
    // than -9, -6 and -5 pass through unchanged.
    if (adminResult == -9)
        return LogicResult::PasswordChangeRefused;
    if (adminResult == -5 || adminResult == -6)
        return LogicResult::ParamError;
    return adminResult;
}

LogicCommand BuildChangePasswordCommand(int adminResult, const QString& user, const QString& newPassword)
{
    LogicCommand rec = MakeLogicCommand(LogicReq::ChangePassword);
    rec.param1 = MapPasswordChangeResult(adminResult);
    SetDeviceIdField(rec, user);
    SetText2Field(rec, newPassword);
    return rec;
}

LogicCommand BuildOpenVideoCommand(int level, HWND window, int channel, int preload, int stream,
                                   const char* pszDeviceId)
{
    LogicCommand rec = MakeLogicCommand(LogicReq::OpenVideo);
    rec.source = level;
    rec.param1 = INT(window);
    rec.param2 = channel;
    // The payload is the number itself here, not a token. Tokens start at 0x10000, so a smaller
    // number can't be taken for one.
    rec.payload = DWORD(preload);
    rec.value1 = stream;
    rec.value2 = level;
    SetDeviceIdField(rec, pszDeviceId);
    return rec;
}

LogicCommand BuildCloseVideoCommand(int level, HWND window, int channel, int stream, const char* pszDeviceId)
{
    LogicCommand rec = MakeLogicCommand(LogicReq::CloseVideo);
    rec.source = level;
    rec.param1 = INT(window);
    rec.param2 = channel;
    rec.value1 = stream;
    SetDeviceIdField(rec, pszDeviceId);
    return rec;
}

LogicCommand BuildStartLocalRecordCommand(int channel, int recordMinutes, const char* pszDeviceId,
                                          const QString& path)
{
    LogicCommand rec = MakeLogicCommand(LogicReq::StartLocalRecord);
    // Local recording has the channel in param1, while the video and pan-tilt-zoom requests have
    // it in param2.
    rec.param1 = channel;
    rec.value2 = recordMinutes;
    SetDeviceIdField(rec, pszDeviceId);
    SetText2Field(rec, path);
    return rec;
}

LogicCommand BuildStopLocalRecordCommand(int channel, const char* pszDeviceId)
{
    LogicCommand rec = MakeLogicCommand(LogicReq::StopLocalRecord);
    rec.param1 = channel;
    SetDeviceIdField(rec, pszDeviceId);
    return rec;
}

LogicCommand BuildPtzCommand(UINT code, int operation, int channel, INT64 value1, INT64 value2,
                             const char* pszDeviceId, const QString& text2)
{
    LogicCommand rec = MakeLogicCommand(code);
    rec.param1 = operation;
    rec.param2 = channel;
    rec.value1 = value1;
    rec.value2 = value2;
    SetDeviceIdField(rec, pszDeviceId);
    if (!text2.isEmpty())
        SetText2Field(rec, text2);
    return rec;
}

LogicCommand BuildGotoPresetCommand(int channel, int preset, const char* pszDeviceId)
{
    // Operation 1 is the go-to: channel 3 and preset 5 give code 603 with param1 1, param2 3,
    // value1 5 and value2 0.
    return BuildPtzCommand(LogicReq::PtzPreset, 1, channel, preset, 0, pszDeviceId);
}

LogicCommand BuildTunnelCommand(UINT code, int target, const QByteArray& xml)
{
    LogicCommand rec = MakeLogicCommand(code);
    rec.param1 = target;
    QByteArray text = xml;
    // The closing zero is part of the payload, so it can be read as a C string, and even an empty
    // xml yields a one-byte buffer instead of token 0.
    text.append('\0');
    // The record has the only handle to this buffer, so whoever ends up with the record must free
    // the token exactly once. A 0 here means that the allocation failed.
    rec.payload = NewMemoryCopy(text.constData(), size_t(text.size()));
    return rec;
}

const char* TaskRequestLogKey(UINT code)
{
    switch (code) {
    case LogicReq::OpenTask: return LANG_KEY("Open task");
    case LogicReq::StopTask: return LANG_KEY("Stop task");
    case LogicReq::PauseTask: return LANG_KEY("Pause task");
    case LogicReq::RenewTask: return LANG_KEY("Renew task");
    case LogicReq::StartPlan: return LANG_KEY("Start plan");
    case LogicReq::StopPlan: return LANG_KEY("Stop plan");
    default: return "";
    }
}

LogicCommand BuildTaskCommand(UINT code, const QString& name, const LogicTextTranslator& tr)
{
    LogicCommand rec = MakeLogicCommand(code);
    SetDeviceIdField(rec, name);
    // Codes 1001 to 1004 send the name in UTF-8; others, the plan codes 1005 and 1006 included,
    // send it in ANSI. Both text fields hold the same name, so the difference shows only for names
    // beyond ASCII.
    const bool task = code >= LogicReq::OpenTask && code <= LogicReq::RenewTask;
    SetText2Field(rec, name, task);
    // With no translator, 1001 and the name Night give "Open task:Night"; a code without a key
    // leaves just ":Night".
    SetLogText(rec, Tr(tr, TaskRequestLogKey(code)) + QStringLiteral(":") + name);
    return rec;
}

const char* SchemeChangeLogKey(UINT code)
{
    static const char* const keys[] = {LANG_KEY("New plan"),   LANG_KEY("Modify plan"),   LANG_KEY("Delete plan"),
                                       LANG_KEY("New task"),   LANG_KEY("Modify task"),   LANG_KEY("Delete task"),
                                       LANG_KEY("New config"), LANG_KEY("Modify config"), LANG_KEY("Delete config")};
    if (code < LogicReq::NewPlan || code > LogicReq::DeleteConfig)
        return "";
    // The range test keeps the index within 0 to 8: 1014 gives 7, "Modify config". Without it, a
    // code below 1007 would wrap to a huge unsigned index.
    return keys[code - LogicReq::NewPlan];
}

LogicCommand BuildSchemeChangeCommand(UINT code, const QString& name, const LogicTextTranslator& tr)
{
    LogicCommand rec = MakeLogicCommand(code);
    SetDeviceIdField(rec, name);
    // Plans, tasks and alarm tasks carry the name again in UTF-8.
    if (code >= LogicReq::NewPlan && code <= LogicReq::DeleteConfig)
        SetText2Field(rec, name, true);
    SetLogText(rec, Tr(tr, SchemeChangeLogKey(code)) + QStringLiteral(":") + name);
    return rec;
}

const char* AlarmPlanLogKey(UINT code)
{
    static const char* const keys[] = {LANG_KEY("New project"), LANG_KEY("Modify project"), LANG_KEY("Delete project")};
    if (code < LogicReq::LogNewProject || code > LogicReq::LogDeleteProject)
        return "";
    return keys[code - LogicReq::LogNewProject];
}

LogicCommand BuildAlarmPlanCommand(UINT code, const QString& name, const LogicTextTranslator& tr)
{
    LogicCommand rec = MakeLogicCommand(code);
    SetDeviceIdField(rec, name);
    SetText2Field(rec, name, true);
    SetLogText(rec, Tr(tr, AlarmPlanLogKey(code)) + QStringLiteral(":") + name);
    return rec;
}

LogicCommand BuildOperationLog(UINT code, const QString& text)
{
    LogicCommand rec = MakeLogicCommand(code);
    SetLogText(rec, text);
    return rec;
}

LogicCommand BuildLocalRecordLog(const LogicNotify& answer, const LogicTextTranslator& tr)
{
    // A code other than LocalRecordStarted is logged as a stop, so only 206 and 207 make sense
    // here.
    const bool started = answer.code == LogicNtf::LocalRecordStarted;
    const bool ok = answer.param1 == 0;
    LogicCommand rec = MakeLogicCommand(started ? LogicReq::LogStartRecord : LogicReq::LogStopRecord);
    // Any failure code is reduced to 1, so the entry keeps success or failure but not the cause.
    rec.param1 = ok ? 0 : 1;
    rec.param2 = 1;
    rec.value1 = answer.param2;
    std::memcpy(rec.deviceId, answer.deviceId, LOGIC_TEXT_FIELD);
    // The copy takes the whole field, terminated or not. Forcing the last byte to zero makes text
    // readers stop inside it and limits the text to 255 bytes.
    rec.deviceId[LOGIC_TEXT_FIELD - 1] = 0;
    const QString text = Tr(tr, started ? LANG_KEY("Start Record") : LANG_KEY("End Record")) +
                         Tr(tr, ok ? LANG_KEY("Success") : LANG_KEY("Fail")) + QStringLiteral(" ") +
                         Tr(tr, LANG_KEY("Path")) + QStringLiteral(":") + FieldText(answer.text2, LOGIC_TEXT_FIELD);
    SetLogText(rec, text);
    return rec;
}

LogicCommand BuildTalkLog(const LogicNotify& answer, bool ok, const QString& deviceName,
                          const LogicTextTranslator& tr)
{
    const bool started = answer.code == LogicNtf::TalkStarted;
    LogicCommand rec = MakeLogicCommand(started ? LogicReq::LogStartTalk : LogicReq::LogStopTalk);
    // Success comes from the caller's ok; answer.param1 isn't looked at, unlike in the recording
    // and live-video logs.
    rec.param1 = ok ? 0 : 1;
    std::memcpy(rec.deviceId, answer.deviceId, LOGIC_TEXT_FIELD);
    rec.deviceId[LOGIC_TEXT_FIELD - 1] = 0;
    const QString text = Tr(tr, started ? LANG_KEY("StartTalk") : LANG_KEY("StopTalk")) +
                         Tr(tr, ok ? LANG_KEY("Success") : LANG_KEY("Fail")) + QStringLiteral(" ") +
                         Tr(tr, LANG_KEY("Device")) + QStringLiteral(":") + deviceName;
    SetLogText(rec, text);
    return rec;
}

LogicCommand BuildRealPlayLog(const LogicNotify& answer, int index, int owner, const QString& deviceName,
                              const QString& channelName, const LogicTextTranslator& tr)
{
    static const char* const owners[] = {"", "Main window", "Map window", "Relate window", "Full map window"};
    const bool started = answer.code == LogicNtf::VideoOpened;
    LogicCommand rec = MakeLogicCommand(started ? LogicReq::LogStartRealPlay : LogicReq::LogStopRealPlay);
    rec.param1 = answer.param1 == 0 ? 0 : 1;
    rec.param2 = answer.param2;
    rec.value1 = index;
    rec.value2 = owner;
    std::memcpy(rec.deviceId, answer.deviceId, LOGIC_TEXT_FIELD);
    rec.deviceId[LOGIC_TEXT_FIELD - 1] = 0;
    // index counts from 0 and the log text from 1: owner 2 with index 0 ends in "Map window1" when
    // untranslated. An owner outside 1 to 4 gives an empty name, which also keeps the table access
    // in range.
    const QString text = Tr(tr, started ? "StartRealPlay" : "StopRealPlay") + Tr(tr, answer.param1 == 0 ? "Success" : "Fail") +
                         QStringLiteral(" ") + Tr(tr, "Device") + QStringLiteral(":") + deviceName +
                         QStringLiteral(" ") + Tr(tr, "Channel") + QStringLiteral(":") + channelName +
                         QStringLiteral(" ") + Tr(tr, owner >= 1 && owner <= 4 ? owners[owner] : "") +
                         QString::number(index + 1);
    SetLogText(rec, text);
    return rec;
}

LogicCommand BuildAlarmArmLog(const LogicNotify& answer, const QString& typeName, const QString& deviceName,
                              const QString& channelName, const LogicTextTranslator& tr)
{
    constexpr INT kHostAlarm = 8;  // an alarm-host zone has no channel to name
    LogicCommand rec = MakeLogicCommand(LogicReq::LogAlarmArm);
    rec.param1 = answer.param1;
    rec.param2 = answer.param2;
    rec.value1 = answer.value1;
    std::memcpy(rec.deviceId, answer.deviceId, LOGIC_TEXT_FIELD);
    rec.deviceId[LOGIC_TEXT_FIELD - 1] = 0;
    // Only 1 in param2 counts as arming; other values are logged as disarming.
    QString text = typeName + Tr(tr, answer.param2 == 1 ? "AlarmArm" : "AlarmDisArm") + QStringLiteral(" ") +
                   Tr(tr, "Device") + QStringLiteral(":") + deviceName;
    if (answer.param1 != kHostAlarm)
        text += QStringLiteral(" ") + Tr(tr, "Channel") + QStringLiteral(":") + channelName;
    SetLogText(rec, text);
    return rec;
}

LogicNotify BuildSchedulerNotify(int action, int level, int channel, const char* pszDeviceId)
{
    LogicNotify rec = MakeLogicCommand(LogicNtf::SchedulerRefused);
    rec.source = action;
    // The level takes param1, where the recording and live-video answers have their result, so a
    // reader must look at the code before testing param1 for 0.
    rec.param1 = level;
    rec.param2 = channel;
    SetDeviceIdField(rec, pszDeviceId);
    return rec;
}
