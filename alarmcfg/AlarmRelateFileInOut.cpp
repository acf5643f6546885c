/*
 * Writes linkage rules with their cameras to a fixed-record file and reads them back, leaving out
 * rules and cameras whose ids are out of range. SetData comes before Save in write mode, and Load
 * before GetData in read mode. SaveRules and LoadRules also collect the ids they accept, which
 * their callers hand to ReplaceRelationIds to bring the id tables into line with the rules.
 */
#include "alarmcfg/AlarmRelateFileInOut.h"

#include "alarmcfg/AlarmIdTable.h"

namespace {

// Zero, the id a fresh AlarmRelate starts with, is outside the range, so a rule that was never
// numbered is neither written nor loaded.
bool ValidRuleId(int id) { return id >= 1 && id <= 1999; }
bool ValidCameraId(int id) { return id >= 1 && id <= 9999; }

}  // namespace

void CAlarmRelateFileInOut::SetData(const AlarmRelateVector& relations)
{
    if (m_mode == ALARM_FILE_MODE_WRITE)
        m_relations = relations;
}

void CAlarmRelateFileInOut::GetData(AlarmRelateVector& relations) const
{
    if (m_mode == ALARM_FILE_MODE_READ)
        relations = m_relations;
}

bool CAlarmRelateFileInOut::Save()
{
    if (m_mode != ALARM_FILE_MODE_WRITE)
        return false;
    std::vector<int> ruleIds;
    std::vector<int> cameraIds;
    const bool ok = SaveRules(ruleIds, cameraIds);
    ReplaceRelationIds(ruleIds, cameraIds);
    return ok;
}

bool CAlarmRelateFileInOut::SaveRules(std::vector<int>& ruleIds, std::vector<int>& cameraIds)
{
    AlarmFileHeader header;
    SetTag(header.tag, "AlarmRelation");
    header.count = int(m_relations.size());
    // The blocks start behind the space for the header, which is completed slot by slot in the
    // loop and handed to FinishSave at the end.
    if (!SeekTo(sizeof(AlarmFileHeader)))
        return false;
    bool ok = true;
    int slot = 0;
    for (const AlarmRelate& rule : m_relations) {
        // Skipped before a slot is taken, so the slots have no gaps: ids 5, 0 and 7 put 5 in slot
        // 0 and 7 in slot 1.
        if (!ValidRuleId(rule.id))
            continue;
        const int pos = Tell();
        if (slot >= ALARM_FILE_SLOTS || pos < 0) {
            ok = false;
            break;
        }
        header.id[slot] = rule.id;
        header.offset[slot] = pos;
        ++slot;
        ruleIds.push_back(rule.id);
        // The valid cameras are gathered first because their number goes into the rule block,
        // ahead of the camera blocks. The pointers stay good because rule.cameras does not change
        // during the save.
        std::vector<const AlarmRelateChannel*> cameras;
        for (const AlarmRelateChannel& camera : rule.cameras) {
            if (ValidCameraId(camera.id))
                cameras.push_back(&camera);
        }
        AlarmRelateBlock block;
        block.id = rule.id;
        TextToFile(block.devid, rule.devid);
        block.chlindex = rule.chlindex;
        block.chlid = rule.chlid;
        TextToFile(block.devname, rule.devname);
        TextToFile(block.chlname, rule.chlname);
        block.devtype = rule.devtype;
        block.alarmtype = rule.alarmtype;
        block.nparam2 = rule.nparam2;
        block.cameraCount = int(cameras.size());
        ok = WriteBlock(block);
        for (std::size_t i = 0; ok && i < cameras.size(); ++i) {
            const AlarmRelateChannel& camera = *cameras[i];
            AlarmCameraBlock cb;
            cb.id = camera.id;
            TextToFile(cb.devid, camera.devid);
            cb.chlindex = camera.chlindex;
            cb.chlid = camera.chlid;
            TextToFile(cb.devname, camera.devname);
            TextToFile(cb.chlname, camera.chlname);
            TextToFile(cb.point, camera.point);
            cb.devtype = camera.devtype;
            cb.nparam2 = camera.nparam2;
            cameraIds.push_back(camera.id);
            ok = WriteBlock(cb);
        }
        if (!ok)
            break;
    }
    return FinishSave(header, ok, slot);
}

bool CAlarmRelateFileInOut::Load()
{
    // Cleared before the mode test, so a call in the wrong mode also leaves no rules behind.
    m_relations.clear();
    if (m_mode != ALARM_FILE_MODE_READ)
        return false;
    std::vector<int> ruleIds;
    std::vector<int> cameraIds;
    if (!LoadRules(ruleIds, cameraIds))
        return false;  // the owner keeps its rules, so the tables keep their ids
    ReplaceRelationIds(ruleIds, cameraIds);
    return true;
}

bool CAlarmRelateFileInOut::LoadRules(std::vector<int>& ruleIds, std::vector<int>& cameraIds)
{
    return LoadSlots<AlarmFileHeader, AlarmRelateBlock>([&](const AlarmRelateBlock& block) {
        // Returning true drops the rule without reporting a failure; its camera blocks are not
        // read here.
        if (!ValidRuleId(block.id))
            return true;
        AlarmRelate rule;
        rule.id = block.id;
        TextFromFile(rule.devid, block.devid);
        rule.chlindex = block.chlindex;
        rule.chlid = block.chlid;
        TextFromFile(rule.devname, block.devname);
        TextFromFile(rule.chlname, block.chlname);
        rule.devtype = block.devtype;
        rule.alarmtype = block.alarmtype;
        rule.nparam2 = block.nparam2;
        ruleIds.push_back(rule.id);
        for (int i = 0; i < block.cameraCount; ++i) {
            AlarmCameraBlock cb;
            if (!ReadBlock(cb))
                return false;
            // The id is tested only after the block has been read: a skipped camera must still be
            // consumed, or the next read would begin at the wrong block.
            if (!ValidCameraId(cb.id))
                continue;
            AlarmRelateChannel camera;
            camera.id = cb.id;
            TextFromFile(camera.devid, cb.devid);
            camera.chlindex = cb.chlindex;
            camera.chlid = cb.chlid;
            TextFromFile(camera.devname, cb.devname);
            TextFromFile(camera.chlname, cb.chlname);
            TextFromFile(camera.point, cb.point);
            camera.devtype = cb.devtype;
            camera.nparam2 = cb.nparam2;
            cameraIds.push_back(camera.id);
            rule.cameras.push_back(camera);
        }
        // Added only once its cameras are read, so a failed read leaves no half-filled rule; the
        // ids collected for it are discarded when Load returns false.
        m_relations.push_back(std::move(rule));
        return true;
    });
}
