#pragma once
// The wrapper the e-map page calls: the e-map control created as a child of the page with the
// page's control identifier. The methods and events are the control's.

#include "platform/emap/MapActiveXCtrl.h"
#include "platform/emap/MapActiveXEvents.h"

class CMapActiveX : public CMapActiveXCtrl {
public:
    // Dynamic creation, as hosts that make the control at run time do.
    static CMapActiveX* CreateObject() { return new CMapActiveX; }

    using CWnd::Create;
    virtual BOOL Create(const QString& windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
};
