#pragma once
// The main tool bar's decisions as plain functions: which division buttons the configured
// maximum allows and which one is marked, the NET bars of a network figure, where a page or a
// dialog is placed, what the user's rights enable, the window limit of a task and the due row
// of a plan.

#include "platform/win/Geometry.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct UserRights;

// The thirteen division buttons in bar order: FromOne, One, Four … Thirtysix, Full.
constexpr int kDivisionButtonCount = 13;
// The window count of each division button; 0 for FromOne and Full.
extern const int kDivisionButtonCounts[kDivisionButtonCount];

// "MaxScreen" as a decimal number; text that is not a number gives 0.
int ParseMaxScreen(const QString& text);
// Whether a division button may be used under the configured maximum window count: between 1
// and 35 the divisions above it are disabled; 36 or more, or below 1, disables nothing.
bool DivisionButtonEnabled(int button, int maxScreen);
// The division button marked down for a window count, or -1 for a count of no division.
int MarkedDivisionButton(int windowCount);
// The largest division not above the maximum; below 1 gives 1, 36 or more gives 36.
int TaskWindowLimit(int maxScreen);

// The NET bars lit for the module's network figure: 9 − trunc(figure × 10), with the figure
// taken within 0..1 so the count stays within 0..9.
int LitNetBars(double figure);

// x = left + (width − w) / 2, y = top + (height − h) / 2, truncating.
CRect CentreRect(const CRect& on, int width, int height);
// Where a page goes: centred 1024 x 768 on the monitor of its assignment (1-based) when the
// table has it; else over the workspace when neither full screen nor maximised; else centred
// on the screen rectangle.
CRect PlacePageRect(int assignment, const std::vector<CRect>& monitors, bool fullScreen, bool maximised,
                    const CRect& workspace, const CRect& screen, int width = 1024, int height = 768);

// What the rights pass switches on.
struct BarRightsState {
    bool alarm = false;        // button 5018
    bool emap = false;         // button 5020
    bool playback = false;     // button 5019
    bool task = false;         // menu 32671
    bool plan = false;         // menu 32672
    bool importExport = false; // menu 32674, 32675
    bool localSet = false;     // menu 32802
    bool update = false;       // menu 32814
    bool log = false;          // menu 32796
    bool userRights = false;   // menu 32831
    bool stripTask = false;    // the right tool strip's Task button
    bool stripSetting = false; // its Setting button
};
BarRightsState BarRightsFor(const UserRights& rights, bool adminMode);

// The seven flags the administration library gets after a rights pass: what administrator
// mode gives (1, 1, 0, 1, 1, 1, 1), each flag kept only while the user holds the right behind
// it (MainMonitor, Settings, -, AdminConfig, LocalSetting, LogSearch, configuration
// import/export).
std::array<std::int32_t, 7> AdminLibraryRightFlags(const UserRights& rights, bool adminMode);

// Which of the status area's click targets a click opens: the alarm centre (lamp and count)
// and the log window (clock), each only with its right or in administrator mode.
struct StatusClick {
    bool alarm = false;
    bool log = false;
};
StatusClick StatusAreaClick(const CPoint& point, const UserRights& rights, bool adminMode);

// The start time today of a plan row: today's date of `now` at the local hour and minute of
// the row's begin time, second 0.
std::int64_t PlanRowStartToday(std::uint32_t beginTime, std::int64_t now);
// The due row among rows starting at `starts` (stored order): the last row before the first
// row's time; otherwise the row before the first row that starts after now, or the last.
// -1 without rows.
int DuePlanRow(const std::vector<std::int64_t>& starts, std::int64_t now);
