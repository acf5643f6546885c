// The playback window: which page and tabs the rights give, hiding and closing, full screen,
// keys; and the full-screen tool bar.

#include "core/BottomToolDlg.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "playback/PlaybackIds.h"
#include "platform/win/Screens.h"
#include "tests/playback/PageFixture.h"
#include "tests/support/Screenshot.h"
#include "users/UserRights.h"

#include <initializer_list>

namespace {

// The flags are cleared first, so a test holds exactly the rights it lists, whatever a new
// UserRights starts with. Indexes are not checked against the array size.
UserRights RightsOf(std::initializer_list<int> allowed)
{
    UserRights r;
    std::fill(std::begin(r.flags), std::end(r.flags), BYTE(0));
    for (int index : allowed)
        r.flags[index] = 1;
    return r;
}

// The message is for handing straight to PreTranslateMessage; it is not posted to a queue, so time
// and cursor position can stay zero.
MSG Key(HWND hwnd, UINT key)
{
    MSG m {};
    m.hwnd = hwnd;
    m.message = WM_KEYDOWN;
    m.wParam = key;
    return m;
}

}  // namespace

TEST(PlaybackWindowRights, OpeningPageAndTabsByRights)
{
    const UserRights none = RightsOf({});
    const UserRights localOnly = RightsOf({RightLocalFileSearch});
    const UserRights playbackLocal = RightsOf({RightPlaybackType, RightLocalFileSearch});
    // Two rights are given on purpose: the rows that use this set also show that the download page
    // is preferred to the alarm search.
    const UserRights download = RightsOf({RightRecordDownload, RightSearchAlarm});
    struct Row {
        const char* what;
        bool keep, admin;
        UserRights rights;
        int visible, page;
    } rows[] = {
        {"first opening, local files only", false, false, localOnly, kPageNone, kPageLocalFile},
        {"first opening, playback allowed", false, false, playbackLocal, kPageNone, kPagePlayback},
        {"first opening, administrator", false, true, none, kPageNone, kPagePlayback},
        {"first opening, nothing allowed", false, false, none, kPageNone, kPageNone},
        {"after hiding on the download page", true, false, download, kPageDownload, kPageDownload},
        {"after hiding, download right withdrawn", true, false, playbackLocal, kPageDownload, kPagePlayback},
        {"after hiding, local page without its right", true, false, download, kPageLocalFile, kPageDownload},
        {"after hiding, administrator keeps the page", true, true, none, kPageAlarmSearch, kPageAlarmSearch},
        {"after closing, the hidden page is forgotten", false, false, download, kPageAlarmSearch, kPageDownload},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A kept page is reused when the user is an administrator or still holds its right.
        // Otherwise the choice starts afresh from the rights, so a withdrawn download right leads
        // to the playback page.
        EXPECT_EQ(ChooseOpeningPage(row.keep, row.admin, row.rights, row.visible), row.page);
    }
    // The entries follow the order playback, download, local file, alarm search; an administrator
    // gets the four without a single flag set.
    EXPECT_EQ(PlaybackTabsAllowed(localOnly, false), (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(PlaybackTabsAllowed(none, true), (std::array<bool, 4>{true, true, true, true}));
}

TEST(PlaybackWindowRights, LeavingFullScreenGoesBackOrCentres)
{
    // A remembered rectangle comes back unchanged, without being fitted to the monitor.
    EXPECT_EQ(LeaveFullScreenRect(CRect(100, 50, 1124, 818), CRect(0, 0, 1920, 1080)), CRect(100, 50, 1124, 818));
    // With nothing remembered, a 1024 by 768 window is centred on the monitor: 1920 + (1920 -
    // 1024) / 2 = 2368 and (1080 - 768) / 2 = 156.
    EXPECT_EQ(LeaveFullScreenRect(CRect(), CRect(1920, 0, 3840, 1080)), CRect(2368, 156, 3392, 924));
    // A smaller monitor does not shrink the window. The overhang goes to the left and top, 800 -
    // 1024 = -224 and 600 - 768 = -168, so the right and bottom edges meet the monitor's.
    EXPECT_EQ(LeaveFullScreenRect(CRect(), CRect(0, 0, 800, 600)), CRect(-224, -168, 800, 600));
}

TEST_F(PlaybackPageTest, HidingKeepsPlaybackAndClosingStopsIt)
{
    PickTime(At(14, 10, 0));
    QueryItem(ChannelItem(1002));
    PlayAt(At(14, 10, 0));
    // Hiding takes the window off the screen and nothing more: the stream runs on and the page is
    // remembered for the next opening.
    window->OnHideButton();
    Settle();
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_TRUE(window->KeepsPage());
    EXPECT_TRUE(sim()->PlaybackInfo(page().PlayHandle(0)).playing);
    EXPECT_EQ(page().WindowState(0).nState, PlaybackState::Playing);

    window->ShowWindow(SW_SHOW);
    // Opening again after hiding must not reset the page, or the recording still playing would be
    // cut off.
    window->ResetAndShowAllowedPage();
    EXPECT_EQ(page().WindowState(0).nState, PlaybackState::Playing);
    // Closing is the opposite of hiding: the page is forgotten and deactivated, and playback
    // stops.
    window->SendMessage(WM_CLOSE);
    Settle();
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_FALSE(window->KeepsPage());
    EXPECT_FALSE(page().IsActive());
    EXPECT_EQ(page().WindowState(0).nState, PlaybackState::Idle);
    // Exactly one request: window 0 is the one that was playing, and the idle windows must not
    // send stops of their own.
    EXPECT_EQ(Sent(LogicReq::StopPlayback).size(), 1u);
    EXPECT_FALSE(sim()->PlaybackInfo(page().PlayHandle(0)).playing);
    ExpectNoTokensLeft();
}

TEST_F(PlaybackPageTest, EscapeAndEnterCloseNothingAndFullScreenCoversItsMonitor)
{
    MSG escape = Key(window->GetSafeHwnd(), VK_ESCAPE);
    MSG enter = Key(window->GetSafeHwnd(), VK_RETURN);
    // TRUE means the message was consumed. Left to the dialog's default handling, Escape and Enter
    // would end in cancel and OK, which close a dialog.
    EXPECT_TRUE(window->PreTranslateMessage(&escape));
    EXPECT_TRUE(window->PreTranslateMessage(&enter));
    EXPECT_TRUE(page().PreTranslateMessage(&escape));
    EXPECT_TRUE(window->IsWindowVisible());

    // Each monitor has its full rectangle, its work area and the primary flag. The second one
    // differs in size and origin, so covering the wrong monitor would show.
    SetMonitorsForTest({{CRect(0, 0, 1280, 1024), CRect(0, 0, 1280, 984), true},
                        {CRect(1280, 0, 3200, 1080), CRect(1280, 0, 3200, 1040), false}});
    window->MoveWindow(1500, 100, 1024, 768);
    page().OnFullScreen();
    CRect rc;
    window->GetWindowRect(&rc);
    // The full rectangle is expected, down to 1080, and not the work area that ends at 1040.
    EXPECT_EQ(rc, CRect(1280, 0, 3200, 1080));
    EXPECT_TRUE(page().m_bFullScreen);
    EXPECT_FALSE(window->m_btnPlaybackTab.IsWindowVisible());
    CRect video;
    page().m_VideoCtrl.GetWindowRect(&video);
    // The video takes the monitor's whole width, so no room is left for the side pane.
    EXPECT_EQ(video.Width(), 1920);
    // Escape in full screen leaves it, back to the former place.
    page().PreTranslateMessage(&escape);
    window->GetWindowRect(&rc);
    // The position before full screen, 1500 + 1024 = 2524 and 100 + 768 = 868.
    EXPECT_EQ(rc, CRect(1500, 100, 2524, 868));
    EXPECT_FALSE(page().m_bFullScreen);
    EXPECT_TRUE(window->m_btnPlaybackTab.IsWindowVisible());
    // The monitor list is not part of the fixture, so it is emptied here and does not reach the
    // tests that follow.
    SetMonitorsForTest({});
}

TEST_F(PlaybackPageTest, TheToolBarFollowsTheModesAndForwardsItsButtons)
{
    CPbToolDlg& bar = page().m_PbTool;
    // Mode 4 is set directly on the bar, without a paused recording, to check the buttons apart
    // from the page's state.
    bar.EnableButtons(4);
    EXPECT_TRUE(bar.m_btnPlay.IsWindowEnabled());
    EXPECT_TRUE(bar.m_btnStop.IsWindowEnabled());
    EXPECT_TRUE(bar.m_btnNextFrame.IsWindowEnabled());
    EXPECT_TRUE(bar.m_btnRecord.IsWindowEnabled());
    EXPECT_FALSE(bar.m_btnPause.IsWindowEnabled());
    EXPECT_FALSE(bar.m_btnQuick.IsWindowEnabled());
    EXPECT_FALSE(bar.m_btnSlow.IsWindowEnabled());
    // Capture and full screen remain enabled here; ToolModeStates is not what decides them.
    EXPECT_TRUE(bar.m_btnCapture.IsWindowEnabled());
    EXPECT_TRUE(bar.m_btnFullScreen.IsWindowEnabled());

    PickTime(At(14, 10, 0));
    QueryItem(ChannelItem(1002));
    // A volume click on a window that is only listed changes nothing; a click elsewhere neither.
    const CRect volume = bar.VolumeBar();
    // The coordinates are relative to the bar's client area. SendMessage returns after the handler
    // has run, so the volume can be read at once.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(volume.left + 20, volume.top + 2));
    EXPECT_EQ(page().WindowState(0).nVolume, 0);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 16));
    EXPECT_EQ(page().WindowState(0).nVolume, 0);
    // Its play button is the page's.
    PickTime(At(14, 10, 0));
    // This is the message a real button click sends to its parent, so the path through the bar to
    // the page is tested as well.
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PBT_PLAY, BN_CLICKED), 0);
    Settle();
    EXPECT_EQ(page().WindowState(0).nState, PlaybackState::Playing);
    EXPECT_TRUE(bar.m_btnPause.IsWindowEnabled());
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(volume.right - 1, volume.top + 2));
    // The right edge of a rectangle is exclusive, so right - 1 is its last pixel. The level is the
    // distance from the left edge: 63 on a bar 64 wide.
    EXPECT_EQ(page().WindowState(0).nVolume, 63);
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PBT_PAUSE, BN_CLICKED), 0);
    Settle();
    EXPECT_EQ(page().WindowState(0).nState, PlaybackState::Paused);
    EXPECT_FALSE(bar.m_btnPause.IsWindowEnabled());
    // Shown just long enough for the picture, then hidden again.
    bar.ShowWindow(SW_SHOW);
    testsupport::SaveScreenshot(&bar, QStringLiteral("playback_tool_bar"));
    bar.ShowWindow(SW_HIDE);
    ExpectNoTokensLeft();
}

namespace {

// The tool bar of a logged-in operator who is not in administrator mode, with its rights.
class PlaybackWindowOpening : public testsupport::ClientTest {
protected:
    PlaybackWindowOpening() : ClientTest({.clock = true, .skin = true, .simulated = true, .context = true}) {}
    void SetUp() override
    {
        // The base set-up comes first because client() and its context are used below.
        ClientTest::SetUp();
        m_app.AdoptApplication();
        // Administrator mode would enable every tab and hide the effect of the single right given
        // next.
        m_app.m_bAdminMode = 0;
        m_app.m_rights = RightsOf({RightLocalFileSearch});
        m_app.m_rcScreen = CRect(0, 0, 1280, 1024);
        client().context()->m_windows.pApp = &m_app;
        m_bar = std::make_unique<CBottomToolDlg>();
        // A fatal failure in SetUp makes the framework skip the test body, so the test can use
        // m_bar without checking it.
        ASSERT_TRUE(m_bar->CreateBar(nullptr));
    }
    void TearDown() override
    {
        // The bar goes while the context and the application it may look up still exist; then the
        // table is emptied, so that no pointer to m_app stays in it.
        m_bar.reset();
        client().context()->m_windows = CWindowTable();
        ClientTest::TearDown();
    }

    COrvaZevirEvaradaApp m_app;
    std::unique_ptr<CBottomToolDlg> m_bar;
};

}  // namespace

TEST_F(PlaybackWindowOpening, AUserWithOnlyLocalFilesSeesThatPageWithTheOtherTabsDisabled)
{
    m_bar->OnPlayback();
    CVideoImplementation* window = m_bar->PlaybackWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    // The playback page would come first, but its right is missing, so the choice falls to the
    // local files.
    EXPECT_EQ(window->VisiblePage(), kPageLocalFile);
    EXPECT_FALSE(window->m_btnPlaybackTab.IsWindowEnabled());
    EXPECT_FALSE(window->m_btnDownloadTab.IsWindowEnabled());
    EXPECT_TRUE(window->m_btnLocalFileTab.IsWindowEnabled());
    EXPECT_FALSE(window->m_btnAlarmSearchTab.IsWindowEnabled());
}
