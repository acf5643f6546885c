#include "alarmcfg/AlarmTask.h"

#include "alarmcfg/AlarmText.h"

#include <QDateTime>

namespace {

std::int64_t LocalTime2008(int hour, int minute, int second)
{
    return QDateTime(QDate(2008, 1, 1), QTime(hour, minute, second), Qt::LocalTime).toSecsSinceEpoch();
}

}  // namespace

std::int64_t DefaultAlarmTaskStart() { return LocalTime2008(0, 0, 0); }

std::int64_t DefaultAlarmTaskEnd() { return LocalTime2008(23, 59, 0); }

AlarmTask::AlarmTask() : start(DefaultAlarmTaskStart()), end(DefaultAlarmTaskEnd()) {}

QString AlarmTask::Name() const { return AlarmName(name); }

void AlarmTask::SetName(const QString& text) { SetAlarmName(name, text); }

QString AlarmPlan::Name() const { return AlarmName(name); }

void AlarmPlan::SetName(const QString& text) { SetAlarmName(name, text); }
