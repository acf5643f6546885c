/*
 * Runs the frame window around the playback pages: it creates the five page windows and the tab
 * buttons, and switches tabs by showing one page and hiding the rest. A playback tab covers two
 * windows, the ordinary page and the slice page, of which one shows at a time. User rights decide
 * which tabs are enabled and which page opens. Two flags steer the rest: m_bFullScreen decides
 * layout and header painting, and m_bKeepPage records whether the window was hidden (reopen where
 * it was) or closed (start afresh).
 */
#include "playback/VideoImplementation.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "playback/PlaybackIds.h"
#include "playback/PlaybackResources.h"
#include "playback/PlaybackSkin.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"
#include "platform/win/Screens.h"
#include "users/UserRights.h"

namespace {

// Indexed by page number. The order must match the kPage constants and the tab arrays below,
// because the index found here is passed straight to ShowTab.
constexpr int kRightOfPage[4] = {RightPlaybackType, RightRecordDownload, RightLocalFileSearch, RightSearchAlarm};

bool AdminMode()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app && app->m_bAdminMode;
}

// Without an application object the result is a default-constructed UserRights, and AdminMode
// gives false.
UserRights Rights()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app ? app->m_rights : UserRights();
}

// The lowest page number wins: {false, false, true, true} gives 2. With no page allowed the result
// is kPageNone, which callers must handle.
int FirstAllowed(const std::array<bool, 4>& allowed)
{
    for (int page = 0; page < 4; ++page)
        if (allowed[std::size_t(page)])
            return page;
    return kPageNone;
}

}  // namespace

std::array<bool, 4> PlaybackTabsAllowed(const UserRights& rights, bool admin)
{
    std::array<bool, 4> allowed {};
    for (int page = 0; page < 4; ++page)
        allowed[std::size_t(page)] = admin || rights.Has(kRightOfPage[page]);
    return allowed;
}

// A fresh start ignores the visible page and takes the first allowed one. When keeping the page,
// an administrator gets visiblePage back unchanged, even kPageNone; another user keeps it only
// while still allowed. For example, with page 1 visible but rights for 2 and 3 only, the result is
// 2.
int ChooseOpeningPage(bool keepPage, bool admin, const UserRights& rights, int visiblePage)
{
    const std::array<bool, 4> allowed = PlaybackTabsAllowed(rights, admin);
    if (!keepPage)
        return FirstAllowed(allowed);
    if (admin)
        return visiblePage;
    if (visiblePage >= 0 && visiblePage < 4 && allowed[std::size_t(visiblePage)])
        return visiblePage;
    return FirstAllowed(allowed);
}

// A zero-width normal rectangle means no position was saved, so a 1024 x 768 window is placed on
// the monitor instead. On 1920 x 1080 at the origin dx is 896 and dy is 312, giving left 448 and
// top 156. On a smaller monitor the whole negative difference is used: at 800 wide, left is -224
// and the right edge lands on 800.
CRect LeaveFullScreenRect(const CRect& normal, const CRect& monitor)
{
    if (normal.left != normal.right)
        return normal;
    const int dx = monitor.Width() - 1024;
    const int dy = monitor.Height() - 768;
    const int left = monitor.left + (dx > 0 ? dx / 2 : dx);
    const int top = monitor.top + (dy > 0 ? dy / 2 : dy);
    return CRect(left, top, left + 1024, top + 768);
}

// The comma expression registers the dialog resources before the base constructor receives the
// template id.
CVideoImplementation::CVideoImplementation() : CDialog((RegisterPlaybackResources(), IDD_VIDEO_IMPLEMENTATION), nullptr) {}

CVideoImplementation::~CVideoImplementation() = default;

// May be called repeatedly; an existing window counts as success.
BOOL CVideoImplementation::CreatePlaybackWindow()
{
    if (GetSafeHwnd())
        return TRUE;
    return Create(IDD_VIDEO_IMPLEMENTATION, nullptr);
}

// Swallows Escape and Enter, which a dialog would otherwise turn into Cancel and OK.
BOOL CVideoImplementation::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

int CVideoImplementation::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_PlaybackPage.CreatePage(this);
    m_DownloadPage.CreatePage(this);
    m_LocalFilePage.CreatePage(this);
    m_SlicePage.CreatePage(this);
    m_AlarmSearchPage.CreatePage(this);
    CClientDC dc(this);
    SkinRowTable& table = PlaybackSkinTable();
    const COLORREF white = RGB(255, 255, 255);
    // A null caption passes a null text pointer, so the hide and close buttons get no label.
    const auto button = [&](int row, CxSkinButton& b, const char* caption) {
        const QString text = caption ? TranslateText(QLatin1String(caption)) : QString();
        CreateSkinButtonFromRow(table, row, this, &dc, &b, caption ? &text : nullptr, white);
    };
    button(kRowTabPlayback, m_btnPlaybackTab, LANG_KEY("PlaybackType"));
    button(kRowTabDownload, m_btnDownloadTab, LANG_KEY("Download"));
    button(kRowTabLocalFile, m_btnLocalFileTab, LANG_KEY("LocalFile Search"));
    button(kRowTabAlarmSearch, m_btnAlarmSearchTab, LANG_KEY("SearchAlarm"));
    button(kRowHide, m_btnHide, nullptr);
    button(kRowClose, m_btnClose, nullptr);
    // The tabs start as the rights of the logged-in user allow, not all enabled until the
    // rights are next applied.
    EnableTabsByRights();
    return 0;
}

void CVideoImplementation::ShowIfExists(CWnd& page, bool show)
{
    if (page.GetSafeHwnd())
        page.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The slice page is reported as the playback page, as both belong to the same tab. Windows treats
// a child of a hidden parent as not visible, so the answer depends on this window being shown too.
int CVideoImplementation::VisiblePage() const
{
    if ((m_PlaybackPage.GetSafeHwnd() && m_PlaybackPage.IsWindowVisible()) ||
        (m_SlicePage.GetSafeHwnd() && m_SlicePage.IsWindowVisible()))
        return kPagePlayback;
    if (m_DownloadPage.GetSafeHwnd() && m_DownloadPage.IsWindowVisible())
        return kPageDownload;
    if (m_LocalFilePage.GetSafeHwnd() && m_LocalFilePage.IsWindowVisible())
        return kPageLocalFile;
    if (m_AlarmSearchPage.GetSafeHwnd() && m_AlarmSearchPage.IsWindowVisible())
        return kPageAlarmSearch;
    return kPageNone;
}

// Prepares the pages for opening, then picks one. The visible page is read before anything is
// switched. A kept page that is still allowed only has its tab marked; ShowTab would activate the
// download page a second time, with the playback selection.
void CVideoImplementation::ResetAndShowAllowedPage()
{
    m_bFullScreen = 0;
    if (!m_PlaybackPage.IsActive())
        m_PlaybackPage.ActivatePage();
    PlaybackSelection reset;
    reset.mode = 2;
    m_DownloadPage.Activate(&reset);
    m_LocalFilePage.FillUserCombo();
    m_AlarmSearchPage.LoadLogFolders();
    const int visible = VisiblePage();
    const int page = ChooseOpeningPage(m_bKeepPage != 0, AdminMode(), Rights(), visible);
    if (page != kPageNone && (page != visible || !m_bKeepPage))
        ShowTab(page);
    else if (page != kPageNone)
        MarkTab(page);
}

// Changes only the buttons; a page already on screen stays there even if its tab becomes disabled.
void CVideoImplementation::EnableTabsByRights()
{
    const std::array<bool, 4> allowed = PlaybackTabsAllowed(Rights(), AdminMode());
    CxSkinButton* tabs[4] = {&m_btnPlaybackTab, &m_btnDownloadTab, &m_btnLocalFileTab, &m_btnAlarmSearchTab};
    for (int i = 0; i < 4; ++i)
        if (tabs[i]->GetSafeHwnd())
            tabs[i]->EnableWindow(allowed[std::size_t(i)] ? TRUE : FALSE);
}

// A number outside 0 to 3 releases all four tabs.
void CVideoImplementation::MarkTab(int page)
{
    CxSkinButton* tabs[4] = {&m_btnPlaybackTab, &m_btnDownloadTab, &m_btnLocalFileTab, &m_btnAlarmSearchTab};
    for (int i = 0; i < 4; ++i)
        if (tabs[i]->GetSafeHwnd())
            tabs[i]->SetPressedLook(i == page ? TRUE : FALSE);
}

// Rights are not tested here, so callers choose an allowed page. An unknown number releases the
// tabs but leaves the windows as they are.
void CVideoImplementation::ShowTab(int page)
{
    MarkTab(page);
    switch (page) {
    case kPagePlayback:
        // m_bSliceMode selects which of the two playback windows shows, so returning to the tab
        // restores the mode it was left in.
        ShowIfExists(m_SlicePage, m_PlaybackPage.m_bSliceMode);
        ShowIfExists(m_PlaybackPage, !m_PlaybackPage.m_bSliceMode);
        ShowIfExists(m_DownloadPage, false);
        ShowIfExists(m_LocalFilePage, false);
        ShowIfExists(m_AlarmSearchPage, false);
        break;
    case kPageDownload: {
        ShowIfExists(m_PlaybackPage, false);
        ShowIfExists(m_SlicePage, false);
        // Carries the playback page's current selection over to the download page, which is
        // activated with it before becoming visible. The selection is a local, so the pointer is
        // good only during the call.
        PlaybackSelection selection;
        m_PlaybackPage.GetSelection(&selection);
        m_DownloadPage.Activate(&selection);
        ShowIfExists(m_DownloadPage, true);
        ShowIfExists(m_LocalFilePage, false);
        ShowIfExists(m_AlarmSearchPage, false);
        break;
    }
    case kPageLocalFile:
        ShowIfExists(m_LocalFilePage, true);
        ShowIfExists(m_SlicePage, false);
        ShowIfExists(m_PlaybackPage, false);
        ShowIfExists(m_DownloadPage, false);
        ShowIfExists(m_AlarmSearchPage, false);
        break;
    case kPageAlarmSearch:
        ShowIfExists(m_LocalFilePage, false);
        ShowIfExists(m_SlicePage, false);
        ShowIfExists(m_PlaybackPage, false);
        ShowIfExists(m_DownloadPage, false);
        ShowIfExists(m_AlarmSearchPage, true);
        break;
    default: break;
    }
}

void CVideoImplementation::ShowPlaybackPage() { ShowTab(kPagePlayback); }
void CVideoImplementation::ShowDownloadPage() { ShowTab(kPageDownload); }
void CVideoImplementation::ShowLocalFilePage() { ShowTab(kPageLocalFile); }
void CVideoImplementation::ShowAlarmSearchPage() { ShowTab(kPageAlarmSearch); }

// Besides sizing, this sets visibility: the playback page is shown and the other four are hidden.
// Code that wants another page on screen must call ShowTab after a layout. In full screen the
// playback page starts at 0, as the tab row is hidden.
void CVideoImplementation::LayoutPages(int cx, int cy)
{
    const int top = m_bFullScreen ? 0 : kPlaybackTabHeight;
    if (m_PlaybackPage.GetSafeHwnd())
        m_PlaybackPage.SetWindowPos(nullptr, 0, top, cx, cy - top, SWP_NOZORDER | SWP_SHOWWINDOW);
    for (CWnd* page : {static_cast<CWnd*>(&m_DownloadPage), static_cast<CWnd*>(&m_LocalFilePage),
                       static_cast<CWnd*>(&m_SlicePage), static_cast<CWnd*>(&m_AlarmSearchPage)})
        if (page->GetSafeHwnd())
            page->SetWindowPos(nullptr, 0, kPlaybackTabHeight, cx, cy - kPlaybackTabHeight,
                               SWP_NOZORDER | SWP_HIDEWINDOW);
    for (CxSkinButton* b : {&m_btnPlaybackTab, &m_btnDownloadTab, &m_btnLocalFileTab, &m_btnAlarmSearchTab,
                            &m_btnHide, &m_btnClose})
        if (b->GetSafeHwnd())
            b->ShowWindow(m_bFullScreen ? SW_HIDE : SW_SHOW);
}

void CVideoImplementation::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayoutPages(cx, cy);
}

void CVideoImplementation::ToggleFullScreen()
{
    if (!m_bFullScreen) {
        // Set before the window moves, because MoveWindow can trigger OnSize, whose layout reads
        // this flag. The normal rectangle must likewise be saved before the move.
        m_bFullScreen = 1;
        GetWindowRect(&m_rcNormal);
        CRect target(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        // Full screen goes to the monitor holding the window's centre. If the centre lies on none,
        // the primary screen size set above stays in use.
        if (HMONITOR monitor = MonitorFromPoint(m_rcNormal.CenterPoint(), MONITOR_DEFAULTTONULL)) {
            MONITORINFO info;
            info.cbSize = sizeof info;
            if (GetMonitorInfo(monitor, &info))
                target = CRect(info.rcMonitor);
        }
        MoveWindow(&target, TRUE);
    } else {
        m_bFullScreen = 0;
        const COrvaZevirEvaradaApp* app = GetOrvaApp();
        const CRect monitor = app && !app->m_rcScreen.IsRectEmpty()
                                  ? app->m_rcScreen
                                  : CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        const CRect back = LeaveFullScreenRect(m_rcNormal, monitor);
        MoveWindow(&back, TRUE);
        ShowWindow(SW_SHOW);
    }
    // Lays out explicitly as well, since a move that leaves the size unchanged sends no size
    // message.
    CRect client;
    GetClientRect(&client);
    LayoutPages(client.Width(), client.Height());
    m_PlaybackPage.SetFullScreen(m_bFullScreen != 0);
}

// Hiding asks no page for consent and resets nothing, so the next opening can keep the current
// page.
void CVideoImplementation::OnHideButton()
{
    ShowWindow(SW_HIDE);
    m_bKeepPage = 1;
}

// From the slice page, closing only goes back to playback and the window stays open. Otherwise the
// pages are asked in turn and the first refusal stops the close, with later ones not asked. Their
// return values differ: 1 or nonzero means stay for ConfirmLeave and StopSearch, while false means
// stay for LeavePage.
void CVideoImplementation::OnCloseButton()
{
    if (m_SlicePage.GetSafeHwnd() && m_SlicePage.IsWindowVisible()) {
        if (m_SlicePage.LeavePage())
            ShowPlaybackPage();
        return;
    }
    if (m_DownloadPage.ConfirmLeave() == 1 || m_LocalFilePage.ConfirmLeave() || !m_SlicePage.LeavePage() ||
        m_AlarmSearchPage.StopSearch() != 0)
        return;
    ShowWindow(SW_HIDE);
    m_PlaybackPage.ResetPage();
    m_bKeepPage = 0;
}

// A system close request takes the same path, so the window is hidden and not destroyed.
void CVideoImplementation::OnClose() { OnCloseButton(); }

BOOL CVideoImplementation::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_TAB_PLAYBACK: ShowPlaybackPage(); return TRUE;
        case IDC_TAB_DOWNLOAD: ShowDownloadPage(); return TRUE;
        case IDC_TAB_LOCAL_FILE: ShowLocalFilePage(); return TRUE;
        case IDC_TAB_ALARM_SEARCH: ShowAlarmSearchPage(); return TRUE;
        case IDC_WND_HIDE: OnHideButton(); return TRUE;
        case IDC_WND_CLOSE: OnCloseButton(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Child windows get no move message when their parent moves, as their relative position is
// unchanged. It is therefore forwarded to these two pages, with the parent's coordinates rather
// than their own.
void CVideoImplementation::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    for (CWnd* page : {static_cast<CWnd*>(&m_PlaybackPage), static_cast<CWnd*>(&m_DownloadPage)})
        if (page->GetSafeHwnd())
            page->SendMessage(WM_MOVE, 0, MAKELPARAM(x, y));
}

// Reports the background as erased, which avoids a flash before painting.
BOOL CVideoImplementation::OnEraseBkgnd(CDC*) { return TRUE; }

void CVideoImplementation::OnPaint()
{
    // Must be constructed before the early returns: it validates the dirty region, and without
    // that Windows would keep sending paint messages.
    CPaintDC dc(this);
    if (m_bFullScreen)
        return;
    CRect client;
    GetClientRect(&client);
    CBitmap* head = GetSkinBitmapByIndex(PlaybackSkinTable(), kPbHeader);
    if (!head || !head->GetSafeHandle())
        return;
    const QSize size = head->GetImage().size();
    // Limited to the smaller of client area and image, so the header is neither stretched nor read
    // beyond its edge.
    BlitBitmap(&dc, head, CRect(0, 0, std::min(int(client.Width()), size.width()),
                               std::min(int(client.Height()), size.height())));
}

// Reporting the client area as caption lets the user drag the window by any part not covered by a
// child window.
LRESULT CVideoImplementation::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CDialog::OnNcHitTest(point);
    return hit == HTCLIENT ? HTCAPTION : hit;
}
