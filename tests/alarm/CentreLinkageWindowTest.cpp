// The alarm centre's linkage windows as a window: sent to a matrix (the task "sendtomatrix"
// of the VMS sending dialog's scheme) and their stream results.

#include "alarm/AlarmDlg.h"
#include "core/AppContext.h"
#include "model/MonitorScheme.h"
#include "users/ResultNotice.h"
#include "tests/support/ClientFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Drives a real alarm centre window, created before each test and destroyed after it, through its
// linkage side. The tests fill the centre's m_Linkages by hand or leave it empty, then call the
// handler that a menu, stream result or engine notification would reach. They check what comes
// out: a matrix scheme, a notice on a video window, or the m_bLinkageShown flag and the visible
// controls. Because the linkages and the flag are shared state of the one window, a test that adds
// entries also clears them.
class CentreLinkageWindowTest : public testsupport::ClientTest {
protected:
    CentreLinkageWindowTest() : ClientTest({.clock = true, .language = "English", .skin = true, .context = true}) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs against a window
        // that was not created.
        ASSERT_TRUE(m_centre.CreateCentre(nullptr));
        m_centre.ShowPanels();
    }
    void TearDown() override
    {
        // The window goes first, the reverse of SetUp, while the context and skin from the base
        // fixture are still in place.
        m_centre.DestroyWindow();
        ClientTest::TearDown();
    }
    COrganizationStore* Store() { return GetAppContext()->OrganizationStore(); }
    CAlarmDlg m_centre;
};

TEST_F(CentreLinkageWindowTest, ShowWndWithoutVideoAddsAnEmptyTaskAndTakesNothing)
{
    for (int single : {0, 1}) {
        SCOPED_TRACE(single);
        m_centre.m_bSingleVideo = single;
        // A fresh scheme for each pass, so the task found below can only come from this call.
        XMLMonitorScheme scheme;
        EXPECT_EQ(m_centre.SendToMatrix(&scheme, 1, Store(), 0), 0);
        XMLTask* task = scheme.FindTask("sendtomatrix");
        ASSERT_NE(task, nullptr);
        // The task is sized by the view mode, one window or four, even though a return of 0 says
        // that no channel was taken.
        EXPECT_EQ(task->windows, single ? 1 : 4);
        for (int i = 0; i < task->windows; ++i)
            EXPECT_EQ(task->GetWindow(i)->GetChannelCount(), 0);
    }
    // The other choices take nothing from windows without video either.
    for (int choice : {0, 2}) {
        XMLMonitorScheme scheme;
        EXPECT_EQ(m_centre.SendToMatrix(&scheme, choice, Store(), 1), 0) << choice;
    }
    XMLMonitorScheme scheme;
    // Without a store the call stops before it adds a task; with a store and no video it leaves an
    // empty one.
    EXPECT_EQ(m_centre.SendToMatrix(&scheme, 1, nullptr, 0), 0);
    EXPECT_EQ(scheme.FindTask("sendtomatrix"), nullptr);
}

TEST_F(CentreLinkageWindowTest, OnlyAFailedOpenOfALinkageVideoIsReportedOnItsWindow)
{
    std::vector<ResolvedNotice> shown;
    // The sink holds a reference to the local list, so the previous sink has to be back before the
    // list goes out of scope.
    const ResultNoticeSink previous = SetResultNoticeSink([&](const ResolvedNotice& n) { shown.push_back(n); });
    LogicNotify result {};
    result.code = 201;
    // The window handle travels as a number in value2 and comes back as the streamKey of the
    // notice, which ties the message to its video window.
    result.value2 = m_centre.VideoControl().GetWindowHwnd(1);
    m_centre.OnLinkageVideoResult(&result);
    EXPECT_TRUE(shown.empty()) << "code 0 only refreshes the menu";
    result.param1 = 3;
    m_centre.OnLinkageVideoResult(&result);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].streamKey, HWND(m_centre.VideoControl().GetWindowHwnd(1)));
    EXPECT_FALSE(shown[0].text.isEmpty());
    SetResultNoticeSink(previous);
}

TEST_F(CentreLinkageWindowTest, TheEndOfAnAlarmsRecordsEndsItsLinkageWhateverItsCategory)
{
    // 1551 carries the engine's category: 2 cover, 4 external (also of a host zone), 5 disconnection.
    const struct {
        int category, deviceClass;
    } cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {5, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.category << "/" << k.deviceClass);
        LinkageEntry entry;
        std::strncpy(entry.deviceId, "dev", sizeof entry.deviceId - 1);
        entry.channel = 2;
        entry.category = k.category;
        entry.deviceClass = k.deviceClass;
        std::strncpy(entry.timeText, "2024-01-15 08:00:30", sizeof entry.timeText - 1);
        m_centre.m_state.m_Linkages.push_back(entry);
        // Raised by hand, so that the fall to 0 below proves that ending the last linkage closes
        // the view.
        m_centre.m_Linkage.m_bLinkageShown = 1;

        LogicNotify ended {};
        ended.code = 1551;
        ended.param1 = k.category;
        ended.param2 = 2;
        ended.payload = DWORD(k.deviceClass);
        ended.value1 = 2;
        // The notification starts zeroed, so copying at most size - 1 characters leaves the
        // terminating zero in place.
        std::strncpy(ended.deviceId, "dev", sizeof ended.deviceId - 1);
        std::strncpy(ended.text2, entry.timeText, sizeof ended.text2 - 1);
        m_centre.OnAlarmEnded(&ended, 1);
        EXPECT_TRUE(m_centre.m_state.m_Linkages.empty());
        EXPECT_EQ(m_centre.m_Linkage.m_bLinkageShown, 0) << "no linkage left: the linkage closes";
        // A failed expectation does not stop the loop; clearing here keeps a leftover entry out of
        // the next case.
        m_centre.m_state.m_Linkages.clear();
    }
}

TEST_F(CentreLinkageWindowTest, TheTitlesViewSwitchTradesTheLinkageVideosForTheDevicePanel)
{
    // Reads the control's own style bit, since IsWindowVisible would also depend on its parents
    // being shown. A missing control counts as hidden.
    auto visible = [&](UINT id) {
        CWnd* wnd = m_centre.GetDlgItem(id);
        return wnd && (wnd->GetStyle() & WS_VISIBLE) != 0;
    };
    EXPECT_FALSE(visible(ID_ALARM_SHOW_LINKAGE_VIDEO)) << "no linkage: no switch";
    EXPECT_FALSE(visible(ID_ALARM_HIDE_LINKAGE_VIDEO));
    LinkageEntry entry;
    std::strncpy(entry.deviceId, "dev", sizeof entry.deviceId - 1);
    m_centre.m_state.m_Linkages.push_back(entry);
    m_centre.OnShowLinkageVideo(true);
    EXPECT_TRUE(visible(ID_ALARM_HIDE_LINKAGE_VIDEO));
    EXPECT_FALSE(visible(ID_ALARM_SHOW_LINKAGE_VIDEO));
    EXPECT_TRUE(m_centre.VideoControl().GetStyle() & WS_VISIBLE);
    // SendMessage returns after the command has been handled, so the results can be checked at
    // once.
    m_centre.SendMessage(WM_COMMAND, ID_ALARM_HIDE_LINKAGE_VIDEO, 0);
    EXPECT_EQ(m_centre.m_Linkage.m_bLinkageShown, 0);
    // Hiding the videos does not drop the linkage entry, so the switch now offers to show them
    // again.
    EXPECT_TRUE(visible(ID_ALARM_SHOW_LINKAGE_VIDEO));
    EXPECT_FALSE(visible(ID_ALARM_HIDE_LINKAGE_VIDEO));
    EXPECT_FALSE(m_centre.VideoControl().GetStyle() & WS_VISIBLE);
    m_centre.m_state.m_Linkages.clear();
}

}  // namespace
