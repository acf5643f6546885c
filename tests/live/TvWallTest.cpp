#include "live/TvWallRules.h"
#include "model/TNLProtocol.h"
#include "platform/logicapi/LogicMemory.h"
#include "tests/live/WorkspaceFixture.h"
#include "tvwall/VmsChannelButton.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using livetest::Sim;

namespace {

class TvWallWorkspace : public livetest::WorkspaceTest {
protected:
    // Rebuilds the list from a TV-wall document as 903 hands it over.
    void Feed(const QByteArray& xml)
    {
        const DWORD token = NewMemoryCopy(xml.constData(), std::size_t(xml.size()));
        workspace->OnVmsConfigData(token, xml.size());
        DeleteMemory(token);
    }
    std::vector<LogicCommand> VmsRequests() { return livetest::ReceivedOf(LogicReq::VmsTunnel); }
};

}  // namespace

TEST(TvWallRules, ScreenPositionsAreCutAtTheColon)
{
    EXPECT_EQ(ParseScreenPos(QStringLiteral("120:40")), std::make_pair(120, 40));
    EXPECT_EQ(ParseScreenPos(QStringLiteral("75")), std::make_pair(0, 75));
    EXPECT_EQ(ParseScreenPos(QStringLiteral(":9")), std::make_pair(0, 9));
}

TEST(TvWallRules, TaskWindowsAreDealtOverTheTargets)
{
    EXPECT_EQ(DealWindows(7, 3), (std::vector<int>{3, 2, 2}));
    EXPECT_EQ(DealWindows(2, 3), (std::vector<int>{1, 1, 0}));
}

TEST(TvWallRules, GridWindowsBecomeTaskWindows)
{
    std::array<bool, 36> video{};
    video[0] = video[5] = video[8] = video[9] = video[10] = true;
    using Picks = std::vector<std::pair<int, int>>;
    {
        SCOPED_TRACE("layout 1 packs the windows with video");
        std::array<bool, 36> some{};
        some[0] = some[5] = some[9] = true;
        const SendWindowsPlan p = PlanSendWindows(1, 0, false, some, 0, 0, 4, false, nullptr);
        EXPECT_EQ(p.taskWindows, 3);
        EXPECT_EQ(p.picks, (Picks{{0, 0}, {1, 5}, {2, 9}}));
        EXPECT_EQ(PlanSendWindows(1, 0, false, {}, 0, 0, 9, false, nullptr).taskWindows, 9);
    }
    {
        SCOPED_TRACE("layout 0, accede round: the selected window keeps its place in the page");
        int remembered = -1;
        const SendWindowsPlan p = PlanSendWindows(0, 1, false, video, 10, 8, 4, false, &remembered);
        EXPECT_EQ(p.taskWindows, 3);
        EXPECT_EQ(p.picks, (Picks{{2, 10}}));
        EXPECT_EQ(remembered, 10);
        // Once remembered, that window is sent whatever is selected.
        EXPECT_EQ(PlanSendWindows(0, 0, false, video, 5, 0, 4, false, &remembered).picks, (Picks{{0, 10}}));
    }
    {
        SCOPED_TRACE("layout 2 sends the page, or the enlarged window alone");
        EXPECT_EQ(PlanSendWindows(2, 2, false, video, 3, 8, 4, false, nullptr).picks,
                  (Picks{{0, 8}, {1, 9}, {2, 10}}));
        const SendWindowsPlan single = PlanSendWindows(2, 2, false, video, 5, 5, 4, true, nullptr);
        EXPECT_EQ(single.taskWindows, 1);
        EXPECT_EQ(single.picks, (Picks{{0, 5}}));
        EXPECT_EQ(PlanSendWindows(2, 2, true, video, -1, 0, 4, false, nullptr).result, 0);
    }
}

TEST_F(TvWallWorkspace, TheDemoWallsEnterWithAButtonPerScreen)
{
    ASSERT_TRUE(testsupport::PumpUntil([&] { return workspace->m_tvWalls.size() == 2; }));
    const TvWallEntry& control = workspace->m_tvWalls.at(1);
    EXPECT_STREQ(control.title, "Control room wall");
    ASSERT_EQ(control.channels.size(), 4u);
    const TvWallChannelEntry& first = control.channels.at(1);
    EXPECT_EQ(first.x, 20);
    EXPECT_EQ(first.y, 20);
    EXPECT_EQ(first.channelIndex, 0);
    // The send-to-VMS and the configuration pictures exist before the first 903: both have
    // buttons; the alarm pages' pictures are not made here, and their slots stay empty.
    ASSERT_NE(first.buttons[0], nullptr);
    ASSERT_NE(first.buttons[1], nullptr);
    EXPECT_EQ(first.buttons[2], nullptr);
    EXPECT_EQ(first.buttons[0]->GetWindowText(), QStringLiteral("Monitor 1"));
    EXPECT_EQ(first.buttons[1]->m_nWallKey, 1);
    EXPECT_EQ(first.buttons[1]->m_nChannelKey, 1);
    // A screen is found by server and output; the shared screen answers its first wall.
    EXPECT_EQ(workspace->FindVmsChannel("2", 3), 4);
    EXPECT_EQ(workspace->FindVmsChannel("4", 0), 2);
    EXPECT_EQ(workspace->FindVmsChannel("9", 0), -1);
    EXPECT_TRUE(QFileInfo(workspace->m_strVmsXmlPath).isFile());
}

TEST_F(TvWallWorkspace, RightsOrdersAndTheSavedDocumentDecideTheList)
{
    const QByteArray xml = "<Root serverurl=\"http://a\" serverur2=\"http://b\">"
                           "<TvWall id=\"1\" title=\"Foreign\" pic=\"f.png\" pic_width=\"10\" pic_height=\"10\" order=\"1\">"
                           "<VmsChannel sid=\"9\" num=\"1\" name=\"X\" type=\"1\" pos=\"0:0\" width=\"1\" height=\"1\" order=\"1\"/>"
                           "</TvWall>"
                           "<TvWall id=\"2\" title=\"Old\" pic=\"o.png\" pic_width=\"10\" pic_height=\"10\" order=\"2\">"
                           "<VmsChannel sid=\"2\" num=\"1\" name=\"A\" type=\"1\" pos=\"1:1\" width=\"1\" height=\"1\" order=\"0\"/>"
                           "</TvWall>"
                           "<TvWall id=\"3\" title=\"New\" pic=\"n.png\" pic_width=\"10\" pic_height=\"10\" order=\"2\">"
                           "<VmsChannel sid=\"2\" num=\"2\" name=\"B\" type=\"1\" pos=\"120:40\" width=\"1\" height=\"1\" order=\"0\"/>"
                           "<VmsChannel sid=\"9\" num=\"3\" name=\"C\" type=\"1\" pos=\"75\" width=\"1\" height=\"1\" order=\"0\"/>"
                           "</TvWall></Root>";
    Feed(xml);
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // A wall of a server the user may not use is dropped; of two walls or screens with one
        // order the later one stays.
        ASSERT_EQ(workspace->m_tvWalls.size(), 1u);
        const TvWallEntry& wall = workspace->m_tvWalls.at(2);
        EXPECT_STREQ(wall.title, "New");
        ASSERT_EQ(wall.channels.size(), 1u);
        EXPECT_STREQ(wall.channels.at(0).sid, "9");
        EXPECT_EQ(wall.channels.at(0).x, 0);
        EXPECT_EQ(wall.channels.at(0).y, 75);
        EXPECT_EQ(workspace->m_strVmsServerUrl2, QStringLiteral("http://b"));
    };
    check("from the received text");
    // Order 0 is a screen like any other.
    EXPECT_EQ(workspace->FindVmsChannel("9", 2), 0);
    // A failed 903 rebuilds the list from the saved document.
    workspace->m_tvWalls.clear();
    workspace->OnVmsConfigData(0, 0);
    check("from vms.xml");
    // A text longer than its length is read for its length only.
    const QByteArray cut = xml + "<Garbage";
    const DWORD token = NewMemoryCopy(cut.constData(), std::size_t(cut.size()));
    workspace->OnVmsConfigData(token, xml.size());
    DeleteMemory(token);
    check("for exactly its length");
}

TEST_F(TvWallWorkspace, SynchronisedScreensFollowTheGridAndLostOnesAreSkipped)
{
    ASSERT_TRUE(testsupport::PumpUntil([&] { return workspace->m_tvWalls.size() == 2; }));
    Open(0, "101", 0);
    Open(1, "103", 0);
    EXPECT_FALSE(workspace->IsVmsSyncActive());
    TvWallChannelEntry reachable = workspace->m_tvWalls.at(1).channels.at(1);   // server 2, output 0
    TvWallChannelEntry lost = reachable;
    std::strcpy(lost.sid, "9");
    Sim()->ClearReceivedCommands();
    workspace->SetVmsSyncState(2, -1, {lost, reachable});
    EXPECT_TRUE(workspace->IsVmsSyncActive());
    workspace->SendToVms(FALSE);
    const std::vector<LogicCommand> sent = VmsRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param1, 2);
    CTNLVMSOperate m;
    ASSERT_TRUE(m.Parse(Sim()->VmsLayout(2, 0).constData()));
    EXPECT_EQ(m.SendType, 1);
    EXPECT_EQ(m.WindowNum, workspace->m_nDivision);
    ASSERT_NE(m.windows[0]->FirstChannel(), nullptr);
    EXPECT_EQ(m.windows[0]->FirstChannel()->id, 1001u);
    EXPECT_STREQ(m.windows[0]->FirstChannel()->chlTitle, "Lobby");
    EXPECT_EQ(m.windows[0]->FirstChannel()->presetPos, 0xFFFFFFFFu);
    ASSERT_NE(m.windows[1]->FirstChannel(), nullptr);
    EXPECT_EQ(m.windows[1]->FirstChannel()->id, 103u);   // a network camera by its id
    EXPECT_STREQ(m.windows[1]->FirstChannel()->chlTitle, "Main gate");
    // The server going away leaves nothing to send to.
    Sim()->SetServerOnline("2", false);
    ASSERT_TRUE(Sim()->WaitIdle());
    Sim()->ClearReceivedCommands();
    workspace->SendToVms(FALSE);
    EXPECT_TRUE(VmsRequests().empty());
}
