/*
 * Pins down how the organization tree owns, numbers, walks and copies its nodes. A parent deletes
 * the children still in its lists, so tests delete by hand only what they removed or what was
 * refused. Two kinds of list appear: those of departments and the root hand out their own rising
 * keys, while those of devices, hosts and similar nodes use the key the caller gives. The later
 * tests cover what a clone carries over and how rights are looked up by number.
 */
#include "model/FLNodes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Counts live instances so tests can see what a Clear or a destructor deleted.
int g_liveChannels = 0;
// Works through pointers to the base class because the destructor is virtual. The counter is
// shared by the tests, which compare it with fixed values, so a test must bring it back to zero
// before it ends.
struct CountedChannel : CFLChannel {
    CountedChannel() { ++g_liveChannels; }
    ~CountedChannel() override { --g_liveChannels; }
};

TEST(AddRefAble, CountStartsAtZero)
{
    auto* node = new CFLChannel;
    EXPECT_EQ(node->AddRef(), 1);
    EXPECT_EQ(node->AddRef(), 2);
    EXPECT_EQ(node->Release(), 1);
    EXPECT_EQ(node->Release(), 0);  // deleted here; ASan sees a double delete otherwise

    // Release on a node that was never referenced also deletes it and reports 0, not -1, so a
    // fresh node can be dropped without an AddRef.
    auto* never = new CountedChannel;
    EXPECT_EQ(g_liveChannels, 1);
    EXPECT_EQ(never->Release(), 0);
    EXPECT_EQ(g_liveChannels, 0);
}

TEST(NodeBase, DeviceCollectionCursor)
{
    CFLDepartment node;
    auto* d1 = new CFLDevice;
    auto* d2 = new CFLDevice;
    // The key argument does not decide the key here: both calls pass 0 and the list hands out 0
    // and then 1.
    EXPECT_EQ(node.AddDevice(0, d1), 0);
    EXPECT_EQ(node.AddDevice(0, d2), 1);
    EXPECT_EQ(node.GetDeviceCount(), 2);
    EXPECT_EQ(d1->GetParentNode(), &node);

    // FirstDevice returns a key while NextDevice returns the node itself, so a walk fetches its
    // first node with GetDevice.
    EXPECT_EQ(node.FirstDevice(), 0);
    EXPECT_EQ(node.GetDevice(0), d1);
    EXPECT_EQ(node.NextDevice(), d2);
    EXPECT_EQ(node.NextDevice(), nullptr);
    EXPECT_EQ(node.IsValidDevice(), 0);
    EXPECT_EQ(node.NextDevice(), nullptr);

    // Remove leaves the child alive and the cursor on the removed key.
    EXPECT_EQ(node.RemoveDevice(0), 0);
    EXPECT_EQ(node.IsValidDevice(), 0);
    EXPECT_EQ(node.NextDevice(), nullptr);
    EXPECT_EQ(node.RemoveDevice(0), -1);
    // Removal does not clear the parent pointer, so a parent pointer alone does not prove that the
    // node is still in the list.
    EXPECT_EQ(d1->GetParentNode(), &node);
    // A removed child belongs to the caller; d2 is still in the list and goes with the department.
    delete d1;
}

TEST(NodeBase, GetOfAbsentKeyMovesCursorPerCollection)
{
    CFLDepartment node;
    node.AddDevice(0, new CFLDevice);
    node.AddDepartment(0, new CFLDepartment);
    // Both cursors are usable before any First call, so the changes below come from the failed
    // lookups alone.
    ASSERT_EQ(node.IsValidDevice(), 1);
    ASSERT_EQ(node.IsValidDepartment(), 1);
    EXPECT_EQ(node.GetDevice(7), nullptr);
    EXPECT_EQ(node.IsValidDevice(), 0);  // device cursor became -1
    EXPECT_EQ(node.GetDepartment(7), nullptr);
    EXPECT_EQ(node.IsValidDepartment(), 1);  // department cursor unchanged
}

TEST(NodeBase, CountsFirstAndEmptyCollections)
{
    CFLDepartment node;
    for (int i = 0; i < 3; ++i)
        node.AddDevice(0, new CFLDevice);
    node.AddDepartment(0, new CFLDepartment);
    EXPECT_EQ(node.GetDepartmentCount(), 1);
    EXPECT_EQ(node.GetDeviceCount(), 3);
    // First on an empty collection gives -1, which cannot be mistaken for a key, since keys start
    // at 0.
    EXPECT_EQ(node.FirstServer(), -1);
    EXPECT_EQ(node.FirstTelv(), -1);
    EXPECT_EQ(node.FirstAlarmHost(), -1);
}

TEST(NodeBase, AddRefusesTakenKeyAfterRemoveAndReAdd)
{
    // A removed child re-added takes a fresh key; the counter never reuses one.
    CFLDepartment node;
    auto* d = new CFLDevice;
    node.AddDevice(0, d);
    node.RemoveDevice(0);
    // The device is back in the list after this, so the department deletes it and the test must
    // not.
    EXPECT_EQ(node.AddDevice(0, d), 1);
}

TEST(NodeBase, ClearDeletesChildrenAndKeepsCounters)
{
    CFLOrganization root;
    auto* dept = new CFLDepartment;
    auto* dev = new CFLDevice;
    // Channels sit three levels below the root, so a zero count after Clear shows that deletion
    // goes down through department and device.
    dev->AddChannel(0, new CountedChannel);
    dev->AddChannel(1, new CountedChannel);
    dept->AddDevice(0, dev);
    root.AddDepartment(0, dept);
    root.AddDepartment(0, new CFLDepartment);
    root.AddServer(0, new CFLServer);
    ASSERT_EQ(g_liveChannels, 2);

    EXPECT_FALSE(root.Clear());
    EXPECT_EQ(g_liveChannels, 0);
    EXPECT_EQ(root.GetDepartmentCount(), 0);
    EXPECT_EQ(root.GetServerCount(), 0);
    EXPECT_EQ(root.IsValidDepartment(), 0);
    // Keys 0 and 1 were used before Clear. The counter goes on from there, so an old key cannot
    // come to mean a new department.
    EXPECT_EQ(root.AddDepartment(0, new CFLDepartment), 2);
}

TEST(NodeBase, CopyToRenumbersFromNextKey)
{
    CFLDepartment source;
    // Gives key i the identifier 100 + i, so a department can be recognized after its key has
    // changed.
    for (int i = 0; i < 7; ++i) {
        auto* d = new CFLDepartment;
        d->m_nId = 100 + i;
        source.AddDepartment(0, d);
    }
    // The child is fetched and deleted first, because once its key is removed the list no longer
    // leads to it.
    for (int key : {0, 1, 2, 3, 5})
        delete source.GetDepartment(key), source.RemoveDepartment(key);
    ASSERT_EQ(source.GetDepartmentCount(), 2);  // keys 4 and 6, next key 7

    CFLDepartment target;
    // Copies get keys from the source's next key on, not the keys they had: 104 moves from key 4
    // to 7 and 106 from 6 to 8. The target's own counter moves along, so the department added next
    // gets 9.
    source.CopyTo(&target);
    EXPECT_EQ(target.GetDepartmentCount(), 2);
    ASSERT_NE(target.GetDepartment(7), nullptr);
    EXPECT_EQ(static_cast<CFLDepartment*>(target.GetDepartment(7))->m_nId, 104);
    EXPECT_EQ(static_cast<CFLDepartment*>(target.GetDepartment(8))->m_nId, 106);
    EXPECT_EQ(target.GetDepartment(8)->GetParentNode(), &target);
    EXPECT_EQ(target.AddDepartment(0, new CFLDepartment), 9);
    source.CopyTo(nullptr);  // nothing happens
}

TEST(KeyedList, AddFirstNextGet)
{
    CFLDevice dev;
    // Added in the order 5, 2 to show that the walk below goes by key and starts at 2.
    auto* c5 = new CFLChannel;
    auto* c2 = new CFLChannel;
    EXPECT_EQ(dev.AddChannel(5, c5), 5);
    EXPECT_EQ(dev.AddChannel(2, c2), 2);
    EXPECT_EQ(c2->GetParentNode(), &dev);

    auto* dup = new CFLChannel;
    // A taken key is refused with -1, the first channel stays, and the refused node gets no
    // parent. It still belongs to the caller, who has to delete it.
    EXPECT_EQ(dev.AddChannel(2, dup), -1);
    EXPECT_EQ(dup->GetParentNode(), nullptr);
    EXPECT_EQ(dev.GetChannel(2), c2);
    delete dup;

    EXPECT_EQ(dev.FirstChannel(), 2);
    EXPECT_EQ(dev.GetChannel(2), c2);
    EXPECT_EQ(dev.NextChannel(), c5);
    EXPECT_EQ(dev.NextChannel(), nullptr);
    EXPECT_EQ(dev.IsValidChannel(), 0);

    // Key 3 lies between 2 and 5 but does not exist, so stepping on gives null instead of moving
    // to 5. A walk needs a cursor on an existing key.
    dev.SetChannelCursor(3);
    EXPECT_EQ(dev.IsValidChannel(), 0);
    EXPECT_EQ(dev.NextChannel(), nullptr);
    EXPECT_EQ(dev.RemoveChannel(9), -1);
    // Remove returns the key it took out, or -1 when there was none. The channel now belongs to
    // the test, while c2 stays with the device.
    EXPECT_EQ(dev.RemoveChannel(5), 5);
    delete c5;
}

TEST(KeyedList, NewCursorsStartAtZero)
{
    CFLDevice dev;
    dev.AddChannel(0, new CFLChannel);
    // Valid without a First call, because a new cursor stands on 0 and a child has that key. A
    // list without key 0 would need First.
    EXPECT_EQ(dev.IsValidChannel(), 1);
    CFLAlarmHost host;
    host.AddZone(0, new CFLHostChannel);
    EXPECT_EQ(host.IsValid(), 1);
}

TEST(NodeClasses, TypeCodes)
{
    // Nodes are checked and deleted through the base pointer, which relies on both GetType and the
    // destructor being virtual.
    struct Case {
        CFLXmlNode* node;
        int type;
    } cases[] = {
        {new CFLOrganization, 0}, {new CFLDepartment, 1}, {new CFLDevice, 2}, {new CFLChannel, 3},
        {new CFLAlarm, 4},        {new CFLServer, 5},     {new CFLAlarmHost, 6}, {new CFLHostChannel, 7},
        {new CFLTelv, 8},         {new CFLTelvChannel, 9}, {new CFLAlarmOut, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.node->GetType(), c.type);
        delete c.node;
    }
}

TEST(NodeClasses, DestroyingParentsDestroysTheirLists)
{
    // Run under ASan: a leak or a double delete fails the test.
    auto* dept = new CFLDepartment;
    auto* telv = new CFLTelv;
    telv->AddChannel(1, new CFLTelvChannel);
    telv->AddChannel(2, new CFLTelvChannel);
    dept->AddTelv(0, telv);
    auto* host = new CFLAlarmHost;
    host->AddZone(0, new CFLHostChannel);
    host->AddOutput(0, new CFLAlarmOut);
    dept->AddAlarmHost(0, host);
    auto* dev = new CFLDevice;
    // Only this channel is counted; losing one of the other children would show up just in the
    // ASan run.
    dev->AddChannel(0, new CountedChannel);
    dev->AddAlarm(0, new CFLAlarm);
    dev->AddAlarmOut(0, new CFLAlarmOut);
    dept->AddDevice(0, dev);
    delete dept;
    EXPECT_EQ(g_liveChannels, 0);
}

TEST(NodeClasses, DeviceCloneCopiesListsAndRights)
{
    CFLDepartment parent;
    auto* dev = new CFLDevice;
    parent.AddDevice(0, dev);
    FLSetText(dev->m_szId, "1001");
    FLSetText(dev->m_szType, "IPC");
    FLSetText(dev->m_szManufacturer, "hik");
    // Value 2 is the general live view right, and array 0 holds live view by channel, so this
    // grants it for channel 3.
    dev->m_rights.SetValue(2, 1);
    dev->m_rights.SetNumberByte(0, 3, 1);
    for (int n : {3, 1}) {
        auto* c = new CFLChannel;
        c->m_nNumber = n;
        c->m_nId = 50 + n;
        // A state is not carried into the copy, so the copy must show 0 and not 9.
        c->m_nState = 9;
        FLSetText(c->m_szName, "cam");
        dev->AddChannel(n, c);
    }
    auto* a = new CFLAlarm;
    a->m_nNumber = 4;
    dev->AddAlarm(4, a);
    auto* out = new CFLAlarmOut;
    out->m_nNumber = 2;
    dev->AddAlarmOut(2, out);

    std::unique_ptr<CFLDevice> copy(CFLDevice::Clone(dev));
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->m_szId, "1001");
    EXPECT_TRUE(copy->IsIpc());
    EXPECT_EQ(copy->m_rights, dev->m_rights);
    EXPECT_TRUE(copy->m_rights.CanLiveView());
    EXPECT_TRUE(copy->m_rights.CanLiveViewChannel(3));
    ASSERT_EQ(copy->GetChannelCount(), 2);
    for (int n : {1, 3}) {
        CFLChannel* c = copy->GetChannel(n);
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c, dev->GetChannel(n));
        EXPECT_EQ(c->m_nId, 50 + n);
        EXPECT_EQ(c->m_nState, 0);
        EXPECT_EQ(c->GetParentNode(), copy.get());
    }
    EXPECT_NE(copy->GetAlarm(4), nullptr);
    EXPECT_NE(copy->GetAlarmOut(2), nullptr);
    // The source sits in a department but the copy has no parent, so it has to be added somewhere
    // or, as here, owned by the caller.
    EXPECT_EQ(copy->GetParentNode(), nullptr);

    // A leaf copy keeps pointing at the source's parent until it is added somewhere.
    std::unique_ptr<CFLChannel> leaf(dev->GetChannel(1)->Clone());
    EXPECT_EQ(leaf->GetParentNode(), dev);
}

TEST(NodeClasses, CopiesKeyChildrenByTheirNumber)
{
    // A copy files each child under its own number, whatever key the source list used.
    CFLDevice dev;
    auto* c = new CFLChannel;
    c->m_nNumber = 3;
    // Key and number differ on purpose: the source finds this channel under 7, the copy only under
    // 3. Keys taken from the source must not be used on its copy.
    dev.AddChannel(7, c);
    auto* out = new CFLAlarmOut;
    out->m_nNumber = 1;
    dev.AddAlarmOut(4, out);
    std::unique_ptr<CFLDevice> copy(CFLDevice::Clone(&dev));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetChannel(7), nullptr);
    ASSERT_NE(copy->GetChannel(3), nullptr);
    EXPECT_EQ(copy->GetChannel(3)->m_nNumber, 3);
    EXPECT_NE(copy->GetAlarmOut(1), nullptr);

    CFLAlarmHost host;
    auto* zone = new CFLHostChannel;
    zone->m_nNumber = 9;
    host.AddZone(2, zone);
    std::unique_ptr<CFLAlarmHost> hostCopy(CFLAlarmHost::Clone(&host));
    ASSERT_TRUE(hostCopy);
    EXPECT_NE(hostCopy->GetAt(9), nullptr);
    EXPECT_EQ(hostCopy->GetAt(2), nullptr);
}

TEST(NodeClasses, ServerCloneCopiesRightsArrayByArray)
{
    CFLServer server;
    FLSetText(server.m_szName, "7");
    FLSetText(server.m_szKind, "CDS");
    // Fills the arrays so that neighbours differ, for example array 1, number 2 holds 34. An array
    // copied into the next one's place would fail the comparison below.
    for (int a = 0; a < CFLRights::kArrays; ++a)
        for (int n = 0; n < CFLRights::kNumbers; ++n)
            server.m_rights.SetNumberByte(a, n, BYTE(a * 32 + n));
    server.m_rights.SetValue(9, 1);
    server.m_byVmsChannelState[40] = 1;
    server.AddChannel(0, new CFLChannel);

    std::unique_ptr<CFLServer> copy(CFLServer::Clone(&server));
    for (int a = 0; a < CFLRights::kArrays; ++a)
        EXPECT_EQ(std::memcmp(copy->m_rights.m_byNumbers[a], server.m_rights.m_byNumbers[a], 32), 0) << a;
    EXPECT_TRUE(copy->m_rights.CanSend());
    EXPECT_TRUE(copy->IsCds());
    EXPECT_EQ(copy->VmsChannelState(40), 1);
    EXPECT_EQ(copy->GetChannelCount(), 1);
}

TEST(NodeClasses, DepartmentCloneIsDeepAndKeepsCounters)
{
    CFLDepartment source;
    source.m_nId = 12;
    FLSetText(source.m_szTitle, "East");
    auto* sub = new CFLDepartment;
    sub->AddDevice(0, new CFLDevice);
    source.AddDepartment(0, sub);
    source.AddDepartment(0, new CFLDepartment);
    // Leaves key 1 as the only department while the next key is already 2, so the copy can be
    // checked for the counter as well as the children.
    delete source.GetDepartment(0), source.RemoveDepartment(0);
    source.AddTelv(0, new CFLTelv);

    std::unique_ptr<CFLDepartment> copy(CFLDepartment::Clone(&source));
    EXPECT_EQ(copy->m_nId, 12);
    EXPECT_STREQ(copy->m_szTitle, "East");
    EXPECT_EQ(copy->GetDepartmentCount(), 1);
    EXPECT_EQ(copy->GetTelvCount(), 1);
    // The next keys are the source's: the next department gets key 2.
    EXPECT_EQ(copy->AddDepartment(0, new CFLDepartment), 2);
}

TEST(NodeClasses, OrganizationCloneIsNull)
{
    CFLOrganization root;
    // The root cannot be cloned and says so with null, so code that clones through a base pointer
    // has to check the result.
    EXPECT_EQ(root.Clone(), nullptr);
}

TEST(NodeClasses, TextFieldsAreCutOnCharacterBoundary)
{
    CFLDevice dev;
    FLSetText(dev.m_szTitle, std::string(40, 'x').c_str());
    EXPECT_EQ(std::strlen(dev.m_szTitle), 31u);
    // Ten three-byte characters do not fit 31 bytes whole: the cut keeps ten.
    FLSetText(dev.m_szTitle, "\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80"
                             "\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80");
    // The text is eleven characters of three bytes, 33 in all. Cutting at 31 would leave one byte
    // of the eleventh, so only the 30 bytes of ten whole characters stay.
    EXPECT_EQ(std::strlen(dev.m_szTitle), 30u);
}

TEST(Rights, NamedAccessorsAndBounds)
{
    CFLRights r;
    struct Case {
        int value;
        bool (CFLRights::*get)() const;
    } cases[] = {{0, &CFLRights::IsListed},   {2, &CFLRights::CanLiveView}, {4, &CFLRights::CanPtz},
                 {5, &CFLRights::CanPlayback}, {8, &CFLRights::CanAlarm},   {9, &CFLRights::CanSend},
                 {10, &CFLRights::CanTalk}};
    for (const Case& c : cases) {
        // A fresh object for each case, so a right set by an earlier case cannot make this
        // accessor answer true.
        CFLRights one;
        EXPECT_FALSE((one.*c.get)());
        one.SetValue(c.value, 1);
        EXPECT_TRUE((one.*c.get)()) << c.value;
    }
    r.SetNumberByte(0, 31, 1);
    r.SetNumberByte(1, 2, 1);
    r.SetNumberByte(3, 5, 1);
    r.SetNumberByte(4, 6, 1);
    // Screen numbers continue from one array into another: screen 63 is number 31 of array 6,
    // since 63 - 32 = 31.
    r.SetNumberByte(6, 31, 1);  // VMS screen 63
    EXPECT_TRUE(r.CanLiveViewChannel(31));
    // Numbers outside the range, here 32 and -1, answer false instead of reading past the array.
    EXPECT_FALSE(r.CanLiveViewChannel(32));
    EXPECT_FALSE(r.CanLiveViewChannel(-1));
    EXPECT_TRUE(r.CanPlaybackChannel(2));
    EXPECT_TRUE(r.CanPtzChannel(5));
    EXPECT_TRUE(r.CanAlarmInput(6));
    EXPECT_TRUE(r.CanSendChannel(63));
    EXPECT_FALSE(r.CanSendChannel(64));

    CFLHostRights h;
    // Zone 255 is the last one that can be granted; 256 is out of range and refused.
    h.SetZoneByte(3, 255, 1);
    EXPECT_TRUE(h.CanUseZone(255));
    EXPECT_FALSE(h.CanUseZone(256));
}

}  // namespace
