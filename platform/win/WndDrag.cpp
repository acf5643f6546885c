// Caption dragging: the move loop of HTCAPTION. An application event filter follows the drag
// from the press to the release, so it ends wherever the release is delivered (another widget,
// a disabled one, a plain Qt widget), and a move without the button ends it too.

#include "platform/win/WndImpl.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

namespace wndimpl {

namespace {

struct CaptionMove {
    QPointer<QWidget> widget;
    QPoint offset;  // press point minus the window's top-left corner
    QPoint press;   // screen point of the press
    quint64 pressTime = 0;
};

CaptionMove g_move;
SystemMoveStarter g_systemMoveStarter;

// The window system's own move where top-level windows cannot be placed by the program. On
// X11 the window manager's move request races the button's release (a quick click leaves the
// window following the pointer), and the program can place its windows, so the layer moves them.
bool StartSystemMove(QWindow* window)
{
    if (g_systemMoveStarter)
        return g_systemMoveStarter(window);
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && window->startSystemMove();
}

void MoveTo(QWidget* w, const QPoint& global)
{
    const QPoint topLeft = global - g_move.offset;
    w->move(w->isWindow() || !w->parentWidget() ? topLeft : w->parentWidget()->mapFromGlobal(topLeft));
}

class CCaptionMoveFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        QWidget* moving = g_move.widget;
        if (!moving) {
            EndCaptionMove();
            return false;
        }
        switch (e->type()) {
        case QEvent::ApplicationDeactivate:
        case QEvent::ApplicationStateChange:
            if (e->type() == QEvent::ApplicationDeactivate || QGuiApplication::applicationState() != Qt::ApplicationActive)
                EndCaptionMove();
            return false;
        case QEvent::WindowDeactivate:
        case QEvent::UngrabMouse: {
            auto* w = qobject_cast<QWidget*>(receiver);
            if (w && w->window() == moving->window())
                EndCaptionMove();
            return false;
        }
        default: break;
        }
        // Mouse events reach the window object first and then the widget: act on the widget's.
        if (!receiver->isWidgetType())
            return false;
        switch (e->type()) {
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (!(me->buttons() & Qt::LeftButton)) {
                // The release went where nobody saw it: the drag is over, the move is an
                // ordinary one.
                g_leftDown = false;
                EndCaptionMove();
                return false;
            }
            const QPoint global = me->globalPosition().toPoint();
            if (global == g_move.press)
                return true;
            if (moving->isWindow() && moving->windowHandle() && StartSystemMove(moving->windowHandle())) {
                g_leftDown = false;  // the window system takes the button's release
                EndCaptionMove();
                return true;
            }
            MoveTo(moving, global);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                g_leftDown = false;
                EndCaptionMove();
            }
            return true;
        case QEvent::MouseButtonPress:
            // A second left press: the first one's release was lost. The press is an ordinary one.
            // (The press that began the drag, handed on to a parent widget, is not a second one.)
            if (static_cast<QMouseEvent*>(e)->timestamp() == g_move.pressTime)
                return false;
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                EndCaptionMove();
                return false;
            }
            return true;
        case QEvent::MouseButtonDblClick: return true;
        default: return false;
        }
    }
};

QPointer<CCaptionMoveFilter> g_filter;

}  // namespace

void BeginCaptionMove(QWidget* widget, const QPoint& screenPoint)
{
    if (!widget || !qApp)
        return;
    g_move.widget = widget;
    g_move.offset = screenPoint - GlobalTopLeft(widget);
    g_move.press = screenPoint;
    g_move.pressTime = g_leftPressTime;
    if (!g_filter)
        g_filter = new CCaptionMoveFilter(qApp);
    qApp->installEventFilter(g_filter);
}

void EndCaptionMove()
{
    g_move.widget.clear();
    if (g_filter && qApp)
        qApp->removeEventFilter(g_filter);
}

void ForgetCaptionMove(const QWidget* widget)
{
    if (widget && g_move.widget == widget)
        EndCaptionMove();
}

}  // namespace wndimpl

void SetSystemMoveStarterForTest(SystemMoveStarter starter) { wndimpl::g_systemMoveStarter = std::move(starter); }
