#pragma once
// What the files of CWnd share and nothing else includes: the handle table and the interface
// thread's message queue (WndQueue.cpp), the state of input translation (WndEvents.cpp), and
// small helpers of the CWnd members (Wnd.cpp, WndControls.cpp) and the handle-based functions
// (WndApi.cpp).

#include "platform/win/Handover.h"
#include "platform/win/Wnd.h"

#include <QEvent>
#include <QPoint>
#include <QPointer>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace wndimpl {

enum class MsgKind { Posted, Sent, Call, Timer, Quit };

// A message waiting in the interface thread's queue. Sent messages and calls (Sent, Call) are
// delivered before posted ones (Posted, Timer, Quit), each kind in its order.
struct CQueuedMsg {
    CQueuedMsg(MsgKind kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
        : kind(kind), hwnd(hwnd), message(message), wParam(wParam), lParam(lParam)
    {
    }
    CQueuedMsg(const CQueuedMsg&) = delete;
    CQueuedMsg& operator=(const CQueuedMsg&) = delete;
    // A sent message or call whose window or queue went away still releases its sender.
    ~CQueuedMsg()
    {
        if (state)
            state->Complete(0);
    }

    MsgKind kind;
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::uint64_t generation = 0;
    std::shared_ptr<CResultHandover> state;
    std::function<void()> call;  // MsgKind::Call
};

bool IsGuiThread();

// ---- the handle table (guarded; any thread) ----
HWND AllocHandle(CWnd* wnd);
void FreeHandle(HWND h);
CWnd* LookupHandle(HWND h);
// Queues the message if its window is live; takes ownership of it.
bool PostToQueue(HWND h, CQueuedMsg* msg);
// A window function whose result would be wrong on a worker was called there: reports it
// through the wrong-thread handler (Wnd.h) and returns true, so the caller refuses the call.
bool RefusedOffGuiThread(const char* function);
// Queues WM_QUIT behind the messages already posted (or ends a running loop at once when
// there is no queue yet).
void PostQuit(int exitCode);

// ---- state of the interface thread ----
// Message dispatch depth of this thread: a window destroyed inside a handler keeps its widget
// until control is back in the event loop.
extern thread_local int t_dispatchDepth;

// The Qt event being translated, so Default() can hand it back to the widget's own class.
struct QtFrame {
    CWnd* wnd;
    UINT message;
    bool wantsDefault;
    QtFrame* prev;
};
extern thread_local QtFrame* t_frame;

// Caption dragging (the move loop of HTCAPTION, WndDrag.cpp): from the left button's press
// until its release. The window moves only once the pointer does; the release (wherever it is
// delivered), a move without the button, another left press, the window's deactivation or a
// lost grab end it.
void BeginCaptionMove(QWidget* widget, const QPoint& screenPoint);
void EndCaptionMove();
// Ends the move when it is the widget's (the widget is going).
void ForgetCaptionMove(const QWidget* widget);
extern bool g_leftDown;
extern quint64 g_leftPressTime;  // timestamp of the last left press
extern QPoint g_lastGlobal;
extern HWND g_capture;
extern HCURSOR g_cursor;
extern std::array<std::atomic<bool>, 256> g_keys;

extern const char* const kCursorProperty;

// ---- helpers ----
LPARAM PointParam(const QPoint& p);
QPoint GlobalTopLeft(const QWidget* w);
// Nearest descendants that belong to a window; owned pop-ups only when asked.
void CollectWindows(const QWidget* w, bool withOwned, std::vector<CWnd*>& out);
// A top-level window was shown, raised or activated: it now stacks above the others. The rank
// is kept in the widget's kStackProperty (none: below every ranked window).
void NoteRaised(QWidget* top);
extern const char* const kStackProperty;
// The widget under a screen point across every top-level window that takes the pointer (the
// drag image and windows transparent for input are passed over).
QWidget* WidgetAtScreenPoint(const QPoint& p);

}  // namespace wndimpl
