#pragma once
// The outputs of one linkage rule: short-message targets ("MsgOut"), spoken-message targets
// ("TalkOut"), the CDS servers told of the alarm ("SendCDS") and the rule's TV-wall screens
// ("TvWall"). A page of the linkage rule editor: created hidden with it, shown for a rule's
// "Output" cell, confirmed back to it with WM_RELATE_PART_DONE.

#include "alarmcfg/AlarmCfgDialog.h"
#include "alarmcfg/AlarmRelate.h"
#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/TabCtrl.h"
#include "skin/ProcessListCtrl.h"
#include "tvwall/AlarmOutTvWnd.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

constexpr UINT IDD_ALARM_OUT_CONFIG = 200;
constexpr int IDC_AOUTCFG_TABS = 1142;
constexpr int IDC_AOUTCFG_TALK_LIST = 1139;
constexpr int IDC_AOUTCFG_MSG_LIST = 1145;
constexpr int IDC_AOUTCFG_TV_LABEL = 1185;
constexpr int IDC_AOUTCFG_TV_WALLS = 1186;
constexpr int IDC_AOUTCFG_ADD = 1143;
constexpr int IDC_AOUTCFG_DEL = 1144;
constexpr int IDC_AOUTCFG_OK = 1140;
constexpr int IDC_AOUTCFG_CANCEL = 1141;
constexpr int IDC_AOUTCFG_PICTURE = 1;
constexpr int IDC_AOUTCFG_FIRST_CDS = 1207;

// The page's tabs.
enum AlarmOutTab { AOUT_TAB_MSG = 0, AOUT_TAB_TALK = 1, AOUT_TAB_CDS = 2, AOUT_TAB_TVWALL = 3 };

// The port as typed: its leading decimal digits, 0 when it starts with none or overflows.
std::int32_t PortFromText(const QString& text);
// The rectangle of CDS check box n (from 0), two to a row.
CRect CdsCheckRect(int n);
// How much taller than its base the page is for that many CDS check boxes.
int OutputsExtraHeight(int cdsCount);

class CAlarmOutConfig : public CAlarmCfgDialog {
public:
    CAlarmOutConfig();
    ~CAlarmOutConfig() override;

    // Creates the hidden page, child of the editor.
    BOOL CreatePage(CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnClose() override;

    // The editor's opening: fills, places and shows the page for the rule.
    void ShowRule(const AlarmRelate* rule, int ruleId);
    // The confirmed outputs, the picture's current screens and the rule id.
    void GetOutputs(std::vector<std::int32_t>& cds, std::vector<AlarmRelateTts>& tts,
                    std::vector<AlarmRelateSend>& sends, std::vector<AlarmRelateTv>& tvs, int& ruleId) const;
    // Whether a CDS check box differs from its state when the rule was shown.
    BOOL IsCdsSelectionModified() const;
    // The workspace's new TV-wall data.
    void RefreshTvWallCombo();
    void ShowTab(int tab);
    void ShowTvWall(int wallKey);
    void DestroyCdsChecks();

    void OnAdd();
    void OnDel();
    void OnOK() override;
    void OnCancel() override;
    void OnTvWallChange();

    BOOL m_bModified = FALSE;
    BOOL m_bShown = FALSE;
    int m_nRuleId = -1;
    int m_nConfirmedWall = -1;
    int m_nChosenWall = -1;
    std::map<int, std::unique_ptr<CButton>> m_cdsChecks;  // server number -> check box
    std::map<int, int> m_cdsShown;                        // server number -> state when shown
    std::vector<std::int32_t> m_resultCds;
    std::map<int, AlarmRelateTts> m_resultTts;
    std::map<int, AlarmRelateSend> m_resultSends;
    CTabCtrl m_tabs;
    CProcessListCtrl m_talkList;
    CProcessListCtrl m_msgList;
    CComboBox m_wallBox;
    CAlarmOutTvWnd m_tvWnd;

private:
    void PlaceControls();
    void FillWallCombo();
    void AddTalkRow(const AlarmRelateTts* record);
    void AddMessageRow(const AlarmRelateSend* record);
    CProcessListCtrl& CurrentList();
};
