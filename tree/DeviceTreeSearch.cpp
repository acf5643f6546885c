// The tree pane's find box: the search index of its tree, find-next and the history.
#include "tree/DeviceTreeDlg.h"

#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/Interaction.h"
#include "platform/win/Text.h"

namespace {

// N is deduced from the array itself, so the length handed to FieldText matches the field; a plain
// pointer would not compile here.
template <std::size_t N>
QString Wide(const char (&field)[N])
{
    return FieldText(field, N);
}

}  // namespace

// Nothing is collected yet; SearchItems does that on its next call. Emptying m_lastSearchText
// makes the next FindNextInTree start over, since it turns down empty text and any other text
// differs. That keeps item handles from the earlier matches from being used again.
void CDeviceTreeDlg::RebuildSearchIndex()
{
    m_lastSearchText.clear();
    m_matchItems.clear();
    m_searchItems.clear();
    m_bSearchItemsStale = true;
}

const std::vector<tagSearchItem>& CDeviceTreeDlg::SearchItems()
{
    if (m_bSearchItemsStale) {
        m_bSearchItemsStale = false;
        m_searchItems.clear();
        // Every top-level item with its subtree, in tree order.
        for (HTREEITEM top = m_deviceTree.GetRootItem(); top; top = m_deviceTree.GetNextSiblingItem(top))
            CollectSearchItems(top);
    }
    return m_searchItems;
}

// An item goes in before its children, so a department comes ahead of the devices below it.
void CDeviceTreeDlg::CollectSearchItems(HTREEITEM item)
{
    AddSearchItem(item);
    for (HTREEITEM child = m_deviceTree.GetChildItem(item); child; child = m_deviceTree.GetNextSiblingItem(child))
        CollectSearchItems(child);
}

void CDeviceTreeDlg::AddSearchItem(HTREEITEM item)
{
    CFLXmlNode* node = ItemNode(item);
    if (!node)
        return;
    QString text;
    switch (node->GetType()) {
    case FL_NODE_DEPARTMENT: text = Wide(static_cast<CFLDepartment*>(node)->m_szTitle); break;
    case FL_NODE_DEVICE: text = Wide(static_cast<CFLDevice*>(node)->m_szTitle); break;
    case FL_NODE_CHANNEL: text = Wide(static_cast<CFLChannel*>(node)->m_szName); break;
    // Other node types, such as servers, get no entry of their own, but CollectSearchItems still
    // goes on to their children.
    default: return;
    }
    m_searchItems.push_back(tagSearchItem{tagSearchItem::KindName, item, text});
}

void CDeviceTreeDlg::FindNextInTree()
{
    const QString text = m_searchCombo.GetWindowText();
    auto cannotFind = [this] {
        ::MessageBox(GetSafeHwnd(), TranslateText(QStringLiteral("Can't find next!")),
                   TranslateText(QStringLiteral("System Prompt")), MB_OK | MB_ICONEXCLAMATION);
    };
    if (text.isEmpty()) {
        cannotFind();
        return;
    }
    // The same text in another case, "GATE" after "gate", goes on through the matches already
    // collected. Device states are read only while collecting, so a device that goes offline later
    // keeps its channels in the list until the text changes or the index is reset.
    if (text.toUpper() != m_lastSearchText.toUpper()) {
        m_lastFoundItem = nullptr;
        m_lastSearchText = text;
        m_matchIndex = 0;
        COrganizationStore* store = Store();
        // A channel of an offline device is passed over; a channel the store cannot place counts.
        auto channelShown = [this, store](const tagSearchItem& entry) {
            CFLXmlNode* node = ItemNode(entry.item);
            if (!store || !node || node->GetType() != FL_NODE_CHANNEL)
                return true;
            CFLXmlNode* parent = nullptr;
            CFLXmlNode* found = nullptr;
            const QByteArray id = QByteArray::number(static_cast<CFLChannel*>(node)->m_nId);
            if (store->FindNodeWithParent(id.constData(), &parent, &found, FL_NODE_CHANNEL) != 1 || !parent ||
                parent->GetType() != FL_NODE_DEVICE)
                return true;
            return store->GetDeviceState(static_cast<CFLDevice*>(parent)->m_szId) != 0;
        };
        m_matchItems = CollectSearchMatches(SearchItems(), text, Qt::CaseInsensitive, channelShown);
    }
    // An empty result is kept, so repeating the same text shows the message again without a new
    // search.
    if (m_matchItems.empty()) {
        cannotFind();
        return;
    }
    HTREEITEM item = NextSearchMatch(m_matchItems, m_matchIndex, m_lastFoundItem);
    if (!item)
        return;
    SelectItemAtTop(m_deviceTree, item);
    AddSearchHistory(m_searchHistory, text);
    // Refilling calls ResetContent, which also empties the edit field, so the text is put back
    // afterwards.
    RefillSearchCombo();
    m_searchCombo.SetWindowText(text);
}

void CDeviceTreeDlg::RefillSearchCombo()
{
    if (!m_searchCombo.GetSafeHwnd())
        return;
    m_searchCombo.ResetContent();
    for (const QString& text : m_searchHistory)
        m_searchCombo.AddString(text);
}

void CDeviceTreeDlg::FitSearchComboDropWidth()
{
    std::vector<QString> entries;
    for (int i = 0; i < m_searchCombo.GetCount(); ++i)
        entries.push_back(m_searchCombo.GetLBText(i));
    m_searchCombo.SetDroppedWidth(UINT(ComboDropWidth(this, entries)));
}
