#pragma once
// The local settings dialog: six pages of the live settings (recording, display, system,
// others, on-screen text, control keyboard). "Save" checks, stores and applies them, "Cancel"
// and the close box hide it, "Return" puts the defaults into the controls. It uses the
// template's standard controls; only the two colour buttons are coloured by the dialog.

#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/TabCtrl.h"
#include "skin/DarkDialogLook.h"
#include "users/LocalSetRules.h"

#include <QString>

#include <functional>

class QTabBar;
class XMLMonitorScheme;

// Runs the start-up service with "-i" or "-u"; for "-i" the program's file name goes into the
// service's settings file first. Replaceable, so tests run no service.
using StartupServiceRunner = std::function<void(const QString& argument, const QString& programFileName)>;
void RunStartupServiceWithConfig(const QString& argument, const QString& programFileName);
StartupServiceRunner SetStartupServiceRunner(StartupServiceRunner runner);

constexpr UINT IDD_LOCALSET = 144;
constexpr int kLocalSetWidth = 508;
constexpr int kLocalSetHeight = 370;
constexpr int IDC_LOCALSET_TAB = 1215;
constexpr UINT IDC_LOCALSET_SAVE = 1211;
constexpr UINT IDC_LOCALSET_CANCEL = 1212;
constexpr UINT IDC_LOCALSET_RETURN = 1256;
constexpr int IDC_LOCALSET_RECORDPATH = 1242;
constexpr int IDC_LOCALSET_PICPATH = 1243;
constexpr int IDC_LOCALSET_TALKPATH = 1250;
constexpr int IDC_LOCALSET_DOWNLOADPATH = 1252;
constexpr int IDC_LOCALSET_RECORDTIME = 1038;
constexpr int IDC_LOCALSET_LOGNUM = 1040;
constexpr int IDC_LOCALSET_TREELEVEL = 1041;
constexpr int IDC_LOCALSET_PLAYBACKBEFORE = 1264;
constexpr int IDC_LOCALSET_INTERVAL = 1269;
constexpr int IDC_LOCALSET_BOUND = 1272;
constexpr int IDC_LOCALSET_NOW = 1237;
constexpr int IDC_LOCALSET_ONLYREAD = 1075;
constexpr UINT IDC_LOCALSET_OSDBK = 149;
constexpr UINT IDC_LOCALSET_OSDTEXT = 150;
// The radio groups: text size, position, on or off.
constexpr int IDC_OSD_SIZE_FIRST = 1093, IDC_OSD_SIZE_LAST = 1095;
constexpr int IDC_OSD_POS_FIRST = 1096, IDC_OSD_POS_LAST = 1100;
constexpr int IDC_OSD_ABLE_FIRST = 1101, IDC_OSD_ABLE_LAST = 1102;

class CLocalSetDlg : public CDialog {
public:
    CLocalSetDlg();
    ~CLocalSetDlg() override;

    // Creates the hidden window once, without a parent; TRUE when it exists.
    BOOL CreateLocalSetWindow();
    // The plan document whose tasks the auto-task box offers (the application's by default).
    void SetPlanDocument(XMLMonitorScheme* document) { m_pPlan = document; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnEraseBkgnd(CDC* pDC) override { return m_look.EraseBackground(this, pDC); }
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    void InitControls();
    void ShowPage(int nPage);
    void OnTabSelChange();
    // Selects a tab as a click on it does.
    void SelectTab(int nPage);
    void SaveLocalSettings();
    void RestoreDefaults();
    void BrowseRecordPath();
    void BrowsePicPath();
    void BrowseTalkPath();
    void BrowseDownloadPath();
    void DefaultRecordPath();
    void DefaultPicPath();
    void DefaultTalkPath();
    void DefaultDownloadPath();
    void OnOsdBkColor();
    void OnOsdTextColor();

    // The page tabs' bar.
    QTabBar* PageTabs() const;
    // What the controls hold now, as the save reads it.
    LocalSetForm ReadForm();
    int CurrentPage() const;

    // Members in the template's order of controls.
    CComboBox m_cbxStartScreen;
    QString m_strRecordPath;
    QString m_strPicPath;
    CComboBox m_cbxProtocol;
    CComboBox m_cbxAutoTask;
    QString m_strRecordTime;
    QString m_strLogNum;
    int m_bDevName = 0;
    int m_bStartFullScreen = 0;
    int m_bOnlyRead = 0;
    int m_bMapFullShow = 0;
    QString m_strTreeLevel;
    QString m_strTalkPath;
    int m_bTalkDownload = 0;
    int m_bWindowToolbar = 0;
    QString m_strDownloadPath;
    CComboBox m_cbxManagePage;
    CComboBox m_cbxPicPage;
    CComboBox m_cbxPlaybackPage;
    CComboBox m_cbxAlarmCPage;
    CTabCtrl m_tab;
    QString m_strPlaybackBefore;
    QString m_strTimeInterval;
    QString m_strTimeBound;
    int m_bLamps[5] = {};
    CComboBox m_cbxLanguage;
    COLORREF m_crOsdText = 0xFFFFFF;
    COLORREF m_crOsdBk = 0x323232;
    CBrush m_brOsdBk;
    CBrush m_brOsdText;
    CComboBox m_cbxPort;
    CComboBox m_cbxBaudRate;
    CComboBox m_cbxParity;
    CComboBox m_cbxByteSize;
    CComboBox m_cbxStopBits;
    CDarkDialogLook m_look;

private:
    void WriteForm(const LocalSetForm& form);
    void ShowPathsFromStart();
    void FillBoxes();
    void BrowsePath(QString& member);
    void DefaultPath(QString& member, LocalFolder folder);
    void PickColour(COLORREF& colour, CBrush& brush);
    void RepaintColourButtons();
    void ApplyToRunningParts(const LocalSetSaved& saved);
    void Prompt(const char* key);
    void Defaults(QString defaults[4], QString displays[4]) const;

    XMLMonitorScheme* m_pPlan = nullptr;
    std::vector<int> m_languageCodes;
};
