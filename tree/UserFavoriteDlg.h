#pragma once
// The favourites pane.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CUserFavoriteDlg : public CWnd {
public:
    CUserFavoriteDlg() = default;
    ~CUserFavoriteDlg() override = default;

    virtual void RefreshStatus(const char* pszDeviceId);
};
