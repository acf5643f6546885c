#include "core/AboutDlg.h"

#include "platform/win/Paths.h"
#include "platform/win/Resource.h"

namespace {

DlgTemplate AppAboutTemplate()
{
    DlgTemplate t;
    t.id = IDD_APP_ABOUTBOX;
    t.caption = QStringLiteral("About OrvaZevirEvarada");
    t.rect = CRect(0, 0, 270, 96);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.items = {
        {QStringLiteral("Static"), IDC_APP_ABOUT_ICON, CRect(20, 20, 52, 52), WS_VISIBLE | SS_ICON, QString(), 0},
        {QStringLiteral("Static"), IDC_APP_ABOUT_TEXT, CRect(66, 22, 250, 42), WS_VISIBLE | SS_LEFTNOWORDWRAP,
         QStringLiteral("OrvaZevirEvarada 1.0 版"), 0},
        {QStringLiteral("Button"), IDOK, CRect(176, 58, 250, 82), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
         QStringLiteral("OK"), 0},
    };
    return t;
}

}  // namespace

CAboutDlg::CAboutDlg() : CDialog(AppAboutTemplate()) {}

CAboutDlg::~CAboutDlg()
{
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The program's icon is the connected camera of the program's icon folder (the layer's
    // plain square when the file is missing).
    RegisterIconResource(IDR_MAINFRAME, GetAppDirectory() + QStringLiteral("Icon/CameraConnected.ico"));
    // Shown 32 pixels square, as the icon box is.
    if (!m_hIcon)
        m_hIcon = HICON(LoadImage(HINSTANCE(0), IDR_MAINFRAME, IMAGE_ICON, 32, 32, 0));
    if (auto* icon = dynamic_cast<CStatic*>(GetDlgItem(IDC_APP_ABOUT_ICON)))
        icon->SetIcon(m_hIcon);
    return TRUE;
}
