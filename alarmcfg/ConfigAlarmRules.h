#pragma once
// The decisions of the alarm task editor: ids and names of new tasks, the name check, the
// commit of a save, and the small operations on a task's channel entries. No window needed.

#include "alarmcfg/AlarmTask.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

constexpr int kMaxAlarmTaskId = 255;
constexpr int kMaxAlarmTaskNameBytes = 31;  // ANSI bytes, terminator not counted

// The smallest id 0..255 no task uses; -1 when all are used or a task has an id above 255.
int NextFreeTaskId(const AlarmTaskMap& tasks);
// `prefix` followed by id + 1, counted up while another task has exactly that name.
QString NewTaskName(const AlarmTaskMap& tasks, int id, const QString& prefix);

enum class TaskNameError { None, TooLong, Exists };
// A name of 32 or more ANSI bytes is too long; the exact name of a task other than
// `currentId` exists.
TaskNameError CheckTaskName(const AlarmTaskMap& tasks, int currentId, const QString& name);

// Save's walk over the copy: edited tasks become stored, deleted ones leave the copy (their
// names are returned in id order); the current task, when still there, takes `name`.
QStringList CommitTaskEdits(AlarmTaskMap& tasks, int currentId, const QString& name);
// The operation-log request of a save by edit mode: 1013 new, 1014 modify, 1015 delete; 0 none.
unsigned TaskSaveRequest(int editMode);

// ---- channel entries of one task
bool RemoveAlarmParamById(AlarmTask& task, int id);
bool HasAlarmParam(const AlarmTask& task, const char* devid, int chlindex, int devtype);
void UpdateAlarmParamById(AlarmTask& task, int id, const tagAlarmParam& values);
int FindAlarmParamById(const AlarmTask& task, int id, tagAlarmParam* out);
// A check cell's column (3 Detect, 4 Lose, 5 Cover, 6 External) as its alarmtype bit; 0 other.
std::uint32_t AlarmBitOfColumn(int column);
// The entry with the bit of `column` set to `on`; unchanged for other columns.
tagAlarmParam WithColumnFlag(tagAlarmParam entry, int column, bool on);
// How many of the Telv flags are on (the text of a Telv row's button).
int CountTelvTypes(const tagAlarmParam& entry);

// The rows to select after removing rows: the last removed index, or the row before it when
// that index is now past the end; -1 when no rows remain or none was removed.
int RowToSelectAfterRemoval(int lastRemovedIndex, int rowsLeft);

// A new entry of a source: video sources (devtype 2, 3) arm motion and may arm loss and cover;
// alarm inputs, hosts and Telv channels arm and may arm only the external alarm.
tagAlarmParam MakeAlarmParam(int devtype, const QByteArray& devid, int chlindex, const QString& devname,
                             const QString& chlname);

class CFLXmlNode;

// The sources of a tree node as new entries, skipping those the task holds; `allocId` gives
// each its id (-1: none left, which drops the list being gathered and ends the node). A
// department gives its sub-departments', devices', alarm hosts' and Telv servers' sources in
// turn; a device its channels by number, then its flagged alarm inputs (`CanAlarmInput`) by
// number ("IPC": itself).
std::vector<tagAlarmParam> CollectTaskChannels(CFLXmlNode* node, const AlarmTask& task,
                                               const std::function<int()>& allocId);
