/*
 * Drives the TV-wall configuration page, the send-to-VMS dialog and the CDS picker against a
 * simulated platform. A click on a screen sends a VmsTunnel query, and the answer comes back
 * through the event loop, so tests pump events before they look at the page. What was sent is
 * checked by parsing the layouts and texts that the simulator kept. Tests clear the received
 * commands before a step whose commands they count, and queue the answer to a message box before
 * the step that raises it.
 */
#include "live/RightToolDlg.h"
#include "core/AppMessages.h"
#include "model/MonitorScheme.h"
#include "model/OrganizationStore.h"
#include "model/TNLProtocol.h"
#include "tests/live/WorkspaceFixture.h"
#include "tests/support/Input.h"
#include "platform/win/DC.h"
#include "platform/win/Screens.h"
#include "tests/support/Screenshot.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/SendCDSDlg.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/VmsChannelButton.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using livetest::Sim;
using namespace testsupport;

namespace {

// The workspace, logged in, serving the build tree's description (the wall pictures beside it).
class ConfigTvWallPage : public livetest::WorkspaceTest {
protected:
    QString DescriptionPath() override { return BuildPath(QStringLiteral("platform/platform.xml")); }
    void SetUp() override
    {
        // The base must come first, because it makes the workspace and context used below. The
        // walls arrive later, hence the wait.
        livetest::WorkspaceTest::SetUp();
        ASSERT_TRUE(PumpUntil([&] { return workspace->m_tvWalls.size() == 2; }));
        page = context->m_windows.pConfigTvWallDlg;
        ASSERT_NE(page, nullptr);
        workspace->m_pRightToolDlg->ShowTvWallConfig();
        ASSERT_TRUE(page->IsWindowVisible());
        // The picture comes after the page is shown, and the tests click on the screens that lie
        // on it.
        ASSERT_TRUE(PumpUntil([&] { return page->m_picture.HasPicture(); }));
    }
    // Wall and order are map keys counted from 1, and at() throws for a missing one. This page's
    // button is buttons[1]; the send dialog's is buttons[0].
    CVmsChannelButton* Screen(int wall, int order) { return page->m_picture.TvWalls().at(wall).channels.at(order).buttons[1]; }
    void Click(CWnd* w) { MouseClick(w->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }
    // Chooses a screen and waits for its server's answer to reach the page.
    void Choose(int order, int windows = 1)
    {
        // Cleared before the click, so the commands a test reads afterwards come from this choice
        // alone.
        Sim()->ClearReceivedCommands();
        Click(Screen(1, order));
        ASSERT_TRUE(Sim()->WaitIdle());
        // The caller passes the division it expects from the server, because a screen that was
        // given a layout earlier comes back with that one instead of a single window.
        ASSERT_TRUE(PumpUntil([&] { return page->m_nLoaded == 0 && page->m_nWindowCount == windows; }));
        PumpEvents();
    }
    HTREEITEM TreeItem(const char* device, int channel)
    {
        // Channels count from 0 here: for device "101", channel 0 is Lobby (id 1001) and channel 1
        // is Reception (id 1002). An unknown device gives null.
        CFLDevice* d = context->OrganizationStore()->FindDeviceById(device);
        return d ? page->m_tree.FindItemById(d, channel, 3) : nullptr;
    }
    void PumpEvents() { testsupport::PumpEvents(20); }
    QByteArray Layout(int channel)
    {
        // Sends still under way must be stored before the layout is read. The output counts from
        // 0, so the screen of order 1 is output 0.
        EXPECT_TRUE(Sim()->WaitIdle());
        return Sim()->VmsLayout(2, channel);
    }
    CConfigTvWallDlg* page = nullptr;
};

// Builds a layout message as if a server had sent it. The reference taken here belongs to the
// caller, who must Release it.
CTNLVMSOperate* Received(int windows, int channel, bool rawMark = true)
{
    auto* m = new CTNLVMSOperate();
    m->AddRef();
    // Above 64 just one window is set up, while WindowNum below still carries the number asked
    // for.
    m->SetWindowCount(windows > 64 ? 1 : windows);
    m->WindowNum = windows;
    // Without rawMark the flag is the character '1' instead of what MarkChannel writes, which the
    // page must not take for a mark.
    if (rawMark)
        m->MarkChannel(channel);
    else
        m->ChannelIndex[channel] = '1';
    return m;
}

}  // namespace

TEST_F(ConfigTvWallPage, AScreenIsLaidOutSentAndReadBack)
{
    // The first wall is chosen; its available screens are enabled, none is marked.
    EXPECT_EQ(page->m_wallList.GetCount(), 2);
    EXPECT_EQ(page->m_picture.m_nSelectedTvWall, 1);
    EXPECT_TRUE(Screen(1, 1)->IsWindowEnabled());
    EXPECT_FALSE(Screen(1, 1)->IsMarked());
    // The division buttons stay off until a screen is chosen.
    EXPECT_FALSE(page->m_modeButtons[0].IsWindowEnabled());
    // Opening the wall list widens it to a title wider than the list, and a scroll bar.
    {
        const QString wide = QStringLiteral("Operations centre wall, north building, second floor east");
        // The extra entry exists just for this check and is deleted at the end of the block, so
        // that the list holds the two walls again.
        const int item = page->m_wallList.AddString(wide);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVCFG_WALLS, CBN_DROPDOWN), 0);
        CClientDC dc(page);
        // The text has to be measured in the page's font; the context's own font would give
        // another width. The old font goes back before the context is destroyed.
        CFont* old = dc.SelectObject(page->GetFont());
        const int text = int(dc.GetTextExtent(wide).cx);
        dc.SelectObject(old);
        CRect list;
        page->m_wallList.GetWindowRect(&list);
        // Guards the check after it: if the text fitted the closed list, a wide enough drop-down
        // would prove nothing.
        ASSERT_GT(text, list.Width());
        EXPECT_GT(page->m_wallList.GetDroppedWidth(), text + GetSystemMetrics(SM_CXVSCROLL));
        page->m_wallList.DeleteString(UINT(item));
    }

    // Choosing a screen asks its server (901, SendType 3, the output flagged) and takes the answer.
    Choose(1);
    const std::vector<LogicCommand> asked = livetest::ReceivedOf(LogicReq::VmsTunnel);
    // Choose cleared the list before clicking, so this shows that one click asks exactly once. The
    // first parameter is the server's id.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param1, 2);
    EXPECT_TRUE(Screen(1, 1)->IsMarked());
    EXPECT_EQ(page->GetDlgItemText(IDC_TVCFG_CHANNEL_GROUP), QStringLiteral("TvMonitor 1Info"));
    {
        // The buttons as the operator sees them: marked, hovered, disabled, plain.
        Screen(1, 2)->m_bHover = true;
        // Disabled only for the picture, and enabled again at the end of the block along with
        // resetting the hover flag, because the test goes on with the same wall.
        Screen(1, 3)->EnableWindow(FALSE);
        const QImage picture = RenderWindow(&page->m_picture);
        SaveScreenshot(&page->m_picture, QStringLiteral("tvwall_buttons"));
        // Counts the pixels in a button's area whose red, green and blue are each less than 40
        // away from (21, 167, 252). A pixel of (50, 180, 230) counts, with distances 29, 13 and
        // 22; (21, 210, 252) does not, as green is 43 away.
        auto blueIn = [&](CVmsChannelButton* b) {
            CRect r;
            b->GetWindowRect(&r);
            // The window rectangle is in screen coordinates, while the rendered image starts at
            // the picture's own corner.
            page->m_picture.ScreenToClient(&r);
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    n += std::abs(c.red() - 21) < 40 && std::abs(c.green() - 167) < 40 && std::abs(c.blue() - 252) < 40;
                }
            return n;
        };
        // Marked and hovered buttons must show some blue and a plain one none at all.
        EXPECT_GT(blueIn(Screen(1, 1)), 0);
        EXPECT_GT(blueIn(Screen(1, 2)), 0);
        EXPECT_EQ(blueIn(Screen(1, 4)), 0);
        Screen(1, 2)->m_bHover = false;
        Screen(1, 3)->EnableWindow(TRUE);
    }

    // Four windows; Lobby into window 1 and Reception into window 2; Send.
    Click(&page->m_modeButtons[1]);
    // The division is the square of the button index plus one: button 1 gives 4 windows, button 2
    // gives 9 and button 5 gives 36.
    EXPECT_EQ(page->m_nWindowCount, 4);
    EXPECT_EQ(page->m_tabs.GetItemCount(), 4);
    page->AddTreeItem(TreeItem("101", 0), false);
    page->m_tabs.SetCurSel(1);
    // In Win32 a tab selected from code sends no change notice, so the table has to be refilled by
    // hand.
    page->ShowWindowChannels();
    page->AddTreeItem(TreeItem("101", 1), true);
    // Two cameras are laid out by now, but the table lists just those of the selected window.
    EXPECT_EQ(page->m_table.GetItemCount(), 1);
    EXPECT_EQ(page->m_table.GetItemText(0, 3), QStringLiteral("Reception"));
    EXPECT_EQ(page->m_table.GetItemText(0, 4), QStringLiteral("20"));
    page->m_tabs.SetCurSel(0);
    page->ShowWindowChannels();
    SaveScreenshot(page, QStringLiteral("tvwall_config"));
    PressDlgButton(page, IDC_TVCFG_SEND);
    CTNLVMSOperate kept;
    ASSERT_TRUE(kept.Parse(Layout(0).constData()));
    EXPECT_EQ(kept.WindowNum, 4);
    // windows counts from 0, so windows[1] is the second tab. The null check stops the test before
    // the next line would dereference it.
    ASSERT_NE(kept.windows[1]->FirstChannel(), nullptr);
    EXPECT_EQ(kept.windows[1]->FirstChannel()->id, 1002u);
    EXPECT_STREQ(kept.windows[0]->FirstChannel()->chlTitle, "Lobby");

    // Away and back: nothing unsent, no question; the server's answer fills the table again.
    Click(Screen(1, 1));
    EXPECT_FALSE(Screen(1, 1)->IsMarked());
    // A second click on the chosen screen unmarks it, and -1 stands for no layout on the page.
    EXPECT_EQ(page->m_nWindowCount, -1);
    Sim()->ClearReceivedCommands();
    Click(Screen(1, 1));
    ASSERT_TRUE(Sim()->WaitIdle());
    // The four windows can only come from the server now, since the page dropped its own copy with
    // the screen.
    ASSERT_TRUE(PumpUntil([&] { return page->m_nWindowCount == 4; }));
    EXPECT_EQ(page->m_table.GetItemCount(), 1);
    EXPECT_EQ(page->m_table.GetItemText(0, 3), QStringLiteral("Lobby"));
    // The question may not have come up at any point so far, which shows that Send made the layout
    // count as unchanged.
    for (const auto& shown : boxes->Shown())
        EXPECT_NE(shown.text, QStringLiteral("Video data is different with before?"));
}

TEST_F(ConfigTvWallPage, ADisabledScreenNeitherTogglesNorIsSelected)
{
    // Its server went offline: the press and release reach the button but do nothing.
    CVmsChannelButton* screen = Screen(1, 1);
    screen->EnableWindow(FALSE);
    Sim()->ClearReceivedCommands();
    // The messages go straight to the button instead of through Click, which takes the way over
    // the Qt widget.
    screen->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    screen->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(screen->IsMarked());
    // The press must leave no trace, or the release that follows could still be taken for a full
    // click.
    EXPECT_FALSE(screen->m_bPressed);
    // The key stays -1 while no screen is selected.
    EXPECT_EQ(page->m_picture.m_nSelWallKey, -1);
    EXPECT_TRUE(livetest::ReceivedOf(LogicReq::VmsTunnel).empty()) << "no query of its server";

    // Enabled again, the same click selects it and asks its server.
    screen->EnableWindow(TRUE);
    screen->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    screen->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(page->m_picture.m_nSelWallKey, 1);
    EXPECT_EQ(page->m_picture.m_nSelChannelKey, 1);
    // Read without waiting: the query is already on the simulator's list when the release returns.
    EXPECT_EQ(livetest::ReceivedOf(LogicReq::VmsTunnel).size(), 1u);
}

TEST_F(ConfigTvWallPage, ReceivedLayoutsForOtherScreensOrDivisionsAreIgnored)
{
    Choose(2);   // server 2, output 1
    struct Case { const char* what; int windows; int channel; bool raw; int sender; };
    // Each case departs in one respect from a layout the page would take, which is 4 windows,
    // channel 1, a proper mark and server 2. So each one tests a single check.
    const Case ignored[] = {{"two windows", 2, 1, true, 2}, {"the character 1", 4, 1, false, 2},
                            {"another channel", 4, 3, true, 2}, {"another server", 4, 1, true, 4}};
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.what);
        CTNLVMSOperate* m = Received(c.windows, c.channel, c.raw);
        // The message is released right after the call, so the page can keep using it only through
        // a copy or a reference of its own.
        page->OnVmsOperate(m, c.sender);
        m->Release();
        // Still the single window that Choose waited for.
        EXPECT_EQ(page->m_nWindowCount, 1);
    }
    // A second answer for the screen replaces the first one's windows.
    for (int round = 0; round < 2; ++round) {
        // The same answer is given twice. If the page added to its windows instead of replacing
        // them, the table would show two rows.
        CTNLVMSOperate* m = Received(9, 1);
        XMLProtocalChannel* c = m->windows[0]->AddProtocalChannel(1003, 0, 30, 0xFFFFFFFFu, 2);
        std::strcpy(c->deviceId, "101");
        c->no = 2;
        page->OnVmsOperate(m, 2);
        m->Release();
    }
    EXPECT_EQ(page->m_nWindowCount, 9);
    EXPECT_EQ(page->m_table.GetItemCount(), 1);
    // m_layout is keyed by the window number from 1, so the channel put into windows[0] is found
    // under 1.
    EXPECT_EQ(page->m_layout[1].size(), 1u);
    EXPECT_EQ(page->m_tabs.GetItemCount(), 9);
}

TEST_F(ConfigTvWallPage, AYesSendsTheUnsentLayoutToTheScreenItWasMadeFor)
{
    Choose(1);                                   // output 0
    Click(&page->m_modeButtons[2]);              // nine windows, not sent
    page->AddTreeItem(TreeItem("101", 3), false);
    // Queued before the choice below, because the question comes up while that click is being
    // handled.
    boxes->AnswerMessageBox(QStringLiteral("Video data is different with before?"), IDYES);
    Choose(2);                                   // output 1
    CTNLVMSOperate kept;
    ASSERT_TRUE(kept.Parse(Layout(0).constData()));
    EXPECT_EQ(kept.WindowNum, 9);
    // Camera 3 of device "101" has the id 1004, so this is the layout made before the change of
    // screen.
    EXPECT_EQ(kept.windows[0]->FirstChannel()->id, 1004u);
    // Sending after the selection had already moved on would have put the nine windows here.
    EXPECT_TRUE(Layout(1).isEmpty());            // not the newly chosen screen
    // With "Syn" on every change goes out at once and leaving asks nothing.
    page->CheckDlgButton(IDC_TVCFG_SYN, BST_CHECKED);
    Click(&page->m_modeButtons[1]);
    CTNLVMSOperate synced;
    // Nothing pressed Send: with the box checked, the change of division itself brought the layout
    // to the server.
    ASSERT_TRUE(synced.Parse(Layout(1).constData()));
    EXPECT_EQ(synced.WindowNum, 4);
    // Compared by number, because the question of the first part is already among the shown boxes.
    const std::size_t asked = boxes->Shown().size();
    // The server kept the nine windows sent for output 0 above, so that division is awaited
    // instead of the usual single window.
    Choose(1, 9);
    EXPECT_EQ(boxes->Shown().size(), asked);
}

TEST_F(ConfigTvWallPage, AScreenBeyondTheFlagsIsSentUnflagged)
{
    // Monitor 2 drives the server's output 63, which "ChannelIndex" (0..62) cannot flag.
    workspace->m_tvWalls.at(1).channels.at(2).channelIndex = 63;
    // The output was changed in the workspace's map, and the picture works on its own, so the new
    // map has to be copied over.
    page->m_picture.CopyTvWallMap(workspace->GetTvWallList());
    // Reset so that choosing wall 1 starts from no wall instead of from the one already selected.
    page->m_picture.m_nSelectedTvWall = -1;
    page->m_picture.SelectTvWall(1);
    Choose(2);
    page->AddTreeItem(TreeItem("101", 0), false);
    Sim()->ClearReceivedCommands();
    // A layout without a flag names no output, so it is found by its place among the raw texts
    // instead of through Layout.
    const std::size_t before = Sim()->TunnelTexts().size();
    PressDlgButton(page, IDC_TVCFG_SEND);
    const std::vector<LogicCommand> sent = livetest::ReceivedOf(LogicReq::VmsTunnel);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param1, 2);
    const std::vector<QByteArray> texts = Sim()->TunnelTexts();
    ASSERT_EQ(texts.size(), before + 1);
    CTNLVMSOperate m;
    ASSERT_TRUE(m.Parse(texts.back().constData()));
    EXPECT_EQ(m.WindowNum, 1);
    // Covers each flag there is, so no other screen of that server is named by mistake.
    for (int c = 0; c < 63; ++c)
        EXPECT_FALSE(m.IsChannelMarked(c)) << c;
    ASSERT_NE(m.windows[0]->FirstChannel(), nullptr);
    EXPECT_EQ(m.windows[0]->FirstChannel()->id, 1001u);
    // What went out counts as sent: leaving the screen asks nothing.
    const std::size_t asked = boxes->Shown().size();
    Choose(1);
    EXPECT_EQ(boxes->Shown().size(), asked);
}

TEST_F(ConfigTvWallPage, ModelsAreNamedStoredAndAppliedWithTheirDivision)
{
    Choose(1);
    Click(&page->m_modeButtons[1]);              // four windows
    page->AddTreeItem(TreeItem("101", 0), false);
    // One answer for each of the two saves below.
    boxes->AnswerMessageBox(QStringLiteral("Success to save this VmsXml!"), IDOK);
    boxes->AnswerMessageBox(QStringLiteral("Success to save this VmsXml!"), IDOK);
    page->SaveVmsXml(QStringLiteral("Mode1"));
    page->SaveVmsXml(QStringLiteral("Mode3"));
    EXPECT_EQ(page->m_modelList.GetCount(), 2);
    page->SaveTvWallMode();
    EXPECT_TRUE(page->m_nameDlg.IsWindowVisible());
    // The proposed name fills the gap between the stored ones: Mode1 and Mode3 exist, so it is
    // Mode2, where counting the entries would have led to Mode3.
    EXPECT_EQ(page->m_nameDlg.GetModelName(), QStringLiteral("Mode2"));
    SaveScreenshot(&page->m_nameDlg, QStringLiteral("model_name"));
    page->m_nameDlg.ShowWindow(SW_HIDE);

    // A 4-window model applied while 9 windows are shown.
    Click(&page->m_modeButtons[2]);
    // Entry 0 is Mode1, stored with four windows and one camera.
    page->m_modelList.SetCurSel(0);
    page->ApplyTvWallMode();
    EXPECT_EQ(page->m_nWindowCount, 4);
    EXPECT_EQ(page->m_tabs.GetItemCount(), 4);
    // Applying a model has to move the pressed look along with the division, or the buttons would
    // still show nine windows.
    EXPECT_TRUE(page->m_modeButtons[1].m_bPressedLook);
    EXPECT_FALSE(page->m_modeButtons[2].m_bPressedLook);
    EXPECT_EQ(page->m_table.GetItemCount(), 1);

    // A scheme file that cannot be written: the model list is not refilled.
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    const QString vms = app->m_schemeStore.VmsPath();
    // The file gives way to a folder of the same name. Opening that path for writing fails, and
    // because the folder is not empty a plain remove does not clear it either.
    QFile::remove(vms);
    ASSERT_TRUE(QDir().mkpath(vms + QStringLiteral("/blocked")));
    boxes->AnswerMessageBox(QStringLiteral("Failed to save this VmsXml!"), IDOK);
    page->SaveVmsXml(QStringLiteral("Mode9"));
    // Mode9 must not show up in the list, since it was not stored.
    EXPECT_EQ(page->m_modelList.GetCount(), 2);
    bool told = false;
    for (const auto& shown : boxes->Shown())
        told = told || shown.text == QStringLiteral("Failed to save this VmsXml!");
    EXPECT_TRUE(told);
}

TEST_F(ConfigTvWallPage, ThirtySixWindowsWrapTheTabsAndAStaleDragAddsNothing)
{
    Choose(1);
    Click(&page->m_modeButtons[5]);
    EXPECT_EQ(page->m_tabs.GetItemCount(), 36);
    EXPECT_GT(page->m_tabs.GetRowCount(), 1);
    CRect tabs, table;
    page->m_tabs.GetWindowRect(&tabs);
    page->m_table.GetWindowRect(&table);
    // Both rectangles are in screen coordinates. The table has to begin where the last row of tabs
    // ends, or wrapped tabs would lie over it.
    EXPECT_EQ(table.top, tabs.top + page->m_tabs.GetItemsBottom());
    SaveScreenshot(page, QStringLiteral("tvwall_config_36_tabs"));
    // A division outside the six keeps the buttons off and the tabs as they were.
    page->SetScreenMode(7);
    EXPECT_EQ(page->m_tabs.GetItemCount(), 36);
    EXPECT_FALSE(page->m_modeButtons[0].IsWindowEnabled());

    // A drag begun before the tree was refreshed and dropped after it adds nothing.
    page->m_nDragging = 1;
    // Sets the drag state by hand as it stands at the start of a drag: the item's handle and the
    // generation of the tree it came from.
    page->m_hDragItem = TreeItem("101", 0);
    page->m_nDragGeneration = page->m_nTreeGeneration;
    // The refresh rebuilds the tree, so the stored handle may no longer name an item. The
    // generation kept with the drag is what tells the page so.
    page->SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
    CRect screen;
    // The drop lands on the chosen screen, a valid place, so nothing but the outdated drag can
    // keep the camera out.
    Screen(1, 1)->GetWindowRect(&screen);
    page->DropTreeItemAt(screen.CenterPoint());
    EXPECT_EQ(page->m_table.GetItemCount(), 0);
    // A fresh drop on the chosen screen adds the camera.
    page->m_nDragging = 1;
    // The item is looked up again because the handle from before the refresh is no longer good.
    page->m_hDragItem = TreeItem("101", 0);
    page->m_nDragGeneration = page->m_nTreeGeneration;
    page->DropTreeItemAt(screen.CenterPoint());
    EXPECT_EQ(page->m_table.GetItemCount(), 1);
}

TEST_F(ConfigTvWallPage, TheTreeTipsRefusesClosedNodesFollowsStatesAndDragsAnImage)
{
    // hdr must be the first member of a larger notice structure: the page receives its address and
    // reads the rest of the structure behind it.
    auto notify = [&](NMHDR& hdr, UINT code) {
        hdr.hwndFrom = page->m_tree.GetSafeHwnd();
        hdr.idFrom = IDC_TVCFG_TREE;
        hdr.code = code;
        return page->SendMessage(WM_NOTIFY, IDC_TVCFG_TREE, LPARAM(&hdr));
    };
    HTREEITEM recorder = page->m_tree.FindItemByName(2, "101");
    ASSERT_NE(recorder, nullptr);
    // A device's tip names its address.
    NMTVGETINFOTIP tip{};
    tip.hItem = recorder;
    notify(tip.hdr, TVN_GETINFOTIP);
    // The page writes the tip back into the structure it was sent.
    EXPECT_TRUE(tip.pszText.contains(QStringLiteral("192.168.1.10"))) << tip.pszText.toStdString();

    // A channel opens only while its device is online and the channel may be watched.
    auto refused = [&](HTREEITEM item) {
        NMTREEVIEW nm{};
        nm.itemNew.hItem = item;
        nm.hdr.hwndFrom = page->m_tree.GetSafeHwnd();
        nm.hdr.idFrom = IDC_TVCFG_TREE;
        nm.hdr.code = TVN_ITEMEXPANDING;
        return page->SendMessage(WM_NOTIFY, IDC_TVCFG_TREE, LPARAM(&nm));
    };
    EXPECT_EQ(refused(TreeItem("101", 0)), 0);
    CFLDevice* device = context->OrganizationStore()->FindDeviceById("101");
    // Takes the right from channel 1 alone, so channel 0 of the same device must still open.
    device->m_rights.SetNumberByte(0, 1, 0);
    EXPECT_EQ(refused(TreeItem("101", 1)), 1);
    EXPECT_EQ(refused(TreeItem("101", 0)), 0);

    // A device going offline changes its node in place, without rebuilding the tree.
    int before = -1, selected = -1;
    page->m_tree.GetItemImage(recorder, before, selected);
    const int generation = page->m_nTreeGeneration;
    Sim()->SetDeviceOnline("101", false);
    ASSERT_TRUE(Sim()->WaitIdle());
    // The state change comes through the event loop, and the node's new image is the sign that it
    // has arrived.
    ASSERT_TRUE(PumpUntil([&] {
        int now = -1, sel = -1;
        page->m_tree.GetItemImage(recorder, now, sel);
        return now != before;
    }));
    // An unchanged generation means that the handles taken earlier, such as recorder, are still
    // valid.
    EXPECT_EQ(page->m_nTreeGeneration, generation);
    EXPECT_EQ(refused(TreeItem("101", 0)), 1);
    EXPECT_EQ(refused(recorder), 1);
    Sim()->SetDeviceOnline("101", true);
    ASSERT_TRUE(Sim()->WaitIdle());

    // A channel drags its image; the image goes with the drop. A recorder does not drag.
    NMTREEVIEW drag{};
    drag.itemNew.hItem = recorder;
    notify(drag.hdr, TVN_BEGINDRAG);
    // Here -1 means that no drag is going on. The refused recorder must not leave a drag image
    // behind either.
    EXPECT_EQ(page->m_nDragging, -1);
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
    drag.itemNew.hItem = TreeItem("101", 0);
    notify(drag.hdr, TVN_BEGINDRAG);
    EXPECT_EQ(page->m_nDragging, 1);
    EXPECT_NE(CImageList::GetDragImage(nullptr, nullptr), nullptr);
    // Move and release go to the page itself, which handles them for the whole drag wherever the
    // pointer is.
    page->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, 60));
    page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 60));
    EXPECT_EQ(page->m_nDragging, -1);
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
    EXPECT_EQ(page->m_table.GetItemCount(), 0);   // dropped on the tree: nothing added
}

// ---- the send-to-VMS dialog and the CDS picker

namespace {

class SendToVms : public ConfigTvWallPage {
protected:
    void SetUp() override
    {
        ConfigTvWallPage::SetUp();
        // The configuration page is hidden so that the dialog is tested on its own.
        page->ShowWindow(SW_HIDE);
        workspace->ShowSendToVmsDlg(1);
        // The workspace owns the dialog; this pointer is only borrowed.
        dlg = dynamic_cast<CSendtoVMSDlg*>(workspace->m_sendToVmsDlg.get());
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(dlg->IsWindowVisible());
        ASSERT_TRUE(PumpUntil([&] { return dlg->m_picture.HasPicture(); }));
    }
    // The dialog's picture uses buttons[0] of a screen, where the configuration page uses
    // buttons[1].
    CVmsChannelButton* Marker(int order) { return dlg->m_picture.TvWalls().at(1).channels.at(order).buttons[0]; }
    CSendtoVMSDlg* dlg = nullptr;
};

}  // namespace

TEST_F(SendToVms, SynchroSendsTheGridToTheMarkedScreensAndFollowsIt)
{
    // Fills four grid windows with cameras 0 to 3 of device "101".
    for (int i = 0; i < 4; ++i)
        Open(i, "101", i);
    Click(Marker(1));
    Click(Marker(2));
    Click(Marker(3));
    Click(Marker(3));   // twice: unmarked again
    std::vector<TvWallChannelEntry> marked;
    dlg->m_picture.GetMarkedChannels(marked);
    // Screen 3 was clicked twice and has to be gone from the list, leaving screens 1 and 2.
    ASSERT_EQ(marked.size(), 2u);
    SaveScreenshot(dlg, QStringLiteral("send_to_vms"));
    {
        // The chosen wall's title fits its box beside the arrow.
        auto* walls = dynamic_cast<CComboBox*>(dlg->GetDlgItem(IDC_VMS_WALLS));
        ASSERT_NE(walls, nullptr);
        CClientDC dc(walls);
        CFont* old = dc.SelectObject(walls->GetFont());
        const int text = int(dc.GetTextExtent(walls->GetLBText(walls->GetCurSel())).cx);
        dc.SelectObject(old);
        CRect box;
        walls->GetClientRect(&box);
        // The room left for text is the box less the arrow, as wide as a scroll bar, and 8 pixels
        // of margin.
        EXPECT_LE(text, box.Width() - GetSystemMetrics(SM_CXVSCROLL) - 8);
    }
    dlg->CheckRadioButton(IDC_VMS_REPLACE, IDC_VMS_SYNCHRO, IDC_VMS_SYNCHRO);
    dlg->CheckRadioButton(IDC_VMS_CURWND, IDC_VMS_ALLWND, IDC_VMS_ALLWND);
    Sim()->ClearReceivedCommands();
    PressDlgButton(dlg, IDC_VMS_OK);
    EXPECT_FALSE(dlg->IsWindowVisible());
    const std::vector<LogicCommand> sent = livetest::ReceivedOf(LogicReq::VmsTunnel);
    // One message for each marked screen.
    ASSERT_EQ(sent.size(), 2u);
    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        CTNLVMSOperate m;
        ASSERT_TRUE(m.Parse(Sim()->VmsLayout(2, channel).constData()));
        EXPECT_EQ(m.WindowNum, 2);
        ASSERT_NE(m.windows[1]->FirstChannel(), nullptr);
        // The four grid windows are shared out in order, two to a screen. Output 0 starts with
        // camera 0 and output 1 with camera 2, hence twice the output number.
        EXPECT_EQ(m.windows[0]->FirstChannel()->no, 2 * channel);
    }
    EXPECT_TRUE(workspace->IsVmsSyncActive());
    // The grid changes: the wall follows with the new division's windows.
    Sim()->ClearReceivedCommands();
    workspace->SetDivision(1);
    // Two screens took part before; after the change to division 1 a single message goes out.
    EXPECT_EQ(livetest::ReceivedOf(LogicReq::VmsTunnel).size(), 1u);
}

TEST_F(SendToVms, AScreenBeyondTheFlagsKeepsItsShareAndGoesOutUnflagged)
{
    // Monitor 2 drives the server's channel 63, which "ChannelIndex" (0..62) cannot flag.
    TvWallMap walls = dlg->m_picture.TvWalls();
    walls.at(1).channels.at(2).channelIndex = 63;
    dlg->m_picture.SetTvWalls(walls);
    dlg->m_picture.SelectTvWall(1, nullptr);
    for (int i = 0; i < 4; ++i)
        Open(i, "101", i);
    Click(Marker(1));
    Click(Marker(2));
    ASSERT_TRUE(Marker(2)->IsMarked());
    dlg->CheckRadioButton(IDC_VMS_CURWND, IDC_VMS_ALLWND, IDC_VMS_ALLWND);
    Sim()->ClearReceivedCommands();
    const std::size_t before = Sim()->TunnelTexts().size();
    PressDlgButton(dlg, IDC_VMS_OK);
    const std::vector<LogicCommand> sent = livetest::ReceivedOf(LogicReq::VmsTunnel);
    ASSERT_EQ(sent.size(), 2u) << "both screens take their two windows";
    const std::vector<QByteArray> texts = Sim()->TunnelTexts();
    ASSERT_EQ(texts.size(), before + 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CTNLVMSOperate m;
        // The texts are in the order of sending, so the new ones begin at the count taken before
        // the button was pressed.
        ASSERT_TRUE(m.Parse(texts[before + std::size_t(i)].constData()));
        EXPECT_EQ(m.WindowNum, 2);
        int flagged = -1;
        for (int c = 0; c < 63; ++c)
            flagged = m.IsChannelMarked(c) ? c : flagged;
        // flagged ends as the marked output, or -1 for none. Screen 1 is flagged as output 0, and
        // screen 2 on output 63 carries no flag at all.
        EXPECT_EQ(flagged, i == 0 ? 0 : -1);
    }
}

TEST_F(SendToVms, IntervalsModelsAndRefusals)
{
    // "Accede round" offers 20; a bad interval is refused with the focus on the entry.
    dlg->CheckRadioButton(IDC_VMS_REPLACE, IDC_VMS_SYNCHRO, IDC_VMS_ACCEDE);
    // Checking a radio button from code sends no click, so the notice that makes the dialog offer
    // its default is sent separately.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VMS_ACCEDE, BN_CLICKED), 0);
    EXPECT_EQ(dlg->GetDlgItemText(IDC_VMS_INTERVAL), QStringLiteral("20"));
    // One below the smallest interval that is accepted.
    dlg->SetDlgItemText(IDC_VMS_INTERVAL, QStringLiteral("9"));
    boxes->AnswerMessageBox(QStringLiteral("The time must between 10s and 3600s!"), IDOK);
    PressDlgButton(dlg, IDC_VMS_OK);
    EXPECT_TRUE(dlg->IsWindowVisible());
    // No screen marked.
    dlg->SetDlgItemText(IDC_VMS_INTERVAL, QStringLiteral("0030"));
    // The leading zeros of "0030" pass the interval check, so the dialog gets as far as asking for
    // a screen. The model saved below holds it as 30.
    boxes->AnswerMessageBox(QStringLiteral("Please select more than one screen!"), IDOK);
    PressDlgButton(dlg, IDC_VMS_OK);
    // A model of the two marked screens with the dialog's settings.
    Click(Marker(1));
    Click(Marker(2));
    boxes->AnswerMessageBox(QStringLiteral("Success to save this VmsXml!"), IDOK);
    dlg->m_picture.SaveShownWallAsModel(QStringLiteral("Night"));
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    XMLSend* model = app->m_schemeStore.VmsScheme().FindSend("Night");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->oper, 1);
    EXPECT_EQ(model->time, 30);
    // Both screens belong to server 2, yet the model has two entries, one for each screen.
    EXPECT_EQ(model->GetServerCount(), 2);
    // Choosing the model marks exactly its screens again.
    dlg->ShowSelection(-1, false);
    // Moves to the other wall first, so the model has to bring back its own wall as well as the
    // marks.
    dlg->m_picture.SelectTvWall(2, nullptr);
    dlg->ShowSelection(model->id, false);
    EXPECT_TRUE(Marker(1)->IsMarked());
    EXPECT_TRUE(Marker(2)->IsMarked());
    EXPECT_FALSE(Marker(3)->IsMarked());
    EXPECT_EQ(dlg->GetDlgItemText(IDC_VMS_INTERVAL), QStringLiteral("30"));
    dlg->SaveModel();
    // "Night" does not use up a number, so the proposals begin at 1.
    EXPECT_EQ(dlg->m_nameDlg.GetModelName(), QStringLiteral("Model1"));
    SaveScreenshot(dlg, QStringLiteral("send_to_vms_model"));
    for (const auto& shown : boxes->Shown())
        if (!shown.expected)
            ADD_FAILURE() << "unexpected box: " << shown.text.toStdString();
}

TEST_F(SendToVms, TheCdsPickerOffersTheCdsServers)
{
    CSendCDSDlg picker(workspace.get());
    ASSERT_TRUE(picker.CreatePicker(workspace.get()));
    picker.BuildServerButtons();
    ASSERT_EQ(picker.m_serverButtons.size(), 1u);
    // The buttons are keyed by server id, and the demo platform has one CDS server, with id 3.
    EXPECT_EQ(picker.m_serverButtons.begin()->first, 3);
    // The window, frame and caption included, is 430 x 212.
    CRect r;
    picker.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 430);
    EXPECT_EQ(r.Height(), 212);
    EXPECT_TRUE(picker.GetDlgItem(IDC_CDS_SEND)->IsWindowVisible());
    // With no server checked the send is refused and the picker stays open.
    boxes->AnswerMessageBox(QStringLiteral("Please select more than one CDS!"), IDOK);
    PressDlgButton(&picker, IDC_CDS_SEND);
    EXPECT_TRUE(picker.IsWindowVisible());
    picker.m_serverButtons.begin()->second->SetCheck(BST_CHECKED);
    SaveScreenshot(&picker, QStringLiteral("send_cds"));
    bool sent = false;
    picker.m_sendAlarmToCds = [&] { sent = true; };
    std::vector<int> checked;
    picker.GetCheckedServers(checked);
    EXPECT_EQ(checked, std::vector<int>{3});
    PressDlgButton(&picker, IDC_CDS_SEND);
    EXPECT_TRUE(sent);
    EXPECT_FALSE(picker.IsWindowVisible());
}

TEST_F(ConfigTvWallPage, PictureAnswersDropsAndRowMovesKeepThePageConsistent)
{
    // A stale download answer is ignored, a failed one too; a failed answer for the wall asked
    // for puts the wall list back.
    page->m_wallList.SetCurSel(1);
    // A selection made from code sends no notice, so the change is reported to the page by hand.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVCFG_WALLS, CBN_SELCHANGE), 0);
    EXPECT_EQ(page->m_picture.m_nRequestedTvWall, 2);
    // The second argument is the result, with 0 for success. Wall 2 was asked for last, so an
    // answer for wall 1 is out of date either way.
    page->m_picture.OnPictureDownloaded(1, 0);
    EXPECT_EQ(page->m_picture.m_nSelectedTvWall, 1);
    const std::size_t shown = boxes->Shown().size();
    page->m_picture.OnPictureDownloaded(1, 1);
    EXPECT_EQ(boxes->Shown().size(), shown) << "no \"Fail to download pic!\" for the stale wall";
    // The list keeps showing the wall asked for until its own answer has come.
    EXPECT_EQ(page->m_wallList.GetCurSel(), 1);
    EXPECT_EQ(page->m_nChosenWall, 1);
    boxes->AnswerMessageBox(QStringLiteral("Fail to download pic!"), IDOK);
    page->m_picture.OnPictureDownloaded(2, 1);
    // After the failure the list goes back to entry 0, the wall whose picture is still shown.
    EXPECT_EQ(page->m_wallList.GetCurSel(), 0);
    EXPECT_EQ(page->m_nChosenWall, 0);

    // One screen at a time; drops: on nothing 0, on the chosen screen 1, on another 2.
    page->ChooseTvWall(1);
    // Choosing pumps the event loop, which also gives the real answer for wall 2 time to come in.
    Choose(1);
    // The platform's own answer for wall 2 came after the return to wall 1: it changed nothing.
    EXPECT_EQ(page->m_picture.m_nSelectedTvWall, 1);
    EXPECT_EQ(page->m_picture.m_nSelWallKey, 1);
    EXPECT_EQ(page->m_picture.m_nSelChannelKey, 1);
    EXPECT_EQ(page->m_picture.DropAt(CPoint(-50, -50)), 0);
    CRect first, second;
    Screen(1, 1)->GetWindowRect(&first);
    Screen(1, 2)->GetWindowRect(&second);
    EXPECT_EQ(page->m_picture.DropAt(first.CenterPoint()), 1);
    Sim()->ClearReceivedCommands();
    // A drop on another screen also chooses it, which is why its server is asked once.
    EXPECT_EQ(page->m_picture.DropAt(second.CenterPoint()), 2);
    EXPECT_EQ(livetest::ReceivedOf(LogicReq::VmsTunnel).size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return page->m_nWindowCount == 1 && Screen(1, 2)->IsMarked(); }));
    EXPECT_FALSE(Screen(1, 1)->IsMarked());

    // Up at the first row and Down at the last stop there, before other rows move.
    for (int channel : {0, 1, 2})
        page->AddTreeItem(TreeItem("101", channel), false);
    // Clears each row before selecting the given ones, so no selection is left over from the
    // previous step.
    auto select = [&](std::initializer_list<int> rows) {
        for (int r = 0; r < page->m_table.GetItemCount(); ++r)
            page->m_table.SetItemState(r, 0, LVIS_SELECTED);
        for (int r : rows)
            page->m_table.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    };
    select({0, 2});
    PressDlgButton(page, IDC_TVCFG_UP);
    // Row 0 cannot go up, and that stops the whole move: row 2 stays as well, although there is
    // room above it.
    EXPECT_EQ(page->m_layout[1][0].id, 1001u);
    EXPECT_EQ(page->m_layout[1][2].id, 1003u);
    select({1, 2});
    PressDlgButton(page, IDC_TVCFG_DOWN);
    // The same at the lower end: row 2 is the last, so row 1 does not move either.
    EXPECT_EQ(page->m_layout[1][1].id, 1002u);
    select({1});
    PressDlgButton(page, IDC_TVCFG_DOWN);
    // Alone, row 1 does move: 1002 and 1003 change places, and the table shows the same order as
    // the layout.
    EXPECT_EQ(page->m_layout[1][2].id, 1002u);
    EXPECT_EQ(page->m_table.GetItemText(2, 3), QStringLiteral("Reception"));
    // "<<" of the last row selects the new last row.
    select({2});
    PressDlgButton(page, IDC_TVCFG_REMOVE);
    EXPECT_EQ(page->m_table.GetItemCount(), 2);
    EXPECT_TRUE(page->m_table.GetItemState(1, LVIS_SELECTED) & LVIS_SELECTED);
    // The row has to leave the layout too, or it would still go out with the next send.
    EXPECT_EQ(page->m_layout[1].size(), 2u);
}

namespace {

// The demo platform with nine CDS servers, the fifth one offline.
class NineCdsServers : public livetest::WorkspaceTest {
protected:
    QString DescriptionPath() override
    {
        QFile source(SourcePath(QStringLiteral("data/platform/platform.xml")));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray servers;
        // The first server keeps the id 3 of the one it replaces; the others get 21 to 28. The
        // fifth, with i at 4, is written as offline.
        for (int i = 0; i < 9; ++i)
            servers += QStringLiteral("<Server id=\"%1\" kind=\"CDS\" title=\"CDS %2\" ip=\"10.0.0.%2\" online=\"%3\"/>")
                           .arg(i == 0 ? 3 : 20 + i)
                           .arg(i + 1)
                           .arg(i == 4 ? 0 : 1)
                           .toLatin1();
        QByteArray xml = source.readAll();
        const QByteArray cds = "<Server id=\"3\" kind=\"CDS\" title=\"CDS server\" ip=\"192.168.1.6\"/>";
        // Without this text in the source the replacement would do nothing, and the tests would
        // run with a single server.
        EXPECT_TRUE(xml.contains(cds));
        xml.replace(cds, servers);
        // Written to the test's own folder, so the source description stays unchanged. The file is
        // closed when out goes out of scope, before the caller can read it.
        const QString path = dir.file(QStringLiteral("nine.xml"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(xml);
        return path;
    }
};

}  // namespace

TEST_F(NineCdsServers, ANinthServerStartsAFifthRowAndTheWindowGrows)
{
    CSendCDSDlg picker(workspace.get());
    ASSERT_TRUE(picker.CreatePicker(workspace.get()));
    picker.BuildServerButtons();
    ASSERT_EQ(picker.m_serverButtons.size(), 9u);
    CRect window;
    picker.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 430);
    EXPECT_EQ(window.Height(), 227);   // the last row ends at 150: 15 pixels more
    // Two columns; the ninth button opens row five; the offline one cannot be checked.
    auto place = [&](int id) {
        CRect r;
        picker.GetDlgItem(id)->GetWindowRect(&r);
        picker.ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ(place(IDC_CDS_FIRST_SERVER + 1), CRect(230, 15, 430, 30));
    // Index 8 falls in row 8 / 2 = 4 and column 0. Rows are 30 pixels apart from 15 on, so its top
    // is 15 + 4 * 30 = 135.
    EXPECT_EQ(place(IDC_CDS_FIRST_SERVER + 8), CRect(15, 135, 215, 150));
    // Index 4 is the fifth server, the offline one; its neighbour at index 3 stays enabled.
    EXPECT_FALSE(picker.GetDlgItem(IDC_CDS_FIRST_SERVER + 4)->IsWindowEnabled());
    EXPECT_TRUE(picker.GetDlgItem(IDC_CDS_FIRST_SERVER + 3)->IsWindowEnabled());
    // The buttons at the bottom move down with the rows and start 10 pixels under the last one,
    // which ends at 150.
    EXPECT_EQ(place(IDC_CDS_SEND), CRect(161, 160, 215, 183));
    EXPECT_EQ(place(IDC_CDS_CLOSE), CRect(225, 160, 279, 183));
}
