// The workspace's pop-ups against the simulated platform: the skinned window menu with its
// sub-menus and its place at the monitor's edges, the division picker, and the floating window
// tool bar with its rate figure.

#include "live/MenuDlg.h"
#include "live/ScreenDlg.h"
#include "live/WindowToolBarDlg.h"
#include "tests/live/WorkspaceFixture.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QContextMenuEvent>

#include <algorithm>

namespace livetest {
namespace {

TEST(WindowMenuPlan, WhatTheWindowAllows)
{
    WindowMenuFacts all;
    all.hasVideo = all.vmsSyncActive = all.mayTask = all.mayPlayback = all.mayLocate = true;
    WindowMenuFacts rightsWithoutVideo = all;
    rightsWithoutVideo.hasVideo = false;
    WindowMenuFacts reserved;
    reserved.reserved = true;
    WindowMenuFacts video;
    video.hasVideo = true;
    const std::vector<UINT> live = {ID_WMENU_TALK,  ID_WMENU_PIC,   ID_WMENU_RECORD, ID_WMENU_OUT,
                                    ID_WMENU_ORIENT, ID_WMENU_AUDIO, ID_WMENU_COLOR,  ID_WMENU_CLOSE};
    std::vector<UINT> everything = live;
    everything.insert(everything.end(), {ID_WMENU_TASK, ID_WMENU_SEND_PLAYBACK, ID_WMENU_EMAP, ID_WMENU_SYNC_CANCEL});
    const struct {
        const char* name;
        WindowMenuFacts facts;
        std::vector<UINT> enabled;
    } rows[] = {
        {"an empty window", WindowMenuFacts(), {ID_WMENU_CLOSE}},
        {"a window a task holds", reserved, {}},
        {"a window with video and no rights", video, live},
        {"a window with video and every right", all, everything},
        {"rights without video", rightsWithoutVideo, {ID_WMENU_CLOSE, ID_WMENU_SYNC_CANCEL}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::map<UINT, bool> plan = PlanWindowMenu(row.facts);
        EXPECT_FALSE(plan.at(ID_WMENU_PLAY_NOW)) << "playing back at once is never offered";
        for (const auto& [id, enabled] : plan)
            EXPECT_EQ(enabled, std::count(row.enabled.begin(), row.enabled.end(), id) == 1) << id;
    }
}

TEST(WindowToolBar, RateFiguresAndTalkStates)
{
    const struct {
        int rate;
        const char* text;
    } rates[] = {{1000, "7.00"}, {128, "1.00"}, {127, "0.00"}, {0, "0.00"}, {-1, ""}, {400000, "3125.00"}};
    for (const auto& r : rates)
        EXPECT_EQ(RateFigureText(r.rate), QLatin1String(r.text)) << r.rate;

    // (device can talk, talk state, the talk is with this device) -> button state.
    const struct {
        bool canTalk;
        int state;
        bool same;
        int expected;
    } talks[] = {{false, 0, false, -1}, {true, 0, false, 0}, {true, 1, true, -1}, {true, 2, true, 1},
                 {true, 2, false, 0},  {false, 2, true, -1}};
    for (const auto& t : talks)
        EXPECT_EQ(WindowToolBarTalkState(t.canTalk, t.state, t.same), t.expected)
            << t.canTalk << " " << t.state << " " << t.same;
}

// Counts how often the workspace brings the tool bar's state up to date.
class TCountingManageDlg : public CManageDlg {
public:
    using CManageDlg::CManageDlg;
    void UpdateWindowToolBar() override
    {
        ++updates;
        CManageDlg::UpdateWindowToolBar();
    }
    int updates = 0;
};

class Popups : public WorkspaceTest {
protected:
    void BeforeCreate() override { SetMonitorsForTest({{CRect(0, 0, 900, 760), CRect(0, 0, 900, 760), true}}); }
    std::unique_ptr<CManageDlg> MakeWorkspace() override { return std::make_unique<TCountingManageDlg>(&parent); }
    void TearDown() override
    {
        WorkspaceTest::TearDown();
        SetMonitorsForTest({});
    }
    CMenuDlg& Menu() { return *workspace->m_menuDlg; }
    CWindowToolBarDlg& ToolBar() { return *workspace->m_windowToolBar; }
    int Updates() { return static_cast<TCountingManageDlg*>(workspace.get())->updates; }
    // A right click on grid window `index` with the pointer at a screen point.
    void RightClick(int index, QPoint global)
    {
        QWidget* pane = CWnd::FromHandle(Window(index))->GetQWidget();
        const QPoint local = pane->mapFromGlobal(global);
        testsupport::MouseMove(pane, local);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, global);
        QApplication::sendEvent(pane, &event);
    }
    // The pointer over a menu item: the item tells the menu, which opens or closes sub-menus.
    void MoveOver(UINT id)
    {
        QWidget* item = Menu().Item(id)->GetQWidget();
        testsupport::MouseMove(item, item->rect().center());
        testsupport::PumpEvents();
    }
    CRect ScreenRect(CWnd* window)
    {
        CRect rc;
        window->GetWindowRect(&rc);
        return rc;
    }
    bool Enabled(UINT id) { return Menu().Item(id)->IsWindowEnabled() != FALSE; }
    bool Shown(UINT id) { return Menu().Item(id)->IsWindowVisible() != FALSE; }
};

TEST_F(Popups, AMenuForAWindowWithoutVideoOpensAboveAndLeftOfTheCursorAtTheMonitorsEdge)
{
    // 100 pixels from the monitor's right and bottom edges, over window 4.
    RightClick(3, QPoint(800, 660));
    EXPECT_EQ(workspace->m_nSelWindow, 3);
    ASSERT_TRUE(Menu().IsWindowVisible());
    EXPECT_EQ(ScreenRect(&Menu()), CRect(665, 420, 800, 660));
    EXPECT_EQ(Menu().Item(ID_WMENU_WINDOW)->Caption(), QStringLiteral("Window:4"));
    EXPECT_EQ(Menu().Item(ID_WMENU_TALK)->Caption(), QStringLiteral("VoiceTalk"));
    for (UINT id : {ID_WMENU_TALK, ID_WMENU_PIC, ID_WMENU_RECORD, ID_WMENU_OUT, ID_WMENU_ORIENT, ID_WMENU_WALL})
        EXPECT_FALSE(Enabled(id)) << id;
    for (UINT id : {ID_WMENU_WINDOW, ID_WMENU_SAVE, ID_WMENU_CLOSE})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Shown(ID_WMENU_TALK));
    EXPECT_FALSE(Shown(ID_WMENU_TALK_ALT));
    EXPECT_FALSE(Shown(ID_WMENU_RECORD_ALT));

    // Over a disabled item nothing opens; over "Save" its sub-menu opens beside the item,
    // "Favorite" usable and "Mission" only with the right "Task".
    MoveOver(ID_WMENU_OUT);
    EXPECT_FALSE(Menu().m_outMenu.IsWindowVisible());
    MoveOver(ID_WMENU_SAVE);
    ASSERT_TRUE(Menu().m_saveMenu.IsWindowVisible());
    const CRect save = ScreenRect(Menu().Item(ID_WMENU_SAVE));
    // Beside the item would run past the monitor's right edge: the layer keeps it on the monitor.
    EXPECT_EQ(ScreenRect(&Menu().m_saveMenu), CRect(900 - 136, save.top, 900, save.top + 68));
    EXPECT_GT(save.right + 136, 900);
    EXPECT_TRUE(Enabled(ID_WMENU_FAVORITE));
    EXPECT_FALSE(Enabled(ID_WMENU_TASK));

    // At the monitor's top-left corner the menu opens at the cursor. Saving as a task needs
    // video in the window as well as the right.
    Menu().Close();
    app.m_rights.flags[RightTask] = 1;
    RightClick(0, QPoint(100, 100));
    EXPECT_EQ(ScreenRect(&Menu()), CRect(100, 100, 235, 340));
    EXPECT_FALSE(Enabled(ID_WMENU_TASK));
    Open(0, "101", 1);
    RightClick(0, QPoint(100, 100));
    EXPECT_TRUE(Enabled(ID_WMENU_TASK)) << "the right is asked at each opening";
}

TEST_F(Popups, SubMenusFollowThePointerAndTheItemsRunOnTheSelectedWindow)
{
    Open(0, "101", 1);
    RightClick(0, QPoint(100, 100));
    for (UINT id : {ID_WMENU_TALK, ID_WMENU_PIC, ID_WMENU_RECORD, ID_WMENU_OUT, ID_WMENU_ORIENT, ID_WMENU_AUDIO, ID_WMENU_COLOR})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(ID_WMENU_SEND_PLAYBACK)) << "without the right PlaybackType";
    EXPECT_FALSE(Enabled(ID_WMENU_SYNC_CANCEL));

    // From "Output" to "TvWall" the sub-menu stays; on "Close" it goes.
    MoveOver(ID_WMENU_OUT);
    EXPECT_TRUE(Menu().m_outMenu.IsWindowVisible());
    MoveOver(ID_WMENU_WALL);
    EXPECT_TRUE(Menu().m_outMenu.IsWindowVisible());
    MoveOver(ID_WMENU_CLOSE);
    EXPECT_FALSE(Menu().m_outMenu.IsWindowVisible());
    EXPECT_TRUE(Menu().IsWindowVisible());
    MoveOver(ID_WMENU_ORIENT);
    ASSERT_TRUE(Menu().m_locateMenu.IsWindowVisible());
    EXPECT_EQ(ScreenRect(&Menu().m_locateMenu).Height(), 100);
    EXPECT_FALSE(Menu().m_tvWallMenu.IsWindowVisible()) << "the wall sub-menu is never shown";

    // "PbNow" only closes the menu.
    Sim()->ClearReceivedCommands();
    Menu().m_locateMenu.SendMessage(WM_COMMAND, ID_WMENU_PLAY_NOW, 0);
    EXPECT_FALSE(Menu().m_locateMenu.IsWindowVisible());
    EXPECT_FALSE(Menu().IsWindowVisible());

    // Cancelling the VMS synchronisation empties what the grid was sent to.
    workspace->m_nVmsMode = 2;
    workspace->m_nVmsWindow = 3;
    workspace->m_vmsTargets.resize(1);
    RightClick(0, QPoint(100, 100));
    EXPECT_TRUE(Enabled(ID_WMENU_SYNC_CANCEL));
    Menu().m_tvWallMenu.SendMessage(WM_COMMAND, ID_WMENU_SYNC_CANCEL, 0);
    EXPECT_EQ(workspace->m_nVmsMode, -1);
    EXPECT_EQ(workspace->m_nVmsWindow, -1);
    EXPECT_TRUE(workspace->m_vmsTargets.empty());

    // "Close" closes the selected window and the menu.
    RightClick(0, QPoint(100, 100));
    Menu().SendMessage(WM_COMMAND, ID_WMENU_CLOSE, 0);
    EXPECT_FALSE(Menu().IsWindowVisible());
    ASSERT_TRUE(testsupport::PumpUntil([] { return Count(LogicReq::CloseVideo) == 1; }));
    EXPECT_EQ(Count(LogicReq::OpenVideo), 0);

    // A window a running task holds cannot be closed from its menu.
    Reserve(1);
    RightClick(1, QPoint(500, 100));
    EXPECT_FALSE(Enabled(ID_WMENU_CLOSE));
}

TEST_F(Popups, TheMenuClosesWhenAnotherWindowIsActivatedOrPressed)
{
    RightClick(0, QPoint(100, 100));
    MoveOver(ID_WMENU_SAVE);
    CMenuSubDlg& save = Menu().m_saveMenu;
    ASSERT_TRUE(save.IsWindowVisible());
    // The sub-menu losing the activation to the menu hides only itself.
    save.SendMessage(WM_ACTIVATE, WA_INACTIVE, LPARAM(Menu().GetSafeHwnd()));
    EXPECT_FALSE(save.IsWindowVisible());
    EXPECT_TRUE(Menu().IsWindowVisible());
    // The menu losing it to one of its sub-menus stays; to another window it closes.
    Menu().SendMessage(WM_ACTIVATE, WA_INACTIVE, LPARAM(Menu().m_outMenu.GetSafeHwnd()));
    EXPECT_TRUE(Menu().IsWindowVisible());
    MoveOver(ID_WMENU_SAVE);
    save.SendMessage(WM_ACTIVATE, WA_INACTIVE, LPARAM(parent.GetSafeHwnd()));
    EXPECT_FALSE(save.IsWindowVisible());
    EXPECT_FALSE(Menu().IsWindowVisible());
    RightClick(0, QPoint(100, 100));
    Menu().SendMessage(WM_ACTIVATE, WA_INACTIVE, LPARAM(parent.GetSafeHwnd()));
    EXPECT_FALSE(Menu().IsWindowVisible());

    // A press in a sub-menu keeps the menu; a press anywhere else closes both.
    RightClick(0, QPoint(100, 100));
    MoveOver(ID_WMENU_SAVE);
    QWidget* favourite = Menu().Item(ID_WMENU_FAVORITE)->GetQWidget();
    testsupport::MousePress(favourite, Qt::LeftButton, Qt::NoModifier, favourite->rect().center());
    testsupport::MouseRelease(favourite, Qt::LeftButton, Qt::NoModifier, favourite->rect().center());
    EXPECT_FALSE(Menu().IsWindowVisible()) << "the chosen item closes the menu";
    RightClick(0, QPoint(100, 100));
    MoveOver(ID_WMENU_SAVE);
    testsupport::MousePress(parent.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(Menu().IsWindowVisible());
    EXPECT_FALSE(save.IsWindowVisible());
}

TEST_F(Popups, TheToolBarFollowsThePointerOverTheSelectedWindowWithVideo)
{
    Open(0, "101", 1);
    workspace->SelectWindow(0);
    workspace->SetDisplayOptions(0, 0xFFFFFF, 1, 1, 0);  // titles at the bottom
    ASSERT_EQ(Grid().GetTitleHeight(long(Window(0))), -1);
    const CRect window = ScreenRect(CWnd::FromHandle(Window(0)));
    workspace->OnVideoMouseMove(0, 0, 5, 5);
    ASSERT_TRUE(ToolBar().IsWindowVisible());
    EXPECT_EQ(ScreenRect(&ToolBar()), CRect(window.left + 1, window.top + 1, window.left + 157, window.top + 25));
    EXPECT_EQ(Updates(), 1);
    // Moving within the strip keeps it as it is; leaving and coming back refreshes it.
    workspace->OnVideoMouseMove(0, 0, 100, 12);
    EXPECT_EQ(Updates(), 1);
    workspace->OnVideoMouseMove(0, 0, 100, 100);
    EXPECT_FALSE(ToolBar().IsWindowVisible());
    workspace->OnVideoMouseMove(0, 0, 5, 5);
    EXPECT_TRUE(ToolBar().IsWindowVisible());
    EXPECT_EQ(Updates(), 2);
    workspace->OnVideoMouseMove(1, 0, 5, 5);
    EXPECT_FALSE(ToolBar().IsWindowVisible()) << "another window hides it";

    // The rate of the stream is drawn in its corner.
    ASSERT_GT(ToolBar().SelectedWindowRate(), 0);
    const QImage shot = testsupport::RenderWindow(&ToolBar());
    int figure = 0;
    for (int y = kRateFigureRect.top; y < kRateFigureRect.bottom; ++y)
        for (int x = kRateFigureRect.left; x < kRateFigureRect.right; ++x) {
            const QColor c = shot.pixelColor(x, y);
            figure += c.blue() > 150 && c.red() < 120 && c.blue() > c.red() + 60 ? 1 : 0;
        }
    EXPECT_GT(figure, 10);

    // Below a title band at the top, the strip starts under it.
    workspace->SetDisplayOptions(0, 0xFFFFFF, 1, 0, 0);
    const long band = Grid().GetTitleHeight(long(Window(0)));
    ASSERT_GT(band, 0);
    workspace->OnVideoMouseMove(0, 0, 5, int(band) + 5);
    EXPECT_EQ(ScreenRect(&ToolBar()).top, window.top + int(band) + 1);
    // With the setting off it never shows.
    ToolBar().ShowWindow(SW_HIDE);
    app.m_settings.WindowToolbar = QStringLiteral("0");
    workspace->OnVideoMouseMove(0, 0, 5, int(band) + 5);
    EXPECT_FALSE(ToolBar().IsWindowVisible());
}

TEST_F(Popups, TheToolBarShowsTheTalkAndRecordStateAndItsPlaybackButtonFollowsTheRight)
{
    CWindowToolBarBmp& skin = ToolBar().m_skin;
    ToolBar().SetState(-1, TRUE);
    EXPECT_FALSE(skin.m_btnTalk.IsWindowEnabled());
    EXPECT_TRUE(skin.m_btnRecord.m_bPressedLook);
    ToolBar().SetState(1, FALSE);
    EXPECT_TRUE(skin.m_btnTalk.IsWindowEnabled());
    EXPECT_TRUE(skin.m_btnTalk.m_bPressedLook);
    EXPECT_FALSE(skin.m_btnRecord.m_bPressedLook);

    // The workspace's own update: no talk running, the platform's recording flag.
    Open(0, "101", 1);
    workspace->SelectWindow(0);
    workspace->UpdateWindowToolBar();
    EXPECT_FALSE(skin.m_btnTalk.m_bPressedLook);
    EXPECT_FALSE(skin.m_btnRecord.m_bPressedLook);

    workspace->ApplyUserRights();
    EXPECT_FALSE(skin.m_btnPlayback.IsWindowEnabled());
    app.m_rights.flags[RightPlaybackType] = 1;
    workspace->ApplyUserRights();
    EXPECT_TRUE(skin.m_btnPlayback.IsWindowEnabled());
}

TEST_F(Popups, ThePickerHandsDivisionsToTheWorkspaceAndDisablesThoseAboveTheLimit)
{
    CScreenDlg& picker = *workspace->m_screenDlg;
    EXPECT_EQ(context->m_windows.pScreenDlg, &picker);
    EXPECT_FALSE(picker.IsWindowVisible());
    EXPECT_EQ(picker.m_windowSize, CSize(142, 308));
    workspace->SelectWindow(2);
    picker.SendMessage(WM_COMMAND, ID_SPLIT_FROM_FIRST + 7, 0);  // sixteen from window 0
    EXPECT_EQ(workspace->m_nDivision, 16);
    EXPECT_EQ(workspace->m_nDivisionCmd, 4735);
    EXPECT_EQ(Grid().GetSelectedWindow(), 0);
    EXPECT_FALSE(picker.IsWindowVisible());

    // The first division disabled under each window limit (12 = none).
    const struct {
        const char* limit;
        int firstDisabled;
    } limits[] = {{"10", 13}, {"9", 10}, {"1", 4}, {"36", 0}, {"0", 0}, {"forty", 0}, {"40", 0}};
    for (const auto& l : limits) {
        SCOPED_TRACE(l.limit);
        app.m_strMaxScreen = QLatin1String(l.limit);
        CScreenDlg limited;
        ASSERT_TRUE(limited.Create(workspace.get()));
        for (std::size_t k = 0; k < kDivisionTable.size(); ++k) {
            const bool enabled = l.firstDisabled == 0 || kDivisionTable[k] < l.firstDisabled;
            EXPECT_EQ(bool(limited.m_skin.m_btnDivisions[k].IsWindowEnabled()), enabled) << kDivisionTable[k];
            EXPECT_EQ(bool(limited.m_skin.m_btnFromFirst[k].IsWindowEnabled()), enabled) << kDivisionTable[k];
        }
        EXPECT_TRUE(limited.m_skin.m_btnFull.IsWindowEnabled());
        limited.DestroyWindow();
    }
    context->m_windows.pScreenDlg = &picker;
}

}  // namespace
}  // namespace livetest
