#pragma once
// The settings panel of the monitoring workspace: seven buttons that open the local settings,
// the administration library's window, the configuration import and export, the log window,
// the password dialog and the rights editor. Docked in the workspace's side area outside full
// screen; a small floating pop-up titled "Setting" with a close button in full screen.

#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

#include <QString>

#include <array>
#include <functional>

struct UserRights;

constexpr UINT IDD_CONFIG = 244;
constexpr UINT IDC_CONFIG_LOCALSET = 5042;
constexpr UINT IDC_CONFIG_ADMIN = 4985;
constexpr UINT IDC_CONFIG_IMPORT = 5374;
constexpr UINT IDC_CONFIG_EXPORT = 5375;
constexpr UINT IDC_CONFIG_LOG = 5044;
constexpr UINT IDC_CONFIG_PASSWORD = 5043;
constexpr UINT IDC_CONFIG_RIGHTS = 5049;
constexpr UINT IDC_CONFIG_CLOSE = 5050;

constexpr int kConfigPopupWidth = 182;
constexpr int kConfigPopupHeight = 361;
constexpr int kConfigDockedWidth = 167;
constexpr int kConfigDockedHeight = 588;

// Which buttons the rights enable. Import and export copy the whole configuration, the login
// database included, so they need an administrator (login level 0).
struct ConfigButtonStates {
    bool localSet = false;
    bool log = false;
    bool adminConfig = false;
    bool userRights = false;
    bool password = false;
    bool importExport = false;
};
ConfigButtonStates ConfigButtonsFor(const UserRights& rights, bool adminMode, int loginLevel, const QString& user);

// The client size and the window shape of a mode: two crossed rectangles that cut 10-pixel
// corners.
CSize ConfigPanelSize(bool popup, int extraHeight);
// The top-left corner of each command button (Log, LocalSetting, AdminConfig, Import, Export,
// Modify Password, LicensedToUser), 140 x 28, 36 apart.
std::array<CPoint, 7> ConfigButtonOrigins(bool popup);
// Where the administration library's 1024 x 768 window goes: centred over the screen rectangle
// while the main tool bar is in full screen or the workspace has enlarged the frame, else over
// the workspace window.
CPoint AdminConfigOrigin(bool barFullScreen, bool workspaceMaximised, const CRect& workspace, const CRect& screen);

// The configuration copies: the settings file, the local database and the administration
// library's "admin/xml" and "admin/Pic" files, between the program folder and a folder marked
// by the hidden file "OrvaSoft.ini". Each file is replaced through a temporary file in its own
// folder. False when a step failed.
bool ExportConfiguration(const QString& programDir, const QString& folder);
// Import: false without the marker or when the settings file or the database could not be
// put in place; replaceDatabase puts the database bytes in place (the caller closes and
// reopens the open database around it).
bool ImportConfiguration(const QString& programDir, const QString& folder,
                         const std::function<bool(const QByteArray& database)>& replaceDatabase);

class CConfigDlg : public CDialog {
public:
    CConfigDlg();
    ~CConfigDlg() override;

    // Creates the panel (hidden) as a child of the workspace, or top-level without one.
    BOOL CreatePanel(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMove(int x, int y) override;
    void OnOK() override {}
    void OnCancel() override {}

    void LayoutButtons(int extraHeight);
    void SetWindowShape(int extraHeight);
    void EnableByRights();
    void OnAdminConfig();
    void OnImportConfig();
    void OnExportConfig();

    // Set by the workspace to its full-screen state.
    int m_bPopup = 0;

    CxSkinButton m_btnLocalSet;
    CxSkinButton m_btnPassword;
    CxSkinButton m_btnLog;
    CxSkinButton m_btnRights;
    CxSkinButton m_btnClose;
    CStaticEx m_stTitle;
    CxSkinButton m_btnAdmin;
    CxSkinButton m_btnImport;
    CxSkinButton m_btnExport;

private:
    void CreateConfigButtons();
    bool PickFolder(QString& folder);
    void ShowResult(const char* key);

    CRgn m_region;
    int m_nExtraHeight = 0;
};
