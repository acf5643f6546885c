#pragma once
// The decisions of the alarm plan editor: ids and names of new plans, the name check, the
// times of the rows, the commit of a save and its requests. No window needed.

#include "alarmcfg/AlarmTask.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

int NextFreePlanId(const AlarmPlanMap& plans);
QString NewPlanName(const AlarmPlanMap& plans, int id, const QString& prefix);

enum class PlanNameError { None, TooLong, Exists };
// 32 or more ANSI bytes too long; the exact name of a plan other than `currentId` exists.
PlanNameError CheckPlanName(const AlarmPlanMap& plans, int currentId, const QString& name);

struct HourMinute {
    int hour = 0;
    int minute = 0;
    int Minutes() const { return hour * 60 + minute; }
};
// "H:M" with hour 0..23 and minute 0..59 in decimal digits; none for anything else.
std::optional<HourMinute> ParseHourMinute(const QString& text);
// A time of day as seconds since 1970 of that hour and minute on `day` (local time).
std::int64_t PlanTimeOnDay(const HourMinute& time, const QDate& day);
// A stored time as "HH:MM" local time.
QString PlanTimeText(std::int64_t seconds);

struct PlanRowTimes {
    QString start;
    QString end;
};
enum class PlanRowError { None, BadTime, EndNotAfterStart };
struct PlanRowsCheck {
    PlanRowError error = PlanRowError::None;
    int row = -1;  // the first row that failed
};
// Every row is checked before any is committed: each time must be a time of day and the end
// later than the start (a row across midnight is refused).
PlanRowsCheck CheckPlanRows(const std::vector<PlanRowTimes>& rows);
// The checked rows' times into the plan's rows, on `day`.
void ApplyPlanRowTimes(AlarmPlan& plan, const std::vector<PlanRowTimes>& rows, const QDate& day);

// Save's walk: edited plans become stored, deleted ones leave (their names returned); the
// current plan, when still there, takes `name`.
QStringList CommitPlanEdits(AlarmPlanMap& plans, int currentId, const QString& name);
// The operation-log request of a plan save by edit mode: 1018 new, 1019 modify, 1020 delete; 0 none.
unsigned PlanSaveRequest(int editMode);
