/*
 * Builds the window menu and its sub-menus from skin layouts, opens a sub-menu when the mouse
 * rests on its item, and turns a chosen id into a call on the workspace. Mouse moves over items
 * reach CMenuDlg::OnMouseMove from the buttons, which compares the point with the item rectangles.
 * A choice goes through OnCommand of the menu or sub-menu to RunWindowMenuCommand, after which
 * everything hides. Hiding also comes from OnActivate and from an application-wide event filter
 * that is installed only while the menu shows. CMenuDlg::OnCreate must have run before a sub-menu
 * can open, since it creates their windows.
 */
#include "live/MenuDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "live/ManageDlg.h"
#include "platform/win/DC.h"
#include "platform/win/Paths.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinLayout.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Null as long as there is no application context or no workspace dialog in it, so callers test
// the result.
CManageDlg* Workspace()
{
    CAppContext* context = PeekAppContext();
    return context ? context->m_windows.pManageDlg : nullptr;
}

DlgTemplate PopupTemplate(UINT id, int width, int height)
{
    DlgTemplate t;
    t.id = id;
    t.rect = CRect(0, 0, width, height);
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOOLWINDOW;
    return t;
}

QString InterfaceFolder() { return GetAppDirectory() + QStringLiteral("Interface"); }

// Return and Escape would otherwise reach the dialog's default handling as OK and Cancel; both
// window classes drop the key press here.
BOOL SwallowDialogKeys(const MSG* msg)
{
    return msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
}

// The alternative items: id, the stem of their four state images, where they stand, caption.
struct AlternativeRow {
    UINT id;
    // Joined with an ending for each state, as in "menutalkSel_normal.bmp".
    const char* stem;
    CRect rect;
    const char* caption;
};
// The position in this table is the row number passed to CreateAlternativeItem and used in
// CMenuDlg::Translate, so the order matters. Each rectangle is 129 x 21, the size cut from the
// images: 132 - 3 and, for talk, 61 - 40.
const AlternativeRow kAlternativeRows[3] = {
    {ID_WMENU_TALK_ALT, "menutalkSel", CRect(3, 40, 132, 61), LANG_KEY("VoiceTalk")},
    {ID_WMENU_RECORD_ALT, "menurecordSel", CRect(3, 84, 132, 105), LANG_KEY("Record")},
    {ID_WMENU_AUDIO_ALT, "menuaudioSel", CRect(3, 10, 132, 31), LANG_KEY("Audio")},
};

}  // namespace

// ---- decisions

std::map<UINT, bool> PlanWindowMenu(const WindowMenuFacts& f)
{
    // Without video a right alone enables nothing: hasVideo false with mayTask true still gives a
    // disabled task item. Cancelling the sync and closing don't depend on video, and "play now"
    // stays disabled whatever the facts are.
    const bool video = f.hasVideo;
    return {
        {ID_WMENU_TALK, video},
        {ID_WMENU_PIC, video},
        {ID_WMENU_RECORD, video},
        {ID_WMENU_OUT, video},
        {ID_WMENU_ORIENT, video},
        {ID_WMENU_AUDIO, video},
        {ID_WMENU_COLOR, video},
        {ID_WMENU_TASK, video && f.mayTask},
        {ID_WMENU_PLAY_NOW, false},
        {ID_WMENU_SEND_PLAYBACK, video && f.mayPlayback},
        {ID_WMENU_EMAP, video && f.mayLocate},
        {ID_WMENU_SYNC_CANCEL, f.vmsSyncActive},
        {ID_WMENU_CLOSE, !f.reserved},
    };
}

QString WindowMenuTitle(int index)
{
    // The number replaces the placeholder; a translation is never used as a format.
    QString title = TranslateText(QStringLiteral("Window:%d"));
    // The index counts from 0 and the title from 1, so index 0 gives "Window:1" where the text is
    // untranslated.
    title.replace(QStringLiteral("%d"), QString::number(index + 1));
    return title;
}

// ---- skins

CMenuItemsBmp::CMenuItemsBmp(std::vector<MenuItemEntry> entries) : m_entries(std::move(entries))
{
    // Button i belongs to entry i throughout. The buttons are held by pointer, so the addresses
    // Item hands out stay the same when the vector grows.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_items.push_back(std::make_unique<CMenuButton>());
}

void CMenuItemsBmp::CreateControls()
{
    const QString file = LayoutFile();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        CMenuButton& item = *m_items[i];
        // The entry's key picks the button's place in the layout section, and its id is what later
        // arrives in OnCommand.
        CreateSkinButton(QLatin1String(m_entries[i].key), skinlayout::kMainButtons, file, item, m_entries[i].id);
        item.m_crCaption = RGB(255, 255, 255);
    }
    Translate();
}

void CMenuItemsBmp::Translate()
{
    // An entry with an empty caption is passed over, which keeps a title set from outside, and so
    // is a button that has no window yet.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (*m_entries[i].caption && m_items[i]->GetSafeHwnd())
            m_items[i]->SetCaption(TranslateText(QLatin1String(m_entries[i].caption)));
}

// Finds the button object even when its window was not created, so a caller that needs the window
// checks its handle. An unknown id gives null.
CMenuButton* CMenuItemsBmp::Item(UINT id)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id)
            return m_items[i].get();
    return nullptr;
}

// The empty caption of "Window" keeps Translate from touching the title item, whose text carries a
// window number.
CMenuBmp::CMenuBmp()
    : CMenuItemsBmp({{"Window", ID_WMENU_WINDOW, ""},
                     {"Talk", ID_WMENU_TALK, LANG_KEY("VoiceTalk")},
                     {"Pic", ID_WMENU_PIC, LANG_KEY("CatchPIC")},
                     {"Record", ID_WMENU_RECORD, LANG_KEY("Record")},
                     {"Out", ID_WMENU_OUT, LANG_KEY("Output")},
                     {"Save", ID_WMENU_SAVE, LANG_KEY("Saveto...")},
                     {"Orient", ID_WMENU_ORIENT, LANG_KEY("SwitchTo")},
                     {"Wall", ID_WMENU_WALL, LANG_KEY("TvWall")},
                     {"Close", ID_WMENU_CLOSE, LANG_KEY("CloseCurrentWnd")}})
{
}

CMenuOutBmp::CMenuOutBmp()
    : CMenuItemsBmp({{"Audio", ID_WMENU_AUDIO, LANG_KEY("Audio")}, {"Color", ID_WMENU_COLOR, LANG_KEY("Colour")}})
{
}

CMenuSaveBmp::CMenuSaveBmp()
    : CMenuItemsBmp({{"Task", ID_WMENU_TASK, LANG_KEY("Mission")}, {"Fav", ID_WMENU_FAVORITE, LANG_KEY("Favorite")}})
{
}

CMenuLocateBmp::CMenuLocateBmp()
    : CMenuItemsBmp({{"PlayPb", ID_WMENU_PLAY_NOW, LANG_KEY("PbNow")},
                     {"SendPb", ID_WMENU_SEND_PLAYBACK, LANG_KEY("SendPb")},
                     {"Emap", ID_WMENU_EMAP, LANG_KEY("MapPos")}})
{
}

CMenuTvWallBmp::CMenuTvWallBmp()
    : CMenuItemsBmp({{"Vms", ID_WMENU_SEND_VMS, LANG_KEY("SendVideo")}, {"Syn", ID_WMENU_SYNC_CANCEL, LANG_KEY("SynCancel")}})
{
}

CMenuCloseBmp::CMenuCloseBmp()
    : CMenuItemsBmp({{"Cur", ID_WMENU_CLOSE_CURRENT, LANG_KEY("CurWnd")}, {"All", ID_WMENU_CLOSE_ALL, LANG_KEY("TotalWnd")}})
{
}

void CreateAlternativeItem(int row, CWnd* owner, CMenuButton& button)
{
    const AlternativeRow& r = kAlternativeRows[row];
    static const char* const endings[4] = {"_normal.bmp", "_down.bmp", "_over.bmp", "_disable.bmp"};
    CBitmap images[4];
    // Cuts the four states in the order normal, down, over, disabled, the order in which they are
    // passed on below.
    for (int s = 0; s < 4; ++s)
        CutBitmap(GetSkinBitmapStore().Lookup(QLatin1String(r.stem) + QLatin1String(endings[s])), &images[s],
                  CRect(0, 0, 129, 21));
    // A state whose cut left no bitmap is passed as null instead of as an empty bitmap object.
    const auto image = [&](int s) { return images[s].GetSafeHandle() ? &images[s] : nullptr; };
    button.Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r.rect, owner, r.id);
    button.SetSkinBitmaps(image(0), image(1), image(2), image(3));
    button.m_crCaption = RGB(255, 255, 255);
    button.SetCaption(TranslateText(QLatin1String(r.caption)));
    button.ShowWindow(SW_HIDE);
}

// An alternative item runs the same operation as the item it stands in for. "Play now" has no case
// and ends in false, as does every id when there is no workspace.
bool RunWindowMenuCommand(UINT id)
{
    CManageDlg* w = Workspace();
    if (!w)
        return false;
    switch (id) {
    case ID_WMENU_TALK:
    case ID_WMENU_TALK_ALT: w->OnStartVoiceTalk(); return true;
    case ID_WMENU_PIC: w->OnCatchPic(); return true;
    case ID_WMENU_RECORD:
    case ID_WMENU_RECORD_ALT: w->OnRecord(); return true;
    case ID_WMENU_CLOSE:
    case ID_WMENU_CLOSE_CURRENT: w->OnCloseWindow(); return true;
    case ID_WMENU_CLOSE_ALL: w->OnCloseAllWindow(); return true;
    case ID_WMENU_AUDIO:
    case ID_WMENU_AUDIO_ALT: w->OnAudio(); return true;
    case ID_WMENU_COLOR: w->OnColor(); return true;
    case ID_WMENU_TASK: w->OnSaveToTask(); return true;
    case ID_WMENU_FAVORITE: w->ShowAddToFavourites(); return true;
    case ID_WMENU_SEND_PLAYBACK: w->OnSendToPlayback(); return true;
    case ID_WMENU_EMAP: w->LocateSelectedOnMap(); return true;
    case ID_WMENU_SEND_VMS: w->ShowSendToVmsDlg(1); return true;
    case ID_WMENU_SYNC_CANCEL:
        // Cancelling the sync has no workspace method to call: the target list is emptied and mode
        // and window go back to -1 here.
        w->m_vmsTargets.clear();
        w->m_nVmsMode = -1;
        w->m_nVmsWindow = -1;
        return true;
    default: return false;
    }
}

// ---- sub-menus

CMenuSubDlg::CMenuSubDlg(UINT nIDTemplate, const char* layoutFile, CMenuItemsBmp& skin)
    : CDialog(PopupTemplate(nIDTemplate, 136, 68)), m_skinRef(skin), m_nTemplate(nIDTemplate), m_layoutFile(layoutFile)
{
}

BOOL CMenuSubDlg::Create(CMenuDlg* pMenu)
{
    // Set before the window exists, so handlers that run during creation already find the menu.
    m_pMenu = pMenu;
    // The sub-menu with three items is taller. The same heights stand in the table in
    // CMenuDlg::OnMouseMove, which sizes the window again at each opening, so change both
    // together.
    const int height = m_nTemplate == IDD_MENU_LOCATE ? 100 : 68;
    return CreateIndirect(PopupTemplate(m_nTemplate, 136, height), pMenu);
}

int CMenuSubDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The skin makes its buttons as children of this window, so it loads only after the base class
    // has succeeded; returning -1 above stops the creation.
    m_skinRef.Load(this, QLatin1String(m_layoutFile), InterfaceFolder());
    CreateExtras();
    return 0;
}

CMenuButton* CMenuSubDlg::Item(UINT id)
{
    if (CMenuButton* item = m_skinRef.Item(id))
        return item;
    // Alternative items are in no skin table, so 4961 is found here as a child window. The cast
    // turns away a child that is not a menu button.
    CWnd* child = GetDlgItem(int(id));
    return child ? dynamic_cast<CMenuButton*>(child) : nullptr;
}

BOOL CMenuSubDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // An id that is not one of this sub-menu's items keeps the dialog's normal handling.
    if (!Item(id))
        return CDialog::OnCommand(wParam, lParam);
    // The result is ignored: an item without an operation still closes the menu.
    RunWindowMenuCommand(id);
    ShowWindow(SW_HIDE);
    if (m_pMenu)
        m_pMenu->Close();
    return TRUE;
}

BOOL CMenuSubDlg::PreTranslateMessage(MSG* pMsg)
{
    return SwallowDialogKeys(pMsg) || CDialog::PreTranslateMessage(pMsg);
}

void CMenuSubDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // A sub-menu hidden already (by the menu) has nothing to close; a window system that
    // passes through "no window" on the way is left to the menu's press watch.
    CWnd* other = pWndOther ? pWndOther : CWnd::GetActiveWindow();
    if (nState != WA_INACTIVE || !IsWindowVisible() || !other)
        return;
    // When the activation goes to the menu or to another of its sub-menus, just this one hides.
    // When it goes elsewhere the menu hides too.
    ShowWindow(SW_HIDE);
    if (m_pMenu && !m_pMenu->IsOwnWindow(other))
        m_pMenu->ShowWindow(SW_HIDE);
}

void CMenuSubDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skinRef.PaintBackground(&dc);
}

BOOL CMenuSubDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, because OnPaint draws it from the skin; erasing first
    // would flicker.
    return TRUE;
}

HBRUSH CMenuSubDlg::OnCtlColor(CDC*, CWnd*, UINT)
{
    // The brush is a member, so its handle stays valid as long as the dialog that returns it.
    return m_brush.GetHandle();
}

// ---- the menu

// Closes the menu on a press outside it and its sub-menus and when the application loses the
// activation. Window systems pass the activation between the menu's own windows through "no
// window", so a press outside is what tells a choice elsewhere.
class CMenuDlg::OutsidePressWatch : public QObject {
public:
    explicit OutsidePressWatch(CMenuDlg* menu) : m_menu(menu) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application object, the filter sees the events of all its objects, not
        // just the menu's.
        if (event->type() == QEvent::ApplicationDeactivate) {
            m_menu->Close();
        } else if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            // A press on an item arrives with the button as its target, so the top-level window is
            // compared. A window without a CWnd counts as outside.
            const QWidget* top = static_cast<QWidget*>(watched)->window();
            if (!m_menu->IsOwnWindow(CWnd::FromQWidget(top)))
                m_menu->Close();
        }
        // The event is passed on, so the press that closes the menu still acts on what was
        // pressed.
        return false;
    }

private:
    CMenuDlg* m_menu;
};

CMenuDlg::CMenuDlg() : CDialog(PopupTemplate(IDD_MENU_DLG, kWidth, kHeight))
{
}

CMenuDlg::~CMenuDlg()
{
    // Covers a menu destroyed while showing, when OnShowWindow has not yet taken the filter off.
    if (m_watch)
        qApp->removeEventFilter(m_watch.get());
}

BOOL CMenuDlg::Create(CWnd* pParent)
{
    return CreateIndirect(PopupTemplate(IDD_MENU_DLG, kWidth, kHeight), pParent);
}

int CMenuDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    TranslateDialog(this);
    m_skin.Load(this, QStringLiteral("\\ManageMenu_config.ini"), InterfaceFolder());
    // Rows 0 and 1 belong to this window; row 2 is created by the output sub-menu in its
    // CreateExtras.
    CreateAlternativeItem(0, this, m_altTalk);
    CreateAlternativeItem(1, this, m_altRecord);
    for (CMenuSubDlg* sub : {static_cast<CMenuSubDlg*>(&m_locateMenu), static_cast<CMenuSubDlg*>(&m_outMenu),
                             static_cast<CMenuSubDlg*>(&m_saveMenu), static_cast<CMenuSubDlg*>(&m_tvWallMenu)})
        sub->Create(this);
    // The wall item and the send item are disabled once here, and PlanWindowMenu leaves both out,
    // so its result does not enable them again.
    if (CMenuButton* wall = m_skin.Item(ID_WMENU_WALL))
        wall->EnableWindow(FALSE);
    if (CMenuButton* vms = m_tvWallMenu.Item(ID_WMENU_SEND_VMS))
        vms->EnableWindow(FALSE);
    return 0;
}

CMenuButton* CMenuDlg::Item(UINT id)
{
    // The alternatives are members outside the skin's table, so they are tested before it.
    if (id == ID_WMENU_TALK_ALT)
        return &m_altTalk;
    if (id == ID_WMENU_RECORD_ALT)
        return &m_altRecord;
    if (CMenuButton* item = m_skin.Item(id))
        return item;
    // The close sub-menu is searched as well although its window is never created: 4970 gives a
    // button without a window.
    for (CMenuSubDlg* sub : {static_cast<CMenuSubDlg*>(&m_outMenu), static_cast<CMenuSubDlg*>(&m_saveMenu),
                             static_cast<CMenuSubDlg*>(&m_locateMenu), static_cast<CMenuSubDlg*>(&m_tvWallMenu),
                             static_cast<CMenuSubDlg*>(&m_closeMenu)})
        if (CMenuButton* item = sub->Item(id))
            return item;
    return nullptr;
}

bool CMenuDlg::IsSubMenu(const CWnd* window) const
{
    // Compares addresses only, so the pointer is not dereferenced and null gives false. The close
    // sub-menu is left out because it has no window.
    return window && (window == &m_locateMenu || window == &m_outMenu || window == &m_saveMenu || window == &m_tvWallMenu);
}

bool CMenuDlg::IsOwnWindow(const CWnd* window) const
{
    return window == this || IsSubMenu(window);
}

void CMenuDlg::HideSubMenus()
{
    for (CMenuSubDlg* sub : {static_cast<CMenuSubDlg*>(&m_locateMenu), static_cast<CMenuSubDlg*>(&m_outMenu),
                             static_cast<CMenuSubDlg*>(&m_saveMenu), static_cast<CMenuSubDlg*>(&m_tvWallMenu)})
        if (sub->GetSafeHwnd() && sub->IsWindowVisible())
            sub->ShowWindow(SW_HIDE);
}

void CMenuDlg::Close()
{
    // Hiding the menu runs HideSubMenus once more from OnShowWindow, which then finds nothing
    // visible.
    HideSubMenus();
    ShowWindow(SW_HIDE);
}

void CMenuDlg::ShowSubMenuBeside(CMenuSubDlg& menu, UINT itemId, int width, int height)
{
    // Moves keep coming while the mouse stays on the item; a sub-menu already open is left where
    // it is.
    if (!menu.GetSafeHwnd() || menu.IsWindowVisible())
        return;
    CMenuButton* item = m_skin.Item(itemId);
    if (!item)
        return;
    CRect rc;
    // Screen coordinates, as a pop-up's position needs: an item spanning x 503 to 632 with its top
    // at 300 opens its sub-menu at (632, 300).
    item->GetWindowRect(&rc);
    // Hides the others first, so at most one sub-menu shows at a time.
    for (CMenuSubDlg* other : {static_cast<CMenuSubDlg*>(&m_locateMenu), static_cast<CMenuSubDlg*>(&m_outMenu),
                               static_cast<CMenuSubDlg*>(&m_saveMenu), static_cast<CMenuSubDlg*>(&m_tvWallMenu)})
        if (other != &menu && other->GetSafeHwnd())
            other->ShowWindow(SW_HIDE);
    // Shown without taking the activation, so the menu stays the active window.
    menu.SetWindowPos(&CWnd::wndTop, rc.right, rc.top, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void CMenuDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    // The point is in this window's client coordinates, both for the menu's own moves and for
    // those posted by its buttons.
    CDialog::OnMouseMove(nFlags, point);
    // The wall item is listed without a sub-menu so that the mouse over it ends the search below
    // and leaves an open sub-menu alone.
    const struct {
        UINT item;
        CMenuSubDlg* menu;
        int height;
    } places[] = {
        {ID_WMENU_OUT, &m_outMenu, 68},
        {ID_WMENU_SAVE, &m_saveMenu, 68},
        {ID_WMENU_ORIENT, &m_locateMenu, 100},
        {ID_WMENU_WALL, nullptr, 0},
    };
    for (const auto& place : places) {
        CMenuButton* item = m_skin.Item(place.item);
        if (!item || !item->GetSafeHwnd())
            continue;
        CRect rc;
        item->GetWindowRect(&rc);
        // Brings the item's rectangle into the coordinates of the point before the two are
        // compared.
        ScreenToClient(&rc);
        if (!rc.PtInRect(point))
            continue;
        // Over the wall item or a disabled item nothing changes.
        if (place.menu && item->IsWindowEnabled())
            ShowSubMenuBeside(*place.menu, place.item, 136, place.height);
        return;
    }
    // Reached when the mouse is on none of the four: going from Save to Talk closes the Save
    // sub-menu.
    HideSubMenus();
}

BOOL CMenuDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case ID_WMENU_TALK:
    case ID_WMENU_TALK_ALT:
    case ID_WMENU_PIC:
    case ID_WMENU_RECORD:
    case ID_WMENU_RECORD_ALT:
    case ID_WMENU_CLOSE:
        // The operation runs while the menu still shows; the menu closes whether or not there was
        // a workspace to run it.
        RunWindowMenuCommand(id);
        Close();
        return TRUE;
    // The title and the items that open sub-menus do nothing when clicked, and the menu stays
    // open.
    case ID_WMENU_WINDOW:
    case ID_WMENU_OUT:
    case ID_WMENU_SAVE:
    case ID_WMENU_ORIENT:
    case ID_WMENU_WALL: return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CMenuDlg::PreTranslateMessage(MSG* pMsg)
{
    return SwallowDialogKeys(pMsg) || CDialog::PreTranslateMessage(pMsg);
}

void CMenuDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // With no window named, the active one is asked for. If there is none either, the menu stays
    // and the press watch decides.
    CWnd* other = pWndOther ? pWndOther : CWnd::GetActiveWindow();
    if (nState == WA_INACTIVE && IsWindowVisible() && other && !IsOwnWindow(other))
        Close();
}

void CMenuDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow) {
        if (!m_watch)
            m_watch = std::make_unique<OutsidePressWatch>(this);
        // Installing the same filter again does not double it in Qt, so a repeated show notice
        // does no harm.
        qApp->installEventFilter(m_watch.get());
        return;
    }
    // Takes the filter off but keeps the watch object, since this hide may come from a Close
    // called inside its own eventFilter. Deleting it here would destroy an object still in use.
    if (m_watch)
        qApp->removeEventFilter(m_watch.get());
    HideSubMenus();
}

void CMenuDlg::Translate()
{
    m_skin.Translate();
    for (CMenuSubDlg* sub : {static_cast<CMenuSubDlg*>(&m_outMenu), static_cast<CMenuSubDlg*>(&m_saveMenu),
                             static_cast<CMenuSubDlg*>(&m_locateMenu), static_cast<CMenuSubDlg*>(&m_tvWallMenu)})
        sub->m_skinRef.Translate();
    // The skins know nothing of the alternative items, so their captions are set one by one: rows
    // 0 and 1 here, row 2 on the output sub-menu.
    for (int row = 0; row < 2; ++row)
        Item(kAlternativeRows[row].id)->SetCaption(TranslateText(QLatin1String(kAlternativeRows[row].caption)));
    m_outMenu.m_altAudio.SetCaption(TranslateText(QLatin1String(kAlternativeRows[2].caption)));
}

void CMenuDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

BOOL CMenuDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

HBRUSH CMenuDlg::OnCtlColor(CDC*, CWnd*, UINT)
{
    return m_brush.GetHandle();
}
