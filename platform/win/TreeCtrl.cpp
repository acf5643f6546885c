/*
 * Carries tree-view calls over to a QTreeWidget and turns Qt's events and signals into
 * notifications to the parent window. Callers hold handles that m_items maps to live items; an
 * item leaves that map before it is deleted. Qt moves the selection before the control hears of
 * it, so OnCurrentChanged records a refusal and ApplyPendingRevert undoes the move later. The
 * counters m_quiet and m_programmatic hold back notifications while code inserts, clears, sorts or
 * expands. A handler may destroy the window or delete items, which is why window and handle are
 * looked up again after notifications.
 */
#include "platform/win/TreeCtrl.h"

#include "platform/win/DC.h"
#include "platform/win/ImageList.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>

namespace {

// Model roles for an item's handle, its item data and its two image numbers. The delegate has just
// a model index and gets the image numbers through them.
constexpr int kHandleRole = Qt::UserRole + 10;
constexpr int kDataRole = Qt::UserRole + 11;
constexpr int kImageRole = Qt::UserRole + 12;
constexpr int kSelImageRole = Qt::UserRole + 13;

// Handles are numbers from one counter shared by all trees, not addresses. A stale handle, or one
// from another tree, is therefore simply not found in m_items instead of pointing at freed memory.
std::atomic<std::uintptr_t> g_nextHandle{0x1000};

std::uintptr_t Key(HTREEITEM h) { return reinterpret_cast<std::uintptr_t>(h); }

// The control's item: its handle, item data and images are plain members that the roles read
// and write, and it remembers the row it was last seen at below its parent, so a step to a
// sibling needs no search of the parent's children.
class CTreeItem : public QTreeWidgetItem {
public:
    // The type number is the tag TreeItem checks before its static_cast; for an item of another
    // type it returns null, and the callers fall back to the roles.
    static constexpr int kType = QTreeWidgetItem::UserType + 0x7E;
    explicit CTreeItem(std::uintptr_t handle) : QTreeWidgetItem(kType), m_handle(handle) {}
    CTreeItem(const CTreeItem&) = delete;
    CTreeItem& operator=(const CTreeItem&) = delete;

    // Leaves the tree while still whole: the removal moves the tree's current item, and the
    // control's handler of that reads the item it leaves.
    ~CTreeItem() override
    {
        // If the removal were left to the base destructor, data() would no longer be this class's
        // override and the members would already be gone when the handler reads them.
        if (QTreeWidgetItem* parentItem = parent()) {
            parentItem->removeChild(this);
        } else if (QTreeWidget* tree = treeWidget()) {
            const int row = tree->indexOfTopLevelItem(this);
            if (row >= 0)
                tree->takeTopLevelItem(row);
        }
    }

    // Column 0 answers the four roles from the members; text, font, check state and the rest stay
    // in the base class's storage.
    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case kHandleRole: return QVariant::fromValue<qulonglong>(m_handle);
            case kDataRole: return QVariant::fromValue<qulonglong>(m_param);
            case kImageRole: return m_image;
            case kSelImageRole: return m_selImage;
            default: break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    // A write to the handle role in column 0 is dropped: the handle is the item's key in m_items
    // and must not change while the item lives.
    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && role == kDataRole) {
            Set(m_param, value.toULongLong());
        } else if (column == 0 && role == kImageRole) {
            Set(m_image, value.toInt());
        } else if (column == 0 && role == kSelImageRole) {
            Set(m_selImage, value.toInt());
        } else if (column != 0 || role != kHandleRole) {
            QTreeWidgetItem::setData(column, role, value);
        }
    }

    std::uintptr_t m_handle;
    qulonglong m_param = 0;
    int m_image = 0;
    int m_selImage = 0;
    // A hint, not a fact: inserting, deleting or sorting siblings leaves it stale, so RowOf tests
    // it before use. -1 means no row has been noted yet. It is mutable because lookups through
    // const items refresh it.
    mutable int m_row = -1;

private:
    // A changed value repaints the item, as a changed role does.
    template <typename T>
    void Set(T& slot, T value)
    {
        if (slot == value)
            return;
        slot = value;
        emitDataChanged();
    }
};

CTreeItem* TreeItem(const QTreeWidgetItem* item)
{
    return item && item->type() == CTreeItem::kType ? static_cast<CTreeItem*>(const_cast<QTreeWidgetItem*>(item))
                                                     : nullptr;
}

qulonglong ItemParam(const QTreeWidgetItem* item)
{
    const CTreeItem* t = TreeItem(item);
    return t ? t->m_param : item->data(0, kDataRole).toULongLong();
}

// The item holding an item's siblings: its parent, or the tree's invisible root.
QTreeWidgetItem* Siblings(QTreeWidget* t, const QTreeWidgetItem* item)
{
    return item->parent() ? item->parent() : t->invisibleRootItem();
}

// The item's index below `siblings`: the row it was last seen at when that still holds, else
// a search (remembered for the next time).
int RowOf(const QTreeWidgetItem* siblings, const QTreeWidgetItem* item)
{
    CTreeItem* t = TreeItem(item);
    // Say the item was last seen at row 4 and a sibling was then inserted in front. Row 4 now
    // holds another item, so the test fails, the search finds row 5, and 5 is remembered.
    if (t && t->m_row >= 0 && t->m_row < siblings->childCount() && siblings->child(t->m_row) == item)
        return t->m_row;
    const int row = siblings->indexOfChild(const_cast<QTreeWidgetItem*>(item));
    if (t)
        t->m_row = row;
    return row;
}

// The child at a row (null outside), which remembers the row.
QTreeWidgetItem* ChildAt(const QTreeWidgetItem* siblings, int row)
{
    QTreeWidgetItem* child = siblings->child(row);
    if (CTreeItem* t = TreeItem(child))
        t->m_row = row;
    return child;
}

}  // namespace

// The widget half of the control: it shows messages and notifications to the owner around Qt's own
// handling. Qt reports positions relative to the viewport, while the owner and the parent work in
// client coordinates, so viewport()->pos() is added on the way out. Owner() is null once no
// control is linked, and the overrides then leave the work to Qt or stop.
class CTreeWidget : public TWndWidget<QTreeWidget> {
public:
    using TWndWidget<QTreeWidget>::TWndWidget;
    CTreeCtrl* Owner() const { return static_cast<CTreeCtrl*>(LinkedWnd()); }
    using QTreeWidget::indexFromItem;
    // Renewed by paintEvent from the parent's answer and read by drawRow during that same paint.
    bool itemDraw = false;

protected:
    bool viewportEvent(QEvent* e) override
    {
        CTreeCtrl* owner = Owner();
        if (!owner)
            return QTreeWidget::viewportEvent(e);
        // Copied now so that IsWindow can still be asked after a handler has run, when the owner
        // may no longer exist.
        const HWND h = owner->GetSafeHwnd();
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint offset = viewport()->pos();
            QMouseEvent mapped(me->type(), me->position() + offset, me->globalPosition(), me->button(), me->buttons(),
                               me->modifiers());
            // The owner sees the message before Qt does. If it takes the message, or its handler
            // destroys the window, Qt must not process the event any more.
            if (DispatchToOwner(this, &mapped) || !IsWindow(h))
                return true;
            // A left press arms the drag check and marks selection changes made during this event
            // as coming from the mouse; the mark is taken off after Qt has handled the event.
            if (me->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
                m_pressPos = me->position().toPoint();
                m_dragSent = false;
                owner->m_selAction = TVC_BYMOUSE;
            }
            // A click on a check box is reported before the box toggles, as Windows does, and a
            // non-zero answer keeps the box as it was.
            NMHDR hdr;
            QTreeWidgetItem* checkItem = nullptr;
            Qt::CheckState checkBefore = Qt::Unchecked;
            bool keepCheck = false;
            bool reported = false;
            if (me->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton &&
                (owner->GetStyle() & TVS_CHECKBOXES)) {
                UINT flags = 0;
                // HitTest expects client coordinates, hence the mapped position and not the
                // event's own.
                const HTREEITEM hit = owner->HitTest(CPoint(mapped.position().toPoint()), &flags);
                if (hit && flags == TVHT_ONITEMSTATEICON) {
                    checkItem = owner->ItemFromHandle(hit);
                    checkBefore = checkItem ? checkItem->checkState(0) : Qt::Unchecked;
                    keepCheck = NotifyParent(owner, &hdr, NM_CLICK) != 0;
                    reported = true;
                    if (!IsWindow(h))
                        return true;
                    checkItem = owner->ItemFromHandle(hit);  // the handler may have deleted it
                }
            }
            // Qt handles the event here and may move the selection, which leads to
            // OnCurrentChanged. A refusal noted there is undone right after, before the click
            // notifications go out, so their handlers find the selection already put back.
            const bool r = QTreeWidget::viewportEvent(e);
            if (!IsWindow(h))
                return true;
            if (keepCheck && checkItem)
                checkItem->setCheckState(0, checkBefore);
            owner->ApplyPendingRevert();
            owner->m_selAction = TVC_UNKNOWN;
            // NM_CLICK has already gone out for this release; going on would send it a second
            // time.
            if (reported)
                return r;
            if (me->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
                NotifyParent(owner, &hdr, NM_CLICK);
            else if (me->type() == QEvent::MouseButtonRelease && me->button() == Qt::RightButton)
                NotifyParent(owner, &hdr, NM_RCLICK);
            else if (me->type() == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton)
                NotifyParent(owner, &hdr, NM_DBLCLK);
            else if (me->type() == QEvent::MouseMove && (me->buttons() & Qt::LeftButton) && !m_dragSent &&
                     !(owner->GetStyle() & TVS_DISABLEDRAGDROP) &&
                     (me->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
                // One drag notification per press. The distance is the sum of both axes: with a
                // start distance of 10, a press at (50,20) and a move to (56,25) give 6 + 5 = 11
                // and start the drag. The item dragged is the one under the press point, not the
                // one now under the pointer.
                m_dragSent = true;
                if (QTreeWidgetItem* item = itemAt(m_pressPos)) {
                    NMTREEVIEW nm;
                    nm.action = TVC_BYMOUSE;
                    owner->FillItem(nm.itemNew, item, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
                    nm.ptDrag = CPoint(m_pressPos + offset);
                    NotifyParent(owner, &nm.hdr, TVN_BEGINDRAG);
                }
            }
            return r;
        }
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            if (DispatchToOwner(this, e) || !IsWindow(h))
                return true;
            return QTreeWidget::viewportEvent(e);
        case QEvent::ToolTip: {
            // Returning true ends the event here, so without TVS_INFOTIP Qt shows no tip of its
            // own.
            if (!(owner->GetStyle() & TVS_INFOTIP))
                return true;
            auto* he = static_cast<QHelpEvent*>(e);
            QTreeWidgetItem* item = itemAt(he->pos());
            if (!item) {
                QToolTip::hideText();
                return true;
            }
            NMTVGETINFOTIP tip;
            tip.hItem = owner->HandleOf(item);
            tip.lParam = LPARAM(ItemParam(item));
            NotifyParent(owner, &tip.hdr, TVN_GETINFOTIP);
            // An empty answer from the parent means no tip, and one still on screen is hidden.
            // Longer text is cut to the limit given in cchTextMax.
            if (tip.pszText.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(he->globalPos(), tip.pszText.left(tip.cchTextMax), viewport());
            return true;
        }
        default:
            return QTreeWidget::viewportEvent(e);
        }
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        CTreeCtrl* owner = Owner();
        if (owner) {
            NMTVKEYDOWN nm;
            // The parent hears of the key before the tree acts on it. Its handler may end the link
            // to the control, so the owner is fetched again afterwards, and once more after Qt has
            // handled the key.
            nm.wVKey = WORD(VirtualKeyFromQt(e->key(), e->modifiers()));
            NotifyParent(owner, &nm.hdr, TVN_KEYDOWN);
            if (!(owner = Owner()))
                return;
            // Marks selection changes caused by this key as coming from the keyboard;
            // ApplyPendingRevert then undoes a refused one once Qt has finished with the key.
            owner->m_selAction = TVC_BYKEYBOARD;
        }
        QTreeWidget::keyPressEvent(e);
        if ((owner = Owner())) {
            owner->ApplyPendingRevert();
            owner->m_selAction = TVC_UNKNOWN;
        }
    }

    void paintEvent(QPaintEvent* e) override
    {
        CTreeCtrl* owner = Owner();
        itemDraw = false;
        if (owner) {
            // Asks the parent once per paint whether it wants to be asked about the rows. Without
            // CDRF_NOTIFYITEMDRAW in the answer, drawRow goes straight to Qt and sends nothing.
            NMTVCUSTOMDRAW cd;
            cd.nmcd.dwDrawStage = CDDS_PREPAINT;
            cd.nmcd.rc = CRect(viewport()->rect());
            itemDraw = NotifyParent(owner, &cd.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_NOTIFYITEMDRAW;
            if (!Owner())
                return;
        }
        QTreeWidget::paintEvent(e);
    }

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CTreeCtrl* owner = Owner();
        QTreeWidgetItem* item = itemFromIndex(index);
        if (!owner || !itemDraw || !item) {
            QTreeWidget::drawRow(painter, option, index);
            return;
        }
        // Offers the row to the parent with its rectangle in client coordinates, its item data and
        // the current colours. The parent may change the colours, or answer CDRF_SKIPDEFAULT to
        // have Qt draw nothing for this row.
        NMTVCUSTOMDRAW cd;
        cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        cd.nmcd.dwItemSpec = DWORD_PTR(Key(owner->HandleOf(item)));
        cd.nmcd.rc = CRect(option.rect.translated(viewport()->pos()));
        cd.nmcd.lItemlParam = LPARAM(ItemParam(item));
        cd.nmcd.uItemState = item->isSelected() ? ODS_SELECTED : 0;
        const COLORREF text = RefFromColor(option.palette.color(QPalette::Text));
        const COLORREF back = RefFromColor(option.palette.color(QPalette::Base));
        cd.clrText = text;
        cd.clrTextBk = back;
        // The level goes up by one per ancestor, so a grandchild of a top-level item adds 2.
        for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            ++cd.iLevel;
        const LRESULT r = NotifyParent(owner, &cd.nmcd.hdr, NM_CUSTOMDRAW);
        if (r & CDRF_SKIPDEFAULT)
            return;
        QStyleOptionViewItem opt = option;
        // Only a colour that differs from the one offered is applied. The text colour is set for
        // highlighted text as well, so that it also holds on a selected row.
        if (cd.clrText != text) {
            opt.palette.setColor(QPalette::Text, ColorFromRef(cd.clrText));
            opt.palette.setColor(QPalette::HighlightedText, ColorFromRef(cd.clrText));
        }
        // The background is filled before Qt draws the row, or it would cover the text.
        if (cd.clrTextBk != back)
            painter->fillRect(option.rect, ColorFromRef(cd.clrTextBk));
        QTreeWidget::drawRow(painter, opt, index);
    }

private:
    QTreeWidgetItem* itemFromIndex(const QModelIndex& index) const { return QTreeWidget::itemFromIndex(index); }

    // Where the left button went down, in viewport coordinates; both the drag distance and the
    // dragged item are taken from it.
    QPoint m_pressPos;
    // Starts out true so that a move with the button held starts no drag until a left press on
    // this tree has cleared it.
    bool m_dragSent = true;
};

namespace {

// Supplies the row's icon from the control's image list at paint time. The items store image
// numbers, not icons, so a changed number or list shows at the next paint without touching the
// items.
class CTreeDelegate : public QStyledItemDelegate {
public:
    explicit CTreeDelegate(CTreeWidget* view) : QStyledItemDelegate(view), m_view(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        CTreeCtrl* owner = m_view->Owner();
        CImageList* images = owner ? owner->GetImageList(TVSIL_NORMAL) : nullptr;
        if (!images)
            return;
        const bool selected = option->state & QStyle::State_Selected;
        // A selected row takes the second image number. A number for which the list has no icon
        // leaves the option as Qt prepared it.
        const QVariant v = index.data(selected ? kSelImageRole : kImageRole);
        const QIcon icon = v.isValid() ? images->GetIcon(v.toInt()) : QIcon();
        if (!icon.isNull()) {
            option->icon = icon;
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationSize = QSize(images->GetIconSize().cx, images->GetIconSize().cy);
        }
    }

private:
    CTreeWidget* m_view;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

CTreeCtrl::~CTreeCtrl()
{
    // Done here while the object is still a CTreeCtrl; in the base destructor, virtual calls would
    // no longer reach this class's overrides.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("SysTreeView32"), QString(), style, rect, parent, id);
}

QWidget* CTreeCtrl::CreateWidget(QWidget* parent)
{
    auto* view = new CTreeWidget(this, parent);
    view->setColumnCount(1);
    view->setHeaderHidden(true);
    // Rows of one height let GetItemHeight measure the first row and speak for all of them.
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The style bits are read once, when the widget is made; a later change of style does not pass
    // through here.
    view->setRootIsDecorated(m_dwStyle & TVS_LINESATROOT);
    view->setExpandsOnDoubleClick(true);
    view->setFrameShape((m_dwStyle & WS_BORDER) || (m_dwExStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel
                                                                                      : QFrame::NoFrame);
    view->header()->setStretchLastSection(true);
    view->setItemDelegate(new CTreeDelegate(view));
    // The view is the context object of all three connections, so they end with it. The owner is
    // looked up when a signal arrives, because the view may by then be without a control.
    QObject::connect(view, &QTreeWidget::currentItemChanged, view,
                     [view](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                         if (CTreeCtrl* owner = view->Owner())
                             owner->OnCurrentChanged(current, previous);
                     });
    QObject::connect(view, &QTreeWidget::itemExpanded, view, [view](QTreeWidgetItem* item) {
        if (CTreeCtrl* owner = view->Owner())
            owner->OnExpandChanged(item, true);
    });
    QObject::connect(view, &QTreeWidget::itemCollapsed, view, [view](QTreeWidgetItem* item) {
        if (CTreeCtrl* owner = view->Owner())
            owner->OnExpandChanged(item, false);
    });
    return view;
}

QTreeWidget* CTreeCtrl::GetTreeWidget() const { return qobject_cast<QTreeWidget*>(GetQWidget()); }

// The gate for handles that come from callers: null, unknown and already deleted ones all give
// null, and the methods answer with FALSE, 0, null or an empty result.
QTreeWidgetItem* CTreeCtrl::ItemFromHandle(HTREEITEM hItem) const
{
    auto it = m_items.find(Key(hItem));
    return it == m_items.end() ? nullptr : it->second;
}

// The reverse of ItemFromHandle. A null item gives a null handle, so Qt results such as a missing
// parent or neighbour can be passed in directly.
HTREEITEM CTreeCtrl::HandleOf(const QTreeWidgetItem* item) const
{
    if (const CTreeItem* t = TreeItem(item))
        return reinterpret_cast<HTREEITEM>(t->m_handle);
    return item ? reinterpret_cast<HTREEITEM>(std::uintptr_t(item->data(0, kHandleRole).toULongLong())) : nullptr;
}

void CTreeCtrl::InitItem(QTreeWidgetItem* item, HTREEITEM handle)
{
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_dwStyle & TVS_CHECKBOXES) {
        // Qt draws a check box once an item has a check state, so the state is set even though it
        // is just unchecked. Without TVS_CHECKBOXES none is set and no box appears.
        f |= Qt::ItemIsUserCheckable;
        item->setFlags(f);
        item->setCheckState(0, Qt::Unchecked);
    } else {
        item->setFlags(f);
    }
    // Registered before the item joins the tree, so signals and paints caused by the insertion can
    // already resolve its handle.
    m_items[Key(handle)] = item;
}

void CTreeCtrl::FillItem(TVITEM& out, QTreeWidgetItem* item, UINT mask) const
{
    out.mask = mask;
    // The handle is filled whatever the mask says. With no item, such as no previous selection, it
    // is null and the remaining fields keep their values.
    out.hItem = HandleOf(item);
    if (!item)
        return;
    if (mask & TVIF_TEXT)
        out.pszText = item->text(0);
    if (mask & TVIF_PARAM)
        out.lParam = LPARAM(ItemParam(item));
    if (mask & TVIF_IMAGE)
        out.iImage = item->data(0, kImageRole).toInt();
    if (mask & TVIF_SELECTEDIMAGE)
        out.iSelectedImage = item->data(0, kSelImageRole).toInt();
    if (mask & TVIF_STATE) {
        // The state is read by way of the handle, so an item already taken out of m_items reports
        // 0. All bits are given here; GetItem narrows them to what its caller asked for.
        out.state = GetItemState(out.hItem, ~0u);
        out.stateMask = ~0u;
    }
    if (mask & TVIF_CHILDREN)
        out.cChildren = item->childCount() > 0 ? 1 : 0;
}

// Creates and registers an item that is not in the tree yet. Fields whose mask bit is missing are
// ignored in favour of defaults: empty text, image 0 and item data 0.
QTreeWidgetItem* CTreeCtrl::NewItem(const TVITEM& tv)
{
    const auto handle = g_nextHandle.fetch_add(1);
    auto* item = new CTreeItem(handle);
    InitItem(item, reinterpret_cast<HTREEITEM>(handle));
    item->setText(0, (tv.mask & TVIF_TEXT) ? tv.pszText : QString());
    // The members are written directly, since no view shows the item yet and no repaint is due.
    item->m_image = (tv.mask & TVIF_IMAGE) ? tv.iImage : 0;
    // Without its own number the selected image follows the normal one: a mask with just
    // TVIF_IMAGE and iImage 3 gives 3 for both.
    item->m_selImage = (tv.mask & TVIF_SELECTEDIMAGE) ? tv.iSelectedImage : item->m_image;
    if (tv.mask & TVIF_PARAM)
        item->m_param = qulonglong(tv.lParam);
    if ((tv.mask & TVIF_CHILDREN) && tv.cChildren)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

// The common path of the InsertItem overloads and InsertItemWithChildren. It finds the parent and
// the row, builds the item with its children outside the tree, inserts the branch in one step and
// then applies the states. An unknown parent handle gives null before anything is created.
HTREEITEM CTreeCtrl::InsertBranch(const TVINSERTSTRUCT* s, const std::vector<TVITEM>& children,
                                  std::vector<HTREEITEM>* handles)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t || !s)
        return nullptr;
    QTreeWidgetItem* parent = nullptr;
    if (s->hParent && s->hParent != TVI_ROOT) {
        parent = ItemFromHandle(s->hParent);
        if (!parent)
            return nullptr;
    }
    QTreeWidgetItem* siblings = parent ? parent : t->invisibleRootItem();
    const int count = siblings->childCount();
    const QString text = (s->item.mask & TVIF_TEXT) ? s->item.pszText : QString();
    // The end is the default place. It also serves when hInsertAfter is null, is not known, or
    // names an item under a different parent.
    int index = count;
    if (s->hInsertAfter == TVI_FIRST) {
        index = 0;
    } else if (s->hInsertAfter == TVI_SORT) {
        // Passes the siblings that sort before or equal to the text, ignoring case. Among Ant,
        // bee, Cat a new BEE passes the first two and gets index 2, behind its equal. The siblings
        // must already be in order for this to give a sorted list.
        index = 0;
        while (index < count && siblings->child(index)->text(0).compare(text, Qt::CaseInsensitive) <= 0)
            ++index;
    } else if (s->hInsertAfter && s->hInsertAfter != TVI_LAST) {
        QTreeWidgetItem* after = ItemFromHandle(s->hInsertAfter);
        if (after && after->parent() == parent)
            index = RowOf(siblings, after) + 1;
    }
    auto* item = static_cast<CTreeItem*>(NewItem(s->item));
    const HTREEITEM handle = HandleOf(item);
    // The children join the item before it joins the tree: the view takes the branch at once.
    QList<QTreeWidgetItem*> kids;
    kids.reserve(qsizetype(children.size()));
    for (const TVITEM& child : children) {
        auto* kid = static_cast<CTreeItem*>(NewItem(child));
        // The row is known while the list is built, so a first walk along the children needs no
        // search.
        kid->m_row = int(kids.size());
        kids.push_back(kid);
    }
    if (!kids.isEmpty())
        item->addChildren(kids);
    if (handles) {
        handles->clear();
        for (QTreeWidgetItem* kid : kids)
            handles->push_back(HandleOf(kid));
    }
    // If the insertion makes Qt move its current item, that is not a choice of the user and is
    // kept from the parent.
    ++m_quiet;
    siblings->insertChild(index, item);
    --m_quiet;
    item->m_row = index;
    // States come after the insertion because expanding and selecting need an item that is in the
    // tree. Selecting is not silenced here and can notify the parent.
    if (s->item.mask & TVIF_STATE)
        SetItemState(handle, s->item.state, s->item.stateMask);
    for (std::size_t i = 0; i < children.size(); ++i)
        if ((children[i].mask & TVIF_STATE) && ItemFromHandle(HandleOf(kids[qsizetype(i)])))
            SetItemState(HandleOf(kids[qsizetype(i)]), children[i].state, children[i].stateMask);
    return handle;
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* s)
{
    return InsertBranch(s, {}, nullptr);
}

// Adds a parent and its children with a single insertion into the view. The optional list receives
// the children's handles in the order they were given; on failure it is left as it was.
HTREEITEM CTreeCtrl::InsertItemWithChildren(const TVINSERTSTRUCT* s, const std::vector<TVITEM>& children,
                                            std::vector<HTREEITEM>* handles)
{
    return InsertBranch(s, children, handles);
}

HTREEITEM CTreeCtrl::InsertItem(const QString& text, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT s;
    s.hParent = hParent;
    s.hInsertAfter = hInsertAfter;
    s.item.mask = TVIF_TEXT;
    s.item.pszText = text;
    return InsertItem(&s);
}

HTREEITEM CTreeCtrl::InsertItem(const QString& text, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT s;
    s.hParent = hParent;
    s.hInsertAfter = hInsertAfter;
    s.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    s.item.pszText = text;
    s.item.iImage = nImage;
    s.item.iSelectedImage = nSelectedImage;
    return InsertItem(&s);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, const QString& text, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT s;
    s.hParent = hParent;
    s.hInsertAfter = hInsertAfter;
    // All fields are filled, but nMask decides which of them count: with TVIF_TEXT alone, the
    // image numbers, state and lParam have no effect.
    s.item.mask = nMask;
    s.item.pszText = text;
    s.item.iImage = nImage;
    s.item.iSelectedImage = nSelectedImage;
    s.item.state = nState;
    s.item.stateMask = nStateMask;
    s.item.lParam = lParam;
    return InsertItem(&s);
}

// Children are forgotten (and notified) before their parent.
void CTreeCtrl::ForgetSubtree(QTreeWidgetItem* item, bool notify)
{
    for (int i = 0; i < item->childCount(); ++i)
        ForgetSubtree(item->child(i), notify);
    // The handle stays valid while the parent handles TVN_DELETEITEM, so the handler can still ask
    // for the item's data and release what belongs to it. It is erased directly afterwards.
    const HTREEITEM h = HandleOf(item);
    if (notify) {
        NMTREEVIEW nm;
        FillItem(nm.itemOld, item, TVIF_HANDLE | TVIF_PARAM);
        NotifyParent(this, &nm.hdr, TVN_DELETEITEM);
    }
    m_items.erase(Key(h));
    // A drop target that is deleted must not live on as a dead handle in GetNextItem.
    if (m_dropTarget == h)
        m_dropTarget = nullptr;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    // A null handle counts as the root, so DeleteItem(nullptr) empties the whole tree. Callers
    // must check a failed lookup before passing it on.
    if (hItem == TVI_ROOT || hItem == nullptr)
        return DeleteAllItems();
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!item)
        return FALSE;
    const HWND h = GetSafeHwnd();
    // First the handles of the whole branch go, then the item itself, whose children are deleted
    // with it. Unlike DeleteAllItems this is not quiet: if the current item disappears, the parent
    // hears of the selection moving on.
    ForgetSubtree(item, true);
    if (!IsWindow(h))
        return FALSE;
    delete item;
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return FALSE;
    const HWND h = GetSafeHwnd();
    // The parent gets TVN_DELETEITEM for the items while they still exist; the widgets' items are
    // then cleared in one go.
    for (int i = 0; i < t->topLevelItemCount() && IsWindow(h); ++i)
        ForgetSubtree(t->topLevelItem(i), true);
    if (!(t = GetTreeWidget()))
        return FALSE;
    // Clearing can move the current item; m_quiet keeps that from the parent, which already knows
    // that the items are going.
    ++m_quiet;
    t->clear();
    --m_quiet;
    m_items.clear();
    return TRUE;
}

BOOL CTreeCtrl::SetItem(TVITEM* pItem)
{
    QTreeWidgetItem* item = pItem ? ItemFromHandle(pItem->hItem) : nullptr;
    if (!item)
        return FALSE;
    // Fields are changed by mask bit, and those without a bit stay as they are. The images and
    // item data go through setData, so that a changed value repaints the row.
    if (pItem->mask & TVIF_TEXT)
        item->setText(0, pItem->pszText);
    if (pItem->mask & TVIF_IMAGE)
        item->setData(0, kImageRole, pItem->iImage);
    if (pItem->mask & TVIF_SELECTEDIMAGE)
        item->setData(0, kSelImageRole, pItem->iSelectedImage);
    if (pItem->mask & TVIF_PARAM)
        item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(qulonglong(pItem->lParam)));
    // With cChildren set, the expand button shows even on an item without children, for branches
    // filled on demand. Zero goes back to showing it just when there are children.
    if (pItem->mask & TVIF_CHILDREN)
        item->setChildIndicatorPolicy(pItem->cChildren ? QTreeWidgetItem::ShowIndicator
                                                       : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (pItem->mask & TVIF_STATE)
        SetItemState(pItem->hItem, pItem->state, pItem->stateMask);
    return TRUE;
}

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
    QTreeWidgetItem* item = pItem ? ItemFromHandle(pItem->hItem) : nullptr;
    if (!item)
        return FALSE;
    // FillItem overwrites the mask with all bits, so the caller's is saved first and then used to
    // cut the state down to the bits asked for.
    const UINT stateMask = pItem->stateMask;
    FillItem(*pItem, item, pItem->mask);
    if (pItem->mask & TVIF_STATE) {
        pItem->state &= stateMask;
        pItem->stateMask = stateMask;
    }
    return TRUE;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, const QString& text)
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!item)
        return FALSE;
    item->setText(0, text);
    return TRUE;
}

QString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    return item ? item->text(0) : QString();
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!item)
        return FALSE;
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(dwData));
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    // An unknown handle gives 0, which looks the same as a stored 0.
    return item ? DWORD_PTR(ItemParam(item)) : 0;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!item)
        return FALSE;
    item->setData(0, kImageRole, nImage);
    item->setData(0, kSelImageRole, nSelectedImage);
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!item)
        return FALSE;
    nImage = item->data(0, kImageRole).toInt();
    nSelectedImage = item->data(0, kSelImageRole).toInt();
    return TRUE;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!item)
        return FALSE;
    // Bits named in nStateMask are set or cleared according to nState; the others are left alone.
    // A mask of TVIS_BOLD with state 0 takes bold off and touches neither expansion nor selection.
    if (nStateMask & TVIS_BOLD) {
        QFont f = item->font(0);
        f.setBold(nState & TVIS_BOLD);
        item->setFont(0, f);
    }
    if (nStateMask & TVIS_EXPANDED) {
        // Qt's signal arrives during setExpanded. The raised counter makes OnExpandChanged ignore
        // it, so the parent is not asked about its own call.
        ++m_programmatic;
        item->setExpanded(nState & TVIS_EXPANDED);
        --m_programmatic;
    }
    if (nStateMask & TVIS_SELECTED) {
        // Selecting takes the full path, which opens the ancestors and asks the parent;
        // deselecting only removes the highlight.
        if (nState & TVIS_SELECTED)
            SelectItem(hItem);
        else if (item->isSelected())
            item->setSelected(false);
    }
    // The check box is expressed as a state image: number 2 is checked, and another number clears
    // the box.
    if ((nStateMask & TVIS_STATEIMAGEMASK) && (m_dwStyle & TVS_CHECKBOXES))
        item->setCheckState(0, (nState & TVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK_TREE(2) ? Qt::Checked
                                                                                              : Qt::Unchecked);
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!item)
        return 0;
    // The state is not stored but put together from the live Qt item, the drop target and the
    // check box, so it cannot drift from what the tree holds.
    UINT state = 0;
    if (item->isSelected())
        state |= TVIS_SELECTED;
    if (item->isExpanded())
        state |= TVIS_EXPANDED;
    if (item->font(0).bold())
        state |= TVIS_BOLD;
    if (hItem == m_dropTarget)
        state |= TVIS_DROPHILITED;
    if (m_dwStyle & TVS_CHECKBOXES)
        state |= INDEXTOSTATEIMAGEMASK_TREE(item->checkState(0) == Qt::Checked ? 2 : 1);
    return state & nStateMask;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    return item && (m_dwStyle & TVS_CHECKBOXES) && item->checkState(0) == Qt::Checked;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck)
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!item || !(m_dwStyle & TVS_CHECKBOXES))
        return FALSE;
    item->setCheckState(0, fCheck ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // A type other than TVSIL_STATE goes to the normal list. The control keeps the pointer without
    // deleting the list, and the previous pointer goes back to the caller.
    CImageList** slot = nImageListType == TVSIL_STATE ? &m_stateImages : &m_images;
    CImageList* previous = *slot;
    *slot = pImageList;
    if (QTreeWidget* t = GetTreeWidget(); t && pImageList && nImageListType == TVSIL_NORMAL) {
        pImageList->AttachView(t->viewport());
        t->setIconSize(QSize(pImageList->GetIconSize().cx, pImageList->GetIconSize().cy));
        t->viewport()->update();
    }
    return previous;
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const
{
    return nImageListType == TVSIL_STATE ? m_stateImages : m_images;
}

// ---- walking

HTREEITEM CTreeCtrl::GetRootItem() const
{
    QTreeWidget* t = GetTreeWidget();
    return t ? HandleOf(ChildAt(t->invisibleRootItem(), 0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const
{
    // Null and TVI_ROOT both mean the top level, so a walk can start from either.
    if (hItem == TVI_ROOT || hItem == nullptr)
        return GetRootItem();
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    return item ? HandleOf(ChildAt(item, 0)) : nullptr;
}

// A walk along the siblings finds each step's row where the step before left it.
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    QTreeWidget* t = GetTreeWidget();
    if (!item || !t)
        return nullptr;
    const QTreeWidgetItem* siblings = Siblings(t, item);
    // Past the last sibling Qt returns no child, which becomes a null handle and ends the walk.
    // ChildAt notes the new row, so the following step finds it without a search.
    return HandleOf(ChildAt(siblings, RowOf(siblings, item) + 1));
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    QTreeWidget* t = GetTreeWidget();
    if (!item || !t)
        return nullptr;
    const QTreeWidgetItem* siblings = Siblings(t, item);
    const int row = RowOf(siblings, item);
    return row > 0 ? HandleOf(ChildAt(siblings, row - 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    return item ? HandleOf(item->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const
{
    QTreeWidget* t = GetTreeWidget();
    // Looks just inside the top left corner of the viewport; an empty tree gives null.
    return t ? HandleOf(t->itemAt(QPoint(1, 1))) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const
{
    QTreeWidget* t = GetTreeWidget();
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    // Visible here means not hidden under a collapsed parent; the next row may still lie outside
    // the viewport.
    return t && item ? HandleOf(t->itemBelow(item)) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const
{
    QTreeWidget* t = GetTreeWidget();
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    return t && item ? HandleOf(t->itemAbove(item)) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return nullptr;
    QTreeWidgetItem* current = t->currentItem();
    // Qt can have a current item that is not selected, for example after the selection was
    // cleared; that counts as no selection.
    return current && current->isSelected() ? HandleOf(current) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    switch (nCode) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(hItem);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(hItem);
    case TVGN_PARENT: return GetParentItem(hItem);
    case TVGN_CHILD: return GetChildItem(hItem);
    case TVGN_FIRSTVISIBLE: return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE: return GetNextVisibleItem(hItem);
    case TVGN_PREVIOUSVISIBLE: return GetPrevVisibleItem(hItem);
    case TVGN_DROPHILITE: return m_dropTarget;
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
    }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    // An item marked through cChildren answers yes before it has any, so callers can go on to
    // expand and fill it.
    return item && (item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator);
}

UINT CTreeCtrl::GetCount() const { return UINT(m_items.size()); }

UINT CTreeCtrl::GetVisibleCount() const
{
    QTreeWidget* t = GetTreeWidget();
    // Counts whole rows: a viewport 205 high with rows of 20 gives 10. The lower bound of 1 keeps
    // the division valid.
    return t ? UINT(t->viewport()->height() / std::max<int>(1, GetItemHeight())) : 0;
}

// ---- selection, expanding

void CTreeCtrl::OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // Silent during insertions, clearing and sorting, and while a refused change is being put
    // back; without the second test the restoration would itself ask the parent.
    if (m_quiet || m_reverting)
        return;
    NMTREEVIEW nm;
    nm.action = m_selAction;
    FillItem(nm.itemOld, previous, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
    FillItem(nm.itemNew, current, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
    const HWND h = GetSafeHwnd();
    if (NotifyParent(this, &nm.hdr, TVN_SELCHANGING)) {
        // Put back once the click, key or call that moved the selection has finished.
        m_revertPending = true;
        // The handle is kept rather than the pointer, since the item may be deleted before the
        // revert runs. TVN_SELCHANGED is not sent for a refused change.
        m_revertTo = HandleOf(previous);
        return;
    }
    if (!IsWindow(h))
        return;
    NMTREEVIEW changed;
    changed.action = m_selAction;
    FillItem(changed.itemOld, previous, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
    FillItem(changed.itemNew, current, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
    NotifyParent(this, &changed.hdr, TVN_SELCHANGED);
}

void CTreeCtrl::OnExpandChanged(QTreeWidgetItem* item, bool expanded)
{
    // The parent hears of expanding and collapsing done by the user, not of that done through
    // Expand, SelectItem, EnsureVisible or SetItemState.
    if (m_programmatic || m_quiet)
        return;
    // Qt has already opened or closed the item when this runs. A nonzero answer to
    // TVN_ITEMEXPANDING therefore flips it back, with the counter raised so that the flip is not
    // reported.
    NMTREEVIEW nm;
    nm.action = expanded ? TVE_EXPAND : TVE_COLLAPSE;
    FillItem(nm.itemNew, item, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
    const HWND h = GetSafeHwnd();
    if (NotifyParent(this, &nm.hdr, TVN_ITEMEXPANDING)) {
        if (IsWindow(h) && m_items.count(Key(HandleOf(item)))) {
            ++m_programmatic;
            item->setExpanded(!expanded);
            --m_programmatic;
        }
        return;
    }
    // The handler may have deleted the item, so the handle saved in the notification is looked up
    // before the pointer is used again.
    if (!IsWindow(h) || !m_items.count(Key(nm.itemNew.hItem)))
        return;
    NMTREEVIEW done;
    done.action = nm.action;
    FillItem(done.itemNew, item, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
    NotifyParent(this, &done.hdr, TVN_ITEMEXPANDED);
}

void CTreeCtrl::ApplyPendingRevert()
{
    // Without a refused change there is nothing to do, so callers run this after each event or
    // selection without checking first.
    QTreeWidget* t = GetTreeWidget();
    if (!m_revertPending || !t)
        return;
    // The order matters: the request is cleared first so that it runs once, and m_reverting stays
    // up until the old item is current and selected again.
    m_revertPending = false;
    m_reverting = true;
    // If the old item has been deleted meanwhile, or there was none, this is null and the tree
    // ends up with no selection.
    QTreeWidgetItem* previous = ItemFromHandle(m_revertTo);
    t->setCurrentItem(previous);
    t->clearSelection();
    if (previous)
        previous->setSelected(true);
    m_reverting = false;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return FALSE;
    if (!hItem) {
        t->setCurrentItem(nullptr);
        t->clearSelection();
        return TRUE;
    }
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!item)
        return FALSE;
    // The ancestors are opened first, without notifications, so that the selected item can be
    // seen.
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) {
        ++m_programmatic;
        p->setExpanded(true);
        --m_programmatic;
    }
    // Runs OnCurrentChanged before returning if the current item changes, so by the next line a
    // refusal is already known.
    t->setCurrentItem(item);
    // Needed when the item was already current but not selected, as then setCurrentItem changes
    // nothing. After a refusal it is skipped and the old selection is restored below.
    if (!m_revertPending)
        item->setSelected(true);
    ApplyPendingRevert();
    return TRUE;
}

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    if (nCode == TVGN_CARET)
        return SelectItem(hItem);
    if (nCode == TVGN_DROPHILITE)
        return SelectDropTarget(hItem);
    if (nCode == TVGN_FIRSTVISIBLE)
        return EnsureVisible(hItem);
    return FALSE;
}

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem)
{
    // Null clears the target; an unknown handle is refused and leaves the old target in place.
    if (hItem && !ItemFromHandle(hItem))
        return FALSE;
    m_dropTarget = hItem;
    if (QTreeWidget* t = GetTreeWidget())
        t->viewport()->update();
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!item)
        return FALSE;
    // Toggle is decided by the present state: an open item closes and a closed one opens.
    const bool expand = nCode == TVE_EXPAND || (nCode == TVE_TOGGLE && !item->isExpanded());
    // A code with neither of the two low bits asks for no expanding or collapsing and changes
    // nothing.
    if ((nCode & 0x3) == 0)
        return FALSE;
    ++m_programmatic;
    item->setExpanded(expand);
    --m_programmatic;
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    QTreeWidget* t = GetTreeWidget();
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!t || !item)
        return FALSE;
    // Rows under a collapsed ancestor cannot be scrolled to, so the ancestors are opened first,
    // without telling the parent.
    ++m_programmatic;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    --m_programmatic;
    t->scrollToItem(item);
    return TRUE;
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem)
{
    QTreeWidget* t = GetTreeWidget();
    if (!t)
        return FALSE;
    // Sorting moves rows and may disturb the current item, which is not a selection by the user.
    // Remembered rows become stale, and RowOf corrects them when next asked.
    ++m_quiet;
    if (!hItem || hItem == TVI_ROOT) {
        t->sortItems(0, Qt::AscendingOrder);
        // Sorting is a single act: left enabled, Qt would reorder later insertions and override
        // the place InsertBranch chose.
        t->setSortingEnabled(false);
    } else if (QTreeWidgetItem* item = ItemFromHandle(hItem)) {
        item->sortChildren(0, Qt::AscendingOrder);
    }
    --m_quiet;
    return TRUE;
}

// ---- geometry

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info;
    info.pt = pt;
    const HTREEITEM h = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return h;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const
{
    // Works from the outside in: outside the viewport, no item, left of the item, then check box,
    // icon, label and the space to the right. The first match sets the flags. To the left of an
    // item the handle is still returned, so callers must look at the flags to know what was hit.
    auto* t = static_cast<CTreeWidget*>(GetTreeWidget());
    if (!t || !info)
        return nullptr;
    const QPoint vp = CPoint(info->pt).ToQPoint() - t->viewport()->pos();
    info->hItem = nullptr;
    const QRect area = t->viewport()->rect();
    if (!area.contains(vp)) {
        // Directions combine: in a viewport of 200 by 100, the point (-3,120) gives TVHT_BELOW
        // with TVHT_TOLEFT.
        info->flags = (vp.y() < 0 ? TVHT_ABOVE : 0) | (vp.y() >= area.height() ? TVHT_BELOW : 0) |
                      (vp.x() < 0 ? TVHT_TOLEFT : 0) | (vp.x() >= area.width() ? TVHT_TORIGHT : 0);
        return nullptr;
    }
    QTreeWidgetItem* item = t->itemAt(vp);
    if (!item) {
        info->flags = TVHT_NOWHERE;
        return nullptr;
    }
    info->hItem = HandleOf(item);
    const QRect r = t->visualItemRect(item);
    if (vp.x() < r.left()) {
        // The button lies in the one indentation step directly left of the item. With the item at
        // 40 and a step of 20, x 25 hits the button if there is one, and x 10 is plain indent.
        const bool button = (item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) &&
                            vp.x() >= r.left() - t->indentation();
        info->flags = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
        return info->hItem;
    }
    // x moves right past each part the tree shows. From 40, with check boxes and icons 16 wide,
    // the box takes 40 to 57, the icon 58 to 77, and the label starts at 78. GetItemRect uses the
    // same widths, and the two must change together.
    int x = r.left();
    if (m_dwStyle & TVS_CHECKBOXES) {
        if (vp.x() < x + 18) {
            info->flags = TVHT_ONITEMSTATEICON;
            return info->hItem;
        }
        x += 18;
    }
    if (m_images) {
        const int w = m_images->GetIconSize().cx + 4;
        if (vp.x() < x + w) {
            info->flags = TVHT_ONITEMICON;
            return info->hItem;
        }
        x += w;
    }
    const int textRight = x + t->fontMetrics().horizontalAdvance(item->text(0)) + 6;
    info->flags = vp.x() < textRight ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
    return info->hItem;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, RECT* lpRect, BOOL bTextOnly) const
{
    auto* t = static_cast<CTreeWidget*>(GetTreeWidget());
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!t || !item || !lpRect)
        return FALSE;
    // An item under a collapsed ancestor has no place on screen, so the caller gets FALSE and its
    // rectangle stays untouched.
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        if (!p->isExpanded())
            return FALSE;
    QRect r = t->visualItemRect(item);
    if (r.isEmpty())
        return FALSE;
    if (bTextOnly) {
        // Skips the check box and icon by the same widths as HitTest, so the text rectangle covers
        // what is reported there as the label.
        int x = r.left();
        if (m_dwStyle & TVS_CHECKBOXES)
            x += 18;
        if (m_images)
            x += m_images->GetIconSize().cx + 4;
        r = QRect(x, r.top(), t->fontMetrics().horizontalAdvance(item->text(0)) + 6, r.height());
    } else {
        // The full row runs across the whole viewport, from its left edge and not from the item's
        // indentation.
        r = QRect(0, r.top(), t->viewport()->width(), r.height());
    }
    *lpRect = CRect(r.translated(t->viewport()->pos()));
    return TRUE;
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem)
{
    QTreeWidget* t = GetTreeWidget();
    QTreeWidgetItem* item = ItemFromHandle(hItem);
    if (!t || !item)
        return nullptr;
    // Uses the normal image number, even when the dragged item is selected.
    return CreateItemDragImage(t, item->text(0), m_images, item->data(0, kImageRole));
}

namespace {

// A colour of the tree's palette; an invalid colour goes back to the application's.
void SetTreeColour(QTreeWidget* t, QPalette::ColorRole role, const QColor& colour)
{
    if (!t)
        return;
    QPalette pal = t->palette();
    pal.setColor(role, colour.isValid() ? colour : QApplication::palette().color(role));
    t->setPalette(pal);
}

}  // namespace

COLORREF CTreeCtrl::SetBkColor(COLORREF clr)
{
    const COLORREF previous = m_bkColor;
    m_bkColor = clr;
    // CLR_INVALID_TREE becomes an invalid colour, which brings back the application's own. The
    // palette set here is also the source of the background drawRow offers to the parent.
    SetTreeColour(GetTreeWidget(), QPalette::Base, clr == CLR_INVALID_TREE ? QColor() : ColorFromRef(clr));
    return previous;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF clr)
{
    const COLORREF previous = m_textColor;
    m_textColor = clr;
    SetTreeColour(GetTreeWidget(), QPalette::Text, clr == CLR_INVALID_TREE ? QColor() : ColorFromRef(clr));
    return previous;
}

UINT CTreeCtrl::GetIndent() const
{
    QTreeWidget* t = GetTreeWidget();
    return t ? UINT(t->indentation()) : 0;
}

void CTreeCtrl::SetIndent(UINT nIndent)
{
    if (QTreeWidget* t = GetTreeWidget())
        t->setIndentation(int(nIndent));
}

SHORT CTreeCtrl::GetItemHeight() const
{
    auto* t = static_cast<CTreeWidget*>(GetTreeWidget());
    if (!t)
        return 0;
    // Measures the first top-level row. With an empty tree, or a row without height, it estimates
    // the font height plus 4.
    if (t->topLevelItemCount() > 0) {
        const int h = t->visualItemRect(t->topLevelItem(0)).height();
        if (h > 0)
            return SHORT(h);
    }
    return SHORT(t->fontMetrics().height() + 4);
}

// Null means the control names no brush of its own; a derived class can override this.
HBRUSH CTreeCtrl::CtlColor(CDC*, UINT) { return nullptr; }

BOOL CTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectToControl(this, message, wParam, lParam, pResult);
}

LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    // Font messages are answered first and do not reach the base class.
    if (HandleFontMessage(this, message, wParam, lParam, &r))
        return r;
    switch (message) {
    // The hook for derived classes runs when the window is created, before the base class handles
    // the message.
    case WM_CREATE: PreSubclassWindow(); break;
    case WM_TIMER: return 0;
    default: break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
