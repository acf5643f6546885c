/*
 * Tests the list control, and in the last test a tree control too, on top of their Qt item views.
 * ListFixture builds a host with a five-row, two-column report list and records the item changes
 * and clicks that the host is notified of; tests then act by program calls or by mouse input and
 * compare the records with the list's state. COwnerList covers rows drawn by the program. Item
 * rectangles are in client coordinates of the control, whereas mouse input and paint events use
 * those of the inner viewport, so tests subtract the viewport's position to go from one to the
 * other.
 */
#include "platform/win/DC.h"
#include "platform/win/ImageList.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TreeCtrl.h"
#include "tests/platform/CtlTestHost.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QTreeWidget>

using namespace testsupport;

namespace {

constexpr int IDC_LIST = 2001;

// The host comes before the list so that it is destroyed after it. The notify callback holds this,
// so a fixture must stay where it was built and not be copied or moved.
struct ListFixture {
    CNotifyHost host;
    CListCtrl list;
    std::vector<NMLISTVIEW> changes;
    std::vector<NMITEMACTIVATE> clicks;

    // If custom is given, it is created and filled in place of the member list, and it still
    // belongs to the caller.
    explicit ListFixture(DWORD style = LVS_REPORT, CListCtrl* custom = nullptr)
    {
        CListCtrl& l = custom ? *custom : list;
        EXPECT_TRUE(host.Open());
        EXPECT_TRUE(l.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | style, CRect(10, 10, 410, 310), &host, IDC_LIST));
        l.InsertColumn(0, QStringLiteral("Name"), LVCFMT_LEFT, 120);
        l.InsertColumn(1, QStringLiteral("State"), LVCFMT_CENTER, 80);
        // Row i gets the texts "row" and "s" followed by i and the data 100 + i. As the data
        // differs from the index, a test can tell which of the two it was given.
        for (int i = 0; i < 5; ++i) {
            l.InsertItem(i, QStringLiteral("row%1").arg(i));
            l.SetItemText(i, 1, QStringLiteral("s%1").arg(i));
            l.SetItemData(i, DWORD_PTR(100 + i));
        }
        // Set only after the rows are in, so changes and clicks start empty. The structures are
        // copied because the pointer is the sender's. The code tells which structure the header
        // begins, and the casts depend on that.
        host.onNotify = [this](NMHDR* h) -> LRESULT {
            if (h->code == LVN_ITEMCHANGED)
                changes.push_back(*reinterpret_cast<NMLISTVIEW*>(h));
            if (h->code == NM_CLICK || h->code == NM_DBLCLK || h->code == NM_RCLICK)
                clicks.push_back(*reinterpret_cast<NMITEMACTIVATE*>(h));
            return 0;
        };
    }
    QWidget* Viewport(CListCtrl& l) { return l.GetTreeWidget()->viewport(); }
    // A point of a cell in viewport coordinates.
    QPoint CellPoint(CListCtrl& l, int item, int sub)
    {
        // GetSubItemRect answers in client coordinates, which include the header, so the
        // viewport's offset is taken off below.
        CRect r;
        EXPECT_TRUE(l.GetSubItemRect(item, sub, LVIR_LABEL, r));
        return r.CenterPoint().ToQPoint() - l.GetTreeWidget()->viewport()->pos();
    }
};

// Rows painted blue when selected, grey otherwise, each with a black mark at its rcItem origin.
class COwnerList : public CListCtrl {
public:
    // Copies of what DrawItem was given, in drawing order, to be examined once rendering is over.
    std::vector<DRAWITEMSTRUCT> draws;
    // Sets a height the test can recognise in GetRowHeight and in the item rectangles.
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 22; }
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        draws.push_back(*dis);
        const CRect r(dis->rcItem);
        dis->hDC->FillSolidRect(&r, (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(200, 200, 200));
        // The mark sits exactly at the origin of rcItem, so it would show up in the wrong place if
        // rcItem used other coordinates than GetItemRect.
        dis->hDC->FillSolidRect(r.left, r.top, 3, 3, RGB(0, 0, 0));
    }
};

}  // namespace

TEST(CtlList, ItemsColumnsAndData)
{
    ListFixture f;
    CListCtrl& l = f.list;
    EXPECT_EQ(l.GetItemCount(), 5);
    EXPECT_EQ(l.GetItemText(3, 1), QStringLiteral("s3"));
    EXPECT_EQ(l.GetItemData(4), DWORD_PTR(104));
    // Reading a missing row gives an empty string, while writing to a missing column fails.
    EXPECT_EQ(l.GetItemText(9, 0), QString());
    EXPECT_FALSE(l.SetItemText(0, 5, "x"));
    // Inserting a column in the middle moves the cells to its right.
    EXPECT_EQ(l.InsertColumn(1, QStringLiteral("Mid"), LVCFMT_RIGHT, 50), 1);
    // The old column 1 is now column 2, and it took both its texts and its width of 80 along.
    EXPECT_EQ(l.GetItemText(3, 2), QStringLiteral("s3"));
    EXPECT_EQ(l.GetItemText(3, 1), QString());
    EXPECT_EQ(l.GetColumnWidth(2), 80);
    LVCOLUMN col;
    // Only the fields named in the mask are asked for.
    col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
    ASSERT_TRUE(l.GetColumn(1, &col));
    EXPECT_EQ(col.pszText, QStringLiteral("Mid"));
    EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
    EXPECT_EQ(col.cx, 50);
    ASSERT_TRUE(l.DeleteColumn(1));
    EXPECT_EQ(l.GetItemText(3, 1), QStringLiteral("s3"));
    EXPECT_EQ(l.GetHeaderCtrl()->GetItemCount(), 2);

    // The new row takes index 2 and "row2" moves to 3.
    EXPECT_EQ(l.InsertItem(2, QStringLiteral("mid")), 2);
    EXPECT_EQ(l.GetItemText(3, 0), QStringLiteral("row2"));
    // An index past the end appends. There are 6 rows at this point, so the new one gets index 6.
    EXPECT_EQ(l.InsertItem(99, QStringLiteral("end")), 6);
    EXPECT_TRUE(l.DeleteItem(2));
    EXPECT_EQ(l.GetItemCount(), 6);
    EXPECT_EQ(f.host.CountNotify(LVN_DELETEITEM), 1);
    // The callback gets the item data of two rows, not their indexes. b - a sorts downwards: 104
    // to 100, then 0 for the row that was given no data.
    EXPECT_TRUE(l.SortItems([](LPARAM a, LPARAM b, LPARAM) { return int(b - a); }, 0));
    EXPECT_EQ(l.GetItemText(0, 0), QStringLiteral("row4"));  // data 104 first, the end row (data 0) last
    EXPECT_EQ(l.GetItemText(5, 0), QStringLiteral("end"));
    EXPECT_TRUE(l.DeleteAllItems());
    EXPECT_EQ(l.GetItemCount(), 0);
    EXPECT_EQ(f.host.CountNotify(LVN_DELETEALLITEMS), 1);
}

TEST(CtlList, SelectionStatesAndItemChanged)
{
    ListFixture f;
    CListCtrl& l = f.list;
    // The last argument is the mask of bits to change and the one before it holds their new
    // values.
    l.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Focus is not in this mask, so it stays on row 1.
    l.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(l.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), 1);
    // The search starts behind the given item, which is why passing the last result walks through
    // the selection until -1.
    EXPECT_EQ(l.GetNextItem(1, LVNI_SELECTED), 3);
    EXPECT_EQ(l.GetNextItem(3, LVNI_SELECTED), -1);
    EXPECT_EQ(l.GetNextItem(-1, LVNI_FOCUSED), 1);
    EXPECT_EQ(l.GetSelectedCount(), 2u);
    // GetNextSelectedItem moves pos on to the following selected row and sets it to 0 after the
    // last one.
    POSITION pos = l.GetFirstSelectedItemPosition();
    EXPECT_EQ(l.GetNextSelectedItem(pos), 1);
    EXPECT_EQ(l.GetNextSelectedItem(pos), 3);
    EXPECT_EQ(pos, 0);
    bool sawSelect3 = false;
    // One single record must hold all of this: row 3 going from unselected to selected, with its
    // data 103 and the list's id. The records are searched because the change of row 1 is reported
    // as well.
    for (const NMLISTVIEW& c : f.changes)
        if (c.iItem == 3 && (c.uNewState & LVIS_SELECTED) && !(c.uOldState & LVIS_SELECTED) && c.uChanged == LVIF_STATE &&
            c.lParam == 103 && c.hdr.idFrom == UINT_PTR(IDC_LIST))
            sawSelect3 = true;
    EXPECT_TRUE(sawSelect3);
    // Item -1 addresses all rows, and a zero state under the LVIS_SELECTED mask deselects them.
    l.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(l.GetSelectedCount(), 0u);
}

TEST(CtlList, ClicksReachParentAsNotify)
{
    ListFixture f;
    CListCtrl& l = f.list;
    const QPoint cell = f.CellPoint(l, 2, 1);
    // Clicks go to the viewport, as that is the widget holding the rows.
    MouseClick(f.Viewport(l), Qt::LeftButton, Qt::NoModifier, cell);
    ASSERT_EQ(f.clicks.size(), 1u);
    EXPECT_EQ(f.clicks[0].hdr.code, NM_CLICK);
    EXPECT_EQ(f.clicks[0].hdr.hwndFrom, l.GetSafeHwnd());
    EXPECT_EQ(f.clicks[0].iItem, 2);
    EXPECT_EQ(f.clicks[0].iSubItem, 1);
    // A click in column 1 selects the row as well and makes it the selection mark.
    EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(l.GetSelectionMark(), 2);
    MouseDoubleClick(f.Viewport(l), Qt::LeftButton, Qt::NoModifier, cell);
    MouseClick(f.Viewport(l), Qt::RightButton, Qt::NoModifier, cell);
    EXPECT_EQ(f.host.CountNotify(NM_DBLCLK), 1);
    EXPECT_EQ(f.host.CountNotify(NM_RCLICK), 1);
    // Below the last row: item -1.
    MouseClick(f.Viewport(l), Qt::LeftButton, Qt::NoModifier, QPoint(20, 270));
    // A click on empty space is still reported to the parent, but without a row.
    EXPECT_EQ(f.clicks.back().iItem, -1);
    // Column header click and key presses.
    l.GetHeaderCtrl()->GetQWidget();
    l.SetFocus();
    KeyClick(l.GetQWidget(), Qt::Key_Down);
    EXPECT_EQ(f.host.CountNotify(LVN_KEYDOWN), 1);
}

TEST(CtlList, GeometryHitTestAndScrolling)
{
    ListFixture f;
    CListCtrl& l = f.list;
    // Brings the list to 60 rows, more than fit on a page, so that there is something to scroll.
    for (int i = 5; i < 60; ++i)
        l.InsertItem(i, QStringLiteral("row%1").arg(i));
    CRect row0;
    CRect row1;
    ASSERT_TRUE(l.GetItemRect(0, &row0, LVIR_BOUNDS));
    ASSERT_TRUE(l.GetItemRect(1, &row1, LVIR_BOUNDS));
    // The bottom edge is exclusive, so adjoining rows share this value.
    EXPECT_EQ(row1.top, row0.bottom);
    EXPECT_GT(row0.top, 0);  // below the header
    CRect cell;
    ASSERT_TRUE(l.GetSubItemRect(1, 1, LVIR_LABEL, cell));
    EXPECT_EQ(cell.Width(), 80);
    EXPECT_EQ(cell.top, row1.top);
    CRect whole;
    ASSERT_TRUE(l.GetSubItemRect(1, 0, LVIR_BOUNDS, whole));
    // The sum of the column widths, 120 + 80.
    EXPECT_EQ(whole.Width(), 200);  // sub-item 0's bounds are the whole row

    struct Case {
        CPoint pt;
        int item;
        int sub;
    };
    const Case cases[] = {
        {CPoint(cell.left + 2, cell.top + 2), 1, 1},
        {CPoint(row0.left + 5, row0.top + 1), 0, 0},
        {CPoint(row0.left + 300, row0.top + 1), -1, 0},  // right of the last column
    };
    // The third point lies at 300, past the columns' end at 200, so it hits no row; iSubItem is
    // not looked at for a miss.
    for (const Case& c : cases) {
        LVHITTESTINFO hit;
        hit.pt = c.pt;
        EXPECT_EQ(l.SubItemHitTest(&hit), c.item) << c.pt.x << "," << c.pt.y;
        if (c.item >= 0) {
            EXPECT_EQ(hit.iSubItem, c.sub);
        }
    }

    EXPECT_EQ(l.GetTopIndex(), 0);
    const int perPage = l.GetCountPerPage();
    EXPECT_GT(perPage, 5);
    l.EnsureVisible(40, FALSE);
    // A page starting at row t shows rows t to t + perPage - 1, so row 40 is visible only if t is
    // greater than 40 - perPage. With 12 rows to a page, t must be at least 29.
    EXPECT_GT(l.GetTopIndex(), 40 - perPage);
    // A distance far beyond the start stops at the first row.
    l.Scroll(CSize(0, -100000));
    EXPECT_EQ(l.GetTopIndex(), 0);
    // Scroll takes pixels, so three row heights move the list by three rows.
    l.Scroll(CSize(0, row0.Height() * 3));
    EXPECT_EQ(l.GetTopIndex(), 3);
    // row0 was measured before scrolling, so its place now shows row 3.
    EXPECT_EQ(l.HitTest(CPoint(row0.left + 5, row0.top + 1)), 3);
}

TEST(CtlList, CheckBoxesAndImages)
{
    ListFixture f;
    CListCtrl& l = f.list;
    l.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES);
    EXPECT_FALSE(l.GetCheck(1));
    // Drops what setting the styles may have reported, so that SetCheck must account for the one
    // change counted below.
    f.changes.clear();
    EXPECT_TRUE(l.SetCheck(1, TRUE));
    EXPECT_TRUE(l.GetCheck(1));
    ASSERT_EQ(f.changes.size(), 1u);
    // The check mark is kept as a state image number in the item state: 1 is unchecked and 2 is
    // checked. The macro shifts it into the bits of LVIS_STATEIMAGEMASK, so 2 becomes 0x2000.
    EXPECT_EQ(f.changes[0].uNewState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(f.changes[0].uOldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));

    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    EXPECT_EQ(images.Add(red), 0);
    l.SetImageList(&images, LVSIL_SMALL);
    LVITEM item;
    item.mask = LVIF_IMAGE;
    item.iItem = 2;
    item.iSubItem = 1;
    item.iImage = 0;
    ASSERT_TRUE(l.SetItem(&item));
    // A wrong value on purpose, so that the 0 below must have been filled in by GetItem.
    item.iImage = -5;
    ASSERT_TRUE(l.GetItem(&item));
    EXPECT_EQ(item.iImage, 0);
    CRect cell;
    l.GetSubItemRect(2, 1, LVIR_LABEL, cell);
    const QImage shot = RenderWindow(&l);
    bool redInCell = false;
    // Scans one pixel line through the middle of the cell, so the test does not depend on where in
    // the cell the image is placed.
    for (int x = cell.left; x < cell.right; ++x)
        redInCell = redInCell || (shot.pixel(x, cell.CenterPoint().y) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_TRUE(redInCell);
}

TEST(CtlList, OwnerDrawnRowsThroughDrawItem)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    COwnerList l;
    ASSERT_TRUE(l.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(10, 10, 310, 210), &host, IDC_LIST));
    l.InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 100);
    l.InsertColumn(1, QStringLiteral("B"), LVCFMT_LEFT, 100);
    for (int i = 0; i < 3; ++i)
        l.InsertItem(i, QStringLiteral("r%1").arg(i));
    l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(l.GetRowHeight(), 22);
    const QImage shot = RenderWindow(&l);
    CRect r1;
    ASSERT_TRUE(l.GetItemRect(1, &r1, LVIR_BOUNDS));
    EXPECT_EQ(r1.Height(), 22);
    // The point is inside the row but away from the 3 by 3 mark in its corner.
    EXPECT_EQ(shot.pixel(r1.left + 50, r1.top + 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(shot.pixel(r1.left + 1, r1.top + 1) & 0xFFFFFF, 0x000000u);  // rcItem is in client coordinates
    CRect r2;
    l.GetItemRect(2, &r2, LVIR_BOUNDS);
    // 0xC8 is 200, the grey of unselected rows.
    EXPECT_EQ(shot.pixel(r2.left + 50, r2.top + 10) & 0xFFFFFF, 0xC8C8C8u);
    bool sawSelected = false;
    for (const DRAWITEMSTRUCT& d : l.draws) {
        EXPECT_EQ(d.CtlType, ODT_LISTVIEW);
        // Assigned afresh for each draw of row 1, so its last draw decides. The rectangle it was
        // given must equal the one from GetItemRect.
        if (d.itemID == 1)
            sawSelected = (d.itemState & ODS_SELECTED) && CRect(d.rcItem) == r1;
    }
    EXPECT_TRUE(sawSelected);
}

// A list or tree draws its rows in a Qt viewport: invalidating part of the control repaints that
// part of the viewport (cell-by-cell updates, such as a download's progress, reach the screen).
TEST(CtlList, InvalidatingAPartRepaintsTheViewport)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 310, 210), &host, 21));
    list.InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 100);
    list.InsertItem(0, QStringLiteral("row"));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(320, 10, 520, 210), &host, 22));
    tree.InsertItem(QStringLiteral("item"));
    // Adds up the regions of all paint events, as a repaint may arrive in several parts. Returning
    // false lets each event go on to the viewport.
    struct PaintWatch : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    };
    for (CWnd* control : {static_cast<CWnd*>(&list), static_cast<CWnd*>(&tree)}) {
        auto* area = qobject_cast<QAbstractScrollArea*>(control->GetQWidget());
        ASSERT_NE(area, nullptr);
        // Paints left over from creating the controls are handled before the watch is installed,
        // or they would be counted as the answer to InvalidateRect.
        testsupport::PumpEvents();
        PaintWatch watch;
        area->viewport()->installEventFilter(&watch);
        const CRect part(40, 30, 90, 50);  // client coordinates of the control
        control->InvalidateRect(&part, FALSE);
        // The invalidated part is painted only when events are processed.
        testsupport::PumpEvents();
        area->viewport()->removeEventFilter(&watch);
        // Paint regions are in viewport coordinates, so the client rectangle is shifted by the
        // viewport's position first.
        EXPECT_TRUE(watch.painted.contains(part.ToQRect().translated(-area->viewport()->pos())));
    }
}
