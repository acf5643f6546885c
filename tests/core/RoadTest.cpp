/*
 * Runs one client context through login, organisation load and the opening of a video stream, with
 * a simulated platform answering. Commands go in through the context, and results are read back
 * from global flags, the organisation store, the trace log and the context's window channels. The
 * answers arrive while messages are pumped, so each stage waits with PumpUntil before the next
 * begins.
 */
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "tests/core/DispatchDoubles.h"
#include "tests/support/ClientFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Matches a whole trace line exactly; a line that merely contains the text does not count.
bool Traced(const std::string& line)
{
    const auto& log = TraceLog();
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The whole road against the simulated platform: the login's organisation load reaches the
// dispatcher, and an operator's open goes through the scheduler to the module and back.
TEST(NotificationRoad, LoginLoadsTheOrganisationAndAnOpenComesBack)
{
    testsupport::ClientFixture client({.simulated = true, .context = true});
    CAppContext* context = client.context();
    ASSERT_NE(client.sim(), nullptr);
    TManageDlg manage;
    context->m_windows.pManageDlg = &manage;

    const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                 QStringLiteral("admin123"));
    context->SendLogicCommand(&login);
    ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() == 1; }));
    EXPECT_EQ(g_bOrganizationLoaded.load(), 1);
    EXPECT_NE(context->OrganizationStore()->FindDeviceById("101"), nullptr);
    EXPECT_TRUE(Traced("CManageDlg::LoadSavedLayout()"));

    CWnd video;
    ASSERT_TRUE(video.Create(QString(), QString(), WS_POPUP, CRect(0, 0, 64, 48), nullptr, 0));
    // Empties the log so that the wait below can only be met by a line traced after this point,
    // not by one left from the login.
    TraceLog().clear();
    QueueSwitchRecord(context, MakeSwitchRecord(1, 1, 1, video.GetSafeHwnd(), "101", 1));
    ASSERT_TRUE(testsupport::PumpUntil([] { return Traced("CManageDlg::OnRealPlayNotify(rec201,201)"); }));
    std::vector<tagWindowChannelInfo> streams;
    ASSERT_EQ(context->GetWindowChannels(streams, video.GetSafeHwnd()), 0);
    EXPECT_STREQ(streams[0].szDeviceId, "101");
    EXPECT_EQ(streams[0].nLevel, 1);
}

}  // namespace
