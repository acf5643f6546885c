// The workspace's local files of a grid window's channel (snapshots, local recordings with
// their list and menu item, talk recordings), the audible channel, the colour dialog, sending
// a window to playback and saving the windows as a task.
#include "live/ManageDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ColorDlg.h"
#include "live/LocalMediaFiles.h"
#include "live/MenuDlg.h"
#include "live/WindowCommands.h"
#include "live/WorkspaceAccess.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Interaction.h"
#include "platform/win/Text.h"
#include "playback/PlaybackDlg.h"
#include "tree/DeviceTreeDlg.h"
#include "tvwall/SaveToTaskDlg.h"

#include <algorithm>
#include <cstring>

using namespace workspace_access;

namespace {

// Window commands here first turn a grid window into a device id and channel, either through
// GetWindowChannel or from the first stream whose nActive is 1. Snapshots, local recordings and
// talk recordings then get their file from NewMediaPath and pass it to the logic module, ending
// silently if the path comes back empty. m_localRecords remembers what OnRecord asked for, so a
// second press stops the recording, and StopChannelRecording drops the same entries. The colour
// dialog follows m_nSelWindow, and playback needs its page opened before the channel can be
// located there.
QString LoginUser()
{
    QString server;
    QString user;
    GetLoginServerAndUser(server, user);
    return user;
}

// Gives 0 when there is no application object and also when the setting's text is not a number,
// because toInt returns 0 then.
int RecordMinutes()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app ? app->m_settings.RecordTime.toInt() : 0;
}

// The read is bounded by the field's size, and the result is an owned copy, so its c_str() stays
// valid as long as the caller keeps the string.
std::string DeviceOf(const tagWindowChannelInfo& e)
{
    return FieldBytes(e.szDeviceId, sizeof e.szDeviceId).toStdString();
}

}  // namespace

// Callers must pass in an empty path and test it afterwards: when the device or channel cannot be
// named, the result is None and the path is left untouched.
MediaPathError CManageDlg::NewMediaPath(const QString& base, const char* extension, const char* pszDeviceId,
                                        int nChannel, const CTime& now, QString* path)
{
    QString dayFolder;
    if (!EnsureDayFolder(base, LoginUser(), now, &dayFolder))
        return MediaPathError::Folder;
    MediaNameParts parts;
    COrganizationStore* store = Store();
    if (!store || !LookUpMediaNameParts(*store, pszDeviceId, nChannel, &parts))
        return MediaPathError::None;  // nothing to name: the command ends without a word
    // Names are handed out once per second of their time stamp.
    if (now.GetTime() != m_mediaPathSecond) {
        // A new second starts with an empty set. Two requests in second 1000 share it, so the
        // second one is checked against the first one's path; a request in second 1001 starts
        // afresh.
        m_mediaPathSecond = now.GetTime();
        m_issuedMediaPaths.clear();
    }
    *path = NewMediaFilePath(dayFolder, parts, now, QLatin1String(extension), m_issuedMediaPaths);
    // The path is already filled in when TooLong is returned. OnCatchPic depends on this, since it
    // accepts a long path.
    return FitsPathField(*path) ? MediaPathError::None : MediaPathError::TooLong;
}

// None is accepted and shows nothing, so a caller can pass its result on even when it stopped only
// because the path was empty.
void CManageDlg::ShowMediaPathError(MediaPathError error)
{
    if (error != MediaPathError::None)
        MessageBox(TranslateText(QString::fromLatin1(MediaPathErrorText(error))),
                   TranslateText(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
}

// ---- snapshot

void CManageDlg::OnCatchPic()
{
    const CTime now = CTime::GetCurrentTime();
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    char deviceId[512] = {};
    int channel = -1;
    GetWindowChannel(m_nSelWindow, deviceId, &channel);
    QString path;
    // The picture's path goes to the module whole: its length is not limited by a record.
    if (!app || NewMediaPath(app->m_settings.PicPath, ".bmp", deviceId, channel, now, &path) == MediaPathError::Folder) {
        // A null application object also ends here, reported as a folder error. TooLong does not,
        // and goes on with the full path.
        ShowMediaPathError(MediaPathError::Folder);
        return;
    }
    // No error but no path means the channel could not be named, so neither a picture nor a log
    // entry is made.
    if (path.isEmpty())
        return;
    const HWND handle = HWND(m_videoWnd.GetWindowHwnd(m_nSelWindow));
    ILogicMdl* logic = Logic();
    // CapturePicture reports success as 0. A null module counts as a failed capture, which is
    // still logged below.
    const bool ok = logic && logic->CapturePicture(handle, WideToAnsi(path).constData()) == 0;
    LogicCommand log = BuildOperationLog(
        LogicReq::LogCatchPicture, TranslateText(QStringLiteral("CatchPIC")) +
                                       TranslateText(ok ? QStringLiteral("Success") : QStringLiteral("Fail")) +
                                       QLatin1Char(' ') + TranslateText(QStringLiteral("Path")) + QLatin1Char(':') + path);
    // The log carries the outcome as 0 for success and 1 for failure, beside the translated text.
    log.param1 = ok ? 0 : 1;
    log.value1 = channel;
    SetDeviceIdField(log, deviceId);
    Send(log);
}

// ---- local recording

void CManageDlg::OnRecord()
{
    const HWND handle = HWND(m_videoWnd.GetWindowHwnd(m_nSelWindow));
    if (handle == 0)
        return;
    // The same time goes to the day folder and the file name, so a press around midnight cannot
    // pair one day's folder with the next day's name.
    const CTime now = CTime::GetCurrentTime();
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    QString dayFolder;
    // The folder is tried before the streams are looked at, so a folder failure is reported even
    // if the window plays nothing.
    if (!app || !EnsureDayFolder(app->m_settings.RecordPath, LoginUser(), now, &dayFolder)) {
        ShowMediaPathError(MediaPathError::Folder);
        return;
    }
    const tagWindowChannelInfo* active = nullptr;
    // The vector must stay alive for the rest of the method because active points into it.
    const std::vector<tagWindowChannelInfo> streams = StreamsOf(handle);
    for (const tagWindowChannelInfo& e : streams)
        if (!active && e.nActive == 1)
            active = &e;
    if (!active)
        return;
    const std::string device = DeviceOf(*active);
    QString path;
    // The name is looked up with the stream's own channel number; the change to channel 0 further
    // down affects only the request and the list entry.
    const MediaPathError error = NewMediaPath(app->m_settings.RecordPath, ".dav", device.c_str(), active->nChannel, now,
                                              &path);
    if (error != MediaPathError::None || path.isEmpty()) {
        ShowMediaPathError(error);
        return;
    }
    // An "IPC" is its own channel 0.
    int channel = active->nChannel;
    if (COrganizationStore* store = Store()) {
        // The lock covers the use of node, which belongs to the store, and is released before the
        // request is sent. An IPC stream on channel 3 is thus requested as channel 0, while other
        // devices keep their number.
        CSingleLock lock(&store->Lock(), TRUE);
        const CFLDevice* node = store->FindDeviceById(device.c_str());
        if (node && node->IsIpc())
            channel = 0;
    }
    LogicCommand request = BuildStartLocalRecordCommand(channel, RecordMinutes(), device.c_str(), path);
    // Device and channel must both match, so recordings of two channels of one device are toggled
    // separately.
    auto entry = std::find_if(m_localRecords.begin(), m_localRecords.end(), [&](const RecordingListEntry& r) {
        return r.channel == channel && std::strncmp(r.deviceId, device.c_str(), sizeof r.deviceId) == 0;
    });
    if (entry != m_localRecords.end()) {
        // The start request is reused for stopping with only its code changed.
        request.code = LogicReq::StopLocalRecord;
        m_localRecords.erase(entry);
    } else {
        // Zero initialisation leaves no stray bytes in the entry before the device id is copied
        // in.
        RecordingListEntry added {};
        CopyTextToField(added.deviceId, sizeof added.deviceId, QByteArray::fromStdString(device), CP_ACP);
        added.channel = channel;
        m_localRecords.push_back(added);
    }
    // The list was changed before this call and the result is not examined, so it reflects what
    // was requested rather than what the module confirmed.
    Send(request);
}

// The module, not m_localRecords, decides whether there is something to stop. Entries that
// OnRecord adds for an IPC carry channel 0, so that number must be passed to match them.
void CManageDlg::StopChannelRecording(const char* pszDeviceId, int nChannel)
{
    ILogicMdl* logic = Logic();
    if (!pszDeviceId || !logic || !logic->IsChannelRecording(pszDeviceId, nChannel, 1))
        return;
    const LogicCommand stop = BuildStopLocalRecordCommand(nChannel, pszDeviceId);
    logic->PostCommand(&stop);
    m_localRecords.remove_if([&](const RecordingListEntry& r) {
        return r.channel == nChannel && std::strncmp(r.deviceId, pszDeviceId, sizeof r.deviceId) == 0;
    });
}

// The wording follows the channel of m_nSelWindow while the enabled state follows hWnd, so hWnd
// should be the selected window's handle.
void CManageDlg::UpdateRecordMenuItem(HWND hWnd)
{
    char deviceId[512] = {};
    int channel = -1;
    GetWindowChannel(m_nSelWindow, deviceId, &channel);
    ILogicMdl* logic = Logic();
    const bool recording = logic && channel >= 0 && logic->IsChannelRecording(deviceId, channel, 1);
    ShowRecordMenuItems(recording);
    CMenu* menu = m_windowMenu.GetSubMenu(0);
    if (!menu)
        return;
    const QString text = TranslateText(recording ? QStringLiteral("End Record") : QStringLiteral("Start Record"));
    menu->ModifyMenu(ID_VW_RECORD, MF_BYCOMMAND | MF_STRING, ID_VW_RECORD, text);
    // This has to follow ModifyMenu, which replaces the item's flags and would undo an earlier
    // greying.
    menu->EnableMenuItem(ID_VW_RECORD, MF_BYCOMMAND | (hWnd != 0 && WindowHasVideo(hWnd) ? MF_ENABLED : MF_GRAYED));
}

void CManageDlg::ShowRecordMenuItems(bool recording)
{
    // The skinned window menu's stop-record item while the channel is recorded, else its
    // start-record item.
    if (!m_menuDlg || !m_menuDlg->GetSafeHwnd())
        return;
    if (CMenuButton* start = m_menuDlg->Item(ID_WMENU_RECORD))
        start->ShowWindow(recording ? SW_HIDE : SW_SHOW);
    if (CMenuButton* stop = m_menuDlg->Item(ID_WMENU_RECORD_ALT))
        stop->ShowWindow(recording ? SW_SHOW : SW_HIDE);
}

// ---- talk recording

void CManageDlg::StartTalkRecording(const char* pszDeviceId, int nChannel, BOOL bLive)
{
    const CTime now = CTime::GetCurrentTime();
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    QString path;
    // Without an application object there is no talk folder setting, so this is treated as a
    // folder error.
    const MediaPathError error =
        app ? NewMediaPath(app->m_settings.TalkPath, ".dat", pszDeviceId, nChannel, now, &path) : MediaPathError::Folder;
    if (error != MediaPathError::None || path.isEmpty()) {
        ShowMediaPathError(error);
        return;
    }
    LogicCommand request = BuildStartLocalRecordCommand(nChannel, RecordMinutes(), pszDeviceId, path);
    // The start-record builder fills the device, channel, minutes and path for both cases; only
    // the code tells on from off.
    request.code = bLive ? LogicReq::TalkRecordOn : LogicReq::TalkRecordOff;
    Send(request);
}

// ---- audio

void CManageDlg::OnAudio()
{
    // The window comes from the grid control's own selection here, not from m_nSelWindow.
    const HWND handle = HWND(m_videoWnd.GetWindowHwnd(m_videoWnd.GetSelectedWindow()));
    CAppContext* context = Context();
    if (handle == 0 || !context)
        return;
    for (const tagWindowChannelInfo& e : StreamsOf(handle)) {
        if (e.nActive != 1)
            continue;
        const std::string device = DeviceOf(e);
        // This is a toggle: the channel that is already audible is closed, another one is opened
        // on this window. Only the first active stream is handled.
        if (context->IsCurrentSound(device.c_str(), e.nChannel, 1))
            context->CloseSoundIfCurrent(device.c_str(), e.nChannel, 1);
        else
            context->OpenSound(handle, device.c_str(), e.nChannel, 1);
        return;
    }
}

// ---- colour

void CManageDlg::OnColor()
{
    COrganizationStore* store = Store();
    if (!m_deviceTreeDlg || !store)
        return;
    char deviceId[512] = {};
    int channel = -1;
    GetWindowChannel(m_nSelWindow, deviceId, &channel);
    QString title;
    if (channel < 0 || !ColorDialogTitle(*store, deviceId, channel, &title))
        return;
    CColorDlg* dialog = ColorDialog();
    if (!dialog)
        return;
    dialog->SetChannel(deviceId, channel);
    // The window is created once and reused. It must exist before its rectangle is measured for
    // centring.
    if (!dialog->GetSafeHwnd())
        dialog->Create(this);
    CRect workspace;
    GetWindowRect(&workspace);
    CRect rc;
    dialog->GetWindowRect(&rc);
    // Half the dialog's size is taken off the workspace centre: with the centre at x 500 and a
    // width of 300, the left edge is 350. SWP_NOSIZE makes the two zeros ignored.
    dialog->SetWindowPos(&CWnd::wndTop, workspace.CenterPoint().x - rc.Width() / 2,
                         workspace.CenterPoint().y - rc.Height() / 2, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    dialog->SetTitle(title);
    // CloseColorDialogFor and RefreshColorDialog call OnClose only while this flag is clear, so it
    // is reset on each showing.
    dialog->m_bClosed = FALSE;
    dialog->ReadColor();
}

void CManageDlg::RefreshColorDialog()
{
    CColorDlg* dialog = ColorDialog();
    const int selected = int(m_videoWnd.GetSelectedWindow());
    // Work is done only while the grid's selection differs from m_nSelWindow, so call this before
    // m_nSelWindow is updated.
    if (!dialog || !dialog->GetSafeHwnd() || selected == m_nSelWindow)
        return;
    char deviceId[512] = {};
    int channel = -1;
    GetWindowChannel(selected, deviceId, &channel);
    COrganizationStore* store = Store();
    QString title;
    // A newly selected window without a usable channel closes the dialog instead of leaving it on
    // the old channel.
    if (!store || channel < 0 || !ColorDialogTitle(*store, deviceId, channel, &title)) {
        if (!dialog->m_bClosed)
            dialog->OnClose();
        return;
    }
    dialog->SetChannel(deviceId, channel);
    dialog->SetTitle(title);
    dialog->ReadColor();
}

// A stream that ends in another window leaves the dialog open.
void CManageDlg::CloseColorDialogFor(int index)
{
    CColorDlg* dialog = ColorDialog();
    if (dialog && dialog->GetSafeHwnd() && !dialog->m_bClosed && index == m_nSelWindow)
        dialog->OnClose();
}

// The dialog is a member of the tree pane, so the pointer is null before that pane exists and must
// not be kept beyond its life.
CColorDlg* CManageDlg::ColorDialog()
{
    return m_deviceTreeDlg ? &m_deviceTreeDlg->m_colorDlg : nullptr;
}

// ---- playback of the selected window

void CManageDlg::OnSendToPlayback()
{
    const std::vector<tagWindowChannelInfo> streams = StreamsOf(HWND(m_videoWnd.GetWindowHwnd(m_nSelWindow)));
    COrganizationStore* store = Store();
    for (const tagWindowChannelInfo& e : streams) {
        if (e.nActive != 1)
            continue;
        const std::string device = DeviceOf(e);
        PlaybackTarget target;
        // The target is found before the page is opened, so a channel without one leaves the view
        // as it is.
        if (!store || !FindPlaybackTarget(*store, device.c_str(), e.nChannel, &target))
            return;
        // The page must be opened first, because LocateInPlayback does nothing while the page has
        // no window.
        BarCommand(ID_BAR_PLAYBACK);
        LocateInPlayback(target);
        return;
    }
}

// The playback page selects the channel in its tree and queries its last minutes.
void CManageDlg::LocateInPlayback(const PlaybackTarget& target)
{
    CAppContext* context = PeekAppContext();
    if (CPlaybackDlg* page = context ? context->m_windows.pPlaybackDlg : nullptr; page && page->GetSafeHwnd())
        page->LocateChannelAndQuery(target.key, target.byDevice != 0, 0);
}

// ---- save the windows as a task

void CManageDlg::OnSaveToTask()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app)
        return;
    CSchemeStore& schemes = app->m_schemeStore;
    if (!schemes.m_nPlanLoaded)
        schemes.LoadPlanScheme();
    // With 99 tasks one more may be saved; with 100 the command stops here.
    if (CountTasks(schemes.PlanScheme()) >= 100) {
        MessageBox(TranslateText(QStringLiteral("Task number can't more than 100!")),
                   TranslateText(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
        return;
    }
    if (!m_saveToTaskDlg)
        m_saveToTaskDlg = std::make_unique<CSaveToTaskDlg>();
    if (!m_saveToTaskDlg->CreateNamer(this))
        return;
    CAppContext* context = PeekAppContext();
    // Hiding comes before this dialog is registered below, otherwise it would be among the pop-ups
    // being hidden.
    if (context)
        context->HideRegisteredPopups();
    CRect over;
    GetWindowRect(&over);
    CRect own;
    m_saveToTaskDlg->GetWindowRect(&own);
    m_saveToTaskDlg->MoveWindow(over.left + (over.Width() - own.Width()) / 2, over.top + (over.Height() - own.Height()) / 2,
                                own.Width(), own.Height(), TRUE);
    if (context)
        context->RegisterPopup(m_saveToTaskDlg->GetSafeHwnd());
    m_saveToTaskDlg->ShowWindow(SW_SHOW);
    m_saveToTaskDlg->SetDefaultName();
}
