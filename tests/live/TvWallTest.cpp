/*
 * Checks how the TV-wall list is built from a 903 document and how the grid's windows are turned
 * into what a wall is sent. The rule tests call the planning functions with literal values and
 * need no fixture. The workspace tests wait for walls or feed a document, read the entries in
 * m_tvWalls, and compare the commands and layouts that reached the simulator. The simulator keeps
 * adding to its list of received commands, so a test that counts requests clears that list right
 * before the step it is about.
 */
#include "core/BottomToolDlg.h"
#include "live/TvWallRules.h"
#include "model/FLNodes.h"
#include "model/MonitorScheme.h"
#include "model/OrganizationStore.h"
#include "model/TNLProtocol.h"
#include "platform/logicapi/LogicMemory.h"
#include "tests/live/WorkspaceFixture.h"
#include "tvwall/VmsChannelButton.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using livetest::Sim;

namespace {

// Adds both ends of a TV-wall exchange to the shared fixture: Feed hands a document in,
// VmsRequests gives the tunnel commands that came out.
class TvWallWorkspace : public livetest::WorkspaceTest {
protected:
    // Rebuilds the list from a TV-wall document as 903 hands it over.
    void Feed(const QByteArray& xml)
    {
        // The handler gets a token for a memory copy plus the length beside it. The copy is
        // released as soon as the handler returns, so whatever the list keeps must be its own.
        const DWORD token = NewMemoryCopy(xml.constData(), std::size_t(xml.size()));
        workspace->OnVmsConfigData(token, xml.size());
        DeleteMemory(token);
    }
    std::vector<LogicCommand> VmsRequests() { return livetest::ReceivedOf(LogicReq::VmsTunnel); }
};

}  // namespace

// The part before the colon is x, the part after it y. Without a colon the whole text is y and x
// is 0; an empty part before the colon also gives 0.
TEST(TvWallRules, ScreenPositionsAreCutAtTheColon)
{
    EXPECT_EQ(ParseScreenPos(QStringLiteral("120:40")), std::make_pair(120, 40));
    EXPECT_EQ(ParseScreenPos(QStringLiteral("75")), std::make_pair(0, 75));
    EXPECT_EQ(ParseScreenPos(QStringLiteral(":9")), std::make_pair(0, 9));
}

// Every target gets the whole quotient and the first ones take one more until the remainder is
// used up: 7 over 3 is 2 each with 1 left, so 3, 2, 2. With fewer windows than targets the last
// ones get 0.
TEST(TvWallRules, TaskWindowsAreDealtOverTheTargets)
{
    EXPECT_EQ(DealWindows(7, 3), (std::vector<int>{3, 2, 2}));
    EXPECT_EQ(DealWindows(2, 3), (std::vector<int>{1, 1, 0}));
}

// A pick pairs a task window with the grid window that fills it. The first two arguments are the
// layout and the kind of send (0 replace, 1 accede, 2 synchro). After the video and held flags
// come the selected window, the first window of the page and the page size.
TEST(TvWallRules, GridWindowsBecomeTaskWindows)
{
    std::array<bool, 36> video{};
    // On the page of four that starts at window 8 this leaves 8, 9 and 10 playing and 11 empty.
    video[0] = video[5] = video[8] = video[9] = video[10] = true;
    using Picks = std::vector<std::pair<int, int>>;
    {
        SCOPED_TRACE("layout 1 packs the windows with video");
        std::array<bool, 36> some{};
        some[0] = some[5] = some[9] = true;
        const SendWindowsPlan p = PlanSendWindows(1, 0, false, some, 0, 0, 4, false, nullptr);
        EXPECT_EQ(p.taskWindows, 3);
        // Gaps are closed: the playing windows 0, 5 and 9 become task windows 0, 1 and 2.
        EXPECT_EQ(p.picks, (Picks{{0, 0}, {1, 5}, {2, 9}}));
        // With no video at all the count falls back to the page size, here 9, instead of a task
        // without windows.
        EXPECT_EQ(PlanSendWindows(1, 0, false, {}, 0, 0, 9, false, nullptr).taskWindows, 9);
    }
    {
        SCOPED_TRACE("layout 0, accede round: the selected window keeps its place in the page");
        int remembered = -1;
        // Window 10 lies 10 - 8 = 2 places into the page, so it becomes task window 2 and the task
        // needs three windows to hold it.
        const SendWindowsPlan p = PlanSendWindows(0, 1, false, video, 10, 8, 4, false, &remembered);
        EXPECT_EQ(p.taskWindows, 3);
        EXPECT_EQ(p.picks, (Picks{{2, 10}}));
        // The plan writes its choice through the pointer, where -1 stood for none yet. The next
        // call selects window 5 and still sends 10, this time as task window 0.
        EXPECT_EQ(remembered, 10);
        // Once remembered, that window is sent whatever is selected.
        EXPECT_EQ(PlanSendWindows(0, 0, false, video, 5, 0, 4, false, &remembered).picks, (Picks{{0, 10}}));
    }
    {
        SCOPED_TRACE("layout 2 sends the page, or the enlarged window alone");
        // The page covers 8 to 11. Window 11 has no video and is left out; the others keep their
        // distance from 8 as task window.
        EXPECT_EQ(PlanSendWindows(2, 2, false, video, 3, 8, 4, false, nullptr).picks,
                  (Picks{{0, 8}, {1, 9}, {2, 10}}));
        const SendWindowsPlan single = PlanSendWindows(2, 2, false, video, 5, 5, 4, true, nullptr);
        EXPECT_EQ(single.taskWindows, 1);
        EXPECT_EQ(single.picks, (Picks{{0, 5}}));
        EXPECT_EQ(PlanSendWindows(2, 2, true, video, -1, 0, 4, false, nullptr).result, 0);
    }
    {
        SCOPED_TRACE("windows a running task holds are filled from the task, unless the wall follows the grid");
        std::array<bool, 36> held{};
        // Window 5 and window 9 also have video, so the packed case below differs from an ordinary
        // one only in where the channels come from.
        held[5] = held[9] = true;
        // Layout 1 still counts only windows with video.
        const SendWindowsPlan packed = PlanSendWindows(1, 0, false, video, held, 0, 0, 4, false, nullptr);
        // fromRunningTask names task windows, not grid windows: the held windows 5 and 9 are
        // second and fourth among the playing ones, hence 1 and 3.
        EXPECT_EQ(packed.picks, (Picks{{0, 0}, {1, 5}, {2, 8}, {3, 9}, {4, 10}}));
        EXPECT_EQ(packed.fromRunningTask, (std::set<int>{1, 3}));
        // Layouts 0 and 2 take a held window without a stream of its own.
        std::array<bool, 36> none{};
        // Nothing plays, yet window 9 is picked at place 9 - 8 = 1 because it is held. Window 5 is
        // held too but lies outside this page.
        const SendWindowsPlan page = PlanSendWindows(2, 1, false, none, held, 0, 8, 4, false, nullptr);
        EXPECT_EQ(page.picks, (Picks{{1, 9}}));
        EXPECT_EQ(page.fromRunningTask, (std::set<int>{1}));
        // Kind 2 follows the grid, so a hold counts for nothing: without a stream the window is
        // not picked, and with one it is not filled from the task.
        EXPECT_TRUE(PlanSendWindows(2, 2, false, none, held, 0, 8, 4, false, nullptr).picks.empty());
        EXPECT_TRUE(PlanSendWindows(1, 2, false, video, held, 0, 0, 4, false, nullptr).fromRunningTask.empty());
    }
}

TEST_F(TvWallWorkspace, TheDemoWallsEnterWithAButtonPerScreen)
{
    // The list fills while messages are pumped. Both walls must be there before at() is used,
    // since it throws for a missing key.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return workspace->m_tvWalls.size() == 2; }));
    // Walls, and the screens in them, are keyed by their order attribute and not by id or
    // position; the next test shows this with keys 2 and 0.
    const TvWallEntry& control = workspace->m_tvWalls.at(1);
    EXPECT_STREQ(control.title, "Control room wall");
    ASSERT_EQ(control.channels.size(), 4u);
    const TvWallChannelEntry& first = control.channels.at(1);
    EXPECT_EQ(first.x, 20);
    EXPECT_EQ(first.y, 20);
    EXPECT_EQ(first.channelIndex, 0);
    // Every picture exists before the first 903 (the tool bar makes the global options and
    // the linkage editor's outputs page hidden): each has buttons.
    for (CVmsChannelButton* button : first.buttons)
        ASSERT_NE(button, nullptr);
    EXPECT_EQ(first.buttons[0]->GetWindowText(), QStringLiteral("Monitor 1"));
    EXPECT_EQ(first.buttons[1]->m_nWallKey, 1);
    EXPECT_EQ(first.buttons[1]->m_nChannelKey, 1);
    // A screen is found by server and output; the shared screen answers its first wall.
    EXPECT_EQ(workspace->FindVmsChannel("2", 3), 4);
    EXPECT_EQ(workspace->FindVmsChannel("4", 0), 2);
    // No match has to be -1, because 0 is a valid screen key.
    EXPECT_EQ(workspace->FindVmsChannel("9", 0), -1);
    EXPECT_TRUE(QFileInfo(workspace->m_strVmsXmlPath).isFile());
}

TEST_F(TvWallWorkspace, RightsOrdersAndTheSavedDocumentDecideTheList)
{
    // The second address is read from an attribute spelt serverur2, so the spelling here must stay
    // as it is for m_strVmsServerUrl2 to be filled.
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
    // The same document arrives by three routes and must give the same list each time. A failing
    // ASSERT in here leaves only the lambda, so the test goes on to the next route.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // A wall of a server the user may not use is dropped; of two walls or screens with one
        // order the later one stays.
        ASSERT_EQ(workspace->m_tvWalls.size(), 1u);
        // Old and New both have order 2, so key 2 holds New. Inside it B and C both have order 0,
        // so key 0 holds C, which is on server 9.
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
    workspace->ClearTvWallList();
    // The list has to be empty here, or the check after the reload could pass on entries left from
    // the first feed.
    ASSERT_TRUE(workspace->m_tvWalls.empty());
    // Token 0 with length 0 stands for the failed 903. What is read back was saved when Feed ran
    // above.
    workspace->OnVmsConfigData(0, 0);
    check("from vms.xml");
    // A text longer than its length is read for its length only.
    const QByteArray cut = xml + "<Garbage";
    const DWORD token = NewMemoryCopy(cut.constData(), std::size_t(cut.size()));
    // The copy ends in an unfinished tag, but the length passed is that of the intact document.
    // Reading up to the end of the copy would run into the tail.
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
    // The two screens differ in the server id alone, so a skipped screen can be put down to its
    // server and nothing else.
    TvWallChannelEntry lost = reachable;
    std::strcpy(lost.sid, "9");
    Sim()->ClearReceivedCommands();
    // The lost screen comes first on purpose: a send that gave up at the first unknown server
    // would never get to the reachable one.
    workspace->SetVmsSyncState(2, -1, {lost, reachable});
    EXPECT_TRUE(workspace->IsVmsSyncActive());
    workspace->SendToVms(FALSE);
    const std::vector<LogicCommand> sent = VmsRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param1, 2);
    CTNLVMSOperate m;
    // The layout held for server 2, output 0 is parsed back into a message, so the test reads what
    // the receiving side got and not what the workspace meant to send.
    ASSERT_TRUE(m.Parse(Sim()->VmsLayout(2, 0).constData()));
    EXPECT_EQ(m.SendType, 1);
    EXPECT_EQ(m.WindowNum, workspace->m_nDivision);
    ASSERT_NE(m.windows[0]->FirstChannel(), nullptr);
    // A recorder's channel travels under its camera id: channel 0 of device 101 is 1001.
    EXPECT_EQ(m.windows[0]->FirstChannel()->id, 1001u);
    EXPECT_STREQ(m.windows[0]->FirstChannel()->chlTitle, "Lobby");
    EXPECT_EQ(m.windows[0]->FirstChannel()->presetPos, 0xFFFFFFFFu);
    ASSERT_NE(m.windows[1]->FirstChannel(), nullptr);
    EXPECT_EQ(m.windows[1]->FirstChannel()->id, 103u);   // a network camera by its id
    EXPECT_STREQ(m.windows[1]->FirstChannel()->chlTitle, "Main gate");
    // The server going away leaves nothing to send to.
    Sim()->SetServerOnline("2", false);
    // The workspace must have learnt of the lost server before the list is cleared and the next
    // send is made.
    ASSERT_TRUE(Sim()->WaitIdle());
    Sim()->ClearReceivedCommands();
    workspace->SendToVms(FALSE);
    EXPECT_TRUE(VmsRequests().empty());
}

TEST_F(TvWallWorkspace, WindowsOfTheRunningTaskSendTheTasksOwnChannels)
{
    // A running task whose window 1 tours Reception, the gate camera, an unknown channel and a
    // channel the user may no longer watch.
    XMLTask* tour = app.m_schemeStore.PlanScheme().AddTask("Tour", 2);
    ASSERT_NE(tour, nullptr);
    tour->SetWindowCount(2);
    // Of these arguments 15 and 3 come back below as timeSpan and presetPos.
    tour->GetWindow(1)->AddChannel(1002, 0, 15, 3, 3);
    tour->GetWindow(1)->AddChannel(103, 0, 10, 0xFFFFFFFFu, 2);
    tour->GetWindow(1)->AddChannel(9999, 0, 10, 0, 3);
    tour->GetWindow(1)->AddChannel(1003, 0, 10, 0, 3);
    CFLDevice* recorder = context->OrganizationStore()->FindDeviceById("101");
    ASSERT_NE(recorder, nullptr);
    // Camera 1001 is channel 0 of the recorder and 1002 channel 1, so clearing byte 2 takes away
    // the right to 1003.
    recorder->m_rights.SetNumberByte(0, 2, 0);
    // The running task is known by its name alone. Clearing this string further down is enough to
    // make the same hold count for nothing.
    workspace->m_pBottomToolDlg->m_strRunningTask = QStringLiteral("Tour");
    workspace->SetDivision(4);
    Open(0, "101", 0);
    Reserve(1);
    // The held window keeps the task window it plays when it changes places.
    Grid().SwapWindows(1, 2);
    // After the swap the held window sits at place 2 but still answers task window 1. The live
    // window answers -1, as it holds none.
    EXPECT_EQ(Grid().Dispid49(long(Window(2))), 1);
    EXPECT_EQ(Grid().Dispid49(long(Window(0))), -1);

    // Each call fills a new scheme, so no case sees the windows of another. The lambda returns a
    // value, which rules out ASSERT inside it.
    auto gather = [&](int sendKind) {
        auto scheme = std::make_unique<XMLMonitorScheme>();
        int start = -1;
        EXPECT_EQ(workspace->SendWindowsToMatrix(scheme.get(), context->OrganizationStore(), 2, &start, sendKind, FALSE), 1);
        return scheme;
    };
    {
        SCOPED_TRACE("Replace");
        auto scheme = gather(0);
        XMLTask* task = scheme->FirstTask();
        ASSERT_NE(task, nullptr);
        // The empty window 1 keeps its place as a task window without channels; dropping it would
        // move the held window from 2 to 1.
        ASSERT_EQ(task->windows, 4);
        ASSERT_EQ(task->GetWindow(0)->GetChannelCount(), 1);
        EXPECT_EQ(task->GetWindow(0)->GetChannelAt(0)->id, 1001u);   // the live window
        EXPECT_EQ(task->GetWindow(1)->GetChannelCount(), 0);
        XMLProtocalWindow* held = task->GetWindow(2);
        // Two of the tour's four channels go out: 9999 is unknown and the right to 1003 is gone.
        ASSERT_EQ(held->GetChannelCount(), 2);
        const XMLChannel* reception = held->GetChannelAt(0);
        EXPECT_EQ(reception->id, 1002u);
        EXPECT_EQ(reception->timeSpan, 15u);
        EXPECT_EQ(reception->presetPos, 3u);
        // The tour's entry for 1002 named no device. Device id, channel number and vendor are
        // filled in from the recorder the camera belongs to.
        EXPECT_STREQ(reception->deviceId, "101");
        EXPECT_EQ(reception->no, 1);
        EXPECT_EQ(reception->devType, 2);   // the recorder's vendor
        const XMLChannel* gate = held->GetChannelAt(1);
        EXPECT_EQ(gate->id, 103u);
        EXPECT_STREQ(gate->deviceId, "103");
        EXPECT_EQ(gate->no, 0);
    }
    {
        SCOPED_TRACE("Synchro sends the grid as it is");
        auto scheme = gather(2);
        EXPECT_EQ(scheme->FirstTask()->GetWindow(2)->GetChannelCount(), 0);
    }
    {
        SCOPED_TRACE("no task running");
        workspace->m_pBottomToolDlg->m_strRunningTask.clear();
        auto scheme = gather(0);
        EXPECT_EQ(scheme->FirstTask()->GetWindow(2)->GetChannelCount(), 0);
    }
    {
        SCOPED_TRACE("saved as a task, the held window keeps the task window it plays");
        // The block before cleared the name, so it has to be set again for the hold to count.
        workspace->m_pBottomToolDlg->m_strRunningTask = QStringLiteral("Tour");
        app.m_schemeStore.m_nPlanLoaded = 1;   // the document above is the user's, not reloaded
        workspace->OnSaveToTask();
        CSaveToTaskDlg* namer = workspace->m_saveToTaskDlg.get();
        ASSERT_NE(namer, nullptr);
        testsupport::TypeIntoDlgItem(namer, 1506, QStringLiteral("Held"));
        ASSERT_TRUE(testsupport::PressDlgButton(namer, 1505));
        XMLTask* saved = app.m_schemeStore.PlanScheme().FindTask("Held");
        ASSERT_NE(saved, nullptr);
        // Saving keeps the tour's channels unfiltered, so 9999 and 1003 are in the saved task
        // although a send leaves them out.
        ASSERT_EQ(saved->GetWindow(2)->GetChannelCount(), 4) << "all of the tour's window 1";
        EXPECT_EQ(saved->GetWindow(2)->GetChannelAt(0)->id, 1002u);
        EXPECT_EQ(saved->GetWindow(1)->GetChannelCount(), 0);
    }
}
