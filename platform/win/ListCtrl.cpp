/*
 * Gives a Win32-style list control a Qt tree widget as its body, with rows as top-level items.
 * Mouse, wheel and menu events are offered to the owning control before Qt; the selection, focus,
 * tick and click changes that result go to the parent as notifications. When painting, a delegate
 * asks the control for icons and alignment, or an owner-draw row is sent out as a draw-item
 * request. Methods that rearrange the tree raise m_quiet so that signals caused by their own work
 * go unreported. Callers use client coordinates and Qt uses viewport ones, with ViewportOffset
 * between them. Parent handlers may destroy the window, so pointers are often looked up again
 * after a notification.
 */
#include "platform/win/ListCtrl.h"

#include "platform/win/DC.h"
#include "platform/win/ImageList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <set>

namespace {

// The caller's value for the row. It sits on column 0 whichever sub-item is being set, as an
// unsigned 64-bit number, so a pointer-sized value survives the round trip through QVariant.
constexpr int kDataRole = Qt::UserRole;
// Index into the image list, kept per cell. A cell without this role has no image, which GetItem
// reports as -1.
constexpr int kImageRole = Qt::UserRole + 1;
// The tick state last accounted for, kept beside Qt's own check state so that the itemChanged
// handler can tell a real tick from any other change of the item.
constexpr int kCheckRole = Qt::UserRole + 2;
constexpr int kDefaultColumnWidth = 100;

// Callback handed to SendDrawItem. The cast leaves windows that are not list controls alone.
void DrawListItem(CWnd* wnd, DRAWITEMSTRUCT* dis)
{
    if (auto* l = dynamic_cast<CListCtrl*>(wnd))
        l->DrawItem(dis);
}

}  // namespace

// The list's widget: Qt's events on the viewport become the list's messages, and the list's
// notifications go to the parent.
class CListWidget : public TWndWidget<QTreeWidget> {
public:
    using TWndWidget<QTreeWidget>::TWndWidget;

    // Null when no control is linked. The event handlers then fall back to plain Qt behaviour, and
    // code that has just notified the parent calls this again to learn whether the control is
    // still there.
    CListCtrl* Owner() const { return static_cast<CListCtrl*>(LinkedWnd()); }
    using QTreeWidget::indexFromItem;
    using QTreeWidget::itemFromIndex;

protected:
    // Offers input to the control first and lets Qt act on it if the control did not take it.
    // Click notifications come last, so the parent's handler sees the selection as Qt left it.
    bool viewportEvent(QEvent* e) override
    {
        CListCtrl* owner = Owner();
        if (!owner)
            return QTreeWidget::viewportEvent(e);
        // The handle is copied because a message handler may destroy the control. IsWindow(h) can
        // be asked afterwards without touching the owner pointer.
        const HWND h = owner->GetSafeHwnd();
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint offset = viewport()->pos();
            // Qt gives positions relative to the viewport, which lies below the header, while the
            // control expects client coordinates. With the viewport at (0, 24), a press at (10, 5)
            // is passed on as (10, 29). Qt itself still gets the unshifted event below.
            QMouseEvent mapped(me->type(), me->position() + offset, me->globalPosition(), me->button(), me->buttons(),
                               me->modifiers());
            // True means the event is finished. It is also the answer when the window has gone,
            // since calling the base class would then use a destroyed widget.
            if (DispatchToOwner(this, &mapped) || !IsWindow(h))
                return true;
            const bool r = QTreeWidget::viewportEvent(e);
            if (!IsWindow(h))
                return true;
            const QPoint client = me->position().toPoint() + offset;
            // A single click is reported on the button's release and a double click on Qt's
            // double-click event, so a press alone sends no click notification.
            if (me->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
                SendClick(NM_CLICK, client, me->modifiers());
            else if (me->type() == QEvent::MouseButtonRelease && me->button() == Qt::RightButton)
                SendClick(NM_RCLICK, client, me->modifiers());
            else if (me->type() == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton)
                SendClick(NM_DBLCLK, client, me->modifiers());
            return r;
        }
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            if (DispatchToOwner(this, e) || !IsWindow(h))
                return true;
            return QTreeWidget::viewportEvent(e);
        default:
            return QTreeWidget::viewportEvent(e);
        }
    }

    // The parent hears of the key before Qt acts on it, so its handler still sees the old
    // selection and focus. Its answer is not consulted: the key goes on to Qt unless the control
    // has gone in the meantime.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (CListCtrl* owner = Owner()) {
            NMLVKEYDOWN nm;
            nm.wVKey = WORD(VirtualKeyFromQt(e->key(), e->modifiers()));
            NotifyParent(owner, &nm.hdr, LVN_KEYDOWN);
            if (!Owner())
                return;
        }
        QTreeWidget::keyPressEvent(e);
    }

    // Runs after the contents have moved, whether by user or by program, and tells the control
    // which direction changed. The second check of Owner() is needed because the handler of the
    // vertical message may have destroyed the control.
    void scrollContentsBy(int dx, int dy) override
    {
        QTreeWidget::scrollContentsBy(dx, dy);
        if (CListCtrl* owner = Owner()) {
            if (dy)
                owner->SendScroll(true);
            if (dx && Owner())
                owner->SendScroll(false);
        }
    }

    // Ordinary rows are painted by Qt, with grid lines laid over them on request. An owner-draw
    // row is rendered into an off-screen image through a CDC and then copied to the viewport in
    // one step.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CListCtrl* owner = Owner();
        if (!owner || !owner->IsOwnerDraw()) {
            QTreeWidget::drawRow(painter, option, index);
            if (owner && (owner->GetExtendedStyle() & LVS_EX_GRIDLINES))
                DrawGrid(painter, option.rect);
            return;
        }
        const int row = index.row();
        // Covers the full width of the columns, not just the visible part. With 300 pixels of
        // columns scrolled right by 40, it runs from x = -40 to 259, so drawing code sees the same
        // row width at any scroll position.
        const QRect rowRect(-header()->offset(), option.rect.top(), header()->length(), option.rect.height());
        if (rowRect.isEmpty())
            return;
        QImage image(rowRect.size(), QImage::Format_ARGB32_Premultiplied);
        // Starts from the palette's base colour, the one SetBkColor changes, so areas the drawing
        // code leaves untouched show the list's background.
        image.fill(palette().color(QPalette::Base));
        {
            CDC dc;
            dc.AttachImage(&image);
            const QPoint offset = viewport()->pos();
            const QRect client = rowRect.translated(offset);
            // The drawing code gets client coordinates, but the image starts at (0, 0). Moving the
            // origin by the negative of the row's corner joins the two: for a row at client y =
            // 64, drawing at y = 64 lands on the image's first line.
            dc.SetViewportOrg(-client.left(), -client.top());
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_LISTVIEW;
            dis.CtlID = UINT(owner->GetDlgCtrlID());
            dis.itemID = UINT(row);
            dis.itemAction = ODA_DRAWENTIRE;
            // The focus bit needs both the current row and keyboard focus on the tree, so the
            // current row of an inactive list is drawn without it.
            dis.itemState = (selectionModel()->isRowSelected(row, QModelIndex()) ? ODS_SELECTED : 0) |
                            (currentIndex().row() == row && hasFocus() ? ODS_FOCUS : 0) |
                            (isEnabled() ? 0 : ODS_DISABLED);
            dis.hwndItem = owner->GetSafeHwnd();
            dis.hDC = &dc;
            dis.rcItem = CRect(client);
            dis.itemData = owner->GetItemData(row);
            SendDrawItem(owner, &dis, DrawListItem);
        }
        // The device context was closed with the block above, so nothing is still painting on the
        // image when it is copied.
        painter->drawImage(rowRect.topLeft(), image);
    }

private:
    // Draws the lower edge of one row and the right edge of its columns. As it is called from
    // drawRow, the empty space below the last row gets no lines.
    void DrawGrid(QPainter* painter, const QRect& rect) const
    {
        painter->save();
        painter->setPen(QColor(0xC0, 0xC0, 0xC0));
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        for (int c = 0; c < header()->count(); ++c) {
            // The line takes the last pixel inside the column: a column at x = 0 that is 100 wide
            // gets it at x = 99. Positions come from the header, so they follow horizontal
            // scrolling.
            const int x = header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1;
            painter->drawLine(x, rect.top(), x, rect.bottom());
        }
        painter->restore();
    }

    // Finds the cell under a client position and reports the click to the parent. A click on empty
    // space is reported too, with iItem -1 and a zero lParam.
    void SendClick(UINT code, const QPoint& client, Qt::KeyboardModifiers mods)
    {
        CListCtrl* owner = Owner();
        if (!owner)
            return;
        LVHITTESTINFO hit;
        hit.pt = CPoint(client);
        owner->SubItemHitTest(&hit);
        NMITEMACTIVATE nm;
        nm.iItem = hit.iItem;
        nm.iSubItem = hit.iSubItem;
        nm.ptAction = hit.pt;
        nm.lParam = hit.iItem >= 0 ? LPARAM(owner->GetItemData(hit.iItem)) : 0;
        nm.uKeyFlags = (mods & Qt::ShiftModifier ? 0x4 : 0) | (mods & Qt::ControlModifier ? 0x1 : 0);
        NotifyParent(owner, &nm.hdr, code);
    }
};

namespace {

// Supplies what the tree's items do not hold in Qt's own form: the row height of owner-draw lists,
// the icon behind an image index and the column's alignment.
class CListDelegate : public QStyledItemDelegate {
public:
    explicit CListDelegate(CListWidget* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Owner-draw lists use the height that Measure stored. The tree assumes uniform rows, so
        // one answer has to suit the whole list.
        if (CListCtrl* owner = m_view->Owner(); owner && owner->IsOwnerDraw())
            s.setHeight(owner->GetRowHeight());
        return s;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        CListCtrl* owner = m_view->Owner();
        if (!owner)
            return;
        const int col = index.column();
        CImageList* images = owner->GetImageList(LVSIL_SMALL);
        // The item stores just an index, and the icon is looked up at each paint. Replacing the
        // image list therefore changes the icons without touching the items.
        const QVariant image = index.data(kImageRole);
        // Column 0 may show an image at any time, the other columns only under
        // LVS_EX_SUBITEMIMAGES.
        if (images && image.isValid() && (col == 0 || (owner->GetExtendedStyle() & LVS_EX_SUBITEMIMAGES))) {
            const QIcon icon = images->GetIcon(image.toInt());
            if (!icon.isNull()) {
                option->icon = icon;
                option->features |= QStyleOptionViewItem::HasDecoration;
                option->decorationSize = QSize(images->GetIconSize().cx, images->GetIconSize().cy);
            }
        }
        LVCOLUMN column;
        // GetColumn fills in just the fields named in the mask, so this asks for the format and
        // avoids copying the heading.
        column.mask = LVCF_FMT;
        // Column 0 keeps Qt's default alignment whatever its format says; the other columns follow
        // their justification bits.
        if (col > 0 && owner->GetColumn(col, &column)) {
            const int just = column.fmt & LVCFMT_JUSTIFYMASK;
            option->displayAlignment = Qt::AlignVCenter |
                                       (just == LVCFMT_CENTER ? Qt::AlignHCenter : just == LVCFMT_RIGHT ? Qt::AlignRight
                                                                                                       : Qt::AlignLeft);
        }
    }

private:
    CListWidget* m_view;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

CListCtrl::CListCtrl() : m_bkColor(GetSysColor(COLOR_WINDOW)), m_textColor(GetSysColor(COLOR_WINDOWTEXT)) {}

// The window is destroyed here, while the object is still a CListCtrl. Left to a base class
// destructor, virtual calls made on the way down would no longer reach this class's overrides.
CListCtrl::~CListCtrl()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("SysListView32"), QString(), style, rect, parent, id);
}

// Builds the tree and ties its signals to the control's notifications. The selection mode, frame
// and scroll-bar policy are taken from the style bits at this moment, so m_dwStyle and m_dwExStyle
// must already be set.
QWidget* CListCtrl::CreateWidget(QWidget* parent)
{
    auto* view = new CListWidget(this, parent);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode((m_dwStyle & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Makes the vertical scroll bar count rows rather than pixels. Scroll relies on this when it
    // converts a distance into lines; horizontally the bar counts pixels.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setFrameShape((m_dwStyle & WS_BORDER) || (m_dwExStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel
                                                                                      : QFrame::NoFrame);
    view->setItemDelegate(new CListDelegate(view));
    // The tree keeps one column even when the list has none, so items can have text before the
    // first InsertColumn. The bounds checks that use max(1, GetColumnCount()) mirror this.
    view->setColumnCount(1);
    view->headerItem()->setText(0, QString());
    if ((m_dwStyle & LVS_NOSCROLL)) {
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [view](const QItemSelection& selected, const QItemSelection& deselected) {
                         CListCtrl* owner = view->Owner();
                         if (!owner)
                             return;
                         // Qt lists a selected row once per column, while the parent expects one
                         // notification per row. In a list of three columns, selecting row 4 gives
                         // three indexes and one entry here.
                         std::set<int> off;
                         std::set<int> on;
                         for (const QModelIndex& i : deselected.indexes())
                             off.insert(i.row());
                         for (const QModelIndex& i : selected.indexes())
                             on.insert(i.row());
                         const HWND h = owner->GetSafeHwnd();
                         // Deselected rows are reported before newly selected ones. The window is
                         // checked before each call because any of the handlers may destroy it.
                         for (int r : off)
                             if (IsWindow(h))
                                 owner->NotifyItemChanged(r, LVIS_SELECTED, 0, LVIF_STATE);
                         for (int r : on)
                             if (IsWindow(h))
                                 owner->NotifyItemChanged(r, LVIS_SELECTED, LVIS_SELECTED, LVIF_STATE);
                     });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [view](const QModelIndex& current, const QModelIndex& previous) {
                         CListCtrl* owner = view->Owner();
                         if (!owner)
                             return;
                         const HWND h = owner->GetSafeHwnd();
                         if (previous.isValid())
                             owner->NotifyItemChanged(previous.row(), LVIS_FOCUSED, 0, LVIF_STATE);
                         if (current.isValid() && IsWindow(h)) {
                             // While the tree is being rearranged Qt may move the current row by
                             // itself. The selection mark must not follow that, since the method
                             // doing the work adjusts the mark.
                             if (!owner->m_quiet)
                                 owner->m_selectionMark = current.row();
                             owner->NotifyItemChanged(current.row(), LVIS_FOCUSED, LVIS_FOCUSED, LVIF_STATE);
                         }
                     });
    // Qt sends this signal for any change of an item's data, such as its text, image or user
    // value. Comparing the check state with kCheckRole filters out everything but real ticks.
    QObject::connect(view, &QTreeWidget::itemChanged, view, [view](QTreeWidgetItem* item, int column) {
        CListCtrl* owner = view->Owner();
        if (!owner || column != 0 || !(owner->m_exStyle & LVS_EX_CHECKBOXES))
            return;
        const bool now = item->checkState(0) == Qt::Checked;
        const QVariant before = item->data(0, kCheckRole);
        if (before.isValid() && before.toBool() == now)
            return;
        // Stored before the parent is told. Setting the role raises itemChanged again, and that
        // nested call now finds both values equal and returns, which ends the recursion.
        item->setData(0, kCheckRole, now);
        const int row = owner->IndexOf(item);
        owner->NotifyItemChanged(row, LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(now ? 2 : 1), LVIF_STATE);
    });
    return view;
}

QTreeWidget* CListCtrl::GetTreeWidget() const { return qobject_cast<QTreeWidget*>(GetQWidget()); }

// Turns a row number into its item, or null when the window is missing or the number is out of
// range. The methods that take a row number lean on this null for their bounds check.
QTreeWidgetItem* CListCtrl::Item(int nItem) const
{
    QTreeWidget* t = GetTreeWidget();
    return t && nItem >= 0 && nItem < t->topLevelItemCount() ? t->topLevelItem(nItem) : nullptr;
}

int CListCtrl::IndexOf(const QTreeWidgetItem* item) const
{
    QTreeWidget* t = GetTreeWidget();
    return t && item ? t->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

// Distance from the control's client origin to the tree's viewport, which the header and frame
// push down and inwards. Add it to go from viewport to client coordinates, subtract it to go back.
QPoint CListCtrl::ViewportOffset() const
{
    QTreeWidget* t = GetTreeWidget();
    return t ? t->viewport()->pos() : QPoint();
}

// Reports a change that has already taken place, so the old state has to be worked out backwards.
// bits names what changed and nowState the value it has now. Nothing is sent while m_quiet is
// raised.
void CListCtrl::NotifyItemChanged(int nItem, UINT bits, UINT nowState, UINT changed)
{
    if (m_quiet || nItem < 0)
        return;
    NMLISTVIEW nm;
    nm.iItem = nItem;
    nm.uChanged = changed;
    nm.uNewState = (GetItemState(nItem, ~0u) & ~bits) | (nowState & bits);
    // The state image is a number within a bit field, so it cannot be flipped like a flag. If
    // image 2 (0x2000) is new, the old one must be image 1 (0x1000), as a check box has just these
    // two.
    if (bits == LVIS_STATEIMAGEMASK)
        nm.uOldState = (nm.uNewState & ~bits) | INDEXTOSTATEIMAGEMASK(nowState == INDEXTOSTATEIMAGEMASK(2) ? 1 : 2);
    else
        nm.uOldState = nm.uNewState ^ bits;
    nm.lParam = LPARAM(GetItemData(nItem));
    NotifyParent(this, &nm.hdr, LVN_ITEMCHANGED);
}

// Prepares a fresh item before it joins the tree, so none of these changes raises a signal. With
// check boxes on, kCheckRole starts out equal to the unticked state; the itemChanged handler needs
// that as its point of comparison.
void CListCtrl::InitItem(QTreeWidgetItem* item) const
{
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_exStyle & LVS_EX_CHECKBOXES) {
        f |= Qt::ItemIsUserCheckable;
        item->setFlags(f);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kCheckRole, false);
    } else {
        item->setFlags(f);
    }
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
}

// ---- columns

void CListCtrl::ApplyColumns()
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return;
    // Writes m_columns to the tree's header, without widths: callers that add or remove a column
    // save the widths first and set them again afterwards.
    const int n = std::max(1, int(m_columns.size()));
    if (t->columnCount() != n)
        t->setColumnCount(n);
    for (int c = 0; c < int(m_columns.size()); ++c) {
        const Column& col = m_columns[std::size_t(c)];
        t->headerItem()->setText(c, col.text);
        const int just = col.fmt & LVCFMT_JUSTIFYMASK;
        t->headerItem()->setTextAlignment(c, Qt::AlignVCenter | (just == LVCFMT_CENTER  ? Qt::AlignHCenter
                                                                 : just == LVCFMT_RIGHT ? Qt::AlignRight
                                                                                        : Qt::AlignLeft));
    }
}

// Adds a column at nCol, or at the end if nCol lies beyond it, and returns the place it got. Qt
// can only add columns at the right, so the cells are shifted by hand and the widths put back in
// their new order.
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t || !pColumn || nCol < 0)
        return -1;
    const int n = int(m_columns.size());
    nCol = std::min(nCol, n);
    std::vector<int> widths;
    for (int c = 0; c < n; ++c)
        widths.push_back(t->header()->sectionSize(c));
    Column col;
    col.text = (pColumn->mask & LVCF_TEXT) ? pColumn->pszText : QString();
    col.fmt = (pColumn->mask & LVCF_FMT) ? pColumn->fmt : LVCFMT_LEFT;
    m_columns.insert(m_columns.begin() + nCol, col);
    widths.insert(widths.begin() + nCol, (pColumn->mask & LVCF_WIDTH) ? pColumn->cx : kDefaultColumnWidth);
    // Moving the cells raises itemChanged many times. m_quiet is a counter rather than a flag, so
    // such sections may be nested.
    ++m_quiet;
    // The first column takes over the one the tree already has, so the count stays at 1 and
    // existing texts stay in place.
    if (n > 0)
        t->setColumnCount(n + 1);
    // Existing items move their cells right of the new column.
    for (int i = 0; i < t->topLevelItemCount() && n > 0; ++i) {
        QTreeWidgetItem* item = t->topLevelItem(i);
        // Works from right to left so that no cell is overwritten before it is copied. With three
        // columns and nCol = 1, cell 3 takes from 2, then 2 from 1, and cell 1 is cleared below.
        for (int c = n; c > nCol; --c) {
            item->setText(c, item->text(c - 1));
            item->setData(c, kImageRole, item->data(c - 1, kImageRole));
        }
        if (nCol > 0 || n == 0) {
            item->setText(nCol, QString());
            item->setData(nCol, kImageRole, QVariant());
        }
    }
    --m_quiet;
    ApplyColumns();
    for (int c = 0; c < int(widths.size()); ++c)
        t->header()->resizeSection(c, std::max(0, widths[std::size_t(c)]));
    return nCol;
}

int CListCtrl::InsertColumn(int nCol, const QString& heading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN col;
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.pszText = heading;
    col.fmt = nFormat;
    // A width of -1 means unspecified: the mask bit stays off and the other overload uses
    // kDefaultColumnWidth.
    if (nWidth != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = nWidth;
    }
    if (nSubItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &col);
}

// Closes the gap by moving cells left, then lets ApplyColumns drop the surplus last column.
BOOL CListCtrl::DeleteColumn(int nCol)
{
    QTreeWidget* t = GetTreeWidget();
    const int n = int(m_columns.size());
    if (!t || nCol < 0 || nCol >= n)
        return FALSE;
    std::vector<int> widths;
    for (int c = 0; c < n; ++c)
        widths.push_back(t->header()->sectionSize(c));
    widths.erase(widths.begin() + nCol);
    ++m_quiet;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = t->topLevelItem(i);
        // Goes from left to right, the reverse of insertion, for the same reason. Deleting column
        // 1 of three copies cell 2 into cell 1, and cell 2 goes when the tree shrinks to two
        // columns.
        for (int c = nCol; c + 1 < n; ++c) {
            item->setText(c, item->text(c + 1));
            item->setData(c, kImageRole, item->data(c + 1, kImageRole));
        }
    }
    --m_quiet;
    m_columns.erase(m_columns.begin() + nCol);
    // ApplyColumns writes no headings when the list of columns is empty, yet the tree keeps one
    // column, so the deleted heading has to be blanked here.
    if (m_columns.empty()) {
        t->headerItem()->setText(0, QString());
    }
    ApplyColumns();
    for (int c = 0; c < int(widths.size()); ++c)
        t->header()->resizeSection(c, widths[std::size_t(c)]);
    return TRUE;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    if (!pColumn || nCol < 0 || nCol >= int(m_columns.size()))
        return FALSE;
    const Column& c = m_columns[std::size_t(nCol)];
    if (pColumn->mask & LVCF_FMT)
        pColumn->fmt = c.fmt;
    if (pColumn->mask & LVCF_WIDTH)
        pColumn->cx = GetColumnWidth(nCol);
    // cchTextMax counts a terminating character as a C buffer would: 10 gives at most 9
    // characters. Zero or less returns the whole text.
    if (pColumn->mask & LVCF_TEXT)
        pColumn->pszText = pColumn->cchTextMax > 0 ? c.text.left(pColumn->cchTextMax - 1) : c.text;
    if (pColumn->mask & LVCF_SUBITEM)
        pColumn->iSubItem = nCol;
    return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn)
{
    if (!pColumn || nCol < 0 || nCol >= int(m_columns.size()))
        return FALSE;
    Column& c = m_columns[std::size_t(nCol)];
    if (pColumn->mask & LVCF_FMT)
        c.fmt = pColumn->fmt;
    if (pColumn->mask & LVCF_TEXT)
        c.text = pColumn->pszText;
    // Heading and format go to the tree before the width, so that an automatic width is measured
    // against the new heading.
    ApplyColumns();
    if (pColumn->mask & LVCF_WIDTH)
        SetColumnWidth(nCol, pColumn->cx);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    QTreeWidget* t = GetTreeWidget();
    if (!t || nCol < 0 || nCol >= int(m_columns.size()))
        return 0;
    return t->header()->sectionSize(nCol);
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t || nCol < 0 || nCol >= int(m_columns.size()))
        return FALSE;
    // Both automatic modes do the same: Qt takes the wider of the heading and the contents. Other
    // negative widths become 0 below.
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
        t->resizeColumnToContents(nCol);
    else
        t->header()->resizeSection(nCol, std::max(0, cx));
    return TRUE;
}

int CListCtrl::GetColumnCount() const { return int(m_columns.size()); }

// Null if there is no tree, or if the window tied to the tree's header is not a CHeaderCtrl.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    QTreeWidget* t = GetTreeWidget();
    return t ? dynamic_cast<CHeaderCtrl*>(CWnd::FromQWidget(t->header())) : nullptr;
}

// ---- items

int CListCtrl::GetItemCount() const
{
    QTreeWidget* t = GetTreeWidget();
    return t ? t->topLevelItemCount() : 0;
}

int CListCtrl::InsertItem(int nItem, const QString& text)
{
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = text;
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int nItem, const QString& text, int nImage)
{
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = text;
    item.iImage = nImage;
    return InsertItem(&item);
}

// Creates a row and returns the index it really got, which may differ from iItem when that lies
// past the end or the list sorts itself. Sub-items cannot be inserted, only set later on an
// existing row.
int CListCtrl::InsertItem(const LVITEM* pItem)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t || !pItem || pItem->iSubItem != 0 || pItem->iItem < 0)
        return -1;
    const int count = t->topLevelItemCount();
    int index = std::min(pItem->iItem, count);
    const QString text = (pItem->mask & LVIF_TEXT) ? pItem->pszText : QString();
    if (m_dwStyle & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const bool asc = m_dwStyle & LVS_SORTASCENDING;
        index = 0;
        // Walks to the first row that belongs after the new text, ignoring case. In an ascending
        // list "a", "c", a new "b" stops at "c" and gets index 1. Equal texts do not stop the
        // walk, so a new row goes behind its equals.
        while (index < count) {
            const int c = t->topLevelItem(index)->text(0).compare(text, Qt::CaseInsensitive);
            if (asc ? c > 0 : c < 0)
                break;
            ++index;
        }
    }
    auto* item = new QTreeWidgetItem;
    InitItem(item);
    item->setText(0, text);
    if (pItem->mask & LVIF_IMAGE)
        item->setData(0, kImageRole, pItem->iImage);
    if (pItem->mask & LVIF_PARAM)
        item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(qulonglong(pItem->lParam)));
    ++m_quiet;
    t->insertTopLevelItem(index, item);
    // The mark names a row, not a position, so it moves down when something is inserted at or
    // above it. A mark of -1 stays, as index is at least 0.
    if (m_selectionMark >= index)
        ++m_selectionMark;
    --m_quiet;
    // Done after insertion because selection and focus live in the tree's selection model, which
    // knows only items inside the tree. m_quiet is back down, so these changes are reported, ahead
    // of LVN_INSERTITEM.
    if (pItem->mask & LVIF_STATE)
        SetItemState(index, pItem->state, pItem->stateMask);
    NMLISTVIEW nm;
    nm.iItem = index;
    NotifyParent(this, &nm.hdr, LVN_INSERTITEM);
    return index;
}

// Adds many rows and returns the index of the first. Without a sort style the items are built
// outside the tree and inserted in one call, which spares Qt the work of one insertion per row.
int CListCtrl::InsertRows(int nItem, const std::vector<LVROW>& rows)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t || nItem < 0 || rows.empty())
        return -1;
    const int columns = std::max(1, GetColumnCount());
    // A sorted list may scatter the rows, so each one has to find its own place through
    // InsertItem.
    if (m_dwStyle & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        int first = -1;
        for (const LVROW& row : rows) {
            const int at = InsertItem(nItem, row.texts.empty() ? QString() : row.texts.front());
            for (int column = 1; column < int(row.texts.size()) && column < columns; ++column)
                SetItemText(at, column, row.texts[std::size_t(column)]);
            SetItemData(at, row.data);
            // Keeps the lowest index among the new rows. If the first lands at 3 and the next at
            // 1, the answer is 1; a later one at 5 leaves it there.
            first = first < 0 ? at : std::min(first, at);
        }
        return first;
    }
    const int index = std::min(nItem, t->topLevelItemCount());
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const LVROW& row : rows) {
        auto* item = new QTreeWidgetItem;
        InitItem(item);
        for (int column = 0; column < int(row.texts.size()) && column < columns; ++column)
            item->setText(column, row.texts[std::size_t(column)]);
        item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(qulonglong(row.data)));
        items.append(item);
    }
    ++m_quiet;
    t->insertTopLevelItems(index, items);
    if (m_selectionMark >= index)
        m_selectionMark += int(rows.size());
    --m_quiet;
    // Sent once the whole block is in the tree, so a handler that looks at neighbouring rows finds
    // them complete.
    for (int i = 0; i < int(rows.size()); ++i) {
        NMLISTVIEW nm;
        nm.iItem = index + i;
        NotifyParent(this, &nm.hdr, LVN_INSERTITEM);
    }
    return index;
}

// Changes only the fields named in the mask. Text and image belong to the given sub-item, while
// the user value and the state belong to the row, whichever sub-item is named.
BOOL CListCtrl::SetItem(const LVITEM* pItem)
{
    QTreeWidgetItem* item = pItem ? Item(pItem->iItem) : nullptr;
    if (!item || pItem->iSubItem < 0 || pItem->iSubItem >= std::max(1, GetColumnCount()))
        return FALSE;
    if (pItem->mask & LVIF_TEXT)
        item->setText(pItem->iSubItem, pItem->pszText);
    if (pItem->mask & LVIF_IMAGE)
        item->setData(pItem->iSubItem, kImageRole, pItem->iImage);
    if (pItem->mask & LVIF_PARAM)
        item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(qulonglong(pItem->lParam)));
    if (pItem->mask & LVIF_STATE)
        SetItemState(pItem->iItem, pItem->state, pItem->stateMask);
    return TRUE;
}

BOOL CListCtrl::GetItem(LVITEM* pItem) const
{
    QTreeWidgetItem* item = pItem ? Item(pItem->iItem) : nullptr;
    if (!item || pItem->iSubItem < 0 || pItem->iSubItem >= std::max(1, GetColumnCount()))
        return FALSE;
    if (pItem->mask & LVIF_TEXT) {
        pItem->pszText = item->text(pItem->iSubItem);
        if (pItem->cchTextMax > 0)
            pItem->pszText.truncate(pItem->cchTextMax - 1);
    }
    if (pItem->mask & LVIF_IMAGE) {
        const QVariant v = item->data(pItem->iSubItem, kImageRole);
        // An image that was never set reads as -1, which keeps it apart from image 0.
        pItem->iImage = v.isValid() ? v.toInt() : -1;
    }
    if (pItem->mask & LVIF_PARAM)
        pItem->lParam = LPARAM(GetItemData(pItem->iItem));
    if (pItem->mask & LVIF_STATE)
        pItem->state = GetItemState(pItem->iItem, pItem->stateMask);
    return TRUE;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const QString& text)
{
    QTreeWidgetItem* item = Item(nItem);
    if (!item || nSubItem < 0 || nSubItem >= std::max(1, GetColumnCount()))
        return FALSE;
    item->setText(nSubItem, text);
    return TRUE;
}

QString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    QTreeWidgetItem* item = Item(nItem);
    if (!item || nSubItem < 0 || nSubItem >= std::max(1, GetColumnCount()))
        return QString();
    return item->text(nSubItem);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    QTreeWidgetItem* item = Item(nItem);
    if (!item)
        return FALSE;
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(dwData));
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    QTreeWidgetItem* item = Item(nItem);
    return item ? DWORD_PTR(item->data(0, kDataRole).toULongLong()) : 0;
}

// Tells the parent before the row goes, while its index and user value are still valid, so that
// the handler can release what the value refers to.
BOOL CListCtrl::DeleteItem(int nItem)
{
    QTreeWidget* t = GetTreeWidget();
    QTreeWidgetItem* item = Item(nItem);
    if (!item)
        return FALSE;
    NMLISTVIEW nm;
    nm.iItem = nItem;
    nm.lParam = LPARAM(GetItemData(nItem));
    NotifyParent(this, &nm.hdr, LVN_DELETEITEM);
    // The handler may have destroyed the window or removed rows, so both pointers are fetched
    // again before use.
    if (!(t = GetTreeWidget()) || !(item = Item(nItem)))
        return FALSE;
    ++m_quiet;
    // takeTopLevelItem only detaches the item and passes ownership to the caller, hence the
    // delete.
    delete t->takeTopLevelItem(nItem);
    --m_quiet;
    // The mark is lost with its own row and slides up by one when a row above it goes: with the
    // mark at 5, deleting row 2 leaves it at 4.
    if (m_selectionMark == nItem)
        m_selectionMark = -1;
    else if (m_selectionMark > nItem)
        --m_selectionMark;
    return TRUE;
}

// Announces the clearing as a whole, then row by row unless the parent declined, and empties the
// tree last, so user values can still be read during the notifications.
BOOL CListCtrl::DeleteAllItems()
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return FALSE;
    NMLISTVIEW nm;
    nm.iItem = -1;
    // An answer of TRUE spares the notification of each item.
    const LRESULT quiet = NotifyParent(this, &nm.hdr, LVN_DELETEALLITEMS);
    if (!(t = GetTreeWidget()))
        return FALSE;
    if (!quiet) {
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            NMLISTVIEW each;
            each.iItem = i;
            each.lParam = LPARAM(GetItemData(i));
            NotifyParent(this, &each.hdr, LVN_DELETEITEM);
            // Each notification may destroy the window, so the tree is fetched again before the
            // loop uses it.
            if (!(t = GetTreeWidget()))
                return FALSE;
        }
    }
    ++m_quiet;
    t->clear();
    --m_quiet;
    m_selectionMark = -1;
    return TRUE;
}

// Takes the items out, sorts them by their user values and puts them back. pfnCompare receives
// those values, not row numbers, and a negative answer puts the first before the second. It must
// order consistently, as std::stable_sort requires; rows that compare equal keep their order.
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t || !pfnCompare)
        return FALSE;
    ++m_quiet;
    std::vector<QTreeWidgetItem*> items;
    // Remembered up front because Qt picks another current item once this one leaves the tree.
    const QTreeWidgetItem* current = t->currentItem();
    std::vector<bool> selected;
    while (t->topLevelItemCount() > 0) {
        QTreeWidgetItem* it = t->topLevelItem(0);
        // An item outside a tree has no selection, so the flag travels with the item in a spare
        // role until it is back.
        it->setData(0, kCheckRole + 10, it->isSelected());
        items.push_back(t->takeTopLevelItem(0));
    }
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return pfnCompare(LPARAM(a->data(0, kDataRole).toULongLong()), LPARAM(b->data(0, kDataRole).toULongLong()),
                          LPARAM(dwData)) < 0;
    });
    for (QTreeWidgetItem* it : items)
        t->addTopLevelItem(it);
    // A second pass, since the items must be in the tree again before they can be selected or made
    // current. The spare role is cleared on the way.
    for (QTreeWidgetItem* it : items) {
        it->setSelected(it->data(0, kCheckRole + 10).toBool());
        it->setData(0, kCheckRole + 10, QVariant());
        if (it == current)
            t->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
    }
    --m_quiet;
    return TRUE;
}

// ---- states

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return FALSE;
    // Row -1 stands for the whole list: the state is applied to one row after another.
    if (nItem == -1) {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            SetItemState(i, nState, nMask);
        return TRUE;
    }
    QTreeWidgetItem* item = Item(nItem);
    if (!item)
        return FALSE;
    auto* view = static_cast<CListWidget*>(t);
    const QModelIndex index = view->indexFromItem(item, 0);
    if (nMask & LVIS_SELECTED) {
        const bool on = nState & LVIS_SELECTED;
        // Going through the selection model with Rows selects the full row and raises
        // selectionChanged, which is what sends the notification. A row already in the wanted
        // state is left alone.
        if (on != item->isSelected())
            t->selectionModel()->select(index, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                   QItemSelectionModel::Rows);
    }
    // The selection change above may have run a handler that deleted rows, so the item is looked
    // up again before the next step.
    if ((nMask & LVIS_FOCUSED) && (item = Item(nItem))) {
        if (nState & LVIS_FOCUSED)
            t->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else if (t->currentItem() == item)
            t->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    // State image 2 means ticked; any other number unticks. The itemChanged handler then reports
    // the change, if there is one.
    if ((nMask & LVIS_STATEIMAGEMASK) && (m_exStyle & LVS_EX_CHECKBOXES) && (item = Item(nItem)))
        item->setCheckState(0, (nState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

// Puts the state together from the tree at each call, since no copy is kept. With check boxes on,
// the tick appears as image 2 or 1 in the state-image bits, never 0.
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    QTreeWidgetItem* item = Item(nItem);
    if (!item)
        return 0;
    UINT state = 0;
    if (item->isSelected())
        state |= LVIS_SELECTED;
    if (GetTreeWidget()->currentItem() == item)
        state |= LVIS_FOCUSED;
    if (m_exStyle & LVS_EX_CHECKBOXES)
        state |= INDEXTOSTATEIMAGEMASK(item->checkState(0) == Qt::Checked ? 2 : 1);
    return state & nMask;
}

// Searches downwards from the row after nItem, so -1 starts at row 0. If both flags are given, a
// row must meet both; with neither, the next row is returned. Other flag bits are not looked at.
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    const int count = GetItemCount();
    for (int i = std::max(0, nItem + 1); i < count; ++i) {
        const UINT state = GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED);
        if ((nFlags & LVNI_SELECTED) && !(state & LVIS_SELECTED))
            continue;
        if ((nFlags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED))
            continue;
        return i;
    }
    return -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    UINT n = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        n += GetItemState(i, LVIS_SELECTED) ? 1 : 0;
    return n;
}

// A position is the row index plus one, so that 0 can mean there is none: GetNextItem's -1 becomes
// 0.
POSITION CListCtrl::GetFirstSelectedItemPosition() const { return POSITION(GetNextItem(-1, LVNI_SELECTED) + 1); }

// Returns the row held in pos and moves pos to the next selected one. With rows 2 and 5 selected,
// pos starts at 3; the calls return 2 and 5 and leave pos at 6 and then 0, where the loop must
// stop.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    const int item = int(pos) - 1;
    pos = POSITION(GetNextItem(item, LVNI_SELECTED) + 1);
    return item;
}

int CListCtrl::SetSelectionMark(int iIndex)
{
    const int previous = m_selectionMark;
    m_selectionMark = iIndex;
    return previous;
}

// False for a missing row as well as for a list without check boxes.
BOOL CListCtrl::GetCheck(int nItem) const
{
    QTreeWidgetItem* item = Item(nItem);
    return item && (m_exStyle & LVS_EX_CHECKBOXES) && item->checkState(0) == Qt::Checked;
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    if (!(m_exStyle & LVS_EX_CHECKBOXES) || !Item(nItem))
        return FALSE;
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// ---- looks

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    const DWORD previous = m_exStyle;
    m_exStyle = dwNewStyle;
    QTreeWidget* t = GetTreeWidget();
    // Existing rows are converted only when the check-box bit itself changes, so setting other
    // styles keeps the ticks. Switching the boxes on starts with each row unticked.
    if (t && ((previous ^ dwNewStyle) & LVS_EX_CHECKBOXES)) {
        ++m_quiet;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = t->topLevelItem(i);
            if (dwNewStyle & LVS_EX_CHECKBOXES) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(0, Qt::Unchecked);
                item->setData(0, kCheckRole, false);
            } else {
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                // Qt paints a box for an item that has a check state, even an unticked one, so the
                // role has to be emptied and not merely set to unchecked.
                item->setData(0, Qt::CheckStateRole, QVariant());
                item->setData(0, kCheckRole, QVariant());
            }
        }
        --m_quiet;
    }
    if (t)
        t->viewport()->update();
    return previous;
}

// Replaces one of three lists and hands back the previous one without deleting it. Types other
// than normal and state go to the small list, the one that the delegate and the cell geometry use.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    CImageList** slot = nImageListType == LVSIL_NORMAL  ? &m_normalImages
                        : nImageListType == LVSIL_STATE ? &m_stateImages
                                                        : &m_smallImages;
    CImageList* previous = *slot;
    *slot = pImageList;
    if (QTreeWidget* t = GetTreeWidget(); t && pImageList) {
        pImageList->AttachView(t->viewport());
        if (nImageListType == LVSIL_SMALL)
            t->setIconSize(QSize(pImageList->GetIconSize().cx, pImageList->GetIconSize().cy));
        t->viewport()->update();
    }
    return previous;
}

CImageList* CListCtrl::GetImageList(int nImageListType) const
{
    return nImageListType == LVSIL_NORMAL ? m_normalImages : nImageListType == LVSIL_STATE ? m_stateImages : m_smallImages;
}

BOOL CListCtrl::SetBkColor(COLORREF cr)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return FALSE;
    m_bkColor = cr;
    QPalette pal = t->palette();
    // Base is the colour behind Qt's item text, and drawRow also fills owner-draw rows with it.
    pal.setColor(QPalette::Base, ColorFromRef(cr));
    t->setPalette(pal);
    return TRUE;
}

BOOL CListCtrl::SetTextColor(COLORREF cr)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return FALSE;
    m_textColor = cr;
    QPalette pal = t->palette();
    pal.setColor(QPalette::Text, ColorFromRef(cr));
    t->setPalette(pal);
    return TRUE;
}

BOOL CListCtrl::SetTextBkColor(COLORREF) { return GetTreeWidget() != nullptr; }

// nLast is included. The range is clipped to existing rows, and the repaint is only scheduled, so
// several calls may be merged into one.
BOOL CListCtrl::RedrawItems(int nFirst, int nLast)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return FALSE;
    for (int i = std::max(0, nFirst); i <= nLast && i < GetItemCount(); ++i)
        t->viewport()->update(RowViewportRect(i));
    return TRUE;
}

BOOL CListCtrl::Update(int nItem) { return RedrawItems(nItem, nItem); }

// ---- geometry

QRect CListCtrl::RowViewportRect(int nItem) const
{
    auto* t = static_cast<CListWidget*>(GetTreeWidget());
    QTreeWidgetItem* item = Item(nItem);
    if (!t || !item)
        return QRect();
    // Qt gives the vertical place of the row's first cell; the width is then stretched over the
    // columns and shifted by the scroll offset. The result is in viewport coordinates, and empty
    // for a missing row.
    const QRect r = t->visualRect(t->indexFromItem(item, 0));
    return QRect(-t->header()->offset(), r.top(), t->header()->length(), r.height());
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    QTreeWidget* t = GetTreeWidget();
    QTreeWidgetItem* item = Item(nItem);
    if (!t || !item)
        return FALSE;
    t->scrollToItem(item, QAbstractItemView::EnsureVisible);
    return TRUE;
}

// Takes pixels, but moves vertically by whole rows. With 20-pixel rows, 50 scrolls two rows; a
// smaller distance such as 5 or -5 still moves one row in its direction.
BOOL CListCtrl::Scroll(CSize size)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return FALSE;
    if (size.cy) {
        const int h = std::max(1, GetRowHeight());
        int lines = size.cy / h;
        if (lines == 0)
            lines = size.cy > 0 ? 1 : -1;
        t->verticalScrollBar()->setValue(t->verticalScrollBar()->value() + lines);
    }
    if (size.cx)
        t->horizontalScrollBar()->setValue(t->horizontalScrollBar()->value() + size.cx);
    return TRUE;
}

int CListCtrl::GetTopIndex() const
{
    QTreeWidget* t = GetTreeWidget();
    if (!t || t->topLevelItemCount() == 0)
        return 0;
    // Probes just inside the viewport's top left corner. An empty list, or one with nothing at
    // that spot, answers 0.
    QTreeWidgetItem* item = t->itemAt(QPoint(1, 1));
    return item ? IndexOf(item) : 0;
}

// Prefers the measured height in owner-draw lists, then the real height of row 0, which stands for
// the others because the tree uses uniform rows. An empty list gets an estimate from the font, the
// same one Measure starts from.
int CListCtrl::GetRowHeight() const
{
    auto* t = static_cast<CListWidget*>(GetTreeWidget());
    if (!t)
        return 0;
    if (IsOwnerDraw() && m_rowHeight > 0)
        return m_rowHeight;
    if (t->topLevelItemCount() > 0) {
        const int h = t->visualRect(t->indexFromItem(t->topLevelItem(0), 0)).height();
        if (h > 0)
            return h;
    }
    return t->fontMetrics().height() + 4;
}

int CListCtrl::GetCountPerPage() const
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return 0;
    // Counts whole rows: a viewport 105 pixels high with 20-pixel rows holds 5.
    return std::max(0, t->viewport()->height() / std::max(1, GetRowHeight()));
}

BOOL CListCtrl::GetItemRect(int nItem, RECT* lpRect, UINT nCode) const
{
    CRect r;
    // Also serves as the check that the row exists. Its rectangle is used just for the label and
    // icon codes; other codes get the full row.
    if (!lpRect || !GetSubItemRect(nItem, 0, int(nCode), r))
        return FALSE;
    if (nCode == LVIR_LABEL || nCode == LVIR_ICON) {
        *lpRect = r;
        return TRUE;
    }
    const QRect row = RowViewportRect(nItem).translated(ViewportOffset());
    *lpRect = CRect(row);
    return TRUE;
}

CImageList* CListCtrl::CreateDragImage(int nItem, POINT* lpPoint)
{
    QTreeWidget* t = GetTreeWidget();
    QTreeWidgetItem* item = Item(nItem);
    if (!t || !item)
        return nullptr;
    // Gives the caller the top left corner of the icon area, in client coordinates.
    if (lpPoint) {
        CRect cell;
        GetSubItemRect(nItem, 0, int(LVIR_ICON), cell);
        *lpPoint = cell.TopLeft();
    }
    return CreateItemDragImage(t, item->text(0), m_smallImages, item->data(0, kImageRole));
}

// Sub-item 0 with LVIR_BOUNDS is the whole row, as in the system's control.
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    QTreeWidget* t = GetTreeWidget();
    if (!t || !Item(iItem) || iSubItem < 0 || iSubItem >= std::max(1, GetColumnCount()))
        return FALSE;
    const QRect row = RowViewportRect(iItem);
    if (iSubItem == 0 && nArea == int(LVIR_BOUNDS)) {
        ref = CRect(row.translated(ViewportOffset()));
        return TRUE;
    }
    // Column 0 is laid out from the left as check box, icon and label. With boxes on, 16-pixel
    // icons and a column from 0 to 99, the icon area starts at 18 and is 18 wide, and the label
    // runs from 36 to 99.
    const int x = t->header()->sectionViewportPosition(iSubItem);
    QRect cell(x, row.top(), t->header()->sectionSize(iSubItem), row.height());
    int lead = 0;
    if (iSubItem == 0 && (m_exStyle & LVS_EX_CHECKBOXES))
        lead += 18;
    const bool icon = m_smallImages && (iSubItem == 0 || (m_exStyle & LVS_EX_SUBITEMIMAGES));
    // Zero without an image list, so LVIR_ICON then gives an empty rectangle, which HitTest checks
    // for.
    const int iconWidth = icon ? m_smallImages->GetIconSize().cx + 2 : 0;
    if (nArea == int(LVIR_ICON))
        cell = QRect(cell.left() + lead, cell.top(), iconWidth, cell.height());
    else if (nArea == int(LVIR_LABEL) && iSubItem == 0)
        cell.setLeft(std::min(cell.right() + 1, cell.left() + lead + iconWidth));
    ref = CRect(cell.translated(ViewportOffset()));
    return TRUE;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info;
    info.pt = pt;
    const int item = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return item;
}

// Says which row lies under a client position and on what part of it. iSubItem stays 0 here;
// SubItemHitTest fills it in.
int CListCtrl::HitTest(LVHITTESTINFO* pInfo) const
{
    QTreeWidget* t = GetTreeWidget();
    if (!t || !pInfo)
        return -1;
    const QPoint vp = CPoint(pInfo->pt).ToQPoint() - ViewportOffset();
    pInfo->iItem = -1;
    pInfo->iSubItem = 0;
    // Above the viewport lies the header, where no row can be hit.
    if (vp.y() < 0) {
        pInfo->flags = LVHT_ABOVE;
        return -1;
    }
    QTreeWidgetItem* item = t->itemAt(vp);
    // Rows end with the last column, so a point to the right of it hits nothing even if its height
    // matches a row. The scroll offset is taken off to get the columns' right edge in the
    // viewport.
    if (!item || vp.x() >= t->header()->length() - t->header()->offset()) {
        pInfo->flags = LVHT_NOWHERE;
        if (!item && t->topLevelItemCount() > 0 &&
            vp.y() > RowViewportRect(t->topLevelItemCount() - 1).bottom())
            pInfo->flags |= LVHT_BELOW;
        return -1;
    }
    pInfo->iItem = IndexOf(item);
    CRect icon;
    GetSubItemRect(pInfo->iItem, 0, LVIR_ICON, icon);
    // The box takes the first 18 pixels of column 0. Without check boxes the limit is INT_MIN, so
    // the comparison below cannot succeed.
    const int checkRight = (m_exStyle & LVS_EX_CHECKBOXES) ? t->header()->sectionViewportPosition(0) + 18 : INT_MIN;
    if (vp.x() < checkRight)
        pInfo->flags = LVHT_ONITEMSTATEICON;
    else if (icon.Width() > 0 && icon.PtInRect(pInfo->pt))
        pInfo->flags = LVHT_ONITEMICON;
    else
        pInfo->flags = LVHT_ONITEMLABEL;
    return pInfo->iItem;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* pInfo) const
{
    const int item = HitTest(pInfo);
    QTreeWidget* t = GetTreeWidget();
    if (!t || !pInfo)
        return -1;
    const QPoint vp = CPoint(pInfo->pt).ToQPoint() - ViewportOffset();
    // The column is found from x alone, so it is reported even when no row was hit. Qt's -1 for a
    // place beyond the columns becomes 0.
    const int column = t->header()->logicalIndexAt(vp.x());
    pInfo->iSubItem = column < 0 ? 0 : column;
    if (item < 0)
        pInfo->iItem = -1;
    return pInfo->iItem;
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

void CListCtrl::MeasureItem(LPMEASUREITEMSTRUCT) {}

HBRUSH CListCtrl::CtlColor(CDC*, UINT) { return nullptr; }

// Settles the row height of an owner-draw list. It has to run again whenever the font changes,
// which DefWindowProc sees to on WM_SETFONT.
void CListCtrl::Measure()
{
    QTreeWidget* t = GetTreeWidget();
    if (!t || !IsOwnerDraw())
        return;
    // The control's own MeasureItem answers; the default is the font's line height.
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTVIEW;
    mis.CtlID = UINT(GetDlgCtrlID());
    // Set before the call so that a MeasureItem that does nothing leaves a usable height.
    mis.itemHeight = UINT(t->fontMetrics().height() + 4);
    MeasureItem(&mis);
    m_rowHeight = int(std::max<UINT>(1, mis.itemHeight));
    // Makes the tree ask the delegate for row sizes again; without it the old height would stay in
    // use.
    t->doItemsLayout();
}

// Turns a scroll that has already happened into a WM_VSCROLL or WM_HSCROLL message, so the
// control's handlers learn of it.
void CListCtrl::SendScroll(bool vertical)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return;
    const int pos = vertical ? t->verticalScrollBar()->value() : t->horizontalScrollBar()->value();
    // While this is set, DefWindowProc ignores scroll messages. Otherwise the message would set
    // the scroll bar again from a position the tree has already reached.
    m_scrollByProgram = true;
    SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, WORD(pos)), 0);
    m_scrollByProgram = false;
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectToControl(this, message, wParam, lParam, pResult);
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    // Font messages are dealt with first. A new font changes the default row height, so owner-draw
    // lists are measured again.
    if (HandleFontMessage(this, message, wParam, lParam, &r)) {
        if (message == WM_SETFONT)
            Measure();
        return r;
    }
    QTreeWidget* t = GetTreeWidget();
    switch (message) {
    case WM_CREATE: {
        m_header = std::make_unique<CHeaderCtrl>();
        const DWORD headerStyle = WS_CHILD | ((m_dwStyle & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE);
        m_header->CreateEx(0, QStringLiteral("SysHeader32"), QString(), headerStyle, CRect(), this, 0);
        if (t) {
            t->header()->setSectionsClickable(!(m_dwStyle & LVS_NOSORTHEADER));
            t->setHeaderHidden(m_dwStyle & LVS_NOCOLUMNHEADER);
            // The tree is the connection's context object, so the link ends with it. Header clicks
            // reach the parent with iItem -1 and the column in iSubItem.
            QObject::connect(t->header(), &QHeaderView::sectionClicked, t, [this](int logical) {
                NMLISTVIEW nm;
                nm.iItem = -1;
                nm.iSubItem = logical;
                NotifyParent(this, &nm.hdr, LVN_COLUMNCLICK);
            });
            // updateGeometries is a protected slot, so it is called by name. It makes room for the
            // header now that its visibility is settled.
            QMetaObject::invokeMethod(t, "updateGeometries");
        }
        Measure();
        PreSubclassWindow();
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
        // Messages sent by SendScroll stop here, as the tree has already moved; others, such as
        // those a caller sends to scroll the list, drive the scroll bar.
        if (m_scrollByProgram || !t)
            return 0;
        QScrollBar* bar = message == WM_VSCROLL ? t->verticalScrollBar() : t->horizontalScrollBar();
        switch (LOWORD(wParam)) {
        case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case SB_THUMBPOSITION:
        // The position comes in the high word, so it ranges from 0 to 65535. It counts rows
        // vertically and pixels horizontally, and the bar clips it to its own range.
        case SB_THUMBTRACK: bar->setValue(HIWORD(wParam)); break;
        case SB_TOP: bar->setValue(bar->minimum()); break;
        case SB_BOTTOM: bar->setValue(bar->maximum()); break;
        default: break;
        }
        return 0;
    }
    case WM_TIMER: return 0;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
