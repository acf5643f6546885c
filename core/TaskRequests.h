#pragma once
// The six task and plan requests of the task and plan runner. The task requests also drive
// the scheduler's tours: stop ends them, pause and renew pause and resume them.

#include <QString>

class VideoRequestScheduler;

void OpenTask(const QString& name);
void StopTask(VideoRequestScheduler* scheduler, const QString& name);
void PauseTask(VideoRequestScheduler* scheduler, const QString& name);
void RenewTask(VideoRequestScheduler* scheduler, const QString& name);
void StartPlan(const QString& name);
void StopPlan(const QString& name);
