#pragma once
// The TV-wall picture of the configuration page.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CConfigTvWnd : public CWnd {
public:
    CConfigTvWnd() = default;
    ~CConfigTvWnd() override = default;

    virtual void OnPictureDownloaded(int nNumber, int nResult);

    int m_nSelectedTvWall = -1;
};
