// The linked-camera page of a linkage rule and its channel tree, on the real windows against the
// demo organisation: a rule's cameras in, the rows, the cameras out.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "alarmcfg/GlobalAlarmDlg.h"
#include "alarmcfg/RelateChannelDlg.h"
#include "core/AppMessages.h"
#include "tests/support/Input.h"
#include "tests/support/Traced.h"

#include <QFontMetrics>
#include <QWidget>

#include <cstring>

namespace {

AlarmRelateChannel Camera(int id, const char* devid, int chlindex, std::int32_t nparam2 = 0, const char* point = "")
{
    AlarmRelateChannel c;
    c.id = id;
    std::strcpy(c.devid, devid);
    c.chlindex = chlindex;
    c.devtype = chlindex ? 3 : 2;
    c.nparam2 = nparam2;
    std::strcpy(c.point, point);
    return c;
}

class RelateChannelDlgTest : public tvwalltest::EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, QStringLiteral("editor"), QString(), WS_POPUP, CRect(100, 100, 1094, 560), nullptr, 0));
        ASSERT_TRUE(m_page.CreatePage(&m_host));
    }
    void TearDown() override
    {
        m_page.DestroyWindow();
        m_host.DestroyWindow();
        EditorsTest::TearDown();
    }
    QString Cell(int row, int column) { return m_page.m_list.GetItemText(row, column); }
    bool Confirmed() const
    {
        for (const TracedMessage& m : m_host.heard)
            if (m.message == WM_RELATE_PART_DONE)
                return true;
        return false;
    }
    std::vector<AlarmRelateChannel> Out()
    {
        std::vector<AlarmRelateChannel> out;
        int ruleId = -1;
        m_page.GetCameras(out, ruleId);
        EXPECT_EQ(ruleId, 12);
        return out;
    }

    TTraced<CWnd> m_host;
    CRelateChannelDlg m_page;
};

}  // namespace

TEST(RelateCameraWindows, OwnWindowFirstThenTheFirstFree)
{
    const bool none[4] = {false, false, false, false};
    const bool firstTwo[4] = {true, true, false, false};
    const bool all[4] = {true, true, true, true};
    const struct {
        int id;
        const bool* used;
        int window;
    } cases[] = {{3, none, 3}, {3, all, 3}, {7, none, 1}, {0, firstTwo, 3}, {-2, firstTwo, 3}, {5, all, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(PickCameraWindow(c.id, c.used), c.window);
    }
    EXPECT_EQ(WithSwitchBits(0x30 | RELCHN_ASSIST1, true, false, true), 0x30 | RELCHN_LIGHT | RELCHN_ASSIST2);
}

TEST_F(RelateChannelDlgTest, CamerasInWindowsOneAndThreeComeBackInWindowOrder)
{
    // A channel of the HQ recorder in window 3, the whole "Main gate" camera in window 1.
    std::vector<AlarmRelateChannel> cameras = {Camera(3, "101", 2, 0x10 | RELCHN_ASSIST1, "7"), Camera(1, "103", 0)};
    m_page.FillCameras(cameras, 12, "101");
    ASSERT_EQ(m_page.m_list.GetItemCount(), 4);
    EXPECT_EQ(Cell(0, RELCHN_COL_DEPARTMENT), QStringLiteral("Headquarters"));
    EXPECT_EQ(Cell(0, RELCHN_COL_DEVICE), QStringLiteral("Main gate"));
    EXPECT_EQ(Cell(2, RELCHN_COL_CHANNEL), QStringLiteral("Corridor A"));
    for (int row : {1, 3}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(row, RELCHN_COL_WINDOW), QString::number(row + 1));
        EXPECT_TRUE(Cell(row, RELCHN_COL_DEVICE).isEmpty());
        EXPECT_EQ(m_page.m_list.GetItemData(row), DWORD_PTR(row + 1));
    }
    const ListEditorRecord* preset = m_page.m_list.FindEditor(2);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->cell[RELCHN_COL_PRESET]->GetWindowText(), QStringLiteral("7"));
    // The preset takes digits only: typed "x2y" after the "7" gives 72.
    CWnd* presetEdit = preset->cell[RELCHN_COL_PRESET].get();
    presetEdit->SendMessage(EM_SETSEL, 1, 1);
    testsupport::KeyClicks(presetEdit->GetQWidget(), QStringLiteral("x2y"));
    EXPECT_EQ(presetEdit->GetWindowText(), QStringLiteral("72"));
    testsupport::SaveScreenshot(&m_page, QStringLiteral("linkage_cameras"));

    m_page.OnOK();
    EXPECT_TRUE(Confirmed());
    EXPECT_FALSE(m_page.IsWindowVisible());
    const std::vector<AlarmRelateChannel> out = Out();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, 1);
    EXPECT_STREQ(out[0].devname, "Main gate");
    EXPECT_STREQ(out[0].chlname, "Main gate");
    EXPECT_EQ(out[1].id, 3);
    EXPECT_STREQ(out[1].depname, "Headquarters");
    EXPECT_STREQ(out[1].chlname, "Corridor A");
    EXPECT_STREQ(out[1].point, "72");
    // The three switches are read back from their cells; higher bits stay.
    EXPECT_EQ(out[1].nparam2, 0x10 | RELCHN_ASSIST1);
}

TEST_F(RelateChannelDlgTest, CamerasWithoutAWindowAreRenumberedAndVanishedOnesDropped)
{
    std::vector<AlarmRelateChannel> cameras = {Camera(7, "202", 0), Camera(8, "101", 5), Camera(2, "999", 0)};
    m_page.FillCameras(cameras, 12, "202");
    // The rule itself carries the new window numbers.
    EXPECT_EQ(cameras[0].id, 1);
    EXPECT_EQ(cameras[1].id, 2);
    EXPECT_EQ(Cell(1, RELCHN_COL_CHANNEL), QStringLiteral("Stairs South"));
    // Device "999" is not in the organisation: it is dropped and window 2 keeps its camera.
    m_page.OnOK();
    const std::vector<AlarmRelateChannel> out = Out();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, 1);
    EXPECT_STREQ(out[0].devid, "202");
    EXPECT_EQ(out[1].id, 2);
    EXPECT_STREQ(out[1].devid, "101");
}

TEST_F(RelateChannelDlgTest, APickedChannelReplacesTheWindowsCameraAndCleanEmptiesIt)
{
    std::vector<AlarmRelateChannel> cameras = {Camera(1, "103", 0), Camera(2, "101", 0, RELCHN_LIGHT, "5")};
    m_page.FillCameras(cameras, 12, "103");
    CRelateChlTreeDlg& tree = m_page.m_treeDlg;

    // A click on window 2's device cell opens the tree on the rule's device, once per filling.
    m_page.SendMessage(WM_LISTCELL_CLICK, MAKELONG(1, RELCHN_COL_DEVICE), 0);
    EXPECT_TRUE(tree.IsWindowVisible());
    EXPECT_EQ(tree.m_nTargetRow, 1);
    HTREEITEM selected = tree.m_tree.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_STREQ(reinterpret_cast<CFLDevice*>(tree.m_tree.GetItemData(selected))->m_szId, "103");
    EXPECT_FALSE(m_page.m_bFilled);

    // A recorder (not "IPC") picks nothing; the page is not told.
    HTREEITEM recorder = tree.m_tree.FindItemInMap2(QStringLiteral("101"));
    ASSERT_NE(recorder, nullptr);
    EXPECT_FALSE(tree.PickItem(recorder));
    EXPECT_TRUE(tree.IsWindowVisible());
    EXPECT_FALSE(m_page.m_bModified);

    // The "Kitchen" channel of the recorder goes into window 2 and the tree closes.
    HTREEITEM kitchen = FindTreeItem(tree.m_tree, FL_NODE_CHANNEL, 1010);
    ASSERT_NE(kitchen, nullptr);
    EXPECT_TRUE(tree.PickItem(kitchen));
    EXPECT_FALSE(tree.IsWindowVisible());
    EXPECT_TRUE(m_page.m_bModified);
    EXPECT_EQ(Cell(1, RELCHN_COL_CHANNEL), QStringLiteral("Kitchen"));

    // "Clean" on window 1 empties it.
    m_page.SendMessage(WM_LISTROW_CLICK, MAKELONG(0, RELCHN_COL_OPER), 0);
    EXPECT_TRUE(Cell(0, RELCHN_COL_DEVICE).isEmpty());

    m_page.OnOK();
    const std::vector<AlarmRelateChannel> out = Out();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, 2);
    EXPECT_STREQ(out[0].devid, "101");
    EXPECT_EQ(out[0].chlindex, 9);
    EXPECT_EQ(out[0].devtype, 3);
    // The new camera's preset and switches start empty.
    EXPECT_STREQ(out[0].point, "");
    EXPECT_EQ(out[0].nparam2, 0);
}

TEST_F(RelateChannelDlgTest, CancelTellsTheEditorNothingAndNoReadableRowIsAnError)
{
    std::vector<AlarmRelateChannel> cameras = {Camera(1, "103", 0)};
    m_page.FillCameras(cameras, 12, "103");
    // The tree hides itself when it loses activation; the pick is not made.
    m_page.SendMessage(WM_LISTCELL_CLICK, MAKELONG(0, RELCHN_COL_CHANNEL), 0);
    ASSERT_TRUE(m_page.m_treeDlg.IsWindowVisible());
    m_page.m_treeDlg.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(m_page.m_treeDlg.IsWindowVisible());
    // A click on the preset or a switch does not open it.
    m_page.SendMessage(WM_LISTCELL_CLICK, MAKELONG(0, RELCHN_COL_PRESET), 0);
    EXPECT_FALSE(m_page.m_treeDlg.IsWindowVisible());

    m_page.SendMessage(WM_LISTROW_CLICK, MAKELONG(0, RELCHN_COL_OPER), 0);
    EXPECT_TRUE(m_page.m_bModified);
    m_page.OnCancel();
    EXPECT_FALSE(m_page.m_bModified);
    EXPECT_FALSE(Confirmed());

    // Without rows the page cannot be confirmed.
    m_page.m_list.DeleteAllRows();
    m_page.ShowWindow(SW_SHOW);
    m_page.OnOK();
    EXPECT_TRUE(Prompts().contains(Tr("ReChannel Info is error!")));
    EXPECT_FALSE(Confirmed());
    EXPECT_TRUE(m_page.IsWindowVisible());
}

namespace {

// The pages in Chinese: their texts fit.
class LinkagePagesChinese : public tvwalltest::EditorsTest {
protected:
    LinkagePagesChinese() : EditorsTest(QStringLiteral("Chinese")) {}
    // The caption's width plus the control's own margin (a check box's square) within the
    // control.
    static bool TextFits(CWnd* control, int margin)
    {
        CRect rc;
        control->GetWindowRect(&rc);
        const QWidget* w = control->GetQWidget();
        return QFontMetrics(w->font()).horizontalAdvance(control->GetWindowText()) + margin <= rc.Width();
    }
};

}  // namespace

TEST_F(LinkagePagesChinese, CameraPageAndTheCloseAfterSecondsBoxes)
{
    TTraced<CWnd> host;
    ASSERT_TRUE(host.CreateEx(0, QStringLiteral("editor"), QString(), WS_POPUP, CRect(100, 100, 1094, 560), nullptr, 0));
    CRelateChannelDlg page;
    ASSERT_TRUE(page.CreatePage(&host));
    std::vector<AlarmRelateChannel> cameras = {Camera(1, "103", 0), Camera(2, "101", 2, RELCHN_LIGHT, "12")};
    page.FillCameras(cameras, 3, "103");
    for (int id : {IDC_RELCHN_OK, IDC_RELCHN_CANCEL})
        EXPECT_TRUE(TextFits(page.GetDlgItem(id), 8));
    testsupport::SaveScreenshot(&page, QStringLiteral("linkage_cameras_chinese"));
    page.DestroyWindow();
    host.DestroyWindow();

    // Each "close after seconds" box holds its caption and ends inside its group.
    CGlobalAlarmDlg* global = context()->m_windows.pGlobalAlarmDlg;
    ASSERT_NE(global, nullptr);
    for (const auto& [box, group] : {std::pair{IDC_GALARM_SOUND_FIXED, IDC_GALARM_SOUND_GROUP},
                                     std::pair{IDC_GALARM_VIDEO_FIXED, IDC_GALARM_VIDEO_GROUP},
                                     std::pair{IDC_GALARM_ASSIST_FIXED, IDC_GALARM_ASSIST_GROUP}}) {
        SCOPED_TRACE(box);
        CWnd* check = global->GetDlgItem(box);
        EXPECT_TRUE(TextFits(check, 22));
        CRect checkRect, groupRect;
        check->GetWindowRect(&checkRect);
        global->GetDlgItem(group)->GetWindowRect(&groupRect);
        EXPECT_LE(checkRect.right, groupRect.right - 6);
    }
}
