#pragma once
// CListCtrl in report view over QTreeWidget: columns, items with sub-items, item data, selection
// and focus states, check boxes, image lists (sub-item images with LVS_EX_SUBITEMIMAGES),
// owner-drawn rows (LVS_OWNERDRAWFIXED: DrawItem per row, height from MeasureItem) and the
// notifications NM_CLICK/NM_DBLCLK/NM_RCLICK, LVN_ITEMCHANGED, LVN_COLUMNCLICK, LVN_KEYDOWN,
// LVN_DELETEITEM/LVN_DELETEALLITEMS reaching the parent as WM_NOTIFY. Client coordinates include
// the header: item rectangles start below it, as in the system's control.

#include "platform/win/Controls.h"
#include "platform/win/HeaderCtrl.h"
#include "platform/win/Wnd.h"

#include <memory>
#include <vector>

class CImageList;
class QTreeWidget;
class QTreeWidgetItem;

using POSITION = std::intptr_t;

constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOLABELWRAP = 0x0080;
constexpr DWORD LVS_AUTOARRANGE = 0x0100;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x00000002;
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_TRACKSELECT = 0x00000008;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;
constexpr DWORD LVS_EX_INFOTIP = 0x00000400;
constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;

constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;

constexpr UINT LVIR_BOUNDS = 0;
constexpr UINT LVIR_ICON = 1;
constexpr UINT LVIR_LABEL = 2;
constexpr UINT LVIR_SELECTBOUNDS = 3;

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;
constexpr UINT LVHT_TORIGHT = 0x0020;
constexpr UINT LVHT_TOLEFT = 0x0040;

constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

// Scroll-bar codes of WM_HSCROLL/WM_VSCROLL.
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

struct LVCOLUMN {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    QString pszText;
    int cchTextMax = 0;
    int iSubItem = 0;
};

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    QString pszText;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};
using LPNMLISTVIEW = NMLISTVIEW*;

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

struct LVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};

using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

// One row of CListCtrl::InsertRows: its texts from column 0 on and its item data.
struct LVROW {
    std::vector<QString> texts;
    DWORD_PTR data = 0;
};

class CListCtrl : public CWnd {
public:
    CListCtrl();
    ~CListCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // ---- columns
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    int InsertColumn(int nCol, const QString& heading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    int GetColumnCount() const;
    CHeaderCtrl* GetHeaderCtrl() const;

    // ---- items
    int GetItemCount() const;
    int InsertItem(int nItem, const QString& text);
    int InsertItem(int nItem, const QString& text, int nImage);
    int InsertItem(const LVITEM* pItem);
    // Inserts the rows before nItem, in their order, in one step: each row is made whole before
    // it joins the list, so the list lays itself out once for all of them (LVN_INSERTITEM for
    // each). Returns the first row's index, -1 when nothing was inserted. A sorted list takes
    // them one by one.
    int InsertRows(int nItem, const std::vector<LVROW>& rows);
    BOOL SetItem(const LVITEM* pItem);
    BOOL GetItem(LVITEM* pItem) const;
    BOOL SetItemText(int nItem, int nSubItem, const QString& text);
    QString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);

    // ---- states and selection (nItem -1: every item)
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    int GetNextItem(int nItem, int nFlags) const;
    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    int GetSelectionMark() const { return m_selectionMark; }
    int SetSelectionMark(int iIndex);
    BOOL GetCheck(int nItem) const;
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE);

    // ---- looks
    DWORD GetExtendedStyle() const { return m_exStyle; }
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;
    BOOL SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const { return m_bkColor; }
    BOOL SetTextColor(COLORREF cr);
    COLORREF GetTextColor() const { return m_textColor; }
    BOOL SetTextBkColor(COLORREF cr);
    BOOL RedrawItems(int nFirst, int nLast);
    BOOL Update(int nItem);

    // ---- geometry (client coordinates of the list, header included)
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    BOOL Scroll(CSize size);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL GetItemRect(int nItem, RECT* lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    int HitTest(LVHITTESTINFO* pHitTestInfo) const;
    int SubItemHitTest(LVHITTESTINFO* pInfo) const;
    // The item's icon and label as a new image list for an image drag (the caller deletes it);
    // lpPoint receives the image's upper-left corner in client coordinates. Null for a bad item.
    CImageList* CreateDragImage(int nItem, POINT* lpPoint);
    // The row height in pixels.
    int GetRowHeight() const;

    // Owner-drawn rows.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    QTreeWidget* GetTreeWidget() const;
    bool IsOwnerDraw() const { return m_dwStyle & LVS_OWNERDRAWFIXED; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    friend class CListWidget;
    struct Column {
        QString text;
        int fmt = LVCFMT_LEFT;
    };
    QTreeWidgetItem* Item(int nItem) const;
    int IndexOf(const QTreeWidgetItem* item) const;
    QRect RowViewportRect(int nItem) const;
    QPoint ViewportOffset() const;
    void ApplyColumns();
    void NotifyItemChanged(int nItem, UINT oldState, UINT newState, UINT changed);
    void Measure();
    void SendScroll(bool vertical);
    void InitItem(QTreeWidgetItem* item) const;

    std::vector<Column> m_columns;
    std::unique_ptr<CHeaderCtrl> m_header;
    CImageList* m_smallImages = nullptr;
    CImageList* m_normalImages = nullptr;
    CImageList* m_stateImages = nullptr;
    DWORD m_exStyle = 0;
    COLORREF m_bkColor;
    COLORREF m_textColor;
    int m_rowHeight = 0;
    int m_selectionMark = -1;
    int m_quiet = 0;
    bool m_scrollByProgram = false;
};
