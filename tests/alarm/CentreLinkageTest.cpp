// The alarm centre's linkage run and its linkage videos, with a recording host: the option
// and rule lookups, the detail text, the linkage entries, the messages and TV-wall operations,
// and the switch records queued for the scheduler.

#include "CentreFixture.h"

#include "alarm/CentreLinkage.h"
#include "core/AlarmTypeNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using centretest::Centre;

namespace {

// Copies at most size - 1 characters and never writes the last byte, so the field must already end
// in a zero. A text of 40 characters in a field of 32 is cut to 31.
void Put(char* field, std::size_t size, const char* text)
{
    std::strncpy(field, text, size - 1);
}

// The number decides the video window, counted from 1, and the preset is a text: "3" opens the
// camera at preset 3, an empty one at 0.
AlarmRelateChannel Camera(int number, const char* id, int channel, const char* preset)
{
    AlarmRelateChannel c;
    c.id = number;
    Put(c.devid, sizeof c.devid, id);
    c.chlindex = channel;
    Put(c.point, sizeof c.point, preset);
    return c;
}

// The devtype is a numbering of its own, not the alarm's device class: in these tests class 1 goes
// with 3, class 2 with 5 and class 3 with 8.
AlarmRelate Rule(const char* id, int channel, int alarmtype, int devtype, std::vector<AlarmRelateChannel> cameras = {})
{
    AlarmRelate r;
    Put(r.devid, sizeof r.devid, id);
    r.chlindex = channel;
    r.alarmtype = alarmtype;
    r.devtype = devtype;
    r.cameras = std::move(cameras);
    return r;
}

// The compared part of a SwitchRecord, with the device id held as a string so that == compares the
// text and whole vectors can be checked at once. Action 1 opens a video and 0 stops it.
struct Switch {
    int action, level;
    HWND window;
    std::string device;
    int channel, preset;
    bool operator==(const Switch&) const = default;
};

// Answers the option, rule and description lookups from lists a test may change, and records
// everything the linkage sends or shows. It is separate from RecordingHost, which hears what the
// centre's state does.
class LinkageHost : public ILinkageHost {
public:
    bool FindGlobalOption(int key, AlarmGlobal* out) override
    {
        // The key is kept even when no option matches, so a test can see what was asked for.
        keys.push_back(key);
        for (const AlarmGlobal& g : globals)
            if (g.alarmtype == key) {
                *out = g;
                return true;
            }
        return false;
    }
    bool FindAlarmRule(const char* deviceId, int channel, int category, int deviceClass, AlarmRelate* out) override
    {
        // The first matching rule wins. The matching itself is the program's own RuleMatchesAlarm,
        // so the step from device class to devtype is tested along with the run.
        for (const AlarmRelate& r : rules)
            if (RuleMatchesAlarm(r, deviceId, channel, category, deviceClass)) {
                *out = r;
                return true;
            }
        return false;
    }
    bool SourceDescription(int deviceClass, const char* deviceId, QString* text) override
    {
        // The key joins class and id, as in "1:dvr1". With no match the text is left alone and the
        // caller learns it from the false.
        auto it = descriptions.find(std::to_string(deviceClass) + ":" + deviceId);
        if (it == descriptions.end())
            return false;
        *text = QString::fromStdString(it->second);
        return true;
    }
    QString CategoryText(int category, int deviceClass) override
    {
        // Categories without a key text get a made-up one, such as "Cat7", so that the detail text
        // still shows which category was asked for.
        const QString key = AlarmCategoryKey(category, deviceClass);
        return key.isEmpty() ? QStringLiteral("Cat%1").arg(category) : key;
    }
    QString TelvTypeText(int code) override { return QStringLiteral("Telv%1").arg(code); }
    void SetDetailText(const QString& text) override { detail = text; }
    void SendAlarmMessages(std::vector<int>& cdsIds, const char* deviceId, int, int, int type,
                           std::int64_t time) override
    {
        messages.push_back(std::string(deviceId) + "/" + std::to_string(type) + "@" + std::to_string(time));
        // Stands for a server that took the message. The 3 must turn up in the alarm's vmsServers,
        // or in the preview's cdsIds when the run is a preview.
        cdsIds.push_back(3);
    }
    void RunVmsLinkage(std::vector<VmsLinkageRecord>& records, int, const char* deviceId, int, int,
                       const char* timeText) override
    {
        vms.push_back(std::string(deviceId) + "@" + timeText);
        // The 2 is the server id that tests later look for in the alarm's vmsWindows.
        records.push_back({1, 2, 0, 1});
    }
    void ShowPanels() override { ++panels; }
    void QueueSwitch(const SwitchRecord& r) override
    {
        switches.push_back({r.action, r.level, r.window, r.deviceId, r.channel, r.preset});
    }
    // Four windows, with the made-up handles 100 to 103; any other index gives a null handle. The
    // handles are only compared, never used as windows.
    HWND VideoWindow(int index) override { return index >= 0 && index < 4 ? HWND(100 + index) : HWND(0); }
    void StopTalk() override { ++talkStops; }
    bool TalkOnCamera(const char* deviceId, int channel) override
    {
        return talking.count(std::string(deviceId) + "/" + std::to_string(channel)) != 0;
    }

    std::vector<AlarmGlobal> globals;
    std::vector<AlarmRelate> rules;
    std::map<std::string, std::string> descriptions{
        {"1:dvr1", "Lobby recorder"}, {"2:host", "Panel"}, {"3:telv", "Plates"}};
    std::vector<int> keys;
    // A marker text, so that a detail text that was never set can be told from one that was set to
    // empty.
    QString detail = QStringLiteral("(untouched)");
    std::vector<std::string> messages, vms;
    std::vector<Switch> switches;
    int panels = 0;
    int talkStops = 0;
    std::set<std::string> talking;  // "device/channel" of the cameras the workspace talks with
};

AlarmGlobal Option(int key, int nswitch = ALARM_SWITCH_VIDEO)
{
    AlarmGlobal g;
    g.alarmtype = key;
    g.nswitch = nswitch;
    return g;
}

// Adds the linkage run to the centre. Its host hides the one in Centre, so the recorder of the
// state's calls is reached as c.Centre::host.
struct LinkageCentre : Centre {
    LinkageHost host;
    std::vector<LinkageVideoEntry> videos;
    BOOL talk = FALSE;
    // Declared last because it is built from the members above it, which must exist by then.
    CentreLinkage linkage{state, videos, talk, host};

    LinkageCentre()
    {
        // Options for keys 1 to 7 cover the device categories as well as 6 for host zones and 7
        // for Telv alarms, so a missing option is always a test's own choice.
        for (int key = 1; key <= 7; ++key)
            host.globals.push_back(Option(key));
        host.rules = {Rule("dvr1", 0, 3, 3, {Camera(1, "ipc1", 0, "3"), Camera(2, "ipc2", 0, "")}),
                      Rule("host", 2, 4, 5), Rule("telv", 1, AlarmTypeToCategory(205), 8)};
    }
    // Stores an alarm and runs its linkage as the engine's 1545 (or 1552) asks.
    const tagAlarmInfo& BeginLinked(const char* id, int type, int channel, int deviceClass, int noCameras = 0)
    {
        Begin(id, type, channel, deviceClass);
        // The highest serial is the alarm just stored. The reference handed back shows later
        // changes to the alarm, but must not be used once the alarm has been confirmed and erased.
        const tagAlarmInfo& alarm = state.m_Alarms.rbegin()->second;
        linkage.RunAlarmLinkage(alarm.timeTextA, id, channel, type, deviceClass, noCameras, 0);
        return alarm;
    }
};

// The run switches to the relate tab, marks the alarm as linked, sends the messages and records
// one entry with the rule's two cameras. What the servers answered, 3 and server 2, ends up in the
// stored alarm, where a later stop can find it.
TEST(CentreLinkageRun, AMotionAlarmIsShownSentOnceAndEveryNotificationMakesAnEntry)
{
    LinkageCentre c;
    const tagAlarmInfo& alarm = c.BeginLinked("dvr1", 3, 0, 1);
    EXPECT_EQ(c.state.m_FilterTab, kAlarmTabRelate);
    EXPECT_EQ(c.Serials(), std::vector<int>{alarm.serial});
    EXPECT_TRUE(c.state.m_Rows.IsSelected(0));
    EXPECT_TRUE(c.state.m_Rows.IsMarked(0));
    EXPECT_EQ(c.state.m_CurrentLinkage, alarm.serial);
    EXPECT_EQ(alarm.linked, 1);
    EXPECT_EQ(alarm.marked, 1);
    EXPECT_EQ(c.host.detail, QStringLiteral("Moving Detect\r\nLobby recorder"));
    EXPECT_EQ(c.host.messages, std::vector<std::string>{"dvr1/3@1000"});
    EXPECT_EQ(c.host.vms, std::vector<std::string>{"dvr1@" + std::string(alarm.timeTextA)});
    EXPECT_EQ(alarm.vmsServers, std::vector<int>{3});
    ASSERT_EQ(alarm.vmsWindows.size(), 1u);
    EXPECT_EQ(alarm.vmsWindows[0].serverId, 2);
    ASSERT_EQ(c.state.m_Linkages.size(), 1u);
    EXPECT_EQ(c.state.m_Linkages[0].serial, alarm.serial);
    EXPECT_EQ(c.state.m_Linkages[0].category, 3);
    EXPECT_EQ(c.state.m_Linkages[0].cameras.size(), 2u);
    EXPECT_EQ(c.state.m_LastAlarm.serial, alarm.serial);
    EXPECT_EQ(c.state.m_LastAlarm.cameras.size(), 2u);
    EXPECT_EQ(c.linkage.m_bLinkageShown, 1);
    EXPECT_EQ(c.host.panels, 1);
    EXPECT_TRUE(c.host.switches.empty()) << "the engine's 1536 opens the videos, not the run";

    // The same notification again: the linkage already ran, so nothing is sent, but the
    // entry is recorded; the shown linkage keeps its detail text and selection.
    c.host.detail = QStringLiteral("(untouched)");
    c.linkage.RunAlarmLinkage(alarm.timeTextA, "dvr1", 0, 3, 1, 0, 0);
    EXPECT_EQ(c.host.messages.size(), 1u);
    EXPECT_EQ(c.host.vms.size(), 1u);
    ASSERT_EQ(c.state.m_Linkages.size(), 2u);
    // The entry has no serial of its own because the alarm was already linked by the first run.
    EXPECT_EQ(c.state.m_Linkages[1].serial, -1);
    EXPECT_EQ(c.host.detail, QStringLiteral("(untouched)"));
    EXPECT_EQ(c.Serials(), std::vector<int>{alarm.serial});
}

// Type 2 becomes category 4, which finds the rule. For a host zone the option key is then 6
// instead of 4, so that its options can differ from those of a device's outer alarm.
TEST(CentreLinkageRun, AHostZoneUsesOptionKeySixAndRuleCategoryFour)
{
    LinkageCentre c;
    const tagAlarmInfo& alarm = c.BeginLinked("host", 2, 2, kAlarmClassHost);
    EXPECT_EQ(c.host.keys, std::vector<int>{6});
    ASSERT_EQ(c.state.m_Linkages.size(), 1u);
    EXPECT_EQ(c.state.m_Linkages[0].category, 4);
    EXPECT_EQ(c.state.m_Linkages[0].serial, alarm.serial);
    EXPECT_EQ(c.host.detail, QStringLiteral("HostAlarm\r\nPanel"));
    EXPECT_TRUE(c.state.m_LastAlarm.cameras.empty());
}

TEST(CentreLinkageRun, APreviewNeverTouchesTheStoredAlarmNorTheLastLinkageAlarm)
{
    LinkageCentre c;
    c.Begin("dvr1", 3, 0, 1);
    const tagAlarmInfo& alarm = c.state.m_Alarms.rbegin()->second;
    // A made-up serial, which shows that the preview leaves the last linkage alarm as it was.
    c.state.m_LastAlarm.serial = 42;
    // The final 1 makes this a preview: messages and windows are started as in a real run, but
    // what they return goes to m_Preview instead of the alarm.
    c.linkage.RunAlarmLinkage(alarm.timeTextA, "dvr1", 0, 3, 1, 0, 1);
    EXPECT_EQ(alarm.linked, 0);
    EXPECT_TRUE(alarm.vmsServers.empty());
    EXPECT_EQ(c.state.m_LastAlarm.serial, 42);
    ASSERT_EQ(c.state.m_Linkages.size(), 1u);
    EXPECT_EQ(c.state.m_Linkages[0].serial, -1);
    const LinkagePreviewState& preview = c.state.m_Preview;
    EXPECT_EQ(preview.marker, 0);
    EXPECT_STREQ(preview.deviceId, "dvr1");
    EXPECT_EQ(preview.time, 1000) << "the time text read back as local time";
    EXPECT_EQ(preview.cdsIds, std::vector<int>{3});
    EXPECT_EQ(preview.vmsRecords.size(), 1u);
    EXPECT_EQ(c.host.messages, std::vector<std::string>{"dvr1/3@1000"});
    EXPECT_EQ(c.host.detail, QStringLiteral("Moving Detect\r\nLobby recorder"));

    // Confirming all on the linkage tab stops the preview with what it started.
    c.state.ConfirmAll(2000);
    EXPECT_EQ(c.state.m_Preview.marker, -1);
    // The one stopped alarm is built from the preview's records and ids. The stored alarm was
    // never linked, so this confirmation passes it by.
    ASSERT_EQ(c.Centre::host.stopped.size(), 1u);
    EXPECT_EQ(c.Centre::host.stopped[0].vmsWindows.size(), 1u);
    EXPECT_EQ(c.Centre::host.stopped[0].vmsServers, std::vector<int>{3});
}

// The option is looked up for dvr1, which has a rule, while dvr9 has options but no rule. Either
// gap ends the run before an entry, a message or a detail text, and noCameras then decides between
// showing the panels and listing a placeholder.
TEST(CentreLinkageRun, WithoutOptionOrRuleOnlyTheClosingStepRuns)
{
    struct Case {
        const char* name;
        bool dropOption;
        const char* device;
        int noCameras;
        int panels;
        std::size_t placeholders;
    };
    const Case cases[] = {
        {"no option record, 1545", true, "dvr1", 0, 1, 0},
        {"no rule, 1545", false, "dvr9", 0, 1, 0},
        {"no rule, 1552: a placeholder, no panel", false, "dvr9", 1, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LinkageCentre c;
        if (k.dropOption)
            c.host.globals.clear();
        c.BeginLinked(k.device, 3, 0, 1, k.noCameras);
        EXPECT_TRUE(c.state.m_Linkages.empty());
        EXPECT_TRUE(c.host.messages.empty());
        EXPECT_EQ(c.host.detail, QStringLiteral("(untouched)"));
        EXPECT_EQ(c.host.panels, k.panels);
        EXPECT_EQ(c.videos.size(), k.placeholders);
    }

    // A second 1552 while the placeholder is listed adds none.
    LinkageCentre c;
    c.BeginLinked("dvr9", 3, 0, 1, 1);
    c.BeginLinked("dvr9", 3, 0, 1, 1);
    ASSERT_EQ(c.videos.size(), 1u);
    EXPECT_EQ(c.videos[0].placeholder, 1);
}

TEST(CentreLinkageRun, AnEndedEntryStillShownStopsTheRunAndRelateVideoOffCopiesNoCameras)
{
    LinkageCentre c;
    c.BeginLinked("dvr1", 3, 0, 1);
    // State 1 marks the entry as ended while it is still listed. The next alarm has the same
    // device, channel, type and time, as Begin's time is 1000 by default.
    c.state.m_Linkages[0].state = 1;
    const int panels = c.host.panels;
    c.BeginLinked("dvr1", 3, 0, 1);
    EXPECT_EQ(c.state.m_Linkages.size(), 1u);
    EXPECT_EQ(c.host.panels, panels) << "not even the closing step";

    // The last linkage alarm keeps at most four cameras.
    LinkageCentre many;
    // Three more cameras make five. The entry takes them all, while the last linkage alarm keeps
    // numbers 1 to 4.
    for (int k = 3; k <= 5; ++k)
        many.host.rules[0].cameras.push_back(Camera(k, "ipc9", k, ""));
    many.BeginLinked("dvr1", 3, 0, 1);
    EXPECT_EQ(many.state.m_Linkages[0].cameras.size(), 5u);
    ASSERT_EQ(many.state.m_LastAlarm.cameras.size(), 4u);
    EXPECT_EQ(many.state.m_LastAlarm.cameras[3].id, 4);

    LinkageCentre off;
    // With sound alone switched on the run still goes through and records its entry, but without
    // the rule's two cameras.
    off.host.globals = {Option(3, ALARM_SWITCH_SOUND)};
    off.BeginLinked("dvr1", 3, 0, 1);
    ASSERT_EQ(off.state.m_Linkages.size(), 1u);
    EXPECT_TRUE(off.state.m_Linkages[0].cameras.empty());
    EXPECT_TRUE(off.state.m_LastAlarm.cameras.empty());
    EXPECT_EQ(off.state.m_LastAlarm.serial, off.state.m_Linkages[0].serial);
}

// The device linkage has no category for type 205, so it does no more than show the panels. The
// Telv linkage turns the same type into the rule's category, asks for option key 7 and links the
// alarm.
TEST(CentreLinkageRun, ATelvAnalysisAlarmRunsInTheTelvLinkageOnly)
{
    LinkageCentre c;
    const int serial = c.state.InsertTelvAlarm("telv", 1, 205, 1000);
    const tagAlarmInfo& alarm = c.state.m_Alarms[serial];
    // 1545 of a Telv server: the device linkage finds no rule for category -1.
    c.linkage.RunAlarmLinkage(alarm.timeTextA, "telv", 1, 205, kAlarmClassTelv, 0, 0);
    EXPECT_TRUE(c.state.m_Linkages.empty());
    EXPECT_EQ(c.host.panels, 1);
    c.linkage.RunTelvAlarmLinkage(alarm.timeTextA, "telv", 1, 205, 0);
    EXPECT_EQ(c.host.keys.back(), 7);
    ASSERT_EQ(c.state.m_Linkages.size(), 1u);
    EXPECT_EQ(c.state.m_Linkages[0].category, AlarmTypeToCategory(205));
    EXPECT_EQ(c.state.m_Linkages[0].serial, serial);
    EXPECT_EQ(alarm.linked, 1);
    EXPECT_EQ(c.state.m_LastAlarm.serial, -1) << "a Telv linkage is never replayed";
    EXPECT_EQ(c.host.detail, QStringLiteral("Cat%1\r\nPlates").arg(AlarmTypeToCategory(205)));
    // Type codes below 100 are not the Telv linkage's.
    c.linkage.RunTelvAlarmLinkage(alarm.timeTextA, "telv", 1, 7, 0);
    EXPECT_EQ(c.state.m_Linkages.size(), 1u);
    // Selected in the list, a Telv server's alarm shows its type name.
    c.linkage.ShowSelectedAlarmLinkage(false, true);
    EXPECT_EQ(c.host.detail, QStringLiteral("Telv205\r\nPlates"));
}

// ---- the linkage videos ----

TEST(CentreLinkageVideos, SelectingAnAlarmMovesTheVideosAndClosingStopsThem)
{
    LinkageCentre c;
    const int first = c.BeginLinked("dvr1", 3, 0, 1).serial;
    // The window index is the camera number less one, so 1 and 2 get handles 100 and 101, while 7
    // asks for index 6 and gets none. That camera must produce no switch record and no video.
    c.state.m_Linkages[0].cameras.push_back(Camera(7, "ipc7", 0, "1"));  // window 6: no handle
    c.state.m_Rows.ClearSelection();
    c.state.m_Rows.SetSelected(c.state.m_Rows.ItemOfSerial(first), true);

    c.linkage.ShowSelectedAlarmLinkage(true, false);
    EXPECT_TRUE(c.host.switches.empty()) << "the current linkage alarm again, without force";

    // A running talk has to be stopped when the videos change, and the flag shared with the
    // linkage goes back to FALSE.
    c.talk = TRUE;
    c.linkage.ShowSelectedAlarmLinkage(true, true);
    const std::vector<Switch> opens = {{1, 8, HWND(100), "ipc1", 0, 3}, {1, 8, HWND(101), "ipc2", 0, 0}};
    EXPECT_EQ(c.host.switches, opens);
    ASSERT_EQ(c.videos.size(), 2u);
    EXPECT_STREQ(c.videos[1].linkedId, "ipc2");
    EXPECT_STREQ(c.videos[1].deviceId, "dvr1");
    EXPECT_EQ(c.videos[1].placeholder, 0);
    EXPECT_EQ(c.host.talkStops, 1);
    EXPECT_EQ(c.talk, FALSE);

    // Force again: the videos close, then open again.
    c.host.switches.clear();
    c.linkage.ShowSelectedAlarmLinkage(true, true);
    // A stop carries preset 0 even for ipc1, which was opened at preset 3. The stops come first
    // because the new videos use the same windows.
    const std::vector<Switch> again = {{0, 8, HWND(100), "ipc1", 0, 0}, {0, 8, HWND(101), "ipc2", 0, 0},
                                       opens[0], opens[1]};
    EXPECT_EQ(c.host.switches, again);

    // A placeholder is dropped without a stop record.
    c.videos.insert(c.videos.begin(), LinkageVideoEntry{});
    c.videos.front().placeholder = 1;
    c.host.switches.clear();
    c.linkage.CloseLinkageVideo();
    const std::vector<Switch> stops = {again[0], again[1]};
    EXPECT_EQ(c.host.switches, stops);
    EXPECT_TRUE(c.videos.empty());
    EXPECT_TRUE(c.state.m_Linkages.empty());
    EXPECT_EQ(c.state.m_CurrentLinkage, -1);
    EXPECT_EQ(c.linkage.m_bLinkageShown, 0);
    EXPECT_TRUE(c.host.detail.isEmpty());

    // With no current linkage alarm a refill selects nothing; the last alarm keeps its mark.
    c.state.m_Rows.ClearSelection();
    c.linkage.ReselectLinkageAlarm();
    EXPECT_FALSE(c.state.m_Rows.IsSelected(0));
    EXPECT_TRUE(c.state.m_Rows.IsMarked(0));
    EXPECT_TRUE(c.host.detail.isEmpty());
}

// Selecting an alarm that has no linkage shows its source but leaves the current linkage and its
// videos as they are.
TEST(CentreLinkageVideos, AnAlarmWithoutLinkageChangesOnlyTheDetailText)
{
    LinkageCentre c;
    const int linked = c.BeginLinked("dvr1", 3, 0, 1).serial;
    // The run has moved the list to the relate tab; it is filled again so that the unlinked host
    // alarm can have a row to select.
    c.state.RefreshAlarmList(0);
    c.Begin("host", 2, 5, kAlarmClassHost);
    const int plain = c.state.m_Alarms.rbegin()->first;
    c.state.m_Rows.ClearSelection();
    c.state.m_Rows.SetSelected(c.state.m_Rows.ItemOfSerial(plain), true);
    c.linkage.ShowSelectedAlarmLinkage(true, true);
    EXPECT_EQ(c.host.detail, QStringLiteral("HostAlarm\r\nPanel"));
    EXPECT_EQ(c.state.m_CurrentLinkage, linked);
    EXPECT_TRUE(c.host.switches.empty());
    // A Telv server's disconnection shows its category text, not a Telv type name.
    c.Begin("telv", 7, 1, kAlarmClassTelv);
    c.state.m_Rows.ClearSelection();
    c.state.m_Rows.SetSelected(c.state.m_Rows.ItemOfSerial(c.state.m_Alarms.rbegin()->first), true);
    c.linkage.ShowSelectedAlarmLinkage(false, true);
    EXPECT_EQ(c.host.detail, QStringLiteral("Discon\r\nPlates"));
    c.state.m_Rows.ClearSelection();
    // The wrong row is selected on purpose, so the call below has to clear it as well as select
    // the linked one.
    c.state.m_Rows.SetSelected(c.state.m_Rows.ItemOfSerial(plain), true);

    // After a refill the current linkage alarm's row is selected again, the others not.
    c.linkage.ReselectLinkageAlarm();
    EXPECT_TRUE(c.state.m_Rows.IsSelected(c.state.m_Rows.ItemOfSerial(linked)));
    EXPECT_FALSE(c.state.m_Rows.IsSelected(c.state.m_Rows.ItemOfSerial(plain)));
    EXPECT_EQ(c.host.detail, QStringLiteral("Moving Detect\r\nLobby recorder"));
}

// ---- the end of an alarm's records (1537, 1551) ----

namespace {

// Passes the category and not the type, since the two differ: a host zone of type 2 is category 4.
// A recordState of 2 stands for a confirmation and 1 for the end of a record; ended is true for
// 1551 and false for 1537.
EndedAlarm EndOf(const tagAlarmInfo& alarm, int recordState, bool ended)
{
    return {alarm.deviceId, alarm.channel, alarm.category, alarm.deviceClass, alarm.timeTextA, recordState, ended};
}

}  // namespace

// Two alarms of the same camera are linked and the first one's videos are open. Ending the first
// stops it on the servers and moves the videos to the second; ending the second leaves nothing,
// and the true returned tells the caller to close.
TEST(CentreLinkageEnd, AnEndedShownAlarmStopsItsVmsWindowsConfirmsItAndTheNextLinkageIsShown)
{
    LinkageCentre c;
    const tagAlarmInfo& first = c.BeginLinked("dvr1", 3, 0, 1);
    // The run opens no videos, so they are opened here as a separate step.
    c.linkage.OpenLinkageCameras(c.state.m_Linkages[0]);
    // The time of 1100 is what tells this alarm from the first, as device, channel and type are
    // the same.
    c.Begin("dvr1", 3, 0, 1, 1100);
    const tagAlarmInfo& second = c.state.m_Alarms.rbegin()->second;
    c.linkage.RunAlarmLinkage(second.timeTextA, "dvr1", 0, 3, 1, 0, 0);
    ASSERT_EQ(c.state.m_Linkages.size(), 2u);
    // Although the second run came later, the first alarm stays the current one, so ending it is
    // what brings up the second.
    ASSERT_EQ(c.state.m_CurrentLinkage, first.serial);
    c.host.switches.clear();
    // Emptied so that the text checked further down can only come from showing the second alarm.
    c.host.detail.clear();

    // 1551 for the first alarm's video record.
    EXPECT_FALSE(c.linkage.OnAlarmEnded(EndOf(first, 1, true))) << "another linkage is left";
    EXPECT_EQ(c.Centre::host.calls.count(QStringLiteral("StopVms")), 1);
    EXPECT_EQ(c.Centre::host.calls.count(QStringLiteral("ConfirmCds")), 1);
    ASSERT_EQ(c.Centre::host.stopped.size(), 1u);
    EXPECT_EQ(c.Centre::host.stopped[0].serial, first.serial);
    EXPECT_EQ(first.linked, 0);
    EXPECT_EQ(first.marked, 0);
    EXPECT_EQ(c.state.m_Alarms.count(first.serial), 1u) << "ended, not confirmed: it stays stored";
    EXPECT_EQ(c.state.m_Rows.ItemOfSerial(first.serial), -1) << "it leaves the linkage tab";
    const std::vector<Switch> moves = {{0, 8, HWND(100), "ipc1", 0, 0}, {0, 8, HWND(101), "ipc2", 0, 0},
                                       {1, 8, HWND(100), "ipc1", 0, 3}, {1, 8, HWND(101), "ipc2", 0, 0}};
    EXPECT_EQ(c.host.switches, moves) << "its videos close, the next alarm's open";
    ASSERT_EQ(c.state.m_Linkages.size(), 1u);
    EXPECT_EQ(c.state.m_CurrentLinkage, second.serial);
    const int row = c.state.m_Rows.ItemOfSerial(second.serial);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(c.state.m_Rows.IsSelected(row));
    EXPECT_TRUE(c.state.m_Rows.IsMarked(row));
    EXPECT_EQ(second.marked, 1);
    EXPECT_EQ(c.host.detail, QStringLiteral("Moving Detect\r\nLobby recorder"));
    ASSERT_EQ(c.videos.size(), 2u);
    EXPECT_STREQ(c.videos[0].timeText, second.timeTextA);

    // 1537 of the second: the videos close but nothing is stopped or confirmed on the servers.
    c.host.switches.clear();
    EXPECT_TRUE(c.linkage.OnAlarmEnded(EndOf(second, 1, false))) << "nothing left: the caller closes";
    // Still the one call from the first alarm: with ended false the servers are told nothing.
    EXPECT_EQ(c.Centre::host.calls.count(QStringLiteral("StopVms")), 1);
    EXPECT_EQ(c.host.switches.size(), 2u);
    EXPECT_TRUE(c.videos.empty());
    EXPECT_TRUE(c.state.m_Linkages.empty());
    EXPECT_EQ(c.state.m_CurrentLinkage, -1);
}

// The two record states differ in one video. With state 1 the talked camera ipc1 stays and only
// ipc2 is stopped; with state 2 both are stopped. In both cases the placeholder goes, the talk
// ends and no entry is left.
TEST(CentreLinkageEnd, ATalkedCameraStaysUntilAConfirmationAndTheTalkStopsWithItsAlarm)
{
    for (int recordState : {1, 2}) {
        SCOPED_TRACE(recordState);
        LinkageCentre c;
        const tagAlarmInfo& alarm = c.BeginLinked("dvr1", 3, 0, 1);
        c.videos.push_back(LinkageVideoEntry{});
        c.videos.back().placeholder = 1;
        c.linkage.OpenLinkageCameras(c.state.m_Linkages[0]);
        // Must be written as "device/channel", the form TalkOnCamera looks up.
        c.host.talking = {"ipc1/0"};
        c.talk = TRUE;
        c.host.switches.clear();
        EXPECT_TRUE(c.linkage.OnAlarmEnded(EndOf(alarm, recordState, true)));
        // The talk on the alarm's own windows stops; by the end of a record (not a
        // confirmation, state 2) the talked camera's video stays open.
        const std::size_t kept = recordState == 2 ? 0u : 1u;
        ASSERT_EQ(c.videos.size(), kept);
        if (kept)
            EXPECT_STREQ(c.videos[0].linkedId, "ipc1");
        EXPECT_EQ(c.host.switches.size(), 2u - kept);
        EXPECT_EQ(c.host.talkStops, 1);
        EXPECT_EQ(c.talk, FALSE);
        EXPECT_TRUE(c.state.m_Linkages.empty());
    }
}

// Videos of another alarm in the windows: the ended alarm's entry is marked ended and kept;
// with no unended linkage left the caller closes every video.
TEST(CentreLinkageEnd, WhileOtherVideosShowTheEntryIsKeptEndedAndNothingNewOpens)
{
    LinkageCentre c;
    const tagAlarmInfo& alarm = c.BeginLinked("dvr1", 3, 0, 1);
    c.linkage.OpenLinkageCameras(c.state.m_Linkages[0]);
    // A copy with another time text counts as another alarm's video, even though it shows the same
    // camera in the same window.
    LinkageVideoEntry other = c.videos[0];
    std::strcpy(other.timeText, "2024-01-15 07:00:00");
    c.videos.push_back(other);
    c.host.switches.clear();
    // True is returned although an entry is still listed, because that entry has ended and there
    // is no unended one to show next.
    EXPECT_TRUE(c.linkage.OnAlarmEnded(EndOf(alarm, 1, true)));
    ASSERT_EQ(c.state.m_Linkages.size(), 1u);
    EXPECT_EQ(c.state.m_Linkages[0].state, 1);
    EXPECT_EQ(c.videos.size(), 1u) << "the other alarm's video stays";
    EXPECT_EQ(c.host.switches.size(), 2u);
    EXPECT_EQ(alarm.linked, 1) << "the windows showed another alarm too";
}

// The engine's answer to a replay: an entry without an alarm, the linkage tab, the detail of
// the source while nothing else is shown, and the preview state; nothing is sent again.
TEST(CentreLinkageReplay, AReplayAddsAnEntryOnceWhileItIsUnended)
{
    LinkageCentre c;
    c.Begin("dvr1", 3, 0, 1);
    // The selection, the current linkage 7 and the old id 4 are set up so that the replay has
    // something to reset in each place.
    c.state.m_Rows.SetSelected(0, true);
    c.state.m_CurrentLinkage = 7;
    c.state.m_Preview.cdsIds = {4};
    const std::vector<AlarmRelateChannel> cameras{Camera(1, "ipc1", 0, "3"), Camera(2, "ipc2", 1, "")};
    c.linkage.ShowReplay("dvr1", 0, 3, "2024-01-15 08:00:00", 1, cameras);

    EXPECT_EQ(c.state.m_FilterTab, kAlarmTabRelate);
    EXPECT_EQ(c.state.m_CurrentLinkage, -1);
    for (int item = 0; item < c.state.m_Rows.Count(); ++item)
        EXPECT_FALSE(c.state.m_Rows.IsSelected(item));
    EXPECT_EQ(c.host.detail, QStringLiteral("Moving Detect\r\nLobby recorder"));
    ASSERT_EQ(c.state.m_Linkages.size(), 1u);
    const LinkageEntry& entry = c.state.m_Linkages[0];
    EXPECT_STREQ(entry.deviceId, "dvr1");
    EXPECT_EQ(entry.category, 3);
    EXPECT_EQ(entry.state, 0);
    // A replay is tied to no stored alarm, so its entry has no serial even though dvr1 has an
    // alarm of the same type.
    EXPECT_EQ(entry.serial, -1);
    EXPECT_STREQ(entry.timeText, "2024-01-15 08:00:00");
    ASSERT_EQ(entry.cameras.size(), 2u);
    EXPECT_EQ(entry.cameras[1].chlindex, 1);
    const LinkagePreviewState& preview = c.state.m_Preview;
    EXPECT_STREQ(preview.deviceId, "dvr1");
    EXPECT_STREQ(preview.timeText, "2024-01-15 08:00:00");
    EXPECT_EQ(preview.type, 3);
    EXPECT_EQ(preview.deviceClass, 1);
    EXPECT_EQ(preview.marker, 0);
    EXPECT_TRUE(preview.cdsIds.empty());
    EXPECT_EQ(c.linkage.m_bLinkageShown, 1);
    EXPECT_EQ(c.host.panels, 1);
    EXPECT_TRUE(c.host.messages.empty() && c.host.vms.empty() && c.host.switches.empty());

    // The same replay again while its entry is unended: nothing.
    c.linkage.ShowReplay("dvr1", 0, 3, "2024-01-15 08:00:05", 1, cameras);
    EXPECT_EQ(c.state.m_Linkages.size(), 1u);
    EXPECT_EQ(c.host.panels, 1);
    // Once it ended, a replay adds a new entry; with a linkage listed the detail stays.
    c.state.m_Linkages[0].state = 1;
    c.host.detail = QStringLiteral("(untouched)");
    c.linkage.ShowReplay("dvr1", 0, 3, "2024-01-15 08:00:05", 1, {});
    ASSERT_EQ(c.state.m_Linkages.size(), 2u);
    EXPECT_TRUE(c.state.m_Linkages[1].cameras.empty());
    EXPECT_EQ(c.host.detail, QStringLiteral("(untouched)"));
}

// ShowReplay is given a type and stores a category: 1 stays 1, 2 becomes 4, 3 stays 3, 4 becomes 2
// and 7 becomes 5. The source "gone" has no description, so its entry is made but no detail text
// is set.
TEST(CentreLinkageReplay, TheTypeGivesTheCategoryAndAnUnknownSourceKeepsTheDetail)
{
    const struct {
        const char* id;
        int type, deviceClass, category;
        const char* detail;
    } cases[] = {
        {"dvr1", 1, 1, 1, "Video Lose\r\nLobby recorder"},
        {"dvr1", 2, 1, 4, "OuterAlarm\r\nLobby recorder"},
        {"dvr1", 4, 1, 2, "VideoCover\r\nLobby recorder"},
        {"host", 2, kAlarmClassHost, 4, "HostAlarm\r\nPanel"},
        {"telv", 7, kAlarmClassTelv, 5, "Discon\r\nPlates"},
        {"gone", 3, 1, 3, "(untouched)"},
    };
    for (const auto& k : cases) {
        LinkageCentre c;
        c.linkage.ShowReplay(k.id, 2, k.type, "2024-01-15 08:00:00", k.deviceClass, {});
        ASSERT_EQ(c.state.m_Linkages.size(), 1u) << k.id << k.type;
        EXPECT_EQ(c.state.m_Linkages[0].category, k.category) << k.id << k.type;
        EXPECT_EQ(c.host.detail, QString::fromLatin1(k.detail)) << k.id << k.type;
    }
}

// ---- the plain rules ----

TEST(CentreLinkageRules, CategoryTextsAndTelvCodes)
{
    const struct {
        int category, deviceClass;
        const char* key;
        int telvCode;
    } cases[] = {
        {1, 1, "Video Lose", -1}, {2, 1, "VideoCover", -1}, {3, 1, "Moving Detect", -1}, {4, 1, "OuterAlarm", -1},
        {4, 2, "HostAlarm", -1},  {5, 3, "Discon", -1},     {6, 2, "", -1},              {7, 3, "", 100},
        {15, 3, "", 108},         {16, 3, "", 200},         {27, 3, "", 211},            {28, 3, "", 300},
        {29, 3, "", 301},         {30, 3, "", 400},         {31, 3, "", 401},            {32, 3, "", -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.category);
        EXPECT_EQ(AlarmCategoryKey(k.category, k.deviceClass), QString::fromLatin1(k.key));
        EXPECT_EQ(TelvCodeOfCategory(k.category), k.telvCode);
        // A category without a Telv code gives -1, which cannot be turned back into an index.
        if (k.telvCode > 0) {
            EXPECT_EQ(AlarmTypeToIndex(k.telvCode), k.category) << "the engine's index of the same code";
        }
    }
    EXPECT_EQ(LinkageCategoryOf(2), 4);
    EXPECT_EQ(LinkageCategoryOf(5), -1);
    EXPECT_EQ(LinkageCategoryOf(205), -1);
    // Only category 4 of a host zone gets a key of its own; its disconnection keeps key 5, and a
    // device's category 4 keeps key 4.
    EXPECT_EQ(LinkageOptionKeyOf(4, kAlarmClassHost), 6);
    EXPECT_EQ(LinkageOptionKeyOf(5, kAlarmClassHost), 5);
    EXPECT_EQ(LinkageOptionKeyOf(4, kAlarmClassDevice), 4);
}

// The expected number holds only when the tests run in the time zone named below: 08:00 there is
// midnight UTC, which is 1199145600. A text is refused if a part is missing, if anything follows
// it or if a number does not fit.
TEST(CentreLinkageRules, TheTimeTextReadsBackAsLocalTime)
{
    std::int64_t t = 0;
    ASSERT_TRUE(ParseAlarmTimeText("2008-01-01 08:00:00", &t));  // Asia/Shanghai
    EXPECT_EQ(t, 1199145600);
    EXPECT_FALSE(ParseAlarmTimeText("2008-01-01", &t));
    EXPECT_FALSE(ParseAlarmTimeText("2008-01-01 08:00:00x", &t));
    EXPECT_FALSE(ParseAlarmTimeText("", &t));
    EXPECT_FALSE(ParseAlarmTimeText("-2147483648-01-01 08:00:00", &t));  // a year before the calendar's
    // The hour is 2^32 + 8, which would turn into 8 if it were cut to 32 bits.
    EXPECT_FALSE(ParseAlarmTimeText("2008-01-01 4294967304:00:00", &t));  // an hour beyond an int, not 8
    // A field of 32 bytes without a terminator: the digits after it are not its own.
    struct {
        char field[32];
        char next[4];
    } record;
    // Leading zeros stretch the time to exactly 32 characters, leaving no room for a terminator.
    // The bytes after it are digits, so a parser that read on would take the seconds as 123
    // instead of 0.
    std::memcpy(record.field, "000002008-0001-0001 08:00:000000", 32);
    std::memcpy(record.next, "123", 4);
    ASSERT_TRUE(ParseAlarmTimeText(record.field, &t));
    EXPECT_EQ(t, 1199145600);
}

}  // namespace
