// The alarm centre's video windows sent to a matrix: the task "sendtomatrix" it adds to the
// VMS sending dialog's scheme.

#include "alarm/AlarmDlg.h"
#include "core/AppContext.h"
#include "model/MonitorScheme.h"
#include "tests/support/ClientFixture.h"

#include <gtest/gtest.h>

namespace {

// The fixture owns a real centre window: SetUp creates it and shows its panels once the base has
// built the context, and TearDown destroys it while that context still exists.
class CentreMatrixTest : public testsupport::ClientTest {
protected:
    CentreMatrixTest() : ClientTest({.clock = true, .language = "English", .skin = true, .context = true}) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(m_centre.CreateCentre(nullptr));
        m_centre.ShowPanels();
    }
    void TearDown() override
    {
        m_centre.DestroyWindow();
        ClientTest::TearDown();
    }
    COrganizationStore* Store() { return GetAppContext()->OrganizationStore(); }
    CAlarmDlg m_centre;
};

TEST_F(CentreMatrixTest, ShowWndWithoutVideoAddsAnEmptyTaskAndTakesNothing)
{
    // The single-video flag decides the size of the task: 1 makes it one window, 0 makes it four,
    // and the windows are added even though none carries a channel.
    for (int single : {0, 1}) {
        SCOPED_TRACE(single);
        m_centre.m_bSingleVideo = single;
        XMLMonitorScheme scheme;
        EXPECT_EQ(m_centre.SendToMatrix(&scheme, 1, Store(), 0), 0);
        XMLTask* task = scheme.FindTask("sendtomatrix");
        ASSERT_NE(task, nullptr);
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
    // A null store ends the call with 0 before a task is added, unlike windows without video,
    // which still leave an empty "sendtomatrix" behind.
    EXPECT_EQ(m_centre.SendToMatrix(&scheme, 1, nullptr, 0), 0);
    EXPECT_EQ(scheme.FindTask("sendtomatrix"), nullptr);
}

}  // namespace
