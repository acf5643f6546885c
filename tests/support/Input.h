#pragma once
// Synthetic mouse and key input sent straight to a widget (headless, no real pointer).

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace testsupport {

void MousePress(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pos);
void MouseRelease(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pos);
void MouseClick(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pos);
void MouseDoubleClick(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pos);
// A move with the given buttons held.
void MouseMove(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton);
void Wheel(QWidget* w, QPoint pos, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Key press and release; text defaults to the key's character for printable keys.
void KeyClick(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString());
void KeyPress(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString());
void KeyRelease(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString());
// One key click per character (letters and digits).
void KeyClicks(QWidget* w, const QString& text);

}  // namespace testsupport
