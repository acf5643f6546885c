/*
 * Keeps menus as plain records in one process-wide table keyed by handle, and turns them into Qt
 * menus only when a pop-up is shown. A CMenu holds just a handle and its ownership flags, so its
 * methods lock the table, look the handle up and then work on the record found. Showing a pop-up
 * first lets the owner window update the items, then builds a QMenu from a copy of them and checks
 * the chosen command against the table. The command is then returned or posted to the owner as
 * WM_COMMAND. Owner code can destroy menus and windows in between, so handles are looked up again
 * after each call into it.
 */
#include "platform/win/Menu.h"

#include "platform/win/Interaction.h"
#include "platform/win/Resource.h"
#include "platform/win/Screens.h"

#include <QAction>
#include <QMenu>

#include <map>
#include <memory>
#include <mutex>

namespace {

// A non-zero sub marks an item that opens a pop-up. The id stays 0 for pop-ups and separators, and
// a separator has no text either.
struct MenuItemData {
    UINT flags = 0;
    UINT id = 0;
    QString text;
    HMENU sub = 0;
};

struct MenuData {
    std::vector<MenuItemData> items;
    std::unique_ptr<CMenu> wrapper;  // the FromHandle wrapper
};

}  // namespace

// The mutex is recursive because locked code calls functions that lock again, as Describe does
// through FromHandle. Map nodes stay in place, so a MenuData pointer survives the creation of
// other menus, but not the destruction of its own.
struct MenuTable {
    std::recursive_mutex mutex;
    std::map<HMENU, MenuData> menus;
    // Handles count up from here (0x20001, then 0x20002), so a stale handle finds nothing rather
    // than a newer menu.
    HMENU next = 0x20001;

    MenuData* Find(HMENU h)
    {
        auto it = menus.find(h);
        return it == menus.end() ? nullptr : &it->second;
    }
    HMENU Create()
    {
        const HMENU h = next++;
        menus[h];
        return h;
    }
    // Destroys a menu and all pop-ups below it. The sub-menu handles are copied out first because
    // erasing the entry frees its items. An unknown handle is ignored, which also ends the
    // recursion at a pop-up that is already gone.
    void Destroy(HMENU h)
    {
        MenuData* d = Find(h);
        if (!d)
            return;
        std::vector<HMENU> subs;
        for (const MenuItemData& i : d->items)
            if (i.sub)
                subs.push_back(i.sub);
        // The erase below deletes the wrapper. With a zero handle its destructor cannot try to
        // destroy this menu a second time.
        if (d->wrapper)
            d->wrapper->m_hMenu = 0;
        menus.erase(h);
        for (HMENU s : subs)
            Destroy(s);
    }
    // By command (searching pop-ups too) or by position; the menu and index of the item.
    bool Locate(HMENU h, UINT pos, UINT flags, HMENU* menu, std::size_t* index)
    {
        MenuData* d = Find(h);
        if (!d)
            return false;
        if (flags & MF_BYPOSITION) {
            if (pos >= d->items.size())
                return false;
            *menu = h;
            *index = pos;
            return true;
        }
        // The menu's own commands are tried before any pop-up is entered, so an id present at both
        // levels resolves to the upper one. Pop-ups and separators never match by id. The search
        // then goes depth first, and the menu reported may be a nested one rather than h.
        for (std::size_t i = 0; i < d->items.size(); ++i) {
            if (!(d->items[i].flags & MF_POPUP) && !(d->items[i].flags & MF_SEPARATOR) && d->items[i].id == pos) {
                *menu = h;
                *index = i;
                return true;
            }
        }
        for (std::size_t i = 0; i < d->items.size(); ++i)
            if (d->items[i].sub && Locate(d->items[i].sub, pos, flags, menu, index))
                return true;
        return false;
    }
};

namespace {

// The table is built on first use, so it is ready even for menus created during static
// initialisation.
MenuTable& Menus()
{
    static MenuTable table;
    return table;
}

MenuItemData MakeItem(UINT flags, UINT_PTR id, const QString& text)
{
    MenuItemData item;
    // Bits that only say how to find or change an item are dropped. Otherwise GetMenuState would
    // report them as part of the item's state.
    item.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
    // With MF_POPUP the id argument carries the sub-menu's handle instead of a command.
    if (flags & MF_POPUP)
        item.sub = HMENU(id);
    else if (!(flags & MF_SEPARATOR))
        item.id = UINT(id);
    if (!(flags & MF_SEPARATOR))
        item.text = text;
    return item;
}

// Takes an item out of its menu; the pop-up it opens is destroyed with it when asked.
BOOL TakeOutItem(HMENU menu, UINT nPosition, UINT nFlags, bool destroyPopup)
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    HMENU target = 0;
    std::size_t index = 0;
    if (!t.Locate(menu, nPosition, nFlags, &target, &index))
        return FALSE;
    auto& items = t.Find(target)->items;
    // Read before the erase, which invalidates the item. The pop-up is destroyed only once no item
    // of this menu refers to it.
    const HMENU sub = items[index].sub;
    items.erase(items.begin() + std::ptrdiff_t(index));
    if (destroyPopup && sub)
        t.Destroy(sub);
    return TRUE;
}

// Builds the menu and, by recursion, its pop-ups. The caller must hold the table's lock. For a
// pop-up, MakeItem has stored the template's id as the handle, so sub is overwritten with the
// handle of the menu just built.
HMENU BuildFromTemplate(MenuTable& t, const std::vector<MenuTemplateItem>& items)
{
    const HMENU h = t.Create();
    for (const MenuTemplateItem& i : items) {
        MenuItemData item = MakeItem(i.flags, i.id, i.text);
        if (i.flags & MF_POPUP)
            item.sub = BuildFromTemplate(t, i.popup);
        t.Find(h)->items.push_back(item);
    }
    return h;
}

}  // namespace

// Only an owning object destroys its menu: one that created, loaded or attached it and has not
// detached it since.
CMenu::~CMenu()
{
    if (m_owned && !m_temporary)
        DestroyMenu();
}

// Each menu has one wrapper, made on first request and owned by the table, so repeated calls
// return the same pointer. It is valid until the menu is destroyed and must not be deleted by the
// caller.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    MenuData* d = t.Find(hMenu);
    if (!d)
        return nullptr;
    if (!d->wrapper) {
        d->wrapper = std::make_unique<CMenu>();
        d->wrapper->m_hMenu = hMenu;
        d->wrapper->m_temporary = true;
    }
    return d->wrapper.get();
}

BOOL CMenu::CreateMenu()
{
    // Taking a second handle would lose the first menu, so an object that already has one refuses.
    if (m_hMenu)
        return FALSE;
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    m_hMenu = t.Create();
    m_owned = true;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const MenuTemplate* tmpl = FindMenuTemplate(nIDResource);
    if (m_hMenu || !tmpl)
        return FALSE;
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    m_hMenu = BuildFromTemplate(t, tmpl->items);
    m_owned = true;
    return TRUE;
}

// Attaching takes ownership: the menu is destroyed with this object unless Detach is called first.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !IsMenu(hMenu))
        return FALSE;
    m_hMenu = hMenu;
    m_owned = true;
    return TRUE;
}

// After this the caller is responsible for destroying the menu.
HMENU CMenu::Detach()
{
    const HMENU h = m_hMenu;
    m_hMenu = 0;
    m_owned = false;
    return h;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // The members are cleared before the call because this object may be the table's own wrapper,
    // which is deleted along with the menu. Nothing may touch it afterwards.
    const HMENU h = m_hMenu;
    m_hMenu = 0;
    m_owned = false;
    return ::DestroyMenu(h);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const QString& text)
{
    // The largest UINT lies past any item count, which InsertMenu treats as the end.
    return InsertMenu(UINT(-1), nFlags | MF_BYPOSITION, nIDNewItem, text);
}

// Inserts before the item found. By command that item may sit in a nested pop-up, and the new one
// then joins that pop-up. A position past the end appends. MF_POPUP needs the handle of an
// existing menu, otherwise nothing is inserted.
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const QString& text)
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    MenuData* d = t.Find(m_hMenu);
    if (!d || ((nFlags & MF_POPUP) && !t.Find(HMENU(nIDNewItem))))
        return FALSE;
    HMENU target = m_hMenu;
    std::size_t index = d->items.size();
    if (nFlags & MF_BYPOSITION) {
        if (nPosition < d->items.size())
            index = nPosition;
    } else if (!t.Locate(m_hMenu, nPosition, MF_BYCOMMAND, &target, &index)) {
        index = d->items.size();  // an unknown command appends, as the system does
        target = m_hMenu;
    }
    auto& items = t.Find(target)->items;
    items.insert(items.begin() + std::ptrdiff_t(index), MakeItem(nFlags, nIDNewItem, text));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const QString& text)
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    HMENU target = 0;
    std::size_t index = 0;
    if (!t.Locate(m_hMenu, nPosition, nFlags, &target, &index))
        return FALSE;
    if ((nFlags & MF_POPUP) && !t.Find(HMENU(nIDNewItem)))
        return FALSE;
    // The whole record is replaced, so a check mark or grey state is lost unless nFlags passes it
    // again.
    t.Find(target)->items[index] = MakeItem(nFlags, nIDNewItem, text);
    return TRUE;
}

// The removed item's pop-up stays alive, so its handle can still be used elsewhere. DeleteMenu
// destroys it too.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return TakeOutItem(m_hMenu, nPosition, nFlags, false); }

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return TakeOutItem(m_hMenu, nPosition, nFlags, true); }

// nCheck carries both the lookup mode and the new state. Returns the previous MF_CHECKED bit, so 0
// means the item was unchecked, and kMenuError that it was not found.
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    HMENU target = 0;
    std::size_t index = 0;
    if (!t.Locate(m_hMenu, nIDCheckItem, nCheck, &target, &index))
        return kMenuError;
    MenuItemData& item = t.Find(target)->items[index];
    const UINT previous = item.flags & MF_CHECKED;
    item.flags = (item.flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return previous;
}

// For the range 10 to 12 with item 11, this unchecks 10, checks 11 and unchecks 12. Ids missing
// from the menu are skipped; the result is TRUE only if nIDItem itself was in the range and found.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    BOOL found = FALSE;
    for (UINT id = nIDFirst; id <= nIDLast; ++id) {
        if (CheckMenuItem(id, (nFlags & MF_BYPOSITION) | (id == nIDItem ? MF_CHECKED : MF_UNCHECKED)) != kMenuError &&
            id == nIDItem)
            found = TRUE;
    }
    return found;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    HMENU target = 0;
    std::size_t index = 0;
    if (!t.Locate(m_hMenu, nIDEnableItem, nEnable, &target, &index))
        return kMenuError;
    MenuItemData& item = t.Find(target)->items[index];
    const UINT previous = item.flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are cleared before the new ones are set, so passing neither enables the item.
    item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    HMENU target = 0;
    std::size_t index = 0;
    if (!t.Locate(m_hMenu, nID, nFlags, &target, &index))
        return kMenuError;
    const MenuItemData& item = t.Find(target)->items[index];
    if (item.sub) {
        const MenuData* sub = t.Find(item.sub);
        // A pop-up reports its item count above the low flag byte: five items give 5 << 8, or
        // 0x500, combined with the flags. A pop-up already destroyed counts as empty.
        return ((sub ? UINT(sub->items.size()) : 0) << 8) | (item.flags & 0xFF) | MF_POPUP;
    }
    return item.flags;
}

int CMenu::GetMenuItemCount() const
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    const MenuData* d = t.Find(m_hMenu);
    return d ? int(d->items.size()) : -1;
}

// Pop-ups and bad positions give kMenuError, separators give 0.
UINT CMenu::GetMenuItemID(int nPos) const
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    const MenuData* d = t.Find(m_hMenu);
    if (!d || nPos < 0 || nPos >= int(d->items.size()))
        return kMenuError;
    const MenuItemData& item = d->items[std::size_t(nPos)];
    if (item.sub)
        return kMenuError;
    return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

int CMenu::GetMenuString(UINT nIDItem, QString& text, UINT nFlags) const
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    HMENU target = 0;
    std::size_t index = 0;
    // Cleared before the lookup, so a failed search leaves an empty text rather than the caller's
    // old one.
    text.clear();
    if (!t.Locate(m_hMenu, nIDItem, nFlags, &target, &index))
        return 0;
    text = t.Find(target)->items[index].text;
    return int(text.size());
}

QString CMenu::GetMenuString(UINT nIDItem, UINT nFlags) const
{
    QString text;
    GetMenuString(nIDItem, text, nFlags);
    return text;
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    HMENU sub = 0;
    {
        MenuTable& t = Menus();
        std::lock_guard<std::recursive_mutex> lock(t.mutex);
        const MenuData* d = t.Find(m_hMenu);
        if (!d || nPos < 0 || nPos >= int(d->items.size()))
            return nullptr;
        sub = d->items[std::size_t(nPos)].sub;
    }
    return sub ? FromHandle(sub) : nullptr;
}

// Flattens the menu depth first: a pop-up gives a line such as "popup", tab, "File", followed by
// its own items, and a command gives its id, tab and text. Separators are left out.
QStringList CMenu::Describe() const
{
    QStringList out;
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    const MenuData* d = t.Find(m_hMenu);
    if (!d)
        return out;
    for (const MenuItemData& i : d->items) {
        if (i.flags & MF_SEPARATOR)
            continue;
        if (i.sub) {
            out << QStringLiteral("popup\t") + i.text;
            if (CMenu* sub = FromHandle(i.sub))
                out << sub->Describe();
        } else {
            out << QString::number(i.id) + QLatin1Char('\t') + i.text;
        }
    }
    return out;
}

bool CMenu::HasEnabledCommand(UINT id) const
{
    const UINT state = GetMenuState(id, MF_BYCOMMAND);
    return id != 0 && state != kMenuError && !(state & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR));
}

void CMenu::FillQMenu(QMenu* menu, CWnd* owner) const
{
    // The items are copied so the lock is not held while Qt builds the menu.
    std::vector<MenuItemData> items;
    {
        MenuTable& t = Menus();
        std::lock_guard<std::recursive_mutex> lock(t.mutex);
        const MenuData* d = t.Find(m_hMenu);
        if (!d)
            return;
        items = d->items;
    }
    // Separators are counted too, so pos matches the item's index in the table.
    int position = 0;
    for (const MenuItemData& i : items) {
        const int pos = position++;
        if (i.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        const QString text = i.text;
        if (i.sub) {
            QMenu* sub = menu->addMenu(text);
            sub->setEnabled(!(i.flags & (MF_GRAYED | MF_DISABLED)));
            const HMENU h = i.sub;
            const HWND ownerHwnd = owner ? owner->GetSafeHwnd() : 0;
            // The lambda keeps handles, not pointers, because the menu or the window may be gone
            // by the time the pop-up opens. Each opening clears it, lets the owner update the
            // items, then fills it again from the table. With sub as context, the connection ends
            // when sub is deleted.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, h, ownerHwnd, pos] {
                sub->clear();
                CMenu* m = CMenu::FromHandle(h);
                CWnd* o = CWnd::FromHandle(ownerHwnd);
                if (o && m) {
                    o->SendMessage(WM_INITMENUPOPUP, WPARAM(h), MAKELPARAM(WORD(pos), 0));
                    // The message handler may have destroyed either one, so both are looked up
                    // again before the virtual call.
                    if ((o = CWnd::FromHandle(ownerHwnd)) && (m = CMenu::FromHandle(h)))
                        o->OnInitMenuPopup(m, UINT(pos), FALSE);
                }
                if ((m = CMenu::FromHandle(h)))
                    m->FillQMenu(sub, CWnd::FromHandle(ownerHwnd));
            });
            // Filled once now so the menu has its size before it opens.
            if (CMenu* m = FromHandle(h))
                m->FillQMenu(sub, owner);
            continue;
        }
        QAction* a = menu->addAction(text);
        // TrackPopupMenu reads the chosen command's id back from here.
        a->setData(i.id);
        a->setEnabled(!(i.flags & (MF_GRAYED | MF_DISABLED)));
        if (i.flags & MF_CHECKED) {
            // Qt shows a check mark only on a checkable action, so this must come first.
            a->setCheckable(true);
            a->setChecked(true);
        }
        if (i.flags & MF_DEFAULT) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
    }
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT*)
{
    if (!pWnd || !IsMenu(m_hMenu))
        return FALSE;
    // Handles are copied because the owner's handlers below may destroy the window or this menu.
    const HWND owner = pWnd->GetSafeHwnd();
    const HMENU self = m_hMenu;
    pWnd->SendMessage(WM_INITMENUPOPUP, WPARAM(self), MAKELPARAM(0, 0));
    if (CWnd* o = CWnd::FromHandle(owner); o && IsMenu(self))
        o->OnInitMenuPopup(this, 0, FALSE);
    if (!IsWindow(owner) || !IsMenu(self))
        return FALSE;

    ModalRequest request;
    request.kind = ModalKind::PopupMenu;
    request.className = QStringLiteral("CMenu");
    // Taken after the owner's updates, so the request lists the items as they will be shown.
    request.items = Describe();
    request.text = request.items.join(QLatin1Char('\n'));
    request.type = nFlags;
    request.owner = pWnd;
    // Shows the real menu. It is filled before sizeHint is asked, since the placement on the
    // monitors depends on its size. Closing it without a choice gives 0.
    request.runReal = [this, x, y, owner, nFlags](ModalRequest& r) -> INT_PTR {
        QMenu menu(r.owner && r.owner->GetQWidget() ? r.owner->GetQWidget()->window() : nullptr);
        FillQMenu(&menu, CWnd::FromHandle(owner));
        r.widget = &menu;
        const QSize size = menu.sizeHint();
        const CRect placed = PlaceMenuRect(GetMonitors(), CPoint(x, y), CSize(size.width(), size.height()), nFlags);
        QAction* chosen = menu.exec(placed.TopLeft().ToQPoint());
        r.widget = nullptr;
        return chosen ? INT_PTR(chosen->data().toUInt()) : 0;
    };
    INT_PTR command = GetInteraction().RunModal(request);
    // Only an enabled command of this menu can be chosen (a script's answer included).
    if (command && (!IsMenu(self) || !HasEnabledCommand(UINT(command))))
        command = 0;
    // With TPM_RETURNCMD the caller gets the command id itself and nothing is posted. Otherwise
    // the result only tells whether a command was chosen.
    if (nFlags & TPM_RETURNCMD)
        return BOOL(command);
    if (command && !(nFlags & TPM_NONOTIFY))
        ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(command), 0), 0);
    return command != 0;
}

// No CMenu owns the new menu. It lives until it is passed to DestroyMenu, attached to an object
// that destroys it, or destroyed with a parent menu.
HMENU CreatePopupMenu()
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    return t.Create();
}

// Takes the menu's pop-ups with it. FALSE means the handle was unknown or already destroyed.
BOOL DestroyMenu(HMENU hMenu)
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    if (!t.Find(hMenu))
        return FALSE;
    t.Destroy(hMenu);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    MenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    return t.Find(hMenu) != nullptr;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT* prcRect)
{
    CMenu* menu = CMenu::FromHandle(hMenu);
    return menu ? menu->TrackPopupMenu(uFlags, x, y, CWnd::FromHandle(hWnd), prcRect) : FALSE;
}
