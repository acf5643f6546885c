#pragma once
// The decisions of the global alarm options: a page's controls as a plain form, the form
// from a record and a record from the form, the comparison with the working list and the
// commit into it. No window needed.

#include "alarmcfg/AlarmGlobal.h"

#include <QString>

#include <array>

// The option tabs in order: Detect, Cover, Lose, External, Host, Disconnect, then "TvWall".
inline constexpr std::array<int, 7> kGlobalAlarmTabTypes = {3, 2, 1, 4, 6, 5, ALARM_GLOBAL_TV_RECORD};
// The alarmtype of a tab index; 3 outside the tabs.
int GlobalAlarmTypeOfTab(int tab);
int GlobalAlarmTabOfType(int alarmType);

// One timed group (sound, video, assistant) as its controls show it.
struct GlobalTimingForm {
    bool on = false;
    int mode = ALARM_MODE_UNTIL_CONFIRM;  // the combo's item data
    bool fixed = false;                   // the fixed-seconds box
    QString seconds;                      // the seconds entry
};

struct GlobalAlarmForm {
    GlobalTimingForm sound;
    QString soundFile;
    GlobalTimingForm video;
    GlobalTimingForm assistant;
    bool linkedAlarms = false;
    bool outputs = false;
    bool emap = false;
    QString maxWindows = QStringLiteral("4");
};

// The page of a record; a type without a record shows the reset page (`emap` kept).
GlobalAlarmForm GlobalFormFromRecord(const AlarmGlobal* record, bool emapBefore = false);
// The record a page gives; `soundFileOk` tells whether the sound file is accepted.
AlarmGlobal GlobalRecordFromForm(int alarmType, const GlobalAlarmForm& form, bool soundFileOk);

enum class GlobalCompare { Same = 0, Different = 1, New = 2 };
GlobalCompare CompareGlobalRecord(const AlarmGlobalVector& list, const AlarmGlobal& record);
// Takes a new or different record into the list (a different one moves to the end); true
// when the list changed.
bool CommitGlobalRecord(AlarmGlobalVector& list, const AlarmGlobal& record);

// The enabled state of a group's controls: everything follows the group's box, the seconds
// entry also needs the fixed box.
struct GlobalGroupEnable {
    bool controls;
    bool seconds;
};
GlobalGroupEnable GlobalGroupState(const GlobalTimingForm& group);

// The TV-wall record (alarmtype -1) of the chosen screens. A screen the stored record already
// holds (same server and output) keeps its run-time state: its alarms, and its next window,
// which restarts at the new division when it had reached the stored one.
AlarmGlobal GlobalTvRecordFromScreens(const std::vector<AlarmGlobalTv>& chosen, const AlarmGlobal* stored);
// The index (0..5) of a division button for a window count of 1, 4, 9, 16, 25 or 36; -1 for
// any other count.
int DivisionButtonOfCount(int windows);
