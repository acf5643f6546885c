// The tree pane in the whole program: log in, double-click a channel in the workspace's tree,
// and its synthetic video is painted in the first free window of the grid.

#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "platform/logic/SimModule.h"
#include "platform/system/SecretProtector.h"
#include "platform/win/Profile.h"
#include "tests/support/Input.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"
#include "tree/DeviceTreeDlg.h"
#include "users/LoginDlg.h"

#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DeviceTreeEndToEnd : public ::testing::Test {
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

    testsupport::TempProgramDir m_dir;
};

TEST_F(DeviceTreeEndToEnd, DoubleClickedChannelIsPaintedInTheFirstFreeWindow)
{
    testsupport::ScopedInteractionScript script;
    script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
        r.window->GetDlgItem(IDC_LOGIN_USER)->SetWindowText(QStringLiteral("admin"));
        r.window->GetDlgItem(IDC_LOGIN_PASSWORD)->SetWindowText(QStringLiteral("admin123"));
        testsupport::PressDlgButton(r.window, IDC_LOGIN_OK);
    });
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    ASSERT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();
    ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() != 0; }));
    CManageDlg* workspace = GetAppContext()->m_windows.pManageDlg;
    ASSERT_NE(workspace, nullptr);
    CDeviceTreeDlg* pane = GetAppContext()->m_windows.pDeviceTreeDlg;
    ASSERT_EQ(pane, workspace->m_deviceTreeDlg.get());
    ASSERT_TRUE(testsupport::PumpUntil([pane] { return pane->m_deviceTree.FindItemInMap1("1002") != nullptr; }));
    ASSERT_TRUE(pane->IsWindowVisible());
    CVideowindowctrl1& grid = workspace->m_videoWnd;

    // The operator double-clicks "Reception" (channel 2 of the HQ recorder).
    CMyTreeCtrl& tree = pane->m_deviceTree;
    HTREEITEM reception = tree.FindItemInMap1("1002");
    QTreeWidget* widget = tree.GetTreeWidget();
    QTreeWidgetItem* item = tree.ItemFromHandle(reception);
    widget->scrollToItem(item);
    const QPoint at = widget->visualItemRect(item).center();
    testsupport::MouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    testsupport::MouseDoubleClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    const int window = workspace->FirstFreeVideoWindow();
    ASSERT_EQ(window, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !grid.GetWindowTitleText(window).isEmpty(); }));
    EXPECT_TRUE(grid.GetWindowTitleText(window).endsWith(QStringLiteral("Reception")))
        << grid.GetWindowTitleText(window).toStdString();

    auto* sim = dynamic_cast<CSimLogicMdl*>(GetAppContext()->LogicMdl());
    ASSERT_NE(sim, nullptr);
    const std::uint64_t painted = grid.GetWindowStats(window).framesPainted;
    sim->RenderFrames();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return grid.GetWindowStats(window).framesPainted > painted; }));
    const QImage shot = testsupport::RenderWindow(workspace);
    const auto frame = grid.GetWindowFrame(window);
    ASSERT_TRUE(frame);
    CRect rc;
    ::GetWindowRect(HWND(grid.GetWindowHwnd(window)), &rc);
    workspace->ScreenToClient(&rc);
    const QColor shown = shot.pixelColor(rc.CenterPoint().x, rc.CenterPoint().y);
    EXPECT_NE(shown.rgb() & 0xFFFFFF, 0x131313u) << "the window's empty look";
    bool matches = false;
    const int fx = (rc.Width() / 2) * frame->width() / rc.Width();
    const int fy = (rc.Height() / 2) * frame->height() / rc.Height();
    for (int dy = -1; dy <= 1 && !matches; ++dy)
        for (int dx = -1; dx <= 1 && !matches; ++dx) {
            const QColor f = frame->pixelColor(fx + dx, fy + dy);
            matches = std::abs(f.red() - shown.red()) + std::abs(f.green() - shown.green()) +
                          std::abs(f.blue() - shown.blue()) <= 24;
        }
    EXPECT_TRUE(matches) << "the middle of window 1 shows its frame";
    // The channel's item takes the playing icon.
    int image = 0, selected = 0;
    tree.GetItemImage(reception, image, selected);
    EXPECT_EQ(image, 3);
    EXPECT_FALSE(testsupport::SaveScreenshot(workspace, QStringLiteral("tree_open_channel")).isEmpty());
    app.ExitInstance();
}

}  // namespace
