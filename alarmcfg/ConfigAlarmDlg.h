#pragma once
// The alarm task editor: named sets of alarm sources with the alarm types armed on each. It
// edits a copy of the engine's tasks and hands the whole copy back on Save. A modeless pop-up
// of the main tool bar, created hidden and shown by it.

#include "alarmcfg/AlarmCfgDialog.h"
#include "alarmcfg/ConfigAlarmRules.h"
#include "alarmcfg/ConfigTelvDlg.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "skin/MyTreeCtrl.h"
#include "skin/ProcessListCtrl.h"

constexpr UINT IDD_CONFIG_ALARM_DLG = 112;
constexpr int IDC_CFGALARM_NAME_LABEL = 1300;
constexpr int IDC_CFGALARM_NAMES = 1028;
constexpr int IDC_CFGALARM_NAME_EDIT = 1136;
constexpr int IDC_CFGALARM_NEW = 145;
constexpr int IDC_CFGALARM_MODIFY = 1034;
constexpr int IDC_CFGALARM_DEL = 1029;
constexpr int IDC_CFGALARM_TREE_LABEL = 1301;
constexpr int IDC_CFGALARM_TREE = 1021;
constexpr int IDC_CFGALARM_ADD = 1030;
constexpr int IDC_CFGALARM_REMOVE = 1031;
constexpr int IDC_CFGALARM_LIST_LABEL = 1302;
constexpr int IDC_CFGALARM_LIST = 1015;
constexpr int IDC_CFGALARM_SAVE = 1037;
constexpr int IDC_CFGALARM_CANCEL = 1035;
constexpr int IDC_CFGALARM_EXIT = 1036;

constexpr int kConfigAlarmListWidth = 545;
constexpr int kConfigAlarmListHeight = 382;

class CConfigAlarmDlg : public CAlarmCfgDialog {
public:
    CConfigAlarmDlg();
    ~CConfigAlarmDlg() override;

    // Creates the hidden editor (no parent).
    BOOL CreateEditor();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The channel list keeps its place and its 545 x 382 pixels.
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;

    // The bar's opening: the engine's tasks into the copy, then the name list.
    void LoadTasks();
    void RefreshTaskList();
    // Engine notification 1526: the copy's names again, every task stored.
    virtual void ReloadTaskNames();
    // Engine notification 1526 with a failed write: the edit stays open to be saved again.
    virtual void OnTasksSaveFailed();
    void SelectTask(int taskId, BOOL force);
    void ShowTaskChannels(int taskId);
    BOOL AddChannelRow(int row, tagAlarmParam* entry);
    void ApplyTelvTypes(const BYTE* flags, int count, int row);

    void OnNew();
    void OnModify();
    void OnDelete();
    // TRUE when the copy went to the engine.
    BOOL OnSave();
    void OnCancelEdit();
    void OnExit();
    void OnAddFromTree();
    void OnTreeDoubleClick();
    void OnRemoveEntries();
    LRESULT OnListCellCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnListRowClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshDeviceLists(WPARAM wParam, LPARAM lParam);

    AlarmTaskMap m_tasks;
    int m_nCurrentTask = -1;
    int m_nEditMode = 0;  // 0 browse, 1 new, 2 modify, 3 delete in progress
    AlarmTask m_savedTask;
    CComboBox m_nameBox;
    CEdit m_nameEdit;
    CMyTreeCtrl m_tree;
    CProcessListCtrl m_list;
    CConfigTelvDlg m_telvDlg;  // created on first use, this editor as parent

private:
    AlarmTask* CurrentTask();
    void BeginNameEdit();
    void EndNameEdit();
    void EnableBrowseButtons(bool newOn, bool modifyDelOn);
    void FillNameList();
    void AfterSelection();
    void AddEntries(CFLXmlNode* node);
    void SendSaveRecord(int mode, const QString& name);
    int SelectedCentreTaskId() const;
};
