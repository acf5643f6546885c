/*
 * Implements the header control on a QHeaderView subclass and translates between HDITEM fields and
 * the header data of the view's model. SetItem() stores the format bits and lParam in the model
 * under two extra roles; GetItem() and the painting code read them back from there, so the control
 * keeps no item list of its own. Painting of owner-drawn sections is routed to DrawItem(), and a
 * divider drag is turned into one begin and one end stage of parent notifications.
 */
#include "platform/win/HeaderCtrl.h"

#include "platform/win/DC.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>

namespace {

// Roles for the format bits without justification and for lParam. The model must keep header data
// under them, and must not use the same numbers for something else.
constexpr int kFormatRole = Qt::UserRole + 40;
constexpr int kParamRole = Qt::UserRole + 41;

void DrawHeaderItem(CWnd* wnd, DRAWITEMSTRUCT* dis)
{
    if (auto* h = dynamic_cast<CHeaderCtrl*>(wnd))
        h->DrawItem(dis);
}

class CHeaderWidget : public TWndWidget<QHeaderView> {
public:
    using TWndWidget<QHeaderView>::TWndWidget;

protected:
    // The cast holds because CHeaderCtrl::CreateWidget() makes this widget and passes itself as
    // the window. Callers test the result for null.
    CHeaderCtrl* Owner() const { return static_cast<CHeaderCtrl*>(LinkedWnd()); }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        CHeaderCtrl* owner = Owner();
        if (!owner || !owner->IsOwnerDrawn(logicalIndex) || rect.isEmpty()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        // The owner draws into an off-screen image of the section's size, prefilled with the
        // button colour, so areas it leaves alone look like a plain header.
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(palette().color(QPalette::Button));
        {
            // The inner scope ends the CDC before the image is painted to the screen.
            CDC dc;
            dc.AttachImage(&image);
            // DrawItem() gets rcItem in header coordinates, so the origin is shifted back: for a
            // section starting at x = 120, logical x 120 lands on column 0 of the image.
            dc.SetViewportOrg(-rect.left(), -rect.top());
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_HEADER;
            dis.CtlID = UINT(owner->GetDlgCtrlID());
            dis.itemID = UINT(logicalIndex);
            dis.hwndItem = owner->GetSafeHwnd();
            dis.hDC = &dc;
            dis.rcItem = CRect(rect);
            dis.itemData = DWORD_PTR(owner->Param(logicalIndex));
            SendDrawItem(owner, &dis, DrawHeaderItem);
        }
        painter->drawImage(rect.topLeft(), image);
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QHeaderView::mouseReleaseEvent(e);
        if (m_tracking >= 0) {
            if (CHeaderCtrl* owner = Owner()) {
                NMHEADER nm;
                nm.iItem = m_tracking;
                NotifyParent(owner, &nm.hdr, HDN_ENDTRACKW);
            }
            // Cleared only after the notification, so a section resized by the parent's handler
            // does not start another drag.
            m_tracking = -1;
        }
    }

public:
    void SectionResized(int logical)
    {
        CHeaderCtrl* owner = Owner();
        // sectionResized also fires for resizes made by code and again for each step of a drag.
        // Requiring the left button filters out the former while it is up, and m_tracking lets
        // only the first step through.
        if (!owner || m_tracking >= 0 || !(QApplication::mouseButtons() & Qt::LeftButton))
            return;
        // Set before notifying, so a handler that resizes a section does not come back in here and
        // announce the drag twice.
        m_tracking = logical;
        for (UINT code : {HDN_BEGINTRACKW, HDN_BEGINTRACKA}) {
            NMHEADER nm;
            nm.iItem = logical;
            NotifyParent(owner, &nm.hdr, code);
        }
    }

private:
    // Logical index of the section being dragged, or -1 when there is no drag.
    int m_tracking = -1;
};

}  // namespace

QWidget* CHeaderCtrl::CreateWidget(QWidget* parent)
{
    auto* header = new CHeaderWidget(this, Qt::Horizontal, parent);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QObject::connect(header, &QHeaderView::sectionResized, header,
                     [header](int logical, int, int) { header->SectionResized(logical); });
    if (auto* view = qobject_cast<QTreeView*>(parent)) {
        QHeaderView* old = view->header();
        // The widths are read before setHeader(), because the tree view deletes its old header
        // there.
        std::vector<int> sizes;
        for (int i = 0; old && i < old->count(); ++i)
            sizes.push_back(old->sectionSize(i));
        view->setHeader(header);
        // Bounded by both counts, as the new header may have fewer sections than the old one.
        for (int i = 0; i < int(sizes.size()) && i < header->count(); ++i)
            header->resizeSection(i, sizes[std::size_t(i)]);
    }
    return header;
}

// Null before the widget exists; the item functions test for that and report -1, 0 or FALSE.
QHeaderView* CHeaderCtrl::GetHeaderView() const { return qobject_cast<QHeaderView*>(GetQWidget()); }

int CHeaderCtrl::GetItemCount() const
{
    QHeaderView* h = GetHeaderView();
    return h ? h->count() : -1;
}

bool CHeaderCtrl::IsOwnerDrawn(int nPos) const { return Format(nPos) & HDF_OWNERDRAW; }

int CHeaderCtrl::Format(int nPos) const
{
    QHeaderView* h = GetHeaderView();
    if (!h || !h->model())
        return 0;
    // A column with no stored format yields 0, so it is not owner-drawn.
    return h->model()->headerData(nPos, Qt::Horizontal, kFormatRole).toInt();
}

LPARAM CHeaderCtrl::Param(int nPos) const
{
    QHeaderView* h = GetHeaderView();
    if (!h || !h->model())
        return 0;
    return LPARAM(h->model()->headerData(nPos, Qt::Horizontal, kParamRole).toLongLong());
}

BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* item) const
{
    QHeaderView* h = GetHeaderView();
    if (!item || !h || !h->model() || nPos < 0 || nPos >= h->count())
        return FALSE;
    if (item->mask & HDI_WIDTH)
        item->cxy = h->sectionSize(nPos);
    if (item->mask & HDI_TEXT) {
        item->pszText = h->model()->headerData(nPos, Qt::Horizontal, Qt::DisplayRole).toString();
        // cchTextMax counts the closing null as in the native call: 5 leaves at most four
        // characters. Zero means no limit.
        if (item->cchTextMax > 0)
            item->pszText.truncate(item->cchTextMax - 1);
    }
    if (item->mask & HDI_FORMAT) {
        const int align = h->model()->headerData(nPos, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        // Justification is taken from the model's alignment role and not from the stored bits, so
        // it follows changes made directly in the model. A right-aligned column stored with
        // HDF_OWNERDRAW gives 0x8000 | 0x0001 | 0x4000 = 0xC001.
        const int just = (align & Qt::AlignHCenter) ? HDF_CENTER : (align & Qt::AlignRight) ? HDF_RIGHT : HDF_LEFT;
        item->fmt = (Format(nPos) & ~HDF_JUSTIFYMASK) | just | HDF_STRING;
    }
    if (item->mask & HDI_LPARAM)
        item->lParam = Param(nPos);
    return TRUE;
}

BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* item)
{
    QHeaderView* h = GetHeaderView();
    if (!item || !h || !h->model() || nPos < 0 || nPos >= h->count())
        return FALSE;
    QAbstractItemModel* m = h->model();
    if (item->mask & HDI_WIDTH)
        h->resizeSection(nPos, std::max(0, item->cxy));
    if (item->mask & HDI_TEXT)
        m->setHeaderData(nPos, Qt::Horizontal, item->pszText, Qt::DisplayRole);
    if (item->mask & HDI_FORMAT) {
        // The justification bits are left out here and kept as a Qt alignment below, which the
        // default painting understands.
        m->setHeaderData(nPos, Qt::Horizontal, item->fmt & ~HDF_JUSTIFYMASK, kFormatRole);
        const int just = item->fmt & HDF_JUSTIFYMASK;
        const int align = (just == HDF_CENTER ? Qt::AlignHCenter : just == HDF_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                          Qt::AlignVCenter;
        m->setHeaderData(nPos, Qt::Horizontal, align, Qt::TextAlignmentRole);
    }
    if (item->mask & HDI_LPARAM)
        m->setHeaderData(nPos, Qt::Horizontal, QVariant::fromValue<qlonglong>(item->lParam), kParamRole);
    h->viewport()->update();
    return TRUE;
}

BOOL CHeaderCtrl::GetItemRect(int nIndex, RECT* lpRect) const
{
    QHeaderView* h = GetHeaderView();
    if (!lpRect || !h || nIndex < 0 || nIndex >= h->count())
        return FALSE;
    // The viewport position includes scrolling, so x can be negative: a first section 100 wide,
    // scrolled by 30, gives -30 to 70.
    const int x = h->sectionViewportPosition(nIndex);
    *lpRect = CRect(x, 0, x + h->sectionSize(nIndex), h->height());
    return TRUE;
}

// Without an override an owner-drawn section shows just the button colour that paintSection()
// filled in.
void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

HBRUSH CHeaderCtrl::CtlColor(CDC*, UINT) { return nullptr; }

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectToControl(this, message, wParam, lParam, pResult);
}
