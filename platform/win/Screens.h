#pragma once
// Display monitors from QGuiApplication::screens(), and placement rules as pure functions over
// lists of rectangles (so they are tested with virtual monitors).

#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

#include <vector>

class CDC;

using HMONITOR = std::uint32_t;  // monitor index + 1; 0 is no monitor
using MONITORENUMPROC = BOOL (*)(HMONITOR hMonitor, CDC* hdc, RECT* lprcMonitor, LPARAM dwData);

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};

// One monitor: its rectangle and work area in virtual-screen coordinates.
struct MonitorDesc {
    CRect monitor;
    CRect work;
    bool primary = false;
};

// The monitors in enumeration order (the primary one first, then Qt's order).
std::vector<MonitorDesc> GetMonitors();
// Tests replace the screens with virtual monitors; an empty list goes back to the real ones.
void SetMonitorsForTest(const std::vector<MonitorDesc>& monitors);

BOOL EnumDisplayMonitors(CDC* hdc, const RECT* lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData);
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
HMONITOR MonitorFromRect(const RECT* lprc, DWORD dwFlags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags);
BOOL GetMonitorInfo(HMONITOR hMonitor, MONITORINFO* lpmi);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
int GetSystemMetrics(int nIndex);

constexpr UINT SPI_GETWORKAREA = 0x0030;
// SPI_GETWORKAREA: the primary monitor's work area into *(RECT*)pvParam.
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

// ---- placement rules over rectangles ----
// Index of the monitor holding the point; otherwise by flags: -1, the primary, or the nearest.
int MonitorIndexFromPoint(const std::vector<MonitorDesc>& monitors, POINT pt, DWORD flags);
// Index of the monitor sharing the largest area with the rectangle; otherwise as above.
int MonitorIndexFromRect(const std::vector<MonitorDesc>& monitors, const RECT& rc, DWORD flags);
// A w x h rectangle centred on area: left + (width - w) / 2, top + (height - h) / 2, divisions
// truncating toward zero (a smaller area gives a negative offset).
CRect CenterRectOn(const RECT& area, int w, int h);
// The rectangle moved (and, when larger, cut) so it lies inside area.
CRect ClampRectToArea(const RECT& rc, const RECT& area);
// The rectangle spanning every monitor.
CRect VirtualScreenRect(const std::vector<MonitorDesc>& monitors);
// Where the program's pop-ups, pickers and menus go. A rectangle is kept within the work area of
// the monitor holding its top-left corner (the nearest monitor when none does): moved, keeping
// its size; one larger than the area keeps its top-left corner at the area's.
CRect FitRectToWorkArea(const std::vector<MonitorDesc>& monitors, const RECT& rc);
// A top-level window placed by the program: fitted as above, except one lying within its
// owner's rectangle (a panel laid over its owner follows the owner, on screen or not) and one
// covering exactly a monitor (full screen), which stay where they are. owner may be empty.
CRect PlacePopupRect(const std::vector<MonitorDesc>& monitors, const RECT& wanted, const RECT& owner);
// A menu of the given size tracked at a point with TrackPopupMenu's alignment flags: where it
// would run past the work area it opens on the other side of the point, then it is fitted.
CRect PlaceMenuRect(const std::vector<MonitorDesc>& monitors, POINT pt, SIZE size, UINT flags);
