#pragma once
// The task (tour) editor: a task's division, one tab per window and, per window, the channels
// it cycles through with their stop times, preset positions and streams, filled from the
// organisation tree. A modeless member of the main tool bar, shown and hidden.

#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/Interaction.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Menu.h"
#include "skin/DarkDialogLook.h"
#include "skin/ListCtrlEditBase.h"
#include "skin/MyTreeCtrl.h"
#include "tvwall/TaskPlanRules.h"
#include "tvwall/WindowTabCtrl.h"

#include <QString>

#include <map>
#include <vector>

class CBottomToolDlg;
class CFLXmlNode;

constexpr UINT IDD_TASK_DLG = 140;
constexpr UINT IDR_TASK_MENU = 192;
constexpr UINT ID_TASK_CUR_WINDOW = 32819;
constexpr UINT ID_TASK_ALL_WINDOWS = 32820;
constexpr int IDC_TASK_NAME_LABEL = 1203;
constexpr int IDC_TASK_NAME_BOX = 1204;
constexpr int IDC_TASK_NAME_EDIT = 1216;
constexpr int IDC_TASK_DIVISION = 1206;
constexpr int IDC_TASK_NEW = 1225;
constexpr int IDC_TASK_MOD = 1226;
constexpr int IDC_TASK_DEL = 1227;
constexpr int IDC_TASK_TREE_LABEL = 1207;
constexpr int IDC_TASK_TREE = 1208;
constexpr int IDC_TASK_ADD = 1202;
constexpr int IDC_TASK_REMOVE = 1205;
constexpr int IDC_TASK_UP = 1214;
constexpr int IDC_TASK_DOWN = 1215;
constexpr int IDC_TASK_TABS_LABEL = 1209;
constexpr int IDC_TASK_TABS = 1210;
constexpr int IDC_TASK_LIST = 1233;
constexpr int IDC_TASK_SAVE = 1211;
constexpr int IDC_TASK_CANCEL = 1212;
constexpr int IDC_TASK_EXIT = 1213;
constexpr int kTaskDlgWidth = 701;
constexpr int kTaskDlgHeight = 454;

// The stream cell's drop list: the operator's pick sets the row's stream (kept in the row's item
// data beside its kind) to the entry's stream; the only entry, "Major", is the main stream.
class CTaskStreamBox : public CListCtrlComboBox {
public:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CTaskDlg : public CDialog {
public:
    explicit CTaskDlg(CBottomToolDlg* bar = nullptr);
    ~CTaskDlg() override;

    // Creates the hidden editor (no parent).
    BOOL CreateEditor();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override { return m_look.EraseBackground(this, pDC); }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnOK() override {}
    void OnCancel() override {}

    // Browse mode with the first task; called each time the bar shows the editor.
    void LoadTasks();
    void OnSelectTask();
    void OnNameDropDown();
    void OnSelectDivision();
    void OnNew();
    void OnModify();
    void OnCancelEdit();
    // TRUE when the task was written; FALSE when a check stopped it.
    BOOL SaveTask();
    void DeleteTask();
    LRESULT OnRefreshDeviceLists(WPARAM wParam, LPARAM lParam);

    // The channel list of one window (1-based).
    void ShowWindowRows(int window);
    void CommitWindowRows(int window);
    void BuildWindowTabs(const QString& division);
    void OnAddChannels();
    void OnTreeDoubleClick();
    void OnRemoveChannels();
    void OnMoveUp();
    void OnMoveDown();
    void OnListDoubleClick(const NMITEMACTIVATE* click);
    void OnListClick(const NMITEMACTIVATE* click);
    void OnListRightClick(const NMITEMACTIVATE* click);
    void OnApplyStopTimeToWindow();
    void OnApplyStopTimeToAll();
    // The window of the selected tab (1-based).
    int CurrentWindow() const;

    CWindowTabCtrl m_tabs;
    CMyTreeCtrl m_tree;
    CComboBox m_divisionBox;
    CComboBox m_nameBox;
    std::vector<TaskChannelRow> m_rows;
    CListCtrlEditPos m_stopPosEditor;
    CTaskStreamBox m_streamEditor;
    CListCtrlEdit m_stopTimeEditor;
    int m_nAddCount = 0;
    int m_nEditMode = 0;
    int m_bEditing = 0;
    CListCtrl m_list;
    std::map<int, int> m_taskIds;  // name box position -> task id
    QString m_strSelectedName;
    CMenu m_menu;
    QString m_strStopTime;  // the right-clicked row's stop time
    CFont m_headerFont;     // the list header's font, narrowed where a caption needs it
    CDarkDialogLook m_look;

private:
    XMLMonitorScheme* Document() const;
    void EnterBrowseMode();
    void EnterEditMode(const QString& name);
    void FillTaskNames();
    void ShowTask(XMLTask* task);
    void ShowEmpty();
    void SelectDivision(int windows);
    bool RefuseRunning(const QString& name);
    void InsertListRow(int position, const TaskChannelRow& row);
    void AppendLeafRow(CFLXmlNode* node);
    int CountTreeChannels(HTREEITEM item) const;
    void AddTreeItemRows(HTREEITEM item);
    void SwapListRows(int a, int b);
    void ApplyRowSelection(const std::vector<bool>& selected, bool first);
    void Renumber();
    void Prompt(const char* key);
    int Ask(const char* key);
    void Send(UINT code, const QString& name);
    void Finish();
    QString Nothing() const;
    QString Major() const;
    int& Busy();
    QString& EditedTask();

    CBottomToolDlg* m_pBar = nullptr;
};
