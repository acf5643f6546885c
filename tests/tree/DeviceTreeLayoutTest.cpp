/*
 * Checks the device tree pane's geometry first as plain numbers and then on a live pane. The plain
 * tests call ComputeDeviceTreeLayout and RegionFromBitmapCorners without a window. The tests on
 * the TreeLayout fixture call StartWithSim before touching the pane, then read back window
 * rectangles, masks, visibility and pixels. To change layout they set m_compact first and call
 * ApplyLayout after it, passing the extra height. Button clicks are sent as WM_COMMAND messages,
 * so no mouse position is involved.
 */
#include "tests/tree/PaneFixture.h"

#include "core/InitLanguage.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"
#include "tree/DeviceTreeMenu.h"
#include "tree/DeviceTreeSkin.h"

#include <QDir>
#include <QMenu>
#include <QTreeWidget>

// The same extra height acts differently in the two layouts. With 232 more pixels the normal
// window grows from 500 to 732, while the compact window stays at 509; in both, the tree's bottom
// edge, the find button and the combo move down by 232.
TEST(DeviceTreeLayoutGeometry, NormalGrowsWithTheWorkspaceCompactDoesNot)
{
    // One row of the table: the two inputs, then every expected output. The rectangles are left,
    // top, right, bottom, so {2, 476, 144, 495} is 142 wide and 19 high.
    struct Case {
        bool compact;
        int extra;
        CSize size;
        CRect tree, find, combo, panes;
        // In the normal layout this follows the extra height (461 + 232 = 693); in the compact
        // layout it stays at 496, as the window size does.
        int bottomCorners;
    };
    const Case cases[] = {
        {false, 0, {167, 500}, {0, 34, 167, 461}, {146, 476, 166, 495}, {2, 476, 144, 495}, {0, 34, 167, 500}, 461},
        {false, 232, {167, 732}, {0, 34, 167, 693}, {146, 708, 166, 727}, {2, 708, 144, 727}, {0, 34, 167, 732}, 693},
        {true, 0, {182, 509}, {9, 32, 176, 457}, {155, 475, 175, 494}, {11, 475, 153, 494}, {9, 32, 176, 496}, 496},
        {true, 232, {182, 509}, {9, 32, 176, 689}, {155, 707, 175, 726}, {11, 707, 153, 726}, {9, 32, 176, 728}, 496},
    };
    for (const Case& c : cases) {
        const DeviceTreeLayout l = ComputeDeviceTreeLayout(c.compact, c.extra);
        EXPECT_EQ(l.size, c.size) << c.compact << "/" << c.extra;
        EXPECT_EQ(l.tree, c.tree) << c.compact << "/" << c.extra;
        EXPECT_EQ(l.findButton, c.find) << c.compact << "/" << c.extra;
        EXPECT_EQ(l.searchCombo, c.combo) << c.compact << "/" << c.extra;
        EXPECT_EQ(l.panes, c.panes) << c.compact << "/" << c.extra;
        EXPECT_EQ(l.bottomCornersY, c.bottomCorners) << c.compact << "/" << c.extra;
    }
}

TEST(DeviceTreeLayoutGeometry, CornerRegionsKeepWhatIsNotMagenta)
{
    // An image larger than two corners in width, so a region that took in more than its own 10 by
    // 10 corner would show up in the checks below.
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    // Paints a magenta triangle of six pixels, those with x + y < 3, into the top left corner and
    // its mirror image into the bottom right one.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3 - x; ++y) {
            image.setPixelColor(x, y, QColor(255, 0, 255));
            image.setPixelColor(29 - x, 19 - y, QColor(255, 0, 255));
        }
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(image));
    // Corner 0 is the top left, and the last two arguments shift the result. With a shift of (0,
    // 100), point (2, 101) stands for bitmap pixel (2, 1), which lies just outside the triangle
    // and is kept, while (1, 101) stands for the magenta pixel (1, 1) and is left out.
    const QRegion topLeft = RegionFromBitmapCorners(0, &bitmap, 0, 100);
    EXPECT_FALSE(topLeft.contains(QPoint(0, 100)));
    EXPECT_FALSE(topLeft.contains(QPoint(1, 101)));
    EXPECT_TRUE(topLeft.contains(QPoint(2, 101)));
    EXPECT_TRUE(topLeft.contains(QPoint(0, 103)));
    EXPECT_TRUE(topLeft.contains(QPoint(9, 109)));
    // Column 10 is the first one past the corner, so it is outside the region although its pixel
    // is gray.
    EXPECT_FALSE(topLeft.contains(QPoint(10, 105)));
    // Corner 3 is the bottom right. Without a shift the region keeps the bitmap's own coordinates,
    // x 20 to 29 and y 10 to 19; the missing triangle does not shrink the bounding rectangle,
    // because other pixels still reach both outer edges.
    const QRegion bottomRight = RegionFromBitmapCorners(3, &bitmap, 0, 0);
    EXPECT_FALSE(bottomRight.contains(QPoint(29, 19)));
    EXPECT_TRUE(bottomRight.contains(QPoint(20, 10)));
    EXPECT_EQ(bottomRight.boundingRect(), QRect(20, 10, 10, 10));
    // A missing bitmap gives an empty region instead of a crash.
    EXPECT_TRUE(RegionFromBitmapCorners(1, nullptr, 0, 0).isEmpty());
}

class TreeLayout : public TreePane {
protected:
    // Expands the top-level items only: the walk goes from sibling to sibling and does not descend
    // into children.
    void ExpandAll()
    {
        for (HTREEITEM top = pane->m_deviceTree.GetRootItem(); top; top = pane->m_deviceTree.GetNextSiblingItem(top))
            pane->m_deviceTree.Expand(top, TVE_EXPAND);
    }
    // The bounding box of the window's mask in widget coordinates. It cannot show rounded corners,
    // so those need a separate contains() check on the mask.
    QRect Region() const { return pane->GetQWidget()->mask().boundingRect(); }
};

TEST_F(TreeLayout, NormalAndCompactLayouts)
{
    StartWithSim();
    CRect window;
    pane->GetWindowRect(&window);
    // The window opens in the normal layout with no extra height, which the size 167 by 500
    // confirms.
    EXPECT_EQ(window.Size(), CSize(167, 500));
    EXPECT_EQ(Region(), QRect(0, 0, 167, 500));
    EXPECT_FALSE(pane->GetQWidget()->mask().contains(QPoint(0, 0))) << "rounded corner";
    EXPECT_TRUE(pane->GetQWidget()->mask().contains(QPoint(83, 250)));
    // The normal and compact layouts have separate tab buttons, and just one row is visible at a
    // time. The close button belongs to the compact layout.
    EXPECT_FALSE(pane->m_closeButton.IsWindowVisible());
    EXPECT_TRUE(pane->m_tabButtons[0].IsWindowVisible());
    EXPECT_FALSE(pane->m_compactTabButtons[0].IsWindowVisible());
    pane->ApplyLayout(100);
    pane->GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(167, 600));

    // The extra height stays at 100 here, to show that the compact window does not take it
    // although the tree inside does: its bottom edge is 457 + 100 = 557.
    pane->m_compact = TRUE;
    pane->ApplyLayout(100);
    pane->GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(182, 509));
    EXPECT_EQ(Region(), QRect(0, 0, 182, 509));
    EXPECT_TRUE(pane->m_closeButton.IsWindowVisible());
    EXPECT_FALSE(pane->m_tabButtons[1].IsWindowVisible());
    EXPECT_TRUE(pane->m_compactTabButtons[1].IsWindowVisible());
    CRect tree;
    pane->m_deviceTree.GetWindowRect(&tree);
    // GetWindowRect gives screen coordinates, so they must be converted before they can be
    // compared with the layout's client coordinates.
    pane->ScreenToClient(&tree);
    EXPECT_EQ(tree, CRect(9, 32, 176, 557));

    // Pressing on the frame and dragging moves the whole pane.
    pane->ApplyLayout(0);
    pane->GetWindowRect(&window);
    QWidget* widget = pane->GetQWidget();
    // The pointer goes from (3, 200) to (43, 230), so the pane must move by 40 and 30. The start
    // point is left of the tree, whose left edge is at 9 in the compact layout, so the press lands
    // on the frame.
    testsupport::MousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 200));
    testsupport::MouseMove(widget, QPoint(43, 230), Qt::LeftButton);
    testsupport::MouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(43, 230));
    testsupport::PumpEvents();
    CRect moved;
    pane->GetWindowRect(&moved);
    EXPECT_EQ(moved.TopLeft(), CPoint(window.left + 40, window.top + 30));

    // The close button hides the pane.
    pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TREE_CLOSE, BN_CLICKED), 0);
    EXPECT_FALSE(pane->IsWindowVisible());
}

// Both button rows use the same index for a tab: 0 device, 1 favorite, 2 history. A click in
// either row must update the pressed look in both, or switching the layout would show a stale tab.
TEST_F(TreeLayout, TabButtonsMarkTheirTwins)
{
    StartWithSim();
    EXPECT_TRUE(pane->m_tabButtons[0].m_bPressedLook);
    EXPECT_TRUE(pane->m_compactTabButtons[0].m_bPressedLook);
    // Clicks the compact row's button although the pane is in its normal layout; the command alone
    // decides the tab.
    pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_HISTORY_COMPACT, BN_CLICKED), 0);
    EXPECT_EQ(pane->CurrentTab(), TabHistory);
    EXPECT_TRUE(pane->m_tabButtons[2].m_bPressedLook);
    EXPECT_TRUE(pane->m_compactTabButtons[2].m_bPressedLook);
    EXPECT_FALSE(pane->m_tabButtons[0].m_bPressedLook);
    EXPECT_FALSE(pane->m_deviceTree.IsWindowVisible());
    EXPECT_FALSE(pane->m_searchCombo.IsWindowVisible());
    EXPECT_TRUE(pane->m_historyDlg.IsWindowVisible());
    EXPECT_TRUE(pane->m_tabTitles[2].IsWindowVisible());
    EXPECT_FALSE(pane->m_tabTitles[0].IsWindowVisible());
    pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_FAVORITE, BN_CLICKED), 0);
    EXPECT_TRUE(pane->m_favoriteDlg.IsWindowVisible());
    EXPECT_TRUE(pane->m_compactTabButtons[1].m_bPressedLook);
    pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_DEVICE, BN_CLICKED), 0);
    EXPECT_TRUE(pane->m_deviceTree.IsWindowVisible());
    EXPECT_TRUE(pane->m_findButton.IsWindowVisible());
    EXPECT_EQ(pane->m_tabTitles[0].GetStaticText(), "DeviceList");
    EXPECT_EQ(pane->m_tabButtons[1].GetToolTipText(), "Favorite");
}

TEST_F(TreeLayout, EscapeAndEnterAreTaken)
{
    StartWithSim();
    MSG escape{};
    escape.hwnd = pane->m_deviceTree.GetSafeHwnd();
    escape.message = WM_KEYDOWN;
    escape.wParam = VK_ESCAPE;
    // TRUE means the pane has consumed the message and it is not dispatched further. An ordinary
    // key must return FALSE so that it still reaches the tree.
    EXPECT_TRUE(pane->PreTranslateMessage(&escape));
    MSG other = escape;
    other.wParam = 'A';
    EXPECT_FALSE(pane->PreTranslateMessage(&other));
}

// The pane as the operator sees it, in both layouts, and the menus of a device and a channel.
TEST_F(TreeLayout, Screenshots)
{
    // QFile::copy does not create missing folders, so the target folder has to exist first.
    QDir().mkpath(dir.file(QStringLiteral("Language")));
    QFile::copy(testsupport::SourcePath(QStringLiteral("data/Language/English.ini")),
                dir.file(QStringLiteral("Language/English.ini")));
    GetLanguageInstance()->Initialize(dir.path());
    GetLanguageInstance()->SelectLanguage(2);
    StartWithSim();
    ExpandAll();
    sim->SetDeviceOnline("202", false);
    // The offline state reaches the tree through the message loop, so the test waits until the
    // item shows image 16 before it takes the picture.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Image("Yard east") == 16; }));
    pane->m_deviceTree.SelectItem(Item("Reception"));
    pane->m_searchCombo.SetWindowText(QStringLiteral("Recep"));
    pane->ApplyLayout(120);
    testsupport::PumpEvents();
    const QImage normal = testsupport::RenderWindow(pane.get());
    ASSERT_FALSE(normal.isNull());
    EXPECT_FALSE(testsupport::SaveScreenshot(pane.get(), QStringLiteral("tree_pane_normal")).isEmpty());
    // The point lies inside the tree, which starts at x 0 in this layout; the mask removes the
    // alpha byte before the comparison.
    EXPECT_EQ(normal.pixelColor(3, 300).rgb() & 0xFFFFFF, 0x1E1E1Eu) << "the tree's background";

    pane->m_compact = TRUE;
    pane->ApplyLayout(0);
    testsupport::PumpEvents();
    EXPECT_FALSE(testsupport::SaveScreenshot(pane.get(), QStringLiteral("tree_pane_compact")).isEmpty());

    // Opens the context menu of one item and saves a picture of it. The handler has to be
    // registered before ShowTreeMenuAt, which opens the menu, and it closes the menu after the
    // grab so that the call can return. If no QMenu comes up or saving fails, the result stays
    // false.
    auto menuShot = [this](const QString& text, const QString& name) {
        bool shot = false;
        boxes->RunReal(ModalKind::PopupMenu, QString(), [&shot, name](ModalRequest& r) {
            if (auto* menu = qobject_cast<QMenu*>(r.widget)) {
                shot = menu->grab().save(testsupport::ScreenshotPath(name));
                menu->close();
            }
        });
        pane->m_compact = FALSE;
        pane->ApplyLayout(0);
        CMyTreeCtrl& tree = pane->m_deviceTree;
        HTREEITEM item = Item(text);
        tree.EnsureVisible(item);
        CRect label;
        // TRUE asks for the label's rectangle instead of the whole row, so its center is sure to
        // hit the text.
        tree.GetItemRect(item, &label, TRUE);
        CPoint screen = label.CenterPoint();
        tree.ClientToScreen(&screen);
        pane->ShowTreeMenuAt(screen);
        return shot;
    };
    EXPECT_TRUE(menuShot(QStringLiteral("Pay station"), QStringLiteral("tree_menu_device")));
    EXPECT_TRUE(menuShot(QStringLiteral("Lobby"), QStringLiteral("tree_menu_channel")));
}
