/*
 * Offers locking, changing the user, quitting, and entering or leaving administrator mode, with
 * buttons set by the user's rights. OnInitDialog builds the skin, applies QuitButtonsFor and
 * starts a one-second timer, after which OnTimer puts a fade window behind the dialog. The buttons
 * go through CloseFade and EndDialog; what follows is left in m_followUp, in a flag of the
 * application object, or in a quit message posted to the main window. Changing the user and
 * quitting are refused while m_nBusyCount is not 0.
 */
#include "users/QuitDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/win/DC.h"
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "skin/SkinLayoutRow.h"

// Administrator mode ignores the two rights: change and quit are open, and the leave button is
// enabled unless the level is 0. Outside it, each right opens its own button, so rightUser without
// rightExit allows a change of user but no quit.
QuitButtons QuitButtonsFor(bool adminMode, int loginLevel, bool rightUser, bool rightExit)
{
    QuitButtons b;
    if (adminMode) {
        b.adminOutShown = true;
        b.adminOutEnabled = loginLevel != 0;
        b.changeEnabled = b.quitEnabled = true;
        return b;
    }
    b.adminInShown = true;
    b.changeEnabled = rightUser;
    b.quitEnabled = rightExit;
    return b;
}

namespace {

DlgTemplate QuitTemplate()
{
    DlgTemplate t;
    t.id = IDD_QUIT;
    t.caption = QStringLiteral("Quit");
    t.rect = CRect(0, 0, 372, 180);
    t.style = WS_POPUP | WS_CAPTION;
    return t;
}

// Changing the user stores "0" and quitting stores "1" in the configuration file.
void WriteAutoLogin(const COrvaZevirEvaradaApp& app, const char* value)
{
    WritePrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("AutoLogin"), QLatin1String(value),
                              app.m_strConfigPath);
}

// The message is posted, not sent, so the running handler returns first and the main window acts
// on it from its message loop.
void PostQuitToMainWindow()
{
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->PostMessage(WM_APP_QUIT);
}

}  // namespace

CQuitDlg::CQuitDlg() : CDialog(QuitTemplate())
{
}

// A dialog that has registered itself since then keeps its entry; only this object's own pointer
// is cleared.
CQuitDlg::~CQuitDlg()
{
    CAppContext* context = PeekAppContext();
    if (context && context->m_windows.pQuitDlg == this)
        context->m_windows.pQuitDlg = nullptr;
}

void CQuitDlg::CreateAdminButtons()
{
    SkinRowTable table;
    table.names = {QStringLiteral("LoginIn_normal.bmp"),  QStringLiteral("LoginIn_down.bmp"),
                   QStringLiteral("LoginIn_over.bmp"),    QStringLiteral("LoginIn_disable.bmp"),
                   QStringLiteral("LoginOut_normal.bmp"), QStringLiteral("LoginOut_down.bmp"),
                   QStringLiteral("LoginOut_over.bmp"),   QStringLiteral("LoginOut_disable.bmp")};
    table.sourceRects = {CRect(0, 0, 29, 30)};
    // Each row names four pictures by their index in the list above, 0 to 3 for entering and 4 to
    // 7 for leaving, each followed by source rectangle 0. The last four numbers are the place: 34
    // to 63 and 64 to 94, the same 29 by 30 as the source. Both buttons share that place because
    // only one of them is shown.
    table.rows = {{INT(IDC_QUIT_ADMIN_IN), 0, 0, 1, 0, 2, 0, 3, 0, 34, 64, 63, 94},
                  {INT(IDC_QUIT_ADMIN_OUT), 4, 0, 5, 0, 6, 0, 7, 0, 34, 64, 63, 94}};
    table.rowLimit = 2;
    CClientDC dc(this);
    const QString empty;
    CreateSkinButtonFromRow(table, 0, this, &dc, &m_btnAdminIn, &empty, RGB(255, 255, 255));
    CreateSkinButtonFromRow(table, 1, this, &dc, &m_btnAdminOut, &empty, RGB(255, 255, 255));
}

BOOL CQuitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pQuitDlg = this;
    TranslateDialog(this);
    m_skin.Load(this, QStringLiteral("\\quit_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    // These two buttons are not part of the skin layout; they must exist before the show and
    // enable calls further down.
    CreateAdminButtons();
    // The dialog's texts in the language of the run.
    m_skin.m_btnCancel.SetButtonText(TranslateText(QStringLiteral("Cancel")));
    m_skin.m_stLock.SetStaticText(TranslateText(QStringLiteral("Lock")));
    m_skin.m_stChange.SetStaticText(TranslateText(QStringLiteral("User")));
    m_skin.m_stQuit.SetStaticText(TranslateText(QStringLiteral("Quit")));
    m_skin.m_stLicense.SetStaticText(TranslateText(QStringLiteral("Licensed To")));
    ModifyStyle(WS_CAPTION, 0);
    SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CenterWindow();
    // Timer 1 delays the backdrop by a second; a dialog closed sooner never creates it.
    SetTimer(1, 1000);

    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Without an application object the rights count as missing, so change and quit come up
    // disabled.
    const QuitButtons b = QuitButtonsFor(app && app->m_bAdminMode, app ? app->m_nLoginLevel : 1,
                                         app && app->m_rights.Has(RightUser), app && app->m_rights.Has(RightExit));
    m_btnAdminIn.ShowWindow(b.adminInShown ? SW_SHOW : SW_HIDE);
    m_btnAdminOut.ShowWindow(b.adminOutShown ? SW_SHOW : SW_HIDE);
    m_btnAdminOut.EnableWindow(b.adminOutEnabled ? TRUE : FALSE);
    m_skin.m_btnChange.EnableWindow(b.changeEnabled ? TRUE : FALSE);
    m_skin.m_btnQuit.EnableWindow(b.quitEnabled ? TRUE : FALSE);
    // The label under a disabled button is dimmed with it.
    const auto dimUnless = [](CStaticEx& label, bool enabled) {
        if (!enabled)
            label.SetTextAndColor(label.GetStaticText(), kSkinDisabledText);
    };
    dimUnless(m_skin.m_stChange, b.changeEnabled);
    dimUnless(m_skin.m_stQuit, b.quitEnabled);
    return TRUE;
}

BOOL CQuitDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape stop here, so neither key can press a button or close the dialog.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CQuitDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_QUIT_LOCK: OnLock(); return TRUE;
    case IDC_QUIT_CHANGE: OnChange(); return TRUE;
    case IDC_QUIT_QUIT: OnQuit(); return TRUE;
    case IDC_QUIT_CANCEL: OnCancel(); return TRUE;
    case IDC_QUIT_ADMIN_IN:
        // The other buttons end with IDOK too, so the result code cannot tell the caller which one
        // was pressed; m_followUp can, and it is set before the dialog ends.
        m_followUp = QuitFollowUp::EnterAdminMode;
        CloseFade();
        EndDialog(IDOK);
        return TRUE;
    case IDC_QUIT_ADMIN_OUT:
        m_followUp = QuitFollowUp::LeaveAdminMode;
        CloseFade();
        EndDialog(IDOK);
        return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CQuitDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != 1) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // The timer is used once; without this it would fire again each second.
    KillTimer(1);
    if (!m_pFade) {
        m_pFade = std::make_unique<CFadeWnd>();
        m_pFade->StartFade();
        // The dialog stays above its backdrop.
        SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

// Stopping the timer matters when the dialog closes within its first second: a late tick would
// otherwise raise a backdrop with no dialog above it. Calling this with no backdrop, or twice,
// does no harm.
void CQuitDlg::CloseFade()
{
    KillTimer(1);
    if (m_pFade && m_pFade->GetSafeHwnd())
        m_pFade->DestroyWindow();
    m_pFade.reset();
}

void CQuitDlg::OnLock()
{
    // Only the flag is set here; the locking itself is not done by this dialog.
    if (COrvaZevirEvaradaApp* app = GetOrvaApp())
        app->m_bScreenLocked = 1;
    CloseFade();
    EndDialog(IDOK);
}

// OnChange calls this after it has ended the dialog. The restart flag is set before the quit is
// posted, so it is in place when the main window handles the message.
void CQuitDlg::OnChangeUser()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app || app->m_nBusyCount != 0)
        return;
    ReleaseAppResources(*app);
    WriteAutoLogin(*app, "0");
    app->m_bRestartAfterExit = 1;
    PostQuitToMainWindow();
}

// Change and Quit end the dialog first and post the quit after, so the program never closes
// under a live modal loop.
void CQuitDlg::OnChange()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // The test comes before anything is closed, so while the program is busy the click leaves the
    // dialog open and unchanged.
    if (!app || app->m_nBusyCount != 0)
        return;
    CloseFade();
    EndDialog(IDOK);
    OnChangeUser();
}

void CQuitDlg::OnQuit()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    // m_bQuitSent makes a second click do nothing; the resources are released and the quit posted
    // just once.
    if (!app || app->m_nBusyCount != 0 || m_bQuitSent)
        return;
    m_bQuitSent = 1;
    CloseFade();
    EndDialog(IDOK);
    ReleaseAppResources(*app);
    WriteAutoLogin(*app, "1");
    PostQuitToMainWindow();
}

void CQuitDlg::OnCancel()
{
    // The backdrop goes before the dialog, as with the other buttons, so it does not outlast the
    // dialog on the screen.
    CloseFade();
    EndDialog(IDOK);
}

void CQuitDlg::OnOK()
{
    // Enter is swallowed: the dialog ends only through its buttons.
}

void CQuitDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

BOOL CQuitDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint draws the background from the skin, so erasing it first would only cause flicker.
    return TRUE;
}
