#pragma once
// Favourites and history: a per-user tree of folders and entries in one XML file ("history").
// Items are reference counted; each list holds one reference on every item in it.

#include "model/AddRefAble.h"
#include "model/ProtocalWindow.h"

#include <string>
#include <vector>

class TiXmlElement;
class XMLDirectory;

constexpr int XML_ITEM_FAVORITE = 2;
constexpr int XML_ITEM_DIRECTORY = 1;

class XMLHistoryBase : public YV_IAddRefAble {
public:
    XMLHistoryBase(const char* itemName, int itemType);

    bool IsFavorite() const { return xmltype == XML_ITEM_FAVORITE; }

    char name[64];
    int xmltype;  // 2 an entry; anything else a folder
    XMLDirectory* parent;
};

class XMLFavorite : public XMLHistoryBase {
public:
    XMLFavorite(const char* itemName, int itemType);

    int favtype;
    char id[32];
    int chlnum;
};

// One list of items with a cursor: the top level of a document or a folder's children.
class XMLItemList {
public:
    XMLItemList() = default;
    ~XMLItemList();
    XMLItemList(const XMLItemList&) = delete;
    XMLItemList& operator=(const XMLItemList&) = delete;

    bool Exists(const char* itemName) const { return Find(itemName) != nullptr; }
    XMLHistoryBase* Find(const char* itemName) const;
    // New items with one reference taken, appended; null for a null name.
    XMLDirectory* AddDirectory(const char* itemName, int itemType, XMLDirectory* owner);
    XMLFavorite* AddFavorite(const char* itemName, int itemType, const char* itemId, int favoriteType,
                             int channel, XMLDirectory* owner);
    int Remove(const char* itemName);
    int Detach(XMLHistoryBase* item);
    void Attach(XMLHistoryBase* item, XMLDirectory* owner);
    int InsertAfter(const XMLHistoryBase* anchor, XMLHistoryBase* item);
    XMLHistoryBase* First();
    XMLHistoryBase* Next();
    void Clear();
    int Count() const { return int(m_items.size()); }
    const std::vector<XMLHistoryBase*>& Items() const { return m_items; }

private:
    std::vector<XMLHistoryBase*> m_items;
    XMLListCursor m_cursor;
};

class XMLDirectory : public XMLHistoryBase {
public:
    XMLDirectory(const char* itemName, int itemType);
    ~XMLDirectory() override;

    bool ChildExists(const char* childName) const { return m_children.Exists(childName); }
    XMLHistoryBase* FindChild(const char* childName) const { return m_children.Find(childName); }
    XMLDirectory* AddDirectory(const char* childName, int itemType);
    XMLFavorite* AddFavorite(const char* childName, int itemType, const char* itemId, int favoriteType, int channel);
    int RemoveChild(const char* childName) { return m_children.Remove(childName); }
    // Removes the item itself from the children without releasing it (its reference passes to
    // the caller): 1. 0 when only another item of that name is there (nothing removed), -1
    // when no child has the name.
    int DetachChild(XMLHistoryBase* item) { return m_children.Detach(item); }
    // Takes over the caller's reference; the item's parent becomes this folder.
    void AttachChild(XMLHistoryBase* item) { m_children.Attach(item, this); }
    int InsertChildAfter(const XMLHistoryBase* anchor, XMLHistoryBase* item) { return m_children.InsertAfter(anchor, item); }
    XMLHistoryBase* FirstChild() { return m_children.First(); }
    XMLHistoryBase* NextChild() { return m_children.Next(); }
    void ClearChildren() { m_children.Clear(); }
    int GetChildCount() const { return m_children.Count(); }
    const XMLItemList& Children() const { return m_children; }

private:
    XMLItemList m_children;
};

class XMLHistoryDoc {
public:
    XMLHistoryDoc();
    ~XMLHistoryDoc();
    XMLHistoryDoc(const XMLHistoryDoc&) = delete;
    XMLHistoryDoc& operator=(const XMLHistoryDoc&) = delete;

    // 0; -101 null path; -102 unreadable; -201 root not "history"; -202 missing attribute.
    // A fault inside a folder leaves its message in the error text and reading goes on.
    int Load(const char* path);
    int LoadText(const char* text);
    // 0; -101; -102; the building code with "Packet XML Failed". Saving over a file that could
    // not be read completely sets that file aside first.
    int Save(const char* path);
    const char* GetLastError() const { return m_szError; }
    void Clear() { m_items.Clear(); }

    bool ItemExists(const char* itemName) const { return m_items.Exists(itemName); }
    XMLHistoryBase* FindItem(const char* itemName) const { return m_items.Find(itemName); }
    XMLDirectory* AddDirectory(const char* itemName, int itemType) { return m_items.AddDirectory(itemName, itemType, nullptr); }
    XMLDirectory* AddDirectoryNamed(const char* itemName) { return AddDirectory(itemName, XML_ITEM_DIRECTORY); }
    XMLFavorite* AddFavorite(const char* itemName, int itemType, const char* itemId, int favoriteType, int channel)
    {
        return m_items.AddFavorite(itemName, itemType, itemId, favoriteType, channel, nullptr);
    }
    int RemoveItem(const char* itemName) { return m_items.Remove(itemName); }
    int DetachItem(XMLHistoryBase* item) { return m_items.Detach(item); }
    void AttachItem(XMLHistoryBase* item) { m_items.Attach(item, nullptr); }
    int InsertItemAfter(const XMLHistoryBase* anchor, XMLHistoryBase* item) { return m_items.InsertAfter(anchor, item); }
    XMLHistoryBase* FirstItem() { return m_items.First(); }
    XMLHistoryBase* NextItem() { return m_items.Next(); }
    int GetItemCount() const { return m_items.Count(); }

private:
    XMLItemList m_items;
    char m_szError[1024];
    std::string m_incompletePath;

    int ReadRoot(const class TiXmlDocument& document);
    int ReadList(const TiXmlElement* parent, XMLDirectory* folder, int depth);
    bool m_readFault = false;
};
