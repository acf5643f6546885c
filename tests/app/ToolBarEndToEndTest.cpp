// The main tool bar in the whole program: after login it is the workspace's child and paints
// the workspace's status corner; a task of the user's plan document runs over the grid from
// the Monitor menu and its tour turns on the fake clock; choosing it again clears the windows;
// the quit dialog locks the screen and the login password unlocks it; in full screen the bar
// shows its buttons, and its Quit button ends the client with the logout record last.

#include "tests/app/AppStartFixture.h"

#include "core/BottomToolDlg.h"
#include "core/ConfigDlg.h"
#include "live/ManageDlg.h"
#include "live/RightToolDlg.h"
#include "model/SchemeStore.h"
#include "platform/win/Screens.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Input.h"
#include "users/LogDlg.h"
#include "users/QuitDlg.h"
#include "users/UnLockDlg.h"

namespace {

using namespace apptest;

// Pixels of the clock's cyan, also where the thin face blends it with the background.
int CountCyan(const QImage& image, const CRect& r)
{
    int n = 0;
    for (int y = std::max(0, int(r.top)); y < std::min(image.height(), int(r.bottom)); ++y)
        for (int x = std::max(0, int(r.left)); x < std::min(image.width(), int(r.right)); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qGreen(p) > 110 && qBlue(p) > 120 && qRed(p) < qGreen(p) / 2 ? 1 : 0;
        }
    return n;
}

class ToolBarEndToEnd : public AppStartFixture {
protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        SetLanguage("English");
        SetMonitorsForTest({{CRect(0, 0, 1024, 768), CRect(0, 0, 1024, 728), true}});
        WritePlanDocument();
    }
    void TearDown() override
    {
        SetMonitorsForTest({});
        AppStartFixture::TearDown();
    }

    // The administrator's plan document: a task of four windows, the first touring the lobby
    // and the reception every ten seconds, the last one left empty.
    void WritePlanDocument()
    {
        CSchemeStore store;
        store.SetLogin(QStringLiteral("127.0.0.1"), QStringLiteral("admin"));
        XMLTask* task = store.PlanScheme().AddTask("Front office", 4);
        task->SetWindowCount(4);
        task->GetWindow(0)->AddChannel(1001, 0, 10, 0, 3);  // Lobby
        task->GetWindow(0)->AddChannel(1002, 0, 10, 0, 3);  // Reception
        task->GetWindow(1)->AddChannel(103, 0, 10, 0, 2);   // Main gate, a network camera
        task->GetWindow(2)->AddChannel(1101, 0, 10, 0, 3);  // Front square
        store.SavePlanScheme();
        ASSERT_TRUE(QFile::exists(store.PlanPath()));
    }

    void LogIn(COrvaZevirEvaradaApp& app)
    {
        ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, app));
        ASSERT_TRUE(PumpWithClock([] { return g_bSessionReady.load() != 0; }));
    }

    CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
    CBottomToolDlg* Bar() { return GetAppContext()->m_windows.pBottomToolDlg; }
    CVideowindowctrl1& Grid() { return Workspace()->m_videoWnd; }
    QString Title(int i) { return Grid().GetWindowTitleText(i); }
    long State(int i) { return Grid().GetWindowState(Grid().GetWindowHwnd(i)); }
    bool ShowsVideo(int i) { return Workspace()->WindowHasVideo(HWND(Grid().GetWindowHwnd(i))) != 0; }

    // One frame for every stream, painted by the first windows.
    bool RenderAndPaint(int windows)
    {
        std::vector<std::uint64_t> before;
        for (int i = 0; i < windows; ++i)
            before.push_back(Grid().GetWindowStats(i).framesPainted);
        Sim()->RenderFrames();
        return PumpWithClock([&] {
            for (int i = 0; i < windows; ++i)
                if (Grid().GetWindowStats(i).framesPainted <= before[std::size_t(i)])
                    return false;
            return true;
        });
    }

    // Pumps events with the fake clock moving a few milliseconds a round, so the scheduler's
    // worker makes its passes, until done holds.
    bool PumpWithClock(const std::function<bool()>& done)
    {
        return testsupport::PumpUntil([&] {
            m_clock.Advance(5);
            return done();
        });
    }

    // The Monitor menu through the workspace's menu button, answered with the task's item.
    void ChooseTaskInMonitorMenu(const QString& name)
    {
        Bar()->LoadPlanDocumentIfNeeded();
        Bar()->BuildTaskPlanMenus();
        const int k = int(Bar()->m_taskNames.indexOf(name));
        ASSERT_GE(k, 0) << GetOrvaApp()->m_schemeStore.PlanPath().toStdString();
        m_script->Answer(ModalKind::PopupMenu, QString(), INT_PTR(ID_TASK_ITEM_FIRST + UINT(k)));
        Workspace()->SendMessage(WM_COMMAND, ID_BAR_MENU, 0);
        testsupport::PumpEvents();  // the menu's command reaches the bar as a posted message
    }

    testsupport::FakeClock m_clock;
    testsupport::ScopedInteractionScript m_script;
};

TEST_F(ToolBarEndToEnd, RunsATaskLocksUnlocksAndQuitsFromTheBar)
{
    COrvaZevirEvaradaApp app;
    LogIn(app);

    // The bar is the workspace's child; outside full screen it stays hidden and the workspace
    // paints the status corner with the bar's painting: the clock in cyan at the bottom right.
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(Bar(), Workspace()->m_pBottomToolDlg.get());
    EXPECT_EQ(Bar()->GetParent(), Workspace());
    EXPECT_FALSE(Bar()->IsWindowVisible());
    const StatusCorner corner = ComputeStatusCorner(1024, 768);
    QImage shot = testsupport::RenderWindow(Workspace());
    EXPECT_GT(CountCyan(shot, corner.clock), 60);
    // The platform reports no network load: all nine NET bars are lit, 5 x 11 pixels each.
    const CRect bars(corner.netOrigin.x + 29, corner.netOrigin.y, corner.netOrigin.x + 29 + 9 * 8,
                     corner.netOrigin.y + 11);
    EXPECT_GE(CountCyan(shot, bars), 9 * 3 * 9);

    // The Setting tab docks the settings panel in the side area, its buttons by the rights of
    // the administrator (login level 0), without the pop-up's title.
    Workspace()->SendMessage(WM_COMMAND, IDC_TAB_CHANNEL_LIST + 3, 0);
    CConfigDlg* settings = Workspace()->m_configDlg.get();
    ASSERT_TRUE(settings && settings->IsWindowVisible());
    CRect rc;
    settings->GetWindowRect(&rc);
    Workspace()->ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(1024 - 182, 158, 1024 - 15, 768 - 110));
    EXPECT_TRUE(settings->m_btnImport.IsWindowEnabled());
    EXPECT_TRUE(settings->m_btnLog.IsWindowVisible());
    EXPECT_FALSE(settings->m_stTitle.IsWindowVisible());

    // A click on the corner's clock opens the log window through the bar, centred over the
    // workspace at its own size.
    testsupport::MouseClick(Workspace()->GetQWidget(), Qt::LeftButton, Qt::NoModifier,
                            QPoint(corner.clock.CenterPoint().x, corner.clock.CenterPoint().y));
    CLogDlg* log = GetLogDlg();
    ASSERT_TRUE(log && log->IsWindowVisible());
    CRect workspace;
    Workspace()->GetWindowRect(&workspace);
    log->GetWindowRect(&rc);
    EXPECT_EQ(rc.CenterPoint(), workspace.CenterPoint());
    log->ShowWindow(SW_HIDE);

    // The task runs over the grid: four windows, three of them showing their first channel.
    ChooseTaskInMonitorMenu(QStringLiteral("Front office"));
    EXPECT_EQ(Bar()->m_strRunningTask, QStringLiteral("Front office"));
    EXPECT_EQ(Workspace()->m_nDivision, 4);
    ASSERT_TRUE(PumpWithClock([&] {
        return Title(0).contains(QStringLiteral("Lobby")) && Title(1).contains(QStringLiteral("Main gate")) &&
               Title(2).contains(QStringLiteral("Front square"));
    })) << Title(0).toStdString();
    EXPECT_FALSE(ShowsVideo(3));
    // The task holds its empty fourth window too; the windows beyond it stay free.
    EXPECT_EQ(State(3), 2);
    EXPECT_NE(State(4), 2);
    // Ten seconds on, the first window's tour turns to the reception; the others stay.
    m_clock.Advance(10000);
    ASSERT_TRUE(PumpWithClock([&] { return Title(0).contains(QStringLiteral("Reception")); }))
        << Title(0).toStdString();
    EXPECT_TRUE(Title(1).contains(QStringLiteral("Main gate")));
    ASSERT_TRUE(RenderAndPaint(3));
    EXPECT_FALSE(testsupport::SaveScreenshot(Workspace(), QStringLiteral("toolbar_workspace_normal")).isEmpty());

    // Full screen: the bar stands at the bottom centre with its buttons and status area.
    Workspace()->SetFullScreen(TRUE);
    EXPECT_EQ(Bar()->m_bFullScreen, 1);
    Bar()->ShowWindow(SW_SHOWNOACTIVATE);  // as the cursor's band at the bottom edge does
    ASSERT_TRUE(RenderAndPaint(3));
    Bar()->GetWindowRect(&rc);
    Workspace()->ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect((1024 - 930) / 2, 768 - 88, (1024 - 930) / 2 + 930, 768));
    EXPECT_TRUE(Bar()->m_skin.m_btnQuit.IsWindowVisible());
    EXPECT_TRUE(Bar()->m_skin.DivisionButton(2).m_bPressedLook) << "the bar marks the four-window division";
    shot = testsupport::RenderWindow(Bar());
    EXPECT_GT(CountCyan(shot, kClockRect), 60);
    EXPECT_FALSE(testsupport::SaveScreenshot(Workspace(), QStringLiteral("toolbar_workspace_fullscreen")).isEmpty());

    // Choosing the running task again stops it: its windows are cleared and free again.
    ChooseTaskInMonitorMenu(QStringLiteral("Front office"));
    EXPECT_TRUE(Bar()->m_strRunningTask.isEmpty());
    ASSERT_TRUE(PumpWithClock([&] {
        return !ShowsVideo(0) && !ShowsVideo(1) && !ShowsVideo(2) && Title(0).isEmpty() && Title(1).isEmpty() &&
               Title(2).isEmpty();
    }));
    EXPECT_TRUE(GetAppContext()->Scheduler().TourEntries().empty());
    for (int i = 0; i < 36; ++i) {
        EXPECT_NE(State(i), 2) << "window " << i;
        EXPECT_FALSE(Grid().GetWindowMarks(i).test(std::size_t(WindowMark::Reserved))) << i;
    }

    // The bar's Quit button opens the quit dialog, which locks the screen.
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CQuitDlg"),
                      [](ModalRequest& r) { testsupport::PressDlgButton(r.window, IDC_QUIT_LOCK); });
    testsupport::PressDlgButton(Bar(), ID_TB_QUIT);
    ASSERT_EQ(app.m_bScreenLocked, 1);

    // Locked, a click on the bar's nine-window button changes nothing and brings up the unlock
    // dialog, which takes the login password.
    bool prompted = false;
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CUnLockDlg"), [&](ModalRequest& r) {
        prompted = true;
        r.window->GetDlgItem(IDC_UNLOCK_PASSWORD)->SetWindowText(QStringLiteral("admin123"));
        testsupport::PressDlgButton(r.window, IDC_UNLOCK_OK);
    });
    testsupport::MouseClick(Bar()->m_skin.DivisionButton(5).GetQWidget(), Qt::LeftButton, Qt::NoModifier,
                            QPoint(5, 5));
    ASSERT_TRUE(PumpWithClock([&] { return prompted && app.m_bScreenLocked == 0; }));
    EXPECT_EQ(Workspace()->m_nDivision, 4) << "the click was swallowed";
    EXPECT_EQ(app.m_bUnlockPromptOpen, 0);

    // The bar's Quit button again: the quit dialog quits; the logout record is the last one.
    m_script->RunReal(ModalKind::Dialog, QStringLiteral("CQuitDlg"),
                      [](ModalRequest& r) { testsupport::PressDlgButton(r.window, IDC_QUIT_QUIT); });
    testsupport::PressDlgButton(Bar(), ID_TB_QUIT);
    ASSERT_TRUE(PumpWithClock([&] { return !app.GetMainFrame() || !app.GetMainFrame()->IsWindowVisible(); }));
    app.ExitInstance();
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    std::lock_guard<std::mutex> lock(g_commandsMutex);
    ASSERT_FALSE(g_lastCommands.empty());
    EXPECT_EQ(g_lastCommands.back().code, LogicReq::LogLogout);
}

}  // namespace
