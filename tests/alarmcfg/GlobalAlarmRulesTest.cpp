/*
 * Exercises the global alarm settings logic as plain function calls, with no window open. A form
 * is turned into a record, committed to the list and read back into a form, so the tests cover
 * both directions and the commit's report of whether anything changed. The TV wall targets take a
 * separate path: chosen screens are combined with the stored record, and comparison looks at the
 * resulting set of screens. Every test builds its own data, so their order does not matter.
 */
#include "alarmcfg/GlobalAlarmRules.h"

#include "alarmcfg/AlarmFileUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobalAlarmRules, TabsAndTheResetPage)
{
    // Tabs and alarm types are numbered differently, so neither may be used as the other: tab 0 is
    // type 3, while type 6 sits on tab 4.
    EXPECT_EQ(GlobalAlarmTypeOfTab(0), 3);
    EXPECT_EQ(GlobalAlarmTypeOfTab(5), 5);
    EXPECT_EQ(GlobalAlarmTypeOfTab(6), -1);  // "TvWall" after "Disconnect"
    EXPECT_EQ(GlobalAlarmTabOfType(6), 4);
    const GlobalAlarmForm reset = GlobalFormFromRecord(nullptr, true);
    EXPECT_FALSE(reset.sound.on);
    EXPECT_EQ(reset.sound.mode, ALARM_MODE_UNTIL_CONFIRM);
    EXPECT_EQ(reset.maxWindows, QStringLiteral("4"));
    EXPECT_TRUE(reset.emap);  // the e-map box keeps its state

    // Leaving an untouched page of a type without a record appends one with 4 windows.
    AlarmGlobalVector list;
    EXPECT_TRUE(CommitGlobalRecord(list, GlobalRecordFromForm(2, GlobalFormFromRecord(nullptr), false)));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].nparam1, 4);
    // The form is rebuilt from the stored record and converted back. The round trip has to give an
    // equal record, or merely visiting a page would count as a change.
    EXPECT_FALSE(CommitGlobalRecord(list, GlobalRecordFromForm(2, GlobalFormFromRecord(&list[0]), false)));
}

TEST(GlobalAlarmRules, SoundAndDuration)
{
    const struct {
        bool on;
        int mode;
        bool fixed;
        const char* seconds;
        const char* file;
        // One stored number carries either the mode or the seconds, and the flags tell which. Text
        // "30" is stored as 30, "20000" and "-5" both fall back to 10, and empty text gives 2.
        std::int32_t flags, value;
    } rows[] = {
        {true, ALARM_MODE_ALARM_TIME, false, "", "C:\\a.wma", ALARM_OPTION_BY_MODE, 1},
        {true, ALARM_MODE_ALARM_TIME, false, "", "C:\\a.Mp3", ALARM_OPTION_BY_MODE | ALARM_OPTION_SOUND_FILE, 1},
        {true, ALARM_MODE_FIX_SECOND, true, "20000", "", ALARM_OPTION_FIXED_SECONDS, 10},
        {true, ALARM_MODE_FIX_SECOND, true, "-5", "", ALARM_OPTION_FIXED_SECONDS, 10},
        {true, ALARM_MODE_FIX_SECOND, true, "", "", ALARM_OPTION_FIXED_SECONDS, 2},
        {true, ALARM_MODE_ALARM_TIME, true, "30", "", ALARM_OPTION_FIXED_SECONDS, 30},  // box ticked by hand
        {false, ALARM_MODE_FIX_SECOND, true, "30", "C:\\a.mp3", 0, 0},                   // group off: nothing
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.seconds) + " " + row.file);
        GlobalAlarmForm form;
        form.sound = {row.on, row.mode, row.fixed, QString::fromLatin1(row.seconds)};
        form.soundFile = QString::fromLatin1(row.file);
        // Whether the file is acceptable is decided outside the conversion and passed in. The .wma
        // path therefore leaves no sound file flag, while ".Mp3" passes despite its mixed case.
        const AlarmGlobal r = GlobalRecordFromForm(3, form, IsAlarmSoundFile(form.soundFile));
        EXPECT_EQ(r.sound.flags, row.flags);
        EXPECT_EQ(r.sound.modeOrSeconds, row.value);
        // The mask limits the check to the sound bit, so other switches in the record cannot
        // affect it.
        EXPECT_EQ(r.nswitch & ALARM_SWITCH_SOUND, row.on ? ALARM_SWITCH_SOUND : 0);
        // Shown again: only an accepted file comes back.
        const GlobalAlarmForm shown = GlobalFormFromRecord(&r);
        EXPECT_EQ(shown.soundFile.isEmpty(), !(row.flags & ALARM_OPTION_SOUND_FILE));
        EXPECT_EQ(shown.sound.fixed, (row.flags & ALARM_OPTION_FIXED_SECONDS) != 0);
    }
    EXPECT_EQ(GlobalGroupState({true, ALARM_MODE_ALARM_TIME, false, {}}).seconds, false);
    EXPECT_EQ(GlobalGroupState({true, ALARM_MODE_FIX_SECOND, true, {}}).seconds, true);
    EXPECT_EQ(GlobalGroupState({false, ALARM_MODE_FIX_SECOND, true, {}}).controls, false);
}

TEST(GlobalAlarmRules, ComparingAndTheTvWallTargets)
{
    AlarmGlobal tv;
    tv.alarmtype = ALARM_GLOBAL_TV_RECORD;
    tv.tvs = {{1, 0, 4, 0, {}}, {1, 1, 9, 0, {}}};
    AlarmGlobalVector list {tv};
    AlarmGlobal again = tv;
    // Only the order of the two screens changes here, and the records must still compare as the
    // same.
    std::swap(again.tvs[0], again.tvs[1]);
    EXPECT_EQ(CompareGlobalRecord(list, again), GlobalCompare::Same);
    // After the swap this is the screen that had 9 windows; a different division alone makes the
    // records differ.
    again.tvs[0].wndnum = 16;
    EXPECT_EQ(CompareGlobalRecord(list, again), GlobalCompare::Different);
    AlarmGlobal other;
    other.alarmtype = 3;
    // Puts another record behind the TV one, so that the move to the end can be observed.
    list.push_back(other);
    ASSERT_TRUE(CommitGlobalRecord(list, again));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.back().alarmtype, ALARM_GLOBAL_TV_RECORD);  // a different record moves to the end
}

TEST(GlobalAlarmRules, ChosenScreensKeepTheRunTimeStateOfStoredOnes)
{
    AlarmGlobal stored;
    stored.alarmtype = ALARM_GLOBAL_TV_RECORD;
    stored.tvs = {{2, 0, 4, 2, {{7, 1}}}, {2, 1, 4, 4, {}}, {4, 0, 9, 1, {}}};
    // Same server and output keep alarms and next window; a next window that reached its
    // division restarts at the new one; a new screen starts from nothing.
    const AlarmGlobal r = GlobalTvRecordFromScreens({{2, 0, 9, 0, {}}, {2, 1, 16, 0, {}}, {2, 3, 1, 0, {}}}, &stored);
    EXPECT_EQ(r.alarmtype, ALARM_GLOBAL_TV_RECORD);
    // Three screens were chosen; the stored screen {4, 0} was not among them and is dropped.
    ASSERT_EQ(r.tvs.size(), 3u);
    EXPECT_EQ(r.tvs[0].wndnum, 9);
    // The division grows from 4 to 9 and the stored next window 2 is still below it, so 2 is kept.
    EXPECT_EQ(r.tvs[0].nextwnd, 2);
    EXPECT_EQ(r.tvs[0].alarms, (std::map<std::int32_t, std::int32_t>{{7, 1}}));
    // The stored next window 4 had reached the old division of 4, so it becomes the new division,
    // 16.
    EXPECT_EQ(r.tvs[1].nextwnd, 16);
    EXPECT_EQ(r.tvs[2].nextwnd, 0);
    EXPECT_TRUE(GlobalTvRecordFromScreens({}, &stored).tvs.empty());
    EXPECT_EQ(GlobalTvRecordFromScreens({{2, 0, 4, 0, {}}}, nullptr).tvs.size(), 1u);
    const int counts[] = {1, 4, 9, 16, 25, 36};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(DivisionButtonOfCount(counts[i]), i);
    // Counts that match no button, such as 8, give -1 rather than the nearest division.
    EXPECT_EQ(DivisionButtonOfCount(-1), -1);
    EXPECT_EQ(DivisionButtonOfCount(8), -1);
}

}  // namespace
