#pragma once
// Small decisions of the window commands: the playback page's key of a window's channel, the
// colour dialog's title and the task count that stops "save as task".

#include <QString>

class COrganizationStore;
class XMLMonitorScheme;

// How the playback page finds a channel: a network camera by its device identifier, any
// other channel by its organisation identifier ("%d").
struct PlaybackTarget {
    QString key;
    int byDevice = 0;   // 1: the key is a device identifier
};
// False when the device (or its channel) is unknown, or the device's playback right, or the
// channel's own playback right, is not given.
bool FindPlaybackTarget(COrganizationStore& store, const char* deviceId, int channel, PlaybackTarget* target);

// The device's title, and for a device that is not an "IPC" the channel's name in brackets;
// false when the device or the channel is unknown.
bool ColorDialogTitle(COrganizationStore& store, const char* deviceId, int channel, QString* title);

int CountTasks(XMLMonitorScheme& scheme);
