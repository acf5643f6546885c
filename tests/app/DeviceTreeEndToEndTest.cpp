// The tree pane in the whole program: log in, double-click a channel in the workspace's tree,
// and its synthetic video is painted in the first free window of the grid.

#include "tests/app/AppStartFixture.h"

#include "live/ManageDlg.h"
#include "tests/support/Input.h"
#include "tree/DeviceTreeDlg.h"

#include <QTreeWidget>

#include <cstdlib>

namespace {

using apptest::AppStartFixture;

// Follows one channel from a mouse event in the tree to a pixel in the video grid. After the
// scripted login, the test clicks the tree's Qt viewport directly, so selection and opening run
// through the widget's own event path. It then waits for the grid window to take the channel's
// title, drives the simulator for new frames, and compares the rendered workspace with the frame
// the grid holds for that window.
class DeviceTreeEndToEnd : public AppStartFixture {};

TEST_F(DeviceTreeEndToEnd, DoubleClickedChannelIsPaintedInTheFirstFreeWindow)
{
    SetLanguage("English");
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*script, app));
    CManageDlg* workspace = GetAppContext()->m_windows.pManageDlg;
    ASSERT_NE(workspace, nullptr);
    CDeviceTreeDlg* pane = GetAppContext()->m_windows.pDeviceTreeDlg;
    ASSERT_EQ(pane, workspace->m_deviceTreeDlg.get());
    ASSERT_TRUE(testsupport::PumpUntil([pane] { return pane->m_deviceTree.FindItemInMap1("1002") != nullptr; }));
    ASSERT_TRUE(pane->IsWindowVisible());
    CVideowindowctrl1& grid = workspace->m_videoWnd;

    // The operator double-clicks "Reception" (channel 1 of the HQ recorder).
    CMyTreeCtrl& tree = pane->m_deviceTree;
    HTREEITEM reception = tree.FindItemInMap1("1002");
    QTreeWidget* widget = tree.GetTreeWidget();
    QTreeWidgetItem* item = tree.ItemFromHandle(reception);
    // The item's rectangle is in viewport coordinates, so the item has to be scrolled into view
    // first; otherwise its centre could lie outside the viewport and the click would miss it.
    widget->scrollToItem(item);
    const QPoint at = widget->visualItemRect(item).center();
    testsupport::MouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    testsupport::MouseDoubleClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    const int window = workspace->FirstFreeVideoWindow();
    ASSERT_EQ(window, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !grid.GetWindowTitleText(window).isEmpty(); }));
    EXPECT_TRUE(grid.GetWindowTitleText(window).endsWith(QStringLiteral("Reception")))
        << grid.GetWindowTitleText(window).toStdString();

    CSimLogicMdl* sim = apptest::Sim();
    ASSERT_NE(sim, nullptr);
    // Taken before the simulator renders, so the wait below ends only on a paint that came after
    // this point.
    const std::uint64_t painted = grid.GetWindowStats(window).framesPainted;
    sim->RenderFrames();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return grid.GetWindowStats(window).framesPainted > painted; }));
    const QImage shot = testsupport::RenderWindow(workspace);
    const auto frame = grid.GetWindowFrame(window);
    ASSERT_TRUE(frame);
    CRect rc;
    ::GetWindowRect(HWND(grid.GetWindowHwnd(window)), &rc);
    workspace->ScreenToClient(&rc);
    const QColor shown = shot.pixelColor(rc.CenterPoint().x, rc.CenterPoint().y);
    EXPECT_NE(shown.rgb() & 0xFFFFFF, 0x131313u) << "the window's empty look";
    bool matches = false;
    // Scales the window's middle to the frame's own size, multiplying before dividing to keep the
    // integer precision: in a window 400 wide, a frame 704 wide gives 200 * 704 / 400 = 352.
    const int fx = (rc.Width() / 2) * frame->width() / rc.Width();
    const int fy = (rc.Height() / 2) * frame->height() / rc.Height();
    for (int dy = -1; dy <= 1 && !matches; ++dy)
        for (int dx = -1; dx <= 1 && !matches; ++dx) {
            // Scaling can land one pixel off, so a match anywhere in the 3 by 3 neighbourhood
            // counts. The three channel differences are summed: 10 + 8 + 6 = 24 still passes, 25
            // does not.
            const QColor f = frame->pixelColor(fx + dx, fy + dy);
            matches = std::abs(f.red() - shown.red()) + std::abs(f.green() - shown.green()) +
                          std::abs(f.blue() - shown.blue()) <= 24;
        }
    EXPECT_TRUE(matches) << "the middle of window 1 shows its frame";
    // The channel's item takes the playing icon.
    int image = 0, selected = 0;
    tree.GetItemImage(reception, image, selected);
    EXPECT_EQ(image, 3);
    EXPECT_FALSE(testsupport::SaveScreenshot(workspace, QStringLiteral("tree_open_channel")).isEmpty());
    app.ExitInstance();
}

}  // namespace
