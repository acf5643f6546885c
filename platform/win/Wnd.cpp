#include "platform/win/Wnd.h"

#include "platform/win/DC.h"
#include "platform/win/Handover.h"
#include "platform/win/Rgn.h"
#include "platform/win/WinApp.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <array>
#include <atomic>
#include <cxxabi.h>
#include <mutex>
#include <typeinfo>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------
// The handle table and the message queue of the interface thread
// ---------------------------------------------------------------------------------------------

namespace {

constexpr HWND kFirstHandle = 0x10010;
constexpr HWND kLastHandle = 0x7FFFFFF0;

enum class MsgKind { Posted, Sent, Timer, Quit };

const QEvent::Type kMsgEventType = QEvent::Type(QEvent::registerEventType());

class CMsgEvent : public QEvent {
public:
    CMsgEvent(MsgKind kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(kMsgEventType), kind(kind), hwnd(hwnd), message(message), wParam(wParam), lParam(lParam)
    {
    }
    // A sent message whose window or queue went away still releases its sender.
    ~CMsgEvent() override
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
};

}  // namespace

// One object on the interface thread receives every posted and cross-thread sent message, so
// messages keep the order they were posted in.
class CWndMessageQueue : public QObject {
public:
    explicit CWndMessageQueue(QObject* parent) : QObject(parent) {}
    ~CWndMessageQueue() override;

protected:
    bool event(QEvent* e) override;
};

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<HWND, CWnd*> windows;
    HWND next = kFirstHandle;
    CWndMessageQueue* queue = nullptr;
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

bool IsGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

HWND AllocHandle(CWnd* wnd)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    HWND h;
    do {
        h = t.next++;
        if (t.next > kLastHandle)
            t.next = kFirstHandle;
    } while (t.windows.count(h));
    t.windows.emplace(h, wnd);
    if (!t.queue && QCoreApplication::instance())
        t.queue = new CWndMessageQueue(QCoreApplication::instance());
    return h;
}

void FreeHandle(HWND h)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.windows.erase(h);
}

// Posts to the queue if the window is live; takes ownership of the event.
bool PostToQueue(HWND h, CMsgEvent* ev)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!t.queue || !t.windows.count(h)) {
        ev->state.reset();
        delete ev;
        return false;
    }
    QCoreApplication::postEvent(t.queue, ev);
    return true;
}

// Message dispatch depth of this thread: a window destroyed inside a handler keeps its widget
// until control is back in the event loop.
thread_local int t_dispatchDepth = 0;

// The Qt event being translated, so Default() can hand it back to the widget's own class.
struct QtFrame {
    CWnd* wnd;
    UINT message;
    bool wantsDefault;
    QtFrame* prev;
};
thread_local QtFrame* t_frame = nullptr;

// Caption dragging (the move loop of HTCAPTION).
struct CaptionDrag {
    QPointer<QWidget> widget;
    QPoint offset;
};
CaptionDrag g_drag;
bool g_leftDown = false;
QPoint g_lastGlobal;
HWND g_capture = 0;
HCURSOR g_cursor = IDC_ARROW;

std::array<std::atomic<bool>, 256> g_keys{};

const char* const kCursorProperty = "orvaCursorSet";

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

LPARAM PointParam(const QPoint& p) { return MAKELPARAM(WORD(short(p.x())), WORD(short(p.y()))); }

QPoint GlobalTopLeft(const QWidget* w)
{
    return w->isWindow() ? w->frameGeometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
}

// Nearest descendants that belong to a window; owned pop-ups only when asked.
void CollectWindows(const QWidget* w, bool withOwned, std::vector<CWnd*>& out)
{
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

CWnd* ValidWnd(HWND h) { return CWnd::FromHandle(h); }

}  // namespace

CWndMessageQueue::~CWndMessageQueue()
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.queue == this)
        t.queue = nullptr;
}

bool CWndMessageQueue::event(QEvent* e)
{
    if (e->type() != kMsgEventType)
        return QObject::event(e);
    auto* m = static_cast<CMsgEvent*>(e);
    CWnd* wnd = CWnd::FromHandle(m->hwnd);
    switch (m->kind) {
    case MsgKind::Posted:
        if (wnd)
            wnd->CallWindowProc(m->message, m->wParam, m->lParam);
        break;
    case MsgKind::Sent: {
        const LRESULT r = wnd ? wnd->CallWindowProc(m->message, m->wParam, m->lParam) : 0;
        m->state->Complete(r);
        break;
    }
    case MsgKind::Timer:
        if (wnd)
            wnd->DeliverTimer(m->wParam, m->generation);
        break;
    case MsgKind::Quit:
        // Only the application's loop ends; outside it (tests) a quit would make every later
        // nested loop return at once.
        if (CWinApp* app = AfxGetApp(); app && app->IsRunning())
            QCoreApplication::exit(int(m->wParam));
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Qt events into messages
// ---------------------------------------------------------------------------------------------

namespace {

// Sends a message that stands for a Qt event; reports whether the handler asked for the
// widget's default processing. Returns false in *alive when the window went away.
LRESULT SendFromQt(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* wantsDefault)
{
    QtFrame frame{wnd, message, false, t_frame};
    t_frame = &frame;
    const LRESULT r = wnd->SendMessage(message, wParam, lParam);
    t_frame = frame.prev;
    if (wantsDefault)
        *wantsDefault = frame.wantsDefault;
    return r;
}

struct ButtonMessages {
    UINT down, up, dblclk;
};

bool ButtonMessagesFor(Qt::MouseButton b, ButtonMessages* m)
{
    switch (b) {
    case Qt::LeftButton: *m = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}; return true;
    case Qt::RightButton: *m = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}; return true;
    case Qt::MiddleButton: *m = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}; return true;
    default: return false;
    }
}

bool IsLinked(QWidget* w, HWND h)
{
    auto* link = dynamic_cast<CWndWidgetLink*>(w);
    return link && link->LinkedWnd() && link->LinkedWnd()->m_hWnd == h;
}

// Mouse buttons and moves: hit test first, then client or non-client messages. A window that
// answers HTTRANSPARENT passes the event to its parent.
bool DispatchMouse(QWidget* self, CWnd* wnd, QMouseEvent* me)
{
    const QPoint global = me->globalPosition().toPoint();
    g_lastGlobal = global;
    const HWND h = wnd->m_hWnd;
    const QEvent::Type type = me->type();

    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton)
        g_leftDown = true;
    if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
        g_leftDown = false;
        if (g_drag.widget) {
            g_drag.widget.clear();
            return true;
        }
    }
    if (type == QEvent::MouseMove && g_drag.widget) {
        QWidget* d = g_drag.widget;
        const QPoint topLeft = global - g_drag.offset;
        d->move(d->isWindow() || !d->parentWidget() ? topLeft : d->parentWidget()->mapFromGlobal(topLeft));
        return true;
    }

    const LRESULT hit = SendFromQt(wnd, WM_NCHITTEST, 0, PointParam(global), nullptr);
    if (!IsLinked(self, h))
        return true;
    if (hit == HTTRANSPARENT) {
        CWnd* parent = wnd->GetParent();
        if (parent && parent->GetQWidget() && !self->isWindow()) {
            QWidget* pw = parent->GetQWidget();
            QMouseEvent mapped(type, pw->mapFromGlobal(me->globalPosition()), me->globalPosition(), me->button(),
                               me->buttons(), me->modifiers());
            return DispatchMouse(pw, parent, &mapped);
        }
    }

    ButtonMessages bm{};
    const bool isButton = type != QEvent::MouseMove;
    if (isButton && !ButtonMessagesFor(me->button(), &bm))
        return false;
    const UINT trigger = type == QEvent::MouseMove ? WM_MOUSEMOVE
                         : type == QEvent::MouseButtonPress ? bm.down
                         : type == QEvent::MouseButtonRelease ? bm.up
                                                              : bm.dblclk;
    if (type != QEvent::MouseButtonRelease) {
        SendFromQt(wnd, WM_SETCURSOR, WPARAM(h), MAKELPARAM(WORD(hit), WORD(trigger)), nullptr);
        if (!IsLinked(self, h))
            return true;
    }

    if (hit != HTCLIENT) {
        if (type == QEvent::MouseMove)
            SendFromQt(wnd, WM_NCMOUSEMOVE, WPARAM(hit), PointParam(global), nullptr);
        else if (me->button() == Qt::LeftButton && type == QEvent::MouseButtonPress)
            SendFromQt(wnd, WM_NCLBUTTONDOWN, WPARAM(hit), PointParam(global), nullptr);
        else if (me->button() == Qt::LeftButton && type == QEvent::MouseButtonDblClick)
            SendFromQt(wnd, WM_NCLBUTTONDBLCLK, WPARAM(hit), PointParam(global), nullptr);
        else if (me->button() == Qt::LeftButton && type == QEvent::MouseButtonRelease)
            SendFromQt(wnd, WM_NCLBUTTONUP, WPARAM(hit), PointParam(global), nullptr);
        return true;
    }
    bool wantsDefault = false;
    SendFromQt(wnd, trigger, MouseKeyFlags(me->buttons(), me->modifiers()), PointParam(me->position().toPoint()),
               &wantsDefault);
    return !wantsDefault;
}

LPARAM KeyParam(const QKeyEvent* ke, bool down)
{
    LPARAM l = 1 | (LPARAM(ke->nativeScanCode() & 0xFF) << 16);
    if (ke->modifiers() & Qt::AltModifier)
        l |= LPARAM(1) << 29;
    if (down && ke->isAutoRepeat())
        l |= LPARAM(1) << 30;
    if (!down)
        l |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    return LPARAM(DWORD(l));
}

void TrackKey(UINT vk, bool down, Qt::KeyboardModifiers mods)
{
    if (vk < g_keys.size())
        g_keys[vk] = down;
    g_keys[VK_SHIFT] = bool(mods & Qt::ShiftModifier) || (vk == VK_SHIFT && down);
    g_keys[VK_CONTROL] = bool(mods & Qt::ControlModifier) || (vk == VK_CONTROL && down);
    g_keys[VK_MENU] = bool(mods & Qt::AltModifier) || (vk == VK_MENU && down);
}

bool DispatchKey(QWidget* self, CWnd* wnd, bool plain, QKeyEvent* ke)
{
    const bool down = ke->type() == QEvent::KeyPress;
    const UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
    if (vk == 0)
        return false;
    TrackKey(vk, down, ke->modifiers());
    const HWND h = wnd->m_hWnd;
    const bool sys = (ke->modifiers() & Qt::AltModifier) || vk == VK_F10 || vk == VK_MENU;
    const UINT msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    bool keyDefault = false;
    SendFromQt(wnd, msg, WPARAM(vk), KeyParam(ke, down), &keyDefault);
    if (!IsLinked(self, h))
        return true;
    bool charDefault = true;
    if (down && !sys && !ke->text().isEmpty()) {
        for (QChar c : ke->text()) {
            bool d = false;
            SendFromQt(wnd, WM_CHAR, WPARAM(c.unicode()), KeyParam(ke, true), &d);
            charDefault = charDefault && d;
            if (!IsLinked(self, h))
                return true;
        }
    }
    if (!(keyDefault && charDefault))
        return true;
    // A bare window has no key behaviour of its own; keys do not travel to the parent.
    if (plain)
        return ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab;
    return false;
}

}  // namespace

bool CWndWidgetLink::DispatchToOwner(QWidget* self, QEvent* e)
{
    CWnd* wnd = m_owner;
    const HWND h = wnd->m_hWnd;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return DispatchMouse(self, wnd, static_cast<QMouseEvent*>(e));
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        const int delta = we->angleDelta().y() ? we->angleDelta().y() : we->angleDelta().x();
        if (delta == 0)
            return true;
        bool d = false;
        SendFromQt(wnd,
                   WM_MOUSEWHEEL,
                   MAKEWPARAM(WORD(MouseKeyFlags(we->buttons(), we->modifiers())), WORD(short(delta))),
                   PointParam(we->globalPosition().toPoint()), &d);
        return !d;
    }
    case QEvent::Leave:
        SendFromQt(wnd, WM_MOUSELEAVE, 0, 0, nullptr);
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return DispatchKey(self, wnd, wnd->m_plainWidget, static_cast<QKeyEvent*>(e));
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(e);
        const LPARAM pt = ce->reason() == QContextMenuEvent::Keyboard ? MAKELPARAM(0xFFFF, 0xFFFF)
                                                                      : PointParam(ce->globalPos());
        bool d = false;
        SendFromQt(wnd, WM_CONTEXTMENU, WPARAM(h), pt, &d);
        return !d;
    }
    case QEvent::Paint: {
        wnd->m_paintEvent = static_cast<QPaintEvent*>(e);
        {
            CClientDC dc(self);  // the erase context ends before the paint handler opens its own
            SendFromQt(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(&dc)), 0, nullptr);
        }
        if (!IsLinked(self, h))
            return true;
        bool d = false;
        SendFromQt(wnd, WM_PAINT, 0, 0, &d);
        if (!IsLinked(self, h))
            return true;
        wnd->m_paintEvent = nullptr;
        return !d;
    }
    case QEvent::Resize:
    case QEvent::Move:
        wnd->SendGeometryMessages();
        return false;
    case QEvent::Show:
    case QEvent::Hide:
        SendFromQt(wnd, WM_SHOWWINDOW, e->type() == QEvent::Show, 0, nullptr);
        return false;
    case QEvent::Close:
        e->ignore();
        SendFromQt(wnd, WM_CLOSE, 0, 0, nullptr);
        return true;
    case QEvent::FocusIn:
        SendFromQt(wnd, WM_SETFOCUS, 0, 0, nullptr);
        return false;
    case QEvent::FocusOut: {
        CWnd* next = CWnd::FromQWidget(QApplication::focusWidget());
        SendFromQt(wnd, WM_KILLFOCUS, next ? WPARAM(next->m_hWnd) : 0, 0, nullptr);
        return false;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (self->isWindow())
            SendFromQt(wnd, WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0, nullptr);
        return false;
    case QEvent::EnabledChange:
        SendFromQt(wnd, WM_ENABLE, self->isEnabled(), 0, nullptr);
        return false;
    default:
        return false;
    }
}

void CWndWidgetLink::WidgetDying(QWidget*)
{
    if (m_owner)
        CWnd::DestroyTree(m_owner);
}

bool QtEventToMsg(QObject* receiver, QEvent* event, MSG* msg)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        ButtonMessages bm{};
        UINT m = WM_MOUSEMOVE;
        if (event->type() != QEvent::MouseMove) {
            if (!ButtonMessagesFor(me->button(), &bm))
                return false;
            m = event->type() == QEvent::MouseButtonPress ? bm.down
                : event->type() == QEvent::MouseButtonRelease ? bm.up
                                                              : bm.dblclk;
        }
        msg->message = m;
        msg->wParam = MouseKeyFlags(me->buttons(), me->modifiers());
        msg->lParam = PointParam(me->position().toPoint());
        msg->pt = CPoint(me->globalPosition().toPoint());
        msg->time = DWORD(me->timestamp());
        break;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(event);
        const int delta = we->angleDelta().y() ? we->angleDelta().y() : we->angleDelta().x();
        msg->message = WM_MOUSEWHEEL;
        msg->wParam = MAKEWPARAM(WORD(MouseKeyFlags(we->buttons(), we->modifiers())), WORD(short(delta)));
        msg->lParam = PointParam(we->globalPosition().toPoint());
        msg->pt = CPoint(we->globalPosition().toPoint());
        msg->time = DWORD(we->timestamp());
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        const UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
        if (vk == 0)
            return false;
        const bool sys = (ke->modifiers() & Qt::AltModifier) || vk == VK_F10 || vk == VK_MENU;
        msg->message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        msg->wParam = vk;
        msg->lParam = KeyParam(ke, down);
        msg->pt = CPoint(QCursor::pos());
        msg->time = DWORD(ke->timestamp());
        break;
    }
    default:
        return false;
    }
    CWnd* wnd = CWnd::FromQWidget(widget);
    if (!wnd)
        return false;
    msg->hwnd = wnd->m_hWnd;
    return true;
}

// ---------------------------------------------------------------------------------------------
// CWnd
// ---------------------------------------------------------------------------------------------

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

struct CWnd::TimerEntry {
    std::unique_ptr<QTimer> timer;
    TIMERPROC proc = nullptr;
    std::uint64_t generation = 0;
    bool pending = false;
};

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (m_widget)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == 0)
        return nullptr;
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.windows.find(hWnd);
    return it == t.windows.end() ? nullptr : it->second;
}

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

QWidget* CWnd::CreateWidget(QWidget* parent) { return new CWndWidget(this, parent); }

BOOL CWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* createParams)
{
    return CreateEx(0, className, windowName, style, rect, parent, id, createParams);
}

BOOL CWnd::CreateEx(DWORD exStyle, const QString& className, const QString& windowName, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, UINT id, void* createParams)
{
    return CreateEx(exStyle, className, windowName, style, CRect(x, y, x + cx, y + cy), FromHandle(parent), id,
                    createParams);
}

BOOL CWnd::CreateEx(DWORD exStyle, const QString& className, const QString& windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* createParams)
{
    if (m_widget || !IsGuiThread())
        return FALSE;
    const bool child = style & WS_CHILD;
    if (child && (!parent || !parent->GetChildHost()))
        return FALSE;
    m_dwStyle = style & ~(WS_VISIBLE | WS_DISABLED);
    m_dwExStyle = exStyle;
    m_nID = id;
    QWidget* parentWidget = parent ? (child ? parent->GetChildHost() : parent->GetQWidget()) : nullptr;
    QWidget* widget = CreateWidget(parentWidget);
    auto* link = dynamic_cast<CWndWidgetLink*>(widget);
    if (!link) {
        delete widget;
        return FALSE;
    }
    m_widget = widget;
    m_plainWidget = typeid(*widget) == typeid(CWndWidget);
    link->m_owner = this;
    ApplyWindowFlags();
    widget->setMouseTracking(true);
    if (m_plainWidget) {
        widget->setAttribute(Qt::WA_NoMousePropagation);
        widget->setAutoFillBackground(false);
    }
    if (!child)
        widget->setAttribute(Qt::WA_QuitOnClose, false);
    widget->setGeometry(CRect(rect).ToQRect().normalized());
    m_hWnd = AllocHandle(this);
    widget->setWindowTitle(windowName);
    SetWindowText(windowName);
    if (!child)
        ApplyMinMaxInfo();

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
    const std::weak_ptr<int> life = m_life;
    const HWND h = m_hWnd;
    if (CallWindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (!life.expired() && m_hWnd == h)
            DestroyWindow();
        return FALSE;
    }
    if (life.expired() || m_hWnd != h)
        return FALSE;
    SendGeometryMessages();
    if (!m_widget)
        return FALSE;
    if (style & WS_DISABLED)
        m_widget->setEnabled(false);
    if (style & WS_VISIBLE)
        m_widget->show();
    else
        m_widget->hide();  // hidden on purpose: not shown with its parent
    return m_hWnd != 0;
}

void CWnd::ApplyWindowFlags()
{
    if (m_dwStyle & WS_CHILD) {
        m_widget->setWindowFlags(Qt::Widget);
        return;
    }
    Qt::WindowFlags f = (m_dwExStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
    if ((m_dwStyle & WS_POPUP) && (m_dwStyle & WS_CAPTION) != WS_CAPTION)
        f |= Qt::FramelessWindowHint;
    if (m_dwExStyle & WS_EX_TOPMOST)
        f |= Qt::WindowStaysOnTopHint;
    m_widget->setWindowFlags(f);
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
    const MINMAXINFO before = mmi;
    CallWindowProc(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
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
    if (size != m_sentSize) {
        m_sentSize = size;
        const WPARAM kind = m_widget->isMaximized() ? SIZE_MAXIMIZED
                            : m_widget->isMinimized() ? SIZE_MINIMIZED
                                                      : SIZE_RESTORED;
        CallWindowProc(WM_SIZE, kind, MAKELPARAM(WORD(size.width()), WORD(size.height())));
        if (!m_widget || m_hWnd != h)
            return;
    }
    const QPoint pos = m_widget->isWindow() ? m_widget->geometry().topLeft() : m_widget->pos();
    if (pos != m_sentPos) {
        m_sentPos = pos;
        CallWindowProc(WM_MOVE, 0, PointParam(pos));
    }
}

BOOL CWnd::DestroyWindow()
{
    if (!m_widget)
        return FALSE;
    QPointer<QWidget> widget = m_widget;
    DestroyTree(this);  // may delete this
    if (widget) {
        if (t_dispatchDepth > 0) {
            widget->hide();
            widget->deleteLater();
        } else {
            delete widget.data();
        }
    }
    return TRUE;
}

void CWnd::DestroyTree(CWnd* wnd)
{
    const std::weak_ptr<int> life = wnd->m_life;
    const HWND h = wnd->m_hWnd;
    wnd->CallWindowProc(WM_DESTROY, 0, 0);
    if (life.expired() || wnd->m_hWnd != h || !wnd->m_widget)
        return;
    std::vector<CWnd*> children;
    CollectWindows(wnd->m_widget, true, children);
    std::vector<HWND> handles;
    for (CWnd* c : children)
        handles.push_back(c->m_hWnd);
    for (HWND ch : handles)
        if (CWnd* c = FromHandle(ch))
            DestroyTree(c);
    if (life.expired() || wnd->m_hWnd != h)
        return;
    wnd->DetachFromWidget();
    wnd->CallWindowProc(WM_NCDESTROY, 0, 0);
}

void CWnd::DetachFromWidget()
{
    m_timers.clear();
    if (g_capture == m_hWnd && m_hWnd) {
        g_capture = 0;
        if (m_widget)
            m_widget->releaseMouse();
    }
    if (g_drag.widget == m_widget)
        g_drag.widget.clear();
    FreeHandle(m_hWnd);
    if (auto* link = dynamic_cast<CWndWidgetLink*>(m_widget))
        link->m_owner = nullptr;
    m_widget = nullptr;
    m_hWnd = 0;
    m_paintEvent = nullptr;
    m_currentMsg = nullptr;
    m_sentSize = QSize(-1, -1);
    m_sentPos = QPoint(INT_MIN, INT_MIN);
}

// ---- messages ----

LRESULT CWnd::CallWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CurrentMsg current{message, wParam, lParam};
    const CurrentMsg* previous = m_currentMsg;
    const std::weak_ptr<int> life = m_life;
    m_currentMsg = &current;
    ++t_dispatchDepth;
    const LRESULT r = WindowProc(message, wParam, lParam);
    --t_dispatchDepth;
    if (!life.expired() && m_currentMsg == &current)
        m_currentMsg = previous;
    return r;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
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
    std::vector<HWND> handles;
    for (CWnd* c : GetChildWindows())
        handles.push_back(c->m_hWnd);
    for (HWND h : handles) {
        CWnd* c = FromHandle(h);
        if (!c)
            continue;
        c->SendMessage(message, wParam, lParam);
        if (deep && (c = FromHandle(h)))
            c->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

void CWnd::SetMessageHandler(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler)
{
    if (handler)
        m_handlers[message] = std::move(handler);
    else
        m_handlers.erase(message);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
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
        return lParam ? CWnd::FromHandle(HWND(lParam)) : nullptr;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        return hdr ? CWnd::FromHandle(hdr->hwndFrom) : nullptr;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return wParam ? parent->GetDlgItem(int(wParam)) : nullptr;
    default:
        return nullptr;
    }
}
}  // namespace

LRESULT CWnd::DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* target = ReflectTarget(this, message, wParam, lParam); target && target != this) {
        LRESULT r = 0;
        if (target->OnChildNotify(message, wParam, lParam, &r))
            return r;
    }
    switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_INITDIALOG: return OnInitDialog();
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_TIMER: OnTimer(UINT_PTR(wParam)); return 0;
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
    const CurrentMsg m = *m_currentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool fromQt = t_frame && t_frame->wnd == this && t_frame->message == message;
    if (fromQt)
        t_frame->wantsDefault = true;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_ERASEBKGND:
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
            BeginCaptionDrag(CPoint(lParam));
        return 0;
    case WM_SETCURSOR: {
        CWnd* parent = (m_dwStyle & WS_CHILD) ? GetParent() : nullptr;
        if (parent && parent->SendMessage(WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(std::uintptr_t(lParam)) == HTCLIENT && m_widget && m_widget->property(kCursorProperty).toBool()) {
            m_widget->unsetCursor();
            m_widget->setProperty(kCursorProperty, false);
        }
        return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        if (!(fromQt && !m_plainWidget) && (m_dwStyle & WS_CHILD)) {
            if (CWnd* parent = GetParent())
                return parent->SendMessage(message, wParam, lParam);
        }
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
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
        if (!buffer || wParam == 0)
            return 0;
        const QString text = GetWindowText();
        const qsizetype n = std::min<qsizetype>(text.size(), qsizetype(wParam) - 1);
        std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, buffer);
        buffer[n] = u'\0';
        return LRESULT(n);
    }
    default:
        return 0;
    }
}

void CWnd::BeginCaptionDrag(CPoint screenPoint)
{
    if (!m_widget || !g_leftDown)
        return;
    g_drag.widget = m_widget;
    g_drag.offset = screenPoint.ToQPoint() - GlobalTopLeft(m_widget);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* pMsg)
{
    for (CWnd* w = FromHandle(pMsg->hwnd); w;) {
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

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

// ---- default handlers ----

int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
BOOL CWnd::OnInitDialog() { return TRUE; }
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
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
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
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    PostNcDestroy();
}

void CWnd::PostNcDestroy() {}

// ---- state and geometry ----

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_widget)
        return FALSE;
    const BOOL wasVisible = !m_widget->isHidden();
    const bool window = m_widget->isWindow();
    if (window && nCmdShow != SW_HIDE && m_widget->isHidden())
        ApplyMinMaxInfo();
    if (!m_widget)
        return wasVisible;
    switch (nCmdShow) {
    case SW_HIDE: m_widget->hide(); break;
    case SW_SHOWMAXIMIZED: m_widget->showMaximized(); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: m_widget->showMinimized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (window)
            m_widget->showNormal();
        else
            m_widget->show();
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating);
        m_widget->show();
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    default: m_widget->show(); break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_widget && m_widget->isVisible(); }
BOOL CWnd::IsIconic() const { return m_widget && m_widget->isMinimized(); }
BOOL CWnd::IsZoomed() const { return m_widget && m_widget->isMaximized(); }

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL)
{
    if (!m_widget)
        return;
    m_widget->setGeometry(x, y, std::max(0, nWidth), std::max(0, nHeight));
    SendGeometryMessages();
}

void CWnd::MoveWindow(const RECT* lpRect, BOOL bRepaint)
{
    if (lpRect)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_widget)
        return FALSE;
    const HWND h = m_hWnd;
    if (!(nFlags & SWP_NOMOVE) || !(nFlags & SWP_NOSIZE)) {
        QRect g = m_widget->geometry();
        if (m_widget->isWindow() && !(nFlags & SWP_NOMOVE))
            g.moveTopLeft(QPoint(x, y));
        else if (!(nFlags & SWP_NOMOVE))
            g.moveTopLeft(QPoint(x, y));
        if (!(nFlags & SWP_NOSIZE))
            g.setSize(QSize(std::max(0, cx), std::max(0, cy)));
        m_widget->setGeometry(g);
        SendGeometryMessages();
        if (m_hWnd != h || !m_widget)
            return TRUE;
    }
    if (!(nFlags & SWP_NOZORDER)) {
        if (pWndInsertAfter == &wndTopMost || pWndInsertAfter == &wndNoTopMost) {
            if (m_widget->isWindow()) {
                const bool visible = !m_widget->isHidden();
                if (pWndInsertAfter == &wndTopMost)
                    m_dwExStyle |= WS_EX_TOPMOST;
                else
                    m_dwExStyle &= ~WS_EX_TOPMOST;
                ApplyWindowFlags();
                if (visible)
                    m_widget->show();
            }
            m_widget->raise();
        } else if (pWndInsertAfter == &wndBottom) {
            m_widget->lower();
        } else if (pWndInsertAfter == nullptr || pWndInsertAfter == &wndTop) {
            m_widget->raise();
        } else if (pWndInsertAfter->m_widget && pWndInsertAfter->m_widget != m_widget) {
            m_widget->stackUnder(pWndInsertAfter->m_widget);
        }
    }
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::GetClientRect(RECT* lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = m_widget ? CRect(0, 0, m_widget->width(), m_widget->height()) : CRect();
}

void CWnd::GetWindowRect(RECT* lpRect) const
{
    if (!lpRect)
        return;
    if (!m_widget) {
        *lpRect = CRect();
        return;
    }
    const QSize size = m_widget->isWindow() ? m_widget->frameGeometry().size() : m_widget->size();
    *lpRect = CRect(CPoint(GlobalTopLeft(m_widget)), CSize(size));
}

void CWnd::ClientToScreen(POINT* lpPoint) const
{
    if (lpPoint && m_widget)
        *lpPoint = CPoint(m_widget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y)));
}

void CWnd::ClientToScreen(RECT* lpRect) const
{
    if (!lpRect || !m_widget)
        return;
    const QPoint d = m_widget->mapToGlobal(QPoint(0, 0));
    CRect r(*lpRect);
    r.OffsetRect(d.x(), d.y());
    *lpRect = r;
}

void CWnd::ScreenToClient(POINT* lpPoint) const
{
    if (lpPoint && m_widget)
        *lpPoint = CPoint(m_widget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y)));
}

void CWnd::ScreenToClient(RECT* lpRect) const
{
    if (!lpRect || !m_widget)
        return;
    const QPoint d = m_widget->mapToGlobal(QPoint(0, 0));
    CRect r(*lpRect);
    r.OffsetRect(-d.x(), -d.y());
    *lpRect = r;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!m_widget)
        return;
    CRect self;
    GetWindowRect(&self);
    CRect area;
    if (!m_widget->isWindow()) {
        GetParent()->GetClientRect(&area);
        area.OffsetRect(CPoint(GetParent()->GetQWidget()->mapToGlobal(QPoint(0, 0))));
    } else {
        QScreen* screen = m_widget->screen() ? m_widget->screen() : QGuiApplication::primaryScreen();
        const CRect work = screen ? CRect(screen->availableGeometry()) : CRect(0, 0, 1024, 768);
        CWnd* owner = pAlternateOwner ? pAlternateOwner : GetParent();
        if (owner && owner->IsWindowVisible())
            owner->GetWindowRect(&area);
        else
            area = work;
        CRect centred(CPoint(area.CenterPoint().x - self.Width() / 2, area.CenterPoint().y - self.Height() / 2),
                      self.Size());
        // Keep the window on the work area, its top-left corner first.
        if (centred.right > work.right)
            centred.OffsetRect(work.right - centred.right, 0);
        if (centred.bottom > work.bottom)
            centred.OffsetRect(0, work.bottom - centred.bottom);
        if (centred.left < work.left)
            centred.OffsetRect(work.left - centred.left, 0);
        if (centred.top < work.top)
            centred.OffsetRect(0, work.top - centred.top);
        SetWindowPos(nullptr, centred.left, centred.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    CRect centred(CPoint(area.CenterPoint().x - self.Width() / 2, area.CenterPoint().y - self.Height() / 2),
                  self.Size());
    POINT p{centred.left, centred.top};
    GetParent()->ScreenToClient(&p);
    SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    if (!m_widget || !lpwndpl)
        return FALSE;
    lpwndpl->flags = 0;
    lpwndpl->showCmd = m_widget->isHidden()        ? UINT(SW_HIDE)
                       : m_widget->isMinimized()   ? UINT(SW_SHOWMINIMIZED)
                       : m_widget->isMaximized()   ? UINT(SW_SHOWMAXIMIZED)
                                                   : UINT(SW_SHOWNORMAL);
    lpwndpl->ptMinPosition = {-1, -1};
    lpwndpl->ptMaxPosition = {-1, -1};
    const bool restored = !(m_widget->isMinimized() || m_widget->isMaximized());
    if (m_widget->isWindow()) {
        const QRect normal = restored ? m_widget->geometry() : m_widget->normalGeometry();
        lpwndpl->rcNormalPosition = CRect(normal);
    } else {
        lpwndpl->rcNormalPosition = CRect(m_widget->geometry());
    }
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    if (!m_widget || !lpwndpl)
        return FALSE;
    const HWND h = m_hWnd;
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
    if (!m_widget)
        return;
    m_widget->raise();
    if (m_widget->isWindow())
        m_widget->activateWindow();
}

BOOL CWnd::SetForegroundWindow()
{
    if (!m_widget)
        return FALSE;
    m_widget->window()->raise();
    m_widget->window()->activateWindow();
    return TRUE;
}

void CWnd::Invalidate(BOOL)
{
    if (m_widget)
        m_widget->update();
}

void CWnd::InvalidateRect(const RECT* lpRect, BOOL)
{
    if (!m_widget)
        return;
    if (lpRect)
        m_widget->update(CRect(*lpRect).ToQRect());
    else
        m_widget->update();
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL)
{
    if (!m_widget)
        return;
    if (pRgn)
        m_widget->update(pRgn->GetRegion());
    else
        m_widget->update();
}

BOOL CWnd::RedrawWindow(const RECT* lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    if (!m_widget)
        return FALSE;
    if (flags & (RDW_INVALIDATE | RDW_ERASE | RDW_INTERNALPAINT)) {
        if (prgnUpdate)
            m_widget->update(prgnUpdate->GetRegion());
        else if (lpRectUpdate)
            m_widget->update(CRect(*lpRectUpdate).ToQRect());
        else
            m_widget->update();
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

void CWnd::UpdateWindow()
{
    if (m_widget && m_widget->isVisible() && !IsInPaint())
        m_widget->repaint();
}

int CWnd::SetWindowRgn(CRgn* pRgn, BOOL bRedraw)
{
    if (!m_widget)
        return 0;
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
    if (!m_widget)
        return FALSE;
    const BOOL wasDisabled = m_widget->testAttribute(Qt::WA_ForceDisabled);
    m_widget->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_widget && !m_widget->testAttribute(Qt::WA_ForceDisabled); }

void CWnd::SetWindowText(const QString& text)
{
    if (m_widget)
        m_widget->setWindowTitle(text);
}

QString CWnd::GetWindowText() const { return m_widget ? m_widget->windowTitle() : QString(); }

DWORD CWnd::GetStyle() const
{
    DWORD style = m_dwStyle;
    if (m_widget && !m_widget->isHidden())
        style |= WS_VISIBLE;
    if (m_widget && m_widget->testAttribute(Qt::WA_ForceDisabled))
        style |= WS_DISABLED;
    return style;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (!m_widget)
        return FALSE;
    const DWORD before = GetStyle();
    const DWORD after = (before & ~dwRemove) | dwAdd;
    const DWORD fixed = WS_CHILD | WS_POPUP;
    m_dwStyle = (after & ~(WS_VISIBLE | WS_DISABLED) & ~fixed) | (m_dwStyle & fixed);
    if ((before ^ after) & WS_DISABLED)
        m_widget->setEnabled(!(after & WS_DISABLED));
    if ((before ^ after) & WS_VISIBLE)
        m_widget->setVisible(after & WS_VISIBLE);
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
    if (!m_widget)
        return FALSE;
    const DWORD before = m_dwExStyle;
    m_dwExStyle = (before & ~dwRemove) | dwAdd;
    if (((before ^ m_dwExStyle) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW)) && m_widget->isWindow()) {
        const bool visible = !m_widget->isHidden();
        ApplyWindowFlags();
        if (visible)
            m_widget->show();
    }
    return before != m_dwExStyle;
}

// ---- relations ----

std::vector<CWnd*> CWnd::GetChildWindows() const
{
    std::vector<CWnd*> out;
    if (QWidget* host = GetChildHost())
        CollectWindows(host, false, out);
    if (m_widget && GetChildHost() != m_widget)
        CollectWindows(m_widget, false, out);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    std::sort(out.begin(), out.end(), [](const CWnd* a, const CWnd* b) { return a->m_hWnd < b->m_hWnd; });
    return out;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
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
    return m_widget ? FromQWidget(m_widget->parentWidget()) : nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    if (!m_widget)
        return nullptr;
    CWnd* old = GetParent();
    const bool visible = !m_widget->isHidden();
    const Qt::WindowFlags flags = m_widget->windowFlags();
    const QPoint pos = m_widget->pos();
    m_widget->setParent(pWndNewParent ? pWndNewParent->GetChildHost() : nullptr, flags);
    m_widget->move(pos);
    if (visible)
        m_widget->show();
    return old;
}

CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* w = this;
    while (CWnd* p = w->GetParent())
        w = p;
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    if (!m_widget)
        return nullptr;
    if (nCmd == GW_CHILD) {
        const auto children = GetChildWindows();
        return children.empty() ? nullptr : children.front();
    }
    if (nCmd == GW_OWNER)
        return m_widget->isWindow() ? GetParent() : nullptr;
    CWnd* parent = m_widget->isWindow() ? nullptr : GetParent();
    if (!parent)
        return nCmd == GW_HWNDFIRST || nCmd == GW_HWNDLAST ? const_cast<CWnd*>(this) : nullptr;
    const auto siblings = parent->GetChildWindows();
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
    return m_widget && pWnd && pWnd->m_widget && pWnd != this && m_widget->isAncestorOf(pWnd->m_widget);
}

// ---- focus, capture ----

CWnd* CWnd::SetFocus()
{
    CWnd* previous = GetFocus();
    if (!m_widget)
        return previous;
    if (!m_widget->window()->isActiveWindow())
        m_widget->window()->activateWindow();
    m_widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() { return FromQWidget(QApplication::focusWidget()); }

CWnd* CWnd::SetCapture()
{
    CWnd* previous = GetCapture();
    if (!m_widget)
        return previous;
    if (previous && previous != this) {
        if (previous->m_widget)
            previous->m_widget->releaseMouse();
        g_capture = m_hWnd;
        previous->SendMessage(WM_CAPTURECHANGED, 0, LPARAM(m_hWnd));
    }
    g_capture = m_hWnd;
    if (m_widget && m_widget->isVisible())
        m_widget->grabMouse();
    return previous;
}

CWnd* CWnd::GetCapture() { return FromHandle(g_capture); }

CWnd* CWnd::GetActiveWindow() { return FromQWidget(QApplication::activeWindow()); }

CWnd* CWnd::WindowFromPoint(POINT point) { return FromQWidget(QApplication::widgetAt(point.x, point.y)); }

// ---- timers ----

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    if (!m_widget || !IsGuiThread())
        return 0;
    static std::uint64_t generation = 0;
    auto& entry = m_timers[nIDEvent];
    if (!entry) {
        entry = std::make_unique<TimerEntry>();
        entry->timer = std::make_unique<QTimer>();
        QObject::connect(entry->timer.get(), &QTimer::timeout, [this, nIDEvent] { FireTimer(nIDEvent); });
    }
    entry->proc = lpfnTimer;
    entry->generation = ++generation;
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
    auto* ev = new CMsgEvent(MsgKind::Timer, m_hWnd, WM_TIMER, id, 0);
    ev->generation = it->second->generation;
    PostToQueue(m_hWnd, ev);
}

void CWnd::DeliverTimer(UINT_PTR id, std::uint64_t generation)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end() || it->second->generation != generation)
        return;
    it->second->pending = false;
    if (TIMERPROC proc = it->second->proc)
        proc(m_hWnd, WM_TIMER, id, 0);
    else
        CallWindowProc(WM_TIMER, id, 0);
}

QString CWnd::GetRuntimeClassName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

// ---------------------------------------------------------------------------------------------
// Free functions
// ---------------------------------------------------------------------------------------------

BOOL IsWindow(HWND hWnd) { return CWnd::FromHandle(hWnd) != nullptr; }

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hWnd == 0)
        return FALSE;
    return PostToQueue(hWnd, new CMsgEvent(MsgKind::Posted, hWnd, message, wParam, lParam)) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsGuiThread()) {
        CWnd* wnd = CWnd::FromHandle(hWnd);
        return wnd ? wnd->SendMessage(message, wParam, lParam) : 0;
    }
    auto state = std::make_shared<CResultHandover>();
    auto* ev = new CMsgEvent(MsgKind::Sent, hWnd, message, wParam, lParam);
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
    CWnd* w = ValidWnd(hWnd);
    if (!w)
        return FALSE;
    w->MoveWindow(x, y, cx, cy, bRepaint);
    return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    CWnd* w = ValidWnd(hWnd);
    if (!w)
        return FALSE;
    const CWnd* after = hWndInsertAfter == HWND_TOP         ? &CWnd::wndTop
                        : hWndInsertAfter == HWND_BOTTOM    ? &CWnd::wndBottom
                        : hWndInsertAfter == HWND_TOPMOST   ? &CWnd::wndTopMost
                        : hWndInsertAfter == HWND_NOTOPMOST ? &CWnd::wndNoTopMost
                                                            : CWnd::FromHandle(hWndInsertAfter);
    if (!after)
        uFlags |= SWP_NOZORDER;
    return w->SetWindowPos(after, x, y, cx, cy, uFlags);
}

BOOL GetClientRect(HWND hWnd, RECT* lpRect)
{
    CWnd* w = ValidWnd(hWnd);
    if (!w)
        return FALSE;
    w->GetClientRect(lpRect);
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, RECT* lpRect)
{
    CWnd* w = ValidWnd(hWnd);
    if (!w)
        return FALSE;
    w->GetWindowRect(lpRect);
    return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    CWnd* w = ValidWnd(hWnd);
    if (!w)
        return FALSE;
    w->InvalidateRect(lpRect, bErase);
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* lpPoint)
{
    CWnd* w = ValidWnd(hWnd);
    if (!w)
        return FALSE;
    w->ClientToScreen(lpPoint);
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, POINT* lpPoint)
{
    CWnd* w = ValidWnd(hWnd);
    if (!w)
        return FALSE;
    w->ScreenToClient(lpPoint);
    return TRUE;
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

HWND GetCapture() { return CWnd::GetCapture() ? g_capture : 0; }

BOOL ReleaseCapture()
{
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

BOOL TrackMouseEvent(TRACKMOUSEEVENT* lpEventTrack) { return lpEventTrack && IsWindow(lpEventTrack->hwndTrack); }

void PostQuitMessage(int nExitCode)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.queue)
        QCoreApplication::postEvent(t.queue, new CMsgEvent(MsgKind::Quit, 0, WM_QUIT, WPARAM(nExitCode), 0));
    else if (CWinApp* app = AfxGetApp(); app && app->IsRunning())
        QCoreApplication::exit(nExitCode);
}

HCURSOR LoadCursor(HINSTANCE, HCURSOR cursorName) { return cursorName; }

HCURSOR SetCursor(HCURSOR hCursor)
{
    const HCURSOR previous = g_cursor;
    g_cursor = hCursor;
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

BOOL GetCursorPos(POINT* lpPoint)
{
    if (!lpPoint)
        return FALSE;
    *lpPoint = CPoint(g_lastGlobal.isNull() ? QCursor::pos() : g_lastGlobal);
    return TRUE;
}

short GetKeyState(int nVirtKey)
{
    const auto down = [](bool d) { return short(d ? 0x8000 : 0); };
    switch (nVirtKey) {
    case VK_LBUTTON: return down(g_leftDown || (QGuiApplication::mouseButtons() & Qt::LeftButton));
    case VK_RBUTTON: return down(QGuiApplication::mouseButtons() & Qt::RightButton);
    case VK_MBUTTON: return down(QGuiApplication::mouseButtons() & Qt::MiddleButton);
    default: break;
    }
    if (nVirtKey < 0 || nVirtKey >= int(g_keys.size()))
        return 0;
    return down(g_keys[std::size_t(nVirtKey)]);
}

short GetAsyncKeyState(int vKey) { return GetKeyState(vKey); }

UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return VK_NUMPAD0 + UINT(qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: break;
        }
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return UINT(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + UINT(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    // Shifted digits of a US layout report the digit key.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
    }
}

int QtKeyFromVirtualKey(UINT vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return int(vk);
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + int(vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + int(vk - VK_NUMPAD0);
    switch (vk) {
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_RETURN: return Qt::Key_Return;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_PAUSE: return Qt::Key_Pause;
    case VK_SNAPSHOT: return Qt::Key_Print;
    case VK_CLEAR: return Qt::Key_Clear;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_LWIN: return Qt::Key_Meta;
    case VK_CAPITAL: return Qt::Key_CapsLock;
    case VK_NUMLOCK: return Qt::Key_NumLock;
    case VK_SCROLL: return Qt::Key_ScrollLock;
    case VK_APPS: return Qt::Key_Menu;
    case VK_SPACE: return Qt::Key_Space;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DECIMAL: return Qt::Key_Period;
    case VK_DIVIDE: return Qt::Key_Slash;
    case VK_OEM_1: return Qt::Key_Semicolon;
    case VK_OEM_PLUS: return Qt::Key_Equal;
    case VK_OEM_COMMA: return Qt::Key_Comma;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    case VK_OEM_PERIOD: return Qt::Key_Period;
    case VK_OEM_2: return Qt::Key_Slash;
    case VK_OEM_3: return Qt::Key_QuoteLeft;
    case VK_OEM_4: return Qt::Key_BracketLeft;
    case VK_OEM_5: return Qt::Key_Backslash;
    case VK_OEM_6: return Qt::Key_BracketRight;
    case VK_OEM_7: return Qt::Key_Apostrophe;
    default: return 0;
    }
}

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}
