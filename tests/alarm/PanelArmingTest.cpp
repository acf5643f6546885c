// Arming from the device panel: a grid cell of a channel, the Type column of a recorder's row,
// an alarm host's Arm row and a zone's ByPass cell, a Telv channel's "Defend", the Telv types
// of the tree's alarm menu, and the Telv alarm list of a channel button.

#include "alarm/InfoPanelRules.h"
#include "alarm/TelvAlarmInfoDlg.h"
#include "core/AlarmTypeNames.h"
#include "model/OrganizationStore.h"
#include "tests/alarm/InfoPanelFixture.h"


namespace {

using namespace paneltest;
using Lines = std::vector<std::string>;

// Toggles cells and menu commands of the alarm centre and compares the text lines the fake logic
// recorded. A line such as "sub t1/3 t205 c3 on" reads device t1, number 3, alarm type 205,
// category 3, armed. In the posted lines the last figure is 1 after arming and 0 after disarming.
class PanelArmingTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        PeekAppContext()->OrganizationStore()->Reload();
    }
    // A task that runs and holds one source.
    void HoldByTask(const char* id, int number, int devtype)
    {
        AlarmTask task;
        // Ids run from the map's size, so the first task gets 1 and the second 2. This stays
        // unique because the tests empty the map as a whole and don't remove single tasks.
        task.id = int(m_centre.m_Tasks.size()) + 1;
        task.used = 1;
        tagAlarmParam channel;
        std::strcpy(channel.devid, id);
        channel.chlindex = number;
        channel.devtype = devtype;
        task.channels.push_back(channel);
        m_centre.m_Tasks[task.id] = task;
    }
    void Toggle(int row, int column)
    {
        // Two toggles must lie at least 100 ms apart, so each one made through this helper first
        // moves the clock that far. A test of the limit itself calls ToggleCellArming directly.
        client().clock().Advance(100);
        m_centre.ToggleCellArming(row, column);
    }
    bool TreeTaskHolds(const char* id, int number, int devtype)
    {
        const std::optional<AlarmTask> task = Engine()->GetAlarmTreeTask();
        if (!task)
            return false;
        // An entry counts as held only with a non-zero alarm type; one whose type is 0 is passed
        // over.
        for (const tagAlarmParam& c : task->channels)
            if (std::strcmp(c.devid, id) == 0 && c.chlindex == number && c.devtype == devtype && c.alarmtype != 0)
                return true;
        return false;
    }
};

TEST_F(PanelArmingTest, AChannelCellArmsItsTypeThenDisarmsItButNotWithin100Ms)
{
    m_centre.m_DevInfos = {Recorder("r1", 0), Channel("r1", 5, 0)};
    FillGridRows(4);
    Toggle(0, 7);  // the motion row, channel 5
    EXPECT_EQ(m_logic.TakeSent(), Lines{"sub r1/5 t3 c1 on"});
    EXPECT_TRUE(TreeTaskHolds("r1", 5, 3)) << "kept in the engine's tree task";
    EXPECT_EQ(TakePosted(), Lines{"5/0/1"});

    client().clock().Advance(99);
    m_centre.ToggleCellArming(0, 7);
    EXPECT_TRUE(m_logic.TakeSent().empty()) << "99 ms after the last toggle";
    EXPECT_TRUE(TakePosted().empty());

    // This makes 100 ms since the accepted toggle, and only 1 ms since the refused one. The cell
    // acts again, so a refused click must not restart the interval.
    client().clock().Advance(1);
    m_centre.ToggleCellArming(0, 7);
    EXPECT_EQ(m_logic.TakeSent(), Lines{"sub r1/5 t3 c1 off"});
    EXPECT_EQ(TakePosted(), Lines{"5/0/0"});
}

TEST_F(PanelArmingTest, HeldOrRefusedCellsChangeNothing)
{
    const struct {
        const char* what;
        int row, column;
        std::function<void()> setUp;
    } cases[] = {
        {"a running task holds channel 5", 0, 7, [this] { HoldByTask("r1", 5, 3); }},
        {"\"Defend\" is not set", 0, 7, [this] { m_app.m_nDefend = 0; }},
        {"no right 18 and no administrator mode", 0, 7, [this] { m_app.m_bAdminMode = 0; }},
        {"a camera's external alarm row", 7, 2, [] {}},
        {"a camera's external alarm label", 7, 1, [] {}},
        {"the device column", 0, 0, [] {}},
        {"a row past the grid", 8, 7, [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_centre.m_Tasks.clear();
        m_app.m_nDefend = 1;
        m_app.m_bAdminMode = 1;
        m_centre.m_DevInfos = {Recorder("r1", 0), Channel("r1", 5, 0),
                               Entry(kEntryIpc, "cam", 1, 4, {{kSlotDevice, kTypeDevice}})};
        // Four rows for the recorder and four for the camera make rows 0 to 7, so row 8 in the
        // last case is the first one past the grid.
        FillGridRows(8);
        c.setUp();
        Toggle(c.row, c.column);
        EXPECT_TRUE(m_logic.TakeSent().empty());
        EXPECT_TRUE(TakePosted().empty());
    }
    // Right 18 alone is enough; the camera's own cells toggle.
    m_app.m_bAdminMode = 0;
    // The last pass of the loop left "Defend" at 1 and no tasks, so this flag is the only thing
    // that lets the toggles below through.
    m_app.m_rights.flags[RightAlarmOnOff] = 1;
    Toggle(6, 2);
    EXPECT_EQ(m_logic.TakeSent(), Lines{"sub cam/0 t4 c1 on"});
    Toggle(4, 1);
    EXPECT_EQ(m_logic.TakeSent(), Lines{"sub cam/0 t3 c1 on"}) << "the label toggles the camera's motion";
}

TEST_F(PanelArmingTest, TheTypeColumnDisarmsEveryFreeChannelWhenOneIsArmedAndArmsThemWhenNone)
{
    m_centre.m_DevInfos = {Recorder("r1", 0), Channel("r1", 1, 0), Channel("r1", 2, 0), Channel("r1", 3, 0),
                           Input("r1", 0, 0)};
    FillGridRows(4);
    // Channels 1 and 3 are armed and 2 is not. One armed channel is enough to make the click a
    // disarming one, and the off then goes to all three, including channel 2.
    m_logic.armed = {{"r1", 1, kTypeLoss, 1}, {"r1", 3, kTypeLoss, 1}};
    Toggle(1, 1);  // the video loss row's Type cell
    EXPECT_EQ(m_logic.TakeSent(), (Lines{"sub r1/1 t1 c1 off", "sub r1/2 t1 c1 off", "sub r1/3 t1 c1 off"}));
    EXPECT_EQ(TakePosted(), Lines{"5/0/0"});

    // The offs above left nothing armed, so the same cell now arms. Channel 2 is skipped although
    // the task holds it with another alarm type in mind: the hold goes by device, number and kind.
    HoldByTask("r1", 2, 3);
    Toggle(1, 1);
    EXPECT_EQ(m_logic.TakeSent(), (Lines{"sub r1/1 t1 c1 on", "sub r1/3 t1 c1 on"})) << "channel 2 is the task's";
    EXPECT_EQ(TakePosted(), Lines{"5/0/1"});

    Toggle(3, 1);  // the external alarm row: the inputs
    EXPECT_EQ(m_logic.TakeSent(), Lines{"sub r1/0 t2 c1 on"});
}

TEST_F(PanelArmingTest, AHostIsArmedAndAZoneBypassedOnlyWithTheZoneRightsOnEveryLeftPage)
{
    // Arming changes the marks kept in the entries, so the entries and rows are built afresh for
    // each page tried below.
    auto build = [this] {
        m_centre.m_DevInfos = {Entry(kEntryHost, "h1", 0, 0, {{kSlotDevice, kTypeDevice}}),
                               Entry(kEntryZone, "h1", 0, 0, {{kSlotZone, kTypeZone}}),
                               Entry(kEntryZone, "h1", 17, 0, {{kSlotZone, kTypeZone}})};
        FillGridRows(4);
    };
    build();
    Toggle(1, 1);
    EXPECT_TRUE(m_logic.TakeSent().empty()) << "the Type cell of a ByPass row";
    // Number -1 in the expected line addresses the host as a whole instead of one zone.
    Toggle(0, 1);
    EXPECT_EQ(m_logic.TakeSent(), Lines{"sub h1/-1 t2 c2 on"});
    EXPECT_EQ(m_centre.m_DevInfos[1].Slot(kSlotZone)->armed, 2) << "the zone turned orange";
    // The zone cells used in this test fit row 2 * (n / 16) + 1 and column n % 16 + 2. Zone 17
    // gives row 3, column 3; zone 272 further down gives row 35, column 2.
    Toggle(3, 3);  // zone 17's ByPass cell: the host is armed now
    EXPECT_TRUE(m_logic.TakeSent().empty());
    EXPECT_TRUE(TakePosted().empty()) << "host arming posts nothing to the engine";

    m_logic.armed.clear();
    Toggle(3, 3);
    EXPECT_EQ(m_logic.TakeSent(), Lines{"bypass h1/17 t-1 c2 on"});
    // The zone is entered as bypassed in the fake, so the next click on the same cell has to lift
    // the bypass.
    m_logic.bypassed.insert({"h1", 17});
    Toggle(3, 3);
    EXPECT_EQ(m_logic.TakeSent(), Lines{"bypass h1/17 t-1 c2 off"});

    // Holding only zone 0 already blocks the whole host, because arming the host would reach into
    // the task's source.
    HoldByTask("h1", 0, kEntryZone);
    Toggle(0, 1);
    EXPECT_TRUE(m_logic.TakeSent().empty()) << "a running task holds a zone of the host";
    m_centre.m_Tasks.clear();

    // Without the zones' rights nothing goes out, also on page 1 where no mark is shown.
    m_logic.hostRights = false;
    // The rights are changed in the fake logic, and the store has to be reloaded to take them
    // over.
    PeekAppContext()->OrganizationStore()->Reload();
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        m_centre.m_LeftSection = page;
        build();
        Toggle(0, 1);
        Toggle(3, 3);
        EXPECT_TRUE(m_logic.TakeSent().empty());
    }
    // A zone numbered past 255 is refused before it indexes anything.
    m_logic.hostRights = true;
    PeekAppContext()->OrganizationStore()->Reload();
    m_centre.m_DevInfos = {Entry(kEntryHost, "h1", 0, 0, {{kSlotDevice, kTypeDevice}}),
                           Entry(kEntryZone, "h1", 272, 0, {{kSlotZone, kTypeZone}})};
    FillGridRows(36);
    for (int row = 0; row < 36; ++row)
        m_centre.m_DevInfoList.SetItemData(row, 0);
    Toggle(35, 2);
    EXPECT_TRUE(m_logic.TakeSent().empty());
}

// The same zone is offered a bypass in two menus with slightly different rules. Both grey it for
// an armed host, an active alarm or a missing right, but only the grid's item also depends on
// "Defend", as the last case shows.
TEST_F(PanelArmingTest, AByPassItemIsGreyWhileItsBypassCannotAct)
{
    m_centre.m_DevInfos = {Entry(kEntryHost, "h1", 0, 0, {{kSlotDevice, kTypeDevice}}),
                           Entry(kEntryZone, "h1", 0, 0, {{kSlotZone, kTypeZone}}),
                           Entry(kEntryZone, "h1", 17, 0, {{kSlotZone, kTypeZone}})};
    FillGridRows(4);
    m_centre.ShowWindow(SW_SHOW);
    m_centre.m_DevInfoList.ShowWindow(SW_SHOW);
    // Zone 17 in the device tree, under its host.
    COrganizationStore* store = PeekAppContext()->OrganizationStore();
    CMyTreeCtrl& tree = m_centre.m_DevTree;
    tree.DeleteAllItems();
    const HTREEITEM hostItem = tree.InsertItem(QStringLiteral("Host"));
    CFLAlarmHost* host = store->FindAlarmHostById("h1");
    tree.SetItemData(hostItem, DWORD_PTR(host));
    const HTREEITEM zoneItem = tree.InsertItem(QStringLiteral("Door"), hostItem);
    tree.SetItemData(zoneItem, DWORD_PTR(store->FindHostChannel(host, 17)));
    // The grid's "Bypass" of zone 17's ByPass cell (row 3, column 3) and the tree's.
    auto gridItemEnabled = [&] {
        CRect cell;
        m_centre.m_DevInfoList.GetSubItemRect(3, 3, LVIR_LABEL, cell);
        // The right-click handler takes no position, so the pointer has to be placed on the cell
        // first. The scripted answer 0 then closes the popup without a choice, and its item state
        // can be read afterwards.
        PointAt(m_centre.m_DevInfoList, cell.CenterPoint());
        client().script().Answer(ModalKind::PopupMenu, QString(), 0);
        m_centre.OnDevInfoListRClick();
        EXPECT_EQ(m_centre.m_DevSel.hit, kHitBypass);
        CMenu* popup = m_centre.m_DevPanelMenu.GetSubMenu(kPopupDefend);
        return !(popup->GetMenuState(ID_DEV_DEFEND_RELABELLED, MF_BYCOMMAND) & MF_GRAYED);
    };
    auto treeItemEnabled = [&](HTREEITEM item) {
        m_centre.BuildTreeTypeMenu(item, m_centre.TreeNodeOf(item));
        const UINT state = m_centre.m_TypeMenu.GetMenuState(ID_TREE_TYPE_BYPASS, MF_BYCOMMAND);
        // A missing item yields an error value instead of flags, which must not be mistaken for a
        // greyed item.
        EXPECT_NE(state, kMenuError) << "the item is offered";
        return !(state & MF_GRAYED);
    };
    const struct {
        const char* what;
        int defend;
        bool hostArmed, zoneInAlarm, zoneRights;
        bool grid, tree;
    } cases[] = {
        {"a free zone", 1, false, false, true, true, true},
        {"the host armed, as a running task arms it", 1, true, false, true, false, false},
        {"the zone in alarm", 1, false, true, true, false, false},
        {"no bypass right", 1, false, false, false, false, false},
        {"\"Defend\" 0 or absent: the panel cannot switch", 0, false, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_app.m_nDefend = c.defend;
        m_logic.armed.clear();
        m_logic.active.clear();
        if (c.hostArmed)
            m_logic.armed.insert({"h1", -1, kTypeExternal, 2});
        if (c.zoneInAlarm)
            m_logic.active.insert({"h1", 17, kTypeExternal, 2});
        // Only a change of rights needs a reload. The reload may replace the store's objects, so
        // the host is looked up again and both tree items get fresh pointers before the menus read
        // them.
        if (m_logic.hostRights != c.zoneRights) {
            m_logic.hostRights = c.zoneRights;
            store->Reload();
            host = store->FindAlarmHostById("h1");
            tree.SetItemData(hostItem, DWORD_PTR(host));
            tree.SetItemData(zoneItem, DWORD_PTR(store->FindHostChannel(host, 17)));
        }
        EXPECT_EQ(gridItemEnabled(), c.grid);
        EXPECT_EQ(treeItemEnabled(zoneItem), c.tree);
        EXPECT_FALSE(treeItemEnabled(hostItem)) << "on the host itself it bypasses nothing";
    }
}

TEST_F(PanelArmingTest, ATelvChannelsDefendTogglesItsTypeUnlessATaskHoldsIt)
{
    // The selection is filled in by hand in place of a right click. Its kind 7 is the device type
    // under which the tree task and the running task below list the channel.
    std::strcpy(m_centre.m_DevSel.id, "t1");
    m_centre.m_DevSel.number = 3;
    m_centre.m_DevSel.alarmType = 205;
    m_centre.m_DevSel.kind = 7;
    m_centre.m_DevSel.category = 3;
    m_centre.SendMessage(WM_COMMAND, ID_TELV_DEFEND, 0);
    EXPECT_EQ(m_logic.TakeSent(), Lines{"sub t1/3 t205 c3 on"});
    EXPECT_TRUE(TreeTaskHolds("t1", 3, 7));
    EXPECT_EQ(TakePosted(), Lines{"5/0/1"});
    HoldByTask("t1", 3, 7);
    m_centre.SendMessage(WM_COMMAND, ID_TELV_DEFEND, 0);
    EXPECT_TRUE(m_logic.TakeSent().empty());
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(PanelArmingTest, ATelvTypeOfTheTreeMenuSwitchesEveryChannelBelowTheNode)
{
    COrganizationStore* store = PeekAppContext()->OrganizationStore();
    CFLTelv* telv = store->FindTelvById("t1");
    ASSERT_NE(telv, nullptr);
    CMyTreeCtrl& tree = m_centre.m_DevTree;
    tree.DeleteAllItems();
    const HTREEITEM department = tree.InsertItem(QStringLiteral("HQ"));
    tree.SetItemData(department, DWORD_PTR(store->GetOrganization()->Departments().begin()->second));
    const HTREEITEM server = tree.InsertItem(QStringLiteral("Plates"), department);
    tree.SetItemData(server, DWORD_PTR(telv));
    const HTREEITEM lane = tree.InsertItem(QStringLiteral("Lane"), server);
    tree.SetItemData(lane, DWORD_PTR(store->FindTelvChannel(telv, 3)));
    // This item points to the same channel as the one above but hangs at the root, so no server
    // can be found by going up from it.
    const HTREEITEM orphan = tree.InsertItem(QStringLiteral("Lane"), TVI_ROOT);
    tree.SetItemData(orphan, DWORD_PTR(store->FindTelvChannel(telv, 3)));
    // Type 205 has command 205 + 4881 = 5086. The sum does not hold for every type: command 5072
    // below sends type 100, not 191.
    const UINT plateUnknown = 205 + 4881;

    tree.SelectItem(server);
    m_centre.SendMessage(WM_COMMAND, plateUnknown, 0);
    // Channel 4 has no item in this tree and is still armed, so the channels below a server come
    // from the store and not from the tree's items.
    EXPECT_EQ(m_logic.TakeSent(), (Lines{"sub t1/3 t205 c3 on", "sub t1/4 t205 c3 on"}));
    EXPECT_EQ(TakePosted(), Lines{"5/0/1"});

    // One armed channel checks the item: choosing it disarms below the department.
    m_logic.armed = {{"t1", 4, 205, 3}};
    // With channel 3 held, only channel 4 is left to switch. It is armed, so the choice turns into
    // an off.
    HoldByTask("t1", 3, 7);
    tree.SelectItem(department);
    m_centre.SendMessage(WM_COMMAND, plateUnknown, 0);
    EXPECT_EQ(m_logic.TakeSent(), Lines{"sub t1/4 t205 c3 off"}) << "channel 3 is the task's";
    EXPECT_EQ(TakePosted(), Lines{"5/0/0"});

    m_centre.m_Tasks.clear();
    tree.SelectItem(lane);
    m_centre.SendMessage(WM_COMMAND, 5072, 0);
    EXPECT_EQ(m_logic.TakeSent(), Lines{"sub t1/3 t100 c3 on"});
    EXPECT_EQ(TakePosted(), Lines{"5/0/1"});

    tree.SelectItem(orphan);
    m_centre.SendMessage(WM_COMMAND, 5072, 0);
    EXPECT_TRUE(m_logic.TakeSent().empty()) << "a channel without its server";
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(PanelArmingTest, ATreeClickOnATelvChannelMovesThePanelToThePageOfItsButtons)
{
    COrganizationStore* store = PeekAppContext()->OrganizationStore();
    CFLTelv* telv = store->FindTelvById("t1");
    ASSERT_NE(telv, nullptr);
    auto channel = [](int number) {
        tagDeviceInfoList e = Entry(kEntryTelvChannel, "t1", number, 0, {});
        for (int type : TelvAlarmTypes())
            e.AddSlot(type + kTelvSlotOffset, type);
        return e;
    };
    m_centre.m_DevInfos = {Entry(kEntryTelv, "t1", 0, 0, {{kSlotDevice, kTypeDevice}}), channel(3), channel(4)};
    m_centre.m_bButtonView = 1;
    // The first layout provides the buttons that the loop expands. The second one has to follow,
    // because the page count depends on the expanded state.
    m_centre.LayoutInfoButtons();
    for (AlarmSlot* slot : Buttons())
        slot->button->m_expanded = 1;
    m_centre.LayoutInfoButtons();
    // One button for the server and 25 types for each of two channels make 51. Four pages take 48
    // of them and the fifth the last 3.
    ASSERT_EQ(m_centre.m_nInfoPageCount, 5) << "51 buttons, 12 a page";
    ASSERT_EQ(m_centre.m_nInfoCurPage, 1);

    CMyTreeCtrl& tree = m_centre.m_DevTree;
    tree.DeleteAllItems();
    const HTREEITEM server = tree.InsertItem(QStringLiteral("Plates"));
    tree.SetItemData(server, DWORD_PTR(telv));
    const HTREEITEM exit = tree.InsertItem(QStringLiteral("Exit"), server);
    tree.SetItemData(exit, DWORD_PTR(store->FindTelvChannel(telv, 4)));
    // A tree item has a rectangle only while its parent is expanded, and the click below is placed
    // by that rectangle.
    tree.Expand(server, TVE_EXPAND);
    m_centre.ShowWindow(SW_SHOW);
    tree.ShowWindow(SW_SHOW);
    CRect rc;
    tree.GetItemRect(exit, &rc, TRUE);
    PointAt(tree, rc.CenterPoint());
    m_centre.SelectInfoButtonsOfTreeClick();
    // Button 27 comes after the server's one and channel 3's 25. Page 3 holds buttons 25 to 36, as
    // (27 - 1) / 12 + 1 = 3.
    EXPECT_EQ(m_centre.m_nInfoCurPage, 3) << "channel 4's first type is the 27th button";
    EXPECT_STREQ(m_centre.m_szSelDevice, "t1");
    EXPECT_EQ(m_centre.m_nSelDeviceNumber, 4);
    int shown = 0;
    for (tagDeviceInfoList& e : m_centre.m_DevInfos)
        for (auto& [key, slot] : e.alarmSlots) {
            (void)key;
            // Only slots on the current page have a button, so the count is that of the page:
            // buttons 25 and 26 belong to channel 3, and 27 to 36 to channel 4.
            if (slot.button) {
                ++shown;
                EXPECT_EQ(slot.button->m_selected, e.number == 4 ? 1 : 0) << "channel " << e.number;
            }
        }
    EXPECT_EQ(shown, 12) << "two of channel 3, ten of channel 4";
}

TEST_F(PanelArmingTest, ShowAlarmInfoListsTheChannelsAlarmsInATopmostWindowOverTheCentre)
{
    std::strcpy(m_centre.m_DevSel.id, "t1");
    // The store has no channel 9 on this server, so the command must return without creating the
    // window.
    m_centre.m_DevSel.number = 9;
    m_centre.m_DevSel.alarmType = 205;
    m_centre.SendMessage(WM_COMMAND, ID_TELV_SHOW_ALARM_INFO, 0);
    EXPECT_EQ(m_centre.m_pTelvAlarmInfoDlg, nullptr) << "no channel 9";

    m_centre.m_DevSel.number = 3;
    m_centre.SendMessage(WM_COMMAND, ID_TELV_SHOW_ALARM_INFO, 0);
    CTelvAlarmInfoDlg* list = m_centre.m_pTelvAlarmInfoDlg.get();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetStyle() & WS_VISIBLE);
    QString caption;
    list->GetWindowText(caption);
    QString type;
    // The expected caption takes the type's name from the same table as the program, so the test
    // doesn't depend on its wording.
    TelvAlarmTypeName(type, 205);
    EXPECT_EQ(caption, QStringLiteral("Lane-") + type);
    EXPECT_EQ(list->DeviceId(), QStringLiteral("t1"));
    EXPECT_EQ(list->Channel(), 3);
    EXPECT_EQ(list->Type(), 205);
    CRect rc, client, centre;
    list->GetWindowRect(&rc);
    list->GetClientRect(&client);
    m_centre.GetWindowRect(&centre);
    EXPECT_EQ(client.Size(), CSize(282, 198));
    // Halving odd sizes can shift a centre by a pixel, so the two centres may differ by up to 2.
    EXPECT_LE(std::abs(rc.CenterPoint().x - centre.CenterPoint().x), 2);
    EXPECT_LE(std::abs(rc.CenterPoint().y - centre.CenterPoint().y), 2);
}

}  // namespace
