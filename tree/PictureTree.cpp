// The e-map page's map document and map tree: loading and saving the description, the items
// the organisation and the rights let in, their icons and online states, and selecting them.
#include "tree/PictureDlg.h"

#include "core/AppContext.h"
#include "model/OrganizationStore.h"
#include "model/XmlRead.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/File.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "tree/PictureLinks.h"

#include <QFile>

#include <cstring>

namespace {

// Reads the map description into both m_maps, the document's objects, and m_map, the control that
// shows it, and builds the tree from m_maps. Tree items carry pointers to m_maps objects, so the
// tree is emptied before m_maps is cleared. Loading runs from LoadMapDocument through
// RefreshMapsFromStore to BuildMapTree, and RefreshMapTreeIcons then sets the states. Maps,
// cameras and alarm devices get an item only where the store and the rights allow it. m_itemKinds
// and m_searchItems index the items for the icon updates, the selection and the search.
QString Wide(const char* text, std::size_t width) { return AnsiToWide(FieldBytes(text, width)); }

template <std::size_t N>
QString Wide(const char (&field)[N]) { return Wide(field, N); }

template <std::size_t N>
QByteArray Bytes(const char (&field)[N]) { return FieldBytes(field, N); }

}  // namespace

CFLDevice* CPictureDlg::FindDevice(const char* deviceId)
{
    // Null without a store as well, so a device found here also proves that the store exists;
    // AddMapSubtree relies on that.
    COrganizationStore* store = m_links->Store();
    return store && deviceId ? store->FindDeviceById(deviceId) : nullptr;
}

int CPictureDlg::DeviceState(const char* deviceId)
{
    COrganizationStore* store = m_links->Store();
    // Without a store the answer is 0, which the page shows as offline.
    return store ? store->GetDeviceState(deviceId) : 0;
}

bool CPictureDlg::QueryAlarmActive(const char* id, int channel, int type, int category)
{
    ILogicMdl* logic = m_links->Logic();
    // Starts at 0, so a missing logic module or identifier reads as no alarm.
    BYTE active = 0;
    if (logic && id)
        logic->QueryAlarmFlag(id, channel, type, &active, category);
    return active != 0;
}

void CPictureDlg::EmptyMapState()
{
    // Everything that holds a tree item's handle is dropped together with the items. An index left
    // behind would point at deleted items, and clearing m_lastSearch makes the next search collect
    // anew.
    m_searchItems.clear();
    m_lastSearch.clear();
    m_searchHits.clear();
    m_nHitIndex = 0;
    m_lastHit = nullptr;
    m_tree.DeleteAllItems();
    m_itemKinds.clear();
}

// ---- the description

int CPictureDlg::SaveMapXml(const char* buffer, int length)
{
    if (!buffer || length < 0)
        return -1;
    // A description that does not read as a map document leaves the earlier one and its maps.
    const QByteArray bytes(buffer, length);
    // LoadText gets no length. The QByteArray copy ends with a zero byte, which the caller's
    // buffer need not have.
    XMLMaps probe;
    if (probe.LoadText(bytes.constData()) < 0)
        return -1;
    // The folder has to exist before the file can be written into it.
    EnsurePictureFolder();
    // A description that cannot be written leaves the earlier one, which is read again.
    const bool written = AtomicWriteFile(m_mapXmlPath, bytes);
    m_map.SetPicturePath(m_pictureFolder);
    // The items point into m_maps, so they go before the document does.
    EmptyMapState();
    m_maps.Clear();
    // LoadMapDocument returns at once while this is set, so the new file would not be read.
    m_bMapsLoaded = false;
    CloseEmbeddedVideo();
    LoadMapDocument();
    // A hidden page puts off the icon refresh by setting m_bReloadPending.
    if (IsWindowVisible())
        RefreshMapTreeIcons(FALSE, nullptr, 0, -1);
    else
        m_bReloadPending = true;
    // A failed write is reported even though the page has been reloaded by then.
    return written ? 0 : -1;
}

int CPictureDlg::LoadMapDocument()
{
    // No file, or a document already loaded, counts as success with nothing done.
    if (!QFile::exists(m_mapXmlPath) || m_bMapsLoaded)
        return 0;
    // Set before reading, so a description that fails to load is not tried again until the flag is
    // cleared, as SaveMapXml does.
    m_bMapsLoaded = true;
    m_camera.SetWindowIdle(0, TRUE);
    m_camera.ClearWindow(0);
    // The alarm book belongs to the document being replaced. Kept, it would make Begin take an
    // item for already blinking, and its display would not be started.
    m_alarms.Clear();
    m_otherPictures.clear();
    m_MapDownload.clear();
    m_kind4Pictures.clear();
    EmptyMapState();
    m_maps.Clear();
    m_map.LoadMapFile(QString());
    const QByteArray path = WideToAnsi(m_mapXmlPath);
    // Both readers must accept the file. If either fails, m_maps is emptied and no tree is built,
    // so the tree and the control do not show different documents.
    if (m_maps.Load(path.constData()) < 0 || m_map.LoadMapFile(m_mapXmlPath) < 0) {
        m_maps.Clear();
        return -1;
    }
    // The tree comes first, because the icon refresh walks m_itemKinds, which BuildMapTree fills.
    RefreshMapsFromStore(true);
    RefreshMapTreeIcons(FALSE, nullptr, 0, -1);
    return 0;
}

void CPictureDlg::RefreshMapsFromStore(bool tellAdmin)
{
    EmptyMapState();
    // The index has to be ready before BuildMapTree, which derives host images from it. The map
    // control and the trees receive the same list, in index order.
    BuildHostIconIndex();
    const QString iconFolder = AppPath(QStringLiteral("Icon/"));
    m_map.SetHostIcons(iconFolder, HostIconList());
    m_links->LoadHostIcons(iconFolder, HostIconList());
    if (tellAdmin)
        m_links->SetAdminMapPath(iconFolder, HostIconList());
    BuildMapTree();
}

void CPictureDlg::BuildHostIconIndex()
{
    // Gives each distinct icon name of the type 2 alarm devices the next number in walking order.
    // Names "a", "b", "a" give a = 0 and b = 1, hence the tree images 61 and 62.
    m_hostIcons.clear();
    m_hostIconOrder.clear();
    // A std::function, because the lambda calls itself for the sub-maps.
    std::function<void(XMLImage*)> walk = [&](XMLImage* map) {
        for (XMLAlarmDev* d = map->FirstAlarmDev(); d; d = map->NextAlarmDev()) {
            const QString name = Wide(d->attribute);
            if (d->type == 2 && !name.isEmpty() && !m_hostIcons.count(name)) {
                m_hostIcons[name] = int(m_hostIconOrder.size());
                m_hostIconOrder.push_back(name);
            }
        }
        for (XMLImage* sub = map->FirstSubImage(); sub; sub = map->NextSubImage())
            walk(sub);
    };
    for (XMLImage* map = m_maps.FirstImage(); map; map = m_maps.NextImage())
        walk(map);
}

QString CPictureDlg::HostIconList() const
{
    // The order must be that of m_hostIconOrder: a name's place in this list is its image offset.
    // Names are separated by "|".
    QStringList names;
    for (const QString& name : m_hostIconOrder)
        names << name;
    return names.join(QLatin1Char('|'));
}

// ---- the tree

void CPictureDlg::IndexItem(HTREEITEM item, int kind, const QString& text)
{
    // Both indexes are fed here so that they cover the same items: m_itemKinds tells an item's
    // kind, while m_searchItems serves the search and FindTreeItem.
    m_itemKinds[item] = kind;
    m_searchItems.push_back(tagSearchItem {kind, item, text});
}

void CPictureDlg::BuildMapTree()
{
    m_popup.ClosePopupVideo();
    CloseEmbeddedVideo();
    EmptyMapState();
    for (XMLImage* map = m_maps.FirstImage(); map; map = m_maps.NextImage())
        AddMapItem(map, TVI_ROOT);
    // Root maps with nothing visible were deleted again, so this opens the first map that has
    // something to show.
    if (HTREEITEM root = m_tree.GetRootItem())
        m_map.OpenMap(short(reinterpret_cast<XMLImage*>(m_tree.GetItemData(root))->id), 0);
}

bool CPictureDlg::AddMapItem(XMLImage* map, HTREEITEM parent)
{
    const QString title = Wide(map->title);
    // The item is inserted before its contents because they need it as their parent, and removed
    // again if none were added. It is indexed only afterwards, so a deleted item does not enter
    // the indexes, and in m_searchItems a map follows its contents.
    HTREEITEM item = m_tree.InsertItem(title, kMapImageMap, kMapImageMap, parent, TVI_LAST);
    m_tree.SetItemData(item, DWORD_PTR(map));
    const bool kept = AddMapSubtree(map, item) == 0;
    if (kept)
        IndexItem(item, MapKindMap, title);
    else
        m_tree.DeleteItem(item);  // nothing on it the operator may see
    // The control is told for both outcomes, so a map left out of the tree is hidden there too.
    m_map.SetMapVisible(short(map->id), kept ? 1 : 0);
    return kept;
}

CFLXmlNode* CPictureDlg::HasChannelRight(const char* cameraId, int* channel, bool* shown)
{
    *channel = 0;
    *shown = false;
    // The result says whether the camera's id names a channel; the right itself is in shown. A
    // channel whose parent is not a device is still returned, with channel 0 and shown false.
    COrganizationStore* store = m_links->Store();
    CFLChannel* node = store ? store->FindChannelById(XmlRead::ToInt32(cameraId)) : nullptr;
    if (!node)
        return nullptr;
    auto* device = dynamic_cast<CFLDevice*>(store->GetParent(node));
    if (!device)
        return node;
    *channel = node->m_nNumber;
    *shown = device->m_rights.CanLiveView() && device->m_rights.CanLiveViewChannel(node->m_nNumber);
    return node;
}

int CPictureDlg::AddMapSubtree(XMLImage* map, HTREEITEM parentItem)
{
    // Adds the map's cameras, alarm devices and sub-maps, and returns 0 if at least one got an
    // item, else -1. On the way it sets the visibility on the map control and brings the blinking
    // in line with the logic module.
    COrganizationStore* store = m_links->Store();
    int added = 0;
    for (XMLCamera* camera = map->FirstCamera(); camera; camera = map->NextCamera()) {
        CFLDevice* device = FindDevice(camera->deviceid);
        bool visible = false;
        bool withNode = false;
        QString text;
        // 58 is the online IPC image of MapCameraImage; RefreshMapTreeIcons puts in the real state
        // later.
        int image = 58;
        int alarmChannel = 0;
        if (device && device->IsIpc()) {
            visible = device->m_rights.CanLiveView();
            // An IPC needs no channel node; the device's live-view right decides alone.
            withNode = true;
            text = Wide(device->m_szTitle);
        } else if (device) {
            int channel = 0;
            bool shown = false;
            CFLXmlNode* node = HasChannelRight(camera->id, &channel, &shown);
            auto* ch = dynamic_cast<CFLChannel*>(node);
            text = ch ? Wide(ch->m_szName) : Wide(device->m_szTitle);
            // Without a node the camera stays hidden whatever the rights say, since both flags are
            // needed below.
            withNode = node != nullptr;
            alarmChannel = channel;
            if (ch) {
                visible = device->m_rights.CanLiveViewChannel(channel);
                image = MapCameraImage(false, camera->type, 1, false);
            } else {
                visible = device->m_rights.CanLiveView() && device->m_rights.CanLiveViewChannel(channel);
            }
        }
        if (device) {
            // Each type is either started or ended, so a blink whose alarm is over stops here too.
            // This happens even for a camera that gets no tree item.
            for (int type : {1, 3, 4, 5, 6}) {
                if (QueryAlarmActive(device->m_szId, alarmChannel, type, 1))
                    StartCameraAlarm(camera, type);
                else
                    EndCameraAlarm(camera, type);
            }
        }
        const QString id = Wide(camera->id);
        if (visible && withNode) {
            HTREEITEM item = m_tree.InsertItem(text, image, image, parentItem, TVI_LAST);
            m_tree.SetItemData(item, DWORD_PTR(camera));
            IndexItem(item, MapKindCamera, text);
            m_map.SetCameraVisible(id, 1);
            ++added;
        } else {
            m_map.SetCameraVisible(id, 0);
        }
    }
    for (XMLAlarmDev* dev = map->FirstAlarmDev(); dev; dev = map->NextAlarmDev()) {
        const QString id = Wide(dev->id);
        bool ownerFound = false;
        bool visible = false;
        QString text;
        // The type decides who owns the item: 2 is a zone of an alarm host, 3 a channel of a
        // CFLTelv, anything else an alarm input of a device. The owner and the part on it are
        // looked up separately, because a missing owner and a missing part are treated differently
        // below.
        if (dev->type == 2) {
            CFLAlarmHost* host = store ? store->FindAlarmHostById(dev->deviceid) : nullptr;
            CFLHostChannel* zone = host ? store->FindHostChannel(host, dev->num) : nullptr;
            ownerFound = host != nullptr;
            text = zone ? Wide(zone->m_szName) : QString();
            visible = zone && host->m_rights.CanUseZone(dev->num);
        } else if (dev->type == 3) {
            CFLTelv* telv = store ? store->FindTelvById(dev->deviceid) : nullptr;
            CFLTelvChannel* channel = telv ? store->FindTelvChannel(telv, dev->num) : nullptr;
            ownerFound = telv != nullptr;
            text = channel ? Wide(channel->m_szName) : QString();
            visible = channel && telv->m_rights.CanUseChannels();
        } else {
            CFLDevice* device = FindDevice(dev->deviceid);
            CFLAlarm* input = device ? store->FindDeviceAlarm(device, dev->num) : nullptr;
            ownerFound = device != nullptr;
            text = input ? Wide(input->m_szName) : QString();
            visible = input != nullptr;
        }
        // With an unknown owner the item is hidden before any alarm is asked for. With a known
        // owner the blink is set first, even if the item is then hidden for a missing part or
        // right.
        if (!ownerFound) {
            m_map.SetAlarmDevVisible(id, 0);
            continue;
        }
        if (QueryAlarmActive(dev->deviceid, dev->num, 2, dev->type))
            StartAlarmDeviceBlink(dev);
        else
            StopAlarmDeviceBlink(dev);
        if (!visible) {
            m_map.SetAlarmDevVisible(id, 0);
            continue;
        }
        int image = kMapImageAlarmInput;
        if (dev->type == 2) {
            const auto icon = m_hostIcons.find(Wide(dev->attribute));
            // A name missing from the index gets the default host image 51; the name with index 1
            // gets 61 + 1 = 62.
            image = icon == m_hostIcons.end() ? kMapImageHostDefault : kMapImageFirstHost + icon->second;
        }
        HTREEITEM item = m_tree.InsertItem(text, image, image, parentItem, TVI_LAST);
        m_tree.SetItemData(item, DWORD_PTR(dev));
        IndexItem(item, MapKindAlarmDev, text);
        m_map.SetAlarmDevVisible(id, 1);
        ++added;
    }
    // A sub-map counts only if it was kept, so a map holding nothing but empty sub-maps is removed
    // as well.
    for (XMLImage* sub = map->FirstSubImage(); sub; sub = map->NextSubImage())
        added += AddMapItem(sub, parentItem) ? 1 : 0;
    return added > 0 ? 0 : -1;
}

// ---- icons and states

int CPictureDlg::UpdateCameraState(XMLCamera* camera)
{
    // Returns -1 without a device. A state other than 0 or 1 is returned without touching the map,
    // which goes on showing the earlier state.
    CFLDevice* device = FindDevice(camera->deviceid);
    if (!device)
        return -1;
    const int state = DeviceState(device->m_szId);
    if (state != 0 && state != 1)
        return state;
    const long shown = state == 0 ? MAP_ITEM_OFFLINE : MAP_ITEM_ONLINE;
    m_map.SetItemState(1, Wide(camera->id), shown);
    // The device's alarm inputs share its state. Inputs that are not placed on a map are skipped.
    for (const auto& [number, input] : device->Alarms())
        if (XMLAlarmDev* dev = m_maps.FindAlarmDev(device->m_szId, number))
            m_map.SetItemState(6, Wide(dev->id), shown);
    return state;
}

void CPictureDlg::RefreshMapTreeIcons(BOOL oneDevice, const char* deviceId, int kindFilter, int telvChannel)
{
    // kindFilter 0 refreshes all kinds, 1 the cameras, 2 the alarm hosts and 3 the CFLTelv
    // channels. Alarm inputs of ordinary devices are not handled in their own branch:
    // UpdateCameraState sets them along with the device's camera. telvChannel matters only when
    // oneDevice is set.
    COrganizationStore* store = m_links->Store();
    const QByteArray only = deviceId ? QByteArray(deviceId) : QByteArray();
    for (const auto& [item, kind] : m_itemKinds) {
        if (kind == MapKindCamera && kindFilter != 2 && kindFilter != 3) {
            auto* camera = reinterpret_cast<XMLCamera*>(m_tree.GetItemData(item));
            if (!camera || (oneDevice && Bytes(camera->deviceid) != only))
                continue;
            CFLDevice* device = FindDevice(camera->deviceid);
            if (!device)
                continue;
            const int state = UpdateCameraState(camera);
            // An IPC is asked for channel 0 whatever number the description gives. A negative
            // number counts as not streaming.
            const int channel = device->IsIpc() ? 0 : camera->num;
            const bool streaming =
                store && channel >= 0 && store->GetChannelPlayState(device->m_szId, channel, 2) > 0;
            const int image = MapCameraImage(device->IsIpc(), camera->type, state, streaming);
            m_tree.SetItemImage(item, image, image);
        } else if (kind == MapKindAlarmDev && kindFilter != 1 && store) {
            auto* dev = reinterpret_cast<XMLAlarmDev*>(m_tree.GetItemData(item));
            if (!dev || (oneDevice && Bytes(dev->deviceid) != only))
                continue;
            // Any state other than 0 or 1 leaves the item on the map as it is.
            const auto show = [&](int state) {
                if (state == 0 || state == 1)
                    m_map.SetItemState(6, Wide(dev->id), state == 0 ? MAP_ITEM_OFFLINE : MAP_ITEM_ONLINE);
            };
            if (dev->type == 2 && (kindFilter == 0 || kindFilter == 2)) {
                if (store->FindAlarmHostById(dev->deviceid))
                    show(store->GetAlarmHostState(dev->deviceid));
            } else if (dev->type == 3 && (kindFilter == 0 || kindFilter == 3) &&
                       (!oneDevice || dev->num == telvChannel)) {
                CFLTelv* telv = store->FindTelvById(dev->deviceid);
                // For one device the caller names the channel and the number was compared above; a
                // full refresh first checks that the store still has the channel.
                if (telv && (oneDevice || store->FindTelvChannel(telv, dev->num)))
                    show(store->GetHostChannelState(dev->deviceid, dev->num));
            }
        }
    }
}

void CPictureDlg::SetCameraPlayIcon(const LogicRecord& record, int playing)
{
    // Only records with param1 0 and a playing value of 0 or 1 are taken; param2 is the channel
    // number, used for devices other than an IPC.
    if (record.param1 != 0 || (playing != 0 && playing != 1))
        return;
    CFLDevice* device = FindDevice(record.deviceId);
    COrganizationStore* store = m_links->Store();
    if (!device || !store)
        return;
    for (const auto& [item, kind] : m_itemKinds) {
        if (kind != MapKindCamera)
            continue;
        auto* camera = reinterpret_cast<XMLCamera*>(m_tree.GetItemData(item));
        if (!camera)
            continue;
        bool mine = false;
        if (device->IsIpc()) {
            mine = Bytes(camera->deviceid) == Bytes(device->m_szId);
        } else {
            CFLChannel* channel = store->FindChannelById(XmlRead::ToInt32(camera->id));
            // A channel number is unique only within its device, so the parent has to match too.
            mine = channel && channel->m_nNumber == record.param2 && store->GetParent(channel) == device;
        }
        if (mine) {
            // The state is taken as online without asking the store. For a type 2 camera this
            // gives 53 while playing and 52 after.
            const int image = MapCameraImage(device->IsIpc(), camera->type, 1, playing == 1);
            m_tree.SetItemImage(item, image, image);
            return;
        }
    }
}

// ---- selecting

HTREEITEM CPictureDlg::FindTreeItem(int kind, const void* data) const
{
    // Null is refused because callers pass in the results of lookups that may find nothing. The
    // match is by pointer, so data must come from the loaded m_maps; an object hidden from the
    // tree gives null.
    if (!data)
        return nullptr;
    for (const tagSearchItem& entry : m_searchItems)
        if (entry.kind == kind && m_tree.GetItemData(entry.item) == DWORD_PTR(data))
            return entry.item;
    return nullptr;
}

void CPictureDlg::ShowTreeItem(HTREEITEM item)
{
    if (!item)
        return;
    // Selects the item, scrolls it to the top of the view and sets the selection again after the
    // scroll. Null is accepted, so a failed lookup can be passed straight in.
    m_tree.Select(item, TVGN_CARET);
    m_tree.Select(item, TVGN_FIRSTVISIBLE);
    m_tree.Select(item, TVGN_CARET);
}

XMLImage* CPictureDlg::FindMapById(int mapId) { return m_maps.FindImage(mapId); }

void CPictureDlg::SelectMapInTree(int mapId) { ShowTreeItem(FindTreeItem(MapKindMap, FindMapById(mapId))); }

XMLCamera* CPictureDlg::FindCameraInMaps(const char* cameraId) { return m_maps.FindCameraById(cameraId); }

void CPictureDlg::OnSelectMapItem(long, const QString& itemId)
{
    // An unknown id, or a camera without a tree item, ends as null in ShowTreeItem and leaves the
    // selection alone.
    const QByteArray id = WideToAnsi(itemId);
    ShowTreeItem(FindTreeItem(MapKindCamera, FindCameraInMaps(id.constData())));
}

void CPictureDlg::OnMapChanged(long mapId, long flag)
{
    // The pop-up is placed over an icon of the map being left, so it closes whatever the flag
    // says; the flag only decides whether the tree follows.
    m_popup.ClosePopupVideo();
    if (m_popup.GetSafeHwnd())
        m_popup.ShowWindow(SW_HIDE);
    if (flag != 0 && m_maps.FindImage(int(mapId)))
        SelectMapInTree(int(mapId));
}

XMLCamera* CPictureDlg::FindMapItem(const char* deviceId, int channel)
{
    CFLDevice* device = FindDevice(deviceId);
    if (!device)
        return nullptr;
    // An IPC is looked up under channel 0, whatever channel the caller passes.
    return m_maps.FindCamera(device->m_szId, device->IsIpc() ? 0 : channel);
}

// ---- clicks in the tree

void CPictureDlg::OnMapTreeDblClick()
{
    HTREEITEM item = m_tree.GetSelectedItem();
    const int kind = ItemKind(item);
    if (kind == MapKindMap) {
        m_map.OpenMap(short(reinterpret_cast<XMLImage*>(m_tree.GetItemData(item))->id), 0);
        RefreshMapTreeIcons(FALSE, nullptr, 0, -1);
    } else if (kind == MapKindCamera) {
        auto* camera = reinterpret_cast<XMLCamera*>(m_tree.GetItemData(item));
        HTREEITEM parent = m_tree.GetParentItem(item);
        // The camera lies on its parent's map, so that map is opened and its states are refreshed
        // before the camera is focused and its video opened.
        if (ItemKind(parent) == MapKindMap) {
            m_map.OpenMap(short(reinterpret_cast<XMLImage*>(m_tree.GetItemData(parent))->id), 0);
            RefreshMapTreeIcons(FALSE, nullptr, 0, -1);
        }
        const QByteArray id = Bytes(camera->id);
        const QByteArray device = Bytes(camera->deviceid);
        m_map.FocusItem(0, AnsiToWide(id));
        OpenCameraVideo(XmlRead::ToInt32(id.constData()), device.constData());
    }
}

void CPictureDlg::OnMapTreeClick()
{
    CPoint pt;
    GetCursorPos(&pt);
    m_tree.ScreenToClient(&pt);
    UINT flags = 0;
    HTREEITEM item = m_tree.HitTest(pt, &flags);
    if (!item)
        return;
    const int kind = ItemKind(item);
    if (kind == MapKindCamera) {
        m_map.FocusItem(1, Wide(reinterpret_cast<XMLCamera*>(m_tree.GetItemData(item))->id));
        m_tree.SelectItem(item);
    } else if (kind == MapKindAlarmDev) {
        m_map.FocusItem(6, Wide(reinterpret_cast<XMLAlarmDev*>(m_tree.GetItemData(item))->id));
        m_tree.SelectItem(item);
    } else if (kind == MapKindMap) {
        m_map.OpenMap(short(reinterpret_cast<XMLImage*>(m_tree.GetItemData(item))->id), 0);
        // On the expand button the branch is left to the tree itself; forcing it open here would
        // work against a collapse.
        if (!(flags & TVHT_ONITEMBUTTON)) {
            m_tree.SelectItem(item);
            m_tree.Expand(item, TVE_EXPAND);
        }
    }
}
