/*
 * Runs the software update dialog, from the download request to the restart that follows it.
 * Opening the dialog starts the download at once; notifications then move m_nState, and the action
 * button does what the current state allows. m_bActive gates those notifications, so it is set
 * only after the controls exist and cleared when the dialog closes. The decisions about outcome,
 * progress and package are free functions without any window, which the dialog methods call and
 * then turn into captions, log lines and bar positions.
 */
#include "users/SoftUpdataDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/logicapi/UpdatePackage.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "platform/win/WinApp.h"
#include "skin/SkinLayout.h"
#include "skin/SkinText.h"

#include <QCryptographicHash>
#include <QFile>

const char* UpdateButtonKey(int state)
{
    switch (state) {
    case kUpdateDownloading: return LANG_KEY("Cancel");
    case kUpdateDownloaded:
    case kUpdateRefused: return LANG_KEY("OK");
    // Covers the cancelled and failed states, in both of which a press starts the download again.
    default: return LANG_KEY("Promote");
    }
}

UpdateOutcome DecideUpdateResult(int result, int value)
{
    // The result is judged before the value, which counts only when the result is Ok. So Ok with 1
    // means downloaded and Ok with 0 means cancelled, while Ok with another value, such as 2,
    // returns an outcome with changes == false and the dialog stays as it is.
    if (result == LogicResult::NoUpdateVersion)
        return {true, kUpdateRefused, UpdateButtonKey(kUpdateRefused), LANG_KEY("No test can Promote")};
    if (result != LogicResult::Ok)
        return {true, kUpdateFailed, UpdateButtonKey(kUpdateFailed), LANG_KEY("download fail")};
    if (value == 1)
        return {true, kUpdateDownloaded, UpdateButtonKey(kUpdateDownloaded), LANG_KEY("download success")};
    if (value == 0)
        return {true, kUpdateCancelled, UpdateButtonKey(kUpdateCancelled), LANG_KEY("User cancel")};
    return {};
}

int UpdateProgress(int done, int total, int current)
{
    if (total == 0)
        return current;
    // Widened before the multiplication, since done * 100 overflows an int from about 21.5 million
    // on. The division rounds down: 3 of 8 gives 37.
    return int(qint64(done) * 100 / total);
}

QString DownloadedFileLine(const QString& prefix, const QString& fileName)
{
    // The limit applies to the whole line, so a long prefix leaves less room for the name.
    return (prefix + QLatin1Char(' ') + fileName).left(255);
}

namespace {

bool ReadManifest(const QString& folder, std::vector<UpdateManifestEntry>& entries)
{
    // Names are appended directly to the folder, which must therefore end with a separator. A
    // manifest that cannot be opened and one that cannot be parsed both give false.
    QFile manifest(folder + QLatin1String(kUpdateManifestName));
    return manifest.open(QIODevice::ReadOnly) && ParseUpdateManifest(manifest.readAll(), entries);
}

}  // namespace

UpdatePackageCheck VerifyUpdatePackage(const QString& folder)
{
    std::vector<UpdateManifestEntry> entries;
    if (!ReadManifest(folder, entries))
        return UpdatePackageCheck::Missing;
    // Stops at the first file that fails, so the result describes that file and not the whole set.
    for (const UpdateManifestEntry& e : entries) {
        QFile file(folder + QString::fromUtf8(e.name));
        if (!file.open(QIODevice::ReadOnly))
            return UpdatePackageCheck::Missing;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // A read error counts as a mismatch. toHex gives lower-case digits, so the manifest's
        // digest has to be in lower case to match.
        if (!hash.addData(&file) || hash.result().toHex() != e.sha256)
            return UpdatePackageCheck::Mismatch;
    }
    return UpdatePackageCheck::Ok;
}

void RemoveUpdatePackage(const QString& folder)
{
    // The manifest must be read before anything is deleted, because it is the only list of the
    // files. If it is unreadable, just the manifest itself is removed and the other files stay.
    std::vector<UpdateManifestEntry> entries;
    if (ReadManifest(folder, entries))
        for (const UpdateManifestEntry& e : entries)
            QFile::remove(folder + QString::fromUtf8(e.name));
    QFile::remove(folder + QLatin1String(kUpdateManifestName));
}

LogicCommand BuildSoftwareUpdateCommand(int start)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::SoftwareUpdate);
    cmd.param1 = start;
    return cmd;
}

// ---- the skin ----

void CSoftUpdataDlgBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    CreateSkinButton(QStringLiteral("Action"), kMainButtons, file, m_btnAction, IDC_UPDATE_BUTTON);
    m_btnAction.m_crCaption = RGB(255, 255, 255);
    CreateSkinStatic(QStringLiteral("Title"), kStaticText, file, m_stTitle);
    m_stTitle.SetStaticText(SkinTranslate(QStringLiteral("AutoUpdate")));
    CreateSkinStatic(QStringLiteral("Degree"), kStaticText, file, m_stDegree);
    m_stDegree.SetStaticText(SkinTranslate(QStringLiteral("Degree")));
}

// ---- the dialog ----

namespace {

constexpr COLORREF kBackColour = RGB(0x2D, 0x2D, 0x2E);

DlgTemplate UpdateTemplate()
{
    DlgTemplate t;
    t.id = IDD_SOFTUPDATA;
    t.caption = QStringLiteral("AutoUpdate");
    t.rect = CRect(0, 0, 477, 237);  // 318 x 146 dialog units
    t.style = WS_POPUP | WS_CAPTION;
    return t;
}

QString UpdateFolder()
{
    return UpdateFolderPath(GetAppDirectory());
}

void Send(const LogicCommand& cmd)
{
    // Without a context or a logic module the command is dropped without a message.
    CAppContext* context = PeekAppContext();
    if (context && context->LogicMdl())
        context->SendLogicCommand(&cmd);
}

}  // namespace

CSoftUpdataDlg::CSoftUpdataDlg() : CDialog(UpdateTemplate())
{
}

CSoftUpdataDlg::~CSoftUpdataDlg()
{
    CAppContext* context = PeekAppContext();
    // Cleared only if it still points here, so that destroying this dialog does not unregister
    // another one that has taken its place.
    if (context && context->m_windows.pSoftUpdataDlg == this)
        context->m_windows.pSoftUpdataDlg = nullptr;
}

INT_PTR CSoftUpdataDlg::DoModal()
{
    const INT_PTR result = CDialog::DoModal();
    // However the dialog ended, it no longer listens.
    m_bActive = FALSE;
    return result;
}

BOOL CSoftUpdataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_skin.Load(this, QStringLiteral("\\softupdata_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    m_log.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(11, 39, 466, 171), this,
                 IDC_UPDATE_LOG);
    m_progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(77, 185, 466, 199), this, IDC_UPDATE_PROGRESS);
    m_progress.SetBarColor(RGB(0, 122, 204));
    m_progress.SetBkColor(RGB(30, 30, 30));
    SetSwndProp(GetSafeHwnd(), 1, 0);
    ModifyStyle(WS_CAPTION, 0);
    CenterWindow();
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pSoftUpdataDlg = this;
    // Must come before the start: OnUpdateResult and OnFileDownloaded ignore what arrives while
    // this is FALSE. The skin button, log and bar are created above because StartSoftUpdate writes
    // to them.
    m_bActive = TRUE;
    StartSoftUpdate();
    return TRUE;
}

void CSoftUpdataDlg::OnDestroy()
{
    RemoveSwndProp(GetSafeHwnd());
    m_bActive = FALSE;
    CDialog::OnDestroy();
}

BOOL CSoftUpdataDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape end the dialog as in any dialog, without the stop question.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        EndDialog(pMsg->wParam == VK_RETURN ? IDOK : IDCANCEL);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CSoftUpdataDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_UPDATE_BUTTON) {
        OnActionButton();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSoftUpdataDlg::OnClose()
{
    // Cleared before the question, so notifications that arrive while the box is open no longer
    // touch the dialog. It closes whatever the answer is.
    m_bActive = FALSE;
    StopSoftUpdate();
    EndDialog(IDCANCEL);
}

void CSoftUpdataDlg::AddLogLine(const QString& text)
{
    // An empty selection at the end makes ReplaceSel append instead of overwrite. Scrolling by the
    // full line count is more than needed, which brings the newest line into view.
    const long end = m_log.GetTextLength();
    m_log.SetSel(end, end);
    m_log.ReplaceSel(text + QStringLiteral("\r\n"));
    m_log.LineScroll(m_log.GetLineCount());
}

void CSoftUpdataDlg::SetState(int state)
{
    m_nState = state;
    m_skin.m_btnAction.SetButtonText(TranslateText(QString::fromLatin1(UpdateButtonKey(state))));
}

void CSoftUpdataDlg::StartSoftUpdate()
{
    // Set before the request goes out, so an outcome that follows it is not overwritten by the
    // downloading state.
    SetState(kUpdateDownloading);
    // The range matches the percentage that UpdateProgress returns.
    m_progress.SetRange32(0, 100);
    m_progress.SetPos(0);
    Send(BuildSoftwareUpdateCommand(1));
    AddLogLine(TranslateText(QStringLiteral("Start update process")));
}

void CSoftUpdataDlg::StopSoftUpdate()
{
    if (m_nState != kUpdateDownloading)
        return;
    const int answer = MessageBox(TranslateText(QStringLiteral("Are you sure to stop download?")),
                                  TranslateText(QStringLiteral("System Prompt")), MB_YESNO | MB_ICONQUESTION);
    // The outcome notification changes the state.
    if (answer == IDYES)
        Send(BuildSoftwareUpdateCommand(0));
}

// Not a pure check: on failure it deletes the package, tells the user and sets the failed state,
// so the next press downloads again. Missing and mismatching files are treated alike. It runs when
// the download ends and again before the restart, since the files may have changed in between.
bool CSoftUpdataDlg::PackageIntact()
{
    const QString folder = UpdateFolder();
    if (VerifyUpdatePackage(folder) == UpdatePackageCheck::Ok)
        return true;
    RemoveUpdatePackage(folder);
    MessageBox(TranslateText(QStringLiteral("The update package is damaged and was removed!")),
               TranslateText(QStringLiteral("System Prompt")), MB_ICONWARNING);
    SetState(kUpdateFailed);
    AddLogLine(TranslateText(QStringLiteral("download fail")));
    return false;
}

void CSoftUpdataDlg::OnActionButton()
{
    // Does nothing unless a download is running. The state is read only afterwards; if it is still
    // downloading, no branch below applies and the press has done no more than ask the question.
    StopSoftUpdate();
    if (m_nState == kUpdateCancelled || m_nState == kUpdateFailed) {
        StartSoftUpdate();
    } else if (m_nState == kUpdateDownloaded) {
        // Only an update whose files match their digests is put in place by the restart.
        if (!PackageIntact())
            return;
        EndDialog(IDOK);
        // The flag is set before the quit is posted, so it is already in place when the main
        // window handles the message.
        if (COrvaZevirEvaradaApp* app = GetOrvaApp())
            app->m_bRestartAfterExit = 1;
        if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
            main->PostMessage(WM_APP_QUIT);
    } else if (m_nState == kUpdateRefused) {
        EndDialog(IDOK);
    }
}

void CSoftUpdataDlg::OnUpdateResult(const LogicNotify* pNotify)
{
    if (!m_bActive || !pNotify || !GetSafeHwnd())
        return;
    const UpdateOutcome outcome = DecideUpdateResult(pNotify->param1, pNotify->param2);
    if (!outcome.changes)
        return;
    // PackageIntact has already set the failed state and written its log line, so going on would
    // overwrite them with the success.
    if (outcome.state == kUpdateDownloaded && !PackageIntact())
        return;
    SetState(outcome.state);
    AddLogLine(TranslateText(QString::fromLatin1(outcome.logKey)));
}

void CSoftUpdataDlg::OnFileDownloaded(const LogicNotify* pNotify)
{
    if (!m_bActive || !pNotify || !GetSafeHwnd())
        return;
    // In this notification deviceId holds the file name, param1 the files done and param2 the
    // total. An empty name adds no line, but the bar still moves.
    const QString name = FieldText(pNotify->deviceId, LOGIC_TEXT_FIELD);
    if (!name.isEmpty())
        AddLogLine(DownloadedFileLine(TranslateText(QStringLiteral("The success download test:")), name));
    m_progress.SetPos(UpdateProgress(pNotify->param1, pNotify->param2, m_progress.GetPos()));
}

QStringList CSoftUpdataDlg::LogLines() const
{
    // Undoes the "\r\n" that AddLogLine writes; skipping empty parts also drops the piece after
    // the last line break.
    return m_log.GetWindowText().remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString CSoftUpdataDlg::ButtonText() const
{
    return m_skin.m_btnAction.GetButtonText();
}

void CSoftUpdataDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackgroundOr(&dc, kBackColour);
}

BOOL CSoftUpdataDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, because OnPaint covers it; erasing first would make the
    // dialog flicker.
    return TRUE;
}
