/*
 * Checks a tree control that is implemented over a Qt tree widget: its item handles,
 * notifications, hit testing, images, check boxes and sibling order. A fixture opens a host
 * window, builds a small tree in it and records the tree notifications, and a test can have one
 * chosen code answered with its own value. Program changes go through the control's methods, while
 * user actions are played as mouse events on the viewport or as calls to the Qt widget. Items must
 * be visible before a test asks for their rectangles, so those tests expand the root first.
 */
#include "platform/win/ImageList.h"
#include "platform/win/TreeCtrl.h"
#include "tests/platform/CtlTestHost.h"
#include "tests/support/Input.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTreeWidget>

using namespace testsupport;

namespace {

constexpr int IDC_TREE = 3001;

// Builds Root with the children a and b, and a1 below a. The host's handler captures this, so the
// fixture must stay where it was constructed.
struct TreeFixture {
    CNotifyHost host;
    CTreeCtrl tree;
    HTREEITEM root = nullptr;
    HTREEITEM a = nullptr;
    HTREEITEM b = nullptr;
    HTREEITEM a1 = nullptr;
    // Copies of the selection, expand and drag notifications; the host's notifyCodes holds the
    // other codes too.
    std::vector<NMTREEVIEW> events;
    LRESULT answer = 0;
    // The one code that gets answer as its result; the others get 0. Both start at 0, so nothing
    // is refused until a test sets them.
    UINT vetoCode = 0;

    explicit TreeFixture(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT)
    {
        EXPECT_TRUE(host.Open());
        EXPECT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | style, CRect(10, 10, 310, 310), &host, IDC_TREE));
        root = tree.InsertItem(QStringLiteral("Root"));
        b = tree.InsertItem(QStringLiteral("b"), root);
        // Inserted after b but placed ahead of it by TVI_FIRST, which gives the order a, b.
        a = tree.InsertItem(QStringLiteral("a"), root, TVI_FIRST);
        a1 = tree.InsertItem(QStringLiteral("a1"), a);
        tree.SetItemData(a, 0xA);
        // Set only after the tree is built, so events starts empty in each test.
        host.onNotify = [this](NMHDR* h) -> LRESULT {
            // These codes all carry an NMTREEVIEW, which makes the cast below valid; other
            // notifications have different structures.
            if (h->code == TVN_SELCHANGED || h->code == TVN_ITEMEXPANDING || h->code == TVN_ITEMEXPANDED ||
                h->code == TVN_SELCHANGING || h->code == TVN_BEGINDRAG)
                events.push_back(*reinterpret_cast<NMTREEVIEW*>(h));
            if (h->code == TVN_GETINFOTIP)
                reinterpret_cast<NMTVGETINFOTIP*>(h)->pszText = QStringLiteral("tip");
            return h->code == vetoCode ? answer : 0;
        };
    }
    QWidget* Viewport() { return tree.GetTreeWidget()->viewport(); }
    // Finds a point 3 pixels inside the label, at mid height. The item rectangle is relative to
    // the control while mouse events go to the viewport, so the viewport's offset is taken off: a
    // label at x 50 with the viewport at 1 gives 52.
    QPoint LabelPoint(HTREEITEM h)
    {
        CRect r;
        EXPECT_TRUE(tree.GetItemRect(h, &r, TRUE));
        return CPoint(r.left + 3, r.CenterPoint().y).ToQPoint() - tree.GetTreeWidget()->viewport()->pos();
    }
    int Count(UINT code) const
    {
        int n = 0;
        for (const NMTREEVIEW& e : events)
            n += e.hdr.code == code ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(CtlTree, InsertWalkAndDelete)
{
    TreeFixture f;
    CTreeCtrl& t = f.tree;
    EXPECT_EQ(t.GetRootItem(), f.root);
    EXPECT_EQ(t.GetChildItem(f.root), f.a);  // TVI_FIRST put it before b
    EXPECT_EQ(t.GetNextSiblingItem(f.a), f.b);
    EXPECT_EQ(t.GetPrevSiblingItem(f.b), f.a);
    EXPECT_EQ(t.GetNextSiblingItem(f.b), nullptr);
    EXPECT_EQ(t.GetParentItem(f.a1), f.a);
    EXPECT_EQ(t.GetParentItem(f.root), nullptr);
    EXPECT_EQ(t.GetNextItem(f.a, TVGN_CHILD), f.a1);
    EXPECT_TRUE(t.ItemHasChildren(f.a));
    EXPECT_FALSE(t.ItemHasChildren(f.b));
    EXPECT_EQ(t.GetItemData(f.a), DWORD_PTR(0xA));
    EXPECT_EQ(t.GetCount(), 4u);

    // Sorting puts "ab" between "a" and "b".
    const HTREEITEM c = t.InsertItem(QStringLiteral("ab"), f.root, TVI_SORT);
    EXPECT_EQ(t.GetNextSiblingItem(f.a), c);
    // A sibling's handle as the insert position means directly after it, so the order becomes a,
    // x, ab, b.
    const HTREEITEM afterA = t.InsertItem(QStringLiteral("x"), f.root, f.a);
    EXPECT_EQ(t.GetNextSiblingItem(f.a), afterA);
    // This value was not handed out by the tree, so it is refused as a parent and nothing is
    // inserted.
    EXPECT_EQ(t.InsertItem(QStringLiteral("orphan"), reinterpret_cast<HTREEITEM>(std::uintptr_t(0x7777))), nullptr);

    // Deleting a subtree notifies each item, and its handles go stale harmlessly.
    EXPECT_TRUE(t.DeleteItem(f.a));
    // One for a and one for its child a1.
    EXPECT_EQ(f.host.CountNotify(TVN_DELETEITEM), 2);
    EXPECT_EQ(t.GetItemText(f.a1), QString());
    EXPECT_FALSE(t.SetItemText(f.a1, QStringLiteral("x")));
    EXPECT_EQ(t.GetParentItem(f.a1), nullptr);
    EXPECT_TRUE(t.DeleteAllItems());
    EXPECT_EQ(t.GetRootItem(), nullptr);
    EXPECT_EQ(t.GetCount(), 0u);
}

TEST(CtlTree, SelectionAndExpandNotifications)
{
    TreeFixture f;
    CTreeCtrl& t = f.tree;
    EXPECT_TRUE(t.Expand(f.root, TVE_EXPAND));
    EXPECT_EQ(f.Count(TVN_ITEMEXPANDING), 0);  // the program's expanding is silent
    EXPECT_TRUE(t.GetItemState(f.root, TVIS_EXPANDED));

    EXPECT_TRUE(t.SelectItem(f.b));
    EXPECT_EQ(t.GetSelectedItem(), f.b);
    // Unlike expanding, selecting by the program does notify the parent.
    ASSERT_EQ(f.Count(TVN_SELCHANGED), 1);
    // A reference into events: the checks on it must come before the click below, which adds to
    // the vector.
    const NMTREEVIEW& sel = f.events.back();
    EXPECT_EQ(sel.itemNew.hItem, f.b);
    EXPECT_EQ(sel.action, TVC_UNKNOWN);
    EXPECT_EQ(sel.hdr.hwndFrom, t.GetSafeHwnd());

    // A click selects by mouse and sends NM_CLICK.
    MouseClick(f.Viewport(), Qt::LeftButton, Qt::NoModifier, f.LabelPoint(f.a));
    EXPECT_EQ(t.GetSelectedItem(), f.a);
    EXPECT_EQ(f.events.back().hdr.code, TVN_SELCHANGED);
    EXPECT_EQ(f.events.back().action, TVC_BYMOUSE);
    EXPECT_EQ(f.events.back().itemOld.hItem, f.b);
    // The notification carries the item data that the fixture set on a.
    EXPECT_EQ(f.events.back().itemNew.lParam, LPARAM(0xA));
    EXPECT_EQ(f.host.CountNotify(NM_CLICK), 1);

    // Answering TVN_SELCHANGING with TRUE keeps the selection.
    f.vetoCode = TVN_SELCHANGING;
    f.answer = TRUE;
    MouseClick(f.Viewport(), Qt::LeftButton, Qt::NoModifier, f.LabelPoint(f.b));
    EXPECT_EQ(t.GetSelectedItem(), f.a);

    // The user's expanding notifies; TRUE to TVN_ITEMEXPANDING undoes it.
    f.vetoCode = TVN_ITEMEXPANDING;
    // Expanding through the Qt widget stands for the user's action. Expand on the control would be
    // silent, as seen above.
    t.GetTreeWidget()->expandItem(t.ItemFromHandle(f.a));
    EXPECT_FALSE(t.GetItemState(f.a, TVIS_EXPANDED));
    f.answer = FALSE;
    t.GetTreeWidget()->expandItem(t.ItemFromHandle(f.a));
    EXPECT_TRUE(t.GetItemState(f.a, TVIS_EXPANDED));
    // The parent was asked both times, but only the accepted attempt was followed by
    // TVN_ITEMEXPANDED.
    EXPECT_EQ(f.Count(TVN_ITEMEXPANDING), 2);
    EXPECT_EQ(f.Count(TVN_ITEMEXPANDED), 1);
    EXPECT_EQ(f.events.back().itemNew.hItem, f.a);
}

TEST(CtlTree, HitTestRectsImagesAndTips)
{
    TreeFixture f(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_INFOTIP);
    CTreeCtrl& t = f.tree;
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4));
    // A strip 32 pixels wide holds two images of 16, so Add returns 0 as the first index and the
    // count becomes 2.
    QImage img(32, 16, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    CBitmap strip;
    ASSERT_TRUE(strip.CreateFromImage(img));
    EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 2);
    EXPECT_EQ(qAlpha(images.GetImage(1).pixel(3, 3)), 0);  // the mask colour is transparent
    t.SetImageList(&images, TVSIL_NORMAL);
    EXPECT_TRUE(t.SetItemImage(f.a, 1, 0));
    int image = -1;
    int selected = -1;
    EXPECT_TRUE(t.GetItemImage(f.a, image, selected));
    EXPECT_EQ(image, 1);
    EXPECT_EQ(selected, 0);

    t.Expand(f.root, TVE_EXPAND);
    CRect text;
    CRect row;
    ASSERT_TRUE(t.GetItemRect(f.a, &text, TRUE));
    ASSERT_TRUE(t.GetItemRect(f.a, &row, FALSE));
    EXPECT_FALSE(t.GetItemRect(f.a1, &row, FALSE));  // a is collapsed
    // Read again because the failed call was given the same rectangle.
    ASSERT_TRUE(t.GetItemRect(f.a, &row, FALSE));
    EXPECT_LT(row.left, text.left);
    struct Case {
        CPoint pt;
        HTREEITEM item;
        UINT flag;
    };
    // Each point aims at one part of the row of a: label, icon, the space to the right, the
    // indent. The last two fall below the three visible rows and above the control, where there is
    // no item.
    const Case cases[] = {
        {CPoint(text.left + 2, text.CenterPoint().y), f.a, TVHT_ONITEMLABEL},
        {CPoint(text.left - 8, text.CenterPoint().y), f.a, TVHT_ONITEMICON},
        {CPoint(text.right + 40, text.CenterPoint().y), f.a, TVHT_ONITEMRIGHT},
        {CPoint(row.left + 2, text.CenterPoint().y), f.a, TVHT_ONITEMINDENT},
        {CPoint(text.left, 290), nullptr, TVHT_NOWHERE},
        {CPoint(text.left, -30), nullptr, TVHT_ABOVE},
    };
    for (const Case& c : cases) {
        UINT flags = 0;
        EXPECT_EQ(t.HitTest(c.pt, &flags), c.item) << c.pt.x << "," << c.pt.y;
        // Tests a single bit, as the result may hold further flags.
        EXPECT_TRUE(flags & c.flag) << c.pt.x << "," << c.pt.y << " flags " << flags;
    }

    // Sending the tooltip event directly spares the test the wait for a real hover.
    QHelpEvent help(QEvent::ToolTip, f.LabelPoint(f.a), f.Viewport()->mapToGlobal(f.LabelPoint(f.a)));
    QApplication::sendEvent(f.Viewport(), &help);
    EXPECT_EQ(f.host.CountNotify(TVN_GETINFOTIP), 1);

    // No colour had been set, so the previous one is reported as the invalid value.
    EXPECT_EQ(t.SetBkColor(RGB(1, 2, 3)), CTreeCtrl::CLR_INVALID_TREE);
    EXPECT_EQ(t.GetBkColor(), RGB(1, 2, 3));
}

TEST(CtlTree, BeginDragAndCheckBoxes)
{
    TreeFixture f(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
    CTreeCtrl& t = f.tree;
    t.Expand(f.root, TVE_EXPAND);
    const QPoint from = f.LabelPoint(f.b);
    MousePress(f.Viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The button stays down over both moves, and the drag must be reported once, not once per
    // move.
    MouseMove(f.Viewport(), from + QPoint(30, 0), Qt::LeftButton);
    MouseMove(f.Viewport(), from + QPoint(40, 0), Qt::LeftButton);
    MouseRelease(f.Viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
    ASSERT_EQ(f.Count(TVN_BEGINDRAG), 1);
    EXPECT_EQ(f.events.back().itemNew.hItem, f.b);

    EXPECT_FALSE(t.GetCheck(f.b));
    EXPECT_TRUE(t.SetCheck(f.b));
    EXPECT_TRUE(t.GetCheck(f.b));
    // State image 2 is the checked box and 1 the unchecked one.
    EXPECT_EQ(t.GetItemState(f.b, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK_TREE(2));
}

// A click on a check box is reported before the box toggles; a non-zero answer keeps it.
TEST(CtlTree, CheckBoxClickIsReportedFirstAndCanBeRefused)
{
    TreeFixture f(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
    CTreeCtrl& t = f.tree;
    t.Expand(f.root, TVE_EXPAND);
    bool seenBefore = true;
    // Replaces the fixture's handler, so events and vetoCode play no part here; answer is returned
    // for NM_CLICK alone.
    f.host.onNotify = [&](NMHDR* h) -> LRESULT {
        if (h->code != NM_CLICK)
            return 0;
        seenBefore = !t.GetCheck(f.b);
        return f.answer;
    };
    // LabelPoint is 3 pixels inside the label, so 13 to the left is 10 pixels before the label
    // starts, on the check box.
    const QPoint box = f.LabelPoint(f.b) - QPoint(13, 0);
    MouseClick(f.Viewport(), Qt::LeftButton, Qt::NoModifier, box);
    EXPECT_TRUE(seenBefore) << "the handler sees the state before the click";
    EXPECT_TRUE(t.GetCheck(f.b));
    EXPECT_EQ(f.host.CountNotify(NM_CLICK), 1) << "one report per click";
    f.answer = 1;
    MouseClick(f.Viewport(), Qt::LeftButton, Qt::NoModifier, box);
    // An accepted click would have cleared the box, since the first one had set it.
    EXPECT_TRUE(t.GetCheck(f.b)) << "refused: the box keeps its state";
}

namespace {

// The texts of the siblings from `first`, walked forwards, and backwards from the last.
std::pair<QStringList, QStringList> WalkSiblings(CTreeCtrl& t, HTREEITEM first)
{
    QStringList forwards;
    QStringList backwards;
    HTREEITEM last = nullptr;
    for (HTREEITEM h = first; h; h = t.GetNextSiblingItem(h)) {
        forwards << t.GetItemText(h);
        last = h;
    }
    // Starts from the last item reached and prepends, so both lists read in the same order when
    // the forward and backward steps agree. A null first item leaves both empty.
    for (HTREEITEM h = last; h; h = t.GetPrevSiblingItem(h))
        backwards.prepend(t.GetItemText(h));
    return {forwards, backwards};
}

}  // namespace

// The sibling steps find each item where it stands now, whatever moved before or after it.
TEST(CtlTree, SiblingWalksFollowInsertsAndDeletes)
{
    TreeFixture f;
    CTreeCtrl& t = f.tree;
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 6; ++i)
        items.push_back(t.InsertItem(QStringLiteral("n%1").arg(i), f.root));
    // Asks for the first child anew on each call, because the inserts and deletes below change
    // which item that is.
    auto walk = [&] { return WalkSiblings(t, t.GetChildItem(f.root)); };
    EXPECT_EQ(walk().first, (QStringList {"a", "b", "n0", "n1", "n2", "n3", "n4", "n5"}));

    // A walk remembered every row; items then move under it.
    t.InsertItem(QStringLiteral("first"), f.root, TVI_FIRST);
    // items[1] is "n1"; its handle is kept to check a deleted item at the end.
    t.DeleteItem(items[1]);
    t.InsertItem(QStringLiteral("after n3"), f.root, items[3]);
    t.DeleteItem(f.a);
    t.InsertItem(QStringLiteral("m"), f.root, TVI_SORT);
    // "first" leads, a and n1 are gone, and "after n3" follows its named sibling. The sorted "m"
    // lands before "n0", the first sibling with a greater text.
    const QStringList expected {"first", "b", "m", "n0", "n2", "n3", "after n3", "n4", "n5"};
    const auto [forwards, backwards] = walk();
    EXPECT_EQ(forwards, expected);
    EXPECT_EQ(backwards, expected);
    EXPECT_EQ(t.GetNextSiblingItem(items[5]), nullptr);
    EXPECT_EQ(t.GetPrevSiblingItem(t.GetChildItem(f.root)), nullptr);
    EXPECT_EQ(t.GetNextSiblingItem(items[1]), nullptr) << "a deleted item has no siblings";

    // The top level walks the same way.
    const HTREEITEM second = t.InsertItem(QStringLiteral("Second root"));
    t.InsertItem(QStringLiteral("Zero root"), TVI_ROOT, TVI_FIRST);
    EXPECT_EQ(WalkSiblings(t, t.GetRootItem()).first, (QStringList {"Zero root", "Root", "Second root"}));
    EXPECT_EQ(t.GetPrevSiblingItem(second), f.root);
}

// A branch inserted in one step is the same as its items inserted one by one.
TEST(CtlTree, ABranchInsertedWholeHoldsItsChildrenInOrder)
{
    TreeFixture f;
    CTreeCtrl& t = f.tree;
    TVINSERTSTRUCT s;
    s.hParent = f.root;
    s.hInsertAfter = f.a;
    // The mask leaves out TVIF_SELECTEDIMAGE on purpose, for the check on the selected image
    // further down.
    s.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE;
    s.item.pszText = QStringLiteral("device");
    s.item.iImage = 4;
    s.item.lParam = 0xD;
    s.item.state = s.item.stateMask = TVIS_BOLD;
    std::vector<TVITEM> children(3);
    // Image, selected image and value use separate ranges (10, 20 and 100 upwards), so a mixed-up
    // field or child would show.
    for (int i = 0; i < 3; ++i) {
        children[std::size_t(i)].mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        children[std::size_t(i)].pszText = QStringLiteral("ch%1").arg(i);
        children[std::size_t(i)].iImage = 10 + i;
        children[std::size_t(i)].iSelectedImage = 20 + i;
        children[std::size_t(i)].lParam = 100 + i;
    }
    std::vector<HTREEITEM> handles;
    // The handles come back in the order of the children.
    const HTREEITEM device = t.InsertItemWithChildren(&s, children, &handles);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(t.GetNextSiblingItem(f.a), device);
    EXPECT_EQ(t.GetNextSiblingItem(device), f.b);
    EXPECT_EQ(t.GetItemData(device), DWORD_PTR(0xD));
    EXPECT_EQ(t.GetItemState(device, TVIS_BOLD), TVIS_BOLD);
    int image = 0;
    int selected = 0;
    EXPECT_TRUE(t.GetItemImage(device, image, selected));
    EXPECT_EQ(image, 4);
    EXPECT_EQ(selected, 4) << "without its own, the selected image is the image";
    ASSERT_EQ(handles.size(), 3u);
    EXPECT_EQ(WalkSiblings(t, t.GetChildItem(device)).first, (QStringList {"ch0", "ch1", "ch2"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.GetParentItem(handles[std::size_t(i)]), device);
        EXPECT_EQ(t.GetItemData(handles[std::size_t(i)]), DWORD_PTR(100 + i));
        EXPECT_TRUE(t.GetItemImage(handles[std::size_t(i)], image, selected));
        EXPECT_EQ(image, 10 + i);
        EXPECT_EQ(selected, 20 + i);
    }
    // The fixture's four items, the device and its three children.
    EXPECT_EQ(t.GetCount(), 8u);
    EXPECT_TRUE(t.DeleteItem(device));
    // One for the device and one for each child.
    EXPECT_EQ(f.host.CountNotify(TVN_DELETEITEM), 4);
    EXPECT_EQ(t.GetCount(), 4u);
    // The handle is stale after the deletion, so the insert must fail and not put the branch
    // elsewhere.
    s.hParent = device;
    EXPECT_EQ(t.InsertItemWithChildren(&s, children), nullptr) << "the parent is gone";
}
