// Confirming alarms in the alarm centre: what the engine, the log and the platform are told.

#include "CentreFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using centretest::Centre;

namespace {

// Serials start at 1 in order of arrival, so the host zone is 1, the disconnection 2, the motion
// alarm 3 and the Telv alarm 4. All but serial 3 are selected, and since rows are taken from the
// bottom up, the oldest alarm's event comes first. The fixed indexes into events and confirms rest
// on that order.
TEST(CentreConfirm, SelectedRowsTellTheEngineTheLogAndThePlatform)
{
    Centre centre;
    centre.Begin("host", 2, 5, kAlarmClassHost, 100);
    centre.Begin("dvr1", 7, 3, kAlarmClassDevice, 200);
    centre.Begin("ipc1", 3, 0, kAlarmClassDevice, 300);
    centre.state.InsertTelvAlarm("telv", 0, 120, 400);
    centre.state.RefreshAlarmList(0);
    for (int item = 0; item < centre.state.m_Rows.Count(); ++item)
        centre.state.m_Rows.SetSelected(item, centre.state.m_Rows.ItemData(item) != 3);
    // The detail text is made to belong to alarm 2, one of those confirmed, so its confirmation
    // has to reset this serial to -1 and clear the text.
    centre.state.m_DetailSerial = 2;

    centre.state.ConfirmSelected(999);

    // Bottom-up: the host zone, the disconnection; the Telv row stays, and only the engine
    // hears of it (to end its records).
    ASSERT_EQ(centre.host.events.size(), 3u);
    EXPECT_STREQ(centre.host.events[2].deviceId, "telv");
    EXPECT_EQ(centre.host.events[2].p2, 3);
    EXPECT_EQ(centre.host.events[2].deviceClass, kAlarmClassTelv);
    const AlarmCommand& first = centre.host.events[0];
    EXPECT_EQ(first.code, 100);
    EXPECT_EQ(first.p1, 2);
    EXPECT_EQ(first.p2, 3);
    EXPECT_STREQ(first.deviceId, "host");
    EXPECT_EQ(QString::fromLatin1(first.text1), AlarmTimeText(100));
    EXPECT_EQ(first.channel, 5);
    EXPECT_EQ(first.state, 1);
    EXPECT_EQ(first.deviceClass, kAlarmClassHost);
    EXPECT_EQ(first.text2[0], 0);

    // Three events but two confirmations, because the Telv alarm gets none. The host zone's type 2
    // is reported as 8; the disconnection keeps type 7, but its channel 3 becomes -1.
    ASSERT_EQ(centre.host.confirms.size(), 2u);
    EXPECT_EQ(centre.host.confirms[0].type, 8);
    EXPECT_EQ(centre.host.confirms[0].channel, 5);
    EXPECT_EQ(centre.host.confirms[1].type, 7);
    EXPECT_EQ(centre.host.confirms[1].channel, -1);
    // The last log line is the disconnection's, with 200 as its start and 999 as the confirming
    // time. The Telv alarm is handled after it and writes no line.
    const auto& log = centre.host.logs.back();
    EXPECT_EQ(log.mode, 2);
    EXPECT_EQ(log.time, 999);
    EXPECT_EQ(log.began, 200);

    EXPECT_EQ(centre.Serials(), std::vector<int>({4, 3}));
    // Column 0 numbers the rows downwards to 1, so the newest of the two rows left shows 2.
    EXPECT_EQ(centre.Column(0), QStringList({"2", "1"}));
    // Two alarms are still stored but one is counted, since a Telv alarm does not add to the
    // unconfirmed number.
    EXPECT_EQ(centre.state.m_nUnconfirmed, 1);
    EXPECT_EQ(centre.state.m_DetailSerial, -1);
    EXPECT_TRUE(centre.host.calls.contains(QStringLiteral("ClearDetail")));
}

// Serials 1 and 4 are motion alarms, 2 is a video loss and 3 a Telv alarm. On tab 1174 only the
// motion alarms go, and one posted command with category 3 takes the place of an event for each
// alarm.
TEST(CentreConfirm, AllOnDetectConfirmsMotionAndTellsTheEngineTheCategory)
{
    Centre centre;
    centre.Begin("ipc1", 3);
    centre.Begin("ipc1", 1);
    centre.state.InsertTelvAlarm("telv", 0, 120, 400);
    centre.Begin("dvr1", 3, 1);
    centre.state.OnAlarmFilterTab(1174);

    centre.state.ConfirmAll(500);

    EXPECT_EQ(centre.host.confirms.size(), 2u);
    EXPECT_TRUE(centre.host.events.empty());
    ASSERT_EQ(centre.host.posted.size(), 1u);
    EXPECT_EQ(centre.host.posted[0], (std::array<int, 3>{101, 3, 0}));
    EXPECT_TRUE(centre.host.calls.contains(QStringLiteral("Clear3")));
    EXPECT_EQ(centre.state.m_Rows.Count(), 0);
    EXPECT_EQ(centre.state.m_nUnconfirmed, 1);
    EXPECT_EQ(centre.state.m_Alarms.size(), 2u);  // the video loss and the Telv alarm

    // Tab 1173 takes in the video loss as well, and the posted category is then 0. That brings the
    // confirmations from two to three.
    centre.state.OnAlarmFilterTab(1173);
    centre.state.ConfirmAll(600);
    EXPECT_EQ(centre.host.posted.back(), (std::array<int, 3>{101, 0, 0}));
    EXPECT_EQ(centre.Serials(), std::vector<int>({3}));  // the Telv row stays
    EXPECT_EQ(centre.state.m_nUnconfirmed, 0);
    // Command 101 never ends a Telv alarm's records: the engine gets its event of its own.
    ASSERT_EQ(centre.host.events.size(), 1u);
    EXPECT_STREQ(centre.host.events[0].deviceId, "telv");
    EXPECT_EQ(centre.host.events[0].p1, 120);
    EXPECT_EQ(centre.host.events[0].p2, 3);
    EXPECT_EQ(centre.host.confirms.size(), 3u) << "the platform hears of the others only";
}

TEST(CentreConfirm, AllConfirmsAlarmsThatCameWhileHidden)
{
    Centre centre;
    // The fixture's constructor sets this flag, so it has to be cleared before the alarm begins.
    centre.state.m_bShown = false;
    centre.Begin("ipc1", 3);
    centre.state.ConfirmAll(500);
    EXPECT_EQ(centre.host.confirms.size(), 1u);
    EXPECT_EQ(centre.state.m_nUnconfirmed, 0);
}

// Alarm 1 is linked and alarm 2 is not. On this tab ConfirmAll takes the linked alarm and the
// running preview, each with its own stop, confirmation and event, and leaves alarm 2 stored.
TEST(CentreConfirm, AllOnTheRelateTabStopsLinkageAndThePreview)
{
    Centre centre;
    centre.Begin("ipc1", 3);
    centre.Begin("ipc1", 1);
    tagAlarmInfo& linked = centre.state.m_Alarms[1];
    linked.vmsWindows.push_back({});
    linked.vmsServers.push_back(4);
    // This run is what brings the centre to the relate tab; without it ConfirmAll would work on
    // tab 0.
    centre.state.RunAlarmLinkage("ipc1", 0, 3, 1, linked.timeTextA);
    // A marker of 0 stands for a running preview and -1 for none, so this line and the device id
    // are enough to give ConfirmAll a preview to stop.
    centre.state.m_Preview.marker = 0;
    std::strcpy(centre.state.m_Preview.deviceId, "dvr1");

    centre.state.ConfirmAll(700);

    EXPECT_EQ(centre.host.calls.count(QStringLiteral("StopVms")), 2);
    EXPECT_EQ(centre.host.calls.count(QStringLiteral("ConfirmCds")), 2);
    ASSERT_EQ(centre.host.events.size(), 2u);
    EXPECT_STREQ(centre.host.events[1].deviceId, "dvr1");
    EXPECT_TRUE(centre.host.posted.empty());
    EXPECT_EQ(centre.state.m_Preview.marker, -1);
    EXPECT_EQ(centre.state.m_Alarms.size(), 1u);
    EXPECT_EQ(centre.state.m_LastAlarm.serial, -1);
}

// The host alarm has no row on tab 1174, so it must be found among the stored alarms by device,
// channel, type, time text and class together.
TEST(CentreConfirm, ByIdentityAlsoWhenTheTabHidesTheRow)
{
    Centre centre;
    centre.Begin("host", 2, 4, kAlarmClassHost, 100);
    centre.state.OnAlarmFilterTab(1174);
    // The text is copied because the matching call erases the alarm that holds it.
    const std::string time = centre.state.m_Alarms[1].timeTextA;

    centre.state.ConfirmAlarmByIdentity("host", 4, 2, "1999-01-01 00:00:00", kAlarmClassHost, 200);
    EXPECT_EQ(centre.state.m_Alarms.size(), 1u);  // another time: another alarm

    centre.state.ConfirmAlarmByIdentity("host", 4, 2, time.c_str(), kAlarmClassHost, 200);
    ASSERT_EQ(centre.host.confirms.size(), 1u);
    EXPECT_EQ(centre.host.confirms[0].type, 8);
    EXPECT_EQ(centre.host.logs.back().mode, 2);
    EXPECT_TRUE(centre.state.m_Alarms.empty());
    EXPECT_EQ(centre.state.m_nUnconfirmed, 0);
}

// The type and server arrive as text and must both be usable: "205" and "305" give an event for
// type 205 on device "305".
TEST(CentreConfirm, ThePlatformsEndOfATelvAlarmEndsItInTheEngine)
{
    const std::optional<AlarmCommand> ended = TelvAlarmEndCommand("205", "305", 1);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->code, 100);
    EXPECT_EQ(ended->p1, 205);
    EXPECT_EQ(ended->p2, 2) << "ended, not confirmed";
    EXPECT_STREQ(ended->deviceId, "305");
    EXPECT_EQ(ended->channel, 1);
    EXPECT_EQ(ended->state, 1);
    EXPECT_EQ(ended->deviceClass, kAlarmClassTelv);
    struct Case {
        const char* type;
        const char* server;
    };
    // Refused are a type that is no Telv code, an empty or partly numeric type, an empty server,
    // and a null for either.
    for (const Case& c : {Case{"3", "305"}, Case{"", "305"}, Case{"2x5", "305"}, Case{"205", ""},
                          Case{nullptr, "305"}, Case{"205", nullptr}}) {
        SCOPED_TRACE(c.type ? c.type : "null");
        EXPECT_FALSE(TelvAlarmEndCommand(c.type, c.server, 0)) << "not a Telv alarm's end";
    }
}

TEST(CentreLinkage, EndedLinkageLeavesTheNextUnendedOne)
{
    Centre centre;
    centre.Begin("ipc1", 3, 0, 1, 100);
    centre.Begin("ipc1", 3, 1, 1, 200);
    // The linkage entries are filled in by hand here, because the state's own RunAlarmLinkage does
    // not add them; CentreLinkage does that in its run.
    for (int serial : {1, 2}) {
        const tagAlarmInfo& a = centre.state.m_Alarms[serial];
        centre.state.RunAlarmLinkage(a.deviceId, a.channel, a.type, a.deviceClass, a.timeTextA);
        LinkageEntry entry;
        // The copy takes 32 bytes whatever the length of the text, so both fields must be at least
        // that large.
        std::memcpy(entry.deviceId, a.deviceId, 32);
        entry.channel = a.channel;
        entry.category = a.category;
        entry.deviceClass = a.deviceClass;
        std::memcpy(entry.timeText, a.timeTextA, 32);
        entry.serial = serial;
        centre.state.m_Linkages.push_back(entry);
    }
    EXPECT_EQ(centre.state.m_CurrentLinkage, 2);
    const tagAlarmInfo& shown = centre.state.m_Alarms[2];
    // The alarm is named by device, channel 1, category 3, class 1 and time text. Ending it clears
    // the current linkage but does not move on to serial 1 by itself; NextUnendedLinkage only
    // finds it.
    centre.state.EndLinkagesOf(shown.deviceId, 1, 3, 1, shown.timeTextA, true, true, false);
    ASSERT_NE(centre.state.NextUnendedLinkage(), nullptr);
    EXPECT_EQ(centre.state.NextUnendedLinkage()->serial, 1);
    EXPECT_EQ(centre.state.m_CurrentLinkage, -1);
    EXPECT_EQ(centre.Serials(), std::vector<int>({1}));  // the ended alarm leaves the relate tab
    EXPECT_EQ(centre.state.m_Alarms.count(2), 1u);
}

TEST(CentreLinkage, ReplayNeedsALastAlarm)
{
    Centre centre;
    AlarmCommand cmd;
    EXPECT_FALSE(centre.state.BuildReplayEvent(&cmd, 100));
    // A device id and a type are enough for a replay; the serial is left as it was.
    std::strcpy(centre.state.m_LastAlarm.deviceId, "ipc1");
    centre.state.m_LastAlarm.type = 3;
    ASSERT_TRUE(centre.state.BuildReplayEvent(&cmd, 100));
    EXPECT_EQ(cmd.code, 300);
    EXPECT_STREQ(cmd.text2, "Last");
    EXPECT_EQ(cmd.state, 2);
}

}  // namespace
