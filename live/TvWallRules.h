#pragma once
// The workspace's rules for the TV wall, without windows: where a screen stands on its wall's
// picture, which grid windows go into the task sent to the VMS screens, and how the task's
// windows are dealt over the screens.

#include <QString>

#include "live/WorkspaceRecords.h"

class COrganizationStore;
class XMLProtocalWindow;
class XMLTvWall;
class XMLTvWallDoc;
struct XMLVmsChannel;

#include <array>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

// "x:y" on the picture; without ":" x is 0 and y the whole text's number.
std::pair<int, int> ParseScreenPos(const QString& pos);

// The TV-wall document of notification 903: its text when one came (kept byte for byte as the
// file vmsXmlPath, which the next 903 without a text reads), else that file. 0, or the
// document's error code.
int ReadVmsConfig(XMLTvWallDoc& doc, const char* text, std::size_t length, const QString& vmsXmlPath);
// A wall of the TV-wall list from the document's wall (its screens are added by the caller).
TvWallEntry TvWallEntryOf(const XMLTvWall& wall);
// A screen of the TV-wall list from the document's channel: the output channel counts from 0,
// the place comes from "x:y"; no buttons.
TvWallChannelEntry TvWallScreenOf(const XMLVmsChannel& channel);

// What goes into the "sendtomatrix" task: its window count and, per filled task window, the
// grid window it takes; 0 when no task can be made (no start window).
struct SendWindowsPlan {
    int result = 1;                          // 1, or 0 when nothing can be made
    int taskWindows = 0;
    std::vector<std::pair<int, int>> picks;  // (task window, grid window)
    std::set<int> fromRunningTask;           // task windows filled from the running task's window
};
// layout 1 packs every grid window with video; layouts 0 and 2 (any other as 2) start at the
// selected or the first shown window. rememberedWindow is read and, for layout 0, set.
// taskDriven marks the grid windows a running task holds (state 2; never for sendKind 2): they
// are filled from the task's own window, and in layouts 0 and 2 need no stream of their own.
SendWindowsPlan PlanSendWindows(int layout, int sendKind, bool fromSelected, const std::array<bool, 36>& hasVideo,
                                const std::array<bool, 36>& taskDriven, int selected, int firstShown, int division,
                                bool singleView, int* rememberedWindow);
// The same without windows of a running task.
SendWindowsPlan PlanSendWindows(int layout, int sendKind, bool fromSelected, const std::array<bool, 36>& hasVideo,
                                int selected, int firstShown, int division, bool singleView, int* rememberedWindow);

// The windows of each target: W div N, the first W mod N one more.
std::vector<int> DealWindows(int windows, int targets);

// The channels of a running task's window, for a grid window the task holds: each found in the
// organisation by its id and node kind, a channel through its device or an "IPC" device itself,
// and copied only while the device's live-view right for that channel is set; the copy takes the
// device's id, the channel number and, for a known vendor, its code.
void AddRunningTaskChannels(XMLProtocalWindow& window, const XMLProtocalWindow& source, COrganizationStore& store);
