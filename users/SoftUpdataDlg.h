#pragma once
// The software update dialog: the logic module downloads the update (request 410 starts and
// stops it); the dialog follows the outcome (410) and each file done (411) with its progress
// bar and a running log, and once the files are in place, and their digests match, its button
// restarts the program.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Dialog.h"
#include "platform/win/ProgressCtrl.h"
#include "platform/win/RichEditCtrl.h"
#include "skin/LoadBmp.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

#include <QString>
#include <QStringList>

// ---- decisions ----

// The dialog's states.
enum UpdateState : int {
    kUpdateCancelled = 1,   // also before the first start
    kUpdateDownloading = 2,
    kUpdateFailed = 3,
    kUpdateDownloaded = 4,
    kUpdateRefused = 5,     // the platform has no version to update to
};
// The button's caption key in a state.
const char* UpdateButtonKey(int state);

// What an outcome (notification 410) does: nothing, or a new state with its button caption
// and log line.
struct UpdateOutcome {
    bool changes = false;
    int state = 0;
    const char* buttonKey = nullptr;
    const char* logKey = nullptr;
};
UpdateOutcome DecideUpdateResult(int result, int value);

// The progress bar's position after `done` of `total` files; `current` when the total is 0.
int UpdateProgress(int done, int total, int current);
// The log line of a file done: the translated prefix, a blank and the name, cut to 255.
QString DownloadedFileLine(const QString& prefix, const QString& fileName);

// The check of a downloaded update against the digests the platform published beside it.
enum class UpdatePackageCheck { Ok, Missing, Mismatch };
UpdatePackageCheck VerifyUpdatePackage(const QString& folder);
// Removes the update's files named in its manifest, and the manifest.
void RemoveUpdatePackage(const QString& folder);

// Request 410: 1 starts the download, 0 stops it.
LogicCommand BuildSoftwareUpdateCommand(int start);

// ---- the dialog ----
constexpr UINT IDD_SOFTUPDATA = 120;
constexpr int IDC_UPDATE_LOG = 1084;
constexpr int IDC_UPDATE_PROGRESS = 1085;
constexpr UINT IDC_UPDATE_BUTTON = 1228;

// The skin layout holder ("\softupdata_config.ini"): the button, the title and the label.
class CSoftUpdataDlgBmp : public CLoadBmp {
public:
    void CreateControls() override;

    CxSkinButton m_btnAction;
    CStaticEx m_stTitle;
    CStaticEx m_stDegree;
};

class CSoftUpdataDlg : public CDialog {
public:
    CSoftUpdataDlg();
    ~CSoftUpdataDlg() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    void StartSoftUpdate();
    void StopSoftUpdate();
    void OnActionButton();
    // Notifications 410 and 411; ignored while the dialog is not open.
    virtual void OnUpdateResult(const LogicNotify* pNotify);
    virtual void OnFileDownloaded(const LogicNotify* pNotify);

    int State() const { return m_nState; }
    BOOL IsActive() const { return m_bActive; }
    // The log's lines, in order.
    QStringList LogLines() const;
    QString ButtonText() const;

    CSoftUpdataDlgBmp m_skin;
    CRichEditCtrl m_log;
    CProgressCtrl m_progress;

private:
    void AddLogLine(const QString& text);
    void SetState(int state);
    // The downloaded files against their digests; a damaged update is removed and refused.
    bool PackageIntact();

    int m_nState = kUpdateCancelled;
    BOOL m_bActive = FALSE;
};
