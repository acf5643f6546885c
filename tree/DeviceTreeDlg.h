#pragma once
// CDeviceTreeDlg: the organisation tree pane at the left of the monitoring workspace, with
// its Device, Favorite and History tabs. From its tree the operator opens live video in the
// grid (double click, Enter on the control keyboard's number, drag and drop), sees which
// channels play and record, runs the device operations of its right-click menu and finds
// nodes by name. In full screen it is a floating panel with a frame of its own (compact
// layout). Its neighbours are reached through CDeviceTreeLinks.

#include "core/VideoRequestScheduler.h"
#include "live/ColorDlg.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ImageList.h"
#include "platform/win/Menu.h"
#include "platform/win/Rgn.h"
#include "platform/win/TabCtrl.h"
#include "skin/MyTreeCtrl.h"
#include "skin/SkinCbx.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"
#include "tree/DeviceTreeLinks.h"
#include "tree/SearchDLg.h"
#include "tree/SelFavFolderDlg.h"
#include "tree/TreeSearch.h"
#include "tree/UserFavoriteDlg.h"
#include "tree/UserHistoryDlg.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class CFLDevice;
class CFLXmlNode;
class COrganizationStore;

// ---- dialog 104 and its controls
constexpr UINT IDD_DEVICE_TREE = 104;
constexpr int IDC_TREE_TAB = 1003;
constexpr int IDC_DEVICE_TREE = 1004;
constexpr UINT IDC_TREE_CLOSE = 1095;
constexpr UINT IDC_TREE_FIND = 1096;
constexpr UINT IDC_TREE_SEARCH = 1097;
constexpr UINT IDC_TAB_DEVICE = 1228;
constexpr UINT IDC_TAB_FAVORITE = 145;
constexpr UINT IDC_TAB_HISTORY = 1245;
constexpr UINT IDC_TAB_DEVICE_COMPACT = 5011;
constexpr UINT IDC_TAB_FAVORITE_COMPACT = 5012;
constexpr UINT IDC_TAB_HISTORY_COMPACT = 5013;

constexpr int kDeviceTreeTabs = 3;
enum DeviceTreeTab : int { TabDevice = 0, TabFavorite = 1, TabHistory = 2 };

// The windows one opening may use: from `start` on, `limit` of them.
struct TreeWindowRange {
    int first = -1;
    int start = -1;
    int limit = 0;
};
// start is the selected window when it lies after the first shown one, else the first; the
// limit runs to the end of the division.
TreeWindowRange ComputeWindowRange(int firstShown, int selected, int division);
// The switch record of an operator's open in a grid window.
SwitchRecord MakeTreeOpenRecord(HWND window, const char* deviceId, int channel);

class CDeviceTreeDlg : public CDialog {
public:
    CDeviceTreeDlg();
    ~CDeviceTreeDlg() override;

    // Creates the pane as a child of the workspace (hidden until laid out and shown).
    BOOL CreatePane(CWnd* parent);
    CDeviceTreeLinks& Links() { return *m_links; }
    void SetLinks(std::unique_ptr<CDeviceTreeLinks> links);

    // ---- called from outside
    void ApplyLayout(int extraHeight);
    void OpenChannelByNumber(int number);
    void UpdateNodePlayIcon(const LogicNotify* pNotify);
    void OnPlayStopped(const LogicNotify* pNotify);
    void OnWindowClosed(const LogicNotify* pNotify);
    // After a refill: the find box's index is made again at its next use (SearchItems).
    virtual void RebuildSearchIndex();
    // The find box's index: every department, device and channel item in tree order.
    const std::vector<tagSearchItem>& SearchItems();
    virtual void OnRecordStarted(const char* pszDeviceId, int nChannel);
    virtual void OnRecordStopped(const char* pszDeviceId, int nChannel);
    virtual void VerifyDeviceTime(const LogicNotify* pNotify);
    virtual void OnVerifyTimeResult(const LogicNotify* pNotify);

    // ---- opening
    void OpenTreeItem(HTREEITEM item);
    void DropTreeItem(HTREEITEM item);
    void CollectBranchChannels(HTREEITEM item);
    void ResetNodePlayIcon(const char* deviceId, int channel);
    // Refill on WM_REFRESH_DEVICE_LISTS: the items stay where they can, the maps are rebuilt.
    void RefillTree();

    // ---- the menu (right click) and its commands
    void OnTreeContextMenu();
    // Hit-tests the tree at a screen point and shows the node's menu there.
    void ShowTreeMenuAt(CPoint screen);
    void OnStartVoiceTalk();
    void OnAddToFavorite();
    void OnGoToPlayback();
    void OnGoToEMap();
    void OnDevVerifyTime();
    void OnReboot();
    void OnLoginIpc();
    void OnLoginDevice();
    void OnConfigDevice();
    void OnStopServerAlarm();
    LRESULT OnGetInfoTip(NMTVGETINFOTIP* tip);

    // ---- search
    void FindNextInTree();
    void FitSearchComboDropWidth();
    void CollectSearchItems(HTREEITEM item);
    void AddSearchItem(HTREEITEM item);
    void RefillSearchCombo();

    // ---- drag and drop
    void BeginTreeDrag(const NMTREEVIEW* info);
    void MoveTreeDrag(CPoint point);
    void EndTreeDrag(CPoint point);

    // ---- layout and tabs
    void ShowTab();
    void SelectTab(int tab);
    int CurrentTab() const { return m_curTab; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMove(int x, int y) override;
    struct GdiBrushData* OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}

    CTabCtrl m_tabCtrl;
    CMyTreeCtrl m_deviceTree;
    CMenu m_alarmMenuBar;
    CMenu m_alarmMenu;
    CMenu m_treeMenu;
    CSearchDLg m_searchDlg;
    CUserFavoriteDlg m_favoriteDlg;
    CUserHistoryDlg m_historyDlg;
    CColorDlg m_colorDlg;    // the workspace's colour command opens it (its window from then on)
    int m_dragState = -1;
    std::unique_ptr<CImageList> m_dragImage;
    HTREEITEM m_dragItem = nullptr;
    int m_refreshStamp = 0;
    int m_dragStamp = 0;
    CxSkinButton m_tabButtons[kDeviceTreeTabs];
    CxSkinButton m_compactTabButtons[kDeviceTreeTabs];
    CxSkinButton m_closeButton;
    CxSkinButton m_findButton;
    CSkinCbx m_searchCombo;
    CStaticEx m_tabTitles[kDeviceTreeTabs];
    CBrush m_bkBrush;
    std::vector<QString> m_searchHistory;
    std::vector<tagSearchItem> m_searchItems;
    bool m_bSearchItemsStale = true;
    HTREEITEM m_lastFoundItem = nullptr;
    std::vector<HTREEITEM> m_matchItems;
    int m_matchIndex = 0;
    QString m_lastSearchText;
    std::vector<QByteArray> m_openIds;
    std::vector<int> m_openChannels;
    int m_openLimit = 0;
    int m_curTab = TabDevice;
    BOOL m_compact = FALSE;
    CSelFavFolderDlg m_selFavFolderDlg;

private:
    CFLXmlNode* ItemNode(HTREEITEM item) const;
    COrganizationStore* Store() const;
    void QueueOpen(HWND window, const char* deviceId, int channel);
    // The play look of a channel's item (of an "IPC" device's own item), with the real online state.
    void SetNodeIcons(const char* deviceId, int channel, int play);
    void SetRecordIcons(const char* deviceId, int channel, int recording);
    bool AllowExpand(HTREEITEM item) const;
    void CreateSkinControls();
    void BuildMenus();
    void ShowPopup(CMenu* popup, CPoint screen);
    HTREEITEM SelectedNodeItem(CFLXmlNode** node) const;
    struct ChannelTarget {
        const CFLDevice* device = nullptr;
        int channel = -1;
        bool ipc = false;
        bool isChannel = false;
    };
    ChannelTarget SelectedChannelTarget() const;
    bool CanMaintainDevices();
    void LoginOrLogout();

    std::unique_ptr<CDeviceTreeLinks> m_links;
    CRgn m_region;
    int m_loginAction = -1;      // what the login item of the last menu does (1 in, 0 out)
    QByteArray m_loginDevice;    // and for which device
    bool m_registered = false;
};

// Selects the device's channel node (the device node when the device has no such channel) and
// scrolls it to the top of the view.
void SelectChannelInDeviceTree(const char* deviceId, CDeviceTreeDlg* pane, int channel);
