#pragma once
// CFolderComboBox: the save dialog's owner-drawn list of the favourites root and every folder of
// the favourites document, each indented by its depth (18 pixels a level) with its icon; the
// closed box shows the chosen folder with its icon at the left. Entries are never listed.

#include "model/HistoryDoc.h"
#include "platform/win/ComboBox.h"
#include "platform/win/ImageList.h"

#include <QString>

#include <memory>
#include <vector>

// One line of the combo (owned by it).
struct FolderComboItem {
    int image = 0;                  // 0 the root, 1 a folder
    int depth = 1;                  // 1 the root, 2 a top-level folder, one more a level below
    QString text;
    XMLDirectory* folder = nullptr; // null for the root: the top level
};

// The lines of a document: the root, then its folders depth first in document order.
std::vector<FolderComboItem> ListFavoriteFolders(XMLHistoryDoc* doc, const QString& rootText);
// Where a line's icon and text start: in the list indented by depth, in the closed box at the
// left edge.
int FolderIconLeft(int left, int depth, bool closedBox);
int FolderTextLeft(int left, int depth, bool closedBox);

class CFolderComboBox : public CComboBox {
public:
    CFolderComboBox() = default;
    ~CFolderComboBox() override = default;

    // (Re)fills the lines from the document (null: only the root) and selects the root.
    void FillFolders(XMLHistoryDoc* doc);
    const FolderComboItem* ItemAt(int index) const;
    bool IsFilled() const { return m_bFilled; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    std::vector<std::unique_ptr<FolderComboItem>> m_items;
    CImageList m_images;
    bool m_bFilled = false;
};
