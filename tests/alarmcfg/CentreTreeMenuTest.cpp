// The alarm centre's device tree menu on the demo organisation, logged in to the simulated
// platform: a right click selects and offers the node's alarm types, a choice arms or disarms
// through the engine, a department's mark and toggle reach every channel below, and without
// the right every item is grey.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "core/AppMessages.h"
#include "tests/support/Input.h"

#include <QMenu>
#include <QTreeWidget>

namespace {

// Drives the device tree's popup menu in the alarm centre. Menu answers are queued in the client
// script before the click that opens the menu, and the outcome is read from the simulated platform
// rather than from the dialog.
class CentreTreeMenuTest : public tvwalltest::EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        ASSERT_NE(context()->m_windows.pAlarmDlg, nullptr);
        Centre().ShowAlarmCentre();
        // SendMessage returns after the handler has run, so the tree can be checked right away.
        Centre().SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
        ASSERT_TRUE(Tree().GetSafeHwnd());
        ASSERT_NE(Tree().GetRootItem(), nullptr);
    }
    CAlarmDlg& Centre() { return *context()->m_windows.pAlarmDlg; }
    CMyTreeCtrl& Tree() { return Centre().m_DevTree; }
    static CFLXmlNode* NodeOf(CMyTreeCtrl& tree, HTREEITEM item)
    {
        return reinterpret_cast<CFLXmlNode*>(tree.GetItemData(item));
    }
    void RightClick(HTREEITEM item)
    {
        // The click goes to a real position in the viewport, so the item has to be scrolled into
        // view before its rectangle is taken.
        Tree().EnsureVisible(item);
        CRect label;
        Tree().GetItemRect(item, &label, TRUE);
        testsupport::MouseClick(Tree().GetTreeWidget()->viewport(), Qt::RightButton, Qt::NoModifier,
                                label.CenterPoint().ToQPoint());
        testsupport::PumpEvents();
    }
    // True only if the query succeeds and the state is not 0; a failed query counts as not armed.
    // In these tests type 3 belongs to the motion command and type 1 to video loss.
    bool Armed(const char* id, int number, int type)
    {
        BYTE state = 0;
        return Sim()->QueryAlarmState(id, number, type, &state, 1) == 0 && state != 0;
    }
    // The channels of the recorders below a node, as (device id, number).
    static void ChannelsBelow(const CFLXmlNode* node, std::vector<std::pair<std::string, int>>& out)
    {
        // Goes down into the subdepartments first, then adds this node's own devices. An IPC
        // counts as one channel with number 0, a recorder gives one entry per channel. The list is
        // only appended to, so callers start with an empty one.
        for (const auto& [key, sub] : node->Departments())
            ChannelsBelow(sub, out);
        ForEachChildAs<const CFLDevice>(node->Devices(), [&](const CFLDevice* device) {
            if (device->IsIpc())
                out.emplace_back(device->m_szId, 0);
            else
                for (const auto& [number, channel] : device->Channels())
                    out.emplace_back(device->m_szId, channel->m_nNumber);
        });
    }
    // Reads the menu as it was last built. MF_UNCHECKED is 0, so comparing the result with it also
    // requires that the item is not grey.
    UINT State(UINT command) { return Centre().m_TypeMenu.GetMenuState(command, MF_BYCOMMAND); }
};

TEST_F(CentreTreeMenuTest, AChannelOffersItsVideoTypesAndTheChoiceToggles)
{
    HTREEITEM item = FindTreeItem(Tree(), FL_NODE_CHANNEL);
    ASSERT_NE(item, nullptr);
    const auto* channel = static_cast<const CFLChannel*>(NodeOf(Tree(), item));
    const auto* device = static_cast<const CFLDevice*>(NodeOf(Tree(), Tree().GetParentItem(item)));
    ASSERT_EQ(device->GetType(), FL_NODE_DEVICE);
    ASSERT_FALSE(Armed(device->m_szId, channel->m_nNumber, 3));

    // Empty tree space below the items: no menu.
    QWidget* viewport = Tree().GetTreeWidget()->viewport();
    testsupport::MouseClick(viewport, Qt::RightButton, Qt::NoModifier, QPoint(20, viewport->height() - 3));
    testsupport::PumpEvents();
    EXPECT_TRUE(client().script().Shown().empty());

    // The answer has to be queued before the click, because the menu opens and is answered while
    // the click is being handled.
    client().script().Answer(ModalKind::PopupMenu, QString(), INT_PTR(ID_TREE_TYPE_MOTION));
    RightClick(item);
    EXPECT_EQ(Tree().GetSelectedItem(), item);
    ASSERT_FALSE(client().script().Shown().empty());
    // The recorded text has one line per item, the command id and the title separated by a tab, so
    // this checks the order as well.
    EXPECT_EQ(client().script().Shown().back().text.split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("1169\tMotion"), QStringLiteral("1167\tVideo Lose"),
                           QStringLiteral("1168\tVideo cover")}));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Armed(device->m_szId, channel->m_nNumber, 3); }));
    EXPECT_FALSE(Armed(device->m_szId, channel->m_nNumber, 1));

    // The next menu marks it; the same choice disarms it.
    client().script().Answer(ModalKind::PopupMenu, QString(), INT_PTR(ID_TREE_TYPE_MOTION));
    RightClick(item);
    // The marks date from when the menu was built, before the choice took effect, so motion still
    // reads as checked although this choice disarms it.
    EXPECT_EQ(State(ID_TREE_TYPE_MOTION), MF_CHECKED);
    EXPECT_EQ(State(ID_TREE_TYPE_COVER), MF_UNCHECKED);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !Armed(device->m_szId, channel->m_nNumber, 3); }));
}

TEST_F(CentreTreeMenuTest, ADepartmentIsMarkedByOneArmedChannelAndTheToggleDisarmsAllBelow)
{
    HTREEITEM item = FindTreeItem(Tree(), FL_NODE_DEPARTMENT);
    ASSERT_NE(item, nullptr);
    CFLXmlNode* department = NodeOf(Tree(), item);
    std::vector<std::pair<std::string, int>> channels;
    ChannelsBelow(department, channels);
    // With a single channel, one armed channel and all channels armed would look the same.
    ASSERT_GE(channels.size(), 2u);
    for (const auto& [id, number] : channels)
        context()->SetDeviceAlarmType(id.c_str(), number, 3, 1, 0, 1);
    // The loop passed 0 as the fifth argument for every channel; this call passes 1 for the first
    // one only, which must be enough to mark the whole department.
    const auto& [firstId, firstNumber] = channels.front();
    context()->SetDeviceAlarmType(firstId.c_str(), firstNumber, 3, 1, 1, 1);

    Tree().SelectItem(item);
    Centre().BuildTreeTypeMenu(item, department);
    EXPECT_EQ(State(ID_TREE_TYPE_VIDEO_LOSS), MF_CHECKED);
    EXPECT_EQ(State(ID_TREE_TYPE_MOTION), MF_UNCHECKED);
    // Closes the real menu after taking the picture; until it is closed, TrackPopupMenu does not
    // return.
    auto shot = [](ModalRequest& r) {
        if (auto* menu = qobject_cast<QMenu*>(r.widget)) {
            menu->grab().save(testsupport::ScreenshotPath(QStringLiteral("alarm_centre_tree_menu")));
            menu->close();
        }
    };
    client().script().RunReal(ModalKind::PopupMenu, QString(), shot);
    CRect label;
    Tree().GetItemRect(item, &label, TRUE);
    CPoint screen = label.CenterPoint();
    // TrackPopupMenu takes screen coordinates, while the item's rectangle is relative to the tree.
    Tree().ClientToScreen(&screen);
    Centre().m_TypeMenu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, &Centre());

    // The item is marked, so choosing it disarms, including the channels that were off already. It
    // does not flip them one by one, which would arm those.
    Centre().OnAlarmTypeCommand(ID_TREE_TYPE_VIDEO_LOSS);
    for (const auto& [id, number] : channels)
        EXPECT_FALSE(Armed(id.c_str(), number, 1)) << id << "/" << number;
    // Choosing it unmarked arms every channel below.
    Centre().BuildTreeTypeMenu(item, department);
    EXPECT_EQ(State(ID_TREE_TYPE_VIDEO_LOSS), MF_UNCHECKED);
    Centre().OnAlarmTypeCommand(ID_TREE_TYPE_VIDEO_LOSS);
    for (const auto& [id, number] : channels)
        EXPECT_TRUE(Armed(id.c_str(), number, 1)) << id << "/" << number;
}

// An administrator gets enabled items even with empty rights; any other user with empty rights
// gets them all grey.
TEST_F(CentreTreeMenuTest, WithoutTheRightEveryItemIsGrey)
{
    HTREEITEM item = Tree().GetRootItem();
    for (bool admin : {true, false}) {
        m_app.m_bAdminMode = admin ? 1 : 0;
        m_app.m_rights = UserRights();
        Centre().BuildTreeTypeMenu(item, NodeOf(Tree(), item));
        // Without this check an empty menu would pass, since the loop below would compare nothing.
        ASSERT_GT(Centre().m_TypeMenu.GetMenuItemCount(), 0);
        for (int i = 0; i < Centre().m_TypeMenu.GetMenuItemCount(); ++i)
            EXPECT_EQ((Centre().m_TypeMenu.GetMenuState(UINT(i), MF_BYPOSITION) & MF_GRAYED) != 0, !admin) << i;
    }
    // The right "AlarmOnOff" alone enables them again.
    m_app.m_rights.flags[RightAlarmOnOff] = 1;
    // The last round of the loop left admin mode off, so only the right can enable the items. The
    // menu is built again because the grey state is set during building.
    Centre().BuildTreeTypeMenu(item, NodeOf(Tree(), item));
    EXPECT_EQ(Centre().m_TypeMenu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED, 0u);
}

}  // namespace
