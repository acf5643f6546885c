/*
 * Shows the favourites folders as an indented list in a combo box. ListFavoriteFolders flattens
 * the folder tree into lines, and FillFolders stores them in m_items and gives each combo line a
 * pointer to its entry. DrawItem reads that pointer back to paint a line; the drop-down reaches it
 * through FolderLineDelegate, so one routine draws both the list and the closed box.
 */
#include "tree/FolderComboBox.h"

#include "core/InitLanguage.h"
#include "platform/win/DC.h"
#include "platform/win/GdiObject.h"
#include "tree/FavoriteRules.h"
#include "tree/PaneIcons.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kIndent = 18;
constexpr int kLineHeight = 18;

void AddFolders(XMLDirectory* folder, int depth, std::vector<FolderComboItem>& out)
{
    // The folder goes in before its subfolders, so a parent's line stands directly above its
    // branch. Image 1 is the folder icon, the second one FillFolders adds.
    out.push_back({1, depth, FavoriteNameText(folder->name), folder});
    for (XMLHistoryBase* child : folder->Children().Items())
        if (!child->IsFavorite())
            AddFolders(static_cast<XMLDirectory*>(child), depth + 1, out);
}

// The drop-down list's lines go through the combo's DrawItem as its closed face does.
class FolderLineDelegate : public QStyledItemDelegate {
public:
    FolderLineDelegate(CFolderComboBox* combo, QObject* parent) : QStyledItemDelegate(parent), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the drawing context's life before the finished image is handed
            // to the painter.
            CDC dc;
            dc.AttachImage(&image);
            dc.SelectObject(m_combo->GetFont());
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_COMBOBOX;
            dis.CtlID = UINT(m_combo->GetDlgCtrlID());
            dis.itemID = UINT(index.row());
            // ODS_COMBOBOXEDIT is not set here, so DrawItem indents the line by its depth. The
            // rectangle below starts at 0, 0 because the image has its own origin.
            dis.itemState = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0;
            dis.hwndItem = m_combo->GetSafeHwnd();
            dis.hDC = &dc;
            dis.rcItem = CRect(0, 0, option.rect.width(), option.rect.height());
            dis.itemData = m_combo->GetItemData(index.row());
            m_combo->DrawItem(&dis);
        }
        painter->drawImage(option.rect.topLeft(), image);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The fixed 18 pixels leave one above and one below the 16 pixel icon.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kLineHeight);
    }

private:
    CFolderComboBox* m_combo;
};

}  // namespace

std::vector<FolderComboItem> ListFavoriteFolders(XMLHistoryDoc* doc, const QString& rootText)
{
    std::vector<FolderComboItem> lines{{0, 1, rootText, nullptr}};
    if (!doc)
        return lines;
    for (XMLHistoryBase* item : FavoriteLevel(*doc, nullptr).Items())
        if (!item->IsFavorite())
            AddFolders(static_cast<XMLDirectory*>(item), 2, lines);
    return lines;
}

int FolderIconLeft(int left, int depth, bool closedBox)
{
    return closedBox ? left : left + depth * kIndent - kIndent;
}

int FolderTextLeft(int left, int depth, bool closedBox)
{
    // The text starts 20 pixels right of the icon in both forms. In the list with left 0, depth 1
    // puts them at 0 and 20, and depth 3 at 36 and 56; the closed box drops the indent.
    return closedBox ? left + 20 : left + depth * kIndent + 2;
}

QWidget* CFolderComboBox::CreateWidget(QWidget* parent)
{
    QWidget* widget = CComboBox::CreateWidget(parent);
    // The view does not take ownership of a delegate, so the combo box is made its parent and
    // deletes it.
    if (auto* box = qobject_cast<QComboBox*>(widget))
        box->view()->setItemDelegate(new FolderLineDelegate(this, box));
    return widget;
}

void CFolderComboBox::FillFolders(XMLHistoryDoc* doc)
{
    if (m_bFilled) {
        // The combo's lines are removed before the entries they point to are destroyed. The image
        // list is built only on the first fill.
        ResetContent();
        m_items.clear();
    } else {
        m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1);
        m_images.Add(PaneIcon(IconFavoriteRoot));
        m_images.Add(PaneIcon(IconFolder));
    }
    for (FolderComboItem& line : ListFavoriteFolders(doc, TranslateText(QStringLiteral("Favorite")))) {
        // Each entry is allocated on its own, so the pointer given to the combo stays valid when
        // the vector grows.
        m_items.push_back(std::make_unique<FolderComboItem>(std::move(line)));
        const int index = AddString(m_items.back()->text);
        SetItemDataPtr(index, m_items.back().get());
    }
    SetCurSel(0);
    m_bFilled = true;
}

const FolderComboItem* CFolderComboBox::ItemAt(int index) const
{
    // An index of -1, meaning no selection, gives null too.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return static_cast<const FolderComboItem*>(GetItemDataPtr(index));
}

void CFolderComboBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (!dis || !dis->hDC)
        return;
    const auto* line = reinterpret_cast<const FolderComboItem*>(dis->itemData);
    CDC* dc = dis->hDC;
    const CRect rc(dis->rcItem);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    dc->FillSolidRect(rc, selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW));
    if (dis->itemState & ODS_FOCUS)
        dc->DrawFocusRect(rc);
    // An empty combo asks for item -1; by then the background and focus frame are drawn and there
    // is no text to add.
    if (!line || dis->itemID == UINT(-1))
        return;
    const bool closedBox = (dis->itemState & ODS_COMBOBOXEDIT) != 0;
    m_images.Draw(dc, line->image, CPoint(FolderIconLeft(rc.left, line->depth, closedBox), rc.top + (rc.Height() - 16) / 2),
                  ILD_TRANSPARENT);
    dc->SetBkMode(TRANSPARENT);
    // Inverts the normal text colour for a selected line, so black 0x000000 becomes white
    // 0xFFFFFF; the mask keeps the result within the three colour bytes.
    dc->SetTextColor(selected ? (~text & 0xFFFFFF) : text);
    dc->TextOut(FolderTextLeft(rc.left, line->depth, closedBox), rc.top + 2, line->text);
}
