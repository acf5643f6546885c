#pragma once
// In-place editing of a tree item's label, as a tree with TVS_EDITLABELS does it: an edit box
// over the item's text; Enter or leaving the box ends the edit with its text, Escape cancels
// it. The tree's parent then gets TVN_ENDLABELEDIT with an NMTVDISPINFO whose text is null
// when the edit was cancelled.

#include "platform/win/TreeCtrl.h"

#include <QLineEdit>
#include <QPointer>


struct NMTVDISPINFO {
    NMHDR hdr;
    TVITEM item;  // hItem, lParam and pszText (null: cancelled)
};

class CTreeLabelEdit {
public:
    CTreeLabelEdit() = default;
    ~CTreeLabelEdit();
    CTreeLabelEdit(const CTreeLabelEdit&) = delete;
    CTreeLabelEdit& operator=(const CTreeLabelEdit&) = delete;

    // Opens the edit box over the item with its label selected; false without the item.
    bool Begin(CTreeCtrl& tree, HTREEITEM item);
    // Ends the edit (with the text, or cancelled) and tells the tree's parent.
    void End(bool commit);
    bool IsEditing() const { return m_editor != nullptr; }
    QLineEdit* Editor() const { return m_editor; }

private:
    CTreeCtrl* m_tree = nullptr;
    HTREEITEM m_item = nullptr;
    QPointer<QLineEdit> m_editor;
    bool m_ending = false;
};
