/*
 * Runs the alarm centre window, a captionless popup that is built once, kept hidden and then
 * shown, hidden or maximised on demand. CreateCentre registers the templates and creates the
 * window; OnInitDialog adds the lists, device panel, skin buttons and video control, then
 * LayoutDialog places them. LayoutDialog stores the size in m_layoutSize and m_extra, and
 * LayoutInfoPanel reads both back, so a full layout has to come before a change of information
 * size. Painting depends on m_bMaximized and m_rcFrame, which must be current before a repaint.
 * User actions arrive through OnCommand, which hands them to the panels, the alarm state, the tool
 * bar or the settings file routines.
 */
#include "alarm/AlarmDlg.h"

#include "alarm/AlarmEngine.h"
#include "alarm/AlarmTaskPages.h"
#include "alarm/InfoPanelRules.h"
#include "alarm/TelvAlarmInfoDlg.h"
#include "alarmcfg/AlarmSettingsFiles.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "platform/win/Controls.h"
#include "platform/win/DC.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Resource.h"
#include "platform/win/Rgn.h"
#include "platform/win/Screens.h"
#include "platform/win/Static.h"
#include "skin/Legibility.h"
#include "tvwall/SendCDSDlg.h"

namespace {

// The monitors of the program's table; without a program object the screens themselves.
std::vector<CRect> MonitorRects()
{
    // An existing program object wins even if its table is empty; the screens are not asked in
    // that case.
    if (const COrvaZevirEvaradaApp* app = GetOrvaApp())
        return app->m_monitorTable;
    std::vector<CRect> out;
    for (const MonitorDesc& m : GetMonitors())
        out.push_back(m.monitor);
    return out;
}

DlgTemplate AlarmTemplate()
{
    DlgTemplate t;
    // The captions below are language keys, so they need the TranslateDialog call that
    // OnInitDialog makes once the controls exist.
    t.id = IDD_ALARM_DLG;
    t.rect = CRect(0, 0, 1024, 768);
    t.style = WS_POPUP | WS_SYSMENU | DS_CENTER;
    t.items = {
        {QStringLiteral("Static"), IDC_ALARM_LIST_INFO, CRect(24, 70, 195, 86), WS_VISIBLE,
         QString::fromLatin1(LANG_KEY("ListInfo"))},
        {QStringLiteral("Static"), IDC_ALARM_DEVICE_INFO, CRect(291, 70, 662, 86), WS_VISIBLE,
         QString::fromLatin1(LANG_KEY("DeviceInfo"))},
        {QStringLiteral("Static"), IDC_ALARM_DETAIL_INFO, CRect(24, 558, 220, 574), WS_VISIBLE,
         QString::fromLatin1(LANG_KEY("AlarmDetailInfo"))},
    };
    return t;
}

MenuTemplateItem Item(UINT id, const char* text)
{
    return {MF_STRING, id, QLatin1String(text), {}};
}

}  // namespace

void RegisterAlarmResources()
{
    // The static initialiser runs a single time, so CreateCentre can call this on each attempt
    // without registering the templates twice.
    static const bool registered = [] {
        RegisterDialogTemplate(AlarmTemplate());
        MenuTemplate menu;
        menu.id = IDR_ALARM_VIDEO_MENU;
        // The top level of a menu resource is a bar, so the four commands are wrapped in one popup
        // that can serve as a menu of its own.
        MenuTemplateItem popup{MF_POPUP, 0, QStringLiteral("AlarmVideo"), {}};
        popup.popup = {Item(ID_ALARM_VIDEO_TALK, "STartVideoTalk"), Item(ID_ALARM_VIDEO_MAIN, "send_to_remote"),
                       Item(ID_ALARM_VIDEO_MAP_TO_VMS, "MapToVMS"), Item(ID_ALARM_VIDEO_PLAYBACK, "send_to_playback")};
        menu.items = {popup};
        RegisterMenuTemplate(menu);
        RegisterDevicePanelMenus();
        return true;
    }();
    (void)registered;
}

CAlarmDlg::CAlarmDlg()
{
    // A starting value until the first layout: LayoutDialog replaces it with the laid-out size as
    // long as the window is not maximised.
    m_rcFrame = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetAlarmLogNameSource();
}

CAlarmDlg::~CAlarmDlg()
{
    DeleteInfoButtons();
    // Telv records and pending log entries are written out here, while the members of the dialog
    // still exist.
    RewriteTelvRecords();
    FlushPendingAlarmLogs();
    // The shared pointer is cleared if it still names this dialog; another instance registered
    // since then keeps its entry.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pAlarmDlg == this)
        context->m_windows.pAlarmDlg = nullptr;
}

// Creates the window hidden and may be called again: with a window already there it returns TRUE
// at once. The templates have to be registered before Create, which looks up IDD_ALARM_DLG.
// ShowAlarmCentre makes the window visible later.
BOOL CAlarmDlg::CreateCentre(CWnd* parent)
{
    if (GetSafeHwnd())
        return TRUE;
    RegisterAlarmResources();
    if (!Create(IDD_ALARM_DLG, parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

int CAlarmDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The object is kept even if CreateStrip fails, so later code tests its window handle as well
    // as the pointer.
    m_pVideoToolBar = std::make_unique<CRelateWndToolDlg>();
    if (m_pVideoToolBar->CreateStrip(this))
        m_pVideoToolBar->ShowWindow(SW_HIDE);
    return 0;
}

// Order matters here. The lists and the device panel come before the buttons, because one button
// row may take the device list as its parent, and everything is created before LayoutDialog, which
// moves the edit, the video control and many buttons without testing them for a window.
BOOL CAlarmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pAlarmDlg = this;
    // The rows are emptied before the list is attached to them, so the list starts with no
    // entries.
    m_state.m_Rows.Clear();
    m_AlarmList.SetModel(&m_state.m_Rows);
    CreateLists();
    CreateDevicePanel();
    m_ListMenuBar.CreateMenu();
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_ALARM_LIST_OK, TranslateText(QStringLiteral("AlarmOK")));
    // Detach hands the popup's handle to the menu bar. Without it, the local CMenu would destroy
    // the popup on leaving this function.
    m_ListMenuBar.AppendMenu(MF_POPUP, UINT_PTR(popup.Detach()), QStringLiteral("&File"));
    CreateButtons();
    m_VideoMenu.LoadMenu(IDR_ALARM_VIDEO_MENU);
    CreateTreeTypeMenu();
    m_VideoWnd.Create(QString(), WS_CHILD, CRect(288, 68, 1012, 611), this, IDC_ALARM_VIDEO);
    m_VideoWnd.Initialize(QString());
    m_VideoWnd.Dispid39(FALSE);
    m_VideoWnd.SetOwner(long(GetSafeHwnd()));  // the control raises its events to this window
    m_VideoWnd.SetDivision(4);
    for (int i = 0; i < 36; ++i)
        m_VideoWnd.ClearWindow(i);
    // Ticks once a second; OnTimer answers by refreshing the device summaries.
    SetTimer(kAlarmHostTimer, 1000);
    LoadDevicePanelMenus();
    LayoutDialog(1024, 768);
    ShowDevicePanels();
    return TRUE;
}

void CAlarmDlg::CreateLists()
{
    m_AlarmList.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED,
                       CRect(290, 660, 1010, 752), this, IDC_ALARM_LIST);
    m_AlarmList.SetExtendedStyle(m_AlarmList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_AlarmList.SetBkColor(CAlarmInfoListCtrl::kRowBack);
    m_AlarmList.SetTextBkColor(CAlarmInfoListCtrl::kRowBack);
    const struct {
        const char* key;
        int width;
    } columns[] = {{"NO.", 40}, {"flag", 40}, {"time", 140}, {"Status", 60}, {"Event Description", 420}};
    // The loop bound has to match the table above. The widths add up to 40 + 40 + 140 + 60 + 420 =
    // 700, within the 720 pixels the list is created with.
    for (int c = 0; c < 5; ++c)
        m_AlarmList.InsertColumn(c, TranslateText(QLatin1String(columns[c].key)), LVCFMT_CENTER, columns[c].width);
    SetHeaderOwnerDraw(m_AlarmList.GetHeaderCtrl());

    // The task and plan lists share one rectangle and are created without WS_VISIBLE, so neither
    // shows until its page is chosen. In each, the starting widths add up to 240 of the 256
    // pixels.
    m_TaskList.Create(WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(10, 120, 266, 430), this, IDC_ALARM_TASK_LIST);
    m_TaskList.InsertColumn(0, TranslateText(QStringLiteral("AlarmArea")), LVCFMT_CENTER, 140);
    m_TaskList.InsertColumn(1, TranslateText(QStringLiteral("Show")), LVCFMT_CENTER, 50);
    m_TaskList.InsertColumn(2, TranslateText(QStringLiteral("AlarmArm")), LVCFMT_CENTER, 50);
    m_PlanList.Create(WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(10, 120, 266, 430), this, IDC_ALARM_PLAN_LIST);
    m_PlanList.InsertColumn(0, TranslateText(QStringLiteral("ArmPlan")), LVCFMT_CENTER, 190);
    m_PlanList.InsertColumn(1, TranslateText(QStringLiteral("running")), LVCFMT_CENTER, 50);
    StyleConfigLists();
    FitColumnsToCaptions(m_TaskList, 0);
    FitColumnsToCaptions(m_PlanList, 0);
    m_DetailEdit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(12, 580, 262, 752), this,
                        IDC_ALARM_DETAIL);
    // The edit's first paint fills it before it asks for its colours: give it the dark ones now.
    if (m_DetailEdit.GetSafeHwnd()) {
        CClientDC dc(&m_DetailEdit);
        // OnCtlColor picks the colours by control id before it looks at the type, so the edit gets
        // the 27, 27, 27 background although CTLCOLOR_STATIC is passed.
        ApplyCtlColors(m_DetailEdit.GetQWidget(), &dc, OnCtlColor(&dc, &m_DetailEdit, CTLCOLOR_STATIC));
    }
}

void CAlarmDlg::CreateButtons()
{
    CClientDC dc(this);
    auto create = [&](int row) {
        const QString captionKey = AlarmButtonCaptionKey(row);
        const QString caption = captionKey.isEmpty() ? QString() : TranslateText(captionKey);
        // The switch row lives inside the device list when that list has a window, and so moves
        // and hides with it; the other rows belong to the dialog.
        CWnd* parent = row == kSwitchRow && m_DevInfoList.GetSafeHwnd() ? static_cast<CWnd*>(&m_DevInfoList)
                                                                         : static_cast<CWnd*>(this);
        CreateAlarmSkinButtons(row, parent, &dc, &m_Btn[std::size_t(row)], captionKey.isEmpty() ? nullptr : &caption,
                               RGB(255, 255, 255));
        CxSkinButton& button = m_Btn[std::size_t(row)];
        if (button.GetSafeHwnd() && !caption.isEmpty()) {
            CRect r;
            button.GetClientRect(&r);
            CFont& font = m_CaptionFonts[std::size_t(row)];
            // The button keeps a bare pointer to the font, so the font sits in a member array
            // rather than in a local. When no fitted font is made, the pointer is left as it was.
            if (FitAlarmCaptionFont(&dc, caption, r.Width(), &font))
                button.m_pCaptionFont = &font;
        }
        if (const QString tip = AlarmButtonTipKey(row); !tip.isEmpty())
            m_Btn[std::size_t(row)].SetToolTipText(TranslateText(tip));
    };
    // Row numbers double as indexes into m_Btn. Row 30 is not created here, and row 46 comes ahead
    // of 35 to 45.
    for (int row = 0; row <= 29; ++row)
        create(row);
    for (int row = 31; row <= 34; ++row)
        create(row);
    create(46);
    for (int row = 35; row <= 45; ++row)
        create(row);
    create(47);
    m_Btn[28].ShowWindow(SW_HIDE);
    m_Btn[39].ShowWindow(SW_HIDE);
    m_Btn[46].EnableWindow(FALSE);
    UpdateTabButtons();
}

// ---- showing and placing ----

void CAlarmDlg::ShowAlarmCentre()
{
    // A second request while the centre is shown does nothing, not even raise the window.
    if (m_state.m_bShown || !GetSafeHwnd())
        return;
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    CAppContext* context = PeekAppContext();
    CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr;
    // Stands in for the workspace position when there is no workspace window to measure.
    CRect workspaceRect(0, 0, 1024, 768);
    if (workspace && workspace->GetSafeHwnd())
        workspace->GetWindowRect(&workspaceRect);
    const CRect primary(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const CRect rc = AlarmCentrePlacement(MonitorRects(),
                                          app ? app->m_settings.AlarmCPage : 0,
                                          workspace && workspace->m_bFullScreen, primary, workspaceRect);
    // ResetView below builds the grid and refills the tree (unless the armed set changed):
    // the fills kept while the centre was hidden would only come first.
    m_DevListFill.Drop();
    // Noted before the fill is dropped, because the answer is needed after ResetView.
    const bool treeKept = m_DevTree.KeptFill().Pending();
    m_DevTree.KeptFill().Drop();
    // Raises the window without activating it, so the keyboard focus stays where the user was
    // working.
    SetWindowPos(&wndTop, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    m_state.m_bShown = true;
    m_bPlaced = TRUE;
    ResetView();
    // ResetView can leave the tree empty. The fill dropped above would then be lost, so it is made
    // up for here.
    if (treeKept && m_DevTree.GetCount() == 0)
        RefillDevTree();
}

// Brings the view up to date in dependency order: first the alarm rows, then the list and tabs
// drawn from them, then the device lists, and finally the layout and panel visibility.
void CAlarmDlg::ResetView()
{
    m_state.m_bShown = true;
    m_state.RefreshAlarmList(0);
    SyncList();
    UpdateTabButtons();
    // A changed armed set has rebuilt the panel already.
    if (!ReloadAlarmLists()) {
        // SendMessage returns after the handler has finished, so the device lists are refreshed
        // before they are reordered. A posted message would reverse that.
        if (GetSafeHwnd())
            SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
        ReorderDeviceList();
    }
    LayoutDialog(1024, 768);
    ShowPanels();
}

// Hides the window instead of destroying it: the base handler is not called, so the controls, the
// rows and the timers live on for the next showing.
void CAlarmDlg::OnClose()
{
    // The next showing starts from the device page of ordinary devices in tree order.
    m_state.m_bShown = false;
    m_bPlaced = FALSE;
    m_OrderMode = 0;
    m_LeftSection = 0;
    m_DevKindPage = 0;
    m_nInfoSize = kInfoSizeNormal;
    GetWindowRect(&m_rcLast);
    ShowWindow(SW_HIDE);
}

// Unlike OnClose, this keeps the sort order, the left page, the device page and the information
// size.
void CAlarmDlg::OnHideCentre()
{
    m_bMaximized = FALSE;
    GetWindowRect(&m_rcLast);
    m_state.m_bShown = false;
    ShowWindow(SW_HIDE);
}

void CAlarmDlg::OnCloseCentre()
{
    m_bMaximized = FALSE;
    // Posted rather than sent, so the button's command handler has returned before OnClose runs.
    PostMessage(WM_CLOSE, 0, 0);
}

// Toggles between the saved rectangle and the maximised one. In both branches m_bMaximized changes
// before LayoutDialog is called, because LayoutDialog consults it to decide whether m_rcFrame
// follows the new size.
void CAlarmDlg::OnMaximizeRestore()
{
    const std::vector<CRect> monitors = MonitorRects();
    const CRect primary(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    CRect now;
    GetWindowRect(&now);
    if (m_bMaximized) {
        m_bMaximized = FALSE;
        // An empty m_rcLast means no earlier position is known, so a restore rectangle is derived
        // from the maximise target instead.
        const CRect to = m_rcLast.IsRectEmpty() ? AlarmRestoreRect(AlarmMaximiseTarget(monitors, now, primary)) : m_rcLast;
        MoveWindow(&to, TRUE);
        LayoutDialog(to.Width(), to.Height());
    } else {
        m_bMaximized = TRUE;
        m_rcLast = now;
        const CRect to = AlarmMaximiseTarget(monitors, now, primary);
        // LayoutDialog leaves m_rcFrame alone while maximised, so it is set here, ahead of the
        // move whose repaint uses it.
        m_rcFrame = CRect(0, 0, to.Width(), to.Height());
        MoveWindow(&to, TRUE);
        LayoutDialog(to.Width(), to.Height());
    }
    // The layout has shown the left page; the panels and the information buttons follow it.
    ShowPanels();
    LayoutInfoButtons();
    Invalidate();
}

// ---- frame and layout ----

BOOL CAlarmDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased; OnPaint draws the frame itself, and a separate erase would
    // flicker.
    return TRUE;
}

void CAlarmDlg::OnPaint()
{
    CPaintDC dc(this);
    m_frame.Paint(&dc, m_bMaximized, m_rcFrame, dc.m_ps.rcPaint);
}

// Gives the window its outline. The two rectangles form a cross that leaves out a 10 by 10 square
// at each corner, and the corner bitmaps then add their own shape there. At 1024 by 768 the lower
// right piece goes to 894, 699. If a bitmap cannot be loaded or converted, its corner stays cut
// square.
void CAlarmDlg::SetWindowShape(int width, int height)
{
    CRgn shape;
    shape.CreateRectRgn(0, 10, width, height - 10);
    CRgn inner;
    inner.CreateRectRgn(10, 0, width - 10, height);
    shape.CombineRgn(&shape, &inner, RGN_OR);
    const struct {
        int piece, x, y;
    } corners[] = {{0, 0, 0}, {3, width - 130, 0}, {2, 0, height - 69}, {5, width - 130, height - 69}};
    for (const auto& c : corners) {
        CBitmap* bitmap = LoadAlarmSkinBitmap(c.piece);
        if (!bitmap)
            continue;
        std::unique_ptr<CRgn> region = BitmapToRegion(bitmap, RGB(255, 0, 255));
        if (!region)
            continue;
        region->OffsetRgn(c.x, c.y);
        shape.CombineRgn(&shape, region.get(), RGN_OR);
    }
    SetWindowRgn(&shape, TRUE);
}

// Places the controls for the given client size without resizing the window itself; callers do
// that. Despite its name, X is added to vertical positions and heights on the right side, and Y
// does the same for the detail area on the left.
void CAlarmDlg::LayoutDialog(int width, int height)
{
    if (!GetSafeHwnd())
        return;
    m_layoutSize = CSize(width, height);
    if (!m_bMaximized)
        m_rcFrame = CRect(0, 0, width, height);
    SetWindowShape(width, height);
    m_extra = AlarmExtraSize(width, height);
    const int X = m_extra.x;
    const int Y = m_extra.y;
    auto place = [this](UINT id, int x, int y, int w, int h) {
        if (CWnd* c = GetDlgItem(id))
            c->MoveWindow(x, y, w, h, TRUE);
    };
    place(IDC_ALARM_LIST_INFO, 24, 70, 171, 16);
    place(IDC_ALARM_DEVICE_INFO, 291, 70, 371, 16);
    place(IDC_ALARM_DETAIL_INFO, 24, height - Y - 209, 196, 16);
    // Y cancels out at the lower edge: the top is height - Y - 188 and the height Y + 172, so the
    // edit ends 16 pixels above the bottom. With height 768 and Y at 0 it runs from 580 to 752.
    m_DetailEdit.MoveWindow(12, height - Y - 188, 250, Y + 172, TRUE);
    if (m_DevInfoList.GetSafeHwnd())
        m_DevInfoList.MoveWindow(290, 91, width - 304, X + 513, TRUE);
    m_Btn[0].MoveWindow(width - 182, 2, 57, 21, TRUE);
    m_Btn[1].MoveWindow(width - 125, 2, 56, 21, TRUE);
    m_Btn[2].MoveWindow(width - 69, 2, 57, 21, TRUE);
    m_VideoWnd.MoveWindow(288, 68, width - 300, X + 543, TRUE);
    // Centres the 358 wide strip under the video, which is width - 300 wide: at 1024 the offset is
    // (1024 - 658) / 2 = 183, giving x = 471. Its lower edge, X + 563 + 48, meets the video's at
    // 68 + X + 543.
    if (m_pVideoToolBar && m_pVideoToolBar->GetSafeHwnd())
        m_pVideoToolBar->MoveWindow(288 + (width - 658) / 2, X + 563, 358, 48, TRUE);
    LayoutInfoPanel();
    ShowLeftPage();
    PlaceInfoPanelButtons(width);
}

// Arranges the alarm list for the current information size using the stored layout size, so
// OnInfoSize can call it without a full layout. Both size bars are hidden first, and then the one
// leading to the other size is shown if it exists.
void CAlarmDlg::LayoutInfoPanel()
{
    const int w = m_layoutSize.cx;
    const int h = m_layoutSize.cy;
    const int X = m_extra.x;
    auto show = [](CWnd* wnd, bool on) {
        if (wnd && wnd->GetSafeHwnd())
            wnd->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    CxSkinButton* normalBar = SkinButtonOf(ID_ALARM_INFO_NORMAL);
    CxSkinButton* largeBar = SkinButtonOf(ID_ALARM_INFO_LARGE);
    show(normalBar, false);
    show(largeBar, false);
    // The list, its tabs and its confirmation buttons: below the panels, or in their place.
    const bool large = m_nInfoSize == kInfoSizeLarge;
    const int listTop = large ? 99 : X + 659;
    const int tabTop = large ? 80 : X + 640;
    const int okTop = large ? 71 : X + 631;
    // The list ends 16 pixels above the bottom in either size. With h at 768 and X at 0 it is 93
    // pixels high below the panels, and 653 in the large size.
    m_AlarmList.MoveWindow(290, listTop, w - 304, h - 16 - listTop, TRUE);
    // Tabs are 59 wide and follow each other closely, except that the last starts at 701 rather
    // than 700; hence a table and not a formula. They are button rows 18 to 25.
    static const int tabX[8] = {287, 346, 405, 464, 523, 582, 641, 701};
    for (int i = 0; i < 8; ++i)
        m_Btn[std::size_t(18 + i)].MoveWindow(tabX[i], tabTop, 59, 19, TRUE);
    m_Btn[26].MoveWindow(w - 159, okTop, 74, 28, TRUE);
    m_Btn[27].MoveWindow(w - 85, okTop, 74, 28, TRUE);
    // The large list takes the place of the video and device panels, so these are hidden. The
    // normal branch does not show them again; OnInfoSize calls ShowPanels for that.
    if (large) {
        show(&m_VideoWnd, false);
        for (UINT id : {ID_ALARM_SHOW_LINKAGE_VIDEO, ID_ALARM_HIDE_LINKAGE_VIDEO, ID_INFO_VIEW_ON, ID_INFO_VIEW_OFF})
            show(SkinButtonOf(id), false);
        show(GetDlgItem(IDC_ALARM_DEVICE_INFO), false);
        show(&m_DevInfoList, false);
        ShowInfoPanel(FALSE);
        if (m_pVideoToolBar && m_pVideoToolBar->GetSafeHwnd())
            m_pVideoToolBar->ShowWindow(SW_HIDE);
        if (normalBar) {
            normalBar->MoveWindow(284, 63, w - 291, 9, TRUE);
            normalBar->ShowWindow(SW_SHOW);
        }
        return;
    }
    if (largeBar) {
        largeBar->MoveWindow(284, X + 621, w - 291, 9, TRUE);
        largeBar->ShowWindow(SW_SHOW);
    }
}

void CAlarmDlg::OnInfoSize(int size)
{
    if (size == m_nInfoSize)
        return;
    m_nInfoSize = size;
    LayoutInfoPanel();
    ShowPanels();
    LayoutInfoButtons();
}

// Shows either the video or the device list, which share the same area. The strip is hidden with
// the video but not shown with it, since PreTranslateMessage brings it up when the mouse gets
// near.
void CAlarmDlg::ShowVideoPanel(bool show)
{
    m_VideoWnd.ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (m_DevInfoList.GetSafeHwnd())
        m_DevInfoList.ShowWindow(show ? SW_HIDE : SW_SHOW);
    if (!show && m_pVideoToolBar && m_pVideoToolBar->GetSafeHwnd())
        m_pVideoToolBar->ShowWindow(SW_HIDE);
    ShowDevicePanels();
    if (!show)
        LayoutInfoButtons();
}

void CAlarmDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The window has no caption, so a press on its own surface is passed on as a caption press and
    // lets the user drag it. A maximised window stays put.
    if (!m_bMaximized)
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

void CAlarmDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // Limits the toggle to the top 30 pixel rows, ending 400 pixels before the right edge: at a
    // width of 1024, x has to be below 624.
    if (point.y < 30 && point.x < client.right - 400)
        OnMaximizeRestore();
    CDialog::OnLButtonDblClk(nFlags, point);
}

HBRUSH CAlarmDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!pDC || !pWnd)
        return brush;
    const int id = pWnd->GetDlgCtrlID();
    // Tested before the static case on purpose: a read-only edit also asks for its colours as
    // CTLCOLOR_STATIC and would otherwise get the lighter panel shade. The brush and the text
    // background use matching pairs in each branch.
    if (id == int(IDC_ALARM_DETAIL) || id == int(IDC_ALARM_DEVICE_INFO)) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        pDC->SetBkColor(RGB(27, 27, 27));
        return m_hBrushDark.GetHandle();
    }
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        pDC->SetBkColor(RGB(52, 52, 52));
        return m_hBrushPanel.GetHandle();
    }
    return brush;
}

// Sees messages for the child controls before they are dispatched, which is why key filtering and
// the hover test are here and not in the dialog's own mouse and key handlers.
BOOL CAlarmDlg::PreTranslateMessage(MSG* pMsg)
{
    OnSwitchMouse(pMsg);
    if (pMsg->message == WM_KEYDOWN) {
        // Enter is swallowed, because the dialog's default handling would turn it into an OK
        // command. Escape is kept from becoming a cancel in the same way and just leaves the
        // maximised state.
        if (pMsg->wParam == VK_RETURN)
            return TRUE;
        // Keeps the arrow keys from moving the selection in these three lists; other controls
        // still receive them.
        if ((pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN) &&
            (pMsg->hwnd == m_AlarmList.GetSafeHwnd() || pMsg->hwnd == m_TaskList.GetSafeHwnd() ||
             pMsg->hwnd == m_PlanList.GetSafeHwnd()))
            return TRUE;
        if (pMsg->wParam == VK_ESCAPE) {
            if (m_bMaximized)
                OnMaximizeRestore();
            return TRUE;
        }
    }
    if (pMsg->message == WM_MOUSEMOVE && m_VideoWnd.GetSafeHwnd() && m_VideoWnd.IsWindowVisible() && m_pVideoToolBar &&
        m_pVideoToolBar->GetSafeHwnd()) {
        CRect video, strip;
        m_VideoWnd.GetWindowRect(&video);
        m_pVideoToolBar->GetWindowRect(&strip);
        CPoint cursor;
        GetCursorPos(&cursor);
        // The hot zone is a band along the video's lower edge, as high as the strip: 48 pixels
        // after a layout. The cursor and both rectangles are in screen coordinates, so they
        // compare directly whichever child got the message.
        const CRect hot(video.left, video.bottom - strip.Height(), video.right, video.bottom);
        // The strip is created before the video control, so it is raised above it to be seen.
        if (hot.PtInRect(cursor))
            m_pVideoToolBar->SetWindowPos(&wndTop, 0, 0, 0, 0,
                                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        else
            m_pVideoToolBar->ShowWindow(SW_HIDE);
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CAlarmDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kAlarmWheelTimer)
        OnWheelTimer();
    if (nIDEvent == kAlarmHostTimer)
        RefreshDeviceSummaries();
    if (nIDEvent == kAlarmBlinkTimer)
        BlinkAlarmIcons();
    // Each tick performs one step of the sender, and the timer stops itself when Step reports that
    // nothing is left. The test order keeps other timers from advancing it.
    if (nIDEvent == kAlarmGridSendTimer && !m_GridSender.Step())
        KillTimer(kAlarmGridSendTimer);
    CDialog::OnTimer(nIDEvent);
}

// Passes an alarm setup command to the bottom tool bar, provided that bar exists and the user is
// allowed the command. The ids are listed here and in OnCommand; one added only there would be
// dropped silently by the default case.
void CAlarmDlg::ForwardToToolBar(UINT id)
{
    CAppContext* context = PeekAppContext();
    CBottomToolDlg* bar = context ? context->m_windows.pBottomToolDlg : nullptr;
    if (!bar || !Allowed(int(id)))
        return;
    switch (id) {
    case 1101: bar->OnAlarmTask(); break;
    case 1102: bar->OnAlarmPlan(); break;
    case 1103: bar->OnAlarmRelate(); break;
    case 1104: bar->OnAlarmGlobal(); break;
    case 1105: bar->OnAlarmStopAll(); break;
    default: break;
    }
}

// ---- the user's alarm settings files ----

namespace {

const char* const kAlarmFileFilter = "Alarm Files (*.orvaalarm) | *.orvaalarm|All Files(*.*)|*.*|";

}  // namespace

// Returns true when both the folder and the name are non-empty, so callers need no checks of their
// own. Without an engine the outputs are left untouched.
bool CAlarmDlg::AlarmSettingsPlace(QString* folder, QString* settingsName) const
{
    CAppContext* context = PeekAppContext();
    CAlarmEngine* engine = context ? context->AlarmEngine() : nullptr;
    if (!engine)
        return false;
    *folder = engine->AlarmFolder();
    *settingsName = engine->AlarmConfigName();
    return !folder->isEmpty() && !settingsName->isEmpty();
}

void CAlarmDlg::ShowSettingsMessage(const char* key)
{
    MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")),
               MB_OK | MB_ICONEXCLAMATION);
}

// The permission and the settings location are checked before the file dialog opens, so a user who
// may not import is never asked for a file.
void CAlarmDlg::ImportAlarmFile()
{
    QString folder, name;
    if (!Allowed(int(ID_ALARM_IMPORT)) || !AlarmSettingsPlace(&folder, &name))
        return;
    CFileDialog dialog(TRUE, QStringLiteral("orvaalarm"), QString(),
                       OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, QLatin1String(kAlarmFileFilter), this);
    dialog.m_ofn.lpstrInitialDir = GetAppDirectory();
    if (dialog.DoModal() != IDOK || dialog.GetPathName().isEmpty())
        return;
    const AlarmImportResult result = ImportAlarmSettingsFile(dialog.GetPathName(), folder, name);
    // A container's four files go again on the engine's 1550 (DeleteAlarmConfigFiles).
    const auto post = [&] {
        for (int code : result.engineCommands)
            PostEngineCommand(code, 0, 0);
    };
    // The message box blocks until it is dismissed, so this flag decides whether the engine
    // commands are posted before the user reads the result or after closing it. Either way they
    // are posted once.
    if (result.commandsBeforeMessage)
        post();
    ShowSettingsMessage(result.message);
    if (!result.commandsBeforeMessage)
        post();
}

void CAlarmDlg::ExportAlarmFile()
{
    QString folder, name;
    if (!Allowed(int(ID_ALARM_EXPORT)) || !AlarmSettingsPlace(&folder, &name))
        return;
    CFileDialog dialog(FALSE, QStringLiteral("orvaalarm"), QString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, QLatin1String(kAlarmFileFilter),
                       this);
    dialog.m_ofn.lpstrInitialDir = GetAppDirectory();
    if (dialog.DoModal() != IDOK || dialog.GetPathName().isEmpty())
        return;
    // The export returns the key of the message to show, so success and failure are reported by
    // the same call.
    ShowSettingsMessage(ExportAlarmSettingsFile(dialog.GetPathName(), folder, name));
}

void CAlarmDlg::DeleteAlarmConfigFiles()
{
    QString folder, name;
    // The leading :: selects the free function; inside the class the method of the same name would
    // hide it.
    if (AlarmSettingsPlace(&folder, &name))
        ::DeleteAlarmConfigFiles(folder, name);
}

// Offers the command to the handlers in turn, and the first that takes it ends the search: device
// panel, video, alarm tabs, fixed ids, tree types, information panel. What is left goes to the
// base class.
BOOL CAlarmDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (OnDevicePanelCommand(id) || OnVideoCommand(id))
        return TRUE;
    if (AlarmTabOfCommand(int(id)) >= 0) {
        // The list and tabs are redrawn only if the state reports that the click had an effect;
        // the command counts as handled in both cases.
        if (m_state.OnAlarmFilterTab(int(id))) {
            SyncList();
            UpdateTabButtons();
        }
        return TRUE;
    }
    switch (id) {
    case ID_ALARM_HIDE: OnHideCentre(); return TRUE;
    case ID_ALARM_MAXIMISE: OnMaximizeRestore(); return TRUE;
    case ID_ALARM_CLOSE: OnCloseCentre(); return TRUE;
    case ID_ALARM_OK:
    case ID_ALARM_LIST_OK: OnAlarmConfirm(); return TRUE;
    case ID_ALARM_ALL_OK: OnConfirmAllAlarms(); return TRUE;
    case 1101:
    case 1102:
    case 1103:
    case 1104:
    case 1105: ForwardToToolBar(id); return TRUE;
    case ID_ALARM_IMPORT: ImportAlarmFile(); return TRUE;
    case ID_ALARM_EXPORT: ExportAlarmFile(); return TRUE;
    case ID_ALARM_SAVE_TO_CONFIG:
        if (Allowed(int(id)))
            OnSaveToConfig();
        // A refused save still counts as handled, so the command does not travel on to the later
        // handlers.
        return TRUE;
    case ID_ALARM_BAR_DEVICES:
    case ID_ALARM_BAR_DEVICES_ALT:
    case ID_ALARM_BAR_TASKS:
    // The page number is the distance from the first id, so these ids have to stay consecutive and
    // in page order.
    case ID_ALARM_BAR_PLANS: OnPanelPage(int(id - ID_ALARM_BAR_DEVICES)); return TRUE;
    case ID_ALARM_PAGE_TOGGLE: OnRefreshPanels(); return TRUE;
    case ID_ALARM_INFO_NORMAL: OnInfoSize(kInfoSizeNormal); return TRUE;
    case ID_ALARM_INFO_LARGE: OnInfoSize(kInfoSizeLarge); return TRUE;
    case IDC_RELATE_UP: SelectLinkageAlarm(true); return TRUE;
    case IDC_RELATE_DOWN: SelectLinkageAlarm(false); return TRUE;
    case IDC_RELATE_TALK: StartLinkageTalk(); return TRUE;
    case IDC_RELATE_MAIN: SendLinkageVideosToGrid(); return TRUE;
    case IDC_RELATE_CONFIRM: ConfirmLinkageAlarm(); return TRUE;
    case ID_ALARM_SHOW_LINKAGE_VIDEO: OnShowLinkageVideo(true); return TRUE;
    case ID_ALARM_HIDE_LINKAGE_VIDEO: OnShowLinkageVideo(false); return TRUE;
    default: break;
    }
    if (id >= ID_TREE_TYPE_VIDEO_LOSS && id <= ID_TREE_TYPE_BYPASS) {
        OnAlarmTypeCommand(id);
        return TRUE;
    }
    if (OnInfoPanelCommand(id))
        return TRUE;
    // Ids from 3000 to 3032 that nobody above has taken are absorbed without action and do not
    // reach the base class.
    if (id >= 3000 && id <= 3032)
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}
