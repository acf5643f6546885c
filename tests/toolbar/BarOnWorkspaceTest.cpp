// The main tool bar as the workspace's child: what its rights pass reaches beyond the bar.

#include "core/BottomToolDlg.h"
#include "live/FrameLayout.h"
#include "live/RightToolDlg.h"
#include "live/SetPreset.h"
#include "core/AppMessages.h"
#include "tests/support/Screenshot.h"
#include "tests/live/WorkspaceFixture.h"
#include "users/UserRights.h"

#include <algorithm>

namespace {

class BarOnWorkspace : public livetest::WorkspaceTest {
protected:
    CBottomToolDlg& Bar() { return *context->m_windows.pBottomToolDlg; }
    CRightToolBmp& Strip() { return workspace->m_pRightToolDlg->Skin(); }
};

TEST_F(BarOnWorkspace, RightsPassSetsTheRightStripsTaskAndSettingButtons)
{
    ASSERT_NE(context->m_windows.pBottomToolDlg, nullptr);
    ASSERT_TRUE(Strip().m_btnTask.GetSafeHwnd() && Strip().m_btnSetting.GetSafeHwnd());
    struct Row {
        const char* what;
        int right;  // the one right held, -1 for none
        bool admin;
        bool task;
        bool setting;
    };
    const Row rows[] = {
        {"no rights", -1, false, false, false},
        {"MonitorProject", RightMonitorProject, false, true, false},
        {"Settings", RightSettings, false, false, true},
        {"administrator", -1, true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::fill(std::begin(app.m_rights.flags), std::end(app.m_rights.flags), BYTE(0));
        if (r.right >= 0)
            app.m_rights.flags[r.right] = 1;
        app.m_bAdminMode = r.admin ? 1 : 0;
        Bar().ApplyUserRightsToMenu();
        EXPECT_EQ(Strip().m_btnTask.IsWindowEnabled() != FALSE, r.task);
        EXPECT_EQ(Strip().m_btnSetting.IsWindowEnabled() != FALSE, r.setting);
    }
}

// In the workspace's status corner the CPU graph's rectangle starts at the grid's bottom edge:
// a full figure still draws its line inside the status box, clear of the box's top edge.
TEST_F(BarOnWorkspace, TheCornersCpuLineStaysBelowTheStatusBoxsTopEdge)
{
    const StatusCorner corner = ComputeStatusCorner(1024, 768);
    const CRect graph(corner.cpuOrigin.x + 29, corner.cpuOrigin.y - 12, corner.cpuOrigin.x + 98, corner.cpuOrigin.y + 8);
    app.m_cpuHistory.clear();
    const QImage empty = testsupport::RenderWindow(workspace.get());
    // The status box's top edge above the graph's middle.
    const int x = graph.CenterPoint().x;
    int edge = -1;
    for (int y = corner.cpuOrigin.y; y > graph.top - 6 && edge < 0; --y)
        if ((empty.pixel(x, y) & 0xFFFFFF) == (qRgb(60, 60, 64) & 0xFFFFFF))
            edge = y;
    ASSERT_GE(edge, 0) << "the skin draws the status box";
    app.m_cpuHistory = {100, 100, 100, 0, 100, 100, 100, 100};
    const QImage shot = testsupport::RenderWindow(workspace.get());
    int line = 0;
    for (int y = graph.top - 4; y <= graph.bottom; ++y)
        for (int px = graph.left; px < graph.right; ++px)
            if ((shot.pixel(px, y) & 0xFFFFFF) == (qRgb(5, 212, 230) & 0xFFFFFF)) {
                ++line;
                EXPECT_GT(y, edge + 1) << "the line at " << px << "," << y << " runs along the box's edge";
            }
    EXPECT_GT(line, 20);
    EXPECT_FALSE(testsupport::SaveScreenshot(workspace.get(), QStringLiteral("workspace_cpu_corner")).isEmpty());
}

// Releasing the PTZ hold has the panel follow the selected window again (its preset editor
// closes) and switch simulated PTZ and 3D positioning off in every window; the workspace's 3D
// command still switches positioning off again through that release.
TEST_F(BarOnWorkspace, ReleasingThePtzHoldResetsThePanelsWindowModes)
{
    CPTZControlDlg& panel = *workspace->m_ptzDlg;
    Open(0, "102", 0);
    workspace->SelectWindow(0);
    panel.OnWindowSelected(FALSE);
    ASSERT_TRUE(panel.IsSelectedWindowPtz());
    panel.SetPresetDlg()->OpenEditor();
    ASSERT_TRUE(panel.SetPresetDlg()->IsWindowVisible());
    Grid().SetSimulateMode(0, 1);
    Grid().SetSitMode(3, 1);
    Bar().SendMessage(WM_BAR_RESUME_CYCLE, WPARAM(panel.GetSafeHwnd()), 0);
    EXPECT_FALSE(panel.SetPresetDlg()->IsWindowVisible());
    EXPECT_EQ(Grid().GetSimulateMode(0), 0);
    EXPECT_EQ(Grid().GetSitMode(3), 0);
    EXPECT_FALSE(panel.SimulateFlag());

    workspace->Toggle3DPositioning(0);
    EXPECT_EQ(Grid().GetSitMode(0), 1);
    EXPECT_TRUE(panel.SitFlag());
    workspace->Toggle3DPositioning(0);
    EXPECT_EQ(Grid().GetSitMode(0), 0);
    EXPECT_FALSE(panel.SitFlag());
}

}  // namespace
