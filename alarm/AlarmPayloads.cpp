/*
 * Turns the raw fields of engine notifications into plain values: a memory handle and a count
 * become a copied list of cameras, and a notification record becomes a linked video request.
 */
#include "alarm/AlarmPayloads.h"

#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Text.h"

#include <algorithm>

std::vector<AlarmRelateChannel> ReplayCamerasOf(DWORD entries, int count)
{
    std::vector<AlarmRelateChannel> cameras;
    const auto* held = static_cast<const AlarmRelateChannel*>(entries ? ResolveMemory(entries) : nullptr);
    if (held && count > 0) {
        // Both limits apply: a count of 10 over a buffer that holds 4 whole entries gives 4, and a
        // partial entry at its end is dropped.
        const std::size_t n = std::min<std::size_t>(std::size_t(count), MemorySize(entries) / sizeof(AlarmRelateChannel));
        // The entries are copied, so the result does not depend on how long the buffer lives.
        cameras.assign(held, held + n);
    }
    return cameras;
}

LinkageVideoRequest LinkageVideoOf(const LogicNotify& notify)
{
    LinkageVideoRequest request;
    LinkageVideoEntry& entry = request.entry;
    CopyTextToField(entry.deviceId, sizeof entry.deviceId, FieldBytes(notify.deviceId, 32));
    entry.channel = INT(notify.value1);
    entry.deviceClass = notify.param3;
    entry.category = notify.param1;  // the engine's category
    CopyTextToField(entry.timeText, sizeof entry.timeText, FieldBytes(notify.logText, 32));
    CopyTextToField(entry.linkedId, sizeof entry.linkedId, FieldBytes(notify.text2, 32));
    entry.linkedChannel = INT(notify.value2);
    request.windowIndex = notify.param4 >= 1 ? notify.param4 - 1 : -1;
    request.preset = int(notify.payload);
    return request;
}
