#include "alarm/RelateWndToolDlg.h"

#include "platform/win/Resource.h"

namespace {

DlgTemplate StripTemplate()
{
    DlgTemplate t;
    t.id = IDD_RELATE_WND_TOOL;
    t.rect = CRect(0, 0, 358, 48);
    t.style = WS_CHILD;
    return t;
}

}  // namespace

BOOL CRelateWndToolDlg::CreateStrip(CWnd* parent)
{
    if (GetSafeHwnd())
        return TRUE;
    return CreateIndirect(StripTemplate(), parent);
}

BOOL CRelateWndToolDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}
