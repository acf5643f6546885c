/*
 * Keeps the monitoring workspace stretched over the view's client area and passes sizing, wheel
 * and Escape events on to it. Creating the view runs OnCreate, which builds the workspace. After
 * that the handlers find it through Workspace(), which asks the application context and not the
 * owning pointer, so they leave it alone while no context or registration exists. The two
 * application messages taken in WindowProc undo full screen and maximising, and both end in
 * FitWorkspace.
 */
#include "core/OrvaView.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/MainFrm.h"
#include "live/ManageDlg.h"
#include "live/ScreenDlg.h"
#include "platform/win/DC.h"

COrvaZevirEvaradaView::COrvaZevirEvaradaView() = default;

// Defined here and not in the header, because the unique_ptr member needs the complete CManageDlg
// type to delete it.
COrvaZevirEvaradaView::~COrvaZevirEvaradaView() = default;

BOOL COrvaZevirEvaradaView::CreateView(CWnd* frame)
{
    CRect rc;
    frame->GetClientRect(&rc);
    return Create(QStringLiteral("COrvaZevirEvaradaView"), QString(), WS_CHILD | WS_VISIBLE, rc, frame, kViewId);
}

int COrvaZevirEvaradaView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    SetSplashStep(3);
    // The monitoring workspace: it registers itself in the context's window table and then
    // fills the view.
    m_pManageDlg = std::make_unique<CManageDlg>(this);
    if (m_pManageDlg->Create(IDD_MANAGE_DLG, this)) {
        m_pManageDlg->ShowWindow(SW_SHOW);
        FitWorkspace();
    }
    return 0;
}

CManageDlg* COrvaZevirEvaradaView::Workspace() const
{
    CAppContext* context = PeekAppContext();
    return context ? context->m_windows.pManageDlg : nullptr;
}

void COrvaZevirEvaradaView::FitWorkspace()
{
    CManageDlg* workspace = Workspace();
    if (!workspace || !workspace->GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    workspace->MoveWindow(&rc, TRUE);
}

void COrvaZevirEvaradaView::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Minimising stops here, so the workspace keeps its last rectangle and is not squeezed to
    // nothing.
    if (nType != SIZE_RESTORED && nType != SIZE_MAXIMIZED)
        return;
    CManageDlg* workspace = Workspace();
    if (!workspace || !workspace->GetSafeHwnd())
        return;
    workspace->ShowWindow(SW_SHOW);
    FitWorkspace();
    workspace->SetFullScreen(workspace->m_bFullScreen);
}

BOOL COrvaZevirEvaradaView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The workspace gathers the deltas into whole notches of PTZ zoom.
    if (CManageDlg* workspace = Workspace())
        workspace->OnViewMouseWheel(zDelta);
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

BOOL COrvaZevirEvaradaView::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, which avoids flicker; OnPaint therefore has to fill the
    // whole client area.
    return TRUE;
}

void COrvaZevirEvaradaView::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // Until the workspace covers it, the view shows the workspace's dark background.
    dc.FillSolidRect(&rc, RGB(0x40, 0x40, 0x40));
}

LRESULT COrvaZevirEvaradaView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LEAVE_FULLSCREEN)
        return OnLeaveFullScreen(wParam, lParam);
    if (message == WM_VIEW_ESCAPE)
        return OnViewEscape(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT COrvaZevirEvaradaView::OnLeaveFullScreen(WPARAM, LPARAM)
{
    if (CManageDlg* workspace = Workspace()) {
        // The flag is cleared before RestoreLayout runs, and the fit follows once the layout is
        // back.
        if (workspace->m_screenDlg)
            workspace->m_screenDlg->m_bFullScreen = FALSE;
        workspace->RestoreLayout();
    }
    FitWorkspace();
    // The side panels shown in full screen are docked again: no longer pop-ups to hide.
    if (CManageDlg* workspace = Workspace())
        workspace->UnregisterPopups();
    return 0;
}

LRESULT COrvaZevirEvaradaView::OnViewEscape(WPARAM, LPARAM)
{
    CManageDlg* workspace = Workspace();
    // The check makes Escape a one-way step: a workspace that is not maximised is only fitted
    // again, never maximised.
    if (workspace && workspace->m_bMaximized)
        workspace->ToggleMaximize();
    FitWorkspace();
    return 0;
}
