// The device information panel: cells, pages and lazy buttons, what the armed-only pages
// place, clicks, the right-click context with its menu, and the tree's selection.

#include "alarm/InfoPanelRules.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "core/InitLanguage.h"
#include "tests/alarm/InfoPanelFixture.h"

namespace {

using namespace paneltest;

// The area is divided by the smallest cell size, rounded down but to at least one column and one
// row, and the space left over is shared among the cells. For 420 by 270 that gives 420 / 90 = 4
// columns of 105 and 270 / 85 = 3 rows of 90. A remainder smaller than the number of rows is not
// used: 513 / 85 = 6 rows with 3 px over, so the height stays 85.
TEST(InfoPanelCells, CellsOfAtLeast90By85FillTheArea)
{
    const struct {
        int w, h, columns, rows, cw, ch;
    } cases[] = {
        {420, 270, 4, 3, 105, 90},  // 60 px and 15 px shared out
        {720, 513, 8, 6, 90, 85},   // 3 px left over, less than one per row
        {80, 60, 1, 1, 90, 85},     // narrower and lower than one cell: still one
        {179, 169, 1, 1, 179, 169},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const InfoPanelCells cells = InfoPanelCellsOf(c.w, c.h);
        EXPECT_EQ(cells.columns, c.columns);
        EXPECT_EQ(cells.rows, c.rows);
        EXPECT_EQ(cells.width, c.cw);
        EXPECT_EQ(cells.height, c.ch);
    }
    // The same 420 by 270 area, now placed at (290, 91), gives 4 by 3 cells. Eleven steps from the
    // first cell end in column 3 of row 2, counted from zero: left is 290 + 3 * 105 = 605 and top
    // is 91 + 2 * 90 = 271.
    InfoCellCursor cursor(CRect(290, 91, 710, 361));
    for (int i = 0; i < 11; ++i)
        cursor.Advance();
    EXPECT_EQ(cursor.Cell(), CRect(605, 271, 710, 361)) << "the twelfth cell, bottom right";
    EXPECT_EQ(cursor.Page(), 1);
    // A step past the last cell wraps to the first cell and raises the page number, which counts
    // from 1.
    cursor.Advance();
    EXPECT_EQ(cursor.Cell(), CRect(290, 91, 395, 181));
    EXPECT_EQ(cursor.Page(), 2);
    EXPECT_TRUE(cursor.AtFirstCell());
}

// Row and column address a grid in which each device starts at its base row. Motion sits on the
// base row, loss one below, cover two below and inputs three below. A source's number is shifted
// by two columns, so channel 5 lands in column 7. A device button takes column 0 and the number
// -1, meaning the whole device.
TEST(InfoPanelContext, EachButtonKindSetsItsContextAndOpensItsMenu)
{
    // Zones wrap after sixteen. With base row 8, zone 15 is in column 15 + 2 = 17 of row 8, while
    // zone 17 is the second of the next group and goes to column 1 + 2 = 3 of row 10. Telv entries
    // have no place in this grid and give -1 for both.
    const struct {
        const char* what;
        int kind, number, baseRow, slotType, openAlarms;
        int category, contextKind, contextNumber, row, column, alarmType;
        InfoMenu menu;
    } cases[] = {
        {"host", kEntryHost, 0, 8, kTypeDevice, 0, 2, 6, -1, 8, 0, 7, InfoMenu::HostButton},
        {"recorder", kEntryDevice, 0, 4, kTypeDevice, 0, 1, 1, -1, 4, 0, 7, InfoMenu::DeviceDis},
        {"camera", kEntryIpc, 1, 4, kTypeDevice, 0, 1, 2, -1, 4, 0, 7, InfoMenu::DeviceDis},
        {"camera cover", kEntryIpc, 1, 4, kTypeCover, 0, 1, 2, 0, 6, 2, 4, InfoMenu::DeviceInfo},
        {"channel loss", kEntryChannel, 5, 4, kTypeLoss, 0, 1, 3, 5, 5, 7, 1, InfoMenu::DeviceInfo},
        {"channel motion", kEntryChannel, 5, 4, kTypeMotion, 0, 1, 3, 5, 4, 7, 3, InfoMenu::DeviceInfo},
        {"input", kEntryInput, 2, 4, kTypeExternal, 0, 1, 4, 2, 7, 4, 2, InfoMenu::DeviceInfo},
        {"zone 17", kEntryZone, 17, 8, kTypeZone, 0, 2, 5, 17, 10, 3, 2, InfoMenu::HostChl},
        {"zone 15", kEntryZone, 15, 8, kTypeZone, 0, 2, 5, 15, 8, 17, 2, InfoMenu::HostChl},
        {"Telv server", kEntryTelv, 0, 0, kTypeDevice, 0, 3, 7, -1, -1, -1, 7, InfoMenu::DeviceDis},
        {"Telv channel", kEntryTelvChannel, 3, 0, 205, 4, 3, 7, 3, -1, -1, 205, InfoMenu::TelvChannel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The camera rows pass entry number 1 and still expect -1 for the device button and 0 for
        // the cover source, so a network camera's entry number must not be taken for its channel.
        tagDeviceInfoList entry = Entry(c.kind, "dev-1", c.number, c.baseRow, {{0, c.slotType}});
        const InfoButtonContext context = ContextOfInfoButton(entry, *entry.Slot(0), c.openAlarms);
        EXPECT_STREQ(context.selection.id, "dev-1");
        EXPECT_EQ(context.selection.category, c.category);
        EXPECT_EQ(context.selection.kind, c.contextKind);
        EXPECT_EQ(context.selection.number, c.contextNumber);
        EXPECT_EQ(context.selection.row, c.row);
        EXPECT_EQ(context.selection.column, c.column);
        EXPECT_EQ(context.selection.alarmType, c.alarmType);
        EXPECT_EQ(context.openAlarms, c.kind == kEntryTelvChannel ? c.openAlarms : 0);
        // The entry kind alone does not choose the menu: a camera opens DeviceDis from its device
        // button but DeviceInfo from its cover source, hence the second argument.
        EXPECT_EQ(InfoMenuOf(c.kind, c.slotType == kTypeDevice), c.menu);
    }
}

TEST(InfoPanelRules, TelvTypesOfTheTreeMenuCommands)
{
    // The table holds both ends of each unbroken run of commands: 5072 to 5080 give 100 to 108,
    // 5081 to 5092 give 200 to 211, then two each from 300 and 400. The commands just outside,
    // 5071 and 5097, must give -1.
    const std::pair<UINT, int> commands[] = {{5071, -1}, {5072, 100}, {5080, 108}, {5081, 200}, {5092, 211},
                                             {5093, 300}, {5094, 301}, {5095, 400}, {5096, 401}, {5097, -1}};
    for (const auto& [command, type] : commands)
        EXPECT_EQ(TelvTypeOfMenuCommand(command), type) << command;
}

// A recorder with three channels and three inputs: one device button and twelve sources.
class PanelPagesTest : public PanelTest {
protected:
    // The order matters, because tests address records by index: 0 is the recorder, 1 to 3 are
    // channels 0 to 2, and 4 to 6 are inputs 0 to 2.
    void AddRecorder()
    {
        m_centre.m_DevInfos.push_back(Recorder("r1", 0));
        for (int n = 0; n < 3; ++n)
            m_centre.m_DevInfos.push_back(Channel("r1", n, 0));
        for (int n = 0; n < 3; ++n)
            m_centre.m_DevInfos.push_back(Input("r1", n, 0));
    }
    // Valid only after AddRecorder, which puts the recorder first.
    AlarmSlot& DeviceButton() { return *m_centre.m_DevInfos.front().Slot(kSlotDevice); }
    // One paging button stands for the whole group. The style bit is read instead of
    // IsWindowVisible, so the answer does not depend on whether the parent window is visible.
    bool PagingShown() { return (m_centre.m_Btn[40].GetStyle() & WS_VISIBLE) != 0; }
    // The expected title goes through the same translation call as a key, so the caption checks do
    // not depend on the wording of the loaded language.
    void SetUp() override
    {
        PanelTest::SetUp();
        m_caption = TranslateText(QStringLiteral("DeviceInfo"));
    }
    QString m_caption;  // "Device information"
};

// Takes one panel through collapsed, expanded, paged and closed. The steps build on each other:
// each expects the page and the button windows that the previous one left.
TEST_F(PanelPagesTest, ADeviceOpensItsSourcesWhenExpandedAndTheirThirteenButtonsTakeTwoPages)
{
    AddRecorder();
    m_centre.OnInfoViewOn();
    EXPECT_EQ(m_centre.m_nInfoPageCount, 1) << "collapsed: the device button alone";
    ASSERT_EQ(Buttons().size(), 1u);
    EXPECT_EQ(CRect(DeviceButton().left, DeviceButton().top, DeviceButton().right, DeviceButton().bottom),
              CRect(290, 91, 395, 181));
    EXPECT_EQ(InfoCaption(), m_caption + "[1]");
    EXPECT_FALSE(PagingShown());

    // The expanded flag lives in the button object, not in the record, so a button must exist
    // before it can be set, and it takes effect at the next layout.
    DeviceButton().button->m_expanded = 1;
    m_centre.LayoutInfoButtons();
    EXPECT_EQ(m_centre.m_nInfoPageCount, 2);
    EXPECT_EQ(m_centre.m_nInfoCurPage, 1);
    EXPECT_EQ(Buttons().size(), 12u) << "windows only for the page shown";
    // The caption counts the buttons of the page shown, 12, and not the 13 that were laid out.
    EXPECT_EQ(InfoCaption(), m_caption + "[12]");
    EXPECT_TRUE(PagingShown());
    // Places follow record order: the device is 1st, the nine channel sources are 2nd to 10th, and
    // inputs 0, 1 and 2 are 11th, 12th and 13th.
    const AlarmSlot& twelfth = *m_centre.m_DevInfos[5].Slot(kSlotExternal);  // input 1
    const AlarmSlot& last = *m_centre.m_DevInfos[6].Slot(kSlotExternal);     // input 2, the 13th
    EXPECT_EQ(CRect(twelfth.left, twelfth.top, twelfth.right, twelfth.bottom), CRect(605, 271, 710, 361));
    EXPECT_EQ(twelfth.page, 1);
    // A source beyond the current page still gets its cell and page number; only its window is
    // left out. Code that walks the slots must therefore expect a null button.
    EXPECT_EQ(CRect(last.left, last.top, last.right, last.bottom), CRect(290, 91, 395, 181));
    EXPECT_EQ(last.page, 2);
    EXPECT_EQ(last.button, nullptr);

    // Paging: "previous" on the first page and "next" on the last change nothing.
    m_centre.OnInfoPage(ID_INFO_PREV_PAGE);
    EXPECT_EQ(m_centre.m_nInfoCurPage, 1);
    m_centre.OnInfoPage(ID_INFO_NEXT_PAGE);
    EXPECT_EQ(m_centre.m_nInfoCurPage, 2);
    ASSERT_EQ(Buttons().size(), 1u);
    // The window now belongs to the very slot whose button was null while page 1 was shown.
    EXPECT_EQ(Buttons()[0], &last);
    EXPECT_EQ(InfoCaption(), m_caption + "[1]");
    m_centre.OnInfoPage(ID_INFO_NEXT_PAGE);
    EXPECT_EQ(m_centre.m_nInfoCurPage, 2);
    m_centre.OnInfoPage(ID_INFO_FIRST_PAGE);
    EXPECT_EQ(m_centre.m_nInfoCurPage, 1);
    EXPECT_EQ(DeviceButton().button->m_expanded, 0) << "a new button: the old one and its flag went with page 2";

    // The recreated button starts collapsed, so this layout drops the twelve sources and a single
    // page remains.
    m_centre.LayoutInfoButtons();
    EXPECT_EQ(m_centre.m_nInfoPageCount, 1) << "the device is collapsed again";
    EXPECT_FALSE(PagingShown());

    // Closing the view brings back the list and a caption without a count. The loop holds whether
    // the buttons are kept hidden or none are left.
    m_centre.OnInfoViewOff();
    for (AlarmSlot* slot : Buttons())
        EXPECT_FALSE(slot->button->GetStyle() & WS_VISIBLE) << "the grid is back";
    EXPECT_TRUE(m_centre.m_DevInfoList.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(InfoCaption(), m_caption);
}

TEST_F(PanelPagesTest, OtherLeftPagesPlaceOnlyArmedOrAlarmingSources)
{
    AddRecorder();
    // Five channels have fifteen sources, enough to go one past the twelve cells of a page.
    for (int n = 3; n < 5; ++n)
        m_centre.m_DevInfos.push_back(Channel("r1", n, 0));
    // Both fields are set directly and take effect only through LayoutInfoButtons, which each case
    // below calls itself.
    m_centre.m_LeftSection = 1;
    m_centre.m_bButtonView = 1;
    // With nothing to place, both page numbers become -1 and the caption loses its count. Twelve
    // sources fill one page exactly, so paging stays hidden; the thirteenth opens a second page
    // while the caption still says 12.
    const struct {
        int armed;  // channel sources armed, in record order
        int pages, current;
        QString caption;
    } cases[] = {{0, -1, -1, m_caption}, {12, 1, 1, m_caption + "[12]"}, {13, 2, 1, m_caption + "[12]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.armed);
        m_logic.armed.clear();
        int armed = 0;
        // The increment sits inside the condition, so the counter rises just for a source that
        // gets armed and stops at the limit. For 13 that arms all three sources of channels 0 to 3
        // and the motion source of channel 4.
        for (const tagDeviceInfoList& e : m_centre.m_DevInfos)
            if (e.kind == kEntryChannel)
                for (int type : {kTypeMotion, kTypeLoss, kTypeCover})
                    if (armed < c.armed && ++armed)
                        m_logic.armed.insert({"r1", e.number, type, 1});
        m_centre.LayoutInfoButtons();
        EXPECT_EQ(m_centre.m_nInfoPageCount, c.pages);
        EXPECT_EQ(m_centre.m_nInfoCurPage, c.current);
        EXPECT_EQ(InfoCaption(), c.caption);
        EXPECT_EQ(PagingShown(), c.pages >= 2);
        // Page -1 marks a slot that the last layout did not place.
        EXPECT_EQ(DeviceButton().page, -1) << "no device button off page 0";
    }
    // An input in alarm shows too, and the re-read clears an old alarm mark.
    m_logic.armed.clear();
    // Nothing is armed at this point, so the alarm alone is what earns input 1 its button.
    m_logic.active.insert({"r1", 1, kTypeExternal, 1});
    // Record 3 is channel 2. Its mark is set by hand with no active alarm behind it, so the layout
    // must reset it to 0 and must not place the source because of it.
    m_centre.m_DevInfos[3].Slot(kSlotMotion)->alarm = 1;
    m_centre.LayoutInfoButtons();
    ASSERT_EQ(Buttons().size(), 1u);
    EXPECT_EQ(Buttons()[0]->button->m_alarmState, 1);
    EXPECT_EQ(m_centre.m_DevInfos[3].Slot(kSlotMotion)->alarm, 0);
}

// All fifteen sources are armed. Page 1 takes the twelve of channels 0 to 3, which leaves channel
// 4 with its three sources alone on page 2.
TEST_F(PanelPagesTest, SelectingAChannelInTheTreeMovesThePanelToItsPage)
{
    for (int n = 0; n < 5; ++n)
        m_centre.m_DevInfos.push_back(Channel("r1", n, 0));
    for (const tagDeviceInfoList& e : m_centre.m_DevInfos)
        for (int type : {kTypeMotion, kTypeLoss, kTypeCover})
            m_logic.armed.insert({"r1", e.number, type, 1});
    m_centre.m_LeftSection = 1;
    m_centre.m_bButtonView = 1;
    m_centre.LayoutInfoButtons();
    ASSERT_EQ(m_centre.m_nInfoPageCount, 2);
    ASSERT_EQ(m_centre.m_nInfoCurPage, 1);

    // The null argument stands for a selection that did not come from a panel button. The panel
    // has to find the page of channel 4 from the device id, number and kind.
    m_centre.OnInfoButton("r1", 4, kEntryChannel, nullptr, -1, -1, 1);
    EXPECT_EQ(m_centre.m_nInfoCurPage, 2);
    EXPECT_STREQ(m_centre.m_szSelDevice, "r1");
    EXPECT_EQ(m_centre.m_nSelDeviceNumber, 4);
    // All three buttons of the channel become selected, because the selection is by device and
    // number and not by a single source.
    ASSERT_EQ(Buttons().size(), 3u);
    for (AlarmSlot* slot : Buttons())
        EXPECT_EQ(slot->button->m_selected, 1);
    // The selection survives a layout: the page of a selected button stays current.
    m_centre.LayoutInfoButtons();
    EXPECT_EQ(m_centre.m_nInfoCurPage, 2);
}

// An alarm host with zone 17 and a Telv server with one channel, both expanded.
class PanelClicksTest : public PanelTest {
protected:
    // Two layouts are needed. The first creates the device buttons, whose expanded flags can then
    // be set, and the second adds the zone and the Telv channel below them. The four buttons fit
    // on one page, so each record has a window that Button() can dereference.
    void SetUp() override
    {
        PanelTest::SetUp();
        m_centre.m_DevInfos.push_back(Entry(kEntryHost, "h1", 0, 8, {{kSlotDevice, kTypeDevice}}, "Host"));
        m_centre.m_DevInfos.push_back(Entry(kEntryZone, "h1", 17, 8, {{kSlotZone, kTypeZone}}, "Door"));
        m_centre.m_DevInfos.push_back(Entry(kEntryTelv, "t1", 0, 0, {{kSlotDevice, kTypeDevice}}, "Telv"));
        m_centre.m_DevInfos.push_back(Entry(kEntryTelvChannel, "t1", 3, 0, {{205 + kTelvSlotOffset, 205}}, "Lane"));
        m_centre.OnInfoViewOn();
        for (AlarmSlot* slot : Buttons())
            slot->button->m_expanded = 1;
        m_centre.LayoutInfoButtons();
        ASSERT_EQ(Buttons().size(), 4u);
    }
    // Takes the record's first slot, which is enough here because each of the four records has
    // exactly one. The index is the order of insertion in SetUp: host, zone, Telv server, Telv
    // channel.
    CAlarmShowBtn& Button(int entry) { return *m_centre.m_DevInfos[std::size_t(entry)].alarmSlots.begin()->second.button; }
    // Any value other than IDR_HOST_BUTTON_MENU yields the Telv channel menu. Item states are read
    // from the centre's own menu objects.
    CMenu* Shown(UINT menu)
    {
        return menu == IDR_HOST_BUTTON_MENU ? m_centre.m_HostButtonMenu.GetSubMenu(0)
                                            : m_centre.m_TelvChannelMenu.GetSubMenu(0);
    }
    // Gives an empty string when no menu was shown, so a contains() check fails cleanly instead of
    // reading the back of an empty list.
    QString LastMenu()
    {
        const auto& shown = client().script().Shown();
        return shown.empty() ? QString() : shown.back().text;
    }
};

TEST_F(PanelClicksTest, ALeftPressSelectsOnlyThatButtonAndOpensNothing)
{
    Button(1).OnLButtonDown(0, CPoint(5, 5));
    EXPECT_EQ(Button(1).m_selected, 1);
    for (int other : {0, 2, 3})
        EXPECT_EQ(Button(other).m_selected, 0) << other;
    // A second press moves the selection: the zone's button has to lose it without a layout in
    // between.
    Button(3).OnLButtonDown(0, CPoint(5, 5));
    EXPECT_EQ(Button(1).m_selected, 0);
    EXPECT_TRUE(client().script().Shown().empty());
    EXPECT_TRUE(m_logic.TakeSent().empty());
}

TEST_F(PanelClicksTest, ARightPressSetsTheContextAndOpensTheMenuOfItsKind)
{
    Button(1).OnRButtonDown(0, CPoint(5, 5));
    EXPECT_TRUE(LastMenu().contains("32830")) << "a zone: \"HostChl\"";
    EXPECT_FALSE(LastMenu().contains("32801"));
    EXPECT_EQ(m_centre.m_DevSel.kind, 5);
    EXPECT_EQ(m_centre.m_DevSel.number, 17);
    EXPECT_EQ(m_centre.m_DevSel.alarmType, 2);
    // Zone 17 with base row 8 again wraps to row 8 + 2 = 10 and column 1 + 2 = 3, now seen in the
    // centre's stored context.
    EXPECT_EQ(m_centre.m_DevSel.row, 10);
    EXPECT_EQ(m_centre.m_DevSel.column, 3);
    EXPECT_EQ(Button(1).m_selected, 1);

    // The whole host counts as armed under channel -1 and class 2. The check mark is worked out
    // each time the menu opens, so clearing the set and pressing again removes it.
    m_logic.armed.insert({"h1", -1, kTypeExternal, 2});
    Button(0).OnRButtonDown(0, CPoint(5, 5));
    EXPECT_TRUE(LastMenu().contains("32854")) << "an alarm host: \"HostBtnMenu\"";
    EXPECT_TRUE(Shown(IDR_HOST_BUTTON_MENU)->GetMenuState(ID_HOSTBTN_DEFEND, MF_BYCOMMAND) & MF_CHECKED);
    m_logic.armed.clear();
    Button(0).OnRButtonDown(0, CPoint(5, 5));
    EXPECT_FALSE(Shown(IDR_HOST_BUTTON_MENU)->GetMenuState(ID_HOSTBTN_DEFEND, MF_BYCOMMAND) & MF_CHECKED);

    Button(3).OnRButtonDown(0, CPoint(5, 5));
    EXPECT_TRUE(LastMenu().contains("32858")) << "a Telv channel: menu 247";
    EXPECT_TRUE(Shown(IDR_TELV_CHANNEL_MENU)->GetMenuState(ID_TELV_SHOW_ALARM_INFO, MF_BYCOMMAND) & MF_GRAYED)
        << "no open alarm to list";
    // The count is kept on the button. The right press copies it to the centre, and a count above
    // zero enables the alarm list item.
    Button(3).m_openAlarms = 2;
    Button(3).OnRButtonDown(0, CPoint(5, 5));
    EXPECT_EQ(m_centre.m_nSelOpenAlarms, 2);
    EXPECT_FALSE(Shown(IDR_TELV_CHANNEL_MENU)->GetMenuState(ID_TELV_SHOW_ALARM_INFO, MF_BYCOMMAND) & MF_GRAYED);

    Button(2).OnRButtonDown(0, CPoint(5, 5));
    EXPECT_TRUE(LastMenu().contains("32841")) << "a Telv server: \"DeviceDis\"";
}

// ApplyUserRights is not called between the two presses, so opening the menu has to read the
// current rights itself.
TEST_F(PanelClicksTest, TheDefendItemsAreGreyWithoutTheArmingRight)
{
    m_app.m_bAdminMode = 0;
    Button(0).OnRButtonDown(0, CPoint(5, 5));
    EXPECT_TRUE(Shown(IDR_HOST_BUTTON_MENU)->GetMenuState(ID_HOSTBTN_DEFEND, MF_BYCOMMAND) & MF_GRAYED);
    m_app.m_rights.flags[RightAlarmOnOff] = 1;
    Button(0).OnRButtonDown(0, CPoint(5, 5));
    EXPECT_FALSE(Shown(IDR_HOST_BUTTON_MENU)->GetMenuState(ID_HOSTBTN_DEFEND, MF_BYCOMMAND) & MF_GRAYED);
}

// Denies one right at a time and checks the whole table after each, so a right that greyed another
// right's items or buttons would show up too.
TEST_F(PanelClicksTest, EachRightGreysItsButtonsAndTheItemsOfMenus145_248And247)
{
    const struct {
        int right;
        std::vector<UINT> buttons, items;
    } table[] = {
        {RightAlarmRelate, {1103},
         {ID_DEV_CONFIG_RELATE, ID_HOST_CONFIG_RELATE, ID_DEVDIS_CONFIG_RELATE, ID_ZONE_CONFIG_RELATE,
          ID_HOSTBTN_CONFIG_RELATE, ID_TELV_DIS_RELATE_CONFIG, ID_TELV_ALARM_RELATE_CONFIG}},
        {RightAlarmTask, {1101, 1186}, {ID_DEV_SAVE_TO_CONFIG}},
        {RightAlarmOnOff, {1181}, {ID_DEV_DEFEND, ID_DEV_DEFEND_RELABELLED, ID_HOSTBTN_DEFEND, ID_TELV_DEFEND}},
    };
    // The first menu that knows the id decides. An id found in none of the three is reported as a
    // failure, so a renumbered item cannot pass as enabled.
    auto itemGrey = [this](UINT id) {
        for (CMenu* menu : {&m_centre.m_DevPanelMenu, &m_centre.m_HostButtonMenu, &m_centre.m_TelvChannelMenu})
            if (const UINT state = menu->GetMenuState(id, MF_BYCOMMAND); state != kMenuError)
                return (state & MF_GRAYED) != 0;
        ADD_FAILURE() << "no menu holds " << id;
        return false;
    };
    // Buttons without a window are skipped before their control id is asked for.
    auto buttonEnabled = [this](UINT id) {
        for (CxSkinButton& b : m_centre.m_Btn)
            if (b.GetSafeHwnd() && UINT(b.GetDlgCtrlID()) == id)
                return b.IsWindowEnabled() != FALSE;
        ADD_FAILURE() << "no button " << id;
        return false;
    };
    // The administrator mode overrides the single rights, so it must be off for a denied flag to
    // have an effect.
    m_app.m_bAdminMode = 0;
    for (const auto& denied : table) {
        SCOPED_TRACE(denied.right);
        m_app.m_rights.GrantAll();
        m_app.m_rights.flags[denied.right] = 0;
        m_centre.ApplyUserRights();
        for (const auto& row : table) {
            const bool granted = row.right != denied.right;
            for (UINT id : row.items)
                EXPECT_EQ(itemGrey(id), !granted) << id;
            for (UINT id : row.buttons)
                EXPECT_EQ(buttonEnabled(id), granted) << id;
        }
    }
    // Exactly one right is denied here, so the loop shows that the administrator mode wins over
    // it.
    m_app.m_rights.flags[RightAlarmOnOff] = 0;
    m_app.m_bAdminMode = 1;
    m_centre.ApplyUserRights();
    for (const auto& row : table)
        for (UINT id : row.items)
            EXPECT_FALSE(itemGrey(id)) << "the administrator mode enables " << id;
}

TEST_F(PanelClicksTest, TheMenusShowTranslatedTextsAndKeepTheOrderSubMenu)
{
    // Describe() gives one line per entry, the command id or the word popup, then a tab and the
    // text. The id in each expected line ties the translation to its command.
    const QStringList panel = m_centre.m_DevPanelMenu.Describe();
    EXPECT_TRUE(panel.contains(QStringLiteral("popup\tOrder")));
    EXPECT_TRUE(panel.contains(QStringLiteral("32798\tBy tree"))) << panel.join('|').toStdString();
    EXPECT_TRUE(panel.contains(QStringLiteral("32818\tClear host alarms")));
    EXPECT_TRUE(m_centre.m_TelvChannelMenu.Describe().contains(QStringLiteral("32858\tAlarm list")));
    EXPECT_TRUE(m_centre.m_HostButtonMenu.Describe().contains(QStringLiteral("32854\tArmed")));
}

TEST_F(PanelClicksTest, HostMenuCommandsActOnTheContext)
{
    Button(0).OnRButtonDown(0, CPoint(5, 5));
    m_centre.SendMessage(WM_COMMAND, ID_HOSTBTN_CLEAR, 0);
    EXPECT_EQ(m_logic.TakeSent(), std::vector<std::string>{"clear h1"});
    // The host's preview: a disconnection of the host, tagged as a preview.
    std::vector<AlarmCommand> events;
    std::mutex eventsMutex;
    // The handler may run on another thread than the one pumping messages below, so both sides
    // take the mutex before touching the list.
    Engine()->m_onCommand = [&](const AlarmCommand& c) {
        std::lock_guard<std::mutex> lock(eventsMutex);
        events.push_back(c);
    };
    g_bOrganizationLoaded = 1;
    m_centre.SendMessage(WM_COMMAND, ID_HOSTBTN_RELATE_PRE, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        std::lock_guard<std::mutex> lock(eventsMutex);
        return !events.empty();
    }));
    // The handler refers to locals of this test and has to be removed before they go away. After
    // that the list can be read without the lock.
    Engine()->m_onCommand = nullptr;
    EXPECT_EQ(events[0].code, 100);
    EXPECT_EQ(events[0].p1, kTypeDevice);
    EXPECT_EQ(events[0].p2, 1);
    EXPECT_STREQ(events[0].deviceId, "h1");
    // The context of a whole host has the number -1, but the event carries channel 0.
    EXPECT_EQ(events[0].channel, 0);
    EXPECT_EQ(events[0].deviceClass, 2);
    EXPECT_STREQ(events[0].text2, "yuyan");
}

// The linkage rule editor's calls, as "id/channel/devtype/type".
class RecordingRelateDlg : public CRelateAlarmDlg {
public:
    void ShowRelateForAlarm(const char* id, int channel, int devtype, int type) override
    {
        calls.push_back(std::string(id) + "/" + std::to_string(channel) + "/" + std::to_string(devtype) + "/" +
                        std::to_string(type));
    }
    // The prefix keeps the two calls apart in the log; this one has no device type to record.
    void ShowRelateForTelvAlarm(const char* id, int channel, int type) override
    {
        calls.push_back("telv " + std::string(id) + "/" + std::to_string(channel) + "/" + std::to_string(type));
    }
    std::vector<std::string> calls;
};

TEST_F(PanelClicksTest, LinkageSettingsOpenTheRuleOfTheContextAWholeDeviceAsItsDisconnection)
{
    RecordingRelateDlg editor;
    // The application context keeps a plain pointer to this local object, so it is set back to
    // null before the editor is destroyed.
    PeekAppContext()->m_windows.pRelateAlarmDlg = &editor;
    // Each call repeats the context as id, number, kind and alarm type: zone 17 gives h1/17/5/2.
    // The Telv channel appears twice because its menu has two commands, one for the disconnection,
    // type 7, and one for the channel's own type, 205.
    const struct {
        int entry;  // the right-clicked button's record
        UINT command;
        std::string call;
    } cases[] = {
        {1, ID_ZONE_CONFIG_RELATE, "h1/17/5/2"},
        {0, ID_HOSTBTN_CONFIG_RELATE, "h1/0/6/7"},   // the whole host: channel 0, disconnection
        {2, ID_DEVDIS_CONFIG_RELATE, "t1/-1/7/7"},   // a whole Telv server keeps channel -1
        {3, ID_TELV_DIS_RELATE_CONFIG, "telv t1/3/7"},
        {3, ID_TELV_ALARM_RELATE_CONFIG, "telv t1/3/205"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        Button(c.entry).OnRButtonDown(0, CPoint(5, 5));
        m_centre.SendMessage(WM_COMMAND, c.command, 0);
        // Exactly one call per command; the check also guards the access to the first element.
        ASSERT_EQ(editor.calls.size(), 1u);
        EXPECT_EQ(editor.calls[0], c.call);
        editor.calls.clear();
    }
    PeekAppContext()->m_windows.pRelateAlarmDlg = nullptr;
    Button(1).OnRButtonDown(0, CPoint(5, 5));
    m_centre.SendMessage(WM_COMMAND, ID_ZONE_CONFIG_RELATE, 0);  // no editor: nothing to open
}

TEST_F(PanelClicksTest, TheLinkageEditorAndSaveToConfigCheckTheirRightsAgain)
{
    RecordingRelateDlg editor;
    PeekAppContext()->m_windows.pRelateAlarmDlg = &editor;
    m_app.m_bAdminMode = 0;
    m_app.m_rights.GrantAll();
    m_app.m_rights.flags[RightAlarmRelate] = 0;
    m_app.m_rights.flags[RightAlarmTask] = 0;
    // A command that reaches the centre anyway (a greyed item is never chosen) does nothing.
    Button(1).OnRButtonDown(0, CPoint(5, 5));
    m_centre.SendMessage(WM_COMMAND, ID_ZONE_CONFIG_RELATE, 0);
    Button(3).OnRButtonDown(0, CPoint(5, 5));
    m_centre.SendMessage(WM_COMMAND, ID_TELV_ALARM_RELATE_CONFIG, 0);
    EXPECT_TRUE(editor.calls.empty());
    // The dialog is created on first use, so a null pointer shows that the command stopped before
    // creating it.
    m_centre.SendMessage(WM_COMMAND, ID_DEV_SAVE_TO_CONFIG, 0);
    EXPECT_EQ(m_centre.m_pSaveToConfigDlg, nullptr) << "no armed sources saved as a task";

    m_app.m_rights.GrantAll();
    // The last press was on the Telv channel, so the zone has to become the context again. The
    // comparison with the full list also confirms that the denied commands left no call behind.
    Button(1).OnRButtonDown(0, CPoint(5, 5));
    m_centre.SendMessage(WM_COMMAND, ID_ZONE_CONFIG_RELATE, 0);
    EXPECT_EQ(editor.calls, std::vector<std::string>{"h1/17/5/2"});
    m_centre.SendMessage(WM_COMMAND, ID_DEV_SAVE_TO_CONFIG, 0);
    ASSERT_NE(m_centre.m_pSaveToConfigDlg, nullptr);
    EXPECT_TRUE(m_centre.m_pSaveToConfigDlg->IsWindowVisible());
    m_centre.m_pSaveToConfigDlg->DestroyWindow();
    PeekAppContext()->m_windows.pRelateAlarmDlg = nullptr;
}

}  // namespace
