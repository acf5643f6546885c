// Opening live video from the tree pane (double click, control-keyboard number, drag and
// drop), the play and record icons of its items, and which items may expand.
#include "tree/DeviceTreeDlg.h"

#include "core/AppContext.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"
#include "users/ResultNotice.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kWindowReserved = 2;   // GetWindowState: held by a running task or plan
constexpr int kStatusDeviceOffline = 2;
constexpr int kStatusSelectWindow = 5;

bool IsIpc(const CFLDevice* d) { return std::strcmp(d->m_szType, "IPC") == 0; }

// Channel and id both have to agree. The comparison stops at the size of the id field, so a field
// filled to its last byte without a terminator is not read past its end.
bool Shows(const tagWindowChannelInfo& shown, const char* deviceId, int channel)
{
    return shown.nChannel == channel && std::strncmp(shown.szDeviceId, deviceId, sizeof shown.szDeviceId) == 0;
}

QByteArray NotifyDeviceId(const LogicNotify* n)
{
    return FieldBytes(n->deviceId, LOGIC_TEXT_FIELD);
}

// The same image serves the normal and the selected look, so selecting an item does not change its
// icon. A null item, as from a failed lookup, is passed over.
int SetImages(CMyTreeCtrl& tree, HTREEITEM item, int image)
{
    if (item)
        tree.SetItemImage(item, TreeItemImage(image), TreeItemImage(image));
    return image;
}

}  // namespace

// The range starts at the selected window, but not before firstShown, and limit counts the windows
// left from there to the end of the shown ones. With firstShown 0, selected 2 and division 4 it
// starts at 2 with limit 2, so windows 2 and 3 can be used. A selection past the end, such as 5,
// gives limit 0. A negative firstShown leaves start and limit at their defaults.
TreeWindowRange ComputeWindowRange(int firstShown, int selected, int division)
{
    TreeWindowRange r;
    r.first = firstShown;
    if (firstShown < 0)
        return r;
    r.start = selected > firstShown ? selected : firstShown;
    r.limit = std::max(0, firstShown + division - r.start);
    return r;
}

SwitchRecord MakeTreeOpenRecord(HWND window, const char* deviceId, int channel)
{
    return MakeSwitchRecord(1, 1, 1, window, deviceId, channel, 0);
}

CFLXmlNode* CDeviceTreeDlg::ItemNode(HTREEITEM item) const
{
    return item ? reinterpret_cast<CFLXmlNode*>(m_deviceTree.GetItemData(item)) : nullptr;
}

COrganizationStore* CDeviceTreeDlg::Store() const
{
    return m_deviceTree.Store();
}

void CDeviceTreeDlg::QueueOpen(HWND window, const char* deviceId, int channel)
{
    m_links->QueueSwitch(MakeTreeOpenRecord(window, deviceId, channel));
}

// ---- double click, number keys

void CDeviceTreeDlg::OpenTreeItem(HTREEITEM item)
{
    CFLXmlNode* node = ItemNode(item);
    COrganizationStore* store = Store();
    if (!node || !store)
        return;
    const TreeWindowRange range =
        ComputeWindowRange(m_links->FirstFreeVideoWindow(), m_links->SelectedVideoWindow(), m_links->ShownWindowCount());
    HWND key = range.start >= 0 ? m_links->VideoWindowHandle(range.start) : 0;
    // While a task runs, the windows it holds are stepped over, beginning with the one at
    // range.start. With start 2 and limit 2, a reserved window 2 leads to window 3; if that is
    // reserved too, k reaches 2 and the function ends without a status text.
    if (m_links->IsTaskRunning() && key) {
        for (int k = 0; m_links->VideoWindowState(key) == kWindowReserved;) {
            if (++k >= range.limit)
                return;
            key = m_links->VideoWindowHandle(range.start + k);
            if (!key)
                return;
        }
    }
    tagWindowChannelInfo shown{};
    // A zeroed record would already name channel 0, which is the channel an IPC opens with. With
    // -1, a window the store reports nothing for matches no real channel.
    shown.nChannel = -1;
    if (key)
        store->GetActiveWindowChannel(key, &shown);

    if (node->GetType() == FL_NODE_DEVICE && IsIpc(static_cast<CFLDevice*>(node))) {
        const auto* device = static_cast<CFLDevice*>(node);
        if (!key) {
            ShowIndexedStatusText(kStatusSelectWindow);
            return;
        }
        if (Shows(shown, device->m_szId, 0))
            return;
        if (store->GetDeviceState(device->m_szId) == 1 && device->m_rights.CanLiveView())
            QueueOpen(key, device->m_szId, 0);
        else
            ShowIndexedStatusText(kStatusDeviceOffline);
    } else if (node->GetType() == FL_NODE_CHANNEL) {
        const auto* channel = static_cast<CFLChannel*>(node);
        if (!key) {
            ShowIndexedStatusText(kStatusSelectWindow);
            return;
        }
        CFLXmlNode* parent = ItemNode(m_deviceTree.GetParentItem(item));
        if (!parent || parent->GetType() != FL_NODE_DEVICE)
            return;  // server channels are not opened from here
        const auto* device = static_cast<CFLDevice*>(parent);
        if (Shows(shown, device->m_szId, channel->m_nNumber))
            return;
        if (store->GetDeviceState(device->m_szId) == 1 && device->m_rights.CanLiveViewChannel(channel->m_nNumber))
            QueueOpen(key, device->m_szId, channel->m_nNumber);
        else
            ShowIndexedStatusText(kStatusDeviceOffline);
    }
    // Reached after a queued open, after the offline text, and for nodes that open nothing, such
    // as departments and devices that are not an IPC. The returns above, for no window or a
    // channel already shown there, skip it.
    m_links->AddHistoryEntry(node);
}

void CDeviceTreeDlg::OpenChannelByNumber(int number)
{
    if (number < 0)
        return;
    // The maps are keyed by text, so 7 is looked up as "7" without leading zeros. A number present
    // in both maps goes to the item of map 1.
    const QString key = QString::number(number);
    HTREEITEM item = m_deviceTree.FindItemInMap1(key);
    if (!item)
        item = m_deviceTree.FindItemInMap2(key);
    if (item)
        OpenTreeItem(item);
}

// ---- drag and drop

void CDeviceTreeDlg::CollectBranchChannels(HTREEITEM item)
{
    // Sub-departments are entered recursively and other nodes append to the shared m_openIds and
    // m_openChannels, so DropTreeItem has to clear both lists and set m_openLimit first. An item
    // without a node is skipped together with its children.
    for (HTREEITEM child = m_deviceTree.GetChildItem(item); child; child = m_deviceTree.GetNextSiblingItem(child)) {
        CFLXmlNode* node = ItemNode(child);
        if (!node)
            continue;
        if (node->GetType() == FL_NODE_DEPARTMENT)
            CollectBranchChannels(child);
        else
            CollectNodeChannels(Store(), node, m_openIds, m_openChannels, m_openLimit);
    }
}

void CDeviceTreeDlg::DropTreeItem(HTREEITEM item)
{
    CFLXmlNode* node = ItemNode(item);
    if (!node)
        return;
    const TreeWindowRange range =
        ComputeWindowRange(m_links->FirstFreeVideoWindow(), m_links->SelectedVideoWindow(), m_links->ShownWindowCount());
    m_openLimit = range.limit;
    m_openIds.clear();
    m_openChannels.clear();
    if (node->GetType() == FL_NODE_ORGANIZATION || node->GetType() == FL_NODE_DEPARTMENT)
        CollectBranchChannels(item);
    else
        CollectNodeChannels(Store(), node, m_openIds, m_openChannels, m_openLimit);

    // i walks the channels and k the windows, counted from range.start. With start 0, limit 4 and
    // window 1 reserved, three channels go to windows 0, 2 and 3. When the windows run out before
    // the channels do, the function returns at once and adds no history entry.
    int k = 0;
    for (std::size_t i = 0; i < m_openIds.size(); ++i) {
        if (k >= m_openLimit)
            return;
        HWND key = m_links->VideoWindowHandle(range.start + k);
        if (!key)
            continue;
        // Unlike in OpenTreeItem, this test does not depend on a task running.
        while (m_links->VideoWindowState(key) == kWindowReserved) {
            if (++k >= m_openLimit)
                return;
            key = m_links->VideoWindowHandle(range.start + k);
            if (!key)
                return;
        }
        QueueOpen(key, m_openIds[i].constData(), m_openChannels[i]);
        ++k;
    }
    m_links->AddHistoryEntry(node);
}

void CDeviceTreeDlg::BeginTreeDrag(const NMTREEVIEW* info)
{
    // The stamp is taken at the start, and MoveTreeDrag and EndTreeDrag compare it with
    // m_refreshStamp. Once the two differ, m_dragItem may belong to a tree content that is gone,
    // so it is no longer used for a drop.
    m_dragStamp = m_refreshStamp;
    HTREEITEM item = info ? info->itemNew.hItem : nullptr;
    CFLXmlNode* node = ItemNode(item);
    if (!node || (node->GetType() != FL_NODE_DEVICE && node->GetType() != FL_NODE_DEPARTMENT &&
                  node->GetType() != FL_NODE_CHANNEL))
        return;
    m_dragImage.reset(m_deviceTree.CreateDragImage(item));
    if (!m_dragImage)
        return;
    // Points in the pane's client coordinates place the image 24 pixels below them on screen.
    CRect window;
    GetWindowRect(&window);
    // The image is drawn at the point minus this hot spot. For a pane at screen (300, 200) the hot
    // spot is (-300, -224), so the client point (10, 50) puts the image at (310, 274).
    m_dragImage->BeginDrag(0, CPoint(-window.left, -24 - window.top));
    CPoint start = info->ptDrag;
    m_deviceTree.ClientToScreen(&start);
    ScreenToClient(&start);
    CImageList::DragEnter(CWnd::GetDesktopWindow(), start);
    SetCapture();
    m_dragState = 1;
    m_dragItem = item;
}

void CDeviceTreeDlg::MoveTreeDrag(CPoint point)
{
    if (m_dragState != 1 || m_dragStamp != m_refreshStamp)
        return;
    CImageList::DragMove(point);
    // The image is hidden while the drop highlight changes, because repainting tree rows under a
    // visible drag image would leave traces of it on screen.
    CImageList::DragShowNolock(FALSE);
    CPoint inTree = point;
    ClientToScreen(&inTree);
    m_deviceTree.ScreenToClient(&inTree);
    UINT flags = 0;
    if (HTREEITEM target = m_deviceTree.HitTest(inTree, &flags))
        m_deviceTree.SelectDropTarget(target);
    CImageList::DragShowNolock(TRUE);
}

void CDeviceTreeDlg::EndTreeDrag(CPoint point)
{
    if (m_dragState != 1)
        return;
    // This cleanup also runs for a drag whose stamp is out of date; otherwise the image, the mouse
    // capture and the drop highlight would stay behind.
    CImageList::DragLeave(CWnd::GetDesktopWindow());
    CImageList::EndDrag();
    ReleaseCapture();
    m_deviceTree.SelectDropTarget(nullptr);
    m_dragImage.reset();
    if (m_dragStamp == m_refreshStamp) {
        CPoint screen = point;
        ClientToScreen(&screen);
        const int window = m_links->WindowIndexFromPoint(screen);
        if (window >= 0) {
            // DropTreeItem reads the selected window to find where to start, so the window under
            // the pointer is selected before that call.
            m_links->SelectWindow(window);
            DropTreeItem(m_dragItem);
            m_deviceTree.SelectItem(m_dragItem);
        }
    }
    m_dragState = -1;
    m_dragItem = nullptr;
}

// ---- which items expand

bool CDeviceTreeDlg::AllowExpand(HTREEITEM item) const
{
    CFLXmlNode* node = ItemNode(item);
    COrganizationStore* store = Store();
    if (!node || !store)
        return true;
    switch (node->GetType()) {
    case FL_NODE_DEVICE: {
        const auto* d = static_cast<CFLDevice*>(node);
        // Any state other than 0 is enough to expand, whereas OpenTreeItem asks for exactly 1.
        return store->GetDeviceState(d->m_szId) != 0 && d->m_rights.CanLiveView();
    }
    case FL_NODE_CHANNEL: {
        CFLXmlNode* parent = ItemNode(m_deviceTree.GetParentItem(item));
        if (!parent || parent->GetType() != FL_NODE_DEVICE)
            return parent != nullptr;
        const auto* d = static_cast<CFLDevice*>(parent);
        return store->GetDeviceState(d->m_szId) != 0 &&
               d->m_rights.CanLiveViewChannel(static_cast<CFLChannel*>(node)->m_nNumber);
    }
    case FL_NODE_SERVER: {
        const auto* s = static_cast<CFLServer*>(node);
        return store->GetServerState(s->m_szName) != 0 && s->m_rights.IsListed();
    }
    default:
        return true;
    }
}

// ---- play and record icons

void CDeviceTreeDlg::SetNodeIcons(const char* deviceId, int channel, int play)
{
    COrganizationStore* store = Store();
    HTREEITEM deviceItem = m_deviceTree.FindItemByName(FL_NODE_DEVICE, deviceId);
    CFLXmlNode* node = ItemNode(deviceItem);
    if (!store || !node || node->GetType() != FL_NODE_DEVICE)
        return;
    auto* device = static_cast<CFLDevice*>(node);
    const int online = store->GetDeviceState(deviceId);
    const int recording = store->QueryChannelFlag(deviceId, channel);
    // A channel the store knows changes only its own item, and the device item stays as it is.
    // Without such a channel the device item itself takes the play and record look.
    if (CFLChannel* ch = store->FindDeviceChannel(device, channel))
        SetImages(m_deviceTree, m_deviceTree.FindItemById(device, channel, FL_NODE_CHANNEL),
                  GetChannelIconIndex(ch->m_szKind, online, play, recording));
    else
        SetImages(m_deviceTree, deviceItem, GetDeviceIconIndex(device->m_szType, online, play, recording));
}

void CDeviceTreeDlg::UpdateNodePlayIcon(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    if (pNotify->param1 != 0) {
        ResultNotice notice;
        notice.page = NoticeLive;
        notice.kind = NoticeReply;
        notice.reply = pNotify;
        ReportLogicResult(notice);
        return;
    }
    SetNodeIcons(NotifyDeviceId(pNotify).constData(), pNotify->param2, 1);
}

void CDeviceTreeDlg::ResetNodePlayIcon(const char* deviceId, int channel)
{
    if (deviceId && channel >= 0)
        SetNodeIcons(deviceId, channel, 0);
}

void CDeviceTreeDlg::OnWindowClosed(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    const QByteArray id = NotifyDeviceId(pNotify);
    // The same channel can be open in several windows, so its icon is reset only when none of them
    // shows it any more.
    if (m_links->CountWindowsShowing(id.constData(), pNotify->param2) == 0)
        ResetNodePlayIcon(id.constData(), pNotify->param2);
}

void CDeviceTreeDlg::OnPlayStopped(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    OnWindowClosed(pNotify);
    const HWND window = HWND(DWORD(pNotify->value2 & 0xFFFFFFFF));
    m_links->SetWindowBusyByHwnd(window);
    m_links->ClearWindowByHwnd(window);
}

void CDeviceTreeDlg::SetRecordIcons(const char* deviceId, int channel, int recording)
{
    COrganizationStore* store = Store();
    HTREEITEM deviceItem = deviceId ? m_deviceTree.FindItemByName(FL_NODE_DEVICE, deviceId) : nullptr;
    CFLXmlNode* node = ItemNode(deviceItem);
    if (!store || !node || node->GetType() != FL_NODE_DEVICE)
        return;
    auto* device = static_cast<CFLDevice*>(node);
    std::vector<tagWindowChannelInfo> streams;
    const int play = store->GetChannelPlayRecords(streams, deviceId, channel) == 0 && !streams.empty()
                         ? streams.front().nActive
                         : 0;
    CFLChannel* ch = store->FindDeviceChannel(device, channel);
    bool deviceRecords = recording == 1;
    // The loop does not leave out the channel being stopped, so the store must have cleared its
    // flag by now, or the device item keeps its icon. With channels 0 and 1 recording, stopping 0
    // finds 1 still flagged: the item of channel 0 changes and the device item does not.
    if (ch && !recording) {
        // The device keeps its recording look while another of its channels records.
        for (const auto& [number, other] : device->Channels())
            if (other && device->m_rights.CanLiveViewChannel(other->m_nNumber) &&
                store->QueryChannelFlag(deviceId, other->m_nNumber) == 1)
                deviceRecords = true;
    }
    // A start sets the device item at once, a stop only when no recording channel was found.
    // Without a matching channel the device item is the only one to set.
    if (!ch || recording || !deviceRecords)
        SetImages(m_deviceTree, deviceItem, GetDeviceIconIndex(device->m_szType, 1, play, recording));
    if (ch)
        SetImages(m_deviceTree, m_deviceTree.FindItemById(device, channel, FL_NODE_CHANNEL),
                  GetChannelIconIndex(ch->m_szKind, 1, play, recording));
}

void CDeviceTreeDlg::OnRecordStarted(const char* pszDeviceId, int nChannel)
{
    SetRecordIcons(pszDeviceId, nChannel, 1);
}

void CDeviceTreeDlg::OnRecordStopped(const char* pszDeviceId, int nChannel)
{
    SetRecordIcons(pszDeviceId, nChannel, 0);
}

void SelectChannelInDeviceTree(const char* deviceId, CDeviceTreeDlg* pane, int channel)
{
    if (!deviceId || !pane || channel < 0 || pane->m_deviceTree.GetCount() == 0)
        return;
    CMyTreeCtrl& tree = pane->m_deviceTree;
    HTREEITEM deviceItem = tree.FindItemByName(FL_NODE_DEVICE, deviceId);
    auto* node = deviceItem ? reinterpret_cast<CFLXmlNode*>(tree.GetItemData(deviceItem)) : nullptr;
    COrganizationStore* store = tree.Store();
    if (!node || node->GetType() != FL_NODE_DEVICE || !store)
        return;
    auto* device = static_cast<CFLDevice*>(node);
    // The device item stands in when the store does not know the channel or the tree has no item
    // for it.
    HTREEITEM target = deviceItem;
    if (store->FindDeviceChannel(device, channel))
        if (HTREEITEM channelItem = tree.FindItemById(device, channel, FL_NODE_CHANNEL))
            target = channelItem;
    SelectItemAtTop(tree, target);
}
