/*
 * Grabs a CWnd's Qt widget as an image in one fixed pixel format and writes it as PNG, passing
 * failure on: no widget gives a null image, which gives an empty path.
 */
#include "tests/support/Screenshot.h"

#include "platform/win/Wnd.h"
#include "tests/support/TestSupport.h"

#include <QPixmap>

namespace testsupport {

QImage RenderWindow(CWnd* wnd)
{
    QWidget* w = wnd ? wnd->GetQWidget() : nullptr;
    if (!w)
        return QImage();
    if (!w->testAttribute(Qt::WA_WState_Polished))
        w->ensurePolished();
    // Tests compare raw pixels, so the format is fixed here.
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QString SaveScreenshot(CWnd* wnd, const QString& name)
{
    const QImage image = RenderWindow(wnd);
    if (image.isNull())
        return QString();
    const QString path = ScreenshotPath(name);
    return image.save(path, "PNG") ? path : QString();
}

}  // namespace testsupport
