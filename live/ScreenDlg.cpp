#include "live/ScreenDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/MainFrm.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/FrameLayout.h"
#include "live/GridRules.h"
#include "live/ManageDlg.h"
#include "platform/win/DC.h"
#include "platform/win/Paths.h"
#include "skin/SkinLayout.h"

const char* const kScreenButtonKeys[11] = {"One",     "Four",     "Six",    "Eight",      "Nine",     "Ten",
                                            "Thirteen", "Sixteen", "Twenty", "TwentyFive", "ThirtySix"};

namespace {

DlgTemplate ScreenTemplate()
{
    DlgTemplate t;
    t.id = IDD_SCREEN_DLG;
    t.rect = CRect(0, 0, 142, 308);  // the skin sets the real size
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOOLWINDOW;
    return t;
}

CManageDlg* Workspace()
{
    CAppContext* context = PeekAppContext();
    return context ? context->m_windows.pManageDlg : nullptr;
}

}  // namespace

void CScreenDlgBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    static const char* const captions[11] = {
        LANG_KEY("OneScreen"),     LANG_KEY("FourScreen"),    LANG_KEY("SixScreen"),
        LANG_KEY("EightScreen"),   LANG_KEY("NineScreen"),    LANG_KEY("TenScreen"),
        LANG_KEY("ThirteenScreen"), LANG_KEY("SixteenScreen"), LANG_KEY("TwentyScreen"),
        LANG_KEY("TwentyFiveScreen"), LANG_KEY("ThirtySixScreen")};
    for (std::size_t k = 0; k < 11; ++k) {
        const QString key = QLatin1String(kScreenButtonKeys[k]);
        CreateSkinButton(key, kMainButtons, file, m_btnDivisions[k], ID_SPLIT_FIRST + UINT(k));
        m_btnDivisions[k].SetButtonText(TranslateText(QLatin1String(captions[k])));
        m_btnDivisions[k].m_crCaption = RGB(255, 255, 255);
        CreateSkinButton(key + QLatin1Char('W'), kMainButtons, file, m_btnFromFirst[k], ID_SPLIT_FROM_FIRST + UINT(k));
        m_btnFromFirst[k].m_crCaption = RGB(255, 255, 255);
    }
    CreateSkinButton(QStringLiteral("Full"), kMainButtons, file, m_btnFull, ID_SCREEN_FULL);
    m_btnFull.m_crCaption = RGB(255, 255, 255);
}

CScreenDlg::CScreenDlg() : CDialog(ScreenTemplate())
{
}

CScreenDlg::~CScreenDlg()
{
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pScreenDlg == this)
        context->m_windows.pScreenDlg = nullptr;
}

BOOL CScreenDlg::Create(CWnd* pParent)
{
    return CreateIndirect(ScreenTemplate(), pParent);
}

BOOL CScreenDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pScreenDlg = this;
    TranslateDialog(this);
    m_skin.Load(this, QStringLiteral("\\Screen_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    int width = 0;
    int height = 0;
    m_skin.GetMainWindowSize(&width, &height);
    m_windowSize = CSize(width, height);
    if (BuildMaskRegion(m_skin.BackImageUp(), &m_skin, RGB(255, 0, 255), &m_region))
        SetWindowRgn(&m_region, TRUE);
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    DisableButtonsAbove(MaxWindowLimit(app ? app->m_strMaxScreen : QStringLiteral("36")));
    return TRUE;
}

void CScreenDlg::DisableButtonsAbove(int limit)
{
    if (limit <= 0)
        return;
    for (std::size_t k = 0; k < kDivisionTable.size(); ++k) {
        if (DivisionAllowed(kDivisionTable[k], limit))
            continue;
        for (CxSkinButton* button : {&m_skin.m_btnDivisions[k], &m_skin.m_btnFromFirst[k]})
            if (button->GetSafeHwnd())
                button->EnableWindow(FALSE);
    }
}

BOOL CScreenDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id >= ID_SPLIT_FIRST && id <= ID_SPLIT_LAST) {
        OnDivisionCommand(id);
        return TRUE;
    }
    if (id == ID_SCREEN_FULL) {
        OnFullScreen();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CScreenDlg::OnDivisionCommand(UINT id)
{
    if (CManageDlg* workspace = Workspace())
        workspace->OnSplitCommand(id);
    ShowWindow(SW_HIDE);
}

void CScreenDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        ShowWindow(SW_HIDE);
}

void CScreenDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

BOOL CScreenDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CScreenDlg::OnFullScreen()
{
    if (m_bFullScreen)
        LeaveFullScreen();
    else
        EnterFullScreen();
    ShowWindow(SW_HIDE);
}

void CScreenDlg::EnterFullScreen()
{
    m_bFullScreen = TRUE;
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    CManageDlg* workspace = Workspace();
    if (!app || !workspace || !workspace->GetSafeHwnd())
        return;
    // The whole monitor under the workspace's centre, the primary screen when none holds it.
    CRect window;
    workspace->GetWindowRect(&window);
    app->m_rcScreen = MaximizedRect(GetMonitors(), window);
    const CRect& screen = app->m_rcScreen;
    workspace->SetFullScreen(TRUE);
    workspace->MoveWindow(0, 0, screen.Width(), screen.Height(), TRUE);
    if (CMainFrame* frame = app->GetMainFrame(); frame && frame->GetSafeHwnd())
        frame->EnterFullScreen(screen.left, screen.top, screen.right, screen.bottom);
}

void CScreenDlg::LeaveFullScreen()
{
    m_bFullScreen = FALSE;
    // The frame tells its view, which restores the workspace's layout.
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr; frame && frame->GetSafeHwnd() && frame->IsFullScreen())
        frame->ExitFullScreen();
}
