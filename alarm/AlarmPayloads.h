#pragma once
// The alarm centre's readers of notification payloads, as plain functions: the linked cameras
// of a replayed linkage and the linked video of notification 1536.

#include "alarm/LinkageGridSender.h"
#include "alarmcfg/AlarmRelate.h"
#include "platform/logicapi/LogicRecords.h"

#include <vector>

// The cameras of a replay of the last linkage alarm (1545/1552 tagged "Last"): copies of at most
// `count` entries of the buffer, and never more than it holds; none for no buffer.
std::vector<AlarmRelateChannel> ReplayCamerasOf(DWORD entries, int count);

// A linked video (1536): the video entry, the window index it asks for (the record's window
// number - 1; -1 for a number below 1) and the preset to call.
struct LinkageVideoRequest {
    LinkageVideoEntry entry;
    int windowIndex = -1;
    int preset = 0;
};
LinkageVideoRequest LinkageVideoOf(const LogicNotify& notify);
