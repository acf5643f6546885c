#pragma once
// CMenu: menus behind HMENU handles (a stale handle finds nothing), loaded from res/ tables or
// built with AppendMenu/InsertMenu/ModifyMenu by command or by position. TrackPopupMenu goes
// through the interaction service: WM_INITMENUPOPUP (and OnInitMenuPopup) reach the owner first,
// then the real QMenu runs (a script answers in tests); the chosen command is returned with
// TPM_RETURNCMD or posted to the owner as WM_COMMAND.

#include "platform/win/Messages.h"
#include "platform/win/Wnd.h"

#include <QString>
#include <QStringList>

class QMenu;

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_DEFAULT = 0x1000;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr UINT kMenuError = 0xFFFFFFFF;

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = 0;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // A wrapper of a handle that does not own it; it lives as long as the menu.
    static CMenu* FromHandle(HMENU hMenu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // A menu of the res/ tables by id; FALSE for an unknown id.
    BOOL LoadMenu(UINT nIDResource);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    // Destroys the menu and its pop-ups.
    BOOL DestroyMenu();

    // nIDNewItem is the command, or the pop-up's HMENU with MF_POPUP.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const QString& text = QString());
    // nPosition -1 with MF_BYPOSITION appends.
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const QString& text = QString());
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const QString& text = QString());
    // RemoveMenu keeps a pop-up's menu; DeleteMenu destroys it.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // The previous MF_CHECKED state, or kMenuError.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    // The previous MF_GRAYED/MF_DISABLED bits, or kMenuError.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    // The item's flags (a pop-up has its item count in the high byte), or kMenuError.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuItemCount() const;
    // kMenuError for a pop-up or a bad position, 0 for a separator.
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(UINT nIDItem, QString& text, UINT nFlags) const;
    QString GetMenuString(UINT nIDItem, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;

    // Returns the command with TPM_RETURNCMD (0 when nothing was chosen); otherwise posts
    // WM_COMMAND to pWnd and returns whether a command was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* lpRect = nullptr);

    // The command ids and texts of the menu and its pop-ups, "id\ttext" (for scripts and logs).
    QStringList Describe() const;
    // True when the command is an enabled item of the menu or its pop-ups.
    bool HasEnabledCommand(UINT id) const;
    // A Qt menu of this menu (pop-ups tell the owner WM_INITMENUPOPUP as they open).
    void FillQMenu(QMenu* menu, CWnd* owner) const;

private:
    bool m_owned = false;
    bool m_temporary = false;
    friend struct MenuTable;
};

HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);
