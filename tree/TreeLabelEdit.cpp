/*
 * Places a line edit over a tree item and reports the outcome to the tree's parent, which alone
 * decides whether the label changes. Begin opens the box, the key filter turns keys and focus loss
 * into End, and End clears the state before it notifies. One object runs one edit at a time.
 */
#include "tree/TreeLabelEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Enter and Escape end the edit, losing the focus commits it.
class LabelKeys : public QObject {
public:
    LabelKeys(CTreeLabelEdit* owner, QObject* parent) : QObject(parent), m_owner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_owner->End(key != Qt::Key_Escape);
                // Consuming the key keeps Enter and Escape from also acting on the surrounding
                // dialog.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            m_owner->End(true);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CTreeLabelEdit* m_owner;
};

}  // namespace

CTreeLabelEdit::~CTreeLabelEdit()
{
    // The QPointer is already null if the tree's viewport has destroyed the box as its child.
    delete m_editor.data();
}

bool CTreeLabelEdit::Begin(CTreeCtrl& tree, HTREEITEM item)
{
    QTreeWidget* widget = tree.GetTreeWidget();
    QTreeWidgetItem* qitem = tree.ItemFromHandle(item);
    if (!widget || !qitem)
        return false;
    // An edit still open is cancelled while m_tree and m_item still name its own item.
    End(false);
    m_tree = &tree;
    m_item = item;
    widget->scrollToItem(qitem);
    QRect rect = widget->visualItemRect(qitem);
    const int iconRight = widget->iconSize().width() + 4;
    // With left 40 and icons 16 wide, the box starts at 60 and reaches at least to 160.
    rect.setLeft(rect.left() + iconRight);
    rect.setRight(std::max(rect.right(), rect.left() + 100));
    auto* editor = new QLineEdit(widget->viewport());
    editor->setText(tree.GetItemText(item));
    editor->setMaxLength(255);
    editor->setGeometry(rect);
    editor->selectAll();
    editor->installEventFilter(new LabelKeys(this, editor));
    m_editor = editor;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    return true;
}

void CTreeLabelEdit::End(bool commit)
{
    // Hiding the focused box can raise FocusOut and re-enter End; this test stops the second pass.
    if (!m_editor || m_ending)
        return;
    m_ending = true;
    QLineEdit* editor = m_editor;
    m_editor = nullptr;
    NMTVDISPINFO info;
    info.item.mask = TVIF_TEXT | TVIF_PARAM;
    info.item.hItem = m_item;
    info.item.lParam = m_tree ? LPARAM(m_tree->GetItemData(m_item)) : 0;
    // A confirmed empty text must be non-null, because null means cancelled.
    info.item.pszText = commit ? (editor->text().isNull() ? QStringLiteral("") : editor->text()) : QString();
    editor->hide();
    // End may run inside the box's own event filter, so deletion waits for the event loop.
    editor->deleteLater();
    CTreeCtrl* tree = m_tree;
    m_tree = nullptr;
    m_item = nullptr;
    if (tree && tree->GetSafeHwnd())
        NotifyParent(tree, &info.hdr, TVN_ENDLABELEDIT);
    m_ending = false;
}
