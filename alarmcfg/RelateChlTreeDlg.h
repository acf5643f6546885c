#pragma once
// The channel tree of the linked-camera page: a small captionless pop-up at the cursor whose
// double click on an "IPC" device or a channel picks the camera for one window row of the page.
// It hides itself when it loses activation.

#include "alarmcfg/AlarmCfgDialog.h"
#include "skin/MyTreeCtrl.h"

class CFLDepartment;
class CFLDevice;
class CFLChannel;
class CFLXmlNode;
class COrganizationStore;

constexpr UINT IDD_RELATE_CHL_TREE_DLG = 199;
constexpr int IDC_RELTREE_TREE = 1135;

// What a double click on a node picks: a whole "IPC" device under a department, or a channel
// under its device and that device's department. Anything else picks nothing.
struct RelateTreePick {
    CFLDepartment* department = nullptr;
    CFLDevice* device = nullptr;
    CFLChannel* channel = nullptr;
    BOOL wholeDevice = FALSE;
    bool Complete() const { return department && device && (wholeDevice || channel); }
};
RelateTreePick PickRelateNode(CFLXmlNode* node, COrganizationStore* store);

class CRelateChlTreeDlg : public CAlarmCfgDialog {
public:
    CRelateChlTreeDlg();
    ~CRelateChlTreeDlg() override;

    // Creates the hidden tree dialog, child of the page.
    BOOL CreateTree(CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;

    // Forgets the last pick and selects the device's item when the tree holds it.
    void SelectDevice(const char* deviceId);
    // The double click: picks the node under the cursor and tells the page.
    void OnTreeDblClick();
    // Picks an item's node; tells the page (WM_RELATE_CHANNEL_DROP) when something was picked.
    BOOL PickItem(HTREEITEM item);
    LRESULT OnRefreshDeviceLists(WPARAM wParam, LPARAM lParam);

    CMyTreeCtrl m_tree;
    int m_nTargetRow = -1;
    RelateTreePick m_pick;
};
