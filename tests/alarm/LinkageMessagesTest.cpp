// An alarm's reports and confirmations to CDS servers and its spoken and short texts: the
// request records byte by byte, the texts per option key, and on the simulated platform what
// the servers and message targets receive.

#include "LinkageSimFixture.h"

#include "alarm/AlarmMessages.h"
#include "model/TNLProtocol.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

using linkagetest::Camera;
using linkagetest::LinkageSim;
using linkagetest::Option;
using linkagetest::Rule;

namespace {

// Stands in for the translation, so the expected texts below show the raw keys and do not depend
// on a language file.
QString Key(const QString& key) { return key; }
QString TelvName(int type) { return QStringLiteral("Telv%1").arg(type); }
// Single-digit month, day, minute and second make the two formats differ: the message pads them,
// 2024-01-05 12:03:09, while the spoken text says 1Month5Day and 3Minute9Second.
constexpr AlarmTextClock kNoon{2024, 1, 5, 12, 3, 9};

// Reads a field at a byte offset of the record. Copying the bytes avoids alignment and aliasing
// trouble; the caller must keep offset plus size inside the record.
template <typename T>
T At(const LogicCommand& c, std::size_t offset)
{
    T v{};
    std::memcpy(&v, reinterpret_cast<const char*>(&c) + offset, sizeof v);
    return v;
}
// The pointer leads into the command itself, so it is valid only as long as the command lives, and
// the field must hold a terminator.
const char* TextAt(const LogicCommand& c, std::size_t offset)
{
    return reinterpret_cast<const char*>(&c) + offset;
}

}  // namespace

// The option key chooses the event wording: type 2 reads OuterAlarm under key 4 and HostAlarm
// under key 6. A network camera has no separate channel: the message keeps an empty channel label
// even when a name is given, and the spoken text leaves that part out. A disconnection names the
// device alone.
TEST(AlarmTexts, EachOptionKeyHasItsEventAndSpokenPart)
{
    const struct {
        int key, type;
        bool ipc;
        const char *device, *channel, *message, *spoken;
    } cases[] = {
        {1, 1, false, "Dvr", "Lobby", "(VideoLose)! Device: Dvr, Channel: Lobby",
         "DeviceDvrBe long ChannelLobbyGo Down VideoLose"},
        {1, 1, true, "Cam", "", "(VideoLose)! Device: Cam, Channel: ", "DeviceCamGo Down VideoLose"},
        {2, 4, false, "Dvr", "Lobby", "(Video Cover)! Device: Dvr, Channel: Lobby",
         "DeviceDvrBe long ChannelLobbyGo Down Video Cover"},
        {2, 4, true, "Cam", "x", "(Video Cover)! Device: Cam, Channel: ", "DeviceCamGo Down Video Covere"},
        {3, 3, true, "Cam", "", "(Motion Detect)! Device: Cam, Channel: ", "DeviceCamGo Down Motion Detect"},
        {4, 2, false, "Dvr", "Door", "(OuterAlarm)! Device: Dvr, Channel: Door",
         "DeviceDvrBe long ChannelDoorGo Down OuterAlarm"},
        {5, 7, false, "Dvr", "Lobby", "(Discon)! Device: Dvr", "DeviceDvrGo Down Discon"},
        {6, 2, false, "Panel", "Zone 2", "(HostAlarm)! Device: Panel, Channel: Zone 2",
         "DevicePanelBe long ChannelZone 2Go Down HostAlarm"},
        {7, 401, false, "Plate", "Lane 1", "(Telv401)! Device: Plate, Channel: Lane 1",
         "DevicePlateBe long ChannelLane 1Go DownTelv401"},
        {7, 1, false, "Plate", "Lane 1", "", ""},   // a key-7 alarm of a type below 100
        {0, 9, false, "Dvr", "Lobby", "", ""},
    };
    for (const auto& c : cases) {
        AlarmTextSubject subject{c.key, c.type, c.ipc, QString::fromLatin1(c.device), QString::fromLatin1(c.channel)};
        const AlarmMessageTexts texts = ComposeAlarmTexts(subject, kNoon, Key, TelvName);
        // For a key without an event, or key 7 with a type below 100, only the time part remains,
        // followed in the message by the word Alarm.
        EXPECT_EQ(texts.message, QStringLiteral("2024-01-05 12:03:09Alarm") + QLatin1String(c.message)) << c.key;
        EXPECT_EQ(texts.spoken, QStringLiteral("2024Year1Month5Day12Hour3Minute9Second") + QLatin1String(c.spoken))
            << c.key << c.ipc;
    }
}

TEST(AlarmTexts, TextsStopAt149CharactersWithoutSplittingOne)
{
    // The device name alone is longer than the limit, so both texts are certain to be cut.
    AlarmTextSubject subject{3, 3, false, QString(200, QLatin1Char('d')), QStringLiteral("c")};
    const AlarmMessageTexts texts = ComposeAlarmTexts(subject, kNoon, Key, TelvName);
    EXPECT_EQ(texts.message.size(), 149);
    EXPECT_EQ(texts.spoken.size(), 149);
    // A character outside the basic plane at the limit goes whole or not at all.
    const QString prefix = QStringLiteral("2024-01-05 12:03:09Alarm(Motion Detect)! Device: ");
    // The prefix has 49 characters, so 99 letters bring the text to 148. The last character needs
    // two UTF-16 units and would end at 150. Keeping 149 would split the pair, so the result stops
    // at 148.
    subject.deviceName = QString(148 - prefix.size(), QLatin1Char('d')) + QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(ComposeAlarmTexts(subject, kNoon, Key, TelvName).message.size(), 148);
}

// Both requests share the layout up to the address: port at offset 8, a kind at 12 that is 1 for
// speech and 0 for a short message, and the address at 48. From 304 on, speech has the language
// and then the text at 308, while a short message has the telephone number and then the text at
// 336.
TEST(AlarmTextRequests, SpeechAndShortMessageBlocks)
{
    AlarmRelateTts tts;
    std::strcpy(tts.ip, "10.0.0.9");
    tts.port = 5000;
    tts.language = 2;
    const LogicCommand speech = BuildSpeechCommand(tts, "spoken");
    EXPECT_EQ(At<std::int32_t>(speech, 0), 802);
    EXPECT_EQ(At<std::int32_t>(speech, 8), 5000);
    EXPECT_EQ(At<std::int32_t>(speech, 12), 1);
    EXPECT_STREQ(TextAt(speech, 48), "10.0.0.9");
    EXPECT_EQ(At<std::int32_t>(speech, 304), 2);
    EXPECT_STREQ(TextAt(speech, 308), "spoken");
    // The text travels inside the record, so there is no separate buffer that someone would have
    // to free.
    EXPECT_EQ(speech.payload, 0u);

    AlarmRelateSend sms;
    std::strcpy(sms.ip, "10.0.0.8");
    sms.port = 6000;
    std::memset(sms.telephone, '7', sizeof sms.telephone);  // no terminator of its own
    const LogicCommand message = BuildShortMessageCommand(sms, "short");
    EXPECT_EQ(At<std::int32_t>(message, 8), 6000);
    EXPECT_EQ(At<std::int32_t>(message, 12), 0);
    EXPECT_STREQ(TextAt(message, 48), "10.0.0.8");
    // The number's field runs from 304 to 335. It takes 31 digits and a terminator, so even a
    // source without one cannot run into the text at 336.
    EXPECT_EQ(QByteArray(TextAt(message, 304)), QByteArray(31, '7'));
    EXPECT_STREQ(TextAt(message, 336), "short");

    // Long texts are cut on a character boundary so that they end inside the block.
    const QByteArray wide = QString(200, QChar(0x00E9)).toUtf8();  // two bytes each
    const LogicCommand longSpeech = BuildSpeechCommand(tts, wide);
    // The 400 bytes are cut to 250, which is 125 whole characters. The short message below keeps
    // 222 bytes, or 111 characters. Both texts end at the same offset, 308 + 250 = 336 + 222 =
    // 558.
    EXPECT_EQ(std::strlen(TextAt(longSpeech, 308)), 250u);
    const LogicCommand longMessage = BuildShortMessageCommand(sms, wide);
    EXPECT_EQ(std::strlen(TextAt(longMessage, 336)), 222u);
    // Decoding back to 111 equal characters shows that the last one was not cut in half.
    EXPECT_EQ(QString::fromUtf8(TextAt(longMessage, 336)), QString(111, QChar(0x00E9)));
}

TEST(CdsRequests, ThePayloadIsExactlyTheTextAndItsTerminator)
{
    for (UINT code : {LogicReq::AlarmTunnel, LogicReq::CdsTunnel}) {
        // The text has 9 characters, so the buffer must be 10 bytes. Offset 8 carries the server
        // id and offset 16 the handle of the buffer.
        const LogicCommand c = BuildCdsTunnelCommand(code, 3, "<Tunnel/>");
        EXPECT_EQ(At<std::int32_t>(c, 0), std::int32_t(code));
        EXPECT_EQ(At<std::int32_t>(c, 8), 3);
        ASSERT_NE(At<DWORD>(c, 16), 0u);
        EXPECT_EQ(MemorySize(c.payload), 10u);
        EXPECT_EQ(QByteArray(ResolveMemoryAs<const char>(c.payload), 10), QByteArray("<Tunnel/>", 10));
        // The command is never sent here, so nobody else frees its buffer.
        DeleteMemory(c.payload);
    }
}

TEST(CdsRequests, ConfirmAllKindByFilter)
{
    // Each pair is an alarm type and a device class. Filters 4 and 6 share type 2 and differ only
    // in the class, 1 for a device and 2 for an alarm host. Filter 5 gives type 7 with class 0,
    // and values outside 1 to 6 give zeros.
    const std::pair<int, ConfirmAllKind> cases[] = {
        {1, {1, 1}}, {2, {4, 1}}, {3, {3, 1}}, {4, {2, 1}}, {5, {7, 0}}, {6, {2, 2}}, {0, {0, 0}}, {7, {0, 0}}};
    for (const auto& [filter, kind] : cases)
        EXPECT_EQ(ConfirmAllKindOfFilter(filter), kind) << filter;
}

// ---- on the simulated platform ----

namespace {

class AlarmMessagesSim : public LinkageSim {
protected:
    AlarmMessagesSim()
        : LinkageSim([](QByteArray& xml) {
              // The replacement is XML source, so the name is written with escapes and loads as
              // A&B<C>. The report is XML as well, which means the name has to be escaped again on
              // the way out.
              xml.replace("title=\"HQ recorder\"", "title=\"A&amp;B&lt;C&gt;\"");
          })
    {
    }

    // The lobby's motion rule: three CDS ids (one unknown), a speech and a message target, a
    // camera the store holds and one it does not.
    AlarmRelate LobbyRule()
    {
        // The arguments after the rule's id are device, channel, rule type and device type; the
        // lookup has to match them for the rule to apply.
        AlarmRelate rule = Rule(1, "101", 0, 3, 3);
        rule.cds = {3, 77, 2};
        AlarmRelateTts tts;
        std::strcpy(tts.ip, "10.0.0.9");
        tts.port = 5000;
        tts.language = 1;
        rule.tts = {tts};
        AlarmRelateSend sms;
        std::strcpy(sms.ip, "10.0.0.8");
        sms.port = 6000;
        std::strcpy(sms.telephone, "13800000000");
        rule.sends = {sms};
        rule.cameras = {Camera(1, "102", 0, 1101, "3"), Camera(2, "999", 0, 5)};
        return rule;
    }

    // The one report the server holds, read into `report`.
    void OnlyReport(int server, CTNLAlarm& report)
    {
        const std::vector<QByteArray> reports = Sim().CdsReports(server);
        ASSERT_EQ(reports.size(), 1u);
        ASSERT_TRUE(report.Parse(reports[0].constData()));
    }
};

}  // namespace

TEST_F(AlarmMessagesSim, TheReportReachesTheQualifyingServersAndEveryIdIsKept)
{
    SetRules({LobbyRule()});
    SetOptions({Option(3, ALARM_SWITCH_OUTPUTS)});
    const std::size_t badFrees = GetLogicMemoryStats().badFrees;
    // A minute in the past, so the check of AlarmTime can tell the alarm's own time from the time
    // of sending.
    const std::int64_t time = GetClock().WallMs() / 1000 - 60;

    // The list starts with an id to show that SendAlarmMessages appends. All three ids of the rule
    // are added in its order, including 77, although no server of that id receives a report.
    std::vector<std::int32_t> ids{42};
    SendAlarmMessages(ids, "101", 0, kAlarmClassDevice, 3, time);

    EXPECT_EQ(ids, (std::vector<std::int32_t>{42, 3, 77, 2}));
    const std::vector<LogicCommand> reports = Received(LogicReq::AlarmTunnel);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].param1, 3);
    EXPECT_EQ(reports[1].param1, 2);
    // The buffers were the module's: it read and freed each once.
    EXPECT_EQ(GetLogicMemoryStats().badFrees, badFrees);

    CTNLAlarm report;
    OnlyReport(3, report);
    EXPECT_STREQ(report.ReportUserName, "admin");
    EXPECT_EQ(report.AlarmTime, time);
    EXPECT_STREQ(report.DeviceID, "101");
    EXPECT_STREQ(report.DeviceName, "A&B<C>");
    EXPECT_STREQ(report.ChannelID, "1001");
    EXPECT_STREQ(report.ChannelName, "Lobby");
    EXPECT_STREQ(report.DeviceType, "");
    EXPECT_STREQ(report.OrganiseName, "Headquarters");
    EXPECT_EQ(report.AlarmType, 3);
    EXPECT_EQ(report.DevClass, 1);
    // The count includes the camera whose device is missing. Its entry stays in place but blank,
    // with window 0 instead of the rule's 2, so the cameras keep their positions.
    ASSERT_EQ(report.VideoChannelNum, 2);
    const tagTNLLinkChannel& front = report.LinkChannels[0];
    EXPECT_EQ(front.WndIndex, 1);
    EXPECT_STREQ(front.DeviceID, "102");
    EXPECT_STREQ(front.ChannelID, "1101");
    EXPECT_STREQ(front.Manufacturer, "dahua");
    // The rule holds the preset as the text "3"; the report carries it as a number.
    EXPECT_EQ(front.PrePos, 3);
    EXPECT_STREQ(report.LinkChannels[1].DeviceID, "");  // its device is not in the store
    EXPECT_EQ(report.LinkChannels[1].WndIndex, 0);

    const std::vector<SimAlarmText> texts = Sim().AlarmTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The kind matches offset 12 of the request: 1 is speech, 0 a short message. Speech goes out
    // first.
    EXPECT_EQ(texts[0].kind, 1);
    EXPECT_EQ(texts[0].address, "10.0.0.9");
    EXPECT_EQ(texts[0].port, 5000);
    EXPECT_EQ(texts[0].language, 1);
    EXPECT_EQ(texts[0].text, "2024Year1Month15Day8Hour0Minute0SecondDeviceA&B<C>Be long ChannelLobbyGo Down Motion Detect");
    EXPECT_EQ(texts[1].kind, 0);
    EXPECT_EQ(texts[1].telephone, "13800000000");
    EXPECT_EQ(texts[1].text, "2024-01-15 08:00:00Alarm(Motion Detect)! Device: A&B<C>, Channel: Lobby");
}

TEST_F(AlarmMessagesSim, NothingGoesOutWithoutTheForwardingSwitchOrARule)
{
    SetRules({LobbyRule()});
    // The rule matches, but only the sound and video switches are on, so its outputs stay closed.
    SetOptions({Option(3, ALARM_SWITCH_SOUND | ALARM_SWITCH_VIDEO)});
    std::vector<std::int32_t> ids;
    SendAlarmMessages(ids, "101", 0, kAlarmClassDevice, 3, 1000);
    // Only the first record of the key counts: a later one with the switch does not open it.
    SetOptions({Option(3, ALARM_SWITCH_SOUND), Option(3, ALARM_SWITCH_OUTPUTS)});
    SendAlarmMessages(ids, "101", 0, kAlarmClassDevice, 3, 1000);
    SetOptions({Option(3, ALARM_SWITCH_OUTPUTS)});
    SendAlarmMessages(ids, "101", 1, kAlarmClassDevice, 3, 1000);  // no rule for channel 1
    // An alarm that is not forwarded stores no server ids either, so a later confirmation would
    // have nobody to go to.
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(Received(LogicReq::AlarmTunnel).empty());
    EXPECT_TRUE(Received(LogicReq::AlarmToServer).empty());
}

// A rule uses its own type numbers: a disconnection, type 7, is looked up as 5, a zone's type 2 as
// 4 and Telv type 401 as 31. The report still carries the alarm's own type, so the two numberings
// must not be mixed.
TEST_F(AlarmMessagesSim, SourcesOfEveryKindAreNamedByTheirOwnNode)
{
    const struct {
        const char* device;
        int channel, deviceClass, type, ruleType, ruleDevtype, key;
        const char *channelId, *deviceType, *spokenTail;
    } cases[] = {
        // A disconnection of a network camera names the camera itself.
        {"103", 0, 1, 7, 5, 2, 5, "103", "IPC", "DeviceMain gateGo Down Discon"},
        // A zone of an alarm host: option key 6, a rule of devtype 5.
        {"205", 2, 2, 2, 4, 5, 6, "", "", "DeviceWarehouse alarm panelBe long Channel"},
        // A Telv type: its dense index, option key 7, a rule of devtype 8.
        {"305", 0, 3, 401, 31, 8, 7, "3051", "", "DevicePlate analysisBe long ChannelLane 1Go Down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        AlarmRelate rule = Rule(1, c.device, c.channel, c.ruleType, c.ruleDevtype);
        rule.cds = {3};
        AlarmRelateTts tts;
        std::strcpy(tts.ip, "10.0.0.9");  // the linkage sends only to an address with a port
        tts.port = 5000;
        rule.tts = {tts};
        SetRules({rule});
        SetOptions({Option(c.key, ALARM_SWITCH_OUTPUTS)});
        // The simulated servers keep what earlier cases sent, so each case compares with the
        // counts taken before it.
        const std::size_t before = Sim().CdsReports(3).size();
        const std::size_t textsBefore = Sim().AlarmTexts().size();
        std::vector<std::int32_t> ids;
        SendAlarmMessages(ids, c.device, c.channel, c.deviceClass, c.type, 1000);
        // Delivery runs in the background; reading the server's list before it is idle could miss
        // the new report.
        ASSERT_TRUE(Sim().WaitIdle());
        const std::vector<QByteArray> reports = Sim().CdsReports(3);
        ASSERT_EQ(reports.size(), before + 1);
        CTNLAlarm report;
        ASSERT_TRUE(report.Parse(reports.back().constData()));
        // An empty expected id means that the exact value is not fixed here, only that the report
        // has one.
        if (*c.channelId)
            EXPECT_STREQ(report.ChannelID, c.channelId);
        else
            EXPECT_STRNE(report.ChannelID, "");  // the zone's own id
        EXPECT_STREQ(report.DeviceType, c.deviceType);
        EXPECT_EQ(report.AlarmType, c.type);
        EXPECT_EQ(report.DevClass, c.deviceClass);
        const std::vector<SimAlarmText> texts = Sim().AlarmTexts();
        ASSERT_EQ(texts.size(), textsBefore + 1);
        EXPECT_TRUE(texts.back().text.contains(c.spokenTail)) << texts.back().text.constData();
    }
}

TEST_F(AlarmMessagesSim, ConfirmationsGoToTheStoredServersAndConfirmAllToEveryCdsServer)
{
    // Id 77 belongs to no server, so of the two stored ids only server 3 gets a confirmation.
    SendAlarmConfirmToCds("101", 0, kAlarmClassDevice, 3, 1234, {3, 77});
    SendAlarmConfirmToCds("101", 39, kAlarmClassDevice, 3, 1234, {3});  // no such channel: nothing
    ASSERT_TRUE(Sim().WaitIdle());
    std::vector<QByteArray> confirmations = Sim().CdsConfirmations(3);
    ASSERT_EQ(confirmations.size(), 1u);
    CTNLAlarmVerify verify;
    ASSERT_TRUE(verify.Parse(confirmations[0].constData()));
    EXPECT_STREQ(verify.ReportUserName, "admin");
    EXPECT_EQ(verify.AlarmTime, 1234);
    EXPECT_STREQ(verify.DeviceID, "101");
    EXPECT_STREQ(verify.ChannelID, "1001");
    EXPECT_EQ(verify.AlarmType, 3);
    EXPECT_EQ(Received(LogicReq::CdsTunnel).size(), 1u);

    // Filter 5 maps to type 7 and class 0, as in the table of ConfirmAllKindOfFilter, and those
    // two values must arrive below.
    centre->m_state.m_FilterTab = 5;
    SendConfirmAllToCds(*centre);
    const std::vector<LogicCommand> all = Received(LogicReq::CdsTunnel);
    ASSERT_EQ(all.size(), 2u);  // the demo's one CDS server
    EXPECT_EQ(all.back().param1, 3);
    confirmations = Sim().CdsConfirmations(3);
    ASSERT_EQ(confirmations.size(), 2u);
    // The object still holds the first confirmation, so the zero time and the empty device id must
    // come from the new text. A confirmation for all names no single alarm.
    ASSERT_TRUE(verify.Parse(confirmations[1].constData()));
    EXPECT_EQ(verify.AlarmType, 7);
    EXPECT_EQ(verify.DevClass, 0);
    EXPECT_EQ(verify.AlarmTime, 0);
    EXPECT_STREQ(verify.DeviceID, "");
}

TEST_F(AlarmMessagesSim, HandSendingWithoutARuleCarriesNoCamerasAndGivesTheCheckedIds)
{
    SetRules({});
    std::vector<std::int32_t> ids;
    // The last argument is the output. It receives both checked ids, the unknown 77 included, just
    // as the automatic sending keeps them.
    SendAlarmReportToServers({3, 77}, "101", 0, kAlarmClassDevice, 3, 1000, ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{3, 77}));
    EXPECT_TRUE(Received(LogicReq::AlarmToServer).empty());
    CTNLAlarm report;
    OnlyReport(3, report);
    EXPECT_EQ(report.VideoChannelNum, 0);

    // The centre's Send replaces each selected alarm's list with the checked ids (none here).
    centre->m_state.m_bShown = true;
    // One alarm is enough: it makes one row, which is then selected because the centre's Send
    // works on selected rows.
    centre->m_state.OnAlarm(3, 1, 0, kAlarmClassDevice, "101", 1000);
    ASSERT_EQ(centre->m_state.m_Rows.Count(), 1);
    centre->m_state.m_Rows.SetSelected(0, true);
    tagAlarmInfo& alarm = centre->m_state.m_Alarms.begin()->second;
    // An old id is planted so that the empty list afterwards shows a replacement. Had the checked
    // ids been appended, the 9 would still be there.
    alarm.vmsServers = {9};
    centre->SendAlarmToCds();
    EXPECT_TRUE(alarm.vmsServers.empty());
}
