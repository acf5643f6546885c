#pragma once
// What the favourites and history panes and the save-to-favourites dialog decide without a
// window: the kinds of entries and their images, names that fit an entry's field, unique folder
// names, one list of the document by identity, the windows a save takes, and opening an entry's
// channels in the grid.

#include "model/HistoryDoc.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class CDeviceTreeLinks;
class CFLXmlNode;
class COrganizationStore;
struct TreeWindowRange;

// favtype of an entry.
enum FavoriteKind : int {
    FavDepartment = 2,
    FavDevice = 3,
    FavIpcDevice = 4,
    FavChannel = 5,
    FavTask = 7,
    FavPlan = 8,
};

// Bytes of an entry's name and identifier fields, without their terminators.
constexpr int kFavoriteNameBytes = 63;
constexpr int kFavoriteIdBytes = 31;

// The favourites pane's image of an entry by its device's state (folders 0, the root 1).
int FavoriteEntryImage(int favtype, bool online);
// The history pane's image: the kind itself, for devices and channels offline the kind + 6.
int HistoryEntryImage(int favtype, bool online);

// A name of the favourites or history: 1 to 63 bytes in the entries' code page. Longer names
// are refused rather than cut, so two names never become one.
enum class FavoriteNameCheck { Ok, Empty, TooLong };
FavoriteNameCheck CheckFavoriteName(const QString& name);
QByteArray FavoriteNameBytes(const QString& name);
QString FavoriteNameText(const char* name);

// `base` when it is free, else base followed by the first of 1, 2, ... that is.
QByteArray UniqueItemName(const QByteArray& base, const std::function<bool(const QByteArray&)>& taken);

// One list of a document: its top level (folder null) or a folder's children. Items are found,
// removed and placed by identity, so equal names in a loaded file never hit another item.
class FavoriteLevel {
public:
    FavoriteLevel(XMLHistoryDoc& doc, XMLDirectory* folder) : m_doc(doc), m_folder(folder) {}

    XMLDirectory* Folder() const { return m_folder; }
    std::vector<XMLHistoryBase*> Items() const;
    bool Exists(const char* name) const;
    XMLHistoryBase* Find(const char* name) const;
    XMLDirectory* AddDirectory(const char* name);
    XMLFavorite* AddFavorite(const char* name, const char* id, int favtype, int chlnum);
    // Takes the item itself out of the list; its reference passes to the caller.
    bool Detach(XMLHistoryBase* item);
    // Appends, or puts directly after `anchor` (an item of this list), taking over the caller's
    // reference; the item's parent becomes this level's folder.
    void Attach(XMLHistoryBase* item, XMLHistoryBase* anchor = nullptr);
    // Takes the item out and releases it (a folder with everything below it).
    bool Remove(XMLHistoryBase* item);

private:
    XMLHistoryDoc& m_doc;
    XMLDirectory* m_folder;
};

// The level that holds an item: its parent folder, or the top level.
FavoriteLevel LevelOf(XMLHistoryDoc& doc, const XMLHistoryBase* item);
// True when `item` is `ancestor` or lies below it.
bool IsWithin(const XMLHistoryBase* item, const XMLHistoryBase* ancestor);

// The save dialog's window choice: 0 the selected window, 1 the windows shown, 2 all 36.
enum SaveWindowMode : int { SaveCurrentWindow = 0, SaveShownWindows = 1, SaveAllWindows = 2 };
// The grid windows a save takes: the selected one; the shown ones (from the first shown for
// the division's count, that one alone in single-window view); or windows 0 to 35.
std::vector<int> SaveWindowIndexes(int mode, int selected, int firstShown, int division, bool singleView);

// The organisation node an entry opens: the department of its number, an online device, a
// channel of an online device. Null for other kinds, unknown nodes and offline devices.
CFLXmlNode* ResolveFavoriteNode(COrganizationStore* store, const XMLFavorite& entry);

// Queues an open for each (device, channel) pair in the windows of the range, in order; a
// window without a stream key skips its pair, windows held by a running task or plan are
// passed over. False when the range ran out before every pair had a window.
bool PlacePairsInWindows(CDeviceTreeLinks& links, const TreeWindowRange& range, const std::vector<QByteArray>& ids,
                         const std::vector<int>& channels);

// Opens a node's channels from the selected (or first shown) window to the end of the
// division. True when every channel found a window: the caller then records the node.
bool OpenNodeInGrid(CDeviceTreeLinks& links, COrganizationStore* store, CFLXmlNode* node,
                    std::vector<QByteArray>& ids, std::vector<int>& channels);
