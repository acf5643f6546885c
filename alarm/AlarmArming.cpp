// Arming and disarming from the alarm centre's device panel: a grid cell (and the buttons'
// "Defend" items that stand for one), a Telv channel's alarm type, and a Telv alarm type over
// a node of the device tree. Ordinary and Telv sources go through the engine, which keeps them
// in its tree task; a whole alarm host and a zone's bypass go to the logic module.

#include "alarm/AlarmDlg.h"
#include "alarm/PlatformAlarmState.h"
#include "alarm/AlarmEngine.h"
#include "alarm/InfoPanelRules.h"
#include "core/AppContext.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/Clock.h"

#include <cstring>
#include <vector>

namespace {

CAppContext* Context() { return PeekAppContext(); }

ILogicMdl* Logic()
{
    CAppContext* context = Context();
    return context ? context->LogicMdl() : nullptr;
}

CAlarmEngine* Engine()
{
    CAppContext* context = Context();
    return context ? context->AlarmEngine() : nullptr;
}

void SetThroughEngine(const char* id, int number, int kind, int type, int on)
{
    if (CAlarmEngine* engine = Engine())
        engine->SetDeviceAlarmType(id, number, kind, type, on, 1);
}

AlarmSubscription Subscription(const char* id, int number, int type, int category, int on)
{
    AlarmSubscription s;
    std::memset(&s, 0, sizeof s);
    // The copy stops one byte short of the field and writes no terminator itself; the cleared
    // record supplies it. A longer id is cut.
    std::memcpy(s.id, id, ::strnlen(id, sizeof s.id - 1));
    s.number = number;
    s.alarmType = type;
    s.category = category;
    s.on = BYTE(on ? 1 : 0);
    return s;
}

}  // namespace

// Tells whether a running task already controls the source, in which case the panel leaves it
// alone. Number -1 with the zone type asks about a whole host: a task holding just zone 3 of it is
// enough for true. Otherwise the channel number must match exactly.
bool CAlarmDlg::IsHeldByRunningTask(const char* id, int number, int devtype) const
{
    for (const auto& [taskId, task] : m_Tasks) {
        (void)taskId;
        if (task.used != 1)
            continue;
        for (const tagAlarmParam& channel : task.channels)
            if (std::strncmp(channel.devid, id, 32) == 0 && channel.devtype == devtype &&
                (devtype == kEntryZone && number == -1 ? true : channel.chlindex == number))
                return true;
    }
    return false;
}

bool CAlarmDlg::ZoneBypassActs(const char* hostId, int zone) const
{
    CAppContext* context = Context();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    const CFLAlarmHost* host = store && hostId ? store->FindAlarmHostById(hostId) : nullptr;
    if (!host || !IsValidZone(zone))
        return false;
    // Zone -1 stands for the host itself, so the zone counts as free when it has no active alarm
    // and its host is not armed; ZoneBypassPermitted then has the last word.
    const bool free = !PlatformActive(hostId, zone, kTypeExternal, 2) && !PlatformArmed(hostId, -1, kTypeExternal, 2);
    return ZoneBypassPermitted(*host, zone, free);
}

// Finds the sources that the cell stands for and flips them. A device fills a block of rows, in
// which the row offset chooses the alarm type; column 1 stands for the whole row. A single source
// is set inside the loop, while a whole row is gathered first and set after it.
void CAlarmDlg::ToggleCellArming(int row, int column)
{
    CAppContext* context = Context();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    if (!store || !ArmingFromPanelAllowed())
        return;
    const DWORD now = GetTickCount();
    if (!ArmingTickPasses(m_dwLastDevTick, now))
        return;
    // The tick moves only for a click that passed, so refused clicks do not prolong the wait; a
    // click outside the cells still uses up the interval.
    m_dwLastDevTick = now;
    if (!m_DevInfoList.GetSafeHwnd() || row < 0 || row >= m_DevInfoList.GetItemCount() || column < 1)
        return;
    // The item data of a row holds the first row of its device's block: row 7 with item data 4
    // gives offset 3.
    const int first = int(m_DevInfoList.GetItemData(row));
    const int offset = row - first;
    const int type = ToggleTypeOfOffset(offset);

    struct Collected {
        const tagDeviceInfoList* entry;
    };
    std::vector<Collected> collected;
    int newState = 1;
    bool anySet = false;
    bool bypassHandled = false;
    bool done = false;
    for (const tagDeviceInfoList& entry : m_DevInfos) {
        if (done)
            break;
        if (entry.baseRow != first)
            continue;
        // One source: a camera's cell or label, a channel's or an input's cell.
        int number = -1;
        // A camera answers to its label and its cell alike and has the single number 0. Channels
        // and inputs match by column, so channel 3 sits in column 5; the external type picks
        // inputs and the other types pick the rest.
        if (entry.kind == kEntryIpc && (column == 1 || column == 2) && type > 0 && type != kTypeExternal)
            number = 0;
        else if (entry.kind == kEntryChannel && entry.number == column - 2 && type > 0 && type != kTypeExternal)
            number = entry.number;
        else if (entry.kind == kEntryInput && entry.number == column - 2 && type == kTypeExternal)
            number = entry.number;
        if (number >= 0) {
            if (IsHeldByRunningTask(entry.id, number, entry.kind))
                continue;
            newState = PlatformArmed(entry.id, number, type, 1) ? 0 : 1;
            if (entry.kind == kEntryInput)
                context->SetDeviceAlarmType(entry.id, number, entry.kind, type, newState, 1);
            else
                SetThroughEngine(entry.id, number, entry.kind, type, newState);
            anySet = true;
            break;
        }
        // A zone's ByPass cell.
        if (entry.kind == kEntryZone && IsValidZone(entry.number) && entry.number % 16 == column - 2 &&
            offset % 2 == 1 && offset / 2 == entry.number / 16) {
            // Zones lie sixteen to a pair of rows, the Arm row at the even offset and the ByPass
            // row at the odd one. Zone 18 is in column 4 (18 % 16 + 2) at offset 3 (18 / 16 = 1,
            // the second pair).
            bypassHandled = true;
            done = true;
            const int zone = entry.number;
            const int bypass = PlatformBypassed(entry.id, zone) ? 0 : 1;
            CFLAlarmHost* host = store->FindAlarmHostById(entry.id);
            if (!host || !ZoneBypassActs(entry.id, zone))
                break;
            // The zones are marked pending before the request goes out, and it goes out only when
            // the marking returns 1. The same order holds for a whole host below.
            if (MarkHostZonesPending(5, bypass, host, zone) == 1) {
                const AlarmSubscription request = Subscription(entry.id, zone, -1, 2, bypass);
                if (ILogicMdl* logic = Logic())
                    logic->SubscribeDeviceAlarms(&request, 1);
            }
            break;
        }
        if (column != 1)
            continue;
        // The Type column: a whole alarm host on an Arm row, or every free channel (input) of
        // a recorder's row.
        if (entry.kind == kEntryHost && offset % 2 == 0) {
            // The lookup uses the zone type with -1, so a running task on one zone keeps the whole
            // host from being toggled.
            if (IsHeldByRunningTask(entry.id, -1, kEntryZone))
                continue;
            const int arm = PlatformArmed(entry.id, -1, kTypeExternal, 2) ? 0 : 1;
            CFLAlarmHost* host = store->FindAlarmHostById(entry.id);
            if (!host || !HostArmingPermitted(*host, arm))
                continue;
            if (MarkHostZonesPending(6, arm, host, -1) == 1) {
                const AlarmSubscription request = Subscription(entry.id, -1, kTypeExternal, 2, arm);
                if (ILogicMdl* logic = Logic())
                    logic->SubscribeAlarm(&request, 1);
            }
            continue;
        }
        if (type < 0)
            continue;
        const bool wanted = type == kTypeExternal ? entry.kind == kEntryInput : entry.kind == kEntryChannel;
        if (!wanted || IsHeldByRunningTask(entry.id, entry.number, entry.kind))
            continue;
        // These are pointers into m_DevInfos, so that container must stay unchanged until the loop
        // below has used them.
        collected.push_back({&entry});
        if (PlatformArmed(entry.id, entry.number, type, 1))
            newState = 0;
    }
    if (!collected.empty() && !anySet) {
        // The state is settled over the whole row before anything is set. With channel 0 armed and
        // channel 1 not, newState is 0 and both are disarmed; once neither is armed, the next
        // toggle arms both.
        for (const Collected& c : collected)
            SetThroughEngine(c.entry->id, c.entry->number, c.entry->kind, type, newState);
        anySet = true;
    }
    // One command follows for the whole toggle, however many sources were set. Host arming and
    // zone bypass leave anySet false and so post none.
    if (anySet && !bypassHandled)
        PostAlarmCommand(Engine(), 5, 0, newState);
}

void CAlarmDlg::OnDefend()
{
    ToggleCellArming(m_DevSel.row, m_DevSel.column);
}

void CAlarmDlg::OnHostDefend()
{
    m_DevSel.column = 1;
    ToggleCellArming(m_DevSel.row, 1);
}

void CAlarmDlg::ToggleTelvChannelArming()
{
    if (!ArmingFromPanelAllowed() || IsHeldByRunningTask(m_DevSel.id, m_DevSel.number, kEntryTelvChannel))
        return;
    const int on = PlatformArmed(m_DevSel.id, m_DevSel.number, m_DevSel.alarmType, 3) ? 0 : 1;
    SetThroughEngine(m_DevSel.id, m_DevSel.number, m_DevSel.kind, m_DevSel.alarmType, on);
    PostAlarmCommand(Engine(), 5, 0, on);
}

// ---- Telv alarm types over a tree node ----

namespace {

// Every channel of a Telv server, with the server.
void ForTelvChannels(const CFLTelv* server, const std::function<void(const CFLTelv*, const CFLTelvChannel*)>& f)
{
    for (const auto& [key, channel] : server->Channels()) {
        (void)key;
        if (channel)
            f(server, channel);
    }
}

// Every Telv channel below an organisation or department node: sub-departments first.
void ForTelvChannelsBelow(const CFLXmlNode* node, const std::function<void(const CFLTelv*, const CFLTelvChannel*)>& f)
{
    for (const auto& [key, sub] : node->Departments()) {
        (void)key;
        if (sub)
            ForTelvChannelsBelow(sub, f);
    }
    for (const auto& [key, server] : node->Telvs()) {
        (void)key;
        // The downcast is unchecked, so the node type has to be tested first.
        if (server && server->GetType() == FL_NODE_TELV)
            ForTelvChannels(static_cast<const CFLTelv*>(server), f);
    }
}

}  // namespace

// Toggles one Telv alarm type for the selected tree node and what lies below it. One state is
// chosen for the gathered channels, then those not held by a running task are set.
void CAlarmDlg::OnTelvAlarmTypeMenu(UINT id)
{
    const int type = TelvTypeOfMenuCommand(id);
    if (type < 0 || !m_DevTree.GetSafeHwnd())
        return;
    const HTREEITEM item = m_DevTree.GetSelectedItem();
    const auto* node = item ? reinterpret_cast<const CFLXmlNode*>(m_DevTree.GetItemData(item)) : nullptr;
    if (!node)
        return;
    // The node's channels in one list, so the state is read before anything changes.
    std::vector<std::pair<const CFLTelv*, const CFLTelvChannel*>> channels;
    auto add = [&channels](const CFLTelv* server, const CFLTelvChannel* channel) {
        channels.emplace_back(server, channel);
    };
    switch (node->GetType()) {
    case FL_NODE_ORGANIZATION:
    case FL_NODE_DEPARTMENT: ForTelvChannelsBelow(node, add); break;
    case FL_NODE_TELV: ForTelvChannels(static_cast<const CFLTelv*>(node), add); break;
    case FL_NODE_TELVCHANNEL: {
        // The channel's server is taken from the parent tree item; without a Telv server there,
        // nothing is sent.
        const HTREEITEM parent = m_DevTree.GetParentItem(item);
        const auto* server = parent ? reinterpret_cast<const CFLXmlNode*>(m_DevTree.GetItemData(parent)) : nullptr;
        if (!server || server->GetType() != FL_NODE_TELV)
            return;
        channels.emplace_back(static_cast<const CFLTelv*>(server), static_cast<const CFLTelvChannel*>(node));
        break;
    }
    default: break;
    }
    // The menu checks an item when a channel below is armed for the type: that check turns
    // the type off, none turns it on.
    bool anyArmed = false;
    // Held channels count here although the loop below skips them. With one of five channels
    // armed, arming becomes 0 and the free ones are all switched off.
    for (const auto& [server, channel] : channels)
        anyArmed = anyArmed || PlatformArmed(server->m_szId, channel->m_nNumber, type, 3);
    const int arming = anyArmed ? 0 : 1;
    for (const auto& [server, channel] : channels)
        if (!IsHeldByRunningTask(server->m_szId, channel->m_nNumber, kEntryTelvChannel))
            SetThroughEngine(server->m_szId, channel->m_nNumber, kEntryTelvChannel, type, arming);
    PostAlarmCommand(Engine(), 5, 0, arming);
}
