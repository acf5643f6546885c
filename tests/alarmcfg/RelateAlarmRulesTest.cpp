// The linkage rule editor's decisions without a window: free types, the picker's boxes, the
// alarm centre's types, the merge on saving and the switches.
#include "alarmcfg/RelateAlarmRules.h"

#include "platform/win/Text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Sets just the fields that identify a rule; a test that needs switches sets nparam2 on the
// result.
AlarmRelate Rule(int id, const char* devid, int channel, int devtype, int alarmtype)
{
    AlarmRelate r;
    r.id = id;
    CopyTextToField(r.devid, sizeof r.devid, QByteArray(devid));
    r.chlindex = channel;
    r.devtype = devtype;
    r.alarmtype = alarmtype;
    return r;
}

// Keys each rule by its own id, so the order of the arguments is lost and a repeated id would
// overwrite the earlier rule.
RelateRuleMap Map(std::initializer_list<AlarmRelate> rules)
{
    RelateRuleMap map;
    for (const AlarmRelate& r : rules)
        map[r.id] = r;
    return map;
}

TEST(RelateAlarmRules, FreeTypesAndThePickerBoxesOfEachSourceKind)
{
    // An "IPC" device with Detect and Lose rules; a rule of another source must not count.
    const RelateRuleMap rules = Map({Rule(1, "103", 0, 2, 3), Rule(2, "103", 0, 2, 1), Rule(3, "104", 0, 2, 2),
                                     Rule(4, "101", 0, 4, 4), Rule(5, "103", 0, 3, 2)});
    RelateExistingTypes existing;
    ASSERT_TRUE(CollectExistingTypes(rules, "103", 0, RELATE_SRC_IPC, existing));
    // Types 3 and 1 of device 103 fill slots 0 and 2. Slot 1 stays 0 although two rules have type
    // 2: one belongs to device 104, the other to devtype 3.
    EXPECT_EQ(existing, (RelateExistingTypes {1, 0, 1, 0, 0}));
    RelatePickerState s = PrepareRelatePicker(RELATE_SRC_IPC, existing);
    EXPECT_EQ(s.checked, (std::array<int, 6> {1, 0, 1, 0, 0, 0}));
    // A box is free when the source kind offers it and no rule has taken it. The last two slots
    // are 0 in both arrays because this kind does not offer them.
    EXPECT_EQ(s.free, (std::array<int, 6> {0, 1, 0, 1, 0, 0}));
    EXPECT_TRUE(s.disconnectShown);

    // A device channel offers no Disconnect.
    ASSERT_TRUE(CollectExistingTypes(rules, "101", 2, RELATE_SRC_CHANNEL, existing));
    s = PrepareRelatePicker(RELATE_SRC_CHANNEL, existing);
    EXPECT_FALSE(s.disconnectShown);
    // The same variable held two taken types before, so these three free boxes also show that
    // collecting clears earlier results.
    EXPECT_EQ(s.free, (std::array<int, 6> {1, 1, 1, 0, 0, 0}));

    // An alarm input with its rule has nothing left; a zone maps type 4 to the Host box.
    EXPECT_FALSE(CollectExistingTypes(rules, "101", 0, RELATE_SRC_INPUT, existing));
    // Reuses what the failed call above collected: a false return means nothing is left to add,
    // but the taken types are still filled in.
    s = PrepareRelatePicker(RELATE_SRC_ZONE, existing);
    EXPECT_EQ(s.checked[PICK_HOST], 1);
    EXPECT_EQ(s.free[PICK_HOST], 0);
    // Unknown kinds have nothing.
    EXPECT_FALSE(CollectExistingTypes(rules, "101", 0, 9, existing));
}

TEST(RelateAlarmRules, AlarmCentreTypesMarkOneBox)
{
    // The box depends on both the source kind and the centre's type, the rule type on the centre's
    // type alone. Centre type 7 thus always becomes rule type 5, yet marks no box for a channel,
    // which has no Disconnect box.
    const struct {
        int devtype, centreType, box, ruleType;
    } cases[] = {
        {RELATE_SRC_IPC, 3, PICK_DETECT, 3},     {RELATE_SRC_IPC, 1, PICK_LOSE, 1},
        {RELATE_SRC_IPC, 4, PICK_COVER, 2},      {RELATE_SRC_IPC, 7, PICK_DISCONNECT, 5},
        {RELATE_SRC_CHANNEL, 7, -1, 5},          {RELATE_SRC_CHANNEL, 3, PICK_DETECT, 3},
        {RELATE_SRC_DEVICE, 2, PICK_DISCONNECT, 4}, {RELATE_SRC_INPUT, 2, PICK_EXTERNAL, 4},
        {RELATE_SRC_ZONE, 8, PICK_HOST, 0},      {9, 3, -1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "devtype " << c.devtype << " type " << c.centreType);
        // A fresh state for each row keeps earlier marks out of the count of picked boxes.
        RelatePickerState s;
        EXPECT_EQ(MarkPickerAlarmType(s, c.devtype, c.centreType), c.box);
        EXPECT_EQ(CentreAlarmToRuleType(c.centreType), c.ruleType);
        if (c.box >= 0) {
            EXPECT_EQ(PickedBoxes(s), std::vector<int> {c.box});
        }
    }
    EXPECT_EQ(PickerIndexToRuleType(4), 4);
    // The picker has six boxes, indices 0 to 5, so 6 is out of range.
    EXPECT_EQ(PickerIndexToRuleType(6), -1);
    // Telv codes: 7 is the disconnection, 100 and up their dense index.
    EXPECT_EQ(TelvCodeToRuleType(7), 5);
    EXPECT_EQ(TelvCodeToRuleType(100), 7);
    // The codes have gaps, so the type is not found by subtracting 100: code 100 is the first
    // type, 7, but 205 is only 21. A code with no match, such as 3, gives 0.
    EXPECT_EQ(TelvCodeToRuleType(205), 21);
    EXPECT_EQ(TelvCodeToRuleType(3), 0);
}

TEST(RelateAlarmRules, TelvFlagsAndRuleLookup)
{
    const RelateRuleMap rules = Map({Rule(4, "305", 1, 8, 5), Rule(2, "305", 1, 8, 8), Rule(3, "305", 2, 8, 7)});
    // Left uninitialised, so the zero expected at index 1 relies on the call clearing the flags
    // itself. Index 0 is the disconnection, and from there index n stands for type 6 + n.
    BYTE flags[kRelateTelvFlagCount];
    ASSERT_TRUE(CollectExistingTelvTypes(rules, "305", 1, flags));
    EXPECT_EQ(flags[0], 1);  // Disconnect
    EXPECT_EQ(flags[1], 0);  // type 7 is on channel 2 only
    EXPECT_EQ(flags[2], 1);  // type 8
    EXPECT_EQ(FindRuleId(rules, "305", 1, 8, 5), 4);
    // Device, channel and type all match rule 4 here; the devtype alone rules it out.
    EXPECT_EQ(FindRuleId(rules, "305", 1, 7, 5), -1);
    // "30" is only the beginning of "305", so identifiers must be compared whole.
    EXPECT_EQ(FindRuleId(rules, "30", 1, 8, 5), -1);
}

TEST(RelateAlarmRules, SavingMergesEqualRulesKeepingTheLowerId)
{
    AlarmRelate low = Rule(3, "101", 2, 3, 3);
    low.nparam2 = RELATE_SOUND_PROMPT;
    AlarmRelate high = Rule(9, "101", 2, 3, 3);
    high.nparam2 = RELATE_EMAP;
    // Rules 3 and 9 agree in device, channel, devtype and alarm type, so they merge; rule 5
    // differs in type and rule 7 in channel.
    const AlarmRelateVector merged =
        MergeRelateRules(Map({high, Rule(5, "101", 2, 3, 2), low, Rule(7, "101", 3, 3, 3)}));
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].id, 3);
    // The switches are not combined: the e-map bit of rule 9 goes away with it.
    EXPECT_EQ(merged[0].nparam2, RELATE_SOUND_PROMPT);
    EXPECT_EQ(merged[1].id, 5);
    EXPECT_EQ(merged[2].id, 7);
}

TEST(RelateAlarmRules, SwitchesKeepHigherBitsAndScreensKeepTheirNextWindow)
{
    // The four switch bits are rewritten from the arguments, so the e-map bit is cleared, while
    // 0x30 lies above them and survives.
    EXPECT_EQ(RelateSwitchBits(0x30 | RELATE_EMAP, true, true, false, false), 0x30 | RELATE_SOUND_PROMPT | RELATE_TV_WALL);
    EXPECT_EQ(RelateSwitchBits(0xF, false, false, true, false), RELATE_ALARM_PAGE);
    // The first list is the stored one, the second the new choice, which decides what remains. {2,
    // 0} takes over its next window 5, {4, 1} is new and starts at 0, and {2, 1} is dropped.
    const std::vector<AlarmRelateTv> merged = MergeTvTargets({{2, 1, 3}, {2, 0, 5}}, {{2, 0, 0}, {4, 1, 0}});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].nextwnd, 5);
    EXPECT_EQ(merged[1].nextwnd, 0);
}

}  // namespace
