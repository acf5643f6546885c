/*
 * Fills a tree control with the organization's departments and the devices, servers and alarm
 * sources in them, as one shared profile directs. RefreshDeviceTree runs or postpones the fill. A
 * node that passes NodePassesTreeProfile goes to its Build function, which writes over the item
 * standing at that position or appends a new one, and returns it as the cursor for the next
 * sibling; a refill thus reuses items and trims the leftovers. Builders and deleters find the tree
 * through the profile, so targetTree must be set first. The Update functions repaint one item
 * found through the tree's maps.
 */
#include "skin/DeviceTreeFill.h"

#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Not owned. The atomic pointer lets one thread set it while another reads it, but it does not
// cover the object's lifetime, which has to outlast its use here.
std::atomic<ILogicMdl*> g_treeLogic{nullptr};

std::function<int()>& TreeLevelReader()
{
    // A local static is constructed at its first use, so a reader can be set even while other
    // globals are still being initialized.
    static std::function<int()> reader;
    return reader;
}

// Alarm types asked by IsChannelInAlarm, in order.
constexpr int kVideoAlarmTypes[] = {3, 4, 1};  // motion detection, video cover, video loss
constexpr int kTelvAlarmTypes[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 201, 202, 203,
                                   204, 205, 206, 207, 208, 209, 210, 211, 300, 301, 400, 401};
constexpr int kExternalAlarm = 2;
constexpr int kCategoryDevice = 1;
constexpr int kCategoryHost = 2;
constexpr int kCategoryTelv = 3;
constexpr int kWholeHost = -2;

// The device's "other" right beside live view and playback: the alarm right, by word and by
// channel the table after the playback table.
constexpr int kOtherRightValue = 8;
constexpr int kOtherRightTable = 2;

bool OtherWord(const CFLRights& r) { return r.Value(kOtherRightValue) != 0; }
bool OtherByte(const CFLRights& r, int number) { return r.NumberByte(kOtherRightTable, number) != 0; }
bool AnyWord(const CFLRights& r) { return r.CanLiveView() || r.CanPlayback() || OtherWord(r); }
// Rights come in two grains: AnyWord looks at the device as a whole and serves devices of type
// IPC, while this one looks at a single channel.
bool AnyByte(const CFLRights& r, int number)
{
    return r.CanLiveViewChannel(number) || r.CanPlaybackChannel(number) || OtherByte(r, number);
}
bool AnyTelvByte(const CFLTelvRights& r, int number)
{
    for (int table = 0; table < CFLTelvRights::kArrays; ++table)
        if (r.ChannelByte(table, number))
            return true;
    return false;
}

bool IsIpcType(const char* type) { return std::strcmp(type, "IPC") == 0; }

// A name field as text; plain ASCII (the usual name) reads the same in every code page.
template <std::size_t N>
QString Wide(const char (&field)[N])
{
    // strnlen stops at the array's end, so a field filled to its last byte without a terminator is
    // still read within bounds. A single byte of 0x80 or above hands the whole field to FieldText.
    const std::size_t length = strnlen(field, N);
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(field[i]) >= 0x80)
            return FieldText(field, N);
    return QString::fromLatin1(field, qsizetype(length));
}

template <std::size_t N>
QString JoinedKey(const char (&id)[N], int number)
{
    // Number 4 of source A1 gives "A1|4". Two sources may use the same number, and the number
    // alone would then let one item's map entry replace the other's.
    return Wide(id) + QLatin1Char('|') + QString::number(number);
}

bool AlarmStateActive(const char* id, int number, int type, int category)
{
    ILogicMdl* logic = GetTreeLogicMdl();
    if (!logic || !id)
        return false;
    // The call's result is not looked at: the flag starts at 0, so a query that leaves it
    // untouched counts as no alarm, as does a missing logic or id. Under the alarm-only filter
    // such a source drops out of the tree.
    BYTE flag = 0;
    logic->QueryAlarmState(id, number, type, &flag, category);
    return flag != 0;
}

bool HostInAlarm(const CFLAlarmHost* host)
{
    return AlarmStateActive(host->m_szId, kWholeHost, kExternalAlarm, kCategoryHost);
}

CMyTreeCtrl* Target() { return GetDeviceTreeFillProfile().targetTree; }

// The item in the position after `after` (the first child of parent, or the first root item),
// overwritten, or a new item at the end of the parent's children.
HTREEITEM PlaceItem(HTREEITEM parent, HTREEITEM after, const QString& text, int image, CFLXmlNode* node)
{
    CMyTreeCtrl* tree = Target();
    const int shown = TreeItemImage(image);
    // The position is relative to the cursor: the first child when after is null, else the next
    // sibling. A builder that passed on an outdated cursor would overwrite an item already placed
    // in this fill.
    HTREEITEM at = after ? tree->GetNextSiblingItem(after) : (parent ? tree->GetChildItem(parent) : tree->GetRootItem());
    if (at) {
        tree->SetItemImage(at, shown, shown);
        if (tree->GetItemText(at) != text)
            tree->SetItemText(at, text);
        tree->SetItemData(at, reinterpret_cast<DWORD_PTR>(node));
        return at;
    }
    return tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, shown, shown, 0, 0,
                            reinterpret_cast<LPARAM>(node), parent ? parent : TVI_ROOT, TVI_LAST);
}

// PlaceItem, then the item is entered in one of the tree's maps under the key.
HTREEITEM PlaceMapped(HTREEITEM parent, HTREEITEM after, const QString& text, int image, CFLXmlNode* node, int map,
                      const QString& key)
{
    HTREEITEM item = PlaceItem(parent, after, text, image, node);
    if (item)
        Target()->Map(map)[key] = item;
    return item;
}

// After the children of `parent` were built up to `last`: the items after it go; with no
// child built, all children go.
void DeleteStaleChildren(HTREEITEM parent, HTREEITEM last)
{
    CMyTreeCtrl* tree = Target();
    if (last) {
        // Deleting the next sibling brings up the one behind it, so the loop ends when nothing
        // follows. With A, B, C and D standing and B placed last, C and D go.
        while (HTREEITEM next = tree->GetNextSiblingItem(last))
            DeleteTreeBranch(next);
        return;
    }
    while (HTREEITEM first = parent ? tree->GetChildItem(parent) : tree->GetRootItem())
        DeleteTreeBranch(first);
}

void DeleteAllChildren(HTREEITEM item) { DeleteStaleChildren(item, nullptr); }

// Nodes of one group in ascending byte order of their names (equal names keep their order).
template <typename T, std::size_t N>
std::vector<T*> SortedByName(const std::vector<T*>& nodes, char (T::*name)[N])
{
    std::vector<T*> sorted = nodes;
    // The comparison is on bytes and not on language order: "Zoo" comes before "alpha", since
    // upper-case letters have lower codes.
    std::stable_sort(sorted.begin(), sorted.end(), [name](const T* a, const T* b) {
        return std::strncmp(a->*name, b->*name, N) < 0;
    });
    return sorted;
}

template <typename T, typename Listed>
std::vector<T*> ListedChildren(const FLNodeMap& map, Listed listed)
{
    std::vector<T*> out;
    ForEachChildAs<T>(map, [&](T* node) {
        if (listed(*node))
            out.push_back(node);
    });
    return out;
}

int ItemLevel(HTREEITEM item)
{
    int level = 1;
    for (HTREEITEM p = Target()->GetParentItem(item); p; p = Target()->GetParentItem(p))
        ++level;
    return level;
}

// The log content counts here but not in ContentHasAlarmInputs: a log tree shows the alarm sources
// as bare items with no inputs below them.
bool ContentHasAlarmSources(int content)
{
    return content == TreeContentAlarm || content == TreeContentAlarmCfg || content == TreeContentLog;
}

bool ContentHasAlarmInputs(int content) { return content == TreeContentAlarm || content == TreeContentAlarmCfg; }

bool ChannelPassesRights(const CFLRights& rights, int number, int purpose)
{
    if (purpose == TreePurposeLive)
        return rights.CanLiveViewChannel(number);
    if (purpose == TreePurposePlayback)
        return rights.CanPlaybackChannel(number);
    return AnyByte(rights, number);
}

bool DevicePasses(const CFLDevice* d, int content, int purpose, int alarmFilter)
{
    const CFLRights& r = d->m_rights;
    // An IPC device is asked about as its own channel 0 and judged by its device-wide rights. Any
    // other device passes as soon as one channel does, so a device without channels is left out
    // unless a permitted alarm input admits it.
    if (IsIpcType(d->m_szType)) {
        if (alarmFilter == kTreeAlarmOnly && !IsChannelInAlarm(0, d->m_szId, 0))
            return false;
        if (purpose == TreePurposeLive)
            return r.CanLiveView();
        if (purpose == TreePurposePlayback)
            return r.CanPlayback();
        return AnyWord(r);
    }
    for (const auto& [number, channel] : d->Channels()) {
        if (!channel)
            continue;
        if (alarmFilter == kTreeAlarmOnly && !IsChannelInAlarm(0, d->m_szId, channel->m_nNumber))
            continue;
        if (ChannelPassesRights(r, channel->m_nNumber, purpose))
            return true;
    }
    if (ContentHasAlarmInputs(content)) {
        for (const auto& [number, input] : d->Alarms()) {
            if (!input)
                continue;
            if (alarmFilter == kTreeAlarmOnly &&
                !AlarmStateActive(d->m_szId, input->m_nNumber, kExternalAlarm, kCategoryDevice))
                continue;
            if (r.CanAlarmInput(input->m_nNumber))
                return true;
        }
    }
    return false;
}

bool DepartmentPasses(const CFLXmlNode* dep, int content, int purpose, int sourceClass, int alarmFilter)
{
    // One passing descendant at any depth is enough, since sub-departments come back here through
    // NodePassesTreeProfile. A department without one is not built. The source class tests repeat
    // those in BuildDepartmentItem, so a change to one belongs in the other too.
    auto anyPasses = [&](const FLNodeMap& map) {
        for (const auto& [key, child] : map)
            if (child && NodePassesTreeProfile(child, content, purpose, sourceClass, alarmFilter))
                return true;
        return false;
    };
    if (sourceClass != TreeSourceAlarmHosts && sourceClass != TreeSourceTelv && anyPasses(dep->Devices()))
        return true;
    if (content == TreeContentServers && anyPasses(dep->Servers()))
        return true;
    if (ContentHasAlarmSources(content) && sourceClass != TreeSourceDevices) {
        if (sourceClass != TreeSourceTelv && anyPasses(dep->AlarmHosts()))
            return true;
        if (sourceClass != TreeSourceAlarmHosts && anyPasses(dep->Telvs()))
            return true;
    }
    return anyPasses(dep->Departments());
}

// ---- the channel children of a device

// What one child item of a device shows and where the tree's maps find it.
struct ChildItem {
    QString text;
    int image = 0;
    CFLXmlNode* node = nullptr;
    int map = 0;
    QString key;
    bool channel = false;   // a channel item holds no children of its own
};

// The states of a device's channels, each channel read once whoever asks for it: the device's
// icon and its channel items alike.
class ChannelStates {
public:
    // BuildDeviceItem makes one of these for one device and drops it on return, so a cached state
    // is not carried over into the next fill.
    ChannelStates(COrganizationStore* store, const CFLDevice* device, int streamMask)
        : m_store(store), m_device(device), m_mask(streamMask)
    {
    }
    int Play(int number) { return Read(number).play; }
    int Recording(int number) { return Read(number).recording; }

private:
    struct State {
        int number;
        int play;
        int recording;
    };
    // The reference points into m_read and becomes invalid when a later read adds a state. Play
    // and Recording copy the number out before that can happen.
    const State& Read(int number)
    {
        for (const State& s : m_read)
            if (s.number == number)
                return s;
        m_read.push_back({number, m_store->GetChannelPlayState(m_device->m_szId, number, m_mask),
                          m_store->QueryChannelFlag(m_device->m_szId, number)});
        return m_read.back();
    }

    COrganizationStore* m_store;
    const CFLDevice* m_device;
    int m_mask;
    std::vector<State> m_read;
};

// The device states its icon shows for the profile's purpose.
struct DeviceLook {
    int online = 0;
    int play = 0;
    int recording = 0;
};

DeviceLook LookFor(int online, int play, int recording, int purpose)
{
    // Alarm and log trees show a device as online whatever its state: an offline one with {0, 0,
    // 0} becomes {1, 0, 0}. TV wall and playback trees keep the online state but hide play and
    // recording.
    DeviceLook look{online, play, recording};
    if (purpose == TreePurposeAlarm || purpose == TreePurposeLog) {
        look = DeviceLook{1, 0, 0};
    } else if (purpose == TreePurposeTvWall || purpose == TreePurposePlayback) {
        look.play = 0;
        look.recording = 0;
    }
    return look;
}

// Serves the repainting of a single item after the fill. It goes through LookFor as
// BuildDeviceItem does, so the same purpose rules hold. Play and recording are read only for an
// IPC device, as its channel 0.
DeviceLook ReadDeviceLook(COrganizationStore* store, const CFLDevice* device, int purpose, int streamMask)
{
    const int online = store->GetDeviceState(device->m_szId);
    if (!IsIpcType(device->m_szType))
        return LookFor(online, 0, 0, purpose);
    return LookFor(online, store->GetChannelPlayState(device->m_szId, 0, streamMask),
                   store->QueryChannelFlag(device->m_szId, 0), purpose);
}

// The items below a device: its permitted channels, then (for the alarm contents) its
// permitted alarm inputs; a recording channel turns the device's icon to recording.
std::vector<ChildItem> DeviceChildItems(ChannelStates& states, CFLDevice* device, int& deviceImage)
{
    const DeviceTreeFillProfile& p = GetDeviceTreeFillProfile();
    std::vector<ChildItem> items;
    // For these three purposes the store is not asked about channels, and the channel icons stay
    // idle.
    const bool readsStates = p.purpose != TreePurposeAlarm && p.purpose != TreePurposeTvWall &&
                             p.purpose != TreePurposePlayback;
    for (const auto& [key, channel] : device->Channels()) {
        if (!channel)
            continue;
        const int number = channel->m_nNumber;
        if (p.alarmFilter == kTreeAlarmOnly && !IsChannelInAlarm(0, device->m_szId, number))
            continue;
        // A live tree lists channels with the live view right, a TV wall tree lists channels
        // without a rights test, and the other purposes need any one of the rights.
        if (p.purpose == TreePurposeLive ? !device->m_rights.CanLiveViewChannel(number)
                                         : p.purpose != TreePurposeTvWall && !AnyByte(device->m_rights, number))
            continue;
        int play = 0;
        int recording = 0;
        if (number >= 0 && readsStates) {
            recording = states.Recording(number);
            play = states.Play(number);
        }
        // The image is rewritten by each recording channel, so the last one in map order decides
        // which play state the device icon shows.
        if (recording == 1)
            deviceImage = GetDeviceIconIndex(device->m_szType, 1, play, 1);
        items.push_back({Wide(channel->m_szName), GetChannelIconIndex(channel->m_szKind, 1, play, recording), channel,
                         CMyTreeCtrl::MapChannel, QString::number(channel->m_nId), true});
    }
    if (!ContentHasAlarmInputs(p.content))
        return items;
    for (const auto& [key, input] : device->Alarms()) {
        if (!input)
            continue;
        if (p.alarmFilter == kTreeAlarmOnly &&
            !AlarmStateActive(device->m_szId, input->m_nNumber, kExternalAlarm, kCategoryDevice))
            continue;
        if (!device->m_rights.CanAlarmInput(input->m_nNumber))
            continue;
        // An input is keyed by device id and number together, whereas the channel items above are
        // keyed by the channel's own id alone.
        items.push_back({Wide(input->m_szName), kTreeImageAlarmPoint, input, CMyTreeCtrl::MapAlarm,
                         JoinedKey(device->m_szId, input->m_nNumber), false});
    }
    return items;
}

TVITEM ItemFields(const QString& text, int image, CFLXmlNode* node)
{
    TVITEM tv;
    tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    tv.pszText = text;
    tv.iImage = tv.iSelectedImage = TreeItemImage(image);
    tv.lParam = reinterpret_cast<LPARAM>(node);
    return tv;
}

// A new device item with its children, built apart and inserted in one step at the end of
// the parent's children.
HTREEITEM InsertDeviceBranch(HTREEITEM parent, const QString& text, int image, CFLDevice* device,
                             const std::vector<ChildItem>& children)
{
    CMyTreeCtrl* tree = Target();
    TVINSERTSTRUCT s;
    s.hParent = parent ? parent : TVI_ROOT;
    s.hInsertAfter = TVI_LAST;
    s.item = ItemFields(text, image, device);
    std::vector<TVITEM> fields;
    fields.reserve(children.size());
    for (const ChildItem& c : children)
        fields.push_back(ItemFields(c.text, c.image, c.node));
    std::vector<HTREEITEM> handles;
    HTREEITEM item = tree->InsertItemWithChildren(&s, fields, &handles);
    if (!item)
        return nullptr;
    tree->Map(CMyTreeCtrl::MapDevice)[Wide(device->m_szId)] = item;
    // The handles are taken to be in the order of the fields, so index i names the same child in
    // both lists. The double size test keeps the loop inside the shorter one.
    for (std::size_t i = 0; i < children.size() && i < handles.size(); ++i)
        tree->Map(children[i].map)[children[i].key] = handles[i];
    return item;
}

// The node of the item the tree's map holds for an identifier, when it is of that type.
CFLXmlNode* MappedNode(const CMyTreeCtrl& tree, int type, const char* id, HTREEITEM& item)
{
    // The type serves twice, to choose where to search and as the node type to expect. The second
    // test is what makes the callers' static_cast valid. The item is set even when null is
    // returned.
    item = tree.FindItemByName(type, id);
    auto* node = item ? reinterpret_cast<CFLXmlNode*>(tree.GetItemData(item)) : nullptr;
    return node && node->GetType() == type ? node : nullptr;
}

}  // namespace

// ---- sources

void SetTreeLogicMdl(ILogicMdl* logic)
{
    g_treeLogic.store(logic);
}

ILogicMdl* GetTreeLogicMdl()
{
    return g_treeLogic.load();
}

void SetTreeLevelReader(std::function<int()> reader)
{
    TreeLevelReader() = std::move(reader);
}

int ReadTreeLevel()
{
    // A level outside 0 to 9 is read as 0, and so is a missing reader; 0 makes BuildDepartmentItem
    // expand each department it builds.
    const int level = TreeLevelReader() ? TreeLevelReader()() : 0;
    return level >= 0 && level <= 9 ? level : 0;
}

// ---- the fill

namespace {

// The fill of the profile's target tree.
void FillTargetTree()
{
    CMyTreeCtrl* tree = Target();
    COrganizationStore* store = tree ? tree->Store() : nullptr;
    if (!store || !tree->GetSafeHwnd())
        return;
    const DeviceTreeFillProfile& p = GetDeviceTreeFillProfile();
    // The cursor among the root items. When no department passes it stays null, and
    // DeleteStaleChildren then empties the whole tree.
    HTREEITEM last = nullptr;
    ForEachChildAs<CFLDepartment>(store->GetOrganization()->Departments(), [&](CFLDepartment* dep) {
        if (NodePassesTreeProfile(dep, p.content, p.purpose, p.sourceClass, p.alarmFilter))
            last = BuildDepartmentItem(dep, nullptr, last, store);
    });
    DeleteStaleChildren(nullptr, last);
}

// A kept fill, run by the profile it was asked with; the program's profile is left as it was.
void FillWithProfile(const DeviceTreeFillProfile& kept)
{
    // The builders read the shared profile and take none as an argument, so the kept one has to
    // stand in its place for the length of the fill, target tree included.
    DeviceTreeFillProfile& profile = GetDeviceTreeFillProfile();
    const DeviceTreeFillProfile before = profile;
    profile = kept;
    FillTargetTree();
    profile = before;
}

}  // namespace

void RefreshDeviceTree()
{
    CMyTreeCtrl* tree = Target();
    if (!tree || !tree->Store() || !tree->GetSafeHwnd())
        return;
    if (tree->FillsWhenShown() && tree->GetCount() == 0) {
        // The kept fill holds a copy, because the shared profile may point at another tree or
        // purpose by the time this tree is shown.
        const DeviceTreeFillProfile kept = GetDeviceTreeFillProfile();
        // Run when shown, unless the tree got items in the meantime.
        tree->KeptFill().RunOrKeep(*tree, [tree, kept] {
            if (tree->GetCount() == 0)
                FillWithProfile(kept);
        });
        return;
    }
    // A fill kept earlier could still run if this one leaves the tree empty, and it would use the
    // older profile.
    tree->KeptFill().Drop();
    FillTargetTree();
}

BOOL NodePassesTreeProfile(CFLXmlNode* node, int content, int purpose, int sourceClass, int alarmFilter)
{
    if (!node)
        return FALSE;
    switch (node->GetType()) {
    case FL_NODE_DEPARTMENT:
        return DepartmentPasses(node, content, purpose, sourceClass, alarmFilter);
    case FL_NODE_DEVICE:
        return DevicePasses(static_cast<CFLDevice*>(node), content, purpose, alarmFilter);
    case FL_NODE_SERVER: {
        const auto* server = static_cast<CFLServer*>(node);
        // Purpose and alarm filter play no part for a server: one channel with the live view right
        // is enough.
        for (const auto& [key, channel] : server->Channels())
            if (channel && server->m_rights.CanLiveViewChannel(channel->m_nNumber))
                return TRUE;
        return FALSE;
    }
    case FL_NODE_ALARMHOST: {
        const auto* host = static_cast<CFLAlarmHost*>(node);
        if (alarmFilter == kTreeAlarmOnly && !HostInAlarm(host))
            return FALSE;
        // A host without zones is left out, even in contents that would show only the host itself.
        return host->GetZoneCount() > 0;
    }
    case FL_NODE_TELV: {
        const auto* telv = static_cast<CFLTelv*>(node);
        for (const auto& [key, channel] : telv->Channels()) {
            if (!channel)
                continue;
            if (alarmFilter == kTreeAlarmOnly && !IsChannelInAlarm(3, telv->m_szId, channel->m_nNumber))
                continue;
            if (AnyTelvByte(telv->m_rights, channel->m_nNumber))
                return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

HTREEITEM BuildDepartmentItem(CFLDepartment* department, HTREEITEM parent, HTREEITEM after, COrganizationStore* store)
{
    if (!department)
        return after;
    const DeviceTreeFillProfile p = GetDeviceTreeFillProfile();
    HTREEITEM item = PlaceItem(parent, after, Wide(department->m_szTitle), kTreeImageDepartment, department);
    if (!item)
        return after;
    auto passes = [&](CFLXmlNode* n) { return NodePassesTreeProfile(n, p.content, p.purpose, p.sourceClass, p.alarmFilter); };
    // The cursor runs on through all the groups below, which fixes their order: sub-departments,
    // devices, alarm hosts, CFLTelv sources, servers. Restarting it at null for a group would
    // overwrite the items of the group before.
    HTREEITEM last = nullptr;
    ForEachChildAs<CFLDepartment>(department->Departments(), [&](CFLDepartment* sub) {
        if (passes(sub))
            last = BuildDepartmentItem(sub, item, last, store);
    });
    if (p.sourceClass != TreeSourceAlarmHosts && p.sourceClass != TreeSourceTelv) {
        auto devices = ListedChildren<CFLDevice>(department->Devices(), [](const CFLDevice& d) { return d.m_rights.IsListed(); });
        for (CFLDevice* device : SortedByName(devices, &CFLDevice::m_szTitle))
            if (passes(device))
                last = BuildDeviceItem(store, device, item, last);
    }
    if (ContentHasAlarmSources(p.content) && p.sourceClass != TreeSourceDevices) {
        if (p.sourceClass != TreeSourceTelv) {
            auto hosts = ListedChildren<CFLAlarmHost>(department->AlarmHosts(),
                                                      [](const CFLAlarmHost& h) { return h.m_rights.IsListed(); });
            for (CFLAlarmHost* host : SortedByName(hosts, &CFLAlarmHost::m_szTitle))
                if (passes(host))
                    last = BuildAlarmHostItem(host, item, last);
        }
        if (p.sourceClass != TreeSourceAlarmHosts) {
            auto telvs = ListedChildren<CFLTelv>(department->Telvs(), [](const CFLTelv& t) { return t.m_rights.CanUseChannels(); });
            for (CFLTelv* telv : SortedByName(telvs, &CFLTelv::m_szName))
                if (passes(telv))
                    last = BuildTelvServerItem(telv, item, last);
        }
    }
    if (p.content == TreeContentServers || p.content == TreeContentLog) {
        auto servers = ListedChildren<CFLServer>(department->Servers(), [](const CFLServer& s) { return s.m_rights.IsListed(); });
        for (CFLServer* server : SortedByName(servers, &CFLServer::m_szTitle))
            if (passes(server))
                last = BuildServerItem(server, last, item);
    }
    DeleteStaleChildren(item, last);
    const int treeLevel = ReadTreeLevel();
    // Root items are on level 1, so a tree level of 3 expands departments on levels 1 and 2 and
    // not those on level 3. The children are built by now, so there is something to expand.
    if (treeLevel == 0 || ItemLevel(item) < treeLevel)
        Target()->Expand(item, TVE_EXPAND);
    return item;
}

HTREEITEM BuildDeviceItem(COrganizationStore* store, CFLDevice* device, HTREEITEM parent, HTREEITEM after)
{
    if (!device || !store)
        return after;
    const DeviceTreeFillProfile& p = GetDeviceTreeFillProfile();
    ChannelStates states(store, device, p.streamMask);
    const bool ipc = IsIpcType(device->m_szType);
    const DeviceLook look = LookFor(store->GetDeviceState(device->m_szId), ipc ? states.Play(0) : 0,
                                    ipc ? states.Recording(0) : 0, p.purpose);
    int image = GetDeviceIconIndex(device->m_szType, look.online, look.play, look.recording);
    const QString title = Wide(device->m_szTitle);
    if (p.content == TreeContentLog) {
        HTREEITEM item = PlaceMapped(parent, after, title, image, device, CMyTreeCtrl::MapDevice, Wide(device->m_szId));
        if (!item)
            return after;
        // An item reused from an earlier fill may still have children, while a device in the log
        // tree has none.
        DeleteAllChildren(item);
        return item;
    }
    // This runs before the device item is written, since a recording channel can still change the
    // image.
    const std::vector<ChildItem> children = DeviceChildItems(states, device, image);
    CMyTreeCtrl* tree = Target();
    // The same position PlaceItem would take. Nothing standing there means the cursor is at the
    // end of the siblings, so the whole branch can be appended at once; otherwise the items are
    // rewritten one at a time.
    const HTREEITEM at = after ? tree->GetNextSiblingItem(after) : (parent ? tree->GetChildItem(parent) : tree->GetRootItem());
    if (!at) {
        HTREEITEM item = InsertDeviceBranch(parent, title, image, device, children);
        return item ? item : after;
    }
    // A refill: the items standing in these positions are reused.
    HTREEITEM item = PlaceMapped(parent, after, title, image, device, CMyTreeCtrl::MapDevice, Wide(device->m_szId));
    if (!item)
        return after;
    HTREEITEM last = nullptr;
    for (const ChildItem& c : children) {
        HTREEITEM child = PlaceMapped(item, last, c.text, c.image, c.node, c.map, c.key);
        if (!child)
            continue;
        last = child;
        // The reused item may have stood for a node with children of its own, such as a device
        // below a department.
        if (c.channel)
            DeleteAllChildren(child);
    }
    DeleteStaleChildren(item, last);
    return item;
}

// The cursor comes before the parent here, the reverse of the other item builders. Both are
// HTREEITEM, so the compiler accepts swapped arguments.
HTREEITEM BuildServerItem(CFLServer* server, HTREEITEM after, HTREEITEM parent)
{
    ILogicMdl* logic = GetTreeLogicMdl();
    if (!server || !logic)
        return after;
    int state = 0;
    // A server the logic does not find gets no item. Returning the cursor unchanged lets the next
    // server take its position.
    if (logic->FindByName(server->m_szName, &state) != 0)
        return after;
    const int purpose = GetDeviceTreeFillProfile().purpose;
    const bool online = state == 1 || purpose == TreePurposeAlarm || purpose == TreePurposeLog;
    HTREEITEM item = PlaceMapped(parent, after, Wide(server->m_szTitle),
                                 online ? kTreeImageServerOnline : kTreeImageServerOffline, server, CMyTreeCtrl::MapServer,
                                 Wide(server->m_szName));
    if (!item)
        return after;
    // In the log tree this stays null, so DeleteStaleChildren removes whatever an earlier fill
    // left below the server.
    HTREEITEM last = nullptr;
    if (GetDeviceTreeFillProfile().content != TreeContentLog) {
        for (const auto& [key, channel] : server->Channels()) {
            if (!channel || !server->m_rights.CanLiveViewChannel(channel->m_nNumber))
                continue;
            HTREEITEM ch = PlaceMapped(item, last, Wide(channel->m_szName), kTreeImageServerChannel, channel,
                                       CMyTreeCtrl::MapServerChannel, JoinedKey(server->m_szName, channel->m_nNumber));
            if (!ch)
                continue;
            last = ch;
            DeleteAllChildren(ch);
        }
    }
    DeleteStaleChildren(item, last);
    // Unlike departments, servers end a fill closed, so a refill also closes one that had been
    // opened by hand.
    Target()->Expand(item, TVE_COLLAPSE);
    return item;
}

HTREEITEM BuildAlarmHostItem(CFLAlarmHost* host, HTREEITEM parent, HTREEITEM after)
{
    if (!host)
        return after;
    HTREEITEM item = PlaceMapped(parent, after, Wide(host->m_szTitle), kTreeImageHost, host, CMyTreeCtrl::MapAlarmHost,
                                 Wide(host->m_szId));
    if (!item)
        return after;
    const DeviceTreeFillProfile& p = GetDeviceTreeFillProfile();
    HTREEITEM last = nullptr;
    // The alarm test is on the host as a whole: once it is in alarm all its zones are listed, not
    // just the one that raised it. In the other contents the host stands without children.
    if (p.content == TreeContentAlarm && (p.alarmFilter != kTreeAlarmOnly || HostInAlarm(host))) {
        for (const auto& [key, zone] : host->Zones()) {
            if (!zone)
                continue;
            if (HTREEITEM z = PlaceMapped(item, last, Wide(zone->m_szName), kTreeImageAlarmPoint, zone,
                                          CMyTreeCtrl::MapHostZone, JoinedKey(host->m_szId, zone->m_nNumber)))
                last = z;
        }
    }
    DeleteStaleChildren(item, last);
    return item;
}

HTREEITEM BuildTelvServerItem(CFLTelv* telv, HTREEITEM parent, HTREEITEM after)
{
    if (!telv)
        return after;
    HTREEITEM item = PlaceMapped(parent, after, Wide(telv->m_szName), kTreeImageHost, telv, CMyTreeCtrl::MapTelv,
                                 Wide(telv->m_szId));
    if (!item)
        return after;
    const DeviceTreeFillProfile& p = GetDeviceTreeFillProfile();
    HTREEITEM last = nullptr;
    if (ContentHasAlarmInputs(p.content)) {
        for (const auto& [key, channel] : telv->Channels()) {
            if (!channel)
                continue;
            // Unlike the zones of a host, these channels are tested one by one, so an alarm-only
            // tree lists just those in alarm.
            if (p.alarmFilter == kTreeAlarmOnly && !IsChannelInAlarm(3, telv->m_szId, channel->m_nNumber))
                continue;
            if (!AnyTelvByte(telv->m_rights, channel->m_nNumber))
                continue;
            if (HTREEITEM ch = PlaceMapped(item, last, Wide(channel->m_szName), kTreeImageAlarmPoint, channel,
                                           CMyTreeCtrl::MapTelvChannel, Wide(channel->m_szId)))
                last = ch;
        }
    }
    DeleteStaleChildren(item, last);
    return item;
}

void DeleteTreeBranch(HTREEITEM item)
{
    CMyTreeCtrl* tree = Target();
    if (!tree || !item)
        return;
    // Children go first, each with its own branch, so DeleteItem meets an item that has none left.
    while (HTREEITEM child = tree->GetChildItem(item))
        DeleteTreeBranch(child);
    tree->DeleteItem(item);
}

// ---- node updates

void UpdateDeviceTreeNode(int purpose, int content, int streamMask, CMyTreeCtrl* tree, const char* deviceId)
{
    // These writes stay in the shared profile after the call, even when the checks below return
    // early, so a later RefreshDeviceTree starts from this tree, purpose and content unless they
    // are set again. The source class and alarm filter are left as they were.
    DeviceTreeFillProfile& p = GetDeviceTreeFillProfile();
    p.targetTree = tree;
    p.purpose = purpose;
    p.content = content;
    p.streamMask = streamMask;
    COrganizationStore* store = tree ? tree->Store() : nullptr;
    if (!tree || !tree->GetSafeHwnd() || !deviceId || tree->GetCount() == 0 || !store)
        return;
    HTREEITEM item = nullptr;
    const auto* device = static_cast<CFLDevice*>(MappedNode(*tree, FL_NODE_DEVICE, deviceId, item));
    if (!device)
        return;
    const DeviceLook look = ReadDeviceLook(store, device, purpose, streamMask);
    const int image = TreeItemImage(GetDeviceIconIndex(device->m_szType, look.online, look.play, look.recording));
    tree->SetItemImage(item, image, image);
    // The branch is closed when the device is shown as offline or lacks the live view right. In
    // alarm and log trees the look is online by rule, so there only the right counts.
    if (!(look.online && device->m_rights.CanLiveView()))
        tree->Expand(item, TVE_COLLAPSE);
}

void UpdateServerTreeNode(CMyTreeCtrl* tree, const char* serverId)
{
    // Only the target tree changes in the shared profile here; purpose and content stay as they
    // were.
    GetDeviceTreeFillProfile().targetTree = tree;
    ILogicMdl* logic = GetTreeLogicMdl();
    if (!tree || !tree->GetSafeHwnd() || !serverId || tree->GetCount() == 0 || !logic)
        return;
    HTREEITEM item = nullptr;
    const auto* server = static_cast<CFLServer*>(MappedNode(*tree, FL_NODE_SERVER, serverId, item));
    if (!server)
        return;
    int state = 0;
    if (logic->FindByName(serverId, &state) != 0)
        return;
    const int image = state == 1 ? kTreeImageServerOnline : kTreeImageServerOffline;
    tree->SetItemImage(item, image, image);
    if (!(state != 0 && server->m_rights.CanLiveView()))
        tree->Expand(item, TVE_COLLAPSE);
}

// ---- alarms and channels

bool IsChannelInAlarm(int kind, const char* sourceId, int channel)
{
    // The kind fixes both the category and the alarm types asked. Kinds 1 and 2 ask the same type
    // and differ only in the category. An unknown kind counts as no alarm.
    switch (kind) {
    case 0:
        for (int type : kVideoAlarmTypes)
            if (AlarmStateActive(sourceId, channel, type, kCategoryDevice))
                return true;
        return false;
    case 1: return AlarmStateActive(sourceId, channel, kExternalAlarm, kCategoryDevice);
    case 2: return AlarmStateActive(sourceId, channel, kExternalAlarm, kCategoryHost);
    case 3:
        // A channel with no alarm costs all 25 queries, and an alarm-only fill asks once while
        // choosing nodes and again while building them.
        for (int type : kTelvAlarmTypes)
            if (AlarmStateActive(sourceId, channel, type, kCategoryTelv))
                return true;
        return false;
    default: return false;
    }
}

void CollectNodeChannels(COrganizationStore* store, CFLXmlNode* node, std::vector<QByteArray>& ids,
                         std::vector<int>& channels, int limit)
{
    if (!store || !node)
        return;
    // Both lists are filled in step, so entry i of one belongs to entry i of the other, and they
    // must come in with equal length. The limit covers entries already there: with a limit of 16
    // and 14 present, two are added.
    auto add = [&](const char* id, int channel) {
        if (int(ids.size()) < limit) {
            ids.push_back(QByteArray(id));
            channels.push_back(channel);
        }
    };
    switch (node->GetType()) {
    case FL_NODE_DEVICE: {
        const auto* device = static_cast<CFLDevice*>(node);
        if (store->GetDeviceState(device->m_szId) != 1)
            return;
        if (IsIpcType(device->m_szType)) {
            if (device->m_rights.CanLiveView())
                add(device->m_szId, 0);
            return;
        }
        std::vector<int> numbers;
        for (const auto& [key, channel] : device->Channels())
            if (channel && device->m_rights.CanLiveViewChannel(channel->m_nNumber))
                numbers.push_back(channel->m_nNumber);
        // The map need not be in order of channel number. Sorting makes the lowest numbers the
        // ones kept when the limit cuts the list short.
        std::sort(numbers.begin(), numbers.end());
        for (int number : numbers)
            add(device->m_szId, number);
        return;
    }
    case FL_NODE_CHANNEL: {
        const auto* channel = static_cast<CFLChannel*>(node);
        // Only a channel whose parent is a device counts; that device supplies the id, the online
        // state and the rights.
        CFLXmlNode* parent = store->GetParent(channel);
        if (!parent || parent->GetType() != FL_NODE_DEVICE)
            return;
        const auto* device = static_cast<CFLDevice*>(parent);
        if (store->GetDeviceState(device->m_szId) == 1 && device->m_rights.CanLiveViewChannel(channel->m_nNumber))
            add(device->m_szId, channel->m_nNumber);
        return;
    }
    case FL_NODE_ORGANIZATION:
    case FL_NODE_DEPARTMENT:
        for (const auto& [key, sub] : node->Departments()) {
            // The add step would refuse further entries anyway; leaving here saves the state
            // queries for the remaining devices.
            if (int(ids.size()) >= limit)
                return;
            CollectNodeChannels(store, sub, ids, channels, limit);
        }
        for (const auto& [key, device] : node->Devices()) {
            if (int(ids.size()) >= limit)
                return;
            CollectNodeChannels(store, device, ids, channels, limit);
        }
        return;
    default:
        return;
    }
}
