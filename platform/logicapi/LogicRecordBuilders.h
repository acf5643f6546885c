#pragma once
// Pure builders of the request and notification records. Every record starts zeroed; text
// fields take at most 255 bytes and a terminating zero, cut on a character boundary; 64-bit
// fields filled from 32-bit values are sign-extended.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Translates an English key (the language table's TranslateText); identity when empty.
using LogicTextTranslator = std::function<QString(const QString&)>;

LogicCommand MakeLogicCommand(UINT code);

// Text fields. Wide text goes to deviceId/text2 in the ANSI code page; logText is UTF-8.
void SetDeviceIdField(LogicRecord& rec, const char* pszAnsi);
void SetDeviceIdField(LogicRecord& rec, const QString& text);
void SetText2Field(LogicRecord& rec, const char* pszAnsi);
void SetText2Field(LogicRecord& rec, const QString& text, bool utf8 = false);
void SetLogText(LogicRecord& rec, const QString& text);

// Login (101): the user check's -10, -9, -8, -7 become 423, 424, 426, 425.
int MapLoginCheckCode(int checkResult);
LogicCommand BuildLoginCommand(int port, int checkResult, const QString& user, const QString& server,
                               const QString& password);
// The password behind the server address in a login record's text2.
QByteArray LoginPasswordBytes(const LogicCommand& rec);

// Password change (408): -9 becomes 0x81000014, -5 and -6 become 0x81000004.
int MapPasswordChangeResult(int adminResult);
LogicCommand BuildChangePasswordCommand(int adminResult, const QString& user, const QString& newPassword);

// Live video.
LogicCommand BuildOpenVideoCommand(int level, HWND window, int channel, int preload, int stream,
                                   const char* pszDeviceId);
LogicCommand BuildCloseVideoCommand(int level, HWND window, int channel, int stream, const char* pszDeviceId);
LogicCommand BuildStartLocalRecordCommand(int channel, int recordMinutes, const char* pszDeviceId,
                                          const QString& path);
LogicCommand BuildStopLocalRecordCommand(int channel, const char* pszDeviceId);

// Pan-tilt-zoom (601, 602, 603, 607, 608): operation, channel, values, device, preset name.
LogicCommand BuildPtzCommand(UINT code, int operation, int channel, INT64 value1, INT64 value2,
                             const char* pszDeviceId, const QString& text2 = QString());
LogicCommand BuildGotoPresetCommand(int channel, int preset, const char* pszDeviceId);

// An XML text for a server (901, 804, 805): the text and its terminating zero in a new
// NewMemory buffer named in payload; the module takes it over.
LogicCommand BuildTunnelCommand(UINT code, int target, const QByteArray& xml);

// Tasks and plans (1001..1006): the name in deviceId (ANSI), again in text2 (UTF-8 for the
// task codes, ANSI for the plan codes), logText the translated key, ":" and the name.
const char* TaskRequestLogKey(UINT code);
LogicCommand BuildTaskCommand(UINT code, const QString& name, const LogicTextTranslator& tr = {});
// New, modified, deleted plan, task or configuration (1007..1015): the name in deviceId (ANSI),
// again in text2 (UTF-8); logText the translated key, ":", the name.
const char* SchemeChangeLogKey(UINT code);
LogicCommand BuildSchemeChangeCommand(UINT code, const QString& name, const LogicTextTranslator& tr = {});
// New, modified, deleted alarm plan (1018..1020): as above, keys "New project", "Modify project",
// "Delete project".
const char* AlarmPlanLogKey(UINT code);
LogicCommand BuildAlarmPlanCommand(UINT code, const QString& name, const LogicTextTranslator& tr = {});

// An operation-log record with its text.
LogicCommand BuildOperationLog(UINT code, const QString& text);
// 1039 after 206, 1040 after 207.
LogicCommand BuildLocalRecordLog(const LogicNotify& answer, const LogicTextTranslator& tr = {});
// 1032 after 701, 1033 after 702; ok is the talk's outcome, deviceName as the workspace names it.
LogicCommand BuildTalkLog(const LogicNotify& answer, bool ok, const QString& deviceName,
                          const LogicTextTranslator& tr = {});

// 1028 after 201, 1029 after 203: the window's index in its owner and the owner kind (1 main
// window, 2 map window, 3 relate window, 4 full map window) with the names the workspace gives.
LogicCommand BuildRealPlayLog(const LogicNotify& answer, int index, int owner, const QString& deviceName,
                              const QString& channelName, const LogicTextTranslator& tr = {});

// 1036 after 806: alarm type, the answer's arming state, channel and device; the text names the
// type, "AlarmArm" or "AlarmDisArm", the device and, but for an alarm-host alarm (type 8), the
// channel, the names as the workspace gives them.
LogicCommand BuildAlarmArmLog(const LogicNotify& answer, const QString& typeName, const QString& deviceName,
                              const QString& channelName, const LogicTextTranslator& tr = {});

// Notification 1524 for an open the scheduler refused.
LogicNotify BuildSchedulerNotify(int action, int level, int channel, const char* pszDeviceId);
