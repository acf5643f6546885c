// The device tree's alarm-type menu as rules over a small organisation: the items each node
// kind offers, their check marks and the right, and what a chosen item switches.

#include "alarm/AlarmTreeMenu.h"
#include "model/FLNodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace {

// HQ [Yard [y1: channel 0], d1: channels 0, 1 and input 0, c1: an IPC with input 0,
//     h1: zones 0 and 1, h0: no zones, t1: Telv channels 0 and 1]
struct Org {
    CFLOrganization root;
    CFLDepartment* hq = new CFLDepartment;
    CFLDepartment* yard = new CFLDepartment;
    CFLDevice* y1 = Device("y1", "DVR", {0}, {});
    CFLDevice* d1 = Device("d1", "DVR", {0, 1}, {0});
    CFLDevice* c1 = Device("c1", "IPC", {}, {0});
    CFLAlarmHost* h1 = Host("h1", {0, 1});
    CFLAlarmHost* h0 = Host("h0", {});
    CFLTelv* t1 = new CFLTelv;

    Org()
    {
        root.AddDepartment(0, hq);
        hq->AddDepartment(0, yard);
        yard->AddDevice(0, y1);
        hq->AddDevice(0, d1);
        hq->AddDevice(0, c1);
        hq->AddAlarmHost(0, h1);
        hq->AddAlarmHost(0, h0);
        FLSetText(t1->m_szId, "t1");
        for (int n : {0, 1}) {
            auto* c = new CFLTelvChannel;
            c->m_nNumber = n;
            t1->AddChannel(n, c);
        }
        hq->AddTelv(0, t1);
    }
    static CFLDevice* Device(const char* id, const char* type, std::initializer_list<int> channels,
                             std::initializer_list<int> inputs)
    {
        auto* d = new CFLDevice;
        FLSetText(d->m_szId, id);
        FLSetText(d->m_szType, type);
        for (int n : channels) {
            auto* c = new CFLChannel;
            c->m_nNumber = n;
            d->AddChannel(n, c);
        }
        for (int n : inputs) {
            auto* a = new CFLAlarm;
            a->m_nNumber = n;
            d->AddAlarm(n, a);
        }
        return d;
    }
    static CFLAlarmHost* Host(const char* id, std::initializer_list<int> zones)
    {
        auto* h = new CFLAlarmHost;
        FLSetText(h->m_szId, id);
        for (int n : zones) {
            auto* z = new CFLHostChannel;
            z->m_nNumber = n;
            h->AddZone(n, z);
            for (int right = 0; right < 3; ++right)  // arm, disarm, bypass
                h->m_rights.SetZoneByte(right, n, 1);
        }
        return h;
    }
};

// The logic module's armed states: (category, id, number, type); type 0 stands for a bypass.
struct Armed {
    std::set<std::tuple<int, std::string, int, int>> on;
    std::set<std::string> silent;  // ids the logic module does not answer for
    int asked = 0;
    ArmedStateQuery Query()
    {
        return [this](int category, const char* id, int number, DeviceAlarmStates& out) {
            ++asked;
            if (silent.count(id))
                return false;
            auto is = [&](int type) { return on.count({category, id, number, type}) ? 1 : 0; };
            out.videoLoss = is(1);
            out.external = is(2);
            out.motion = is(3);
            out.cover = is(4);
            out.host = is(0);
            for (int i = 0; i < kTelvAlarmTypeCount; ++i)
                out.telv[i] = is(kTelvAlarmTypeCodes[i]);
            return true;
        };
    }
};

std::vector<AlarmTypeMenuItem> Menu(const CFLXmlNode* node, const CFLXmlNode* parent, Armed& armed, int page = 0,
                                    bool allowed = true)
{
    TreeArmedFlags flags;
    if (node->GetType() == FL_NODE_DEPARTMENT || node->GetType() == FL_NODE_ORGANIZATION)
        CollectDepartmentNodeFlags(node, page, flags, armed.Query());
    else
        CollectNodeArmedFlags(node, parent, flags, armed.Query());
    return BuildAlarmTypeMenuItems(flags, allowed, [](int position) { return QString::number(position); });
}

std::vector<UINT> Commands(const std::vector<AlarmTypeMenuItem>& items)
{
    std::vector<UINT> out;
    for (const auto& i : items)
        out.push_back(i.command);
    return out;
}

std::vector<UINT> Checked(const std::vector<AlarmTypeMenuItem>& items)
{
    std::vector<UINT> out;
    for (const auto& i : items)
        if (i.checked)
            out.push_back(i.command);
    return out;
}

std::vector<UINT> TelvCommands()
{
    std::vector<UINT> out;
    for (int i = 0; i < kTelvAlarmTypeCount; ++i)
        out.push_back(ID_TREE_TYPE_TELV_FIRST + UINT(i));
    return out;
}

const std::vector<UINT> kVideo{ID_TREE_TYPE_MOTION, ID_TREE_TYPE_VIDEO_LOSS, ID_TREE_TYPE_COVER};
const std::vector<UINT> kDevice{ID_TREE_TYPE_MOTION, ID_TREE_TYPE_VIDEO_LOSS, ID_TREE_TYPE_COVER,
                                ID_TREE_TYPE_EXTERNAL};

TEST(TreeAlarmMenu, ItemsPerNodeKind)
{
    Org org;
    Armed armed;
    const struct {
        const char* what;
        const CFLXmlNode* node;
        const CFLXmlNode* parent;
        int page;
        std::vector<UINT> items;
    } cases[] = {
        {"channel", org.d1->m_channels.at(0), org.d1, 0, kVideo},
        {"alarm input", org.d1->m_alarms.at(0), org.d1, 0, {ID_TREE_TYPE_EXTERNAL}},
        {"zone", org.h1->m_zones.at(1), org.h1, 0, {ID_TREE_TYPE_BYPASS}},
        {"host with zones", org.h1, nullptr, 0, {ID_TREE_TYPE_HOST, ID_TREE_TYPE_BYPASS}},
        {"host without zones", org.h0, nullptr, 0, {}},
        {"recorder", org.d1, nullptr, 0, kDevice},
        {"recorder without inputs", org.y1, nullptr, 0, kVideo},
        {"network camera with an input", org.c1, nullptr, 0, kDevice},
        {"Telv server", org.t1, nullptr, 0, TelvCommands()},
        {"Telv channel", org.t1->m_channels.at(1), org.t1, 0, TelvCommands()},
        {"department, devices page", org.hq, nullptr, 0, kDevice},
        {"department, hosts page", org.hq, nullptr, 1, {ID_TREE_TYPE_HOST, ID_TREE_TYPE_BYPASS}},
        {"department, Telv page", org.hq, nullptr, 2, TelvCommands()},
        {"organisation, devices page", &org.root, nullptr, 0, kDevice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto items = Menu(c.node, c.parent, armed, c.page);
        EXPECT_EQ(Commands(items), c.items);
        EXPECT_TRUE(Checked(items).empty());
    }
    // Texts by menu position: the six types, then the Telv types.
    const auto telv = Menu(org.t1, nullptr, armed);
    EXPECT_EQ(telv.front().text, QStringLiteral("6"));
    EXPECT_EQ(telv.back().text, QStringLiteral("30"));
}

TEST(TreeAlarmMenu, CheckMarksFollowOneArmedSourceBelow)
{
    Org org;
    Armed armed;
    armed.on.insert({1, "y1", 0, 3});  // motion on the yard recorder's channel
    EXPECT_EQ(Checked(Menu(org.hq, nullptr, armed)), std::vector<UINT>{ID_TREE_TYPE_MOTION});
    EXPECT_EQ(Checked(Menu(&org.root, nullptr, armed)), std::vector<UINT>{ID_TREE_TYPE_MOTION});
    EXPECT_TRUE(Checked(Menu(org.d1, nullptr, armed)).empty());

    armed.on.insert({1, "d1", 0, 2});  // the recorder's input
    armed.on.insert({2, "h1", 1, 2});  // zone 1 armed with its host
    armed.on.insert({2, "h1", 0, 0});  // zone 0 bypassed
    armed.on.insert({3, "t1", 1, 205});
    EXPECT_EQ(Checked(Menu(org.d1, nullptr, armed)), std::vector<UINT>{ID_TREE_TYPE_EXTERNAL});
    EXPECT_EQ(Checked(Menu(org.d1->m_alarms.at(0), org.d1, armed)), std::vector<UINT>{ID_TREE_TYPE_EXTERNAL});
    EXPECT_EQ(Checked(Menu(org.h1, nullptr, armed)), std::vector<UINT>{ID_TREE_TYPE_HOST});
    EXPECT_EQ(Checked(Menu(org.h1->m_zones.at(0), org.h1, armed)), std::vector<UINT>{ID_TREE_TYPE_BYPASS});
    EXPECT_TRUE(Checked(Menu(org.h1->m_zones.at(1), org.h1, armed)).empty());
    const UINT plate = ID_TREE_TYPE_TELV_FIRST + UINT(AlarmTypeToIndex(205) - 7);
    EXPECT_EQ(Checked(Menu(org.hq, nullptr, armed, 2)), std::vector<UINT>{plate});
    EXPECT_TRUE(Checked(Menu(org.t1->m_channels.at(0), org.t1, armed)).empty());

    // A source the logic module does not answer for leaves its item unmarked; a channel whose
    // owner the tree does not give is not asked at all.
    armed.silent.insert("y1");
    EXPECT_TRUE(Checked(Menu(org.yard, nullptr, armed)).empty());
    armed.asked = 0;
    EXPECT_EQ(Commands(Menu(org.d1->m_channels.at(0), nullptr, armed)), kVideo);
    EXPECT_EQ(armed.asked, 0);
}

TEST(TreeAlarmMenu, EveryItemGreyWithoutTheRight)
{
    Org org;
    Armed armed;
    armed.on.insert({1, "d1", 1, 1});
    for (bool allowed : {true, false}) {
        const auto items = Menu(org.d1, nullptr, armed, 0, allowed);
        ASSERT_EQ(items.size(), 4u);
        for (const auto& i : items)
            EXPECT_EQ(i.enabled, allowed) << i.command;
    }
}

// What the switching asked, in order, as text.
struct Sink : ITreeAlarmSink {
    std::vector<std::string> calls;
    std::set<std::string> refusedHosts;
    void SetDeviceAlarmType(const char* id, int number, int kind, int type, int on) override
    {
        calls.push_back("type " + std::string(id) + "/" + std::to_string(number) + " k" + std::to_string(kind) + " t" +
                        std::to_string(type) + (on ? " on" : " off"));
    }
    int CheckHostOperation(int operation, int on, const CFLAlarmHost* host, int zone) override
    {
        calls.push_back("check " + std::to_string(operation) + " " + host->m_szId + "/" + std::to_string(zone) +
                        (on ? " on" : " off"));
        return refusedHosts.count(host->m_szId) ? 0 : 1;
    }
    void SubscribeAlarm(const AlarmSubscription& s) override
    {
        calls.push_back("arm " + std::string(s.id) + "/" + std::to_string(s.number) + " t" + std::to_string(s.alarmType) +
                        " c" + std::to_string(s.category) + (s.on ? " on" : " off"));
    }
    void SetZoneBypass(const AlarmSubscription& s) override
    {
        calls.push_back("bypass " + std::string(s.id) + "/" + std::to_string(s.number) + " t" +
                        std::to_string(s.alarmType) + " c" + std::to_string(s.category) + (s.on ? " on" : " off"));
    }
    void PostTreeChanged(int on) override { calls.push_back(std::string("command 5 ") + (on ? "on" : "off")); }
};

AlarmTaskMap RunningTask(const char* id, int number, int kind)
{
    AlarmTask task;
    task.used = 1;
    tagAlarmParam p;
    std::strncpy(p.devid, id, sizeof p.devid - 1);
    p.chlindex = number;
    p.devtype = kind;
    task.channels.push_back(p);
    return {{0, task}};
}

using Calls = std::vector<std::string>;

TEST(TreeAlarmMenu, AChosenVideoTypeSwitchesEverythingBelowButWhatATaskHolds)
{
    Org org;
    Sink sink;
    // Disarming motion on the department: every channel below and the network camera itself.
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_MOTION, org.hq, nullptr, 0);
    EXPECT_EQ(sink.calls, (Calls{"type y1/0 k3 t3 off", "type d1/0 k3 t3 off", "type d1/1 k3 t3 off",
                                 "type c1/0 k2 t3 off", "command 5 off"}));

    // External alarm goes to alarm inputs only; a running task keeps its channel.
    sink.calls.clear();
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_EXTERNAL, org.d1, nullptr, 1);
    EXPECT_EQ(sink.calls, (Calls{"type d1/0 k4 t2 on", "command 5 on"}));
    sink.calls.clear();
    RunAlarmTypeCommand(sink, RunningTask("d1", 1, 3), ID_TREE_TYPE_VIDEO_LOSS, org.d1, nullptr, 1);
    EXPECT_EQ(sink.calls, (Calls{"type d1/0 k3 t1 on", "command 5 on"}));

    // One channel through its parent; without a parent nothing, not even command 5; a zone
    // under its host takes no video type but command 5 still goes.
    sink.calls.clear();
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_COVER, org.d1->m_channels.at(1), org.d1, 1);
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_COVER, org.d1->m_channels.at(1), nullptr, 1);
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_COVER, org.h1->m_zones.at(0), org.h1, 1);
    EXPECT_EQ(sink.calls, (Calls{"type d1/1 k3 t4 on", "command 5 on", "command 5 on"}));
}

TEST(TreeAlarmMenu, HostArmingAndBypassGoToTheLogicModuleAfterTheHostCheck)
{
    Org org;
    Sink sink;
    // h0 has no zone to arm.
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_HOST, &org.root, nullptr, 1);
    EXPECT_EQ(sink.calls, (Calls{"check 6 h1/-1 on", "arm h1/-1 t2 c2 on"}));
    sink.calls.clear();
    sink.refusedHosts.insert("h1");
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_HOST, org.h1, nullptr, 1);
    EXPECT_EQ(sink.calls, (Calls{"check 6 h1/-1 on"}));
    sink.refusedHosts.clear();

    sink.calls.clear();
    RunAlarmTypeCommand(sink, RunningTask("h1", 0, 5), ID_TREE_TYPE_HOST, org.h1, nullptr, 0);
    EXPECT_EQ(sink.calls, (Calls{"check 6 h1/-1 off"}));

    // Bypass on a zone under its host; on the host itself, or a zone without it, nothing.
    sink.calls.clear();
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_BYPASS, org.h1->m_zones.at(1), org.h1, 1);
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_BYPASS, org.h1, nullptr, 1);
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_BYPASS, org.h1->m_zones.at(1), nullptr, 1);
    EXPECT_EQ(sink.calls, (Calls{"check 5 h1/1 on", "bypass h1/1 t-1 c2 on"}));

    // The zones' rights hold in this path whatever the host check answers: no arm right on
    // any zone, no arming; no bypass right on the zone, no bypass.
    sink.calls.clear();
    for (int zone : {0, 1})
        org.h1->m_rights.SetZoneByte(0, zone, 0);
    org.h1->m_rights.SetZoneByte(2, 1, 0);
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_HOST, org.h1, nullptr, 1);
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_BYPASS, org.h1->m_zones.at(1), org.h1, 1);
    EXPECT_TRUE(sink.calls.empty());
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_HOST, org.h1, nullptr, 0);  // disarming is still allowed
    RunAlarmTypeCommand(sink, {}, ID_TREE_TYPE_BYPASS, org.h1->m_zones.at(0), org.h1, 1);
    EXPECT_EQ(sink.calls, (Calls{"check 6 h1/-1 off", "arm h1/-1 t2 c2 off", "check 5 h1/0 on", "bypass h1/0 t-1 c2 on"}));
}

TEST(TreeAlarmMenu, ADepartmentSwitchKeepsEachTypeToItsSources)
{
    Org org;
    Sink sink;
    int hostFlag = 0;
    // A Telv type reaches the Telv channels only, the host type the alarm hosts only.
    SwitchDepartmentAlarmIn(sink, {}, org.hq, 1, 205, &hostFlag);
    EXPECT_EQ(sink.calls, (Calls{"type t1/0 k7 t205 on", "type t1/1 k7 t205 on"}));
    EXPECT_EQ(hostFlag, 0);
    sink.calls.clear();
    SwitchDepartmentAlarmIn(sink, {}, org.hq, 0, 8, &hostFlag);
    EXPECT_EQ(sink.calls, (Calls{"check 6 h1/-1 off", "arm h1/-1 t2 c2 off"}));
    EXPECT_EQ(hostFlag, 1);
    hostFlag = 0;
    SwitchDepartmentAlarmIn(sink, {}, org.yard, 0, 8, &hostFlag);
    EXPECT_EQ(hostFlag, 0);
}

}  // namespace
