#pragma once
// CSelFavFolderDlg: the modal "Select Favorit Folder" dialog (222) that saves into the
// favourites either one node chosen in the device tree or the channels shown in the grid's
// windows (the selected one, the shown ones or all 36). The operator picks the folder in the
// folder combo and, for one channel or the selected window, may type the entry's name.

#include "platform/win/Dialog.h"
#include "tree/DeviceTreeLinks.h"
#include "tree/FolderComboBox.h"

#include <QByteArray>
#include <QString>

class CFLXmlNode;
class COrganizationStore;
class CUserFavoriteDlg;

// ---- dialog 222 and its controls
constexpr UINT IDD_SEL_FAV_FOLDER = 222;
constexpr int IDC_FAV_FOLDER_COMBO = 1248;
constexpr int IDC_FAV_CUR_WND = 1249;
constexpr int IDC_FAV_SHOW_WND = 1250;
constexpr int IDC_FAV_ALL_WND = 1251;
constexpr int IDC_FAV_NAME = 1252;

// What OK does with the typed name: save, refuse its length (1 to 63, bytes too), or ask
// whether the entry of that name in the folder is replaced.
enum class SaveNameVerdict { Save, BadLength, AskReplace };
SaveNameVerdict CheckSaveName(bool nameEnabled, const QString& name, bool nameExists);

class CSelFavFolderDlg : public CDialog {
public:
    CSelFavFolderDlg();
    ~CSelFavFolderDlg() override;

    // Before the dialog is shown. The node is kept by its identifiers, looked up again on OK.
    void SetSaveOptions(BOOL bNameEditable, BOOL bSingleNode, CFLXmlNode* pNode, const QString& strName);
    void SetSaveOptions(const FavoriteSaveOptions& options);
    // The windows of a window save come from these links (not owned; the default reaches the
    // workspace's grid).
    void SetLinks(CDeviceTreeLinks* links) { m_pLinks = links; }
    // The rectangle the dialog is centred on when it opens (empty: its owner).
    void SetReference(const CRect& rect) { m_reference = rect; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    CFolderComboBox m_folderCombo;
    XMLDirectory* m_pFolder = nullptr;
    BOOL m_bNameEditable = TRUE;
    BOOL m_bSingleNode = TRUE;
    FavoriteSaveOptions m_node;
    QString m_strName;
    int m_nWndMode = 0;

private:
    CDeviceTreeLinks& Links();
    CUserFavoriteDlg* FavoritePane() const;
    COrganizationStore* Store() const;
    CFLXmlNode* ResolveNode() const;
    void SaveWindows(CUserFavoriteDlg& pane, const QString& name);
    void ApplyOptions();

    CDeviceTreeLinks* m_pLinks = nullptr;
    CDeviceTreeLinks m_ownLinks;
    CRect m_reference;
};
