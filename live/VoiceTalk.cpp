/*
 * Turns the stored talk record and a few flags into decisions, without sending anything or
 * changing the record. PlanTalkCommand, VoiceTalkState and PlanTalkMenuItem branch on the record's
 * state, the first two also on TalkIsWithDevice, while the last takes that answer as a flag. The
 * caller has to carry out a plan and store its record.
 */
#include "live/VoiceTalk.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/win/LangKey.h"

#include <cstring>

bool TalkIsWithDevice(const TalkRecord& record, const char* deviceId)
{
    // An empty record names no device.
    return deviceId && record.deviceId[0] != 0 && std::strncmp(record.deviceId, deviceId, sizeof record.deviceId) == 0;
}

TalkCommandPlan PlanTalkCommand(const TalkRecord& record, const char* deviceId, int channel)
{
    TalkCommandPlan plan;
    plan.channel = channel;
    if (!deviceId || !deviceId[0])
        return plan;
    if (!TalkIsWithDevice(record, deviceId)) {
        // Only a talk that is already running (state 2) is stopped first; with state 0 or 1 the
        // plan holds just the start.
        plan.stopPrevious = record.state == 2;
        plan.notifyStopped = plan.stopPrevious;
        plan.request = LogicReq::StartTalk;
        plan.notifyStarted = true;
        plan.record.state = 1;
    } else {
        // The talk with this device ends; one with a channel of it ends on that channel.
        plan.request = LogicReq::StopTalk;
        plan.notifyStopped = true;
        // With a record of channel 3 and deviceLevel 0, a command on channel 5 still sends source
        // 0 and channel 3.
        if (record.deviceLevel != 1) {
            plan.source = 0;
            plan.channel = record.channel;
        }
    }
    return plan;
}

int VoiceTalkState(const TalkRecord& record, const char* deviceId, int channel)
{
    if (record.state == 1)
        return 1;
    if (!TalkIsWithDevice(record, deviceId))
        return 0;
    if (channel == -1)
        return record.deviceLevel == 1 ? record.state : 0;
    if (record.deviceLevel == 1)
        return 0;
    return record.channel == channel ? record.state : 0;
}

int TalkWindowMark(bool recordTalks)
{
    return recordTalks ? 8 : 7;
}

bool ShouldStopTalk(bool channelGone, bool deviceLevel, bool force, bool deviceOnline, bool talkWindowStopped)
{
    // A vanished channel does not matter to a device-level talk.
    return (channelGone && !deviceLevel) || force || !deviceOnline || talkWindowStopped;
}

TalkMenuItem PlanTalkMenuItem(bool deviceKnown, bool talkRight, const TalkRecord& record, bool withThisDevice,
                              bool hasVideo)
{
    if (!deviceKnown || !talkRight)
        return {LANG_KEY("StartVoiceTalk"), false, false, false};
    if (record.state == 1)
        return {LANG_KEY("VoiceTalkConning"), false, false, false};
    if (record.state == 2 && withThisDevice)
        return {LANG_KEY("StopVoiceTalk"), hasVideo, true, hasVideo};
    return {LANG_KEY("StartVoiceTalk"), hasVideo, false, hasVideo};
}
