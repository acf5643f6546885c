#pragma once
// The decisions of the task and plan editors, the running-project panel and the import picker:
// name rules, proposed names, the task editor's channel rows, plan start times and the panel's
// and picker's layouts. Plain functions, tested without windows.

#include "model/MonitorScheme.h"
#include "platform/win/Geometry.h"
#include "platform/win/Controls.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class COrganizationStore;
struct UserRights;

// ---- names

enum class NameRefusal { None, Quote, Empty, TooLong, Exists };

struct NameCheck {
    NameRefusal refusal = NameRefusal::None;
    QString name;  // leading spaces removed
};

// The rules of a typed task or plan name, in order: leading spaces removed; a double quote,
// an empty name, 64 bytes or more in the ANSI code page, or a name the document has refused.
// `ownName` is the name the edited entry had (empty for a new one): keeping it is no clash.
NameCheck CheckSchemeName(const QString& text, const std::function<bool(const QByteArray&)>& exists,
                          const QString& ownName);
NameCheck CheckTaskName(const QString& text, const XMLMonitorScheme& document, const QString& ownName);
NameCheck CheckPlanName(const QString& text, const XMLMonitorScheme& document, const QString& ownName);
// The message of a refusal; empty for None.
const char* TaskNameRefusalKey(NameRefusal refusal);
const char* PlanNameRefusalKey(NameRefusal refusal);

// `prefix` followed by the first n = 1, 2, ... whose name (in the ANSI code page) is free.
QString ProposeSchemeName(const QString& prefix, const std::function<bool(const QByteArray&)>& exists);

// ---- the task editor's channel rows

constexpr int kTaskStopTimeDefault = 20;
constexpr int kTaskStopTimeMin = 10;
constexpr int kTaskStopTimeMax = 3600;
constexpr int kTaskWindowRowLimit = 100;
constexpr int kTaskLimit = 100;
constexpr int kPlanLimit = 100;
constexpr int kPlanRowLimit = 100;

// The divisions the editor offers, in order.
extern const int kTaskDivisions[11];

// One channel of one window of the task being edited.
struct TaskChannelRow {
    int window = 1;  // 1-based
    QString deviceName;
    QString channelName;
    int channelId = 0;
    int stopTime = kTaskStopTimeDefault;
    int stopPos = -1;  // 1..128, -1 none
    int stream = 0;    // 0 main stream
    int kind = 3;      // 3 channel, 2 "IPC" device
    bool operator==(const TaskChannelRow&) const = default;
};

// The list item data of a row: its kind, and its stream above it, so that the stream moves
// with the row and survives a commit.
DWORD_PTR TaskRowItemData(int kind, int stream);
int TaskRowKind(DWORD_PTR data);
int TaskRowStream(DWORD_PTR data);

// The names of a stored channel for the list: a channel's name and its device's title, an
// "IPC" device's title twice, else the id as text twice.
std::pair<QString, QString> TaskRowNames(COrganizationStore* store, std::uint32_t id, int kind);
// The rows of a stored task, window by window; preset positions outside 1..128 become -1.
std::vector<TaskChannelRow> TaskRowsFromTask(XMLTask& task, COrganizationStore* store);
// The rows of window w in table order.
std::vector<TaskChannelRow> RowsOfWindow(const std::vector<TaskChannelRow>& rows, int window);
// Replaces the rows of window w with `list` (appended at the end, in list order).
void CommitRowsOfWindow(std::vector<TaskChannelRow>& rows, int window, const std::vector<TaskChannelRow>& list);
// Empties windows 1..n of the task and adds each row of windows 1..n in table order; rows of
// windows above n are left out.
void WriteRowsToTask(const std::vector<TaskChannelRow>& rows, XMLTask& task, int n);
// Whether `adding` more rows fit into a window that holds `held` (at most 100).
bool WindowRowsFit(int held, int adding);

// The stop-position cell: "Nothing" (translated) for none.
QString StopPosText(int stopPos, const QString& nothing);
int StopPosFromText(const QString& text, const QString& nothing);

// What Up and Down do to the rows of a list: selected flags in, the row order and the new
// selection out. Up stops at a selected row 0, Down at a selected last row.
struct RowMove {
    std::vector<int> order;  // order[k] = the old index of the row now at k
    std::vector<bool> selected;
};
RowMove MoveSelectedRowsUp(const std::vector<bool>& selected);
RowMove MoveSelectedRowsDown(const std::vector<bool>& selected);
// The row to select after the selected rows were removed: the lowest removed position, or the
// last row when that is past the end; -1 when nothing remains or nothing was selected.
int RowAfterRemoval(const std::vector<bool>& selected);

// ---- plan rows

struct PlanTime {
    int hour = 0;
    int minute = 0;
};
// "HH:MM" (digits before and after the first ':'); false for a text that is no time of day
// (an hour above 23 or a minute above 59 included).
bool ParsePlanTime(const QString& text, PlanTime* time);
// The start time stored for a row: the local time of day on the local calendar day of `now`.
std::uint32_t PlanBeginTime(PlanTime time, std::int64_t now);
// A stored start time as the editor shows it ("%H:%M" of its local time).
QString PlanTimeText(std::uint32_t beginTime);

struct PlanRowText {
    QString task;
    QString time;
};
// The first pair i < j of rows with equal time texts: i, or -1.
int FirstEqualStartTime(const std::vector<PlanRowText>& rows);
// The first row whose time is no time of day, or -1.
int FirstInvalidStartTime(const std::vector<PlanRowText>& rows);
// The rows in order of their times, earliest first (the times must be valid).
void SortPlanRows(std::vector<PlanRowText>& rows);

// ---- the running-project panel

struct MonitorRow {
    QString text;  // "%d %s"
    DWORD_PTR itemData = 0;
    bool running = false;
};
// The rows of the tasks (first 34200) or the plans (first 34000) by ascending id, as the bar's
// menu lists them: at most 200; the running name ticks its row.
std::vector<MonitorRow> MonitorRowsFor(XMLMonitorScheme& document, bool plans, const QString& running);

struct MonitorLayout {
    CSize size;
    CRect buttons[5];  // Task, Plan, Pause, Import, Export
    CRect taskList;
    CRect planList;
    bool framed = false;  // Close and the title shown
};
MonitorLayout ComputeMonitorLayout(bool fullScreen, int height);

// Which of Task, Plan, Import and Export the panel enables.
struct MonitorButtonRights {
    bool task = false;
    bool plan = false;
    bool importExport = false;
    bool marks = false;  // the run marks react
};
MonitorButtonRights MonitorRightsFor(const UserRights& rights, bool admin);

// ---- the import picker

struct PickerLayout {
    CRect missionHeading;  // empty when hidden
    CRect projectHeading;  // empty when hidden
    std::vector<CRect> taskBoxes;
    std::vector<CRect> planBoxes;
    CRect ok;
    CSize client;
};
constexpr int kPickerWidth = 598;
constexpr UINT kPickerFirstTaskId = 4746;
constexpr UINT kPickerFirstPlanId = 4846;
PickerLayout ComputePickerLayout(int tasks, int plans, CSize heading, CSize ok);
// The ids of the items of a picker: whether each item's box is enabled (an id that repeats an
// earlier item's id is shown, disabled, since the merge finds items by id).
std::vector<bool> PickerBoxesEnabled(const std::vector<int>& ids);
