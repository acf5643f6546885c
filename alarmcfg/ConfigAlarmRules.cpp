#include "alarmcfg/ConfigAlarmRules.h"

#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

int NextFreeTaskId(const AlarmTaskMap& tasks)
{
    if (!tasks.empty() && tasks.rbegin()->first > kMaxAlarmTaskId)
        return -1;
    for (int id = 0; id <= kMaxAlarmTaskId; ++id) {
        if (!tasks.count(id))
            return id;
    }
    return -1;
}

namespace {

bool NameTaken(const AlarmTaskMap& tasks, const QString& name, int exceptId)
{
    return std::any_of(tasks.begin(), tasks.end(), [&](const auto& entry) {
        return entry.first != exceptId && entry.second.Name() == name;
    });
}

}  // namespace

QString NewTaskName(const AlarmTaskMap& tasks, int id, const QString& prefix)
{
    int number = id + 1;
    QString name = prefix + QString::number(number);
    while (NameTaken(tasks, name, -1))
        name = prefix + QString::number(++number);
    return name;
}

TaskNameError CheckTaskName(const AlarmTaskMap& tasks, int currentId, const QString& name)
{
    if (WideToAnsi(name).size() > kMaxAlarmTaskNameBytes)
        return TaskNameError::TooLong;
    if (NameTaken(tasks, name, currentId))
        return TaskNameError::Exists;
    return TaskNameError::None;
}

QStringList CommitTaskEdits(AlarmTaskMap& tasks, int currentId, const QString& name)
{
    QStringList deleted;
    for (auto it = tasks.begin(); it != tasks.end();) {
        if (it->second.change == ALARM_CHANGE_DELETED) {
            deleted << it->second.Name();
            it = tasks.erase(it);
            continue;
        }
        if (it->second.change == ALARM_CHANGE_EDITED)
            it->second.change = ALARM_CHANGE_STORED;
        ++it;
    }
    auto current = tasks.find(currentId);
    if (current != tasks.end())
        current->second.SetName(name);
    return deleted;
}

unsigned TaskSaveRequest(int editMode)
{
    switch (editMode) {
    case 1: return 1013;
    case 2: return 1014;
    case 3: return 1015;
    default: return 0;
    }
}

bool RemoveAlarmParamById(AlarmTask& task, int id)
{
    auto it = std::find_if(task.channels.begin(), task.channels.end(), [id](const tagAlarmParam& p) { return p.id == id; });
    if (it == task.channels.end())
        return false;
    task.channels.erase(it);
    return true;
}

bool HasAlarmParam(const AlarmTask& task, const char* devid, int chlindex, int devtype)
{
    return std::any_of(task.channels.begin(), task.channels.end(), [&](const tagAlarmParam& p) {
        return p.chlindex == chlindex && p.devtype == devtype && std::strncmp(p.devid, devid, sizeof p.devid) == 0;
    });
}

void UpdateAlarmParamById(AlarmTask& task, int id, const tagAlarmParam& values)
{
    for (tagAlarmParam& p : task.channels) {
        if (p.id != id)
            continue;
        tagAlarmParam updated = values;
        updated.id = id;
        p = updated;
        return;
    }
}

int FindAlarmParamById(const AlarmTask& task, int id, tagAlarmParam* out)
{
    for (const tagAlarmParam& p : task.channels) {
        if (p.id == id) {
            if (out)
                *out = p;
            return 1;
        }
    }
    return -1;
}

std::uint32_t AlarmBitOfColumn(int column)
{
    switch (column) {
    case 3: return ALARM_BIT_MOTION;
    case 4: return ALARM_BIT_VIDEO_LOSS;
    case 5: return ALARM_BIT_VIDEO_COVER;
    case 6: return ALARM_BIT_EXTERNAL;
    default: return 0;
    }
}

tagAlarmParam WithColumnFlag(tagAlarmParam entry, int column, bool on)
{
    const std::uint32_t bit = AlarmBitOfColumn(column);
    entry.alarmtype = on ? (entry.alarmtype | bit) : (entry.alarmtype & ~bit);
    return entry;
}

int CountTelvTypes(const tagAlarmParam& entry)
{
    return int(std::count(entry.telvalarm, entry.telvalarm + TELV_ALARM_TYPE_COUNT, BYTE(1)));
}

int RowToSelectAfterRemoval(int lastRemovedIndex, int rowsLeft)
{
    if (lastRemovedIndex < 0 || rowsLeft <= 0)
        return -1;
    return std::min(lastRemovedIndex, rowsLeft - 1);
}

tagAlarmParam MakeAlarmParam(int devtype, const QByteArray& devid, int chlindex, const QString& devname,
                             const QString& chlname)
{
    tagAlarmParam p;
    p.devtype = devtype;
    p.chlindex = chlindex;
    CopyTextToField(p.devid, sizeof p.devid, devid);
    CopyTextToField(p.devname, sizeof p.devname, devname);
    CopyTextToField(p.chlname, sizeof p.chlname, chlname);
    const bool video = devtype == 2 || devtype == 3;
    p.alarmtype = video ? ALARM_BIT_MOTION : ALARM_BIT_EXTERNAL;
    p.valid = video ? (ALARM_BIT_MOTION | ALARM_BIT_VIDEO_LOSS | ALARM_BIT_VIDEO_COVER) : ALARM_BIT_EXTERNAL;
    return p;
}
