#pragma once
// The skinned window menu (template 180), 135 x 240 pixels.
// Until the window is built the workspace only places it by its size.

#include "platform/win/Wnd.h"

class CMenuDlg : public CWnd {
public:
    CMenuDlg() = default;
    ~CMenuDlg() override = default;

    static constexpr int kWidth = 135;
    static constexpr int kHeight = 240;
};
