#pragma once
// The alarm-type picker of the linkage rule editor: ticks which alarm types of one source get
// a rule. A type that has a rule shows ticked and locked. Its OK tells the editor
// (WM_RELATE_TYPES_CHOSEN) and hides.

#include "alarmcfg/AlarmCfgDialog.h"
#include "alarmcfg/RelateAlarmRules.h"

// The picker's choice: wParam = channel (low word) and devtype (high word), lParam = the
// source's device id text.
constexpr UINT WM_RELATE_TYPES_CHOSEN = 0x618;

constexpr UINT IDD_RESELECT_TYPE_DLG = 195;
constexpr int IDC_RESELECT_DETECT = 1128;
constexpr int IDC_RESELECT_COVER = 1077;
constexpr int IDC_RESELECT_LOSE = 1078;
constexpr int IDC_RESELECT_DISCONNECT = 1081;
constexpr int IDC_RESELECT_HOST = 1080;
constexpr int IDC_RESELECT_EXTERNAL = 1079;
constexpr int IDC_RESELECT_OK = 1228;
constexpr int IDC_RESELECT_CANCEL = 146;
constexpr int kReSelectWidth = 300;
constexpr int kReSelectHeight = 80;

// The control of each picker box, in box order.
inline constexpr int kReSelectBoxIds[kRelatePickerBoxes] = {IDC_RESELECT_DETECT, IDC_RESELECT_COVER,
                                                            IDC_RESELECT_LOSE, IDC_RESELECT_DISCONNECT,
                                                            IDC_RESELECT_HOST, IDC_RESELECT_EXTERNAL};

class CReSelectTypeDlg : public CAlarmCfgDialog {
public:
    CReSelectTypeDlg();
    ~CReSelectTypeDlg() override;

    BOOL CreatePicker(CWnd* parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnClose() override { ShowWindow(SW_HIDE); }

    void PrepareTypes(const char* devid, int channel, int devtype, const RelateExistingTypes& existing);
    int MarkAlarmType(int devtype, int centreType);
    // Add's one type of a single-type source, ticked and free, shown in the boxes.
    void MarkSingleType(int box);
    void OnOkPick();

    RelatePickerState m_state;
    char m_szDevId[32] = {};
    int m_nChannel = 0;
    int m_nDevType = 0;

private:
    // The boxes show the state: ticked as checked, enabled as free.
    void ShowState();
    void ReadBoxes();
};
