// The handle-based functions of the window layer (the Windows API beside the CWnd members),
// cursors and key state.

#include "platform/win/WndImpl.h"

#include "platform/win/DC.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <set>

using namespace wndimpl;

namespace {

// Window calls by handle look the handle up with CWnd::FromHandle and pass the call on to the CWnd
// they find. A handle that finds none gives FALSE, 0 or null, except that SetFocus and SetCapture
// then report the current holder. Messages go two ways: PostMessage only queues, while SendMessage
// calls the window directly on the GUI thread and elsewhere queues and waits for the result. DCs
// from GetDC and GetWindowDC stay registered until ReleaseDC deletes them. Cursor, capture and key
// calls read globals that the event dispatch keeps up to date.
Qt::CursorShape CursorShape(HCURSOR h)
{
    switch (h) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_UPARROW: return Qt::UpArrowCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    case IDC_APPSTARTING: return Qt::BusyCursor;
    case IDC_HELP: return Qt::WhatsThisCursor;
    case 0: return Qt::BlankCursor;
    default: return Qt::ArrowCursor;
    }
}

CWnd* ValidWnd(HWND h) { return CWnd::FromHandle(h); }

// A handle function that does something to a live window: FALSE for a stale handle.
template <class F>
BOOL WithWindow(HWND h, F&& action)
{
    CWnd* w = ValidWnd(h);
    if (!w)
        return FALSE;
    action(w);
    return TRUE;
}

}  // namespace

BOOL IsWindow(HWND hWnd) { return CWnd::FromHandle(hWnd) != nullptr; }

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handle 0 is turned down before a message object is allocated.
    if (hWnd == 0)
        return FALSE;
    return PostToQueue(hWnd, new CQueuedMsg(MsgKind::Posted, hWnd, message, wParam, lParam)) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The GUI thread calls the window straight away; if it queued the message and waited, it would
    // block on work that it has to do itself.
    if (IsGuiThread()) {
        CWnd* wnd = CWnd::FromHandle(hWnd);
        return wnd ? wnd->SendMessage(message, wParam, lParam) : 0;
    }
    // Shared between this caller and the queued message, so the handover lives until both have let
    // go of it.
    auto state = std::make_shared<CResultHandover>();
    auto* ev = new CQueuedMsg(MsgKind::Sent, hWnd, message, wParam, lParam);
    // Must be set before posting: the receiver can take the message up as soon as it is in the
    // queue.
    ev->state = state;
    if (!PostToQueue(hWnd, ev))
        return 0;
    return state->Wait();
}

BOOL DestroyWindow(HWND hWnd)
{
    CWnd* w = ValidWnd(hWnd);
    return w ? w->DestroyWindow() : FALSE;
}

// Passes back the member's own result, so FALSE does not by itself mean a stale handle; the
// WithWindow functions differ in that they return TRUE for every live window.
BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    CWnd* w = ValidWnd(hWnd);
    return w ? w->ShowWindow(nCmdShow) : FALSE;
}

BOOL IsWindowVisible(HWND hWnd)
{
    CWnd* w = ValidWnd(hWnd);
    return w ? w->IsWindowVisible() : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    CWnd* w = ValidWnd(hWnd);
    return w ? w->EnableWindow(bEnable) : FALSE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int cx, int cy, BOOL bRepaint)
{
    return WithWindow(hWnd, [&](CWnd* w) { w->MoveWindow(x, y, cx, cy, bRepaint); });
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    CWnd* w = ValidWnd(hWnd);
    if (!w)
        return FALSE;
    // The four special values are compared before any lookup, because they are placement orders
    // and not windows; each is replaced by the CWnd object that stands for it.
    const CWnd* after = hWndInsertAfter == HWND_TOP         ? &CWnd::wndTop
                        : hWndInsertAfter == HWND_BOTTOM    ? &CWnd::wndBottom
                        : hWndInsertAfter == HWND_TOPMOST   ? &CWnd::wndTopMost
                        : hWndInsertAfter == HWND_NOTOPMOST ? &CWnd::wndNoTopMost
                                                            : CWnd::FromHandle(hWndInsertAfter);
    // An insert-after handle that finds no window only drops the change of stacking order; the
    // move, the resize and the other flags still go ahead.
    if (!after)
        uFlags |= SWP_NOZORDER;
    return w->SetWindowPos(after, x, y, cx, cy, uFlags);
}

// For a stale handle the rectangle is left as it was, so callers must check the result before
// reading it.
BOOL GetClientRect(HWND hWnd, RECT* lpRect)
{
    return WithWindow(hWnd, [&](CWnd* w) { w->GetClientRect(lpRect); });
}

BOOL GetWindowRect(HWND hWnd, RECT* lpRect)
{
    return WithWindow(hWnd, [&](CWnd* w) { w->GetWindowRect(lpRect); });
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    return WithWindow(hWnd, [&](CWnd* w) { w->InvalidateRect(lpRect, bErase); });
}

namespace {

// The screen's DC: of the primary monitor's size, drawing on nothing shown.
class CScreenDC : public CDC {
public:
    CScreenDC()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen the image still gets a usable size of 1024 by 768. It is filled next
        // because a new QImage holds undefined pixels.
        m_image = QImage(screen ? screen->size() : QSize(1024, 768), QImage::Format_RGB32);
        m_image.fill(Qt::black);
        AttachImage(&m_image);
    }
    // DeleteDC runs here because m_image is destroyed only after the destructor body, so the DC is
    // finished with the image while it still exists.
    ~CScreenDC() override { DeleteDC(); }

private:
    QImage m_image;
};

// The DCs handed out by GetDC and not yet released (interface thread).
std::set<CDC*>& OpenDCs()
{
    static std::set<CDC*> dcs;
    return dcs;
}

CDC* OpenDC(HWND hWnd, bool window)
{
    // Refused before the registry is touched, since that set has no lock and belongs to the
    // interface thread.
    if (RefusedOffGuiThread(window ? "GetWindowDC" : "GetDC"))
        return nullptr;
    CDC* dc = nullptr;
    // Handle 0 and the desktop's handle both mean the screen, and the window flag makes no
    // difference for them.
    if (hWnd == 0 || hWnd == CWnd::GetDesktopWindow()->m_hWnd) {
        dc = new CScreenDC;
    } else if (CWnd* w = ValidWnd(hWnd); w && w->GetQWidget()) {
        dc = window ? new CWindowDC(w->GetQWidget()) : new CClientDC(w->GetQWidget());
    }
    // Only DCs that were really created are registered; ReleaseDC accepts nothing else.
    if (dc)
        OpenDCs().insert(dc);
    return dc;
}

}  // namespace

CDC* GetDC(HWND hWnd) { return OpenDC(hWnd, false); }

CDC* GetWindowDC(HWND hWnd) { return OpenDC(hWnd, true); }

// The window handle is ignored. Erasing the pointer from the registry decides: a null pointer, one
// that did not come from GetDC or GetWindowDC, or one already released and not handed out again
// gives 0 without a delete.
int ReleaseDC(HWND, CDC* hDC)
{
    if (!hDC || !OpenDCs().erase(hDC))
        return 0;
    delete hDC;
    return 1;
}

BOOL ClientToScreen(HWND hWnd, POINT* lpPoint)
{
    return WithWindow(hWnd, [&](CWnd* w) { w->ClientToScreen(lpPoint); });
}

BOOL ScreenToClient(HWND hWnd, POINT* lpPoint)
{
    return WithWindow(hWnd, [&](CWnd* w) { w->ScreenToClient(lpPoint); });
}

HWND GetParent(HWND hWnd)
{
    CWnd* w = ValidWnd(hWnd);
    CWnd* p = w ? w->GetParent() : nullptr;
    return p ? p->m_hWnd : 0;
}

HWND GetDlgItem(HWND hDlg, int nID)
{
    CWnd* w = ValidWnd(hDlg);
    CWnd* c = w ? w->GetDlgItem(nID) : nullptr;
    return c ? c->m_hWnd : 0;
}

HWND GetFocus()
{
    CWnd* w = CWnd::GetFocus();
    return w ? w->m_hWnd : 0;
}

// Returns the window that had the focus before. A stale handle moves nothing and just reports the
// present focus window.
HWND SetFocus(HWND hWnd)
{
    CWnd* w = ValidWnd(hWnd);
    CWnd* previous = w ? w->SetFocus() : CWnd::GetFocus();
    return previous ? previous->m_hWnd : 0;
}

HWND SetCapture(HWND hWnd)
{
    CWnd* w = ValidWnd(hWnd);
    CWnd* previous = w ? w->SetCapture() : CWnd::GetCapture();
    return previous ? previous->m_hWnd : 0;
}

// CWnd::GetCapture is asked first, so g_capture is handed out only while a capturing window is
// found.
HWND GetCapture() { return CWnd::GetCapture() ? g_capture : 0; }

BOOL ReleaseCapture()
{
    // From another thread the whole function is run again on the window's thread, as releasing the
    // mouse touches a widget.
    if (CWnd* desktop = CWnd::GetDesktopWindow(); NeedsMarshalling(desktop))
        return MarshalToWindowThread(desktop, [] { return ReleaseCapture(); });
    // Fetched before g_capture is cleared. The clearing comes before WM_CAPTURECHANGED, so a
    // handler that takes the capture again keeps it.
    CWnd* w = CWnd::GetCapture();
    g_capture = 0;
    if (w) {
        if (w->GetQWidget())
            w->GetQWidget()->releaseMouse();
        w->SendMessage(WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    CWnd* w = CWnd::WindowFromPoint(point);
    return w ? w->m_hWnd : 0;
}

HWND GetDesktopWindow() { return CWnd::GetDesktopWindow()->m_hWnd; }

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    CWnd* w = ValidWnd(hWnd);
    return w ? w->SetTimer(nIDEvent, uElapse, lpTimerFunc) : 0;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    CWnd* w = ValidWnd(hWnd);
    return w ? w->KillTimer(uIDEvent) : FALSE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* lpEventTrack)
{
    CWnd* w = lpEventTrack ? ValidWnd(lpEventTrack->hwndTrack) : nullptr;
    if (!w)
        return FALSE;
    if (NeedsMarshalling(w))
        return MarshalToWindowThread(w, [&] { return w->TrackMouse(lpEventTrack); });
    return w->TrackMouse(lpEventTrack);
}

void PostQuitMessage(int nExitCode) { PostQuit(nExitCode); }

// Cursor names serve as the handles themselves, which is why CursorShape can switch on the IDC
// values directly.
HCURSOR LoadCursor(HINSTANCE, HCURSOR cursorName) { return cursorName; }

HCURSOR SetCursor(HCURSOR hCursor)
{
    const HCURSOR previous = g_cursor;
    g_cursor = hCursor;
    // The widget is chosen in order: the one holding the capture, the one whose Qt event is being
    // dispatched, then whatever lies under the last known mouse position. With none of them
    // g_cursor still changes, but no widget does.
    QWidget* target = nullptr;
    if (CWnd* capture = CWnd::GetCapture())
        target = capture->GetQWidget();
    else if (t_frame && t_frame->wnd->GetQWidget())
        target = t_frame->wnd->GetQWidget();
    else
        target = QApplication::widgetAt(g_lastGlobal);
    if (target) {
        target->setCursor(QCursor(CursorShape(hCursor)));
        target->setProperty(kCursorProperty, true);
    }
    return previous;
}

HCURSOR GetCursor() { return g_cursor; }

// Gives the position of the last dispatched mouse event, and Qt's live position while none is
// recorded. QPoint counts (0,0) as null, so that corner also reads the live position.
BOOL GetCursorPos(POINT* lpPoint)
{
    if (!lpPoint)
        return FALSE;
    *lpPoint = CPoint(g_lastGlobal.isNull() ? QCursor::pos() : g_lastGlobal);
    return TRUE;
}

short GetKeyState(int nVirtKey)
{
    // Sets only the high bit: as a short, 0x8000 is -32768, so a test for a negative value works
    // as well as a mask. The low toggle bit stays 0, also for lock keys.
    const auto down = [](bool d) { return short(d ? 0x8000 : 0); };
    switch (nVirtKey) {
    // Either source is enough: g_leftDown follows the dispatched events and the caption drag, the
    // other is Qt's own record.
    case VK_LBUTTON: return down(g_leftDown || (QGuiApplication::mouseButtons() & Qt::LeftButton));
    case VK_RBUTTON: return down(QGuiApplication::mouseButtons() & Qt::RightButton);
    case VK_MBUTTON: return down(QGuiApplication::mouseButtons() & Qt::MiddleButton);
    default: break;
    }
    // Guards the index into the table of 256 keys; codes outside it count as up.
    if (nVirtKey < 0 || nVirtKey >= int(g_keys.size()))
        return 0;
    return down(g_keys[std::size_t(nVirtKey)]);
}

// The same tracked state as GetKeyState, so there is no bit for a press since the last call.
short GetAsyncKeyState(int vKey) { return GetKeyState(vKey); }
