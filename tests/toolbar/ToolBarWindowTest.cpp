// The bar's window: made from the default skin, its buttons and menus, the status area in full
// screen, the division marks and the rights pass.

#include "tests/toolbar/ToolBarFixture.h"

#include "platform/admin/AdminConfig.h"
#include "platform/win/Messages.h"
#include "tests/support/Screenshot.h"

namespace toolbartest {
namespace {

// A bar whose alarm centre has a given number of pending alarms.
class CountedBar : public CBottomToolDlg {
public:
    // The bar asks for the count while it paints, so a test changes pending and renders again to
    // switch the lamp.
    int PendingAlarmCount() const override { return pending; }
    int pending = 0;
};

// A workspace corner that paints the status area with the bar's two painting operations, as
// the workspace does outside full screen.
class StatusCorner : public CWnd {
public:
    // The bar is borrowed, not owned, and must outlive this window because each paint calls into
    // it.
    explicit StatusCorner(CBottomToolDlg* bar) : m_bar(bar)
    {
        CreateEx(0, QString(), QStringLiteral("corner"), WS_POPUP | WS_VISIBLE, CRect(0, 0, 360, 40), nullptr, 0);
    }
    void OnPaint() override
    {
        CPaintDC dc(this);
        dc.FillSolidRect(CRect(0, 0, 360, 40), RGB(45, 45, 46));
        m_bar->PaintStatusArea(&dc, this, 250, 14, 250, 27);
        m_bar->PaintStatusClock(&dc, CRect(84, 6, 234, 34), 0, 1);
        m_bar->PaintStatusClock(&dc, CRect(32, 6, 84, 34), 3, 0);
    }
    // Reporting the background as erased is enough, because OnPaint fills the whole 360 by 40
    // client area before it draws.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    CBottomToolDlg* m_bar;
};

// A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the channels are moved
// one by one. The result has full alpha, which is why exact comparisons mask with 0xFFFFFF.
QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Pixels near the colour (text is drawn smoothed).
int CountPixels(const QImage& image, const CRect& r, QRgb colour)
{
    // Right and bottom are excluded, as in CRect, and the rectangle has to lie inside the image.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const QRgb p = image.pixel(x, y);
            // The three channel differences are summed. The cyan (5, 212, 230) is 40 + 167 + 184 =
            // 391 away from the corner's background (45, 45, 46), so with a limit of 90 only
            // pixels that are mostly text colour count.
            const int d = std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                          std::abs(qBlue(p) - qBlue(colour));
            n += d < 90 ? 1 : 0;
        }
    return n;
}

TEST_F(ToolBarTest, MadeFromTheSkinWithItsButtonsAndMenus)
{
    // The fixture never sets this pointer: the bar enters itself in the window table. Tests that
    // create a second bar therefore put the pointer back at their end.
    EXPECT_EQ(m_context->m_windows.pBottomToolDlg, m_bar.get());
    EXPECT_EQ(m_bar->m_nBarWidth, 930);
    EXPECT_EQ(m_bar->m_nBarHeight, 88);
    CRect rc;
    m_bar->GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 930, 88));
    // Relies on the ids from ID_TB_ALARM to ID_TB_FULL being consecutive; ID_TB_QUIT is checked
    // apart from that range.
    for (UINT id = ID_TB_ALARM; id <= ID_TB_FULL; ++id)
        EXPECT_NE(m_bar->GetDlgItem(int(id)), nullptr) << id;
    EXPECT_NE(m_bar->GetDlgItem(int(ID_TB_QUIT)), nullptr);
    EXPECT_FALSE(m_bar->m_skin.m_btnTvWall.IsWindowEnabled());
    EXPECT_EQ(m_bar->m_skin.m_btnAlarm.GetButtonText(), QStringLiteral("Alarm"));
    // GetWindowRect answers in screen coordinates, so the rectangle is converted before it is
    // compared with the skin position.
    m_bar->m_skin.m_btnCloseAll.GetWindowRect(&rc);
    m_bar->ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(429, 18, 450, 39));
    EXPECT_EQ(m_bar->m_skin.m_btnCloseAll.GetToolTipText(), QStringLiteral("Close All Windows"));

    CMenu* monitor = m_bar->m_menuMonitor.GetSubMenu(0);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->GetMenuString(ID_MENU_PAUSE, MF_BYCOMMAND), QStringLiteral("Pause"));
    CMenu* others = m_bar->m_menuOthers.GetSubMenu(0);
    ASSERT_NE(others, nullptr);
    EXPECT_EQ(others->GetMenuItemCount(), 9);
    EXPECT_EQ(others->GetSubMenu(0)->GetMenuString(ID_MENU_CHINESE, MF_BYCOMMAND), QStringLiteral("Chinese"));
    EXPECT_TRUE(m_bar->m_menuOthers.GetMenuState(ID_MENU_BOARDOUT, MF_BYCOMMAND) & MF_GRAYED)
        << "the control keyboard is off";
    EXPECT_EQ(m_bar->m_menuAlarm.GetMenuItemCount(), 6);

    // Enter and Escape never close the bar.
    for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN)}) {
        // TRUE means the bar has consumed the key, so it is not dispatched and the dialog's
        // default Enter and Escape handling does not see it.
        MSG msg = InputMsg(m_bar->GetSafeHwnd(), WM_KEYDOWN, key);
        EXPECT_TRUE(m_bar->PreTranslateMessage(&msg));
    }
    EXPECT_TRUE(::IsWindow(m_bar->GetSafeHwnd()));
}

TEST_F(ToolBarTest, MaxScreenDisablesTheLargerDivisionsAtCreation)
{
    // Set before CreateBar, because the limit is applied while the buttons are made. The fixture's
    // own bar already exists by now, hence the second one here.
    m_app.m_strMaxScreen = QStringLiteral("9");
    CBottomToolDlg bar;
    ASSERT_TRUE(bar.CreateBar(nullptr));
    for (int b = 0; b < kDivisionButtonCount; ++b)
        EXPECT_EQ(bar.m_skin.DivisionButton(b).IsWindowEnabled() != FALSE, b <= 5 || b == 12) << b;
    // The table goes back to the fixture's bar, which outlives the local one.
    m_context->m_windows.pBottomToolDlg = m_bar.get();
}

TEST_F(ToolBarTest, TheCpuLineStaysInsideItsBoxForEveryFigure)
{
    CountedBar bar;
    ASSERT_TRUE(bar.CreateBar(nullptr));
    // The bar paints its status area only in full screen, so this has to be set before the first
    // render.
    bar.m_bFullScreen = 1;
    bar.ShowWindow(SW_SHOW);
    // Rendered before the test's CPU figures are set, this image serves as a mask: a pixel with
    // the box colour here lies inside the box, and each pixel of the later line is looked up in
    // it.
    const QImage empty = testsupport::RenderWindow(&bar);
    const QRgb box = empty.pixel(kCpuOriginX + 60, kCpuOriginY + 20);  // inside the status box
    // A loaded machine: the figure reaches 100 and falls to 0 and back.
    m_app.m_cpuHistory = {100, 100, 0, 0, 50, 100, 100, 100};
    const QImage shot = testsupport::RenderWindow(&bar);
    const QRgb cyan = Rgb(RGB(5, 212, 230));
    int line = 0;
    // Starts below any row of the bar, so if no line is found the check of the top row fails too.
    int top = 1000;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = kCpuOriginX + 29; x < kCpuOriginX + 98; ++x) {
            // Rows from kNetOriginY down are skipped because the NET bars use the same cyan. Above
            // that, every row is scanned, so a line that leaves the box upwards is still found.
            if ((shot.pixel(x, y) & 0xFFFFFF) != (cyan & 0xFFFFFF) || y >= kNetOriginY)
                continue;
            ++line;
            top = std::min(top, y);
            EXPECT_EQ(empty.pixel(x, y), box) << "the line at " << x << "," << y << " leaves the box";
        }
    // Without a line the check inside the loop would never run, so a minimum number of pixels is
    // required.
    EXPECT_GT(line, 20);
    EXPECT_EQ(top, kCpuOriginY - 12 + kCpuGraphTopMargin) << "100 is the highest row of the line";
    // The box's edge stands above the graph's top row.
    EXPECT_NE(empty.pixel(kCpuOriginX + 40, kCpuOriginY - 15), box);
    m_context->m_windows.pBottomToolDlg = m_bar.get();
}

TEST_F(ToolBarTest, SplitButtonStateMarksOneDivision)
{
    m_bar->SetSplitButtonState(16);
    for (int b = 0; b < kDivisionButtonCount; ++b)
        EXPECT_EQ(m_bar->m_skin.DivisionButton(b).m_bPressedLook != FALSE, b == 8) << b;
    // Follows a valid mark on purpose: a count with no button must clear the mark of 16 (index 8),
    // not leave it standing.
    m_bar->SetSplitButtonState(12);
    for (int b = 0; b < kDivisionButtonCount; ++b)
        EXPECT_FALSE(m_bar->m_skin.DivisionButton(b).m_bPressedLook) << b;
    m_bar->SetSplitButtonState(36);
    EXPECT_TRUE(m_bar->m_skin.DivisionButton(11).m_bPressedLook);
}

TEST_F(ToolBarTest, FullScreenShowsTheButtonsAndPaintsTheStatusArea)
{
    CountedBar bar;
    ASSERT_TRUE(bar.CreateBar(nullptr));
    m_app.m_cpuHistory = {10, 50, 90, 30};
    bar.ShowWindow(SW_SHOW);

    // Rendering does more than take a picture: painting also shows or hides the buttons and the
    // lamp. Visibility is therefore read only after a render, here and after each change of
    // m_bFullScreen or pending.
    QImage normal = testsupport::RenderWindow(&bar);
    EXPECT_FALSE(bar.m_skin.m_btnAlarm.IsWindowVisible()) << "outside full screen the buttons hide";
    EXPECT_EQ(CountPixels(normal, kClockRect, Rgb(RGB(5, 212, 230))), 0) << "and nothing is painted";
    // There the workspace paints the status area with the bar's operations.
    StatusCorner corner(&bar);
    const QImage cornerImage = testsupport::RenderWindow(&corner);
    EXPECT_GT(CountPixels(cornerImage, CRect(84, 6, 234, 34), Rgb(RGB(5, 212, 230))), 4);
    EXPECT_FALSE(testsupport::SaveScreenshot(&corner, QStringLiteral("toolbar_normal")).isEmpty());

    bar.m_bFullScreen = 1;
    QImage full = testsupport::RenderWindow(&bar);
    EXPECT_TRUE(bar.m_skin.m_btnAlarm.IsWindowVisible());
    EXPECT_GT(CountPixels(full, kClockRect, Rgb(RGB(5, 212, 230))), 4) << "the clock";
    // Text that spilled over would colour the outermost columns. The last one is right - 1, since
    // the right edge is excluded.
    for (int x : {kClockRect.left, kClockRect.right - 1})
        EXPECT_EQ(CountPixels(full, CRect(x, kClockRect.top, x + 1, kClockRect.bottom), Rgb(RGB(5, 212, 230))), 0)
            << "the clock fits its rectangle";
    // No stream runs: a figure of 0 lights all nine NET bars.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(full.pixel(kNetOriginX + 29 + 8 * i + 2, kNetOriginY + 5) & 0xFFFFFF, Rgb(RGB(5, 212, 230)) & 0xFFFFFF)
            << "bar " << i;
    const CRect graph(kCpuOriginX + 29, kCpuOriginY - 12, kCpuOriginX + 98, kCpuOriginY + 9);
    EXPECT_GT(CountPixels(full, graph, Rgb(RGB(5, 212, 230))), 5) << "the CPU graph";
    // No pending alarm: the unlit lamp at the lamp rectangle, no count.
    EXPECT_TRUE(bar.m_skin.m_btnLampOff.IsWindowVisible());
    EXPECT_FALSE(bar.m_skin.m_btnLampOn.IsWindowVisible());
    EXPECT_EQ(CountPixels(full, kCountRect, Rgb(RGB(246, 160, 0))), 0);
    EXPECT_FALSE(testsupport::SaveScreenshot(&bar, QStringLiteral("toolbar_fullscreen")).isEmpty());

    bar.pending = 1;
    // Keeps the picture without a count, because full is about to be replaced.
    const QImage none = full;
    full = testsupport::RenderWindow(&bar);
    EXPECT_TRUE(bar.m_skin.m_btnLampOn.IsWindowVisible());
    EXPECT_FALSE(bar.m_skin.m_btnLampOff.IsWindowVisible());
    CRect rc;
    bar.m_skin.m_btnLampOn.GetWindowRect(&rc);
    bar.ScreenToClient(&rc);
    EXPECT_EQ(rc, kLampRect);
    // A single thin, smoothed digit has few pixels near its nominal colour, so the main check
    // counts every pixel that differs between the two images.
    int changed = 0;
    for (int y = kCountRect.top; y < kCountRect.bottom; ++y)
        for (int x = kCountRect.left; x < kCountRect.right; ++x)
            changed += none.pixel(x, y) != full.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 10) << "the count 1";
    EXPECT_GT(CountPixels(full, kCountRect, Rgb(RGB(246, 160, 0))), 0);

    // An alarm is still pending, so the lit lamp can disappear only because full screen has ended.
    bar.m_bFullScreen = 0;
    testsupport::RenderWindow(&bar);
    EXPECT_FALSE(bar.m_skin.m_btnLampOn.IsWindowVisible());
    m_context->m_windows.pBottomToolDlg = m_bar.get();
}

TEST_F(ToolBarTest, RightsPassGreysWhatTheUserMayNotUse)
{
    // The path is set before the configuration is opened, and the handle then goes into the
    // context, where the rights pass finds it. The flags read back below show what the pass sent
    // through it.
    SetAdminConfigDescriptionPath(testsupport::SourcePath(QStringLiteral("data/platform/platform.xml")));
    int handle = 0;
    ASSERT_EQ(Orva_Config_Open(&handle), 0);
    m_context->m_nAdminHandle = handle;
    std::fill(std::begin(m_app.m_rights.flags), std::end(m_app.m_rights.flags), BYTE(0));
    m_app.m_rights.flags[RightLocalFileSearch] = 1;
    m_bar->ApplyUserRightsToMenu();
    EXPECT_TRUE(m_bar->m_skin.m_btnPlayback.IsWindowEnabled());
    EXPECT_FALSE(m_bar->m_skin.m_btnAlarm.IsWindowEnabled());
    EXPECT_FALSE(m_bar->m_skin.m_btnEmp.IsWindowEnabled());
    for (UINT id : {ID_MENU_TASK, ID_MENU_PLAN, ID_MENU_IMPORT, ID_MENU_EXPORT})
        EXPECT_TRUE(m_bar->m_menuMonitor.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;
    for (UINT id : {ID_MENU_LOCALSET, ID_MENU_UPDATE, ID_MENU_LOG, ID_MENU_USERRIGHTS})
        EXPECT_TRUE(m_bar->m_menuOthers.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;
    EXPECT_FALSE(m_bar->m_menuMonitor.GetMenuState(ID_MENU_PAUSE, MF_BYCOMMAND) & MF_GRAYED) << "not touched";
    std::int32_t flags[7] = {};
    ASSERT_TRUE(Orva_Config_GetUserRightForTest(handle, flags));
    // Searching local files has no place among the seven library flags, so they are all 0 although
    // the user holds that right.
    EXPECT_EQ(std::vector<std::int32_t>(flags, flags + 7), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0}));

    // The rights themselves stay as they were, so what becomes enabled now comes from
    // administrator mode alone. It also shows that a second pass lifts the greying of the first.
    m_app.m_bAdminMode = 1;
    m_bar->ApplyUserRightsToMenu();
    EXPECT_TRUE(m_bar->m_skin.m_btnAlarm.IsWindowEnabled());
    EXPECT_FALSE(m_bar->m_menuOthers.GetMenuState(ID_MENU_USERRIGHTS, MF_BYCOMMAND) & MF_GRAYED);
    ASSERT_TRUE(Orva_Config_GetUserRightForTest(handle, flags));
    EXPECT_EQ(std::vector<std::int32_t>(flags, flags + 7), (std::vector<std::int32_t>{1, 1, 0, 1, 1, 1, 1}));
    // The context gives up the handle before it is closed, so nothing can reach a closed one
    // through it. The description path is global and is reset for the tests that follow.
    m_context->m_nAdminHandle = 0;
    Orva_Config_Close(handle);
    SetAdminConfigDescriptionPath(QString());
}

TEST_F(ToolBarTest, LampAndClockClicksNeedTheirRights)
{
    std::fill(std::begin(m_app.m_rights.flags), std::end(m_app.m_rights.flags), BYTE(0));
    // The message packs x in the low word and y in the high word. This is the point that
    // StatusAreaClick takes as an alarm click when the rights allow it; here nothing may ask the
    // script for an answer.
    m_bar->SendMessage(WM_LBUTTONDOWN, 0, MAKELONG(600, 60));
    EXPECT_TRUE(m_script->Shown().empty());
}

TEST_F(ToolBarTest, MonitorMenuWaitsForTheSession)
{
    m_bar->OnMenuButton();
    EXPECT_TRUE(m_script->Shown().empty()) << "nothing before the organisation is loaded";
    // Set directly, as the menu needs only the flag and not a real login; TearDown resets it.
    g_bSessionReady = 1;
    // Queued before the click, because the menu asks for its answer while OnMenuButton is still
    // running.
    m_script->Answer(ModalKind::PopupMenu, QString(), 0);
    m_bar->OnMenuButton();
    ASSERT_EQ(m_script->Shown().size(), 1u);
    // The script records a menu as text, with the command id, a tab and the label for an entry.
    EXPECT_TRUE(m_script->Shown()[0].text.contains(QStringLiteral("32671\tTask")));
}

}  // namespace
}  // namespace toolbartest
