// Telv analysis alarms in the alarm centre: an 807 with its option and rule enters the alarm
// map (not counted) and its linkage runs; the decision on the option's bits and the rule; the
// recording that holds a moment.

#include "LinkageSimFixture.h"

#include "alarm/TelvAlarmRecords.h"
#include "core/AlarmTypeNames.h"

#include <gtest/gtest.h>

using linkagetest::Camera;
using linkagetest::LinkageSim;
using linkagetest::Option;
using linkagetest::Rule;

namespace {

// This is the alarm type as the notification carries it. Rules store an index instead, so the
// value goes through AlarmTypeToIndex wherever a rule is built.
constexpr int kPlateType = 205;

class TelvAlarmSim : public LinkageSim {
protected:
    // The plate server's first lane: a rule of device type 8 with the front dome.
    void LaneRule(int optionSwitches)
    {
        // The rule must agree with the alarm raised below in device "305", channel 0 and type.
        // Device type 8 is also required, as the table in TelvAlarmEntry shows.
        AlarmRelate rule = Rule(3, "305", 0, AlarmTypeToIndex(kPlateType), 8);
        rule.nparam2 = RELATE_SOUND_PROMPT;
        rule.cameras = {Camera(1, "102", 0, 1101, "3")};
        SetRules({rule});
        // Only the switches of the key 7 option vary between the tests, so the rule stays the same
        // and the bits alone decide whether the alarm enters the map.
        SetOptions({Option(7, optionSwitches)});
    }
    // The 807 reaches the dispatcher: its record is stored (and the centre has had its turn).
    void RaiseLaneAlarm()
    {
        Sim().InjectTelvAlarm("305", kPlateType, 0);
        // The injected alarm is handled while messages are pumped, so the helper waits for its
        // record. The record is stored even when the centre refuses the alarm, which makes this
        // wait usable for the negative test too.
        ASSERT_TRUE(testsupport::PumpUntil([this] { return centre->CountOpenAlarms("305", 0, kPlateType) == 1; }));
    }
};

TEST_F(TelvAlarmSim, AnAlarmWithItsOptionAndRuleEntersTheMapUncountedAndItsLinkageRuns)
{
    LaneRule(ALARM_SWITCH_VIDEO);
    RaiseLaneAlarm();
    ASSERT_EQ(centre->m_state.m_Alarms.size(), 1u);
    // This is a reference into the map and is read again after the pumping below, so the alarm
    // must stay in the map until its serial has been taken.
    const tagAlarmInfo& alarm = centre->m_state.m_Alarms.begin()->second;
    EXPECT_STREQ(alarm.deviceId, "305");
    EXPECT_EQ(alarm.channel, 0);
    EXPECT_EQ(alarm.type, kPlateType);
    EXPECT_EQ(alarm.category, 7);
    EXPECT_EQ(alarm.deviceClass, kAlarmClassTelv);
    EXPECT_EQ(alarm.state, 1);
    EXPECT_EQ(alarm.confirmed, 0);
    EXPECT_EQ(centre->PendingAlarmCount(), 0) << "a Telv alarm is not counted";

    // The engine links the dome (1536, 1545): the centre's linkage finds the stored alarm.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return !centre->m_state.m_Linkages.empty(); }));
    // The serial ties the three places together: the linkage entry, the stored alarm with its
    // linked flag, and the row on the linkage tab.
    const int serial = alarm.serial;
    EXPECT_EQ(centre->m_state.m_Linkages[0].serial, serial);
    EXPECT_EQ(centre->m_state.m_Alarms.at(serial).linked, 1);
    EXPECT_EQ(centre->m_state.m_FilterTab, kAlarmTabRelate);
    EXPECT_GE(centre->m_state.m_Rows.ItemOfSerial(serial), 0) << "listed on the linkage tab";
    EXPECT_EQ(centre->PendingAlarmCount(), 0);
}

TEST_F(TelvAlarmSim, AnAlarmWithoutTheVideoAndForwardingBitsStaysOutOfTheMap)
{
    LaneRule(ALARM_SWITCH_SOUND | ALARM_SWITCH_ASSISTANT);
    RaiseLaneAlarm();
    // An empty map means a refusal and not a late message, because RaiseLaneAlarm has already seen
    // the record.
    EXPECT_TRUE(centre->m_state.m_Alarms.empty());
    EXPECT_EQ(centre->m_state.m_Rows.Count(), 0);
}

TEST(TelvAlarmEntry, TheFirstKeySevenOptionNeedsItsVideoOrForwardingBitAndARuleOfTypeEight)
{
    const int index = AlarmTypeToIndex(kPlateType);
    // The cases reuse this one matching rule, so each refusal comes from the single thing that its
    // row changes.
    const AlarmRelateVector lane = {Rule(1, "305", 0, index, 8)};
    // The key 3 record is skipped, the first key 7 record decides, and a later key 7 record with
    // the video bit cannot rescue the alarm. Rules are searched differently: one for device "999"
    // in front does not hide the matching rule behind it.
    const struct {
        const char* what;
        AlarmGlobalVector globals;
        AlarmRelateVector rules;
        int channel, type;
        bool enters;
    } cases[] = {
        {"video bit", {Option(7, ALARM_SWITCH_VIDEO)}, lane, 0, kPlateType, true},
        {"forwarding bit", {Option(7, ALARM_SWITCH_OUTPUTS)}, lane, 0, kPlateType, true},
        {"neither bit", {Option(7, ALARM_SWITCH_SOUND | ALARM_SWITCH_ASSISTANT)}, lane, 0, kPlateType, false},
        {"only the first key-7 record counts",
         {Option(3, ALARM_SWITCH_VIDEO), Option(7, ALARM_SWITCH_SOUND), Option(7, ALARM_SWITCH_VIDEO)}, lane, 0,
         kPlateType, false},
        {"no key-7 record", {Option(3, ALARM_SWITCH_VIDEO)}, lane, 0, kPlateType, false},
        {"another channel", {Option(7, ALARM_SWITCH_VIDEO)}, lane, 1, kPlateType, false},
        {"another type", {Option(7, ALARM_SWITCH_VIDEO)}, lane, 0, 206, false},
        {"a rule of the server itself", {Option(7, ALARM_SWITCH_VIDEO)}, {Rule(1, "305", 0, index, 7)}, 0,
         kPlateType, false},
        {"another rule first", {Option(7, ALARM_SWITCH_VIDEO)}, {Rule(1, "999", 0, index, 8), lane[0]}, 0,
         kPlateType, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TelvAlarmEntersCentre(c.globals, c.rules, "305", c.channel, c.type), c.enters) << c.what;
}

TEST(RecordItemAtTime, TheFirstRecordThatHoldsTheMomentBothEndsIncluded)
{
    // The ranges 100 to 200 and 150 to 300 overlap on purpose. Moments 150 and 200 lie in both and
    // must give item 1, while 201 is left to item 2.
    auto item = [](int id, DWORD start, DWORD end) {
        PlaybackRecordItem i;
        i.itemId = id;
        i.record.startTime = start;
        i.record.endTime = end;
        return i;
    };
    // The last one lies above 2^31: its times are unsigned.
    const std::vector<PlaybackRecordItem> items = {item(1, 100, 200), item(2, 150, 300), item(3, 0x90000000u, 0xA0000000u)};
    // The moment is 64 bits wide, so it can go one past the unsigned end 0xA0000000 and also below
    // zero. Both must miss.
    const struct {
        std::int64_t t;
        int found;
    } cases[] = {{99, -1}, {100, 1}, {150, 1}, {200, 1}, {201, 2}, {300, 2}, {301, -1},
                 {std::int64_t(0x90000000u), 3}, {std::int64_t(0xA0000000u) + 1, -1}, {-5, -1}};
    for (const auto& c : cases) {
        PlaybackRecordItem out;
        // The value -7 belongs to no item. If it is still there after a miss, the search left the
        // output alone.
        out.itemId = -7;
        const int result = FindRecordItemAtTime(items, c.t, &out);
        // The result only tells found from not found: for 201 it is 1, while the item's id, 2,
        // comes back through the output.
        EXPECT_EQ(result, c.found < 0 ? -1 : 1) << c.t;
        EXPECT_EQ(out.itemId, c.found < 0 ? -7 : c.found) << c.t;
    }
    // With an empty list a null output is accepted, as there is nothing to write.
    EXPECT_EQ(FindRecordItemAtTime({}, 100, nullptr), -1);
}

}  // namespace
