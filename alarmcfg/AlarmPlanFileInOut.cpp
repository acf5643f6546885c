/*
 * Writes a map of plans to a fixed-record file and reads it back, each plan as one block followed
 * directly by its row blocks. m_mode sets the direction: SetData comes before Save in write mode,
 * Load before GetData in read mode, and a call for the other direction copies nothing or returns
 * false. The header records each plan's id and file position in matching slots.
 */
#include "alarmcfg/AlarmPlanFileInOut.h"

void CAlarmPlanFileInOut::SetData(const AlarmPlanMap& plans)
{
    if (m_mode == ALARM_FILE_MODE_WRITE)
        m_plans = plans;
}

void CAlarmPlanFileInOut::GetData(AlarmPlanMap& plans) const
{
    if (m_mode == ALARM_FILE_MODE_READ)
        plans = m_plans;
}

bool CAlarmPlanFileInOut::Save()
{
    if (m_mode != ALARM_FILE_MODE_WRITE)
        return false;
    AlarmFileHeader header;
    SetTag(header.tag, "AlarmPlan");
    header.count = int(m_plans.size());
    // Leaves room for the header, whose ids and offsets are known only as the blocks are written.
    if (!SeekTo(sizeof(AlarmFileHeader)))
        return false;
    bool ok = true;
    int slot = 0;
    for (const auto& [key, plan] : m_plans) {
        const int pos = Tell();
        // Tested before header is indexed, so slot stays below ALARM_FILE_SLOTS; one plan too many
        // fails the save.
        if (slot >= ALARM_FILE_SLOTS || pos < 0) {
            ok = false;
            break;
        }
        header.id[slot] = plan.id;
        header.offset[slot] = pos;
        ++slot;
        AlarmPlanBlock block;
        block.id = plan.id;
        NameToFile(block.name, plan.name);
        block.rowCount = int(plan.rows.size());
        block.used = plan.used;
        ok = WriteBlock(block);
        for (std::size_t i = 0; ok && i < plan.rows.size(); ++i) {
            const AlarmTask& row = plan.rows[i];
            AlarmTaskBlock rb;
            rb.id = row.id;
            NameToFile(rb.name, row.name);
            rb.start = row.start;
            rb.end = row.end;
            ok = WriteBlock(rb);
        }
        if (!ok)
            break;
    }
    return FinishSave(header, ok, slot);
}

bool CAlarmPlanFileInOut::Load()
{
    m_plans.clear();
    if (m_mode != ALARM_FILE_MODE_READ)
        return false;
    return LoadSlots<AlarmFileHeader, AlarmPlanBlock>([&](const AlarmPlanBlock& block) {
        AlarmPlan plan;
        plan.id = block.id;
        NameFromFile(plan.name, block.name);
        plan.used = block.used;
        // A rowCount of zero or less reads no rows, and a failed row read drops the whole plan.
        for (int i = 0; i < block.rowCount; ++i) {
            AlarmTaskBlock rb;
            if (!ReadBlock(rb))
                return false;
            AlarmTask row;
            row.id = rb.id;
            NameFromFile(row.name, rb.name);
            row.start = rb.start;
            row.end = rb.end;
            plan.rows.push_back(std::move(row));
        }
        // Of two plans with the same id, the later one replaces the earlier.
        m_plans[plan.id] = std::move(plan);
        return true;
    });
}
