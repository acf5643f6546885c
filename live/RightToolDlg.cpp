#include "live/RightToolDlg.h"

#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/PtzWorkspace.h"
#include "live/RemoteDlg.h"
#include "platform/win/DC.h"
#include "platform/win/Paths.h"
#include "skin/SkinLayout.h"
#include "tree/DeviceState.h"
#include "tvwall/ConfigTvWallDlg.h"

namespace {

DlgTemplate RightToolTemplate()
{
    DlgTemplate t;
    t.id = IDD_RIGHT_TOOL;
    t.rect = CRect(0, 0, 34, 156);
    t.style = WS_CHILD | WS_SYSMENU;
    return t;
}

}  // namespace

bool StripOpensKeypad(const QString& remote)
{
    return !remote.isEmpty() && remote != QLatin1String("0");
}

CRect CenterPanelOver(const CRect& parent, int width, int height)
{
    const int left = parent.left + (parent.Width() - width) / 2;
    const int top = parent.top + (parent.Height() - height) / 2;
    return CRect(left, top, left + width, top + height);
}

CRect TvWallConfigRect(BOOL fullScreen, const CRect& workspace, const CRect& monitor)
{
    if (!fullScreen)
        return workspace;
    const int w = 1024;
    const int h = 768;
    // Centred on a monitor that holds it; on a smaller one the difference itself, so the
    // dialog's right and bottom edges meet the monitor's.
    const int dx = monitor.Width() - w;
    const int dy = monitor.Height() - h;
    const int left = monitor.left + (dx > 0 ? dx / 2 : dx);
    const int top = monitor.top + (dy > 0 ? dy / 2 : dy);
    return CRect(left, top, left + w, top + h);
}

// ---- the skin

void CRightToolBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    CreateSkinButton(QStringLiteral("TreeList"), kMainButtons, file, m_btnTree, IDC_RIGHT_TREE);
    CreateSkinButton(QStringLiteral("PTZControl"), kMainButtons, file, m_btnPtz, IDC_RIGHT_PTZ);
    CreateSkinButton(QStringLiteral("Task"), kMainButtons, file, m_btnTask, IDC_RIGHT_TASK);
    CreateSkinButton(QStringLiteral("Setting"), kMainButtons, file, m_btnSetting, IDC_RIGHT_SETTING);
}

void CRightToolBmp::ShowButtons(int nCmdShow)
{
    for (CxSkinButton* b : {&m_btnTree, &m_btnPtz, &m_btnTask, &m_btnSetting})
        if (b->GetSafeHwnd())
            b->ShowWindow(nCmdShow);
}

// ---- the strip

CRightToolDlg::CRightToolDlg()
    : CDialog(RightToolTemplate()), m_pDeviceState(std::make_unique<CDeviceState>()),
      m_pConfigTvWall(std::make_unique<CConfigTvWallDlg>())
{
}

CRightToolDlg::~CRightToolDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CRightToolDlg::CreateStrip(CWnd* parent)
{
    return CreateIndirect(RightToolTemplate(), parent);
}

int CRightToolDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_skin.Load(this, QStringLiteral("\\right_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    m_skin.GetMainWindowSize(&m_nWidth, &m_nHeight);
    if (BuildMaskRegion(m_skin.BackImageUp(), &m_skin, 0xFF00FF, &m_region))
        SetWindowRgn(&m_region, TRUE);
    // The device-state panel, hidden until shown over the workspace; the TV-wall dialog gets
    // its window from its own code, and the strip only shows it once it has one.
    if (m_pDeviceState)
        m_pDeviceState->CreatePanel(this);
    // The TV-wall configuration page exists, hidden, from here on, so its picture window can
    // take its screen buttons when the first TV-wall data arrive.
    if (m_pConfigTvWall)
        m_pConfigTvWall->CreatePage(this);
    return 0;
}

void CRightToolDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.ShowButtons(m_bFullScreen ? SW_SHOW : SW_HIDE);
    if (m_bFullScreen)
        m_skin.PaintBackground(&dc);
}

BOOL CRightToolDlg::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE;
}

void CRightToolDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (kKeypadArea.PtInRect(point) && m_pKeypad && app && StripOpensKeypad(app->m_strRemote))
        m_pKeypad->ShowKeypad();
    CDialog::OnLButtonDown(nFlags, point);
}

BOOL CRightToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_RIGHT_TREE:
        case IDC_RIGHT_PTZ:
        case IDC_RIGHT_TASK:
        case IDC_RIGHT_SETTING:
            if (m_pWorkspace)
                m_pWorkspace->ShowStripPanel(id);
            return TRUE;
        case IDC_RIGHT_TVWALL: ShowTvWallConfig(); return TRUE;
        case IDC_RIGHT_DEVSTATE: ShowDeviceState(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CRightToolDlg::ShowDeviceState()
{
    if (!m_pDeviceState || !m_pDeviceState->GetSafeHwnd())
        return;
    GetAppContext()->HideRegisteredPopups();
    CRect panel;
    m_pDeviceState->GetWindowRect(&panel);
    CRect parent;
    if (CWnd* w = GetParent())
        w->GetWindowRect(&parent);
    const CRect at = CenterPanelOver(parent, panel.Width(), panel.Height());
    m_pDeviceState->SetWindowPos(nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CRightToolDlg::ShowTvWallConfig()
{
    if (g_bSessionReady.load() != 1 || !m_pConfigTvWall)
        return;
    if (COrvaZevirEvaradaApp* app = GetOrvaApp(); app && !app->m_schemeStore.m_nVmsLoaded)
        app->m_schemeStore.LoadVmsScheme();
    if (!m_pConfigTvWall->GetSafeHwnd())
        m_pConfigTvWall->CreatePage(this);
    if (!m_pConfigTvWall->GetSafeHwnd())
        return;
    CAppContext* context = GetAppContext();
    context->HideRegisteredPopups();
    CRect workspace;
    if (CWnd* w = m_pWorkspace ? m_pWorkspace->WorkspaceWindow() : nullptr; w && w->GetSafeHwnd())
        w->GetWindowRect(&workspace);
    const CRect monitor = m_pWorkspace ? m_pWorkspace->FullScreenMonitor() : CRect();
    const CRect at = TvWallConfigRect(m_bFullScreen, workspace, monitor);
    m_pConfigTvWall->SetWindowPos(&CWnd::wndTop, at.left, at.top, at.Width(), at.Height(), SWP_SHOWWINDOW);
    m_pConfigTvWall->Reload();
    context->RegisterPopup(m_pConfigTvWall->GetSafeHwnd());
}
