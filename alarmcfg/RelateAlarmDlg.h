#pragma once
// The linkage rule editor: what an alarm of one source sets off (switches, linked cameras,
// outputs). It edits a copy of the engine's rules and hands the whole copy back on Save. A
// modeless pop-up of the main tool bar, created hidden with its pages and shown by it; the
// alarm centre opens it on the rule of an alarm.

#include "alarmcfg/AlarmCfgDialog.h"
#include "alarmcfg/AlarmOutConfig.h"
#include "alarmcfg/AlarmRelateChannelDlg.h"
#include "alarmcfg/ConfigTelvDlg.h"
#include "alarmcfg/ReSelectTypeDlg.h"
#include "alarmcfg/RelateAlarmRules.h"
#include "alarmcfg/RelateChannelDlg.h"
#include "skin/MyTreeCtrl.h"
#include "skin/ProcessListCtrl.h"

constexpr UINT IDD_RELATE_ALARM_DLG = 114;
constexpr int IDC_RELATE_TREE_LABEL = 1303;
constexpr int IDC_RELATE_TREE = 1021;
constexpr int IDC_RELATE_ADD = 145;
constexpr int IDC_RELATE_DEL = 1065;
constexpr int IDC_RELATE_LIST_LABEL = 1304;
constexpr int IDC_RELATE_LIST = 1015;
constexpr int IDC_RELATE_SAVE = 1063;
constexpr int IDC_RELATE_OK = 1036;
constexpr int IDC_RELATE_EXIT = 1064;

constexpr int kRelateEditorWidth = 994;
constexpr int kRelateEditorHeight = 460;
constexpr int kRelateListWidth = 695;
constexpr int kRelateListHeight = 345;

// The rule list's columns.
enum RelateColumn : int {
    RELATE_COL_DEVICE = 0,
    RELATE_COL_CHANNEL = 1,
    RELATE_COL_TYPE = 2,
    RELATE_COL_SOUND = 3,
    RELATE_COL_TVWALL = 4,
    RELATE_COL_PAGE = 5,
    RELATE_COL_EMAP = 6,
    RELATE_COL_CAMERAS = 7,
    RELATE_COL_OUTPUT = 8,
};

// Which page was opened last.
constexpr int kRelatePageNone = -1;
constexpr int kRelatePageCameras = 7;
constexpr int kRelatePageOutputs = 8;

class CRelateAlarmDlg : public CAlarmCfgDialog {
public:
    CRelateAlarmDlg();
    ~CRelateAlarmDlg() override;

    // Creates the hidden editor (no parent) with its pages.
    BOOL CreateEditor();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnClose() override { CloseEditor(); }

    // The bar's opening: the engine's rules into the copy, then the list.
    void LoadRules();
    void RefreshRuleList();
    void SaveRelateRules();
    void CloseEditor();
    // Engine notification 1531: Save and OK enabled again.
    virtual void EnableEditButtons(BOOL bEnable);
    // Engine notification 1531 with the write's result (0 written): on a failure the changes
    // stay marked and the operator is told.
    virtual void OnRulesSaved(int result);

    // The alarm centre's entry points (its own alarm types; Telv codes).
    virtual void ShowRelateForAlarm(const char* devid, int channel, int devtype, int centreType);
    virtual void ShowRelateForTelvAlarm(const char* telvId, int channel, int telvCode);
    // The Telv picker's OK in rule mode: rules for the ticked types of one Telv channel.
    virtual void CreateTelvRules(const char* telvId, int channel, const BYTE* flags, int count);

    void OnAddRule();
    void OnDeleteRules();
    void OnTreeClick();
    // The rows of an item's node selected, the first scrolled into view.
    void SelectRulesOfItem(HTREEITEM item);
    LRESULT OnCellCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnRelatePartDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnTypesChosen(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshDeviceLists(WPARAM wParam, LPARAM lParam);

    void CreateRulesFromPicker(const char* devid, int channel, int devtype);
    void CreateTelvRule(const char* telvId, int channel, int alarmtype);
    // TRUE when the row was added (its source is in the organisation).
    BOOL AddRuleRow(int row, AlarmRelate* rule, BOOL select);
    // The list row of a rule id; -1 when it is not listed.
    int RowOfRule(int ruleId) const;
    // Whether anything counts as changed for the closing question.
    bool HasChanges() const;

    RelateRuleMap m_rules;
    int m_nEditRow = -1;
    int m_nEditPage = kRelatePageNone;
    int m_bChanged = 0;  // unsaved changes (modified)
    CMyTreeCtrl m_tree;
    CProcessListCtrl m_list;
    // The pages, created hidden with the editor (the Telv picker on first use), this editor
    // as parent.
    CAlarmRelateChannelDlg m_channelsDlg;
    CReSelectTypeDlg m_typeDlg;
    CRelateChannelDlg m_cameraDlg;
    CAlarmOutConfig m_outputDlg;
    CConfigTelvDlg m_telvDlg;

private:
    void SelectOnly(int row);
    void ShowPopup(CWnd* page, int width, int height);
};
