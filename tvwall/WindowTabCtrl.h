#pragma once
// The window tabs of the TV-wall configuration page and the task editor: one fixed-size tab per
// window of a screen ("1" .. "n", up to 36 and more), wrapping onto as many rows as the control's
// width needs, as a multi-line tab control with fixed-width tabs does. Rows keep their order (the
// first row stays on top). The operator's click asks the parent first (WM_NOTIFY
// TCN_SELCHANGING; a non-zero answer keeps the selection) and then tells it (TCN_SELCHANGE,
// then NM_CLICK); SetCurSel notifies nobody. A template's "SysTabControl32" item becomes one of
// these through DDX_Control.

#include "platform/win/TabCtrl.h"
#include "platform/win/Wnd.h"

#include <QString>

#include <vector>

// The default tab size of the two pages' window tabs.
constexpr int kWindowTabWidth = 39;
constexpr int kWindowTabHeight = 19;

// Where tab `index` lies in a control `clientWidth` pixels wide, tabs of `item` size filling
// each row from the left (at least one per row).
CRect WindowTabRect(int index, CSize item, int clientWidth);
// How many rows `count` tabs take.
int WindowTabRows(int count, CSize item, int clientWidth);

class CWindowTabCtrl : public CWnd {
public:
    CWindowTabCtrl() = default;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The new item's index (appended when nItem is past the end), or -1. The first item
    // inserted becomes the selection.
    int InsertItem(int nItem, const QString& text);
    int InsertItem(UINT nMask, int nItem, const QString& text, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const { return int(m_items.size()); }
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    QString GetItemText(int nItem) const;

    // -1 when there are no items. SetCurSel returns the previous selection (-1 for a bad
    // index) and notifies nobody.
    int GetCurSel() const { return m_nCurSel; }
    int SetCurSel(int nItem);

    // The item's rectangle in client coordinates.
    BOOL GetItemRect(int nItem, RECT* lpRect) const;
    // The lowest bottom edge of the items in client coordinates; 0 without items.
    int GetItemsBottom() const;
    int GetRowCount() const;
    // The item at pHitTestInfo->pt (client coordinates), or -1 with TCHT_NOWHERE.
    int HitTest(TCHITTESTINFO* pHitTestInfo) const;
    // The tabs' size; returns the old one.
    CSize SetItemSize(CSize size);
    CSize GetItemSize() const { return m_itemSize; }

    // The operator asks for another tab: TCN_SELCHANGING, then the change and TCN_SELCHANGE
    // unless the parent refused. Returns whether the selection changed.
    bool SelectByUser(int nItem);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    struct Item {
        QString text;
        LPARAM param = 0;
    };
    int ClientWidth() const;

    std::vector<Item> m_items;
    int m_nCurSel = -1;
    CSize m_itemSize{kWindowTabWidth, kWindowTabHeight};
};
