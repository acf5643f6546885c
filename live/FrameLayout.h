#pragma once
// Where the workspace puts things, as plain functions of its size: the side tabs and the
// side panel shown, the frame's buttons, the grid, the status corner and its hit areas, the
// maximised and restored rectangles, and pop-ups placed at the cursor.

#include "platform/win/Geometry.h"
#include "platform/win/Screens.h"

#include <array>
#include <vector>

constexpr int kWorkspaceWidth = 1024;
constexpr int kWorkspaceHeight = 768;

// Side panels by number: 0 tree, 1 PTZ, 2 running project, 3 settings, 4 user defined (the
// "LastRelate" button), 5 device running (the state lamps).
constexpr int kSidePanels = 6;
constexpr int kTabWidth = 170;
constexpr int kTabHeight = 29;

struct PanelLayout {
    // The six tabs in the order ChannelList, PTZControl, MonitorProject, Setting, UserDefined,
    // DevRunning; an empty rectangle is a tab left where it is (a panel outside 0..5).
    std::array<CRect, kSidePanels> tabs;
    int panel = -1;      // the panel shown, -1 for none
    CRect panelRect;     // where it goes
};
PanelLayout ComputePanelLayout(int panel, int width, int height);

// The grid outside full screen: at (14, 39), (width - 211) x (height - 119).
CRect GridRect(int width, int height);

// The frame's buttons for a client size.
struct FrameButtonPlace {
    int id;
    CRect rect;
};
// Minimise, maximise, quit; the five page buttons centred under the grid; the thirteen
// division buttons and "close all" in a row above them.
std::vector<FrameButtonPlace> ComputeFrameButtons(int width, int height);

// The status corner: the rectangles painted and invalidated each second.
struct StatusCorner {
    CPoint cpuOrigin;
    CPoint netOrigin;
    CRect cpu;        // invalidated
    CRect net;        // invalidated
    CRect clock;      // date and time
    CRect alarms;     // alarm counter
    CRect indicator;  // alarm indicator button
};
StatusCorner ComputeStatusCorner(int width, int height);

// What a press on the frame opens.
enum class StatusCornerHit { None, AlarmCentre, LogWindow };
StatusCornerHit HitStatusCorner(CPoint point, int width, int height);

// A double click in the top 30 pixels toggles maximise.
bool InTitleStrip(CPoint point);

// The monitor rectangle a workspace is maximised to: the full rectangle of the monitor that
// holds the centre of `window`; (0, 0, primary width, primary height) when none does.
CRect MaximizedRect(const std::vector<MonitorDesc>& monitors, const RECT& window);
// 1024 x 768 centred on a monitor; on a monitor smaller than that it starts at right - 1024
// (bottom - 768).
CRect CenteredWorkspaceRect(const RECT& monitor);

// A pop-up of w x h at the cursor: on the monitor that holds the cursor (else the nearest),
// moved to the left of and above the cursor when it would pass the right or bottom edge of
// that monitor's work area, then kept inside the work area.
CRect PlacePopupAtCursor(const std::vector<MonitorDesc>& monitors, CPoint cursor, int w, int h);
