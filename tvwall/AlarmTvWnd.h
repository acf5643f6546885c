#pragma once
// The TV-wall picture of the alarm centre.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CAlarmTvWnd : public CWnd {
public:
    CAlarmTvWnd() = default;
    ~CAlarmTvWnd() override = default;

    virtual void OnPictureDownloaded(int nNumber, int nResult);

    int m_nSelectedTvWall = -1;
};
