#pragma once
// The tool strip laid over the bottom of the alarm centre's video windows (dialog 197,
// 358 x 48, sized by "AlarmVideo_config.ini").

#include "platform/win/Dialog.h"

constexpr UINT IDD_RELATE_WND_TOOL = 197;

class CRelateWndToolDlg : public CDialog {
public:
    CRelateWndToolDlg() = default;
    // Creates the strip as a child of the centre, hidden.
    BOOL CreateStrip(CWnd* parent);

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};
