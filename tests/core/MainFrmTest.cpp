/*
 * Checks where the main frame appears, how it changes size, what it stores when the program quits,
 * and the about box it opens. The choice of place is tested by calling ChooseMainFrameRect on a
 * table of cases; the other tests load a real CMainFrame under a fixture that supplies made-up
 * monitors, a temporary settings file and a temporary key file. These have to be in place before
 * LoadFrame, which already uses the monitors and settings to position the window.
 */
#include "core/MainFrm.h"
#include "core/AboutDlg.h"
#include "core/AppContext.h"
#include "core/OrvaView.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "core/AppMessages.h"
#include "platform/system/SecretProtector.h"
#include "platform/win/Profile.h"
#include "platform/win/Screens.h"
#include "platform/win/Resource.h"
#include "platform/win/Static.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The second monitor lies to the right of the primary one. Only the primary has a work area
// smaller than its screen, by 40 pixels at the bottom, which shifts its centred position.
const std::vector<MonitorDesc> kTwoMonitors = {
    {CRect(0, 0, 1920, 1080), CRect(0, 0, 1920, 1040), true},
    {CRect(1920, 0, 3200, 1024), CRect(1920, 0, 3200, 1024), false},
};

TEST(MainFramePlacement, MonitorSavedRectAndPrimaryFallBacks)
{
    // The fallback centres a 1024 x 768 frame in this area: (1920 - 1024) / 2 = 448 and (1040 -
    // 768) / 2 = 136. On the second monitor the same sum gives 1920 + 128 = 2048 and 128.
    const CRect work = kTwoMonitors[0].work;
    // Monitors count from 1 and 0 means none chosen. In the turned-over case, swapping the corners
    // alone would give a height of 0x400 - 0x50 = 944; the expected 768 shows that the saved
    // rectangle supplies the position and the frame keeps its own size.
    struct Case {
        const char* name;
        int monitor;
        bool hasSaved;
        CRect saved;
        CRect expected;
    } cases[] = {
        {"second monitor chosen", 2, false, CRect(), CRect(2048, 128, 3072, 896)},
        {"chosen monitor gone, saved rect used", 3, true, CRect(100, 50, 1124, 818), CRect(100, 50, 1124, 818)},
        {"saved rect on the second monitor", 0, true, CRect(2000, 10, 3024, 778), CRect(2000, 10, 3024, 778)},
        {"saved rect off every monitor", 0, true, CRect(-3000, 0, -1976, 768), CRect(448, 136, 1472, 904)},
        {"saved rect without size", 0, true, CRect(5, 5, 5, 5), CRect(448, 136, 1472, 904)},
        {"nothing chosen", 0, false, CRect(), CRect(448, 136, 1472, 904)},
        // "Rect=500&100&400&50": right before left and bottom above top; its corners swapped.
        {"saved rect turned over", 0, true, CRect(0x500, 0x400, 0x100, 0x50), CRect(0x100, 0x50, 0x500, 0x50 + 768)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseMainFrameRect(kTwoMonitors, c.monitor, c.hasSaved, c.saved, work), c.expected) << c.name;
}

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSecretKeyPathForTest(m_dir.file(QStringLiteral("secret.key")));
        SetMonitorsForTest(kTwoMonitors);
        m_app.AdoptApplication();
        m_app.m_strConfigPath = m_dir.file(QStringLiteral("OrvaSoft_Config.ini"));
    }
    void TearDown() override
    {
        // The frame's workspace made the context; its threads must not outlive the test.
        if (CAppContext* context = PeekAppContext()) {
            // The frame is a local of the test body and is already gone here, so the table of
            // windows is emptied before the context is deleted.
            context->m_windows = CWindowTable();
            DeleteAppContext();
        }
        // The monitor list and key path are set outside the fixture object, so without a reset
        // they would reach later tests.
        SetMonitorsForTest({});
        SetSecretKeyPathForTest(QString());
    }
    QString RectKey() const
    {
        return GetPrivateProfileString(QStringLiteral("Ex"), QStringLiteral("Rect"), QString(), m_app.m_strConfigPath);
    }

    // The frame's tool bar makes the playback window at once, which needs the skin's bitmaps.
    testsupport::ClientFixture m_client {{.skin = true}};
    // Refers into m_client and therefore has to be declared after it.
    testsupport::TempProgramDir& m_dir = m_client.dir();
    COrvaZevirEvaradaApp m_app;
};

TEST_F(MainFrameTest, BorderlessFrameAtTheChosenPlace)
{
    // Picks the second monitor, so the frame should land on the rectangle of the first placement
    // case.
    m_app.m_settings.ManagePage = 2;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    EXPECT_FALSE(frame.GetStyle() & WS_CAPTION);
    EXPECT_EQ(frame.GetWindowText(), QStringLiteral("ZevirEvarada"));
    CRect rc;
    frame.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(2048, 128, 3072, 896));
    ASSERT_NE(frame.GetActiveView(), nullptr);
    frame.ShowWindow(SW_SHOW);
    testsupport::PumpEvents();
    CRect view;
    frame.GetActiveView()->GetClientRect(&view);
    EXPECT_EQ(view.Width(), kMainFrameWidth);
    EXPECT_EQ(view.Height(), kMainFrameHeight);
    EXPECT_FALSE(testsupport::SaveScreenshot(&frame, QStringLiteral("main_frame_empty")).isEmpty());
    frame.DestroyWindow();
}

TEST_F(MainFrameTest, SystemCloseIsIgnoredAndQuitWritesTheRect)
{
    m_app.m_bHasFrameRect = true;
    m_app.m_rcFrame = CRect(-100, 0, 924, 768);
    // With a monitor left of the primary, a saved rectangle starting at x = -100 is partly on each
    // of the two and counts as visible.
    SetMonitorsForTest({{CRect(-1280, 0, 0, 1024), CRect(-1280, 0, 0, 1024), false}, kTwoMonitors[0]});
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    frame.SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(frame.GetSafeHwnd()));
    m_app.m_strLockPassword = QStringLiteral("lockpw");
    frame.SendMessage(WM_APP_QUIT);
    // Stored as 32-bit hexadecimal in the order left, right, top, bottom: -100 is ffffff9c, 924 is
    // 39c and 768 is 300.
    EXPECT_EQ(RectKey(), QStringLiteral("ffffff9c&39c&0&300"));
    EXPECT_EQ(m_app.m_bQuitting.load(), 1);
    // The lock password is kept in protected form under "License", so it is unprotected before
    // being compared.
    const QString license =
        GetPrivateProfileString(QStringLiteral("Ex"), QStringLiteral("License"), QString(), m_app.m_strConfigPath);
    QString plain;
    ASSERT_TRUE(UnprotectSecret(license, plain));
    EXPECT_EQ(plain, QStringLiteral("lockpw"));
}

TEST_F(MainFrameTest, FullScreenAndPlacedStatesDecideWhatQuitKeeps)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    CRect before;
    frame.GetWindowRect(&before);
    frame.EnterFullScreen(0, 0, 1920, 1080);
    EXPECT_TRUE(frame.IsFullScreen());
    // While full screen, the rectangle to keep is the one from before, so quitting in this state
    // does not store the screen's size.
    EXPECT_EQ(frame.RectToKeep(), before);
    CRect now;
    frame.GetWindowRect(&now);
    EXPECT_EQ(now, CRect(0, 0, 1920, 1080)) << "the frame grows past its design size";
    MSG esc {};
    esc.hwnd = frame.GetSafeHwnd();
    esc.message = WM_KEYDOWN;
    // The key sent is Enter. The first press leaves full screen and the same message, sent again,
    // is still consumed although there is nothing left to leave.
    esc.wParam = VK_RETURN;
    EXPECT_TRUE(frame.PreTranslateMessage(&esc));
    EXPECT_FALSE(frame.IsFullScreen());
    frame.GetWindowRect(&now);
    EXPECT_EQ(now, before);
    EXPECT_TRUE(frame.PreTranslateMessage(&esc)) << "Enter outside full screen is consumed";

    frame.PlaceWindow(0, 0, 1920, 1040, TRUE);
    EXPECT_TRUE(frame.IsPlaced());
    frame.GetWindowRect(&now);
    EXPECT_EQ(now.Size(), CSize(1920, 1040));
    frame.PlaceWindow(10, 10, 500, 500, FALSE);
    EXPECT_EQ(frame.RectToKeep(), before) << "the placement saved by the first PlaceWindow";
    MINMAXINFO mmi {};
    frame.OnGetMinMaxInfo(&mmi);
    // PlaceWindow takes edges, not sizes: (10, 10, 500, 500) is 490 wide and high, and the maximum
    // size follows the latest placement.
    EXPECT_EQ(mmi.ptMaxSize.x, 490);
    EXPECT_EQ(mmi.ptMaxSize.y, 490);

    // Back to the saved placement: the frame stays placed, so a later move is not what quit keeps
    // and Escape outside full screen still goes to the view.
    frame.RestorePlacement();
    EXPECT_TRUE(frame.IsPlaced());
    frame.GetWindowRect(&now);
    EXPECT_EQ(now, before);
    frame.MoveWindow(200, 150, before.Width(), before.Height(), TRUE);
    EXPECT_EQ(frame.RectToKeep(), before);
    frame.DestroyWindow();
}

// The application's About command reaches it through the frame and shows the about box modally;
// OK ends it.
TEST_F(MainFrameTest, TheAboutCommandShowsTheAboutBoxUntilOk)
{
    // The program's icon folder, as beside the program.
    testsupport::CopyTree(testsupport::SourcePath(QStringLiteral("data/Icon/")), m_dir.file(QStringLiteral("Icon/")));
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    testsupport::ScopedInteractionScript script;
    QString text;
    bool iconShown = false;
    QStringList cut;
    int legible = 0;
    // Runs while the box is modal inside the SendMessage below, so findings go into the locals
    // above and are checked after it returns. It has to press OK itself, or the box would never
    // end.
    script->RunReal(ModalKind::Dialog, QStringLiteral("CAboutDlg"), [&](ModalRequest& r) {
        text = r.window->GetDlgItemText(IDC_APP_ABOUT_TEXT);
        // What the user reads: the text whole in its box and standing out from the dialog.
        const QImage image = testsupport::RenderWindow(r.window);
        image.save(testsupport::ScreenshotPath(QStringLiteral("app_about_box")));
        cut = skintest::LabelsThatDoNotFit(r.window);
        CRect rc;
        r.window->GetDlgItem(IDC_APP_ABOUT_TEXT)->GetWindowRect(&rc);
        // GetWindowRect answers in screen coordinates, while the contrast is measured in the image
        // of the dialog, so the rectangle is converted first.
        r.window->ScreenToClient(&rc);
        legible = skintest::MeasureTextContrast(image, QRect(rc.left, rc.top, rc.Width(), rc.Height())).legiblePixels;
        // If the control is missing or of another type, the cast gives null and the image stays
        // empty; the size test below then fails instead of the code crashing.
        auto* icon = dynamic_cast<CStatic*>(r.window->GetDlgItem(IDC_APP_ABOUT_ICON));
        const QImage shown = icon ? IconImage(icon->GetIcon()) : QImage();
        // The green camera of the icon folder at the box's size, not the layer's grey square.
        int coloured = 0;
        // Grey has a saturation of 0 whatever its brightness, so a grey square adds nothing to
        // this count and only a coloured icon can exceed 100 pixels.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                coloured += QColor::fromRgba(shown.pixel(x, y)).hsvSaturation() > 100 ? 1 : 0;
        iconShown = shown.size() == QSize(32, 32) && coloured > 100;
        EXPECT_TRUE(testsupport::PressDlgButton(r.window, IDOK));
    });
    frame.SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
    // Fails if the command never opened the box, in which case the locals would still hold their
    // starting values.
    script.ExpectAllUsed();
    ASSERT_EQ(script->Shown().size(), 1u);
    EXPECT_EQ(script->Shown()[0].caption, QStringLiteral("About OrvaZevirEvarada"));
    EXPECT_EQ(text, QStringLiteral("OrvaZevirEvarada 1.0 版"));
    EXPECT_TRUE(iconShown);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    EXPECT_GE(legible, 40);
    frame.DestroyWindow();
}

}  // namespace
