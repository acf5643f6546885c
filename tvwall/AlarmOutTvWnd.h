#pragma once
// The TV-wall picture of the alarm outputs.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CAlarmOutTvWnd : public CWnd {
public:
    CAlarmOutTvWnd() = default;
    ~CAlarmOutTvWnd() override = default;

    virtual void OnPictureDownloaded(int nNumber, int nResult);

    int m_nSelectedTvWall = -1;
};
