/*
 * Keeps track of which ids are taken and draws new ones from the lowest gap. The rebuild functions
 * collect the ids found in tasks or rules and replace a table's whole content with them, after
 * which the Alloc functions continue around those ids. All marking and searching happens under one
 * shared lock.
 */
#include "alarmcfg/AlarmIdTable.h"

namespace {

// One lock for the three tables: a rebuild of the rule and camera tables is one step too.
std::recursive_mutex& IdTableLock()
{
    // The mutex is recursive because ReplaceRelationIds() holds it while each Replace() call locks
    // it again; a plain mutex would block there.
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

// The count includes the unused entry 0, so 10000 entries give the ids 1 to 9999. The size never
// changes later, which lets LastId() read it without the lock.
CAlarmIdTable::CAlarmIdTable(std::size_t entries) : m_used(entries, false) {}

bool CAlarmIdTable::IsUsed(int id) const
{
    std::lock_guard<std::recursive_mutex> guard(IdTableLock());
    return InRange(id) && m_used[std::size_t(id)];
}

int CAlarmIdTable::Alloc()
{
    std::lock_guard<std::recursive_mutex> guard(IdTableLock());
    // With 1, 2 and 4 taken, this returns 3. Finding and marking happen under the same lock, so no
    // other thread can draw the id in between.
    for (std::size_t id = 1; id < m_used.size(); ++id) {
        if (!m_used[id]) {
            m_used[id] = true;
            return int(id);
        }
    }
    return -1;
}

void CAlarmIdTable::Clear()
{
    std::lock_guard<std::recursive_mutex> guard(IdTableLock());
    m_used.assign(m_used.size(), false);
}

void CAlarmIdTable::Mark(int id)
{
    std::lock_guard<std::recursive_mutex> guard(IdTableLock());
    if (InRange(id))
        m_used[std::size_t(id)] = true;
}

void CAlarmIdTable::Replace(const std::vector<int>& ids)
{
    std::lock_guard<std::recursive_mutex> guard(IdTableLock());
    // Ids missing from the list become free again, so the caller must pass every id still in use.
    // Duplicates just mark the same entry twice.
    m_used.assign(m_used.size(), false);
    for (int id : ids) {
        if (InRange(id))
            m_used[std::size_t(id)] = true;
    }
}

CAlarmIdTable& TaskChannelIdTable()
{
    static CAlarmIdTable table(10000);
    return table;
}

CAlarmIdTable& RelationIdTable()
{
    static CAlarmIdTable table(2000);
    return table;
}

CAlarmIdTable& LinkedCameraIdTable()
{
    static CAlarmIdTable table(10000);
    return table;
}

int AllocTaskChannelId() { return TaskChannelIdTable().Alloc(); }

int AllocRelationId() { return RelationIdTable().Alloc(); }

int AllocLinkedCameraId() { return LinkedCameraIdTable().Alloc(); }

void RebuildTaskChannelIds(const AlarmTaskMap& tasks)
{
    std::vector<int> ids;
    for (const auto& [taskId, task] : tasks) {
        for (const tagAlarmParam& channel : task.channels)
            ids.push_back(channel.id);
    }
    TaskChannelIdTable().Replace(ids);
}

void RebuildRelationIds(const AlarmRelateVector& relations)
{
    std::vector<int> rules;
    std::vector<int> cameras;
    for (const AlarmRelate& rule : relations) {
        rules.push_back(rule.id);
        for (const AlarmRelateChannel& camera : rule.cameras)
            cameras.push_back(camera.id);
    }
    ReplaceRelationIds(rules, cameras);
}

void ReplaceRelationIds(const std::vector<int>& rules, const std::vector<int>& cameras)
{
    // Holds the lock across both calls, so no other thread can draw a rule or camera id while only
    // one table is new.
    std::lock_guard<std::recursive_mutex> guard(IdTableLock());
    RelationIdTable().Replace(rules);
    LinkedCameraIdTable().Replace(cameras);
}
