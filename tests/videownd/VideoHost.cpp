/*
 * Builds a visible host window around one video control and turns each event the control raises
 * into a line of text. Tests drive the panes with input and compare the collected lines, so the
 * order of events and their arguments are checked together.
 */
#include "tests/videownd/VideoHost.h"

namespace videotest {

CRecordingHost::CRecordingHost(int width, int height)
{
    CreateEx(0, QString(), QStringLiteral("host"), WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
    video.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), this, 1001);
    video.Initialize(QString());
    // The control finds its listener through this window handle, so the host must have been
    // created first.
    video.SetOwner(long(GetSafeHwnd()));
}

CRecordingHost::~CRecordingHost()
{
    // The child goes before its parent, while both objects are still whole.
    video.DestroyWindow();
    DestroyWindow();
}

// The selection is read while the event is being handled, which lets tests see whether it changed
// before the event.
QString Sel(CVideoWindowCtrl& v) { return QStringLiteral("sel=%1").arg(v.GetSelectedWindow()); }

void CRecordingHost::MouseMove(short index, short buttons, long x, long y)
{
    events << QStringLiteral("MouseMove %1 %2 %3 %4").arg(index).arg(buttons).arg(x).arg(y);
}
void CRecordingHost::DblClick() { events << QStringLiteral("DblClick ") + Sel(video); }
void CRecordingHost::Click() { events << QStringLiteral("Click ") + Sel(video); }
void CRecordingHost::ContextMenu(long index, long, long)
{
    events << QStringLiteral("ContextMenu %1 ").arg(index) + Sel(video);
}
void CRecordingHost::WindowsSwapped(long from, long to) { events << QStringLiteral("WindowsSwapped %1 %2").arg(from).arg(to); }
void CRecordingHost::BoxZoom(long index, long x1, long y1, long x2, long y2, short zoomOut)
{
    events << QStringLiteral("BoxZoom %1 %2 %3 %4 %5 %6").arg(index).arg(x1).arg(y1).arg(x2).arg(y2).arg(zoomOut);
}
void CRecordingHost::KeyDown(long& key, long shift)
{
    // Recorded before onKey runs, so the line shows the key as it arrived even if the handler
    // changes it.
    events << QStringLiteral("KeyDown %1 %2").arg(key).arg(shift);
    if (onKey)
        onKey(key);
}
void CRecordingHost::PtzDirection(long index, short direction, short speed)
{
    events << QStringLiteral("PtzDirection %1 %2 %3").arg(index).arg(direction).arg(speed);
}

QStringList CRecordingHost::Actions() const
{
    QStringList out;
    for (const QString& e : events)
        if (!e.startsWith(QStringLiteral("MouseMove")))
            out << e;
    return out;
}

// Gives null when the index has no window behind it.
QWidget* CRecordingHost::Pane(long index)
{
    CWnd* w = CWnd::FromHandle(HWND(video.GetWindowHwnd(index)));
    return w ? w->GetQWidget() : nullptr;
}

}  // namespace videotest
