#pragma once
// The alarm video pane of the live workspace (dialog 116): a borderless pop-up with its own
// four-window video control, a list of alarms and a text box, skinned from
// "\AlarmVideo_config.ini" and sized by its background. The workspace creates it hidden and
// nothing shows it; its "Send" passes the videos it shows to the live grid.

#include "alarm/AlarmCentreState.h"
#include "alarm/LinkageGridSender.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Menu.h"
#include "platform/win/Rgn.h"
#include "skin/LoadBmp.h"
#include "skin/ProcessListCtrl.h"
#include "skin/xSkinButton.h"

#include <vector>

constexpr UINT IDD_ALARM_VIDEO_WND = 116;
constexpr UINT IDC_ALARM_PANE_VIDEO = 1071;
constexpr UINT IDC_ALARM_PANE_LIST = 1104;
constexpr UINT IDC_ALARM_PANE_TEXT = 1118;
constexpr UINT IDC_ALARM_PANE_TALK = 145;
constexpr UINT IDC_ALARM_PANE_SEND = 1228;
constexpr UINT IDC_ALARM_PANE_VMS = 1229;
constexpr UINT IDC_ALARM_PANE_UP = 1105;
constexpr UINT IDC_ALARM_PANE_DOWN = 167;
constexpr UINT IDC_ALARM_PANE_CONFIRM = 147;
constexpr UINT_PTR kAlarmPaneSendTimer = 1;
constexpr UINT ID_ALARM_PANE_OK = 10014;

// The alarm type a pane row's category stands for (confirmations): 1 loss 1, 2 cover 4,
// 3 motion 3, 4 external 2, 5 disconnection 7, any other 0.
int AlarmPaneTypeOfCategory(int category);
// The language key of a category in the pane's text box (an alarm host's external alarm is
// "HostAlarm"); empty for another category.
QString AlarmPaneCategoryKey(int category, int deviceClass);

class CAlarmVideo : public CLoadBmp {
public:
    void CreateControls() override;

    CxSkinButton m_btnTalk;
    CxSkinButton m_btnSend;
    CxSkinButton m_btnVms;
    CxSkinButton m_btnUp;
    CxSkinButton m_btnDown;
    CxSkinButton m_btnConfirm;
};

class CAlarmVideoWndDlg : public CDialog, public IVideoWindowEvents {
public:
    CAlarmVideoWndDlg() = default;
    ~CAlarmVideoWndDlg() override;

    // Creates the pane from template 116 (no parent); the workspace hides it.
    BOOL CreatePane(CWnd* parent = nullptr);

    CVideowindowctrl1& VideoControl() { return m_VideoWnd; }
    CProcessListCtrl& AlarmList() { return m_List; }
    CEdit& TextBox() { return m_Text; }
    CAlarmVideo& Skin() { return m_skin; }
    std::vector<LinkageVideoEntry>& ShownVideos() { return m_vecShownVideos; }
    CLinkageGridSender& GridSender() { return m_gridSender; }
    int Division() const { return m_nDivision; }
    bool TalkMarked(int window) const { return window >= 0 && window < 4 && m_nTalk[window] != 0; }

    // "Send": every window marked for talk, then the shown videos to the live grid.
    void SendVideosToGrid();

    // The alarm list (nothing in the program fills it; a row per linkage entry).
    void AppendAlarmRow(const LinkageEntry& entry);
    const std::vector<LinkageEntry>& Alarms() const { return m_vecAlarms; }
    int CurrentRow() const { return m_nCurrentRow; }
    bool TalkActive() const { return m_bTalkActive != 0; }
    bool SingleView() const { return m_bSingleView != 0; }
    // A row shown: the videos of the one before closed, its cameras opened, its text shown.
    void ShowRow(int row);
    void OnRowClick(int row);
    void OnRowRightClick(int row);
    void OnUp();
    void OnDown();
    // Confirm (147, and the list menu's 10014): the first selected row's alarm.
    void OnConfirm();
    // Talk (145): voice talk on the pane's selected window.
    void OnTalk();

    // IVideoWindowEvents
    void Click() override;
    void DblClick() override;
    void ContextMenu(long index, long x, long y) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnClose() override;

private:
    void SetUpList();
    void CloseShownVideos();
    void OpenRowCameras(int row);
    void RecheckTalk();
    void LocateSelectedWindow();

    CVideowindowctrl1 m_VideoWnd;
    std::vector<LinkageVideoEntry> m_vecShownVideos;
    int m_bSingleView = 0;
    int m_nDivision = 4;
    int m_nTalk[4] = {0, 0, 0, 0};
    int m_bTalkActive = 0;
    CAlarmVideo m_skin;
    std::vector<LinkageEntry> m_vecAlarms;
    CMenu m_menu;
    CProcessListCtrl m_List;
    CEdit m_Text;
    int m_nCurrentRow = -1;
    CBrush m_brush{RGB(27, 27, 27)};
    CRgn m_region;
    CLinkageGridSender m_gridSender;
};
