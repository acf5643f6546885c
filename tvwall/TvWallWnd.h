#pragma once
// The TV-wall picture.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CTvWallWnd : public CWnd {
public:
    CTvWallWnd() = default;
    ~CTvWallWnd() override = default;

    virtual void OnPictureDownloaded(int nNumber, int nResult);

    int m_nSelectedTvWall = -1;
};
