/*
 * Asks for a model name and, once OnOK accepts it, has the configuration page save its layout
 * under that name. CreateNameDialog makes the window, m_pPage must point to the page before a save
 * can succeed, and SetModelName can preset the text. A successful save hides the window without
 * destroying it, so the typed name stays until it is replaced.
 */
#include "tvwall/SaveToModelDlg.h"

#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/win/Edit.h"
#include "platform/win/Interaction.h"
#include "platform/win/Text.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/TvWallLayout.h"

namespace {

DlgTemplate SaveToModelTemplate()
{
    DlgTemplate t;
    t.id = IDD_SAVE_TO_MODEL;
    t.caption = QStringLiteral("SaveToModel");
    t.rect = CRect(0, 0, 260, 80);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.items = {
        {QStringLiteral("Edit"), IDC_MODEL_NAME, CRect(12, 14, 248, 36), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, QString()},
        {QStringLiteral("Button"), IDC_MODEL_NAME_OK, CRect(94, 46, 166, 70), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, QStringLiteral("OK")},
    };
    return t;
}

}  // namespace

CSaveToModelDlg::CSaveToModelDlg() : CDialog(SaveToModelTemplate()) {}

BOOL CSaveToModelDlg::CreateNameDialog() { return CreateIndirect(SaveToModelTemplate(), nullptr); }

BOOL CSaveToModelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetLanguageInstance()->TranslateDialog(this);
    return TRUE;
}

BOOL CSaveToModelDlg::PreTranslateMessage(MSG* pMsg)
{
    // Return is swallowed along with Escape, so a name is accepted through the OK button.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CSaveToModelDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_MODEL_NAME_OK && HIWORD(wParam) == BN_CLICKED) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSaveToModelDlg::SetModelName(const QString& name)
{
    if (CWnd* edit = GetDlgItem(IDC_MODEL_NAME)) {
        edit->SetWindowText(name);
        // Selecting the whole text lets the user's first keystroke replace the preset name.
        if (auto* e = dynamic_cast<CEdit*>(edit))
            e->SetSel(0, -1);
    }
}

QString CSaveToModelDlg::GetModelName() const { return GetDlgItemText(IDC_MODEL_NAME); }

void CSaveToModelDlg::OnOK()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app)
        return;
    XMLMonitorScheme& scheme = app->m_schemeStore.VmsScheme();
    QByteArray ansi;
    // The check also fills ansi, and those bytes are turned back into text for saving, so the name
    // saved is the one that was checked.
    const ModelNameCheck check =
        CheckModelName(GetModelName(), [&](const char* n) { return scheme.ConfigExists(n); }, &ansi);
    const char* refusal = nullptr;
    switch (check) {
    case ModelNameCheck::Quote: refusal = "Model name can't use maohao!"; break;
    case ModelNameCheck::Empty: refusal = "You must input Model name!"; break;
    case ModelNameCheck::TooLong: refusal = "The Model name is too long!"; break;
    case ModelNameCheck::Exists: refusal = "This Config exists!"; break;
    case ModelNameCheck::Ok: break;
    }
    // Looked at only when the name has passed, so a name error is reported first. A missing page
    // counts as empty, which also guards the use of m_pPage at the end.
    if (!refusal && (!m_pPage || m_pPage->m_layout.empty()))
        refusal = "This Config is empty!";
    if (refusal) {
        MessageBox(TranslateText(QString::fromLatin1(refusal)), TranslateText(QStringLiteral("System Prompt")),
                   MB_ICONEXCLAMATION);
        return;
    }
    // Reached only without a refusal; after a message the window stays open with the text as
    // typed.
    ShowWindow(SW_HIDE);
    m_pPage->SaveVmsXml(AnsiToWide(ansi));
}
