// The alarm centre's device panel over a scripted organisation: the records and grid rows of
// cameras, recorders and alarm hosts, the icons at an alarm's begin and end, the orders, the
// zone states of 803, online states, pending marks, tooltips and the CDS button.

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarm/AlarmShowBtn.h"
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/OrganizationStore.h"
#include "tests/alarm/InfoPanelFixture.h"
#include "tests/model/FakeLogic.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

namespace {

// Answers the panel's state queries from three sets that a test edits directly. Editing a set
// changes nothing on screen by itself: the panel shows the new answer once one of its refresh,
// reorder or update methods asks again. Several tests rely on that gap to tell which cells a call
// really re-read.
class PanelLogic : public FakeLogic {
public:
    // A number of -1 stands for a whole alarm host, as in {"h17", -1, kTypeExternal, 2}. Such an
    // entry matches a query for -1 exactly and is not expanded to the zones here, so the panel has
    // to ask for the host as well.
    std::set<std::tuple<std::string, int, int, int>> armed;  // id, number, type, category
    std::set<std::tuple<std::string, int, int>> active;      // id, number, type
    std::set<std::pair<std::string, int>> bypassed;

    // The answer goes out through the byte and the return value stays 0. The category is part of
    // the key, so arming a device (1) does not arm an alarm host (2) with the same id, number and
    // type. A null id is looked up as an empty string, because std::string cannot be built from
    // null.
    int QueryAlarmState(const char* id, int number, int type, BYTE* out, int category) override
    {
        *out = armed.count({id ? id : "", number, type, category}) ? 1 : 0;
        return 0;
    }
    // Unlike the armed query, the category is ignored, so an active entry answers for devices and
    // hosts alike.
    int QueryAlarmFlag(const char* id, int number, int type, BYTE* out, int) override
    {
        *out = active.count({id ? id : "", number, type}) ? 1 : 0;
        return 0;
    }
    // The third argument is ignored: a zone is either bypassed or not, whatever state is asked
    // for.
    int QueryHostState(const char* id, int zone, int, BYTE* out) override
    {
        *out = bypassed.count({id ? id : "", zone}) ? 1 : 0;
        return 0;
    }
};

// Sets every single value and every per-number byte, so a missing right cannot be the reason why a
// device, channel or input is absent from the panel. Alarm hosts do not go through here; Host
// gives them their rights one by one.
void GrantAll(CFLRights& r)
{
    for (int v = 0; v < CFLRights::kValues; ++v)
        r.SetValue(v, 1);
    for (int a = 0; a < CFLRights::kArrays; ++a)
        for (int n = 0; n < CFLRights::kNumbers; ++n)
            r.SetNumberByte(a, n, 1);
}

// Channels are numbered 0 to channels-1 without gaps, while inputs take exactly the numbers given.
// Device("rec", "DVR", "Recorder", 17, {0, 2, 16}) has channels 0..16 and inputs 0, 2 and 16,
// named "Recorder ch3" or "Recorder in2", which are the texts the tooltip test expects.
CFLDevice* Device(const char* id, const char* type, const char* title, int channels, std::vector<int> inputs = {})
{
    auto* d = new CFLDevice;
    FLSetText(d->m_szId, id);
    FLSetText(d->m_szType, type);
    FLSetText(d->m_szTitle, title);
    for (int n = 0; n < channels; ++n) {
        auto* c = new CFLChannel;
        c->m_nNumber = n;
        // The ids restart at 1000 for each device, so channel 0 of two devices shares one id. The
        // device id together with the number is what tells them apart.
        c->m_nId = 1000 + n;
        FLSetText(c->m_szName, (std::string(title) + " ch" + std::to_string(n)).c_str());
        d->AddChannel(n, c);
    }
    for (int n : inputs) {
        auto* a = new CFLAlarm;
        a->m_nNumber = n;
        FLSetText(a->m_szName, (std::string(title) + " in" + std::to_string(n)).c_str());
        d->AddAlarm(n, a);
    }
    GrantAll(d->m_rights);
    return d;
}

// A host with zones 0..zones-1 (and any extra numbers); arm rights on the zones below armable.
CFLAlarmHost* Host(const char* id, const char* title, int zones, std::vector<int> extra = {}, int armable = 0)
{
    auto* h = new CFLAlarmHost;
    FLSetText(h->m_szId, id);
    FLSetText(h->m_szTitle, title);
    // This is the host's own right and is separate from the zone bytes set below. A host built
    // with armable 0 is still listed, but none of its zones can be marked pending.
    h->m_rights.m_nValues[0] = 1;
    // The vector is a by-value copy, so the regular numbers can be appended to it. For H17 the
    // zones are added as 300, 0, 1, ... 16, which means the panel gets them out of numerical
    // order.
    for (int n = 0; n < zones; ++n)
        extra.push_back(n);
    for (int n : extra) {
        auto* z = new CFLHostChannel;
        z->m_nNumber = n;
        z->m_nId = 5000 + n;
        FLSetText(z->m_szName, ("zone " + std::to_string(n)).c_str());
        h->AddZone(n, z);
    }
    for (int n = 0; n < armable; ++n) {
        h->m_rights.SetZoneByte(0, n, 1);
        h->m_rights.SetZoneByte(1, n, 1);
        h->m_rights.SetZoneByte(2, n, 1);
    }
    return h;
}

CFLDepartment* Department(int id, const char* title)
{
    auto* d = new CFLDepartment;
    d->m_nId = id;
    FLSetText(d->m_szTitle, title);
    return d;
}

using paneltest::PointAt;

// Builds one small organisation for all the tests: two cameras, two recorders, five alarm hosts
// and a Telv server, spread over two departments. The tests change m_logic, call the centre's
// methods and read back its records (m_DevInfos), its grid cells and its buttons. m_logic is a
// member and so is constructed after the base class, whose constructor receives just its address.
class DevicePanelTest : public testsupport::ClientTest {
protected:
    DevicePanelTest()
        : ClientTest({.clock = true, .language = "English", .skin = true, .logic = &m_logic, .context = true})
    {
    }
    void SetUp() override
    {
        ClientTest::SetUp();
        // The fill function and the online states are in place before Reload and CreateCentre, so
        // the first list the panel builds already finds the whole organisation online.
        m_logic.fill = [](CFLOrganization* org) {
            CFLDepartment* hq = Department(1, "HQ");
            hq->AddDevice(0, Device("ipc1", "IPC", "Gate", 1, {0}));
            hq->AddDevice(0, Device("rec", "DVR", "Recorder", 17, {0, 2, 16}));
            hq->AddDevice(0, Device("ipc2", "IPC", "Yard", 1));
            hq->AddAlarmHost(0, Host("h0", "H00", 0));
            hq->AddAlarmHost(0, Host("h16", "H16", 16));
            // The number 300 is there to be refused, and the armable count of 4 gives rights on
            // zones 0..3 out of 0..16. The pending-mark test needs both sides of that limit.
            hq->AddAlarmHost(0, Host("h17", "H17", 17, {300}, 4));
            hq->AddAlarmHost(0, Host("h40", "H40", 40));
            hq->AddAlarmHost(0, Host("hs", "H90", 0, {0, 40}));  // sparse numbers
            // The Telv server has two lanes, and its states below use the key "id#number": "t1#-1"
            // for the server itself, "t1#0" and "t1#1" for the lanes.
            auto* telv = new CFLTelv;
            FLSetText(telv->m_szId, "t1");
            FLSetText(telv->m_szName, "Plates");
            telv->m_rights.m_nValue = 1;
            for (int n : {0, 1}) {
                auto* c = new CFLTelvChannel;
                c->m_nNumber = n;
                FLSetText(c->m_szName, ("lane " + std::to_string(n)).c_str());
                telv->AddChannel(n, c);
            }
            hq->AddTelv(0, telv);
            org->AddDepartment(0, hq);
            CFLDepartment* branch = Department(2, "Branch");
            branch->AddDevice(0, Device("rec2", "DVR", "Alpha", 1));
            org->AddDepartment(0, branch);
        };
        for (const char* id : {"ipc1", "rec", "ipc2", "rec2", "h0", "h16", "h17", "h40", "hs", "t1#-1", "t1#0", "t1#1"})
            m_logic.states[id] = 1;
        Store().Reload();
        ASSERT_TRUE(m_centre.CreateCentre(nullptr));
        // The panel as the operator sees it: a hidden centre builds it when it is shown.
        m_centre.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The slots hold raw pointers, some of them put there by the tests with new. They are
        // deleted and set to null while the centre still exists, so nothing that walks the records
        // during DestroyWindow meets a deleted button.
        for (tagDeviceInfoList& r : m_centre.m_DevInfos)
            for (auto& [key, slot] : r.alarmSlots) {
                delete slot.button;
                slot.button = nullptr;
            }
        m_centre.DestroyWindow();
        // The flag is global and outlives the test, so it is put back to 0 for tests that expect
        // no session.
        g_bSessionReady = 0;
        ClientTest::TearDown();
    }
    COrganizationStore& Store() { return *PeekAppContext()->OrganizationStore(); }
    // Page 0 lists cameras and recorders, 1 the alarm hosts and 2 the Telv servers. Setting the
    // field and rebuilding goes around the tab handler, so a test that needs the left tree to
    // match the page calls OnDevKindTab instead.
    void ShowPage(int kindPage)
    {
        m_centre.m_DevKindPage = kindPage;
        m_centre.ReorderDeviceList();
    }
    int Icon(int row, int column) { return m_centre.m_DevInfoList.CellImage(row, column); }
    // The pointer leads into m_DevInfos itself, so it must be looked up again after anything that
    // reorders or rebuilds the list. Headers are found with number 0, the default.
    const tagDeviceInfoList* Find(const char* id, int kind, int number = 0)
    {
        for (const tagDeviceInfoList& r : m_centre.m_DevInfos)
            if (r.HasId(id) && r.kind == kind && r.number == number)
                return &r;
        return nullptr;
    }
    // Gives "id@baseRow" for each record that starts a group, in list order, so one comparison
    // checks the order of the devices and the rows they occupy.
    std::vector<std::string> Owners()
    {
        std::vector<std::string> out;
        for (const tagDeviceInfoList& r : m_centre.m_DevInfos)
            if (r.IsHeader() || r.kind == kEntryIpc)
                out.push_back(std::string(r.id) + "@" + std::to_string(r.baseRow));
        return out;
    }

    PanelLogic m_logic;
    CAlarmDlg m_centre;
};

TEST_F(DevicePanelTest, CamerasAndRecordersGetTheirRecordsAndRows)
{
    ShowPage(0);
    // Each device takes four rows, one each for motion, video loss, cover and external alarm. Four
    // devices therefore fill rows 0..15, and the recorder at base row 4 has its external row at 7.
    EXPECT_EQ(Owners(), (std::vector<std::string>{"ipc1@0", "rec@4", "ipc2@8", "rec2@12"}));
    // The camera with one alarm input has its record under number 1, the camera without an input
    // under number 0.
    const tagDeviceInfoList* gate = Find("ipc1", kEntryIpc, 1);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->alarmSlots.size(), 5u);  // device, motion, loss, cover and its alarm input
    const tagDeviceInfoList* yard = Find("ipc2", kEntryIpc, 0);
    ASSERT_NE(yard, nullptr);
    EXPECT_FALSE(yard->alarmSlots.count(kSlotExternal));
    // A 17-channel recorder: channel 16 has its record and slots but no grid column.
    const tagDeviceInfoList* ch16 = Find("rec", kEntryChannel, 16);
    ASSERT_NE(ch16, nullptr);
    EXPECT_EQ(ch16->alarmSlots.size(), 3u);
    EXPECT_NE(Find("rec", kEntryInput, 2), nullptr);
    EXPECT_EQ(m_centre.m_DevInfoList.GetItemCount(), 16);
    EXPECT_EQ(m_centre.m_DevInfoList.GetItemText(4, 0), QStringLiteral("Recorder"));
    EXPECT_EQ(m_centre.m_DevInfoList.GetItemText(7, 1), QStringLiteral("OuterAlarm"));
    // Each row's item data holds the base row of its group, so the recorder's fourth row, 7, leads
    // back to 4.
    EXPECT_EQ(int(m_centre.m_DevInfoList.GetItemData(7)), 4);
    EXPECT_EQ(Icon(4, 0), kIconDeviceOnline);
    EXPECT_EQ(Icon(0, 0), kIconIpcOnline);
    // A channel or input n sits in column n + 2, after the name and type columns. Channel 15 thus
    // takes column 17, the last one, and input 2 takes column 4 although it is the second input in
    // the list.
    EXPECT_EQ(Icon(4, 17), kIconMotionIdle);      // channel 15
    EXPECT_EQ(Icon(7, 4), kIconExternalIdle);     // input 2
    EXPECT_EQ(Icon(3, 2), kIconExternalIdle);     // the camera's alarm input
    EXPECT_EQ(Icon(11, 2), -1);                   // none on the camera without one
}

TEST_F(DevicePanelTest, AlarmHostsTakeTwoRowsPerSixteenZones)
{
    ShowPage(1);
    // Each group of up to sixteen zones takes an Arm row and a ByPass row, and a host without
    // zones still takes one pair. H17 has zones 0..16, so two pairs; H40 has 0..39, so three. The
    // total is 2 + 2 + 4 + 6 + 6 = 20 rows.
    EXPECT_EQ(Owners(), (std::vector<std::string>{"h0@0", "h16@2", "h17@4", "h40@8", "hs@14"}));
    // Zones 0 and 40 only: the rows follow the highest number, so zone 40 has its own row.
    EXPECT_EQ(m_centre.m_DevInfoList.GetItemCount(), 20);
    // Zone 40 is in group 40 / 16 = 2, so its Arm row is 14 + 2 * 2 = 18, and its column is 2 + 40
    // % 16 = 10.
    EXPECT_EQ(Icon(18, 10), kIconExternalIdle);
    EXPECT_EQ(int(m_centre.m_DevInfoList.GetItemData(19)), 14);
    EXPECT_EQ(Find("h17", kEntryZone, 300), nullptr);  // numbers above 255 are refused
    // Zone 16 of H17: Arm cell in the host's third row, column 2, ByPass below it.
    EXPECT_EQ(Icon(6, 2), kIconExternalIdle);
    EXPECT_EQ(Icon(7, 2), kIconNotBypassed);
    EXPECT_EQ(Icon(6, 3), -1);
    EXPECT_EQ(m_centre.m_DevInfoList.GetItemText(4, 1), QStringLiteral("Arm"));
    // The number in the label is the group's first zone counted from 1: the second pair starts at
    // zone 16 and shows 17, the third starts at zone 32 and shows 33.
    EXPECT_EQ(m_centre.m_DevInfoList.GetItemText(7, 1), QStringLiteral("ByPass(17)"));
    EXPECT_EQ(m_centre.m_DevInfoList.GetItemText(13, 1), QStringLiteral("ByPass(33)"));
    EXPECT_EQ(int(m_centre.m_DevInfoList.GetItemData(13)), 8);
}

TEST_F(DevicePanelTest, AnAlarmSetsTheIconOfItsTypeAndItsEndTheArmedOrIdleOne)
{
    ShowPage(0);
    // Motion is the one type armed on channel 2, so its cell must fall back to the armed icon at
    // the end of the alarm, while the other three fall back to idle.
    m_logic.armed.insert({"rec", 2, kTypeMotion, 1});
    const struct {
        int type, row, column, began, ended;
    } cases[] = {
        {kTypeMotion, 4, 4, kIconMotionAlarm, kIconMotionArmed},
        {kTypeLoss, 5, 4, kIconLossAlarm, kIconLossIdle},
        {kTypeCover, 6, 4, kIconCoverAlarm, kIconCoverIdle},
        {kTypeExternal, 7, 4, kIconExternalAlarm, kIconExternalIdle},  // input 2, not channel 2
    };
    for (const auto& c : cases) {
        // The arguments are the number, 1 for begin or 2 for end, the alarm type, the category and
        // the device id. The same number 2 means a channel for the first three types and an input
        // for the external one.
        m_centre.UpdateDeviceAlarmState(2, 1, c.type, 1, "rec");
        EXPECT_EQ(Icon(c.row, c.column), c.began) << c.type;
        const int slotKey = AlarmTypeSlotKey(c.type);
        // The external type is kept in the input's record and not in the channel's, so the record
        // to inspect depends on the type. The pointer is used again after the end event, which is
        // possible because these updates change records in place.
        const tagDeviceInfoList* r = Find("rec", c.type == kTypeExternal ? kEntryInput : kEntryChannel, 2);
        EXPECT_EQ(r->alarmSlots.at(slotKey).alarm, 1);
        m_centre.UpdateDeviceAlarmState(2, 2, c.type, 1, "rec");
        EXPECT_EQ(Icon(c.row, c.column), c.ended) << c.type;
        EXPECT_EQ(r->alarmSlots.at(slotKey).alarm, 0);
    }
    // An alarm from an alarm host, or of a source the records lack, changes nothing.
    m_centre.UpdateDeviceAlarmState(3, 1, kTypeMotion, 2, "rec");
    m_centre.UpdateDeviceAlarmState(3, 1, kTypeMotion, 1, "nobody");
    // Row 4, column 5 is the recorder's channel 3 motion cell, the one both ignored calls above
    // would have changed if the category or the id were not checked.
    EXPECT_EQ(Icon(4, 5), kIconMotionIdle);

    ShowPage(1);
    // The host is armed as a whole with -1 and zone 16 has no entry of its own, so the armed icon
    // at the end can come from the host's state alone.
    m_logic.armed.insert({"h17", -1, kTypeExternal, 2});
    m_centre.UpdateDeviceAlarmState(16, 1, kTypeExternal, 2, "h17");
    EXPECT_EQ(Icon(6, 2), kIconExternalAlarm);
    m_centre.UpdateDeviceAlarmState(16, 2, kTypeExternal, 2, "h17");
    EXPECT_EQ(Icon(6, 2), kIconExternalArmed);  // the whole host is armed
}

TEST_F(DevicePanelTest, OrdersByTreeNameAndStateAreStable)
{
    ShowPage(0);
    const std::vector<std::string> tree{"ipc1@0", "rec@4", "ipc2@8", "rec2@12"};
    EXPECT_EQ(Owners(), tree);
    m_centre.OnOrderByName();  // Alpha, Gate, Recorder, Yard
    EXPECT_EQ(Owners(), (std::vector<std::string>{"rec2@0", "ipc1@4", "rec@8", "ipc2@12"}));
    EXPECT_EQ(m_centre.m_DevInfoList.GetItemText(0, 0), QStringLiteral("Alpha"));
    // Three armed types on one channel count as three towards the order by state, which puts the
    // recorder ahead of the camera with its single armed type.
    for (int type : {kTypeMotion, kTypeLoss, kTypeCover})
        m_logic.armed.insert({"rec", 3, type, 1});
    m_logic.armed.insert({"ipc2", 0, kTypeLoss, 1});
    m_centre.OnOrderByState();  // 3, 1, then the equal counts in the name order
    EXPECT_EQ(Owners(), (std::vector<std::string>{"rec@0", "ipc2@4", "rec2@8", "ipc1@12"}));
    // The recorder has moved from base row 4 to 0, so channel 3's motion cell is now at row 0, and
    // its icon has moved along with it.
    EXPECT_EQ(Icon(0, 5), kIconMotionArmed);
    EXPECT_EQ(m_centre.m_OrderMode, 2);
    m_centre.ReorderDeviceList();  // the order survives a rebuild, equal counts now in tree order
    EXPECT_EQ(Owners(), (std::vector<std::string>{"rec@0", "ipc2@4", "ipc1@8", "rec2@12"}));
    m_centre.OnOrderByTree();
    EXPECT_EQ(Owners(), tree);
}

TEST_F(DevicePanelTest, ChannelsAndInputsFrom16OnChangeTheirSlotsAndButtonsWithoutACell)
{
    ShowPage(0);
    tagDeviceInfoList* channel = const_cast<tagDeviceInfoList*>(Find("rec", kEntryChannel, 16));
    tagDeviceInfoList* input = const_cast<tagDeviceInfoList*>(Find("rec", kEntryInput, 16));
    ASSERT_TRUE(channel && input);
    // These references are good until the reorder further down, after which the records are looked
    // up again.
    AlarmSlot& motion = channel->alarmSlots.at(kSlotMotion);
    AlarmSlot& external = input->alarmSlots.at(kSlotExternal);
    motion.button = new CAlarmShowBtn;  // windowless: the marks only (deleted by TearDown)
    external.button = new CAlarmShowBtn;
    // Channel 16 would need column 18, which the grid does not have. The icon of the last column
    // is remembered so that the end of the test can show that nothing spilled into it.
    const int channel15 = Icon(4, 17);

    // An alarm begins and ends (801).
    m_centre.UpdateDeviceAlarmState(16, 1, kTypeMotion, 1, "rec");
    m_centre.UpdateDeviceAlarmState(16, 1, kTypeExternal, 1, "rec");
    EXPECT_EQ(motion.alarm, 1);
    EXPECT_EQ(motion.button->m_alarmState, 1);
    EXPECT_EQ(external.alarm, 1);
    EXPECT_EQ(external.button->m_alarmState, 1);
    m_centre.UpdateDeviceAlarmState(16, 2, kTypeMotion, 1, "rec");
    m_centre.UpdateDeviceAlarmState(16, 2, kTypeExternal, 1, "rec");
    EXPECT_EQ(motion.button->m_alarmState, 0);
    EXPECT_EQ(external.button->m_alarmState, 0);

    // Arming changed (1538), then an order's fill reads the marks again.
    m_logic.armed.insert({"rec", 16, kTypeMotion, 1});
    m_logic.armed.insert({"rec", 16, kTypeExternal, 1});
    // The armed sets were changed without telling the panel. This call reads them again and
    // updates both the slot's mark and the button's, even though no cell shows them.
    m_centre.OnAlarmStatesChanged();
    EXPECT_EQ(motion.armed, 1);
    EXPECT_EQ(motion.button->m_armState, 1);
    EXPECT_EQ(external.armed, 1);
    EXPECT_EQ(external.button->m_armState, 1);
    m_logic.armed.clear();
    m_centre.OnOrderByName();
    // The reorder moved the recorder's records, so the old pointers and references are not used
    // again. The buttons have travelled with their slots, and the refill has cleared their armed
    // marks.
    channel = const_cast<tagDeviceInfoList*>(Find("rec", kEntryChannel, 16));
    input = const_cast<tagDeviceInfoList*>(Find("rec", kEntryInput, 16));
    EXPECT_EQ(channel->alarmSlots.at(kSlotMotion).button->m_armState, 0);
    EXPECT_EQ(input->alarmSlots.at(kSlotExternal).button->m_armState, 0);
    // The base row is read afresh because the name order moves the recorder from row 4 to row 8.
    const int base = channel->baseRow;
    EXPECT_EQ(Icon(base, 17), channel15) << "no cell of channel 15 is taken";
}

TEST_F(DevicePanelTest, OnTheArmedOnlyPageArmingChangesRefillTheTreeOnlyForASourceNoLongerArmed)
{
    // The section has to be set before ShowPage, since the rebuild applies the filter that belongs
    // to it.
    m_centre.m_LeftSection = 1;
    m_logic.armed.insert({"ipc2", 0, kTypeLoss, 1});
    m_logic.armed.insert({"rec", 3, kTypeMotion, 1});
    ShowPage(0);
    ASSERT_NE(Find("rec", kEntryChannel, 3), nullptr);
    ASSERT_EQ(Find("rec", kEntryChannel, 4), nullptr) << "armed sources only";
    // Hiding and emptying the tree by hand makes both effects visible: a refill would leave items
    // in it, and showing the page sets its style bit again.
    m_centre.m_DevTree.ShowWindow(SW_HIDE);
    m_centre.m_DevTree.DeleteAllItems();
    m_centre.OnAlarmStatesChanged();
    EXPECT_EQ(m_centre.m_DevTree.GetCount(), 0u) << "every listed source still armed: no refill";
    // WS_VISIBLE is the window's own flag. IsWindowVisible would also depend on whether its
    // parents are shown.
    EXPECT_TRUE(m_centre.m_DevTree.GetStyle() & WS_VISIBLE) << "the left page is shown again";

    // The recorder loses its last armed source while the Yard camera keeps one. The refilled tree
    // therefore still has something to list, and the count can tell a refill from an empty tree.
    m_logic.armed.erase({"rec", 3, kTypeMotion, 1});
    m_centre.OnAlarmStatesChanged();
    EXPECT_GT(m_centre.m_DevTree.GetCount(), 0u);
    EXPECT_EQ(Find("rec", kEntryChannel, 3), nullptr) << "the list is rebuilt";
}

TEST_F(DevicePanelTest, AHostArmStateOnTheArmedHostsPageShowsTheLeftPageAgain)
{
    m_centre.m_LeftSection = 1;
    m_logic.armed.insert({"h17", -1, kTypeExternal, 2});
    ShowPage(1);
    // Zone 3 is listed although the armed set names just the whole host, so a whole-host entry
    // lets its zones through the filter.
    ASSERT_NE(Find("h17", kEntryZone, 3), nullptr);
    m_centre.m_DevTree.ShowWindow(SW_HIDE);
    m_centre.OnHostArmState("h17", -1, 1);
    EXPECT_TRUE(m_centre.m_DevTree.GetStyle() & WS_VISIBLE);
    // Hidden again so that the second check depends on ResetHostArmStates and not on the call
    // before it.
    m_centre.m_DevTree.ShowWindow(SW_HIDE);
    m_centre.ResetHostArmStates();
    EXPECT_TRUE(m_centre.m_DevTree.GetStyle() & WS_VISIBLE);
}

TEST_F(DevicePanelTest, OrdersByNameAndStateLayTheInformationButtonsOutAgain)
{
    ShowPage(0);
    // The information view has to be on first, because that is what gives the device buttons their
    // page and position. Slots with a page below 1 have no place and are left out by the helper
    // below.
    m_centre.OnInfoViewOn();
    // The device buttons' owners in their cells' order: page, then row, then column.
    auto placed = [this] {
        std::vector<std::tuple<int, int, int, std::string>> cells;
        for (const tagDeviceInfoList& r : m_centre.m_DevInfos)
            if (const auto it = r.alarmSlots.find(kSlotDevice); it != r.alarmSlots.end() && it->second.page >= 1)
                cells.emplace_back(it->second.page, it->second.top, it->second.left, r.id);
        std::sort(cells.begin(), cells.end());
        std::vector<std::string> out;
        for (const auto& c : cells)
            out.push_back(std::get<3>(c));
        return out;
    };
    EXPECT_EQ(placed(), (std::vector<std::string>{"ipc1", "rec", "ipc2", "rec2"}));
    // The command is sent as a message so that the test covers the whole path from the menu
    // command, including the new button layout. SendMessage returns after the handler has run, so
    // the result can be read at once.
    m_centre.SendMessage(WM_COMMAND, ID_DEV_ORDER_BY_NAME, 0);  // Alpha, Gate, Recorder, Yard
    EXPECT_EQ(placed(), (std::vector<std::string>{"rec2", "ipc1", "rec", "ipc2"}));
    m_logic.armed.insert({"ipc2", 0, kTypeLoss, 1});
    m_centre.SendMessage(WM_COMMAND, ID_DEV_ORDER_BY_STATE, 0);
    // Yard has one armed source and comes first; the other three have none and keep the name order
    // set just before: Alpha, Gate, Recorder.
    EXPECT_EQ(placed(), (std::vector<std::string>{"ipc2", "rec2", "ipc1", "rec"}));
    EXPECT_EQ(m_centre.m_DevInfoList.GetItemText(0, 0), QStringLiteral("Yard")) << "the grid follows as well";
}

TEST_F(DevicePanelTest, HostArmStateRefreshesArmOrBypassCellsByItsParameters)
{
    ShowPage(1);
    // Zone 3 of H17 is both in alarm and bypassed. Its cells are in column 5, with Arm in row 4
    // and ByPass in row 5.
    m_logic.active.insert({"h17", 3, kTypeExternal});
    m_logic.bypassed.insert({"h17", 3});
    m_centre.OnHostArmState("h17", -1, 0);  // Arm cells only
    EXPECT_EQ(Icon(4, 5), kIconExternalAlarm);
    EXPECT_EQ(Icon(5, 5), kIconNotBypassed);
    m_centre.OnHostArmState("h17", -1, 1);  // and the ByPass cells
    EXPECT_EQ(Icon(5, 5), kIconBypassed);
    // Both sets are emptied and the host is armed before the next call. The Arm cell then still
    // shows the alarm icon, which proves that a call with p1 = 3 and p2 = 0 did not read it again.
    m_logic.active.clear();
    m_logic.bypassed.clear();
    m_logic.armed.insert({"h17", -1, kTypeExternal, 2});
    m_centre.OnHostArmState("h17", 3, 0);  // another p1: the ByPass cells only
    EXPECT_EQ(Icon(5, 5), kIconNotBypassed);
    EXPECT_EQ(Icon(4, 5), kIconExternalAlarm);
    // This reads the Arm cells of the listed hosts again, so the stale alarm icon finally gives
    // way to the armed one.
    m_centre.ResetHostArmStates();
    EXPECT_EQ(Icon(4, 5), kIconExternalArmed);
    EXPECT_EQ(Icon(8, 2), kIconExternalIdle);  // h40 is not armed
    // 803 sets the zone's alarm mark but never clears it.
    EXPECT_EQ(Find("h17", kEntryZone, 3)->alarmSlots.at(kSlotZone).alarm, 1);
}

TEST_F(DevicePanelTest, OnlineStateCoversTheDevicesRunOfRecordsOnly)
{
    ShowPage(0);
    // Puts a windowless button on the first slot of the matching record and returns it. The record
    // owns it from then on and TearDown deletes it.
    auto give = [&](const char* id, int number, int kind) {
        for (tagDeviceInfoList& r : m_centre.m_DevInfos)
            if (r.HasId(id) && r.kind == kind && r.number == number) {
                r.alarmSlots.begin()->second.button = new CAlarmShowBtn;
                return r.alarmSlots.begin()->second.button;
            }
        return static_cast<CAlarmShowBtn*>(nullptr);
    };
    CAlarmShowBtn* header = give("rec", 0, kEntryDevice);
    CAlarmShowBtn* channel = give("rec", 5, kEntryChannel);
    CAlarmShowBtn* other = give("ipc2", 0, kEntryIpc);
    m_logic.states["rec"] = 2;  // neither online nor offline: nothing changes
    m_centre.UpdateDeviceOnline("rec");
    EXPECT_EQ(Icon(4, 0), kIconDeviceOnline);
    // Both devices go offline in the logic, but just the recorder is updated. The camera, which
    // follows the recorder in the list, must keep its online icon and button until
    // UpdateAllDevicesOnline runs.
    m_logic.states["rec"] = 0;
    m_logic.states["ipc2"] = 0;
    m_centre.UpdateDeviceOnline("rec");
    EXPECT_EQ(Icon(4, 0), kIconDeviceOffline);
    EXPECT_EQ(header->m_offline, 1);
    EXPECT_EQ(channel->m_offline, 1);
    EXPECT_EQ(other->m_offline, 0);
    EXPECT_EQ(Icon(8, 0), kIconIpcOnline);
    m_centre.UpdateAllDevicesOnline();
    EXPECT_EQ(Icon(8, 0), kIconIpcOffline);
    EXPECT_EQ(other->m_offline, 1);
}

TEST_F(DevicePanelTest, PendingMarksNeedTheZoneRightsAndZoneNumbersInRange)
{
    ShowPage(1);
    CFLAlarmHost* h17 = Store().FindAlarmHostById("h17");
    CFLAlarmHost* h16 = Store().FindAlarmHostById("h16");
    ASSERT_TRUE(h17 && h16);
    // The first argument picks the cells, 6 for Arm and 5 for ByPass, and the last one a zone or
    // -1 for all. The result is 1 when something was marked, 0 when nothing could be marked and -1
    // when the request does not fit the list or the zone range.
    EXPECT_EQ(m_centre.MarkHostZonesPending(6, 1, h17, -1), 1);
    EXPECT_EQ(Icon(4, 2), kIconArmPending);   // zones 0..3 may be armed
    EXPECT_EQ(Icon(4, 6), kIconExternalIdle);  // zone 4 may not
    // A pending zone has the armed value 2, apart from 0 for idle and 1 for armed.
    EXPECT_EQ(Find("h17", kEntryZone, 0)->alarmSlots.at(kSlotZone).armed, 2);
    EXPECT_EQ(m_centre.MarkHostZonesPending(6, 1, h16, -1), 0);  // no zone rights at all
    EXPECT_EQ(m_centre.MarkHostZonesPending(5, 1, h17, 2), 1);
    // Zone 2 is in column 2 + 2 = 4, and ByPass is the second row of the host that starts at row
    // 4.
    EXPECT_EQ(Icon(5, 4), kIconBypassPending);
    EXPECT_EQ(m_centre.MarkHostZonesPending(5, 1, h17, 300), -1);
    EXPECT_EQ(m_centre.MarkHostZonesPending(5, 1, h17, -5), -1);
    m_logic.armed.insert({"h17", -1, kTypeExternal, 2});
    // Zone 1 has its rights and is in range, so the 0 comes from the host being armed.
    EXPECT_EQ(m_centre.MarkHostZonesPending(5, 1, h17, 1), 0);  // an armed host bypasses nothing
    ShowPage(0);
    EXPECT_EQ(m_centre.MarkHostZonesPending(6, 1, h17, -1), -1);  // not listed on the device page
    m_centre.m_LeftSection = 1;
    // The device page is still showing, but with left section 1 the same request is accepted.
    EXPECT_EQ(m_centre.MarkHostZonesPending(6, 1, h17, -1), 1);
}

TEST_F(DevicePanelTest, CellTooltipsNameChannelsInputsAndZones)
{
    ShowPage(0);
    QString text;
    // Column 5 is number 5 - 2 = 3. The recorder's loss row names a channel, while row 7 names the
    // input with that number and stays empty where the recorder has no such input.
    EXPECT_EQ(m_centre.GetDeviceCellText(text, 5, 5), QStringLiteral("Recorder ch3"));
    EXPECT_EQ(m_centre.GetDeviceCellText(text, 7, 2), QStringLiteral("Recorder in0"));
    // A camera's cell gives the camera's title and not the name of its single channel, "Gate ch0".
    EXPECT_EQ(m_centre.GetDeviceCellText(text, 1, 2), QStringLiteral("Gate"));
    EXPECT_TRUE(m_centre.GetDeviceCellText(text, 5, 1).isEmpty());
    EXPECT_TRUE(m_centre.GetDeviceCellText(text, 7, 3).isEmpty());  // no input 1
    ShowPage(1);
    // Row 10 is H40's second Arm row (8 + 2) and column 3 the second zone in it, so the zone is 16
    // + 1 = 17. The ByPass row below gives the same name.
    EXPECT_EQ(m_centre.GetDeviceCellText(text, 10, 3), QStringLiteral("zone 17"));  // H40's second pair
    EXPECT_EQ(m_centre.GetDeviceCellText(text, 11, 3), QStringLiteral("zone 17"));
    EXPECT_TRUE(m_centre.GetDeviceCellText(text, 6, 3).isEmpty());  // H17 has no zone 17
    m_centre.m_DevInfoList.OnMouseMove(0, CPoint(-10, -10));  // over no cell
    EXPECT_TRUE(m_centre.m_DevInfoList.TipText().isEmpty());
}

TEST_F(DevicePanelTest, TheFilterFollowsTheLeftPage)
{
    ShowPage(0);
    m_centre.m_LeftSection = 1;  // armed sources only
    m_logic.armed.insert({"rec", 4, kTypeCover, 1});
    // The result is 1 for shown and -1 for hidden. Number -1 asks about the recorder itself, which
    // is shown as soon as one of its channels is armed.
    EXPECT_EQ(m_centre.IsEntryShown("rec", 4, kEntryChannel), 1);
    EXPECT_EQ(m_centre.IsEntryShown("rec", 5, kEntryChannel), -1);
    EXPECT_EQ(m_centre.IsEntryShown("rec", -1, kEntryDevice), 1);
    m_centre.m_LeftSection = 3;  // the plan list lists nothing
    EXPECT_EQ(m_centre.IsEntryShown("rec", 4, kEntryChannel), -1);
    // In this section the filter comes from the tasks and not from the armed set. Task 4 has show
    // set and contains zone 7 of H40, so the rebuilt host page holds that host alone, starting at
    // row 0.
    m_centre.m_LeftSection = 2;  // the task list: the shown tasks' channels
    AlarmTask task;
    task.show = 1;
    tagAlarmParam zone;
    std::strcpy(zone.devid, "h40");
    zone.chlindex = 7;
    zone.devtype = kEntryZone;
    task.channels.push_back(zone);
    m_centre.m_Tasks = {{4, task}};
    m_centre.m_DevKindPage = 1;
    m_centre.ReorderDeviceList();
    EXPECT_EQ(Owners(), (std::vector<std::string>{"h40@0"}));  // one zone of a shown task lists the host
}

TEST_F(DevicePanelTest, SaveToConfigProposesTheFreeNumberAndName)
{
    AlarmTaskMap tasks;
    for (int id : {1, 2}) {
        AlarmTask t;
        t.id = id;
        t.SetName(QStringLiteral("Subzone%1").arg(id));
        tasks[id] = t;
    }
    // The engine and the centre's own copy get the same two tasks, so both agree that Subzone1 and
    // Subzone2 are taken. The proposal is then Subzone3, with its id still 0.
    PeekAppContext()->AlarmEngine()->SetAlarmTasks(tasks);
    m_centre.m_Tasks = tasks;
    m_centre.OnSaveToConfig();
    EXPECT_EQ(m_centre.m_LastConfigTask.id, 0);
    EXPECT_EQ(m_centre.m_LastConfigTask.Name(), QStringLiteral("Subzone3"));
    ASSERT_TRUE(m_centre.m_pSaveToConfigDlg);
    EXPECT_EQ(m_centre.m_pSaveToConfigDlg->m_task.Name(), QStringLiteral("Subzone3"));
}

TEST_F(DevicePanelTest, TheCdsButtonWaitsForTheSession)
{
    // Without a session the command must not even create the dialog. Once the flag is set, the
    // first command creates it and the next one keeps the same object instead of making a second.
    m_centre.SendMessage(WM_COMMAND, ID_ALARM_SEND_CDS, 0);
    EXPECT_FALSE(m_centre.m_pSendCdsDlg);
    g_bSessionReady = 1;
    m_centre.SendMessage(WM_COMMAND, ID_ALARM_SEND_CDS, 0);
    ASSERT_TRUE(m_centre.m_pSendCdsDlg);
    CSendCDSDlg* picker = m_centre.m_pSendCdsDlg.get();
    EXPECT_TRUE(picker->GetSafeHwnd());
    m_centre.SendMessage(WM_COMMAND, ID_ALARM_SEND_CDS, 0);
    EXPECT_EQ(m_centre.m_pSendCdsDlg.get(), picker);
}

}  // namespace


namespace {

TEST_F(DevicePanelTest, TheHoverSwitchSitsOnTypeCellsWhereTheArmingActs)
{
    // The app object lives on the test's stack, and the switch reads its settings: admin mode is
    // on from the start, while m_nDefend is changed later to show that the switch depends on it.
    COrvaZevirEvaradaApp app;
    app.m_bAdminMode = 1;
    ShowPage(0);
    m_centre.ShowWindow(SW_SHOW);
    CAlarmDevInfoListCtrl& grid = m_centre.m_DevInfoList;
    CxSkinButton& sw = m_centre.m_Btn[CAlarmDlg::kSwitchRow];
    ASSERT_TRUE(sw.GetSafeHwnd());
    // Moves the cursor to the middle of a cell, passes the centre the matching mouse message and
    // tells whether the switch is visible afterwards. MSG carries its point in screen coordinates,
    // hence the conversion from the grid's client area.
    auto hover = [&](int row, int column) {
        CRect cell;
        grid.GetSubItemRect(row, column, LVIR_LABEL, cell);
        PointAt(grid, cell.CenterPoint());
        CPoint point = cell.CenterPoint();
        grid.ClientToScreen(&point);
        // What the program's input filter hands the centre for a move over the grid.
        MSG msg {};
        msg.hwnd = grid.GetSafeHwnd();
        msg.message = WM_MOUSEMOVE;
        msg.pt = point;
        m_centre.OnSwitchMouse(&msg);
        return sw.IsWindowVisible() != FALSE;
    };
    EXPECT_FALSE(hover(5, 1)) << "no switch while \"Defend\" is 0";
    app.m_nDefend = 1;
    EXPECT_TRUE(hover(5, 1));
    EXPECT_EQ(sw.GetButtonText(), QStringLiteral("Video Lose"));
    CRect at;
    // The button's rectangle comes in screen coordinates and the cell's in the grid's, so one is
    // converted before their tops are compared.
    sw.GetWindowRect(&at);
    grid.ScreenToClient(&at);
    CRect cell;
    grid.GetSubItemRect(5, 1, LVIR_LABEL, cell);
    EXPECT_EQ(at.top, cell.top);
    EXPECT_TRUE(hover(3, 1)) << "the camera's alarm input";
    EXPECT_EQ(sw.GetButtonText(), QStringLiteral("OuterAlarm"));
    // Row 11 is the external row of the Yard camera (8 + 3), which has no input to arm. Row 9 is
    // its video loss row and does get the switch.
    EXPECT_FALSE(hover(11, 1)) << "a camera without an alarm input";
    EXPECT_TRUE(hover(9, 1));
    EXPECT_FALSE(hover(9, 2)) << "only the Type column";
    // The wheel hides the switch at once; its timer puts it back with the text of the row now
    // under the cursor, at the cell where it stood.
    EXPECT_TRUE(hover(4, 1));
    MSG wheel {};
    wheel.hwnd = grid.GetSafeHwnd();
    wheel.message = WM_MOUSEWHEEL;
    m_centre.OnSwitchMouse(&wheel);
    EXPECT_FALSE(sw.IsWindowVisible());
    EXPECT_NE(m_centre.m_nWheelTimer, 0u);
    CRect second;
    grid.GetSubItemRect(5, 1, LVIR_LABEL, second);
    // The cursor moves without a mouse message to the centre, as when the rows scroll under a
    // resting cursor. The timer handler is then called directly, so the test does not wait for the
    // real timer.
    PointAt(grid, second.CenterPoint());
    m_centre.OnWheelTimer();
    EXPECT_TRUE(sw.IsWindowVisible());
    EXPECT_EQ(sw.GetButtonText(), QStringLiteral("Video Lose"));
    CRect first;
    grid.GetSubItemRect(4, 1, LVIR_LABEL, first);
    CRect placed;
    sw.GetWindowRect(&placed);
    grid.ScreenToClient(&placed);
    EXPECT_EQ(placed.top, first.top) << "where the wheel found it, not under the cursor's new row";
    ShowPage(1);
    EXPECT_TRUE(hover(4, 1));
    EXPECT_EQ(sw.GetButtonText(), QStringLiteral("Arm"));
    EXPECT_FALSE(hover(5, 1)) << "a ByPass row";
}

}  // namespace

namespace {

TEST_F(DevicePanelTest, TelvOnlineMarksTheServerOrOneChannel)
{
    ShowPage(2);
    EXPECT_EQ(Owners(), (std::vector<std::string>{"t1@0"}));
    // Telv servers have records but no grid rows; the page shows them as buttons.
    EXPECT_EQ(m_centre.m_DevInfoList.GetItemCount(), 0);
    auto give = [&](int kind, int number) {
        for (tagDeviceInfoList& r : m_centre.m_DevInfos)
            if (r.kind == kind && r.number == number) {
                // The Telv page shows its buttons: use the panel's own where it made one.
                CAlarmShowBtn*& button = r.alarmSlots.begin()->second.button;
                if (!button)
                    button = new CAlarmShowBtn;
                return button;
            }
        return static_cast<CAlarmShowBtn*>(nullptr);
    };
    CAlarmShowBtn* server = give(kEntryTelv, 0);
    CAlarmShowBtn* lane0 = give(kEntryTelvChannel, 0);
    CAlarmShowBtn* lane1 = give(kEntryTelvChannel, 1);
    ASSERT_TRUE(server && lane0 && lane1);
    m_logic.states["t1#-1"] = 0;
    // Number -1 updates the server alone: its lanes keep their marks. A lane number in turn
    // updates just that lane.
    m_centre.UpdateTelvOnline("t1", -1);
    EXPECT_EQ(server->m_offline, 1);
    EXPECT_EQ(lane0->m_offline, 0);
    m_logic.states["t1#1"] = 0;
    m_centre.UpdateTelvOnline("t1", 1);
    EXPECT_EQ(lane1->m_offline, 1);
    EXPECT_EQ(lane0->m_offline, 0);
    // The whole map is replaced so that each of the three marks has to change: the server and lane
    // 1 come back online and lane 0 goes offline.
    m_logic.states = {{"t1#-1", 1}, {"t1#0", 0}, {"t1#1", 1}};
    m_centre.UpdateAllTelvOnline();
    EXPECT_EQ(server->m_offline, 0);
    EXPECT_EQ(lane0->m_offline, 1);
    EXPECT_EQ(lane1->m_offline, 0);
}

TEST_F(DevicePanelTest, DeviceButtonsCountSourcesAlarmsAndArmedOnes)
{
    ShowPage(0);
    for (tagDeviceInfoList& r : m_centre.m_DevInfos)
        if (r.kind == kEntryDevice && r.HasId("rec")) {
            // The recorder's header gets its button and kind by hand before the refresh, as the
            // summary counts are written to that button.
            r.alarmSlots.at(kSlotDevice).button = new CAlarmShowBtn;
            r.alarmSlots.at(kSlotDevice).button->m_kind = kShowBtnDevice;
        }
    m_logic.armed.insert({"rec", 0, kTypeMotion, 1});
    m_logic.armed.insert({"rec", 2, kTypeExternal, 1});
    m_logic.active.insert({"rec", 0, kTypeMotion});
    m_centre.RefreshDeviceSummaries();
    const CAlarmShowBtn* button = Find("rec", kEntryDevice)->alarmSlots.at(kSlotDevice).button;
    EXPECT_EQ(button->m_channels, 20);  // 17 channels and 3 inputs
    // The armed count takes in channels and inputs together: motion on channel 0 and the external
    // alarm of input 2.
    EXPECT_EQ(button->m_armed, 2);
    EXPECT_EQ(button->m_alarms, 1);
}

TEST_F(DevicePanelTest, BlinkingIconsTakeTheRowOfTheirDevice)
{
    tagAlarmBmp bmp;
    std::strcpy(bmp.deviceId, "ipc2");
    bmp.baseRow = -1;
    m_centre.m_state.m_AlarmBmps.push_back(bmp);
    ShowPage(0);
    // The row is found through the device id: Yard is third in the tree order, so 2 * 4 = 8, and
    // fourth by name, so 12.
    EXPECT_EQ(m_centre.m_state.m_AlarmBmps[0].baseRow, 8);
    m_centre.OnOrderByName();  // Alpha, Gate, Recorder, Yard
    EXPECT_EQ(m_centre.m_state.m_AlarmBmps[0].baseRow, 12);
    // Set back to -1 by hand so that the check after switching to the Telv page would notice a new
    // row being written.
    m_centre.m_state.m_AlarmBmps[0].baseRow = -1;
    ShowPage(2);  // the Telv page leaves them
    EXPECT_EQ(m_centre.m_state.m_AlarmBmps[0].baseRow, -1);
}

TEST_F(DevicePanelTest, RightClickKeepsTheSelectionForTheMenuCommands)
{
    ShowPage(1);
    m_centre.ShowWindow(SW_SHOW);
    CAlarmDevInfoListCtrl& grid = m_centre.m_DevInfoList;
    // The click is a cursor position followed by the handler, and the result is a copy of the
    // selection that the menu commands use later. The copy lets the test compare two clicks.
    auto click = [&](int row, int column) {
        CRect cell;
        grid.GetSubItemRect(row, column, LVIR_LABEL, cell);
        PointAt(grid, cell.CenterPoint());
        m_centre.OnDevInfoListRClick();
        return m_centre.m_DevSel;
    };
    // Row 7 is three rows below H17's base row 4, so it is the ByPass row of the second pair, and
    // column 2 is that pair's first zone, 16. The ByPass cell carries no alarm type, while the Arm
    // cell above it carries the external one.
    DevPanelSelection s = click(7, 2);  // zone 16's ByPass cell
    EXPECT_EQ(s.hit, kHitBypass);
    EXPECT_STREQ(s.id, "h17");
    EXPECT_EQ(s.number, 16);
    EXPECT_EQ(s.alarmType, 0);
    s = click(6, 2);
    EXPECT_EQ(s.hit, kHitZoneCell);
    EXPECT_EQ(s.alarmType, kTypeExternal);
    EXPECT_EQ(s.row, 6);
    EXPECT_EQ(s.column, 2);
}

}  // namespace

namespace {

TEST_F(DevicePanelTest, HostOnlineSetsTheHostIconAndDeviceStatesLeaveHostsAlone)
{
    ShowPage(1);
    m_logic.states["h17"] = 0;
    // H17 is already offline in the logic, yet its icon must stay online here. UpdateHostOnline is
    // the call that changes it, and for this one host.
    m_centre.UpdateAllDevicesOnline();  // kind 0 resets the running state: no host changes
    EXPECT_EQ(Icon(4, 0), kIconDeviceOnline);
    m_centre.UpdateHostOnline("h17");
    EXPECT_EQ(Icon(4, 0), kIconDeviceOffline);
    EXPECT_EQ(Icon(8, 0), kIconDeviceOnline);
    m_logic.states["h17"] = 1;
    m_logic.states["h40"] = 0;
    // The two hosts swap states first, so the update has to work in both directions in a single
    // pass.
    m_centre.UpdateAllHostsOnline();
    EXPECT_EQ(Icon(4, 0), kIconDeviceOnline);
    EXPECT_EQ(Icon(8, 0), kIconDeviceOffline);
}

}  // namespace

namespace {

TEST_F(DevicePanelTest, ATreeClickOnAHostScrollsItsGroupToTheTop)
{
    m_centre.OnDevKindTab(1);  // the tree lists the alarm hosts
    m_centre.ShowWindow(SW_SHOW);
    m_centre.m_DevTree.ShowWindow(SW_SHOW);
    CAlarmDevInfoListCtrl& grid = m_centre.m_DevInfoList;
    // The grid is made too low for its 20 rows, because a list that fits completely has nothing to
    // scroll and its top row would stay 0.
    grid.MoveWindow(290, 91, 700, 120, TRUE);
    CMyTreeCtrl& tree = m_centre.m_DevTree;
    CFLAlarmHost* h40 = Store().FindAlarmHostById("h40");
    HTREEITEM item = nullptr;
    // A std::function is used because the lambda has to call itself. It expands each item it
    // passes on the way down, and both loops stop once the host is found.
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM at) {
        for (HTREEITEM i = at; i && !item; i = tree.GetNextSiblingItem(i)) {
            // The tree stores the organisation's node pointer as item data, so the item is
            // recognised by its object and not by its text.
            if (reinterpret_cast<CFLXmlNode*>(tree.GetItemData(i)) == h40)
                item = i;
            tree.Expand(i, TVE_EXPAND);
            walk(tree.GetChildItem(i));
        }
    };
    walk(tree.GetRootItem());
    ASSERT_NE(item, nullptr);
    tree.EnsureVisible(item);
    CRect rc;
    // TRUE limits the rectangle to the item's text, so the point lies on the label and not on the
    // empty part of the row.
    tree.GetItemRect(item, &rc, TRUE);
    PointAt(tree, rc.CenterPoint());
    m_centre.OnDevTreeClick();
    EXPECT_EQ(tree.GetSelectedItem(), item);
    // H40 starts at row 8, after H00 and H16 with two rows each and H17 with four.
    EXPECT_EQ(grid.GetTopIndex(), 8);
}

}  // namespace
