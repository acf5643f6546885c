#pragma once
// The running-project panel: the user's tasks and plans in two lists with a run mark on what
// the main tool bar runs, and five buttons that forward to the bar's task and plan functions.
// A child of the monitoring workspace, docked in its side panel or popped up in full screen.

#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "skin/ProcessListCtrl.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"
#include "tvwall/TaskPlanRules.h"

class CBottomToolDlg;

constexpr UINT IDD_MONITOR_DLG = 243;
constexpr int IDC_MONITOR_TASKS = 1287;
constexpr int IDC_MONITOR_PLANS = 1288;
constexpr UINT IDC_MONITOR_TASK = 5036;
constexpr UINT IDC_MONITOR_PLAN = 5037;
constexpr UINT IDC_MONITOR_PAUSE = 5038;
constexpr UINT IDC_MONITOR_IMPORT = 5039;
constexpr UINT IDC_MONITOR_EXPORT = 5040;
constexpr UINT IDC_MONITOR_CLOSE = 5041;

class CMonitorDlg : public CDialog {
public:
    CMonitorDlg();
    ~CMonitorDlg() override;

    // Creates the hidden panel as a child of the workspace; the bar gets its commands.
    BOOL CreatePanel(CWnd* workspace, CBottomToolDlg* bar);
    void SetBar(CBottomToolDlg* bar) { m_pBar = bar; }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnOK() override {}
    void OnCancel() override {}

    // Region, menus rebuilt, layout for the flag; the docked lists share `height` extra pixels.
    void ShowPanel(int height);
    void EnableByRights();
    void SetPauseText(BOOL paused, BOOL idle);
    void FillRunningLists();
    void SetPanelRegion(int height);
    LRESULT OnRunTaskRow(WPARAM wParam, LPARAM lParam);
    LRESULT OnRunPlanRow(WPARAM wParam, LPARAM lParam);

    int m_bFullScreen = 0;
    CxSkinButton m_buttons[6];  // Task, Plan, Pause, Import, Export, Close
    CStaticEx m_title;
    CProcessListCtrl m_taskList;
    CProcessListCtrl m_planList;

private:
    void FillList(CProcessListCtrl& list, bool plans, const QString& running, bool clickable);

    CBottomToolDlg* m_pBar = nullptr;
    CWnd* m_pWorkspace = nullptr;
    CRgn m_region;
    int m_nHeight = 0;
};
