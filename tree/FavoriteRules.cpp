/*
 * Supplies the favourites and history code with decisions that need no window of their own.
 * FavoriteLevel hides whether a list is the document's top level or a folder's children by
 * forwarding to one or the other, and LevelOf picks the level from an item's parent. Opening an
 * entry takes two steps: ResolveFavoriteNode turns it into an organisation node, then
 * OpenNodeInGrid collects that node's channels and lets PlacePairsInWindows queue them window by
 * window. An entry that does not resolve arrives there as null and gives false.
 */
#include "tree/FavoriteRules.h"

#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"
#include "tree/DeviceTreeDlg.h"
#include "tree/DeviceTreeLinks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWindowReserved = 2;  // GetWindowState: held by a running task or plan
constexpr int kGridWindows = 36;

}  // namespace

int FavoriteEntryImage(int favtype, bool online)
{
    // An offline IPC device has image 7 to itself; offline departments, devices and channels share
    // 6 with unknown kinds.
    switch (favtype) {
    case FavDepartment: return online ? 2 : 6;
    case FavDevice: return online ? 3 : 6;
    case FavIpcDevice: return online ? 4 : 7;
    case FavChannel: return online ? 5 : 6;
    default: return 6;
    }
}

int HistoryEntryImage(int favtype, bool online)
{
    switch (favtype) {
    case FavDevice:
    case FavIpcDevice:
    // A device shows 3 online and 9 offline, a channel 5 and 11. Departments, tasks and plans
    // below ignore the state.
    case FavChannel: return online ? favtype : favtype + 6;
    case FavDepartment:
    case FavTask:
    case FavPlan: return favtype;
    default: return FavChannel;
    }
}

QByteArray FavoriteNameBytes(const QString& name)
{
    bool ok = true;
    const QByteArray bytes = EncodeCodePage(name, CP_ACP, &ok);
    // A failed encoding yields an empty result rather than a partial name, so CheckFavoriteName
    // answers Empty for it just as for a blank name.
    return ok ? bytes : QByteArray();
}

QString FavoriteNameText(const char* name)
{
    return name ? AnsiToWide(QByteArray(name, int(strnlen(name, kFavoriteNameBytes + 1)))) : QString();
}

FavoriteNameCheck CheckFavoriteName(const QString& name)
{
    const QByteArray bytes = FavoriteNameBytes(name);
    if (bytes.isEmpty())
        return FavoriteNameCheck::Empty;
    // The limit counts encoded bytes, not characters: 32 characters of two bytes each make 64 and
    // are too long.
    return bytes.size() > kFavoriteNameBytes ? FavoriteNameCheck::TooLong : FavoriteNameCheck::Ok;
}

QByteArray UniqueItemName(const QByteArray& base, const std::function<bool(const QByteArray&)>& taken)
{
    if (!taken(base))
        return base;
    // With "Folder" and "Folder1" taken the result is "Folder2". The loop ends only when the
    // callback reports a free name.
    for (int n = 1;; ++n) {
        const QByteArray name = base + QByteArray::number(n);
        if (!taken(name))
            return name;
    }
}

// ---- one list of the document

std::vector<XMLHistoryBase*> FavoriteLevel::Items() const
{
    if (m_folder)
        return m_folder->Children().Items();
    // The top level is walked with the document's own FirstItem/NextItem position. Callers get a
    // copy of the pointers, so they can change the list while going through it, as Attach does.
    std::vector<XMLHistoryBase*> items;
    for (XMLHistoryBase* item = m_doc.FirstItem(); item; item = m_doc.NextItem())
        items.push_back(item);
    return items;
}

bool FavoriteLevel::Exists(const char* name) const
{
    return Find(name) != nullptr;
}

XMLHistoryBase* FavoriteLevel::Find(const char* name) const
{
    return m_folder ? m_folder->FindChild(name) : m_doc.FindItem(name);
}

XMLDirectory* FavoriteLevel::AddDirectory(const char* name)
{
    return m_folder ? m_folder->AddDirectory(name, XML_ITEM_DIRECTORY) : m_doc.AddDirectory(name, XML_ITEM_DIRECTORY);
}

XMLFavorite* FavoriteLevel::AddFavorite(const char* name, const char* id, int favtype, int chlnum)
{
    return m_folder ? m_folder->AddFavorite(name, XML_ITEM_FAVORITE, id, favtype, chlnum)
                    : m_doc.AddFavorite(name, XML_ITEM_FAVORITE, id, favtype, chlnum);
}

bool FavoriteLevel::Detach(XMLHistoryBase* item)
{
    return (m_folder ? m_folder->DetachChild(item) : m_doc.DetachItem(item)) == 1;
}

void FavoriteLevel::Attach(XMLHistoryBase* item, XMLHistoryBase* anchor)
{
    if (!item)
        return;
    // The lists insert after the first item of the anchor's name; to go after the anchor
    // itself the items behind it are taken off and put back after the new one.
    std::vector<XMLHistoryBase*> tail;
    // For a list A, B, C with anchor A and new item X, the tail is B, C; both are taken off, then
    // X, B, C are appended, giving A, X, B, C. An anchor that is null or not in this list leaves
    // the tail empty, so X goes to the end. The new item must already be detached from its old
    // list.
    const std::vector<XMLHistoryBase*> items = Items();
    if (anchor) {
        const auto at = std::find(items.begin(), items.end(), anchor);
        if (at != items.end())
            tail.assign(at + 1, items.end());
    }
    for (XMLHistoryBase* behind : tail)
        Detach(behind);
    std::vector<XMLHistoryBase*> order{item};
    order.insert(order.end(), tail.begin(), tail.end());
    for (XMLHistoryBase* next : order) {
        if (m_folder)
            m_folder->AttachChild(next);
        else
            m_doc.AttachItem(next);
    }
}

bool FavoriteLevel::Remove(XMLHistoryBase* item)
{
    if (!Detach(item))
        return false;
    // Released only after a successful detach; an item that is not in this level keeps its
    // reference.
    item->Release();
    return true;
}

FavoriteLevel LevelOf(XMLHistoryDoc& doc, const XMLHistoryBase* item)
{
    return FavoriteLevel(doc, item ? item->parent : nullptr);
}

bool IsWithin(const XMLHistoryBase* item, const XMLHistoryBase* ancestor)
{
    // Walks up the parent chain starting with the item itself, so an item counts as within itself.
    // A null item or a null ancestor gives false.
    for (const XMLHistoryBase* at = item; at; at = at->parent)
        if (at == ancestor)
            return true;
    return false;
}

// ---- saving windows

std::vector<int> SaveWindowIndexes(int mode, int selected, int firstShown, int division, bool singleView)
{
    std::vector<int> windows;
    switch (mode) {
    case SaveCurrentWindow:
        if (selected >= 0 && selected < kGridWindows)
            windows.push_back(selected);
        break;
    case SaveShownWindows: {
        if (firstShown < 0)
            break;
        const int count = singleView ? 1 : division;
        // The range is cut at the end of the grid: first shown 32 with a division of 9 gives
        // windows 32 to 35 only.
        for (int i = firstShown; i < firstShown + count && i < kGridWindows; ++i)
            windows.push_back(i);
        break;
    }
    case SaveAllWindows:
        for (int i = 0; i < kGridWindows; ++i)
            windows.push_back(i);
        break;
    default: break;
    }
    return windows;
}

// ---- opening entries

CFLXmlNode* ResolveFavoriteNode(COrganizationStore* store, const XMLFavorite& entry)
{
    if (!store)
        return nullptr;
    // The field is copied up to its size at most, and the copy is terminated, which the atoi and
    // the device lookup below rely on.
    const QByteArray id(entry.id, int(strnlen(entry.id, sizeof entry.id)));
    switch (entry.favtype) {
    case FavDepartment: return store->FindDepartmentById(std::atoi(id.constData()));
    case FavDevice:
    case FavIpcDevice:
    case FavChannel: {
        CFLDevice* device = store->FindDeviceById(id.constData());
        // State 1 is the online state, the same test as CFavoriteTreePane::DeviceOnline.
        // Departments are returned above without a state check.
        if (!device || store->GetDeviceState(device->m_szId) != 1)
            return nullptr;
        if (entry.favtype == FavChannel)
            return store->FindDeviceChannel(device, entry.chlnum);
        return device;
    }
    default: return nullptr;
    }
}

bool PlacePairsInWindows(CDeviceTreeLinks& links, const TreeWindowRange& range, const std::vector<QByteArray>& ids,
                         const std::vector<int>& channels)
{
    int k = 0;
    for (std::size_t i = 0; i < ids.size() && i < channels.size(); ++i) {
        if (k >= range.limit)
            return false;
        HWND key = links.VideoWindowHandle(range.start + k);
        if (!key)
            continue;
        // Passing over a held window uses up part of the range. With start 4, limit 3 and window 4
        // held, the first two pairs go to windows 5 and 6 and a third gives false; what was queued
        // before that stays queued.
        while (links.VideoWindowState(key) == kWindowReserved) {
            if (++k >= range.limit)
                return false;
            key = links.VideoWindowHandle(range.start + k);
            if (!key)
                return false;
        }
        links.QueueSwitch(MakeTreeOpenRecord(key, ids[i].constData(), channels[i]));
        ++k;
    }
    return true;
}

bool OpenNodeInGrid(CDeviceTreeLinks& links, COrganizationStore* store, CFLXmlNode* node,
                    std::vector<QByteArray>& ids, std::vector<int>& channels)
{
    if (!node)
        return false;
    const TreeWindowRange range =
        ComputeWindowRange(links.FirstFreeVideoWindow(), links.SelectedVideoWindow(), links.ShownWindowCount());
    // The vectors belong to the caller and are refilled for each node. A null node returns earlier
    // and leaves their old contents in place.
    ids.clear();
    channels.clear();
    CollectNodeChannels(store, node, ids, channels, range.limit);
    return PlacePairsInWindows(links, range, ids, channels);
}
