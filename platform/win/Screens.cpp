/*
 * Answers Win32-style monitor and screen-metric queries from Qt's screen list and computes where
 * windows, popups and menus go. The queries take a fresh list from GetMonitors, while the
 * placement functions work on their arguments alone and need no real screens. A monitor handle is
 * the list index plus one, with 0 for none, so it holds only while the list keeps its order.
 */
#include "platform/win/Screens.h"

#include "platform/win/Menu.h"
#include "platform/win/Wnd.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// While this list is non-empty it replaces the real screens for every caller of GetMonitors;
// setting an empty list brings them back.
std::vector<MonitorDesc>& TestMonitors()
{
    static std::vector<MonitorDesc> monitors;
    return monitors;
}

const MonitorDesc* Monitor(const std::vector<MonitorDesc>& list, HMONITOR h)
{
    return h >= 1 && h <= list.size() ? &list[h - 1] : nullptr;
}

// Without a flagged monitor the first one counts as primary; -1 means the list is empty.
int PrimaryIndex(const std::vector<MonitorDesc>& monitors)
{
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary)
            return int(i);
    return monitors.empty() ? -1 : 0;
}

long long DistanceSquared(const CRect& r, POINT p)
{
    // The right edge is exclusive, so the last pixel is right - 1: for a monitor from 0 to 1920, x
    // = 1920 is 1 away and x = 1919 is inside, giving 0.
    const long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - (r.right - 1) : 0);
    const long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - (r.bottom - 1) : 0);
    return dx * dx + dy * dy;
}

int Fallback(const std::vector<MonitorDesc>& monitors, POINT nearTo, DWORD flags)
{
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return PrimaryIndex(monitors);
    if (flags != MONITOR_DEFAULTTONEAREST)
        return -1;
    int best = -1;
    long long bestDistance = LLONG_MAX;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const long long d = DistanceSquared(monitors[i].monitor, nearTo);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

HMONITOR ToHandle(int index) { return index < 0 ? 0 : HMONITOR(index + 1); }

}  // namespace

std::vector<MonitorDesc> GetMonitors()
{
    if (!TestMonitors().empty())
        return TestMonitors();
    std::vector<MonitorDesc> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The primary goes in first, so it gets handle 1; the loop below then skips it.
    if (primary)
        out.push_back({CRect(primary->geometry()), CRect(primary->availableGeometry()), true});
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary)
            out.push_back({CRect(s->geometry()), CRect(s->availableGeometry()), false});
    return out;
}

void SetMonitorsForTest(const std::vector<MonitorDesc>& monitors) { TestMonitors() = monitors; }

BOOL EnumDisplayMonitors(CDC* hdc, const RECT* lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData)
{
    if (!lpfnEnum)
        return FALSE;
    const auto monitors = GetMonitors();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        CRect r = monitors[i].monitor;
        // The callback gets only the part inside the clip rectangle. Skipped monitors still use up
        // an index, so handles agree with the other functions.
        if (lprcClip && !r.IntersectRect(r, *lprcClip))
            continue;
        if (!lpfnEnum(ToHandle(int(i)), hdc, &r, dwData))
            break;
    }
    return TRUE;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags)
{
    return ToHandle(MonitorIndexFromPoint(GetMonitors(), pt, dwFlags));
}

HMONITOR MonitorFromRect(const RECT* lprc, DWORD dwFlags)
{
    return lprc ? ToHandle(MonitorIndexFromRect(GetMonitors(), *lprc, dwFlags)) : 0;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    // No window means no rectangle to measure, so the nearest monitor is taken from the point (0,
    // 0).
    if (!wnd)
        return dwFlags == MONITOR_DEFAULTTONULL ? 0 : ToHandle(Fallback(GetMonitors(), POINT{0, 0}, dwFlags));
    CRect r;
    wnd->GetWindowRect(&r);
    return MonitorFromRect(&r, dwFlags);
}

BOOL GetMonitorInfo(HMONITOR hMonitor, MONITORINFO* lpmi)
{
    const auto monitors = GetMonitors();
    const MonitorDesc* m = Monitor(monitors, hMonitor);
    if (!m || !lpmi)
        return FALSE;
    lpmi->rcMonitor = m->monitor;
    lpmi->rcWork = m->work;
    lpmi->dwFlags = m->primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

int GetSystemMetrics(int nIndex)
{
    const auto monitors = GetMonitors();
    const int p = PrimaryIndex(monitors);
    // Without any screen the primary monitor is taken to be 1024 by 768, all of it work area.
    const CRect primary = p >= 0 ? monitors[std::size_t(p)].monitor : CRect(0, 0, 1024, 768);
    const CRect work = p >= 0 ? monitors[std::size_t(p)].work : primary;
    const CRect virt = VirtualScreenRect(monitors);
    switch (nIndex) {
    case SM_CXSCREEN: return primary.Width();
    case SM_CYSCREEN: return primary.Height();
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return work.Width();
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED: return work.Height();
    case SM_XVIRTUALSCREEN: return virt.left;
    case SM_YVIRTUALSCREEN: return virt.top;
    case SM_CXVIRTUALSCREEN: return virt.Width();
    case SM_CYVIRTUALSCREEN: return virt.Height();
    case SM_CMONITORS: return int(monitors.size());
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

BOOL SystemParametersInfo(UINT uiAction, UINT, void* pvParam, UINT)
{
    if (uiAction != SPI_GETWORKAREA || !pvParam)
        return FALSE;
    const auto monitors = GetMonitors();
    const int p = PrimaryIndex(monitors);
    if (p < 0)
        return FALSE;
    *static_cast<RECT*>(pvParam) = monitors[std::size_t(p)].work;
    return TRUE;
}

int MonitorIndexFromPoint(const std::vector<MonitorDesc>& monitors, POINT pt, DWORD flags)
{
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].monitor.PtInRect(pt))
            return int(i);
    return Fallback(monitors, pt, flags);
}

// Picks the monitor with the largest overlap: a window with 30 columns on one and 70 on the next
// belongs to the next. When nothing overlaps, the rectangle's centre decides through Fallback.
int MonitorIndexFromRect(const std::vector<MonitorDesc>& monitors, const RECT& rc, DWORD flags)
{
    int best = -1;
    long long bestArea = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        CRect overlap;
        if (!overlap.IntersectRect(monitors[i].monitor, rc))
            continue;
        // Widened before multiplying, so a large area does not overflow an int.
        const long long area = (long long)overlap.Width() * overlap.Height();
        if (area > bestArea) {
            bestArea = area;
            best = int(i);
        }
    }
    if (best >= 0)
        return best;
    return Fallback(monitors, CRect(rc).CenterPoint(), flags);
}

CRect CenterRectOn(const RECT& area, int w, int h)
{
    const CRect a(area);
    const int x = a.left + (a.Width() - w) / 2;
    const int y = a.top + (a.Height() - h) / 2;
    return CRect(x, y, x + w, y + h);
}

CRect ClampRectToArea(const RECT& rc, const RECT& area)
{
    const CRect a(area);
    CRect r(rc);
    // The size is cut to the area first; otherwise the upper bound could fall below the lower one,
    // which std::clamp does not allow. In an area from 0 to 1000, a rectangle from 900 to 1100
    // moves to 800.
    const int w = std::min(r.Width(), a.Width());
    const int h = std::min(r.Height(), a.Height());
    int x = std::clamp(int(r.left), int(a.left), int(a.right) - w);
    int y = std::clamp(int(r.top), int(a.top), int(a.bottom) - h);
    return CRect(x, y, x + w, y + h);
}

CRect VirtualScreenRect(const std::vector<MonitorDesc>& monitors)
{
    CRect all;
    for (const MonitorDesc& m : monitors)
        all.UnionRect(all, m.monitor);
    return all;
}

// Keeps the size, unlike ClampRectToArea, and picks the monitor by the top-left corner, not by
// overlap.
CRect FitRectToWorkArea(const std::vector<MonitorDesc>& monitors, const RECT& rc)
{
    const CRect r(rc);
    const int i = MonitorIndexFromPoint(monitors, r.TopLeft(), MONITOR_DEFAULTTONEAREST);
    if (i < 0)
        return r;
    const CRect& a = monitors[std::size_t(i)].work;
    // Taking the maximum last keeps the left edge visible when the rectangle is too wide: width
    // 1200 at 50 in a work area from 0 to 1000 gives min(50, -200) = -200, then 0.
    const int x = std::max(int(a.left), std::min(int(r.left), int(a.right) - r.Width()));
    const int y = std::max(int(a.top), std::min(int(r.top), int(a.bottom) - r.Height()));
    return CRect(x, y, x + r.Width(), y + r.Height());
}

CRect PlacePopupRect(const std::vector<MonitorDesc>& monitors, const RECT& wanted, const RECT& owner)
{
    const CRect r(wanted);
    const CRect o(owner);
    if (!o.IsRectEmpty() && (o | r) == o)  // inside its owner
        return r;
    // A rectangle that exactly covers a monitor is left as it is, so a full-screen popup may cover
    // the space outside the work area.
    for (const MonitorDesc& m : monitors)
        if (m.monitor == r)
            return r;
    return FitRectToWorkArea(monitors, r);
}

CRect PlaceMenuRect(const std::vector<MonitorDesc>& monitors, POINT pt, SIZE size, UINT flags)
{
    const int w = size.cx, h = size.cy;
    // Centring wins when both flags are set. A length of 200 at 500 starts at 400 centred, at 300
    // with the far flag, and at 500 otherwise.
    const auto along = [](int at, int length, bool centre, bool far) {
        return centre ? at - length / 2 : far ? at - length : at;
    };
    int x = along(pt.x, w, flags & TPM_CENTERALIGN, flags & TPM_RIGHTALIGN);
    int y = along(pt.y, h, flags & TPM_VCENTERALIGN, flags & TPM_BOTTOMALIGN);
    const int i = MonitorIndexFromPoint(monitors, pt, MONITOR_DEFAULTTONEAREST);
    if (i >= 0) {
        const CRect& a = monitors[std::size_t(i)].work;
        // Flips the menu to the other side of the point if it fits there: at x = 1900 with width
        // 200 and a right edge of 1920, it moves to 1700. If neither side fits, FitRectToWorkArea
        // pushes it in at the end.
        if (x + w > a.right && pt.x - w >= a.left)
            x = pt.x - w;
        else if (x < a.left && pt.x + w <= a.right)
            x = pt.x;
        if (y + h > a.bottom && pt.y - h >= a.top)
            y = pt.y - h;
        else if (y < a.top && pt.y + h <= a.bottom)
            y = pt.y;
    }
    return FitRectToWorkArea(monitors, CRect(x, y, x + w, y + h));
}
