/*
 * Asks the logic module for one state byte per call and turns it into a bool; the byte starts at
 * zero, so a missing application context or module reads as false.
 */
#include "alarm/PlatformAlarmState.h"

#include "core/AppContext.h"

namespace {

ILogicMdl* Logic()
{
    // The context can be null, so it is tested before its module is fetched.
    CAppContext* context = PeekAppContext();
    return context ? context->LogicMdl() : nullptr;
}

}  // namespace

bool PlatformArmed(const char* id, int number, int type, int category)
{
    BYTE out = 0;
    if (ILogicMdl* logic = Logic())
        logic->QueryAlarmState(id, number, type, &out, category);
    return out != 0;
}

bool PlatformActive(const char* id, int number, int type, int category)
{
    BYTE out = 0;
    if (ILogicMdl* logic = Logic())
        logic->QueryAlarmFlag(id, number, type, &out, category);
    return out != 0;
}

bool PlatformBypassed(const char* hostId, int zone)
{
    BYTE out = 0;
    if (ILogicMdl* logic = Logic())
        logic->QueryHostState(hostId, zone, -1, &out);
    return out != 0;
}
