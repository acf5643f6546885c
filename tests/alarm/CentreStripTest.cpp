// The strip's previous/next and confirm, the video menu's talk item and the indicator tile.

#include "CentreFixture.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmShowBtn.h"

#include <gtest/gtest.h>

#include <cstring>

using centretest::Centre;

namespace {

// Three linked alarms on the relate tab, the middle one current.
void LinkThree(Centre& centre)
{
    // The loop counter gives each alarm of ipc1 its own channel, 0 to 2, and its own last
    // argument, 100 to 102. The order of the calls matters, because the next loop finds the alarms
    // again by serials 1 to 3.
    for (int i = 0; i < 3; ++i)
        centre.Begin("ipc1", 3, i, 1, 100 + i);
    for (int serial = 1; serial <= 3; ++serial) {
        const tagAlarmInfo& a = centre.state.m_Alarms[serial];
        // The linkage is run with the alarm's own identity fields, and the entry that ties the
        // serial to the linkage list is then pushed by hand. The stepping tests need both halves.
        centre.state.RunAlarmLinkage(a.deviceId, a.channel, a.type, a.deviceClass, a.timeTextA);
        LinkageEntry entry;
        entry.serial = serial;
        centre.state.m_Linkages.push_back(entry);
    }
    // The current linkage is held as an alarm serial, not as an index: 2 is the alarm in row 1,
    // because the rows run 3, 2, 1.
    centre.state.m_CurrentLinkage = 2;
}

TEST(CentreStrip, UpAndDownMoveFromTheCurrentLinkageAlarm)
{
    Centre centre;
    LinkThree(centre);
    // The newest alarm is on top, so a step up goes to a higher serial: from 2 in row 1 to 3 in
    // row 0.
    ASSERT_EQ(centre.Serials(), std::vector<int>({3, 2, 1}));
    EXPECT_EQ(centre.state.StepLinkageAlarm(true), 3);
    EXPECT_TRUE(centre.state.m_Rows.IsSelected(0));
    EXPECT_FALSE(centre.state.m_Rows.IsSelected(1));
    // A step past the end returns -1 and leaves the current serial at 3. The next step down
    // therefore starts from row 0 and gives 2, then 1.
    EXPECT_EQ(centre.state.StepLinkageAlarm(true), -1) << "already the top row";
    EXPECT_EQ(centre.state.m_CurrentLinkage, 3);
    EXPECT_EQ(centre.state.StepLinkageAlarm(false), 2);
    EXPECT_EQ(centre.state.StepLinkageAlarm(false), 1);
    EXPECT_EQ(centre.state.StepLinkageAlarm(false), -1) << "already the bottom row";
    // The failed step down also keeps the selection, so serial 1 in row 2 is still selected.
    EXPECT_TRUE(centre.state.m_Rows.IsSelected(2));
}

TEST(CentreStrip, UpSwitchesToTheRelateTabEvenWhenNothingMoves)
{
    Centre centre;
    // This alarm is begun but never linked, so the step has no linkage row to go to and returns
    // -1. The tab must change all the same.
    centre.Begin("ipc1", 3);
    EXPECT_EQ(centre.state.StepLinkageAlarm(true), -1);
    EXPECT_EQ(centre.state.m_FilterTab, kAlarmTabRelate);
}

TEST(CentreStrip, ConfirmTakesTheMarkedLinkageAlarmOrThePreview)
{
    Centre centre;
    // A host alarm of type 2 is used because its confirm goes out under another number: the
    // platform is expected to get type 8.
    centre.Begin("host", 2, 3, kAlarmClassHost);
    const tagAlarmInfo& a = centre.state.m_Alarms[1];
    centre.state.RunAlarmLinkage(a.deviceId, a.channel, a.type, a.deviceClass, a.timeTextA);
    LinkageEntry entry;
    entry.serial = 1;
    centre.state.m_Linkages.push_back(entry);
    centre.state.ConfirmLinkageAlarm(500);
    ASSERT_EQ(centre.host.confirms.size(), 1u);
    EXPECT_EQ(centre.host.confirms[0].type, 8);
    EXPECT_EQ(centre.host.events.back().p2, 3);
    // Confirming removes the only row and brings the unconfirmed count back to 0.
    EXPECT_EQ(centre.state.m_Rows.Count(), 0);
    EXPECT_EQ(centre.state.m_nUnconfirmed, 0);

    // The preview's entry has no alarm: neither the platform nor the log hears of it.
    centre.state.m_Preview.marker = 0;
    // Marker 0 makes the preview the thing to confirm, and -1 afterwards says that it is used up.
    // The engine still gets an event with the preview's device, while the number of platform
    // confirms stays at 1.
    std::strcpy(centre.state.m_Preview.deviceId, "dvr1");
    centre.state.ConfirmLinkageAlarm(600);
    EXPECT_EQ(centre.host.confirms.size(), 1u);
    EXPECT_STREQ(centre.host.events.back().deviceId, "dvr1");
    EXPECT_EQ(centre.state.m_Preview.marker, -1);
    EXPECT_FALSE(centre.host.calls.contains(QStringLiteral("StopVms"))) << "it started nothing";

    // A preview that put cameras on a screen and reached a CDS server stops and confirms them.
    centre.state.m_Preview.marker = 0;
    // The stop request has to carry the preview's own time, 550, and not the 650 at which it is
    // confirmed. Server id 3 and the single screen record must come back in that request as well.
    centre.state.m_Preview.time = 550;
    centre.state.m_Preview.cdsIds = {3};
    centre.state.m_Preview.vmsRecords = {{1, 2, 0, 1}};
    // The log may already hold lines from the first confirm, so its size is remembered and only
    // growth would count against the preview and the Telv step.
    const std::size_t logs = centre.host.logs.size();
    centre.state.ConfirmLinkageAlarm(650);
    EXPECT_EQ(centre.host.calls.count(QStringLiteral("StopVms")), 1);
    EXPECT_EQ(centre.host.calls.count(QStringLiteral("ConfirmCds")), 1);
    ASSERT_EQ(centre.host.stopped.size(), 1u);
    EXPECT_STREQ(centre.host.stopped[0].deviceId, "dvr1");
    EXPECT_EQ(centre.host.stopped[0].vmsWindows.size(), 1u);
    EXPECT_EQ(centre.host.stopped[0].vmsServers, std::vector<int>{3});
    EXPECT_EQ(centre.host.stopped[0].time, 550);
    EXPECT_EQ(centre.host.confirms.size(), 1u);
    EXPECT_EQ(centre.host.logs.size(), logs);
    EXPECT_EQ(centre.state.m_Preview.marker, -1);

    // A current Telv alarm stays, unconfirmed; only the engine hears of it, to end its records
    // and so free the windows its linkage video holds.
    const int telv = centre.state.InsertTelvAlarm("telv", 0, 120, 700);
    // The Telv alarm is made current by hand: it is marked, and the entry left from the first
    // confirm is pointed at its serial. That entry must therefore still be in the list here.
    centre.state.m_Alarms[telv].marked = 1;
    centre.state.m_Linkages.back().serial = telv;
    // The size taken here proves that exactly one event is added, so that back() below is the
    // release and not an older command.
    const std::size_t events = centre.host.events.size();
    centre.state.ConfirmLinkageAlarm(800);
    ASSERT_EQ(centre.host.events.size(), events + 1);
    const AlarmCommand& released = centre.host.events.back();
    EXPECT_EQ(released.p1, 120);
    EXPECT_EQ(released.p2, 3);
    EXPECT_STREQ(released.deviceId, "telv");
    // The engine is given the time of the alarm, 700, and not the time of the confirm, 800.
    EXPECT_EQ(QString::fromLatin1(released.text1), AlarmTimeText(700));
    EXPECT_EQ(released.deviceClass, kAlarmClassTelv);
    EXPECT_EQ(centre.state.m_Alarms.count(telv), 1u);
    EXPECT_EQ(centre.state.m_Alarms[telv].confirmed, 0);
    EXPECT_EQ(centre.host.confirms.size(), 1u);
    EXPECT_EQ(centre.host.logs.size(), logs);
}

TEST(CentreVideoMenu, TalkItemPlaybackItemAndTalkButtonFollowTheTalkStateAndTheRight)
{
    // In each row the playback item follows lookupOk alone, and the talk button is enabled exactly
    // when the talk item is. A found device without the right wins over the talk state: with talk
    // 3 the fourth row still reads "Start Talk" and the button is not pressed.
    const struct {
        bool lookupOk, found, right;
        int talk;
        const char* key;
        bool talkItem, playback, pressed, button;
    } cases[] = {
        {true, true, true, 0, "Start Talk", true, true, false, true},
        {true, false, false, 0, "Start Talk", true, true, false, true},    // not in the store: no right test
        {true, true, false, 0, "Start Talk", false, true, false, false},   // the device grants no talk
        {true, true, false, 3, "Start Talk", false, true, false, false},
        {true, true, true, 1, "VoiceTalkConning", false, true, false, false},
        {false, false, false, 1, "VoiceTalkConning", false, false, false, false},
        {true, true, true, 3, "Close Talk", true, true, true, true},
        {false, false, false, 2, "Close Talk", false, false, true, false},
        {false, false, false, 0, "Start Talk", false, false, false, false},  // a window without a stream
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lookupOk << c.found << c.right << "/" << c.talk);
        const AlarmVideoMenuPlan plan = PlanAlarmVideoMenu(c.lookupOk, c.found, c.right, c.talk);
        EXPECT_STREQ(plan.talkKey, c.key);
        EXPECT_EQ(plan.talkEnabled, c.talkItem);
        EXPECT_EQ(plan.playbackEnabled, c.playback);
        EXPECT_EQ(plan.talkButtonPressed, c.pressed);
        EXPECT_EQ(plan.talkButtonEnabled, c.button);
    }
}

TEST(CentreShowButton, IconTable)
{
    // Kind 3 treats arm 2 like 0, while kinds 2 and 8 have a separate icon, 16, for it. An alarm
    // value such as 5, or kinds 5 and 7, give -1. From 100 up the alarm value does not matter in
    // these rows: 205 gives 45, or 46 when arm is 1, and 150 falls back to 12.
    const struct {
        int kind, alarm, arm, icon;
    } cases[] = {
        {3, 0, 0, 0}, {3, 0, 1, 1}, {3, 0, 2, 0}, {3, 1, 1, 2}, {3, 2, 0, 3}, {4, 0, 1, 5}, {1, 1, 0, 10},
        {2, 0, 2, 16}, {8, 0, 2, 16}, {8, 1, 2, 14}, {8, 2, 1, 15}, {3, 5, 0, -1}, {7, 0, 0, -1}, {5, 0, 0, -1},
        {100, 1, 0, 17}, {108, 0, 1, 34}, {205, 0, 0, 45}, {205, 0, 1, 46}, {205, 2, 2, 45}, {301, 0, 1, 62},
        {401, 0, 1, 66}, {150, 0, 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.alarm << "/" << c.arm);
        EXPECT_EQ(AlarmShowBtnIcon(c.kind, c.alarm, c.arm), c.icon);
    }
}

TEST(CentreShowButton, PalettesAndTooltip)
{
    // Entry 8 is read for both kinds, so kind 7 must have a palette of its own and not share that
    // of kind 3.
    EXPECT_EQ(AlarmShowBtnPalette(7, true)[8], RGB(0x00, 0x29, 0x79));
    EXPECT_EQ(AlarmShowBtnPalette(7, false)[0], RGB(0x30, 0x51, 0x92));
    EXPECT_EQ(AlarmShowBtnPalette(3, true)[8], RGB(0x14, 0x63, 0xB4));
    EXPECT_EQ(AlarmShowBtnPalette(3, false)[8], RGB(0x34, 0x34, 0x34));
    EXPECT_EQ(AlarmShowBtnPalette(100, false)[2], RGB(0x7B, 0x7B, 0x7B));
    EXPECT_EQ(AlarmShowBtnTip(7, QStringLiteral("Lobby")), QStringLiteral("Lobby"));
    EXPECT_TRUE(AlarmShowBtnTip(3, QStringLiteral("Lobby")).startsWith(QStringLiteral("Lobby(")));
    // Kind 6 has no text to put in the parentheses but keeps them, whereas kind 7 shows the bare
    // name.
    EXPECT_TRUE(AlarmShowBtnTip(6, QStringLiteral("Lobby")) == QStringLiteral("Lobby()"));
}

}  // namespace
