// The workspace against the simulated platform: its creation and frame, the side panels, the
// grid operations, the window streams and the real-play answers.

#include "alarm/AlarmDlg.h"
#include "core/BottomToolDlg.h"
#include "live/DevStateShowDlg.h"
#include "live/RightToolDlg.h"
#include "model/OrganizationStore.h"
#include "tests/live/WorkspaceFixture.h"
#include "tests/support/Screenshot.h"
#include "tree/DeviceTreeDlg.h"
#include "tree/SelFavFolderDlg.h"
#include "users/ResultNotice.h"

#include <QFileInfo>

#include <cstring>

namespace livetest {
namespace {

// Counts the side-panel layouts.
class TManageDlg : public CManageDlg {
public:
    using CManageDlg::CManageDlg;
    // Hands on to the base after counting, so the panels are really placed and the count does not
    // alter what the test sees.
    void LayoutPanels() override
    {
        ++layouts;
        CManageDlg::LayoutPanels();
    }
    int layouts = 0;
};

class Workspace : public WorkspaceTest {
protected:
    // SendMessage returns after the command has been handled, so a test can check the result on
    // the next line without pumping.
    void Command(UINT id) { workspace->SendMessage(WM_COMMAND, id, 0); }
    // Unlike the fixture's ReceivedOf, this does not wait for the platform. It can therefore be
    // polled inside PumpUntil; a caller that needs the full list has to wait first.
    std::vector<LogicCommand> Received(UINT code)
    {
        std::vector<LogicCommand> out;
        for (const LogicCommand& c : Sim()->ReceivedCommands())
            if (c.code == code)
                out.push_back(c);
        return out;
    }
    // Builds a platform answer by hand, for states the simulated platform is not asked to produce.
    // The window handle travels in value2 and the result or stream state in param1, the channel in
    // param2.
    LogicNotify Notice(UINT code, int result, HWND window, const char* device, int channel)
    {
        LogicNotify n = MakeLogicCommand(code);
        n.param1 = result;
        n.param2 = channel;
        n.value2 = INT64(window);
        std::strcpy(n.deviceId, device);
        return n;
    }
};

TEST_F(Workspace, RegistersItselfAndBuildsItsFrame)
{
    EXPECT_EQ(context->m_windows.pManageDlg, workspace.get());
    // The 31 skinned buttons exist with their ids and skin.
    const int ids[] = {4993, 4994, 4981, 4982, 4983, 4988, 4989, 4990, 4991, 4992, 5273, 5274, 5275, 5276, 5277, 5278,
                       4995, 4996, 4997, 4998, 4999, 5000, 5001, 5002, 5003, 5004, 5005, 5006, 5007, 4971, 4984};
    for (int id : ids) {
        CxSkinButton* button = workspace->FrameButton(id);
        ASSERT_NE(button, nullptr) << id;
        // The dialog's own lookup by id has to give the same object that FrameButton returns, not
        // a second wrapper for the same control.
        EXPECT_EQ(workspace->GetDlgItem(id), button) << id;
        // A face other than None for state 0 means the button found a skin picture. SetUp loads
        // the skin before it creates the workspace, which this check depends on.
        EXPECT_NE(button->CurrentFace(0), CxSkinButton::Face::None) << id;
    }
    EXPECT_FALSE(workspace->FrameButton(IDC_PAGE_TV_WALL)->IsWindowEnabled());
    EXPECT_EQ(workspace->FrameButton(IDC_TAB_CHANNEL_LIST)->GetButtonText(), QStringLiteral("ChannelList"));
    EXPECT_EQ(workspace->FrameButton(5003)->GetToolTipText(), QStringLiteral("SixteenScreen"));
    EXPECT_TRUE(workspace->FrameButton(IDC_ONE_SCREEN + 1)->m_bPressedLook) << "the start division is marked";
    CRect rc;
    workspace->FrameButton(IDC_FRAME_QUIT)->GetWindowRect(&rc);
    // GetWindowRect gives screen coordinates. Converting them to the workspace's client area keeps
    // the expected numbers independent of where the parent window stands.
    workspace->ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(952, 2, 1008, 23));
    EXPECT_EQ(Grid().GetDivision(), 4);
    EXPECT_EQ(workspace->m_nSelWindow, 0);

    // The two menus, translated by position.
    CMenu* window = workspace->m_windowMenu.GetSubMenu(0);
    // The menu is used through this pointer below, so a missing submenu has to end the test here.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetMenuItemCount(), 13);
    EXPECT_EQ(window->GetMenuString(2, MF_BYPOSITION), QStringLiteral("CloseCurrentWnd"));
    EXPECT_EQ(window->GetMenuItemID(2), ID_VW_CLOSE_WINDOW);
    EXPECT_EQ(window->GetMenuString(6, MF_BYPOSITION), QStringLiteral("Start Record"));
    CMenu* division = workspace->m_divisionMenu.GetSubMenu(0);
    ASSERT_NE(division, nullptr);
    EXPECT_EQ(division->GetMenuItemCount(), 11);
    EXPECT_EQ(division->GetMenuItemID(3), ID_SD_EIGHT);
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("vms"))).isDir());
}

class WorkspaceWithLimit : public Workspace {
protected:
    // The limit is set in this hook because SetUp creates the workspace right after it, and the
    // grid has taken its limit by the time a test body runs.
    void BeforeCreate() override { app.m_strMaxScreen = QStringLiteral("12"); }
};

TEST_F(WorkspaceWithLimit, MaxScreenLimitsTheGridAndDisablesLargerDivisions)
{
    // 12 is not an entry of the division table. The limit falls to the largest entry that fits,
    // which is 10, since the next one is 13.
    EXPECT_EQ(Grid().GetMaxWindowCount(), 10);
    for (int k = 0; k < 11; ++k) {
        const int count = kDivisionTable[std::size_t(k)];
        // Button k belongs to table entry k, so the buttons up to 10 windows stay enabled and
        // those from 13 upwards are disabled.
        EXPECT_EQ(bool(workspace->FrameButton(IDC_ONE_SCREEN + k)->IsWindowEnabled()), count <= 10) << count;
    }
    // These two buttons pick no division from the table, so the limit leaves them enabled.
    EXPECT_TRUE(workspace->FrameButton(IDC_FIRST_SCREEN)->IsWindowEnabled());
    EXPECT_TRUE(workspace->FrameButton(IDC_FULL_SCREEN)->IsWindowEnabled());
}

TEST_F(Workspace, SidePanelsGoToTheirPlacesAndATabLaysOutOnce)
{
    // The tree pane is the workspace's own.
    ASSERT_TRUE(workspace->m_deviceTreeDlg->GetSafeHwnd());
    Command(IDC_TAB_DEV_RUNNING);
    EXPECT_EQ(workspace->m_nActivePanel, 5);
    CRect rc;
    workspace->m_devStateDlg->GetWindowRect(&rc);
    workspace->ScreenToClient(&rc);
    // The pane starts at 223, below its own tab button, whose top is checked as 188 further down.
    EXPECT_EQ(rc, CRect(839, 223, 1013, 719));
    EXPECT_TRUE(workspace->m_devStateDlg->IsWindowVisible());
    workspace->FrameButton(IDC_TAB_DEV_RUNNING)->GetWindowRect(&rc);
    workspace->ScreenToClient(&rc);
    EXPECT_EQ(rc.top, 188);

    Command(IDC_TAB_CHANNEL_LIST);
    // Switching tabs has to hide the old pane as well as show the new one.
    EXPECT_FALSE(workspace->m_devStateDlg->IsWindowVisible());
    EXPECT_TRUE(workspace->m_deviceTreeDlg->IsWindowVisible());
    workspace->m_deviceTreeDlg->GetWindowRect(&rc);
    workspace->ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(842, 70, 1009, 570));
    workspace->FrameButton(IDC_TAB_DEV_RUNNING)->GetWindowRect(&rc);
    workspace->ScreenToClient(&rc);
    // The same tab button moved from 188 to 691. The channel list pane now takes the room down to
    // 570, so the tabs after it are pushed below the pane.
    EXPECT_EQ(rc.top, 691);

    // "UserDefined" shows the LastRelate button; the panel without a window is skipped.
    Command(IDC_TAB_CHANNEL_LIST + 4);
    EXPECT_TRUE(workspace->FrameButton(IDC_LAST_RELATE)->IsWindowVisible());
    Command(IDC_TAB_CHANNEL_LIST + 2);
    // Leaving the tab must hide the button again, even though the panel switched to may have no
    // window of its own.
    EXPECT_FALSE(workspace->FrameButton(IDC_LAST_RELATE)->IsWindowVisible());
}

// The strip's PTZ command places the panel beside the strip with its page controls laid out
// for its layout.
TEST_F(Workspace, TheStripsPtzCommandLaysThePanelOutBesideTheStrip)
{
    CPTZControlDlg& panel = *workspace->m_ptzDlg;
    // The panel is hidden and one of its buttons is put in a wrong place first. Otherwise the
    // checks would also pass if the command did nothing.
    panel.ShowWindow(SW_HIDE);
    CxSkinButton& go = panel.TextButton(IDC_PTZ_GOTO);
    go.MoveWindow(0, 0, 10, 10, TRUE);
    workspace->ShowPtzPanel();
    EXPECT_TRUE(panel.IsWindowVisible());
    CRect rc;
    go.GetWindowRect(&rc);
    panel.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(14, 398, 74, 419));
    CRect strip;
    workspace->m_pRightToolDlg->GetWindowRect(&strip);
    panel.GetWindowRect(&rc);
    // The panel is 182 wide and 509 high. Its right edge stays 5 left of the strip and its top is
    // level with the strip's.
    EXPECT_EQ(rc, CRect(strip.left - 187, strip.top, strip.left - 5, strip.top + 509));
}

// Does not use the fixture, because it needs a counting workspace on the stack and no login. It
// therefore links the layout files and loads the skin itself, and has to clean up itself too.
TEST(WorkspaceTabs, TheShownTabDoesNotLayOutAgain)
{
    testsupport::TempProgramDir dir;
    // The tool bar's playback window is made with the bar and needs the skin.
    QFile::link(testsupport::BuildPath(QStringLiteral("Interface")), dir.file(QStringLiteral("Interface")));
    LoadSkinBitmaps(testsupport::BuildPath(QString()), GetSkinBitmapStore());
    CWnd parent;
    ASSERT_TRUE(parent.Create(QString(), QString(), WS_POPUP, CRect(0, 0, 1024, 768), nullptr, 0));
    TManageDlg workspace(&parent);
    ASSERT_TRUE(workspace.Create(IDD_MANAGE_DLG, &parent));
    workspace.layouts = 0;  // the first placing of the frame lays the panels out too
    workspace.SendMessage(WM_COMMAND, 5275, 0);
    // The first command opens panel 2 and lays it out. The repeated one finds that panel already
    // active and must not lay out again, which leaves the count at 1.
    workspace.SendMessage(WM_COMMAND, 5275, 0);
    EXPECT_EQ(workspace.layouts, 1);
    EXPECT_EQ(workspace.m_nActivePanel, 2);
    // The window goes before the context is deleted, in the same order as the fixture's TearDown.
    workspace.DestroyWindow();
    DeleteAppContext();
}

// The numbers given here start at 1 and the window indexes at 0, so number 3 selects window 2.
// Number 0 names no window and leaves the division alone.
TEST_F(Workspace, SelectWindowByNumber)
{
    workspace->SelectWindowByNumber(0);
    EXPECT_EQ(Grid().GetDivision(), 4);
    workspace->SelectWindowByNumber(3);
    EXPECT_EQ(workspace->m_nSelWindow, 2);
    EXPECT_EQ(Grid().GetDivision(), 4);
    // Number 11 is window 10, which a page of 4 does not show. The grid grows to 13, the smallest
    // table entry that holds 11 windows, and the old division is kept as the previous one.
    workspace->SelectWindowByNumber(11);
    EXPECT_EQ(workspace->m_nDivision, 13);
    EXPECT_EQ(workspace->m_nPrevDivision, 4);
    EXPECT_EQ(Grid().GetDivision(), 13);
    EXPECT_EQ(Grid().GetSelectedWindow(), 10);
    EXPECT_EQ(workspace->m_nSelWindow, 10);
    // A number past the end is cut to the last window: 40 becomes window 35, shown in a division
    // of 36.
    workspace->SelectWindowByNumber(40);
    EXPECT_EQ(Grid().GetDivision(), 36);
    EXPECT_EQ(workspace->m_nSelWindow, 35);
    EXPECT_FALSE(workspace->m_bSingleView);
    workspace->SelectWindowByNumber(1);
    EXPECT_EQ(Grid().GetDivision(), 36) << "a shown window is only selected";
}

TEST_F(Workspace, ADivisionShowsThePageOfTheSelectedWindow)
{
    // A window that is off the page still exists but is shrunk, so a client width above 1 is what
    // tells a shown window from a hidden one.
    const auto shown = [this](int i) {
        CRect rc;
        CWnd::FromHandle(Window(i))->GetClientRect(&rc);
        return rc.Width() > 1;
    };
    Command(IDC_ONE_SCREEN + 7);  // 16 windows
    workspace->SelectWindow(10);
    Command(IDC_ONE_SCREEN + 1);  // 4 windows: the page holds window 10
    EXPECT_EQ(workspace->m_nDivision, 4);
    EXPECT_TRUE(shown(10));
    // No window has video in this test, so the first free window is also the first window of the
    // page. The checks below use it to read where the page starts.
    EXPECT_EQ(workspace->FirstFreeVideoWindow(), 10);
    EXPECT_EQ(Grid().GetSelectedWindow(), 10);

    // Windows 11-14 are shown; window 17 lies beyond them: the new page starts at 11 and
    // reaches 17.
    workspace->SelectWindowByNumber(17);
    // From window 10, six windows would end at 15 and miss window 16. Eight windows end at 17, so
    // 8 is the first division that reaches it.
    EXPECT_EQ(workspace->m_nDivision, 8);
    EXPECT_EQ(workspace->FirstFreeVideoWindow(), 10);
    EXPECT_TRUE(shown(16));
    EXPECT_EQ(workspace->m_nSelWindow, 16);

    // Near the last window the page is still full and holds the selection.
    workspace->SelectWindow(33);
    Command(IDC_ONE_SCREEN + 7);
    // A page of 16 that started at 33 would run past window 35. It is moved back to start at 36 -
    // 16 = 20, so it ends exactly at the last window.
    EXPECT_EQ(workspace->FirstFreeVideoWindow(), 20);
    EXPECT_TRUE(shown(33));
    EXPECT_TRUE(shown(35));
}

TEST_F(Workspace, ALinkageWindowReportsOnlyAFailedOpen)
{
    CAlarmDlg centre;
    ASSERT_TRUE(centre.CreateCentre(nullptr));
    std::vector<ResolvedNotice> shown;
    // Catches the notices instead of showing them. The sink refers to the local list, so the
    // previous one has to be put back before this test returns.
    const ResultNoticeSink previous = SetResultNoticeSink([&](const ResolvedNotice& n) { shown.push_back(n); });
    // This handle belongs to the alarm centre's video control and not to the workspace's grid, yet
    // the answers for it still pass through the workspace.
    const HWND window = HWND(centre.VideoControl().GetWindowHwnd(1));
    // A stream state (paused, resumed, ended) and a close result are no result codes.
    for (int state : {1, 2, 3}) {
        const LogicNotify n = Notice(LogicNtf::VideoPaused, state, window, "101", 0);
        workspace->OnRealPlayNotify(&n, int(n.code));
    }
    const LogicNotify closed = Notice(LogicNtf::VideoClosed, 3, window, "101", 0);
    workspace->OnRealPlayNotify(&closed, int(closed.code));
    EXPECT_TRUE(shown.empty());
    // Carries the same value 3 as the stream state and the close result above. Only the
    // notification code differs, so it is the code that makes the value an error to report.
    const LogicNotify failed = Notice(LogicNtf::VideoOpened, 3, window, "101", 0);
    workspace->OnRealPlayNotify(&failed, int(failed.code));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].streamKey, window);
    SetResultNoticeSink(previous);
    centre.DestroyWindow();
}

TEST_F(Workspace, SavingToFavouritesOffersTheChannelNameOrTheDeviceTitle)
{
    // Queues a Cancel for the modal dialog before opening it, so the call returns without a user.
    // The offered name is still readable in the dialog object afterwards.
    const auto offered = [this](int index) {
        workspace->SelectWindow(index);
        workspace->m_nSelWindow = index;
        boxes->Answer(ModalKind::Dialog, QStringLiteral("CSelFavFolderDlg"), IDCANCEL);
        workspace->ShowAddToFavourites();
        return workspace->m_selFavFolderDlg->m_strName;
    };
    Open(0, "101", 1);
    Open(1, "103", 0);  // a network camera without a channel node: its title
    EXPECT_EQ(offered(0), QStringLiteral("Reception"));
    EXPECT_EQ(offered(1), QStringLiteral("Main gate"));
    // With a channel node the camera's channel name is offered.
    COrganizationStore* store = context->OrganizationStore();
    CFLDevice* camera = store->FindDeviceById("103");
    ASSERT_NE(camera, nullptr);
    auto* lens = new CFLChannel;
    // The number has to match channel 0, the one opened in window 1, for the workspace to find
    // this node.
    lens->m_nNumber = 0;
    std::strcpy(lens->m_szName, "Gate lens");
    ASSERT_GE(camera->AddChannel(0, lens), 0);
    EXPECT_EQ(offered(1), QStringLiteral("Gate lens"));
}

TEST_F(Workspace, NextFreeWindowSkipsReservedAndBoundWindowsAndGrowsByTheTable)
{
    // Window 1 is taken by a stream while 0 and 2 are reserved by hand. Both kinds count as taken,
    // so window 3 is the first free one and the division need not grow.
    Open(1, "101", 0);
    Reserve(0);
    Reserve(2);
    EXPECT_EQ(workspace->NextFreeVideoWindow(), long(Window(3)));
    EXPECT_EQ(workspace->m_nDivision, 4);

    Reserve(3);
    // All four shown windows are taken now. The division goes one table step up to 6, which brings
    // window 4 onto the page.
    EXPECT_EQ(workspace->NextFreeVideoWindow(), long(Window(4)));
    EXPECT_EQ(workspace->m_nDivision, 6);
    EXPECT_EQ(Grid().GetDivision(), 6);

    // A plan set 16 windows; the last division command was 6's. The next window is 16, and
    // the division grows to 20, the table's next entry.
    workspace->SetDivision(16);
    for (int i = 0; i < 16; ++i)
        Reserve(i);
    EXPECT_EQ(workspace->NextFreeVideoWindow(), long(Window(16)));
    EXPECT_EQ(workspace->m_nDivision, 20);

    for (int i = 0; i < kGridWindows; ++i)
        Reserve(i);
    // With every window reserved there is nothing to hand out. The answer is -1, and the search
    // must not leave the division changed.
    EXPECT_EQ(workspace->NextFreeVideoWindow(), -1);
    EXPECT_EQ(workspace->m_nDivision, 20);
}

// Records the split commands the workspace issues.
class TSplitRecorder : public CManageDlg {
public:
    using CManageDlg::CManageDlg;
    // Notes the id and then runs the real command, so the grid changes as usual and the order of
    // the steps can be compared afterwards.
    void OnSplitCommand(UINT id) override
    {
        splits.push_back(id);
        CManageDlg::OnSplitCommand(id);
    }
    std::vector<UINT> splits;
};

class WorkspaceSplits : public Workspace {
protected:
    // SetUp gets its workspace from here, so every test on this fixture runs with the recorder in
    // place.
    std::unique_ptr<CManageDlg> MakeWorkspace() override { return std::make_unique<TSplitRecorder>(&parent); }
    // The cast holds because MakeWorkspace above creates a TSplitRecorder; a derived fixture that
    // makes another type must not use it.
    TSplitRecorder& Recorder() { return static_cast<TSplitRecorder&>(*workspace); }
};

TEST_F(WorkspaceSplits, NextFreeWindowGrowsOneTableStepPerSplitCommand)
{
    // Binds windows 0 to 12, alternating between channels 1 and 2. That fills a 13-window page
    // completely, so window 13 is the first free one.
    for (int i = 0; i <= 12; ++i)
        Open(i, "101", 1 + i % 2);
    workspace->SelectWindow(0);
    // Drops whatever was recorded while the windows were opened, so the list below holds the steps
    // of the search alone.
    Recorder().splits.clear();

    EXPECT_EQ(workspace->NextFreeVideoWindow(), long(Window(13)));
    // 4 -> 6 -> 8 -> 9 -> 10 -> 13 -> 16: window 13 is on the page only from 16 windows.
    EXPECT_EQ(Recorder().splits, (std::vector<UINT> {4719, 4720, 4721, 4722, 4723, 4724}));
    EXPECT_EQ(workspace->m_nDivision, 16);
    // The previous division is 13 and not the 4 the search began with, because each table step
    // runs as a full split command and updates both values.
    EXPECT_EQ(workspace->m_nPrevDivision, 13);
    EXPECT_EQ(workspace->m_nDivisionCmd, 4724);
    EXPECT_FALSE(workspace->m_bSingleView);
    EXPECT_EQ(Grid().GetDivision(), 16);
    EXPECT_TRUE(workspace->FrameButton(IDC_ONE_SCREEN + 7)->m_bPressedLook);

    // A window already on the page is given without any split command.
    Recorder().splits.clear();
    EXPECT_EQ(workspace->NextFreeVideoWindow(), long(Window(13)));
    EXPECT_TRUE(Recorder().splits.empty());
}

TEST_F(Workspace, StopsAreQueuedPerWindowStream)
{
    Open(0, "101", 0);
    Open(1, "101", 1);
    Open(2, "101", 0);
    // Channel 0 was opened in windows 0 and 2, so it counts twice; window 1 shows the other
    // channel.
    EXPECT_EQ(workspace->CountWindowsShowing("101", 0), 2);
    char device[512] = {};
    int channel = -1;
    workspace->GetWindowChannel(1, device, &channel);
    EXPECT_STREQ(device, "101");
    EXPECT_EQ(channel, 1);
    Sim()->ClearReceivedCommands();

    workspace->StopChannelEverywhere("101", 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Received(LogicReq::CloseVideo).size() == 2; }));
    const auto closes = Received(LogicReq::CloseVideo);
    // One close is sent for each window, with the window's handle in param1. Device and channel
    // are the same in both requests, so the handle is what tells the two streams apart.
    EXPECT_EQ(HWND(closes[0].param1), Window(0));
    EXPECT_EQ(HWND(closes[1].param1), Window(2));
    for (const LogicCommand& c : closes) {
        EXPECT_STREQ(c.deviceId, "101");
        EXPECT_EQ(c.param2, 0);
    }
    // The answers close the two windows; the other channel's window keeps its title.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Grid().GetWindowTitleText(2).isEmpty(); }));
    EXPECT_EQ(workspace->WindowHasVideo(Window(2)), 0);
    EXPECT_EQ(Grid().GetWindowTitleText(1), QStringLiteral("02-Reception"));

    // A reserved window is not closed; closing all still clears every title.
    Reserve(1);
    workspace->SelectWindow(1);
    workspace->OnCloseWindow();
    testsupport::PumpEvents();
    // The count stays at the two closes from before, so the close command sent nothing for the
    // reserved window.
    EXPECT_EQ(Received(LogicReq::CloseVideo).size(), std::size_t(2));
    workspace->CloseAllWindows();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Received(LogicReq::CloseVideo).size() == 3; }));
    // Closing all does reach the reserved window 1. Windows 0 and 2 have no stream left, so this
    // adds a single request and the total becomes 3.
    EXPECT_EQ(HWND(Received(LogicReq::CloseVideo)[2].param1), Window(1));
    for (int i = 0; i < kGridWindows; ++i)
        EXPECT_EQ(Grid().GetWindowTitleText(i), QString()) << i;
}

TEST_F(Workspace, AnOpenTitlesTheWindowAndLogsIt)
{
    Open(3, "101", 0);
    EXPECT_EQ(Grid().GetWindowTitleText(3), QStringLiteral("04-Lobby"));
    EXPECT_FALSE(Grid().IsWindowIdle(3));
    const auto logs = Received(LogicReq::LogStartRealPlay);
    ASSERT_EQ(logs.size(), std::size_t(1));
    // The fields are 0 for success, then the channel, and value1 is the window index from 0. The
    // log text numbers the same window from 1, hence "Main window4" for index 3.
    EXPECT_EQ(logs[0].param1, 0);
    EXPECT_EQ(logs[0].param2, 0);
    EXPECT_EQ(logs[0].value1, 3);
    EXPECT_EQ(logs[0].value2, 1);
    EXPECT_STREQ(logs[0].deviceId, "101");
    EXPECT_STREQ(logs[0].logText, "StartRealPlaySuccess Device:HQ recorder Channel:Lobby Main window4");

    // Windows 8 and 9 lie outside the starting page of 4. They are opened and titled all the same,
    // with a two-digit number counted from 1.
    Open(8, "101", 1);
    Open(9, "103", 0);
    EXPECT_EQ(Grid().GetWindowTitleText(8), QStringLiteral("09-Reception"));
    EXPECT_EQ(Grid().GetWindowTitleText(9), QStringLiteral("10-Main gate")) << "an IPC window takes the device's name";
}

TEST_F(Workspace, AFailedOpenIsLoggedAndLeavesTheWindowBusy)
{
    Sim()->SetDeviceOnline("201", false);
    ASSERT_TRUE(Sim()->WaitIdle());
    // The flag is set by hand so that the check below can tell whether the failed open touched it.
    // It has to be still set at the end.
    Grid().SetWindowIdle(2, TRUE);
    // Open also returns for a failed open, because it waits for the start log entry and that is
    // written for failures too.
    Open(2, "201", 0);
    const auto logs = Received(LogicReq::LogStartRealPlay);
    ASSERT_EQ(logs.size(), std::size_t(1));
    // 1 marks the failure, where a successful open logs 0.
    EXPECT_EQ(logs[0].param1, 1);
    EXPECT_TRUE(QByteArray(logs[0].logText).startsWith("StartRealPlayFail "));
    EXPECT_TRUE(Grid().IsWindowIdle(2));
    // The result's text is shown in the window that asked.
    EXPECT_EQ(Grid().GetShownText(2), QStringLiteral("Connect error"));
    EXPECT_FALSE(testsupport::SaveScreenshot(workspace.get(), QStringLiteral("workspace_failed_open")).isEmpty());
}

TEST_F(Workspace, StreamStatesPauseResumeAndEnd)
{
    Open(0, "104", 0);
    const QString title = Grid().GetWindowTitleText(0);
    EXPECT_EQ(title, QStringLiteral("01-Visitor desk"));

    Sim()->SetDeviceOnline("104", false);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Grid().GetShownText(0) == QStringLiteral("Pause video stream"); }));
    // Setting the flag by hand gives the resume something to undo. Once it is clear again, the
    // resume has been handled.
    Grid().SetWindowIdle(0, TRUE);
    Sim()->SetDeviceOnline("104", true);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !Grid().IsWindowIdle(0); }));

    // Another state changes nothing.
    const LogicNotify other = Notice(LogicNtf::VideoPaused, 4, Window(0), "104", 0);
    workspace->OnRealPlayNotify(&other, int(other.code));
    EXPECT_EQ(Grid().GetWindowTitleText(0), title);
    // The pause text is gone after the resume, and the unknown state 4 did not bring any text
    // back.
    EXPECT_EQ(Grid().GetShownText(0), QString());

    // Taken before the stream ends, so that the comparison at the end does not depend on how many
    // stops were logged earlier.
    const int closeLogs = Count(LogicReq::LogStopRealPlay);
    // The platform ends the stream here without a close request from the workspace. The window is
    // cleared just as after a close, but no stop log is written.
    Sim()->EndWindowStreams(Window(0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Grid().GetWindowTitleText(0).isEmpty(); }));
    EXPECT_TRUE(Grid().IsWindowIdle(0));
    EXPECT_EQ(workspace->WindowHasVideo(Window(0)), 0);
    EXPECT_EQ(Count(LogicReq::LogStopRealPlay), closeLogs) << "an ended stream is not logged";
}

TEST_F(Workspace, ACloseResultForAnUnknownHandleChangesNothing)
{
    Open(0, "101", 0);
    // Device and channel match the open window and the handle is that of the parent. The handle
    // alone therefore decides whether the answer concerns a grid window.
    const LogicNotify closed = Notice(LogicNtf::VideoClosed, 0, parent.GetSafeHwnd(), "101", 0);
    workspace->OnRealPlayNotify(&closed, int(closed.code));
    // Waits for the platform before counting, since a log request that was sent by mistake might
    // otherwise not have arrived yet.
    ASSERT_TRUE(Sim()->WaitIdle());
    EXPECT_EQ(Count(LogicReq::LogStopRealPlay), 0);
    EXPECT_EQ(Grid().GetWindowTitleText(0), QStringLiteral("01-Lobby"));

    // The same answer for the grid's window closes it and is logged.
    const LogicNotify mine = Notice(LogicNtf::VideoClosed, 0, Window(0), "101", 0);
    workspace->OnRealPlayNotify(&mine, int(mine.code));
    ASSERT_TRUE(Sim()->WaitIdle());
    EXPECT_EQ(Count(LogicReq::LogStopRealPlay), 1);
    EXPECT_EQ(Grid().GetWindowTitleText(0), QString());
    EXPECT_TRUE(Grid().IsWindowIdle(0));
}

TEST_F(Workspace, ControlKeyboardPtzWheelAndClientOptions)
{
    Open(0, "102", 0);
    workspace->SelectWindow(0);
    workspace->m_ptzDlg.reset();
    workspace->BoardPtzCommand(3, 7, LogicReq::PtzMove);
    ASSERT_TRUE(Sim()->WaitIdle());
    EXPECT_EQ(Count(LogicReq::PtzMove), 0) << "without a PTZ panel no window is a PTZ window";

    auto* panel = new TPtzPanel;
    // The workspace owns the panel from here on. The raw pointer is kept to read what was recorded
    // and stays valid while the workspace holds this panel.
    workspace->m_ptzDlg.reset(panel);
    workspace->BoardPtzCommand(3, 7, LogicReq::PtzMove);
    ASSERT_TRUE(Sim()->WaitIdle());
    const auto moves = Received(LogicReq::PtzMove);
    ASSERT_EQ(moves.size(), std::size_t(1));
    EXPECT_EQ(moves[0].param1, 3);
    EXPECT_EQ(moves[0].param2, 0);
    EXPECT_EQ(moves[0].value1, 7);
    // The speed comes from the panel, which answers 5. The first two arguments of the board
    // command arrive as param1 and value1.
    EXPECT_EQ(moves[0].value2, 5);
    EXPECT_STREQ(moves[0].deviceId, "102");

    // The wheel zooms in 3D positioning only (not in simulated PTZ), in whole notches only.
    Grid().SetSimulateMode(0, 1);
    workspace->OnViewMouseWheel(120);
    workspace->OnViewMouseWheel(60);
    Grid().SetSitMode(0, 1);
    // Small turns add up across calls. With the 60 from before this makes 90, still short of a
    // full notch of 120, so nothing is sent; the next 30 completes it.
    workspace->OnViewMouseWheel(30);
    EXPECT_TRUE(panel->lens.empty());
    workspace->OnViewMouseWheel(30);
    ASSERT_EQ(panel->lens.size(), std::size_t(1));
    // One lens command with code 18, sub-operation 1 and speed 1. The zoom does not take the
    // panel's current speed of 5.
    EXPECT_EQ(panel->lens[0], (std::array<int, 3>{18, 1, 1}));

    // A box drawn in the selected window.
    CRect client;
    CWnd::FromHandle(Window(0))->GetClientRect(&client);
    // The box runs from the top left corner to the middle. Its own centre lies left of the
    // window's centre, so x is negative, and it covers 1/2 * 1/2 = 1/4 of the window.
    workspace->OnVideoBoxZoom(0, 0, 0, client.Width() / 2, client.Height() / 2, 1);
    ASSERT_EQ(panel->positions.size(), std::size_t(1));
    EXPECT_LT(panel->positions[0][0], 0);
    EXPECT_EQ(panel->positions[0][2], -4);

    workspace->SendClientOption(30, 60);
    ASSERT_TRUE(Sim()->WaitIdle());
    const auto options = Received(LogicReq::SetDeviceTime);
    ASSERT_EQ(options.size(), std::size_t(1));
    EXPECT_EQ(options[0].param1, 30);
    EXPECT_EQ(options[0].param2, 60);
}

TEST_F(Workspace, ClickingAnotherDomesWindowKeepsTheCruiseOfTheFirst)
{
    Open(0, "102", 0);
    Open(1, "204", 0);
    CPTZControlDlg& panel = *workspace->m_ptzDlg;
    // Does by hand what a mouse click leads to. The selection has to change first, because the
    // click handler gets no index and works on the selected window.
    const auto click = [this](int index) {
        Grid().SelectWindow(index);
        workspace->OnVideoClick();
    };
    click(0);
    const MyChannelDeviceIDIndex first = MakePtzChannelKey("102", 0);
    ASSERT_EQ(panel.CurrentChannelKey(), first);
    // The cruise list is stored under the key of its channel, so the panel must already be on that
    // channel for the combo box to offer the entry selected next.
    panel.SetChannelCruisesText("<CruiseConfig><Cruise id=\"1\" name=\"Tour\" pointId=\"0\"/></CruiseConfig>", first);
    panel.CruiseCombo().SetCurSel(0);
    panel.StartCruise();
    ASSERT_TRUE(panel.IsCruiseRunning(first));

    // A click on another window by itself stops nothing; back on the first, "Stop" again.
    click(1);
    EXPECT_EQ(panel.CurrentChannelKey(), MakePtzChannelKey("204", 0));
    EXPECT_TRUE(panel.IsCruiseRunning(first));
    // IsCruiseRunning asks about a given channel, while this flag follows the channel the panel
    // shows. After the click on the second dome they differ, although the first cruise still runs.
    EXPECT_FALSE(panel.CruiseRunningFlag());
    click(0);
    EXPECT_TRUE(panel.CruiseRunningFlag());
}

TEST_F(Workspace, DivisionButtonsAndCommands)
{
    Command(IDC_ONE_SCREEN + 7);  // 16
    EXPECT_EQ(workspace->m_nDivision, 16);
    EXPECT_EQ(workspace->m_nDivisionCmd, 4724);
    EXPECT_TRUE(workspace->FrameButton(IDC_ONE_SCREEN + 7)->m_bPressedLook);
    EXPECT_FALSE(workspace->FrameButton(IDC_ONE_SCREEN + 1)->m_bPressedLook);
    const int cmd = workspace->m_nDivisionCmd;
    Command(IDC_ONE_SCREEN + 7);
    // Asking again for 16 must change nothing, not even the stored command id.
    EXPECT_EQ(workspace->m_nDivisionCmd, cmd) << "the division shown does nothing";
    Command(IDC_ONE_SCREEN);
    EXPECT_TRUE(workspace->m_bSingleView);
    EXPECT_EQ(Grid().GetDivision(), 1);
    // This id also gives 9 windows but differs from 4721, which the growing search uses. It leaves
    // window 0 selected and ends the single view.
    workspace->OnSplitCommand(4732);  // 9, from window 0
    EXPECT_EQ(Grid().GetDivision(), 9);
    EXPECT_EQ(Grid().GetSelectedWindow(), 0);
    EXPECT_FALSE(workspace->m_bSingleView);
    // The grid is fitted to what the windows take.
    CRect rc;
    Grid().GetWindowRect(&rc);
    workspace->ScreenToClient(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(14, 39));
    // The grid's width is that of its layout, so the control leaves no unused strip beside the
    // windows.
    EXPECT_EQ(rc.Width(), Grid().GetLayoutWidth());
}

TEST_F(Workspace, FullScreenNeedsBothToolBarsAsWindows)
{
    // Without the right strip's window nothing changes: not the flags, not the grid.
    CRect before;
    Grid().GetWindowRect(&before);
    // The dialog object stays and only its window goes, so the check must look at the window and
    // not just at the pointer.
    workspace->m_pRightToolDlg->DestroyWindow();
    workspace->SetFullScreen(TRUE);
    EXPECT_FALSE(workspace->m_bFullScreen);
    // The bottom bar still has its window, yet its flag must stay clear as well. Both bars have to
    // be checked before either one is switched.
    EXPECT_FALSE(workspace->m_pBottomToolDlg->m_bFullScreen);
    CRect after;
    Grid().GetWindowRect(&after);
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace livetest
