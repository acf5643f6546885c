/*
 * Checks a password change typed into three edits and carries it out in one of two ways.
 * CPasswordDlg is created once and then shown and hidden; ResetFields prepares it for a use, and
 * OK leads to ChangeStep. A lock password is replaced in memory at once. A login password goes to
 * the administration library and then out as a request; m_strPending and m_bWaiting hold the
 * change until OnModifyPasswordResult receives the reply, and only a result of 0 makes it the
 * stored one.
 */
#include "users/PasswordDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/admin/AdminConfig.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "skin/SkinLayout.h"
#include "skin/SkinText.h"
#include "users/UnLockDlg.h"

PasswordMode CurrentPasswordMode(bool adminMode, int loginLevel)
{
    // Both conditions are needed: administrator mode at level 2, or level 1 outside that mode,
    // still means the login password.
    return adminMode && loginLevel == 1 ? PasswordMode::Lock : PasswordMode::Login;
}

const char* PasswordCaptionKey(PasswordMode mode)
{
    return mode == PasswordMode::Lock ? LANG_KEY("License Password Config") : LANG_KEY("Login Password Config");
}

// The first failing test decides. A wrong old password empties all three edits; a mismatch or an
// empty lock password keeps the old one typed, so the user repeats less. With the right old
// password, two empty new entries pass in Login mode and fail in Lock mode.
PasswordCheck CheckPasswordChange(PasswordMode mode, const QString& expectedOld, const PasswordEntry& entry)
{
    PasswordCheck check;
    if (!SecretsEqual(entry.oldPassword, expectedOld)) {
        check.messageKey = LANG_KEY("Old Password is wrong!");
        check.clearOld = check.clearNew = true;
        check.focus = PasswordField::Old;
    } else if (entry.newPassword != entry.repeated) {
        check.messageKey = LANG_KEY("New Password is wrong!");
        check.clearNew = true;
        check.focus = PasswordField::New;
    } else if (mode == PasswordMode::Lock && entry.newPassword.isEmpty()) {
        // An empty login password is allowed; an empty lock password is not.
        check.messageKey = LANG_KEY("New Password can not empty!");
        check.clearNew = true;
        check.focus = PasswordField::New;
    }
    return check;
}

// ---- the skin ----

void CPasswordDlgBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    CreateSkinButton(QStringLiteral("Ok"), kMainButtons, file, m_btnOk, IDC_PASSWORD_OK);
    m_btnOk.SetButtonText(SkinTranslate(QStringLiteral("Ok")));
    m_btnOk.m_crCaption = RGB(255, 255, 255);
    CreateSkinButton(QStringLiteral("Cancel"), kMainButtons, file, m_btnCancel, IDC_PASSWORD_CANCEL);
    m_btnCancel.SetButtonText(SkinTranslate(QStringLiteral("Cancel")));
    m_btnCancel.m_crCaption = RGB(255, 255, 255);
    // The title gets no text here, because it depends on the mode; ResetFields fills it.
    CreateSkinStatic(QStringLiteral("Title"), kStaticText, file, m_stTitle);
    CreateSkinStatic(QStringLiteral("OldPassword"), kStaticText, file, m_stOld);
    m_stOld.SetStaticText(SkinTranslate(QStringLiteral("OldPassword")));
    CreateSkinStatic(QStringLiteral("NewPassword"), kStaticText, file, m_stNew);
    m_stNew.SetStaticText(SkinTranslate(QStringLiteral("NewPassword")));
    CreateSkinStatic(QStringLiteral("CopyPassword"), kStaticText, file, m_stRepeat);
    m_stRepeat.SetStaticText(SkinTranslate(QStringLiteral("CopyPassword")));
}

// ---- the dialog ----

namespace {

constexpr COLORREF kFieldText = RGB(0xB3, 0xB3, 0xB3);
constexpr COLORREF kFieldBack = RGB(0x34, 0x34, 0x34);

DlgTemplate PasswordTemplate()
{
    DlgTemplate t;
    t.id = IDD_PASSWORD;
    t.caption = QStringLiteral("Change Password");
    t.rect = CRect(0, 0, 280, 160);  // 187 x 98 dialog units
    t.style = WS_POPUP | WS_CAPTION;
    return t;
}

}  // namespace

CPasswordDlg::CPasswordDlg() : CDialog(PasswordTemplate()), m_ctlColor(kFieldText, kFieldBack)
{
}

// The shared pointer is cleared only if it still names this dialog, so another dialog registered
// since then stays reachable.
CPasswordDlg::~CPasswordDlg()
{
    CAppContext* context = PeekAppContext();
    if (context && context->m_windows.pPasswordDlg == this)
        context->m_windows.pPasswordDlg = nullptr;
}

BOOL CPasswordDlg::CreatePasswordWindow(CWnd* owner)
{
    // Closing only hides the window, so later calls find it and do not build a second one.
    if (GetSafeHwnd())
        return TRUE;
    return CreateIndirect(PasswordTemplate(), owner);
}

BOOL CPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pPasswordDlg = this;
    // The skin has to be loaded before ResetFields, which writes the caption into its title label.
    m_skin.Load(this, QStringLiteral("\\password_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL;
    // The three edits share one column, 148 wide, each 20 high and 30 below the one before, beside
    // the labels placed by the skin.
    m_editOld.Create(style, CRect(118, 43, 266, 63), this, IDC_PASSWORD_OLD);
    m_editNew.Create(style, CRect(118, 73, 266, 93), this, IDC_PASSWORD_NEW);
    m_editRepeat.Create(style, CRect(118, 103, 266, 123), this, IDC_PASSWORD_REPEAT);
    // The dialog keeps its caption: it carries the mode's title and lets the user move it.
    ResetFields();
    // FALSE keeps the focus that ResetFields gave to the old password; TRUE would let the dialog
    // manager choose the first control.
    return FALSE;
}

void CPasswordDlg::ResetFields()
{
    m_editOld.SetWindowText(QString());
    m_editNew.SetWindowText(QString());
    m_editRepeat.SetWindowText(QString());
    m_editOld.SetFocus();
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Without an application object this gives Login mode, as administrator mode then counts as
    // off.
    const PasswordMode mode = CurrentPasswordMode(app && app->m_bAdminMode, app ? app->m_nLoginLevel : 1);
    const QString caption = TranslateText(QString::fromLatin1(PasswordCaptionKey(mode)));
    SetWindowText(caption);
    m_skin.m_stTitle.SetStaticText(caption);
}

BOOL CPasswordDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape are swallowed before the edits see them, so a change starts only with the
    // OK button; other keys, such as Tab, pass on.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CPasswordDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_PASSWORD_OK: ChangeStep(); return TRUE;
    case IDC_PASSWORD_CANCEL: OnCancel(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CPasswordDlg::OnCancel()
{
    // Hiding keeps the window for its next use. A waiting request is not cancelled: its reply
    // still takes effect.
    ShowWindow(SW_HIDE);
}

void CPasswordDlg::Prompt(const char* key)
{
    MessageBox(TranslateText(QString::fromLatin1(key)), TranslateText(QStringLiteral("System Prompt")), MB_ICONWARNING);
}

void CPasswordDlg::ClearAndFocus(bool clearOld, bool clearNew, PasswordField focus)
{
    if (clearOld)
        m_editOld.SetWindowText(QString());
    // The new password and its repetition are emptied together, since one without the other could
    // not match.
    if (clearNew) {
        m_editNew.SetWindowText(QString());
        m_editRepeat.SetWindowText(QString());
    }
    (focus == PasswordField::Old ? m_editOld : m_editNew).SetFocus();
}

void CPasswordDlg::ChangeStep()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app)
        return;
    PasswordEntry entry {m_editOld.GetWindowText(), m_editNew.GetWindowText(), m_editRepeat.GetWindowText()};
    // The mode is worked out again here, since the application's state may have changed after the
    // caption was set. It selects both the password compared with and the way the change is made.
    const PasswordMode mode = CurrentPasswordMode(app->m_bAdminMode, app->m_nLoginLevel);
    const QString& expected = mode == PasswordMode::Lock ? app->m_strLockPassword : app->m_strLoginPassword;
    const PasswordCheck check = CheckPasswordChange(mode, expected, entry);
    if (!check.Passed()) {
        Prompt(check.messageKey);
        ClearAndFocus(check.clearOld, check.clearNew, check.focus);
        return;
    }
    if (mode == PasswordMode::Lock) {
        // Kept in memory; the main window stores it, protected, at the orderly exit.
        app->m_strLockPassword = entry.newPassword;
        Prompt(LANG_KEY("Modify Password Success!"));
        ShowWindow(SW_HIDE);
        return;
    }
    CAppContext* context = PeekAppContext();
    // The result is not judged here: it travels in the request, and the reply decides. The
    // converted texts are temporaries that last until the end of this call, so their pointers
    // serve for the call alone.
    const int adminResult =
        Orva_Config_ModifyUserPassword(context ? context->m_nAdminHandle : 0, WideToAnsi(entry.oldPassword).constData(),
                                       WideToAnsi(entry.newPassword).constData());
    QString server;
    QString user;
    GetLoginServerAndUser(server, user);
    // Request 408: the library's result (mapped), the user in deviceId, the new password in text2.
    const LogicCommand request = BuildChangePasswordCommand(adminResult, user, entry.newPassword);
    if (!context || !context->LogicMdl())
        return;  // no module, no reply: the dialog stays open
    // The password and the flag are set before sending, so a reply that comes during the send
    // already finds them.
    m_strPending = entry.newPassword;
    m_bWaiting = TRUE;
    context->SendLogicCommand(&request);
}

void CPasswordDlg::OnModifyPasswordResult(int nResult)
{
    // A reply the dialog did not ask for changes nothing: it would set the unlock password.
    if (!m_bWaiting)
        return;
    // The flag and the pending text are cleared before Prompt. The message box runs its own
    // message loop, and a second reply arriving meanwhile is then ignored.
    m_bWaiting = FALSE;
    const QString pending = m_strPending;
    m_strPending.clear();
    if (nResult == 0) {
        // The program's copy changes only after success, so after a failure the next attempt is
        // still checked against the former password.
        if (COrvaZevirEvaradaApp* app = GetOrvaApp())
            app->m_strLoginPassword = pending;
        Prompt(LANG_KEY("Modify Password Success!"));
        ShowWindow(SW_HIDE);
    } else {
        Prompt(LANG_KEY("Modify Password Failed!"));
    }
    // Both outcomes empty the three edits, so no typed password stays in the window, hidden or
    // not.
    ClearAndFocus(true, true, PasswordField::Old);
}

void CPasswordDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackgroundOr(&dc, kFieldBack);
}

// Reporting the background as erased leaves the drawing to OnPaint and avoids a flash of plain
// colour before the skin.
BOOL CPasswordDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

HBRUSH CPasswordDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT)
{
    // Only the three edits get the dark field colours; for other controls no brush is supplied
    // here.
    if (pWnd != &m_editOld && pWnd != &m_editNew && pWnd != &m_editRepeat)
        return nullptr;
    return m_ctlColor.Apply(pDC);
}
