// The local file page searched from elsewhere: the recordings of one channel at one moment.

#include "playback/LocalFileSearchDlg.h"

#include "model/FLNodes.h"
#include "platform/win/Text.h"

#include <cstring>
#include <vector>

namespace {

// Walks the tree with an explicit stack instead of recursion. Each stack entry is the first item
// of a sibling chain; the inner loop runs along that chain and pushes the first child of the items
// it passes. An empty tree pushes a null root, so the loop ends and the result is null.
HTREEITEM FindDeviceItem(CTreeCtrl& tree, const QByteArray& deviceId)
{
    std::vector<HTREEITEM> open {tree.GetRootItem()};
    while (!open.empty()) {
        HTREEITEM item = open.back();
        open.pop_back();
        for (; item; item = tree.GetNextSiblingItem(item)) {
            const auto* node = reinterpret_cast<const CFLXmlNode*>(tree.GetItemData(item));
            // The node type has to be tested before the cast, since the item data holds a base
            // pointer that may also be null.
            if (node && node->GetType() == FL_NODE_DEVICE
                && FieldBytes(static_cast<const CFLDevice*>(node)->m_szId, sizeof(CFLDevice::m_szId)) == deviceId)
                return item;
            if (HTREEITEM child = tree.GetChildItem(item))
                open.push_back(child);
        }
    }
    return nullptr;
}

HTREEITEM FindChannelItem(CTreeCtrl& tree, HTREEITEM device, int number)
{
    // Looks at direct children of the device only, not at deeper levels.
    for (HTREEITEM item = tree.GetChildItem(device); item; item = tree.GetNextSiblingItem(item)) {
        const auto* node = reinterpret_cast<const CFLXmlNode*>(tree.GetItemData(item));
        if (node && node->GetType() == FL_NODE_CHANNEL && static_cast<const CFLChannel*>(node)->m_nNumber == number)
            return item;
    }
    return nullptr;
}

}  // namespace

BOOL CLocalFileSearchDlg::SearchChannelAt(const QByteArray& deviceId, int channel, const CTime& t)
{
    if (!GetSafeHwnd())
        return FALSE;
    HTREEITEM item = FindDeviceItem(m_treeDevice, deviceId);
    // A negative channel number keeps the device item itself as the target.
    if (item && channel >= 0)
        item = FindChannelItem(m_treeDevice, item, channel);
    if (!item)
        return FALSE;
    m_treeDevice.SelectItem(item);
    m_treeDevice.EnsureVisible(item);
    m_skin.m_cbxFileType.SetCurSel(kFileLocalRecord);
    // Start and end get the same moment, so the range is a single point in time.
    m_dtStartDate.SetTime(t);
    m_dtStartTime.SetTime(t);
    m_dtEndDate.SetTime(t);
    m_dtEndTime.SetTime(t);
    // A search under way gives way first: a press while one runs only stops it.
    if (m_search.IsRunning()) {
        OnSearch();
        if (m_search.IsRunning())
            return FALSE;
    }
    OnSearch();
    return TRUE;
}
