/*
 * Checks typed passwords for the lock screen and for administrator mode. UnlockStep gathers the
 * input and the application's stored passwords, and DecideUnlock judges them without touching the
 * window or the application. UnlockStep then applies the outcome: it closes the dialog, or counts
 * a failure and shows a message. The failure count and the retry time live in the application
 * object, so reopening the dialog does not reset them, while the half-finished setting of a lock
 * password lives in m_stage and goes with the dialog.
 */
#include "users/UnLockDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/win/Clock.h"
#include "platform/win/DC.h"
#include "platform/win/Paths.h"

#include <QByteArray>

#include <algorithm>

bool SecretsEqual(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    const int n = std::max(x.size(), y.size());
    // The lengths go into the result because the shorter text is padded with zeros below;
    // otherwise "ab" would equal "ab" followed by a NUL character.
    unsigned diff = unsigned(x.size() ^ y.size());
    for (int i = 0; i < n; ++i) {
        const unsigned char cx = i < x.size() ? static_cast<unsigned char>(x[i]) : 0;
        const unsigned char cy = i < y.size() ? static_cast<unsigned char>(y[i]) : 0;
        diff |= unsigned(cx ^ cy);
    }
    return diff == 0;
}

DWORD UnlockRetryDelayMs(int failures)
{
    if (failures < 3)
        return 0;
    // Three failures give 1000 ms, four 2000 and eight 32000; nine would give 64000 and are held
    // at 60000. Capping the doublings keeps the shift in range for any count.
    const int doublings = std::min(failures - 3, 6);
    return std::min<DWORD>(1000u << doublings, 60000u);
}

// Plain mode compares with the login password, administrator mode with the lock password if there
// is one. `stage` is used only while no lock password exists and must be the same object on both
// entries. A second entry that differs keeps the stage and the first entry, and is not reported as
// a wrong password.
UnlockOutcome DecideUnlock(const UnlockInput& input, UnlockStage& stage)
{
    UnlockOutcome out;
    out.messageKey = LANG_KEY("PasswordWrong");
    if (!input.adminMode) {
        out.accepted = SecretsEqual(input.entered, input.loginPassword);
        out.wrongPassword = !out.accepted;
        return out;
    }
    if (!input.lockPassword.isEmpty()) {
        out.accepted = SecretsEqual(input.entered, input.lockPassword);
        out.wrongPassword = !out.accepted;
        return out;
    }
    // No lock password yet: the first one is set here by two equal entries, so that an
    // installation's operators can reach administrator mode at all.
    if (stage.stage == 0) {
        if (input.entered.isEmpty()) {
            out.messageKey = LANG_KEY("License can‘t empty");
            return out;
        }
        stage.firstEntry = input.entered;
        stage.stage = 1;
        out.messageKey = LANG_KEY("ConfirmLicense");
        return out;
    }
    if (SecretsEqual(input.entered, stage.firstEntry)) {
        out.accepted = true;
        out.newLockPassword = stage.firstEntry;
        stage.firstEntry.clear();
        stage.stage = 0;
    }
    return out;
}

namespace {

DlgTemplate UnlockTemplate()
{
    DlgTemplate t;
    t.id = IDD_UNLOCK;
    t.caption = QStringLiteral("UnLock");
    t.rect = CRect(0, 0, 244, 124);
    t.style = WS_POPUP | WS_CAPTION;
    return t;
}

}  // namespace

CUnLockDlg::CUnLockDlg() : CDialog(UnlockTemplate()), m_ctlColor(kUnlockFieldText, kUnlockFieldBack)
{
}

CUnLockDlg::~CUnLockDlg()
{
    CAppContext* context = PeekAppContext();
    if (context && context->m_windows.pUnLockDlg == this)
        context->m_windows.pUnLockDlg = nullptr;
}

// The skin is loaded before its labels and buttons get their texts. FALSE tells the dialog manager
// that the focus was already set, here to the password field.
BOOL CUnLockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pUnLockDlg = this;
    m_skin.Load(this, QStringLiteral("\\unlock_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    m_editPassword.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, CRect(56, 39, 188, 59),
                          this, IDC_UNLOCK_PASSWORD);
    m_skin.m_stTitle.SetStaticText(TranslateText(QStringLiteral("UnLock Password")));
    m_skin.m_btnOk.SetButtonText(TranslateText(QStringLiteral("Ok")));
    m_skin.m_btnCancel.SetButtonText(TranslateText(QStringLiteral("Cancel")));
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    const bool admin = app && app->m_nUnlockPurpose;
    ShowMessage(TranslateText(admin ? QStringLiteral(LANG_KEY("TextOutLicense")) : QStringLiteral(LANG_KEY("TextOutPassword"))));
    ModifyStyle(WS_CAPTION, 0);
    SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CenterWindow();
    m_editPassword.SetFocus();
    return FALSE;
}

// Enter runs an attempt wherever the focus is, and Escape is swallowed so that it does not close
// the prompt.
BOOL CUnLockDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        UnlockStep();
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CUnLockDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_UNLOCK_OK: UnlockStep(); return TRUE;
    case IDC_UNLOCK_CANCEL: OnCancel(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CUnLockDlg::OnOK()
{
    UnlockStep();
}

// Leaves m_bScreenLocked alone, so cancelling closes the prompt but does not unlock. A first entry
// awaiting confirmation is dropped.
void CUnLockDlg::OnCancel()
{
    if (COrvaZevirEvaradaApp* app = GetOrvaApp())
        app->m_bUnlockPromptOpen = 0;
    m_stage = UnlockStage();
    EndDialog(IDCANCEL);
}

void CUnLockDlg::UnlockStep()
{
    m_skin.m_stBox.ShowWindow(SW_HIDE);
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app)
        return;
    const DWORD now = GetTickCount();
    QString message;
    // The unsigned difference tells before from after even when the tick count wraps. With now
    // 1000 and the retry tick 3000 it is 4294965296, so the attempt is refused; at 3000 it is 0
    // and the attempt goes on. A refusal neither counts as a failure nor extends the wait.
    if (app->m_nUnlockFailures >= 3 && DWORD(now - app->m_dwUnlockRetryTick) > 0x7FFFFFFFu) {
        // Too soon after repeated failures: refused without comparing.
        message = TranslateText(QStringLiteral("Please wait and try again"));
    } else {
        UnlockInput input;
        input.adminMode = app->m_nUnlockPurpose != 0;
        input.entered = m_editPassword.GetWindowText();
        input.loginPassword = app->m_strLoginPassword;
        input.lockPassword = app->m_strLockPassword;
        const UnlockOutcome outcome = DecideUnlock(input, m_stage);
        if (outcome.accepted) {
            app->m_nUnlockFailures = 0;
            if (!outcome.newLockPassword.isEmpty())
                app->m_strLockPassword = outcome.newLockPassword;
            // Administrator mode grants access without releasing the screen lock, so these flags
            // change in plain mode only.
            if (!input.adminMode) {
                app->m_bScreenLocked = 0;
                app->m_bUnlockPromptOpen = 0;
            }
            EndDialog(IDOK);
            return;
        }
        if (outcome.wrongPassword) {
            ++app->m_nUnlockFailures;
            // The count is raised first, so the third failure in a row already sets a wait of one
            // second.
            app->m_dwUnlockRetryTick = now + UnlockRetryDelayMs(app->m_nUnlockFailures);
        }
        message = TranslateText(QString::fromUtf8(outcome.messageKey));
    }
    // Also clears the field between the two entries of a new lock password, so the second must be
    // typed again.
    m_editPassword.SetWindowText(QString());
    ShowMessage(message);
}

void CUnLockDlg::ShowMessage(const QString& text)
{
    m_skin.m_stBox.SetStaticText(text);
    m_skin.m_stBox.ShowWindow(SW_SHOW);
}

QString CUnLockDlg::MessageText() const
{
    return m_skin.m_stBox.GetStaticText();
}

bool CUnLockDlg::IsMessageShown() const
{
    return m_skin.m_stBox.GetSafeHwnd() && m_skin.m_stBox.IsWindowVisible();
}

void CUnLockDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackgroundOr(&dc, kUnlockFieldBack);
}

// Reports the background as erased, since OnPaint draws it; erasing first would flicker.
BOOL CUnLockDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

HBRUSH CUnLockDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT)
{
    // The skinned buttons and labels draw their own colours; the password field takes these.
    if (pWnd != &m_editPassword)
        return nullptr;
    return m_ctlColor.Apply(pDC);
}
