/*
 * Saves and loads the alarm tasks, one header slot per task. For writing, the owner sets the write
 * mode, hands over the tasks with SetData and calls Save; for reading, it sets the read mode,
 * calls Load and fetches the tasks with GetData. The file must be open in between, since the mode
 * only decides which calls take effect. Both directions collect the ids of the channels they
 * handle and pass them to the shared channel id table.
 */
#include "alarmcfg/AlarmFileInOut.h"

#include "alarmcfg/AlarmIdTable.h"

#include <cstring>

namespace {

bool ValidChannelId(int id) { return id >= 1 && id <= 9999; }

}  // namespace

void CAlarmFileBase::Close()
{
    CFileInOut::Close();
    // After closing, SetData, GetData, Save and Load have no effect on the caller's data until a
    // mode is set again.
    m_mode = ALARM_FILE_MODE_NONE;
}

bool CAlarmFileBase::Overlaps(const std::vector<std::pair<std::int64_t, std::int64_t>>& taken, std::int64_t begin,
                              std::int64_t end)
{
    // The ranges exclude their end, so neighbours do not clash: 2084 to 2148 and 2148 to 2264
    // share no byte, while two slots naming the same offset do.
    return std::any_of(taken.begin(), taken.end(),
                       [&](const auto& range) { return begin < range.second && range.first < end; });
}

std::int64_t CAlarmFileBase::Size()
{
    // The size is found by seeking to the end, so the old position is noted first and restored;
    // failing to restore it also counts as an error.
    const int pos = Tell();
    if (pos < 0 || Seek(0, SEEK_END) != 0)
        return -1;
    const int size = Tell();
    if (Seek(pos, SEEK_SET) != 0)
        return -1;
    return size;
}

void CAlarmFileBase::SetTag(char (&tag)[32], const char* text)
{
    std::memset(tag, 0, sizeof tag);
    // Copying at most 31 characters leaves the last zero from the memset in place as terminator.
    std::strncpy(tag, text, sizeof tag - 1);
}

void CAlarmFileInOut::SetData(const AlarmTaskMap& tasks)
{
    if (m_mode == ALARM_FILE_MODE_WRITE)
        m_tasks = tasks;
}

void CAlarmFileInOut::GetData(AlarmTaskMap& tasks) const
{
    if (m_mode != ALARM_FILE_MODE_READ)
        return;
    tasks = m_tasks;
}

bool CAlarmFileInOut::Save()
{
    if (m_mode != ALARM_FILE_MODE_WRITE)
        return false;
    std::vector<int> channelIds;
    const bool ok = SaveTasks(channelIds);
    TaskChannelIdTable().Replace(channelIds);
    return ok;
}

bool CAlarmFileInOut::SaveTasks(std::vector<int>& channelIds)
{
    AlarmFileHeader header;
    SetTag(header.tag, "AlarmTask");
    header.count = int(m_tasks.size());
    // Room for the header is skipped first, because the offsets it needs are known only once the
    // tasks are written; FinishSave goes back to fill it in.
    if (!SeekTo(sizeof(AlarmFileHeader)))
        return false;
    bool ok = true;
    int slot = 0;
    for (const auto& [key, task] : m_tasks) {
        // The first task lands at 2084. If it has two channels it takes 64 + 2 * 116 = 296 bytes,
        // so the next one's offset is 2380.
        const int pos = Tell();
        // The header has no room for a 257th task: the save then reports failure, though the first
        // 256 are written.
        if (slot >= ALARM_FILE_SLOTS || pos < 0) {
            ok = false;
            break;
        }
        // Channels are filtered before the task block is written, since its count must equal the
        // blocks that follow: ids 5, 0 and 12 give a count of 2.
        std::vector<const tagAlarmParam*> channels;
        for (const tagAlarmParam& channel : task.channels) {
            if (ValidChannelId(channel.id))
                channels.push_back(&channel);
        }
        header.id[slot] = task.id;
        header.offset[slot] = pos;
        ++slot;
        AlarmTaskBlock block;
        block.id = task.id;
        NameToFile(block.name, task.name);
        block.channelCount = int(channels.size());
        block.used = task.used;
        block.start = task.start;
        block.end = task.end;
        ok = WriteBlock(block);
        for (std::size_t i = 0; ok && i < channels.size(); ++i) {
            const tagAlarmParam& channel = *channels[i];
            AlarmChannelBlock cb;
            TextToFile(cb.devname, channel.devname);
            TextToFile(cb.chlname, channel.chlname);
            TextToFile(cb.devid, channel.devid);
            cb.chlindex = channel.chlindex;
            cb.devtype = channel.devtype;
            cb.id = channel.id;
            cb.alarmtype = std::int32_t(channel.alarmtype);
            cb.valid = std::int32_t(channel.valid);
            channelIds.push_back(channel.id);
            ok = WriteBlock(cb);
        }
        if (!ok)
            break;
    }
    // The header is written even after an error, but the result stays false. An empty task map
    // also gives false, as no slot was taken.
    return FinishSave(header, ok, slot);
}

bool CAlarmFileInOut::Load()
{
    // Old tasks go first, so a failed load never leaves them mixed with new ones. Tasks read
    // before the failure do remain, so the caller has to go by the result.
    m_tasks.clear();
    if (m_mode != ALARM_FILE_MODE_READ)
        return false;
    std::vector<int> channelIds;
    if (!LoadTasks(channelIds))
        return false;  // the owner keeps its records, so the table keeps their ids
    TaskChannelIdTable().Replace(channelIds);
    return true;
}

bool CAlarmFileInOut::LoadTasks(std::vector<int>& channelIds)
{
    // LoadSlots calls this with the file positioned just behind the task block, so the channel
    // blocks can be read in sequence without seeking.
    return LoadSlots<AlarmFileHeader, AlarmTaskBlock>([&](const AlarmTaskBlock& block) {
        AlarmTask task;
        task.id = block.id;
        NameFromFile(task.name, block.name);
        task.used = block.used;
        task.start = block.start;
        task.end = block.end;
        for (int i = 0; i < block.channelCount; ++i) {
            AlarmChannelBlock cb;
            if (!ReadBlock(cb))
                return false;
            // The check comes after the read, so a dropped channel still moves the file on to the
            // next block.
            if (!ValidChannelId(cb.id))
                continue;
            tagAlarmParam channel;
            TextFromFile(channel.devname, cb.devname);
            TextFromFile(channel.chlname, cb.chlname);
            TextFromFile(channel.devid, cb.devid);
            channel.chlindex = cb.chlindex;
            channel.devtype = cb.devtype;
            channel.id = cb.id;
            channel.alarmtype = std::uint32_t(cb.alarmtype);
            channel.valid = std::uint32_t(cb.valid);
            channelIds.push_back(channel.id);
            task.channels.push_back(channel);
        }
        // If two slots carry the same task id, the later one replaces the earlier.
        m_tasks[task.id] = std::move(task);
        return true;
    });
}
