/*
 * Checks how CMyTreeCtrl finds its items, builds device tips and refreshes icons, titles and
 * expansion from an organization store. A fake logic layer fills the store, and the fixture then
 * adds tree items and index entries by hand instead of running the real tree fill. Lookups go from
 * a store node or key through these maps to an item. The refresh also reads the online states of
 * the fake logic, so a test sets those before it calls AddDeviceSubtree or AddDeviceSubtree2.
 */
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "skin/DeviceTreeFillProfile.h"
#include "skin/MyTreeCtrl.h"
#include "tests/model/FakeLogic.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class CTreeHost : public CWnd {
public:
    BOOL Open() { return CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0); }
};

// The right at index 1 is granted here because the refresh collapses a device that lacks it, which
// would hide the effect of the online state.
CFLDevice* Device(const char* id, const char* type, const char* title, const char* vendor)
{
    auto* d = new CFLDevice;
    FLSetText(d->m_szId, id);
    FLSetText(d->m_szType, type);
    FLSetText(d->m_szTitle, title);
    FLSetText(d->m_szManufacturer, vendor);
    FLSetText(d->m_szIp, "10.0.0.5");
    FLSetText(d->m_szModel, "M1");
    FLSetText(d->m_szDescription, "door");
    d->m_rights.m_nValues[1] = 1;
    return d;
}

class TreeCtrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs during store.Reload, so it has to be set before that call. The device pointers of
        // the fixture are fetched from the store afterwards.
        logic.fill = [](CFLOrganization* org) {
            auto* top = new CFLDepartment;
            top->m_nId = 1;
            CFLDevice* cam = Device("1001", "IPC", "Gate", "hik");
            auto* channel = new CFLChannel;
            // Number and id differ on purpose. The channel map is keyed by id, so FindItemById has
            // to get from number 0 to the channel in the store and from there to key 57.
            channel->m_nNumber = 0;
            channel->m_nId = 57;
            cam->AddChannel(0, channel);
            auto* alarm = new CFLAlarm;
            alarm->m_nNumber = 1;
            cam->AddAlarm(1, alarm);
            top->AddDevice(0, cam);
            top->AddDevice(1, Device("2002", "DVR", "Yard", "acme"));
            auto* host = new CFLAlarmHost;
            FLSetText(host->m_szId, "h1");
            auto* zone = new CFLHostChannel;
            // Here the key uses the number and not the id: the zone is found under h1|3, and 300
            // appears in no map.
            zone->m_nNumber = 3;
            zone->m_nId = 300;
            host->AddZone(3, zone);
            top->AddAlarmHost(0, host);
            auto* server = new CFLServer;
            FLSetText(server->m_szName, "5");
            FLSetText(server->m_szTitle, "Center");
            server->m_rights.m_nValues[1] = 1;
            top->AddServer(0, server);
            org->AddDepartment(0, top);
        };
        store.SetLogicMdl(&logic);
        ASSERT_GE(store.Reload(), 0);
        ASSERT_TRUE(host.Open());
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 300), &host, 30));
        tree.SetStore(&store);
        // As the tree fill writes them.
        cam = store.FindDeviceById("1001");
        dvr = store.FindDeviceById("2002");
        camItem = tree.InsertItem("Gate");
        tree.SetItemData(camItem, reinterpret_cast<DWORD_PTR>(cam));
        channelItem = tree.InsertItem("ch", camItem);
        alarmItem = tree.InsertItem("alarm 1", camItem);
        dvrItem = tree.InsertItem("old title");
        tree.SetItemData(dvrItem, reinterpret_cast<DWORD_PTR>(dvr));
        // The children give the device and server items something to expand, so that a later
        // collapse can be seen.
        tree.InsertItem("ch", dvrItem);
        serverItem = tree.InsertItem("srv");
        tree.InsertItem("x", serverItem);
        zoneItem = tree.InsertItem("zone");
        tree.Map(CMyTreeCtrl::MapDevice)["1001"] = camItem;
        tree.Map(CMyTreeCtrl::MapDevice)["2002"] = dvrItem;
        tree.Map(CMyTreeCtrl::MapChannel)["57"] = channelItem;
        tree.Map(CMyTreeCtrl::MapAlarm)["1001|1"] = alarmItem;
        tree.Map(CMyTreeCtrl::MapServer)["5"] = serverItem;
        tree.Map(CMyTreeCtrl::MapHostZone)["h1|3"] = zoneItem;
        for (HTREEITEM i : {camItem, dvrItem, serverItem})
            tree.Expand(i, TVE_EXPAND);
    }
    // The fill profile is global and would otherwise keep a pointer to a tree that is destroyed
    // with the fixture.
    void TearDown() override { GetDeviceTreeFillProfile().targetTree = nullptr; }
    bool Expanded(HTREEITEM item) const { return tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED; }
    int Image(HTREEITEM item) const
    {
        // -2 marks a value that GetItemImage did not write; -1 would not do, since
        // GetTreeIconIndex returns it for rows without an icon.
        int image = -2, selected = -2;
        tree.GetItemImage(item, image, selected);
        return image;
    }

    // Members are destroyed in reverse order, so the tree goes before its host window and the
    // store, and the store before the logic it points to.
    FakeLogic logic;
    COrganizationStore store;
    CTreeHost host;
    CMyTreeCtrl tree;
    CFLDevice* cam = nullptr;
    CFLDevice* dvr = nullptr;
    HTREEITEM camItem, channelItem, alarmItem, dvrItem, serverItem, zoneItem;
};

}  // namespace

TEST_F(TreeCtrl, LookupsByKindAndNumber)
{
    EXPECT_EQ(tree.FindItemByName(FL_NODE_DEVICE, "1001"), camItem);
    EXPECT_EQ(tree.FindItemByName(FL_NODE_CHANNEL, "57"), nullptr);  // no index by name for channels
    EXPECT_EQ(tree.FindItemByName(FL_NODE_SERVER, "5"), serverItem);
    EXPECT_EQ(tree.FindItemByName(FL_NODE_DEVICE, "nope"), nullptr);
    EXPECT_EQ(tree.FindItemById(cam, 0, FL_NODE_CHANNEL), channelItem);
    EXPECT_EQ(tree.FindItemById(cam, 1, FL_NODE_ALARM), alarmItem);
    EXPECT_EQ(tree.FindItemById(cam, 7, FL_NODE_CHANNEL), nullptr);  // the store has no such channel
    CFLAlarmHost* alarmHost = store.FindAlarmHostById("h1");
    ASSERT_NE(alarmHost, nullptr);
    EXPECT_EQ(tree.FindItemInMap3(alarmHost, 3), zoneItem);
    EXPECT_EQ(tree.FindItemInMap3(alarmHost, 4), nullptr);
    EXPECT_EQ(tree.FindItemInMap1("57"), channelItem);
    EXPECT_EQ(tree.FindItemInMap2("2002"), dvrItem);
    // Empties the lookup maps only, so a known device is no longer found.
    tree.ResetItems();
    EXPECT_EQ(tree.FindItemInMap2("2002"), nullptr);
    EXPECT_NE(tree.GetCount(), 0u);  // the items stay
}

TEST_F(TreeCtrl, DeviceTooltips)
{
    EXPECT_EQ(tree.BuildDeviceTip(camItem), "IP:10.0.0.5\r\nTitle:Gate\r\nManuFac:hik\r\nDev Model:M1\r\nDev Desc:door\r\nDev Type:IPC");
    // The vendor acme gets no manufacturer text, but its line break stays, so both tips have six
    // lines. A channel item carries no device pointer and gives an empty tip.
    EXPECT_EQ(tree.BuildDeviceTip(dvrItem), "IP:10.0.0.5\r\nTitle:Yard\r\n\r\nDev Model:M1\r\nDev Desc:door\r\nDev Type:DVR");
    EXPECT_EQ(tree.BuildDeviceTip(channelItem), "");
}

TEST_F(TreeCtrl, RefreshSetsIconsTitlesAndCollapsesOffline)
{
    logic.states["1001"] = 0;  // offline
    logic.states["2002"] = 1;
    logic.states["5"] = 1;
    GetDeviceTreeFillProfile().targetTree = &tree;
    // The camera is offline and must collapse with icon 16, while the online recorder stays open
    // with icon 0; TreeIcons below expects the same two values. The recorder also trades its old
    // title for the one in the store.
    tree.AddDeviceSubtree(1, ORG_ANY_LEVEL);
    EXPECT_EQ(Image(camItem), 16);
    EXPECT_FALSE(Expanded(camItem));
    EXPECT_EQ(Image(dvrItem), 0);
    EXPECT_TRUE(Expanded(dvrItem));
    EXPECT_EQ(tree.GetItemText(dvrItem), "Yard");
    EXPECT_EQ(tree.GetItemText(camItem), "Gate");
    // Alarm and task editors: never collapsed for being offline.
    tree.Expand(camItem, TVE_EXPAND);
    tree.AddDeviceSubtree(2, ORG_ANY_LEVEL);
    EXPECT_EQ(Image(camItem), 14);
    EXPECT_TRUE(Expanded(camItem));
    // A device without its second right collapses anyway.
    dvr->m_rights.m_nValues[1] = 0;
    // The recorder is still online, so the missing right alone causes the collapse.
    tree.AddDeviceSubtree(2, ORG_ANY_LEVEL);
    EXPECT_FALSE(Expanded(dvrItem));
    // Servers are refreshed by this call, not by AddDeviceSubtree: the item changes from srv to
    // Center only now.
    tree.AddDeviceSubtree2();
    EXPECT_EQ(Image(serverItem), 17);
    EXPECT_EQ(tree.GetItemText(serverItem), "Center");
    EXPECT_TRUE(Expanded(serverItem));
    logic.states["5"] = 0;
    tree.AddDeviceSubtree2();
    EXPECT_FALSE(Expanded(serverItem));
}

TEST(TreeIcons, DeviceRows)
{
    struct Case {
        int kind, online, play, rec, image;
    };
    // For kind 1 the play and record values pick the icon while online, 15 or 22 here; the offline
    // row gives 16 although both are set. Kind 2 has icon 0 online and 1 offline. A state of 2 or
    // the kind 6 gives -1. A failure prints the four inputs as one run of digits, such as 1121 for
    // the second row.
    for (const Case& c : {Case{1, 1, 1, 0, 15}, Case{1, 1, 2, 1, 22}, Case{1, 0, 1, 1, 16}, Case{2, 1, 0, 0, 0},
                          Case{2, 0, 0, 0, 1}, Case{2, 2, 0, 0, -1}, Case{6, 1, 0, 0, -1}})
        EXPECT_EQ(GetTreeIconIndex(c.kind, c.online, c.play, c.rec), c.image) << c.kind << c.online << c.play << c.rec;
}
