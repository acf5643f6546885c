/*
 * Builds Qt mouse, wheel and key events and delivers them synchronously with sendEvent, so the
 * widget's handlers have run when a function returns. The public functions reduce to SendMouse,
 * SendKey or Wheel, which share one running timestamp and ignore a null widget. Clicks are made of
 * several events, and a handler may delete the widget between them; a QPointer then turns null and
 * the remaining events are dropped. Positions are in the widget's own coordinates, and no child is
 * looked up under them.
 */
#include "tests/support/Input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace testsupport {

namespace {

// Shared by mouse, wheel and key events and raised by 10 before each use, so the first event
// carries 1010 and later ones keep their order.
ulong g_time = 1000;

// `b` is the button that changed and `held` the buttons down after the event: a press passes its
// button in both, a release passes NoButton as held, and a move has no changed button.
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers mods,
               QPoint pos)
{
    if (!w)
        return;
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), b, held, mods);
    e.setTimestamp(g_time += 10);
    QApplication::sendEvent(w, &e);
}

QString DefaultText(int key, Qt::KeyboardModifiers mods)
{
    // Qt's letter keys have the codes of capitals, so adding 32 gives the small letter: Key_A is
    // 65, and 97 is 'a'. Only Shift is considered, not Caps Lock.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar((mods & Qt::ShiftModifier) ? key : key + 32));
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space)
        return QString(QChar(key));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QString(QChar(0x1B));
    case Qt::Key_Backspace: return QString(QChar(0x08));
    case Qt::Key_Tab: return QStringLiteral("\t");
    default: return QString();
    }
}

void SendKey(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    if (!w)
        return;
    // Only a null string asks for the default; an empty but non-null one is sent as no text.
    QKeyEvent e(type, key, mods, text.isNull() ? DefaultText(key, mods) : text);
    e.setTimestamp(g_time += 10);
    QApplication::sendEvent(w, &e);
}

}  // namespace

void MousePress(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pos)
{
    SendMouse(w, QEvent::MouseButtonPress, b, b, mods, pos);
}

void MouseRelease(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pos)
{
    SendMouse(w, QEvent::MouseButtonRelease, b, Qt::NoButton, mods, pos);
}

void MouseClick(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pos)
{
    QPointer<QWidget> guard(w);
    MousePress(w, b, mods, pos);
    MouseRelease(guard, b, mods, pos);
}

void MouseDoubleClick(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pos)
{
    QPointer<QWidget> guard(w);
    MouseClick(w, b, mods, pos);
    // The full sequence is press, release, double click, release: the double click event takes the
    // place of the second press.
    SendMouse(guard, QEvent::MouseButtonDblClick, b, b, mods, pos);
    MouseRelease(guard, b, mods, pos);
}

void MouseMove(QWidget* w, QPoint pos, Qt::MouseButtons held)
{
    SendMouse(w, QEvent::MouseMove, Qt::NoButton, held, Qt::NoModifier, pos);
}

void Wheel(QWidget* w, QPoint pos, int delta, Qt::KeyboardModifiers mods)
{
    if (!w)
        return;
    QWheelEvent e(QPointF(pos), w->mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    e.setTimestamp(g_time += 10);
    QApplication::sendEvent(w, &e);
}

void KeyPress(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    SendKey(w, QEvent::KeyPress, key, mods, text);
}

void KeyRelease(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    SendKey(w, QEvent::KeyRelease, key, mods, text);
}

void KeyClick(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QPointer<QWidget> guard(w);
    KeyPress(w, key, mods, text);
    KeyRelease(guard, key, mods, text);
}

void KeyClicks(QWidget* w, const QString& text)
{
    QPointer<QWidget> guard(w);
    for (QChar c : text) {
        const QChar u = c.toUpper();
        // 'a' gives key 65 with text "a", and 'A' the same key with Shift. Characters outside A-Z
        // and 0-9 go as Key_unknown and carry only their text.
        const int key = (u.unicode() >= 'A' && u.unicode() <= 'Z') || (u.unicode() >= '0' && u.unicode() <= '9')
                            ? int(u.unicode())
                            : int(Qt::Key_unknown);
        KeyClick(guard, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

}  // namespace testsupport
