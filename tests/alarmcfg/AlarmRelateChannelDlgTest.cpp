// The linked-channel editor, which the rule editor creates and never shows (so its tree is never
// filled there): its ">>" limit of four channels, duplicates, and that Exit and the close box
// only hide it.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "alarmcfg/AlarmIdTable.h"
#include "core/AppMessages.h"
#include "alarmcfg/AlarmRelateChannelDlg.h"
#include "model/OrganizationStore.h"

namespace {

class AlarmRelateChannelDlgTest : public tvwalltest::EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        LinkedCameraIdTable().Clear();
        ASSERT_TRUE(m_dlg.CreateDlg(nullptr));
        EXPECT_FALSE(m_dlg.IsWindowVisible());
        // As the dispatcher does after every organisation change; the hidden tree is filled
        // when it is shown.
        m_dlg.SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
        EXPECT_EQ(m_dlg.m_tree.GetCount(), 0u);
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        EditorsTest::TearDown();
    }
    void Select(HTREEITEM item)
    {
        ASSERT_NE(item, nullptr);
        m_dlg.m_tree.SelectItem(item);
    }
    CAlarmRelateChannelDlg m_dlg;
};

}  // namespace

TEST_F(AlarmRelateChannelDlgTest, ARecorderGivesFourRowsThenTheLimitIsShown)
{
    EXPECT_EQ(context()->m_windows.pAlarmRelateChannelDlg, &m_dlg);
    // The HQ recorder has sixteen channels: four rows and no message.
    Select(m_dlg.m_tree.FindItemInMap2(QStringLiteral("101")));
    m_dlg.OnAddChannels();
    ASSERT_EQ(m_dlg.m_list.GetItemCount(), 4);
    EXPECT_EQ(m_dlg.m_channels.size(), 4u);
    EXPECT_EQ(m_dlg.m_list.GetItemText(3, 1), QStringLiteral("Corridor B"));
    EXPECT_TRUE(Prompts().isEmpty());
    m_dlg.OnAddChannels();
    EXPECT_TRUE(Prompts().contains(Tr("RelateChannel can't more than 4")));
    EXPECT_EQ(m_dlg.m_list.GetItemCount(), 4);

    // Exit empties and hides; no message was shown.
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ARELCHN_EXIT, BN_CLICKED), 0);
    EXPECT_EQ(m_dlg.m_list.GetItemCount(), 0);
    EXPECT_FALSE(m_dlg.m_bModified);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
}

TEST_F(AlarmRelateChannelDlgTest, TheSameChannelIsAddedOnceAndAnIpcCameraIsOneRow)
{
    HTREEITEM kitchen = FindTreeItem(m_dlg.m_tree, FL_NODE_CHANNEL, 1010);
    Select(kitchen);
    m_dlg.OnAddChannels();
    m_dlg.OnAddChannels();
    ASSERT_EQ(m_dlg.m_list.GetItemCount(), 1);
    const AlarmRelateChannel& c = m_dlg.m_channels.begin()->second;
    EXPECT_STREQ(c.devid, "101");
    EXPECT_EQ(c.chlindex, 9);
    EXPECT_EQ(c.devtype, 3);

    CFLDevice* gate = context()->OrganizationStore()->FindDeviceById("103");
    ASSERT_NE(gate, nullptr);
    const std::vector<AlarmRelateChannel> whole = LinkedChannelsOfNode(gate, context()->OrganizationStore());
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].devtype, 2);
    EXPECT_EQ(whole[0].chlindex, 0);
    EXPECT_STREQ(whole[0].chlname, "Main gate");
    // No selection: the status text, nothing added.
    m_dlg.m_tree.SelectItem(nullptr);
    m_dlg.OnAddChannels();
    EXPECT_EQ(m_dlg.m_list.GetItemCount(), 1);

    m_dlg.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_dlg.m_channels.empty());
}
