/*
 * Creates a child strip of skinned buttons, cuts it to the outline of its background picture and
 * passes its button presses on to the parent window. OnInitDialog loads the skin before building
 * the region, because the region is made from the picture the skin holds. The strip itself keeps
 * no alarm state.
 */
#include "alarm/RelateWndToolDlg.h"

#include "core/InitLanguage.h"
#include "platform/win/DC.h"
#include "platform/win/Paths.h"
#include "platform/win/Resource.h"
#include "skin/SkinLayout.h"
#include "skin/SkinText.h"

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

void CRelateWndToolBmp::CreateControls()
{
    using namespace skinlayout;
    CreateSkinButtons({{"Talk", m_btnTalk, IDC_RELATE_TALK, ""},
                       {"Main", m_btnMain, IDC_RELATE_MAIN, ""},
                       {"Vms", m_btnVms, IDC_RELATE_VMS, ""},
                       {"Up", m_btnUp, IDC_RELATE_UP, ""},
                       {"Down", m_btnDown, IDC_RELATE_DOWN, ""},
                       {"Confirm", m_btnConfirm, IDC_RELATE_CONFIRM, ""}},
                      kMainButtons, RGB(255, 255, 255), &SkinTranslate);
    if (m_btnVms.GetSafeHwnd())
        m_btnVms.EnableWindow(FALSE);
}

BOOL CRelateWndToolDlg::CreateStrip(CWnd* parent)
{
    // A second call keeps the existing window and ignores the new parent.
    if (GetSafeHwnd())
        return TRUE;
    return CreateIndirect(StripTemplate(), parent);
}

BOOL CRelateWndToolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_skin.Load(this, QStringLiteral("\\AlarmVideo_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    if (BuildMaskRegion(m_skin.BackImageUp(), &m_skin, RGB(255, 0, 255), &m_region))
        SetWindowRgn(&m_region, TRUE);
    return TRUE;
}

void CRelateWndToolDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

BOOL CRelateWndToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The range test relies on the six ids running without a gap from 1190 to 1195; a button
    // numbered outside it would not reach the centre.
    if (id >= IDC_RELATE_UP && id <= IDC_RELATE_CONFIRM) {
        if (CWnd* centre = GetParent())
            centre->SendMessage(WM_COMMAND, wParam, 0);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CRelateWndToolDlg::PreTranslateMessage(MSG* pMsg)
{
    // Escape and Enter are swallowed here, before the dialog can take them as Cancel or OK.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}
