#pragma once
// The used-id tables from which new task-channel, rule and linked-camera ids are drawn. One
// of each per process, shared by the engine, the file objects and the editors; every access
// goes through one lock, so two threads never hand out the same id.

#include "alarmcfg/AlarmRelate.h"
#include "alarmcfg/AlarmTask.h"

#include <cstddef>
#include <mutex>
#include <vector>

class CAlarmIdTable {
public:
    explicit CAlarmIdTable(std::size_t entries);
    CAlarmIdTable(const CAlarmIdTable&) = delete;
    CAlarmIdTable& operator=(const CAlarmIdTable&) = delete;

    int LastId() const { return int(m_used.size()) - 1; }
    bool IsUsed(int id) const;
    // The lowest free id from 1, marked used; -1 when every id is taken.
    int Alloc();
    void Clear();
    void Mark(int id);  // ids outside 1..LastId() are ignored
    // Clears the table and marks the given ids, in one step.
    void Replace(const std::vector<int>& ids);

private:
    bool InRange(int id) const { return id >= 1 && id < int(m_used.size()); }
    std::vector<bool> m_used;  // entry 0 is never used
};

CAlarmIdTable& TaskChannelIdTable();   // tagAlarmParam ids 1..9999
CAlarmIdTable& RelationIdTable();      // AlarmRelate ids 1..1999
CAlarmIdTable& LinkedCameraIdTable();  // AlarmRelateChannel ids 1..9999

int AllocTaskChannelId();
int AllocRelationId();
int AllocLinkedCameraId();

// Rebuilds the task-channel table from every channel of every task.
void RebuildTaskChannelIds(const AlarmTaskMap& tasks);
// Rebuilds the rule and linked-camera tables from every rule and its cameras.
void RebuildRelationIds(const AlarmRelateVector& relations);
// Replaces both tables of the linkage rules in one step.
void ReplaceRelationIds(const std::vector<int>& rules, const std::vector<int>& cameras);
