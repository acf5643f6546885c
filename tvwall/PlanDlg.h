#pragma once
// The plan editor: a day schedule of tasks, each row naming a task and its start time, kept in
// the user's plan document. A modeless member of the main tool bar, shown and hidden.

#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/Interaction.h"
#include "platform/win/ListBox.h"
#include "platform/win/ListCtrl.h"
#include "skin/DarkDialogLook.h"
#include "skin/ListCtrlEditBase.h"
#include "tvwall/TaskPlanRules.h"

#include <QString>

#include <map>

class CBottomToolDlg;

constexpr UINT IDD_PLAN_DLG = 141;
constexpr int IDC_PLAN_NAME_LABEL = 1217;
constexpr int IDC_PLAN_NAME_BOX = 1218;
constexpr int IDC_PLAN_NAME_EDIT = 1222;
constexpr int IDC_PLAN_TASK_LABEL = 1220;
constexpr int IDC_PLAN_TASK_LIST = 1219;
constexpr int IDC_PLAN_ROWS_LABEL = 1224;
constexpr int IDC_PLAN_ROWS = 1221;
constexpr int IDC_PLAN_ADD = 1202;
constexpr int IDC_PLAN_REMOVE = 1205;
constexpr int IDC_PLAN_SAVE = 1211;
constexpr int IDC_PLAN_CANCEL = 1212;
constexpr int IDC_PLAN_EXIT = 1213;
constexpr int IDC_PLAN_NEW = 1225;
constexpr int IDC_PLAN_MOD = 1226;
constexpr int IDC_PLAN_DEL = 1227;
constexpr int kPlanDlgWidth = 515;
constexpr int kPlanDlgHeight = 391;

class CPlanDlg : public CDialog {
public:
    explicit CPlanDlg(CBottomToolDlg* bar = nullptr);
    ~CPlanDlg() override;

    // Creates the hidden editor (no parent).
    BOOL CreateEditor();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnClose() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override { return m_look.EraseBackground(this, pDC); }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnOK() override {}
    void OnCancel() override {}

    // Browse mode with the first plan; called each time the bar shows the editor.
    void RefreshPlans();
    void OnSelectPlan();
    void OnNameDropDown();
    void OnNew();
    void OnModify();
    void OnDelete();
    void OnAddTask();
    void OnTaskListDoubleClick();
    void OnRemoveTasks();
    void OnPlanListDoubleClick(const NMITEMACTIVATE* click);
    // TRUE when the plan was written (or nothing was to be written); FALSE when a check stopped it.
    BOOL OnSave();
    void OnCancelEdit();

    int m_nEditMode = 0;
    int m_bEditing = 0;
    QString m_strSelectedName;
    CComboBox m_nameBox;
    CListBox m_taskList;
    CListCtrl m_planList;
    CListCtrlDateEdit m_timeEditor;
    CDarkDialogLook m_look;

private:
    XMLMonitorScheme* Document() const;
    void ShowBrowseControls();
    void ShowEditControls(const QString& name);
    void FillPlanNames();
    void FillTaskNames();
    void ShowPlanRows(XMLProject* plan);
    void AppendRow(const QString& task);
    std::vector<PlanRowText> ReadRows() const;
    void DeselectRows();
    bool RefusePlanRunning();
    void EnableBrowse(bool hasPlans);
    void Prompt(const char* key, UINT type = MB_ICONEXCLAMATION);
    int Ask(const char* key);
    void Send(UINT code, const QString& name);
    void Finish();
    QString& EditingPlan();
    const QString& RunningPlan() const;

    CBottomToolDlg* m_pBar = nullptr;
    std::map<int, int> m_planIds;  // name box position -> plan id
};
