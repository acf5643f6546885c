// The device tree's alarm-type menu: its rules over organisation nodes, and the alarm
// centre's right click, menu and commands 1167..1172.

#include "alarm/AlarmTreeMenu.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarm/AlarmTaskPages.h"
#include "alarm/DeviceInfoList.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLNodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/TreeCtrl.h"

#include <cstring>

namespace {

// The flag rules: seen marks an item kind present, absent a node without that kind.
void Seen(int& flag)
{
    if (flag != 1)
        flag = 0;
}
void Absent(int& flag)
{
    // A node that lacks the kind fills in only an untouched flag, so a 0 or 1 from another source
    // stands. The flags thus rank 1 over 0 over 2 over -1, and the order in which sources are
    // walked does not change the result.
    if (flag == -1)
        flag = 2;
}
void Armed(int& flag, INT state)
{
    // States other than 1 change nothing, so answers add up over several sources: 0, then 1, then
    // 0 leaves the flag at 1.
    if (state == 1)
        flag = 1;
}

bool Query(const ArmedStateQuery& query, int category, const char* id, int number, DeviceAlarmStates& out)
{
    // The record is cleared before the call because callers reuse one record through a loop;
    // states of the previous channel must not show up in an answer that fills only some fields. An
    // empty query function counts as no answer.
    out = DeviceAlarmStates{};
    return query && query(category, id, number, out);
}

void TakeVideoStates(TreeArmedFlags& f, const DeviceAlarmStates& s)
{
    Armed(f.cover, s.cover);
    Armed(f.videoLoss, s.videoLoss);
    Armed(f.motion, s.motion);
}

// Serves as the stop test of the walks. No flag helper lowers a 1, so once these three are armed,
// further channel queries could not change them.
bool VideoAllArmed(const TreeArmedFlags& f) { return f.cover == 1 && f.videoLoss == 1 && f.motion == 1; }
bool AllTelvArmed(const TreeArmedFlags& f)
{
    for (int v : f.telv)
        if (v != 1)
            return false;
    return true;
}

// Adds one device to flags that may already hold results of other devices. The kinds the device
// has are marked first and the queries follow, so a device that does not answer still gets its
// items, unmarked.
void CollectDeviceFlags(const CFLDevice& device, TreeArmedFlags& f, const ArmedStateQuery& query)
{
    DeviceAlarmStates s;
    if (device.IsIpc()) {
        Seen(f.cover), Seen(f.videoLoss), Seen(f.motion);
        // An IPC is asked once, under number 0, the same number TreeSwitchItemOf gives it for
        // switching.
        if (Query(query, 1, device.m_szId, 0, s))
            TakeVideoStates(f, s);
    } else if (device.Channels().empty()) {
        Absent(f.cover), Absent(f.videoLoss), Absent(f.motion);
    } else {
        Seen(f.cover), Seen(f.videoLoss), Seen(f.motion);
        for (const auto& [number, channel] : device.Channels()) {
            // Tested before the query: when earlier devices have already armed all three types,
            // this device's channels are not asked at all.
            if (VideoAllArmed(f))
                break;
            if (channel && Query(query, 1, device.m_szId, channel->m_nNumber, s))
                TakeVideoStates(f, s);
        }
    }
    // The alarm inputs are looked at apart from the channels, for an IPC too, and touch nothing
    // but the external flag.
    if (device.Alarms().empty()) {
        Absent(f.external);
        return;
    }
    Seen(f.external);
    for (const auto& [number, input] : device.Alarms()) {
        if (f.external == 1)
            break;
        if (input && Query(query, 1, device.m_szId, input->m_nNumber, s))
            Armed(f.external, s.external);
    }
}

// Telv channels report a whole row of types in one answer, so one query per channel updates all
// entries of f.telv. The cover, motion and other fixed flags stay as they are, which keeps those
// items out of a menu built for Telv servers alone.
void CollectTelvServerFlags(const CFLTelv& server, TreeArmedFlags& f, const ArmedStateQuery& query)
{
    if (server.Channels().empty()) {
        for (int& v : f.telv)
            Absent(v);
        return;
    }
    for (int& v : f.telv)
        Seen(v);
    DeviceAlarmStates s;
    for (const auto& [number, channel] : server.Channels()) {
        // The loop has to go on while even one type is unarmed, since the next channel may be the
        // one that arms it.
        if (AllTelvArmed(f))
            break;
        if (channel && Query(query, 3, server.m_szId, channel->m_nNumber, s))
            for (int i = 0; i < kTelvAlarmTypeCount; ++i)
                Armed(f.telv[std::size_t(i)], s.telv[i]);
    }
}

// A host has none of the device types, so those are marked absent and their items stay out. Its
// host flag is 1 as soon as one zone reports armed; the host need not be armed in full.
void CollectHostFlags(const CFLAlarmHost& host, TreeArmedFlags& f, const ArmedStateQuery& query)
{
    Absent(f.cover), Absent(f.videoLoss), Absent(f.motion), Absent(f.external);
    if (host.Zones().empty()) {
        Absent(f.host), Absent(f.bypass);
        return;
    }
    // The zones' bypass is not asked from the host; its item is offered unmarked.
    Seen(f.host), Seen(f.bypass);
    DeviceAlarmStates s;
    for (const auto& [number, zone] : host.Zones()) {
        if (f.host == 1)
            break;
        // For category 2 the armed state of a zone is read from the record's external field; its
        // bypass state is in the host field, as the zone case of CollectNodeArmedFlags shows.
        if (zone && Query(query, 2, host.m_szId, zone->m_nNumber, s))
            Armed(f.host, s.external);
    }
}

// Gives the owner's id after checking its type, because the casts below are valid only for that
// type. The pointer refers to the id inside the node, so it may be used only while the node lives.
// Null means a missing or wrong owner.
const char* IdOfParent(const CFLXmlNode* parent, int wantedType)
{
    if (!parent || parent->GetType() != wantedType)
        return nullptr;
    switch (wantedType) {
    case FL_NODE_DEVICE: return static_cast<const CFLDevice*>(parent)->m_szId;
    case FL_NODE_ALARMHOST: return static_cast<const CFLAlarmHost*>(parent)->m_szId;
    case FL_NODE_TELV: return static_cast<const CFLTelv*>(parent)->m_szId;
    default: return nullptr;
    }
}

// Organisations and departments are treated alike: both are containers whose sources are walked,
// not sources themselves.
bool IsDepartmentNode(const CFLXmlNode* node)
{
    return node && (node->GetType() == FL_NODE_ORGANIZATION || node->GetType() == FL_NODE_DEPARTMENT);
}

// Every channel, then every alarm input of one device (an IPC is switched as itself).
void SwitchDeviceAlarm(ITreeAlarmSink& sink, const AlarmTaskMap& tasks, const CFLDevice& device, int on, int type)
{
    if (device.IsIpc()) {
        SwitchNodeAlarmIn(sink, tasks, &device, on, type, nullptr);
        return;
    }
    // Both lists are walked for every type; SwitchNodeAlarmIn picks the fitting ones. With type 2
    // the channels fall through and the inputs are switched, with type 3 it is the other way
    // round. The device goes along as parent because the id is taken from it.
    for (const auto& [number, channel] : device.Channels())
        SwitchNodeAlarmIn(sink, tasks, channel, on, type, &device);
    for (const auto& [number, input] : device.Alarms())
        SwitchNodeAlarmIn(sink, tasks, input, on, type, &device);
}

}  // namespace

// Dispatches on the node type and only adds to the flags, so it serves a single node as well as
// the department walk. Types without a case leave the flags untouched; a fresh set then stays at
// -1 and yields no items.
void CollectNodeArmedFlags(const CFLXmlNode* node, const CFLXmlNode* parent, TreeArmedFlags& f,
                           const ArmedStateQuery& query)
{
    if (!node)
        return;
    DeviceAlarmStates s;
    switch (node->GetType()) {
    case FL_NODE_DEVICE: CollectDeviceFlags(*static_cast<const CFLDevice*>(node), f, query); break;
    case FL_NODE_CHANNEL: {
        Absent(f.external);
        // Marked before the owner is looked up, so a channel without a device parent, or without
        // an answer, still shows its three items unmarked. If just motion is armed, the flags end
        // as motion 1, cover and video loss 0, external 2.
        Seen(f.cover), Seen(f.videoLoss), Seen(f.motion);
        const char* id = IdOfParent(parent, FL_NODE_DEVICE);
        if (id && Query(query, 1, id, static_cast<const CFLChannel*>(node)->m_nNumber, s))
            TakeVideoStates(f, s);
        break;
    }
    case FL_NODE_ALARM: {
        Absent(f.cover), Absent(f.videoLoss), Absent(f.motion);
        Seen(f.external);
        const char* id = IdOfParent(parent, FL_NODE_DEVICE);
        if (id && Query(query, 1, id, static_cast<const CFLAlarm*>(node)->m_nNumber, s))
            Armed(f.external, s.external);
        break;
    }
    case FL_NODE_ALARMHOST: CollectHostFlags(*static_cast<const CFLAlarmHost*>(node), f, query); break;
    case FL_NODE_HOSTCHANNEL: {
        Absent(f.cover), Absent(f.videoLoss), Absent(f.motion), Absent(f.external), Absent(f.host);
        Seen(f.bypass);
        const char* id = IdOfParent(parent, FL_NODE_ALARMHOST);
        // Here the record's host field is the zone's bypass state, unlike the host walk, which
        // reads external for arming.
        if (id && Query(query, 2, id, static_cast<const CFLHostChannel*>(node)->m_nNumber, s))
            Armed(f.bypass, s.host);
        break;
    }
    case FL_NODE_TELV: CollectTelvServerFlags(*static_cast<const CFLTelv*>(node), f, query); break;
    case FL_NODE_TELVCHANNEL: {
        for (int& v : f.telv)
            Seen(v);
        const char* id = IdOfParent(parent, FL_NODE_TELV);
        if (id && Query(query, 3, id, static_cast<const CFLTelvChannel*>(node)->m_nNumber, s))
            for (int i = 0; i < kTelvAlarmTypeCount; ++i)
                Armed(f.telv[std::size_t(i)], s.telv[i]);
        break;
    }
    default: break;
    }
}

// One set of flags is shared by the whole recursion, so a type armed deep in a sub-department
// marks the item for the top node. The page picks which kind of source counts; a page other than 0
// or 1 means Telv servers.
void CollectDepartmentNodeFlags(const CFLXmlNode* department, int page, TreeArmedFlags& f,
                                const ArmedStateQuery& query)
{
    if (!department)
        return;
    for (const auto& [key, sub] : department->Departments())
        CollectDepartmentNodeFlags(sub, page, f, query);
    const FLNodeMap& sources = page == 0 ? department->Devices() : page == 1 ? department->AlarmHosts()
                                                                           : department->Telvs();
    // The walk ends once every type is armed. A Telv server without channels leaves no flag
    // at 0 either, so for Telv servers it goes on until all 25 are armed.
    for (const auto& [key, source] : sources) {
        // No parent is needed here: devices, hosts and Telv servers carry their own id, and their
        // channels are read through them.
        CollectNodeArmedFlags(source, nullptr, f, query);
        if (page == 0 && VideoAllArmed(f) && f.external == 1)
            break;
        if (page == 1 && f.host == 1 && f.bypass == 1)
            break;
        if (page == 2 && AllTelvArmed(f))
            break;
    }
}

// The order of the keys must match the fixed table in BuildAlarmTypeMenuItems, which passes its
// index as the position. A change in one alone would put a wrong text on a command.
const char* AlarmTypeMenuKey(int position)
{
    static const char* const keys[6] = {LANG_KEY("Moving Detect"), LANG_KEY("Video Lose"), LANG_KEY("VideoShelter"),
                                        LANG_KEY("OuterAlarm"),    LANG_KEY("HostAlarm"),  LANG_KEY("Bypass")};
    return position >= 0 && position < 6 ? keys[position] : "";
}

std::vector<AlarmTypeMenuItem> BuildAlarmTypeMenuItems(const TreeArmedFlags& f, bool allowed,
                                                      const std::function<QString(int)>& textOf)
{
    const struct {
        UINT command;
        int flag;
    } fixed[6] = {{ID_TREE_TYPE_MOTION, f.motion},     {ID_TREE_TYPE_VIDEO_LOSS, f.videoLoss},
                  {ID_TREE_TYPE_COVER, f.cover},       {ID_TREE_TYPE_EXTERNAL, f.external},
                  {ID_TREE_TYPE_HOST, f.host},         {ID_TREE_TYPE_BYPASS, f.bypass}};
    std::vector<AlarmTypeMenuItem> items;
    // The position belongs to the type, not to the place in the finished menu: left-out items do
    // not shift later ones. With motion 1, video loss and cover 0 and the rest 2 or -1, the result
    // is three items at positions 0, 1 and 2, the first checked.
    auto add = [&](UINT command, int flag, int position) {
        if (flag == 0 || flag == 1)
            items.push_back({command, textOf ? textOf(position) : QString(), flag == 1, allowed});
    };
    for (int i = 0; i < 6; ++i)
        add(fixed[i].command, fixed[i].flag, i);
    // Telv positions follow the six fixed ones: i = 2 gives command 5074 and position 8.
    for (int i = 0; i < kTelvAlarmTypeCount; ++i)
        add(ID_TREE_TYPE_TELV_FIRST + UINT(i), f.telv[std::size_t(i)], 6 + i);
    return items;
}

// The types do not follow the command order: 1167 to 1170 give 1, 4, 3 and 2. RunAlarmTypeCommand
// uses the 0 as "not a plain alarm type" and goes on to the host and bypass commands.
int AlarmTypeOfTreeCommand(UINT command)
{
    switch (command) {
    case ID_TREE_TYPE_VIDEO_LOSS: return 1;
    case ID_TREE_TYPE_COVER: return 4;
    case ID_TREE_TYPE_MOTION: return 3;
    case ID_TREE_TYPE_EXTERNAL: return 2;
    default: return 0;
    }
}

// Fills the triple by which tasks and the engine name a source. The id is borrowed from the node
// or its owner. On false the fields may be partly written, so callers must test the result before
// reading them.
bool TreeSwitchItemOf(const CFLXmlNode* node, const CFLXmlNode* parent, TreeSwitchItem* out)
{
    if (!node || !out)
        return false;
    switch (node->GetType()) {
    case FL_NODE_DEVICE: {
        const auto* device = static_cast<const CFLDevice*>(node);
        // Another device is not a source of its own; its channels and inputs are switched one by
        // one.
        if (!device->IsIpc())
            return false;
        *out = {device->m_szId, 0, kTreeItemIpc};
        return true;
    }
    case FL_NODE_CHANNEL:
        out->id = IdOfParent(parent, FL_NODE_DEVICE);
        out->number = static_cast<const CFLChannel*>(node)->m_nNumber;
        out->kind = kTreeItemChannel;
        return out->id != nullptr;
    case FL_NODE_ALARM:
        out->id = IdOfParent(parent, FL_NODE_DEVICE);
        out->number = static_cast<const CFLAlarm*>(node)->m_nNumber;
        out->kind = kTreeItemAlarmInput;
        return out->id != nullptr;
    case FL_NODE_TELVCHANNEL:
        out->id = IdOfParent(parent, FL_NODE_TELV);
        out->number = static_cast<const CFLTelvChannel*>(node)->m_nNumber;
        out->kind = kTreeItemTelvChannel;
        return out->id != nullptr;
    default: return false;
    }
}

// All three parts must match, since a channel and an alarm input of one device can share a number.
// The id must not be null. The comparison is bounded by the field size, so a stored id that fills
// the field without a terminator still compares correctly.
bool RunningTaskHolds(const AlarmTaskMap& tasks, const char* id, int number, int kind)
{
    for (const auto& [taskId, task] : tasks) {
        if (task.used != 1)
            continue;
        for (const tagAlarmParam& c : task.channels)
            if (c.devtype == kind && c.chlindex == number && std::strncmp(c.devid, id, sizeof c.devid) == 0)
                return true;
    }
    return false;
}

// Matches device type 5 entries by id alone; a task that lists the host's zones under another type
// does not count as holding the host.
bool RunningTaskHoldsHost(const AlarmTaskMap& tasks, const char* hostId)
{
    for (const auto& [taskId, task] : tasks) {
        if (task.used != 1)
            continue;
        for (const tagAlarmParam& c : task.channels)
            if (c.devtype == kTreeItemHost && std::strncmp(c.devid, hostId, sizeof c.devid) == 0)
                return true;
    }
    return false;
}

void SwitchNodeAlarmIn(ITreeAlarmSink& sink, const AlarmTaskMap& tasks, const CFLXmlNode* node, int on, int type,
                       const CFLXmlNode* parent)
{
    TreeSwitchItem item;
    // The order matters: item.id may be null until TreeSwitchItemOf succeeds, and RunningTaskHolds
    // compares it at once. A source that is held is skipped without a report to the caller.
    if (!TreeSwitchItemOf(node, parent, &item) || RunningTaskHolds(tasks, item.id, item.number, item.kind))
        return;
    if (item.id[0] == '\0')
        return;
    const bool input = item.kind == kTreeItemAlarmInput;
    // Both sides must agree: type 2 on a channel is true against false and stops, type 3 on an
    // input is false against true and stops, type 3 on a channel passes.
    if ((type == 2) != input)
        return;
    sink.SetDeviceAlarmType(item.id, item.number, item.kind, type, on);
}

// One zone with the right is enough for the whole host. Null zones and zone numbers out of range
// are passed over before the rights are read, and a host without zones is refused.
bool TreeHostArmingAllowed(const CFLAlarmHost& host, int on)
{
    for (const auto& [key, zone] : host.Zones()) {
        if (!zone || !IsValidZone(zone->m_nNumber))
            continue;
        if (on ? ZoneMayArm(host.m_rights, zone->m_nNumber) : ZoneMayDisarm(host.m_rights, zone->m_nNumber))
            return true;
    }
    return false;
}

// Bypassing and restoring need the same right, so there is no on parameter. The range test comes
// first because the right is looked up by zone number.
bool TreeZoneBypassAllowed(const CFLAlarmHost& host, int zone)
{
    return IsValidZone(zone) && ZoneMayBypass(host.m_rights, zone);
}

void SwitchHostAlarmIn(ITreeAlarmSink& sink, const AlarmTaskMap& tasks, const CFLAlarmHost* host, int on)
{
    // The zones' rights decide here too: the host check only marks what is pending.
    if (!host || !TreeHostArmingAllowed(*host, on))
        return;
    // The check goes to the sink only after the rights have passed, so a host refused by rights
    // gets no pending marks.
    if (sink.CheckHostOperation(6, on, host, -1) != 1 || RunningTaskHoldsHost(tasks, host->m_szId))
        return;
    AlarmSubscription s{};
    // Copies the full field and then forces a terminator, so the host's id field must be at least
    // as large as the record's.
    std::memcpy(s.id, host->m_szId, sizeof s.id);
    s.id[sizeof s.id - 1] = '\0';
    // Number -1 addresses the host as a whole; SwitchZoneBypassIn puts a zone number here.
    s.number = -1;
    s.alarmType = 2;
    s.category = 2;
    s.on = BYTE(on ? 1 : 0);
    sink.SubscribeAlarm(s);
}

// Null pointers, then the right, then the host check: each test relies on the ones before it.
// Running tasks are not consulted, unlike for arming a host.
void SwitchZoneBypassIn(ITreeAlarmSink& sink, const CFLHostChannel* zone, const CFLAlarmHost* host, int on)
{
    if (!zone || !host || !TreeZoneBypassAllowed(*host, zone->m_nNumber) ||
        sink.CheckHostOperation(5, on, host, zone->m_nNumber) != 1)
        return;
    AlarmSubscription s{};
    std::memcpy(s.id, host->m_szId, sizeof s.id);
    s.id[sizeof s.id - 1] = '\0';
    s.number = zone->m_nNumber;
    // A bypass is not one of the alarm types, so the type is -1 and the zone number tells what is
    // meant.
    s.alarmType = -1;
    s.category = 2;
    s.on = BYTE(on ? 1 : 0);
    sink.SetZoneBypass(s);
}

// The type selects which lists are touched: 1 to 4 the devices, 8 the alarm hosts, above 99 the
// Telv servers; other values only walk the sub-departments.
void SwitchDepartmentAlarmIn(ITreeAlarmSink& sink, const AlarmTaskMap& tasks, const CFLXmlNode* department, int on,
                             int type, int* hostFlag)
{
    if (!department)
        return;
    for (const auto& [key, sub] : department->Departments())
        SwitchDepartmentAlarmIn(sink, tasks, sub, on, type, hostFlag);
    // Devices take only their own alarm types: a host or Telv type stays off their channels.
    if (type >= 1 && type <= 4)
        ForEachChildAs<const CFLDevice>(department->Devices(), [&](const CFLDevice* device) {
            SwitchDeviceAlarm(sink, tasks, *device, on, type);
        });
    if (type == 8) {
        // Reports that hosts exist, not that one was switched: it is set before rights and tasks
        // are asked. It is never cleared here, so the caller must start it at 0.
        if (hostFlag && !department->AlarmHosts().empty())
            *hostFlag = 1;
        ForEachChildAs<const CFLAlarmHost>(department->AlarmHosts(),
                                           [&](const CFLAlarmHost* host) { SwitchHostAlarmIn(sink, tasks, host, on); });
    }
    if (type > 99)
        ForEachChildAs<const CFLTelv>(department->Telvs(), [&](const CFLTelv* server) {
            for (const auto& [number, channel] : server->Channels())
                SwitchNodeAlarmIn(sink, tasks, channel, on, type, server);
        });
}

// Tries three groups in turn: plain alarm types, host arming, zone bypass. A command that does not
// fit the node's type switches nothing.
void RunAlarmTypeCommand(ITreeAlarmSink& sink, const AlarmTaskMap& tasks, UINT command, const CFLXmlNode* node,
                         const CFLXmlNode* parent, int on)
{
    if (!node)
        return;
    if (const int type = AlarmTypeOfTreeCommand(command)) {
        if (IsDepartmentNode(node)) {
            // Sub-departments go through the recursive walk; the node's own devices are handled
            // right here.
            for (const auto& [key, sub] : node->Departments())
                SwitchDepartmentAlarmIn(sink, tasks, sub, on, type, nullptr);
            ForEachChildAs<const CFLDevice>(node->Devices(),
                                            [&](const CFLDevice* device) { SwitchDeviceAlarm(sink, tasks, *device, on, type); });
        } else if (node->GetType() == FL_NODE_DEVICE) {
            SwitchDeviceAlarm(sink, tasks, *static_cast<const CFLDevice*>(node), on, type);
        } else {
            if (!parent)
                return;  // no owner: nothing switched, nothing announced
            if (parent->GetType() == FL_NODE_DEVICE)
                SwitchNodeAlarmIn(sink, tasks, node, on, type, parent);
        }
        // Posted once after all switching, however many sources lie below the node, and also when
        // running tasks held them all. The host and bypass commands below do not post it.
        sink.PostTreeChanged(on);
        return;
    }
    if (command == ID_TREE_TYPE_HOST) {
        if (IsDepartmentNode(node)) {
            // Type 8 is the host type of the department walk. Command 1171 has no number in
            // AlarmTypeOfTreeCommand, so it is passed directly.
            for (const auto& [key, sub] : node->Departments())
                SwitchDepartmentAlarmIn(sink, tasks, sub, on, 8, nullptr);
            ForEachChildAs<const CFLAlarmHost>(node->AlarmHosts(),
                                               [&](const CFLAlarmHost* host) { SwitchHostAlarmIn(sink, tasks, host, on); });
        } else if (node->GetType() == FL_NODE_ALARMHOST) {
            SwitchHostAlarmIn(sink, tasks, static_cast<const CFLAlarmHost*>(node), on);
        }
        return;
    }
    if (command == ID_TREE_TYPE_BYPASS && node->GetType() == FL_NODE_HOSTCHANNEL && parent &&
        parent->GetType() == FL_NODE_ALARMHOST)
        SwitchZoneBypassIn(sink, static_cast<const CFLHostChannel*>(node), static_cast<const CFLAlarmHost*>(parent),
                           on);
}

// ---- the alarm centre's side ----

namespace {

// The switching carried out by the alarm centre: the engine, the host check, the platform.
class CentreTreeSink : public ITreeAlarmSink {
public:
    explicit CentreTreeSink(CAlarmDlg& centre) : m_centre(centre) {}
    void SetDeviceAlarmType(const char* id, int number, int kind, int type, int on) override
    {
        // The context is fetched anew on each call; while there is none, the request is dropped
        // silently.
        if (CAppContext* context = PeekAppContext())
            context->SetDeviceAlarmType(id, number, kind, type, on, 1);
    }
    int CheckHostOperation(int operation, int on, const CFLAlarmHost* host, int zone) override
    {
        // The cast is needed because the dialog's function takes a changeable host, while the
        // switching rules treat nodes as read-only. Its result 1 lets the operation go on.
        return m_centre.MarkHostZonesPending(operation, on, const_cast<CFLAlarmHost*>(host), zone);
    }
    void SubscribeAlarm(const AlarmSubscription& s) override
    {
        if (ILogicMdl* logic = Logic())
            logic->SubscribeAlarm(&s, 1);
    }
    void SetZoneBypass(const AlarmSubscription& s) override
    {
        // Bypass uses another call of the logic module than arming, though both take the same
        // record type.
        if (ILogicMdl* logic = Logic())
            logic->SubscribeDeviceAlarms(&s, 1);
    }
    void PostTreeChanged(int on) override
    {
        CAppContext* context = PeekAppContext();
        PostAlarmCommand(context ? context->AlarmEngine() : nullptr, AlarmCmd::TreeTaskChanged, 0, on);
    }

private:
    static ILogicMdl* Logic()
    {
        CAppContext* context = PeekAppContext();
        return context ? context->LogicMdl() : nullptr;
    }
    CAlarmDlg& m_centre;
};

// Binds the rules to the live system. An answer other than 1 counts as no answer, so the flags
// keep what they had.
ArmedStateQuery CentreQuery()
{
    return [](int category, const char* id, int number, DeviceAlarmStates& out) {
        return QueryDeviceAlarmStates(PeekAppContext(), category, id, number, &out) == 1;
    };
}

}  // namespace

void CAlarmDlg::CreateTreeTypeMenu()
{
    // Built once; later builds empty and refill the same popup, so the handle hung into the menu
    // bar stays the same.
    if (m_TypeMenu.GetSafeHmenu())
        return;
    m_TypeMenu.CreatePopupMenu();
    m_TypeMenuBar.CreateMenu();
    m_TypeMenuBar.AppendMenu(MF_POPUP, UINT_PTR(m_TypeMenu.GetSafeHmenu()), QStringLiteral("&ALARM"));
}

CFLXmlNode* CAlarmDlg::TreeNodeOf(HTREEITEM item) const
{
    // The tree keeps the node pointer as item data. A null item gives null, so a top-level item's
    // missing parent can be passed straight in.
    return item && m_DevTree.GetSafeHwnd() ? reinterpret_cast<CFLXmlNode*>(m_DevTree.GetItemData(item)) : nullptr;
}

void CAlarmDlg::CollectArmedFlags(HTREEITEM item, CFLXmlNode* node, TreeArmedFlags& flags)
{
    if (!node)
        return;
    // With an item, the parent is the one shown in the tree; without one, the node's own parent
    // link stands in.
    const CFLXmlNode* parent = item ? TreeNodeOf(m_DevTree.GetParentItem(item)) : node->GetParentNode();
    CollectNodeArmedFlags(node, parent, flags, CentreQuery());
}

void CAlarmDlg::CollectDepartmentArmedFlags(CFLXmlNode* department, TreeArmedFlags& flags)
{
    CollectDepartmentNodeFlags(department, m_DevKindPage, flags, CentreQuery());
}

void CAlarmDlg::SwitchNodeAlarm(CFLXmlNode* node, int on, int alarmType, CFLXmlNode* parent)
{
    CentreTreeSink sink(*this);
    SwitchNodeAlarmIn(sink, m_Tasks, node, on, alarmType, parent);
}

void CAlarmDlg::SwitchDepartmentAlarm(CFLXmlNode* department, int on, int alarmType, int* hostFlag)
{
    CentreTreeSink sink(*this);
    SwitchDepartmentAlarmIn(sink, m_Tasks, department, on, alarmType, hostFlag);
}

void CAlarmDlg::SwitchZoneBypass(CFLHostChannel* zone, CFLAlarmHost* host, int on)
{
    CentreTreeSink sink(*this);
    SwitchZoneBypassIn(sink, zone, host, on);
}

void CAlarmDlg::BuildTreeTypeMenu(HTREEITEM item, CFLXmlNode* node)
{
    CreateTreeTypeMenu();
    // Removed from the end because removing by position shifts the later items down. For an empty
    // menu the loop starts at -1 and does nothing.
    for (int i = m_TypeMenu.GetMenuItemCount() - 1; i >= 0; --i)
        m_TypeMenu.RemoveMenu(UINT(i), MF_BYPOSITION);
    TreeArmedFlags flags;
    if (node->GetType() == FL_NODE_ORGANIZATION || node->GetType() == FL_NODE_DEPARTMENT)
        CollectDepartmentArmedFlags(node, flags);
    else
        CollectArmedFlags(item, node, flags);
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    const bool allowed = !app || app->m_bAdminMode != 0 || app->m_rights.Has(RightAlarmOnOff);
    // Undoes the position scheme of BuildAlarmTypeMenuItems: below 6 a translated key, from there
    // on a Telv name, with position 8 giving index 2.
    auto textOf = [](int position) {
        QString text;
        if (position < 6)
            return TranslateText(QLatin1String(AlarmTypeMenuKey(position)));
        return TelvAlarmTypeNameByIndex(text, position - 6);
    };
    // "Bypass" acts on one zone only, and only while the zone may be bypassed or restored.
    const CFLXmlNode* parent = item ? TreeNodeOf(m_DevTree.GetParentItem(item)) : nullptr;
    // The type tests stand before the casts and guard them. For a host or department node this is
    // false, so a "Bypass" item shown there is greyed.
    const bool bypassActs = node->GetType() == FL_NODE_HOSTCHANNEL && parent &&
                            parent->GetType() == FL_NODE_ALARMHOST &&
                            ZoneBypassActs(static_cast<const CFLAlarmHost*>(parent)->m_szId,
                                           static_cast<const CFLHostChannel*>(node)->m_nNumber);
    for (AlarmTypeMenuItem& i : BuildAlarmTypeMenuItems(flags, allowed, textOf)) {
        // This can only take the enabling away: a user without the general right does not gain it
        // through the zone.
        if (i.command == ID_TREE_TYPE_BYPASS)
            i.enabled = i.enabled && bypassActs;
        // The check mark is also the stored state: OnAlarmTypeCommand reads it back to choose
        // between on and off.
        m_TypeMenu.AppendMenu(MF_STRING | (i.checked ? MF_CHECKED : MF_UNCHECKED) | (i.enabled ? MF_ENABLED : MF_GRAYED),
                              i.command, i.text);
    }
}

void CAlarmDlg::OnDevTreeRClick(LRESULT* pResult)
{
    if (!m_DevTree.GetSafeHwnd())
        return;
    // Two forms of the point are needed: client coordinates for the hit test, screen coordinates
    // for placing the popup.
    CPoint screen;
    GetCursorPos(&screen);
    CPoint point = screen;
    m_DevTree.ScreenToClient(&point);
    HTREEITEM item = m_DevTree.HitTest(point);
    if (!item)
        return;
    // Any hit on the row selects it (its indent and button too), so the chosen item acts on
    // the node the menu was built for.
    m_DevTree.SelectItem(item);
    CFLXmlNode* node = TreeNodeOf(item);
    if (!node)
        return;
    BuildTreeTypeMenu(item, node);
    m_TypeMenu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
    if (pResult)
        *pResult = 0;
}

// Works on the selected item, which the right click has just set, and on the menu as last filled;
// both must still belong to the same node. An unchecked item switches on, a checked one off.
void CAlarmDlg::OnAlarmTypeCommand(UINT id)
{
    HTREEITEM item = m_DevTree.GetSafeHwnd() ? m_DevTree.GetSelectedItem() : nullptr;
    CFLXmlNode* node = TreeNodeOf(item);
    if (!node)
        return;
    // The item toggles what the last build showed.
    const int on = m_TypeMenu.GetMenuState(id, MF_BYCOMMAND) == MF_CHECKED ? 0 : 1;
    const CFLXmlNode* parent = TreeNodeOf(m_DevTree.GetParentItem(item));
    CentreTreeSink sink(*this);
    RunAlarmTypeCommand(sink, m_Tasks, id, node, parent, on);
}
