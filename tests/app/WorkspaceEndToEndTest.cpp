// The workspace in the whole program: log in, open channels through the scheduler, see their
// synthetic video painted in the grid, change the division with the streams kept, and take
// screenshots of the divisions with video.

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/ConfigDlg.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "core/MainFrm.h"
#include "live/DevStateShowDlg.h"
#include "live/ManageDlg.h"
#include "live/MenuDlg.h"
#include "live/ScreenDlg.h"
#include "live/WindowToolBarDlg.h"
#include "platform/db/OrvaSQLite.h"
#include "platform/logic/SimModule.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/system/SecretProtector.h"
#include "platform/win/Profile.h"
#include "platform/win/Screens.h"
#include "tests/support/Input.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"
#include "platform/win/Text.h"
#include "users/LocalConfigRecord.h"
#include "users/LoginDlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QFile>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr QRgb kEmptyLook = 0x131313;

// Counts the paints of one widget that reach a given area (the status corner's own
// once-a-second repaint lies outside the grid and is not a frame's doing).
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const QRect& area) : m_area(area) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && static_cast<QPaintEvent*>(event)->region().intersects(m_area))
            ++paints;
        return false;
    }
    int paints = 0;

private:
    QRect m_area;
};

class WorkspaceEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* entry : {"Interface", "Language", "ocx", "platform", "Bmp.ini", "LoginWait.ini"})
            QFile::link(testsupport::BuildPath(QString::fromLatin1(entry)), m_dir.file(QString::fromLatin1(entry)));
        WritePrivateProfileString(QStringLiteral("Interface"), QStringLiteral("Solution"), QStringLiteral("English"),
                                  m_dir.file(QStringLiteral("OrvaSoft_Config.ini")));
        SetSecretKeyPathForTest(m_dir.file(QStringLiteral("secret.key")));
        SetHostAddressResolver([] { return QStringLiteral("127.0.0.1"); });
        InstallSimulatedLogicModule(m_dir.file(QStringLiteral("platform/platform.xml")), SimOptions {false});
        ResetSessionFlagsForTest();
    }
    void TearDown() override
    {
        SetLogicModuleProvider(nullptr);
        SetHostAddressResolver({});
        SetSecretKeyPathForTest(QString());
        ResetSessionFlagsForTest();
    }

    // Starts the program and logs in as the demo administrator through the login dialog.
    void LogIn(CInteractionScript& script, COrvaZevirEvaradaApp& app)
    {
        script.RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
            r.window->GetDlgItem(IDC_LOGIN_USER)->SetWindowText(QStringLiteral("admin"));
            r.window->GetDlgItem(IDC_LOGIN_PASSWORD)->SetWindowText(QStringLiteral("admin123"));
            testsupport::PressDlgButton(r.window, IDC_LOGIN_OK);
        });
        ASSERT_TRUE(app.AdoptApplication());
        ASSERT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();
        ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() != 0; }));
    }
    CSimLogicMdl* Sim() { return dynamic_cast<CSimLogicMdl*>(GetAppContext()->LogicMdl()); }
    CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
    CVideowindowctrl1& Grid() { return Workspace()->m_videoWnd; }

    // Opens channels into windows through the scheduler, as the tree pane does, and waits
    // until each window carries its title.
    void OpenThroughScheduler(int first, const std::vector<std::pair<const char*, int>>& channels)
    {
        for (std::size_t k = 0; k < channels.size(); ++k)
            QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 1, 1, HWND(Grid().GetWindowHwnd(first + long(k))),
                                                                channels[k].first, channels[k].second));
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            for (std::size_t k = 0; k < channels.size(); ++k)
                if (Grid().GetWindowTitleText(first + long(k)).isEmpty())
                    return false;
            return true;
        }));
    }
    // One frame for every stream, painted by the windows shown.
    bool RenderAndPaint(int windows)
    {
        std::vector<std::uint64_t> before;
        for (int i = 0; i < windows; ++i)
            before.push_back(Grid().GetWindowStats(i).framesPainted);
        Sim()->RenderFrames();
        return testsupport::PumpUntil([&] {
            for (int i = 0; i < windows; ++i)
                if (Grid().GetWindowStats(i).framesPainted <= before[std::size_t(i)])
                    return false;
            return true;
        });
    }
    // Whether the middle of window i, as the workspace shows it, is the picture of the frame
    // that window holds: the frame's pixel at the same place, scaled (within a pixel).
    bool ShowsItsFrame(const QImage& shot, int i)
    {
        const auto frame = Grid().GetWindowFrame(i);
        CRect rc;
        ::GetWindowRect(HWND(Grid().GetWindowHwnd(i)), &rc);
        Workspace()->ScreenToClient(&rc);
        if (!frame || rc.Width() <= 0 || rc.Height() <= 0)
            return false;
        const QColor shown = shot.pixelColor(rc.CenterPoint().x, rc.CenterPoint().y);
        const int fx = (rc.Width() / 2) * frame->width() / rc.Width();
        const int fy = (rc.Height() / 2) * frame->height() / rc.Height();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor f = frame->pixelColor(std::clamp(fx + dx, 0, frame->width() - 1),
                                                   std::clamp(fy + dy, 0, frame->height() - 1));
                if (std::abs(f.red() - shown.red()) + std::abs(f.green() - shown.green()) +
                        std::abs(f.blue() - shown.blue()) <= 24)
                    return true;
            }
        return false;
    }
    QRgb ShownMiddle(const QImage& shot, int i)
    {
        CRect rc;
        ::GetWindowRect(HWND(Grid().GetWindowHwnd(i)), &rc);
        Workspace()->ScreenToClient(&rc);
        return shot.pixel(rc.CenterPoint().x, rc.CenterPoint().y) & 0xFFFFFF;
    }

    // A right click on grid window `index` with the pointer at a screen point.
    void RightClick(int index, QPoint global)
    {
        QWidget* pane = CWnd::FromHandle(HWND(Grid().GetWindowHwnd(index)))->GetQWidget();
        const QPoint local = pane->mapFromGlobal(global);
        testsupport::MouseMove(pane, local);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, global);
        QApplication::sendEvent(pane, &event);
    }
    // The workspace as the user sees it with pop-ups over it: each drawn at its place.
    QImage WithPopups(const std::vector<CWnd*>& popups)
    {
        QImage shot = testsupport::RenderWindow(Workspace());
        CRect origin;
        Workspace()->GetWindowRect(&origin);
        QPainter p(&shot);
        for (CWnd* popup : popups) {
            CRect rc;
            popup->GetWindowRect(&rc);
            // The window's shape leaves out its magenta corners.
            QImage image = testsupport::RenderWindow(popup).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                        image.setPixel(x, y, 0);
            p.drawImage(rc.left - origin.left, rc.top - origin.top, image);
        }
        p.end();
        return shot;
    }
    // Pixels of a rectangle of an image that are light (text on the dark skin).
    static int LightPixels(const QImage& image, const CRect& rc)
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += qGray(image.pixel(x, y)) > 170 ? 1 : 0;
        return n;
    }

    testsupport::TempProgramDir m_dir;
};

TEST_F(WorkspaceEndToEnd, LiveVideoOfFourChannelsIsPaintedAndSurvivesADivisionChange)
{
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    LogIn(*script, app);
    ASSERT_NE(Workspace(), nullptr);
    EXPECT_TRUE(Workspace()->IsWindowVisible());
    CRect rc;
    Workspace()->GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(1024, 768)) << "the workspace fills the view";
    // The login handed the client options to the platform (418 without a device).
    int options = 0;
    for (const LogicCommand& c : Sim()->ReceivedCommands())
        options += c.code == LogicReq::SetDeviceTime && c.deviceId[0] == 0 ? 1 : 0;
    EXPECT_EQ(options, 1);

    OpenThroughScheduler(0, {{"101", 0}, {"101", 1}, {"102", 0}, {"103", 0}});
    EXPECT_EQ(Grid().GetWindowTitleText(2), QStringLiteral("03-Front square"));
    ASSERT_TRUE(RenderAndPaint(4));
    QImage shot = testsupport::RenderWindow(Workspace());
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(ShownMiddle(shot, i), kEmptyLook) << i;
        EXPECT_TRUE(ShowsItsFrame(shot, i)) << i;
    }

    // A frame repaints its window once and leaves the workspace's frame alone.
    PaintCounter counter(Grid().GetQWidget()->geometry());
    Workspace()->GetQWidget()->installEventFilter(&counter);
    std::vector<std::uint64_t> paintsBefore;
    for (int i = 0; i < 4; ++i)
        paintsBefore.push_back(Grid().GetWindowStats(i).paints);
    for (int round = 0; round < 5; ++round)
        ASSERT_TRUE(RenderAndPaint(4));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Grid().GetWindowStats(i).paints - paintsBefore[std::size_t(i)], 5u) << i;
    Workspace()->GetQWidget()->removeEventFilter(&counter);
    EXPECT_EQ(counter.paints, 0);

    // Nine windows: the division erases the pictures, the streams stay and draw again.
    Workspace()->SendMessage(WM_COMMAND, IDC_ONE_SCREEN + 4, 0);
    EXPECT_EQ(Grid().GetDivision(), 9);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Workspace()->WindowHasVideo(HWND(Grid().GetWindowHwnd(i))), 1) << i;
    ASSERT_TRUE(RenderAndPaint(4));
    shot = testsupport::RenderWindow(Workspace());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ShowsItsFrame(shot, i)) << i;
    EXPECT_EQ(ShownMiddle(shot, 5), kEmptyLook);

    // Maximised over its monitor and back: the frame follows, the buttons move to the size.
    SetMonitorsForTest({{CRect(0, 0, 1920, 1080), CRect(0, 0, 1920, 1040), true}});
    Workspace()->SendMessage(WM_COMMAND, IDC_FRAME_MAXIMIZE, 0);
    EXPECT_TRUE(Workspace()->m_bMaximized);
    EXPECT_EQ(Workspace()->m_rcMaximized, CRect(0, 0, 1920, 1080));
    EXPECT_TRUE(app.GetMainFrame()->IsPlaced());
    app.GetMainFrame()->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 1920, 1080)) << "the frame itself covers the monitor";
    Workspace()->GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(1920, 1080));
    Workspace()->FrameButton(IDC_FRAME_QUIT)->GetWindowRect(&rc);
    Workspace()->ScreenToClient(&rc);
    EXPECT_EQ(rc.left, 1920 - 72);
    Workspace()->SendMessage(WM_COMMAND, IDC_FRAME_MAXIMIZE, 0);
    EXPECT_FALSE(Workspace()->m_bMaximized);
    EXPECT_TRUE(app.GetMainFrame()->IsPlaced()) << "placed once, placed for the run";
    Workspace()->GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(1024, 768));
    SetMonitorsForTest({});
    app.ExitInstance();
}

TEST_F(WorkspaceEndToEnd, ScreenshotsOfTheDivisionsWithVideo)
{
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    LogIn(*script, app);
    ASSERT_NE(Workspace(), nullptr);

    // Thirty-six windows: the sixteen channels of the recorder, then the others, then again.
    std::vector<std::pair<const char*, int>> channels;
    for (int c = 0; c < 16; ++c)
        channels.push_back({"101", c});
    for (const char* ipc : {"103", "104", "202", "203", "301", "302", "303"})
        channels.push_back({ipc, 0});
    for (const char* dome : {"102", "204", "304"})
        channels.push_back({dome, 0});
    for (int c = 0; c < 4; ++c)
        channels.push_back({"201", c});
    for (int c = 0; c < 6; ++c)
        channels.push_back({"101", c});
    ASSERT_EQ(channels.size(), std::size_t(36));
    Workspace()->SetDivision(36);
    OpenThroughScheduler(0, channels);

    for (int division : {1, 4, 9, 16, 36}) {
        Workspace()->SetDivision(division);
        ASSERT_TRUE(RenderAndPaint(division)) << division;
        const QImage shot = testsupport::RenderWindow(Workspace());
        for (int i : {0, division - 1})
            EXPECT_TRUE(ShowsItsFrame(shot, i)) << division << " window " << i;
        EXPECT_FALSE(
            testsupport::SaveScreenshot(Workspace(), QStringLiteral("workspace_division_%1").arg(division)).isEmpty());
    }
    app.ExitInstance();
}

TEST_F(WorkspaceEndToEnd, FullScreenCoversTheMonitorUnderTheWorkspaceAndEscapeLeavesIt)
{
    // Two monitors; the frame stands on the second.
    const CRect second(1280, 0, 3200, 1080);
    SetMonitorsForTest({{CRect(0, 0, 1280, 1024), CRect(0, 0, 1280, 984), true}, {second, CRect(1280, 0, 3200, 1040), false}});
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    LogIn(*script, app);
    CMainFrame* frame = app.GetMainFrame();
    frame->MoveWindow(1600, 100, 1024, 768, TRUE);
    OpenThroughScheduler(0, {{"101", 0}, {"101", 1}, {"102", 0}, {"103", 0}});

    Workspace()->SendMessage(WM_COMMAND, IDC_FULL_SCREEN, 0);
    EXPECT_TRUE(frame->IsFullScreen());
    EXPECT_TRUE(Workspace()->m_bFullScreen);
    EXPECT_TRUE(Workspace()->m_screenDlg->m_bFullScreen);
    EXPECT_EQ(app.m_rcScreen, second);
    CRect rc;
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc, second);
    Workspace()->GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), second.Size());
    Grid().GetWindowRect(&rc);
    EXPECT_EQ(rc, second) << "the grid covers the whole monitor";
    ASSERT_TRUE(RenderAndPaint(4));
    QImage shot = testsupport::RenderWindow(frame);
    EXPECT_EQ(shot.size(), QSize(1920, 1080));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ShowsItsFrame(shot, i)) << i;
    // Where the frame's quit button stood, the top-right window's video is shown.
    EXPECT_NE(shot.pixel(1920 - 40, 12) & 0xFFFFFF, kEmptyLook);
    EXPECT_FALSE(testsupport::SaveScreenshot(frame, QStringLiteral("workspace_full_screen")).isEmpty());

    // The main tool bar waits, hidden, centred at the monitor's bottom, and shows while the
    // pointer is in its band.
    CWnd* bar = Workspace()->m_pBottomToolDlg.get();
    ASSERT_TRUE(bar && bar->GetSafeHwnd());
    EXPECT_FALSE(bar->IsWindowVisible());
    CRect barRect;
    bar->GetWindowRect(&barRect);
    EXPECT_EQ(barRect.bottom, second.bottom);
    EXPECT_EQ(barRect.left, second.left + (second.Width() - barRect.Width()) / 2);
    QWidget* lowerPane = CWnd::FromHandle(HWND(Grid().GetWindowHwnd(2)))->GetQWidget();
    testsupport::MouseMove(lowerPane, lowerPane->mapFromGlobal(QPoint(barRect.left + 20, second.bottom - 5)));
    EXPECT_TRUE(bar->IsWindowVisible());
    testsupport::MouseMove(lowerPane, lowerPane->mapFromGlobal(QPoint(barRect.left + 20, barRect.top - 50)));
    EXPECT_FALSE(bar->IsWindowVisible());

    // Escape, pressed over the video, leaves it; the frame goes back to where it was.
    testsupport::KeyClick(CWnd::FromHandle(HWND(Grid().GetWindowHwnd(0)))->GetQWidget(), Qt::Key_Escape);
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_FALSE(Workspace()->m_bFullScreen);
    EXPECT_FALSE(Workspace()->m_screenDlg->m_bFullScreen);
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(1600, 100, 2624, 868));
    Grid().GetWindowRect(&rc);
    Workspace()->ScreenToClient(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(14, 39));
    EXPECT_TRUE(Workspace()->FrameButton(IDC_FRAME_QUIT)->IsWindowVisible());

    // The picker's own command toggles: in and out, and in again after the view left.
    CScreenDlg& picker = *Workspace()->m_screenDlg;
    picker.OnFullScreen();
    EXPECT_TRUE(frame->IsFullScreen());
    picker.OnFullScreen();
    EXPECT_FALSE(frame->IsFullScreen());
    picker.OnFullScreen();
    frame->ExitFullScreen();
    EXPECT_FALSE(picker.m_bFullScreen);
    picker.OnFullScreen();
    EXPECT_TRUE(frame->IsFullScreen());
    picker.OnFullScreen();
    SetMonitorsForTest({});
    app.ExitInstance();
}

TEST_F(WorkspaceEndToEnd, TheStartFullScreenSettingEntersFullScreenAtLogin)
{
    // A local settings record that asks for full screen, as the settings dialog stores it.
    ASSERT_GE(orva_SQLite_Initialize(), 0);
    OrvaSqliteDb* db = nullptr;
    ASSERT_GE(orva_SQLite_Connect(WideToAnsi(m_dir.file(QStringLiteral("OrvaSoft_Sqlite.db"))).constData(), &db), 0);
    orva_SQLite_CreateTab(db);
    LocalConfigRecord record = EmptyLocalConfigRecord();
    record.StartFullScreen = 1;
    ASSERT_TRUE(StoreLocalConfigRecord(db, record));
    orva_SQLite_DisConnect(db);
    orva_SQLite_UnInitialize();

    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    LogIn(*script, app);
    CMainFrame* frame = app.GetMainFrame();
    EXPECT_TRUE(frame->IsFullScreen());
    EXPECT_TRUE(Workspace()->m_bFullScreen);
    CRect rc;
    Grid().GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), app.m_rcScreen.Size());
    frame->ExitFullScreen();
    EXPECT_FALSE(Workspace()->m_bFullScreen);
    Grid().GetWindowRect(&rc);
    Workspace()->ScreenToClient(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(14, 39));
    app.ExitInstance();
}

TEST_F(WorkspaceEndToEnd, LeavingFullScreenTakesTheSidePanelsOutOfThePopupRegistry)
{
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    LogIn(*script, app);
    CMainFrame* frame = app.GetMainFrame();
    CAppContext* context = PeekAppContext();
    ASSERT_NE(context, nullptr);
    const auto registered = [context](CWnd* window) {
        for (int i = 0; i < CAppContext::kPopupSlots; ++i)
            if ((context->PopupMask() & (1u << i)) && context->PopupSlot(i) == window->GetSafeHwnd())
                return true;
        return false;
    };

    Workspace()->SendMessage(WM_COMMAND, IDC_FULL_SCREEN, 0);
    ASSERT_TRUE(frame->IsFullScreen());
    Workspace()->ShowConfigPanel();
    CWnd* panel = Workspace()->m_configDlg.get();
    ASSERT_TRUE(panel && panel->IsWindowVisible());
    EXPECT_TRUE(registered(panel));

    frame->ExitFullScreen();
    EXPECT_FALSE(registered(panel));
    // A later "hide every pop-up" leaves the docked panel as it stands.
    const BOOL shown = panel->IsWindowVisible();
    context->HideRegisteredPopups();
    EXPECT_EQ(panel->IsWindowVisible(), shown);
    app.ExitInstance();
}

TEST_F(WorkspaceEndToEnd, ScreenshotsOfTheWindowMenuThePickerTheToolBarAndTheLamps)
{
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    LogIn(*script, app);
    OpenThroughScheduler(0, {{"101", 0}, {"101", 1}, {"102", 0}, {"103", 0}});
    ASSERT_TRUE(RenderAndPaint(4));
    CRect origin;
    Workspace()->GetWindowRect(&origin);

    // The window menu with its output sub-menu open.
    const QPoint click(origin.left + 300, origin.top + 200);
    RightClick(0, click);
    CMenuDlg& menu = *Workspace()->m_menuDlg;
    ASSERT_TRUE(menu.IsWindowVisible());
    QWidget* out = menu.Item(ID_WMENU_OUT)->GetQWidget();
    testsupport::MouseMove(out, out->rect().center());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return menu.m_outMenu.IsWindowVisible() != FALSE; }));
    QImage shot = WithPopups({&menu, &menu.m_outMenu});
    EXPECT_EQ(menu.Item(ID_WMENU_WINDOW)->Caption(), QStringLiteral("Window:1"));
    const QImage menuShot = testsupport::RenderWindow(&menu);
    for (UINT id : {ID_WMENU_WINDOW, ID_WMENU_TALK, ID_WMENU_CLOSE}) {
        CRect item;
        menu.Item(id)->GetWindowRect(&item);
        menu.ScreenToClient(&item);
        EXPECT_GT(LightPixels(menuShot, CRect(item.left + CMenuButton::kCaptionLeft, item.top, item.right, item.bottom)), 20)
            << "the caption of " << id << " is drawn";
    }
    EXPECT_TRUE(shot.save(testsupport::ScreenshotPath(QStringLiteral("window_menu"))));
    menu.Close();

    // The division picker, as its skin draws it.
    CScreenDlg& picker = *Workspace()->m_screenDlg;
    const QImage pickerShot = testsupport::RenderWindow(&picker);
    EXPECT_EQ(pickerShot.size(), QSize(142, 308));
    for (const CxSkinButton& button : picker.m_skin.m_btnDivisions) {
        CRect b;
        button.GetWindowRect(&b);
        picker.ScreenToClient(&b);
        EXPECT_GT(LightPixels(pickerShot, b), 20) << button.GetButtonText().toStdString();
    }
    EXPECT_TRUE(pickerShot.save(testsupport::ScreenshotPath(QStringLiteral("division_picker"))));

    // The window tool bar over the selected window.
    Workspace()->SelectWindow(0);
    Workspace()->OnVideoMouseMove(0, 0, 8, 30);
    CWindowToolBarDlg& bar = *Workspace()->m_windowToolBar;
    ASSERT_TRUE(bar.IsWindowVisible());
    shot = WithPopups({&bar});
    EXPECT_TRUE(shot.save(testsupport::ScreenshotPath(QStringLiteral("window_toolbar"))));
    bar.ShowWindow(SW_HIDE);

    // The lamp panel of the clicked window's device, with alarms on two channels.
    Sim()->InjectAlarm("101", 3, 1, 2);
    Sim()->InjectAlarm("101", 1, 1, 8);
    ASSERT_TRUE(Sim()->WaitIdle());
    Workspace()->SendMessage(WM_COMMAND, IDC_TAB_DEV_RUNNING, 0);
    CDevStateShowDlg& lamps = *Workspace()->m_devStateDlg;
    ASSERT_TRUE(lamps.IsWindowVisible());
    Workspace()->OnVideoClick();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return lamps.m_skin.m_cells[1][2].m_bPressedLook != FALSE; }));
    EXPECT_TRUE(lamps.m_skin.m_cells[3][8].m_bPressedLook);
    EXPECT_EQ(lamps.m_skin.m_labels[0].GetStaticText(), QStringLiteral("HQ recorder"));
    // The panel as it stands in the workspace.
    CRect panel;
    lamps.GetWindowRect(&panel);
    Workspace()->ScreenToClient(&panel);
    const QImage workspaceShot = testsupport::RenderWindow(Workspace());
    EXPECT_TRUE(workspaceShot.copy(panel.ToQRect()).save(testsupport::ScreenshotPath(QStringLiteral("lamp_panel"))));
    EXPECT_TRUE(workspaceShot.save(testsupport::ScreenshotPath(QStringLiteral("workspace_lamp_panel"))));
    app.ExitInstance();
}

}  // namespace
