#pragma once
// The skinned window menu (template 180), 135 x 240 pixels, and its sub-menus: the pop-up a
// right click on a grid window opens. Its items are menu buttons; four of them open a sub-menu
// beside the item while the mouse rests on them. The workspace decides before each opening
// which items are enabled and which of two alternative items shows; the menu lays out, opens
// sub-menus, forwards the commands to the workspace and hides itself.

#include "live/MenuButton.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "skin/LoadBmp.h"

#include <map>
#include <memory>
#include <vector>

// Items of the menu (the nine items and their two alternatives) and of its sub-menus.
constexpr UINT ID_WMENU_WINDOW = 4949;
constexpr UINT ID_WMENU_TALK = 4950;
constexpr UINT ID_WMENU_TALK_ALT = 4951;
constexpr UINT ID_WMENU_PIC = 4952;
constexpr UINT ID_WMENU_RECORD = 4953;
constexpr UINT ID_WMENU_RECORD_ALT = 4954;
constexpr UINT ID_WMENU_OUT = 4955;
constexpr UINT ID_WMENU_SAVE = 4956;
constexpr UINT ID_WMENU_ORIENT = 4957;
constexpr UINT ID_WMENU_WALL = 4958;
constexpr UINT ID_WMENU_CLOSE = 4959;
constexpr UINT ID_WMENU_AUDIO = 4960;
constexpr UINT ID_WMENU_AUDIO_ALT = 4961;
constexpr UINT ID_WMENU_COLOR = 4962;
constexpr UINT ID_WMENU_TASK = 4963;
constexpr UINT ID_WMENU_FAVORITE = 4964;
constexpr UINT ID_WMENU_PLAY_NOW = 4965;
constexpr UINT ID_WMENU_SEND_PLAYBACK = 4966;
constexpr UINT ID_WMENU_EMAP = 4967;
constexpr UINT ID_WMENU_SEND_VMS = 4968;
constexpr UINT ID_WMENU_SYNC_CANCEL = 4969;
constexpr UINT ID_WMENU_CLOSE_CURRENT = 4970;
constexpr UINT ID_WMENU_CLOSE_ALL = 4971;

constexpr UINT IDD_MENU_DLG = 180;
constexpr UINT IDD_MENU_OUT = 237;
constexpr UINT IDD_MENU_SAVE = 238;
constexpr UINT IDD_MENU_LOCATE = 239;
constexpr UINT IDD_MENU_TVWALL = 240;
constexpr UINT IDD_MENU_CLOSE = 241;

// ---- what the workspace decides before an opening

// What the workspace knows of the window the menu opens for.
struct WindowMenuFacts {
    bool hasVideo = false;       // its handle carries a stream
    bool reserved = false;       // taken over by a running task or plan (state 2)
    bool vmsSyncActive = false;  // the grid is kept in step with VMS screens
    bool mayTask = false;        // administrator mode or the right "Task"
    bool mayPlayback = false;    // (administrator mode or "PlaybackType") and its device plays back
    bool mayLocate = false;      // (administrator mode or "Emap") and its channel is on a map
};
// The enabled state of every item the workspace sets (the title, Save, Wall, the favourite
// and the send-to-VMS items keep theirs).
std::map<UINT, bool> PlanWindowMenu(const WindowMenuFacts& facts);
// The menu's title for a window index: the translated "Window:%d" with its number.
QString WindowMenuTitle(int index);

// ---- the menu's skins

// One item of a skinned menu: its layout key, id and caption (a language key).
struct MenuItemEntry {
    const char* key;
    UINT id;
    const char* caption;
};

// A menu's skin: menu buttons from the section "MainButtons" of its layout file, white
// captions from its table.
class CMenuItemsBmp : public CLoadBmp {
public:
    explicit CMenuItemsBmp(std::vector<MenuItemEntry> entries);
    void CreateControls() override;
    // Captions again from the language table.
    void Translate();
    CMenuButton* Item(UINT id);
    const std::vector<MenuItemEntry>& Entries() const { return m_entries; }

private:
    std::vector<MenuItemEntry> m_entries;
    std::vector<std::unique_ptr<CMenuButton>> m_items;
};

class CMenuBmp : public CMenuItemsBmp { public: CMenuBmp(); };           // "\ManageMenu_config.ini"
class CMenuOutBmp : public CMenuItemsBmp { public: CMenuOutBmp(); };     // "\MenuOut_config.ini"
class CMenuSaveBmp : public CMenuItemsBmp { public: CMenuSaveBmp(); };   // "\MenuSave_config.ini"
class CMenuLocateBmp : public CMenuItemsBmp { public: CMenuLocateBmp(); };  // "\MenuLocate_config.ini"
class CMenuTvWallBmp : public CMenuItemsBmp { public: CMenuTvWallBmp(); };  // "\MenuTvWall_config.ini"
class CMenuCloseBmp : public CMenuItemsBmp { public: CMenuCloseBmp(); };    // "\MenuClose_config.ini"

// The alternative items (not in the layout files): row 0 talk, 1 record (the menu's), 2
// audio (the output sub-menu's). Made visible, then hidden at once.
void CreateAlternativeItem(int row, CWnd* owner, CMenuButton& button);

// ---- the windows

class CMenuDlg;

// A sub-menu: a captionless pop-up owned by the menu, with its own skin. Choosing an item runs
// it on the workspace and hides the sub-menu and the menu.
class CMenuSubDlg : public CDialog {
public:
    CMenuSubDlg(UINT nIDTemplate, const char* layoutFile, CMenuItemsBmp& skin);

    BOOL Create(CMenuDlg* pMenu);
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnOK() override {}
    void OnCancel() override {}

    CMenuButton* Item(UINT id);

    CMenuItemsBmp& m_skinRef;

protected:
    // What a sub-menu adds to its creation (the output sub-menu's alternative item).
    virtual void CreateExtras() {}

    CMenuDlg* m_pMenu = nullptr;

private:
    UINT m_nTemplate;
    const char* m_layoutFile;
    CBrush m_brush {RGB(255, 255, 255)};
};

class CMenuOutDlg : public CMenuSubDlg {
public:
    CMenuOutDlg() : CMenuSubDlg(IDD_MENU_OUT, "\\MenuOut_config.ini", m_skin) {}
    CMenuOutBmp m_skin;
    CMenuButton m_altAudio;  // 4961, shown by the workspace instead of 4960

protected:
    void CreateExtras() override { CreateAlternativeItem(2, this, m_altAudio); }
};

class CMenuSaveDlg : public CMenuSubDlg {
public:
    CMenuSaveDlg() : CMenuSubDlg(IDD_MENU_SAVE, "\\MenuSave_config.ini", m_skin) {}
    CMenuSaveBmp m_skin;
};

class CMenuLocateDlg : public CMenuSubDlg {
public:
    CMenuLocateDlg() : CMenuSubDlg(IDD_MENU_LOCATE, "\\MenuLocate_config.ini", m_skin) {}
    CMenuLocateBmp m_skin;
};

class CMenuTvWallDlg : public CMenuSubDlg {
public:
    CMenuTvWallDlg() : CMenuSubDlg(IDD_MENU_TVWALL, "\\MenuTvWall_config.ini", m_skin) {}
    CMenuTvWallBmp m_skin;
};

class CMenuCloseDlg : public CMenuSubDlg {
public:
    CMenuCloseDlg() : CMenuSubDlg(IDD_MENU_CLOSE, "\\MenuClose_config.ini", m_skin) {}
    CMenuCloseBmp m_skin;
};

class CMenuDlg : public CDialog {
public:
    CMenuDlg();
    ~CMenuDlg() override;

    static constexpr int kWidth = 135;
    static constexpr int kHeight = 240;

    // Creates the hidden menu (no owner) and its sub-menus.
    BOOL Create(CWnd* pParent = nullptr);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnOK() override {}
    void OnCancel() override {}

    // The item of an id: the menu's nine, its two alternatives and its sub-menus' items.
    CMenuButton* Item(UINT id);
    // Whether a window is one of the four sub-menus the menu creates.
    bool IsSubMenu(const CWnd* window) const;
    // The menu or one of its sub-menus.
    bool IsOwnWindow(const CWnd* window) const;
    void HideSubMenus();
    // Hides the sub-menus and the menu.
    void Close();
    // The items' captions again from the language table, as before every opening.
    void Translate();

    CMenuButton m_altTalk;    // 4951
    CMenuButton m_altRecord;  // 4954
    CMenuBmp m_skin;
    CMenuCloseDlg m_closeMenu;  // constructed, never created
    CMenuLocateDlg m_locateMenu;
    CMenuOutDlg m_outMenu;
    CMenuSaveDlg m_saveMenu;
    CMenuTvWallDlg m_tvWallMenu;

private:
    class OutsidePressWatch;
    void ShowSubMenuBeside(CMenuSubDlg& menu, UINT itemId, int width, int height);

    CBrush m_brush {RGB(255, 255, 255)};
    std::unique_ptr<OutsidePressWatch> m_watch;
};

// Runs an item's workspace operation; false for an item without one.
bool RunWindowMenuCommand(UINT id);
