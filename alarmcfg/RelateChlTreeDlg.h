#pragma once
// The channel tree of the linked-channel editor.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CRelateChlTreeDlg : public CWnd {
public:
    CRelateChlTreeDlg() = default;
    ~CRelateChlTreeDlg() override = default;
};
