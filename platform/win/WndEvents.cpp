// Qt events into messages: input, paint, geometry, focus and activation reach the window's
// WindowProc as the messages they stand for; key codes and mouse flags in both directions.

#include "platform/win/WndImpl.h"

#include "platform/win/DC.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QWindow>

namespace wndimpl {

// Turns Qt events into window messages, sends them to the CWnd and tells Qt whether the event is
// used up. CWndWidgetLink::DispatchToOwner is the entry and hands mouse and key events to
// DispatchMouse and DispatchKey. SendFromQt delivers each message inside a QtFrame, through which
// a handler's wish for default processing comes back. A handler may destroy its window, so code
// that goes on after a message checks IsLinked first. QtEventToMsg fills an MSG by similar rules
// without sending it. The globals below share pointer, button, capture, cursor and key state with
// the rest of the layer.
thread_local int t_dispatchDepth = 0;
// Innermost Qt event being dispatched on this thread, null outside any. It points to a local of
// SendFromQt, so it must not be kept beyond that call.
thread_local QtFrame* t_frame = nullptr;
bool g_leftDown = false;
// Timestamp of the last left press; the caption drag compares it to tell the press that began the
// drag from a second one.
quint64 g_leftPressTime = 0;
// Screen position of the last dispatched mouse event; null until there is one, which GetCursorPos
// relies on.
QPoint g_lastGlobal;
HWND g_capture = 0;
HCURSOR g_cursor = IDC_ARROW;
// Indexed by virtual key code. The entries are atomic, so reading one from another thread needs no
// lock.
std::array<std::atomic<bool>, 256> g_keys{};
const char* const kCursorProperty = "orvaCursorSet";

}  // namespace wndimpl

using namespace wndimpl;

namespace {

// Sends a message that stands for a Qt event; reports whether the handler asked for the
// widget's default processing. Returns false in *alive when the window went away.
LRESULT SendFromQt(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* wantsDefault)
{
    // Frames form a chain through prev, as a handler can cause another Qt event to be dispatched
    // before it returns; the outer frame is put back afterwards.
    QtFrame frame{wnd, message, false, t_frame};
    t_frame = &frame;
    const LRESULT r = wnd->SendMessage(message, wParam, lParam);
    t_frame = frame.prev;
    // After the send only the local frame is read, not wnd, which the handler may have destroyed.
    // Callers find that out with IsLinked.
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
    // Other buttons, such as back and forward, have no message in this table, and the callers
    // leave them to Qt.
    default: return false;
    }
}

// Shown before the window system maps it: an owned window names its owner's window as its
// transient parent, also when Qt created it before the owner had a window of its own.
void KeepAboveOwner(QWidget* self)
{
    // Either native window may still be missing, in which case nothing is changed.
    QWindow* window = self->windowHandle();
    QWidget* owner = self->parentWidget() ? self->parentWidget()->window() : nullptr;
    QWindow* ownerWindow = owner ? owner->windowHandle() : nullptr;
    if (window && ownerWindow && window->transientParent() != ownerWindow)
        window->setTransientParent(ownerWindow);
}

// Tells whether the widget still belongs to the window that had this handle. Callers save the
// handle beforehand and compare it rather than a CWnd pointer, which could dangle. The widget
// object itself must still exist.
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

    // Recorded before any message goes out, so a handler that asks GetKeyState for the left button
    // already sees the new state.
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        g_leftDown = true;
        g_leftPressTime = me->timestamp();
    }
    if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
        g_leftDown = false;

    const LRESULT hit = SendFromQt(wnd, WM_NCHITTEST, 0, PointParam(global), nullptr);
    // With the window gone the event counts as used up, and nothing below may touch wnd.
    if (!IsLinked(self, h))
        return true;
    if (hit == HTTRANSPARENT) {
        CWnd* parent = wnd->GetParent();
        // A top-level window has no parent to pass the event to; its HTTRANSPARENT goes on below
        // as a hit outside the client area.
        if (parent && parent->GetQWidget() && !self->isWindow()) {
            QWidget* pw = parent->GetQWidget();
            // Rebuilt because the local position must be relative to the parent: for a child at
            // (10,20), its point (5,5) becomes (15,25). The screen position stays the same.
            QMouseEvent mapped(type, pw->mapFromGlobal(me->globalPosition()), me->globalPosition(), me->button(),
                               me->buttons(), me->modifiers());
            // The parent makes its own hit test and may pass the event further up in turn.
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
        // Comes before the mouse message, so the cursor is settled first. The low word carries the
        // hit code and the high word the message that will follow; a release does not ask for a
        // cursor.
        SendFromQt(wnd, WM_SETCURSOR, WPARAM(h), MAKELPARAM(WORD(hit), WORD(trigger)), nullptr);
        if (!IsLinked(self, h))
            return true;
    }

    // Outside the client area the hit code takes the place of the key flags, and positions are
    // screen coordinates. Only moves and the left button have messages here; other buttons are
    // used up without one.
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
    // Client messages carry the position relative to the widget, unlike the hit test and the
    // non-client messages.
    SendFromQt(wnd, trigger, MouseKeyFlags(me->buttons(), me->modifiers()), PointParam(me->position().toPoint()),
               &wantsDefault);
    return !wantsDefault;
}

LPARAM KeyParam(const QKeyEvent* ke, bool down)
{
    // Bits 0 to 15 hold the repeat count, here always 1, and bits 16 to 23 the scan code. Bit 29
    // stands for Alt, bit 30 for a key that was down before, bit 31 for a release. Releasing scan
    // code 0x1E without Alt gives 0xC01E0001.
    LPARAM l = 1 | (LPARAM(ke->nativeScanCode() & 0xFF) << 16);
    if (ke->modifiers() & Qt::AltModifier)
        l |= LPARAM(1) << 29;
    if (down && ke->isAutoRepeat())
        l |= LPARAM(1) << 30;
    if (!down)
        l |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    // The detour through DWORD keeps just the low 32 bits, so bit 31 is not spread into the upper
    // half of a wider LPARAM.
    return LPARAM(DWORD(l));
}

void TrackKey(UINT vk, bool down, Qt::KeyboardModifiers mods)
{
    if (vk < g_keys.size())
        g_keys[vk] = down;
    // The modifier keys are set anew from each event's modifiers, so a release that went to
    // another program is made good by the next key. The key itself is checked too, since the
    // modifiers of its own press may not include it yet.
    g_keys[VK_SHIFT] = bool(mods & Qt::ShiftModifier) || (vk == VK_SHIFT && down);
    g_keys[VK_CONTROL] = bool(mods & Qt::ControlModifier) || (vk == VK_CONTROL && down);
    g_keys[VK_MENU] = bool(mods & Qt::AltModifier) || (vk == VK_MENU && down);
}

// Sends each character of typed text as WM_CHAR (a surrogate pair as its two halves) and
// returns the text whose characters the handlers let through (they asked for the default
// processing); *gone when the window went away.
QString SendChars(QWidget* self, CWnd* wnd, const QString& text, LPARAM flags, bool* gone)
{
    const HWND h = wnd->m_hWnd;
    QString accepted;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate with a successor is treated as one character of two units: U+1F600 goes
        // out as 0xD83D and then 0xDE00.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        bool all = true;
        for (qsizetype k = 0; k < n; ++k) {
            bool d = false;
            SendFromQt(wnd, WM_CHAR, WPARAM(text[i + k].unicode()), flags, &d);
            // Checked after each half, as any WM_CHAR handler may close the window; the rest of
            // the text is then dropped.
            if (!IsLinked(self, h)) {
                *gone = true;
                return accepted;
            }
            all = all && d;
        }
        // Both halves must be let through, or the whole character is left out; half a pair would
        // be broken text.
        if (all)
            accepted += text.mid(i, n);
        i += n - 1;
    }
    return accepted;
}

bool DispatchKey(QWidget* self, CWnd* wnd, bool plain, QKeyEvent* ke)
{
    const bool down = ke->type() == QEvent::KeyPress;
    const UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
    if (vk == 0) {
        // Text without a key code (a dead key's character, a key of another layout) comes as
        // WM_CHAR alone, so character filters see it; what they refuse is not typed.
        if (!down || ke->text().isEmpty())
            return false;
        bool gone = false;
        const QString accepted = SendChars(self, wnd, ke->text(), KeyParam(ke, true), &gone);
        // A key event is passed on whole or not at all: if any character is refused, the widget
        // gets none of its text.
        return gone || accepted != ke->text();
    }
    // Comes before the message, so handlers asking for the key state see this key already changed.
    TrackKey(vk, down, ke->modifiers());
    const HWND h = wnd->m_hWnd;
    // Alt combinations, F10 and Alt itself go out as system keys and produce no WM_CHAR below.
    // QtEventToMsg repeats this rule and must stay in step.
    const bool sys = (ke->modifiers() & Qt::AltModifier) || vk == VK_F10 || vk == VK_MENU;
    const UINT msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    bool keyDefault = false;
    SendFromQt(wnd, msg, WPARAM(vk), KeyParam(ke, down), &keyDefault);
    if (!IsLinked(self, h))
        return true;
    bool charDefault = true;
    if (down && !sys && !ke->text().isEmpty()) {
        bool gone = false;
        // Characters are sent even when the key handler did not ask for the default; the two
        // answers are joined only afterwards.
        charDefault = SendChars(self, wnd, ke->text(), KeyParam(ke, true), &gone) == ke->text();
        if (gone)
            return true;
    }
    // The widget may act only if the key handler and all character handlers asked for the default.
    if (!(keyDefault && charDefault))
        return true;
    // A bare window has no key behaviour of its own; keys do not travel to the parent.
    if (plain)
        return ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab;
    return false;
}

}  // namespace

// A true result means the event is used up and the widget's own handling is left out; false lets
// Qt go on with it. Messages that merely notify, such as those for focus, size or showing, return
// false whatever the handler did.
bool CWndWidgetLink::DispatchToOwner(QWidget* self, QEvent* e)
{
    CWnd* wnd = m_owner;
    const HWND h = wnd->m_hWnd;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (e->type() == QEvent::MouseMove)
            wnd->MouseMovedForHover(me->position().toPoint());
        return DispatchMouse(self, wnd, me);
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        // Vertical movement wins; a purely horizontal turn is reported as the same wheel message.
        const int delta = we->angleDelta().y() ? we->angleDelta().y() : we->angleDelta().x();
        if (delta == 0)
            return true;
        bool d = false;
        // The delta is signed and sits in the high word: -120 is stored as 0xFF88, so a reader
        // must cast it back to short. The position is in screen coordinates, not client ones.
        SendFromQt(wnd,
                   WM_MOUSEWHEEL,
                   MAKEWPARAM(WORD(MouseKeyFlags(we->buttons(), we->modifiers())), WORD(short(delta))),
                   PointParam(we->globalPosition().toPoint()), &d);
        return !d;
    }
    case QEvent::Leave:
        // Only a window that asked for it (TrackMouseEvent with TME_LEAVE) hears of the leave.
        if (wnd->TakeLeaveRequest())
            SendFromQt(wnd, WM_MOUSELEAVE, 0, 0, nullptr);
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return DispatchKey(self, wnd, wnd->m_plainWidget, static_cast<QKeyEvent*>(e));
    case QEvent::InputMethod: {
        // An input method's committed text reaches the window as WM_CHAR per character, as the
        // system's IME characters do; the widget takes only what the handlers let through.
        auto* ime = static_cast<QInputMethodEvent*>(e);
        // Text still being composed has no commit string and goes to the widget untouched.
        if (ime->commitString().isEmpty())
            return false;
        bool gone = false;
        const QString accepted = SendChars(self, wnd, ime->commitString(), 1, &gone);
        if (gone)
            return true;
        // Only the committed text changes; the range that it replaces is kept as the input method
        // gave it.
        if (accepted != ime->commitString())
            ime->setCommitString(accepted, ime->replacementStart(), ime->replacementLength());
        return false;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(e);
        // A menu asked for by key has no mouse position; both words are 0xFFFF, which reads as
        // (-1,-1).
        const LPARAM pt = ce->reason() == QContextMenuEvent::Keyboard ? MAKELPARAM(0xFFFF, 0xFFFF)
                                                                      : PointParam(ce->globalPos());
        bool d = false;
        SendFromQt(wnd, WM_CONTEXTMENU, WPARAM(h), pt, &d);
        return !d;
    }
    case QEvent::Paint: {
        // Held only while the erase and paint messages run, because the event belongs to Qt and
        // ends with this call. It is cleared through wnd only if the window still exists.
        wnd->m_paintEvent = static_cast<QPaintEvent*>(e);
        {
            CClientDC dc(self);  // the erase context ends before the paint handler opens its own
            // The cast to CDC* comes first, so the number holds the address of the CDC part, which
            // is what a handler casts it back to.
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
        if (e->type() == QEvent::Show && self->isWindow()) {
            NoteRaised(self);
            KeepAboveOwner(self);
        }
        SendFromQt(wnd, WM_SHOWWINDOW, e->type() == QEvent::Show, 0, nullptr);
        return false;
    case QEvent::Close:
        // Ignored first, so Qt does not hide the window itself; what happens to it is up to the
        // WM_CLOSE handler.
        e->ignore();
        SendFromQt(wnd, WM_CLOSE, 0, 0, nullptr);
        return true;
    case QEvent::FocusIn:
        SendFromQt(wnd, WM_SETFOCUS, 0, 0, nullptr);
        return false;
    case QEvent::FocusOut: {
        // Null when the focus goes to no widget, or to one without a CWnd; the message then
        // carries 0.
        CWnd* next = CWnd::FromQWidget(QApplication::focusWidget());
        SendFromQt(wnd, WM_KILLFOCUS, next ? WPARAM(next->m_hWnd) : 0, 0, nullptr);
        return false;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (e->type() == QEvent::WindowActivate && self->isWindow())
            NoteRaised(self);
        // Qt sends these events to child widgets as well; the check keeps WM_ACTIVATE to top-level
        // windows.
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

// Reached when Qt takes the widget away; the window and its tree follow. Without an owner there is
// nothing left to destroy.
void CWndWidgetLink::WidgetDying(QWidget*)
{
    if (m_owner)
        CWnd::DestroyTree(m_owner);
}

// Fills msg without sending anything or changing tracked state. False means the event has no
// message or no window to go to; msg may then be partly filled and must not be used.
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
        // lParam is relative to the widget while pt is the same point on the screen; for the wheel
        // below both are screen positions.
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
        // Key events carry no position, so the present one of the pointer is used.
        msg->pt = CPoint(QCursor::pos());
        msg->time = DWORD(ke->timestamp());
        break;
    }
    default:
        return false;
    }
    // Keys of widgets outside every window (a message box, a plain Qt widget) count too, with
    // no window.
    CWnd* wnd = CWnd::FromQWidget(widget);
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!wnd && !key)
        return false;
    msg->hwnd = wnd ? wnd->m_hWnd : 0;
    return true;
}

// Maps a Qt key to a virtual key code; 0 means there is none. DispatchKey then sends the text of a
// press as characters alone.
UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Comes first because Qt uses the same key values for keypad and main keys; only the modifier
    // tells them apart. Key_5 gives VK_NUMPAD5 with it and '5' without. Keypad keys not listed
    // here, such as Enter and the arrows, fall through to the common table.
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
    // Qt's values for these keys are the ASCII codes, and so are the virtual key codes, so no
    // conversion is needed.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return UINT(qtKey);
    // Both ranges run without gaps, so the distance from F1 carries over: F5 gives VK_F1 + 4.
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
    // Qt names the character typed, a virtual key names the key; the plain and the shifted
    // character therefore share one code.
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
    // Reached only without the keypad modifier, as the keypad's asterisk has already returned
    // VK_MULTIPLY.
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
    }
}

// Not a full inverse of VirtualKeyFromQt: where several Qt keys share a code, the unshifted one
// comes back, so Backtab returns as Tab and Colon as Semicolon.
int QtKeyFromVirtualKey(UINT vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return int(vk);
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + int(vk - VK_F1);
    // The keypad modifier is lost here: VK_NUMPAD5 gives Key_5, which maps back to '5' unless the
    // caller adds the modifier again.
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

// Combines held buttons and modifiers into the MK flags: the left button with Ctrl gives 0x0001 |
// 0x0008 = 0x0009. For a release, Qt's buttons no longer include the released one, so its flag is
// missing. Alt and further buttons are left out.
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
