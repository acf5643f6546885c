#pragma once
// A host window that owns one video-window control and records the events it raises.

#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Wnd.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace videotest {

class CRecordingHost : public CWnd, public IVideoWindowEvents {
public:
    // A visible top-level host with the control at (0, 0) in the given size.
    explicit CRecordingHost(int width = 640, int height = 480);
    ~CRecordingHost() override;

    CVideowindowctrl1 video;
    QStringList events;               // "Click sel=2", "MouseMove 1 0 10 20", …
    std::function<void(long&)> onKey;  // may change the key

    void MouseMove(short index, short buttons, long x, long y) override;
    void DblClick() override;
    void Click() override;
    void ContextMenu(long index, long x, long y) override;
    void WindowsSwapped(long from, long to) override;
    void BoxZoom(long index, long x1, long y1, long x2, long y2, short zoomOut) override;
    void KeyDown(long& key, long shift) override;
    void PtzDirection(long index, short direction, short speed) override;

    // Events other than MouseMove.
    QStringList Actions() const;
    QWidget* Pane(long index);
};

}  // namespace videotest
