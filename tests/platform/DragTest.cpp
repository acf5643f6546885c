#include "platform/win/ImageList.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TreeCtrl.h"
#include "platform/win/Wnd.h"
#include "tests/support/Input.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <memory>

using namespace testsupport;

namespace {

// A pane holding a tree, dragging its items the way the panes of the program do: the image 5
// pixels up and left of the pointer, the mouse captured, the window under the pointer taken at
// the drop.
class CDragPane : public CWnd {
public:
    CTreeCtrl tree;
    std::unique_ptr<CImageList> image;
    HTREEITEM dragged = nullptr;
    HWND droppedOn = 0;
    HTREEITEM hoverItem = nullptr;
    std::vector<CRect> imageRects;  // the drag image's screen rectangle after each move

    BOOL Make(CWnd* parent)
    {
        return Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), parent, 100) &&
               tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), this, 1004);
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
        if (nm->hdr.code != TVN_BEGINDRAG)
            return FALSE;
        *pResult = 0;
        image.reset(tree.CreateDragImage(nm->itemNew.hItem));
        if (!image)
            return TRUE;
        CRect frame;
        GetWindowRect(&frame);
        image->BeginDrag(0, CPoint(-frame.left + 5, -frame.top + 5));
        CPoint start = nm->ptDrag;
        ClientToScreen(&start);
        CImageList::DragEnter(GetDesktopWindow(), start);
        SetCapture();
        dragged = nm->itemNew.hItem;
        return TRUE;
    }
    void OnMouseMove(UINT, CPoint point) override
    {
        if (!dragged)
            return;
        CImageList::DragMove(point);
        CImageList::DragShowNolock(FALSE);
        hoverItem = tree.HitTest(point);
        CImageList::DragShowNolock(TRUE);
        QWidget* w = CImageList::GetDragImageWindow();
        imageRects.push_back(w && w->isVisible() ? CRect(w->frameGeometry()) : CRect());
    }
    void OnLButtonUp(UINT, CPoint point) override
    {
        if (!dragged)
            return;
        CImageList::DragLeave(GetDesktopWindow());
        CImageList::EndDrag();
        ReleaseCapture();
        image.reset();
        ClientToScreen(&point);
        droppedOn = ::WindowFromPoint(point);
        dragged = nullptr;
    }
};

BOOL CreateTop(CWnd& w, const CRect& r)
{
    return w.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, r, nullptr, 0);
}

}  // namespace

TEST(Drag, TreeItemDraggedOntoAVideoWindowOfAnotherTopLevelWindow)
{
    // The tree's window on the left; two windows of video windows to its right, the second
    // overlapping the first and shown later (so above it).
    CWnd treeWindow, wallA, wallB, videoA, videoB;
    ASSERT_TRUE(CreateTop(treeWindow, CRect(0, 0, 200, 300)));
    CDragPane pane;
    ASSERT_TRUE(pane.Make(&treeWindow));
    ASSERT_TRUE(CreateTop(wallA, CRect(300, 0, 700, 300)));
    ASSERT_TRUE(videoA.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &wallA, 1));
    ASSERT_TRUE(CreateTop(wallB, CRect(600, 0, 900, 300)));
    ASSERT_TRUE(videoB.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &wallB, 2));

    const HTREEITEM channel = pane.tree.InsertItem(QStringLiteral("Channel 01"));
    CRect itemRect;
    ASSERT_TRUE(pane.tree.GetItemRect(channel, &itemRect, TRUE));
    QWidget* viewport = pane.tree.GetTreeWidget()->viewport();
    const QPoint press = itemRect.CenterPoint().ToQPoint() - viewport->pos();
    MousePress(viewport, Qt::LeftButton, Qt::NoModifier, press);
    MouseMove(viewport, press + QPoint(20, 0), Qt::LeftButton);
    ASSERT_EQ(pane.dragged, channel);
    ASSERT_NE(CImageList::GetDragImageWindow(), nullptr);
    EXPECT_TRUE(CImageList::GetDragImageWindow()->isVisible());
    EXPECT_EQ(CWnd::GetCapture(), &pane);

    // The captured pane receives the moves in its own coordinates, wherever the pointer is.
    QWidget* paneWidget = pane.GetQWidget();
    for (const QPoint screen : {QPoint(150, 100), QPoint(450, 120), QPoint(650, 150)}) {
        MouseMove(paneWidget, paneWidget->mapFromGlobal(screen), Qt::LeftButton);
        ASSERT_FALSE(pane.imageRects.empty());
        EXPECT_EQ(pane.imageRects.back().TopLeft(), CPoint(screen - QPoint(5, 5)))
            << "the image follows the pointer across the windows";
    }
    EXPECT_EQ(::WindowFromPoint(CPoint(650, 150)), videoB.m_hWnd) << "the image itself is passed over";
    EXPECT_EQ(::WindowFromPoint(CPoint(450, 120)), videoA.m_hWnd);
    EXPECT_EQ(::WindowFromPoint(CPoint(250, 120)), 0u) << "no window there";

    // Dropped where the two walls overlap: the one above takes it.
    MouseRelease(paneWidget, Qt::LeftButton, Qt::NoModifier, paneWidget->mapFromGlobal(QPoint(650, 150)));
    EXPECT_EQ(pane.droppedOn, videoB.m_hWnd);
    EXPECT_EQ(CImageList::GetDragImageWindow(), nullptr);
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Bringing the first wall to the top changes which window lies under the overlap.
    wallA.BringWindowToTop();
    EXPECT_EQ(::WindowFromPoint(CPoint(650, 150)), videoA.m_hWnd);
    wallA.ShowWindow(SW_HIDE);
    EXPECT_EQ(::WindowFromPoint(CPoint(650, 150)), videoB.m_hWnd);
}

TEST(Drag, ImagesOfItemsAndTheDragLifecycle)
{
    CWnd top;
    ASSERT_TRUE(CreateTop(top, CRect(0, 0, 300, 300)));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 300), &top, 1));
    list.InsertColumn(0, QStringLiteral("Name"), LVCFMT_LEFT, 120);
    list.InsertItem(0, QStringLiteral("Camera"));
    POINT at{-1, -1};
    std::unique_ptr<CImageList> listImage(list.CreateDragImage(0, &at));
    ASSERT_NE(listImage, nullptr);
    EXPECT_EQ(listImage->GetImageCount(), 1);
    EXPECT_GT(listImage->GetIconSize().cx, 20) << "wide enough for the label";
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    EXPECT_EQ(at.y, row.top);
    EXPECT_EQ(list.CreateDragImage(5, &at), nullptr);

    // Without BeginDrag nothing is shown; EndDrag twice is harmless.
    EXPECT_FALSE(CImageList::DragEnter(nullptr, CPoint(1, 1)));
    EXPECT_FALSE(CImageList::DragMove(CPoint(1, 1)));
    ASSERT_TRUE(listImage->BeginDrag(0, CPoint(2, 3)));
    EXPECT_FALSE(listImage->BeginDrag(4, CPoint()));  // a bad index keeps the drag going
    ASSERT_NE(CImageList::GetDragImageWindow(), nullptr);
    EXPECT_FALSE(CImageList::GetDragImageWindow()->isVisible()) << "shown only once entered";

    // Coordinates are relative to the lock window's corner.
    ASSERT_TRUE(CImageList::DragEnter(&top, CPoint(10, 10)));
    top.MoveWindow(100, 50, 300, 300);
    CImageList::DragLeave(&top);
    ASSERT_TRUE(CImageList::DragEnter(&top, CPoint(10, 10)));
    EXPECT_EQ(CImageList::GetDragImageWindow()->pos(), QPoint(108, 57));
    POINT pos, hot;
    CImageList* dragList = CImageList::GetDragImage(&pos, &hot);
    ASSERT_NE(dragList, nullptr);
    EXPECT_EQ(CPoint(pos), CPoint(10, 10));
    EXPECT_EQ(CPoint(hot), CPoint(2, 3));
    listImage.reset();  // the drag keeps its own copy
    EXPECT_TRUE(CImageList::DragShowNolock(FALSE));
    EXPECT_FALSE(CImageList::GetDragImageWindow()->isVisible());
    EXPECT_TRUE(CImageList::DragShowNolock(TRUE));
    EXPECT_TRUE(CImageList::GetDragImageWindow()->isVisible());
    EXPECT_TRUE(CImageList::DragLeave(&top));
    EXPECT_FALSE(CImageList::GetDragImageWindow()->isVisible());
    CImageList::EndDrag();
    CImageList::EndDrag();
    EXPECT_EQ(CImageList::GetDragImageWindow(), nullptr);

    // The desktop window is one window: the screen.
    CWnd* desktop = CWnd::GetDesktopWindow();
    EXPECT_EQ(desktop, CWnd::GetDesktopWindow());
    EXPECT_TRUE(IsWindow(GetDesktopWindow()));
    EXPECT_EQ(CWnd::FromHandle(GetDesktopWindow()), desktop);
    CRect screen;
    desktop->GetWindowRect(&screen);
    EXPECT_FALSE(screen.IsRectEmpty());
    EXPECT_EQ(screen.TopLeft(), CPoint(0, 0));
}
