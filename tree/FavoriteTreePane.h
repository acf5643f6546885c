#pragma once
// CFavoriteTreePane: what the favourites and the history panes share. Each is a child dialog
// of the tree pane, 167 pixels wide, holding one tree of a per-user favourites document, skin
// buttons cut from one set of state bitmaps over the tree pane's painted strip, and the
// document's file beside the program ("<folder>/<user>_<server>.xml"). The document is written
// atomically shortly after every change (one posted save for a burst of changes) and once more
// when the pane goes; a failed save is reported once until a save succeeds again.

#include "model/HistoryDoc.h"
#include "platform/win/Dialog.h"
#include "platform/win/ImageList.h"
#include "platform/win/TreeCtrl.h"
#include "skin/xSkinButton.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class CDeviceTreeLinks;
class COrganizationStore;

// One skin button: its id, caption key, the rectangle cut from the state bitmaps and its place
// at creation.
struct PaneButtonRow {
    UINT id;
    const char* caption;
    CRect cut;
    CRect place;
};

// What differs between the two panes.
struct PaneLook {
    UINT templateId;
    int treeId;
    DWORD treeStyle;
    const char* folder;         // "Favorite" or "History" beside the program
    const char* rootText;       // language key of the root item
    int rootImage;
    const char* bitmapSet;      // "<set>_normal.bmp", "_down.bmp", "_over.bmp"
    std::vector<PaneButtonRow> buttons;
    std::vector<int> icons;     // icon resources of the image list, in index order
    int buttonsY;               // the buttons' top below the tree in the normal layout
    int buttonWidth;
    const char* saveFailed;     // language key of the failed save's message
};

constexpr UINT WM_PANE_SAVE = WM_APP + 0x215;

class CFavoriteTreePane : public CDialog {
public:
    explicit CFavoriteTreePane(PaneLook look);
    ~CFavoriteTreePane() override;

    BOOL CreatePane(CWnd* parent);
    // The neighbours the pane opens into (not owned); the pane's own default links without.
    void SetLinks(CDeviceTreeLinks* links) { m_pLinks = links; }
    CDeviceTreeLinks& Links();
    COrganizationStore* Store() const;

    // Compact: tree 167 x (425 + extra), buttons 2 pixels higher than in the normal layout
    // (tree 167 x (427 + extra)).
    void LayoutPane(int extraHeight, bool compact);

    // ---- the document
    XMLHistoryDoc& Document() { return m_doc; }
    const QString& DocumentPath() const { return m_strPath; }
    // Writes the document now (nothing before a path is set): 0 or the document's code.
    int SaveDocument();
    // Marks the document changed and posts one save.
    void DocumentChanged();
    bool HasUnsavedChanges() const { return m_dirty; }

    // ---- the tree
    XMLHistoryBase* ItemOf(HTREEITEM item) const;
    HTREEITEM RootItem() const { return m_tree.GetRootItem(); }

    CTreeCtrl m_tree;
    CImageList m_imageList;
    XMLHistoryDoc m_doc;
    QString m_strPath;
    std::vector<QByteArray> m_openIds;
    std::vector<int> m_openChannels;
    std::vector<std::unique_ptr<CxSkinButton>> m_buttons;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}

    // The per-user file in the pane's folder (created when missing), loaded into the document
    // (its result not looked at: a missing or broken file gives an empty document), and the
    // root item.
    void LoadDocument();
    // Inserts an item with its document item as data.
    HTREEITEM InsertDocItem(XMLHistoryBase* item, int image, HTREEITEM parent, HTREEITEM after = TVI_LAST);
    // Hands the item's document item and those below it to ForgetItem (before the tree item
    // is deleted).
    void ForgetBranch(HTREEITEM item);
    virtual void ForgetItem(XMLHistoryBase*) {}
    // A message with the exclamation icon.
    void Prompt(const char* key);
    void SetItemImages(HTREEITEM item, int image);
    bool DeviceOnline(const char* deviceId) const;

    const PaneLook m_look;

private:
    void CreateButtons();

    CDeviceTreeLinks* m_pLinks = nullptr;
    std::unique_ptr<CDeviceTreeLinks> m_ownLinks;
    bool m_dirty = false;
    bool m_savePosted = false;
    bool m_failureShown = false;
};

// "<program>/<folder>/<user>_<server>.xml" of the login, both names through the file-name
// sanitiser; the folder is created when missing.
QString PerUserPaneFile(const QString& folder);
