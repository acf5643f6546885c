/*
 * Implements a tab strip that keeps its own items and selection and lays out equal-sized tabs in
 * rows, wrapping at the client width. Drawing, hit testing and item rectangles all go through
 * WindowTabRect, so what is painted and what is clickable agree. A click is hit-tested, offered to
 * the parent, which can refuse the change, and only then selected and announced. SetCurSel changes
 * the selection without telling the parent.
 */
#include "tvwall/WindowTabCtrl.h"

#include "platform/win/Controls.h"
#include "platform/win/DC.h"
#include "platform/win/GdiObject.h"

#include <algorithm>

namespace {

int TabsPerRow(CSize item, int clientWidth)
{
    // At least one tab per row, even when the client is narrower than a tab, so callers can divide
    // by the result.
    return item.cx > 0 ? std::max(1, clientWidth / int(item.cx)) : 1;
}

}  // namespace

// With 60 x 20 tabs and a width of 200, three fit in a row; index 4 is column 1 of row 1, giving
// (60, 20, 120, 40).
CRect WindowTabRect(int index, CSize item, int clientWidth)
{
    if (index < 0)
        return CRect();
    const int perRow = TabsPerRow(item, clientWidth);
    const int left = (index % perRow) * int(item.cx);
    const int top = (index / perRow) * int(item.cy);
    return CRect(left, top, left + int(item.cx), top + int(item.cy));
}

int WindowTabRows(int count, CSize item, int clientWidth)
{
    if (count <= 0)
        return 0;
    const int perRow = TabsPerRow(item, clientWidth);
    // Rounds up: 7 tabs at 3 per row give (7 + 2) / 3 = 3 rows.
    return (count + perRow - 1) / perRow;
}

BOOL CWindowTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("SysTabControl32"), QString(), style, rect, parent, id);
}

int CWindowTabCtrl::InsertItem(int nItem, const QString& text) { return InsertItem(TCIF_TEXT, nItem, text, -1, 0); }

// Text and parameter are stored only if their mask bits are set; the image is ignored. An index
// past the end appends, so the returned position can differ from the requested one: 10 in a strip
// of 3 tabs returns 3.
int CWindowTabCtrl::InsertItem(UINT nMask, int nItem, const QString& text, int /*nImage*/, LPARAM lParam)
{
    if (nItem < 0)
        return -1;
    const int at = std::min(nItem, GetItemCount());
    Item item;
    item.text = (nMask & TCIF_TEXT) ? text : QString();
    item.param = (nMask & TCIF_PARAM) ? lParam : 0;
    m_items.insert(m_items.begin() + at, item);
    // The first tab becomes selected. Later, an insertion at or before the selection moves the
    // index along, so the same tab stays selected: with 1 selected, inserting at 1 makes it 2.
    if (m_nCurSel < 0)
        m_nCurSel = 0;
    else if (at <= m_nCurSel && GetItemCount() > 1)
        ++m_nCurSel;
    Invalidate();
    return at;
}

// Keeps the selected tab selected when an earlier one goes. Deleting the selected tab passes the
// selection to its successor, or to the new last tab: with 3 tabs and 2 selected, deleting 2
// selects 1. No notification is sent, so the caller must update its page.
BOOL CWindowTabCtrl::DeleteItem(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    m_items.erase(m_items.begin() + nItem);
    if (m_items.empty())
        m_nCurSel = -1;
    else if (nItem < m_nCurSel)
        --m_nCurSel;
    else if (nItem == m_nCurSel)
        m_nCurSel = std::min(m_nCurSel, GetItemCount() - 1);
    Invalidate();
    return TRUE;
}

BOOL CWindowTabCtrl::DeleteAllItems()
{
    m_items.clear();
    m_nCurSel = -1;
    Invalidate();
    return TRUE;
}

// Fills only the fields whose mask bits are set and leaves the others untouched.
BOOL CWindowTabCtrl::GetItem(int nItem, TCITEM* item) const
{
    if (!item || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    if (item->mask & TCIF_TEXT) {
        item->pszText = m_items[size_t(nItem)].text;
        // The limit counts the terminator, as in the Windows structure: 5 leaves at most 4
        // characters. Zero or less means no limit.
        if (item->cchTextMax > 0)
            item->pszText.truncate(item->cchTextMax - 1);
    }
    // No image index is stored, so every tab reports none.
    if (item->mask & TCIF_IMAGE)
        item->iImage = -1;
    if (item->mask & TCIF_PARAM)
        item->lParam = m_items[size_t(nItem)].param;
    if (item->mask & TCIF_STATE)
        item->dwState = 0;
    return TRUE;
}

QString CWindowTabCtrl::GetItemText(int nItem) const
{
    return nItem >= 0 && nItem < GetItemCount() ? m_items[size_t(nItem)].text : QString();
}

// Returns the previous index, or -1 for an index out of range, which leaves the selection alone.
int CWindowTabCtrl::SetCurSel(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return -1;
    const int previous = m_nCurSel;
    m_nCurSel = nItem;
    Invalidate();
    return previous;
}

int CWindowTabCtrl::ClientWidth() const
{
    CRect client;
    GetClientRect(&client);
    return client.Width();
}

BOOL CWindowTabCtrl::GetItemRect(int nItem, RECT* lpRect) const
{
    if (!lpRect || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    *lpRect = WindowTabRect(nItem, m_itemSize, ClientWidth());
    return TRUE;
}

// The y coordinate where the page area begins, which is 0 without tabs. It moves when the width
// changes the number of rows.
int CWindowTabCtrl::GetItemsBottom() const
{
    return GetRowCount() * int(m_itemSize.cy);
}

int CWindowTabCtrl::GetRowCount() const { return WindowTabRows(GetItemCount(), m_itemSize, ClientWidth()); }

int CWindowTabCtrl::HitTest(TCHITTESTINFO* info) const
{
    if (!info)
        return -1;
    const CPoint pt(info->pt.x, info->pt.y);
    for (int i = 0; i < GetItemCount(); ++i) {
        // PtInRect excludes the right and bottom edges, so neighbours never both match: with tabs
        // 60 wide, x = 60 belongs to the second.
        if (WindowTabRect(i, m_itemSize, ClientWidth()).PtInRect(pt)) {
            info->flags = TCHT_ONITEM;
            return i;
        }
    }
    info->flags = TCHT_NOWHERE;
    return -1;
}

// A size with a zero or negative side is ignored, and the old size is returned either way.
CSize CWindowTabCtrl::SetItemSize(CSize size)
{
    const CSize old = m_itemSize;
    if (size.cx > 0 && size.cy > 0)
        m_itemSize = size;
    Invalidate();
    return old;
}

// Returns true only if the selection changed. During TCN_SELCHANGING the old index is still
// current, so the parent can save or check the page it is leaving; at TCN_SELCHANGE the new one
// is.
bool CWindowTabCtrl::SelectByUser(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount() || nItem == m_nCurSel)
        return false;
    const HWND self = GetSafeHwnd();
    NMHDR changing;
    if (NotifyParent(this, &changing, TCN_SELCHANGING) != 0)
        return false;  // the parent keeps its page (it could not leave it)
    // The parent's handler may have destroyed this control or removed tabs, so both are checked
    // again before the index is stored.
    if (FromHandle(self) != this || nItem >= GetItemCount())
        return false;
    m_nCurSel = nItem;
    Invalidate();
    NMHDR changed;
    NotifyParent(this, &changed, TCN_SELCHANGE);
    return true;
}

void CWindowTabCtrl::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    TCHITTESTINFO hit;
    hit.pt = point;
    const int item = HitTest(&hit);
    if (item < 0)
        return;
    const HWND self = GetSafeHwnd();
    SelectByUser(item);
    // The selection notifications can end this window too; without the check the click would be
    // sent from a dead control.
    if (FromHandle(self) != this)
        return;
    // NM_CLICK follows a press on any tab, even if it was already selected or the parent refused
    // the change.
    NMHDR click;
    NotifyParent(this, &click, NM_CLICK);
}

void CWindowTabCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The width decides how many tabs fit in a row, so a resize can move every tab and needs a
    // full repaint.
    Invalidate();
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CWindowTabCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CWindowTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    // The display area below the rows, framed as a tab control's page.
    const int bottom = GetItemsBottom();
    if (client.bottom - bottom > 1)
        dc.Draw3dRect(CRect(client.left, bottom, client.right, client.bottom), GetSysColor(COLOR_BTNHIGHLIGHT),
                      GetSysColor(COLOR_3DDKSHADOW));
    CFont* font = GetFont();
    // The old font is selected back at the end, before the paint DC goes away.
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r = WindowTabRect(i, m_itemSize, client.Width());
        const bool selected = i == m_nCurSel;
        dc.FillSolidRect(r, selected ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        // DT_NOPREFIX shows an ampersand in a tab's name as it is instead of underlining the next
        // letter.
        dc.DrawText(m_items[size_t(i)].text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}
