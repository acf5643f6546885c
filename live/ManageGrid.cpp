// The grid of the workspace: windows by index and handle, selection, divisions, the free
// window for a new stream, selection by number, full screen and the grid control's events.
#include "live/ManageDlg.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/MenuDlg.h"
#include "live/PTZControlDlg.h"
#include "live/RemoteDlg.h"
#include "live/RightToolDlg.h"
#include "live/ScreenDlg.h"
#include "live/WindowToolBarDlg.h"
#include "platform/win/Interaction.h"
#include "platform/win/Screens.h"
#include "platform/win/WinApp.h"
#include "tree/DeviceTreeDlg.h"

#include <cstring>

namespace {

COrvaZevirEvaradaApp* App() { return GetOrvaApp(); }

}  // namespace

void CManageDlg::SelectWindow(int index)
{
    m_videoWnd.SelectWindow(index);
    // The control can still report no selection after the first call, so it is asked once more.
    // m_nSelWindow takes the index in either case.
    if (m_videoWnd.GetSelectedWindow() == -1)
        m_videoWnd.SelectWindow(index);
    m_nSelWindow = index;
}

// Takes screen coordinates and returns a grid index, or -1. The point must lie in the window's
// rectangle and the window must also be the topmost one there, so a video window covered by a tool
// bar or dialog at that point does not count.
int CManageDlg::WindowIndexFromPoint(int x, int y)
{
    const CPoint point(x, y);
    CWnd* under = CWnd::WindowFromPoint(point);
    for (int i = 0; i < kGridWindows; ++i) {
        const HWND handle = HWND(m_videoWnd.GetWindowHwnd(i));
        if (handle == 0)
            continue;
        CWnd* window = CWnd::FromHandle(handle);
        if (!window)
            continue;
        CRect rc;
        window->GetWindowRect(&rc);
        if (rc.PtInRect(point) && under && under->GetSafeHwnd() == handle)
            return i;
    }
    return -1;
}

int CManageDlg::SelectWindowAtPoint(int x, int y)
{
    const int index = WindowIndexFromPoint(x, y);
    if (index != -1)
        SelectWindow(index);
    return index;
}

// Streams are not looked at: the result is the first window whose client area is wider than one
// pixel, which the callers treat as the first window of the visible page. If all windows are
// collapsed it is -1.
int CManageDlg::FirstFreeVideoWindow()
{
    for (int i = 0; i < kGridWindows; ++i) {
        CWnd* window = CWnd::FromHandle(HWND(m_videoWnd.GetWindowHwnd(i)));
        if (!window)
            continue;
        CRect rc;
        window->GetClientRect(&rc);
        if (rc.Width() > 1)
            return i;
    }
    return -1;
}

void CManageDlg::GrowDivisionTo(int division)
{
    // One split command per step through the table, so the division, the previous division
    // and the last command are those of the last step.
    while (m_nDivision < division) {
        const int k = DivisionIndex(NextLargerDivision(m_nDivision));
        // A step that is not in the table ends the loop; without this return the division would
        // not grow and the loop would never finish.
        if (k < 0)
            return;
        OnSplitCommand(ID_SPLIT_FIRST + UINT(k));
    }
}

// Returns the handle of a window without streams, not its index, or -1. The search runs from the
// selection to the end, then from window 0 up to the selection. It may move the selection and
// enlarge the division to bring the window onto the page, and a selection already moved stays so
// when growing fails.
int CManageDlg::NextFreeVideoWindow()
{
    // State 2 marks a window that must not be offered, even if it has no stream yet.
    const auto reserved = [this](int i) { return m_videoWnd.GetWindowState(m_videoWnd.GetWindowHwnd(i)) == 2; };
    const auto unbound = [this](int i) { return StreamsOf(HWND(m_videoWnd.GetWindowHwnd(i))).empty(); };
    int sel = int(m_videoWnd.GetSelectedWindow());
    int first = FirstFreeVideoWindow();
    int chosen = -1;
    bool wrapped = false;
    // With no selection the search starts at window 0, and the second pass then has nothing left
    // to cover.
    for (int i = sel < 0 ? 0 : sel; i < kGridWindows && chosen < 0; ++i)
        if (!reserved(i) && m_videoWnd.GetWindowHwnd(i) != 0 && unbound(i))
            chosen = i;
    if (chosen < 0) {
        sel = int(m_videoWnd.GetSelectedWindow());
        for (int i = 0; i <= sel && i < kGridWindows && chosen < 0; ++i)
            if (!reserved(i) && unbound(i))
                chosen = i;
        wrapped = true;
    }
    if (chosen < 0)
        return -1;
    const long handle = m_videoWnd.GetWindowHwnd(chosen);
    if (!wrapped) {
        // The page holds the windows from first to first + division - 1. With first 4 and division
        // 4, window 6 is already visible (6 - 4 = 2), while window 9 is not (9 - 4 = 5) and the
        // division has to grow.
        if (chosen - first < m_nDivision)
            return handle;
        m_videoWnd.SelectWindow(first);
        // Grow through the table's next larger entries until the window is on the page.
        const int grown = GrowDivisionBeyond(m_nDivision, chosen - first);
        if (grown == -1)
            return -1;
        GrowDivisionTo(grown);
        ApplyDivision(m_nDivision, TRUE);
        return handle;
    }
    const int before = m_nDivision;
    m_videoWnd.SelectWindow(chosen);
    // Read again because selecting a window may have moved the page. If the chosen window now lies
    // at or after the page's start, the present division is enough.
    first = FirstFreeVideoWindow();
    if (chosen >= first) {
        ApplyDivision(m_nDivision, TRUE);
        return handle;
    }
    // The page must reach from the chosen window to the end of the present page. With division 4,
    // chosen 2 and first 4 that is 4 - 2 + 4 = 6 windows, namely 2 to 7, so a division of at least
    // 6 is needed.
    const int grown = GrowDivisionToAtLeast(m_nDivision, before - chosen + first);
    if (grown == -1)
        return -1;
    GrowDivisionTo(grown);
    ApplyDivision(m_nDivision, TRUE);
    return handle;
}

// Sets the look of the buttons and the control's layout but does not store the count; callers keep
// m_nDivision, m_nPrevDivision and m_bSingleView themselves. With bResend the new layout also goes
// out through SendToVms, though only in mode 2.
void CManageDlg::ApplyDivision(int count, BOOL bResend)
{
    CheckDivisionButton(count);
    m_videoWnd.SetDivision(count);
    for (int i = 0; i < kGridWindows; ++i)
        m_videoWnd.ClearWindow(i);
    if (bResend && m_nVmsMode == 2)
        SendToVms(TRUE);
}

void CManageDlg::CheckDivisionButton(int count)
{
    // Button k + 1 belongs to table entry k. Button 0 is left out because its pressed look is a
    // separate mark that OnScreenMenuCommand reads. A count outside the table leaves all eleven
    // unpressed.
    for (int k = 0; k < 11; ++k) {
        CxSkinButton& button = m_btnDivisions[k + 1];
        if (button.GetSafeHwnd())
            button.SetPressedLook(FALSE);
    }
    const int k = DivisionIndex(count);
    if (k >= 0 && m_btnDivisions[k + 1].GetSafeHwnd())
        m_btnDivisions[k + 1].SetPressedLook(TRUE);
    BarSetSplitButtonState(count);
}

// Restarts the page at window 0: the grid is opened to 36, window 0 is selected, and only then is
// it reduced to count. The step through 36 passes FALSE so that just the final layout is sent on.
void CManageDlg::SetDivision(int count)
{
    m_nPrevDivision = m_nDivision;
    m_nDivision = count;
    ApplyDivision(36, FALSE);
    SelectWindow(0);
    ApplyDivision(count, TRUE);
    m_bSingleView = count == 1;
    FitGrid();
}

void CManageDlg::FitGrid()
{
    // Full screen sizes the control itself, so a fit to the frame must not interfere.
    if (m_bFullScreen || !m_videoWnd.GetSafeHwnd())
        return;
    const CSize size = WorkspaceSize();
    const CRect grid = GridRect(size.cx, size.cy);
    m_videoWnd.MoveWindow(&grid, TRUE);
    m_videoWnd.ArrangeWindows();
    // The layout's own size is asked for only after arranging, and the control is then resized to
    // it, so it may differ from the area it was first given.
    m_videoWnd.MoveWindow(grid.left, grid.top, int(m_videoWnd.GetLayoutWidth()), int(m_videoWnd.GetLayoutHeight()),
                          TRUE);
}

void CManageDlg::OnSplitCommand(UINT id)
{
    // Recorded before the check, so even a command that maps to no division is remembered as the
    // last one.
    m_nDivisionCmd = int(id);
    const int count = DivisionOfCommand(id);
    if (count == 0)
        return;
    // Commands from ID_SPLIT_FROM_FIRST upwards restart the page at window 0; the lower ones
    // change the division and leave the selection alone. The test relies on the first group having
    // the higher ids.
    if (id >= ID_SPLIT_FROM_FIRST) {
        SetDivision(count);
        return;
    }
    m_nPrevDivision = m_nDivision;
    m_nDivision = count;
    m_bSingleView = count == 1;
    ApplyDivision(count, TRUE);
    FitGrid();
}

void CManageDlg::OnScreenMenuCommand(UINT id)
{
    // The pressed look of button 0 serves as state: while it is set, a division chosen from the
    // menu restarts at the first window.
    const bool firstMarked = m_btnDivisions[0].m_bPressedLook != FALSE;
    if (id >= UINT(IDC_ONE_SCREEN) && id <= UINT(IDC_THIRTYSIX_SCREEN)) {
        // One offset serves the menu ids, kDivisionTable and both groups of split commands, so all
        // of them must keep the same order.
        const UINT k = id - UINT(IDC_ONE_SCREEN);
        if (m_nDivision == kDivisionTable[k])
            return;
        OnSplitCommand((firstMarked ? ID_SPLIT_FROM_FIRST : ID_SPLIT_FIRST) + k);
        return;
    }
    if (id == UINT(IDC_FIRST_SCREEN)) {
        // When the page already begins at window 0, only the selection moves there. Otherwise a
        // set mark is cleared, or the present division is applied again from the first window.
        if (FirstFreeVideoWindow() == 0) {
            if (m_videoWnd.GetSelectedWindow() != 0)
                SelectWindow(0);
        } else if (firstMarked) {
            m_btnDivisions[0].SetPressedLook(FALSE);
        } else if (m_bSingleView) {
            OnSplitCommand(ID_SPLIT_FROM_FIRST);
        } else {
            const int k = DivisionIndex(m_nDivision);
            // A division missing from the table falls back to entry 1.
            OnSplitCommand(ID_SPLIT_FROM_FIRST + UINT(k < 0 ? 1 : k));
        }
        return;
    }
    if (id == UINT(IDC_FULL_SCREEN)) {
        HideSidePanels(false);
        if (m_screenDlg)
            m_screenDlg->OnFullScreen();
    }
}

// Window numbers count from 1 and grid indexes from 0, so number 7 selects index 6. The plan
// either finds nothing to do, selects on the present page, or asks for another division and page
// start.
void CManageDlg::SelectWindowByNumber(int n)
{
    const NumberSelection plan = PlanSelectByNumber(n, FirstFreeVideoWindow(), m_nDivision);
    if (plan.kind == NumberSelection::Nothing)
        return;
    if (plan.kind == NumberSelection::Select) {
        SelectWindow(plan.number - 1);
        return;
    }
    m_nPrevDivision = m_nDivision;
    m_nDivision = plan.division;
    // Opening to 36 makes the start window selectable before the grid shrinks to the planned
    // division. The wanted window is selected last, since the selection at that point is still the
    // page's start.
    ApplyDivision(36, TRUE);
    SelectWindow(plan.start - 1);
    ApplyDivision(m_nDivision, TRUE);
    SelectWindow(plan.number - 1);
    m_bSingleView = m_nDivision == 1;
    FitGrid();
}

void CManageDlg::SetFullScreen(BOOL bOn)
{
    // Full screen needs both tool bars as windows (they are its only way back); without
    // either nothing changes.
    CWnd* bar = m_pBottomToolDlg && m_pBottomToolDlg->GetSafeHwnd() ? m_pBottomToolDlg.get() : nullptr;
    CWnd* strip = m_pRightToolDlg && m_pRightToolDlg->GetSafeHwnd() ? m_pRightToolDlg.get() : nullptr;
    if (!bar || !strip)
        return;
    // Set ahead of everything else because FitGrid returns early while the flag is on; the way
    // back at the end depends on it being cleared already.
    m_bFullScreen = bOn;
    if (m_pRightToolDlg)
        m_pRightToolDlg->m_bFullScreen = bOn;
    if (m_ptzDlg)
        m_ptzDlg->SetLayoutMode(bOn ? 1 : 0);
    SetPanelsFullScreen(bOn);
    if (bOn) {
        if (!m_videoWnd.GetSafeHwnd())
            return;
        const CRect screen = App() ? App()->m_rcScreen : m_rcMaximized;
        m_videoWnd.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        // A bar that is the workspace's child goes into its client area, which is about to
        // cover the monitor from the monitor's top-left corner.
        const auto place = [&screen](CWnd* w, int x, int y) {
            if (w->GetStyle() & WS_CHILD) {
                x -= screen.left;
                y -= screen.top;
            }
            // The bars are placed but kept hidden. ShowFullScreenBars later reads these positions
            // to decide when the cursor is close enough to show them.
            w->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
            w->ShowWindow(SW_HIDE);
        };
        CRect rc;
        bar->GetWindowRect(&rc);
        // Centred on the lower edge. On a monitor from x 1920 to 3840, a bar 800 wide gets x =
        // 1920 + 560 = 2480; as a child window it is then moved to 560.
        place(bar, screen.left + (screen.Width() - rc.Width()) / 2, screen.bottom - rc.Height());
        strip->GetWindowRect(&rc);
        place(strip, screen.right - rc.Width(), screen.top + (screen.Height() - rc.Height()) / 2);
        m_videoWnd.MoveWindow(0, 0, screen.Width(), screen.Height(), TRUE);
        return;
    }
    // PlaceFrameButtons also comes here when full screen was never on, so this part has to be
    // harmless as a plain new layout of grid and panels.
    bar->ShowWindow(SW_HIDE);
    strip->ShowWindow(SW_HIDE);
    FitGrid();
    LayoutPanels();
}

void CManageDlg::SetWindowBusyByHwnd(HWND hWnd)
{
    const long index = m_videoWnd.GetWindowIndex(long(hWnd));
    if (index >= 0)
        m_videoWnd.SetWindowIdle(index, TRUE);
}

void CManageDlg::ClearWindowByHwnd(HWND hWnd)
{
    // A zero handle stands for the whole grid. Any other handle the control does not know is
    // ignored.
    if (hWnd == 0) {
        for (int i = 0; i < kGridWindows; ++i)
            m_videoWnd.ClearWindow(i);
        return;
    }
    const long index = m_videoWnd.GetWindowIndex(long(hWnd));
    if (index >= 0)
        m_videoWnd.ClearWindow(index);
}

HWND CManageDlg::SelectedHandle()
{
    // Asks the control for its present selection instead of using m_nSelWindow, which is a copy
    // that the click handlers refresh.
    return HWND(m_videoWnd.GetWindowHwnd(m_videoWnd.GetSelectedWindow()));
}

// A true result also guarantees that m_ptzDlg exists; the wheel and box zoom handlers use the
// pointer on that basis.
bool CManageDlg::SelectedWindowAcceptsPtz()
{
    const HWND handle = SelectedHandle();
    return WindowHasVideo(handle) && m_ptzDlg && m_ptzDlg->IsPtzWindow(handle);
}

void CManageDlg::OnViewMouseWheel(short zDelta)
{
    const WheelNotches::Steps steps = m_wheel.Add(zDelta);
    // The raw delta is turned into steps by m_wheel, and a call that yields none sends no command.
    if (steps.steps > 0)
        OnMouseWheelPtz(steps.direction, steps.steps);
}

void CManageDlg::OnMouseWheelPtz(int direction, int steps)
{
    // The wheel zooms only while the window is in 3D positioning.
    if (!SelectedWindowAcceptsPtz() || m_videoWnd.GetSitMode(m_videoWnd.GetSelectedWindow()) == 0)
        return;
    m_ptzDlg->SendLensCommand(18, direction, steps);
}

// ---- events of the grid control

void CManageDlg::MouseMove(short index, short buttons, long x, long y) { OnVideoMouseMove(index, buttons, x, y); }
void CManageDlg::DblClick() { OnVideoDblClick(); }
void CManageDlg::Click() { OnVideoClick(); }
void CManageDlg::ContextMenu(long, long, long) { OnVideoContextMenu(); }
void CManageDlg::WindowsSwapped(long from, long to) { OnVideoWindowsSwapped(from, to); }
void CManageDlg::BoxZoom(long index, long x1, long y1, long x2, long y2, short zoomOut)
{
    OnVideoBoxZoom(index, x1, y1, x2, y2, zoomOut);
}
void CManageDlg::PtzDirection(long index, short direction, short speed) { OnVideoPtzDirection(index, direction, speed); }

void CManageDlg::OnVideoMouseMove(short index, short, long x, long y)
{
    // Done before the window test, so the bars react to the mouse over every window and not just
    // the selected one.
    if (m_bFullScreen)
        ShowFullScreenBars();
    const auto hideToolBar = [this] {
        if (m_windowToolBar && m_windowToolBar->GetSafeHwnd())
            m_windowToolBar->ShowWindow(SW_HIDE);
    };
    // The small tool bar belongs to the selected window, so moving over another one hides it.
    if (index != m_nSelWindow) {
        hideToolBar();
        return;
    }
    const HWND handle = HWND(m_videoWnd.GetWindowHwnd(index));
    if (handle == 0)
        return;
    const COrvaZevirEvaradaApp* app = App();
    CWnd* window = CWnd::FromHandle(handle);
    if (!app || app->m_settings.WindowToolbar != QStringLiteral("1") || !WindowHasVideo(handle) || !window ||
        !m_windowToolBar || !m_windowToolBar->GetSafeHwnd()) {
        hideToolBar();
        return;
    }
    CRect rc;
    window->GetWindowRect(&rc);
    // The hot area is 156 by 24 pixels, one pixel inside the window's corner. For a window at 100,
    // 200 it spans x 101 to 257 and y 201 to 225 on the screen.
    CRect strip(rc.left + 1, rc.top + 1, rc.left + 1 + 156, rc.top + 1 + 24);
    const long offset = m_videoWnd.GetTitleHeight(long(handle));
    // With OsdAble at 0 the area moves down by the title height, unless the control reports -1 for
    // it.
    if (offset != -1 && app->m_settings.OsdAble == 0)
        strip.OffsetRect(0, int(offset));
    CPoint point {int(x), int(y)};
    // The event's position is relative to the video window, while the strip is in screen
    // coordinates.
    window->ClientToScreen(&point);
    if (!strip.PtInRect(point)) {
        hideToolBar();
        return;
    }
    // Leaves a visible bar as it is, so its buttons are updated once on entering the area and not
    // on every mouse move.
    if (m_windowToolBar->IsWindowVisible())
        return;
    UpdateWindowToolBar();
    m_windowToolBar->SetWindowPos(&CWnd::wndTop, strip.left, strip.top, strip.Width(), strip.Height(),
                                  SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// Each bar shows while the cursor is between the bar's inner edge and the workspace's outer edge.
// Only one axis counts: with the strip's left at 1870 and the workspace's right at 1920, x from
// 1870 to 1919 shows it at any height. Hidden bars keep their rectangle, so the test works for
// them too.
void CManageDlg::ShowFullScreenBars()
{
    CPoint cursor;
    GetCursorPos(&cursor);
    CRect client;
    GetWindowRect(&client);
    const auto band = [&](CWnd* bar, bool right) {
        if (!bar || !bar->GetSafeHwnd())
            return;
        CRect rc;
        bar->GetWindowRect(&rc);
        const bool inside = right ? cursor.x >= rc.left && cursor.x < client.right
                                  : cursor.y >= rc.top && cursor.y < client.bottom;
        bar->ShowWindow(inside ? SW_SHOWNOACTIVATE : SW_HIDE);
    };
    band(m_pRightToolDlg.get(), true);
    band(m_pBottomToolDlg.get(), false);
}

// The selection is copied first, because the channel lookup, the other views and the menu's
// content all go by it. The menu is prepared before it is shown.
void CManageDlg::OnVideoContextMenu()
{
    m_nSelWindow = int(m_videoWnd.GetSelectedWindow());
    char deviceId[512] = {};
    // Stays -1, with an empty id, unless GetWindowChannel fills them in.
    int channel = -1;
    GetWindowChannel(m_nSelWindow, deviceId, &channel);
    ShowSelectionElsewhere(deviceId, channel);
    PrepareWindowMenu(m_nSelWindow);
    CPoint cursor;
    GetCursorPos(&cursor);
    ShowWindowMenuAt(PlacePopupAtCursor(GetMonitors(), cursor, CMenuDlg::kWidth, CMenuDlg::kHeight));
    if (m_remoteDlg)
        m_remoteDlg->RefreshKeys();
}

void CManageDlg::OnVideoDblClick()
{
    m_nSelWindow = int(m_videoWnd.GetSelectedWindow());
    // Only the view flips here. m_nDivision keeps its value, so a second double click can return
    // to the same division.
    m_bSingleView = !m_bSingleView;
    m_videoWnd.SetSingleView(m_bSingleView);
    if (m_nVmsMode == 2)
        SendToVms(FALSE);
}

void CManageDlg::OnVideoWindowsSwapped(long a, long b)
{
    // In mode 0 a swap matters only if it involves m_nVmsWindow; in any other mode every swap is
    // passed on.
    if (m_nVmsMode == 0 && a != m_nVmsWindow && b != m_nVmsWindow)
        return;
    SendToVms(FALSE);
}

void CManageDlg::OnVideoPtzDirection(long index, short direction, short speed)
{
    // An index of -1 means no window is selected, and the user is told. A window without video or
    // PTZ is ignored silently below.
    if (index == -1) {
        MessageBox(TranslateText(QStringLiteral("please select a monitor wnd first !")),
                   TranslateText(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
        return;
    }
    if (WindowHasVideo(SelectedHandle()) && m_ptzDlg && m_ptzDlg->IsSelectedWindowPtz())
        m_ptzDlg->SendPtzMove(direction, speed);
}

void CManageDlg::OnVideoClick()
{
    RefreshColorDialog();
    // OnVideoMouseMove compares against this copy, so without the update the tool bar would stay
    // tied to the window selected before.
    m_nSelWindow = int(m_videoWnd.GetSelectedWindow());
    char deviceId[512] = {};
    int channel = -1;
    GetWindowChannel(m_nSelWindow, deviceId, &channel);
    ShowSelectionElsewhere(deviceId, channel);
}

void CManageDlg::OnVideoBoxZoom(long index, long x1, long y1, long x2, long y2, short zoomOut)
{
    if (index == -1) {
        MessageBox(TranslateText(QStringLiteral("please select a monitor wnd first !")),
                   TranslateText(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
        return;
    }
    const HWND handle = HWND(m_videoWnd.GetWindowHwnd(index));
    CWnd* window = CWnd::FromHandle(handle);
    // The index supplies the window to measure, while the PTZ test goes by the control's
    // selection.
    if (!SelectedWindowAcceptsPtz() || handle == 0 || !window)
        return;
    CRect rc;
    window->GetClientRect(&rc);
    // The box corners are worked out against the window's client size, so the same box gives a
    // different result in a larger window.
    const PtzBoxZoom zoom = ComputeBoxZoom(rc.Width(), rc.Height(), int(x1), int(y1), int(x2), int(y2), zoomOut != 0);
    m_ptzDlg->SendPtz3DPosition(zoom.xOffset, zoom.yOffset, zoom.ratio);
}
