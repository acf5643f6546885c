/*
 * Plain arithmetic on the client size, with no state kept between calls. Most positions are
 * measured from the right or bottom edge, so those parts follow the edge when the workspace is
 * resized. ComputeFrameButtons centres the page buttons on GridRect, so a change to the grid moves
 * them too. The last functions place whole windows from the monitor list instead.
 */
#include "live/FrameLayout.h"

#include "live/ManageIds.h"

namespace {

CRect Tab(int x, int y) { return CRect(x, y, x + kTabWidth, y + kTabHeight); }

}  // namespace

PanelLayout ComputePanelLayout(int panel, int width, int height)
{
    PanelLayout layout;
    const int w = width;
    const int h = height;
    const int x = w - 184;
    layout.tabs[0] = Tab(x, 43);
    // Outside 0..5 only the first tab gets a place; the others stay empty and the panel stays -1.
    if (panel < 0 || panel >= kSidePanels)
        return layout;
    // The tabs up to the chosen one stand at the top, the others keep their bottom slots.
    for (int t = 1; t < kSidePanels; ++t)
        layout.tabs[std::size_t(t)] = Tab(x, t <= panel ? 72 + 29 * (t - 1) : h - 193 + 29 * (t - 1));
    // For panel 2 at height 768, tabs 1 and 2 stand at 72 and 101 and tabs 3 to 5 at 633, 662 and
    // 691. The panel fills the gap between, 129 to 629. Panels 1 and 4 have a fixed size and don't
    // grow with the height.
    layout.panel = panel;
    switch (panel) {
    case 0: layout.panelRect = CRect(w - 182, 70, w - 15, h - 198); break;
    case 1: layout.panelRect = CRect(w - 183, 110, w - 13, 610); break;
    case 2: layout.panelRect = CRect(w - 182, 129, w - 15, h - 139); break;
    case 3: layout.panelRect = CRect(w - 182, 158, w - 15, h - 110); break;
    case 4: layout.panelRect = CRect(w - 167, 200, w - 167 + 66, 200 + 67); break;
    default: layout.panelRect = CRect(w - 185, 223, w - 11, h - 49); break;
    }
    return layout;
}

CRect GridRect(int width, int height)
{
    return CRect(14, 39, 14 + width - 211, 39 + height - 119);
}

std::vector<FrameButtonPlace> ComputeFrameButtons(int width, int height)
{
    std::vector<FrameButtonPlace> places;
    const int frameIds[] = {IDC_FRAME_MINIMIZE, IDC_FRAME_MAXIMIZE, IDC_FRAME_QUIT};
    for (int i = 0; i < 3; ++i) {
        const int x = width - 184 + 56 * i;
        places.push_back({frameIds[i], CRect(x, 2, x + 56, 23)});
    }
    const CRect grid = GridRect(width, height);
    // 564 is the sum of the five page widths below and must change with them. At width 1024 the
    // row starts at 14 + (813 - 564) / 2 = 138.
    int x = grid.left + (grid.Width() - 564) / 2;
    const int pageIds[] = {IDC_PAGE_ALARM_CONFIG, IDC_PAGE_PLAYBACK, IDC_PAGE_EMAP, IDC_PAGE_DEV_STATE,
                           IDC_PAGE_TV_WALL};
    const int pageWidths[] = {120, 108, 108, 108, 120};
    for (int i = 0; i < 5; ++i) {
        places.push_back({pageIds[i], CRect(x, height - 38, x + pageWidths[i], height)});
        x += pageWidths[i];
    }
    // Unlike the page buttons, this row starts at a fixed left edge and doesn't move with the
    // width.
    for (int k = 0; k < 14; ++k) {
        const int id = k < 13 ? IDC_FIRST_SCREEN + k : IDC_CLOSE_ALL_WINDOW;
        const int w = k == 0 ? 21 : k == 13 ? 22 : 26;
        const int left = 26 + 32 * k;
        places.push_back({id, CRect(left, height - 73, left + w, height - 51)});
    }
    return places;
}

StatusCorner ComputeStatusCorner(int width, int height)
{
    const int W = width;
    const int H = height;
    StatusCorner s;
    s.cpuOrigin = CPoint(W - 440, H - 68);
    s.netOrigin = CPoint(W - 334, H - 68);
    s.cpu = CRect(W - 411, H - 80, W - 342, H - 57);
    s.net = CRect(W - 305, H - 68, W - 236, H - 57);
    s.clock = CRect(W - 162, H - 36, W - 12, H - 8);
    s.alarms = CRect(W - 214, H - 36, W - 162, H - 8);
    s.indicator = CRect(W - 237, H - 36, W - 214, H - 9);
    return s;
}

StatusCornerHit HitStatusCorner(CPoint point, int width, int height)
{
    // The areas pressed are not quite those painted by ComputeStatusCorner. PtInRect leaves out
    // the right and bottom edges, so at width 1024 x 784..858 opens the alarm centre, 859..861
    // nothing and 862..1011 the log window.
    const int W = width;
    const int H = height;
    if (CRect(W - 240, H - 38, W - 165, H - 10).PtInRect(point))
        return StatusCornerHit::AlarmCentre;
    if (CRect(W - 162, H - 38, W - 12, H - 10).PtInRect(point))
        return StatusCornerHit::LogWindow;
    return StatusCornerHit::None;
}

bool InTitleStrip(CPoint point) { return point.y >= 0 && point.y < 30; }

CRect MaximizedRect(const std::vector<MonitorDesc>& monitors, const RECT& window)
{
    const CRect r(window);
    const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const int index = MonitorIndexFromPoint(monitors, centre, MONITOR_DEFAULTTONULL);
    if (index >= 0)
        return monitors[std::size_t(index)].monitor;
    // The centre lies on no monitor: take the primary one's size, else the first one's, else the
    // default workspace size, each placed at the origin.
    for (const MonitorDesc& m : monitors)
        if (m.primary)
            return CRect(0, 0, m.monitor.Width(), m.monitor.Height());
    return monitors.empty() ? CRect(0, 0, kWorkspaceWidth, kWorkspaceHeight)
                            : CRect(0, 0, monitors[0].monitor.Width(), monitors[0].monitor.Height());
}

CRect CenteredWorkspaceRect(const RECT& monitor)
{
    const CRect m(monitor);
    const int dx = m.Width() - kWorkspaceWidth;
    const int dy = m.Height() - kWorkspaceHeight;
    // On a 1920 x 1080 monitor at the origin this gives (448, 156). A negative difference is used
    // whole, not halved, so on a width of 800 x is -224 and the right edges meet.
    const int x = m.left + (dx > 0 ? dx / 2 : dx);
    const int y = m.top + (dy > 0 ? dy / 2 : dy);
    return CRect(x, y, x + kWorkspaceWidth, y + kWorkspaceHeight);
}

CRect PlacePopupAtCursor(const std::vector<MonitorDesc>& monitors, CPoint cursor, int w, int h)
{
    CRect popup(cursor.x, cursor.y, cursor.x + w, cursor.y + h);
    const int index = MonitorIndexFromPoint(monitors, cursor, MONITOR_DEFAULTTONEAREST);
    if (index < 0)
        return popup;
    const CRect work = monitors[std::size_t(index)].work;
    // The pop-up flips to the other side of the cursor: at x = 1900, 200 wide, with a work area
    // ending at 1920, it covers 1700..1900.
    if (popup.right > work.right)
        popup.OffsetRect(-w, 0);
    if (popup.bottom > work.bottom)
        popup.OffsetRect(0, -h);
    // A flip can push the pop-up past the left or top edge, so it is clamped last.
    return ClampRectToArea(popup, work);
}
