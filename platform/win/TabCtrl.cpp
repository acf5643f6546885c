/*
 * Runs a tab control on a QTabBar, with the parent deciding whether the user may change tabs.
 * Clicks and arrow keys go to SelectByUser, which sends TCN_SELCHANGING, switches the tab if the
 * answer is zero and then sends TCN_SELCHANGE; SetCurSel switches without either message. The bar
 * holds the texts and the selection, and each tab's data holds its value, image number and state.
 * RefreshIcon turns the image number into an icon, so it has to run after the number or the image
 * list changes. The widget also draws the frame of the page area and, with TCS_OWNERDRAWFIXED, has
 * each tab painted by the draw-item handler.
 */
#include "platform/win/TabCtrl.h"

#include "platform/win/DC.h"
#include "platform/win/ImageList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QWheelEvent>

namespace {

// The value and image of an item, kept on the tab itself so they move with it.
struct TabData {
    LPARAM param = 0;
    // -1 means no image.
    int image = -1;
    DWORD state = 0;
};

TabData DataOf(const QTabBar* bar, int i)
{
    const QVariantList v = bar->tabData(i).toList();
    TabData d;
    // A tab whose data was never set gives an empty list and so keeps the defaults.
    if (v.size() == 3) {
        d.param = LPARAM(v[0].toLongLong());
        d.image = v[1].toInt();
        d.state = DWORD(v[2].toUInt());
    }
    return d;
}

void SetDataOf(QTabBar* bar, int i, const TabData& d)
{
    // The order of these three must match the one DataOf reads.
    bar->setTabData(i, QVariantList{qlonglong(d.param), d.image, uint(d.state)});
}

void DrawTabItem(CWnd* wnd, DRAWITEMSTRUCT* dis)
{
    if (auto* tab = dynamic_cast<CTabCtrl*>(wnd))
        tab->DrawItem(dis);
}

class CTabBarWidget : public TWndWidget<QTabBar> {
public:
    using TWndWidget<QTabBar>::TWndWidget;

protected:
    CTabCtrl* Owner() const { return static_cast<CTabCtrl*>(LinkedWnd()); }

    QSize tabSizeHint(int index) const override
    {
        QSize s = QTabBar::tabSizeHint(index);
        if (CTabCtrl* owner = Owner()) {
            const CSize fixed = owner->GetItemSize();
            // The fixed width counts only with one of these styles, the height whenever it is
            // positive. An item size of 80 x 24 without them gives tabs 24 high and as wide as
            // their text needs.
            if (fixed.cx > 0 && (owner->GetStyle() & (TCS_FIXEDWIDTH | TCS_OWNERDRAWFIXED)))
                s.setWidth(fixed.cx);
            if (fixed.cy > 0)
                s.setHeight(fixed.cy);
        }
        return s;
    }
    // Tabs keep their size; a bar too narrow scrolls instead of cutting the texts.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    // The selection changes by asking the parent first, so Qt's own handling of the press is
    // left out for the left button.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) {
            QTabBar::mousePressEvent(e);
            return;
        }
        e->accept();
        const int i = tabAt(e->position().toPoint());
        if (i >= 0 && Owner())
            Owner()->SelectByUser(i);
    }

    // The selection has already changed on the press, so a left click on another tab gives the
    // TCN_ messages first and NM_CLICK after them. A release beside the tabs sends nothing.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        e->accept();
        CTabCtrl* owner = Owner();
        if (!owner || tabAt(e->position().toPoint()) < 0)
            return;
        NMHDR hdr;
        if (e->button() == Qt::LeftButton)
            NotifyParent(owner, &hdr, NM_CLICK);
        else if (e->button() == Qt::RightButton)
            NotifyParent(owner, &hdr, NM_RCLICK);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const int step = e->key() == Qt::Key_Left ? -1 : e->key() == Qt::Key_Right ? 1 : 0;
        if (step == 0 || !Owner()) {
            QTabBar::keyPressEvent(e);
            return;
        }
        e->accept();
        // Disabled tabs are skipped: on tab 1 with tab 2 disabled, Right asks for tab 3. The
        // search ends at the last or first tab without wrapping, and only one tab is tried even if
        // the parent refuses it.
        for (int i = currentIndex() + step; i >= 0 && i < count(); i += step) {
            if (isTabEnabled(i)) {
                Owner()->SelectByUser(i);
                return;
            }
        }
    }

    // A tab control does not change its tab with the wheel.
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }

    // The frame of the display area below the tabs, as a tab control has.
    void PaintFrame()
    {
        // With tabs 24 high in a 200 high bar, row is 24 and the frame starts at y 23 with height
        // 177, sharing the tabs' last pixel line. With no tabs it starts at -1, which puts its top
        // edge out of sight.
        const int row = count() > 0 ? tabRect(0).bottom() + 1 : 0;
        const QRect frame(0, row - 1, width(), height() - row + 1);
        // A bar no taller than its tabs has no page area to frame.
        if (frame.height() < 2)
            return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(palette().color(QPalette::Window));
        // drawRect's outline reaches one pixel beyond the given width and height, so both are
        // reduced to keep the right and bottom edges visible.
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
    }

    void paintEvent(QPaintEvent* e) override
    {
        // Painted first, so the tabs lie over the frame's top edge.
        PaintFrame();
        CTabCtrl* owner = Owner();
        if (!owner || !(owner->GetStyle() & TCS_OWNERDRAWFIXED)) {
            QTabBar::paintEvent(e);
            return;
        }
        QPainter painter(this);
        for (int i = 0; i < count(); ++i) {
            const QRect r = tabRect(i);
            if (r.isEmpty() || !r.intersects(e->rect()))
                continue;
            // Each tab is drawn into an image of its own and copied to the bar afterwards, so a
            // handler cannot paint over the neighbouring tabs.
            QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(palette().color(i == currentIndex() ? QPalette::Window : QPalette::Button));
            {
                // This block ends the DC before the image is copied to the bar.
                CDC dc;
                dc.AttachImage(&image);
                // Lets the handler draw in the bar's coordinates, which rcItem uses too: for a tab
                // starting at x 80, a point at x 85 lands in image column 5.
                dc.SetViewportOrg(-r.left(), -r.top());
                DRAWITEMSTRUCT dis;
                dis.CtlType = ODT_TAB;
                dis.CtlID = UINT(owner->GetDlgCtrlID());
                dis.itemID = UINT(i);
                dis.itemState = i == currentIndex() ? ODS_SELECTED : 0;
                dis.hwndItem = owner->GetSafeHwnd();
                dis.hDC = &dc;
                dis.rcItem = CRect(r);
                dis.itemData = DWORD_PTR(DataOf(this, i).param);
                const HWND h = owner->GetSafeHwnd();
                SendDrawItem(owner, &dis, DrawTabItem);
                if (CWnd::FromHandle(h) != owner)
                    return;
            }
            painter.drawImage(r.topLeft(), image);
        }
    }
};

}  // namespace

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("SysTabControl32"), QString(), style, rect, parent, id);
}

QWidget* CTabCtrl::CreateWidget(QWidget* parent)
{
    auto* bar = new CTabBarWidget(this, parent);
    // Tabs keep their own width instead of being stretched to fill the bar.
    bar->setExpanding(false);
    bar->setMovable(false);
    bar->setElideMode(Qt::ElideNone);
    bar->setUsesScrollButtons(true);
    bar->setDrawBase(false);  // the display area's frame is drawn instead
    // Qt::TabFocus leaves clicks without effect on the focus; the arrow keys work once the bar was
    // reached with the Tab key.
    bar->setFocusPolicy((m_dwStyle & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::TabFocus);
    return bar;
}

// Gives null when there is no widget or it is not a QTabBar, so callers test the result before
// using it.
QTabBar* CTabCtrl::GetTabBar() const { return qobject_cast<QTabBar*>(GetQWidget()); }

int CTabCtrl::InsertItem(int nItem, const QString& text) { return InsertItem(TCIF_TEXT, nItem, text, -1, 0); }

int CTabCtrl::InsertItem(int nItem, const QString& text, int nImage)
{
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, text, nImage, 0);
}

int CTabCtrl::InsertItem(int nItem, TCITEM* item)
{
    if (!item)
        return -1;
    const int i = InsertItem(item->mask & (TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM), nItem, item->pszText, item->iImage,
                             item->lParam);
    // The insertion above takes no state, so it is written in a second step, which needs the index
    // the tab really got.
    if (i >= 0 && (item->mask & TCIF_STATE))
        SetItem(i, item);
    return i;
}

int CTabCtrl::InsertItem(UINT nMask, int nItem, const QString& text, int nImage, LPARAM lParam)
{
    QTabBar* bar = GetTabBar();
    if (!bar || nItem < 0)
        return -1;
    // An index past the end appends: 10 with three tabs becomes 3. The caller has to use the
    // returned index, not the one it passed.
    const int i = bar->insertTab(std::min(nItem, bar->count()), (nMask & TCIF_TEXT) ? text : QString());
    TabData d;
    d.image = (nMask & TCIF_IMAGE) ? nImage : -1;
    d.param = (nMask & TCIF_PARAM) ? lParam : 0;
    // Stored before RefreshIcon, which reads the image number back from the tab.
    SetDataOf(bar, i, d);
    RefreshIcon(i);
    return i;
}

BOOL CTabCtrl::DeleteItem(int nItem)
{
    QTabBar* bar = GetTabBar();
    if (!bar || nItem < 0 || nItem >= bar->count())
        return FALSE;
    bar->removeTab(nItem);
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems()
{
    QTabBar* bar = GetTabBar();
    if (!bar)
        return FALSE;
    while (bar->count() > 0)
        bar->removeTab(bar->count() - 1);
    return TRUE;
}

int CTabCtrl::GetItemCount() const
{
    QTabBar* bar = GetTabBar();
    return bar ? bar->count() : 0;
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* item) const
{
    QTabBar* bar = GetTabBar();
    if (!item || !bar || nItem < 0 || nItem >= bar->count())
        return FALSE;
    const TabData d = DataOf(bar, nItem);
    if (item->mask & TCIF_TEXT) {
        item->pszText = bar->tabText(nItem);
        // cchTextMax counts the closing zero as a C buffer would, so 5 leaves four characters.
        // With 0 the text is returned whole.
        if (item->cchTextMax > 0)
            item->pszText.truncate(item->cchTextMax - 1);
    }
    if (item->mask & TCIF_IMAGE)
        item->iImage = d.image;
    if (item->mask & TCIF_PARAM)
        item->lParam = d.param;
    // Only the bits asked for in dwStateMask are returned.
    if (item->mask & TCIF_STATE)
        item->dwState = d.state & item->dwStateMask;
    return TRUE;
}

BOOL CTabCtrl::SetItem(int nItem, TCITEM* item)
{
    QTabBar* bar = GetTabBar();
    if (!item || !bar || nItem < 0 || nItem >= bar->count())
        return FALSE;
    TabData d = DataOf(bar, nItem);
    if (item->mask & TCIF_TEXT)
        bar->setTabText(nItem, item->pszText);
    if (item->mask & TCIF_IMAGE)
        d.image = item->iImage;
    if (item->mask & TCIF_PARAM)
        d.param = item->lParam;
    // Bits outside the mask keep their value: state 1 with mask 2 and new state 3 becomes 3, and
    // with new state 0 it stays 1.
    if (item->mask & TCIF_STATE)
        d.state = (d.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
    SetDataOf(bar, nItem, d);
    RefreshIcon(nItem);
    // State bits change nothing that Qt watches, so an owner-drawn tab needs this repaint to show
    // them.
    bar->update();
    return TRUE;
}

int CTabCtrl::GetCurSel() const
{
    QTabBar* bar = GetTabBar();
    return bar ? bar->currentIndex() : -1;
}

int CTabCtrl::SetCurSel(int nItem)
{
    QTabBar* bar = GetTabBar();
    // A bad index leaves the selection alone. The -1 returned for it is also what a bar with no
    // current tab gives as its previous one.
    if (!bar || nItem < 0 || nItem >= bar->count())
        return -1;
    const int previous = bar->currentIndex();
    bar->setCurrentIndex(nItem);
    return previous;
}

bool CTabCtrl::SelectByUser(int nItem)
{
    QTabBar* bar = GetTabBar();
    // Choosing the current tab again is no change, so the parent is not asked.
    if (!bar || nItem < 0 || nItem >= bar->count() || nItem == bar->currentIndex())
        return false;
    const HWND h = m_hWnd;
    NMHDR changing;
    if (NotifyParent(this, &changing, TCN_SELCHANGING) != 0)
        return false;  // the parent keeps the current page (it could not leave it)
    // The handler may have destroyed the control or removed tabs, so the handle, the bar and the
    // index are checked again before the switch.
    if (FromHandle(h) != this || !(bar = GetTabBar()) || nItem >= bar->count())
        return false;
    bar->setCurrentIndex(nItem);
    NMHDR changed;
    // Sent after the switch, so GetCurSel already gives the new tab in the handler.
    NotifyParent(this, &changed, TCN_SELCHANGE);
    return true;
}

BOOL CTabCtrl::GetItemRect(int nItem, RECT* lpRect) const
{
    QTabBar* bar = GetTabBar();
    if (!lpRect || !bar || nItem < 0 || nItem >= bar->count())
        return FALSE;
    *lpRect = CRect(bar->tabRect(nItem));
    return TRUE;
}

int CTabCtrl::HitTest(TCHITTESTINFO* info) const
{
    QTabBar* bar = GetTabBar();
    if (!info)
        return -1;
    const int i = bar ? bar->tabAt(QPoint(info->pt.x, info->pt.y)) : -1;
    // Without a bar the answer is the same as for a point beside the tabs.
    info->flags = i >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
    return i;
}

// Converts between the control's rectangle and the page area inside it, in place. With tabs 24
// high, (0, 0, 200, 100) shrinks to (2, 26, 198, 98); bLarger does the reverse.
void CTabCtrl::AdjustRect(BOOL bLarger, RECT* lpRect)
{
    QTabBar* bar = GetTabBar();
    if (!lpRect || !bar)
        return;
    // With no tabs to measure, the height comes from the set item size, or else from the font, so
    // a page can be laid out before the first tab is inserted.
    const int row = bar->count() > 0 ? bar->tabRect(0).height()
                    : m_itemSize.cy > 0  ? int(m_itemSize.cy)
                                         : bar->fontMetrics().height() + 8;
    CRect r(*lpRect);
    const int sign = bLarger ? -1 : 1;
    r.left += sign * 2;
    r.right -= sign * 2;
    r.bottom -= sign * 2;
    r.top += sign * (row + 2);
    *lpRect = r;
}

CSize CTabCtrl::SetItemSize(CSize size)
{
    const CSize old = m_itemSize;
    m_itemSize = size;
    if (QTabBar* bar = GetTabBar()) {
        // Qt lays the tabs out again when a tab's text changes.
        for (int i = 0; i < bar->count(); ++i)
            bar->setTabText(i, bar->tabText(i));
        bar->updateGeometry();
        bar->update();
    }
    return old;
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    CImageList* old = m_imageList;
    m_imageList = pImageList;
    if (QTabBar* bar = GetTabBar()) {
        if (pImageList)
            pImageList->AttachView(bar);
        // The tabs keep their image numbers, which now refer to the new list; a null list removes
        // the icons.
        for (int i = 0; i < bar->count(); ++i)
            RefreshIcon(i);
    }
    return old;
}

void CTabCtrl::RefreshIcon(int nItem)
{
    QTabBar* bar = GetTabBar();
    if (!bar)
        return;
    const int image = DataOf(bar, nItem).image;
    // An empty icon clears the one the tab had before.
    bar->setTabIcon(nItem, m_imageList && image >= 0 ? m_imageList->GetIcon(image) : QIcon());
    // The icon size belongs to the whole bar, so all tabs share the list's size.
    if (m_imageList)
        bar->setIconSize(m_imageList->GetIconSize().ToQSize());
}

// Draws nothing; a derived class overrides it to paint its tabs with TCS_OWNERDRAWFIXED.
void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

HBRUSH CTabCtrl::CtlColor(CDC*, UINT) { return nullptr; }

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectToControl(this, message, wParam, lParam, pResult);
}
