/*
 * Works out ids, names and row times for plans with functions that keep no state and act on the
 * caller's map. NewPlanName starts from the id that NextFreePlanId can supply. Row texts go
 * through CheckPlanRows before ApplyPlanRowTimes turns them into seconds, and CommitPlanEdits
 * settles the change marks and the current plan's name.
 */
#include "alarmcfg/AlarmPlanRules.h"

#include "platform/win/Text.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

int NextFreePlanId(const AlarmPlanMap& plans)
{
    // The last key is the highest, so a single id above 255 refuses a new plan even when lower ids
    // are free. Otherwise keys 0, 1 and 3 give 2.
    if (!plans.empty() && plans.rbegin()->first > 255)
        return -1;
    for (int id = 0; id <= 255; ++id)
        if (!plans.count(id))
            return id;
    return -1;
}

namespace {

bool PlanNameTaken(const AlarmPlanMap& plans, const QString& name, int exceptId)
{
    return std::any_of(plans.begin(), plans.end(),
                       [&](const auto& e) { return e.first != exceptId && e.second.Name() == name; });
}

}  // namespace

QString NewPlanName(const AlarmPlanMap& plans, int id, const QString& prefix)
{
    int number = id + 1;
    // For id 2 and prefix "Plan" the search starts at "Plan3"; if that is taken, the result is
    // "Plan4". The -1 exempts none of the ids 0 to 255.
    while (PlanNameTaken(plans, prefix + QString::number(number), -1))
        ++number;
    return prefix + QString::number(number);
}

PlanNameError CheckPlanName(const AlarmPlanMap& plans, int currentId, const QString& name)
{
    // The limit counts encoded bytes, not characters, so multi-byte text reaches it sooner; 31
    // bytes still pass.
    if (WideToAnsi(name).size() >= 32)
        return PlanNameError::TooLong;
    return PlanNameTaken(plans, name, currentId) ? PlanNameError::Exists : PlanNameError::None;
}

std::optional<HourMinute> ParseHourMinute(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    HourMinute t {m.captured(1).toInt(), m.captured(2).toInt()};
    // The pattern checks only the digit count, so 24:00 and 12:75 get this far and are refused
    // here, while 9:5 passes as 09:05.
    if (t.hour > 23 || t.minute > 59)
        return std::nullopt;
    return t;
}

std::int64_t PlanTimeOnDay(const HourMinute& time, const QDate& day)
{
    return QDateTime(day, QTime(time.hour, time.minute, 0), Qt::LocalTime).toSecsSinceEpoch();
}

QString PlanTimeText(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString(QStringLiteral("HH:mm"));
}

PlanRowsCheck CheckPlanRows(const std::vector<PlanRowTimes>& rows)
{
    for (int i = 0; i < int(rows.size()); ++i) {
        const auto start = ParseHourMinute(rows[i].start);
        const auto end = ParseHourMinute(rows[i].end);
        if (!start || !end)
            return {PlanRowError::BadTime, i};
        // Compared as minutes since midnight: 22:00 to 06:00 is 1320 against 360 and fails, as do
        // equal times.
        if (start->Minutes() >= end->Minutes())
            return {PlanRowError::EndNotAfterStart, i};
    }
    return {};
}

void ApplyPlanRowTimes(AlarmPlan& plan, const std::vector<PlanRowTimes>& rows, const QDate& day)
{
    for (int i = 0; i < int(rows.size()) && i < int(plan.rows.size()); ++i) {
        const auto start = ParseHourMinute(rows[i].start);
        const auto end = ParseHourMinute(rows[i].end);
        // A row with an unreadable time keeps both of its stored times.
        if (!start || !end)
            continue;
        plan.rows[i].start = PlanTimeOnDay(*start, day);
        plan.rows[i].end = PlanTimeOnDay(*end, day);
    }
}

QStringList CommitPlanEdits(AlarmPlanMap& plans, int currentId, const QString& name)
{
    QStringList deleted;
    for (auto it = plans.begin(); it != plans.end();) {
        if (it->second.change == ALARM_CHANGE_DELETED) {
            deleted << it->second.Name();
            // erase returns the following entry, so the step at the end of the loop must be
            // skipped.
            it = plans.erase(it);
            continue;
        }
        if (it->second.change == ALARM_CHANGE_EDITED)
            it->second.change = ALARM_CHANGE_STORED;
        ++it;
    }
    // Looked up after the walk, because the current plan may have been erased in it.
    auto current = plans.find(currentId);
    if (current != plans.end())
        current->second.SetName(name);
    return deleted;
}

unsigned PlanSaveRequest(int editMode)
{
    switch (editMode) {
    case 1: return 1018;
    case 2: return 1019;
    case 3: return 1020;
    default: return 0;
    }
}
