// The alarm centre's list: arrival of 801s, the rows and their keys, the filter tabs and the sort.

#include "CentreFixture.h"

#include <gtest/gtest.h>

using centretest::Centre;

namespace {

// Feeds alarms into the centre's state through the Centre fixture and checks what each one leaves
// behind: an entry in m_Alarms, a row, an icon, a log at the host and the unconfirmed count.
// Serials count up from 1 in order of arrival and new rows go on top, so a full list reads from
// the highest serial down. The store is the source and the rows are a view of it: a tab change or
// refill rebuilds them, and an alarm without a row is still kept. The later tests take the row
// model alone, then the sort, whose direction is kept in m_SortAsc.
struct ArrivalCase {
    const char* id;
    int type, channel, deviceClass;
    // The category is derived from type and device class together: type 2 gives category 4 from
    // class 1 but 6 from class 2, and the log type changes likewise from 2 to 8.
    int category, logType, logChannel, iconKind;  // iconKind 0: no icon
    const char* description;
};

TEST(CentreArrival, EachKindOfAlarmIsCategorisedLoggedAndDescribed)
{
    // The odd cases are at the end. A disconnected class 1 device logs channel -1, while class 3
    // keeps its channel in the log but not in the text. Type 5 has no category yet is still logged
    // and gets an icon. The unknown source "gone" is logged without an icon.
    const ArrivalCase cases[] = {
        {"ipc1", 1, 0, 1, 1, 1, 0, 2, "Alarm(VideoLose)! Histology: Dept, Device: ipc1, Channel: Ch0"},
        {"dvr1", 3, 2, 1, 3, 3, 2, 3, "Alarm(Motion Detect)! Histology: Dept, Device: dvr1, Channel: Ch2"},
        {"dvr1", 2, 1, 1, 4, 2, 1, 4, "Alarm(OuterAlarm)! Histology: Dept, Device: dvr1, Channel: Ch1"},
        {"ipc1", 4, 0, 1, 2, 4, 0, 2, "Alarm(Video Cover)! Histology: Dept, Device: ipc1, Channel: Ch0"},
        {"host", 2, 17, 2, 6, 8, 17, 5, "Alarm(HostAlarm)! Histology: Dept, Device: host, Channel: Ch17"},
        {"dvr1", 7, 3, 1, 5, 7, -1, 0, "Alarm(Discon)! Histology: Dept, Device: dvr1"},
        {"telv", 7, 3, 3, 5, 7, 3, 0, "Alarm(Discon)! Histology: Dept, Device: telv"},
        {"dvr1", 5, 0, 1, 0, 5, 0, 3, "Alarm"},
        {"gone", 3, 0, 1, 3, 3, 0, 0, "Alarm(Motion Detect)! Histology: Dept, Device: gone, Channel: Ch0"},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " type " << c.type << " class " << c.deviceClass);
        // A new centre for each case, so the serial is 1 and one log is expected each time.
        Centre centre;
        centre.Begin(c.id, c.type, c.channel, c.deviceClass);
        ASSERT_EQ(centre.state.m_Alarms.size(), 1u);
        const tagAlarmInfo& alarm = centre.state.m_Alarms.begin()->second;
        EXPECT_EQ(alarm.serial, 1);
        EXPECT_EQ(alarm.category, c.category);
        ASSERT_EQ(centre.host.logs.size(), 1u);
        EXPECT_EQ(centre.host.logs[0].mode, 0);
        EXPECT_EQ(centre.host.logs[0].type, c.logType);
        EXPECT_EQ(centre.host.logs[0].channel, c.logChannel);
        EXPECT_EQ(centre.host.logs[0].deviceClass, c.deviceClass);
        if (c.iconKind) {
            ASSERT_EQ(centre.state.m_AlarmBmps.size(), 1u);
            EXPECT_EQ(centre.state.m_AlarmBmps[0].kind, c.iconKind);
        } else {
            EXPECT_TRUE(centre.state.m_AlarmBmps.empty());
        }
        // Comparing the whole column with a one-element list also proves that there is exactly one
        // row.
        EXPECT_EQ(centre.Column(4), QStringList{QString::fromUtf8(c.description)});
        EXPECT_EQ(centre.Column(3), QStringList{QStringLiteral("NoAlarmConfirm")});
        EXPECT_EQ(centre.state.m_nUnconfirmed, 1);
    }
}

TEST(CentreArrival, OnlyStateTwoEndsAndEveryOtherStateBegins)
{
    Centre centre;
    centre.Begin("ipc1", 3);
    centre.Begin("ipc1", 3);
    // A state other than 1 and 2 begins an alarm too, listed with the "AlarmDis" state text.
    for (int state : {0, 3, 5})
        centre.state.OnAlarm(3, state, 0, 1, "ipc1", 1001);
    // Two ordinary starts and three with other states make five alarms, each with its own row and
    // log.
    EXPECT_EQ(centre.state.m_Alarms.size(), 5u);
    EXPECT_EQ(centre.state.m_Rows.Count(), 5);
    EXPECT_EQ(centre.Column(4).filter(QStringLiteral("AlarmDis")).size(), 3);
    EXPECT_EQ(centre.host.logs.size(), 5u);

    // An end removes the newest matching icon only: every start needs its end.
    for (int i = 0; i < 4; ++i)
        centre.state.OnAlarm(3, 2, 0, 1, "ipc1", 1002);
    // Five icons less four ends leaves one, so the blinking must go on; the fifth end removes the
    // last icon and stops it.
    EXPECT_EQ(centre.state.m_AlarmBmps.size(), 1u);
    EXPECT_EQ(centre.host.calls.count(QStringLiteral("NoBlink")), 0);
    centre.state.OnAlarm(3, 2, 0, 1, "ipc1", 1003);
    EXPECT_TRUE(centre.state.m_AlarmBmps.empty());
    EXPECT_EQ(centre.host.calls.count(QStringLiteral("NoBlink")), 1);
    // Mode 1 marks the log of an end, where a start is logged with mode 0.
    EXPECT_EQ(centre.host.logs.back().mode, 1);
    // The end changes neither the store nor the rows.
    EXPECT_EQ(centre.state.m_Alarms.size(), 5u);
    EXPECT_EQ(centre.state.m_nUnconfirmed, 5);
}

TEST(CentreArrival, HiddenCentreAndHiddenTabsStoreAndCount)
{
    Centre centre;
    // While the centre is hidden an alarm gets no row, but it is stored and counted, so the later
    // refill can list it.
    centre.state.m_bShown = false;
    centre.Begin("ipc1", 1);
    EXPECT_EQ(centre.state.m_Rows.Count(), 0);
    EXPECT_EQ(centre.state.m_nUnconfirmed, 1);

    centre.state.m_bShown = true;
    centre.state.RefreshAlarmList(3);
    centre.Begin("dvr1", 1);
    centre.Begin("gone", 3);  // a source the store lacks is listed with its ids
    // Tab 3 takes motion alarms: serial 2, a video loss, is stored without a row, and serial 3 is
    // listed.
    EXPECT_EQ(centre.Serials(), std::vector<int>({3}));
    centre.state.RefreshAlarmList(kAlarmTabRelate);  // no alarm has been linked
    EXPECT_EQ(centre.state.m_Rows.Count(), 0);
    centre.state.RefreshAlarmList(0);
    EXPECT_EQ(centre.Serials(), std::vector<int>({3, 2, 1}));
    EXPECT_EQ(centre.Column(0), QStringList({"3", "2", "1"}));
    EXPECT_EQ(centre.state.m_nUnconfirmed, 3);
}

TEST(CentreArrival, TelvAlarmsShareTheCounterButAreNotCounted)
{
    Centre centre;
    centre.Begin("ipc1", 3);
    // The return value is the serial: 2, as the motion alarm before it took 1. No row is added
    // until the list is refilled.
    EXPECT_EQ(centre.state.InsertTelvAlarm("telv", 1, 120, 1000), 2);
    EXPECT_EQ(centre.state.m_nUnconfirmed, 1);
    EXPECT_EQ(centre.state.m_Rows.Count(), 1);
    centre.state.RefreshAlarmList(0);
    EXPECT_EQ(centre.Column(4).first(), QStringLiteral("Alarm(Telv120)! Histology: Dept, Device: telv, Channel: Ch1"));
}

TEST(CentreList, RefillErasesOnlyAlarmsConfirmedElsewhere)
{
    Centre centre;
    centre.Begin("ipc1", 3);
    centre.Begin("ipc1", 1);
    // Set straight in the store, so neither the row nor the count has followed yet; the refill has
    // to catch up.
    centre.state.m_Alarms[1].confirmed = 1;
    centre.state.m_LastAlarm.serial = 1;
    // Tab 1 lists category 1, so this refill passes over the confirmed alarm of category 3 and
    // leaves it stored. Tab 0 covers all categories and erases it.
    centre.state.RefreshAlarmList(1);  // does not offer the confirmed motion alarm
    EXPECT_EQ(centre.state.m_Alarms.size(), 2u);
    centre.state.RefreshAlarmList(0);
    EXPECT_EQ(centre.state.m_Alarms.count(1), 0u);
    EXPECT_EQ(centre.state.m_Alarms.count(2), 1u);
    EXPECT_EQ(centre.state.m_nUnconfirmed, 1);
    // The last alarm was the erased one, so its serial is reset instead of naming an entry that is
    // gone.
    EXPECT_EQ(centre.state.m_LastAlarm.serial, -1);
}

TEST(CentreList, FilterTabsSelectTheirCategory)
{
    Centre centre;
    centre.Begin("ipc1", 1);
    centre.Begin("ipc1", 4);
    centre.Begin("ipc1", 3);
    centre.Begin("dvr1", 2);
    centre.Begin("dvr1", 7);
    centre.Begin("host", 2, 0, kAlarmClassHost);
    // Being linked is a flag beside the category, so serial 3 is expected under its own tab (1174)
    // and under the linked one (1180).
    centre.state.m_Alarms[3].linked = 1;
    // Serials follow the arrivals above: 1 loss, 2 cover, 3 motion, 4 external, 5 disconnection, 6
    // host zone. The command numbers do not follow the order of the categories, hence the check
    // through AlarmTabOfCommand.
    const struct {
        int command;
        std::vector<int> serials;
    } cases[] = {
        {1173, {6, 5, 4, 3, 2, 1}}, {1175, {1}}, {1177, {2}}, {1174, {3}},
        {1176, {4}}, {1178, {5}}, {1179, {6}}, {1180, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        centre.state.OnAlarmFilterTab(c.command);
        EXPECT_EQ(centre.state.m_FilterTab, AlarmTabOfCommand(c.command));
        EXPECT_EQ(centre.Serials(), c.serials);
    }
    EXPECT_FALSE(centre.state.OnAlarmFilterTab(1180));  // the current tab again: no rebuild
}

TEST(CentreRows, KeysStayDenseAndTheMarkFollowsItsRow)
{
    AlarmRowModel rows;
    // Each row is inserted at item 0, so the item is Count() - 1 - key: with five rows, key 4 is
    // item 0 and key 0 is item 4. The item data 10 + key serves as the serial that identifies a
    // row when its key changes.
    for (int key = 0; key < 5; ++key) {
        rows.InsertRow(key, QString::number(key + 1), Qt::red, 0, true, false);
        rows.SetItemData(0, 10 + key);
    }
    // Key 3 is already taken, so the insert is refused and the count stays at five.
    EXPECT_FALSE(rows.InsertRow(3, QStringLiteral("x"), Qt::red, 0, true, false));
    EXPECT_EQ(rows.Count(), 5);

    rows.SetMarkedRow(1, false);  // item 1 has key 3 (serial 13)
    EXPECT_EQ(rows.MarkedKey(), 3);
    // Removing the bottom row moves the keys above it down by one to close the gap. The marked row
    // goes from key 3 to 2 and is still the one with serial 13.
    rows.DeleteRow(4);  // the bottom row, key 0
    EXPECT_EQ(rows.MarkedKey(), 2);
    EXPECT_TRUE(rows.IsMarked(rows.ItemOfSerial(13)));
    rows.DeleteRow(0);  // above the mark: the mark keeps its key
    EXPECT_EQ(rows.MarkedKey(), 2);
    EXPECT_EQ(rows.ItemOfSerial(13), 0);
    // The number drawn follows the current key, not the text given at insertion: this row was
    // inserted as "4", now has key 2 and draws "3".
    EXPECT_EQ(rows.DrawnText(0, 0), QStringLiteral("3"));
    EXPECT_EQ(rows.DrawnText(2, 0), QStringLiteral("1"));

    rows.SetMarkedRow(1, true);  // clearing a row that is not the marked one
    EXPECT_EQ(rows.MarkedKey(), 2);
    rows.SetMarkedRow(0, true);
    EXPECT_EQ(rows.MarkedKey(), -1);
    EXPECT_FALSE(rows.IsMarked(0));

    rows.SetMarkedRow(2, false);
    // Deleting the marked row itself clears the mark; it does not pass to a neighbour.
    rows.DeleteRow(2);
    EXPECT_EQ(rows.MarkedKey(), -1);
    for (int item = 0; item < rows.Count(); ++item)
        EXPECT_EQ(rows.KeyOfItem(item), rows.Count() - 1 - item);
}

TEST(CentreSort, EqualTimesAlternateOldestAndNewestFirst)
{
    Centre centre;
    // All three share the time 5000, so the order below comes from the tie-break alone.
    for (int i = 0; i < 3; ++i)
        centre.Begin("ipc1", 3, i, 1, 5000);
    // Columns 0 and 1 do not sort, and the refused clicks leave the direction flag as it was.
    EXPECT_FALSE(centre.state.SortByColumn(0));
    EXPECT_FALSE(centre.state.SortByColumn(1));
    EXPECT_EQ(centre.state.m_SortAsc[0], 1);

    const std::vector<std::vector<int>> clicks = {{1, 2, 3}, {3, 2, 1}, {1, 2, 3}};
    // The flag goes from 1 to 0, 1 and 0 over the three clicks. Column 0 reads 3, 2, 1 throughout
    // because it numbers positions, not serials.
    for (const auto& expected : clicks) {
        centre.state.SortByColumn(2);
        EXPECT_EQ(centre.Serials(), expected);
        EXPECT_EQ(centre.Column(0), QStringList({"3", "2", "1"}));
    }
    EXPECT_EQ(centre.state.m_SortAsc[0], 0);
    // A refill puts the direction back to its starting value, so the next click begins with the
    // oldest again.
    centre.state.RefreshAlarmList(0);
    EXPECT_EQ(centre.state.m_SortAsc[0], 1);
}

TEST(CentreSort, EventSortRanksEveryTypeAndKeepsEveryRow)
{
    Centre centre;
    centre.Begin("dvr1", 7);
    // This alarm gets serial 2 but no row of its own; the sort rebuilds from the store, which is
    // how it appears in the order below.
    centre.state.InsertTelvAlarm("telv", 0, 130, 1000);
    centre.Begin("ipc1", 3);
    centre.Begin("host", 2, 0, kAlarmClassHost);
    centre.Begin("ipc1", 1);
    centre.state.SortByColumn(4);
    // Motion at the top, then loss, host zone, disconnection and Telv last.
    EXPECT_EQ(centre.Serials(), std::vector<int>({3, 5, 4, 1, 2}));
    EXPECT_EQ(AlarmEventRank(100, 3), 7);
    EXPECT_EQ(AlarmEventRank(199, 3), 7);

    Centre empty;
    // With nothing to sort the click still flips the direction, and no row is made up.
    empty.state.SortByColumn(2);
    EXPECT_EQ(empty.state.m_Rows.Count(), 0);
    EXPECT_EQ(empty.state.m_SortAsc[0], 0);
}

TEST(CentreSort, RelateTabSortShowsOnlyLinkedAlarms)
{
    Centre centre;
    centre.Begin("ipc1", 3, 0, 1, 100);
    centre.Begin("ipc1", 3, 1, 1, 200);
    // The linkage finds its alarm by device, channel 1, type 3, class 1 and time text. Taking the
    // text from the stored alarm makes it match serial 2 exactly, not the earlier one on channel
    // 0.
    centre.state.RunAlarmLinkage("ipc1", 1, 3, 1, centre.state.m_Alarms[2].timeTextA);
    EXPECT_EQ(centre.state.m_FilterTab, kAlarmTabRelate);
    centre.state.SortByColumn(2);
    // The sort must keep to the current tab: serial 1 is in the store but not linked, so it may
    // not come back.
    EXPECT_EQ(centre.Serials(), std::vector<int>({2}));
    EXPECT_TRUE(centre.state.m_Rows.IsMarked(0));
}

}  // namespace
