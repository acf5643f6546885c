/*
 * Runs the login form from its first display to the start of the session. OnInitDialog builds the
 * skin, loads the form from the settings file and the stored login record, and may post its own
 * OK. LoginOk checks the fields, gets a verdict from the administration library, posts the login
 * command and marks the dialog busy. OnLoginResult accepts a reply only in that state, and a zero
 * result leads to FinishLogin, which applies settings, saves the login and closes with IDOK. The
 * user, server and password members read by LoginOk are the ones saved later, so they must not
 * change in between.
 */
#include "users/LoginDlg.h"

#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmSettingsFiles.h"
#include "core/AdminBridge.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/AppSettings.h"
#include "core/BoardControl.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "live/ScreenDlg.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/db/DbRecords.h"
#include "platform/db/OrvaSQLite.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "platform/win/Text.h"
#include "tree/UserFavoriteDlg.h"
#include "tree/UserHistoryDlg.h"
#include "users/ResultNotice.h"
#include "users/StoredPassword.h"

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

const QString kLoginInfo = QStringLiteral("Login_Info");
constexpr COLORREF kBackColour = 0x404040;
constexpr COLORREF kTextColour = 0xB3B3B3;

HostAddressResolver& Resolver()
{
    // Created on first use and shared by the setter and the getter; while it is empty,
    // GetLocalHostAddress asks the interfaces.
    static HostAddressResolver resolver;
    return resolver;
}

OrvaSqliteDb* DatabaseHandle()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Null without an application object or an open database, so callers test it before each
    // query.
    return app ? app->m_hDatabase : nullptr;
}

bool SelectLoginRecord(LoginRecord& record)
{
    // Cleared first, so a record that could not be read holds empty texts and zero flags unless
    // the query wrote into it.
    std::memset(&record, 0, sizeof record);
    return DatabaseHandle() && orva_SQLite_SelectLoginData(DatabaseHandle(), &record) > 0;
}

}  // namespace

QString ResolveLocalHostAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return QString();
    QString loopback;
    QString found;
    // Stops at the first interface that is up and not a loopback, and remembers the first loopback
    // as a fallback. With the loopback listed first and a network card second, the card's address
    // wins; with the loopback alone, that one is returned.
    for (ifaddrs* it = list; it && found.isEmpty(); it = it->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before the
        // family is read.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !(it->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            continue;
        if (it->ifa_flags & IFF_LOOPBACK) {
            if (loopback.isEmpty())
                loopback = QString::fromLatin1(text);
        } else {
            found = QString::fromLatin1(text);
        }
    }
    // getifaddrs allocates the list; the texts are already copied into strings, so it can go here.
    freeifaddrs(list);
    return found.isEmpty() ? loopback : found;
}

void SetHostAddressResolver(HostAddressResolver resolver)
{
    Resolver() = std::move(resolver);
}

QString GetLocalHostAddress()
{
    return Resolver() ? Resolver()() : ResolveLocalHostAddress();
}

QString LoginServerAddress()
{
    const QString address = GetLocalHostAddress();
    return address.isEmpty() ? QStringLiteral("0.0.0.0") : address;
}

LoginFormError CheckLoginForm(const QString& server, const QString& user, int port)
{
    // The checks run in the order server, user, port, and the first failure is the one reported.
    if (server.isEmpty())
        return LoginFormError::NoServer;
    if (user.isEmpty())
        return LoginFormError::NoUser;
    // 65535 is the highest 16-bit port number, so 65536 is the first value refused.
    if (port > 65535)
        return LoginFormError::PortTooLarge;
    return LoginFormError::None;
}

const char* LoginFormErrorText(LoginFormError error)
{
    switch (error) {
    case LoginFormError::NoServer: return LANG_KEY("IP must be written!");
    case LoginFormError::NoUser: return LANG_KEY("User Name can't be empty!");
    case LoginFormError::PortTooLarge: return LANG_KEY("This port is overload!");
    case LoginFormError::None: break;
    }
    return "";
}

bool ShouldLoginAtOnce(int savePassword, int autoLogin, int autoLoginPermission, int load)
{
    // A load start is enough alone; otherwise all three other values must agree, with the
    // permission exactly 1. Save 1, auto 1, permission 0 and load 0 give false, while load 1 gives
    // true whatever the rest.
    return (savePassword && autoLogin && autoLoginPermission == 1) || load != 0;
}

namespace {

DlgTemplate LoginTemplate()
{
    DlgTemplate t;
    t.id = IDD_LOGIN;
    t.caption = QStringLiteral("ZevirEvarada");
    t.rect = CRect(0, 0, kLoginWidth, kLoginHeight);
    t.style = WS_POPUP;
    t.exStyle = WS_EX_APPWINDOW;
    return t;
}

}  // namespace

CLoginDlg::CLoginDlg() : CDialog(LoginTemplate()), m_ctlColor(kTextColour, kBackColour)
{
    m_strConfigPath = GetAppDirectory() + QStringLiteral("OrvaSoft_Config.ini");
}

CLoginDlg::~CLoginDlg()
{
    // The entry in the context outlives the closed window and goes only with the object, so the
    // user and server can still be asked for after login. The context itself may already be gone,
    // hence the test.
    CAppContext* context = PeekAppContext();
    if (context && context->m_windows.pLoginDlg == this)
        context->m_windows.pLoginDlg = nullptr;
}

void CLoginDlg::CreateControls()
{
    CInitLanguage* language = GetLanguageInstance();
    // Without a language object code 1 is assumed; codes other than 1 and 2 pass an empty layout
    // name.
    const int code = language ? language->LanguageCode() : 1;
    const QString layout = code == 1   ? QStringLiteral("/Login_config_C.ini")
                           : code == 2 ? QStringLiteral("/Login_config_E.ini")
                                       : QString();
    m_skin.Load(this, layout, GetAppDirectory() + QStringLiteral("Interface"));
    // Magenta is the key colour for cutting the window's shape out of the background image;
    // without a region the window keeps its rectangle.
    if (BuildMaskRegion(m_skin.BackImageUp(), &m_skin, RGB(255, 0, 255), &m_region))
        SetWindowRgn(&m_region, TRUE);
    m_editPassword.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL,
                          CRect(99, 142, 233, 162), this, IDC_LOGIN_PASSWORD);
    // Created without WS_VISIBLE: the port is never typed in, but LoginOk still reads it from this
    // control.
    m_editPort.Create(WS_CHILD | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, CRect(284, 94, 324, 108), this,
                      IDC_LOGIN_PORT);
}

void CLoginDlg::ShowCheck(CxSkinButton& button, int checked)
{
    // A skinned check button shows its state with the pressed face.
    button.SetPressedLook(checked ? TRUE : FALSE);
}

BOOL CLoginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Has to come before LoadForm, which adds names to the user combo box.
    CreateControls();
    TranslateDialog(this);
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pLoginDlg = this;
    ModifyStyleEx(0, WS_EX_APPWINDOW);

    m_strServer = LoginServerAddress();
    LoadForm();

    // The box holds just this machine's address and is disabled, yet LoginOk takes the server from
    // it again.
    m_skin.m_cbxServer.AddString(m_strServer);
    m_skin.m_cbxServer.SetCurSel(0);
    m_skin.m_cbxServer.EnableWindow(FALSE);
    m_editPassword.SetWindowText(m_strPassword);
    ShowCheck(m_skin.m_btnSavePassword, m_bSavePassword);
    ShowCheck(m_skin.m_btnAutoLogin, m_bAutoLogin);
    m_editPort.SetWindowText(QString::number(m_nPort));
    m_editPort.EnableWindow(FALSE);
    SetWindowText(QStringLiteral("ZevirEvarada"));
    ShowCheck(m_skin.m_btnMonitor[2], 1);
    CenterWindow();

    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Without an application object the permission counts as given.
    const int permission = app ? app->m_nAutoLogin : 1;
    // Posted, not called, so this method returns before the login starts, and the automatic login
    // takes the same path as a click on OK.
    if (ShouldLoginAtOnce(m_bSavePassword, m_bAutoLogin, permission, m_nLoad))
        PostMessage(WM_COMMAND, IDC_LOGIN_OK, 0);
    return TRUE;
}

void CLoginDlg::LoadForm()
{
    // The flag is read and then reset to 0, so a load start happens once and the next start is an
    // ordinary one.
    m_nLoad = GetPrivateProfileInt(kLoginInfo, QStringLiteral("Load"), 0, m_strConfigPath);
    if (AppConfigWritable())  // a settings file found unusable at start is left as it is
        WritePrivateProfileString(kLoginInfo, QStringLiteral("Load"), QStringLiteral("0"), m_strConfigPath);

    LoginRecord record;
    const bool haveRecord = SelectLoginRecord(record);
    if (haveRecord) {
        // The two check marks come from the database record in both kinds of start; without a
        // record they stay 0.
        m_bSavePassword = record.savePassword ? 1 : 0;
        m_bAutoLogin = record.autoLogin ? 1 : 0;
    }

    // A load start takes user, password and state from the settings file and returns, so the list
    // of known users and the record's password are not used.
    if (m_nLoad) {
        m_strUser = GetPrivateProfileString(kLoginInfo, QStringLiteral("UserName"), QString(), m_strConfigPath, 1024);
        m_skin.m_cbxUser.AddString(m_strUser);
        m_skin.m_cbxUser.SetCurSel(0);
        const QString stored =
            GetPrivateProfileString(kLoginInfo, QStringLiteral("Password"), QString(), m_strConfigPath, 1024);
        m_strPassword = DecodeStoredPassword(stored);
        const QString state = GetPrivateProfileString(kLoginInfo, QStringLiteral("State"), QString(), m_strConfigPath);
        // One text sets both state members: "2" makes both 2, and an empty entry leaves both as
        // they are.
        if (!state.isEmpty())
            m_nMonitorState = m_nState = state.trimmed().toInt();
        return;
    }
    if (!haveRecord)
        return;
    m_strUser = FieldText(record.userName, sizeof record.userName);
    const int count = GetPrivateProfileInt(kLoginInfo, QStringLiteral("UserNum"), 0, m_strConfigPath);
    // The names are numbered from 1 and the box entries from 0, so UserName3 is selected as index
    // 2. This relies on the box keeping the order in which names are added.
    for (int i = 1; i <= count; ++i) {
        const QString name = GetPrivateProfileString(kLoginInfo, QStringLiteral("UserName%1").arg(i), QString(),
                                                     m_strConfigPath, 1024);
        m_skin.m_cbxUser.AddString(name);
        if (name == m_strUser)
            m_skin.m_cbxUser.SetCurSel(i - 1);
    }
    // The record's user is not in the list, so the name is shown as plain text without a
    // selection.
    if (m_skin.m_cbxUser.GetCurSel() < 0)
        m_skin.m_cbxUser.SetWindowText(m_strUser);
    if (m_bSavePassword)
        m_strPassword = DecodeStoredPassword(FieldText(record.password, sizeof record.password));
}

BOOL CLoginDlg::PreTranslateMessage(MSG* pMsg)
{
    // Caught before the focused control sees the key, so Enter logs in even while the focus is on
    // the Cancel button.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        LoginOk();
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        OnCancel();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CLoginDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_LOGIN_OK: LoginOk(); return TRUE;
    case IDC_LOGIN_CANCEL: OnCancel(); return TRUE;
    case IDC_LOGIN_SAVEPASSWORD: OnSavePassword(); return TRUE;
    case IDC_LOGIN_AUTOLOGIN: OnAutoLogin(); return TRUE;
    case IDC_LOGIN_HIGH: OnHigh(); return TRUE;
    case IDC_LOGIN_MONITOR1:
    case IDC_LOGIN_MONITOR2:
    case IDC_LOGIN_MONITOR3: OnMonitorState(id); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CLoginDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LOGIN_RESULT)
        return OnLoginResult(wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}

void CLoginDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackgroundOr(&dc, kBackColour);
}

BOOL CLoginDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as done, because OnPaint draws it all; erasing first would flicker.
    return TRUE;
}

void CLoginDlg::OnLButtonDown(UINT, CPoint point)
{
    // Anywhere on the body drags the borderless window.
    ClientToScreen(&point);
    // Reports a press on a title bar, which makes the system run its own window move. The message
    // carries screen coordinates, hence the conversion above.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELONG(point.x, point.y));
}

void CLoginDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // Until the expand button is first used the form stays 356 x 233, centred on the desktop.
    if (!m_bCentreOnSize || m_bPlacing || nType == SIZE_MINIMIZED)
        return;
    // SetWindowPos can bring another size message straight back into this method; the flag ends
    // that nested call at the test above instead of letting it recurse.
    m_bPlacing = true;
    SetWindowPos(nullptr, 0, 0, kLoginWidth, kLoginHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    m_bPlacing = false;
}

BOOL CLoginDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_bBusy) {
        // Returning TRUE keeps the default handling from replacing the wait cursor while a reply
        // is pending.
        SetCursor(IDC_WAIT);
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

HBRUSH CLoginDlg::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    return m_ctlColor.Apply(pDC);
}

void CLoginDlg::OnOK()
{
    LoginOk();
}

void CLoginDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CLoginDlg::OnSavePassword()
{
    m_bSavePassword = !m_bSavePassword;
    ShowCheck(m_skin.m_btnSavePassword, m_bSavePassword);
    // Automatic login needs a stored password, so switching saving off switches it off too. With
    // both marks set, one click here clears both; OnAutoLogin keeps the same rule from the other
    // side.
    if (!m_bSavePassword) {
        m_bAutoLogin = 0;
        ShowCheck(m_skin.m_btnAutoLogin, 0);
    }
}

void CLoginDlg::OnAutoLogin()
{
    m_bAutoLogin = !m_bAutoLogin;
    ShowCheck(m_skin.m_btnAutoLogin, m_bAutoLogin);
    if (m_bAutoLogin) {
        m_bSavePassword = 1;
        ShowCheck(m_skin.m_btnSavePassword, 1);
    }
}

void CLoginDlg::OnHigh()
{
    m_bExpanded = !m_bExpanded;
    // Must be cleared before MoveWindow: OnSize would otherwise push the expanded height of 310
    // straight back to 233.
    m_bCentreOnSize = 0;
    CRect rc;
    GetWindowRect(&rc);
    MoveWindow(rc.left, rc.top, kLoginWidth, m_bExpanded ? kLoginExpandedHeight : kLoginHeight, TRUE);
    m_skin.ShowExpanded(m_bExpanded);
}

void CLoginDlg::OnMonitorState(UINT nID)
{
    // The three buttons act as one group: all are released, then one is pressed. The first gives
    // state 1, the second state 2 and the third state 0.
    for (CxSkinButton& b : m_skin.m_btnMonitor)
        ShowCheck(b, 0);
    m_nMonitorState = 0;
    if (nID == IDC_LOGIN_MONITOR1) {
        ShowCheck(m_skin.m_btnMonitor[0], 1);
        m_nMonitorState = 1;
    } else if (nID == IDC_LOGIN_MONITOR2) {
        ShowCheck(m_skin.m_btnMonitor[1], 1);
        m_nMonitorState = 2;
    } else {
        ShowCheck(m_skin.m_btnMonitor[2], 1);
    }
}

void CLoginDlg::ShowWarning(const QString& key)
{
    MessageBox(TranslateText(key), TranslateText(QStringLiteral("System Prompt")), MB_OK | MB_ICONWARNING);
}

void CLoginDlg::SetBusy(bool busy)
{
    m_bBusy = busy ? 1 : 0;
    m_skin.m_btnOk.EnableWindow(!busy);
    // Cancel stays usable while a reply is pending, so the user can always leave the dialog.
    m_skin.m_btnCancel.EnableWindow(TRUE);
}

void CLoginDlg::GetServerAndUser(QString& server, QString& user) const
{
    server = m_strServer;
    user = m_strUser;
}

void CLoginDlg::LoginOk()
{
    // Enter reaches this method through PreTranslateMessage even when the OK button is disabled,
    // so a second request is stopped here.
    if (m_bBusy)
        return;
    // Read again from the controls, since the user may have changed what LoadForm put there.
    m_strUser = m_skin.m_cbxUser.GetWindowText();
    m_strPassword = m_editPassword.GetWindowText();
    m_strServer = m_skin.m_cbxServer.GetWindowText();
    m_nPort = m_editPort.GetWindowText().toInt();
    const LoginFormError error = CheckLoginForm(m_strServer, m_strUser, m_nPort);
    if (error != LoginFormError::None) {
        // Only a port that is too large is emptied; the other two errors concern fields that are
        // already empty.
        if (error == LoginFormError::PortTooLarge)
            m_editPort.SetWindowText(QString());
        ShowWarning(QString::fromLatin1(LoginFormErrorText(error)));
        return;
    }

    // These copies for the administration library are limited to 1023 bytes without splitting a
    // multi-byte character. The login command below gets the full strings.
    const QByteArray user = CutOnCharBoundary(WideToAnsi(m_strUser), 1023);
    const QByteArray password = CutOnCharBoundary(WideToAnsi(m_strPassword), 1023);
    // The administration library's verdict travels in the request: the logic module's reply
    // decides the outcome, refusals included.
    const int check = AdminCheckUser(user, password);
    // Only a zero verdict takes over rights and a level, which starts at 1. Any other verdict
    // leaves m_nLoginLevel alone, and the request is still sent with that verdict in it.
    if (check == 0) {
        int level = 1;
        AdminTakeLoginRights(user, level);
        if (COrvaZevirEvaradaApp* app = GetOrvaApp())
            app->m_nLoginLevel = level;
    }

    const LogicCommand command = BuildLoginCommand(m_nPort, check, m_strUser, m_strServer, m_strPassword);
    CAppContext* context = PeekAppContext();
    if (context && context->LogicMdl())
        context->LogicMdl()->PostCommand(&command);
    SetBusy(true);
    if (COrvaZevirEvaradaApp* app = GetOrvaApp())
        app->m_strLoginPassword = m_strPassword;
}

LRESULT CLoginDlg::OnLoginResult(WPARAM wParam, LPARAM)
{
    // Only the answer to a request this dialog sent counts: a reply while none is pending
    // neither logs anyone in nor shows a text.
    if (!m_bBusy)
        return 0;
    const int result = int(std::intptr_t(wParam));
    if (result != 0) {
        // Ending the busy state enables OK for another try and makes further replies to the old
        // request count for nothing.
        SetBusy(false);
        ShowResultCodeText(result);
        return 0;
    }
    FinishLogin();
    return 0;
}

void CLoginDlg::ApplySettingsAfterLogin()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    CAppContext* context = PeekAppContext();
    // Each window may be missing from the context; its step is then skipped and the remaining ones
    // still run.
    if (CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr; workspace && app) {
        const LocalSettings& s = app->m_settings;
        workspace->SetDisplayOptions(int(s.OsdBkColor), int(s.OsdTextColor), s.OsdTextSize, s.OsdPosition, s.OsdAble);
        workspace->SendClientOption(s.TimeInterval, s.TimeBound);
    }
    // The login's favourites, then its history (which may restore the last session's windows).
    if (CUserFavoriteDlg* favourites = context ? context->m_windows.pUserFavoriteDlg : nullptr;
        favourites && favourites->GetSafeHwnd())
        favourites->LoadFavorites();
    if (CUserHistoryDlg* history = context ? context->m_windows.pUserHistoryDlg : nullptr; history && history->GetSafeHwnd())
        history->LoadHistory();
    // Loaded before the menu is updated, because that call is handed no rights of its own.
    if (app)
        LoadUserRights(*app);
    if (CBottomToolDlg* bar = context ? context->m_windows.pBottomToolDlg : nullptr)
        bar->ApplyUserRightsToMenu();
}

void CLoginDlg::FinishLogin()
{
    // Comes before EndDialog and before the done flag, so the windows have their settings,
    // favourites and history by the time the login counts as complete.
    ApplySettingsAfterLogin();
    SaveLoginInfo();
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (app)
        app->m_strAlarmConfigName = AlarmSettingsName(m_strUser, m_strServer);
    if (CAppContext* context = PeekAppContext()) {
        // The name must be set before the load command is posted, as the command carries no name
        // itself.
        context->AlarmEngine()->SetAlarmConfigName(AlarmSettingsName(m_strUser, m_strServer));
        PostAlarmCommand(context->AlarmEngine(), ALARM_CMD_LOAD_XML_STORE, 0, 0);
    }
    // The monitoring area starts in full screen when the settings ask for it.
    CAppContext* context = PeekAppContext();
    // Only the text "0" keeps the normal view; an empty setting also leads to full screen.
    if (app && context && context->m_windows.pScreenDlg && app->m_settings.StartFullScreen != QStringLiteral("0"))
        context->m_windows.pScreenDlg->OnFullScreen();
    if (app && app->m_nBoard) {
        const LocalSettings& s = app->m_settings;
        // Any result but 0 means the port did not open. That does not stop the login: a ready
        // session gets a warning, otherwise only m_nBoardWarning is reset.
        if (OpenBoardPort(GetBoardControl(), s.CommPort, s.BaudRate, s.Parity, s.ByteSize, s.StopBits) != 0) {
            if (g_bSessionReady)
                ShowWarning(QStringLiteral("Board select is not right!"));
            else
                app->m_nBoardWarning = 0;
        }
    }
    if (app)
        app->m_bLoginDone = 1;
    EndDialog(IDOK);
}

void CLoginDlg::SaveLoginInfo()
{
    LoginRecord record;
    // Zeroed so that a password left out below reaches the database as an empty field.
    std::memset(&record, 0, sizeof record);
    record.savePassword = m_bSavePassword;
    record.autoLogin = m_bAutoLogin;
    CopyTextToField(record.userName, sizeof record.userName, m_strUser);
    // Only the protected form is ever written; an empty one when it cannot be made.
    QString stored = EncodeStoredPassword(m_strPassword);
    // In the Win32 profile functions a null value deletes the key, while an empty one keeps it.
    if (stored.isNull())
        stored = QStringLiteral("");
    const bool writable = AppConfigWritable();  // a settings file found unusable at start is left as it is
    if (writable) {
        WritePrivateProfileString(kLoginInfo, QStringLiteral("UserName"), m_strUser, m_strConfigPath);
        WritePrivateProfileString(kLoginInfo, QStringLiteral("Password"), stored, m_strConfigPath);
    }
    // Starting as known when the file must not be written skips both the search and the two writes
    // after it.
    bool known = !writable;
    const int n = m_skin.m_cbxUser.GetCount();
    for (int i = 0; i < n && !known; ++i)
        known = m_skin.m_cbxUser.GetLBText(i) == m_strUser;
    if (!known) {
        // A new name gets the next number: with two names in the box it becomes UserName3 and
        // UserNum becomes 3, which is the range LoadForm reads.
        WritePrivateProfileString(kLoginInfo, QStringLiteral("UserName%1").arg(n + 1), m_strUser, m_strConfigPath);
        WritePrivateProfileString(kLoginInfo, QStringLiteral("UserNum"), QString::number(n + 1), m_strConfigPath);
    }
    // The record holds the password only if saving is chosen, the same condition under which
    // LoadForm takes it from there.
    if (m_bSavePassword)
        CopyTextToField(record.password, sizeof record.password, stored);
    if (DatabaseHandle())
        orva_SQLite_AddLoginData(DatabaseHandle(), &record);
}
