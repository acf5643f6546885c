/*
 * Lets tree code written for the Windows control run over Qt: the codes and records that callers
 * pass, then the control class that takes them. An insertion goes in as a TVINSERTSTRUCT wrapping
 * a TVITEM, whose mask says which of its fields count. Notifications come out as larger records
 * that begin with the common header, so a WM_NOTIFY receiver reads the header first and then casts
 * to the record that the code calls for. Inside the class a map leads from handle values to Qt
 * items, and the private members carry the selection and expansion state between Qt's signals and
 * those notifications.
 */
#pragma once
// CTreeCtrl over QTreeWidget. Items are opaque HTREEITEM handles (never pointers into Qt; a
// stale handle finds nothing). Notifications reach the parent as WM_NOTIFY: NM_CLICK, NM_DBLCLK,
// NM_RCLICK, TVN_SELCHANGING/TVN_SELCHANGED (answer TRUE to SELCHANGING keeps the old
// selection), TVN_ITEMEXPANDING/TVN_ITEMEXPANDED for the user's expanding (TRUE to EXPANDING
// undoes it), TVN_BEGINDRAG, TVN_KEYDOWN, TVN_DELETEITEM, TVN_GETINFOTIP (TVS_INFOTIP) and a
// minimal NM_CUSTOMDRAW (item text colours). Timer messages are swallowed.

#include "platform/win/Controls.h"
#include "platform/win/Wnd.h"

#include <unordered_map>
#include <vector>

class CImageList;
class QTreeWidget;
class QTreeWidgetItem;

// Declared without a body, so HTREEITEM is a pointer type of its own: the compiler refuses to mix
// it with other pointers or to dereference it.
struct TreeItemTag;
using HTREEITEM = TreeItemTag*;

// These are inline const and not constexpr because reinterpret_cast is not allowed in a constant
// expression. The four values are consecutive, from -0x10000 to -0x0FFFD, and the cast through
// intptr_t extends the sign, so a 64-bit build gets 0xFFFFFFFFFFFF0000 for TVI_ROOT.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFD));

// Tree styles are single bits in the low word of the style, which leaves the high word to the
// general WS_ bits; both are passed OR-ed together in one DWORD.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_NOTOOLTIPS = 0x0080;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_TRACKSELECT = 0x0200;
constexpr DWORD TVS_SINGLEEXPAND = 0x0400;
constexpr DWORD TVS_INFOTIP = 0x0800;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;

// Bits of TVITEM::mask. Text and item data together, for example, are 0x0001 | 0x0004 = 0x0005; a
// field whose bit is clear is not part of the request.
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
// Bits 12 to 15 hold a number from 0 to 15, not four flags, so read them by masking and then
// shifting right by 12.
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
// Index 2 becomes 0x2000. An index above 15 leaves the mask: 16 becomes 0x10000.
constexpr UINT INDEXTOSTATEIMAGEMASK_TREE(UINT i) { return i << 12; }

// Toggle has the value of collapse and expand together, so compare the whole code; testing for the
// expand bit would also match a toggle.
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;

// Relation codes for GetNextItem and Select. They are consecutive numbers, not bits, and cannot be
// combined.
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_DROPHILITE = 0x0008;
constexpr UINT TVGN_CARET = 0x0009;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
// The value is 0x0046. Indent, button and the space right of the label are left out, so a hit
// there has a flag of its own but fails a test against this mask.
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;

constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

// The text is held in the record itself as a QString and not in a caller's buffer. Because of that
// member the record must be copied as an object, never byte by byte. Bits in state count only
// where stateMask has them too: to set bold alone, put TVIS_BOLD in both.
struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    QString pszText;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};

// hInsertAfter takes either the handle of a sibling or one of the TVI_ position values, which is
// why those values must differ from real handles.
struct TVINSERTSTRUCT {
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEM item;
};

// The header has to stay the first member: the WM_NOTIFY receiver gets the address as an NMHDR
// pointer and casts it to this type.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
using LPNMTREEVIEW = NMTREEVIEW*;

struct NMTVGETINFOTIP {
    NMHDR hdr;
    QString pszText;  // the handler sets the tip; empty shows none
    int cchTextMax = 1024;
    HTREEITEM hItem = nullptr;
    LPARAM lParam = 0;
};

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

// The general custom draw record comes first, so one pointer serves as either type; the two
// colours after it are for the handler to change.
struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0;
    int iLevel = 0;
};

// The point goes in; the flags and the item come out of the same record.
struct TVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

class CTreeCtrl : public CWnd {
public:
    CTreeCtrl() = default;
    ~CTreeCtrl() override;

    using CWnd::Create;
    // Declaring this overload hides the Create functions of the base class; the using declaration
    // above keeps them callable on a tree.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    HTREEITEM InsertItem(const TVINSERTSTRUCT* lpInsertStruct);
    HTREEITEM InsertItem(const QString& text, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(const QString& text, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(UINT nMask, const QString& text, int nImage, int nSelectedImage, UINT nState,
                         UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    // Inserts an item and its children (in order, below it) in one step: the view takes the
    // whole branch at once. The children's handles, in order, go to *handles.
    HTREEITEM InsertItemWithChildren(const TVINSERTSTRUCT* lpInsertStruct, const std::vector<TVITEM>& children,
                                     std::vector<HTREEITEM>* handles = nullptr);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();

    BOOL SetItem(TVITEM* pItem);
    BOOL GetItem(TVITEM* pItem) const;
    BOOL SetItemText(HTREEITEM hItem, const QString& text);
    QString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL GetCheck(HTREEITEM hItem) const;
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;

    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetDropHilightItem() const { return m_dropTarget; }
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    UINT GetCount() const;
    UINT GetVisibleCount() const;

    // Null clears the selection. Notifies TVN_SELCHANGING/TVN_SELCHANGED (action TVC_UNKNOWN).
    BOOL SelectItem(HTREEITEM hItem);
    BOOL Select(HTREEITEM hItem, UINT nCode);
    BOOL SelectDropTarget(HTREEITEM hItem);
    // The program's expanding sends no notification, as in the system.
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL EnsureVisible(HTREEITEM hItem);
    BOOL SortChildren(HTREEITEM hItem);
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;
    BOOL GetItemRect(HTREEITEM hItem, RECT* lpRect, BOOL bTextOnly) const;
    // The item's icon and text as a new image list for an image drag (the caller deletes it);
    // null for a bad item.
    CImageList* CreateDragImage(HTREEITEM hItem);

    COLORREF SetBkColor(COLORREF clr);
    COLORREF GetBkColor() const { return m_bkColor; }
    COLORREF SetTextColor(COLORREF clr);
    COLORREF GetTextColor() const { return m_textColor; }
    UINT GetIndent() const;
    void SetIndent(UINT nIndent);
    SHORT GetItemHeight() const;

    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    // The parent's DispatchMessage calls this for a WM_NOTIFY from the tree before its own
    // OnNotify. TRUE ends the message there with *pResult as the answer, so the parent's handler
    // does not see it.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // CWnd::Default reaches this override, so a message that no handler consumes passes here
    // before the base class gets it.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    QTreeWidget* GetTreeWidget() const;
    QTreeWidgetItem* ItemFromHandle(HTREEITEM hItem) const;
    HTREEITEM HandleOf(const QTreeWidgetItem* item) const;

protected:
    // Called by CWnd::CreateEx, which accepts only a widget that is also a CWndWidgetLink; it
    // deletes anything else and the creation fails.
    QWidget* CreateWidget(QWidget* parent) override;

private:
    friend class CTreeWidget;
    void InitItem(QTreeWidgetItem* item, HTREEITEM handle);
    QTreeWidgetItem* NewItem(const TVITEM& item);
    HTREEITEM InsertBranch(const TVINSERTSTRUCT* s, const std::vector<TVITEM>& children, std::vector<HTREEITEM>* handles);
    void ForgetSubtree(QTreeWidgetItem* item, bool notify);
    void FillItem(TVITEM& out, QTreeWidgetItem* item, UINT mask) const;
    void OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnExpandChanged(QTreeWidgetItem* item, bool expanded);
    void ApplyPendingRevert();

    // The key is the handle's numeric value. Going through the map and not through the handle is
    // what lets an outdated handle end as a failed lookup and not as access to a deleted Qt item.
    std::unordered_map<std::uintptr_t, QTreeWidgetItem*> m_items;
    CImageList* m_images = nullptr;
    CImageList* m_stateImages = nullptr;
    HTREEITEM m_dropTarget = nullptr;
    COLORREF m_bkColor = CLR_INVALID_TREE;
    COLORREF m_textColor = CLR_INVALID_TREE;
    int m_quiet = 0;
    int m_programmatic = 0;
    UINT m_selAction = TVC_UNKNOWN;
    bool m_reverting = false;
    bool m_revertPending = false;
    HTREEITEM m_revertTo = nullptr;

public:
    // The initialisers above may use this name before its declaration because they are compiled as
    // if the class were complete. RGB leaves the top byte zero, so 0xFFFFFFFF never equals a real
    // colour and can stand for "none set".
    static constexpr COLORREF CLR_INVALID_TREE = 0xFFFFFFFF;
};
