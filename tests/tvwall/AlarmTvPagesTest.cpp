// The two alarm pages that host a TV-wall picture, beside a workspace that has the demo walls:
// the global options' TvWall page and the linkage outputs page.
#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmOutConfig.h"
#include "alarmcfg/GlobalAlarmDlg.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "core/AppMessages.h"
#include "platform/logicapi/LogicMemory.h"
#include "tests/live/WorkspaceFixture.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"
#include "tvwall/VmsChannelButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace testsupport;

namespace {

class AlarmTvPages : public livetest::WorkspaceTest {
protected:
    QString DescriptionPath() override { return BuildPath(QStringLiteral("platform/platform.xml")); }
    // The workspace's tool bar makes the global options and the linkage editor with its
    // outputs page (the one picture of TV-wall target 3), before the walls arrive, so every
    // wall has buttons on its picture.
    void SetUp() override
    {
        livetest::WorkspaceTest::SetUp();
        ASSERT_TRUE(PumpUntil([&] { return workspace->m_tvWalls.size() == 2; }));
        ASSERT_NE(context->m_windows.pGlobalAlarmDlg, nullptr);
        ASSERT_NE(context->m_windows.pRelateAlarmDlg, nullptr);
    }
    CAlarmOutConfig& Outputs() { return context->m_windows.pRelateAlarmDlg->m_outputDlg; }
    static CVmsChannelButton* Screen(CTvWallPictureWnd& picture, int wall, int order)
    {
        return picture.ButtonOf(picture.TvWalls().at(wall).channels.at(order));
    }
    void Click(CWnd* w) { MouseClick(w->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }

};

}  // namespace

TEST_F(AlarmTvPages, TheGlobalTvWallPageTakesTheChosenScreensWithTheirDivision)
{
    CGlobalAlarmDlg& global = *context->m_windows.pGlobalAlarmDlg;
    context->AlarmEngine()->SetAlarmFolder(dir.path() + QStringLiteral("Alarm/"));
    context->AlarmEngine()->SetAlarmConfigName(QStringLiteral("admin-127.0.0.1"));
    global.LoadGlobals();
    global.ShowWindow(SW_SHOW);
    ASSERT_TRUE(global.m_tabs.SelectByUser(6));
    EXPECT_EQ(workspace->m_nTvWallPage, 2);
    ASSERT_EQ(global.m_wallBox.GetCount(), 2);
    EXPECT_EQ(global.m_wallBox.GetCurSel(), 0);
    ASSERT_TRUE(PumpUntil([&] { return global.m_tvWnd.HasPicture(); }));
    EXPECT_TRUE(global.m_tvWnd.IsWindowVisible());
    // No screen chosen yet: the division buttons are off.
    EXPECT_FALSE(global.m_splitButtons[0].IsWindowEnabled());

    Click(Screen(global.m_tvWnd, 1, 2));
    EXPECT_TRUE(global.m_splitButtons[1].IsWindowEnabled());   // 4 windows, the chosen screen's start
    global.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GALARM_FIRST_DIVISION + 2, BN_CLICKED), 0);
    EXPECT_EQ(Screen(global.m_tvWnd, 1, 2)->GetValue(), 9);
    SaveScreenshot(&global, QStringLiteral("global_alarm_options_tvwall_screens"));

    global.OnSaveButton();
    AlarmGlobalVector stored;
    context->AlarmEngine()->GetAlarmGlobals(stored);
    auto tv = std::find_if(stored.begin(), stored.end(), [](const AlarmGlobal& g) { return g.alarmtype == ALARM_GLOBAL_TV_RECORD; });
    ASSERT_NE(tv, stored.end());
    ASSERT_EQ(tv->tvs.size(), 1u);
    EXPECT_EQ(tv->tvs[0].devid, 2);
    EXPECT_EQ(tv->tvs[0].chlindex, 1);
    EXPECT_EQ(tv->tvs[0].wndnum, 9);

    // The close box lets the workspace's walls go to no page.
    global.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(workspace->m_nTvWallPage, -1);
}

TEST_F(AlarmTvPages, TheOutputsPageShowsTheRulesScreensAndEachTab)
{
    AlarmRelate rule;
    rule.id = 4;
    rule.cds = {3};
    AlarmRelateSend send;
    std::strcpy(send.ip, "192.168.1.70");
    send.port = 7000;
    std::strcpy(send.telephone, "13900000000");
    rule.sends = {send};
    rule.tvs = {{2, 0, 2}, {4, 0, 0}};
    CAlarmOutConfig& outputs = Outputs();
    outputs.ShowRule(&rule, rule.id);
    EXPECT_EQ(workspace->m_nTvWallPage, 3);
    ASSERT_EQ(outputs.m_wallBox.GetCount(), 2);
    SaveScreenshot(&outputs, QStringLiteral("linkage_outputs_msg"));
    ASSERT_TRUE(outputs.m_tabs.SelectByUser(AOUT_TAB_CDS));
    EXPECT_TRUE(outputs.m_cdsChecks.at(3)->IsWindowVisible());
    SaveScreenshot(&outputs, QStringLiteral("linkage_outputs_cds"));
    ASSERT_TRUE(outputs.m_tabs.SelectByUser(AOUT_TAB_TVWALL));
    ASSERT_TRUE(PumpUntil([&] { return outputs.m_tvWnd.HasPicture(); }));
    EXPECT_TRUE(Screen(outputs.m_tvWnd, 1, 1)->IsMarked());
    EXPECT_FALSE(Screen(outputs.m_tvWnd, 1, 2)->IsMarked());
    SaveScreenshot(&outputs, QStringLiteral("linkage_outputs_tvwall"));

    // A screen added on the shown wall, the other wall's target kept with its next window.
    Click(Screen(outputs.m_tvWnd, 1, 2));
    outputs.OnOK();
    std::vector<std::int32_t> cds;
    std::vector<AlarmRelateTts> tts;
    std::vector<AlarmRelateSend> sends;
    std::vector<AlarmRelateTv> tvs;
    int ruleId = -1;
    outputs.GetOutputs(cds, tts, sends, tvs, ruleId);
    EXPECT_EQ(ruleId, 4);
    ASSERT_EQ(tvs.size(), 3u);
    EXPECT_EQ(tvs[0].devid, 2);
    EXPECT_EQ(tvs[0].chlindex, 0);
    EXPECT_EQ(tvs[1].chlindex, 1);
    EXPECT_EQ(tvs[2].devid, 4);
}

TEST_F(AlarmTvPages, NewWallsRefillTheShownPagesWallBox)
{
    CAlarmOutConfig& outputs = Outputs();
    AlarmRelate rule;
    outputs.ShowRule(&rule, 1);
    ASSERT_EQ(outputs.m_wallBox.GetCount(), 2);
    const QByteArray xml = "<Root serverurl=\"\" serverur2=\"\">"
                           "<TvWall id=\"2\" title=\"Lobby wall\" pic=\"wall2.png\" pic_width=\"800\" pic_height=\"300\" order=\"5\" server=\"4\">"
                           "<VmsChannel sid=\"2\" num=\"4\" name=\"Monitor 4\" type=\"1\" pos=\"20:40\" width=\"360\" height=\"220\" order=\"1\"/>"
                           "</TvWall></Root>";
    const DWORD token = NewMemoryCopy(xml.constData(), std::size_t(xml.size()));
    workspace->OnVmsConfigData(token, xml.size());
    DeleteMemory(token);
    ASSERT_EQ(workspace->m_tvWalls.size(), 1u);
    ASSERT_EQ(outputs.m_wallBox.GetCount(), 1);
    EXPECT_EQ(outputs.m_wallBox.GetItemData(0), DWORD_PTR(5));
    EXPECT_EQ(outputs.m_nChosenWall, 0);
    // The global options are not on their TvWall page: their box stays as it was.
    EXPECT_EQ(context->m_windows.pGlobalAlarmDlg->m_wallBox.GetCount(), 0);
}
