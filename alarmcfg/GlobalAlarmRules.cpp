/*
 * Converts between stored alarm records and the dialog's form, and merges edited records into a
 * list, without touching a window or a file. A record becomes a form, the edited form becomes a
 * fresh record, and CompareGlobalRecord decides whether that record is new, equal or different
 * before CommitGlobalRecord changes the list. The list is keyed by alarmtype. Small helpers map
 * tabs to types and window counts to buttons.
 */
#include "alarmcfg/GlobalAlarmRules.h"

#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

// An index outside the table, such as -1 for no selection, gives type 3.
int GlobalAlarmTypeOfTab(int tab)
{
    return tab >= 0 && tab < int(kGlobalAlarmTabTypes.size()) ? kGlobalAlarmTabTypes[std::size_t(tab)] : 3;
}

// An unknown type lands on the first tab, so the result is a usable index in every case.
int GlobalAlarmTabOfType(int alarmType)
{
    auto it = std::find(kGlobalAlarmTabTypes.begin(), kGlobalAlarmTabTypes.end(), alarmType);
    return it == kGlobalAlarmTabTypes.end() ? 0 : int(it - kGlobalAlarmTabTypes.begin());
}

namespace {

// The fixed flag wins over the mode. A fixed 30 gives the text "30" and ALARM_MODE_FIX_SECOND;
// otherwise the seconds text stays at its default.
GlobalTimingForm TimingForm(bool on, const AlarmOptionTiming& t)
{
    GlobalTimingForm f;
    f.on = on;
    f.fixed = t.LastsFixedSeconds();
    if (f.fixed) {
        f.seconds = QString::number(t.modeOrSeconds);
        f.mode = ALARM_MODE_FIX_SECOND;
    } else {
        f.mode = t.LastsByMode() ? t.modeOrSeconds : ALARM_MODE_UNTIL_CONFIRM;
    }
    return f;
}

// Only adds flags and never clears one, so the target must be freshly made, as in
// GlobalRecordFromForm.
void TimingFromForm(const GlobalTimingForm& f, AlarmOptionTiming& t)
{
    t.modeOrSeconds = f.mode;
    if (!f.fixed) {
        t.flags |= ALARM_OPTION_BY_MODE;
        return;
    }
    if (!f.seconds.isEmpty()) {
        const int seconds = f.seconds.toInt();
        // 0 to 10000 is kept and anything else becomes 10: 10000 stays, 10001 and -5 turn into 10.
        // Text that is no number converts to 0.
        t.modeOrSeconds = seconds > 10000 || seconds < 0 ? 10 : seconds;
    }
    t.flags |= ALARM_OPTION_FIXED_SECONDS;
}

bool SameTiming(const AlarmOptionTiming& a, const AlarmOptionTiming& b)
{
    return a.flags == b.flags && a.modeOrSeconds == b.modeOrSeconds;
}

// Compares the screens regardless of their order, which presumes that a list names a screen once.
// Differences in alarms or nextwnd do not count.
bool SameTargets(const AlarmGlobal& stored, const AlarmGlobal& given)
{
    if (stored.tvs.size() != given.tvs.size())
        return false;
    return std::all_of(given.tvs.begin(), given.tvs.end(), [&](const AlarmGlobalTv& t) {
        return std::any_of(stored.tvs.begin(), stored.tvs.end(), [&](const AlarmGlobalTv& s) {
            return s.devid == t.devid && s.chlindex == t.chlindex && s.wndnum == t.wndnum;
        });
    });
}

}  // namespace

// Without a record the form keeps its defaults and only the e-map state is carried over from the
// caller.
GlobalAlarmForm GlobalFormFromRecord(const AlarmGlobal* record, bool emapBefore)
{
    GlobalAlarmForm form;
    if (!record) {
        form.emap = emapBefore;
        return form;
    }
    form.sound = TimingForm(record->nswitch & ALARM_SWITCH_SOUND, record->sound);
    if (record->sound.UsesSoundFile())
        form.soundFile = AnsiToWide(FieldBytes(record->sound.szParam10, sizeof record->sound.szParam10));
    form.video = TimingForm(record->nswitch & ALARM_SWITCH_VIDEO, record->video);
    form.assistant = TimingForm(record->nswitch & ALARM_SWITCH_ASSISTANT, record->assistant);
    form.linkedAlarms = record->nswitch & ALARM_SWITCH_LINKED_ALARMS;
    form.outputs = record->nswitch & ALARM_SWITCH_OUTPUTS;
    form.emap = record->nswitch & ALARM_SWITCH_EMAP;
    form.maxWindows = QString::number(record->nparam1);
    return form;
}

// Starts from an empty record, so a group that is off leaves no timing or sound file behind:
// switching it off and committing drops its former details.
AlarmGlobal GlobalRecordFromForm(int alarmType, const GlobalAlarmForm& form, bool soundFileOk)
{
    AlarmGlobal r;
    r.alarmtype = alarmType;
    if (form.sound.on) {
        r.nswitch |= ALARM_SWITCH_SOUND;
        if (!form.soundFile.isEmpty() && soundFileOk) {
            r.sound.flags |= ALARM_OPTION_SOUND_FILE;
            CopyTextToField(r.sound.szParam10, sizeof r.sound.szParam10, form.soundFile);
        }
        TimingFromForm(form.sound, r.sound);
    }
    if (form.video.on) {
        r.nswitch |= ALARM_SWITCH_VIDEO;
        TimingFromForm(form.video, r.video);
    }
    if (form.assistant.on) {
        r.nswitch |= ALARM_SWITCH_ASSISTANT;
        TimingFromForm(form.assistant, r.assistant);
    }
    if (form.linkedAlarms)
        r.nswitch |= ALARM_SWITCH_LINKED_ALARMS;
    if (form.outputs)
        r.nswitch |= ALARM_SWITCH_OUTPUTS;
    if (form.emap)
        r.nswitch |= ALARM_SWITCH_EMAP;
    if (!form.maxWindows.isEmpty())
        r.nparam1 = form.maxWindows.toInt();
    return r;
}

GlobalCompare CompareGlobalRecord(const AlarmGlobalVector& list, const AlarmGlobal& record)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const AlarmGlobal& g) { return g.alarmtype == record.alarmtype; });
    if (it == list.end())
        return GlobalCompare::New;
    const AlarmGlobal& s = *it;
    // The sound file field is compared over its full size, bytes behind the text included, whereas
    // szParam2 counts only up to its terminator. TV targets matter for the TV-wall record alone.
    const bool same = s.nswitch == record.nswitch && SameTiming(s.sound, record.sound) &&
                      std::memcmp(s.sound.szParam10, record.sound.szParam10, sizeof s.sound.szParam10) == 0 &&
                      SameTiming(s.video, record.video) && s.video.nparam10 == record.video.nparam10 &&
                      SameTiming(s.assistant, record.assistant) && s.assistant.nparam10 == record.assistant.nparam10 &&
                      s.nparam1 == record.nparam1 && s.nparam2 == record.nparam2 &&
                      std::strncmp(s.szParam2, record.szParam2, sizeof s.szParam2) == 0 &&
                      (record.alarmtype != ALARM_GLOBAL_TV_RECORD || SameTargets(s, record));
    return same ? GlobalCompare::Same : GlobalCompare::Different;
}

// Returns whether the list changed, which Commit uses to set m_bChanged. A differing record
// replaces all entries of its type and moves to the end, leaving one per type.
bool CommitGlobalRecord(AlarmGlobalVector& list, const AlarmGlobal& record)
{
    switch (CompareGlobalRecord(list, record)) {
    case GlobalCompare::Same: return false;
    case GlobalCompare::Different:
        list.erase(std::remove_if(list.begin(), list.end(), [&](const AlarmGlobal& g) { return g.alarmtype == record.alarmtype; }),
                   list.end());
        [[fallthrough]];
    case GlobalCompare::New: list.push_back(record); return true;
    }
    return false;
}

GlobalGroupEnable GlobalGroupState(const GlobalTimingForm& group)
{
    return {group.on, group.on && group.fixed};
}

// Takes the chosen screens and, where devid and chlindex match a stored one, brings over its
// alarms, which the picture's choice would otherwise lose.
AlarmGlobal GlobalTvRecordFromScreens(const std::vector<AlarmGlobalTv>& chosen, const AlarmGlobal* stored)
{
    AlarmGlobal record;
    record.alarmtype = ALARM_GLOBAL_TV_RECORD;
    record.tvs = chosen;
    if (!stored)
        return record;
    for (AlarmGlobalTv& tv : record.tvs) {
        for (const AlarmGlobalTv& old : stored->tvs) {
            if (old.devid != tv.devid || old.chlindex != tv.chlindex)
                continue;
            tv.alarms = old.alarms;
            // A nextwnd that had reached the old wndnum moves to the new one: 4 of 4 becomes 9
            // when wndnum is now 9, while 2 of 4 stays 2.
            tv.nextwnd = old.nextwnd >= old.wndnum ? tv.wndnum : old.nextwnd;
            break;
        }
    }
    return record;
}

// A count without a button gives -1, which SelectSplitButton takes as the sign to disable the row.
int DivisionButtonOfCount(int windows)
{
    static constexpr int kCounts[] = {1, 4, 9, 16, 25, 36};
    for (int i = 0; i < 6; ++i)
        if (kCounts[i] == windows)
            return i;
    return -1;
}
