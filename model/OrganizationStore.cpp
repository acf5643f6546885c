/*
 * Answers lookups over the organisation tree and relays state and stream questions to the logic
 * module. Reload moves the old nodes out and lets the module fill the tree; IndexDepartment then
 * walks it to build the maps that the identifier lookups read. Maps and server slots only borrow
 * node pointers, so they must be emptied before the nodes go. State and stream queries bypass the
 * tree and need a module set through SetLogicMdl. The lock is re-entrant, which lets one locked
 * method call another, as FindNodeWithParent does.
 */
#include "model/OrganizationStore.h"

#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Departments nest in the platform's tree; a deeper chain than this is not indexed further.
constexpr int kMaxDepartmentDepth = 256;

// The mapped values are pointers, so a missing key can be answered with null. Unlike operator[],
// find does not insert an entry for an unknown key.
template <typename Map>
typename Map::mapped_type FindIn(const Map& map, const typename Map::key_type& key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// A field may be filled to its last byte with no terminator; strnlen stops at the width, so a
// 4-byte field holding "1234" gives the key "1234" and nothing beyond it is read.
std::string TextKey(const char* field, std::size_t width)
{
    return std::string(field, strnlen(field, width));
}

}  // namespace

COrganizationStore::COrganizationStore()
    : m_logic(nullptr)
{
    // IndexDepartment takes the first null slot and the lookups skip null ones, so the raw array
    // has to start out null.
    for (auto& s : m_servers)
        s = nullptr;
}

COrganizationStore::~COrganizationStore()
{
    ClearIndexes();
}

// Only stores the pointer; the module is not owned. The tree and the indexes stay as they are
// until the next Reload.
void COrganizationStore::SetLogicMdl(ILogicMdl* logic)
{
    CSingleLock guard(&m_lock, TRUE);
    m_logic = logic;
}

// Drops pointers only, no nodes. Callers hold the lock, the destructor excepted.
void COrganizationStore::ClearIndexes()
{
    m_devices.clear();
    m_channels.clear();
    m_parents.clear();
    m_alarmHosts.clear();
    m_hostChannels.clear();
    m_telvs.clear();
    m_telvChannels.clear();
    m_departments.clear();
    for (auto& s : m_servers)
        s = nullptr;
}

int COrganizationStore::Reload()
{
    CSingleLock guard(&m_lock, TRUE);
    // Indexes first: they point into the tree that goes.
    ClearIndexes();
    // The old nodes move to a holder of their own and so outlive the fill. On success the holder
    // is destroyed on return, before the guard declared above it releases the lock.
    auto replaced = std::make_unique<CFLXmlNode>();
    m_organization.HandChildrenTo(*replaced);
    if (m_logic)
        m_logic->FillOrganization(&m_organization);
    // The lock is re-entrant, so a nested reload on this thread during the fill could have built
    // indexes already; indexing has to start from empty maps and null server slots.
    ClearIndexes();

    ForEachChildAs<CFLDepartment>(m_organization.Departments(),
                                  [&](CFLDepartment* d) { IndexDepartment(d, 0); });
    const int first = m_organization.FirstDepartment();
    // After a failed reload the device lists are left as they were, on the replaced nodes;
    // after a successful one every list is refilled, so no kept tree is shown any more.
    if (first == -1)
        m_keptTrees.push_back(std::move(replaced));
    else
        m_keptTrees.clear();
    return first;
}

// Sub-departments are recorded before the department's own nodes, and a later write replaces an
// earlier one: a device "7" listed in both ends up as the outer department's. Departments and
// servers get no entry in m_parents, so GetParent answers null for them.
void COrganizationStore::IndexDepartment(CFLDepartment* department, int depth)
{
    m_departments[department->m_nId] = department;
    // Top departments come in at depth 0. One at depth 256 still gets its own nodes indexed; only
    // its sub-departments are left out.
    if (depth < kMaxDepartmentDepth)
        ForEachChildAs<CFLDepartment>(department->Departments(),
                                      [&](CFLDepartment* sub) { IndexDepartment(sub, depth + 1); });

    ForEachChildAs<CFLDevice>(department->Devices(), [&](CFLDevice* device) {
        m_parents[device] = department;
        m_devices[TextKey(device->m_szId, sizeof(device->m_szId))] = device;
        for (const auto& [key, channel] : device->Channels()) {
            if (!channel)
                continue;
            m_parents[channel] = device;
            // Keyed by the channel's own m_nId, not by its key in the device's list. Channels of
            // different devices share this map, so of two with the same number the one indexed
            // last is found.
            m_channels[channel->m_nId] = channel;
        }
    });
    ForEachChildAs<CFLServer>(department->Servers(), [&](CFLServer* server) {
        // Slots fill from the front without gaps, servers of sub-departments first. The return
        // below leaves only the lambda, and the walk goes on with the next server.
        for (auto& slot : m_servers) {
            if (!slot) {
                slot = server;
                return;
            }
        }
        // All 32 slots taken: the server is not recorded.
    });
    ForEachChildAs<CFLAlarmHost>(department->AlarmHosts(), [&](CFLAlarmHost* host) {
        m_parents[host] = department;
        m_alarmHosts[TextKey(host->m_szId, sizeof(host->m_szId))] = host;
        for (const auto& [key, zone] : host->Zones()) {
            if (!zone)
                continue;
            m_parents[zone] = host;
            m_hostChannels[zone->m_nId] = zone;
        }
    });
    ForEachChildAs<CFLTelv>(department->Telvs(), [&](CFLTelv* telv) {
        m_parents[telv] = department;
        m_telvs[TextKey(telv->m_szId, sizeof(telv->m_szId))] = telv;
        for (const auto& [key, channel] : telv->Channels()) {
            if (!channel)
                continue;
            m_parents[channel] = telv;
            m_telvChannels[TextKey(channel->m_szId, sizeof(channel->m_szId))] = channel;
        }
    });
}

CFLDevice* COrganizationStore::FindDeviceById(const char* deviceId)
{
    if (!deviceId)
        return nullptr;
    CSingleLock guard(&m_lock, TRUE);
    return FindIn(m_devices, std::string(deviceId));
}

CFLChannel* COrganizationStore::FindChannelById(int channelId)
{
    CSingleLock guard(&m_lock, TRUE);
    return FindIn(m_channels, channelId);
}

CFLDepartment* COrganizationStore::FindDepartmentById(int departmentId)
{
    CSingleLock guard(&m_lock, TRUE);
    return FindIn(m_departments, departmentId);
}

CFLAlarmHost* COrganizationStore::FindAlarmHostById(const char* hostId)
{
    if (!hostId)
        return nullptr;
    CSingleLock guard(&m_lock, TRUE);
    return FindIn(m_alarmHosts, std::string(hostId));
}

CFLHostChannel* COrganizationStore::FindHostChannelById(int zoneId)
{
    CSingleLock guard(&m_lock, TRUE);
    return FindIn(m_hostChannels, zoneId);
}

CFLTelv* COrganizationStore::FindTelvById(const char* telvId)
{
    if (!telvId)
        return nullptr;
    CSingleLock guard(&m_lock, TRUE);
    return FindIn(m_telvs, std::string(telvId));
}

CFLTelvChannel* COrganizationStore::FindTelvChannelById(const char* channelId)
{
    if (!channelId)
        return nullptr;
    CSingleLock guard(&m_lock, TRUE);
    return FindIn(m_telvChannels, std::string(channelId));
}

CFLServer* COrganizationStore::FindServerByName(const char* name)
{
    if (!name)
        return nullptr;
    CSingleLock guard(&m_lock, TRUE);
    for (CFLServer* s : m_servers)
        if (s && TextKey(s->m_szName, sizeof(s->m_szName)) == name)
            return s;
    return nullptr;
}

namespace {

// The walk of a keyed list by number, through the list's own operations.
template <typename Node, typename FirstFn, typename GetFn, typename NextFn, typename ValidFn>
Node* WalkForNumber(int number, FirstFn first, GetFn get, NextFn next, ValidFn valid)
{
    // The first key is -1 for an empty list. After that the list's own cursor does the walking,
    // and the loop ends when the cursor is no longer valid or no child comes back. With numbers 1,
    // 4, 4 a search for 4 returns the second node without looking at the third.
    const int key = first();
    if (key == -1)
        return nullptr;
    for (Node* child = get(key); valid() && child; child = next())
        if (child->m_nNumber == number)
            return child;
    return nullptr;
}

}  // namespace

// The cursor belongs to the device's list, so a caller in the middle of its own walk over these
// channels loses its place. The lock keeps other store lookups from moving it meanwhile.
CFLChannel* COrganizationStore::FindDeviceChannel(CFLDevice* device, int number)
{
    if (!device)
        return nullptr;
    CSingleLock guard(&m_lock, TRUE);
    return WalkForNumber<CFLChannel>(
        number, [&] { return device->FirstChannel(); }, [&](int k) { return device->GetChannel(k); },
        [&] { return device->NextChannel(); }, [&] { return device->IsValidChannel() == 1; });
}

CFLAlarm* COrganizationStore::FindDeviceAlarm(CFLDevice* device, int number)
{
    if (!device)
        return nullptr;
    CSingleLock guard(&m_lock, TRUE);
    return WalkForNumber<CFLAlarm>(
        number, [&] { return device->FirstAlarm(); }, [&](int k) { return device->GetAlarm(k); },
        [&] { return device->NextAlarm(); }, [&] { return device->IsValidAlarm() == 1; });
}

CFLHostChannel* COrganizationStore::FindHostChannel(CFLAlarmHost* host, int zone)
{
    if (!host)
        return nullptr;
    CSingleLock guard(&m_lock, TRUE);
    return WalkForNumber<CFLHostChannel>(
        zone, [&] { return host->FirstZone(); }, [&](int k) { return host->GetAt(k); },
        [&] { return host->Next(); }, [&] { return host->IsValid() == 1; });
}

CFLTelvChannel* COrganizationStore::FindTelvChannel(CFLTelv* telv, int number)
{
    if (!telv)
        return nullptr;
    CSingleLock guard(&m_lock, TRUE);
    return WalkForNumber<CFLTelvChannel>(
        number, [&] { return telv->FirstChannel(); }, [&](int k) { return telv->GetAt(k); },
        [&] { return telv->Next(); }, [&] { return telv->IsValidChannelCursor() == 1; });
}

// When the lookup fails both outputs are null, but they are left untouched when an argument is
// null or the text does not start with a positive number.
int COrganizationStore::FindNodeWithParent(const char* id, CFLXmlNode** parent, CFLXmlNode** node, int kind)
{
    if (!id || !parent || !node)
        return -1;
    // Only the leading digits count here: "12x" gives channel number 12, while the device lookup
    // compares the whole text "12x".
    const long number = std::strtol(id, nullptr, 10);
    if (number <= 0)
        return -1;
    *parent = nullptr;
    *node = nullptr;
    CSingleLock guard(&m_lock, TRUE);
    CFLXmlNode* found = nullptr;
    if (kind == FL_NODE_DEVICE) {
        found = FindDeviceById(id);
    } else if (kind == FL_NODE_CHANNEL) {
        // Where long has 64 bits, the cast would typically cut 4294967297 to 1 and find an
        // unrelated channel; the range check prevents that.
        found = number <= INT32_MAX ? FindChannelById(int(number)) : nullptr;
    } else {
        // A device whose identifier text matches hides a channel with the same number.
        found = FindDeviceById(id);
        if (!found && number <= INT32_MAX)
            found = FindChannelById(int(number));
    }
    if (!found)
        return -1;
    auto it = m_parents.find(found);
    if (it == m_parents.end())
        return -1;
    *node = found;
    *parent = it->second;
    return 1;
}

CFLXmlNode* COrganizationStore::GetParent(const CFLXmlNode* node)
{
    if (!node)
        return nullptr;
    CSingleLock guard(&m_lock, TRUE);
    return FindIn(m_parents, node);
}

// Returns the store's own array, not a copy, so a later Reload rewrites it in place. The used
// slots are 0 to count - 1.
CFLServer** COrganizationStore::GetServerSlots(int* count)
{
    CSingleLock guard(&m_lock, TRUE);
    if (count) {
        *count = 0;
        for (CFLServer* s : m_servers)
            if (s)
                ++*count;
    }
    return m_servers;
}

// ---- state queries -------------------------------------------------------------------------

int COrganizationStore::GetDeviceState(const char* deviceId)
{
    if (!deviceId)
        return 0;
    CSingleLock guard(&m_lock, TRUE);
    if (!m_logic || !m_logic->IsStateReady())
        return 0;
    // The module's return value is not consulted: if it leaves state unwritten the answer is 0,
    // the same as for a module that is not ready.
    int state = 0;
    m_logic->GetDeviceState(deviceId, &state);
    return state;
}

int COrganizationStore::GetServerState(const char* serverId)
{
    if (!serverId)
        return 0;
    CSingleLock guard(&m_lock, TRUE);
    if (!m_logic || !m_logic->IsStateReady())
        return 0;
    int state = 0;
    m_logic->FindByName(serverId, &state);
    return state;
}

int COrganizationStore::GetAlarmHostState(const char* hostId)
{
    if (!hostId)
        return 0;
    CSingleLock guard(&m_lock, TRUE);
    if (!m_logic || !m_logic->IsStateReady())
        return 0;
    int state = 0;
    m_logic->GetAlarmHostState(hostId, &state);
    return state;
}

int COrganizationStore::GetHostChannelState(const char* hostId, int zone)
{
    if (!hostId)
        return 0;
    CSingleLock guard(&m_lock, TRUE);
    if (!m_logic || !m_logic->IsStateReady())
        return 0;
    int state = 0;
    m_logic->GetHostChannelState(hostId, zone, &state);
    return state;
}

// ---- stream queries ------------------------------------------------------------------------

bool COrganizationStore::QueryStreams(const char* deviceId, int channel, HWND window, bool byWindow,
                                      std::vector<tagWindowChannelInfo>& records, int* result)
{
    // Callers hold the lock. The return value tells whether records came and *result carries the
    // module's code; the two are independent, so code 0 with an empty list still gives false.
    // *result stays -1 when the module is not asked.
    records.clear();
    *result = -1;
    if (!m_logic || (!byWindow && !deviceId))
        return false;
    // Starts at -1 so that a count the module leaves unwritten copies nothing.
    int count = -1;
    DWORD buffer = 0;
    *result = byWindow ? m_logic->GetWindowChannels(window, &buffer, &count)
                       : m_logic->GetChannelStreams(deviceId, channel, 1, &buffer, &count);
    if (buffer) {
        // Never read past what the module allocated, whatever count it reported.
        const std::size_t fits = MemorySize(buffer) / sizeof(tagWindowChannelInfo);
        // The smaller number wins: a count of 5 with room for 3 whole records copies 3.
        const auto* data = ResolveMemoryAs<const tagWindowChannelInfo>(buffer);
        if (data && count > 0)
            records.assign(data, data + std::min<std::size_t>(std::size_t(count), fits));
        // Must follow the copy, because data points into this buffer.
        DeleteMemory(buffer);
    }
    return !records.empty();
}

// Appends to out and leaves it unchanged on -1. The module's code is ignored; only the presence of
// records decides.
int COrganizationStore::GetWindowChannels(std::vector<tagWindowChannelInfo>& out, HWND window)
{
    CSingleLock guard(&m_lock, TRUE);
    std::vector<tagWindowChannelInfo> records;
    int result;
    if (!QueryStreams(nullptr, 0, window, true, records, &result))
        return -1;
    out.insert(out.end(), records.begin(), records.end());
    return 0;
}

int COrganizationStore::GetActiveWindowChannel(HWND window, tagWindowChannelInfo* out)
{
    CSingleLock guard(&m_lock, TRUE);
    std::vector<tagWindowChannelInfo> records;
    int result;
    if (!QueryStreams(nullptr, 0, window, true, records, &result))
        return -1;
    for (const tagWindowChannelInfo& r : records) {
        // The first active record wins. A null out turns the call into a plain test.
        if (r.nActive == 1) {
            if (out)
                *out = r;
            return 0;
        }
    }
    return -1;
}

int COrganizationStore::GetChannelPlayRecords(std::vector<tagWindowChannelInfo>& out, const char* deviceId,
                                              int channel)
{
    CSingleLock guard(&m_lock, TRUE);
    std::vector<tagWindowChannelInfo> records;
    int result;
    // Without records the module's code is passed on, but 0 becomes -1, so a return of 0 means
    // that records were appended. If records did come, a nonzero code is dropped.
    if (!QueryStreams(deviceId, channel, 0, false, records, &result))
        return result != 0 ? result : -1;
    out.insert(out.end(), records.begin(), records.end());
    return 0;
}

int COrganizationStore::GetChannelPlayState(const char* deviceId, int channel, int levelMask)
{
    CSingleLock guard(&m_lock, TRUE);
    std::vector<tagWindowChannelInfo> records;
    int result;
    if (!QueryStreams(deviceId, channel, 0, false, records, &result) || result != 0)
        return 0;
    // Compared as a whole value, not as a bit: 0x101 goes to the loop below. front() is valid
    // because QueryStreams returns true only for a non-empty list.
    if (levelMask == ORG_ANY_LEVEL)
        return records.front().nActive;
    int answer = 0;
    // There is no early exit, so the last match decides: with mask 1, a record of level 1 and
    // nActive 1 followed by one of level 3 and nActive 0 gives 0.
    for (const tagWindowChannelInfo& r : records)
        if (r.nLevel & levelMask)
            answer = r.nActive;
    return answer;
}

// Answers 1 when the query fails or brings no records, so a caller cannot tell that from a first
// record whose level is 1.
int COrganizationStore::GetChannelPlayMask(const char* deviceId, int channel)
{
    CSingleLock guard(&m_lock, TRUE);
    std::vector<tagWindowChannelInfo> records;
    int result;
    if (!QueryStreams(deviceId, channel, 0, false, records, &result) || result != 0)
        return 1;
    return records.front().nLevel;
}

// Reduces the module's answer to 1 or 0. Unlike the state queries it does not ask IsStateReady
// first.
int COrganizationStore::QueryChannelFlag(const char* deviceId, int channel)
{
    if (!deviceId)
        return 0;
    CSingleLock guard(&m_lock, TRUE);
    return m_logic && m_logic->IsChannelRecording(deviceId, channel, 1) ? 1 : 0;
}
