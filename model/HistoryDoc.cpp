/*
 * Reads, edits and writes a tree of favourites kept as nested item lists under a "history" root
 * element. The document and each folder own one XMLItemList, which holds a reference on its items
 * and does the adding, finding, detaching and removing for both. Load and LoadText empty the
 * document and let ReadList fill it recursively; Save builds a fresh XML tree through WriteList
 * and then writes it out. Load also remembers a path whose content was not fully taken in, which
 * Save consults before it overwrites that file.
 */
#include "model/HistoryDoc.h"

#include "model/XmlRead.h"
#include "model/XmlWriter.h"

#include <cstdio>
#include <cstring>
#include <new>

XMLHistoryBase::XMLHistoryBase(const char* itemName, int itemType)
    : xmltype(itemType)
    , parent(nullptr)
{
    // The field holds 64 bytes with its terminator, so long names that differ only beyond it are
    // equal to Find and Remove.
    XmlRead::CopyField(name, itemName);
}

XMLFavorite::XMLFavorite(const char* itemName, int itemType)
    : XMLHistoryBase(itemName, itemType)
    , favtype(0)
    , chlnum(0)
{
    std::memset(id, 0, sizeof(id));
}

// A folder is a history item with a child list, which starts empty.
XMLDirectory::XMLDirectory(const char* itemName, int itemType)
    : XMLHistoryBase(itemName, itemType)
{
}

XMLDirectory::~XMLDirectory() = default;  // the child list releases every child once

XMLDirectory* XMLDirectory::AddDirectory(const char* childName, int itemType)
{
    // The new folder's parent is a plain pointer with no reference taken, so parent and child do
    // not keep each other alive.
    return m_children.AddDirectory(childName, itemType, this);
}

XMLFavorite* XMLDirectory::AddFavorite(const char* childName, int itemType, const char* itemId, int favoriteType,
                                       int channel)
{
    return m_children.AddFavorite(childName, itemType, itemId, favoriteType, channel, this);
}

// ---- item lists ----------------------------------------------------------------------------

XMLItemList::~XMLItemList() { Clear(); }

// Compares exactly, case included, and looks at this list only, not inside its folders. Adding
// does not check for duplicates, so with two items of one name the earlier one is found.
XMLHistoryBase* XMLItemList::Find(const char* itemName) const
{
    if (!itemName)
        return nullptr;
    for (XMLHistoryBase* item : m_items)
        if (std::strcmp(item->name, itemName) == 0)
            return item;
    return nullptr;
}

XMLDirectory* XMLItemList::AddDirectory(const char* itemName, int itemType, XMLDirectory* owner)
{
    if (!itemName)
        return nullptr;
    auto* folder = new (std::nothrow) XMLDirectory(itemName, itemType);
    if (!folder)
        return nullptr;
    // This reference belongs to the list. The pointer returned is borrowed, and a caller that
    // wants to keep the item beyond its removal needs a reference of its own.
    folder->AddRef();
    folder->parent = owner;
    m_items.push_back(folder);
    return folder;
}

// itemType must be XML_ITEM_FAVORITE here and any other value in AddDirectory, because WriteList
// chooses its cast by xmltype alone.
XMLFavorite* XMLItemList::AddFavorite(const char* itemName, int itemType, const char* itemId, int favoriteType,
                                      int channel, XMLDirectory* owner)
{
    if (!itemName)
        return nullptr;
    auto* entry = new (std::nothrow) XMLFavorite(itemName, itemType);
    if (!entry)
        return nullptr;
    XmlRead::CopyField(entry->id, itemId);
    entry->favtype = favoriteType;
    entry->chlnum = channel;
    entry->AddRef();
    entry->parent = owner;
    m_items.push_back(entry);
    return entry;
}

int XMLItemList::Remove(const char* itemName)
{
    if (!itemName)
        return -1;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (std::strcmp((*it)->name, itemName) == 0) {
            XMLHistoryBase* item = *it;
            // Erased before the release, since Release may destroy the item and the list must not
            // still point at it.
            m_items.erase(it);
            item->Release();
            return 0;
        }
    }
    return -1;
}

// Matches by address, not by name. In a list of two items called "x", detaching a third "x" from
// elsewhere gives 0, and detaching an item whose name is not there gives -1.
int XMLItemList::Detach(XMLHistoryBase* item)
{
    if (!item)
        return -1;
    bool sameName = false;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (*it == item) {
            m_items.erase(it);
            return 1;
        }
        sameName = sameName || std::strcmp((*it)->name, item->name) == 0;
    }
    // Handing over another item than the caller holds would leave that one unowned and the
    // caller's item in two lists; nothing is removed then.
    return sameName ? 0 : -1;
}

// Takes no reference, which makes it the counterpart of Detach: moving an item from one folder to
// another leaves its count unchanged. An item passed without a reference to give away would be
// released once too often.
void XMLItemList::Attach(XMLHistoryBase* item, XMLDirectory* owner)
{
    if (!item)
        return;
    item->parent = owner;
    m_items.push_back(item);
}

// The anchor is matched by name, so the item lands behind the first one so called. As in Attach no
// reference is taken, but here the item's parent is left for the caller to set. On -1 the item
// still belongs to the caller.
int XMLItemList::InsertAfter(const XMLHistoryBase* anchor, XMLHistoryBase* item)
{
    if (!anchor || !item)
        return -1;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (std::strcmp((*it)->name, anchor->name) == 0) {
            m_items.insert(it + 1, item);
            return 0;
        }
    }
    return -1;
}

XMLHistoryBase* XMLItemList::First() { return m_cursor.First(m_items); }
XMLHistoryBase* XMLItemList::Next() { return m_cursor.Next(m_items); }

void XMLItemList::Clear()
{
    std::vector<XMLHistoryBase*> doomed;
    // Swapping the items out first means the list is already empty while they are released, so a
    // destructor that looks at it finds no half-released entries.
    doomed.swap(m_items);
    for (XMLHistoryBase* item : doomed)
        item->Release();
    m_cursor.ToEnd();
}

// ---- document ------------------------------------------------------------------------------

XMLHistoryDoc::XMLHistoryDoc()
{
    std::memset(m_szError, 0, sizeof(m_szError));
}

XMLHistoryDoc::~XMLHistoryDoc() { Clear(); }

int XMLHistoryDoc::Load(const char* path)
{
    if (!path) {
        XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_INVALID_PARAM);
        return XML_INVALID_PARAM;
    }
    // Only a null path leaves the old content in place; a load that fails from here on ends with
    // an empty or partly filled document.
    Clear();
    m_incompletePath.clear();
    m_readFault = false;
    TiXmlDocument doc;
    int result;
    const char* why = XML_MSG_LOAD_FAILED;
    if (!XmlRead::LoadDocument(doc, path, &why)) {
        XmlRead::SetError(m_szError, sizeof(m_szError), why);
        result = XML_LOAD_FAILED;
    } else {
        result = ReadRoot(doc);
    }
    // The result alone is not enough: a fault inside a folder, or a text cut to its field, still
    // returns XML_OK and shows only in m_readFault.
    if ((result < 0 || m_readFault) && XmlRead::FileHasContent(path))
        m_incompletePath = path;
    return result;
}

int XMLHistoryDoc::LoadText(const char* text)
{
    if (!text) {
        XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_INVALID_PARAM);
        return XML_INVALID_PARAM;
    }
    // m_incompletePath is left as an earlier Load set it, so saving to that path afterwards still
    // sets the file aside.
    Clear();
    m_readFault = false;
    TiXmlDocument doc;
    if (!XmlRead::ParseDocument(doc, text)) {
        XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_PARSE_FAILED);
        return XML_LOAD_FAILED;
    }
    return ReadRoot(doc);
}

int XMLHistoryDoc::ReadRoot(const TiXmlDocument& document)
{
    const TiXmlElement* root = document.FirstChildElement("history");
    if (!root) {
        XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_NO_ROOT);
        return XML_NO_ROOT;
    }
    return ReadList(root, nullptr, 0);
}

// A missing attribute ends the list it occurs in: items already read stay, later siblings are not
// read. At the top level the code reaches the caller; inside a folder only the error text and
// m_readFault keep it.
int XMLHistoryDoc::ReadList(const TiXmlElement* parent, XMLDirectory* folder, int depth)
{
    for (const TiXmlElement* e = parent->FirstChildElement("favorite"); e; e = e->NextSiblingElement("favorite")) {
        const char* type = e->Attribute("xmltype");
        const char* itemName = e->Attribute("name");
        const char* missing = !type ? "xmltype" : !itemName ? "name" : nullptr;
        if (missing) {
            XmlRead::SetMissingAttribute(m_szError, sizeof(m_szError), missing);
            m_readFault = true;
            return XML_NO_ATTRIBUTE;
        }
        const int itemType = XmlRead::ToInt32(type);
        // A name wider than its field is cut: the file no longer holds what is read back.
        if (std::strlen(itemName) >= sizeof(XMLHistoryBase::name))
            m_readFault = true;
        if (itemType == XML_ITEM_FAVORITE) {
            // The order fixes the indexes used below: v[0] is favtype, v[1] id and v[2] chlnum,
            // while AddFavorite takes the id first.
            const char* names[] = {"favtype", "id", "chlnum"};
            const char* v[3];
            for (int i = 0; i < 3; ++i) {
                if (!(v[i] = e->Attribute(names[i]))) {
                    XmlRead::SetMissingAttribute(m_szError, sizeof(m_szError), names[i]);
                    m_readFault = true;
                    return XML_NO_ATTRIBUTE;
                }
            }
            if (std::strlen(v[1]) >= sizeof(XMLFavorite::id))
                m_readFault = true;
            if (folder)
                folder->AddFavorite(itemName, itemType, v[1], XmlRead::ToInt32(v[0]), XmlRead::ToInt32(v[2]));
            else
                AddFavorite(itemName, itemType, v[1], XmlRead::ToInt32(v[0]), XmlRead::ToInt32(v[2]));
            continue;
        }
        XMLDirectory* sub = folder ? folder->AddDirectory(itemName, itemType) : AddDirectory(itemName, itemType);
        if (!sub)
            continue;
        // The top list has depth 0. A folder at depth XML_MAX_DEPTH - 1 is kept but its content is
        // skipped, and it counts as a fault only if there was any. This agrees with WriteList, so
        // a tree accepted here is not too deep to save.
        if (depth + 1 >= XML_MAX_DEPTH) {
            if (e->FirstChildElement("favorite")) {
                std::snprintf(m_szError, sizeof(m_szError), "Favorites Nested Too Deep, At Most %d Levels",
                              XML_MAX_DEPTH);
                m_readFault = true;
            }
            continue;
        }
        ReadList(e, sub, depth + 1);  // a fault inside a folder does not stop its siblings
    }
    return XML_OK;
}

namespace {

bool WriteList(TiXmlElement* parent, const XMLItemList& list, int depth)
{
    if (depth >= XML_MAX_DEPTH && list.Count())
        return false;
    for (XMLHistoryBase* item : list.Items()) {
        auto* e = new TiXmlElement("favorite");
        // Linked before it is filled, so the document owns the element and frees it even when a
        // deeper level returns false.
        parent->LinkEndChild(e);
        e->SetAttribute("name", item->name);
        e->SetAttribute("xmltype", item->xmltype);
        if (item->xmltype == XML_ITEM_FAVORITE) {
            auto* entry = static_cast<XMLFavorite*>(item);
            e->SetAttribute("favtype", entry->favtype);
            e->SetAttribute("id", entry->id);
            e->SetAttribute("chlnum", entry->chlnum);
        } else if (!WriteList(e, static_cast<XMLDirectory*>(item)->Children(), depth + 1)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int XMLHistoryDoc::Save(const char* path)
{
    if (!path) {
        XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_INVALID_PARAM);
        return XML_INVALID_PARAM;
    }
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("history");
    doc.LinkEndChild(root);
    // The whole tree is built before the disk is touched, so one that is too deep leaves the
    // existing file as it was.
    if (!WriteList(root, m_items, 0)) {
        XmlRead::SetError(m_szError, sizeof(m_szError), "Packet XML Failed");
        return XML_TOO_DEEP;
    }
    // If the partly read file cannot be set aside, the save is refused, as writing would destroy
    // content that was not taken into memory. Paths are compared as text, so this applies to the
    // spelling given to Load.
    if (!m_incompletePath.empty() && m_incompletePath == path && !XmlRead::SetFileAside(path)) {
        XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_SAVE_FAILED);
        return XML_SAVE_FAILED;
    }
    if (!XmlWriter::SaveFile(doc, path)) {
        XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_SAVE_FAILED);
        return XML_SAVE_FAILED;
    }
    // Cleared only after a successful write: the file now holds what is in memory, and later saves
    // can replace it directly.
    if (m_incompletePath == path)
        m_incompletePath.clear();
    return XML_OK;
}
