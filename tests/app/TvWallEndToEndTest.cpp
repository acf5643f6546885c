// The TV wall in the whole program: the configuration page opened from the right tool strip
// shows the demo wall; a screen is chosen, split and given two tree channels by drag and drop,
// sent, and read back from its VMS server; the live grid is sent to two screens with "Synchro"
// and follows a division change.

#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "core/VideoRequestScheduler.h"
#include "live/ManageDlg.h"
#include "live/RightToolDlg.h"
#include "model/OrganizationStore.h"
#include "model/TNLProtocol.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/win/Screens.h"
#include "tests/app/AppStartFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Input.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/TestSupport.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/VmsChannelButton.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

class TvWallEndToEnd : public AppStartFixture {
protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        SetLanguage("English");
        SetMonitorsForTest({{CRect(0, 0, 1024, 768), CRect(0, 0, 1024, 728), true}});
    }
    void TearDown() override
    {
        SetMonitorsForTest({});
        AppStartFixture::TearDown();
    }
    bool Pump(const std::function<bool()>& done)
    {
        return testsupport::PumpUntil([&] {
            m_clock.Advance(5);
            return done();
        });
    }
    CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
    std::size_t VmsRequests()
    {
        EXPECT_TRUE(Sim()->WaitIdle());
        return std::size_t(CountCode(Sim()->ReceivedCommands(), LogicReq::VmsTunnel));
    }
    void Click(CWnd* w) { testsupport::MouseClick(w->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }
    // A channel of the page's tree dragged and let go over the picture's screen button.
    void Drag(CConfigTvWallDlg* page, const char* device, int channel, CVmsChannelButton* onto)
    {
        CFLDevice* d = GetAppContext()->OrganizationStore()->FindDeviceById(device);
        NMTREEVIEW nm;
        nm.hdr.hwndFrom = page->m_tree.GetSafeHwnd();
        nm.hdr.idFrom = IDC_TVCFG_TREE;
        nm.hdr.code = TVN_BEGINDRAG;
        nm.itemNew.hItem = page->m_tree.FindItemById(d, channel, 3);
        ASSERT_NE(nm.itemNew.hItem, nullptr);
        page->SendMessage(WM_NOTIFY, IDC_TVCFG_TREE, LPARAM(&nm));
        CRect r;
        onto->GetWindowRect(&r);
        CPoint at = r.CenterPoint();
        page->ScreenToClient(&at);
        page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    testsupport::FakeClock m_clock;
    testsupport::ScopedInteractionScript m_script;
};

}  // namespace

TEST_F(TvWallEndToEnd, AScreenIsLaidOutFromTheTreeAndTheGridFollowsTheWall)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, app));
    ASSERT_TRUE(Pump([] { return g_bSessionReady.load() != 0; }));
    ASSERT_TRUE(Pump([&] { return Workspace()->m_tvWalls.size() == 2; }));

    // The page from the right tool strip, with the demo wall's picture and screens.
    Workspace()->m_pRightToolDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RIGHT_TVWALL, BN_CLICKED), 0);
    CConfigTvWallDlg* page = GetAppContext()->m_windows.pConfigTvWallDlg;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsWindowVisible());
    ASSERT_TRUE(Pump([&] { return page->m_picture.HasPicture(); }));
    EXPECT_EQ(page->m_wallList.GetCount(), 2);
    CVmsChannelButton* monitor1 = page->m_picture.TvWalls().at(1).channels.at(1).buttons[1];
    CVmsChannelButton* monitor2 = page->m_picture.TvWalls().at(1).channels.at(2).buttons[1];
    ASSERT_TRUE(monitor1->IsWindowVisible());

    // A screen, four windows, two channels dragged into windows 1 and 2, Send.
    Click(monitor1);
    ASSERT_TRUE(Pump([&] { return page->m_nWindowCount == 1 && Sim()->WaitIdle(0); }));
    Click(&page->m_modeButtons[1]);
    Drag(page, "101", 0, monitor1);
    page->m_tabs.SelectByUser(1);
    Drag(page, "101", 1, monitor1);
    testsupport::PressDlgButton(page, IDC_TVCFG_SEND);
    ASSERT_TRUE(Sim()->WaitIdle());
    CTNLVMSOperate kept;
    ASSERT_TRUE(kept.Parse(Sim()->VmsLayout(2, 0).constData()));
    EXPECT_EQ(kept.WindowNum, 4);
    ASSERT_NE(kept.windows[0]->FirstChannel(), nullptr);
    ASSERT_NE(kept.windows[1]->FirstChannel(), nullptr);
    EXPECT_EQ(kept.windows[0]->FirstChannel()->id, 1001u);
    EXPECT_EQ(kept.windows[1]->FirstChannel()->id, 1002u);

    // Away and back: the server's answer (906) fills the table.
    Click(monitor2);
    ASSERT_TRUE(Pump([&] { return page->m_nWindowCount == 1 && monitor2->IsMarked(); }));
    Click(monitor1);
    ASSERT_TRUE(Pump([&] { return page->m_nWindowCount == 4; }));
    EXPECT_EQ(page->m_table.GetItemCount(), 1);
    EXPECT_EQ(page->m_table.GetItemText(0, 3), QStringLiteral("Lobby"));
    page->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(page->IsWindowVisible());

    // Four grid windows to two screens with "Synchro": two 901s of two windows each.
    CManageDlg* ws = Workspace();
    for (int i = 0; i < 4; ++i)
        QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 1, 1, HWND(ws->m_videoWnd.GetWindowHwnd(i)), "101", i));
    ASSERT_TRUE(Pump([&] {
        for (int i = 0; i < 4; ++i)
            if (ws->m_videoWnd.GetWindowTitleText(i).isEmpty())
                return false;
        return true;
    }));
    ws->ShowSendToVmsDlg(1);
    auto* send = dynamic_cast<CSendtoVMSDlg*>(ws->m_sendToVmsDlg.get());
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(Pump([&] { return send->m_picture.HasPicture(); }));
    Click(send->m_picture.TvWalls().at(1).channels.at(1).buttons[0]);
    Click(send->m_picture.TvWalls().at(1).channels.at(2).buttons[0]);
    send->CheckRadioButton(IDC_VMS_REPLACE, IDC_VMS_SYNCHRO, IDC_VMS_SYNCHRO);
    send->CheckRadioButton(IDC_VMS_CURWND, IDC_VMS_ALLWND, IDC_VMS_ALLWND);
    const std::size_t before = VmsRequests();
    testsupport::PressDlgButton(send, IDC_VMS_OK);
    EXPECT_EQ(VmsRequests(), before + 2);
    for (int channel : {0, 1}) {
        CTNLVMSOperate m;
        ASSERT_TRUE(m.Parse(Sim()->VmsLayout(2, channel).constData()));
        EXPECT_EQ(m.WindowNum, 2);
    }
    // A division change sends the grid again.
    ws->SetDivision(9);
    EXPECT_EQ(VmsRequests(), before + 4);
    CTNLVMSOperate nine;
    ASSERT_TRUE(nine.Parse(Sim()->VmsLayout(2, 0).constData()));
    EXPECT_EQ(nine.WindowNum, 5);   // nine windows over two screens: 5 and 4
    app.ExitInstance();
}

}  // namespace apptest
