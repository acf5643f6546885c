/*
 * Keeps a tree and a saved document of day folders in step while opened nodes and started tasks or
 * plans are recorded. Nodes come in through AddChannelEntry and tasks or plans through
 * AddTaskEntry; both end in AddDayEntry, which gets the day from TodayFolder, changes the
 * document, then the tree, and reports with DocumentChanged. Deleting and clearing touch the same
 * pair, so a tree item and its document item have to go together. The pane registers itself in the
 * application context, where RecordTaskInHistory finds it. LoadHistory fills the tree once and
 * then lets a waiting restore run.
 */
#include "tree/UserHistoryDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "model/XmlRead.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"
#include "tree/DeviceTreeLinks.h"
#include "tree/FavoriteRules.h"
#include "tree/PaneIcons.h"

#include <cstdlib>
#include <cstring>

namespace {

// The icon list is read by position: 0 is the day, 1 the root, and 9 to 11 are the offline
// pictures of device, IPC device and channel. An icon put in the middle would shift the pictures
// behind it.
PaneLook HistoryLook()
{
    return PaneLook{
        IDD_USER_HISTORY,
        IDC_HISTORY_TREE,
        TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS,
        "History",
        LANG_KEY("History"),
        HistImageRoot,
        "HistoryBg",
        {{IDC_HISTORY_DELETE, LANG_KEY("Delete"), CRect(11, 15, 78, 35), CRect(11, 500, 78, 520)},
         {IDC_HISTORY_CLEAR_ALL, LANG_KEY("ClearAll"), CRect(89, 15, 156, 35), CRect(89, 500, 156, 520)}},
        {IconFolder, IconHistoryRoot, IconDepartment, IconRecorder, IconNetCamera, IconCamera, IconCamera, IconTask,
         IconPlan, IconRecorderOff, IconNetCameraOff, IconCameraOff},
        442,
        67,
        LANG_KEY("Failed to save the history!"),
    };
}

// strnlen stops at the array's width, so a field filled to its last byte without a terminator is
// not read past its end. "abc" in an 8 byte field gives 3 bytes.
QByteArray Field(const char* field, std::size_t width)
{
    return QByteArray(field, int(strnlen(field, width)));
}

}  // namespace

CUserHistoryDlg::CUserHistoryDlg() : CFavoriteTreePane(HistoryLook()) {}

CUserHistoryDlg::~CUserHistoryDlg()
{
    CAppContext* context = PeekAppContext();
    // The slot is cleared when it still points here; a pane registered later keeps its place.
    if (context && context->m_windows.pUserHistoryDlg == this)
        context->m_windows.pUserHistoryDlg = nullptr;
}

BOOL CUserHistoryDlg::OnInitDialog()
{
    CFavoriteTreePane::OnInitDialog();
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pUserHistoryDlg = this;
    return TRUE;
}

// ---- loading

void CUserHistoryDlg::LoadHistory()
{
    // The document has to be read first: the loop below builds the branches from its top level.
    LoadDocument();
    HTREEITEM root = RootItem();
    for (XMLHistoryBase* item : FavoriteLevel(m_doc, nullptr).Items())
        InsertBranch(item, root);
    m_tree.Expand(root, TVE_EXPAND);
    // Set before the restore is started, so whatever that reaches already finds the history marked
    // as loaded.
    m_bHistoryLoaded = TRUE;
    if (m_bRestorePending) {
        // Cleared before the call, so one request leads to one restore.
        m_bRestorePending = FALSE;
        Links().RestoreMonitorState();
    }
}

// Walks the document depth first in its own order. An entry ends the recursion, a directory
// becomes a folder item and its children go under it. Entries start with the online picture;
// RefreshStatus is what puts in the offline one.
void CUserHistoryDlg::InsertBranch(XMLHistoryBase* item, HTREEITEM parent)
{
    if (item->IsFavorite()) {
        InsertDocItem(item, HistoryEntryImage(static_cast<XMLFavorite*>(item)->favtype, true), parent);
        return;
    }
    HTREEITEM folder = InsertDocItem(item, HistImageDay, parent);
    for (XMLHistoryBase* child : static_cast<XMLDirectory*>(item)->Children().Items())
        InsertBranch(child, folder);
    m_tree.Expand(folder, TVE_EXPAND);
}

// ---- recording

XMLDirectory* CUserHistoryDlg::TodayFolder(HTREEITEM* dayItem)
{
    HTREEITEM root = RootItem();
    if (!root)
        return nullptr;
    // The day is taken anew on each call, so the first record after midnight finds no matching
    // folder and starts the next one.
    const QString today = CTime::GetCurrentTime().Format(QStringLiteral("%Y-%m-%d"));
    // The day is recognised by the label of its tree item, so the label must keep exactly this
    // date format. Entries at the top level are passed over even when their text matches.
    for (HTREEITEM child = m_tree.GetChildItem(root); child; child = m_tree.GetNextSiblingItem(child)) {
        XMLHistoryBase* item = ItemOf(child);
        if (item && !item->IsFavorite() && m_tree.GetItemText(child) == today) {
            if (dayItem)
                *dayItem = child;
            return static_cast<XMLDirectory*>(item);
        }
    }
    // A null here leaves the tree untouched, and dayItem is not written either.
    XMLDirectory* day = m_doc.AddDirectoryNamed(WideToAnsi(today).constData());
    if (!day)
        return nullptr;
    HTREEITEM item = InsertDocItem(day, HistImageDay, root, TVI_FIRST);
    m_tree.Expand(root, TVE_EXPAND);
    DocumentChanged();
    if (dayItem)
        *dayItem = item;
    return day;
}

// Compares document pointers, not texts, and looks at the direct children of the day; null when
// none matches.
HTREEITEM CUserHistoryDlg::ChildItemOf(HTREEITEM dayItem, const XMLHistoryBase* item) const
{
    for (HTREEITEM child = m_tree.GetChildItem(dayItem); child; child = m_tree.GetNextSiblingItem(child))
        if (ItemOf(child) == item)
            return child;
    return nullptr;
}

// Reduces a node to the name, id, kind and number that ReopenEntry later needs to find it again,
// then leaves the storing to AddDayEntry.
int CUserHistoryDlg::AddChannelEntry(CFLXmlNode* pNode)
{
    if (!pNode)
        return -1;
    QByteArray name, id;
    int kind = 0;
    int number = 0;
    switch (pNode->GetType()) {
    case FL_NODE_DEPARTMENT: {
        const auto* department = static_cast<CFLDepartment*>(pNode);
        name = Field(department->m_szTitle, sizeof department->m_szTitle);
        id = QByteArray::number(department->m_nId);
        kind = FavDepartment;
        break;
    }
    case FL_NODE_DEVICE: {
        const auto* device = static_cast<CFLDevice*>(pNode);
        name = Field(device->m_szTitle, sizeof device->m_szTitle);
        id = Field(device->m_szId, sizeof device->m_szId);
        kind = device->IsIpc() ? FavIpcDevice : FavDevice;
        break;
    }
    case FL_NODE_CHANNEL: {
        COrganizationStore* store = Store();
        // A channel is stored under its device's id together with its own number, so without a
        // device as parent there is nothing to store it by.
        CFLXmlNode* parent = store ? store->GetParent(pNode) : nullptr;
        if (!parent || parent->GetType() != FL_NODE_DEVICE)
            return -1;
        const auto* channel = static_cast<CFLChannel*>(pNode);
        const auto* device = static_cast<CFLDevice*>(parent);
        name = Field(channel->m_szName, sizeof channel->m_szName);
        id = Field(device->m_szId, sizeof device->m_szId);
        kind = FavChannel;
        number = channel->m_nNumber;
        break;
    }
    default:
        // Other node types get no entry, but today's folder is still made and the call counts as
        // done.
        TodayFolder();
        return 0;
    }
    return AddDayEntry(name, id.constData(), kind, number, true);
}

int CUserHistoryDlg::AddTaskEntry(const QString& name, int kind, int number)
{
    if (name.isEmpty())
        return -1;
    // The task or plan number travels as decimal text in the id field, 12 as "12", and ReopenEntry
    // turns it back with atoi. With update off, a second start under the same name on one day
    // leaves the first entry as it is.
    return AddDayEntry(FavoriteNameBytes(name), QByteArray::number(number).constData(), kind, 0, false);
}

// The name is the key within a day. Two nodes with the same name share one entry, and with update
// on the later one takes it over.
int CUserHistoryDlg::AddDayEntry(const QByteArray& name, const char* id, int kind, int number, bool update)
{
    HTREEITEM dayItem = nullptr;
    XMLDirectory* day = TodayFolder(&dayItem);
    // A name that does not fit the entry is left out rather than cut into another one.
    if (!day || name.size() > kFavoriteNameBytes)
        return -1;
    if (XMLHistoryBase* existing = day->FindChild(name.constData())) {
        // A directory with the same name is not overwritten, but it still blocks a new entry.
        if (update && existing->IsFavorite()) {
            auto* entry = static_cast<XMLFavorite*>(existing);
            XmlRead::CopyField(entry->id, id);
            entry->favtype = kind;
            if (kind == FavChannel)
                entry->chlnum = number;
            DocumentChanged();
        }
        return -1;
    }
    XMLFavorite* entry = day->AddFavorite(name.constData(), XML_ITEM_FAVORITE, id, kind, number);
    if (!entry)
        return -1;
    // The tree item is made after the document has accepted the entry, because the item is mapped
    // to it.
    InsertDocItem(entry, HistoryEntryImage(kind, true), dayItem);
    m_tree.Expand(dayItem, TVE_EXPAND);
    DocumentChanged();
    return 0;
}

// Looks two levels deep, at the entries directly under the top level items, and changes pictures
// without marking the document as changed.
void CUserHistoryDlg::RefreshStatus(const char* pszDeviceId)
{
    HTREEITEM root = RootItem();
    for (HTREEITEM day = root ? m_tree.GetChildItem(root) : nullptr; day; day = m_tree.GetNextSiblingItem(day)) {
        for (HTREEITEM child = m_tree.GetChildItem(day); child; child = m_tree.GetNextSiblingItem(child)) {
            XMLHistoryBase* item = ItemOf(child);
            if (!item || !item->IsFavorite())
                continue;
            const auto* entry = static_cast<const XMLFavorite*>(item);
            // The kind is tested as well as the id: departments, tasks and plans keep plain
            // numbers in the same field, which could equal a device id.
            const bool device = entry->favtype == FavDevice || entry->favtype == FavIpcDevice ||
                                entry->favtype == FavChannel;
            const QByteArray id = Field(entry->id, sizeof entry->id);
            if (device && (!pszDeviceId || id == pszDeviceId))
                SetItemImages(child, HistoryEntryImage(entry->favtype, DeviceOnline(id.constData())));
        }
    }
}

// ---- the buttons and the tree

void CUserHistoryDlg::OnDelete()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    XMLHistoryBase* item = ItemOf(selected);
    // Days and what lies in them; the root and entries at the top level stay.
    if (!item || (item->IsFavorite() && !item->parent))
        return;
    // The level is found through the item itself, so it is looked up before the removal;
    // afterwards the tree handle is used and the item no more.
    LevelOf(m_doc, item).Remove(item);
    m_tree.DeleteItem(selected);
    DocumentChanged();
}

void CUserHistoryDlg::OnClearAll()
{
    HTREEITEM root = RootItem();
    // Takes the first child anew each round because the previous one is gone. Without a root the
    // loop does not start.
    while (HTREEITEM child = root ? m_tree.GetChildItem(root) : nullptr)
        m_tree.DeleteItem(child);
    m_doc.Clear();
    DocumentChanged();
}

void CUserHistoryDlg::OnDblClick()
{
    XMLHistoryBase* item = ItemOf(m_tree.GetSelectedItem());
    if (item && item->IsFavorite())
        ReopenEntry(static_cast<XMLFavorite*>(item));
}

// Tasks and plans are started by number, without a record from here. Other entries are resolved
// against the current organization, so one whose node is gone does nothing.
void CUserHistoryDlg::ReopenEntry(XMLFavorite* entry)
{
    if (!entry)
        return;
    if (entry->favtype == FavTask || entry->favtype == FavPlan) {
        Links().RunTaskOrPlanById(std::atoi(Field(entry->id, sizeof entry->id).constData()),
                                  entry->favtype == FavPlan ? TRUE : FALSE, FavoriteNameText(entry->name));
        return;
    }
    CFLXmlNode* node = ResolveFavoriteNode(Store(), *entry);
    // Recorded once the grid has opened the node. Reopening an entry of an older day therefore
    // adds or refreshes it under today, and the old one stays.
    if (node && OpenNodeInGrid(Links(), Store(), node, m_openIds, m_openChannels))
        AddChannelEntry(node);
}

BOOL CUserHistoryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_HISTORY_DELETE: OnDelete(); return TRUE;
        case IDC_HISTORY_CLEAR_ALL: OnClearAll(); return TRUE;
        default: break;
        }
    }
    return CFavoriteTreePane::OnCommand(wParam, lParam);
}

BOOL CUserHistoryDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Notifications of other controls go to the base. Those of the tree end here with result 0,
    // whether or not they were acted on.
    if (!hdr || hdr->idFrom != UINT_PTR(IDC_HISTORY_TREE))
        return CFavoriteTreePane::OnNotify(wParam, lParam, pResult);
    if (hdr->code == NM_DBLCLK)
        OnDblClick();
    if (pResult)
        *pResult = 0;
    return TRUE;
}

// Without a registered pane that has a window the start is simply not recorded; the caller gets no
// sign of it.
void RecordTaskInHistory(const QString& name, int kind, int id)
{
    CAppContext* context = PeekAppContext();
    CUserHistoryDlg* history = context ? context->m_windows.pUserHistoryDlg : nullptr;
    if (history && history->GetSafeHwnd())
        history->AddTaskEntry(name, kind, id);
}

