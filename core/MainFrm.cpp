#include "core/MainFrm.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/AppSettings.h"
#include "core/OrvaView.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/win/Profile.h"

namespace {

constexpr DWORD kKeptStyles = WS_VISIBLE | WS_MINIMIZE | WS_SYSMENU | WS_MINIMIZEBOX;

bool CentreOnAMonitor(const std::vector<MonitorDesc>& monitors, const RECT& rc)
{
    const CRect r(rc);
    const POINT centre {r.left + r.Width() / 2, r.top + r.Height() / 2};
    return MonitorIndexFromPoint(monitors, centre, MONITOR_DEFAULTTONULL) >= 0;
}

WINDOWPLACEMENT PlacementFor(const RECT& rc)
{
    WINDOWPLACEMENT wp;
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = rc;
    return wp;
}

}  // namespace

CRect ChooseMainFrameRect(const std::vector<MonitorDesc>& monitors, int monitorNumber, bool hasSaved,
                          const RECT& saved, const RECT& primaryWork)
{
    const int index = monitorNumber - 1;
    if (index >= 0 && index < int(monitors.size()))
        return CenterRectOn(monitors[size_t(index)].monitor, kMainFrameWidth, kMainFrameHeight);
    // A rectangle stored turned over (right before left, bottom above top) is its own corners
    // swapped; taking its left and top as they stand would open the frame off screen.
    CRect s(saved);
    s.NormalizeRect();
    if (hasSaved && (s.Width() != 0 || s.Height() != 0) && CentreOnAMonitor(monitors, s))
        return CRect(s.left, s.top, s.left + kMainFrameWidth, s.top + kMainFrameHeight);
    return CenterRectOn(primaryWork, kMainFrameWidth, kMainFrameHeight);
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style &= kKeptStyles;
    cs.style |= WS_POPUP;  // a top-level window without caption or sizing frame
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CMainFrame::LoadFrame()
{
    CREATESTRUCT cs {};
    cs.style = WS_OVERLAPPEDWINDOW;
    PreCreateWindow(cs);
    return CreateEx(cs.dwExStyle, QStringLiteral("CMainFrame"), QStringLiteral("ZevirEvarada"), cs.style,
                    CRect(0, 0, kMainFrameWidth, kMainFrameHeight), nullptr, 0);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The frame's own creation makes the view first, as the class library's frame does.
    m_pView = std::make_unique<COrvaZevirEvaradaView>();
    if (!m_pView->CreateView(this))
        return -1;
    SetSplashStep(9);
    ModifyStyle(WS_CAPTION, 0);
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);

    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    CRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const CRect rc = ChooseMainFrameRect(GetMonitors(), app ? app->m_settings.ManagePage : 0,
                                         app && app->m_bHasFrameRect, app ? app->m_rcFrame : CRect(), work);
    MoveWindow(rc.left, rc.top, kMainFrameWidth, kMainFrameHeight, TRUE);
    SetWindowText(QStringLiteral("ZevirEvarada"));
    return 0;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->MoveWindow(0, 0, cx, cy, TRUE);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) {
        if (m_bFullScreen)
            ExitFullScreen();
        else if (m_bPlaced)
            SendViewEscape();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    const CSize limit = MaxTrackSize();
    lpMMI->ptMaxSize = {limit.cx, limit.cy};
    lpMMI->ptMaxTrackSize = lpMMI->ptMaxSize;
    if (!m_bFullScreen && !m_bPlaced) {
        const int spareX = GetSystemMetrics(SM_CXSCREEN) - kMainFrameWidth;
        const int spareY = GetSystemMetrics(SM_CYSCREEN) - kMainFrameHeight;
        lpMMI->ptMaxPosition = {spareX > 0 ? spareX / 2 : spareX, spareY > 0 ? spareY / 2 : spareY};
    }
    CWnd::OnGetMinMaxInfo(lpMMI);
}

BOOL CMainFrame::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CMainFrame::OnClose()
{
    // The system close (Alt+F4) does nothing: the program ends through WM_APP_QUIT only.
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP_QUIT)
        return OnAppQuit(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app && app->OnCmdMsg(LOWORD(wParam));
}

void CMainFrame::EnterFullScreen(int left, int top, int right, int bottom)
{
    GetWindowPlacement(&m_fullScreenPlacement);
    m_rcFullScreen = CRect(left, top, right, bottom);
    m_bFullScreen = 1;
    ApplySizeLimit();
    const WINDOWPLACEMENT wp = PlacementFor(m_rcFullScreen);
    SetWindowPlacement(&wp);
}

void CMainFrame::ExitFullScreen()
{
    if (!m_bFullScreen)
        return;
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->SendMessage(WM_LEAVE_FULLSCREEN);
    m_bFullScreen = 0;
    SetWindowPlacement(&m_fullScreenPlacement);
    ApplySizeLimit();
}

BOOL CMainFrame::PlaceWindow(int left, int top, int right, int bottom, BOOL save)
{
    if (save)
        GetWindowPlacement(&m_savedPlacement);
    m_rcPlaced = CRect(left, top, right, bottom);
    m_bPlaced = 1;
    ApplySizeLimit();
    const WINDOWPLACEMENT wp = PlacementFor(m_rcPlaced);
    return SetWindowPlacement(&wp);
}

void CMainFrame::RestorePlacement()
{
    // The placed state stays for the rest of the run: Escape and Enter keep going to the view,
    // and the quit keeps the saved placement's position.
    if (!m_bPlaced)
        return;
    // The layer holds a window to its size limit: let the saved size through.
    if (QWidget* widget = GetQWidget()) {
        const CSize limit = MaxTrackSize();
        const CRect saved(m_savedPlacement.rcNormalPosition);
        widget->setMaximumSize(std::max(0, int(std::max(limit.cx, saved.Width()))),
                               std::max(0, int(std::max(limit.cy, saved.Height()))));
    }
    SetWindowPlacement(&m_savedPlacement);
}

CSize CMainFrame::MaxTrackSize() const
{
    if (m_bFullScreen)
        return m_rcFullScreen.Size();
    if (m_bPlaced)
        return m_rcPlaced.Size();
    return CSize(kMainFrameWidth, kMainFrameHeight);
}

void CMainFrame::ApplySizeLimit()
{
    // The window takes the frame's size limit when it is shown; a new state sets the limit of
    // that state at once, so the frame can grow to a monitor (and back).
    if (QWidget* widget = GetQWidget()) {
        const CSize limit = MaxTrackSize();
        widget->setMaximumSize(std::max(0, int(limit.cx)), std::max(0, int(limit.cy)));
    }
}

void CMainFrame::SendViewEscape()
{
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->SendMessage(WM_VIEW_ESCAPE);
}

CRect CMainFrame::RectToKeep() const
{
    if (m_bPlaced)
        return CRect(m_savedPlacement.rcNormalPosition);
    if (m_bFullScreen)
        return CRect(m_fullScreenPlacement.rcNormalPosition);
    CRect rc;
    GetWindowRect(&rc);
    return rc;
}

LRESULT CMainFrame::OnAppQuit(WPARAM, LPARAM)
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    const CRect rc = RectToKeep();
    if (app) {
        app->m_rcFrame = rc;
        app->m_bHasFrameRect = true;
        if (AppConfigWritable())
            WritePrivateProfileString(QStringLiteral("Ex"), QStringLiteral("Rect"), FormatFrameRect(rc),
                                      app->m_strConfigPath);
        WriteLockPassword(app->m_strConfigPath, app->m_strLockPassword);
        app->m_bQuitting = 1;
    }
    DestroyWindow();  // the main window going ends the program's loop
    return 0;
}
