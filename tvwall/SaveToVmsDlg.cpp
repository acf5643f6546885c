/*
 * Asks for the name of a send model and starts the save. The owner creates the window with
 * CreateNameDialog, puts in a proposal with SetModelName and shows it; nothing is stored until the
 * OK button reaches OnOK. That method checks the text against the VMS scheme, then either tells
 * the user why it is refused and stays open, or hides and hands the name to the owner's picture.
 */
#include "tvwall/SaveToVmsDlg.h"

#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/win/Edit.h"
#include "platform/win/Interaction.h"
#include "platform/win/Text.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/TvWallLayout.h"

namespace {

DlgTemplate SaveToVmsTemplate()
{
    DlgTemplate t;
    t.id = IDD_SAVE_TO_VMS;
    t.caption = QStringLiteral("SaveToVms");
    t.rect = CRect(0, 0, 260, 80);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.items = {
        {QStringLiteral("Edit"), IDC_VMS_MODEL_NAME, CRect(12, 14, 248, 36),
         WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, QString()},
        {QStringLiteral("Button"), IDC_VMS_MODEL_NAME_OK, CRect(94, 46, 166, 70), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
         QStringLiteral("OK")},
    };
    return t;
}

}  // namespace

CSaveToVmsDlg::CSaveToVmsDlg() : CDialog(SaveToVmsTemplate()) {}

BOOL CSaveToVmsDlg::CreateNameDialog() { return CreateIndirect(SaveToVmsTemplate(), nullptr); }

BOOL CSaveToVmsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetLanguageInstance()->TranslateDialog(this);
    return TRUE;
}

BOOL CSaveToVmsDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape are swallowed here, so neither key accepts or dismisses the dialog.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CSaveToVmsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The button has its own id instead of IDOK, so its click has to be passed to OnOK by hand.
    if (LOWORD(wParam) == IDC_VMS_MODEL_NAME_OK && HIWORD(wParam) == BN_CLICKED) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSaveToVmsDlg::SetModelName(const QString& name)
{
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(IDC_VMS_MODEL_NAME))) {
        e->SetWindowText(name);
        // Selecting the whole text lets the first key typed replace the proposal.
        e->SetSel(0, -1);
    }
}

QString CSaveToVmsDlg::GetModelName() const { return GetDlgItemText(IDC_VMS_MODEL_NAME); }

void CSaveToVmsDlg::OnOK()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app)
        return;
    XMLMonitorScheme& scheme = app->m_schemeStore.VmsScheme();
    QByteArray ansi;
    const char* refusal = nullptr;
    // The lambda looks the name up in the VMS scheme, so one already in use is refused before
    // anything is saved.
    switch (CheckModelName(GetModelName(), [&](const char* n) { return scheme.SendExists(n); }, &ansi)) {
    case ModelNameCheck::Quote: refusal = "Model name can't use maohao!"; break;
    case ModelNameCheck::Empty: refusal = "You must input Model name!"; break;
    case ModelNameCheck::TooLong: refusal = "The Model name is too long!"; break;
    case ModelNameCheck::Exists: refusal = "This Model exists!"; break;
    case ModelNameCheck::Ok: break;
    }
    if (refusal) {
        MessageBox(TranslateText(QString::fromLatin1(refusal)), TranslateText(QStringLiteral("System Prompt")),
                   MB_ICONEXCLAMATION);
        return;
    }
    ShowWindow(SW_HIDE);
    if (m_pOwner)
        m_pOwner->m_picture.SaveShownWallAsModel(AnsiToWide(ansi));
}
