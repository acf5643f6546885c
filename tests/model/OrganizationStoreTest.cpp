/*
 * Checks a store that has a logic module fill an organization tree and then answers lookups by
 * identifier, name or number from it. Each test scripts the fake module through its fill function
 * or tables, calls Reload where a tree is needed, and reads the answers back. Nodes made in a
 * script pass to the tree, so the tests do not delete them. The last tests follow state and stream
 * queries, which go to the module each time, up to the return of every buffer.
 */
#include "model/OrganizationStore.h"

#include "tests/model/FakeLogic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each pair is a channel number and a channel identifier; the number also serves as the key in the
// device's list. The caller must add the device to a parent, which then owns it.
CFLDevice* MakeDevice(const char* id, std::vector<std::pair<int, int>> channels = {})
{
    auto* d = new CFLDevice;
    FLSetText(d->m_szId, id);
    for (auto [number, channelId] : channels) {
        auto* c = new CFLChannel;
        c->m_nNumber = number;
        c->m_nId = channelId;
        d->AddChannel(number, c);
    }
    return d;
}

CFLDepartment* MakeDepartment(int id)
{
    auto* d = new CFLDepartment;
    d->m_nId = id;
    return d;
}

// The module is declared before the store, so it is destroyed after it and the pointer set in
// SetUp stays valid for the store's whole life.
class StoreTest : public ::testing::Test {
protected:
    FakeLogic logic;
    COrganizationStore store;
    void SetUp() override { store.SetLogicMdl(&logic); }
};

TEST_F(StoreTest, EmptyOrganisation)
{
    // Without a script the module reports success but adds no departments, and the store answers
    // -1 for that.
    EXPECT_EQ(store.Reload(), -1);
    EXPECT_EQ(store.FindDeviceById("1"), nullptr);
    EXPECT_EQ(store.FindChannelById(1), nullptr);
    // Starts at -1 so that the 0 checked below must have been written by the store.
    int count = -1;
    store.GetServerSlots(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(StoreTest, IndexesSubDepartmentsAndParents)
{
    logic.fill = [](CFLOrganization* org) {
        CFLDepartment* top = MakeDepartment(1);
        CFLDepartment* sub = MakeDepartment(2);
        sub->AddDevice(0, MakeDevice("1001", {{0, 57}, {1, 58}}));
        top->AddDepartment(0, sub);
        auto* host = new CFLAlarmHost;
        FLSetText(host->m_szId, "h1");
        auto* zone = new CFLHostChannel;
        zone->m_nNumber = 3;
        zone->m_nId = 300;
        host->AddZone(3, zone);
        top->AddAlarmHost(0, host);
        auto* telv = new CFLTelv;
        FLSetText(telv->m_szId, "t1");
        auto* tc = new CFLTelvChannel;
        tc->m_nNumber = 1;
        FLSetText(tc->m_szId, "tc1");
        telv->AddChannel(1, tc);
        top->AddTelv(0, telv);
        org->AddDepartment(0, top);
        org->AddDevice(0, MakeDevice("9999"));  // directly under the root: not indexed
    };
    // A result of 0 or more means success. The number follows the root's keys, which go on rising
    // across reloads, so callers should not compare it with 0.
    EXPECT_EQ(store.Reload(), 0);

    CFLDevice* device = store.FindDeviceById("1001");
    ASSERT_NE(device, nullptr);
    CFLDepartment* sub = store.FindDepartmentById(2);
    EXPECT_EQ(store.GetParent(device), sub);
    EXPECT_NE(store.FindDepartmentById(1), nullptr);
    EXPECT_EQ(store.FindDeviceById("9999"), nullptr);

    CFLXmlNode* parent = nullptr;
    CFLXmlNode* node = nullptr;
    // The last argument picks the kind: 2 looks for a device, 3 for a channel by its numeric
    // identifier, and 0 tries the device first and then the channel.
    EXPECT_EQ(store.FindNodeWithParent("1001", &parent, &node, 2), 1);
    EXPECT_EQ(node, device);
    EXPECT_EQ(parent, sub);
    EXPECT_EQ(store.FindNodeWithParent("57", &parent, &node, 3), 1);
    EXPECT_EQ(node, store.FindChannelById(57));
    EXPECT_EQ(parent, device);
    EXPECT_EQ(store.FindNodeWithParent("58", &parent, &node, 0), 1);  // no device 58: the channel

    for (const char* text : {"abc", "0", "-5", ""}) {
        // The same variable serves as both outputs, so a write to either one by a failed lookup
        // would be seen. The texts "0" and "-5" are numbers, but no valid channel identifiers.
        CFLXmlNode* untouched = device;
        for (int kind : {0, 2, 3})
            EXPECT_EQ(store.FindNodeWithParent(text, &untouched, &untouched, kind), -1) << text;
        EXPECT_EQ(untouched, device);
    }
    EXPECT_EQ(store.FindNodeWithParent(nullptr, &parent, &node, 2), -1);

    CFLAlarmHost* host = store.FindAlarmHostById("h1");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(store.FindHostChannel(host, 3), store.FindHostChannelById(300));
    EXPECT_EQ(store.GetParent(store.FindHostChannelById(300)), host);
    CFLTelv* telv = store.FindTelvById("t1");
    EXPECT_EQ(store.FindTelvChannel(telv, 1), store.FindTelvChannelById("tc1"));
    // Within a device a channel is found by its number, not its identifier: number 1 is the
    // channel with identifier 58.
    EXPECT_EQ(store.FindDeviceChannel(device, 1)->m_nId, 58);
    EXPECT_EQ(store.FindDeviceChannel(device, 7), nullptr);
    // A null parent gives null, so the result of a failed device lookup can be passed straight on.
    EXPECT_EQ(store.FindDeviceChannel(nullptr, 0), nullptr);
    EXPECT_EQ(store.FindDeviceAlarm(device, 0), nullptr);
}

TEST_F(StoreTest, DuplicateIdentifiersLaterInWalkWins)
{
    logic.fill = [](CFLOrganization* org) {
        CFLDepartment* a = MakeDepartment(1);
        CFLDepartment* b = MakeDepartment(2);
        // Device and channel identifiers both clash. Channel 5 has number 0 in the first
        // department and 3 in the second, so the number shows which one the index kept.
        a->AddDevice(0, MakeDevice("dup", {{0, 5}}));
        b->AddDevice(0, MakeDevice("dup", {{3, 5}}));
        org->AddDepartment(0, a);
        org->AddDepartment(0, b);
    };
    store.Reload();
    EXPECT_EQ(store.GetParent(store.FindDeviceById("dup")), store.FindDepartmentById(2));
    EXPECT_EQ(store.FindChannelById(5)->m_nNumber, 3);
}

TEST_F(StoreTest, ReloadDropsRemovedNodes)
{
    bool withDevice = true;
    // Captures the switch by reference, so changing it between reloads changes what the module
    // delivers next.
    logic.fill = [&](CFLOrganization* org) {
        CFLDepartment* d = MakeDepartment(1);
        if (withDevice)
            d->AddDevice(0, MakeDevice("1001", {{0, 57}}));
        org->AddDepartment(0, d);
    };
    EXPECT_EQ(store.Reload(), 0);
    ASSERT_NE(store.FindDeviceById("1001"), nullptr);
    withDevice = false;
    EXPECT_EQ(store.Reload(), 1);  // root keys count on across reloads
    EXPECT_EQ(store.FindDeviceById("1001"), nullptr);
    EXPECT_EQ(store.FindChannelById(57), nullptr);
}

// A device that reports when it is deleted.
class TrackedDevice : public CFLDevice {
public:
    explicit TrackedDevice(std::shared_ptr<int> deleted) : m_deleted(std::move(deleted)) { FLSetText(m_szId, "1001"); }
    ~TrackedDevice() override { ++*m_deleted; }

private:
    std::shared_ptr<int> m_deleted;  // the store outlives the test's body
};

TEST_F(StoreTest, AFailedReloadKeepsTheNodesItReplacedUntilAReloadSucceeds)
{
    const auto deleted = std::make_shared<int>(0);
    // Shared with the script, which stays in the fixture's module after this function has
    // returned; a captured reference to a local would then be left dangling.
    auto fills = std::make_shared<bool>(true);
    logic.fill = [deleted, fills](CFLOrganization* org) {
        if (!*fills)
            return;
        CFLDepartment* d = MakeDepartment(1);
        d->AddDevice(0, new TrackedDevice(deleted));
        org->AddDepartment(0, d);
    };
    ASSERT_GE(store.Reload(), 0);
    CFLDevice* shown = store.FindDeviceById("1001");
    ASSERT_NE(shown, nullptr);
    *fills = false;
    EXPECT_EQ(store.Reload(), -1);
    // Fails twice, because the second failure must not release the nodes that the first one kept.
    EXPECT_EQ(store.Reload(), -1);
    EXPECT_EQ(*deleted, 0) << "lists that were not refilled still show the device";
    EXPECT_STREQ(shown->m_szId, "1001");
    // Keeping the old nodes alive does not keep them findable: pointers already handed out stay
    // usable, but new lookups see the empty tree.
    EXPECT_EQ(store.FindDeviceById("1001"), nullptr) << "the store answers from what the module gave";
    *fills = true;
    ASSERT_GE(store.Reload(), 0);
    EXPECT_EQ(*deleted, 1) << "a successful reload lets the lists refill and the old nodes go";
    ASSERT_GE(store.Reload(), 0);
    // Each successful reload lets go of the tree before it, so the count goes up by one and old
    // trees do not pile up.
    EXPECT_EQ(*deleted, 2);
}

TEST_F(StoreTest, FortyServersKeepThirtyTwo)
{
    logic.fill = [](CFLOrganization* org) {
        CFLDepartment* d = MakeDepartment(1);
        // Names match the order of adding, so slot 31 must hold "31", and the servers from "32" on
        // are left out of both the slots and the name lookup.
        for (int i = 0; i < 40; ++i) {
            auto* s = new CFLServer;
            FLSetText(s->m_szName, std::to_string(i).c_str());
            d->AddServer(0, s);
        }
        org->AddDepartment(0, d);
    };
    store.Reload();
    int count = 0;
    CFLServer** serverSlots = store.GetServerSlots(&count);
    EXPECT_EQ(count, 32);
    EXPECT_STREQ(serverSlots[31]->m_szName, "31");
    EXPECT_NE(store.FindServerByName("31"), nullptr);
    EXPECT_EQ(store.FindServerByName("32"), nullptr);
    // The whole name has to match: "3" must not find "31", and a trailing blank makes the name a
    // different one.
    EXPECT_EQ(store.FindServerByName("3"), serverSlots[3]);
    EXPECT_EQ(store.FindServerByName("31 "), nullptr);
}

TEST_F(StoreTest, ServerNamesCompareCaseSensitively)
{
    logic.fill = [](CFLOrganization* org) {
        CFLDepartment* d = MakeDepartment(1);
        auto* s = new CFLServer;
        FLSetText(s->m_szName, "Vms");
        d->AddServer(0, s);
        org->AddDepartment(0, d);
    };
    store.Reload();
    EXPECT_NE(store.FindServerByName("Vms"), nullptr);
    EXPECT_EQ(store.FindServerByName("vms"), nullptr);
    EXPECT_EQ(store.FindServerByName(nullptr), nullptr);
}

TEST_F(StoreTest, StateQueries)
{
    // Server names and device identifiers are answered from the same table. The "h1#3" entry
    // follows the key the fake builds for zone 3 of host h1, so asking for host h1 itself still
    // gives 0.
    logic.states = {{"1001", 1}, {"7", 1}, {"h1#3", 1}};
    EXPECT_EQ(store.GetDeviceState(nullptr), 0);
    // A null identifier is answered by the store itself; the module is not asked. The same holds
    // below while the module is not ready.
    EXPECT_EQ(logic.stateCalls, 0);
    logic.ready = false;
    EXPECT_EQ(store.GetDeviceState("1001"), 0);
    EXPECT_EQ(logic.stateCalls, 0);
    logic.ready = true;
    EXPECT_EQ(store.GetDeviceState("1001"), 1);
    EXPECT_EQ(store.GetDeviceState("1002"), 0);
    EXPECT_EQ(store.GetServerState("7"), 1);
    EXPECT_EQ(store.GetHostChannelState("h1", 3), 1);
    EXPECT_EQ(store.GetAlarmHostState("h1"), 0);
    logic.recording = true;
    EXPECT_EQ(store.QueryChannelFlag("1001", 0), 1);
    // Shows the flag that reached the module: the store passes 1 although its caller gave none.
    EXPECT_EQ(logic.lastFlag, 1);
}

TEST_F(StoreTest, StreamQueriesAndBufferReturn)
{
    // Baseline for the check at the end: each query gets a buffer from the module, and the live
    // count returns to this value only if the store gives back every one, also after failed
    // queries.
    const std::size_t liveBefore = GetLogicMemoryStats().live;
    // The mask chooses which stream levels count. Mask 5 takes in levels 1 and 4, whose active
    // values 1 and 2 give 2; mask 4 leaves only the inactive stream and gives 0. Level 8 is
    // outside mask 1, so that active stream is ignored.
    struct Case {
        std::vector<tagWindowChannelInfo> streams;
        int mask;
        int state;
    } cases[] = {
        {{FakeLogic::Stream("d", 0, 1, 1), FakeLogic::Stream("d", 0, 0, 4)}, ORG_ANY_LEVEL, 1},
        {{FakeLogic::Stream("d", 0, 1, 1), FakeLogic::Stream("d", 0, 0, 4)}, 4, 0},
        {{FakeLogic::Stream("d", 0, 1, 1), FakeLogic::Stream("d", 0, 2, 4)}, 5, 2},
        {{FakeLogic::Stream("d", 0, 1, 8)}, 1, 0},
        {{}, ORG_ANY_LEVEL, 0},
    };
    for (const Case& c : cases) {
        logic.streams = c.streams;
        EXPECT_EQ(store.GetChannelPlayState("d", 0, c.mask), c.state);
        EXPECT_EQ(logic.lastFlag, 1);
    }
    logic.streams = {FakeLogic::Stream("d", 0, 0, 4), FakeLogic::Stream("d", 0, 1, 2)};
    // The levels are not combined, which would give 6. The 4 also shows that a stream counts here
    // even when it is not active.
    EXPECT_EQ(store.GetChannelPlayMask("d", 0), 4);
    logic.streams.clear();
    // Without streams the answer is 1, not 0, so this value alone does not prove that something is
    // playing.
    EXPECT_EQ(store.GetChannelPlayMask("d", 0), 1);

    logic.streams = {FakeLogic::Stream("a", 0, 0, 1, 5), FakeLogic::Stream("b", 1, 1, 1, 5),
                     FakeLogic::Stream("c", 2, 1, 1, 5)};
    tagWindowChannelInfo active {};
    // The first record is not active, so the search passes over it and stops at b, before c.
    EXPECT_EQ(store.GetActiveWindowChannel(5, &active), 0);
    EXPECT_STREQ(active.szDeviceId, "b");
    // Begins with one blank element, so the three records make four, and the next query with the
    // same answer makes seven.
    std::vector<tagWindowChannelInfo> list(1);
    EXPECT_EQ(store.GetWindowChannels(list, 5), 0);
    EXPECT_EQ(list.size(), 4u);  // appended, not replaced
    EXPECT_EQ(store.GetChannelPlayRecords(list, "a", 0), 0);
    EXPECT_EQ(list.size(), 7u);

    // A count larger than the buffer is never read past the buffer.
    logic.reportedCount = 1000;
    list.clear();
    EXPECT_EQ(store.GetWindowChannels(list, 5), 0);
    EXPECT_EQ(list.size(), 3u);
    logic.reportedCount = -2;

    logic.streams.clear();
    list.clear();
    // Finding no records counts as failure and leaves the list as it was. The module still handed
    // out a one-byte buffer, which has to go back too.
    EXPECT_EQ(store.GetWindowChannels(list, 5), -1);
    EXPECT_EQ(store.GetActiveWindowChannel(5, &active), -1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(GetLogicMemoryStats().live, liveBefore);  // every buffer went back
}

TEST(StoreWithoutModule, AnswersEmpty)
{
    COrganizationStore store;
    EXPECT_EQ(store.Reload(), -1);
    EXPECT_EQ(store.GetDeviceState("x"), 0);
    std::vector<tagWindowChannelInfo> list;
    EXPECT_EQ(store.GetWindowChannels(list, 1), -1);
    // The fallback is the same 1 as for a channel without streams, so a caller cannot tell a
    // missing module from an idle channel.
    EXPECT_EQ(store.GetChannelPlayMask("x", 0), 1);
}

}  // namespace
