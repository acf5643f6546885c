#pragma once
// The alarm centre's messages to other parties of the platform, as plain functions: the spoken
// and short texts of an alarm, the request records 802, 804 and 805, and the qualifying test of
// a CDS server. AlarmMessages.cpp builds the reports and confirmations with them.

#include "alarmcfg/AlarmRelate.h"
#include "platform/logicapi/LogicRecords.h"

#include <QByteArray>
#include <QString>

#include <functional>

class COrganizationStore;

// Kinds of request 802.
constexpr int kAlarmTextShortMessage = 0;
constexpr int kAlarmTextSpeech = 1;

// The longest text of each kind, in bytes without the terminator, inside the 256-byte block.
constexpr int kAlarmSpeechBytes = 251;
constexpr int kAlarmShortMessageBytes = 223;
// The texts are composed in buffers of 150 characters, the terminator included.
constexpr int kAlarmTextChars = 149;

// The two texts of an alarm.
struct AlarmMessageTexts {
    QString message;  // the short message
    QString spoken;   // the sentence for speech
};

// What the texts say of an alarm. `channelName` of an "IPC" device is always empty.
struct AlarmTextSubject {
    int optionKey = 0;
    int alarmType = 0;  // the type code as received
    bool ipc = false;
    QString deviceName;
    QString channelName;
};

struct AlarmTextClock {
    int year, month, day, hour, minute, second;  // month from 1
};

// The message and the spoken sentence, each cut to kAlarmTextChars on a character boundary.
// `translate` is the language table; `telvName` names a Telv alarm type.
AlarmMessageTexts ComposeAlarmTexts(const AlarmTextSubject& subject, const AlarmTextClock& now,
                                    const std::function<QString(const QString&)>& translate,
                                    const std::function<QString(int)>& telvName);

// Request 802 for a speech target (block: 32-bit language, then the sentence) or a message
// target (block: telephone in bytes 0..31, then the text), ANSI, cut to fit the block.
LogicCommand BuildSpeechCommand(const AlarmRelateTts& target, const QByteArray& sentence);
LogicCommand BuildShortMessageCommand(const AlarmRelateSend& target, const QByteArray& text);

// Request 804 or 805 to one CDS server; the payload is a NewMemory copy of the text and its
// terminator, which the logic module owns once posted.
LogicCommand BuildCdsTunnelCommand(UINT code, int serverId, const char* text);

// A CDS server receives alarm traffic when the store holds it (by its decimal id) and entry 8
// of its rights record is set.
bool CdsServerQualifies(COrganizationStore& store, int serverId);

// The (type, class) of the summary confirmation of a filter tab.
struct ConfirmAllKind {
    int type;
    int deviceClass;
    bool operator==(const ConfirmAllKind&) const = default;
};
ConfirmAllKind ConfirmAllKindOfFilter(int filter);
