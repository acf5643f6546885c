#pragma once
// The alarm plan editor: named lists of rows, each an alarm task with a start and an end time
// of day. It edits a copy of the engine's plans and hands the whole copy back on Save. A
// modeless pop-up of the main tool bar, created hidden and shown by it.

#include "alarmcfg/AlarmCfgDialog.h"
#include "alarmcfg/AlarmPlanRules.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "platform/win/ListBox.h"
#include "platform/win/ListCtrl.h"
#include "skin/ListCtrlEditBase.h"

constexpr UINT IDD_ALARM_PLAN_DLG = 119;
constexpr int IDC_APLAN_NAME_LABEL = 1310;
constexpr int IDC_APLAN_NAMES = 1083;
constexpr int IDC_APLAN_NAME_EDIT = 1137;
constexpr int IDC_APLAN_NEW = 1078;
constexpr int IDC_APLAN_MODIFY = 1079;
constexpr int IDC_APLAN_DEL = 1080;
constexpr int IDC_APLAN_TASK_LABEL = 1311;
constexpr int IDC_APLAN_TASKS = 1077;
constexpr int IDC_APLAN_ADD = 145;
constexpr int IDC_APLAN_REMOVE = 1228;
constexpr int IDC_APLAN_ROWS_LABEL = 1312;
constexpr int IDC_APLAN_ROWS = 1076;
constexpr int IDC_APLAN_SAVE = 1081;
constexpr int IDC_APLAN_CANCEL = 1084;
constexpr int IDC_APLAN_EXIT = 1082;

class CAlarmPlanDlg : public CAlarmCfgDialog {
public:
    CAlarmPlanDlg();
    ~CAlarmPlanDlg() override;

    BOOL CreateEditor();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnClose() override { OnExit(); }

    // The bar's opening: the engine's tasks and plans into the copies, then the lists.
    void LoadPlans();
    virtual void RefreshLists();
    // Engine notifications 1526 and 1541: the copy's names again, every plan stored.
    virtual void ReloadPlanNames();
    // Engine notification 1541 with a failed write: the edit stays open to be saved again.
    virtual void OnPlansSaveFailed();
    void SelectPlan(int planId, BOOL force);
    void ShowPlan(int planId);

    void OnNew();
    void OnModify();
    void OnDelete();
    void OnAddRow();
    void OnRemoveRows();
    BOOL OnSave();
    void OnCancelEdit();
    void OnExit();

    AlarmTaskMap m_tasks;
    AlarmPlanMap m_plans;
    int m_nCurrentPlan = -1;
    int m_nEditMode = 0;
    AlarmPlan m_savedPlan;
    CComboBox m_nameBox;
    CEdit m_nameEdit;
    CListBox m_taskList;
    CListCtrl m_planList;
    CListCtrlDateEdit m_startEditor;
    CListCtrlDateEdit m_endEditor;

private:
    AlarmPlan* CurrentPlan();
    std::vector<PlanRowTimes> ListTimes() const;
    // The list's times into the current plan after every row passed the check.
    BOOL CommitRowTimes();
    void BeginNameEdit();
    void EndNameEdit();
    void EnableBrowseButtons(bool newOn, bool modifyDelOn);
    void FillNameList();
    void AfterSelection();
    void InsertRow(int index, const AlarmTask& row);
};
