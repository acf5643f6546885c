/*
 * Runs the e-map page: a dialog with a map tree, the map control, an embedded camera view and a
 * pop-up video. The constructor registers the menus, OnCreate makes the child windows and
 * OnInitDialog sets them up from m_links. After that, commands, messages, map control events and
 * logic notifications each arrive at one entry point that passes them on. Closing only hides the
 * page; m_bReloadPending and m_bShownByAlarm remember whether the maps must be loaded again and
 * whether an alarm brought the page up. The two full-screen flags suspend the fixed layout and
 * dragging.
 */
#include "tree/PictureDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/File.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Resource.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "tree/PictureLinks.h"

#include <QDir>

#include <algorithm>

namespace {

DlgTemplate PictureTemplate()
{
    DlgTemplate t;
    t.id = IDD_PICTURE;
    t.caption = QStringLiteral("map");
    t.rect = CRect(0, 0, kMapPageWidth, kMapPageHeight);
    t.style = WS_POPUP;
    return t;
}

// The three menus of the page: the camera window's (140), the map camera's (144) and the map
// tree's (182), each one pop-up whose items the page names in the language of the day.
void RegisterPictureMenus()
{
    // Each new page calls this, so templates that are already registered are kept.
    if (FindMenuTemplate(IDR_MAP_VIDEO_MENU) && FindMenuTemplate(IDR_MAP_CAMERA_MENU) &&
        FindMenuTemplate(IDR_MAP_TREE_MENU))
        return;
    const auto make = [](UINT id, const char* name, std::initializer_list<UINT> commands) {
        MenuTemplate menu;
        menu.id = id;
        MenuTemplateItem popup {MF_POPUP, 0, QLatin1String(name), {}};
        // The items start without text. TranslateMenuItems names them by position, so the order of
        // commands below must match the order of keys in OnInitDialog: position 3 of the video
        // menu is ID_MAP_PTZ and gets "PTZControl".
        for (UINT command : commands)
            popup.popup.push_back({MF_STRING, command, QString(), {}});
        menu.items = {popup};
        RegisterMenuTemplate(menu);
    };
    make(IDR_MAP_VIDEO_MENU, "video",
         {ID_MAP_FULLSCREEN, ID_MAP_RESTORESCREEN, ID_MAP_SEND, ID_MAP_PTZ, ID_MAP_TALK});
    make(IDR_MAP_CAMERA_MENU, "camera", {ID_MAP_SEND, ID_MAP_SEND_PLAYBACK});
    make(IDR_MAP_TREE_MENU, "tree", {ID_MAP_PLAYVIDEO});
}

}  // namespace

// Chooses where an alarm shows the page. pageMonitor counts from 1; 0, a negative or a too large
// number falls through to the primary screen when the workspace is full screen, else to the
// workspace less 53 pixels at the bottom.
CRect AlarmPageRect(int pageMonitor, const std::vector<CRect>& monitors, bool workspaceFullScreen,
                    const CRect& workspace, const CRect& primary)
{
    const auto centred = [](const CRect& on) {
        // On a monitor from (1920, 0) to (3840, 1080) the page starts at x = 1920 + 448 = 2368 and
        // y = 156. A screen smaller than 1024 x 768 gives a start left of or above its edge.
        const int x = on.left + (on.Width() - 1024) / 2;
        const int y = on.top + (on.Height() - 768) / 2;
        return CRect(x, y, x + kMapPageWidth, y + kMapPageHeight);
    };
    if (pageMonitor > 0 && std::size_t(pageMonitor) <= monitors.size())
        return centred(monitors[std::size_t(pageMonitor - 1)]);
    if (workspaceFullScreen)
        return centred(primary);
    return CRect(workspace.left, workspace.top, workspace.right, workspace.bottom - 53);
}

// ---- construction and creation

CPictureDlg::CPictureDlg() : CDialog(PictureTemplate()), m_links(std::make_unique<CPictureLinks>())
{
    // Has to happen before OnInitDialog loads the menus by these ids.
    RegisterPictureMenus();
    ClearMapChannelRecord(m_current);
    ClearMapChannelRecord(m_send);
}

CPictureDlg::~CPictureDlg()
{
    // The context may be gone already or may point to another page, so the pointer is cleared only
    // when it is this one.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pPictureDlg == this)
        context->m_windows.pPictureDlg = nullptr;
    // Undoes SetSwndProp of OnInitDialog and must come before DestroyWindow, which takes the
    // tree's handle with it.
    if (m_tree.GetSafeHwnd())
        RemoveSwndProp(m_tree.GetSafeHwnd());
    // Done here while the members still exist, because OnDestroy closes m_popup.
    if (GetSafeHwnd())
        DestroyWindow();
}

// A null argument keeps the present links, since the methods here use m_links without checking it.
// Call this before CreatePage: OnInitDialog already reads settings, tree images and the pop-up's
// workspace from it.
void CPictureDlg::SetLinks(std::unique_ptr<CPictureLinks> links)
{
    if (links)
        m_links = std::move(links);
}

BOOL CPictureDlg::CreatePage(CWnd* owner)
{
    return CreateIndirect(PictureTemplate(), owner);
}

int CPictureDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes Windows abandon the creation of the page.
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    // The children are made here because OnInitDialog, which runs later, configures them and
    // expects their windows.
    m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                  kMapTreeRect, this, IDC_MAP_TREE);
    m_map.Create(QString(), WS_CHILD | WS_VISIBLE, kMapCtrlRect, this, IDC_MAP_CTRL);
    m_camera.Create(QString(), WS_CHILD | WS_VISIBLE, kMapCameraRect, this, IDC_MAP_CAMERA);
    m_skin.Load(this, QStringLiteral("\\map_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    m_popup.CreatePopup(this);
    return 0;
}

BOOL CPictureDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pPictureDlg = this;
    SetWindowText(TranslateText(QStringLiteral("map")));

    SetSwndProp(m_tree.GetSafeHwnd(), 1, 0);
    // The starting point for OnMove, which measures how far the page has travelled from this
    // rectangle.
    GetWindowRect(&m_rcPage);
    // Sets m_pictureFolder, which the next two lines use.
    EnsurePictureFolder();
    m_mapXmlPath = JoinPath(m_pictureFolder, QStringLiteral("map.xml"));
    m_map.SetPicturePath(m_pictureFolder);

    m_camera.Initialize(QString());
    m_camera.SetDivision(1);
    m_camera.SetOwner(long(GetSafeHwnd()));
    m_camera.ClearWindow(0);
    m_popup.SetWorkspace(m_links->PopupWorkspace());

    m_cameraMenu.LoadMenu(IDR_MAP_CAMERA_MENU);
    CloseEmbeddedVideo();
    TranslateMenuItems(m_cameraMenu, {LANG_KEY("send_to_remote"), LANG_KEY("send_to_playback")});
    m_videoMenu.LoadMenu(IDR_MAP_VIDEO_MENU);
    TranslateMenuItems(m_videoMenu, {LANG_KEY("fullscreen"), LANG_KEY("restorescreen"), LANG_KEY("send_to_remote"),
                                     LANG_KEY("PTZControl"), LANG_KEY("Start Talk")});
    m_treeMenu.LoadMenu(IDR_MAP_TREE_MENU);
    TranslateMenuItems(m_treeMenu, {LANG_KEY("PlayVideo")});

    m_tree.SetBkColor(RGB(30, 30, 30));
    m_tree.SetTextColor(RGB(255, 255, 255));
    UpdateTalkMenu();
    // Without images from the links the tree simply shows none.
    if (CImageList* images = m_links->TreeImages())
        m_tree.SetImageList(images, TVSIL_NORMAL);

    const MapPageSettings settings = m_links->Settings();
    ApplyMapOptions(settings.devNameShow, settings.mapFullShow);
    m_camera.MoveWindow(&kMapCameraRect, TRUE);
    m_camera.ShowWindow(SW_SHOW);
    ApplyFixedLayout();
    return TRUE;
}

void CPictureDlg::OnDestroy()
{
    m_popup.ClosePopupVideo();
    CDialog::OnDestroy();
}

// Gives the items of a menu's first pop-up their texts, one key per position. An item that is
// greyed, disabled or checked keeps its text, because the flags written by ModifyMenu carry none
// of these states and would reset them. The item's command id is read back and passed on
// unchanged.
void CPictureDlg::TranslateMenuItems(CMenu& menu, std::initializer_list<const char*> keys)
{
    CMenu* items = SubMenu(menu);
    UINT position = 0;
    for (const char* key : keys) {
        if (items && int(position) < items->GetMenuItemCount() &&
            (items->GetMenuState(position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) == 0)
            items->ModifyMenu(position, MF_BYPOSITION | MF_STRING, items->GetMenuItemID(int(position)),
                              TranslateText(QLatin1String(key)));
        // Advances for skipped items too, so the later keys still meet their own items.
        ++position;
    }
}

// Null when the menu was not loaded; TranslateMenuItems then does nothing.
CMenu* CPictureDlg::SubMenu(CMenu& menu) { return menu.GetSafeHmenu() ? menu.GetSubMenu(0) : nullptr; }

void CPictureDlg::EnsurePictureFolder()
{
    m_pictureFolder = JoinPath(GetAppDirectory(), QStringLiteral("picture"));
    // mkpath also creates missing parent folders.
    if (!QDir(m_pictureFolder).exists())
        QDir().mkpath(m_pictureFolder);
}

// ---- painting and the window

void CPictureDlg::OnPaint()
{
    // CPaintDC must be constructed even if nothing were drawn: it validates the window, and
    // without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
    // Beyond the skin when the page is placed larger than it.
    CRect client;
    GetClientRect(&client);
    // The lower strip takes the full width and the right one stops at the page height, so the two
    // do not overlap.
    if (client.bottom > kMapPageHeight)
        dc.FillSolidRect(CRect(0, kMapPageHeight, client.right, client.bottom), m_ctlColor.BackColor());
    if (client.right > kMapPageWidth)
        dc.FillSolidRect(CRect(kMapPageWidth, 0, client.right, kMapPageHeight), m_ctlColor.BackColor());
}

// Reports the background as erased, since OnPaint covers the whole client area; erasing first
// would flicker.
BOOL CPictureDlg::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CPictureDlg::OnCtlColor(CDC* pDC, CWnd*, UINT) { return m_ctlColor.Apply(pDC); }

void CPictureDlg::ApplyFixedLayout()
{
    // WM_SIZE can arrive while the page is being created, before the children have windows.
    if (m_map.GetSafeHwnd()) {
        m_map.MoveWindow(&kMapCtrlRect, TRUE);
        m_map.ShowWindow(SW_SHOW);
    }
    if (m_tree.GetSafeHwnd()) {
        m_tree.MoveWindow(&kMapTreeRect, TRUE);
        m_tree.ShowWindow(SW_SHOW);
    }
}

void CPictureDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // The full-screen modes place the parts themselves.
    if (!m_bMapFullScreen && !m_nVideoFullScreen)
        ApplyFixedLayout();
}

// Takes the open pop-up video along when its channel is on a map, by the distance between the new
// position and m_rcPage: from left 100 to 130 shifts it by 30. That is why m_rcPage is updated
// last.
void CPictureDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    CRect now;
    GetWindowRect(&now);
    if (m_popup.GetSafeHwnd() && m_popup.IsOpen() &&
        FindMapItem(m_popup.DeviceId().constData(), m_popup.Channel())) {
        CRect popup;
        m_popup.GetWindowRect(&popup);
        popup.OffsetRect(now.left - m_rcPage.left, now.top - m_rcPage.top);
        m_popup.MoveWindow(&popup, TRUE);
        m_popup.SaveWindowRect();
    }
    // In the full-screen modes m_rcPage keeps the page's normal position.
    if (!m_bMapFullScreen && !m_nVideoFullScreen)
        m_rcPage = now;
}

void CPictureDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bMapFullScreen && !m_nVideoFullScreen) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // The page has no title bar, so a press on it is passed to Windows as one on a caption,
        // which starts a drag. That message expects screen coordinates, hence the conversion.
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CPictureDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // Only the top 30 pixels count, without the rightmost 400: in a client area 1024 wide, x must
    // be below 624.
    if (point.y < 30 && point.x < client.right - 400)
        ToggleMapFullScreen();
    CDialog::OnLButtonDblClk(nFlags, point);
}

void CPictureDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        m_map.Dispid14(0, 0);
}

// The base handler is not called, so closing hides the page and the window stays for the next
// showing.
void CPictureDlg::OnClose() { OnQuit(); }

BOOL CPictureDlg::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    OnMapMouseWheel(zDelta);
    return CDialog::OnMouseWheel(nFlags, zDelta, pt);
}

void CPictureDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    UpdateTalkMenu();
    CDialog::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

const CCommandTable<CPictureDlg>& CPictureDlg::Commands()
{
    // Built once, on the first command. Several handlers serve both a button and a menu item, but
    // IDC_MAP_SEND and ID_MAP_SEND lead to different methods. The combo's row reacts to its
    // drop-down notification only.
    static const CCommandTable<CPictureDlg> table {
        {IDC_MAP_FULL, &CPictureDlg::ToggleMapFullScreen},
        {IDC_MAP_QUIT, &CPictureDlg::OnQuit},
        {IDC_MAP_HIDE, &CPictureDlg::OnHide},
        {IDC_MAP_STOP, &CPictureDlg::CloseEmbeddedVideo},
        {IDC_MAP_SEND, &CPictureDlg::OnSendMain},
        {ID_MAP_SEND, &CPictureDlg::OnSend},
        {ID_MAP_SEND_PLAYBACK, &CPictureDlg::OnSendToPlayback},
        {ID_MAP_FULLSCREEN, &CPictureDlg::ToggleVideoFullScreen},
        {ID_MAP_RESTORESCREEN, &CPictureDlg::ToggleVideoFullScreen},
        {ID_MAP_PLAYVIDEO, &CPictureDlg::OnPlayVideo},
        {IDC_MAP_SEARCH, &CPictureDlg::OnSearch},
        {IDC_MAP_TALK, &CPictureDlg::OnStartMapTalk},
        {ID_MAP_TALK, &CPictureDlg::OnStartMapTalk},
        {IDC_MAP_PTZ, &CPictureDlg::OnTogglePtz},
        {ID_MAP_PTZ, &CPictureDlg::OnTogglePtz},
        {IDC_MAP_SEARCHCOMBO, CBN_DROPDOWN, &CPictureDlg::OnSearchDropDown},
    };
    return table;
}

BOOL CPictureDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The whole wParam is passed because its high word holds the notification code that the
    // combo's row needs; what the table does not know goes to the base class.
    if (Commands().Dispatch(this, wParam))
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPictureDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_MAP_TREE) {
        switch (hdr->code) {
        case NM_CLICK: OnMapTreeClick(); return TRUE;
        case NM_DBLCLK: OnMapTreeDblClick(); return TRUE;
        case NM_RCLICK: OnMapTreeRClick(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CPictureDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter is swallowed in each case, so the dialog's default handling never sees it. It starts a
    // search unless the focus is in the tree or nowhere.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        CWnd* focus = GetFocus();
        if (focus && focus != &m_tree)
            OnSearch();
        return TRUE;
    }
    // Escape is swallowed as well, which keeps it from cancelling the dialog. It leaves a
    // full-screen mode only when the key went to that mode's own control or one of its children.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        const auto within = [pMsg](CWnd& w) {
            CWnd* target = CWnd::FromHandle(pMsg->hwnd);
            return w.GetSafeHwnd() && target && (target == &w || w.IsChild(target));
        };
        if (m_nVideoFullScreen && within(m_camera))
            ToggleVideoFullScreen();
        else if (m_bMapFullScreen && within(m_map))
            ToggleMapFullScreen();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// ---- the logic module's notifications

void CPictureDlg::OnMapServerData(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    const LogicNotify& n = *pNotify;
    // The video notifications carry a window handle; comparing it with these two tells the
    // embedded view from the pop-up.
    const HWND camera = m_camera.GetSafeHwnd() ? HWND(m_camera.GetWindowHwnd(0)) : 0;
    const HWND popup = m_popup.GetWindowHwnd();
    // The handle lies in the low 32 bits of the 64-bit value.
    const auto low = [](INT64 v) { return HWND(DWORD(v & 0xFFFFFFFF)); };
    switch (n.code) {
    case LogicNtf::OrganizationChanged:
        if (n.param1 == 2 && n.param2 == 0)
            RefreshMapsFromStore();
        else if (n.param2 == 2 && n.param1 == 1)
            m_links->Send(MakeLogicCommand(LogicReq::MapData1));
        break;
    case LogicNtf::OrganizationLoaded:
        RefreshMapsFromStore();
        break;
    case LogicNtf::VideoOpened:
        // param1 is 0 on success. Everything that does not belong to the embedded view goes to the
        // pop-up, including a success while m_current is not open.
        if (n.param1 == 0 && m_current.open && n.value2 == INT64(INT(camera)))
            SetCameraPlayIcon(n, TRUE);
        else if (n.param1 != 0 && n.value2 == INT64(INT(camera)))
            ShowVideoError(1);
        else
            m_popup.OnMsg(&n);
        break;
    case LogicNtf::VideoClosed:
        // The check for a null handle is needed: without it a value of 0 would match a view that
        // has no window.
        if (camera && low(n.value2) == camera) {
            m_camera.SetWindowIdle(0, TRUE);
            m_camera.ClearWindow(0);
            SetCameraPlayIcon(n, FALSE);
        } else if (popup && low(n.value2) == popup) {
            m_popup.OnMsg(&n);
        }
        break;
    case LogicNtf::VideoPaused:
        // Reason 1 must also match the current device and channel, so a late message about an
        // earlier camera does not clear the view. Reason 3 needs only the window.
        if (n.param1 == 1 && camera && low(n.value2) == camera && n.param2 == m_current.channel &&
            FieldBytes(n.deviceId, sizeof n.deviceId) == MapChannelDevice(m_current)) {
            m_camera.SetWindowIdle(0, TRUE);
            m_camera.ClearWindow(0);
            ShowVideoError(4);
        } else if (n.param1 == 3 && camera && low(n.value2) == camera) {
            CloseEmbeddedVideo();
        } else if ((n.param1 == 1 || n.param1 == 3) && popup && low(n.value2) == popup) {
            m_popup.OnMsg(&n);
        }
        break;
    case LogicNtf::MapData1:
        if (n.param1 == 0) {
            const char* bytes = ResolveMemoryAs<const char>(n.payload);
            // The announced count is checked against the size of the memory block before anything
            // is saved; a block that cannot be resolved counts as size 0.
            if (MapXmlCountAcceptable(n.param2, bytes ? MemorySize(n.payload) : 0))
                SaveMapXml(bytes, n.param2);
            // The block is released here whether or not it was accepted, so it must not be used
            // after this case.
            DeleteMemory(n.payload);
        }
        break;
    case LogicNtf::MapData2: {
        const int id = n.source;
        // The download has ended either way, so the entry goes before the result is looked at.
        m_MapDownload.erase(id);
        const auto drop = [](std::vector<int>& list, int value) {
            list.erase(std::remove(list.begin(), list.end(), value), list.end());
        };
        if (n.param1 != 0) {
            drop(m_otherPictures, id);
            // The second argument tells the control the outcome: -1 when the picture failed, 0
            // when it can be opened.
            m_map.OpenMap(short(id), -1);
        } else {
            // Must be read before m_kind4Pictures is cleared. If this picture was first in that
            // list, its entry in m_otherPictures stays.
            const bool firstKind4 = !m_kind4Pictures.empty() && m_kind4Pictures.front() == id;
            m_map.OpenMap(short(id), 0);
            m_kind4Pictures.clear();
            if (!firstKind4)
                drop(m_otherPictures, id);
        }
        RefreshMapTreeIcons(FALSE, nullptr, 0, -1);
        break;
    }
    case LogicNtf::MapData3:
        m_links->Send(MakeLogicCommand(LogicReq::MapData1));
        break;
    case LogicNtf::DeviceOnline:
        RefreshMapTreeIcons(n.param1 != 0, n.deviceId, 1, -1);
        break;
    case LogicNtf::AlarmHostOnline:
        RefreshMapTreeIcons(n.param1 != 0, n.deviceId, 2, -1);
        break;
    case LogicNtf::TelvOnline:
        // A channel of -1 causes no refresh.
        if (n.param2 != -1)
            RefreshMapTreeIcons(n.param1 != 0, n.deviceId, 3, n.param2);
        break;
    case LogicNtf::DeviceAlarm:
        OnAlarmOnMap(n);
        break;
    default:
        break;
    }
}

void CPictureDlg::ApplyMapOptions(long devNameShow, long mapFullShow)
{
    m_map.SetOption18(devNameShow);
    m_map.SetOption20(mapFullShow);
}

// ---- reloading and leaving

void CPictureDlg::ReloadMaps()
{
    // Does something only after OnQuit or LeaveMapPage has asked for a reload; repeated calls
    // return at once because the flag is reset first.
    if (!m_bReloadPending)
        return;
    m_bReloadPending = false;
    EnsurePictureFolder();
    m_map.SetPicturePath(m_pictureFolder);
    CloseEmbeddedVideo();
    LoadMapDocument();
    // The tree is read after LoadMapDocument, so this is the new first map. The item's data is an
    // XMLImage only for the kind MapKindMap, so the kind is checked before the cast.
    if (HTREEITEM root = m_tree.GetRootItem(); root && ItemKind(root) == MapKindMap)
        m_map.OpenMap(short(reinterpret_cast<XMLImage*>(m_tree.GetItemData(root))->id), 0);
}

// Hides the page only if an alarm had brought it up; otherwise just the flags are reset. The
// reload it then requests is carried out by ReloadMaps or by the next alarm.
int CPictureDlg::LeaveMapPage()
{
    if (m_bShownByAlarm) {
        m_map.Dispid14(0, 0);
        m_bReloadPending = true;
        ShowWindow(SW_HIDE);
        if (m_popup.GetSafeHwnd())
            m_popup.ShowWindow(SW_HIDE);
    }
    m_bShownByAlarm = false;
    m_bMapsLoaded = false;
    return 0;
}

void CPictureDlg::OnHide()
{
    ShowWindow(SW_HIDE);
    // Unlike OnQuit this keeps the loaded maps, and the next alarm shows the page without
    // reloading or moving it.
    m_bReloadPending = false;
}

void CPictureDlg::OnQuit()
{
    // Leaving this way asks for a reload, so the next alarm loads the maps again and places the
    // page anew.
    m_bReloadPending = true;
    m_bShownByAlarm = false;
    m_bMapsLoaded = false;
    m_map.Dispid14(0, 0);
    ShowWindow(SW_HIDE);
    if (HTREEITEM root = m_tree.GetRootItem(); root && ItemKind(root) == MapKindMap)
        m_map.OpenMap(short(reinterpret_cast<XMLImage*>(m_tree.GetItemData(root))->id), 0);
    CloseEmbeddedVideo();
}

int CPictureDlg::ItemKind(HTREEITEM item) const
{
    const auto it = m_itemKinds.find(item);
    // An item that was never registered, or a null one, counts as MapKindNone, so callers can test
    // the kind without a lookup of their own.
    return it == m_itemKinds.end() ? MapKindNone : it->second;
}

// ---- the e-map control's events

void CPictureDlg::CameraChosen(long kind, const QString& itemId) { OnSelectMapItem(kind, itemId); }

void CPictureDlg::MapChanged(long mapId, long flag) { OnMapChanged(mapId, flag); }

void CPictureDlg::CameraOpened(long cameraId, const QString& deviceId)
{
    // The converted text is a temporary that lives until this call returns, so the pointer must
    // not be kept.
    OpenCameraVideo(cameraId, WideToAnsi(deviceId).constData());
}

void CPictureDlg::PictureRequested(long pictureId, const QString& source, const QString& fileName)
{
    RequestMapPicture(pictureId, WideToAnsi(source), WideToAnsi(fileName));
}

void CPictureDlg::SubMapOpened(short mapId, short) { SelectMapInTree(mapId); }

void CPictureDlg::AlarmDevChosen(const QByteArray& alarmDevId, short, unsigned long)
{
    // NextImage takes no argument, so the position of the walk is kept in m_maps; the method
    // returns as soon as the device is shown and does not continue the walk.
    for (XMLImage* map = m_maps.FirstImage(); map; map = m_maps.NextImage())
        if (XMLAlarmDev* device = map->FindAlarmDevById(alarmDevId.constData())) {
            ShowTreeItem(FindTreeItem(MapKindAlarmDev, device));
            return;
        }
}

void CPictureDlg::CameraMenu(const QByteArray& deviceId, long, long cameraId)
{
    OnMapItemMenu(deviceId.constData(), cameraId);
}

void CPictureDlg::ItemTextNeeded(const QByteArray& ownerId, long kind, long number, QByteArray& out)
{
    out = OnQueryItemText(ownerId, kind, number);
}

void CPictureDlg::ItemAlarmCleared(long kind, long key)
{
    // A camera may share the key of the cleared alarm device: only the device's entry goes.
    if (kind == 6)
        m_alarms.Cleared(CMapAlarmBook::AlarmDev, int(key));
    else
        OnItemAlarmCleared(key);
}

void CPictureDlg::PictureNeeded(const tagMapPictureInfo& picture, long kind, long, const QByteArray&, long, long)
{
    OnPictureNeeded(picture.mapId, FieldBytes(picture.fileName, sizeof picture.fileName), kind);
}

void CPictureDlg::FullScreenToggled() { ToggleMapFullScreen(); }

void CPictureDlg::DeviceKindNeeded(const QByteArray& deviceId, long& kind)
{
    // An unknown device leaves kind as the caller set it.
    if (CFLDevice* device = FindDevice(deviceId.constData()))
        kind = device->IsIpc() ? 2 : 1;
}
