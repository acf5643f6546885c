// The workspace itself: construction, its children, the side-panel layout, maximise and
// restore, the menus' translation and the routing of its commands.
#include "live/ManageDlg.h"

#include "alarm/AlarmVideoWndDlg.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/BottomToolDlg.h"
#include "core/ConfigDlg.h"
#include "core/InitLanguage.h"
#include "core/MainFrm.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/DevStateShowDlg.h"
#include "live/ManageResources.h"
#include "live/ManageSkin.h"
#include "live/MenuDlg.h"
#include "live/PTZControlDlg.h"
#include "live/RemoteDlg.h"
#include "live/RightToolDlg.h"
#include "live/ScreenDlg.h"
#include "live/WindowToolBarDlg.h"
#include "platform/win/DC.h"
#include "platform/win/File.h"
#include "platform/win/Paths.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "platform/win/WinApp.h"
#include "tree/DeviceTreeDlg.h"

namespace {

constexpr UINT WM_MANAGE_0533 = 0x533;

COrvaZevirEvaradaApp* App() { return GetOrvaApp(); }

}  // namespace

// The comma expression registers the resources before the base constructor receives the template
// id; the constructor body would be too late for that.
CManageDlg::CManageDlg(CWnd* pParent) : CDialog((RegisterManageResources(), IDD_MANAGE_DLG), pParent)
{
    // The primary screen's size stands in until ToggleMaximize works out the rectangle of the
    // right monitor.
    m_rcMaximized = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

CManageDlg::~CManageDlg()
{
    // The context entry is cleared only while it still names this object, so a workspace
    // registered later keeps its entry.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pManageDlg == this)
        context->m_windows.pManageDlg = nullptr;
    DetachResultNotices();
    ClearTvWallList();   // the screen buttons go while their picture windows still stand
    // Both bars are declared near the top of the class and would otherwise be destroyed almost
    // last. Resetting them here ends them while the grid, the menus and the panels still exist.
    m_pRightToolDlg.reset();
    m_pBottomToolDlg.reset();
}

// Data exchange can run many times in a dialog's life, so the handle check keeps the grid from
// being created twice. The base class's OnInitDialog runs the first exchange, which is why
// OnInitDialog can use the grid right after that call.
void CManageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The grid is control 1001; the workspace makes it on the first exchange.
    if (!m_videoWnd.GetSafeHwnd())
        m_videoWnd.Create(QString(), WS_CHILD | WS_VISIBLE, GridRect(kWorkspaceWidth, kWorkspaceHeight), this,
                          IDC_VIDEOWINDOW);
}

int CManageDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes the window creation fail, so no bars or menus are built for a window that
    // does not come up.
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    CreateToolBars();
    SetSplashStep(4);
    // Both menus must be loaded before OnInitDialog translates them; the translation methods
    // return quietly when there is no sub-menu.
    m_windowMenu.LoadMenu(IDR_VW_RIGHTMENU);
    m_divisionMenu.LoadMenu(IDR_SCREEN_DIVISION);
    CreatePopups();
    return 0;
}

// Brings the workspace up in a fixed order: registration in the context, grid, panels, buttons,
// first division, menu texts, window limit. The buttons must exist before the calls at the end
// that grey and place them.
BOOL CManageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Registered before the panels are created, so code that runs during their creation can
    // already find the workspace through the context.
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pManageDlg = this;
    m_videoWnd.Initialize(QString());
    CreatePanels();
    CreateFrameButtons();

    COrvaZevirEvaradaApp* app = App();
    const int start = app ? app->m_settings.StartScreen.toInt() : 4;
    ApplyDivision(start, TRUE);
    // Current and previous division start out equal, so a return to the previous one before any
    // change leads back to the start division.
    m_nDivision = m_nPrevDivision = start;
    TranslateWindowMenu();
    TranslateDivisionMenu();

    // Without an application object the limit is worked out from "36". A result of 0 or less means
    // no limit: the control keeps its own maximum and no division button is greyed.
    const int limit = MaxWindowLimit(app ? app->m_strMaxScreen : QStringLiteral("36"));
    if (limit > 0)
        m_videoWnd.SetMaxWindowCount(limit);
    m_videoWnd.SetOwner(long(GetSafeHwnd()));
    AttachResultNotices();
    m_nSelWindow = int(m_videoWnd.GetSelectedWindow());
    // The CPU figure is sampled by the application object's sampler (the timer below).
    SetTimer(kManageTimer, 1000);

    // The round trip through the ANSI code page leaves only characters that page can hold, so the
    // folder created and the path kept for vms.xml are the same in 8-bit form.
    const QString vms = AnsiToWide(WideToAnsi(GetAppDirectory() + QStringLiteral("vms")));
    if (GetFileAttributes(vms) == INVALID_FILE_ATTRIBUTES)
        CreateDirectory(vms);
    m_strVmsXmlPath = vms + QStringLiteral("/vms.xml");
    DisableDivisionButtonsAbove(limit);
    PlaceFrameButtons(kWorkspaceWidth, kWorkspaceHeight);
    return TRUE;
}

void CManageDlg::OnDestroy()
{
    // The timer belongs to the window handle, so it is stopped before the base class handles the
    // destruction.
    KillTimer(kManageTimer);
    CDialog::OnDestroy();
}

// Creates the skinned buttons from the rows of the skin table. The row number is the only link
// between a button and its row, so a row inserted into the table means renumbering the calls here.
void CManageDlg::CreateFrameButtons()
{
    CClientDC dc(this);
    SkinRowTable& table = ManageSkinTable();
    const COLORREF white = RGB(255, 255, 255);
    // A null caption gives a button without text, and a null tip one without a tooltip. Captions
    // and tips are language keys and are translated here once, at creation.
    const auto button = [&](int row, CxSkinButton& b, const char* caption, const char* tip) {
        const QString text = caption ? TranslateText(QLatin1String(caption)) : QString();
        CreateSkinButtonFromRow(table, row, this, &dc, &b, caption ? &text : nullptr, white);
        if (tip)
            b.SetToolTipText(TranslateText(QLatin1String(tip)));
    };
    button(0, m_btnMinimize, nullptr, nullptr);
    button(1, m_btnMaximize, nullptr, nullptr);
    button(2, m_btnQuit, nullptr, nullptr);
    button(3, m_btnTabs[0], LANG_KEY("ChannelList"), nullptr);
    button(4, m_btnTabs[1], LANG_KEY("PTZControl"), nullptr);
    button(5, m_btnTabs[2], LANG_KEY("MonitorProject"), nullptr);
    button(6, m_btnTabs[3], LANG_KEY("Setting"), nullptr);
    button(7, m_btnPages[0], LANG_KEY("AlarmConfigS"), nullptr);
    button(8, m_btnPages[1], LANG_KEY("PlaybackS"), nullptr);
    button(9, m_btnPages[2], LANG_KEY("ElectricMapS"), nullptr);
    button(10, m_btnPages[3], LANG_KEY("DevStateS"), nullptr);
    button(11, m_btnPages[4], LANG_KEY("TvWallS"), nullptr);
    // The TV wall page button starts greyed, after its creation, because there is no window to
    // disable before that.
    m_btnPages[4].EnableWindow(FALSE);
    button(12, m_btnAlarmOn, nullptr, nullptr);
    button(13, m_btnAlarmOff, nullptr, nullptr);
    static const char* const tips[13] = {
        LANG_KEY("FirstScreen"),    LANG_KEY("OneScreen"),       LANG_KEY("FourScreen"),   LANG_KEY("SixScreen"),
        LANG_KEY("EightScreen"),    LANG_KEY("NineScreen"),      LANG_KEY("TenScreen"),    LANG_KEY("ThirteenScreen"),
        LANG_KEY("SixteenScreen"),  LANG_KEY("TwentyScreen"),    LANG_KEY("TwentyFiveScreen"),
        LANG_KEY("ThirtySixScreen"), LANG_KEY("FullScreen")};
    // The thirteen division buttons take rows 14 to 26, so the next free row is 27, used for close
    // all. The order of `tips` must match the order of m_btnDivisions.
    for (int k = 0; k < 13; ++k)
        button(14 + k, m_btnDivisions[k], nullptr, tips[k]);
    button(27, m_btnCloseAll, nullptr, LANG_KEY("CloseAllWindow"));
    button(28, m_btnTabs[4], LANG_KEY("UserDefined"), nullptr);
    button(29, m_btnTabs[5], LANG_KEY("DevRunning"), nullptr);
    button(30, m_btnLastRelate, nullptr, LANG_KEY("LastRelate"));
    // Hidden until LayoutPanels shows it as the content of side panel 4.
    m_btnLastRelate.ShowWindow(SW_HIDE);
}

void CManageDlg::DisableDivisionButtonsAbove(int limit)
{
    if (limit <= 0)
        return;
    // Entry k of the table belongs to button k + 1, because button 0 is FirstScreen and has no
    // entry. Entry 10 is thus button 11, ThirtySixScreen, and FullScreen at 12 is never greyed
    // here. Buttons are only disabled, so a later call with a higher limit would not bring one
    // back.
    for (int k = 0; k < 11; ++k)
        if (!DivisionAllowed(kDivisionTable[std::size_t(k)], limit))
            m_btnDivisions[k + 1].EnableWindow(FALSE);
}

// The range checks turn an id into an array index, so the ids of each group must be consecutive
// and in array order. With FirstScreen at 4995, id 4997 gives m_btnDivisions[2], the FourScreen
// button.
CxSkinButton* CManageDlg::FrameButton(int id)
{
    switch (id) {
    case IDC_ALARM_LIGHT_ON: return &m_btnAlarmOn;
    case IDC_ALARM_LIGHT_OFF: return &m_btnAlarmOff;
    case IDC_FRAME_MINIMIZE: return &m_btnMinimize;
    case IDC_FRAME_MAXIMIZE: return &m_btnMaximize;
    case IDC_FRAME_QUIT: return &m_btnQuit;
    case IDC_CLOSE_ALL_WINDOW: return &m_btnCloseAll;
    case IDC_LAST_RELATE: return &m_btnLastRelate;
    default: break;
    }
    if (id >= IDC_PAGE_ALARM_CONFIG && id <= IDC_PAGE_TV_WALL)
        return &m_btnPages[id - IDC_PAGE_ALARM_CONFIG];
    if (id >= IDC_FIRST_SCREEN && id <= IDC_FULL_SCREEN)
        return &m_btnDivisions[id - IDC_FIRST_SCREEN];
    if (id >= IDC_TAB_CHANNEL_LIST && id <= IDC_TAB_DEV_RUNNING)
        return &m_btnTabs[id - IDC_TAB_CHANNEL_LIST];
    return nullptr;
}

// Works out the window menu's state afresh at each opening: grey first, then enable what the
// selected window allows. It touches m_windowMenu whichever pop-up is opening.
void CManageDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CDialog::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    CMenu* menu = m_windowMenu.GetSubMenu(0);
    if (!menu)
        return;
    const int count = menu->GetMenuItemCount();
    // Position 0 is the title and the last three positions are left alone: with 13 items this
    // greys positions 1 to 9.
    for (int pos = 1; pos <= count - 4; ++pos)
        menu->EnableMenuItem(UINT(pos), MF_BYPOSITION | MF_GRAYED);
    const HWND selected = HWND(m_videoWnd.GetWindowHwnd(m_videoWnd.GetSelectedWindow()));
    const bool video = WindowHasVideo(selected) != 0;
    const int mask = GetWindowStreamMask(selected);
    menu->EnableMenuItem(ID_VW_CLOSE_ALL, MF_BYCOMMAND | MF_ENABLED);
    if (video) {
        for (UINT id : {ID_VW_CLOSE_WINDOW, ID_VW_CATCH_PIC, ID_VW_COLOR, ID_VW_SAVE_TO_TASK, ID_VW_AUDIO, ID_VW_RECORD})
            menu->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
    }
    // Must come after the loop above, which has just enabled the same item; a window whose mask is
    // exactly 4 cannot be closed from the menu even though it shows video.
    if (mask == 4)
        menu->EnableMenuItem(ID_VW_CLOSE_WINDOW, MF_BYCOMMAND | MF_GRAYED);
    // The talk and record items are settled last, so their own rules are applied on top of the
    // general enabling above.
    UpdateTalkMenuItem(video);
    UpdateRecordMenuItem(selected);
}

LRESULT CManageDlg::OnRefreshDeviceLists(WPARAM, LPARAM)
{
    RemarkTvWallChannels();
    return 0;
}

void CManageDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The base class gets the double click in either case, also after the workspace has changed
    // size.
    if (InTitleStrip(point))
        ToggleMaximize();
    CDialog::OnLButtonDblClk(nFlags, point);
}

BOOL CManageDlg::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased so that it is not filled before each paint, which would
    // flicker. OnPaint therefore has to cover everything the child windows leave open.
    return TRUE;
}

LRESULT CManageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_REFRESH_DEVICE_LISTS: return OnRefreshDeviceLists(wParam, lParam);
    case WM_MANAGE_0533: return 1;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

// Routes commands by id alone: the notification code in the high word is ignored, so a menu item
// and a button with one id act alike. Id ranges are tested first, then single ids; TRUE means
// handled, and what is left goes to the base class.
BOOL CManageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id >= ID_SPLIT_FIRST && id <= ID_SPLIT_LAST) {
        OnSplitCommand(id);
        return TRUE;
    }
    if (id >= UINT(IDC_FIRST_SCREEN) && id <= UINT(IDC_FULL_SCREEN)) {
        OnScreenMenuCommand(id);
        return TRUE;
    }
    if (id >= UINT(IDC_TAB_CHANNEL_LIST) && id <= UINT(IDC_TAB_DEV_RUNNING)) {
        const int panel = int(id) - IDC_TAB_CHANNEL_LIST;
        // A click on the tab that is already active changes nothing and does not lay the panels
        // out again.
        if (panel != m_nActivePanel) {
            m_nActivePanel = panel;
            LayoutPanels();
        }
        return TRUE;
    }
    // These ids are swallowed on purpose of the range test, so they do not reach the base class.
    if (id >= ID_IGNORED_FIRST && id <= ID_IGNORED_LAST)
        return TRUE;
    switch (id) {
    case ID_VW_CLOSE_WINDOW: OnCloseWindow(); return TRUE;
    case ID_VW_CLOSE_CHANNEL: OnCloseChannel(); return TRUE;
    case ID_VW_CLOSE_ALL:
    case UINT(IDC_CLOSE_ALL_WINDOW): OnCloseAllWindow(); return TRUE;
    case ID_VW_CATCH_PIC: OnCatchPic(); return TRUE;
    case ID_VW_COLOR: OnColor(); return TRUE;
    case ID_VW_AUDIO: OnAudio(); return TRUE;
    case ID_VW_RECORD: OnRecord(); return TRUE;
    case ID_VW_VOICE_TALK: OnStartVoiceTalk(); return TRUE;
    case ID_VW_SAVE_TO_TASK: OnSaveToTask(); return TRUE;
    case ID_VW_3D_POSITION: Toggle3DPositioning(m_nSelWindow); return TRUE;
    case UINT(IDC_FRAME_MAXIMIZE): ToggleMaximize(); return TRUE;
    case UINT(IDC_FRAME_MINIMIZE):
        if (CWnd* main = AfxGetMainWnd())
            main->ShowWindow(SW_SHOWMINIMIZED);
        return TRUE;
    case UINT(IDC_LAST_RELATE): PostLastAlarmEvent(); return TRUE;
    case UINT(IDC_PAGE_DEV_STATE):
    case ID_BAR_DEV_STATE:
        if (m_pRightToolDlg)
            m_pRightToolDlg->ShowDeviceState();
        return TRUE;
    case UINT(IDC_PAGE_TV_WALL):
    case ID_BAR_TV_WALL:
        if (m_pRightToolDlg)
            m_pRightToolDlg->ShowTvWallConfig();
        return TRUE;
    case UINT(IDC_ALARM_LIGHT_ON):
    case UINT(IDC_ALARM_LIGHT_OFF): {
        const COrvaZevirEvaradaApp* app = App();
        // Either lamp opens the alarm centre, in admin mode or with the alarm window right.
        // Without them the click counts as handled but does nothing.
        if (app && (app->m_bAdminMode || app->m_rights.Has(RightAlarmWindow)))
            ShowAlarmCentre();
        return TRUE;
    }
    case ID_BAR_DEVICE_TREE: ShowDeviceTreePanel(); return TRUE;
    case ID_STRIP_1053:
    case ID_STRIP_1054:
        // Passed on with its parameters unchanged, so the right tool strip sees the command as if
        // it had been sent there directly.
        if (m_pRightToolDlg && m_pRightToolDlg->GetSafeHwnd())
            m_pRightToolDlg->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    case UINT(IDC_FRAME_QUIT):
    case UINT(IDC_PAGE_ALARM_CONFIG):
    case UINT(IDC_PAGE_PLAYBACK):
    case UINT(IDC_PAGE_EMAP):
    case ID_BAR_QUIT:
    case ID_BAR_MENU:
    case ID_BAR_ALARM:
    case ID_BAR_PLAYBACK:
    case ID_BAR_EMAP:
    // Frame buttons and bar buttons share this path; the id goes along so that BarCommand can tell
    // them apart.
    case ID_BAR_OTHERS: BarCommand(id); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Reads m_rcMaximized only while the maximised flag is set, so whoever sets the flag must also set
// the rectangle before the next layout.
CSize CManageDlg::WorkspaceSize() const
{
    if (m_bMaximized)
        return CSize(m_rcMaximized.Width(), m_rcMaximized.Height());
    return CSize(kWorkspaceWidth, kWorkspaceHeight);
}

void CManageDlg::PlacePanelWindow(CWnd* panel, const CRect& rect)
{
    if (!panel || !panel->GetSafeHwnd())
        return;
    panel->MoveWindow(&rect, TRUE);
    panel->ShowWindow(SW_SHOW);
}

void CManageDlg::HideSidePanels(bool includeLastRelate)
{
    // Panels that are not built are null and skipped, as are those without a window.
    for (CWnd* panel : {static_cast<CWnd*>(m_deviceTreeDlg.get()), static_cast<CWnd*>(m_ptzDlg.get()),
                        static_cast<CWnd*>(m_monitorDlg.get()), static_cast<CWnd*>(m_configDlg.get()),
                        static_cast<CWnd*>(m_devStateDlg.get())})
        if (panel && panel->GetSafeHwnd())
            panel->ShowWindow(SW_HIDE);
    if (includeLastRelate && m_btnLastRelate.GetSafeHwnd())
        m_btnLastRelate.ShowWindow(SW_HIDE);
}

// Moves the side tabs, hides every panel, then prepares and shows the active one. Preparing comes
// before placing, so a panel is made ready before it appears.
void CManageDlg::LayoutPanels()
{
    const CSize size = WorkspaceSize();
    const PanelLayout layout = ComputePanelLayout(m_nActivePanel, size.cx, size.cy);
    // An empty rectangle means the layout has no place for that tab, which then stays where it
    // was.
    for (int t = 0; t < kSidePanels; ++t)
        if (!layout.tabs[std::size_t(t)].IsRectEmpty() && m_btnTabs[t].GetSafeHwnd())
            m_btnTabs[t].MoveWindow(&layout.tabs[std::size_t(t)], TRUE);
    // With no active panel only the tabs move; whatever panel is showing is left as it is.
    if (layout.panel < 0)
        return;
    // Panel 4 has no window of its own but the LastRelate button, so the button is spared only
    // when that panel is about to be shown.
    HideSidePanels(layout.panel != 4);
    // The height gained over the normal workspace: on a monitor 1080 high it is 1080 - 768 = 312,
    // and 0 when not maximised. The monitor panel takes its whole height instead.
    const int extra = size.cy - kWorkspaceHeight;
    switch (layout.panel) {
    case 0:
        PrepareTreePane(extra);
        PlacePanelWindow(m_deviceTreeDlg.get(), layout.panelRect);
        break;
    case 1:
        SendToBottomTool(WM_SHOW_PTZ_PAGE);
        PreparePtzPanel();
        PlacePanelWindow(m_ptzDlg.get(), layout.panelRect);
        break;
    case 2:
        PrepareMonitorPanel(layout.panelRect.Height());
        PlacePanelWindow(m_monitorDlg.get(), layout.panelRect);
        break;
    case 3:
        PrepareConfigPanel(extra);
        PlacePanelWindow(m_configDlg.get(), layout.panelRect);
        break;
    case 4: PlacePanelWindow(&m_btnLastRelate, layout.panelRect); break;
    default: PlacePanelWindow(m_devStateDlg.get(), layout.panelRect); break;
    }
}

// Switches between the normal size and the monitor's. The frame is moved first, then the workspace
// inside it, then the buttons, which are placed for the new size.
void CManageDlg::ToggleMaximize()
{
    CMainFrame* frame = App() ? App()->GetMainFrame() : nullptr;
    CWnd* parent = GetParent();
    // The stored rectangles are in screen coordinates, but a child is moved in its parent's client
    // coordinates. The rectangle is taken by value, so the members keep their screen coordinates.
    const auto toParent = [parent](CRect rc) {
        if (parent)
            parent->ScreenToClient(&rc);
        return rc;
    };
    if (!m_bMaximized) {
        m_bMaximized = TRUE;
        // Saved before anything moves: it chooses the monitor on the next line and is where the
        // workspace returns to later.
        GetWindowRect(&m_rcNormal);
        m_rcMaximized = MaximizedRect(GetMonitors(), m_rcNormal);
        if (frame && frame->GetSafeHwnd())
            frame->PlaceWindow(m_rcMaximized.left, m_rcMaximized.top, m_rcMaximized.right, m_rcMaximized.bottom, TRUE);
        // Converted only now, because moving the frame can shift the parent's client origin; an
        // earlier result would be out of date.
        const CRect target = toParent(m_rcMaximized);
        MoveWindow(&target, TRUE);
        PlaceFrameButtons(m_rcMaximized.Width(), m_rcMaximized.Height());
        Invalidate(FALSE);
        return;
    }
    m_bMaximized = FALSE;
    if (frame && frame->GetSafeHwnd() && frame->IsPlaced())
        frame->RestorePlacement();
    // A saved width of 0 means there is no normal rectangle to return to, so the workspace is
    // centred on the screen instead.
    const CRect normal = m_rcNormal.Width() != 0 ? m_rcNormal
                                                 : CenteredWorkspaceRect(App() ? App()->m_rcScreen : m_rcMaximized);
    // Only shows the window: the flags make the call ignore the zero position and size, and
    // MoveWindow below does the placing.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    const CRect target = toParent(normal);
    MoveWindow(&target, TRUE);
    PlaceFrameButtons(kWorkspaceWidth, kWorkspaceHeight);
    Invalidate(FALSE);
}

// Applies the current state again without switching it, so it can be called repeatedly. Unlike
// ToggleMaximize it does not move the workspace window itself, only the frame and the buttons.
void CManageDlg::RestoreLayout()
{
    ShowWindow(SW_SHOW);
    CMainFrame* frame = App() ? App()->GetMainFrame() : nullptr;
    if (m_bMaximized) {
        if (frame && frame->GetSafeHwnd())
            frame->PlaceWindow(m_rcMaximized.left, m_rcMaximized.top, m_rcMaximized.right, m_rcMaximized.bottom, FALSE);
        PlaceFrameButtons(m_rcMaximized.Width(), m_rcMaximized.Height());
        Invalidate(FALSE);
        return;
    }
    PlaceFrameButtons(kWorkspaceWidth, kWorkspaceHeight);
    if (frame && frame->GetSafeHwnd() && frame->IsPlaced())
        frame->RestorePlacement();
    Invalidate(FALSE);
}

void CManageDlg::TranslateWindowMenu()
{
    CMenu* menu = m_windowMenu.GetSubMenu(0);
    if (!menu)
        return;
    static const struct {
        int position;
        const char* key;
    } items[] = {{0, LANG_KEY("Window:")},     {2, LANG_KEY("CloseCurrentWnd")}, {3, LANG_KEY("CloseAllWindow")},
                 {5, LANG_KEY("Audio")},       {6, LANG_KEY("Start Record")},    {7, LANG_KEY("CatchPIC")},
                 {8, LANG_KEY("Color")},       {9, LANG_KEY("StartVoiceTalk")},  {11, LANG_KEY("SaveToTask")},
                 {12, LANG_KEY("MapToVMS")}};
    // Items are found by position, so this has to run while the menu still has the order it was
    // loaded with. The item's own id is handed back in, since ModifyMenu replaces it along with
    // the text and the command would otherwise be lost.
    for (const auto& item : items)
        menu->ModifyMenu(UINT(item.position), MF_BYPOSITION | MF_STRING, menu->GetMenuItemID(item.position),
                         TranslateText(QLatin1String(item.key)));
}

void CManageDlg::TranslateDivisionMenu()
{
    CMenu* menu = m_divisionMenu.GetSubMenu(0);
    if (!menu)
        return;
    // The menu has no FirstScreen or TenScreen, so its positions do not match the button indexes:
    // position 5 is ThirteenScreen here, while m_btnDivisions[5] is NineScreen.
    static const char* const keys[11] = {LANG_KEY("OneScreen"),      LANG_KEY("FourScreen"),
                                         LANG_KEY("SixScreen"),      LANG_KEY("EightScreen"),
                                         LANG_KEY("NineScreen"),     LANG_KEY("ThirteenScreen"),
                                         LANG_KEY("SixteenScreen"),  LANG_KEY("TwentyScreen"),
                                         LANG_KEY("TwentyFiveScreen"), LANG_KEY("ThirtySixScreen"),
                                         LANG_KEY("FullScreen")};
    for (int pos = 0; pos < 11; ++pos)
        menu->ModifyMenu(UINT(pos), MF_BYPOSITION | MF_STRING, menu->GetMenuItemID(pos),
                         TranslateText(QLatin1String(keys[pos])));
}
