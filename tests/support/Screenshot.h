#pragma once
// Renders a window to an image, or to a PNG under the build tree's screenshots/ folder.

#include <QImage>
#include <QString>

class CWnd;

namespace testsupport {

// The window as it paints now (its paint handlers run); null image for a window without widget.
QImage RenderWindow(CWnd* wnd);
// Saves RenderWindow(wnd) as screenshots/<name>.png; returns the path, empty on failure.
QString SaveScreenshot(CWnd* wnd, const QString& name);

}  // namespace testsupport
