/*
 * Shows the favourites as a tree and keeps three things in step: the document, the tree items and
 * m_itemMap, which leads from a document item to its tree handle. Loading builds all three. After
 * that the buttons, label editing, drag and drop and the save dialog change the document through
 * FavoriteLevel, adjust tree and map to match, and finish with DocumentChanged. The map's keys are
 * bare pointers, so an item must leave the map before it leaves the document.
 */
#include "tree/UserFavoriteDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "model/XmlRead.h"
#include "platform/win/Text.h"
#include "tree/DeviceTreeLinks.h"
#include "tree/FavoriteRules.h"
#include "tree/PaneIcons.h"

#include <cstring>

namespace {

PaneLook FavoriteLook()
{
    return PaneLook{
        IDD_USER_FAVORITE,
        IDC_FAVORITE_TREE,
        TVS_HASBUTTONS | TVS_HASLINES | TVS_EDITLABELS | TVS_SHOWSELALWAYS,
        "Favorite",
        LANG_KEY("Favorite"),
        FavImageRoot,
        "FavoriteBg",
        {{IDC_FAVORITE_NEW_FOLDER, LANG_KEY("CreatFolder"), CRect(0, 17, 55, 37), CRect(0, 502, 55, 522)},
         {IDC_FAVORITE_RENAME, LANG_KEY("Rename"), CRect(56, 17, 111, 37), CRect(56, 502, 111, 522)},
         {IDC_FAVORITE_DELETE, LANG_KEY("Delete"), CRect(112, 17, 167, 37), CRect(112, 502, 167, 522)}},
        {IconFolder, IconFavoriteRoot, IconDepartment, IconRecorder, IconNetCamera, IconCamera, IconCameraOff,
         IconNetCameraOff},
        444,
        55,
        LANG_KEY("Failed to save the favorites!"),
    };
}

// The field may fill its whole width without a terminating zero. The bounded copy adds one, so the
// result can be passed on as a C string.
QByteArray Field(const char* field, std::size_t width)
{
    return QByteArray(field, int(strnlen(field, width)));
}

}  // namespace

CUserFavoriteDlg::CUserFavoriteDlg() : CFavoriteTreePane(FavoriteLook()) {}

CUserFavoriteDlg::~CUserFavoriteDlg()
{
    CAppContext* context = PeekAppContext();
    // The registration is withdrawn only if it still points here, so a pane registered later is
    // left alone.
    if (context && context->m_windows.pUserFavoriteDlg == this)
        context->m_windows.pUserFavoriteDlg = nullptr;
}

BOOL CUserFavoriteDlg::OnInitDialog()
{
    CFavoriteTreePane::OnInitDialog();
    // Registering makes the pane reachable for the save dialog, so it waits until the base
    // initialisation has run.
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pUserFavoriteDlg = this;
    return TRUE;
}

// ---- loading and images

void CUserFavoriteDlg::LoadFavorites()
{
    // The keys point into the document, so the map is emptied before the document is loaded anew.
    m_itemMap.clear();
    LoadDocument();
    HTREEITEM root = RootItem();
    for (XMLHistoryBase* item : FavoriteLevel(m_doc, nullptr).Items()) {
        if (item->IsFavorite()) {
            // Top-level entries take their online look; their state follows at the next refresh.
            m_itemMap[item] = InsertDocItem(item, FavoriteEntryImage(static_cast<XMLFavorite*>(item)->favtype, true), root);
        } else {
            // The folder's own item is inserted first, as the argument, because its children need
            // that handle as their parent.
            FillFolder(static_cast<XMLDirectory*>(item), InsertMapped(item, root));
        }
    }
    m_tree.Expand(root, TVE_EXPAND);
}

// Rebuilds a whole branch, depth first and in document order. The folder's own item must already
// exist; loading and moving a folder both rely on this.
void CUserFavoriteDlg::FillFolder(XMLDirectory* folder, HTREEITEM item)
{
    for (XMLHistoryBase* child : folder->Children().Items()) {
        HTREEITEM childItem = InsertMapped(child, item);
        if (!child->IsFavorite())
            FillFolder(static_cast<XMLDirectory*>(child), childItem);
    }
    // Expansion comes after the children, since a tree item without children has nothing to
    // expand.
    m_tree.Expand(item, TVE_EXPAND);
}

HTREEITEM CUserFavoriteDlg::InsertMapped(XMLHistoryBase* item, HTREEITEM parent, HTREEITEM after)
{
    HTREEITEM inserted = InsertDocItem(item, ImageOf(item), parent, after);
    // A failed insertion leaves no map entry, so TreeItemOf does not hand out a null handle as if
    // the item were shown.
    if (inserted)
        m_itemMap[item] = inserted;
    return inserted;
}

int CUserFavoriteDlg::ImageOf(const XMLHistoryBase* item) const
{
    return item->IsFavorite() ? StateImage(*static_cast<const XMLFavorite*>(item)) : FavImageFolder;
}

int CUserFavoriteDlg::StateImage(const XMLFavorite& entry) const
{
    // A department's number names no device: it keeps its own look.
    if (entry.favtype == FavDepartment)
        return FavoriteEntryImage(FavDepartment, true);
    return FavoriteEntryImage(entry.favtype, DeviceOnline(Field(entry.id, sizeof entry.id).constData()));
}

// Null means that the item is not in the tree. The pointer serves only as a key, which lets the
// save dialog ask about a folder that may have been deleted.
HTREEITEM CUserFavoriteDlg::TreeItemOf(const XMLHistoryBase* item) const
{
    const auto it = m_itemMap.find(item);
    return it == m_itemMap.end() ? nullptr : it->second;
}

void CUserFavoriteDlg::ForgetItem(XMLHistoryBase* item)
{
    m_itemMap.erase(item);
}

// A null id refreshes all entries, otherwise just those of that device. The comparison is bounded
// by the width of the id field, which need not be terminated.
void CUserFavoriteDlg::RefreshStatus(const char* pszDeviceId)
{
    for (const auto& [item, treeItem] : m_itemMap) {
        if (!item->IsFavorite())
            continue;
        const auto* entry = static_cast<const XMLFavorite*>(item);
        if (!pszDeviceId || std::strncmp(entry->id, pszDeviceId, sizeof entry->id) == 0)
            SetItemImages(treeItem, StateImage(*entry));
    }
}

// ---- the buttons

void CUserFavoriteDlg::OnCreateFolder()
{
    XMLHistoryBase* selected = ItemOf(m_tree.GetSelectedItem());
    XMLDirectory* target = nullptr;
    // A selected entry leads to the folder that holds it, a selected folder to itself. Null means
    // the top level, as it does when no document item is selected.
    if (selected)
        target = selected->IsFavorite() ? selected->parent : static_cast<XMLDirectory*>(selected);
    // Before the login's load there is no tree to show a folder in.
    HTREEITEM parent = target ? TreeItemOf(target) : RootItem();
    if (!parent)
        return;
    FavoriteLevel level(m_doc, target);
    // The callback tests names against this level alone, so folders in different places may share
    // a name.
    const QByteArray name = UniqueItemName(FavoriteNameBytes(TranslateText(QStringLiteral("NewFolder"))),
                                           [&level](const QByteArray& n) { return level.Exists(n.constData()); });
    XMLDirectory* folder = level.AddDirectory(name.constData());
    if (!folder)
        return;
    InsertMapped(folder, parent);
    m_tree.Expand(parent, TVE_EXPAND);
    DocumentChanged();
}

// Only opens the edit box. The new name arrives later through TVN_ENDLABELEDIT and is checked and
// stored in OnEndLabelEdit.
void CUserFavoriteDlg::OnRename()
{
    HTREEITEM item = m_tree.GetSelectedItem();
    if (item && item != RootItem())
        m_labelEdit.Begin(m_tree, item);
}

void CUserFavoriteDlg::OnEndLabelEdit(const NMTVDISPINFO* info)
{
    // A cancelled edit has a null text and a cleared one an empty text; both end here and leave
    // the label as it was.
    if (!info || !info->item.hItem || info->item.hItem == RootItem() || info->item.pszText.isEmpty())
        return;
    XMLHistoryBase* item = ItemOf(info->item.hItem);
    if (!item)
        return;
    if (CheckFavoriteName(info->item.pszText) != FavoriteNameCheck::Ok) {
        Prompt(LANG_KEY("The length of name must between 1 - 63!"));
        return;
    }
    const QByteArray name = FavoriteNameBytes(info->item.pszText);
    for (XMLHistoryBase* sibling : LevelOf(m_doc, item).Items()) {
        // The item itself is passed over, so confirming an unchanged name is not reported as a
        // duplicate.
        if (sibling != item && name == sibling->name) {
            Prompt(LANG_KEY("The same name is exist!"));
            return;
        }
    }
    // The document and the tree are changed only after all checks. A refused name needs no
    // undoing, because the edit box never touched the tree's label.
    XmlRead::CopyField(item->name, name.constData());
    m_tree.SetItemText(info->item.hItem, info->item.pszText);
    DocumentChanged();
}

void CUserFavoriteDlg::OnDelete()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    XMLHistoryBase* item = ItemOf(selected);
    if (!item)
        return;
    // The branch leaves the map while its tree items can still be walked and before Remove takes
    // the document items away. Otherwise RefreshStatus could follow keys to items that are gone.
    ForgetBranch(selected);
    LevelOf(m_doc, item).Remove(item);
    m_tree.DeleteItem(selected);
    DocumentChanged();
}

void CUserFavoriteDlg::OnDblClick()
{
    XMLHistoryBase* item = ItemOf(m_tree.GetSelectedItem());
    if (item && item->IsFavorite())
        OpenFavorite(static_cast<XMLFavorite*>(item));
}

// ---- opening and adding

void CUserFavoriteDlg::OpenFavorite(XMLFavorite* entry)
{
    if (!entry)
        return;
    // The entry holds identifiers, not a node, so the node is looked up at each opening. The
    // history gets it only if the grid did open it.
    CFLXmlNode* node = ResolveFavoriteNode(Store(), *entry);
    if (node && OpenNodeInGrid(Links(), Store(), node, m_openIds, m_openChannels))
        Links().AddHistoryEntry(node);
}

// Returns -1 for a null node and 0 otherwise; 0 does not tell whether an entry was added. The name
// applies to a channel only, while departments and devices use the names of what they contain.
int CUserFavoriteDlg::AddNodeToFavorites(CFLXmlNode* node, XMLDirectory* folder, const QString& name)
{
    if (!node)
        return -1;
    switch (node->GetType()) {
    case FL_NODE_DEPARTMENT: AddDepartmentToFavorites(static_cast<CFLDepartment*>(node), folder); break;
    case FL_NODE_DEVICE: AddDeviceToFavorites(static_cast<CFLDevice*>(node), folder); break;
    case FL_NODE_CHANNEL: {
        COrganizationStore* store = Store();
        CFLXmlNode* parent = store ? store->GetParent(node) : nullptr;
        // The entry stores the device's id along with the channel number, so a channel without a
        // parent device is passed over.
        if (parent && parent->GetType() == FL_NODE_DEVICE)
            AddChannelFavorite(static_cast<CFLDevice*>(parent), static_cast<CFLChannel*>(node), folder, name);
        break;
    }
    default: break;
    }
    DocumentChanged();
    return 0;
}

// Flattens the department: the channels of all its levels go directly into the one folder, without
// subfolders. Subdepartments are handled before the department's own devices.
void CUserFavoriteDlg::AddDepartmentToFavorites(CFLDepartment* department, XMLDirectory* folder)
{
    for (const auto& [key, sub] : department->Departments())
        if (sub && sub->GetType() == FL_NODE_DEPARTMENT)
            AddDepartmentToFavorites(static_cast<CFLDepartment*>(sub), folder);
    for (const auto& [key, device] : department->Devices())
        if (device && device->GetType() == FL_NODE_DEVICE)
            AddDeviceToFavorites(static_cast<CFLDevice*>(device), folder);
}

void CUserFavoriteDlg::AddDeviceToFavorites(CFLDevice* device, XMLDirectory* folder)
{
    // Such a device becomes a single entry, marked by the null channel; other devices give one
    // entry per channel.
    if (device->IsIpc()) {
        AddChannelFavorite(device, nullptr, folder, QString());
        return;
    }
    for (const auto& [number, channel] : device->Channels())
        if (channel)
            AddChannelFavorite(device, channel, folder, QString());
}

// A null channel means that the device itself is stored, with channel number 0 and its title as
// the name. For a channel, an empty name falls back to the channel's own.
void CUserFavoriteDlg::AddChannelFavorite(CFLDevice* device, CFLChannel* channel, XMLDirectory* folder,
                                          const QString& name)
{
    const int kind = channel ? FavChannel : FavIpcDevice;
    const int number = channel ? channel->m_nNumber : 0;
    QByteArray bytes;
    if (!channel)
        bytes = Field(device->m_szTitle, sizeof device->m_szTitle);
    else
        bytes = name.isEmpty() ? Field(channel->m_szName, sizeof channel->m_szName) : FavoriteNameBytes(name);
    if (bytes.size() > kFavoriteNameBytes)
        return;  // the save dialog has said so; a name is never cut into another
    // The tree position is checked before the document is touched, so no entry is stored that the
    // tree could not show.
    HTREEITEM parent = folder ? TreeItemOf(folder) : RootItem();
    if (!parent)
        return;
    FavoriteLevel level(m_doc, folder);
    XMLHistoryBase* existing = level.Find(bytes.constData());
    // A folder of the same name is not replaced by an entry; the call then adds nothing.
    if (existing && !existing->IsFavorite())
        return;
    const int image = FavoriteEntryImage(kind, DeviceOnline(device->m_szId));
    // An entry of the same name is rewritten in place, so it keeps its position and its tree
    // handle, and the map needs no change.
    if (existing) {
        auto* entry = static_cast<XMLFavorite*>(existing);
        XmlRead::CopyField(entry->name, bytes.constData());
        XmlRead::CopyField(entry->id, device->m_szId);
        entry->favtype = kind;
        entry->chlnum = number;
        if (HTREEITEM item = TreeItemOf(entry)) {
            m_tree.SetItemText(item, FavoriteNameText(entry->name));
            SetItemImages(item, image);
        }
    } else if (XMLFavorite* entry = level.AddFavorite(bytes.constData(), device->m_szId, kind, number)) {
        m_itemMap[entry] = InsertDocItem(entry, image, parent);
    }
    m_tree.Expand(parent, TVE_EXPAND);
}

// ---- drag and drop

void CUserFavoriteDlg::BeginFavoriteDrag(const NMTREEVIEW* info)
{
    HTREEITEM item = info ? info->itemNew.hItem : nullptr;
    // Something without a document item, such as the empty area, cannot be dragged.
    if (!ItemOf(item))
        return;
    m_dragImage.reset(m_tree.CreateDragImage(item));
    if (!m_dragImage)
        return;
    // The image follows 6 pixels to the right of and below the pointer.
    m_dragImage->BeginDrag(0, CPoint(-6, -6));
    POINT cursor{};
    GetCursorPos(&cursor);
    // The drag image is tied to the desktop window so that it can leave the pane on its way to a
    // video window. Its positions are therefore screen coordinates.
    CImageList::DragEnter(CWnd::GetDesktopWindow(), CPoint(cursor));
    // The capture brings mouse moves and the button release here even outside the pane; without it
    // the drag would not be ended there.
    SetCapture();
    m_bDragging = true;
    m_hDragItem = item;
    m_hDropItem = nullptr;
}

void CUserFavoriteDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        CPoint screen = point;
        ClientToScreen(&screen);
        CImageList::DragMove(screen);
        // The image is hidden while the drop highlight is repainted, since it would otherwise
        // leave traces on the tree.
        CImageList::DragShowNolock(FALSE);
        CPoint inTree = screen;
        m_tree.ScreenToClient(&inTree);
        // A pointer left of the edge means the top level, shown by no highlight. The edge is
        // measured in the pane's coordinates, while the hit test needs the tree's.
        m_hDropItem = point.x < kFavoriteTopLevelEdge ? nullptr : m_tree.HitTest(inTree);
        m_tree.SelectDropTarget(m_hDropItem);
        CImageList::DragShowNolock(TRUE);
    }
    CFavoriteTreePane::OnMouseMove(nFlags, point);
}

void CUserFavoriteDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging)
        EndFavoriteDrag(point);
    CFavoriteTreePane::OnLButtonUp(nFlags, point);
}

// Takes down the image, capture and drag state before looking at the drop, so every early return
// below leaves no drag in progress.
void CUserFavoriteDlg::EndFavoriteDrag(CPoint point)
{
    CImageList::DragLeave(CWnd::GetDesktopWindow());
    CImageList::EndDrag();
    ReleaseCapture();
    m_tree.SelectDropTarget(nullptr);
    m_dragImage.reset();
    HTREEITEM dragged = m_hDragItem;
    m_bDragging = false;
    m_hDragItem = nullptr;
    m_hDropItem = nullptr;
    CPoint screen = point;
    ClientToScreen(&screen);
    CRect treeRect;
    m_tree.GetWindowRect(&treeRect);
    // A release over the tree moves the item; anywhere else it may open an entry in the video
    // window under the pointer.
    if (treeRect.PtInRect(screen)) {
        CPoint inTree = screen;
        m_tree.ScreenToClient(&inTree);
        MoveDraggedItem(dragged, point.x < kFavoriteTopLevelEdge ? nullptr : m_tree.HitTest(inTree));
        return;
    }
    XMLHistoryBase* item = ItemOf(dragged);
    if (!item || !item->IsFavorite())
        return;
    const int window = Links().WindowIndexFromPoint(screen);
    if (window < 0)
        return;
    // OpenFavorite takes no window argument, so the selection made first is what carries the drop
    // position.
    Links().SelectWindow(window);
    OpenFavorite(static_cast<XMLFavorite*>(item));
    m_tree.SelectItem(dragged);
}

// Moves an item in the document, then rebuilds its branch in the tree. A target without a document
// item means the top level.
void CUserFavoriteDlg::MoveDraggedItem(HTREEITEM dragged, HTREEITEM target)
{
    XMLHistoryBase* item = ItemOf(dragged);
    XMLHistoryBase* onto = ItemOf(target);
    // Refuses a move onto itself, into its own branch, or to the top level from the top level.
    // Dropping folder A onto B inside A would cut both off from the document.
    if (!item || dragged == target || (onto && IsWithin(onto, item)) || (!onto && !item->parent))
        return;
    XMLDirectory* newParent = nullptr;
    XMLHistoryBase* anchor = nullptr;
    // Dropped on an entry, the item goes into that entry's folder right after it; dropped on a
    // folder, it goes to the end of that folder.
    if (onto && onto->IsFavorite()) {
        newParent = onto->parent;
        anchor = onto;
    } else if (onto) {
        newParent = static_cast<XMLDirectory*>(onto);
    }
    FavoriteLevel to(m_doc, newParent);
    // The item's own name counts too, so a drop within its present folder changes nothing.
    if (to.Exists(item->name))
        return;
    HTREEITEM parentItem = newParent ? TreeItemOf(newParent) : RootItem();
    // The target's tree item is checked before Detach, because a detached item hangs in no level
    // until Attach. No return may come between the two.
    if (!parentItem || !LevelOf(m_doc, item).Detach(item))
        return;
    ForgetBranch(dragged);
    m_tree.DeleteItem(dragged);
    to.Attach(item, anchor);
    HTREEITEM anchorItem = anchor ? TreeItemOf(anchor) : nullptr;
    HTREEITEM moved = InsertMapped(item, parentItem, anchorItem ? anchorItem : TVI_LAST);
    m_tree.Expand(parentItem, TVE_EXPAND);
    // Deleting the tree item took the folder's children with it, so they are inserted and mapped
    // again.
    if (!item->IsFavorite())
        FillFolder(static_cast<XMLDirectory*>(item), moved);
    DocumentChanged();
}

// ---- messages

BOOL CUserFavoriteDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_FAVORITE_NEW_FOLDER: OnCreateFolder(); return TRUE;
        case IDC_FAVORITE_RENAME: OnRename(); return TRUE;
        case IDC_FAVORITE_DELETE: OnDelete(); return TRUE;
        default: break;
        }
    }
    return CFavoriteTreePane::OnCommand(wParam, lParam);
}

BOOL CUserFavoriteDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Notifications from other controls, or without a header, go to the base class.
    if (!hdr || hdr->idFrom != UINT_PTR(IDC_FAVORITE_TREE))
        return CFavoriteTreePane::OnNotify(wParam, lParam, pResult);
    switch (hdr->code) {
    case NM_DBLCLK: OnDblClick(); break;
    case TVN_BEGINDRAG: BeginFavoriteDrag(reinterpret_cast<NMTREEVIEW*>(hdr)); break;
    case TVN_ENDLABELEDIT: OnEndLabelEdit(reinterpret_cast<NMTVDISPINFO*>(hdr)); break;
    default: break;
    }
    // For TVN_ENDLABELEDIT a result of 0 tells the tree not to take the label itself;
    // OnEndLabelEdit has already set an accepted one.
    if (pResult)
        *pResult = 0;
    return TRUE;
}
