// An alarm's linkage beyond the centre in the whole program on the fake clock: the lobby's
// scheduled motion alarm, whose demo rule names the CDS server 3, a speech target and screen 0
// of VMS server 2, reaches all three; confirming it sends the confirmation to the CDS server
// and takes both cameras off the screen.

#include "tests/app/AlarmAppFixture.h"

#include "alarm/AlarmDlg.h"
#include "model/TNLProtocol.h"
#include "platform/logic/SimLogicMdl.h"
#include "tvwall/SendCDSDlg.h"

namespace apptest {
namespace {

class AlarmLinkageTargetsEndToEnd : public AlarmAppFixture {};

TEST_F(AlarmLinkageTargetsEndToEnd, TheLobbyAlarmReachesItsServersAndScreenUntilItIsConfirmed)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    m_clock.Advance(30000 - 5);  // the lobby's motion alarm comes at 08:00:30
    CAlarmDlg* centre = Centre();
    ASSERT_TRUE(PumpWithClock([&] { return centre->m_state.m_Linkages.size() == 1; }, 1));
    CSimLogicMdl* sim = Sim();
    ASSERT_TRUE(PumpWithClock(
        [&] {
            return sim->CdsReports(3).size() == 1 && sim->AlarmTexts().size() == 1 &&
                   sim->VmsScreen(2, 0).Shown().size() == 2;
        },
        1));

    CTNLAlarm report;
    ASSERT_TRUE(report.Parse(sim->CdsReports(3)[0].constData()));
    EXPECT_STREQ(report.ReportUserName, "admin");
    EXPECT_STREQ(report.DeviceID, "101");
    EXPECT_STREQ(report.DeviceName, "HQ recorder");
    EXPECT_STREQ(report.ChannelName, "Lobby");
    EXPECT_STREQ(report.OrganiseName, "Headquarters");
    EXPECT_EQ(report.AlarmType, 3);
    ASSERT_EQ(report.VideoChannelNum, 2);
    EXPECT_STREQ(report.LinkChannels[0].DeviceID, "102");
    EXPECT_STREQ(report.LinkChannels[1].DeviceID, "204");

    const SimAlarmText spoken = sim->AlarmTexts()[0];
    EXPECT_EQ(spoken.kind, 1);
    EXPECT_EQ(spoken.address, "192.168.1.9");
    EXPECT_EQ(spoken.port, 9100);
    // The words as the English table has them ("Minute" is "Min").
    EXPECT_EQ(spoken.text.toStdString(),
              "2024Year1Month15Day8Hour0Min30SecondDeviceHQ recorderBe long ChannelLobbyGo Down Motion Detect");

    // Both domes on the screen, each in the window its number names.
    const SimVmsScreen screen = sim->VmsScreen(2, 0);
    EXPECT_EQ(screen.Shown(), (std::vector<QByteArray>{"102/0", "204/0"}));
    ASSERT_EQ(centre->m_state.m_Alarms.size(), 1u);
    const tagAlarmInfo& alarm = centre->m_state.m_Alarms.begin()->second;
    EXPECT_EQ(alarm.vmsServers, std::vector<int>{3});
    ASSERT_EQ(alarm.vmsWindows.size(), 1u);
    EXPECT_EQ(alarm.vmsWindows[0], (VmsLinkageRecord{1, 2, 0, kVmsRuleTarget}));

    // By hand: the selected alarm goes to the server checked in the CDS picker, which becomes
    // its list.
    ASSERT_EQ(centre->m_AlarmList.GetItemCount(), 1);
    centre->m_AlarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    centre->m_pSendCdsDlg = std::make_unique<CSendCDSDlg>();
    ASSERT_TRUE(centre->m_pSendCdsDlg->CreatePicker(centre));
    centre->m_pSendCdsDlg->BuildServerButtons();
    ASSERT_EQ(centre->m_pSendCdsDlg->m_serverButtons.count(3), 1u);
    centre->m_pSendCdsDlg->m_serverButtons[3]->SetCheck(BST_CHECKED);
    ASSERT_TRUE(testsupport::PressDlgButton(centre->m_pSendCdsDlg.get(), IDC_CDS_SEND));
    ASSERT_TRUE(PumpWithClock([&] { return sim->CdsReports(3).size() == 2; }, 1));
    EXPECT_EQ(alarm.vmsServers, std::vector<int>{3});
    EXPECT_FALSE(centre->m_pSendCdsDlg->IsWindowVisible());

    centre->SendMessage(WM_COMMAND, ID_ALARM_OK, 0);
    ASSERT_TRUE(PumpWithClock(
        [&] { return sim->CdsConfirmations(3).size() == 1 && sim->VmsScreen(2, 0).Shown().empty(); }, 1))
        << "the confirmation reaches the CDS server and the screen is cleared";
    CTNLAlarmVerify verify;
    ASSERT_TRUE(verify.Parse(sim->CdsConfirmations(3)[0].constData()));
    EXPECT_STREQ(verify.DeviceID, "101");
    EXPECT_STREQ(verify.ChannelID, "1001");
    EXPECT_EQ(verify.AlarmType, 3);
    EXPECT_EQ(verify.AlarmTime, report.AlarmTime);
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
