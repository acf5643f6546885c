#pragma once
// The monitor state: what the grid windows show when the program quits, written into the
// monitor-state document, and read back after the next login so the same channels reopen in
// the same windows.

#include "platform/logicapi/WindowChannelInfo.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class COrganizationStore;
class XMLConfig;
class XMLMonitorScheme;

// One saved channel of a window, as the document holds it.
struct SavedChannel {
    std::uint32_t id = 0;
    std::int32_t subStream = 0;
    std::uint32_t timeSpan = 10;
    std::uint32_t presetPos = 0xFFFFFFFFu;  // -1: none
    char deviceId[32] = {};
    std::int32_t no = 0;
    std::int32_t devType = 0;
};

// What the loader keeps for the restore: the division, the first window and the channels of
// each window number in document order. Emptied by the restore that used it.
struct SavedMonitorState {
    int division = 0;
    int firstWindow = -1;
    std::map<int, std::vector<SavedChannel>> windows;
};

// The configuration's name, kind (1 task, 2 plan, 0 none) and id: the running task when the
// scheme holds it, else (with no running task) the running plan when the scheme holds it,
// else "MonitorState".
struct MonitorConfigChoice {
    QString name;
    int kind = 0;
    int id = 0;
};
MonitorConfigChoice ChooseMonitorConfig(XMLMonitorScheme& plans, const QString& runningTask, const QString& runningPlan);

// The saved entry of a window's stream: only the operator's active streams of a device (and,
// for a device that is not an "IPC", a channel) the store knows.
bool MonitorChannelOf(COrganizationStore& store, const tagWindowChannelInfo& stream, SavedChannel* channel);

// The restore's copy of a configuration (at most 64 windows).
SavedMonitorState ReadSavedMonitorState(XMLConfig& config);

// The division picker's command that ends a restore: 4718..4727 for 4 .. 36 windows, 4717 for
// any other count.
UINT RestoreDivisionCommand(int division);
