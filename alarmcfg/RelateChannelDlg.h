#pragma once
// The linked cameras of one linkage rule: four window rows, each with a camera (a whole "IPC"
// device or a channel), its preset and the switches "light", "Assist1" and "Assist2". A page of
// the linkage rule editor: created hidden with it, filled and shown for a rule's "Config" cell,
// confirmed back to it with WM_RELATE_PART_DONE.

#include "alarmcfg/AlarmCfgDialog.h"
#include "alarmcfg/AlarmRelate.h"
#include "alarmcfg/RelateChlTreeDlg.h"
#include "skin/ProcessListCtrl.h"

#include <map>
#include <vector>

constexpr UINT IDD_RELATE_CHANNEL_DLG = 196;
constexpr int IDC_RELCHN_LIST = 1130;
constexpr int IDC_RELCHN_OK = 145;
constexpr int IDC_RELCHN_CANCEL = 146;

constexpr int kRelateWindows = 4;
constexpr int kRelateChannelPageWidth = 734;
constexpr int kRelateChannelPageHeight = 215;
constexpr int kRelateChannelListWidth = 704;

// Columns of the window list.
enum RelateChannelColumn { RELCHN_COL_WINDOW = 0, RELCHN_COL_DEPARTMENT, RELCHN_COL_DEVICE, RELCHN_COL_CHANNEL,
                           RELCHN_COL_PRESET, RELCHN_COL_LIGHT, RELCHN_COL_ASSIST1, RELCHN_COL_ASSIST2,
                           RELCHN_COL_OPER };

// Bits of AlarmRelateChannel::nparam2 the page edits.
constexpr std::int32_t RELCHN_LIGHT = 0x1;
constexpr std::int32_t RELCHN_ASSIST1 = 0x2;
constexpr std::int32_t RELCHN_ASSIST2 = 0x4;

// The window (1..4) a camera takes: its own id when that is a window, else the first window not
// used yet; -1 when all four are used.
int PickCameraWindow(int cameraId, const bool used[kRelateWindows]);
// nparam2 with its three switch bits replaced (higher bits kept).
std::int32_t WithSwitchBits(std::int32_t nparam2, bool light, bool assist1, bool assist2);

class CRelateChannelDlg : public CAlarmCfgDialog {
public:
    CRelateChannelDlg();
    ~CRelateChannelDlg() override;

    // Creates the hidden page, child of the editor.
    BOOL CreatePage(CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    // The editor's filling before it shows the page: the cameras get their windows (ids of
    // cameras without one are renumbered in the rule).
    void FillCameras(std::vector<AlarmRelateChannel>& cameras, int ruleId, const char* deviceId);
    // The cameras of the window map in ascending window number, and the rule id.
    void GetCameras(std::vector<AlarmRelateChannel>& out, int& ruleId) const;

    void OnOK() override;
    void OnCancel() override;
    LRESULT OnListCellClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnChannelDrop(WPARAM wParam, LPARAM lParam);
    LRESULT OnCleanWindow(WPARAM wParam, LPARAM lParam);

    std::map<int, AlarmRelateChannel> m_windows;  // window number -> camera
    int m_nRuleId = -1;
    char m_szDevId[32] = {};
    int m_nUsed[kRelateWindows] = {};
    BOOL m_bFilled = FALSE;
    BOOL m_bModified = FALSE;
    CProcessListCtrl m_list;
    CRelateChlTreeDlg m_treeDlg;

private:
    BOOL FillWindowRow(AlarmRelateChannel& camera, int row);
    void SetEmptyWindow(int row);
};
