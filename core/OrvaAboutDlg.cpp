/*
 * Builds a fixed dark About box from an in-memory template and keeps its window for reuse.
 * Creation is skipped while a window exists, dismissal only hides it, and the destructor finally
 * destroys it. The template carries language keys as captions, which are translated once the
 * dialog initialises.
 */
#include "core/OrvaAboutDlg.h"

#include "core/InitLanguage.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"

// Goes through fromLatin1 below, so the text must stay within Latin-1.
const char* const kAboutVersionKey = LANG_KEY("ZevirEvarada Version 1.0");
const char* const kAboutNoticeKey = LANG_KEY("Operator client of the video-surveillance platform");

namespace {

constexpr COLORREF kBack = RGB(45, 45, 46);
constexpr COLORREF kText = RGB(0xD6, 0xD6, 0xD8);

DlgTemplate AboutTemplate()
{
    DlgTemplate t;
    t.id = IDD_ABOUTBOX;
    t.caption = QStringLiteral("About");
    // The 360 width leaves a 20 margin right of the controls, which end at 340.
    t.rect = CRect(0, 0, 360, 132);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.items = {
        {QStringLiteral("Static"), IDC_ABOUT_VERSION, CRect(20, 20, 340, 40), WS_VISIBLE | SS_LEFT,
         QString::fromLatin1(kAboutVersionKey), 0},
        {QStringLiteral("Static"), IDC_ABOUT_NOTICE, CRect(20, 46, 340, 82), WS_VISIBLE | SS_LEFT,
         QString::fromLatin1(kAboutNoticeKey), 0},
        {QStringLiteral("Button"), IDC_ABOUT_OK, CRect(260, 94, 340, 120), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
         QString::fromLatin1(LANG_KEY("OK")), 0},
    };
    return t;
}

}  // namespace

COrvaAboutDlg::COrvaAboutDlg() : CDialog(AboutTemplate()), m_ctlColor(kText, kBack)
{
}

COrvaAboutDlg::~COrvaAboutDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL COrvaAboutDlg::CreateAboutWindow()
{
    // A hidden window still has a handle, so a repeat call succeeds without creating a second one.
    if (GetSafeHwnd())
        return TRUE;
    return CreateIndirect(AboutTemplate(), nullptr);
}

BOOL COrvaAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    return TRUE;
}

BOOL COrvaAboutDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the low word, the control id, is tested; the notification code is ignored.
    if (LOWORD(wParam) == IDC_ABOUT_OK) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

HBRUSH COrvaAboutDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC)
        return m_ctlColor.Apply(pDC);
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void COrvaAboutDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBack);
}

BOOL COrvaAboutDlg::OnEraseBkgnd(CDC*)
{
    // Nonzero reports the background as erased; OnPaint fills the whole client area, which avoids
    // flicker.
    return TRUE;
}

// Modeless: OK and closing hide the box.
void COrvaAboutDlg::OnOK()
{
    ShowWindow(SW_HIDE);
}

void COrvaAboutDlg::OnCancel()
{
    ShowWindow(SW_HIDE);
}
