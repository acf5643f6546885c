// The e-map page in the whole program: after login the platform's maps arrive; the tool bar
// opens the page and the demo floor plan shows with its camera icons; a double-clicked camera
// plays its synthetic video in the camera window; an alarm of the demo door contact makes its
// icon blink until the alarm ends; the map fills the screen with the camera over its icon.
// The tool bar leaves the full-screen modes when it shows the page and leaves the page an
// alarm brought up when it stops all alarms; the local settings' map options reach the map;
// the workspace locates a grid window's camera on the map.

#include "tests/app/AppStartFixture.h"

#include "core/BottomToolDlg.h"
#include "core/MsgWnd.h"
#include "live/ManageDlg.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Button.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Input.h"
#include "tests/support/InteractionScript.h"
#include "tree/PictureDlg.h"
#include "users/LocalSetDlg.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstdlib>

namespace apptest {
namespace {

class EmapEndToEnd : public AppStartFixture {
protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        // The tree's icon files and the alarm panel's host icon, as beside the program.
        testsupport::CopyTree(testsupport::BuildPath(QStringLiteral("Icon")), m_dir.file(QStringLiteral("Icon/")));
        SetLanguage("English");
        SetMonitorsForTest({{CRect(0, 0, 1280, 1024), CRect(0, 0, 1280, 984), true}});
    }
    void TearDown() override
    {
        SetMonitorsForTest({});
        AppStartFixture::TearDown();
    }
    void LogIn(COrvaZevirEvaradaApp& app)
    {
        ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, app));
        ASSERT_TRUE(Pump([] { return g_bSessionReady.load() != 0; }));
    }
    // Pumps with the fake clock moving a few milliseconds a round, the module answering.
    bool Pump(const std::function<bool()>& done)
    {
        return testsupport::PumpUntil([&] {
            m_clock.Advance(5);
            if (CSimLogicMdl* sim = Sim())
                sim->WaitIdle();
            return done();
        });
    }
    CPictureDlg* Page() { return GetAppContext()->m_windows.pPictureDlg; }
    QPoint IconOf(const char* id)
    {
        for (const MapShownItem& item : Page()->MapControl().ShownItems())
            if (item.id == id)
                return item.centre;
        ADD_FAILURE() << "not on the shown map: " << id;
        return {};
    }
    // The colour at a point of the map control as it paints now.
    QColor MapPixel(QPoint at) { return testsupport::RenderWindow(&Page()->MapControl()).pixelColor(at); }
    static bool Reddish(const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }
    static bool CameraBlue(const QColor& c) { return c.blue() > 170 && c.red() < 60; }

    testsupport::FakeClock m_clock {0, 1000};
    testsupport::ScopedInteractionScript m_script;
};

TEST_F(EmapEndToEnd, FloorPlanCameraVideoAlarmAndFullScreen)
{
    COrvaZevirEvaradaApp app;
    LogIn(app);
    ASSERT_NE(Page(), nullptr);
    ASSERT_TRUE(Pump([this] { return Page()->MapTree().GetCount() > 0; }));
    ASSERT_FALSE(Page()->IsWindowVisible());

    // The tool bar's e-map command: the page over the workspace with the headquarters' plan.
    CBottomToolDlg* bar = GetAppContext()->m_windows.pBottomToolDlg;
    ASSERT_NE(bar, nullptr);
    bar->SendMessage(WM_COMMAND, ID_WORKSPACE_EMAP, 0);
    ASSERT_TRUE(Page()->IsWindowVisible());
    CMapActiveX& map = Page()->MapControl();
    ASSERT_TRUE(Pump([&] { return map.GetPictureResult() == MapPictureResult::Loaded; }));
    EXPECT_EQ(map.GetShownMap(), 1);
    for (const char* camera : {"1001", "1002", "103", "1101"})
        EXPECT_TRUE(CameraBlue(MapPixel(IconOf(camera) + QPoint(0, -9)))) << camera;
    EXPECT_FALSE(testsupport::SaveScreenshot(Page(), QStringLiteral("emap_page")).isEmpty());

    // A double click on the main gate's camera: its video in the camera window.
    testsupport::MouseDoubleClick(map.GetQWidget(), Qt::LeftButton, Qt::NoModifier, IconOf("103"));
    CVideowindowctrl1& camera = Page()->CameraWindow();
    ASSERT_TRUE(Pump([&] { return !camera.GetWindowTitleText(0).isEmpty() || Page()->CurrentVideo().open; }));
    Sim()->RenderFrames();
    ASSERT_TRUE(Pump([&] { return camera.GetWindowStats(0).framesPainted > 0; }));
    const QImage shot = testsupport::RenderWindow(&camera);
    EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 2).rgb() & 0xFFFFFF, 0x131313u)
        << "the camera window's empty look";

    // The door contact's alarm: its icon blinks, red every other half second, until it ends.
    const QPoint door = IconOf("9101") + QPoint(-6, 2);  // inside the diamond, beside its mark
    Sim()->InjectAlarm("101", 2, 1, 0);
    ASSERT_TRUE(Pump([&] { return map.IsItemBlinking(MapItemClass::AlarmDev, "9101"); }));
    while ((GetTickCount() / 500) % 2 != 0)
        m_clock.Advance(100);
    EXPECT_TRUE(Reddish(MapPixel(door)));
    EXPECT_FALSE(testsupport::SaveScreenshot(Page(), QStringLiteral("emap_alarm")).isEmpty());
    m_clock.Advance(500);
    EXPECT_FALSE(Reddish(MapPixel(door)));
    Sim()->InjectAlarm("101", 2, 2, 0);
    ASSERT_TRUE(Pump([&] { return !map.IsItemBlinking(MapItemClass::AlarmDev, "9101"); }));
    m_clock.Advance(500);
    EXPECT_FALSE(Reddish(MapPixel(door)));

    // The map fills the screen; the camera moves into the pop-up over its icon.
    bar->SendMessage(WM_COMMAND, ID_WORKSPACE_EMAP, 0);
    Page()->ToggleMapFullScreen();
    ASSERT_TRUE(Page()->IsMapFullScreen());
    CVideoDlg& popup = Page()->PopupVideo();
    ASSERT_TRUE(popup.IsOpen());
    ASSERT_TRUE(Pump([&] { return !popup.Video().GetWindowTitleText(0).isEmpty() || popup.IsWindowVisible(); }));
    const std::uint64_t before = popup.Video().GetWindowStats(0).framesPainted;
    Sim()->RenderFrames();
    ASSERT_TRUE(Pump([&] { return popup.Video().GetWindowStats(0).framesPainted > before; }));
    CRect pageRect, popupRect;
    Page()->GetWindowRect(&pageRect);
    popup.GetWindowRect(&popupRect);
    EXPECT_EQ(pageRect, CRect(0, 0, 1280, 1024));
    EXPECT_TRUE(pageRect.PtInRect(popupRect.CenterPoint()));
    // What a user sees: the page with the pop-up standing over it.
    QImage screen = testsupport::RenderWindow(Page());
    {
        QPainter p(&screen);
        p.drawImage(popupRect.left - pageRect.left, popupRect.top - pageRect.top, testsupport::RenderWindow(&popup));
    }
    EXPECT_TRUE(screen.save(testsupport::ScreenshotPath(QStringLiteral("emap_fullscreen_video"))));

    Page()->ToggleMapFullScreen();
    EXPECT_FALSE(Page()->IsMapFullScreen());
    EXPECT_TRUE(Page()->CurrentVideo().open);
    EXPECT_FALSE(popup.IsWindowVisible());
    app.ExitInstance();
}

// The tool bar's e-map command brings the page back from either full-screen mode; an alarm
// of the alarm engine brings the hidden page up, and the bar's stop-all-alarms leaves it.
TEST_F(EmapEndToEnd, TheToolBarAndTheWorkspaceOpenLeaveAndLocateOnThePage)
{
    COrvaZevirEvaradaApp app;
    LogIn(app);
    ASSERT_TRUE(Pump([this] { return Page()->MapTree().GetCount() > 0; }));
    CBottomToolDlg* bar = GetAppContext()->m_windows.pBottomToolDlg;
    ASSERT_NE(bar, nullptr);
    bar->SendMessage(WM_COMMAND, ID_WORKSPACE_EMAP, 0);
    CMapActiveX& map = Page()->MapControl();
    ASSERT_TRUE(Pump([&] { return map.GetPictureResult() == MapPictureResult::Loaded; }));

    // The two map options of the local settings reach the map control when they are saved.
    ASSERT_EQ(map.GetOption18(), 1);
    ASSERT_EQ(map.GetOption20(), 0);
    bar->OnLocalSet();
    CLocalSetDlg* settings = bar->m_pLocalSetDlg.get();
    ASSERT_TRUE(settings && settings->GetSafeHwnd());
    auto* names = dynamic_cast<CButton*>(settings->GetDlgItem(1076));
    auto* fill = dynamic_cast<CButton*>(settings->GetDlgItem(1077));
    ASSERT_TRUE(names && fill);
    names->SetCheck(BST_UNCHECKED);
    fill->SetCheck(BST_CHECKED);
    ASSERT_TRUE(testsupport::PressDlgButton(settings, IDC_LOCALSET_SAVE));
    EXPECT_EQ(map.GetOption18(), 0);
    EXPECT_EQ(map.GetOption20(), 1);
    bar->SendMessage(WM_COMMAND, ID_WORKSPACE_EMAP, 0);

    Page()->ToggleMapFullScreen();
    ASSERT_TRUE(Page()->IsMapFullScreen());
    bar->SendMessage(WM_COMMAND, ID_WORKSPACE_EMAP, 0);
    EXPECT_FALSE(Page()->IsMapFullScreen());
    EXPECT_TRUE(Page()->IsWindowVisible());

    testsupport::MouseDoubleClick(map.GetQWidget(), Qt::LeftButton, Qt::NoModifier, IconOf("103"));
    ASSERT_TRUE(Pump([this] { return Page()->CurrentVideo().open != 0; }));
    Page()->ToggleVideoFullScreen();
    ASSERT_TRUE(Page()->IsVideoFullScreen());
    bar->SendMessage(WM_COMMAND, ID_WORKSPACE_EMAP, 0);
    EXPECT_FALSE(Page()->IsVideoFullScreen());
    EXPECT_TRUE(Page()->CurrentVideo().open);

    // Sent to the grid, the camera is found on the map from its grid window, and the
    // workspace's locate brings the hidden page up with the camera focused.
    m_clock.Advance(300);
    Page()->OnSendMain();
    CManageDlg* workspace = GetAppContext()->m_windows.pManageDlg;
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(Pump([&] {
        return workspace->m_nSelWindow >= 0 &&
               workspace->IsChannelOnMap(HWND(workspace->m_videoWnd.GetWindowHwnd(workspace->m_nSelWindow)));
    }));
    Page()->OnHide();
    map.FocusItem(1, QStringLiteral("1001"));
    workspace->LocateSelectedOnMap();
    EXPECT_TRUE(Page()->IsWindowVisible());
    EXPECT_EQ(map.GetFocusedItem().second, QByteArray("103"));

    // Quit: the page is hidden with a reload pending; the engine's alarm of the door contact
    // (a map step of 1536) reloads the maps and brings the page up with the contact blinking.
    Page()->OnQuit();
    ASSERT_FALSE(Page()->IsWindowVisible());
    ASSERT_TRUE(Page()->IsReloadPending());
    LogicNotify alarm = MakeLogicCommand(LogicNtf::AlarmLinkageStep);
    alarm.param1 = 2;  // external alarm
    alarm.param2 = 4;  // the map step
    alarm.value1 = 0;  // input 0
    alarm.payload = 1;
    CopyTextToField(alarm.deviceId, sizeof alarm.deviceId, QByteArray("101"));
    CMsgWnd::Dispatch(alarm);
    EXPECT_TRUE(Page()->IsWindowVisible());
    EXPECT_TRUE(Page()->IsShownByAlarm());
    EXPECT_FALSE(Page()->IsReloadPending());
    EXPECT_TRUE(map.IsItemBlinking(MapItemClass::AlarmDev, "9101"));

    bar->SendMessage(WM_COMMAND, ID_ALARM_STOPALL, 0);
    EXPECT_FALSE(Page()->IsWindowVisible());
    EXPECT_FALSE(Page()->IsShownByAlarm());
    EXPECT_TRUE(Page()->IsReloadPending());

    // Shown again from the bar, the page reloads its maps and opens the first one.
    bar->SendMessage(WM_COMMAND, ID_WORKSPACE_EMAP, 0);
    EXPECT_TRUE(Page()->IsWindowVisible());
    EXPECT_FALSE(Page()->IsReloadPending());
    EXPECT_EQ(map.GetShownMap(), 1);

    // The warehouse, a sub-map, through its link on the headquarters' plan: its picture is
    // asked for and shown with its cameras and the alarm panel's zones.
    testsupport::MouseClick(map.GetQWidget(), Qt::LeftButton, Qt::NoModifier, IconOf("2"));
    ASSERT_TRUE(Pump([&] { return map.GetShownMap() == 2 && map.GetPictureResult() == MapPictureResult::Loaded; }));
    for (const char* camera : {"2001", "2002", "2003"})
        EXPECT_TRUE(CameraBlue(MapPixel(IconOf(camera) + QPoint(0, -9)))) << camera;
    EXPECT_FALSE(testsupport::SaveScreenshot(Page(), QStringLiteral("emap_warehouse")).isEmpty());
    app.ExitInstance();
}

// In Chinese: the page's buttons, its tree and a camera's tooltip on the map.
TEST_F(EmapEndToEnd, ThePageInChinese)
{
    SetLanguage("Chinese");
    COrvaZevirEvaradaApp app;
    LogIn(app);
    ASSERT_TRUE(Pump([this] { return Page()->MapTree().GetCount() > 0; }));
    GetAppContext()->m_windows.pBottomToolDlg->SendMessage(WM_COMMAND, ID_WORKSPACE_EMAP, 0);
    CMapActiveX& map = Page()->MapControl();
    ASSERT_TRUE(Pump([&] { return map.GetPictureResult() == MapPictureResult::Loaded; }));
    testsupport::MouseMove(map.GetQWidget(), IconOf("1002"));
    ASSERT_TRUE(Pump([&] { return !map.GetToolTipText().isEmpty(); }));
    EXPECT_FALSE(testsupport::SaveScreenshot(Page(), QStringLiteral("emap_page_zh")).isEmpty());
    // The captions of the camera buttons fit them, in the font the buttons write with.
    const QFontMetrics metrics(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))->font);
    CMapBmp& skin = Page()->Skin();
    for (CxSkinButton* button : {&skin.m_btnSend, &skin.m_btnPtz, &skin.m_btnTalk, &skin.m_btnStop}) {
        CRect rc;
        button->GetClientRect(&rc);
        EXPECT_LE(metrics.horizontalAdvance(button->GetButtonText()), rc.Width() - 4)
            << button->GetButtonText().toStdString();
    }
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
