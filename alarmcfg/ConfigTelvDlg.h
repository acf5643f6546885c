#pragma once
// The Telv alarm-type picker: ticks which of a Telv channel's 25 alarm types count, for a
// channel entry of an alarm task (mode 1) or for the rules to make for a Telv channel (mode 2,
// with a first row "Disconnect"; types that have a rule are shown ticked and locked).

#include "alarmcfg/AlarmCfgDialog.h"
#include "skin/ProcessListCtrl.h"

#include <vector>

constexpr UINT IDD_CONFIG_TELV_DLG = 246;
constexpr int IDC_TELV_LIST = 1297;
constexpr int IDC_TELV_OK = 145;
constexpr int IDC_TELV_CANCEL = 146;
constexpr int kTelvPickerWidth = 251;
constexpr int kTelvPickerHeight = 223;
constexpr int kTelvListWidth = 232;
constexpr int kTelvListHeight = 145;

struct TelvPickRow {
    bool checked = false;
    bool enabled = true;
};
// The rows of a fill: for a task entry bit 0 of each of the 25 flags, all enabled; for a rule,
// "Disconnect" first, then the 25 types, a row with a rule ticked and disabled.
std::vector<TelvPickRow> TelvRowsForTaskChannel(const BYTE* flags);
std::vector<TelvPickRow> TelvRowsForRule(const BYTE* flags);
// OK's bytes: 1 for a row enabled and ticked, else 0.
std::vector<BYTE> TelvPickResult(const std::vector<TelvPickRow>& rows);

class CConfigTelvDlg : public CAlarmCfgDialog {
public:
    explicit CConfigTelvDlg(CWnd* parent = nullptr);
    ~CConfigTelvDlg() override;

    BOOL CreatePicker(CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The list keeps its place and its 232 x 145 pixels.
    void OnSize(UINT nType, int cx, int cy) override;
    void OnClose() override { OnCancelPick(); }

    void ShowForTaskChannel(int row, const BYTE* flags);
    void ShowForRule(const BYTE* flags, const char* telvId, int channel);
    // The rows as the list shows them now.
    std::vector<TelvPickRow> Rows() const;
    void OnOkPick();
    void OnCancelPick();

    CProcessListCtrl m_list;
    int m_nRow = 0;
    int m_nMode = 0;
    char m_szTelvId[32] = {};
    int m_nChannel = 0;

private:
    void Fill(const std::vector<TelvPickRow>& rows, bool withDisconnect);
};
