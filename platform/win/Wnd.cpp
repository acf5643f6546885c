// The CWnd members: creation and destruction, dispatch to the handlers and their defaults,
// state and geometry, relations, focus and capture, timers. Controls and dialogs add theirs in
// WndControls.cpp.

#include "platform/win/WndImpl.h"

#include "platform/win/DC.h"
#include "platform/win/ImageList.h"
#include "platform/win/Rgn.h"
#include "platform/win/Screens.h"
#include "platform/win/WinApp.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cxxabi.h>
#include <typeinfo>

namespace wndimpl {

// Each coordinate is kept as a signed 16-bit word. The point (-5, 10) gives the words 0xFFFB and
// 0x000A, and GET_X_LPARAM turns 0xFFFB back into -5. Values outside -32768 to 32767 wrap.
LPARAM PointParam(const QPoint& p) { return MAKELPARAM(WORD(short(p.x())), WORD(short(p.y()))); }

// For a top-level window this is the corner of the frame; mapToGlobal would give the corner of the
// client area below the title bar.
QPoint GlobalTopLeft(const QWidget* w)
{
    return w->isWindow() ? w->frameGeometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
}

// Nearest descendants that belong to a window; owned pop-ups only when asked.
void CollectWindows(const QWidget* w, bool withOwned, std::vector<CWnd*>& out)
{
    // The search stops at the first window on each branch, so the windows inside that one are left
    // to its own search. A plain Qt widget in between is looked through, and its windows count as
    // if they were direct children.
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child)
            continue;
        auto* link = dynamic_cast<CWndWidgetLink*>(child);
        CWnd* wnd = link ? link->LinkedWnd() : nullptr;
        if (wnd) {
            if (withOwned || !child->isWindow())
                out.push_back(wnd);
        } else if (withOwned || !child->isWindow()) {
            CollectWindows(child, withOwned, out);
        }
    }
}

const char* const kStackProperty = "orvaStackRank";

namespace {

// Only grows, so a higher rank means raised later.
std::uint64_t g_stackCounter = 0;

// A window without the property reads as 0 and therefore ranks below every window that was raised.
std::uint64_t StackRank(const QWidget* top) { return top->property(kStackProperty).toULongLong(); }

// Tooltips, like the system's, let the pointer through to the window below.
bool TakesPointer(const QWidget* top)
{
    // The drag image is left out because it would otherwise be found in place of the window
    // beneath it.
    return top->isVisible() && top->windowType() != Qt::ToolTip &&
           !top->testAttribute(Qt::WA_TransparentForMouseEvents) &&
           !(top->windowFlags() & Qt::WindowTransparentForInput) && top != CImageList::GetDragImageWindow();
}

// Whether top-level window `owned` is owned by `owner`, directly or through other owned windows
// (QWidget::isAncestorOf stops at a window's edge).
bool IsOwnedBy(const QWidget* owned, const QWidget* owner)
{
    for (const QWidget* w = owned->parentWidget(); w; w = w->parentWidget())
        if (w == owner)
            return true;
    return false;
}

// Whether top-level window a lies above b: stay-on-top windows above the others, owned windows
// above their owners, then the one shown, raised or activated last.
bool StacksAbove(const QWidget* a, const QWidget* b)
{
    // The order of the tests matters. Ownership comes before rank, so a dialog of rank 3 still
    // lies above its owner of rank 7, and the stay-on-top flag comes before both. Equal ranks,
    // such as two windows never raised, fall to the active window.
    const bool aTop = a->windowFlags() & Qt::WindowStaysOnTopHint;
    const bool bTop = b->windowFlags() & Qt::WindowStaysOnTopHint;
    if (aTop != bTop)
        return aTop;
    if (IsOwnedBy(a, b))
        return true;
    if (IsOwnedBy(b, a))
        return false;
    if (StackRank(a) != StackRank(b))
        return StackRank(a) > StackRank(b);
    return a == QApplication::activeWindow();
}

}  // namespace

// A child widget is ignored, so callers can pass their widget without checking what it is.
void NoteRaised(QWidget* top)
{
    if (top && top->isWindow())
        top->setProperty(kStackProperty, QVariant::fromValue<qulonglong>(++g_stackCounter));
}

// The layer's own search rather than the platform's, so the drag image is passed over and the
// order is the one the layer raised the windows in, on every platform.
QWidget* WidgetAtScreenPoint(const QPoint& p)
{
    QWidget* best = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The frame is tested and not the client area, so a point on the title bar finds the
        // window too.
        if (!top->isWindow() || !TakesPointer(top) || !top->frameGeometry().contains(p))
            continue;
        // An empty mask means an unshaped window. The mask is in the window's own coordinates,
        // hence the mapping; a point in a cut-out part goes on to the windows below.
        if (!top->mask().isEmpty() && !top->mask().contains(top->mapFromGlobal(p)))
            continue;
        if (!best || StacksAbove(top, best))
            best = top;
    }
    if (!best)
        return nullptr;
    // Null over a bare part of the window or over its frame; the window itself is then the answer.
    QWidget* child = best->childAt(best->mapFromGlobal(p));
    return child ? child : best;
}

}  // namespace wndimpl

using namespace wndimpl;

// These four serve as markers only: SetWindowPos compares the address it is given with theirs, so
// a copy of one would not be recognised.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

// The generation ties a queued tick to the SetTimer call it belongs to. A tick queued under
// generation 4 is dropped by DeliverTimer once the same timer was set again as generation 5.
struct CWnd::TimerEntry {
    std::unique_ptr<QTimer> timer;
    TIMERPROC proc = nullptr;
    std::uint64_t generation = 0;
    bool pending = false;
};

CWnd::CWnd() = default;

// By now the derived part of the object is gone, so the messages sent from here reach the base
// class's handlers and not the overrides. A class that needs its own OnDestroy must have the
// window destroyed before this point.
CWnd::~CWnd()
{
    if (m_widget)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hWnd) { return LookupHandle(hWnd); }
// Leads from an inner widget, such as the viewport of a list, to the control around it. A link
// whose window was already detached is passed over and the search goes on upwards.
CWnd* CWnd::FromQWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* link = dynamic_cast<const CWndWidgetLink*>(w))
            if (CWnd* wnd = link->LinkedWnd())
                return wnd;
        // A window of its own (a Qt message box, a menu) does not belong to its owner's window.
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

// The factory step of CreateEx. An override has to return a widget that is also a CWndWidgetLink,
// or the creation fails.
QWidget* CWnd::CreateWidget(QWidget* parent) { return new CWndWidget(this, parent); }

BOOL CWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* createParams)
{
    return CreateEx(0, className, windowName, style, rect, parent, id, createParams);
}

BOOL CWnd::CreateEx(DWORD exStyle, const QString& className, const QString& windowName, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, UINT id, void* createParams)
{
    // Turns a position and size into edges: x = 10 with cx = 200 gives a right edge of 210.
    return CreateEx(exStyle, className, windowName, style, CRect(x, y, x + cx, y + cy), FromHandle(parent), id,
                    createParams);
}

BOOL CWnd::CreateEx(DWORD exStyle, const QString& className, const QString& windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* createParams)
{
    // One object holds at most one widget, so creating twice is refused until the first window has
    // been destroyed.
    if (m_widget || RefusedOffGuiThread("CWnd::CreateEx"))
        return FALSE;
    const bool child = style & WS_CHILD;
    if (child && (!parent || !parent->GetChildHost()))
        return FALSE;
    // The visible and disabled bits are not stored, because the widget holds the live state;
    // GetStyle adds them back from it.
    m_dwStyle = style & ~(WS_VISIBLE | WS_DISABLED);
    m_dwExStyle = exStyle;
    m_nID = id;
    // A child goes into the parent's host widget, while a top-level window takes the parent's own
    // widget and thereby becomes owned by it.
    QWidget* parentWidget = parent ? (child ? parent->GetChildHost() : parent->GetQWidget()) : nullptr;
    QWidget* widget = CreateWidget(parentWidget);
    auto* link = dynamic_cast<CWndWidgetLink*>(widget);
    if (!link) {
        delete widget;
        return FALSE;
    }
    m_widget = widget;
    // The comparison is for the exact class; a class derived from CWndWidget does not count.
    // DefWindowProc uses the flag to decide whether it erases the background and how it passes on
    // the wheel.
    m_plainWidget = typeid(*widget) == typeid(CWndWidget);
    link->m_owner = this;
    // Needs m_widget and the styles set above, and must come before the geometry: PlacedGeometry
    // asks whether the widget is a window, which these flags decide.
    ApplyWindowFlags();
    widget->setMouseTracking(true);
    if (m_plainWidget) {
        // Stops Qt from handing ignored mouse events to the parent widget. The messages that
        // should climb are sent to the parent by DefWindowProc.
        widget->setAttribute(Qt::WA_NoMousePropagation);
        widget->setAutoFillBackground(false);
    }
    if (!child)
        widget->setAttribute(Qt::WA_QuitOnClose, false);
    widget->setGeometry(child ? CRect(rect).ToQRect().normalized() : PlacedGeometry(CRect(rect).ToQRect().normalized()));
    // From here on the window can be found by handle, which the messages below need.
    m_hWnd = AllocHandle(this);
    widget->setWindowTitle(windowName);
    SetWindowText(windowName);
    if (!child)
        ApplyMinMaxInfo();

    // Keeps the UTF-16 text alive while WM_CREATE is being handled. The pointers in the structure
    // are good only for that call, so a handler that wants the names later has to copy them.
    const QString cls = className;
    CREATESTRUCT cs;
    cs.lpCreateParams = createParams;
    cs.hwndParent = parent ? parent->m_hWnd : 0;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = LONG(style);
    cs.dwExStyle = exStyle;
    cs.lpszName = reinterpret_cast<const char16_t*>(windowName.utf16());
    cs.lpszClass = reinterpret_cast<const char16_t*>(cls.utf16());
    // A handler may delete this object, or destroy the window and create another on it. The weak
    // pointer shows the first and a changed handle the second; until both are checked no member
    // may be relied on. The same pair guards the other calls that send messages.
    const std::weak_ptr<int> life = m_life;
    const HWND h = m_hWnd;
    // An answer of -1 refuses the creation. The window is destroyed only if the handler has not
    // done so already.
    if (CallWindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (!life.expired() && m_hWnd == h)
            DestroyWindow();
        return FALSE;
    }
    if (life.expired() || m_hWnd != h)
        return FALSE;
    // Comes after WM_CREATE, so OnSize finds what OnCreate built. A handler may destroy the window
    // here as well, hence the test that follows.
    SendGeometryMessages();
    if (!m_widget)
        return FALSE;
    if (style & WS_DISABLED)
        m_widget->setEnabled(false);
    if (style & WS_VISIBLE)
        m_widget->show();
    else
        m_widget->hide();  // hidden on purpose: not shown with its parent
    // Showing the window runs handlers too, so success means that it still exists at this point.
    return m_hWnd != 0;
}

// The Qt flags of a top-level window. An owned one is a dialog to the window system (a tool
// window stays a tool): window managers keep those above their transient parent, as the system
// keeps an owned window above its owner, while a plain Qt::Window gets no transient hint at all.
Qt::WindowFlags CWnd::TopLevelFlags(bool owned) const
{
    Qt::WindowFlags f = (m_dwExStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : owned ? Qt::Dialog : Qt::Window;
    // WS_CAPTION consists of two bits, the border and the dialog frame. Comparing with the whole
    // value means that a pop-up with only a border still loses its frame.
    if ((m_dwStyle & WS_POPUP) && (m_dwStyle & WS_CAPTION) != WS_CAPTION)
        f |= Qt::FramelessWindowHint;
    if (m_dwExStyle & WS_EX_TOPMOST)
        f |= Qt::WindowStaysOnTopHint;
    return f;
}

// Qt hides a widget when its window flags are set, so a caller that changes a visible window has
// to show it again, as ModifyStyle does.
void CWnd::ApplyWindowFlags()
{
    if (m_dwStyle & WS_CHILD) {
        m_widget->setWindowFlags(Qt::Widget);
        return;
    }
    m_widget->setWindowFlags(TopLevelFlags(m_widget->parentWidget() != nullptr));
}

// Stays on top or not without hiding the window: Qt's flags are updated without re-creating the
// window, and the window system is told through the existing window.
void CWnd::ApplyTopMost()
{
    Qt::WindowFlags f = m_widget->windowFlags();
    f.setFlag(Qt::WindowStaysOnTopHint, (m_dwExStyle & WS_EX_TOPMOST) != 0);
    // Nothing changed, so the window system is not bothered.
    if (f == m_widget->windowFlags())
        return;
    m_widget->overrideWindowFlags(f);
    if (QWindow* window = m_widget->windowHandle())
        window->setFlags(f);
}

void CWnd::ApplyMinMaxInfo()
{
    MINMAXINFO mmi;
    QScreen* screen = m_widget->screen() ? m_widget->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    mmi.ptMaxSize = {area.width(), area.height()};
    mmi.ptMaxPosition = {area.x(), area.y()};
    mmi.ptMinTrackSize = {0, 0};
    mmi.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // The copy tells which limits the handler changed, and only those are applied. If it raises
    // the least width from 0 to 300 and leaves the height, the minimum becomes 300 by 0; if it
    // touches neither, limits already set on the widget stay.
    const MINMAXINFO before = mmi;
    CallWindowProc(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The handler may have destroyed the window.
    if (!m_widget)
        return;
    if (mmi.ptMinTrackSize.x != before.ptMinTrackSize.x || mmi.ptMinTrackSize.y != before.ptMinTrackSize.y)
        m_widget->setMinimumSize(std::max(0, int(mmi.ptMinTrackSize.x)), std::max(0, int(mmi.ptMinTrackSize.y)));
    if (mmi.ptMaxTrackSize.x != before.ptMaxTrackSize.x || mmi.ptMaxTrackSize.y != before.ptMaxTrackSize.y)
        m_widget->setMaximumSize(std::clamp(int(mmi.ptMaxTrackSize.x), 0, QWIDGETSIZE_MAX),
                                 std::clamp(int(mmi.ptMaxTrackSize.y), 0, QWIDGETSIZE_MAX));
}

void CWnd::SendGeometryMessages()
{
    if (!m_widget)
        return;
    const HWND h = m_hWnd;
    const QSize size = m_widget->size();
    // Compares with the size sent last, so repeated calls send nothing new. The size is stored
    // before the send: a handler that gets back here with the same size does not receive the
    // message again.
    if (size != m_sentSize) {
        m_sentSize = size;
        const WPARAM kind = m_widget->isMaximized() ? SIZE_MAXIMIZED
                            : m_widget->isMinimized() ? SIZE_MINIMIZED
                                                      : SIZE_RESTORED;
        CallWindowProc(WM_SIZE, kind, MAKELPARAM(WORD(size.width()), WORD(size.height())));
        if (!m_widget || m_hWnd != h)
            return;
    }
    // For a top-level window this is the corner of the client area on the screen, not of the
    // frame; for a child it is relative to the parent widget.
    const QPoint pos = m_widget->isWindow() ? m_widget->geometry().topLeft() : m_widget->pos();
    if (pos != m_sentPos) {
        m_sentPos = pos;
        CallWindowProc(WM_MOVE, 0, PointParam(pos));
    }
}

BOOL CWnd::DestroyWindow()
{
    // From another thread the whole call is repeated on the window's thread and its result handed
    // back. The lambda captures by reference, so this thread has to wait until it has run. The
    // other members with this opening work the same way.
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return DestroyWindow(); });
    if (!m_widget)
        return FALSE;
    // A guarded local pointer, because DestroyTree clears m_widget and may delete the object;
    // after that call only locals are used. The pointer also turns null if a handler deletes the
    // widget itself.
    QPointer<QWidget> widget = m_widget;
    DestroyTree(this);  // may delete this
    if (widget) {
        // While a message is being handled, callers further up the stack may still be using the
        // widget. It is then hidden at once and deleted later from the event loop.
        if (t_dispatchDepth > 0) {
            widget->hide();
            widget->deleteLater();
        } else {
            delete widget.data();
        }
    }
    return TRUE;
}

// The order is that of the system. For a parent P with a child C it is WM_DESTROY to P, WM_DESTROY
// and WM_NCDESTROY to C, then WM_NCDESTROY to P, so P's OnDestroy still finds its children alive.
void CWnd::DestroyTree(CWnd* wnd)
{
    const std::weak_ptr<int> life = wnd->m_life;
    const HWND h = wnd->m_hWnd;
    wnd->CallWindowProc(WM_DESTROY, 0, 0);
    if (life.expired() || wnd->m_hWnd != h || !wnd->m_widget)
        return;
    std::vector<CWnd*> children;
    // Owned pop-ups are included, so they go together with their owner.
    CollectWindows(wnd->m_widget, true, children);
    // Handles are kept instead of pointers, because destroying one child may destroy or delete
    // others; FromHandle then finds nothing and the loop moves on.
    std::vector<HWND> handles;
    for (CWnd* c : children)
        handles.push_back(c->m_hWnd);
    for (HWND ch : handles)
        if (CWnd* c = FromHandle(ch))
            DestroyTree(c);
    if (life.expired() || wnd->m_hWnd != h)
        return;
    // Detaching comes first, so in OnNcDestroy the handle is already 0 and the widget null. The
    // last message may end in PostNcDestroy deleting the object, so nothing may touch it
    // afterwards.
    wnd->DetachFromWidget();
    wnd->CallWindowProc(WM_NCDESTROY, 0, 0);
}

void CWnd::DetachFromWidget()
{
    m_timers.clear();
    m_hoverTimer.reset();
    m_mouseTracking = 0;
    // The second test matters when nothing has the capture: g_capture is then 0, which would match
    // a window without a handle.
    if (g_capture == m_hWnd && m_hWnd) {
        g_capture = 0;
        if (m_widget)
            m_widget->releaseMouse();
    }
    ForgetCaptionMove(m_widget);
    FreeHandle(m_hWnd);
    // The widget can outlive this call when its deletion is put off, so it must no longer lead
    // back to the object.
    if (auto* link = dynamic_cast<CWndWidgetLink*>(m_widget))
        link->m_owner = nullptr;
    m_widget = nullptr;
    m_hWnd = 0;
    m_fullScreen = false;
    m_paintEvent = nullptr;
    m_currentMsg = nullptr;
    // Values no real window has, so that a window created again on this object gets its first
    // WM_SIZE and WM_MOVE.
    m_sentSize = QSize(-1, -1);
    m_sentPos = QPoint(INT_MIN, INT_MIN);
}

// ---- messages ----

LRESULT CWnd::CallWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message lives on the stack for the length of the call, and Default reads it through
    // m_currentMsg. A nested message puts its own there and restores the outer one on return. The
    // depth counter tells DestroyWindow that a message is in progress.
    const CurrentMsg current{message, wParam, lParam};
    const CurrentMsg* previous = m_currentMsg;
    const std::weak_ptr<int> life = m_life;
    m_currentMsg = &current;
    ++t_dispatchDepth;
    const LRESULT r = WindowProc(message, wParam, lParam);
    --t_dispatchDepth;
    // If the window was destroyed meanwhile, DetachFromWidget has cleared the pointer, and it must
    // stay cleared.
    if (!life.expired() && m_currentMsg == &current)
        m_currentMsg = previous;
    return r;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // On the interface thread the message is a direct call and skips the queue; a window without a
    // handle answers 0.
    if (IsGuiThread())
        return m_hWnd ? CallWindowProc(message, wParam, lParam) : 0;
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { SendMessageToDescendants(message, wParam, lParam, deep); });
    // Handles again and not pointers, since any of the messages may destroy windows later in the
    // list.
    std::vector<HWND> handles;
    for (CWnd* c : GetChildWindows())
        handles.push_back(c->m_hWnd);
    for (HWND h : handles) {
        CWnd* c = FromHandle(h);
        if (!c)
            continue;
        c->SendMessage(message, wParam, lParam);
        // Looked up once more, because the message just sent may have destroyed the child.
        if (deep && (c = FromHandle(h)))
            c->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

void CWnd::SetMessageHandler(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { SetMessageHandler(message, std::move(handler)); });
    // An empty function removes the handler, and the message goes the normal way again.
    if (handler)
        m_handlers[message] = std::move(handler);
    else
        m_handlers.erase(message);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler set with SetMessageHandler comes before everything else, reflection to controls
    // included, and replaces the On... member. Calling Default from it leads straight to
    // DefWindowProc, so the On... member is still passed by.
    if (!m_handlers.empty()) {
        auto it = m_handlers.find(message);
        if (it != m_handlers.end()) {
            auto handler = it->second;  // the handler may replace itself
            return handler(wParam, lParam);
        }
    }
    return DispatchMessage(message, wParam, lParam);
}

namespace {
// The control a parent's message is about, for reflection.
CWnd* ReflectTarget(CWnd* parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // Zero means that no control sent the message, as with a command from a menu.
        return lParam ? CWnd::FromHandle(HWND(lParam)) : nullptr;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        return hdr ? CWnd::FromHandle(hdr->hwndFrom) : nullptr;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        // These two name the control by its ID and not by its handle; 0 is used for menus.
        return wParam ? parent->GetDlgItem(int(wParam)) : nullptr;
    default:
        return nullptr;
    }
}
}  // namespace

LRESULT CWnd::DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The control gets its own notification first and may answer it, in which case the parent's
    // handlers are skipped. The comparison with this keeps a window that notifies itself from
    // being asked as its own child.
    if (CWnd* target = ReflectTarget(this, message, wParam, lParam); target && target != this) {
        LRESULT r = 0;
        if (target->OnChildNotify(message, wParam, lParam, &r))
            return r;
    }
    switch (message) {
    // The result is passed on because CreateEx reads -1 as a refusal.
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_INITDIALOG: return OnInitDialog();
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_TIMER: OnTimer(UINT_PTR(wParam)); return 0;
    // A size is read as unsigned words but a position as signed ones: a window moved to x = -8
    // carries 65528 in the word, which only the signed reading turns back into -8.
    case WM_SIZE: OnSize(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))); return 0;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_SHOWWINDOW: OnShowWindow(BOOL(wParam), UINT(lParam)); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(UINT(wParam), CPoint(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(UINT(wParam), CPoint(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(UINT(wParam), CPoint(lParam)); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(UINT(wParam), CPoint(lParam)); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(UINT(wParam), CPoint(lParam)); return 0;
    case WM_MBUTTONUP: OnMButtonUp(UINT(wParam), CPoint(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wParam), CPoint(lParam)); return 0;
    case WM_MOUSEWHEEL:
        return OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), CPoint(lParam));
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_MOUSEHOVER: OnMouseHover(UINT(wParam), CPoint(lParam)); return 0;
    // The low word is the repeat count and the high word holds the key flags; the other key
    // messages are split the same way.
    case WM_KEYDOWN: OnKeyDown(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))); return 0;
    case WM_KEYUP: OnKeyUp(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))); return 0;
    case WM_CHAR: OnChar(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))); return 0;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)));
        return 0;
    case WM_SYSKEYUP:
        OnSysKeyUp(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)));
        return 0;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(HWND(wParam)), CPoint(lParam)); return 0;
    // FALSE from OnCommand means not handled, and only then does the default run. WM_NOTIFY below
    // works alike, with its answer in r.
    case WM_COMMAND: return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    case WM_NOTIFY: {
        LRESULT r = 0;
        return OnNotify(wParam, lParam, &r) ? r : DefWindowProc(message, wParam, lParam);
    }
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_NCDESTROY: OnNcDestroy(); return 0;
    case WM_SETCURSOR:
        return OnSetCursor(FromHandle(HWND(wParam)), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)));
    case WM_NCHITTEST: return OnNcHitTest(CPoint(lParam));
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(UINT(wParam), CPoint(lParam)); return 0;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_SETFOCUS: OnSetFocus(FromHandle(HWND(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(HWND(wParam))); return 0;
    // The low word says how the window is activated or deactivated, the high word whether it is
    // minimised.
    case WM_ACTIVATE: OnActivate(LOWORD(wParam), FromHandle(HWND(lParam)), HIWORD(wParam)); return 0;
    case WM_ENABLE: OnEnable(BOOL(wParam)); return 0;
    case WM_SYSCOMMAND: OnSysCommand(UINT(wParam), lParam); return 0;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(HWND(lParam))); return 0;
    default: return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::Default()
{
    if (!m_currentMsg)
        return 0;
    // Passes the parameters the message came with, so a handler that changes its own arguments
    // does not change what the default sees. The copy is needed because the default may destroy
    // the window and clear m_currentMsg.
    const CurrentMsg m = *m_currentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // True when the message being delivered for this window came out of a Qt event. The frame is
    // then told that the handlers fell through to the default.
    const bool fromQt = t_frame && t_frame->wnd == this && t_frame->message == message;
    if (fromQt)
        t_frame->wantsDefault = true;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_ERASEBKGND:
        // Erases only inside a paint, and only for the layer's plain widget; a Qt control draws
        // its own background. Without a device context the part to repaint is filled through a
        // painter of its own.
        if (m_plainWidget && m_paintEvent && m_widget) {
            const QColor c = m_widget->palette().color(m_widget->backgroundRole());
            if (auto* dc = reinterpret_cast<CDC*>(wParam)) {
                dc->FillSolidRect(CRect(m_paintEvent->rect()), RGB(c.red(), c.green(), c.blue()));
            } else {
                QPainter p(m_widget);
                p.fillRect(m_paintEvent->rect(), c);
            }
        }
        return TRUE;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_NCLBUTTONDOWN:
        if (LRESULT(wParam) == HTCAPTION)
            BeginCaptionDrag();
        return 0;
    case WM_SETCURSOR: {
        CWnd* parent = (m_dwStyle & WS_CHILD) ? GetParent() : nullptr;
        // The parent is asked first, and TRUE from it settles the cursor for the child as well.
        if (parent && parent->SendMessage(WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // Removes a cursor only where the property marks it, so one set by other means stays.
        // Outside the client area nothing is changed.
        if (LOWORD(std::uintptr_t(lParam)) == HTCLIENT && m_widget && m_widget->property(kCursorProperty).toBool()) {
            m_widget->unsetCursor();
            m_widget->setProperty(kCursorProperty, false);
        }
        return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        // A child hands the message to its parent, whose default does the same, so it climbs until
        // a window handles it or a top-level one is reached. A message that Qt delivered to a real
        // Qt control is not sent up from here.
        if (!(fromQt && !m_plainWidget) && (m_dwStyle & WS_CHILD)) {
            if (CWnd* parent = GetParent())
                return parent->SendMessage(message, wParam, lParam);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits for itself, so they are masked off before comparing:
        // 0xF063 and 0xF060 both mean SC_CLOSE.
        switch (wParam & 0xFFF0) {
        // Goes through WM_CLOSE and not straight to destruction, so OnClose can still keep the
        // window open.
        case SC_CLOSE: SendMessage(WM_CLOSE); break;
        case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SETREDRAW:
        if (m_widget)
            m_widget->setUpdatesEnabled(wParam != 0);
        return 0;
    case WM_SETTEXT:
        SetWindowText(lParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)) : QString());
        return TRUE;
    case WM_GETTEXTLENGTH:
        return GetWindowTextLength();
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        // With a size of 0 there is no room even for the terminator, and the count below would
        // become -1.
        if (!buffer || wParam == 0)
            return 0;
        const QString text = GetWindowText();
        // The size in wParam includes the terminator. For "Hello" and a size of 5, four characters
        // are copied, the fifth place takes the zero, and 4 is returned.
        const qsizetype n = std::min<qsizetype>(text.size(), qsizetype(wParam) - 1);
        std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, buffer);
        buffer[n] = u'\0';
        return LRESULT(n);
    }
    default:
        return 0;
    }
}

// As the system's move loop does, the drag follows the pointer from where the button went down,
// whatever point the message carries (callers often pass a client point).
void CWnd::BeginCaptionDrag()
{
    // Needs the button held down, because the move starts where it was pressed; a message sent at
    // any other time is ignored.
    if (m_widget && g_leftDown)
        BeginCaptionMove(m_widget, g_lastGlobal);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Asks the target window and then each parent or owner in turn, up to and including stop. With
// stop 0 no window matches, so the walk runs to the top.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* pMsg)
{
    for (CWnd* w = FromHandle(pMsg->hwnd); w;) {
        // The handle is kept because the window may be destroyed by its own PreTranslateMessage.
        // It is then not found again and the walk ends without touching it.
        const HWND h = w->m_hWnd;
        if (w->PreTranslateMessage(pMsg))
            return TRUE;
        if (h == stop)
            break;
        w = FromHandle(h);
        w = w ? w->GetParent() : nullptr;
    }
    return FALSE;
}

// In these three FALSE means not handled, which lets the caller go on to the next receiver or to
// the default.
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

// ---- default handlers ----

int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
BOOL CWnd::OnInitDialog() { return TRUE; }
// Like the handlers below, it ends in Default. An override that calls its base class version
// therefore gets the default for the current message, and one that does not call it suppresses
// that default.
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// The default destroys the window, so an override that returns without calling this keeps it open.
void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }

void CWnd::OnNcDestroy()
{
    // The main window pointer is cleared before the quit message is posted, so nothing finds the
    // window through the application any more.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // Has to stay the last step, since an override may delete the object.
    PostNcDestroy();
}

// The place for a class created with new to delete itself. The default does nothing, because a
// window object may as well be a local variable or a member.
void CWnd::PostNcDestroy() {}

// ---- state and geometry ----

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return ShowWindow(nCmdShow); });
    if (!m_widget)
        return FALSE;
    // The return value is the earlier state and not a sign of success. It is the window's own
    // flag: a child shown inside a hidden parent counts as visible here.
    const BOOL wasVisible = !m_widget->isHidden();
    const bool window = m_widget->isWindow();
    // The limits are asked for again before a hidden top-level window appears, and that handler
    // may destroy it, hence the test after this.
    if (window && nCmdShow != SW_HIDE && m_widget->isHidden())
        ApplyMinMaxInfo();
    if (!m_widget)
        return wasVisible;
    switch (nCmdShow) {
    case SW_HIDE: m_widget->hide(); break;
    case SW_SHOWMAXIMIZED:
        m_fullScreen = false;
        m_widget->showMaximized();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: m_widget->showMinimized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        // showNormal would drop the full-screen state, so a window that covers its monitor is put
        // back into that state instead.
        if (window && m_fullScreen) {
            // A full-screen window is a normal window covering its monitor.
            m_widget->setWindowState(Qt::WindowFullScreen);
            m_widget->show();
        } else if (window)
            m_widget->showNormal();
        else
            m_widget->show();
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        // Set for this one show only; if it stayed, later normal shows would not activate the
        // window either.
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating);
        m_widget->show();
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    default: m_widget->show(); break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return IsWindowVisible(); });
    // Unlike the value ShowWindow returns, this needs every ancestor to be shown as well.
    return m_widget && m_widget->isVisible();
}
BOOL CWnd::IsIconic() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return IsIconic(); });
    return m_widget && m_widget->isMinimized();
}
BOOL CWnd::IsZoomed() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return IsZoomed(); });
    return m_widget && m_widget->isMaximized();
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { MoveWindow(x, y, nWidth, nHeight); });
    if (!m_widget)
        return;
    // Negative sizes count as 0. The messages are sent before returning, so the caller's layout
    // code has already run in OnSize when the move is done.
    SetGeometry(QRect(x, y, std::max(0, nWidth), std::max(0, nHeight)));
    SendGeometryMessages();
}

// A top-level window without a caption that covers a whole monitor is a full-screen window, as
// the system treats one: it takes the window system's full-screen state on that monitor, so
// desktop panels do not stay above it. Placed anywhere else it leaves that state.
// A top-level owned window placed by the program stays within the work area of its monitor
// (PlacePopupRect), its frame included once the window system has given it one.
QRect CWnd::PlacedGeometry(const QRect& g) const
{
    // Children and windows without an owner are placed exactly where asked.
    if (!m_widget->isWindow() || !m_widget->parentWidget())
        return g;
    const QRect frame = m_widget->frameGeometry(), client = m_widget->geometry();
    // The thickness of the frame on each side: a frame starting at 100 around a client area
    // starting at 108 gives 8. Before the window system has added a frame all four are 0. The
    // placement works on the outer rectangle, and the margins are taken off again afterwards.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    const QWidget* owner = m_widget->parentWidget()->window();
    const CRect placed = PlacePopupRect(GetMonitors(), CRect(g.marginsAdded(margins)), CRect(owner->frameGeometry()));
    return placed.ToQRect().marginsRemoved(margins);
}

void CWnd::SetGeometry(const QRect& wanted)
{
    const QRect g = PlacedGeometry(wanted);
    QScreen* monitor = nullptr;
    // Only a rectangle equal to a whole monitor counts; one pixel more or less makes it an
    // ordinary placement.
    if (m_widget->isWindow() && (m_dwStyle & WS_CAPTION) != WS_CAPTION) {
        for (QScreen* s : QGuiApplication::screens())
            if (s->geometry() == g)
                monitor = s;
    }
    // Leaves the old full-screen state first, also when the goal is another monitor, so the block
    // at the end can enter it afresh there.
    if (m_fullScreen && (!monitor || m_widget->screen() != monitor)) {
        m_fullScreen = false;
        m_widget->setWindowState(m_widget->windowState() & ~Qt::WindowFullScreen);
    }
    m_widget->setGeometry(g);
    if (monitor && !m_fullScreen) {
        m_fullScreen = true;
        // The window is assigned to the monitor before the state is set, because full screen
        // applies to the screen the window is on. There is no QWindow until Qt has created the
        // native window.
        if (QWindow* window = m_widget->windowHandle())
            window->setScreen(monitor);
        m_widget->setWindowState((m_widget->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized)) |
                                 Qt::WindowFullScreen);
    }
}

void CWnd::MoveWindow(const RECT* lpRect, BOOL bRepaint)
{
    // A null rectangle leaves the window as it is.
    if (lpRect)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return SetWindowPos(pWndInsertAfter, x, y, cx, cy, nFlags); });
    if (!m_widget)
        return FALSE;
    const HWND h = m_hWnd;
    if (!(nFlags & SWP_NOMOVE) || !(nFlags & SWP_NOSIZE)) {
        // Starts from the present geometry, so the half that SWP_NOMOVE or SWP_NOSIZE excludes
        // keeps its value.
        QRect g = m_widget->geometry();
        if (m_widget->isWindow() && !(nFlags & SWP_NOMOVE))
            g.moveTopLeft(QPoint(x, y));
        else if (!(nFlags & SWP_NOMOVE))
            g.moveTopLeft(QPoint(x, y));
        if (!(nFlags & SWP_NOSIZE))
            g.setSize(QSize(std::max(0, cx), std::max(0, cy)));
        SetGeometry(g);
        SendGeometryMessages();
        // The size or move handler destroyed or replaced the window, so the stacking and showing
        // steps below no longer apply.
        if (m_hWnd != h || !m_widget)
            return TRUE;
    }
    if (!(nFlags & SWP_NOZORDER)) {
        // The bit is changed first because ApplyTopMost reads it. Children have no such state and
        // are just raised.
        if (pWndInsertAfter == &wndTopMost || pWndInsertAfter == &wndNoTopMost) {
            if (m_widget->isWindow()) {
                if (pWndInsertAfter == &wndTopMost)
                    m_dwExStyle |= WS_EX_TOPMOST;
                else
                    m_dwExStyle &= ~WS_EX_TOPMOST;
                ApplyTopMost();
            }
            m_widget->raise();
            NoteRaised(m_widget);
        } else if (pWndInsertAfter == &wndBottom) {
            m_widget->lower();
            // Without a rank the window reads as 0 and WidgetAtScreenPoint puts it below those
            // that were raised.
            if (m_widget->isWindow())
                m_widget->setProperty(kStackProperty, QVariant());
        } else if (pWndInsertAfter == nullptr || pWndInsertAfter == &wndTop) {
            m_widget->raise();
            NoteRaised(m_widget);
        } else if (pWndInsertAfter->m_widget && pWndInsertAfter->m_widget != m_widget) {
            // Places this window directly below the given one; Qt does this only between siblings.
            m_widget->stackUnder(pWndInsertAfter->m_widget);
        }
    }
    // SWP_SHOWWINDOW wins when both flags are given, and SWP_NOACTIVATE picks the show that leaves
    // the active window alone.
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::GetClientRect(RECT* lpRect) const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { GetClientRect(lpRect); });
    if (!lpRect)
        return;
    // The desktop object has no widget, so its client area is its window rectangle, the primary
    // screen.
    if (!m_widget && this == GetDesktopWindow()) {
        GetWindowRect(lpRect);
        return;
    }
    *lpRect = m_widget ? CRect(0, 0, m_widget->width(), m_widget->height()) : CRect();
}

void CWnd::GetWindowRect(RECT* lpRect) const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { GetWindowRect(lpRect); });
    if (!lpRect)
        return;
    if (!m_widget) {
        QScreen* primary = this == GetDesktopWindow() ? QGuiApplication::primaryScreen() : nullptr;
        *lpRect = primary ? CRect(primary->geometry()) : CRect();
        return;
    }
    // A top-level window is measured with its frame, matching the corner from GlobalTopLeft; a
    // child has none.
    const QSize size = m_widget->isWindow() ? m_widget->frameGeometry().size() : m_widget->size();
    *lpRect = CRect(CPoint(GlobalTopLeft(m_widget)), CSize(size));
}

void CWnd::ClientToScreen(POINT* lpPoint) const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { ClientToScreen(lpPoint); });
    if (lpPoint && m_widget)
        *lpPoint = CPoint(m_widget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y)));
}

void CWnd::ClientToScreen(RECT* lpRect) const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { ClientToScreen(lpRect); });
    if (!lpRect || !m_widget)
        return;
    // Only the origin is mapped and the rectangle shifted by it, so width and height stay the
    // same.
    const QPoint d = m_widget->mapToGlobal(QPoint(0, 0));
    CRect r(*lpRect);
    r.OffsetRect(d.x(), d.y());
    *lpRect = r;
}

void CWnd::ScreenToClient(POINT* lpPoint) const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { ScreenToClient(lpPoint); });
    if (lpPoint && m_widget)
        *lpPoint = CPoint(m_widget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y)));
}

void CWnd::ScreenToClient(RECT* lpRect) const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { ScreenToClient(lpRect); });
    if (!lpRect || !m_widget)
        return;
    const QPoint d = m_widget->mapToGlobal(QPoint(0, 0));
    CRect r(*lpRect);
    r.OffsetRect(-d.x(), -d.y());
    *lpRect = r;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { CenterWindow(pAlternateOwner); });
    if (!m_widget)
        return;
    CRect self;
    GetWindowRect(&self);
    CRect area;
    // A child is centred in its parent's client area, taken here in screen coordinates because its
    // own rectangle is in them too.
    if (!m_widget->isWindow()) {
        GetParent()->GetClientRect(&area);
        area.OffsetRect(CPoint(GetParent()->GetQWidget()->mapToGlobal(QPoint(0, 0))));
    } else {
        QScreen* screen = m_widget->screen() ? m_widget->screen() : QGuiApplication::primaryScreen();
        const CRect work = screen ? CRect(screen->availableGeometry()) : CRect(0, 0, 1024, 768);
        CWnd* owner = pAlternateOwner ? pAlternateOwner : GetParent();
        // A hidden owner is no useful place to centre on, so the work area of the screen takes
        // over.
        if (owner && owner->IsWindowVisible())
            owner->GetWindowRect(&area);
        else
            area = work;
        // With an area from 100 to 500 and a window 200 wide, the centre is 300 and the left edge
        // becomes 200. The result is then brought into the work area, since an owner near the edge
        // could push it off the screen.
        CRect centred(CPoint(area.CenterPoint().x - self.Width() / 2, area.CenterPoint().y - self.Height() / 2),
                      self.Size());
        centred = FitRectToWorkArea(GetMonitors(), centred);
        SetWindowPos(nullptr, centred.left, centred.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    CRect centred(CPoint(area.CenterPoint().x - self.Width() / 2, area.CenterPoint().y - self.Height() / 2),
                  self.Size());
    // SetWindowPos expects a child's position relative to its parent, so the screen point is
    // converted back.
    POINT p{centred.left, centred.top};
    GetParent()->ScreenToClient(&p);
    SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetWindowPlacement(lpwndpl); });
    if (!m_widget || !lpwndpl)
        return FALSE;
    lpwndpl->flags = 0;
    // Hidden is tested first: a hidden window reports SW_HIDE even if it is also minimised or
    // maximised.
    lpwndpl->showCmd = m_widget->isHidden()        ? UINT(SW_HIDE)
                       : m_widget->isMinimized()   ? UINT(SW_SHOWMINIMIZED)
                       : m_widget->isMaximized()   ? UINT(SW_SHOWMAXIMIZED)
                                                   : UINT(SW_SHOWNORMAL);
    lpwndpl->ptMinPosition = {-1, -1};
    lpwndpl->ptMaxPosition = {-1, -1};
    const bool restored = !(m_widget->isMinimized() || m_widget->isMaximized());
    if (m_widget->isWindow()) {
        // While minimised or maximised the present geometry is not the one to return to, so Qt's
        // remembered normal geometry is used.
        const QRect normal = restored ? m_widget->geometry() : m_widget->normalGeometry();
        lpwndpl->rcNormalPosition = CRect(normal);
    } else {
        lpwndpl->rcNormalPosition = CRect(m_widget->geometry());
    }
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return SetWindowPlacement(lpwndpl); });
    if (!m_widget || !lpwndpl)
        return FALSE;
    const HWND h = m_hWnd;
    // The window is made normal before it is moved, so the rectangle becomes its normal position;
    // the maximised or minimised state is put on afterwards by ShowWindow.
    if (m_widget->isMaximized() || m_widget->isMinimized())
        m_widget->showNormal();
    const CRect& r = static_cast<const CRect&>(lpwndpl->rcNormalPosition);
    MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
    if (m_hWnd != h)
        return FALSE;
    ShowWindow(int(lpwndpl->showCmd));
    return TRUE;
}

void CWnd::BringWindowToTop()
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { BringWindowToTop(); });
    if (!m_widget)
        return;
    m_widget->raise();
    // The rank belongs to the top-level window, so raising a child counts as raising the window
    // that contains it.
    NoteRaised(m_widget->window());
    if (m_widget->isWindow())
        m_widget->activateWindow();
}

BOOL CWnd::SetForegroundWindow()
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return SetForegroundWindow(); });
    if (!m_widget)
        return FALSE;
    m_widget->window()->raise();
    NoteRaised(m_widget->window());
    m_widget->window()->activateWindow();
    return TRUE;
}

// Invalidating repaints a part of the window from its own painting: what client DCs drew
// there outside a paint goes (DC.h).
namespace {

// A control whose content is a Qt child (the viewport of a list, tree or multi-line edit) is
// painted there: invalidating the control's area repaints that part of the viewport too, which
// Qt does not do for an update of the scroll area alone.
void UpdateContent(QWidget* widget, const QRegion& region)
{
    widget->update(region);
    // The region is in the control's coordinates and the viewport has its own. With the viewport
    // at (2, 2), a point at (10, 10) becomes (8, 8).
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        area->viewport()->update(region.translated(-area->viewport()->pos()));
}

}  // namespace

void CWnd::Invalidate(BOOL)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { Invalidate(); });
    if (!m_widget)
        return;
    // What was drawn outside a paint is dropped first, so the repaint shows the window's own
    // content only.
    ClearOutsideDrawing(m_widget);
    UpdateContent(m_widget, m_widget->rect());
}

void CWnd::InvalidateRect(const RECT* lpRect, BOOL)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { InvalidateRect(lpRect); });
    if (!m_widget)
        return;
    if (lpRect) {
        const QRect r = CRect(*lpRect).ToQRect();
        ClearOutsideDrawing(m_widget, &r);
        UpdateContent(m_widget, r);
    } else {
        Invalidate();
    }
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { InvalidateRgn(pRgn); });
    if (!m_widget)
        return;
    if (pRgn) {
        // Cleared rectangle by rectangle and not by the bounding box, so drawings between the
        // parts of the region stay.
        for (const QRect& r : pRgn->GetRegion())
            ClearOutsideDrawing(m_widget, &r);
        UpdateContent(m_widget, pRgn->GetRegion());
    } else {
        Invalidate();
    }
}

BOOL CWnd::RedrawWindow(const RECT* lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return RedrawWindow(lpRectUpdate, prgnUpdate, flags); });
    if (!m_widget)
        return FALSE;
    // A region takes precedence over a rectangle; with both null the whole window is invalidated.
    if (flags & (RDW_INVALIDATE | RDW_ERASE | RDW_INTERNALPAINT)) {
        if (prgnUpdate)
            InvalidateRgn(prgnUpdate);
        else
            InvalidateRect(lpRectUpdate);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

void CWnd::UpdateWindow()
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { UpdateWindow(); });
    // repaint paints before it returns. It must not be started from inside a paint, which Qt does
    // not allow to nest.
    if (m_widget && m_widget->isVisible() && !IsInPaint())
        m_widget->repaint();
}

int CWnd::SetWindowRgn(CRgn* pRgn, BOOL bRedraw)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return SetWindowRgn(pRgn, bRedraw); });
    if (!m_widget)
        return 0;
    // The mask cuts both the painting and the area that takes the pointer, and WidgetAtScreenPoint
    // respects it; null makes the window rectangular again.
    if (pRgn)
        m_widget->setMask(pRgn->GetRegion());
    else
        m_widget->clearMask();
    if (bRedraw)
        m_widget->update();
    return 1;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return EnableWindow(bEnable); });
    if (!m_widget)
        return FALSE;
    // The attribute marks a widget disabled by itself and not through its parent. As in the
    // system, the return value is TRUE if the window was disabled before, not if the call worked.
    const BOOL wasDisabled = m_widget->testAttribute(Qt::WA_ForceDisabled);
    m_widget->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return IsWindowEnabled(); });
    // A child of a disabled parent is still enabled in this sense, as long as it was not disabled
    // itself.
    return m_widget && !m_widget->testAttribute(Qt::WA_ForceDisabled);
}

void CWnd::SetWindowText(const QString& text)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { SetWindowText(text); });
    if (m_widget)
        m_widget->setWindowTitle(text);
}

QString CWnd::GetWindowText() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetWindowText(); });
    return m_widget ? m_widget->windowTitle() : QString();
}

DWORD CWnd::GetStyle() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetStyle(); });
    DWORD style = m_dwStyle;
    if (m_widget && !m_widget->isHidden())
        style |= WS_VISIBLE;
    if (m_widget && m_widget->testAttribute(Qt::WA_ForceDisabled))
        style |= WS_DISABLED;
    return style;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return ModifyStyle(dwRemove, dwAdd); });
    if (!m_widget)
        return FALSE;
    // Taken from GetStyle and not from m_dwStyle, so the visible and disabled bits are included
    // and a change in them shows in the comparison below.
    const DWORD before = GetStyle();
    const DWORD after = (before & ~dwRemove) | dwAdd;
    // Whether a window is a child or a pop-up is settled at creation; these bits keep their stored
    // value whatever the caller asks for.
    const DWORD fixed = WS_CHILD | WS_POPUP;
    m_dwStyle = (after & ~(WS_VISIBLE | WS_DISABLED) & ~fixed) | (m_dwStyle & fixed);
    if ((before ^ after) & WS_DISABLED)
        m_widget->setEnabled(!(after & WS_DISABLED));
    if ((before ^ after) & WS_VISIBLE)
        m_widget->setVisible(after & WS_VISIBLE);
    // Only the caption bits alter the Qt flags here. Setting those hides the window, so its
    // visibility, already brought up to date above, is noted first and restored.
    if (((before ^ after) & WS_CAPTION) && m_widget->isWindow()) {
        const bool visible = !m_widget->isHidden();
        ApplyWindowFlags();
        if (visible)
            m_widget->show();
    }
    return before != after;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return ModifyStyleEx(dwRemove, dwAdd); });
    if (!m_widget)
        return FALSE;
    const DWORD before = m_dwExStyle;
    m_dwExStyle = (before & ~dwRemove) | dwAdd;
    // A change of the topmost bit alone can be made without hiding the window. As soon as the tool
    // window bit changes too, the flags have to be set anew and the window shown again.
    if (((before ^ m_dwExStyle) & WS_EX_TOPMOST) && !((before ^ m_dwExStyle) & WS_EX_TOOLWINDOW) &&
        m_widget->isWindow()) {
        ApplyTopMost();
    } else if (((before ^ m_dwExStyle) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW)) && m_widget->isWindow()) {
        const bool visible = !m_widget->isHidden();
        ApplyWindowFlags();
        if (visible)
            m_widget->show();
    }
    return before != m_dwExStyle;
}

// ---- drawing outside a paint ----

CDC* CWnd::GetDC()
{
    // The desktop is let through although it has no widget. In the other refused cases the caller
    // gets null and has to check for it.
    if (RefusedOffGuiThread("CWnd::GetDC") || (!m_widget && this != GetDesktopWindow()))
        return nullptr;
    return ::GetDC(m_hWnd);
}

CDC* CWnd::GetWindowDC()
{
    if (RefusedOffGuiThread("CWnd::GetWindowDC") || (!m_widget && this != GetDesktopWindow()))
        return nullptr;
    return ::GetWindowDC(m_hWnd);
}

int CWnd::ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC); }

// ---- relations ----

std::vector<CWnd*> CWnd::GetChildWindows() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetChildWindows(); });
    std::vector<CWnd*> out;
    if (QWidget* host = GetChildHost())
        CollectWindows(host, false, out);
    // When the host is a widget inside the window, this second search passes through it again and
    // finds its windows twice. They are sorted by address so that unique can drop the repeats,
    // then by handle, so the order does not depend on where the objects lie in memory. GetWindow
    // relies on that order.
    if (m_widget && GetChildHost() != m_widget)
        CollectWindows(m_widget, false, out);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    std::sort(out.begin(), out.end(), [](const CWnd* a, const CWnd* b) { return a->m_hWnd < b->m_hWnd; });
    return out;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetDlgItem(nID); });
    // Looks at the window's own children only, not deeper. If several share an ID, the one with
    // the lowest handle is returned.
    for (CWnd* c : GetChildWindows())
        if (int(c->m_nID) == nID)
            return c;
    return nullptr;
}

int CWnd::SetDlgCtrlID(int nID)
{
    const int old = int(m_nID);
    m_nID = UINT(nID);
    return old;
}

CWnd* CWnd::GetParent() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetParent(); });
    // Plain Qt widgets in between are skipped. For a top-level window the result is its owner,
    // which is how walks through GetParent cross from a dialog to the window it belongs to.
    return m_widget ? FromQWidget(m_widget->parentWidget()) : nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return SetParent(pWndNewParent); });
    if (!m_widget)
        return nullptr;
    CWnd* old = GetParent();
    const bool visible = !m_widget->isHidden();
    QWidget* host = pWndNewParent ? pWndNewParent->GetChildHost() : nullptr;
    Qt::WindowFlags flags = m_widget->windowFlags();
    // A child keeps its flags. For a top-level window they depend on having an owner, so they are
    // worked out again for the new one.
    if (m_widget->isWindow())  // owned or not: a dialog or a plain window to the window system
        flags = TopLevelFlags(host != nullptr);
    // Changing the parent hides the widget and may move it, so position and visibility are noted
    // before and restored after.
    const QPoint pos = m_widget->pos();
    m_widget->setParent(host, flags);
    m_widget->move(pos);
    if (visible)
        m_widget->show();
    return old;
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetTopLevelParent(); });
    const CWnd* w = this;
    // The climb includes owners, so for a dialog owned by the main window this gives the main
    // window.
    while (CWnd* p = w->GetParent())
        w = p;
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetWindow(nCmd); });
    if (!m_widget)
        return nullptr;
    if (nCmd == GW_CHILD) {
        const auto children = GetChildWindows();
        return children.empty() ? nullptr : children.front();
    }
    if (nCmd == GW_OWNER)
        return m_widget->isWindow() ? GetParent() : nullptr;
    // A top-level window is treated as having no siblings: it is its own first and last, and there
    // is no next or previous.
    CWnd* parent = m_widget->isWindow() ? nullptr : GetParent();
    if (!parent)
        return nCmd == GW_HWNDFIRST || nCmd == GW_HWNDLAST ? const_cast<CWnd*>(this) : nullptr;
    const auto siblings = parent->GetChildWindows();
    // The order is by handle, as GetChildWindows returns it, and not by stacking.
    auto it = std::find(siblings.begin(), siblings.end(), this);
    switch (nCmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings.end() || it == siblings.begin()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return IsChild(pWnd); });
    // True at any depth, unlike GetChildWindows, but false for an owned pop-up, because Qt's test
    // stops at the edge of a window. A window is not its own child.
    return m_widget && pWnd && pWnd->m_widget && pWnd != this && m_widget->isAncestorOf(pWnd->m_widget);
}

// ---- focus, capture ----

CWnd* CWnd::SetFocus()
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return SetFocus(); });
    // Read before anything changes, since the caller gets the window that had the focus until now.
    CWnd* previous = GetFocus();
    if (!m_widget)
        return previous;
    // Qt gives keyboard focus only within the active window; without this the request would wait
    // until the window is activated.
    if (!m_widget->window()->isActiveWindow())
        m_widget->window()->activateWindow();
    m_widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus()
{
    // A static member has no window of its own to tell the thread by, so the desktop object serves
    // for that.
    if (NeedsMarshalling(GetDesktopWindow()))
        return MarshalToWindowThread(GetDesktopWindow(), [&] { return GetFocus(); });
    // The focus is often on an inner Qt widget, and the search upwards turns it into the control
    // that owns it.
    return FromQWidget(QApplication::focusWidget());
}

CWnd* CWnd::SetCapture()
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return SetCapture(); });
    CWnd* previous = GetCapture();
    if (!m_widget)
        return previous;
    if (previous && previous != this) {
        if (previous->m_widget)
            previous->m_widget->releaseMouse();
        // Set before the message, so a handler of WM_CAPTURECHANGED that calls GetCapture already
        // sees the new owner.
        g_capture = m_hWnd;
        previous->SendMessage(WM_CAPTURECHANGED, 0, LPARAM(m_hWnd));
    }
    // Set again because that handler may have changed it. The widget is tested afresh for the same
    // reason, and only a visible one can grab the mouse.
    g_capture = m_hWnd;
    if (m_widget && m_widget->isVisible())
        m_widget->grabMouse();
    return previous;
}

CWnd* CWnd::GetCapture() { return FromHandle(g_capture); }

CWnd* CWnd::GetActiveWindow()
{
    if (NeedsMarshalling(GetDesktopWindow()))
        return MarshalToWindowThread(GetDesktopWindow(), [&] { return GetActiveWindow(); });
    return FromQWidget(QApplication::activeWindow());
}

CWnd* CWnd::WindowFromPoint(POINT point)
{
    if (NeedsMarshalling(GetDesktopWindow()))
        return MarshalToWindowThread(GetDesktopWindow(), [&] { return WindowFromPoint(point); });
    return FromQWidget(WidgetAtScreenPoint(CPoint(point).ToQPoint()));
}

CWnd* CWnd::GetDesktopWindow()
{
    // Never destroyed: its handle stays valid for the whole run.
    static CWnd* const desktop = [] {
        // It has a handle but no Qt widget, so members that support it recognise it by its address
        // before they test m_widget.
        auto* w = new CWnd;
        w->m_hWnd = AllocHandle(w);
        return w;
    }();
    return desktop;
}

// ---- mouse tracking ----

namespace {
constexpr int kHoverTimeMs = 400;  // HOVER_DEFAULT
constexpr int kHoverSlop = 2;      // half the 4-pixel hover rectangle
}  // namespace

BOOL CWnd::TrackMouse(TRACKMOUSEEVENT* track)
{
    if (!m_widget)
        return FALSE;
    const DWORD kinds = track->dwFlags & (TME_HOVER | TME_LEAVE);
    // A query only fills in the caller's record and changes no request. The time is 0 if no hover
    // was ever asked for on this window.
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = m_mouseTracking;
        track->hwndTrack = m_hWnd;
        track->dwHoverTime = m_hoverTimer ? DWORD(m_hoverTimer->interval()) : 0;
        return TRUE;
    }
    if (track->dwFlags & TME_CANCEL) {
        m_mouseTracking &= ~kinds;
        if ((kinds & TME_HOVER) && m_hoverTimer)
            m_hoverTimer->stop();
        return TRUE;
    }
    // Uses the last pointer position the layer has noted, converted to this window.
    const QPoint pointer = m_widget->mapFromGlobal(g_lastGlobal);
    const bool over = m_widget->isVisible() && m_widget->rect().contains(pointer);
    if (kinds & TME_LEAVE) {
        if (!over) {
            PostMessage(WM_MOUSELEAVE);  // the pointer is elsewhere already
            // Both requests end here: a pointer that is not over the window cannot hover in it
            // either.
            m_mouseTracking &= ~(TME_LEAVE | TME_HOVER);
            return TRUE;
        }
        m_mouseTracking |= TME_LEAVE;
    }
    if (kinds & TME_HOVER) {
        // The timer is made on the first request and reused after that. It fires once for each
        // start.
        if (!m_hoverTimer) {
            m_hoverTimer = std::make_unique<QTimer>();
            m_hoverTimer->setSingleShot(true);
            QObject::connect(m_hoverTimer.get(), &QTimer::timeout, [this] { FireHover(); });
        }
        m_mouseTracking |= TME_HOVER;
        m_hoverOrigin = pointer;
        // The default becomes 400 ms. Other values are held between 1 and 0x7FFFFFFF, because
        // QTimer takes a signed int and a larger number would turn negative.
        const DWORD ms = track->dwHoverTime == HOVER_DEFAULT ? kHoverTimeMs : track->dwHoverTime;
        m_hoverTimer->start(int(std::clamp<DWORD>(ms, 1, 0x7FFFFFFF)));
    }
    return TRUE;
}

// A move beyond the hover rectangle starts the wait again from the new point.
void CWnd::MouseMovedForHover(const QPoint& client)
{
    if (!(m_mouseTracking & TME_HOVER) || !m_hoverTimer)
        return;
    // From an origin of (100, 50) the pointer may go to (102, 52) without effect, while (103, 50)
    // starts the wait again. Starting a running timer restarts it with the same interval.
    if (std::abs(client.x() - m_hoverOrigin.x()) > kHoverSlop || std::abs(client.y() - m_hoverOrigin.y()) > kHoverSlop) {
        m_hoverOrigin = client;
        m_hoverTimer->start();
    }
}

void CWnd::FireHover()
{
    if (!(m_mouseTracking & TME_HOVER) || !m_widget)
        return;
    // One request gives one message, so a handler that wants another hover has to call TrackMouse
    // again.
    m_mouseTracking &= ~TME_HOVER;
    const WPARAM keys = MouseKeyFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
    PostMessage(WM_MOUSEHOVER, keys, PointParam(m_widget->mapFromGlobal(g_lastGlobal)));
}

// The pointer left: true once per TME_LEAVE request; the hover request ends with it.
bool CWnd::TakeLeaveRequest()
{
    // Read before the bits are cleared; the caller sends WM_MOUSELEAVE only if this is true.
    const bool asked = m_mouseTracking & TME_LEAVE;
    m_mouseTracking &= ~(TME_LEAVE | TME_HOVER);
    if (m_hoverTimer)
        m_hoverTimer->stop();
    return asked;
}

// ---- timers ----

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    if (!m_widget || !IsGuiThread())
        return 0;
    // Shared by all windows, so no number is used twice. If a timer is killed and set again under
    // the same ID, a tick left over from the first one still does not match the second.
    static std::uint64_t generation = 0;
    auto& entry = m_timers[nIDEvent];
    // Setting an ID that is in use keeps the entry and replaces its procedure and interval; the
    // connection must not be made again, or each timeout would fire twice.
    if (!entry) {
        entry = std::make_unique<TimerEntry>();
        entry->timer = std::make_unique<QTimer>();
        QObject::connect(entry->timer.get(), &QTimer::timeout, [this, nIDEvent] { FireTimer(nIDEvent); });
    }
    entry->proc = lpfnTimer;
    entry->generation = ++generation;
    // A tick still in the queue belongs to the old generation and will be dropped without clearing
    // this flag, so the new timer must not wait for it.
    entry->pending = false;
    // Windows keeps intervals between 10 ms and 0x7FFFFFFF ms.
    entry->timer->start(int(std::clamp<UINT>(nElapse, 10u, 0x7FFFFFFFu)));
    return nIDEvent ? nIDEvent : 1;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    // Like SetTimer, only on the interface thread: the timers are its objects.
    if (!IsGuiThread())
        return FALSE;
    // Erasing the entry destroys the QTimer. A tick already queued finds no entry in DeliverTimer
    // and has no effect, so none arrives after a successful kill.
    return m_timers.erase(nIDEvent) ? TRUE : FALSE;
}

// A timer's tick is queued like a posted message, at most one at a time, so a handler that
// runs a nested loop keeps receiving its ticks.
void CWnd::FireTimer(UINT_PTR id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end() || it->second->pending)
        return;
    it->second->pending = true;
    auto* ev = new CQueuedMsg(MsgKind::Timer, m_hWnd, WM_TIMER, id, 0);
    // The tick carries the generation it was fired under, for DeliverTimer to compare.
    ev->generation = it->second->generation;
    PostToQueue(m_hWnd, ev);
}

void CWnd::DeliverTimer(UINT_PTR id, std::uint64_t generation)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end() || it->second->generation != generation)
        return;
    // Cleared before the handler runs, so that the next tick can be queued while it is still
    // working.
    it->second->pending = false;
    // The pointer is copied out of the entry, which the procedure may erase by killing its own
    // timer. With a procedure set, WM_TIMER and OnTimer are not used.
    if (TIMERPROC proc = it->second->proc)
        proc(m_hWnd, WM_TIMER, id, 0);
    else
        CallWindowProc(WM_TIMER, id, 0);
}

QString CWnd::GetRuntimeClassName() const
{
    // Gives the class of the complete object. Called from a base class constructor or destructor,
    // it names that base class instead.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If the name cannot be demangled, the raw one is used.
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    // The demangler allocates its result with malloc, so it is released with free, which accepts
    // null after a failure. The QString has its own copy by then.
    std::free(demangled);
    return name;
}
