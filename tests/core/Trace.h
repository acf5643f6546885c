#pragma once
// The trace the dispatcher tests compare, with the core's own argument types.

#include "core/ChannelDeviceIndex.h"
#include "platform/logicapi/LogicRecords.h"
#include "tests/support/Traced.h"

inline std::string TraceArg(const LogicNotify* r) { return r ? "rec" + std::to_string(r->code) : std::string("null"); }
inline std::string TraceArg(const MyChannelDeviceIDIndex& k)
{
    return k.deviceId.toStdString() + "/" + std::to_string(k.channel);
}
