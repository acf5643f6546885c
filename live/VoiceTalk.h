#pragma once
// The decisions of the client's one voice talk, kept in the workspace's talk record: what a
// talk command sends, what a query answers, when a running talk stops, the window mark and the
// talk item of the menus.

#include "live/WorkspaceRecords.h"
#include "platform/win/WinTypes.h"

// What a talk command on a window of (device, channel) sends and leaves behind.
struct TalkCommandPlan {
    bool stopPrevious = false;      // 702 for the talking device of the record first
    UINT request = 0;               // 701 or 702 for the window's device, 0 none
    INT source = 1;                 // the request's sub-type: 1 the device as a whole
    INT channel = 0;
    bool notifyStopped = false;     // the main tool bar hears the talk stopped
    bool notifyStarted = false;     // ... and started
    TalkRecord record {};           // the record afterwards
};
// A running talk with another device is stopped and the new one started; a device-level talk
// with the same device is stopped; a channel-level talk with the same device (started from
// another page) is stopped for its own channel, so the module keeps no talk the client forgot.
TalkCommandPlan PlanTalkCommand(const TalkRecord& record, const char* deviceId, int channel);

// 1 for every query while a talk connects; the record's state for its device (channel -1: a
// device-level talk; a channel: a channel-level talk on it); 0 otherwise.
int VoiceTalkState(const TalkRecord& record, const char* deviceId, int channel);

// Whether the record names the device (its first 32 characters).
bool TalkIsWithDevice(const TalkRecord& record, const char* deviceId);

// The mark of a talking window: 8 while talks are recorded ("TalkDownload" not "0"), else 7.
int TalkWindowMark(bool recordTalks);

// A running talk stops when its channel is gone (a channel-level talk), when forced, when its
// device went offline or when the window it was started from stopped.
bool ShouldStopTalk(bool channelGone, bool deviceLevel, bool force, bool deviceOnline, bool talkWindowStopped);

// The talk item of the menus for the selected window's channel.
struct TalkMenuItem {
    const char* text;       // language key
    bool enabled;           // command 32809
    bool showStop;          // the skinned menu shows its stop item instead of Talk
    bool skinnedEnabled;    // the skinned Talk item
};
TalkMenuItem PlanTalkMenuItem(bool deviceKnown, bool talkRight, const TalkRecord& record, bool withThisDevice,
                              bool hasVideo);
