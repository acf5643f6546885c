#pragma once
// CUserFavoriteDlg: the "Favorite" tab of the tree pane (dialog 219). The operator's own tree
// of folders and entries (a whole IPC device or a channel; departments and devices when a file
// holds them), kept in "Favorite/<user>_<server>.xml": folders are made with unique names,
// renamed in place, deleted after a question and moved by dragging; an entry opens its live
// video in the grid by double click or by a drop on a video window, and the opening is
// recorded in the history.

#include "tree/FavoriteTreePane.h"
#include "tree/TreeLabelEdit.h"

#include <QString>

class CFLDevice;
class CFLChannel;
class CFLDepartment;
class CFLXmlNode;

// ---- dialog 219 and its controls
constexpr UINT IDD_USER_FAVORITE = 219;
constexpr int IDC_FAVORITE_TREE = 1246;
constexpr UINT IDC_FAVORITE_NEW_FOLDER = 145;
constexpr UINT IDC_FAVORITE_RENAME = 1245;
constexpr UINT IDC_FAVORITE_DELETE = 1228;

// The image list: 0 folder, 1 the root, 2 department, 3 device, 4 IPC device, 5 channel,
// 6 an offline entry, 7 an offline IPC device.
enum FavoriteImageIndex : int { FavImageFolder = 0, FavImageRoot = 1 };

// Pixels from the pane's left edge within which a drop goes to the top level.
constexpr int kFavoriteTopLevelEdge = 20;

class CUserFavoriteDlg : public CFavoriteTreePane {
public:
    CUserFavoriteDlg();
    ~CUserFavoriteDlg() override;

    // Once after a successful login: the file of the login, loaded into the tree.
    void LoadFavorites();
    // On a device's online change (null: every device): the entries' images.
    virtual void RefreshStatus(const char* pszDeviceId);
    // Adds a department's devices' channels (IPC devices whole), a device's channels or one
    // channel under the folder (null: the top level); -1 for a null node, else 0.
    int AddNodeToFavorites(CFLXmlNode* node, XMLDirectory* folder, const QString& name);
    // Opens the entry's channels in the grid from the selected window on and records it in
    // the history when every channel found a window.
    void OpenFavorite(XMLFavorite* entry);

    // ---- the buttons and the tree
    void OnCreateFolder();
    void OnRename();
    void OnEndLabelEdit(const NMTVDISPINFO* info);
    void OnDelete();
    void OnDblClick();
    void BeginFavoriteDrag(const NMTREEVIEW* info);
    // Drop inside the tree: the dragged item moves under the target (none: the top level).
    void MoveDraggedItem(HTREEITEM dragged, HTREEITEM target);

    // The tree item of a document item; null when it has none.
    HTREEITEM TreeItemOf(const XMLHistoryBase* item) const;
    // An entry's image by its device's state.
    int StateImage(const XMLFavorite& entry) const;
    CTreeLabelEdit& LabelEdit() { return m_labelEdit; }

    // The drag state.
    bool m_bDragging = false;
    HTREEITEM m_hDragItem = nullptr;
    HTREEITEM m_hDropItem = nullptr;
    std::unique_ptr<CImageList> m_dragImage;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void ForgetItem(XMLHistoryBase* item) override;

private:
    void FillFolder(XMLDirectory* folder, HTREEITEM item);
    HTREEITEM InsertMapped(XMLHistoryBase* item, HTREEITEM parent, HTREEITEM after = TVI_LAST);
    int ImageOf(const XMLHistoryBase* item) const;
    void AddDepartmentToFavorites(CFLDepartment* department, XMLDirectory* folder);
    void AddDeviceToFavorites(CFLDevice* device, XMLDirectory* folder);
    void AddChannelFavorite(CFLDevice* device, CFLChannel* channel, XMLDirectory* folder, const QString& name);
    void EndFavoriteDrag(CPoint point);

    std::unordered_map<const XMLHistoryBase*, HTREEITEM> m_itemMap;
    CTreeLabelEdit m_labelEdit;
    bool m_registered = false;
};
