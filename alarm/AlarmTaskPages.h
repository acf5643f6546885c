#pragma once
// The left side of the alarm centre: the three stacked sections (device tree, alarm tasks,
// alarm plans) under their bars, and what a check cell of the task list asks for. Plain
// rules; CAlarmDlg (AlarmTaskPages.cpp) places the controls and runs the steps.

#include "alarmcfg/AlarmTask.h"
#include "platform/win/Geometry.h"

#include <vector>

// Left pages: 0 and 1 the device page (two modes), 2 the task list, 3 the plan list.
constexpr int kLeftPageDevices = 0;
constexpr int kLeftPageDevicesAlt = 1;
constexpr int kLeftPageTasks = 2;
constexpr int kLeftPagePlans = 3;

// Bars and tabs of the left side (skin rows of the alarm centre's button table).
constexpr UINT ID_ALARM_BAR_DEVICES = 1199;
constexpr UINT ID_ALARM_BAR_DEVICES_ALT = 1200;
constexpr UINT ID_ALARM_BAR_TASKS = 1201;
constexpr UINT ID_ALARM_BAR_PLANS = 1202;
constexpr UINT ID_ALARM_KIND_DEVICES = 1197;
constexpr UINT ID_ALARM_KIND_HOSTS = 1198;
constexpr UINT ID_ALARM_KIND_TELV = 5071;
constexpr UINT ID_ALARM_PAGE_TOGGLE = 5376;

// Where each section control goes for a page, X being the layout's extra height of the panels.
struct PanelSectionPlaces {
    CRect deviceBar;  // 1199
    CRect taskBar;    // 1201
    CRect planBar;    // 1202
    CRect kindTabs[3];  // 1197, 1198, 5071
    CRect tree;       // 1094
    CRect lists;      // 1093 and 1096
};
PanelSectionPlaces PanelSectionRects(int page, int extraX);

// One thing a check cell of the task list asks for, in order: an engine command, or the
// operation log 1016 "Start config" of the task.
struct TaskCellStep {
    enum Kind { EngineCommand, StartLog } kind = EngineCommand;
    int code = 0;
    int p1 = 0;
    int p2 = 0;
};

// The check of (task, column) set to `state` over the copies; rowTaskIds are the list's rows
// in order. Column 1 is the show flag (command 6), column 2 running: cleared, command 4 for
// the task; set, its show flag on and the start log; then command 8 (id, show) for every row
// whose task runs. A task missing from the copies, or another column, asks for nothing.
std::vector<TaskCellStep> ApplyTaskCellCheck(AlarmTaskMap& tasks, const std::vector<int>& rowTaskIds, int taskId,
                                             int column, int state);
