#pragma once
// The global alarm options: per alarm type the default sound, pop-up video, assistant,
// linked alarms, e-map and outputs, and the greatest number of video pop-ups. It edits a
// working copy of the engine's list; Save and OK hand it back. A modeless pop-up of the main
// tool bar, created hidden and shown by it.

#include "alarmcfg/AlarmCfgDialog.h"
#include "alarmcfg/GlobalAlarmRules.h"
#include "platform/win/ComboBox.h"
#include "platform/win/TabCtrl.h"
#include "skin/xSkinButton.h"
#include "tvwall/AlarmTvWnd.h"

constexpr UINT IDD_GLOBAL_ALARM_DLG = 113;
constexpr int IDC_GALARM_TABS = 1126;
constexpr int IDC_GALARM_CONFIG_GROUP = 1190;
constexpr int IDC_GALARM_SOUND_GROUP = 1164;
constexpr int IDC_GALARM_SOUND_LABEL = 1165;
constexpr int IDC_GALARM_SOUND_ON = 1041;
constexpr int IDC_GALARM_FILE_LABEL = 1166;
constexpr int IDC_GALARM_SOUND_FILE = 1042;
constexpr int IDC_GALARM_BROWSE = 1043;
constexpr int IDC_GALARM_AUDITION = 1044;
constexpr int IDC_GALARM_SOUND_SPAN_LABEL = 1167;
constexpr int IDC_GALARM_SOUND_MODE = 1045;
constexpr int IDC_GALARM_SOUND_SECONDS = 1058;
constexpr int IDC_GALARM_SOUND_FIXED = 1056;
constexpr int IDC_GALARM_VIDEO_GROUP = 1168;
constexpr int IDC_GALARM_VIDEO_LABEL = 1169;
constexpr int IDC_GALARM_VIDEO_ON = 1046;
constexpr int IDC_GALARM_VIDEO_SPAN_LABEL = 1170;
constexpr int IDC_GALARM_VIDEO_MODE = 1047;
constexpr int IDC_GALARM_VIDEO_SECONDS = 1057;
constexpr int IDC_GALARM_VIDEO_FIXED = 1055;
constexpr int IDC_GALARM_ASSIST_GROUP = 1171;
constexpr int IDC_GALARM_ASSIST_LABEL = 1172;
constexpr int IDC_GALARM_ASSIST_ON = 1048;
constexpr int IDC_GALARM_ASSIST_SPAN_LABEL = 1173;
constexpr int IDC_GALARM_ASSIST_MODE = 1049;
constexpr int IDC_GALARM_ASSIST_SECONDS = 1051;
constexpr int IDC_GALARM_ASSIST_FIXED = 1050;
constexpr int IDC_GALARM_RELATE_GROUP = 1174;
constexpr int IDC_GALARM_RELATE_LABEL = 1175;
constexpr int IDC_GALARM_RELATE_ON = 1052;
constexpr int IDC_GALARM_OUT_GROUP = 1176;
constexpr int IDC_GALARM_OUT_LABEL = 1177;
constexpr int IDC_GALARM_OUT_ON = 1063;
constexpr int IDC_GALARM_EMAP = 1062;
constexpr int IDC_GALARM_MAX_LABEL = 1191;
constexpr int IDC_GALARM_MAX_WINDOWS = 1054;
constexpr int IDC_GALARM_OK = 1059;
constexpr int IDC_GALARM_SAVE = 1053;
constexpr int IDC_GALARM_EXIT = 1061;
constexpr int IDC_GALARM_TV_LABEL = 1179;
constexpr int IDC_GALARM_TV_WALLS = 1178;
constexpr int IDC_GALARM_DIVISION_GROUP = 1180;
constexpr int IDC_GALARM_TV_PICTURE = 1;
constexpr int IDC_GALARM_FIRST_DIVISION = 4740;  // 4740..4745: 1, 4, 9, 16, 25, 36 windows

class CGlobalAlarmDlg : public CAlarmCfgDialog {
public:
    CGlobalAlarmDlg();
    ~CGlobalAlarmDlg() override;

    BOOL CreateEditor();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnClose() override;

    // The bar's opening: the engine's list into the working list, the current type shown.
    void LoadGlobals();
    void LoadAlarmTypeSettings();
    void UpdateControls();
    virtual void EnableEditButtons(BOOL bEnable);
    // Engine notification 1528 with the write's result (0 written): Save and OK enabled again;
    // on a failure the edits stay unsaved and "failed to save xml!" is shown.
    void OnGlobalsSaved(int result);

    GlobalAlarmForm ReadForm() const;
    void ShowForm(const GlobalAlarmForm& form);
    // Takes the page into the working list; keep 0 asks before leaving.
    void Commit(bool keep);
    void SaveList();
    void OnSaveButton();
    void OnOkButton();
    void OnExit();
    void OnBrowse();
    void OnTabChanged();
    void OnModeChanged(int comboId);
    // The TV-wall page (alarm type -1): the workspace's walls, the chosen screens and their
    // divisions.
    void ShowTvWallPage();
    void RefreshTvWallCombo();
    void ShowGlobalTvWall(int wallKey);
    void OnTvWallChange();
    void SelectSplitButton(int windows);
    void OnDivision(int index);

    AlarmGlobalVector m_globals;
    int m_nAlarmType = 3;
    int m_bChanged = 0;  // unsaved changes
    CTabCtrl m_tabs;
    CComboBox m_soundMode;
    CComboBox m_videoMode;
    CComboBox m_assistMode;
    CComboBox m_wallBox;
    CAlarmTvWnd m_tvWnd;
    CxSkinButton m_splitButtons[6];
    int m_nConfirmedWall = -1;
    int m_nChosenWall = -1;

private:
    void FillWallCombo();
};
