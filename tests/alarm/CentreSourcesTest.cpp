// The alarm centre's device panel and its sources over a scripted organisation. A double click
// on an alarm of the list locates its source: the device, the alarm input, the channel, the
// network camera, the alarm host or the zone is selected in the device tree and the owner's
// group scrolls to the top of the device list; nothing happens on the task and plan pages or
// when the device page shows the other kind of source. The task and plan pages list the
// sources of the shown tasks and of the running plans' tasks, and follow their changes.

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "model/OrganizationStore.h"
#include "core/MsgWnd.h"
#include "skin/SkinMessages.h"
#include "tests/alarm/EngineFixture.h"
#include "tests/model/FakeLogic.h"
#include "tests/support/ClientFixture.h"
#include "tests/tree/TreeTestData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace {

// Answers the armed queries from a set of (id, number, type, category).
class ArmedLogic : public FakeLogic {
public:
    std::set<std::tuple<std::string, int, int, int>> armed;
    int QueryAlarmState(const char* id, int number, int type, BYTE* out, int category) override
    {
        *out = armed.count({id ? id : "", number, type, category}) ? 1 : 0;
        return 0;
    }
};

CFLDevice* Device(const char* id, const char* type, int channels, int inputs)
{
    auto* d = new CFLDevice;
    FLSetText(d->m_szId, id);
    FLSetText(d->m_szType, type);
    FLSetText(d->m_szTitle, id);
    for (int n = 0; n < channels; ++n) {
        auto* c = new CFLChannel;
        c->m_nNumber = n;
        c->m_nId = std::stoi(std::string(id).substr(1)) * 100 + n;
        FLSetText(c->m_szName, ("ch" + std::to_string(n)).c_str());
        d->AddChannel(n, c);
    }
    for (int n = 0; n < inputs; ++n) {
        auto* a = new CFLAlarm;
        a->m_nNumber = n;
        FLSetText(a->m_szName, ("in" + std::to_string(n)).c_str());
        d->AddAlarm(n, a);
    }
    GrantAll(d->m_rights);
    return d;
}

CFLAlarmHost* Host(const char* id, int zones)
{
    auto* h = new CFLAlarmHost;
    FLSetText(h->m_szId, id);
    FLSetText(h->m_szTitle, id);
    h->m_rights.m_nValues[0] = 1;
    for (int n = 0; n < zones; ++n) {
        auto* z = new CFLHostChannel;
        z->m_nNumber = n;
        z->m_nId = 5000 + n;
        FLSetText(z->m_szName, ("zone " + std::to_string(n)).c_str());
        h->AddZone(n, z);
    }
    return h;
}

class CentreSourcesTest : public testsupport::ClientTest {
protected:
    CentreSourcesTest()
        : ClientTest({.clock = true, .language = "English", .skin = true, .logic = &m_logic, .context = true})
    {
    }
    void SetUp() override
    {
        ClientTest::SetUp();
        m_logic.fill = [](CFLOrganization* org) {
            auto* site = new CFLDepartment;
            site->m_nId = 1;
            FLSetText(site->m_szTitle, "Site");
            site->AddDevice(0, Device("r1", "DVR", 4, 2));
            site->AddDevice(0, Device("i2", "IPC", 1, 0));
            site->AddDevice(0, Device("i3", "IPC", 1, 0));
            site->AddDevice(0, Device("i4", "IPC", 1, 0));
            site->AddAlarmHost(0, Host("h1", 4));
            site->AddAlarmHost(0, Host("h2", 20));
            site->AddAlarmHost(0, Host("h3", 4));
            org->AddDepartment(0, site);
        };
        for (const char* id : {"r1", "i2", "i3", "i4", "h1", "h2", "h3"})
            m_logic.states[id] = 1;
        Store().Reload();
        ASSERT_TRUE(m_centre.CreateCentre(nullptr));
        m_centre.ShowAlarmCentre();
        m_centre.m_DevTree.ShowWindow(SW_SHOW);
        // The tests' alarms come faster than a storm's: each row joins the list at once.
        m_centre.m_AlarmList.SetBatchMsForTest(0);
    }
    void TearDown() override
    {
        g_bOrganizationLoaded = 0;
        m_centre.DestroyWindow();
        ClientTest::TearDown();
    }
    COrganizationStore& Store() { return *PeekAppContext()->OrganizationStore(); }
    // The device page of that kind, its tree and its grid refilled; the grid shows three rows.
    void ShowKind(int kindPage)
    {
        m_centre.m_LeftSection = 0;
        m_centre.m_DevKindPage = kindPage;
        m_centre.SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
        m_centre.ReorderDeviceList();
        m_centre.ShowPanels();
        CAlarmDevInfoListCtrl& grid = m_centre.m_DevInfoList;
        CRect row;
        ASSERT_TRUE(grid.GetItemRect(0, &row, LVIR_BOUNDS));
        grid.ShowWindow(SW_SHOW);
        grid.MoveWindow(290, 91, 700, 3 * row.Height() + 30, TRUE);
        grid.EnsureVisible(grid.GetItemCount() - 1, FALSE);  // away from the top
    }
    void Raise(const char* id, int type, int channel, int deviceClass)
    {
        const LogicNotify n = alarmtest::AlarmNotice(id, type, channel, deviceClass);
        m_centre.OnAlarm(&n, QString());
    }
    void DoubleClickRow(int item)
    {
        NMITEMACTIVATE click {};
        click.hdr.hwndFrom = m_centre.m_AlarmList.GetSafeHwnd();
        click.hdr.idFrom = IDC_ALARM_LIST;
        click.hdr.code = NM_DBLCLK;
        click.iItem = item;
        m_centre.SendMessage(WM_NOTIFY, IDC_ALARM_LIST, reinterpret_cast<LPARAM>(&click));
    }
    // One alarm at the top of the list, double-clicked.
    void DoubleClickAlarm(const char* id, int type, int channel, int deviceClass)
    {
        Raise(id, type, channel, deviceClass);
        ASSERT_GE(m_centre.m_AlarmList.GetItemCount(), 1);
        ASSERT_EQ(int(m_centre.m_AlarmList.GetItemData(0)), m_centre.m_state.m_Alarms.rbegin()->first);
        DoubleClickRow(0);
    }
    bool Lists(const char* id, int kind, int number)
    {
        for (const tagDeviceInfoList& r : m_centre.m_DevInfos)
            if (r.HasId(id) && r.kind == kind && r.number == number)
                return true;
        return false;
    }
    int BaseRowOf(const char* id)
    {
        for (const tagDeviceInfoList& r : m_centre.m_DevInfos)
            if (r.HasId(id))
                return r.baseRow;
        return -1;
    }

    ArmedLogic m_logic;
    CAlarmDlg m_centre;
};

TEST_F(CentreSourcesTest, TheDoubleClickSelectsTheSourceNodeAndScrollsItsGroupToTheTop)
{
    CMyTreeCtrl& tree = m_centre.m_DevTree;
    auto device = [this](const char* id) { return Store().FindDeviceById(id); };
    auto host = [this](const char* id) { return Store().FindAlarmHostById(id); };
    const struct {
        const char* what;
        int leftSection, kindPage;
        const char* id;
        int type, channel, deviceClass;
        std::function<HTREEITEM()> node;  // null: nothing is located
    } cases[] = {
        {"recorder channel", 0, 0, "r1", 3, 2, 1, [&] { return tree.FindItemById(device("r1"), 2, FL_NODE_CHANNEL); }},
        {"alarm input", 1, 0, "r1", 2, 1, 1, [&] { return tree.FindItemById(device("r1"), 1, FL_NODE_ALARM); }},
        {"disconnection", 0, 0, "r1", 7, 0, 1, [&] { return tree.FindItemByName(FL_NODE_DEVICE, "r1"); }},
        {"network camera", 0, 0, "i3", 1, 0, 1, [&] { return tree.FindItemByName(FL_NODE_DEVICE, "i3"); }},
        {"zone", 0, 1, "h2", 2, 17, 2, [&] { return tree.FindItemInMap3(host("h2"), 17); }},
        {"host disconnection", 1, 1, "h2", 7, 0, 2, [&] { return tree.FindItemByName(FL_NODE_ALARMHOST, "h2"); }},
        {"task page", 2, 0, "r1", 3, 2, 1, nullptr},
        {"plan page", 3, 1, "h2", 2, 17, 2, nullptr},
        {"a host on the devices page", 0, 0, "h2", 2, 17, 2, nullptr},
        {"a device on the hosts page", 0, 1, "r1", 3, 2, 1, nullptr},
        {"a channel the store lacks", 0, 0, "r1", 3, 9, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowKind(c.kindPage);
        m_centre.m_LeftSection = c.leftSection;
        tree.SelectItem(nullptr);
        const int topBefore = m_centre.m_DevInfoList.GetTopIndex();
        DoubleClickAlarm(c.id, c.type, c.channel, c.deviceClass);
        if (!c.node) {
            EXPECT_EQ(tree.GetSelectedItem(), nullptr);
            EXPECT_EQ(m_centre.m_DevInfoList.GetTopIndex(), topBefore);
            continue;
        }
        const HTREEITEM expected = c.node();
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(tree.GetSelectedItem(), expected);
        EXPECT_EQ(m_centre.m_DevInfoList.GetTopIndex(), BaseRowOf(c.id));
    }
}

// In a storm the rows of the newest alarms may still wait to join the list: a double click
// locates the alarm of the row the operator saw.
TEST_F(CentreSourcesTest, ADoubleClickWhileRowsWaitLocatesTheShownRowsAlarm)
{
    ShowKind(0);
    m_centre.m_AlarmList.SetBatchMsForTest(60 * 60 * 1000);
    for (int i = 0; i < 2 * CAlarmInfoListCtrl::kBurstSyncs && !m_centre.m_AlarmList.SyncPending(); ++i)
        Raise("i2", 1, 0, 1);
    ASSERT_TRUE(m_centre.m_AlarmList.SyncPending());
    Raise("r1", 3, 2, 1);  // the newest, not listed yet
    const int shown = int(m_centre.m_AlarmList.GetItemData(0));
    ASSERT_STREQ(m_centre.m_state.m_Alarms.at(shown).deviceId, "i2");
    DoubleClickRow(0);
    EXPECT_FALSE(m_centre.m_AlarmList.SyncPending());
    EXPECT_EQ(m_centre.m_DevTree.GetSelectedItem(), m_centre.m_DevTree.FindItemByName(FL_NODE_DEVICE, "i2"));
}

TEST_F(CentreSourcesTest, TheTaskAndPlanPagesListTheirTasksSourcesAndFollowAShowTick)
{
    CAlarmEngine* engine = GetAppContext()->AlarmEngine();
    AlarmTask gate = alarmtest::Task(1, QStringLiteral("Gate"), 1, {alarmtest::Channel(1, "r1", 2, 3, 0x1)});
    AlarmTask dock = alarmtest::Task(2, QStringLiteral("Dock"), 0, {alarmtest::Channel(2, "r1", 3, 3, 0x1)});
    engine->SetAlarmTasks({{1, gate}, {2, dock}});
    AlarmPlan evenings;
    evenings.id = 1;
    evenings.used = 1;
    evenings.rows = {dock};
    engine->SetAlarmPlans({{1, evenings}});

    // The plan page: the running plan's task joins the armed set and the panel lists its source.
    m_centre.SendMessage(WM_COMMAND, 1202, 0);
    ASSERT_EQ(m_centre.m_LeftSection, 3);
    EXPECT_EQ(m_centre.m_ArmedTasks.count(2), 1u);
    EXPECT_TRUE(Lists("r1", kEntryChannel, 3));
    EXPECT_FALSE(Lists("r1", kEntryChannel, 2)) << "the running task without a plan is not the plan page's";

    // The task page: no task is shown yet, so no source is listed.
    m_centre.SendMessage(WM_COMMAND, 1201, 0);
    ASSERT_EQ(m_centre.m_LeftSection, 2);
    EXPECT_FALSE(Lists("r1", kEntryChannel, 2));
    // "Show" of the first task: command 6, answered by 1549, rebuilds the panel.
    g_bOrganizationLoaded = 1;
    engine->SetEvent();
    m_centre.SendMessage(WM_LISTCELL_CHECK, MAKEWPARAM(0, 1), 1);
    EXPECT_TRUE(testsupport::PumpUntil([this] { return Lists("r1", kEntryChannel, 2); }));
}

TEST_F(CentreSourcesTest, TheShowSwitchSectionFillsTheTreeWithSourcesInAlarmOnly)
{
    m_logic.armed.insert({"i2", 0, 1, 1});  // video loss on i2's channel
    m_centre.m_DevKindPage = 0;
    const std::pair<int, bool> sections[] = {{0, true}, {1, false}, {2, true}, {3, true}};
    for (auto [section, listsAll] : sections) {
        m_centre.m_LeftSection = section;
        m_centre.SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
        EXPECT_NE(m_centre.m_DevTree.FindItemByName(FL_NODE_DEVICE, "i2"), nullptr) << section;
        EXPECT_EQ(m_centre.m_DevTree.FindItemByName(FL_NODE_DEVICE, "i3") != nullptr, listsAll) << section;
    }
}

TEST_F(CentreSourcesTest, AnUnarmedSourceInTheListIsFoundByItsOwnQuery)
{
    ShowKind(0);
    EXPECT_TRUE(m_centre.AnyListedSourceUnarmed());
    // Every source of the devices page armed: the recorder's channels for one video type, its
    // inputs for the external alarm, each camera as its channel 0.
    for (int channel = 0; channel < 4; ++channel)
        m_logic.armed.insert({"r1", channel, 4, 1});
    for (int input = 0; input < 2; ++input)
        m_logic.armed.insert({"r1", input, 2, 1});
    for (const char* camera : {"i2", "i3", "i4"})
        m_logic.armed.insert({camera, 0, 1, 1});
    EXPECT_FALSE(m_centre.AnyListedSourceUnarmed());
    m_logic.armed.erase({"r1", 1, 2, 1});
    EXPECT_TRUE(m_centre.AnyListedSourceUnarmed()) << "one input no longer armed";

    // Zones ask whether their host is armed as a whole.
    ShowKind(1);
    EXPECT_TRUE(m_centre.AnyListedSourceUnarmed());
    for (const char* host : {"h1", "h2", "h3"})
        m_logic.armed.insert({host, -1, 2, 2});
    EXPECT_FALSE(m_centre.AnyListedSourceUnarmed());
    m_logic.armed.clear();
    m_centre.m_LeftSection = 3;  // the plan page without a running plan lists nothing
    m_centre.ReorderDeviceList();
    ASSERT_TRUE(m_centre.m_DevInfos.empty());
    EXPECT_FALSE(m_centre.AnyListedSourceUnarmed()) << "nothing listed, nothing asked";
}

TEST(CentreLocateRule, OnlyTheDevicePagesLocateAndEachKindPageItsOwnSources)
{
    EXPECT_EQ(AlarmLocateNodeOf(1, 0, kAlarmClassDevice, 4, false), AlarmLocateNode::Channel);
    EXPECT_EQ(AlarmLocateNodeOf(1, 0, kAlarmClassDevice, 2, true), AlarmLocateNode::Input)
        << "an external alarm goes to the input even on an \"IPC\"";
    EXPECT_EQ(AlarmLocateNodeOf(0, 2, kAlarmClassTelv, 205, false), AlarmLocateNode::None);
    EXPECT_EQ(AlarmLocateNodeOf(0, 1, kAlarmClassHost, 3, false), AlarmLocateNode::None);
    EXPECT_EQ(AlarmLocateNodeOf(4, 0, kAlarmClassDevice, 3, false), AlarmLocateNode::None);
}

}  // namespace

TEST_F(CentreSourcesTest, TheTreeShowsADevicesTipAndNoneForOtherNodes)
{
    CMyTreeCtrl& tree = m_centre.m_DevTree;
    EXPECT_TRUE(tree.GetStyle() & TVS_INFOTIP);
    auto tipOf = [&](HTREEITEM item, int room) {
        NMTVGETINFOTIP tip{};
        tip.hdr.hwndFrom = tree.GetSafeHwnd();
        tip.hdr.idFrom = IDC_ALARM_DEV_TREE;
        tip.hdr.code = TVN_GETINFOTIP;
        tip.hItem = item;
        tip.cchTextMax = room;
        EXPECT_EQ(m_centre.SendMessage(WM_NOTIFY, IDC_ALARM_DEV_TREE, LPARAM(&tip.hdr)), 0);
        return tip.pszText;
    };
    const HTREEITEM device = tree.FindItemByName(FL_NODE_DEVICE, "r1");
    ASSERT_NE(device, nullptr);
    const QString full = tipOf(device, 1024);
    EXPECT_EQ(full, tree.BuildDeviceTip(device));
    EXPECT_TRUE(full.contains(QStringLiteral("Title:r1"))) << full.toStdString();
    EXPECT_EQ(tipOf(device, 6), full.left(5)) << "cut to the buffer, its end kept for the zero";
    EXPECT_TRUE(tipOf(tree.FindItemById(Store().FindDeviceById("r1"), 2, FL_NODE_CHANNEL), 1024).isEmpty());
}
