// The alarm centre's reports and confirmations to CDS servers (804, 805) and its spoken and
// short texts to message targets (802). Nothing here waits for an answer or keeps state.

#include "alarm/AlarmMessages.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarm/AlarmRules.h"
#include "core/AlarmTypeNames.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "model/TNLProtocol.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/LangKey.h"
#include "platform/win/Text.h"
#include "tvwall/SendCDSDlg.h"
#include "users/LoginDlg.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

// Resolves an alarm to its nodes in the organisation store, turns it into a report, a confirmation
// or two readable texts, and posts these as logic commands. A report or single confirmation runs
// FindAlarmSource, SourceFieldsOf, the filling of the fields, Build and then PostToCdsServers,
// which makes one command per qualifying server. SendAlarmMessages also composes the texts and
// posts them to the rule's speech and message targets. The server ids a report collects end up in
// the alarm's vmsServers when sent from the list, and the later confirmation of that alarm goes to
// exactly those ids.
constexpr int kTextBlock = 256;
constexpr int kTelephoneBytes = 32;

// Counts UTF-16 units, as QString does. If the cut would fall inside a surrogate pair, the leading
// half goes too: with chars = 149 and a high surrogate at index 148, 148 units remain.
QString CutChars(const QString& text, int chars)
{
    if (text.size() <= chars)
        return text;
    int n = chars;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// The nodes an alarm describes, found in the organisation store.
struct AlarmSource {
    // FindAlarmSource sets at most one of device, host and telv, and at most one of the four node
    // pointers below. They point into the store and are not owned here, so use them only while the
    // store keeps its nodes.
    CFLDevice* device = nullptr;
    CFLAlarmHost* host = nullptr;
    CFLTelv* telv = nullptr;
    CFLChannel* channel = nullptr;
    CFLAlarm* input = nullptr;
    CFLHostChannel* zone = nullptr;
    CFLTelvChannel* telvChannel = nullptr;
    // Set only after a device was found, so code that sees ipc true may dereference device without
    // a test of its own.
    bool ipc = false;

    // The order of the tests does not matter for a source from FindAlarmSource, because only one
    // owner can be set. With no owner the name is empty.
    QByteArray DeviceName() const
    {
        if (device)
            return FieldBytes(device->m_szTitle, sizeof device->m_szTitle);
        if (host)
            return FieldBytes(host->m_szTitle, sizeof host->m_szTitle);
        if (telv)
            return FieldBytes(telv->m_szName, sizeof telv->m_szName);
        return QByteArray();
    }
    // The node the alarm came from: channel or alarm input, zone, Telv channel.
    bool HasNode() const { return channel || input || zone || telvChannel; }
    // An alarm input is identified by its m_nNumber, the channel and the zone by m_nId, all
    // written in decimal, so 7 becomes "7". A Telv channel already has a text id, which is copied
    // as it stands.
    QByteArray NodeId() const
    {
        if (channel)
            return QByteArray::number(channel->m_nId);
        if (input)
            return QByteArray::number(input->m_nNumber);
        if (zone)
            return QByteArray::number(zone->m_nId);
        if (telvChannel)
            return FieldBytes(telvChannel->m_szId, sizeof telvChannel->m_szId);
        return QByteArray();
    }
    QByteArray NodeName() const
    {
        if (channel)
            return FieldBytes(channel->m_szName, sizeof channel->m_szName);
        if (input)
            return FieldBytes(input->m_szName, sizeof input->m_szName);
        if (zone)
            return FieldBytes(zone->m_szName, sizeof zone->m_szName);
        if (telvChannel)
            return FieldBytes(telvChannel->m_szName, sizeof telvChannel->m_szName);
        return QByteArray();
    }
    // Falls through to telv, so the result is null when no owner was found; DepartmentName tests
    // for that.
    CFLXmlNode* Owner() const
    {
        if (device)
            return device;
        if (host)
            return host;
        return telv;
    }
};

// Looks up the owner first and the node only under it, so an unknown device leaves all pointers
// null. A found owner with an unknown channel number leaves just the node null, and SourceFieldsOf
// decides whether that is acceptable. A class that is neither Telv nor host is treated as a
// device.
AlarmSource FindAlarmSource(COrganizationStore& store, const char* deviceId, int channel, int deviceClass,
                            bool alarmInput)
{
    AlarmSource s;
    if (deviceClass == kAlarmClassTelv) {
        s.telv = store.FindTelvById(deviceId);
        s.telvChannel = s.telv ? store.FindTelvChannel(s.telv, channel) : nullptr;
    } else if (deviceClass == kAlarmClassHost) {
        s.host = store.FindAlarmHostById(deviceId);
        s.zone = s.host ? store.FindHostChannel(s.host, channel) : nullptr;
    } else {
        s.device = store.FindDeviceById(deviceId);
        if (s.device) {
            // The comparison includes the terminator of "IPC", so this is an exact match: a type
            // of "IPC2" does not count.
            s.ipc = std::strncmp(s.device->m_szType, "IPC", sizeof s.device->m_szType) == 0;
            // The same number means a different node depending on alarmInput: an alarm input or a
            // video channel of the device. Callers must choose the flag to suit the alarm.
            if (alarmInput)
                s.input = store.FindDeviceAlarm(s.device, channel);
            else
                s.channel = store.FindDeviceChannel(s.device, channel);
        }
    }
    return s;
}

// Looks only at the direct parent of the owner. A device placed under another kind of node gets an
// empty name, and the type test must come before the cast because GetParent returns a plain node.
QByteArray DepartmentName(COrganizationStore& store, const AlarmSource& source)
{
    CFLXmlNode* owner = source.Owner();
    CFLXmlNode* parent = owner ? store.GetParent(owner) : nullptr;
    if (!parent || parent->GetType() != FL_NODE_DEPARTMENT)
        return QByteArray();
    auto* department = static_cast<CFLDepartment*>(parent);
    return FieldBytes(department->m_szTitle, sizeof department->m_szTitle);
}

// ChannelID and ChannelName of the report; false when the alarm names no node that exists.
struct SourceFields {
    QByteArray channelId;
    QByteArray channelName;
    bool ipc = false;
};
// The order of the cases matters. A disconnect concerns the whole device, so it is accepted with
// no node, and even with no device found, when the name is just empty. An IPC source then reports
// the device itself as its channel. Only what remains must have a node.
bool SourceFieldsOf(const AlarmSource& source, const char* deviceId, int category, SourceFields& out)
{
    if (category == kCategoryDisconnect) {
        out.channelId = QByteArray(deviceId);
        out.channelName = source.DeviceName();
        out.ipc = source.ipc;
        return true;
    }
    if (source.ipc) {
        // The id comes from the stored device, not from the deviceId argument, which this branch
        // does not use.
        out.channelId = FieldBytes(source.device->m_szId, sizeof source.device->m_szId);
        out.channelName = source.DeviceName();
        out.ipc = true;
        return true;
    }
    if (!source.HasNode())
        return false;
    out.channelId = source.NodeId();
    out.channelName = source.NodeName();
    return true;
}

// The user name and the login server text, taken once from the login.
QString LoginNameOf(bool server)
{
    // The alarm centre's stored names win over the login window. Without a context or either
    // window the result is empty, and the report then carries an empty user name.
    CAppContext* context = PeekAppContext();
    if (CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr) {
        centre->m_LogNames.Take();
        return server ? centre->m_LogNames.Server() : centre->m_LogNames.User();
    }
    CLoginDlg* login = context ? context->m_windows.pLoginDlg : nullptr;
    if (!login)
        return QString();
    return server ? login->ServerAddress() : login->UserName();
}

// Report fields common to every sender of 804.
void FillReport(CTNLAlarm& report, COrganizationStore& store, const AlarmSource& source, const SourceFields& fields,
                const char* deviceId, int channel, int deviceClass, int alarmType, std::int64_t alarmTime,
                const AlarmRelate* rule)
{
    // The fields are copied into a fixed layout, so each copy is given a byte limit. For
    // DeviceName and ChannelName that limit is the literal 32, not the size of the field.
    CopyTextToField(report.ReportUserName, sizeof report.ReportUserName, LoginNameOf(false));
    report.AlarmTime = alarmTime;
    report.AlarmLevel = 0;
    CopyTextToField(report.DeviceID, sizeof report.DeviceID, QByteArray(deviceId));
    CopyTextToField(report.DeviceName, 32, source.DeviceName());
    CopyTextToField(report.ChannelID, sizeof report.ChannelID, fields.channelId);
    CopyTextToField(report.ChannelName, 32, fields.channelName);
    if (fields.ipc)
        CopyTextToField(report.DeviceType, sizeof report.DeviceType, QByteArray("IPC"));
    CopyTextToField(report.OrganiseName, sizeof report.OrganiseName, DepartmentName(store, source));
    report.ChannelIndex = channel;
    report.AlarmType = alarmType;
    report.DevClass = deviceClass;
    // Everything below describes linked cameras, which only a matched rule supplies. Without one
    // the link fields stay as the constructor left them.
    if (!rule)
        return;
    report.VideoChannelNum = std::int32_t(rule->cameras.size());
    // Slot i of LinkChannels belongs to camera i of the rule. The loop stops at the array's
    // capacity, and a camera whose device is missing leaves a gap rather than moving the later
    // ones up.
    for (std::size_t i = 0; i < rule->cameras.size() && i < std::size_t(TNL_MAX_LINK_CHANNELS); ++i) {
        const AlarmRelateChannel& camera = rule->cameras[i];
        CFLDevice* device = store.FindDeviceById(FieldBytes(camera.devid, sizeof camera.devid).constData());
        if (!device)
            continue;  // keeps its place, all zero
        tagTNLLinkChannel& link = report.LinkChannels[i];
        link.WndIndex = camera.id;
        CopyTextToField(link.DeviceID, sizeof link.DeviceID, FieldBytes(camera.devid, sizeof camera.devid));
        CopyTextToField(link.ChannelID, sizeof link.ChannelID, QByteArray::number(camera.chlid));
        link.ChannelIndex = camera.chlindex;
        CopyTextToField(link.Manufacturer, sizeof link.Manufacturer,
                        FieldBytes(device->m_szManufacturer, sizeof device->m_szManufacturer));
        link.TimeSpan = 0;
        link.PrePos = LinkedPresetNumber(camera);
    }
}

// Posts 804 or 805 with `text` to every server of `ids` that qualifies.
void PostToCdsServers(UINT code, const std::vector<std::int32_t>& ids, const char* text, COrganizationStore& store,
                      std::vector<std::int32_t>* collected)
{
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    // An id is collected whether or not anything was posted to it. With ids 3 and 5, where 5 does
    // not qualify, one command goes out and both are collected. A later confirmation tests each id
    // again.
    for (std::int32_t id : ids) {
        if (logic && CdsServerQualifies(store, id)) {
            // Built inside the loop because each command carries its own copy of the text, and
            // that copy passes to the logic module on posting.
            const LogicCommand command = BuildCdsTunnelCommand(code, id, text);
            logic->PostCommand(&command);
        }
        if (collected)
            collected->push_back(id);
    }
}

AlarmTextClock ClockNow()
{
    // WallMs counts milliseconds and time_t seconds, hence the division. The fields are then local
    // time; tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
    const std::time_t now = std::time_t(GetClock().WallMs() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// Null before the application context exists, so callers must test the result. Engine below
// follows the same rule.
COrganizationStore* Store()
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

CAlarmEngine* Engine()
{
    CAppContext* context = PeekAppContext();
    return context ? context->AlarmEngine() : nullptr;
}

}  // namespace

// ---- plain parts ----

AlarmMessageTexts ComposeAlarmTexts(const AlarmTextSubject& subject, const AlarmTextClock& now,
                                    const std::function<QString(const QString&)>& translate,
                                    const std::function<QString(int)>& telvName)
{
    // Each fixed word goes through the caller's table, which keeps this function free of global
    // state; the clock and the Telv names are passed in for the same reason.
    auto tr = [&](const char* key) { return translate(QString::fromLatin1(key)); };
    AlarmMessageTexts texts;
    // The short message pads its numbers and the spoken one does not. For 5 March 2024, 07:08:09,
    // the message starts "2024-03-05 07:08:09" and the sentence "2024", the word for year, "3",
    // the word for month and so on.
    texts.message = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                                      now.minute, now.second) +
                    tr(LANG_KEY("Alarm"));
    texts.spoken = QString::number(now.year) + tr(LANG_KEY("Year")) + QString::number(now.month) + tr(LANG_KEY("Month")) +
                   QString::number(now.day) + tr(LANG_KEY("Day")) + QString::number(now.hour) + tr(LANG_KEY("Hour")) +
                   QString::number(now.minute) + tr(LANG_KEY("Minute")) + QString::number(now.second) + tr(LANG_KEY("Second"));

    QString event;       // N, translated
    QString phrase;      // P, translated
    // shortForm drops the channel from the spoken sentence, withChannel = false drops it from the
    // message. They are separate because an IPC alarm of keys 1 to 4 shortens only the sentence,
    // while a disconnect (key 5) shortens both.
    bool shortForm = false;
    bool withChannel = true;
    const bool ipc = subject.ipc;
    switch (subject.optionKey) {
    case 1: event = tr(LANG_KEY("VideoLose")); phrase = tr(LANG_KEY("Go Down VideoLose")); shortForm = ipc; break;
    case 2:
        event = tr(LANG_KEY("Video Cover"));
        phrase = ipc ? tr(LANG_KEY("Go Down Video Covere")) : tr(LANG_KEY("Go Down Video Cover"));
        shortForm = ipc;
        break;
    case 3: event = tr(LANG_KEY("Motion Detect")); phrase = tr(LANG_KEY("Go Down Motion Detect")); shortForm = ipc; break;
    case 4: event = tr(LANG_KEY("OuterAlarm")); phrase = tr(LANG_KEY("Go Down OuterAlarm")); shortForm = ipc; break;
    case 5: event = tr(LANG_KEY("Discon")); phrase = tr(LANG_KEY("Go Down Discon")); shortForm = true; withChannel = false; break;
    case 6: event = tr(LANG_KEY("HostAlarm")); phrase = tr(LANG_KEY("Go Down HostAlarm")); break;
    case 7:
        // A lower type code leaves event empty, and so does an unknown option key. Both texts then
        // end after the time part, because the block below is skipped.
        if (subject.alarmType >= 100) {
            event = telvName(subject.alarmType);
            phrase = tr(LANG_KEY("Go Down")) + event;
        }
        break;
    default: break;
    }
    if (!event.isEmpty()) {
        const QString& d = subject.deviceName;
        const QString c = ipc ? QString() : subject.channelName;
        texts.message += QStringLiteral("(") + event + QStringLiteral(")! ") + tr(LANG_KEY("Device")) + QStringLiteral(": ") + d;
        if (withChannel)
            texts.message += QStringLiteral(", ") + tr(LANG_KEY("Channel")) + QStringLiteral(": ") + c;
        // For device "Gate" and channel "Cam 2", key 1 speaks device, Gate, the channel words, Cam
        // 2 and the phrase. Key 5 speaks just device, Gate and its phrase.
        texts.spoken += shortForm ? tr(LANG_KEY("Device")) + d + phrase : tr(LANG_KEY("Device")) + d + tr(LANG_KEY("Be long Channel")) + c + phrase;
    }
    // The cut comes last, so long names cost the end of the text, not the time at its start. This
    // limit counts characters; the command builders cut once more by bytes, since 149 characters
    // of two bytes each take 298.
    texts.message = CutChars(texts.message, kAlarmTextChars);
    texts.spoken = CutChars(texts.spoken, kAlarmTextChars);
    return texts;
}

// The target's address travels in the command's deviceId field and its port in param1. The copy is
// limited by the size of the source field target.ip.
LogicCommand BuildSpeechCommand(const AlarmRelateTts& target, const QByteArray& sentence)
{
    LogicCommand command = MakeLogicCommand(LogicReq::AlarmToServer);
    command.param1 = target.port;
    command.param2 = kAlarmTextSpeech;
    CopyTextToField(command.deviceId, sizeof target.ip, FieldBytes(target.ip, sizeof target.ip));
    const std::int32_t language = target.language;
    // The language takes bytes 0 to 3 in the machine's own byte order and the sentence starts at
    // byte 4. A change to either offset must be matched by the receiver and by the assertions in
    // BuildShortMessageCommand.
    std::memcpy(command.text2, &language, sizeof language);
    const QByteArray cut = CutOnCharBoundary(sentence, kAlarmSpeechBytes);
    std::memcpy(command.text2 + 4, cut.constData(), std::size_t(cut.size()));
    return command;
}

LogicCommand BuildShortMessageCommand(const AlarmRelateSend& target, const QByteArray& text)
{
    LogicCommand command = MakeLogicCommand(LogicReq::AlarmToServer);
    command.param1 = target.port;
    command.param2 = kAlarmTextShortMessage;
    CopyTextToField(command.deviceId, sizeof target.ip, FieldBytes(target.ip, sizeof target.ip));
    CopyTextToField(command.text2, kTelephoneBytes, FieldBytes(target.telephone, sizeof target.telephone));
    // Cutting on a character boundary keeps a multi-byte character from being split. The memcpy
    // adds no terminator, so the end of the text depends on what MakeLogicCommand left in the
    // block.
    const QByteArray cut = CutOnCharBoundary(text, kAlarmShortMessageBytes);
    std::memcpy(command.text2 + kTelephoneBytes, cut.constData(), std::size_t(cut.size()));
    // Both layouts must fill the block exactly with one byte left for the terminator: 32 + 223 + 1
    // and 4 + 251 + 1 both give 256. Changing one of the constants alone stops the build here.
    static_assert(kTelephoneBytes + kAlarmShortMessageBytes + 1 == kTextBlock);
    static_assert(4 + kAlarmSpeechBytes + 1 == kTextBlock);
    return command;
}

LogicCommand BuildCdsTunnelCommand(UINT code, int serverId, const char* text)
{
    LogicCommand command = MakeLogicCommand(code);
    command.param1 = serverId;
    // A null text is sent as an empty one, so the payload is never without its terminator and is
    // at least one byte long.
    const char* body = text ? text : "";
    command.payload = NewMemoryCopy(body, std::strlen(body) + 1);
    return command;
}

bool CdsServerQualifies(COrganizationStore& store, int serverId)
{
    // Servers are stored under their id as text, so id 12 is looked up as "12".
    // SendConfirmAllToCds goes the other way and turns the name back into a number.
    CFLServer* server = store.FindServerByName(QByteArray::number(serverId).constData());
    return server && server->m_rights.Value(8) != 0;
}

// The type alone does not identify a tab: filters 4 and 6 both give type 2 and differ only in
// class. Any filter outside 1 to 6 gives {0, 0}.
ConfirmAllKind ConfirmAllKindOfFilter(int filter)
{
    switch (filter) {
    case 1: return {1, kAlarmClassDevice};
    case 2: return {4, kAlarmClassDevice};
    case 3: return {3, kAlarmClassDevice};
    case 4: return {2, kAlarmClassDevice};
    case 5: return {7, 0};
    case 6: return {2, kAlarmClassHost};
    default: return {0, 0};
    }
}

// ---- the operations ----

void SendAlarmMessages(std::vector<int>& cdsIds, const char* deviceId, int channel, int deviceClass,
                       int alarmType, std::int64_t alarmTime)
{
    COrganizationStore* store = Store();
    CAlarmEngine* engine = Engine();
    if (!deviceId || !store || !engine)
        return;
    const int category = AlarmTypeToCategory(alarmType);
    const int key = AlarmOptionKeyOf(category, deviceClass);
    // The option check comes before the rule search, so an alarm kind that is not forwarded sends
    // neither reports nor texts and leaves cdsIds as it was.
    if (!engine->FirstOptionForwards(key))
        return;
    AlarmRelate rule;
    // Only a result of exactly 1 counts as a match. The rule is needed from here on for the
    // servers, the cameras and the text targets.
    if (engine->FindAlarmRelate(deviceId, channel, category, deviceClass, rule) != 1)
        return;
    const QByteArray ruleDevice = FieldBytes(rule.devid, sizeof rule.devid);
    // The node is looked up from the device and channel index written in the rule, whereas the
    // report's DeviceID and ChannelIndex come from the alarm's own arguments.
    const AlarmSource source =
        FindAlarmSource(*store, ruleDevice.constData(), rule.chlindex, deviceClass, rule.devtype == 4);
    SourceFields fields;
    if (!SourceFieldsOf(source, deviceId, category, fields))
        return;

    {
        // Build must run after the last field is set and before GetBuffer is read. The report can
        // go at the end of this block because each command has copied its text.
        CTNLAlarm report;
        FillReport(report, *store, source, fields, deviceId, channel, deviceClass, alarmType, alarmTime, &rule);
        report.Build();
        PostToCdsServers(LogicReq::AlarmTunnel, rule.cds, report.GetBuffer(), *store, &cdsIds);
    }

    AlarmTextSubject subject;
    subject.optionKey = key;
    subject.alarmType = alarmType;
    subject.ipc = source.ipc;
    subject.deviceName = AnsiToWide(source.DeviceName());
    subject.channelName = source.ipc ? QString() : AnsiToWide(source.NodeName());
    if (key == 4) {
        // The external alarm is named by the alarm input of the alarm's own device and number.
        CFLDevice* device = store->FindDeviceById(deviceId);
        CFLAlarm* input = device ? store->FindDeviceAlarm(device, channel) : nullptr;
        // An alarm number without an alarm input ends the work here. The report has already been
        // posted by then, so only the speech and short messages are dropped.
        if (!input)
            return;
        subject.channelName = AnsiToWide(FieldBytes(input->m_szName, sizeof input->m_szName));
    }
    const AlarmMessageTexts texts = ComposeAlarmTexts(
        subject, ClockNow(), [](const QString& k) { return TranslateText(k); },
        [](int type) {
            QString name;
            return TelvAlarmTypeName(name, type);
        });
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    if (!logic)
        return;
    // Both texts are converted once, before the loops, and each builder then cuts its own copy to
    // the room in its block.
    const QByteArray spoken = WideToAnsi(texts.spoken);
    const QByteArray message = WideToAnsi(texts.message);
    for (const AlarmRelateTts& target : rule.tts) {
        const LogicCommand command = BuildSpeechCommand(target, spoken);
        logic->PostCommand(&command);
    }
    for (const AlarmRelateSend& target : rule.sends) {
        const LogicCommand command = BuildShortMessageCommand(target, message);
        logic->PostCommand(&command);
    }
}

// Does nothing for an empty server list, so an alarm that was never reported to a server causes no
// confirmation. It needs no rule: the node comes from the alarm's own device and channel.
void SendAlarmConfirmToCds(const char* deviceId, int channel, int deviceClass, int alarmType,
                           std::int64_t alarmTime, std::vector<std::int32_t> cdsIds)
{
    COrganizationStore* store = Store();
    if (!deviceId || !store || cdsIds.empty())
        return;
    const int category = AlarmTypeToCategory(alarmType);
    AlarmSource source = FindAlarmSource(*store, deviceId, channel, deviceClass, category == kCategoryExternal);
    // Clearing the flag makes SourceFieldsOf skip its IPC branch and demand a node. If the alarm
    // input no longer exists, no confirmation is sent.
    if (category == kCategoryExternal)
        source.ipc = false;  // an external alarm is always named by its alarm input
    SourceFields fields;
    if (!SourceFieldsOf(source, deviceId, category, fields))
        return;
    CTNLAlarmVerify verify;
    CopyTextToField(verify.ReportUserName, sizeof verify.ReportUserName, LoginNameOf(false));
    verify.AlarmTime = alarmTime;
    verify.AlarmLevel = 0;
    CopyTextToField(verify.DeviceID, sizeof verify.DeviceID, QByteArray(deviceId));
    CopyTextToField(verify.ChannelID, sizeof verify.ChannelID, fields.channelId);
    if (fields.ipc)
        CopyTextToField(verify.DeviceType, sizeof verify.DeviceType, QByteArray("IPC"));
    verify.ChannelIndex = channel;
    verify.AlarmType = alarmType;
    verify.DevClass = deviceClass;
    verify.Build();
    PostToCdsServers(LogicReq::CdsTunnel, cdsIds, verify.GetBuffer(), *store, nullptr);
}

void SendConfirmAllToCds(CAlarmDlg& dlg)
{
    COrganizationStore* store = Store();
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    if (!store || !logic)
        return;
    // The summary names no device or channel. It carries time 0 and the type and class of the
    // current filter tab, so for tab 3 it says type 3 of the device class.
    const ConfirmAllKind kind = ConfirmAllKindOfFilter(dlg.m_state.m_FilterTab);
    CTNLAlarmVerify verify;
    CopyTextToField(verify.ReportUserName, sizeof verify.ReportUserName, LoginNameOf(false));
    verify.AlarmTime = 0;
    verify.AlarmType = kind.type;
    verify.DevClass = kind.deviceClass;
    verify.Build();
    int count = 0;
    CFLServer** servers = store->GetServerSlots(&count);
    // Slots may be null and are skipped, as are servers of another kind or without right 8. All
    // servers get the same text, built once above, each in a payload of its own.
    for (int i = 0; servers && i < count; ++i) {
        CFLServer* server = servers[i];
        if (!server || std::strncmp(server->m_szKind, "CDS", sizeof server->m_szKind) != 0 ||
            server->m_rights.Value(8) == 0)
            continue;
        const LogicCommand command = BuildCdsTunnelCommand(
            LogicReq::CdsTunnel, FieldBytes(server->m_szName, sizeof server->m_szName).toInt(), verify.GetBuffer());
        logic->PostCommand(&command);
    }
}

// Sends to the servers the caller names, not to those of a rule. A matching rule only adds its
// linked cameras; without one the report still goes out. If the alarm names no existing node, the
// function returns early and cdsIds gains nothing.
void SendAlarmReportToServers(const std::vector<std::int32_t>& servers, const char* deviceId, int channel,
                              int deviceClass, int alarmType, std::int64_t alarmTime,
                              std::vector<std::int32_t>& cdsIds)
{
    COrganizationStore* store = Store();
    if (!deviceId || !store)
        return;
    const int category = AlarmTypeToCategory(alarmType);
    const int key = AlarmOptionKeyOf(category, deviceClass);
    AlarmRelate rule;
    CAlarmEngine* engine = Engine();
    const bool matched = engine && engine->FindAlarmRelate(deviceId, channel, category, deviceClass, rule) == 1;
    const AlarmSource source = FindAlarmSource(*store, deviceId, channel, deviceClass, key == 4);
    SourceFields fields;
    if (!SourceFieldsOf(source, deviceId, category, fields))
        return;
    CTNLAlarm report;
    FillReport(report, *store, source, fields, deviceId, channel, deviceClass, alarmType, alarmTime,
               matched ? &rule : nullptr);
    report.Build();
    PostToCdsServers(LogicReq::AlarmTunnel, servers, report.GetBuffer(), *store, &cdsIds);
}

void SendAlarmToCheckedCds(CAlarmDlg& dlg, const char* deviceId, int channel, int deviceClass, int alarmType,
                           std::int64_t alarmTime, std::vector<std::int32_t>& cdsIds)
{
    // Without the server dialog the list stays empty, so no command is posted and cdsIds is not
    // extended.
    std::vector<int> checked;
    if (dlg.m_pSendCdsDlg)
        dlg.m_pSendCdsDlg->GetCheckedServers(checked);
    SendAlarmReportToServers(std::vector<std::int32_t>(checked.begin(), checked.end()), deviceId, channel,
                             deviceClass, alarmType, alarmTime, cdsIds);
}

void CAlarmDlg::SendAlarmToCds()
{
    // The loop below reads the selection from m_state, so what is selected in the window must be
    // brought over first. Without a window the model's selection is used as it is.
    if (m_AlarmList.GetSafeHwnd())
        m_AlarmList.SyncSelectionToModel();
    for (int item = m_state.m_Rows.Count() - 1; item >= 0; --item) {
        if (!m_state.m_Rows.IsSelected(item))
            continue;
        auto it = m_state.m_Alarms.find(m_state.m_Rows.ItemData(item));
        // A row whose data no longer matches a stored alarm is passed over, and the remaining
        // selected rows are still sent.
        if (it == m_state.m_Alarms.end())
            continue;
        tagAlarmInfo& alarm = it->second;
        std::vector<std::int32_t> ids;
        SendAlarmToCheckedCds(*this, alarm.deviceId, alarm.channel, alarm.deviceClass, alarm.type, alarm.time, ids);
        // Replaces the earlier list instead of adding to it, so a later confirmation goes to the
        // servers of this last sending only. The reference above makes the change land in the
        // stored alarm.
        alarm.vmsServers.assign(ids.begin(), ids.end());
    }
}

// ---- the confirmation path of the alarm list ----

void CAlarmDlg::SendAlarmConfirmToCds(const tagAlarmInfo& alarm)
{
    ::SendAlarmConfirmToCds(alarm.deviceId, alarm.channel, alarm.deviceClass, alarm.type, alarm.time,
                            std::vector<std::int32_t>(alarm.vmsServers.begin(), alarm.vmsServers.end()));
}

// Takes the same path as SendAlarmConfirmToCds, so calling both for one alarm posts its
// confirmation twice.
void CAlarmDlg::SendAlarmConfirmToVms(const tagAlarmInfo& alarm)
{
    SendAlarmConfirmToCds(alarm);
}
