/*
 * Runs the device-tree pane: a dialog that shows the device tree, the favourites or the history in
 * one area, with tab buttons, a search box and device commands. OnInitDialog binds the tree,
 * creates the skinned controls and side panes in code, and finishes in ShowTab, which sets
 * visibility from m_curTab; ApplyLayout places everything for the normal or compact form and
 * finishes there too. Refill and status messages arrive in WindowProc, commands in OnCommand and
 * tree events in OnNotify. Refills work through a fill profile shared outside this object, so it
 * is pointed at this tree before a refill and released in the destructor.
 */
#include "tree/DeviceTreeDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "core/MainFrm.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/DC.h"
#include "platform/win/WinApp.h"
#include "skin/DeviceTreeFill.h"
#include "skin/SkinBitmapStore.h"
#include "tree/DeviceTreeMenu.h"
#include "tree/DeviceTreeSkin.h"

#include <cstring>

namespace {

// COLORREF stores its bytes as 0x00BBGGRR. These values repeat one byte, so they are greys and the
// byte order makes no difference: 0x343434 is 52, 52, 52.
constexpr COLORREF kPaneBack = 0x343434;
constexpr COLORREF kPaneText = 0xB3B3B3;
constexpr COLORREF kTreeBack = 0x1E1E1E;
constexpr COLORREF kTreeText = 0xFFFFFF;
constexpr COLORREF kOfflineText = 0x7A7A7A;
constexpr COLORREF kWhite = 0xFFFFFF;
// Left, top, right, bottom: 167 wide and 524 high. It is the starting place of the side panes;
// ApplyLayout later moves them to layout.panes.
const CRect kSidePaneRect(0, 34, 167, 558);

// The pane's live profile: the live-view right, servers, operator and tour streams.
constexpr int kPanePurpose = TreePurposeLive;
constexpr int kPaneContent = TreeContentServers;
// Goes into the profile's streamMask: 5 is binary 101, so bits 0 and 2 are set.
constexpr int kPaneStreams = 5;

// Holds just the two controls that DoDataExchange binds. Buttons, search box and titles are made
// in CreateSkinControls, and the tab control has no WS_VISIBLE.
DlgTemplate DeviceTreeTemplate()
{
    DlgTemplate t;
    t.id = IDD_DEVICE_TREE;
    t.rect = CRect(0, 0, 167, 500);
    t.style = WS_CHILD | WS_CLIPCHILDREN;
    t.items = {
        {QStringLiteral("SysTabControl32"), IDC_TREE_TAB, CRect(0, 0, 10, 10), 0, QString()},
        {QStringLiteral("SysTreeView32"), IDC_DEVICE_TREE, CRect(0, 34, 167, 461),
         WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP,
         QString()},
    };
    return t;
}

// Indexed by tab number, so the order must match TabDevice, TabFavorite and TabHistory. The keys
// are translated when the titles are created.
const char* const kTabTitles[kDeviceTreeTabs] = {LANG_KEY("DeviceList"), LANG_KEY("Favorite"), LANG_KEY("History")};

// Maps the normal and the compact button of a tab to the same index. The -1 result also serves
// callers as the test for "not a tab button".
int TabOfCommand(UINT id)
{
    switch (id) {
    case IDC_TAB_DEVICE:
    case IDC_TAB_DEVICE_COMPACT: return TabDevice;
    case IDC_TAB_FAVORITE:
    case IDC_TAB_FAVORITE_COMPACT: return TabFavorite;
    case IDC_TAB_HISTORY:
    case IDC_TAB_HISTORY_COMPACT: return TabHistory;
    default: return -1;
    }
}

// Does nothing for a window that has no handle yet, so layout code can run before each child
// exists.
void MoveTo(CWnd& wnd, const CRect& rect)
{
    if (wnd.GetSafeHwnd())
        wnd.MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

void Show(CWnd& wnd, bool show)
{
    if (wnd.GetSafeHwnd())
        wnd.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

CDeviceTreeDlg::CDeviceTreeDlg() : CDialog(DeviceTreeTemplate()), m_links(std::make_unique<CDeviceTreeLinks>())
{
    m_bkBrush.CreateSolidBrush(kPaneBack);
    // Null keeps the default links made in the initialiser list and hands their pointer to the
    // three child dialogs.
    SetLinks(nullptr);
}

// Each shared pointer is cleared only if it still points here, so that another pane or tree
// registered since then keeps its place.
CDeviceTreeDlg::~CDeviceTreeDlg()
{
    CAppContext* context = PeekAppContext();
    if (context && context->m_windows.pDeviceTreeDlg == this)
        context->m_windows.pDeviceTreeDlg = nullptr;
    if (GetDeviceTreeFillProfile().targetTree == &m_deviceTree)
        GetDeviceTreeFillProfile().targetTree = nullptr;
}

BOOL CDeviceTreeDlg::CreatePane(CWnd* parent)
{
    return CreateIndirect(DeviceTreeTemplate(), parent);
}

// This dialog owns the links; the children get a bare pointer. A new object destroys the old one,
// so the children must be given the new pointer in the same call. Null leaves the current object
// in place.
void CDeviceTreeDlg::SetLinks(std::unique_ptr<CDeviceTreeLinks> links)
{
    if (links)
        m_links = std::move(links);
    // The favourites and history panes and the save dialog open into the same neighbours.
    m_favoriteDlg.SetLinks(m_links.get());
    m_historyDlg.SetLinks(m_links.get());
    m_selFavFolderDlg.SetLinks(m_links.get());
}

void CDeviceTreeDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_TREE_TAB, m_tabCtrl);
    DDX_Control(pDX, IDC_DEVICE_TREE, m_deviceTree);
}

BOOL CDeviceTreeDlg::OnInitDialog()
{
    // Must come first: the base call runs DoDataExchange, which binds m_tabCtrl and m_deviceTree,
    // and the lines below use both.
    CDialog::OnInitDialog();
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pDeviceTreeDlg = this;
    SetSwndProp(m_deviceTree.GetSafeHwnd(), 1, 0);
    CreateSkinControls();
    m_tabCtrl.InsertItem(0, TranslateText(QStringLiteral("Organize")));
    m_tabCtrl.SetCurSel(0);
    m_tabCtrl.ShowWindow(SW_HIDE);  // nothing reads its one item
    m_deviceTree.ShowWindow(SW_SHOW);
    BuildMenus();
    if (CAppContext* context = PeekAppContext())
        m_deviceTree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
    m_searchDlg.CreateHidden(this, &m_deviceTree);
    m_deviceTree.SetBkColor(kTreeBack);
    m_deviceTree.SetTextColor(kTreeText);
    RebuildSearchIndex();
    RefillSearchCombo();
    // The favourites and history panes: children at (0, 34), hidden until their tab is shown.
    for (CFavoriteTreePane* side : {static_cast<CFavoriteTreePane*>(&m_favoriteDlg),
                                    static_cast<CFavoriteTreePane*>(&m_historyDlg)}) {
        side->CreatePane(this);
        MoveTo(*side, kSidePaneRect);
        Show(*side, false);
    }
    // Set directly, since SelectTab returns without touching any window when the requested tab is
    // already the current one.
    m_curTab = TabDevice;
    ShowTab();
    return TRUE;
}

// Walks the control table and cuts three state faces for each entry. The fourth face slot reuses
// face 0. The search entry becomes a combo box, the others become owner-drawn buttons.
void CDeviceTreeDlg::CreateSkinControls()
{
    SkinBitmapStore& store = GetSkinBitmapStore();
    for (const TreeSkinControl& c : kTreeSkinControls) {
        CBitmap faces[3];
        for (int state = 0; state < 3; ++state)
            CutBitmap(store.Lookup(treeskin::StateBitmapName(c.set, state)), &faces[state], c.cut);
        // A face whose bitmap could not be cut is passed as null rather than as an empty bitmap
        // object.
        auto face = [&faces](int state) { return faces[state].GetSafeHandle() ? &faces[state] : nullptr; };
        if (c.id == IDC_TREE_SEARCH) {
            m_searchCombo.SetSkinBitmaps(face(0), face(1), face(2), face(0));
            m_searchCombo.m_crText = kWhite;
            CRect created = c.rect;
            // The creation height of a drop-down combo box takes in its open list, hence the extra
            // 50. SetFaceHeight then brings the closed box back to the height in the table.
            created.bottom += 50;
            m_searchCombo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                 created, this, c.id);
            m_searchCombo.SetFaceHeight(created, c.rect.Height());
            continue;
        }
        CxSkinButton* button = nullptr;
        // Relies on the id order: compact tab ids start at IDC_TAB_DEVICE_COMPACT and normal ones
        // lie below it. An entry that is neither a tab nor the find button falls through to the
        // close button, so a new table entry needs its own branch here.
        if (const int tab = TabOfCommand(c.id); tab >= 0)
            button = c.id >= IDC_TAB_DEVICE_COMPACT ? &m_compactTabButtons[tab] : &m_tabButtons[tab];
        else
            button = c.id == IDC_TREE_FIND ? &m_findButton : &m_closeButton;
        button->m_crCaption = kWhite;
        button->Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, c.rect, this, c.id);
        button->SetSkinBitmaps(face(0), face(1), face(2), face(0));
        if (c.tip)
            button->SetToolTipText(TranslateText(QString::fromLatin1(c.tip)));
    }
    for (int tab = 0; tab < kDeviceTreeTabs; ++tab) {
        // The titles share one rectangle and one id; ShowTab keeps at most one of them visible.
        m_tabTitles[tab].Create(QString(), WS_CHILD | WS_VISIBLE, kTreeTabTitleRect, this, 0xFFFF);
        m_tabTitles[tab].SetTextAndColor(TranslateText(QString::fromLatin1(kTabTitles[tab])), kWhite);
    }
}

// ---- layout and tabs

void CDeviceTreeDlg::ApplyLayout(int extraHeight)
{
    const bool compact = m_compact != FALSE;
    const DeviceTreeLayout layout = ComputeDeviceTreeLayout(compact, extraHeight);
    // GetWindowRect gives screen coordinates, while MoveWindow on a child expects the parent's.
    // Without the conversion the pane would shift by the parent's screen position at each layout.
    // The top left corner stays; just the size changes.
    CRect window;
    GetWindowRect(&window);
    if (CWnd* parent = GetParent(); parent && (GetStyle() & WS_CHILD))
        parent->ScreenToClient(&window);
    MoveWindow(window.left, window.top, layout.size.cx, layout.size.cy, TRUE);
    m_region = DeviceTreeRegion(layout);
    SetWindowRgn(&m_region, TRUE);
    // LayoutPane runs before the MoveTo calls below, so layout.panes has the last word on where
    // the side panes sit.
    if (m_favoriteDlg.GetSafeHwnd())
        m_favoriteDlg.LayoutPane(extraHeight, compact);
    if (m_historyDlg.GetSafeHwnd())
        m_historyDlg.LayoutPane(extraHeight, compact);
    for (int tab = 0; tab < kDeviceTreeTabs; ++tab) {
        Show(m_tabButtons[tab], !compact);
        Show(m_compactTabButtons[tab], compact);
    }
    Show(m_closeButton, compact);
    MoveTo(m_deviceTree, layout.tree);
    MoveTo(m_findButton, layout.findButton);
    // Takes position and width from the layout but fixes the height at 19.
    MoveTo(m_searchCombo, CRect(layout.searchCombo.TopLeft(), CSize(layout.searchCombo.Width(), 19)));
    MoveTo(m_favoriteDlg, layout.panes);
    MoveTo(m_historyDlg, layout.panes);
    // Comes after the moves so that the tab's visibility rule is applied again to the newly placed
    // windows.
    ShowTab();
    Invalidate(TRUE);
}

// Hides all tab content first and then shows what belongs to m_curTab, so the result does not
// depend on the previous tab. Both button sets get the pressed look, which keeps the hidden set
// right for a switch between normal and compact.
void CDeviceTreeDlg::ShowTab()
{
    for (CWnd* wnd : {static_cast<CWnd*>(&m_favoriteDlg), static_cast<CWnd*>(&m_historyDlg),
                      static_cast<CWnd*>(&m_deviceTree), static_cast<CWnd*>(&m_findButton),
                      static_cast<CWnd*>(&m_searchCombo)})
        Show(*wnd, false);
    for (int tab = 0; tab < kDeviceTreeTabs; ++tab) {
        Show(m_tabTitles[tab], false);
        if (m_tabButtons[tab].GetSafeHwnd())
            m_tabButtons[tab].SetPressedLook(tab == m_curTab);
        if (m_compactTabButtons[tab].GetSafeHwnd())
            m_compactTabButtons[tab].SetPressedLook(tab == m_curTab);
    }
    switch (m_curTab) {
    case TabDevice:
        Show(m_deviceTree, true);
        Show(m_findButton, true);
        Show(m_searchCombo, true);
        break;
    case TabFavorite: Show(m_favoriteDlg, true); break;
    case TabHistory: Show(m_historyDlg, true); break;
    default: break;
    }
    // Guards the array index; with m_curTab out of range no title is shown.
    if (m_curTab >= 0 && m_curTab < kDeviceTreeTabs)
        Show(m_tabTitles[m_curTab], true);
}

void CDeviceTreeDlg::SelectTab(int tab)
{
    if (tab < 0 || tab >= kDeviceTreeTabs || tab == m_curTab)
        return;
    m_curTab = tab;
    ShowTab();
}

// ---- refill and state messages

void CDeviceTreeDlg::RefillTree()
{
    if (m_deviceTree.GetSafeHwnd()) {
        // Order matters: the maps are emptied before new items arrive, and RefreshDeviceTree takes
        // no arguments, so the profile must already name this tree.
        m_deviceTree.ClearItemMaps();
        SetDeviceTreeFillProfile(&m_deviceTree, kPanePurpose, kPaneContent, kPaneStreams, TreeSourceAll, -1);
        RefreshDeviceTree();
    }
    // Takes a new sequence number even when the tree window does not exist and nothing was
    // refilled.
    m_refreshStamp = NextSequenceNumber();
}

LRESULT CDeviceTreeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    DeviceTreeFillProfile& profile = GetDeviceTreeFillProfile();
    switch (message) {
    case WM_REFRESH_DEVICE_LISTS:
        RefillTree();
        return 0;
    case WM_DEVICE_STATUS:
        // wParam carries a pointer to the device identifier, so the sender must keep that text
        // alive until the message has been handled.
        UpdateDeviceTreeNode(kPanePurpose, kPaneContent, kPaneStreams, &m_deviceTree,
                             reinterpret_cast<const char*>(wParam));
        m_deviceTree.Invalidate(FALSE);
        return 0;
    case WM_DEVICE_NODE_CHECK:
        UpdateServerTreeNode(&m_deviceTree, reinterpret_cast<const char*>(wParam));
        return 0;
    case WM_DEVICE_TREE_UPDATE:
        // Updates existing items in place, without clearing the item maps as RefillTree does. The
        // profile fields are set one by one to this pane's values first.
        profile.targetTree = &m_deviceTree;
        profile.purpose = kPanePurpose;
        profile.content = kPaneContent;
        profile.streamMask = kPaneStreams;
        m_deviceTree.RefreshDeviceItems(kPanePurpose, kPaneStreams);
        m_deviceTree.Invalidate(FALSE);
        return 0;
    case WM_DEVICE_TREE_UPDATE2:
        profile.targetTree = &m_deviceTree;
        m_deviceTree.RefreshServerItems();
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

// ---- commands and notifications

BOOL CDeviceTreeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Tab buttons are tested before the switch, so both button sets share one path and the switch
    // needs no tab cases.
    if (const int tab = TabOfCommand(id); tab >= 0) {
        SelectTab(tab);
        return TRUE;
    }
    switch (id) {
    case IDC_TREE_CLOSE: ShowWindow(SW_HIDE); return TRUE;
    case IDC_TREE_FIND: FindNextInTree(); return TRUE;
    case IDC_TREE_SEARCH:
        // The width is fitted as the list is about to open. Other notifications from the combo box
        // are swallowed here and do not reach the base class.
        if (code == CBN_DROPDOWN)
            FitSearchComboDropWidth();
        return TRUE;
    case ID_TREE_VOICE_TALK: OnStartVoiceTalk(); return TRUE;
    case ID_TREE_ADD_FAVORITE: OnAddToFavorite(); return TRUE;
    case ID_TREE_GO_PLAYBACK: OnGoToPlayback(); return TRUE;
    case ID_TREE_GO_EMAP: OnGoToEMap(); return TRUE;
    // Paired ids like these come from different menus but lead to one handler, which has to work
    // for both kinds of device.
    case ID_TREE_VERIFY_TIME:
    case ID_TREE_VERIFY_TIME_IPC: OnDevVerifyTime(); return TRUE;
    case ID_TREE_REBOOT:
    case ID_TREE_REBOOT_IPC: OnReboot(); return TRUE;
    case ID_TREE_LOGIN_IPC: OnLoginIpc(); return TRUE;
    case ID_TREE_LOGIN: OnLoginDevice(); return TRUE;
    case ID_TREE_CONFIG:
    case ID_TREE_CONFIG_IPC: OnConfigDevice(); return TRUE;
    case ID_TREE_STOP_ALARM: OnStopServerAlarm(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CDeviceTreeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != UINT_PTR(IDC_DEVICE_TREE))
        return CDialog::OnNotify(wParam, lParam, pResult);
    LRESULT result = 0;
    switch (hdr->code) {
    case NM_DBLCLK: {
        // The notification names no item, so the selected one is used, provided the cursor lies in
        // its row. FALSE asks for the full row width. A double-click in the empty space below the
        // last item therefore opens nothing, although an item is still selected.
        HTREEITEM item = m_deviceTree.GetSelectedItem();
        POINT cursor{};
        GetCursorPos(&cursor);
        CPoint inTree(cursor);
        m_deviceTree.ScreenToClient(&inTree);
        CRect row;
        if (item && m_deviceTree.GetItemRect(item, &row, FALSE) && row.PtInRect(inTree))
            OpenTreeItem(item);
        break;
    }
    case NM_RCLICK: OnTreeContextMenu(); break;
    case TVN_BEGINDRAG: BeginTreeDrag(reinterpret_cast<NMTREEVIEW*>(hdr)); break;
    case TVN_ITEMEXPANDING:
        // The sense is inverted: a TRUE result to TVN_ITEMEXPANDING forbids the change, so
        // permission from AllowExpand becomes FALSE.
        result = AllowExpand(reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem) ? FALSE : TRUE;
        break;
    case TVN_GETINFOTIP: result = OnGetInfoTip(reinterpret_cast<NMTVGETINFOTIP*>(hdr)); break;
    case NM_CUSTOMDRAW: {
        // Devices that are offline, and their channels, are written in grey.
        auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            // Without this answer the control would not send the per-item stage handled below.
            result = CDRF_NOTIFYITEMDRAW;
        } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            auto* node = reinterpret_cast<CFLXmlNode*>(draw->nmcd.lItemlParam);
            COrganizationStore* store = Store();
            // A channel has no state of its own here, so its parent device is looked up; other
            // nodes are tested as they are. Device state 0 gives the grey text. The result stays
            // 0, which lets the control draw the item itself with the changed colour.
            const CFLXmlNode* device = node && node->GetType() == FL_NODE_CHANNEL && store ? store->GetParent(node) : node;
            if (device && store && device->GetType() == FL_NODE_DEVICE &&
                store->GetDeviceState(static_cast<const CFLDevice*>(device)->m_szId) == 0)
                draw->clrText = kOfflineText;
        }
        break;
    }
    default: break;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

BOOL CDeviceTreeDlg::PreTranslateMessage(MSG* pMsg)
{
    // Runs for every message that passes through here, before any key test, not just for clicks.
    m_links->HideRightToolStrip();
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) {
            if (frame->IsFullScreen())
                frame->ExitFullScreen();
            else
                frame->SendViewEscape();
        }
        // Escape is consumed even when no main frame is found, so the dialog's default handling,
        // which would cancel it, does not see the key.
        return TRUE;
    }
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        CWnd* focus = CWnd::GetFocus();
        // Enter starts a search unless the focus is in the tree or the pane is hidden. It is
        // consumed in each case, so it does not trigger the dialog's default OK.
        const bool inTree = focus && (focus == &m_deviceTree || m_deviceTree.IsChild(focus));
        if (!inTree && IsWindowVisible())
            FindNextInTree();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// ---- painting and the mouse

void CDeviceTreeDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect window;
    GetWindowRect(&window);
    PaintDeviceTreeSkin(&dc, m_compact != FALSE, window.Height());
}

BOOL CDeviceTreeDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as done; OnPaint draws the skin, and erasing first would make it
    // flicker.
    return TRUE;
}

void CDeviceTreeDlg::OnMove(int x, int y)
{
    Invalidate(TRUE);
    CDialog::OnMove(x, y);
}

GdiBrushData* CDeviceTreeDlg::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    if (pDC) {
        pDC->SetTextColor(kPaneText);
        pDC->SetBkColor(kPaneBack);
    }
    // The brush has the same colour as the text background set above, so no box shows around the
    // text. It is a member because it must outlive this call.
    return m_bkBrush.GetHandle();
}

void CDeviceTreeDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // In compact form a press on the pane is passed on as a press on a caption, which lets the
    // user drag the window. That message expects screen coordinates, hence the conversion. The
    // WORD casts keep the low 16 bits, so x = -10 on a monitor to the left travels as 0xFFF6.
    if (m_compact) {
        CPoint screen = point;
        ClientToScreen(&screen);
        SendMessage(WM_NCLBUTTONDOWN, WPARAM(HTCAPTION), MAKELPARAM(WORD(screen.x), WORD(screen.y)));
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CDeviceTreeDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Ends the drag begun at TVN_BEGINDRAG and followed in OnMouseMove. It is called on each
    // release, whether or not a drag is running.
    EndTreeDrag(point);
    CDialog::OnLButtonUp(nFlags, point);
}

void CDeviceTreeDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    MoveTreeDrag(point);
    CDialog::OnMouseMove(nFlags, point);
}

void CDeviceTreeDlg::OnDestroy()
{
    // Undoes the SetSwndProp of OnInitDialog while the tree still has its handle.
    if (m_deviceTree.GetSafeHwnd())
        RemoveSwndProp(m_deviceTree.GetSafeHwnd());
    CDialog::OnDestroy();
}
