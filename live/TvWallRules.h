#pragma once
// The workspace's rules for the TV wall, without windows: where a screen stands on its wall's
// picture, which grid windows go into the task sent to the VMS screens, and how the task's
// windows are dealt over the screens.

#include <QString>

#include <array>
#include <utility>
#include <vector>

// "x:y" on the picture; without ":" x is 0 and y the whole text's number.
std::pair<int, int> ParseScreenPos(const QString& pos);

// What goes into the "sendtomatrix" task: its window count and, per filled task window, the
// grid window it takes; 0 when no task can be made (no start window).
struct SendWindowsPlan {
    int result = 1;                          // 1, or 0 when nothing can be made
    int taskWindows = 0;
    std::vector<std::pair<int, int>> picks;  // (task window, grid window)
};
// layout 1 packs every grid window with video; layouts 0 and 2 (any other as 2) start at the
// selected or the first shown window. rememberedWindow is read and, for layout 0, set.
SendWindowsPlan PlanSendWindows(int layout, int sendKind, bool fromSelected, const std::array<bool, 36>& hasVideo,
                                int selected, int firstShown, int division, bool singleView, int* rememberedWindow);

// The windows of each target: W div N, the first W mod N one more.
std::vector<int> DealWindows(int windows, int targets);
