#pragma once
// The login dialog and, for the rest of the run, the login object (user, server, monitor
// state). It checks the form, asks the administration library about the user, hands the
// user's device rights to the logic module, sends request 101 and ends with IDOK when the
// reply reports success.

#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Rgn.h"
#include "skin/SkinCtlColor.h"
#include "users/LoginInterface.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// ---- the login address ----
// The address the login goes to: the machine's own, found without asking any name service.
using HostAddressResolver = std::function<QString()>;
// The first IPv4 address of an interface that is up, not a loopback one first; empty when
// there is none.
QString ResolveLocalHostAddress();
// Tests pin the address (null goes back to the interfaces).
void SetHostAddressResolver(HostAddressResolver resolver);
QString GetLocalHostAddress();
// The server the login goes to and names the user's files after: this machine's address, or
// "0.0.0.0" when it has none.
QString LoginServerAddress();

// ---- the form ----
enum class LoginFormError { None, NoServer, NoUser, PortTooLarge };
LoginFormError CheckLoginForm(const QString& server, const QString& user, int port);
const char* LoginFormErrorText(LoginFormError error);
// Logs in without a click: save-password, auto-login and the start's permission all set, or
// a "Load" start after a configuration import.
bool ShouldLoginAtOnce(int savePassword, int autoLogin, int autoLoginPermission, int load);

// Control ids.
constexpr UINT IDC_LOGIN_OK = 2301;
constexpr UINT IDC_LOGIN_CANCEL = 2302;
constexpr UINT IDC_LOGIN_SERVER = 2303;
constexpr UINT IDC_LOGIN_PORT = 2304;
constexpr UINT IDC_LOGIN_PASSWORD = 2306;
constexpr UINT IDC_LOGIN_SAVEPASSWORD = 2307;
constexpr UINT IDC_LOGIN_MONITOR1 = 2308;
constexpr UINT IDC_LOGIN_MONITOR2 = 2309;
constexpr UINT IDC_LOGIN_MONITOR3 = 2310;
constexpr UINT IDC_LOGIN_HIGH = 2311;
constexpr UINT IDC_LOGIN_AUTOLOGIN = 2312;
constexpr UINT IDC_LOGIN_USER = 2313;
constexpr UINT IDD_LOGIN = 108;

constexpr int kLoginWidth = 356;
constexpr int kLoginHeight = 233;
constexpr int kLoginExpandedHeight = 310;
constexpr int kLoginPort = 9000;

class CLoginDlg : public CDialog {
public:
    CLoginDlg();
    ~CLoginDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnCancel() override;
    void OnOK() override;

    void LoginOk();
    LRESULT OnLoginResult(WPARAM wParam, LPARAM lParam);
    void OnSavePassword();
    void OnAutoLogin();
    void OnHigh();
    void OnMonitorState(UINT nID);

    void GetServerAndUser(QString& server, QString& user) const;
    const QString& UserName() const { return m_strUser; }
    const QString& ServerAddress() const { return m_strServer; }
    int MonitorState() const { return m_nMonitorState; }
    int State() const { return m_nState; }
    BOOL IsBusy() const { return m_bBusy; }
    int SavePasswordFlag() const { return m_bSavePassword; }
    int AutoLoginFlag() const { return m_bAutoLogin; }

private:
    void CreateControls();
    void ShowCheck(CxSkinButton& button, int checked);
    void LoadForm();
    void SaveLoginInfo();
    void ApplySettingsAfterLogin();
    void FinishLogin();
    void ShowWarning(const QString& key);
    void SetBusy(bool busy);

    int m_bSavePassword = 0;
    int m_bAutoLogin = 0;
    QString m_strUser;
    QString m_strConfigPath;
    QString m_strPassword;
    QString m_strServer = QStringLiteral("0.0.0.0");
    CSkinCtlColor m_ctlColor;  // every control: text 0xB3B3B3 on the dialog's brush 0x404040
    int m_bBusy = 0;
    int m_nPort = kLoginPort;
    int m_nMonitorState = 0;
    int m_nState = 0;
    int m_bExpanded = 0;
    int m_bCentreOnSize = 1;
    bool m_bPlacing = false;  // inside OnSize's own move
    int m_nLoad = 0;

    CLoginInterface m_skin;
    CRgn m_region;
    CEdit m_editPassword;
    CEdit m_editPort;
};
