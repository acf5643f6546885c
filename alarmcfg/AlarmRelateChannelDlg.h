#pragma once
// The linked-channel editor.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CAlarmRelateChannelDlg : public CWnd {
public:
    CAlarmRelateChannelDlg() = default;
    ~CAlarmRelateChannelDlg() override = default;
};
