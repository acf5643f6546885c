/*
 * Builds alarm tasks with their default window and keeps the device-tree task apart from the
 * editable ones: EditableAlarmTasks hands out a copy without it, and ReplaceEditableAlarmTasks
 * puts an edited set back around the one the target holds.
 */
#include "alarmcfg/AlarmTask.h"

#include "alarmcfg/AlarmText.h"

#include <QDateTime>

#include <iterator>

namespace {

// Qt::LocalTime makes the result depend on the machine's time zone: the same wall-clock time gives
// other seconds elsewhere.
std::int64_t LocalTime2008(int hour, int minute, int second)
{
    return QDateTime(QDate(2008, 1, 1), QTime(hour, minute, second), Qt::LocalTime).toSecsSinceEpoch();
}

}  // namespace

std::int64_t DefaultAlarmTaskStart() { return LocalTime2008(0, 0, 0); }

std::int64_t DefaultAlarmTaskEnd() { return LocalTime2008(23, 59, 0); }

// A new task runs all day by default; everything else starts zero.
AlarmTask::AlarmTask() : start(DefaultAlarmTaskStart()), end(DefaultAlarmTaskEnd()) {}

QString AlarmTask::Name() const { return AlarmName(name); }

void AlarmTask::SetName(const QString& text) { SetAlarmName(name, text); }

QString AlarmPlan::Name() const { return AlarmName(name); }

void AlarmPlan::SetName(const QString& text) { SetAlarmName(name, text); }

AlarmTask MakeAlarmTreeTask()
{
    AlarmTask task;
    task.id = ALARM_TREE_TASK_ID;
    task.SetName(QString::fromLatin1(ALARM_TREE_TASK_NAME));
    task.change = ALARM_CHANGE_STORED;
    task.used = 1;
    return task;
}

AlarmTaskMap EditableAlarmTasks(const AlarmTaskMap& tasks)
{
    AlarmTaskMap out = tasks;
    out.erase(ALARM_TREE_TASK_ID);
    return out;
}

void ReplaceEditableAlarmTasks(AlarmTaskMap& target, const AlarmTaskMap& given)
{
    // erase returns the next iterator, so the walk survives removals. Target ids 3 and 1000 with
    // given ids 8 and 1000 end as 8 and the target's own 1000.
    for (auto it = target.begin(); it != target.end();)
        it = it->first == ALARM_TREE_TASK_ID ? std::next(it) : target.erase(it);
    for (const auto& [id, task] : given) {
        if (id != ALARM_TREE_TASK_ID)
            target[id] = task;
    }
}
