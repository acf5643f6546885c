#pragma once
// The list page of alarm output locations (IP address, port, output kind, location number).
// The bar creates it hidden; nothing shows it yet and its rows are not stored.

#include "alarmcfg/AlarmCfgDialog.h"
#include "skin/ProcessListCtrl.h"

constexpr UINT IDD_ALARM_OUT_DLG = 175;
constexpr int IDC_ALARMOUT_LIST = 1089;
constexpr int IDC_ALARMOUT_ADD = 145;
constexpr int IDC_ALARMOUT_DEL = 146;
constexpr int IDC_ALARMOUT_SAVE = 147;
constexpr int IDC_ALARMOUT_QUIT = 148;

class CAlarmOutDlg : public CAlarmCfgDialog {
public:
    CAlarmOutDlg();
    ~CAlarmOutDlg() override;

    BOOL CreatePage();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // Quit and the close box hide the page; its rows stay.
    void OnClose() override { ShowWindow(SW_HIDE); }

    void OnAdd();

    CProcessListCtrl m_list;
};
