#pragma once
// The TV-wall configuration page: the operator picks a screen of a wall on its picture, splits it
// into 1 .. 36 windows, gives each window its cameras with stop times, sends that layout to the
// screen's VMS server, takes in the layout the server reports, and keeps layouts as models.

#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/ImageList.h"
#include "platform/win/Dialog.h"
#include "platform/win/Interaction.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Menu.h"
#include "skin/ListCtrlEditBase.h"
#include "skin/MyTreeCtrl.h"
#include "skin/xSkinButton.h"
#include "tvwall/ConfigTvWnd.h"
#include "tvwall/SaveToModelDlg.h"
#include "tvwall/TvWallLayout.h"
#include "tvwall/WindowTabCtrl.h"

#include <list>
#include <memory>

class CTNLVMSOperate;
class XMLChannel;
class XMLConfig;

constexpr UINT IDD_CONFIG_TVWALL = 207;
constexpr UINT IDR_TVWALL_MENU = 217;
constexpr UINT ID_TVWALL_CUR_TASK_WINDOW = 32832;
constexpr UINT ID_TVWALL_ALL_TASK_WINDOW = 32833;

constexpr int IDC_TVCFG_SAVE = 1040;
constexpr int IDC_TVCFG_DEL = 1043;
constexpr int IDC_TVCFG_SEND = 1045;
constexpr int IDC_TVCFG_ADD = 1046;
constexpr int IDC_TVCFG_REMOVE = 1047;
constexpr int IDC_TVCFG_UP = 1048;
constexpr int IDC_TVCFG_DOWN = 1049;
constexpr int IDC_TVCFG_TREE = 1188;
constexpr int IDC_TVCFG_DEVICE_LABEL = 1190;
constexpr int IDC_TVCFG_WALLS = 1191;
constexpr int IDC_TVCFG_WALL_GROUP = 1192;
constexpr int IDC_TVCFG_MODE_LABEL = 1201;
constexpr int IDC_TVCFG_DIVISION_LABEL = 1202;
constexpr int IDC_TVCFG_CONFIG_LABEL = 1203;
constexpr int IDC_TVCFG_SYN = 1204;
constexpr int IDC_TVCFG_MODELS = 1205;
constexpr int IDC_TVCFG_TABLE = 1208;
constexpr int IDC_TVCFG_CHANNEL_GROUP = 1209;
constexpr int IDC_TVCFG_TABS = 1211;
constexpr int IDC_TVCFG_MODE_FIRST = 4740;   // 4740 .. 4745: 1, 4, 9, 16, 25, 36 windows

// The window count of a division button (index 0..5).
int ScreenModeOfButton(int index);

class CConfigTvWallDlg : public CDialog {
public:
    CConfigTvWallDlg();
    ~CConfigTvWallDlg() override;

    // Modeless, hidden, child of the right tool strip.
    BOOL CreatePage(CWnd* parent);

    void Reload();
    void ChooseTvWall(int wallId);
    void ResetLayout();
    void SetScreenMode(int count);
    void SetWindowTabs(const QString& count);
    void ShowVmsChannel(int server, int channelNumber);
    void ShowWindowChannels();
    virtual void OnVmsOperate(CTNLVMSOperate* pMessage, int nParam);
    void ConfirmUnsentLayout();
    // verbose: the "Send" button speaks about a missing selection.
    void SendTvWallToVms(bool verbose);
    void AddTreeItem(HTREEITEM item, bool advance);
    void ApplyTvWallMode();
    void SaveTvWallMode();
    void SaveVmsXml(const QString& name);
    void AddModelChannel(const XMLChannel& channel, int window);
    void DeleteTvWallMode();
    void ClearPendingAdds() { m_pendingAdds.clear(); }
    // The picture window lost the selected screen (its server went away).
    void OnSelectedScreenLost();
    // The drop of a dragged tree item at a point in screen coordinates.
    void DropTreeItemAt(CPoint screenPoint);
    void OnScreenMode(int index);
    void OnStopTimeEdited(int row, int column);
    void OnApplyStopTime(bool allWindows);

    // The shown window: the selected tab + 1.
    int ShownWindow() const;
    int TreeGeneration() const { return m_nTreeGeneration; }

    std::list<HTREEITEM> m_pendingAdds;
    CMyTreeCtrl m_tree;
    CComboBox m_wallList;
    CComboBox m_modelList;
    CButton m_btnSave, m_btnDel, m_btnSend, m_btnAdd, m_btnRemove, m_btnUp, m_btnDown;
    CWindowTabCtrl m_tabs;
    CConfigTvWnd m_picture;
    int m_nSync = 0;
    CListCtrl m_table;
    WindowLayout m_layout;
    int m_nWindowCount = -1;
    int m_nLoaded = -1;
    int m_nDragging = -1;
    HTREEITEM m_hDragItem = nullptr;
    int m_nTreeGeneration = 0;
    int m_nDragGeneration = 0;
    std::unique_ptr<CImageList> m_dragImage;   // the dragged item's image while a drag lasts
    CxSkinButton m_modeButtons[6];
    int m_nConfirmedWall = -1;
    int m_nChosenWall = -1;
    WindowLayout m_sentLayout;
    int m_nSentWindowCount = -1;
    CSaveToModelDlg m_nameDlg;
    CListCtrlComboBox m_streamEditor;
    CListCtrlEdit m_stopTimeEditor;
    CMenu m_menu;
    QString m_strHeldStopTime;
    // The screen the layout on the page was taken for (-1 none): an unsent layout goes there.
    int m_nEditedServer = -1;
    int m_nEditedChannel = -1;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnCancel() override;
    void OnOK() override {}

private:
    void PlaceControls();
    // The checks and the send of the current layout to one screen; whether it went out.
    bool SendLayoutTo(int server, int channelIndex);
    void FillModelList();
    void SyncRule();
    void SetChannelCaption(const QString& caption);
    void AppendRow(const tagTvWallChannel& entry, int window);
    void FillRow(int row, const tagTvWallChannel& entry, int window);
    QByteArray ChannelTitle(const tagTvWallChannel& entry) const;
    void RefreshTree();
    void OnRemoveChannels();
    void OnMove(bool up);
    void OnTreeBeginDrag(NMTREEVIEW* tree);
    BOOL OnTreeItemExpanding(NMTREEVIEW* tree);
    void OnTreeGetInfoTip(NMTVGETINFOTIP* tip);
    void EndDragImage();
    void OnListRClick();
    void OnWallSelChange();
    void OnWallListDropDown();
    void ShowMessage(const char* key, UINT icon = MB_ICONEXCLAMATION);
};
