/*
 * Drives the device tree code through its whole cycle: an organisation is loaded into a store, a
 * fill profile picks the nodes, and the resulting tree is read back as an outline, as icons or
 * through its item maps. The profile, the module pointer and the level reader are shared by the
 * process and not owned by a tree, so the fixture sets them before each test and puts them back
 * afterwards. Load has to come before Fill, and a changed state or right shows after the next Fill
 * or a single-node update. The icon table is tested apart, without any window.
 */
#include "tests/tree/TreeTestData.h"

#include "skin/DeviceTreeFill.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The tree is created as a child window and needs a parent; this plain popup has no other part in
// the tests.
class CTreeHost : public CWnd {
public:
    BOOL Open() { return CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 300, 400), nullptr, 0); }
};

// HQ: a recorder with two channels and an alarm input, a network camera, a server with one
// output, an alarm host with two zones, a Telv server with one lane. Depot > Yard: one camera.
void SampleOrganisation(CFLOrganization* org)
{
    CFLDepartment* hq = MakeDepartment(1, "HQ");
    CFLDevice* recorder = MakeDevice("11", "DVR", "Recorder", 2);
    // The input has number 1 like the first channel, so a map that mixed up inputs and channels
    // would be noticed.
    AddAlarmInput(recorder, 1, "Door");
    hq->AddDevice(0, recorder);
    // Gate is added after Recorder, yet the expected trees list it first, because devices are
    // sorted by title.
    hq->AddDevice(0, MakeDevice("12", "IPC", "Gate"));
    hq->AddServer(0, MakeServer("5", "Center", 1));
    hq->AddAlarmHost(0, MakeHost("h1", "Panel", 2));
    hq->AddTelv(0, MakeTelv("t1", "Plates", 1));
    org->AddDepartment(0, hq);
    // Depot has no device of its own. It is in a tree because of Yard below it and has to go when
    // Yard goes.
    CFLDepartment* depot = MakeDepartment(2, "Depot");
    CFLDepartment* yard = MakeDepartment(3, "Yard");
    yard->AddDevice(0, MakeDevice("31", "IPC", "Yard cam"));
    depot->AddDepartment(0, yard);
    org->AddDepartment(0, depot);
}

// Joins a scripted module, a store and a real tree control. A test changes the module's answers or
// the rights of a stored node, calls Fill and looks at the tree.
class DeviceTreeFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Open());
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 400), &host, 1004));
        tree.SetStore(&store);
        // The module is handed over twice: the store uses it to load the organisation, and the
        // tree code asks it for states, streams and alarms.
        store.SetLogicMdl(&logic);
        SetTreeLogicMdl(&logic);
        // With no reader the fill uses its default expansion. Tests that look at expansion install
        // their own.
        SetTreeLevelReader(nullptr);
        Load(SampleOrganisation);
    }
    void TearDown() override
    {
        SetTreeLogicMdl(nullptr);
        SetTreeLevelReader(nullptr);
        // Drops the pointer to this fixture's tree from the shared profile, which would otherwise
        // outlive the control.
        SetDeviceTreeFillProfile(nullptr, 1, 4, 5, -1, -1);
    }
    // Builds a new organisation, so node pointers fetched before the call must be looked up again.
    // The tree keeps its items until the next Fill gives them the new nodes.
    void Load(std::function<void(CFLOrganization*)> fill)
    {
        logic.fill = std::move(fill);
        // A result of -1 is accepted too; anything lower ends the load.
        ASSERT_GE(store.Reload(), -1);
    }
    // The defaults are the tree pane's profile. The maps are emptied first so that keys of nodes
    // that have gone cannot be found, then the profile is stored and the refresh, which takes no
    // arguments, works from it.
    void Fill(int purpose = 1, int content = 4, int mask = 5, int source = -1, int alarm = -1)
    {
        tree.ClearItemMaps();
        SetDeviceTreeFillProfile(&tree, purpose, content, mask, source, alarm);
        RefreshDeviceTree();
    }
    // Looks the item up by its text, so titles within a test have to differ. The start value -2 is
    // none of the expected images and shows a failed read.
    int Image(const QString& text) const
    {
        int image = -2, selected = -2;
        tree.GetItemImage(FindItemByText(tree, text), image, selected);
        return image;
    }

    TreeLogic logic;
    COrganizationStore store;
    CTreeHost host;
    CMyTreeCtrl tree;
};

}  // namespace

// The result depends on kind, online, play and recording, in that order. An offline camera gives
// 16 even with play and recording set, play value 2 looks like no play (14), and a combination
// without a row gives -1.
TEST(TreeIconTable, RowsByKindAndState)
{
    struct Case {
        int kind, online, play, recording, image;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 14}, {1, 1, 1, 0, 15}, {1, 1, 0, 1, 22}, {1, 1, 1, 1, 23}, {1, 1, 2, 0, 14}, {1, 0, 1, 1, 16},
        {2, 1, 0, 0, 0},  {2, 1, 1, 1, 32}, {2, 0, 0, 0, 1},  {3, 1, 0, 0, 2},  {3, 1, 1, 0, 3},  {3, 1, 1, 1, 25},
        {3, 0, 1, 0, 2},  {4, 1, 0, 0, 10}, {4, 1, 1, 0, 11}, {4, 1, 0, 1, 28}, {5, 1, 1, 1, 31}, {5, 0, 0, 0, 12},
        {1, 2, 0, 0, -1}, {6, 1, 0, 0, -1}, {3, 1, 3, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTreeIconIndex(c.kind, c.online, c.play, c.recording), c.image)
            << c.kind << "/" << c.online << "/" << c.play << "/" << c.recording;
    // The device type picks the row group: "IPC" uses kind 1 and "DVR" kind 2, so a recorder with
    // a recording gives 32 as in the table.
    EXPECT_EQ(GetDeviceIconIndex("IPC", 1, 1, 0), 15);
    EXPECT_EQ(GetDeviceIconIndex("DVR", 1, 0, 1), 32);
    // Without a type the answer is the offline recorder icon, whatever the other arguments say.
    EXPECT_EQ(GetDeviceIconIndex(nullptr, 1, 1, 1), 1);
    // The channel type string picks the kind: "2" gives the icons of kind 4 and "3" that of kind
    // 5. An empty string is an ordinary channel and shows play (3), while null gives the idle icon
    // 2 even when playing.
    EXPECT_EQ(GetChannelIconIndex("2", 1, 0, 0), 10);
    EXPECT_EQ(GetChannelIconIndex("2", 1, 1, 0), 11);
    EXPECT_EQ(GetChannelIconIndex("3", 1, 0, 0), 12);
    EXPECT_EQ(GetChannelIconIndex("", 1, 1, 0), 3);
    EXPECT_EQ(GetChannelIconIndex(nullptr, 1, 1, 0), 2);
    // Turns the -1 of an unknown combination into an image that can be drawn.
    EXPECT_EQ(TreeItemImage(-1), kTreeImageDefault);
}

// Every owner's profile on the same organisation: which nodes each tree holds, in order.
TEST_F(DeviceTreeFill, ProfilesOfTheOwners)
{
    struct Case {
        const char* owner;
        int purpose, content, mask, source, alarm;
        const char* outline;
    };
    // Content decides what hangs below a device: inputs, zones and lanes come with 2, servers with
    // 4, hosts without their zones with 8, and 16 lists devices bare. Source 0, 1 or 2 narrows the
    // tree to devices, hosts or Telv, and -1 takes all three. Depot is missing wherever Yard has
    // nothing to offer, as in the hosts tree.
    const Case cases[] = {
        {"tree pane", 1, 4, 5, -1, -1, "HQ[Gate,Recorder[Recorder 1,Recorder 2],Center[out 0]],Depot[Yard[Yard cam]]"},
        {"alarm centre, devices", 2, 2, 256, 0, -1, "HQ[Gate,Recorder[Recorder 1,Recorder 2,Door]],Depot[Yard[Yard cam]]"},
        {"alarm centre, hosts", 2, 2, 256, 1, -1, "HQ[Panel[zone 1,zone 2]]"},
        {"alarm centre, Telv", 2, 2, 256, 2, -1, "HQ[Plates[lane 1]]"},
        {"linkage channels", 2, 1, 256, -1, -1, "HQ[Gate,Recorder[Recorder 1,Recorder 2]],Depot[Yard[Yard cam]]"},
        {"alarm tasks", 2, 8, 256, -1, -1,
         "HQ[Gate,Recorder[Recorder 1,Recorder 2,Door],Panel,Plates[lane 1]],Depot[Yard[Yard cam]]"},
        {"linkage rules", 2, 2, 256, -1, -1,
         "HQ[Gate,Recorder[Recorder 1,Recorder 2,Door],Panel[zone 1,zone 2],Plates[lane 1]],Depot[Yard[Yard cam]]"},
        {"TV wall", 4, 1, 256, -1, -1, "HQ[Gate,Recorder[Recorder 1,Recorder 2]],Depot[Yard[Yard cam]]"},
        {"playback", 8, 1, 256, -1, -1, "HQ[Gate,Recorder[Recorder 1,Recorder 2]],Depot[Yard[Yard cam]]"},
        {"log tree", 16, 16, 256, -1, -1, "HQ[Gate,Recorder,Panel,Plates,Center],Depot[Yard[Yard cam]]"},
        {"alarm only, nothing in alarm", 2, 2, 256, 0, 1, ""},
    };
    for (const Case& c : cases) {
        Fill(c.purpose, c.content, c.mask, c.source, c.alarm);
        EXPECT_EQ(Outline(tree), c.outline) << c.owner;
    }

    // Alarm-only views list only what is in alarm: a motion alarm on the recorder's channel 2,
    // then the alarm host as a whole.
    logic.alarms.insert({"11", 2, 3, 1});
    // The recorder is kept for its one channel in alarm. Channel 1, the Door input and Gate are
    // left out, and so is Depot, which has nothing in alarm.
    Fill(2, 2, 256, 0, 1);
    EXPECT_EQ(Outline(tree), "HQ[Recorder[Recorder 2]]");
    // The same alarm seen through the hosts' source gives an empty tree, as the source filter
    // applies before the alarm filter can keep anything.
    Fill(2, 2, 256, 1, 1);
    EXPECT_EQ(Outline(tree), "");
    // The number -2 is not a zone, so the alarm belongs to the host itself and both zones are
    // listed under it.
    logic.alarms.insert({"h1", -2, 2, 2});
    Fill(2, 2, 256, 1, 1);
    EXPECT_EQ(Outline(tree), "HQ[Panel[zone 1,zone 2]]");
}

TEST_F(DeviceTreeFill, ItemsCarryTheirNodesAndAreFoundByKey)
{
    Fill(2, 2, 256, -1, -1);
    CFLDevice* recorder = store.FindDeviceById("11");
    HTREEITEM recorderItem = tree.FindItemByName(FL_NODE_DEVICE, "11");
    ASSERT_NE(recorderItem, nullptr);
    // The item data is the address of the store's node, not a copy, so it is valid for as long as
    // that organisation is loaded.
    EXPECT_EQ(tree.GetItemData(recorderItem), reinterpret_cast<DWORD_PTR>(recorder));
    EXPECT_EQ(tree.FindItemById(recorder, 2, FL_NODE_CHANNEL), FindItemByText(tree, "Recorder 2"));
    // The key is the device id followed by the channel in two digits: device 11, channel 2 gives
    // 1102. The number also serves as the channel's id in the store.
    EXPECT_EQ(tree.FindItemInMap1("1102"), FindItemByText(tree, "Recorder 2"));
    // Inputs, zones and server outputs join owner and number with a bar, while Telv lanes use a
    // hyphen. A lookup with the wrong separator finds nothing.
    EXPECT_EQ(tree.Map(CMyTreeCtrl::MapAlarm).at("11|1"), FindItemByText(tree, "Door"));
    EXPECT_EQ(tree.Map(CMyTreeCtrl::MapHostZone).at("h1|2"), FindItemByText(tree, "zone 2"));
    EXPECT_EQ(tree.Map(CMyTreeCtrl::MapTelvChannel).at("t1-1"), FindItemByText(tree, "lane 1"));
    EXPECT_EQ(tree.FindItemByName(FL_NODE_ALARMHOST, "h1"), FindItemByText(tree, "Panel"));
    // Goes back to the pane's profile, since the one used above holds no servers and their map
    // would be empty.
    Fill();
    EXPECT_EQ(tree.Map(CMyTreeCtrl::MapServerChannel).at("5|0"), FindItemByText(tree, "out 0"));
    EXPECT_EQ(tree.FindItemByName(FL_NODE_SERVER, "5"), FindItemByText(tree, "Center"));
}

TEST_F(DeviceTreeFill, NodesWithoutRightOrContentStayOut)
{
    // The yard camera without live view: its department and the department above go.
    store.FindDeviceById("31")->m_rights.SetValue(2, 0);
    // The check runs from the bottom up: without its camera Yard is empty, and without Yard so is
    // Depot.
    Fill();
    EXPECT_EQ(Outline(tree), "HQ[Gate,Recorder[Recorder 1,Recorder 2],Center[out 0]]");
    // A recorder channel without live view is left out of the pane but kept for playback.
    store.FindDeviceById("11")->m_rights.SetNumberByte(0, 1, 0);
    Fill();
    EXPECT_EQ(Outline(tree), "HQ[Gate,Recorder[Recorder 2],Center[out 0]]");
    // Playback asks for neither of the two rights taken away above, so the yard camera comes back
    // together with channel 1.
    Fill(8, 1, 256);
    EXPECT_EQ(Outline(tree), "HQ[Gate,Recorder[Recorder 1,Recorder 2]],Depot[Yard[Yard cam]]");

    // The log tree does not look at servers: a department of servers only is not there.
    Load([](CFLOrganization* org) {
        CFLDepartment* servers = MakeDepartment(4, "Servers");
        servers->AddServer(0, MakeServer("6", "Relay", 1));
        org->AddDepartment(0, servers);
        CFLDepartment* empty = MakeDepartment(5, "Empty host");
        empty->AddAlarmHost(0, MakeHost("h2", "No zones", 0));
        org->AddDepartment(0, empty);
    });
    // In the sample the log tree does list Center, because HQ is there for its devices. A server
    // alone does not keep its department.
    Fill(16, 16, 256);
    EXPECT_EQ(Outline(tree), "");
    Fill(1, 4, 5);
    EXPECT_EQ(Outline(tree), "Servers[Relay[out 0]]");
    Fill(2, 2, 256);  // an alarm host without zones is never in a tree
    EXPECT_EQ(Outline(tree), "");

    // A server whose state the module cannot tell is left out.
    Load(SampleOrganisation);
    // Unknown is not the same as offline: an offline server stays in the tree with its own icon.
    logic.unknown.insert("5");
    Fill();
    EXPECT_EQ(Outline(tree), "HQ[Gate,Recorder[Recorder 1,Recorder 2]],Depot[Yard[Yard cam]]");
}

TEST_F(DeviceTreeFill, DevicesSortByTitleBytes)
{
    Load([](CFLOrganization* org) {
        CFLDepartment* d = MakeDepartment(1, "D");
        // Byte order puts capitals before small letters, B before B2 as its prefix, and the
        // accented title last because its first byte is 0xC3. Compared as signed chars that byte
        // would be negative and come first.
        for (const char* title : {"b", "B2", "B", "a", "\xc3\xa9t\xc3\xa9", "Ab"})
            d->AddDevice(0, MakeDevice(std::to_string(d->GetDeviceCount() + 1).c_str(), "IPC", title));
        org->AddDepartment(0, d);
    });
    Fill();
    EXPECT_EQ(Outline(tree), QString::fromUtf8("D[Ab,B,B2,a,b,\xc3\xa9t\xc3\xa9]"));
}

// A device removed from the middle of its group: the items stay in their positions with the
// next devices' texts and nodes, only the last item goes, and what was expanded stays so.
TEST_F(DeviceTreeFill, RefillReusesItemsPositionByPosition)
{
    auto cameras = [](std::vector<const char*> titles) {
        // Copies the titles into the function, which is kept by the module and runs later, when
        // the caller's list is gone.
        return [titles](CFLOrganization* org) {
            CFLDepartment* d = MakeDepartment(1, "Site");
            // The id comes from the letter, A is 41 and D is 44, so a device keeps its id when
            // another is left out of the next load.
            for (const char* title : titles)
                d->AddDevice(0, MakeDevice(std::to_string(41 + title[0] - 'A').c_str(), "DVR", title, 2));
            org->AddDepartment(0, d);
        };
    };
    Load(cameras({"A", "B", "C", "D"}));
    // Level 1 opens no department, so whatever is open at the end was opened by the two Expand
    // calls below.
    SetTreeLevelReader([] { return 1; });  // the fill expands nothing itself
    Fill();
    std::vector<HTREEITEM> before;
    for (HTREEITEM i = tree.GetChildItem(tree.GetRootItem()); i; i = tree.GetNextSiblingItem(i))
        before.push_back(i);
    ASSERT_EQ(before.size(), 4u);
    tree.Expand(tree.GetRootItem(), TVE_EXPAND);
    // Position 2 holds C for now and will hold D after the refill, which shows that expansion
    // belongs to the item and not to the device.
    tree.Expand(before[2], TVE_EXPAND);
    tree.SelectItem(before[0]);

    Load(cameras({"A", "C", "D"}));
    Fill();
    std::vector<HTREEITEM> after;
    for (HTREEITEM i = tree.GetChildItem(tree.GetRootItem()); i; i = tree.GetNextSiblingItem(i))
        after.push_back(i);
    ASSERT_EQ(after.size(), 3u);
    // The handles have to be the same ones: taking out B must not rebuild the items behind it, or
    // expansion and selection would be lost.
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(after[k], before[k]) << k;
    EXPECT_EQ(Outline(tree), "Site[A[A 1,A 2],C[C 1,C 2],D[D 1,D 2]]");
    // Item 1 carried device 42 and now carries 43. Its text, data and map entry have to move
    // together, or a lookup would end at the wrong device.
    EXPECT_EQ(tree.GetItemData(after[1]), reinterpret_cast<DWORD_PTR>(store.FindDeviceById("43")));
    EXPECT_EQ(tree.FindItemByName(FL_NODE_DEVICE, "43"), before[1]);
    EXPECT_EQ(tree.FindItemByName(FL_NODE_DEVICE, "42"), nullptr);
    EXPECT_TRUE(IsExpanded(tree, tree.GetRootItem()));
    EXPECT_TRUE(IsExpanded(tree, after[2]));
    EXPECT_EQ(tree.GetSelectedItem(), before[0]);
}

TEST_F(DeviceTreeFill, TreeLevelExpandsDepartmentsAboveIt)
{
    struct Case {
        int level;
        bool hq, depot, yard;
    };
    // A department opens when its depth is less than the level, with the top at depth 1: level 2
    // opens HQ and Depot but not Yard at depth 2. Level 0 sets no limit, and levels deeper than
    // the tree open everything.
    for (const Case& c : {Case{0, true, true, true}, Case{1, false, false, false}, Case{2, true, true, false},
                          Case{3, true, true, true}, Case{12, true, true, true}}) {
        Load(SampleOrganisation);
        // A refill reuses items and keeps their expansion, so the tree is emptied to let each
        // level start from closed items.
        tree.DeleteAllItems();
        SetTreeLevelReader([&c] { return c.level; });
        Fill();
        EXPECT_EQ(IsExpanded(tree, FindItemByText(tree, "HQ")), c.hq) << c.level;
        EXPECT_EQ(IsExpanded(tree, FindItemByText(tree, "Depot")), c.depot) << c.level;
        EXPECT_EQ(IsExpanded(tree, FindItemByText(tree, "Yard")), c.yard) << c.level;
    }
}

TEST_F(DeviceTreeFill, IconsFollowStatesAndPurpose)
{
    logic.states = {{"11", 1}, {"12", 1}, {"31", 0}};
    Fill();
    EXPECT_EQ(Image("Gate"), 14);
    EXPECT_EQ(Image("Yard cam"), 16);
    EXPECT_EQ(Image("HQ"), kTreeImageDepartment);
    // The module was given no state for server 5, and it shows as offline.
    EXPECT_EQ(Image("Center"), kTreeImageServerOffline);
    EXPECT_EQ(Image("out 0"), kTreeImageServerChannel);
    // A stream of the camera of a counted kind, then its recording.
    logic.Play("12", 0, 4);
    // The stream kind is tested against the mask as bits: 4 & 5 is not zero, so it counts as play.
    // The kind 2 used further down gives 2 & 5 = 0 and does not.
    Fill();
    EXPECT_EQ(Image("Gate"), 15);
    logic.recorded.insert({"12", 0});
    Fill();
    EXPECT_EQ(Image("Gate"), 23);
    logic.channelStreams.clear();
    logic.Play("12", 0, 2);  // an e-map stream does not count in the pane (mask 5)
    Fill();
    // The recording is still there, so the icon falls from 23, play and recording, to 22,
    // recording alone.
    EXPECT_EQ(Image("Gate"), 22);
    // A recorded channel marks its device; channels count as online.
    logic.Play("11", 2, 1);
    logic.recorded.insert({"11", 2});
    Fill();
    // The recorder takes the recording of its channel 2 and shows 32. That channel itself plays
    // and records (25), while channel 1 stays idle (2).
    EXPECT_EQ(Image("Recorder"), 32);
    EXPECT_EQ(Image("Recorder 2"), 25);
    EXPECT_EQ(Image("Recorder 1"), 2);
    // The alarm editors show every device online, without play or recording.
    Fill(2, 1, 256);
    // The module still says the yard camera is offline, which gave 16 in the pane; this purpose
    // does not use that state.
    EXPECT_EQ(Image("Yard cam"), 14);
    EXPECT_EQ(Image("Gate"), 14);
    EXPECT_EQ(Image("Recorder 2"), 2);
    // A state the icon table has no row for shows the default icon.
    logic.states["12"] = 2;
    // State 2 has no row in the table, so the lookup gives -1 and the default image takes its
    // place.
    Fill();
    EXPECT_EQ(Image("Gate"), kTreeImageDefault);
}

TEST_F(DeviceTreeFill, PtzChannelsHaveTheirOwnIcons)
{
    Load([](CFLOrganization* org) {
        CFLDepartment* d = MakeDepartment(1, "D");
        // The last argument is the channel type, and "2" leads to icons 10 and 11 in place of the
        // ordinary 2 and 3.
        d->AddDevice(0, MakeDevice("51", "SD", "Dome", 1, "2"));
        org->AddDepartment(0, d);
    });
    Fill();
    EXPECT_EQ(Image("Dome 1"), 10);
    logic.Play("51", 1);
    Fill();
    EXPECT_EQ(Image("Dome 1"), 11);
}

TEST_F(DeviceTreeFill, DeviceUpdateSetsIconAndCollapsesOffline)
{
    logic.states = {{"11", 1}, {"12", 1}};
    Fill();
    HTREEITEM recorder = FindItemByText(tree, "Recorder");
    tree.Expand(recorder, TVE_EXPAND);
    logic.states["11"] = 0;
    // Changes the one item in place, with no refill. Going offline also closes the item, so the
    // channels of an unreachable recorder are not left open.
    UpdateDeviceTreeNode(1, 4, 5, &tree, "11");
    EXPECT_EQ(Image("Recorder"), 1);
    EXPECT_FALSE(IsExpanded(tree, recorder));
    logic.Play("12", 0);
    UpdateDeviceTreeNode(1, 4, 5, &tree, "12");
    EXPECT_EQ(Image("Gate"), 15);
    UpdateDeviceTreeNode(8, 1, 256, &tree, "12");  // playback shows no play state
    EXPECT_EQ(Image("Gate"), 14);
    // The update stores the profile it was given, replacing the one from the last fill. Code that
    // refreshes afterwards has to set its own profile first, as Fill does.
    EXPECT_EQ(GetDeviceTreeFillProfile().purpose, 8);

    // Unknown devices, null identifiers and empty trees change nothing.
    const QString outline = Outline(tree, true);
    UpdateDeviceTreeNode(1, 4, 5, &tree, "999");
    UpdateDeviceTreeNode(1, 4, 5, &tree, nullptr);
    EXPECT_EQ(Outline(tree, true), outline);
    CMyTreeCtrl empty;
    // The tree has no items at all, so the device exists in the store but there is nothing to
    // update.
    UpdateDeviceTreeNode(1, 4, 5, &empty, "11");

    logic.states["5"] = 1;
    UpdateServerTreeNode(&tree, "5");
    EXPECT_EQ(Image("Center"), kTreeImageServerOnline);
    // Unknown takes precedence over the state set next: a 0 that was read would have turned the
    // icon to offline.
    logic.unknown.insert("5");
    logic.states["5"] = 0;
    UpdateServerTreeNode(&tree, "5");  // the module cannot tell: nothing changes
    EXPECT_EQ(Image("Center"), kTreeImageServerOnline);
}

TEST_F(DeviceTreeFill, CollectNodeChannelsInOrderUpToTheLimit)
{
    logic.states = {{"11", 1}, {"12", 1}, {"31", 1}};
    store.FindDeviceById("11")->m_rights.SetNumberByte(0, 1, 0);  // no live view on channel 1
    // Ids and channels come back as two lists of equal length in which entry i of both forms one
    // pair, written here as id/channel.
    auto collect = [&](CFLXmlNode* node, int limit) {
        std::vector<QByteArray> ids;
        std::vector<int> channels;
        CollectNodeChannels(&store, node, ids, channels, limit);
        QStringList pairs;
        for (std::size_t i = 0; i < ids.size(); ++i)
            pairs << QString::fromLatin1(ids[i]) + QLatin1Char('/') + QString::number(channels[i]);
        return pairs.join(QLatin1Char(' '));
    };
    CFLOrganization* org = store.GetOrganization();
    // The order is that of the organisation, recorder 11 before camera 12, and not the title order
    // of the tree. Channel 1 is missing for lack of the right, and a camera counts as channel 0.
    EXPECT_EQ(collect(org, 10), "11/2 12/0 31/0");
    // The limit counts channels, not devices, and cuts the list off at the end.
    EXPECT_EQ(collect(org, 2), "11/2 12/0");
    EXPECT_EQ(collect(store.FindDepartmentById(2), 10), "31/0");  // through its sub-department
    EXPECT_EQ(collect(store.FindDeviceById("11"), 10), "11/2");
    EXPECT_EQ(collect(store.FindChannelById(1102), 10), "11/2");
    // Asking for the channel node directly does not get round the missing right.
    EXPECT_EQ(collect(store.FindChannelById(1101), 10), "");
    logic.states["11"] = 0;
    EXPECT_EQ(collect(store.FindDeviceById("11"), 10), "");
    // An offline device gives no channels, whether it is reached as a device or through one of its
    // channels.
    EXPECT_EQ(collect(store.FindChannelById(1102), 10), "");
    // A server has outputs but no camera channels to collect, so the lists stay empty.
    EXPECT_EQ(collect(store.FindServerByName("5"), 10), "");
}
