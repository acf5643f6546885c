// The device panel's plain rules: renumbering, stable orders, the hover switch, the right-click
// selection, the tooltip's record, the free configuration number and the small guards.

#include "alarm/DeviceInfoList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

tagDeviceInfoList Rec(int kind, int baseRow, const char* id, int number = 0)
{
    tagDeviceInfoList r;
    r.kind = kind;
    r.baseRow = baseRow;
    r.SetId(id);
    r.number = number;
    return r;
}

// A host group with zones 0..zones-1 at base row `base`.
void AddHost(DeviceInfoList& list, const char* id, int base, int zones)
{
    list.push_back(Rec(kEntryHost, base, id));
    for (int z = 0; z < zones; ++z)
        list.push_back(Rec(kEntryZone, base, id, z));
}

std::vector<int> Bases(const DeviceInfoList& list)
{
    std::vector<int> out;
    for (const tagDeviceInfoList& r : list)
        if (r.IsHeader() || r.kind == kEntryIpc)
            out.push_back(r.baseRow);
    return out;
}

TEST(DeviceRulesTest, HostGroupsTakeTwoRowsPerStartedBlockOfSixteenZones)
{
    EXPECT_EQ(HostGroupRows(0), 2);
    EXPECT_EQ(HostGroupRows(16), 2);
    EXPECT_EQ(HostGroupRows(17), 4);
    EXPECT_EQ(HostGroupRows(40), 6);
    // Zone 16 has its Arm cell in the host's third row, column 2; zone 15 in column 17.
    EXPECT_EQ(ZoneArmCell(10, 16).row, 12);
    EXPECT_EQ(ZoneArmCell(10, 16).column, 2);
    EXPECT_EQ(ZoneArmCell(10, 15).row, 10);
    EXPECT_EQ(ZoneArmCell(10, 15).column, 17);
}

TEST(DeviceRulesTest, RenumberingGivesHostsTheirRowsAndDevicesFour)
{
    // Old base rows as a sort left them: hosts of 0, 16, 17 and 40 zones between devices.
    DeviceInfoList list;
    AddHost(list, "h40", 50, 40);
    list.push_back(Rec(kEntryDevice, 7, "d1"));
    list.push_back(Rec(kEntryChannel, 7, "d1", 0));
    AddHost(list, "h0", 3, 0);
    AddHost(list, "h16", 90, 16);
    AddHost(list, "h17", 20, 17);
    list.push_back(Rec(kEntryIpc, 70, "ipc"));
    list.push_back(Rec(kEntryTelv, 0, "t1"));
    list.push_back(Rec(kEntryTelvChannel, 0, "t1", 1));
    RenumberDeviceInfos(list);
    // h40 +6, d1 +4, h0 +2, h16 +2, h17 +4, then the IPC; Telv records keep row 0.
    EXPECT_EQ(Bases(list), (std::vector<int>{0, 6, 10, 12, 14, 18, 0}));
    EXPECT_EQ(list[1].baseRow, 0);   // zones share their host's base
    EXPECT_EQ(list[42].baseRow, 6);  // d1's channel
}

TEST(DeviceRulesTest, BothSortsAreStableAndKeepAnOwnersRecordsTogether)
{
    DeviceInfoList list;
    list.push_back(Rec(kEntryDevice, 0, "b1"));
    list.push_back(Rec(kEntryChannel, 0, "b1", 0));
    list.push_back(Rec(kEntryChannel, 0, "b1", 1));
    list.push_back(Rec(kEntryIpc, 4, "a1"));
    list.push_back(Rec(kEntryDevice, 8, "b2"));
    list.push_back(Rec(kEntryChannel, 8, "b2", 0));
    // Owners "B", "A", "B": both "B" devices keep their tree order and do not interleave.
    auto name = [](const tagDeviceInfoList& r) { return QByteArray(r.id[0] == 'a' ? "A" : "B"); };
    StableInsertOrder(list, [&](const tagDeviceInfoList& x, const tagDeviceInfoList& y) {
        return NameBytesBefore(name(x), name(y));
    });
    std::vector<std::string> order;
    for (const auto& r : list)
        order.push_back(std::string(r.id) + ":" + std::to_string(r.number));
    EXPECT_EQ(order, (std::vector<std::string>{"a1:0", "b1:0", "b1:0", "b1:1", "b2:0", "b2:0"}));
    RenumberDeviceInfos(list);
    EXPECT_EQ(Bases(list), (std::vector<int>{0, 4, 8}));
}

TEST(DeviceRulesTest, NamesCompareAsUnsignedBytesPrefixFirst)
{
    EXPECT_TRUE(NameBytesBefore("Gate", "Gates"));
    EXPECT_FALSE(NameBytesBefore("Gates", "Gate"));
    EXPECT_TRUE(NameBytesBefore("Z", "\xC3\x84"));  // a byte above 127 sorts after ASCII
    EXPECT_FALSE(NameBytesBefore("A", "A"));
}

TEST(DeviceRulesTest, HoverSwitchShowsOnlyWhereTheArmingActs)
{
    DeviceInfoList list;
    list.push_back(Rec(kEntryDevice, 0, "rec"));
    list.push_back(Rec(kEntryChannel, 0, "rec", 0));
    list.push_back(Rec(kEntryIpc, 4, "ipcIn", 1));     // with a usable alarm input
    list.push_back(Rec(kEntryIpc, 8, "ipcNoIn", 0));   // without
    list.push_back(Rec(kEntryDevice, 12, "recIn"));
    list.push_back(Rec(kEntryInput, 12, "recIn", 0));
    AddHost(list, "host", 16, 3);
    list.push_back(Rec(kEntryDevice, 18, "bare"));       // a header without records
    const struct {
        int row, first;
        bool show, armLabel;
    } cases[] = {
        {0, 0, true, false},  {2, 0, true, false},  {3, 0, false, false},  // no input on the recorder
        {7, 4, true, false},  {4, 4, true, false},                         // IPC with an input
        {11, 8, false, false}, {9, 8, true, false},                        // IPC without: not on its external row
        {15, 12, true, false}, {13, 12, false, false},                     // only the input row of an input-only recorder
        {16, 16, true, true},  {17, 16, false, false},                     // hosts: even rows read "Arm"
        {18, 18, false, false},
    };
    for (const auto& c : cases) {
        const SwitchDecision d = DecideHoverSwitch(list, c.row, c.first);
        EXPECT_EQ(d.show, c.show) << "row " << c.row;
        EXPECT_EQ(d.armLabel, c.armLabel) << "row " << c.row;
    }
    EXPECT_EQ(SwitchLabelKey(1), QStringLiteral("Video Lose"));
    EXPECT_TRUE(SwitchLabelKey(4).isEmpty());
}

TEST(DeviceRulesTest, TheSwitchAndDefendActOnlyWithDefendAndTheRight)
{
    EXPECT_FALSE(ArmingSwitchAllowed(0, true, true));
    EXPECT_FALSE(ArmingSwitchAllowed(1, false, false));
    EXPECT_TRUE(ArmingSwitchAllowed(1, true, false));
    EXPECT_TRUE(ArmingSwitchAllowed(2, false, true));
}

TEST(DeviceRulesTest, TheClickGuardUsesTheUnsignedTickDifference)
{
    EXPECT_FALSE(ArmingTickPasses(1000, 1099));
    EXPECT_TRUE(ArmingTickPasses(1000, 1100));
    // Across the wrap of the 32-bit tick: 50 ms apart is too soon, 150 ms is not.
    EXPECT_FALSE(ArmingTickPasses(0xFFFFFFF0u, 34));
    EXPECT_TRUE(ArmingTickPasses(0xFFFFFFF0u, 134));
}

TEST(DeviceRulesTest, RightClickSelectsTheRecordUnderTheCell)
{
    DeviceInfoList list;
    list.push_back(Rec(kEntryDevice, 0, "rec"));
    list.push_back(Rec(kEntryChannel, 0, "rec", 2));
    list.push_back(Rec(kEntryInput, 0, "rec", 1));
    list.push_back(Rec(kEntryIpc, 4, "ipc", 0));
    AddHost(list, "host", 8, 17);
    const struct {
        int row, column, base;
        int hit, kind, number, category, alarmType;
    } cases[] = {
        {0, 0, 0, kHitOwnerName, kEntryDevice, -1, 1, 3},
        {1, 4, 0, kHitCell, kEntryChannel, 2, 1, 1},      // video loss of channel 2
        {1, 1, 0, kHitLabel, kEntryChannel, -1, 1, 1},
        {3, 3, 0, kHitCell, kEntryInput, 1, 1, 2},
        {3, 4, 0, kHitNone, 0, -1, 0, 2},                 // no input 2
        {4, 0, 4, kHitOwnerName, kEntryIpc, -1, 1, 3},
        {6, 2, 4, kHitCell, kEntryIpc, 0, 1, 4},
        {7, 2, 4, kHitNone, 0, -1, 0, 2},                 // an IPC without an input: "AlarmInfo"
        {8, 0, 8, kHitHostName, 6, -1, 2, 3},
        {10, 2, 8, kHitZoneCell, kEntryZone, 16, 2, 2},   // zone 16's Arm cell
        {11, 2, 8, kHitBypass, kEntryZone, 16, 2, 0},     // and its ByPass cell
        {8, 1, 8, kHitLabel, kEntryZone, -1, 2, 2},
        {10, 3, 8, kHitNone, 0, -1, 0, 4},                // zone 17 does not exist
    };
    for (const auto& c : cases) {
        DevPanelSelection s = SelectDevCell(list, c.row, c.column, c.base);
        if (s.hit == kHitBypass)
            s.alarmType = 0;  // the bypass popup's item carries no alarm type
        EXPECT_EQ(s.hit, c.hit) << c.row << "," << c.column;
        EXPECT_EQ(s.kind, c.kind) << c.row << "," << c.column;
        EXPECT_EQ(s.number, c.number) << c.row << "," << c.column;
        EXPECT_EQ(s.category, c.category) << c.row << "," << c.column;
        EXPECT_EQ(s.alarmType, c.alarmType) << c.row << "," << c.column;
    }
    EXPECT_EQ(SelectDevCell(list, -1, 2, 0).hit, kHitNone);
    EXPECT_EQ(PopupOfHit(kHitBypass), kPopupDefend);
    EXPECT_EQ(PopupOfHit(kHitZoneCell), kPopupHostChl);
    EXPECT_EQ(PopupOfHit(kHitNone), kPopupAlarmInfo);
}

TEST(DeviceRulesTest, TooltipRecordFollowsRowOffsetAndColumn)
{
    DeviceInfoList list;
    list.push_back(Rec(kEntryDevice, 0, "rec"));
    list.push_back(Rec(kEntryChannel, 0, "rec", 0));
    list.push_back(Rec(kEntryInput, 0, "rec", 0));
    AddHost(list, "host", 4, 18);
    EXPECT_EQ(CellTextRecord(list, 0, 0, 0), nullptr);  // the first two columns have none
    EXPECT_EQ(CellTextRecord(list, 1, 1, 0), nullptr);
    EXPECT_EQ(CellTextRecord(list, 2, 2, 0)->kind, kEntryChannel);
    EXPECT_EQ(CellTextRecord(list, 3, 2, 0)->kind, kEntryInput);
    // Zone 17: row pair 1 (offsets 2 and 3), column 3.
    for (int row : {6, 7}) {
        const tagDeviceInfoList* zone = CellTextRecord(list, row, 3, 4);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->number, 17);
    }
    EXPECT_EQ(CellTextRecord(list, 4, 3, 4)->number, 1);
}

TEST(DeviceRulesTest, FreeConfigNumberLooksOnlyAtIdsUpTo255)
{
    AlarmTaskMap tasks;
    auto add = [&](int id, const QString& name) {
        AlarmTask t;
        t.id = id;
        t.SetName(name);
        tasks[id] = t;
    };
    add(1, QStringLiteral("Subzone1"));
    add(2, QStringLiteral("Subzone2"));
    add(1000, QStringLiteral("ALARMTREETASK"));
    EXPECT_EQ(FindFreeConfigId(tasks), 0);
    EXPECT_EQ(FreeConfigName(tasks, QStringLiteral("Subzone"), 0), QStringLiteral("Subzone3"));
    for (int id = 0; id < 256; ++id)
        add(id, QStringLiteral("t%1").arg(id));
    EXPECT_EQ(FindFreeConfigId(tasks), -1);
}

TEST(DeviceRulesTest, TaskChannelKeysOfShownTasks)
{
    EXPECT_EQ(TaskChannelKey("A1", 3, 3), QStringLiteral("A1|3|3"));
    AlarmTask shown;
    shown.show = 1;
    tagAlarmParam zone;
    std::strcpy(zone.devid, "H");
    zone.chlindex = 5;
    zone.devtype = 5;
    shown.channels.push_back(zone);
    AlarmTask hidden = shown;
    hidden.show = 0;
    std::strcpy(hidden.channels[0].devid, "X");
    const std::set<QString> keys = ShownTaskChannelKeys({{1, shown}, {2, hidden}});
    EXPECT_EQ(keys, (std::set<QString>{QStringLiteral("H|-2|5")}));
}

TEST(DeviceRulesTest, CellIconsPerTypeAndState)
{
    const struct {
        int type, alarm, armed, idle;
    } cases[] = {{kTypeLoss, 2, 10, 3}, {kTypeExternal, 4, 11, 5}, {kTypeMotion, 6, 12, 7}, {kTypeCover, 8, 13, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(DevCellIcon(c.type, kCellAlarm), c.alarm);
        EXPECT_EQ(DevCellIcon(c.type, kCellArmed), c.armed);
        EXPECT_EQ(DevCellIcon(c.type, kCellIdle), c.idle);
    }
    EXPECT_EQ(DevCellIcon(7, kCellAlarm), -1);
    EXPECT_FALSE(IsValidZone(-1));
    EXPECT_FALSE(IsValidZone(256));
}

}  // namespace

namespace {

TEST(DeviceRulesTest, TypeColumnArmsAllFreeChannelsOrDisarmsAllWhenOneIsArmed)
{
    DeviceInfoList list;
    list.push_back(Rec(kEntryDevice, 4, "rec"));
    for (int ch : {0, 1, 2})
        list.push_back(Rec(kEntryChannel, 4, "rec", ch));
    list.push_back(Rec(kEntryInput, 4, "rec", 0));
    list.push_back(Rec(kEntryChannel, 8, "other", 0));
    auto held = [](const char*, int number, int kind) { return kind == kEntryChannel && number == 2; };
    std::set<std::pair<int, int>> armed;  // number, type
    auto isArmed = [&](const char*, int number, int type) { return armed.count({number, type}) > 0; };

    TypeColumnSwitch s = CollectTypeColumnSources(list, 5, 4, held, isArmed);  // video loss row
    ASSERT_EQ(s.sources.size(), 2u);  // channel 2 belongs to a running task
    EXPECT_EQ(s.sources[1].number, 1);
    EXPECT_EQ(s.sources[0].alarmType, kTypeLoss);
    EXPECT_EQ(s.newState, 1);
    armed.insert({1, kTypeLoss});
    EXPECT_EQ(CollectTypeColumnSources(list, 5, 4, held, isArmed).newState, 0);
    armed.insert({2, kTypeMotion});  // armed, but held by the task: arm all the same
    EXPECT_EQ(CollectTypeColumnSources(list, 4, 4, held, isArmed).newState, 1);
    s = CollectTypeColumnSources(list, 7, 4, held, isArmed);  // the external-alarm row: inputs
    ASSERT_EQ(s.sources.size(), 1u);
    EXPECT_EQ(s.sources[0].kind, kEntryInput);
    EXPECT_EQ(s.sources[0].alarmType, kTypeExternal);
}

}  // namespace
