// The main tool bar as the workspace's child: what its rights pass reaches beyond the bar.

#include "core/BottomToolDlg.h"
#include "live/RightToolDlg.h"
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

}  // namespace
