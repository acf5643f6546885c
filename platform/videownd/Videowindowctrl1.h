#pragma once
// The wrapper every host calls: the video-window control created as a child of the host's
// dialog with the host's control identifier. The methods and events are the control's.

#include "platform/videownd/VideoWindowCtrl.h"
#include "platform/videownd/VideoWindowEvents.h"

class CVideowindowctrl1 : public CVideoWindowCtrl {
public:
    // Dynamic creation, as hosts that make the control at run time do.
    static CVideowindowctrl1* CreateObject() { return new CVideowindowctrl1; }

    using CWnd::Create;
    virtual BOOL Create(const QString& windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
};
