#pragma once
// CTabCtrl over QTabBar: items with text, image and a value, one selected. The user's choice of
// another tab asks the parent first (WM_NOTIFY TCN_SELCHANGING; a nonzero answer keeps the
// selection) and then tells it (TCN_SELCHANGE); SetCurSel sends neither. TCS_OWNERDRAWFIXED
// tabs are drawn by the parent through WM_DRAWITEM (ODT_TAB, rcItem in client coordinates).
// The tabs stand at the top (TCS_BOTTOM, TCS_VERTICAL and TCS_MULTILINE are accepted and
// ignored); the rest of the window is the framed display area.

#include "platform/win/Controls.h"
#include "platform/win/Wnd.h"

class CImageList;
class QTabBar;

constexpr DWORD TCS_SCROLLOPPOSITE = 0x0001;
constexpr DWORD TCS_BOTTOM = 0x0002;
constexpr DWORD TCS_RIGHT = 0x0002;
constexpr DWORD TCS_FLATBUTTONS = 0x0008;
constexpr DWORD TCS_FORCEICONLEFT = 0x0010;
constexpr DWORD TCS_FORCELABELLEFT = 0x0020;
constexpr DWORD TCS_HOTTRACK = 0x0040;
constexpr DWORD TCS_VERTICAL = 0x0080;
constexpr DWORD TCS_TABS = 0x0000;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_SINGLELINE = 0x0000;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_RIGHTJUSTIFY = 0x0000;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_RAGGEDRIGHT = 0x0800;
constexpr DWORD TCS_FOCUSONBUTTONDOWN = 0x1000;
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr DWORD TCS_TOOLTIPS = 0x4000;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_RTLREADING = 0x0004;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;

constexpr DWORD TCIS_BUTTONPRESSED = 0x0001;
constexpr DWORD TCIS_HIGHLIGHTED = 0x0002;

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;  // TCN_SELCHANGE and TCN_SELCHANGING: Messages.h

constexpr UINT ODT_TAB = 101;

struct TCITEM {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    QString pszText;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
using LPTCITEM = TCITEM*;

struct TCHITTESTINFO {
    POINT pt;
    UINT flags = 0;
};

class CTabCtrl : public CWnd {
public:
    CTabCtrl() = default;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The new item's index, or -1.
    int InsertItem(int nItem, const QString& text);
    int InsertItem(int nItem, const QString& text, int nImage);
    int InsertItem(int nItem, TCITEM* pTabCtrlItem);
    int InsertItem(UINT nMask, int nItem, const QString& text, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);

    // -1 when there are no items. SetCurSel returns the previous selection (-1 for a bad index)
    // and notifies nobody.
    int GetCurSel() const;
    int SetCurSel(int nItem);
    int GetCurFocus() const { return GetCurSel(); }
    void SetCurFocus(int nItem) { SetCurSel(nItem); }

    // The item's rectangle in client coordinates.
    BOOL GetItemRect(int nItem, RECT* lpRect) const;
    // The item at pHitTestInfo->pt (client coordinates), or -1 with TCHT_NOWHERE.
    int HitTest(TCHITTESTINFO* pHitTestInfo) const;
    // FALSE: the display area of a window rectangle; TRUE: the window rectangle of a display area.
    void AdjustRect(BOOL bLarger, RECT* lpRect);
    // Width (fixed-width and owner-drawn tabs) and height of the tabs; returns the old size.
    CSize SetItemSize(CSize size);
    int GetRowCount() const { return GetItemCount() > 0 ? 1 : 0; }
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const { return m_imageList; }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    QTabBar* GetTabBar() const;
    CSize GetItemSize() const { return m_itemSize; }

    // The user asks for another tab: TCN_SELCHANGING, then the change and TCN_SELCHANGE unless
    // the parent refused. Returns whether the selection changed.
    bool SelectByUser(int nItem);

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    void RefreshIcon(int nItem);

    CSize m_itemSize;
    CImageList* m_imageList = nullptr;
};
