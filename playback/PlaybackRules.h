#pragma once
// The remote playback page's decisions, callable without a window: the status line, the tool
// modes, where a query goes and over which range, the speed steps, the left pane's width, the
// volume meter, the tree search with its history and the names of captured pictures and local
// recordings.

#include "playback/PlaybackRecords.h"
#include "platform/win/Geometry.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class CFLChannel;
class CFLDepartment;
class CFLDevice;

// ---- status line
struct PlaybackStatusLine {
    std::int32_t nWindow = -1;   // the window the text belongs to
    char16_t szText[32] = {};    // 31 characters and the terminator
};
// The status line of a window; querying: a query for it is outstanding. Texts longer than 31
// characters are cut.
PlaybackStatusLine ComposeStatusLine(int window, const PlaybackWindowState& state, bool querying);
QString StatusLineText(const PlaybackStatusLine& line);
// The cleared line: all zero.
inline PlaybackStatusLine ClearedStatusLine()
{
    PlaybackStatusLine line;
    line.nWindow = 0;
    return line;
}

// ---- tool modes
struct ToolButtonStates {
    bool play = false;     // also the Slice button
    bool stop = false;
    bool pause = false;
    bool quick = false;
    bool slow = false;
    bool nextFrame = false;
    bool record = false;
    bool slider = false;
};
ToolButtonStates ToolModeStates(int mode);
// The mode of a window: 1 listed with records, 2 playing, 4 paused, 0 otherwise.
int ToolModeOf(const PlaybackWindowState& state);

// ---- record queries
enum class QueryMode { WholeDay, BarRange, AroundTime };
struct QueryRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
};
// pickedStart and pickedEnd: the calendar's date with the bar's two times.
QueryRange ChooseQueryRange(QueryMode mode, std::int64_t pickedStart, std::int64_t pickedEnd, std::int64_t now,
                            int lookBackMinutes, std::int64_t t);
// The window for a channel's records: the one showing that channel, else the first from
// `current` on that neither plays nor is paused; -1 when every window is busy.
int ChooseQueryWindow(const std::array<PlaybackWindowState, 4>& windows, const char* deviceId, int channel,
                      int current);
// Combo selections to codes; -1 without a selection.
int RecordSourceOfSelection(int selection);
int RecordTypeOfSelection(int selection);

// ---- speed
// Quick (+1) or Slow (-1) from a speed code; a frame-stepping window first takes back the saved
// code. `sent` is false at the limits (6 and 14).
struct SpeedStep {
    int speed = PlaybackSpeed::Normal;
    bool sent = false;
};
SpeedStep StepSpeed(int speed, int savedSpeed, int direction);

// ---- layout and painting
// The x of the left pane's edge for a page width: 5/7 of it, lowered to a multiple of 120 while
// above 120.
int LeftPaneEdge(int pageWidth);
// The blocks of the volume meter for a level (0..64) in a bar.
std::vector<CRect> VolumeMeterBlocks(const CRect& bar, int level);
// The player's volume of a meter level in a bar of the given width.
int VolumeOfLevel(int level, int barWidth);

// ---- tree search
struct TreeSearchEntry {
    int kind = 0;          // node type
    void* item = nullptr;  // tree item
    QString text;
};
// Entries whose text contains the search text, without regard to case, in list order.
std::vector<void*> FindSearchHits(const std::vector<TreeSearchEntry>& entries, const QString& text);
// Newest first, at most 10; a text already held keeps its place.
void PushSearchHistory(QStringList& history, const QString& text);

// ---- names of captured pictures and local recordings
// "<department>(<id>)_<device title>(<device id>)_<channel name>(<number>)_<HHMMSS><extension>",
// for an "IPC" device "<device title>(0)" as the channel part. Names from the organisation are
// escaped so the name keeps its fields apart; null nodes give an empty name.
QString PlaybackFileName(const CFLDepartment* department, const CFLDevice* device, const CFLChannel* channel,
                         int channelNumber, const QString& hhmmss, const QString& extension);
