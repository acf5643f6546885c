/*
 * Converts the global alarm options between their in-memory records and fixed-size file blocks,
 * with a header that lists the type and offset of each block. A writing object takes SetData() and
 * then Save(); a reading one takes Load() and then GetData(). The mode decides which pair has an
 * effect. Save() and Load() copy the same fields in opposite directions, so a field added to one
 * must be added to the other.
 */
#include "alarmcfg/AlarmGlobalFileInOut.h"

void CAlarmGlobalFileInOut::SetData(const AlarmGlobalVector& globals)
{
    if (m_mode == ALARM_FILE_MODE_WRITE)
        m_globals = globals;
}

void CAlarmGlobalFileInOut::GetData(AlarmGlobalVector& globals) const
{
    if (m_mode == ALARM_FILE_MODE_READ)
        globals = m_globals;
}

bool CAlarmGlobalFileInOut::Save()
{
    if (m_mode != ALARM_FILE_MODE_WRITE)
        return false;
    AlarmGlobalFileHeader header;
    SetTag(header.tag, "AlarmGlobal");
    // Leaves room for the header, whose slots are known only as the blocks get written; the filled
    // header goes to FinishSave() at the end.
    if (!SeekTo(sizeof(AlarmGlobalFileHeader)))
        return false;
    // With 33 records the result is already false here, yet the first 32 are still written.
    bool ok = m_globals.size() <= std::size_t(ALARM_GLOBAL_FILE_SLOTS);
    int slot = 0;
    for (const AlarmGlobal& global : m_globals) {
        const int pos = Tell();
        if (slot >= ALARM_GLOBAL_FILE_SLOTS)
            break;
        if (pos < 0) {
            ok = false;
            break;
        }
        header.alarmtype[slot] = global.alarmtype;
        // The offset is the position taken before the block is written, so it points at the
        // block's first byte.
        header.offset[slot] = pos;
        ++slot;
        AlarmGlobalBlock block;
        block.alarmtype = global.alarmtype;
        block.nswitch = global.nswitch;
        block.soundFlags = global.sound.flags;
        block.soundModeOrSeconds = global.sound.modeOrSeconds;
        TextToFile(block.soundFile, global.sound.szParam10);
        block.videoFlags = global.video.flags;
        block.videoModeOrSeconds = global.video.modeOrSeconds;
        block.videoParam10 = global.video.nparam10;
        block.assistantFlags = global.assistant.flags;
        block.assistantModeOrSeconds = global.assistant.modeOrSeconds;
        block.assistantParam10 = global.assistant.nparam10;
        block.nparam1 = global.nparam1;
        block.nparam2 = global.nparam2;
        TextToFile(block.szParam2, global.szParam2);
        if (!WriteBlock(block)) {
            ok = false;
            break;
        }
    }
    return FinishSave(header, ok, slot);
}

bool CAlarmGlobalFileInOut::Load()
{
    // Clearing comes before the mode check, so a refused Load() leaves no old records behind
    // either.
    m_globals.clear();
    if (m_mode != ALARM_FILE_MODE_READ)
        return false;
    return LoadSlots<AlarmGlobalFileHeader, AlarmGlobalBlock>([&](const AlarmGlobalBlock& block) {
        AlarmGlobal global;
        global.alarmtype = block.alarmtype;
        global.nswitch = block.nswitch;
        global.sound.flags = block.soundFlags;
        global.sound.modeOrSeconds = block.soundModeOrSeconds;
        TextFromFile(global.sound.szParam10, block.soundFile);
        global.video.flags = block.videoFlags;
        global.video.modeOrSeconds = block.videoModeOrSeconds;
        global.video.nparam10 = block.videoParam10;
        global.assistant.flags = block.assistantFlags;
        global.assistant.modeOrSeconds = block.assistantModeOrSeconds;
        global.assistant.nparam10 = block.assistantParam10;
        global.nparam1 = block.nparam1;
        global.nparam2 = block.nparam2;
        TextFromFile(global.szParam2, block.szParam2);
        m_globals.push_back(std::move(global));
        return true;
    });
}
