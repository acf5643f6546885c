/*
 * Works on the editor's copy of the tasks and on one task's entries, keeping no state between
 * calls. NextFreeTaskId gives a new task its id and NewTaskName makes a name from that id.
 * CheckTaskName judges a name; CommitTaskEdits stores one without checking it again, so the check
 * must come first. CollectTaskChannels walks a tree node and returns new entries built by
 * MakeAlarmParam, which the caller still has to add to the task.
 */
#include "alarmcfg/ConfigAlarmRules.h"

#include "model/FLNodes.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

int NextFreeTaskId(const AlarmTaskMap& tasks)
{
    // The map is ordered by id, so its last key is the highest. One id above 255 refuses a new
    // task even when lower ids are free.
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
    // Ids start at 0 and names at 1: id 4 gives number 5, and if 5 and 6 are taken the name ends
    // in 7, so the number need not follow the id.
    int number = id + 1;
    QString name = prefix + QString::number(number);
    while (NameTaken(tasks, name, -1))
        name = prefix + QString::number(++number);
    return name;
}

TaskNameError CheckTaskName(const AlarmTaskMap& tasks, int currentId, const QString& name)
{
    // Bytes count here, not characters: in a double-byte code page 16 such characters make 32
    // bytes and are refused, while 31 bytes pass.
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
            // The name is read before erase destroys the task, and the walk goes on from the
            // iterator that erase returns.
            deleted << it->second.Name();
            it = tasks.erase(it);
            continue;
        }
        if (it->second.change == ALARM_CHANGE_EDITED)
            it->second.change = ALARM_CHANGE_STORED;
        ++it;
    }
    // Looked up after the walk, so a current task that was marked deleted is already gone and
    // takes no name.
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
    // All three parts must match: channel 1 and alarm input 1 of one device share id and number
    // and differ only in devtype, 3 against 4. The compare stops at the field's size, so a full
    // field needs no terminator.
    return std::any_of(task.channels.begin(), task.channels.end(), [&](const tagAlarmParam& p) {
        return p.chlindex == chlindex && p.devtype == devtype && std::strncmp(p.devid, devid, sizeof p.devid) == 0;
    });
}

void UpdateAlarmParamById(AlarmTask& task, int id, const tagAlarmParam& values)
{
    for (tagAlarmParam& p : task.channels) {
        if (p.id != id)
            continue;
        // The id passed in replaces the one in values, so an update cannot change which entry this
        // is.
        tagAlarmParam updated = values;
        updated.id = id;
        p = updated;
        return;
    }
}

// Gives 1 when found and -1 when not. Both are true in a condition, so compare the value; out is
// untouched on a miss.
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
    // A column without a flag gives bit 0, and then neither branch below changes alarmtype. With
    // only motion armed, column 4 switched on gives motion and video loss.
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
    // With 5 rows, removing row 4 leaves 4 and selects min(4, 3) = 3; removing row 1 selects row
    // 1, the one that moved up.
    return std::min(lastRemovedIndex, rowsLeft - 1);
}

tagAlarmParam MakeAlarmParam(int devtype, const QByteArray& devid, int chlindex, const QString& devname,
                             const QString& chlname)
{
    // The entry's id is not set here; AppendList assigns it afterwards.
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

namespace {

QString NodeText(const char* field) { return AnsiToWide(FieldBytes(field, 32)); }

struct Candidate {
    int devtype;
    QByteArray devid;
    int chlindex;
    QString devname, chlname;
};

// Appends the candidates the task lacks, each with a new id; false when the ids ran out (the
// list's candidates are then all dropped).
bool AppendList(std::vector<tagAlarmParam>& out, const std::vector<Candidate>& list, const AlarmTask& task,
                const std::function<int()>& allocId)
{
    // Gathered apart so that a failure leaves out unchanged: with three new sources and two ids
    // left nothing is added, though allocId has already handed out both.
    std::vector<tagAlarmParam> taken;
    for (const Candidate& c : list) {
        if (HasAlarmParam(task, c.devid.constData(), c.chlindex, c.devtype))
            continue;
        // An empty allocId counts as no id left. Each call must give a different id, because the
        // task does not hold the new entries yet.
        const int id = allocId ? allocId() : -1;
        if (id < 0)
            return false;
        tagAlarmParam p = MakeAlarmParam(c.devtype, c.devid, c.chlindex, c.devname, c.chlname);
        p.id = id;
        taken.push_back(p);
    }
    out.insert(out.end(), taken.begin(), taken.end());
    return true;
}

bool CollectDevice(CFLDevice* device, std::vector<tagAlarmParam>& out, const AlarmTask& task,
                   const std::function<int()>& allocId)
{
    const QByteArray id = FieldBytes(device->m_szId, 32);
    const QString title = NodeText(device->m_szTitle);
    if (device->IsIpc())
        return AppendList(out, {{2, id, 0, title, title}}, task, allocId);
    std::vector<Candidate> channels, inputs;
    for (const auto& [number, channel] : device->Channels())
        if (channel)
            channels.push_back({3, id, channel->m_nNumber, title, NodeText(channel->m_szName)});
    // Only the inputs the device's input flags offer.
    for (const auto& [number, input] : device->Alarms())
        if (input && device->m_rights.CanAlarmInput(input->m_nNumber))
            inputs.push_back({4, id, input->m_nNumber, title, NodeText(input->m_szName)});
    auto byNumber = [](const Candidate& a, const Candidate& b) { return a.chlindex < b.chlindex; };
    std::stable_sort(channels.begin(), channels.end(), byNumber);
    std::stable_sort(inputs.begin(), inputs.end(), byNumber);
    // The channels are in out before the inputs are tried, so they stay when the ids run out among
    // the inputs.
    return AppendList(out, channels, task, allocId) && AppendList(out, inputs, task, allocId);
}

bool CollectTelv(CFLTelv* telv, std::vector<tagAlarmParam>& out, const AlarmTask& task,
                 const std::function<int()>& allocId)
{
    const QByteArray id = FieldBytes(telv->m_szId, 32);
    std::vector<Candidate> list;
    for (const auto& [number, channel] : telv->Channels())
        if (channel)
            list.push_back({7, id, channel->m_nNumber, NodeText(telv->m_szName), NodeText(channel->m_szName)});
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) { return a.chlindex < b.chlindex; });
    return AppendList(out, list, task, allocId);
}

// False means the ids ran out and stops the whole walk; lists appended before that stay in out. A
// null node, an unlisted type or a channel without a fitting parent adds nothing but returns true,
// so its siblings are still visited.
bool Collect(CFLXmlNode* node, std::vector<tagAlarmParam>& out, const AlarmTask& task,
             const std::function<int()>& allocId)
{
    if (!node)
        return true;
    CFLXmlNode* parent = node->GetParentNode();
    // The cast to CFLDevice below is valid only when this holds.
    const bool deviceParent = parent && parent->GetType() == FL_NODE_DEVICE;
    switch (node->GetType()) {
    case FL_NODE_ORGANIZATION:
    case FL_NODE_DEPARTMENT:
        for (const FLNodeMap* children : {&node->Departments(), &node->Devices(), &node->AlarmHosts(), &node->Telvs()})
            for (const auto& [key, child] : *children)
                if (!Collect(child, out, task, allocId))
                    return false;
        return true;
    case FL_NODE_DEVICE: return CollectDevice(static_cast<CFLDevice*>(node), out, task, allocId);
    case FL_NODE_CHANNEL:
    case FL_NODE_ALARM: {
        if (!deviceParent)
            return true;
        auto* device = static_cast<CFLDevice*>(parent);
        const bool channel = node->GetType() == FL_NODE_CHANNEL;
        const int number = channel ? static_cast<CFLChannel*>(node)->m_nNumber : static_cast<CFLAlarm*>(node)->m_nNumber;
        const QString name = NodeText(channel ? static_cast<CFLChannel*>(node)->m_szName : static_cast<CFLAlarm*>(node)->m_szName);
        return AppendList(out, {{channel ? 3 : 4, FieldBytes(device->m_szId, 32), number, NodeText(device->m_szTitle), name}},
                          task, allocId);
    }
    case FL_NODE_ALARMHOST: {
        auto* host = static_cast<CFLAlarmHost*>(node);
        const QString title = NodeText(host->m_szTitle);
        return AppendList(out, {{5, FieldBytes(host->m_szId, 32), host->m_nValue, title, title}}, task, allocId);
    }
    case FL_NODE_TELV: return CollectTelv(static_cast<CFLTelv*>(node), out, task, allocId);
    case FL_NODE_TELVCHANNEL: {
        if (!parent || parent->GetType() != FL_NODE_TELV)
            return true;
        auto* telv = static_cast<CFLTelv*>(parent);
        auto* channel = static_cast<CFLTelvChannel*>(node);
        return AppendList(out, {{7, FieldBytes(telv->m_szId, 32), channel->m_nNumber, NodeText(telv->m_szName),
                                 NodeText(channel->m_szName)}},
                          task, allocId);
    }
    default: return true;
    }
}

}  // namespace

std::vector<tagAlarmParam> CollectTaskChannels(CFLXmlNode* node, const AlarmTask& task,
                                               const std::function<int()>& allocId)
{
    std::vector<tagAlarmParam> out;
    // When the ids run out, the caller gets the entries gathered up to then, with no separate sign
    // of it.
    Collect(node, out, task, allocId);
    return out;
}
