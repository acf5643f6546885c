/*
 * Walks the organisation tree and collects the searchable texts, each with its node type and tree
 * item. The entries hold item handles, so they are good only as long as those items stay in the
 * tree.
 */
#include "playback/TreeSearchIndex.h"

#include "model/FLNodes.h"
#include "platform/win/Text.h"
#include "skin/MyTreeCtrl.h"

#include <functional>

std::vector<TreeSearchEntry> BuildTreeSearchIndex(CMyTreeCtrl& tree)
{
    std::vector<TreeSearchEntry> entries;
    if (!tree.GetSafeHwnd())
        return entries;
    std::function<void(HTREEITEM)> visit = [&](HTREEITEM item) {
        // Siblings are looped over and only children recurse, so the call depth follows the depth
        // of the tree and not its width.
        for (; item; item = tree.GetNextSiblingItem(item)) {
            if (auto* node = reinterpret_cast<CFLXmlNode*>(tree.GetItemData(item))) {
                QString text;
                switch (node->GetType()) {
                case FL_NODE_DEPARTMENT: {
                    auto* d = static_cast<CFLDepartment*>(node);
                    text = AnsiToWide(FieldBytes(d->m_szTitle, sizeof d->m_szTitle));
                    break;
                }
                case FL_NODE_DEVICE: {
                    auto* d = static_cast<CFLDevice*>(node);
                    text = AnsiToWide(FieldBytes(d->m_szTitle, sizeof d->m_szTitle));
                    break;
                }
                case FL_NODE_CHANNEL: {
                    auto* c = static_cast<CFLChannel*>(node);
                    text = AnsiToWide(FieldBytes(c->m_szName, sizeof c->m_szName));
                    break;
                }
                default: break;
                }
                // A node of another type leaves the text null and gets no entry; its children are
                // still visited.
                if (!text.isNull())
                    entries.push_back({node->GetType(), item, text});
            }
            visit(tree.GetChildItem(item));
        }
    };
    visit(tree.GetRootItem());
    return entries;
}
