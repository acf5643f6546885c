/*
 * Keeps the rows of a device tree in step with the organization store. Index maps lead from text
 * keys to tree items; the find methods build such a key and look it up, and the refreshes walk a
 * map, ask the store for each record and its state, and update icon, text and expansion.
 * Refreshing touches only rows that are already indexed and adds none. The maps hold plain item
 * handles, so they have to be reset whenever the rows are deleted.
 */
#include "skin/MyTreeCtrl.h"

#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/Sync.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFillProfile.h"
#include "skin/SkinText.h"

#include <atomic>
#include <cstring>

namespace {

// The atomic covers only the pointer: threads may swap and read it, but the store itself has to
// outlive its users.
std::atomic<COrganizationStore*> g_treeStore{nullptr};

constexpr int kOnlineServerImage = 17;
constexpr int kOfflineServerImage = 18;

QString Wide(const char* text, std::size_t width)
{
    return FieldText(text, width);
}

// The match is exact and case-sensitive. Only a key listed here gets a manufacturer line in the
// tip.
bool IsVendorKey(const QByteArray& key)
{
    static const char* const kKeys[] = {"dahua", "hik", "blue", "yvdh", "yvhk", "dali", "qv"};
    for (const char* k : kKeys)
        if (key == k)
            return true;
    return false;
}

}  // namespace

void SetTreeOrganizationStore(COrganizationStore* store)
{
    g_treeStore.store(store);
}

COrganizationStore* GetTreeOrganizationStore()
{
    return g_treeStore.load();
}

// ---- shared behaviour

BOOL CMapTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->hwndFrom == GetSafeHwnd() && hdr->code == TVN_SELCHANGED) {
            // The whole tree is repainted at once on a new selection, not just the two rows
            // concerned. The notification still goes on to the base class.
            Invalidate(TRUE);
            UpdateWindow();
            if (pResult)
                *pResult = 0;
        }
    }
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CMapTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This swallows every timer message that gets here, so a timer set on this window also needs
    // handling before this point.
    if (message == WM_TIMER)
        return 0;  // the control's own delayed actions never run
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}

// ---- indexes

void CMyTreeCtrl::ResetItems()
{
    // Only the indexes are emptied; the rows in the tree stay.
    for (ItemMap& map : m_maps)
        map.clear();
}

HTREEITEM CMyTreeCtrl::Lookup(const ItemMap& map, const QString& key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

COrganizationStore* CMyTreeCtrl::Store() const
{
    // A store set on this tree wins over the process-wide one. Both may be null, so callers test
    // the result.
    return m_pStore ? m_pStore : GetTreeOrganizationStore();
}

HTREEITEM CMyTreeCtrl::FindItemByName(int nodeType, const char* key) const
{
    if (!key)
        return nullptr;
    const QString wide = AnsiToWide(key);
    // Each node type has its own map, so equal keys of a device and a server do not clash.
    // Channels and alarms are not found here but through FindItemById.
    switch (nodeType) {
    case FL_NODE_DEVICE: return Lookup(Map(MapDevice), wide);
    case FL_NODE_SERVER: return Lookup(Map(MapServer), wide);
    case FL_NODE_ALARMHOST: return Lookup(Map(MapAlarmHost), wide);
    case FL_NODE_TELV: return Lookup(Map(MapTelv), wide);
    default: return nullptr;
    }
}

// A channel number counts within its device, while the channel map is keyed by the record's m_nId:
// if channel 3 has m_nId 512, the key is "512". Any other node type is treated as an alarm, whose
// key joins device id and number: device "D7" and number 2 give "D7|2".
HTREEITEM CMyTreeCtrl::FindItemById(const CFLDevice* device, int number, int nodeType) const
{
    COrganizationStore* store = Store();
    if (!device || !store)
        return nullptr;
    auto* dev = const_cast<CFLDevice*>(device);
    if (nodeType == FL_NODE_CHANNEL) {
        CFLChannel* channel = store->FindDeviceChannel(dev, number);
        return channel ? Lookup(Map(MapChannel), QString::number(channel->m_nId)) : nullptr;
    }
    // The record is checked first, so an alarm the store no longer knows yields null even while
    // its row is still indexed.
    if (!store->FindDeviceAlarm(dev, number))
        return nullptr;
    return Lookup(Map(MapAlarm), Wide(device->m_szId, sizeof device->m_szId) + QLatin1Char('|') + QString::number(number));
}

HTREEITEM CMyTreeCtrl::FindItemInMap3(const CFLAlarmHost* host, int zone) const
{
    COrganizationStore* store = Store();
    if (!host || !store || !store->FindHostChannel(const_cast<CFLAlarmHost*>(host), zone))
        return nullptr;
    // The key has the same form as a device alarm's, which is why host zones need a map of their
    // own.
    return Lookup(Map(MapHostZone), Wide(host->m_szId, sizeof host->m_szId) + QLatin1Char('|') + QString::number(zone));
}

HTREEITEM CMyTreeCtrl::FindItemInMap1(const QString& key) const
{
    return Lookup(Map(MapChannel), key);
}

HTREEITEM CMyTreeCtrl::FindItemInMap2(const QString& key) const
{
    return Lookup(Map(MapDevice), key);
}

// ---- refreshes

void CMyTreeCtrl::AddDeviceSubtree(int mode, int streamMask)
{
    // The refresh goes to the tree named in the fill profile, even when called on another one;
    // without a target it acts on this tree.
    CMyTreeCtrl* tree = GetDeviceTreeFillProfile().targetTree;
    (tree ? tree : this)->RefreshDevices(mode, streamMask);
}

void CMyTreeCtrl::RefreshDevices(int mode, int streamMask)
{
    COrganizationStore* store = Store();
    if (!store)
        return;
    for (const auto& [key, item] : Map(MapDevice)) {
        const QByteArray id = WideToAnsi(key);
        CFLDevice* device = store->FindDeviceById(id.constData());
        // A device that has left the store keeps its row unchanged.
        if (!device)
            continue;
        int online = store->GetDeviceState(id.constData());
        int play = 0;
        int alarm = 0;
        // Only for type "IPC" does channel 0 speak for the whole device. Other devices keep play
        // and alarm at 0.
        const bool camera = std::strcmp(device->m_szType, "IPC") == 0;
        if (camera) {
            // Both channel values are read under one hold of the store's lock, and the guard ends
            // before the tree is touched.
            CSingleLock guard(&store->Lock(), TRUE);
            play = store->GetChannelPlayState(id.constData(), 0, streamMask);
            alarm = store->QueryChannelFlag(id.constData(), 0);
        }
        // Mode 2 shows each device as online and idle, modes 4 and 8 keep the real online state
        // but drop play and alarm, and other modes show all three. As mode 2 overwrites `online`,
        // an offline device is then not collapsed below for being offline.
        if (mode == 2) {
            online = 1;
            play = alarm = 0;
        } else if (mode == 4 || mode == 8) {
            play = alarm = 0;
        }
        const int icon = GetTreeIconIndex(camera ? 1 : 2, online, play, alarm);
        SetItemImage(item, icon, icon);
        const QString title = Wide(device->m_szTitle, sizeof device->m_szTitle);
        // An unchanged title is not set again, which spares the tree a needless redraw.
        if (GetItemText(item) != title)
            SetItemText(item, title);
        // Nothing here expands the row again once the device is back online.
        if (online == 0 || device->m_rights.m_nValues[1] == 0)
            Expand(item, TVE_COLLAPSE);
    }
}

void CMyTreeCtrl::AddDeviceSubtree2()
{
    COrganizationStore* store = Store();
    if (!store)
        return;
    for (const auto& [key, item] : Map(MapServer)) {
        const QByteArray name = WideToAnsi(key);
        CFLServer* server = store->FindServerByName(name.constData());
        if (!server)
            continue;
        const int state = store->GetServerState(name.constData());
        // Only state 1 counts as online for the image, but only state 0 collapses the row. A
        // server in state 2 would show the offline image and stay expanded.
        const int image = state == 1 ? kOnlineServerImage : kOfflineServerImage;
        SetItemImage(item, image, image);
        const QString title = Wide(server->m_szTitle, sizeof server->m_szTitle);
        if (GetItemText(item) != title)
            SetItemText(item, title);
        if (state == 0 || server->m_rights.m_nValues[1] == 0)
            Expand(item, TVE_COLLAPSE);
    }
}

void CMyTreeCtrl::FillInfoTip(NMTVGETINFOTIP* tip) const
{
    const QString text = BuildDeviceTip(tip->hItem);
    // cchTextMax counts the terminating null, so a limit of 80 leaves 79 characters. An empty text
    // leaves the tip structure untouched.
    if (!text.isEmpty() && tip->cchTextMax > 0)
        tip->pszText = text.left(tip->cchTextMax - 1);
}

QString CMyTreeCtrl::BuildDeviceTip(HTREEITEM item) const
{
    // The item data is read as a CFLXmlNode pointer, so a row has to carry a live node or zero.
    // The type test must come before the downcast to CFLDevice.
    auto* node = reinterpret_cast<CFLXmlNode*>(GetItemData(item));
    if (!item || !node || node->GetType() != FL_NODE_DEVICE)
        return QString();
    const auto* d = static_cast<const CFLDevice*>(node);
    // Each label is translated with its "%s" and then filled.
    auto line = [](const char* label, const QString& value) {
        QString text = SkinTranslate(QLatin1String(label));
        // Plain replacement instead of formatting keeps a "%" in a device field harmless. A
        // translation without "%s" is shown without the value.
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        return at < 0 ? text : text.replace(at, 2, value);
    };
    const QByteArray vendor = FieldBytes(d->m_szManufacturer, sizeof d->m_szManufacturer);
    QStringList lines;
    lines << line(LANG_KEY("IP:%s"), Wide(d->m_szIp, sizeof d->m_szIp));
    lines << line(LANG_KEY("Title:%s"), Wide(d->m_szTitle, sizeof d->m_szTitle));
    // An unlisted manufacturer still adds an empty line, so the tip keeps six lines.
    lines << (IsVendorKey(vendor) ? line(LANG_KEY("ManuFac:%s"), SkinTranslate(QString::fromLatin1(vendor))) : QString());
    lines << line(LANG_KEY("Dev Model:%s"), Wide(d->m_szModel, sizeof d->m_szModel));
    lines << line(LANG_KEY("Dev Desc:%s"), Wide(d->m_szDescription, sizeof d->m_szDescription));
    lines << line(LANG_KEY("Dev Type:%s"), Wide(d->m_szType, sizeof d->m_szType));
    return lines.join(QStringLiteral("\r\n"));
}
