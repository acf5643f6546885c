/*
 * Queues notifications of the logic layer and replays them, oldest first, into the application's
 * windows. PostLogicMsg copies a record into a chain of blocks under a mutex; OnLogicMsg, called
 * for WM_LOGIC_NOTIFY or by the drain timer, takes one record out, releases the mutex and runs a
 * CDispatcher on it. The dispatcher picks a handler by the record's code, and the handler forwards
 * to the windows present in the shared window table. A payload token travels with its record: a
 * handler frees it, or marks it as handed over to a window, and Run gives back what is left.
 * Records still queued at destruction have their payloads freed there.
 */
#include "core/MsgWnd.h"

#include "alarm/AlarmCommand.h"
#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarm/SearchAlarmDlg.h"
#include "alarmcfg/AlarmPlanDlg.h"
#include "alarmcfg/AlarmRelateChannelDlg.h"
#include "alarmcfg/AlarmTypes.h"
#include "alarmcfg/ConfigAlarmDlg.h"
#include "alarmcfg/GlobalAlarmDlg.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "alarmcfg/RelateChlTreeDlg.h"
#include "core/AdminBridge.h"
#include "core/AlarmTypeNames.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/BottomToolDlg.h"
#include "core/ChannelDeviceIndex.h"
#include "core/InitLanguage.h"
#include "core/LoginRecord.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/CuriseDlg.h"
#include "live/DevStateShowDlg.h"
#include "live/ManageDlg.h"
#include "live/PTZControlDlg.h"
#include "model/TNLProtocol.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"
#include "playback/LocalFileSearchDlg.h"
#include "playback/PlaybackDlg.h"
#include "playback/SliceAnalyseDlg.h"
#include "playback/VideoDownloadDlg.h"
#include "tree/DeviceState.h"
#include "tree/DeviceTreeDlg.h"
#include "tree/PictureDlg.h"
#include "tree/UserFavoriteDlg.h"
#include "tree/UserHistoryDlg.h"
#include "tvwall/AlarmOutTvWnd.h"
#include "tvwall/AlarmTvWnd.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/ConfigTvWnd.h"
#include "tvwall/TaskDlg.h"
#include "tvwall/TvWallWnd.h"
#include "users/LogTreeDlg.h"
#include "users/LoginDlg.h"
#include "users/PasswordDlg.h"
#include "users/SoftUpdataDlg.h"

#include <cstring>

// Goes from 0 to 1 on the first OrganizationLoaded, which is what makes the first-login steps run
// once. WriteLoginLog reads it to decide whether to load the plan document.
std::atomic<int> g_bSessionReady {0};
// Set to 1 on each OrganizationLoaded, before the alarm engine's event is raised, so a thread
// woken by that event already reads 1.
std::atomic<BYTE> g_bOrganizationLoaded {0};

// After this call the next OrganizationLoaded counts as a first login again and repeats
// RunFirstLoginSteps.
void ResetSessionFlagsForTest()
{
    g_bSessionReady = 0;
    g_bOrganizationLoaded = 0;
}

namespace {

// Field values of the routes.
constexpr int kDeviceClassAlarmHost = 2;  // AlarmCommand::deviceClass, value2 of 801, param2 of 1545
constexpr int kDeviceClassTelv = 3;
// Lower bound of a whole range: 100 and above are treated as telv types when no earlier test
// claims them, 99 is not.
constexpr int kFirstTelvAlarmType = 100;
// Kinds of CManageDlg::GetChannelNames and OnStreamListNotify.
constexpr int kNamesOfDeviceChannel = 3;
constexpr int kNamesOfAlarmInput = 4;
constexpr int kNamesOfHostZone = 6;
constexpr int kNamesOfTelvChannel = 7;
constexpr int kStreamListRecording = 5;
// The window kind that asked for a TV-wall picture (904's payload).
constexpr DWORD kPictureForTvWall = 1;
constexpr DWORD kPictureForAlarmTv = 2;
constexpr DWORD kPictureForAlarmOutTv = 3;
constexpr DWORD kPictureForConfigTv = 4;
// Sub-codes of 1536 and record kinds of 1537/1551 (param2).
constexpr int kAlarmStepLinkageVideo = 2;
constexpr int kAlarmStepShowCentre = 3;
constexpr int kAlarmStepMap = 4;
constexpr int kAlarmRecordOfCentre = 2;
constexpr int kAlarmRecordOfMap = 4;
// Tags of 1545/1552 in logText.
constexpr const char* kLinkagePreviewTag = "yuyan";
constexpr const char* kLinkageReplayTag = "Last";

bool IsAlarmType(int type, CentreAlarmType centre) { return type == int(centre); }

// Masks before narrowing, so the upper 32 bits cannot disturb the result: 0x100000005 gives 5, and
// 0xFFFFFFFF gives -1 because the low half is read as signed.
INT LowHalf(INT64 value)
{
    return INT(DWORD(std::uint64_t(value) & 0xFFFFFFFFu));
}

// A message to a target window; nothing when the object or its window does not exist.
void Send(CWnd* wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    if (wnd && ::IsWindow(wnd->GetSafeHwnd()))
        wnd->SendMessage(message, wParam, lParam);
}

// Targets used only "when open": their window exists.
template <class T>
T* IfOpen(T* target)
{
    return target && ::IsWindow(target->GetSafeHwnd()) ? target : nullptr;
}

QString LocalTimeText()
{
    return CTime::GetCurrentTime().Format(QStringLiteral("%Y-%m-%d %H:%M:%S"));
}

// The alarm engine's record of an alarm the platform reported.
AlarmCommand BuildPlatformAlarmCommand(const LogicNotify& n, INT state, INT deviceClass, const QString& time)
{
    AlarmCommand cmd = MakeAlarmCommand(AlarmCmd::PlatformAlarm, n.param1, state);
    // The field's size goes with both the read and the write, since the id is a fixed array that
    // may be filled to its last byte.
    CopyTextToField(cmd.deviceId, sizeof(cmd.deviceId), FieldBytes(n.deviceId, sizeof(n.deviceId)));
    CopyTextToField(cmd.text1, sizeof(cmd.text1), time);
    cmd.channel = LowHalf(n.value1);
    cmd.state = 1;
    cmd.deviceClass = deviceClass;
    return cmd;
}

// The translated name of an alarm type of the alarm centre's numbering; empty when it has none.
QString CentreAlarmTypeName(int type)
{
    // The named types are matched first and translated here; what matches none of them is left to
    // the range test below.
    switch (type) {
    case int(CentreAlarmType::VideoLoss): return TranslateText(QStringLiteral("Video Lose"));
    case int(CentreAlarmType::External): return TranslateText(QStringLiteral("OuterAlarm"));
    case int(CentreAlarmType::Motion): return TranslateText(QStringLiteral("Motion Detect"));
    case int(CentreAlarmType::VideoCover): return TranslateText(QStringLiteral("VideoCover"));
    case int(CentreAlarmType::Disconnect): return TranslateText(QStringLiteral("DisconAlarm"));
    case int(CentreAlarmType::HostAlarm): return TranslateText(QStringLiteral("HostAlarm"));
    default: break;
    }
    QString name;
    // A type below 100 that matched no case leaves the name empty, and OnAlarmArmed passes that
    // empty name on to the log record.
    if (type >= kFirstTelvAlarmType)
        TelvAlarmTypeName(name, type);
    return name;
}

// The kind of names GetChannelNames gives for the source of an alarm of that type.
int ChannelNameKindOfAlarm(int type)
{
    // The order of the tests decides: a host alarm gets zone names even if its value lay in the
    // telv range, and whatever passes all three tests is treated as a plain device channel.
    if (IsAlarmType(type, CentreAlarmType::HostAlarm))
        return kNamesOfHostZone;
    if (type >= kFirstTelvAlarmType)
        return kNamesOfTelvChannel;
    if (IsAlarmType(type, CentreAlarmType::External))
        return kNamesOfAlarmInput;
    return kNamesOfDeviceChannel;
}

// Handles one notification and is then thrown away, so handedOver starts false for each record.
// The constructor dereferences the application context, which therefore has to exist, and the
// record passed in must outlive Run. A handler that gives the payload to a window sets handedOver;
// one that is finished with the payload calls FreePayload.
class CDispatcher {
public:
    // Works on the caller's copy of the record (it may clear the payload it gives back).
    explicit CDispatcher(LogicNotify& notify) : n(notify), ctx(*GetAppContext()), w(ctx.m_windows) {}

    void Run();

private:
    void RouteLogicNotify();
    void RouteAlarmEngineNotify();
    void RequestTvWallConfig();
    void RefreshDeviceLists();
    void OnOrganizationChanged();
    void OnOrganizationLoaded();
    void RunFirstLoginSteps();
    void OnDeviceOnline();
    void OnServerNodeCheck();
    void OnLiveVideoAnswer(bool skipAdvanceOpens);
    void OnLocalRecord(bool started);
    void OnRecordQueryResult();
    void OnPlaybackReply();
    void OnDownloadReply();
    void OnPresetResult();
    void OnPresetList();
    void OnCruiseList();
    void OnTalk();
    void OnDeviceAlarm();
    void OnAlarmArmed();
    void OnTelvAlarm();
    void OnTvWallConfig();
    void OnTvWallPicture();
    void OnTunnelText();
    void OnAlarmLinkageStep();
    void OnAlarmRecordEnded();
    void OnAlarmLinkage();
    void FreePayload();

    // A reference, so the zero that FreePayload writes is what Run and later handlers see.
    LogicNotify& n;
    CAppContext& ctx;
    // Refers to the live table, so each w.pX reads the current pointer. Entries may be null, which
    // is why handlers test them before a direct call.
    CWindowTable& w;
    bool handedOver = false;  // the payload went to a handler that owns it now
};

// Clearing the token matters as much as freeing it: Run looks at n.payload after the handler
// returns and would otherwise free the same memory twice.
void CDispatcher::FreePayload()
{
    DeleteMemory(n.payload);
    n.payload = 0;
}

// Shared by the TV-wall branch of OnOrganizationChanged and by the TvWallRefetch code, so both ask
// with the same command.
void CDispatcher::RequestTvWallConfig()
{
    const LogicCommand cmd = MakeLogicCommand(LogicReq::SendTvWallConfig);
    ctx.SendLogicCommand(&cmd);
}

// Call this after ReloadOrganization, so that the windows rebuild from the new data. Send skips a
// dialog whose window does not exist, but the direct calls beside it test just the pointer: a
// dialog object without a window still rebuilds its index or tree.
void CDispatcher::RefreshDeviceLists()
{
    Send(w.pDeviceTreeDlg, WM_REFRESH_DEVICE_LISTS);
    if (w.pDeviceTreeDlg)
        w.pDeviceTreeDlg->RebuildSearchIndex();
    Send(w.pManageDlg, WM_REFRESH_DEVICE_LISTS);
    Send(w.pPlaybackDlg, WM_REFRESH_DEVICE_LISTS);
    if (w.pPlaybackDlg)
        w.pPlaybackDlg->RefreshDeviceTree();
    Send(w.pVideoDownloadDlg, WM_REFRESH_DEVICE_LISTS);
    if (w.pVideoDownloadDlg)
        w.pVideoDownloadDlg->RefreshDeviceTree();
    Send(w.pLocalFileSearchDlg, WM_REFRESH_DEVICE_LISTS);
    if (w.pLocalFileSearchDlg)
        w.pLocalFileSearchDlg->RefreshDeviceTree();
    // These windows need the message alone. The casts give the braced list one element type,
    // without which the loop would not compile.
    for (CWnd* wnd : {static_cast<CWnd*>(w.pConfigAlarmDlg), static_cast<CWnd*>(w.pRelateAlarmDlg),
                      static_cast<CWnd*>(w.pAlarmRelateChannelDlg), static_cast<CWnd*>(w.pRelateChlTreeDlg),
                      static_cast<CWnd*>(w.pConfigTvWallDlg), static_cast<CWnd*>(w.pAlarmDlg),
                      static_cast<CWnd*>(w.pLogTreeDlg)})
        Send(wnd, WM_REFRESH_DEVICE_LISTS);
    Send(IfOpen(w.pTaskDlg), WM_REFRESH_DEVICE_LISTS);
}

void CDispatcher::OnOrganizationChanged()
{
    // The pair of parameters names what changed: (2, 0) reloads the organization, (1, 2) asks for
    // the TV-wall configuration again. Other pairs reach the picture dialog and nothing else.
    const bool organizationChanged = n.param1 == 2 && n.param2 == 0;
    const bool tvWallChanged = n.param1 == 1 && n.param2 == 2;
    if (w.pPictureDlg)
        w.pPictureDlg->OnMapServerData(&n);
    if (organizationChanged) {
        // On a failed reload the handler stops here, so the windows keep the lists they already
        // show. The picture dialog has had the notification by then.
        if (ctx.ReloadOrganization() == -1)
            return;
        RefreshDeviceLists();
        // The talk, sound and channel checks follow the reload because they have to work on the
        // new organization, not the one just replaced.
        if (w.pManageDlg)
            w.pManageDlg->RecheckVoiceTalk(FALSE, 0);
        ctx.CheckSoundChannel();
        if (CDeviceState* list = IfOpen(w.pDeviceState))
            list->RebuildDeviceList();
        if (CAlarmDlg* alarm = IfOpen(w.pAlarmDlg))
            alarm->ReorderDeviceList();
        Send(IfOpen(w.pSearchAlarmDlg), WM_REFRESH_DEVICE_LISTS);
        if (w.pPTZControlDlg)
            w.pPTZControlDlg->UpdateSelectedChannel();
        if (w.pManageDlg)
            w.pManageDlg->RefreshPlayingWindows();
    } else if (tvWallChanged) {
        RequestTvWallConfig();
    }
}

// Runs on each load of the organization, a repeated one included. The exchange near the end
// separates the work done once per session from the refresh done each time.
void CDispatcher::OnOrganizationLoaded()
{
    g_bOrganizationLoaded = 1;
    ctx.AlarmEngine()->SetEvent();  // the engine's worker starts on the first 402
    ctx.ReloadOrganization();
    RefreshDeviceLists();
    if (w.pPictureDlg)
        w.pPictureDlg->OnMapServerData(&n);
    if (w.pManageDlg)
        w.pManageDlg->RecheckVoiceTalk(FALSE, 0);
    ctx.CheckSoundChannel();
    if (CDeviceState* list = IfOpen(w.pDeviceState))
        list->RebuildDeviceList();
    if (CAlarmDlg* alarm = IfOpen(w.pAlarmDlg))
        alarm->ReorderDeviceList();
    if (w.pPTZControlDlg)
        w.pPTZControlDlg->UpdateSelectedChannel();
    if (w.pManageDlg)
        w.pManageDlg->RefreshPlayingWindows();
    if (CAlarmDlg* alarm = IfOpen(w.pAlarmDlg))
        alarm->RefreshAlarmList(0);
    Send(IfOpen(w.pSearchAlarmDlg), WM_REFRESH_DEVICE_LISTS);
    // Zeros mean no configuration; OnTvWallConfig makes the same call when its request failed.
    if (w.pManageDlg)
        w.pManageDlg->OnVmsConfigData(0, 0);

    int expected = 0;
    // The exchange succeeds just for the call that finds 0, so a second load skips the first-login
    // steps. The flag is already 1 while those steps run, and WriteLoginLog depends on that.
    if (g_bSessionReady.compare_exchange_strong(expected, 1))
        RunFirstLoginSteps();
    // Comes after the first-login steps, so on a first login the state panel has been laid out
    // before its device is cleared.
    if (w.pDevStateShowDlg)
        w.pDevStateShowDlg->SetDevice(nullptr);
}

// The order counts: the saved layout is loaded before WriteLoginLog, which may start a task or
// plan, and the monitor state is restored after it.
void CDispatcher::RunFirstLoginSteps()
{
    if (w.pAlarmDlg)
        w.pAlarmDlg->AppendTelvRecord();
    if (w.pManageDlg)
        w.pManageDlg->LoadSavedLayout();
    // The bar may be null here: WriteLoginLog still sends its record and just starts nothing.
    WriteLoginLog(w.pBottomToolDlg);
    if (w.pManageDlg) {
        w.pManageDlg->RestoreMonitorState();
        w.pManageDlg->m_nActivePanel = 0;
    }
    // Full screen is the default: a missing application, an empty setting or any text other than
    // "0" counts as yes, and the panels are then not laid out here.
    const bool startFullScreen = !w.pApp || w.pApp->GetStartFullScreen() != QStringLiteral("0");
    if (!startFullScreen && w.pManageDlg)
        w.pManageDlg->LayoutPanels();
    if (w.pDevStateShowDlg) {
        // Starts as five zeros, and without an application each switch stays 0, so the panel is
        // laid out with all five off.
        int on[5] = {};
        for (int i = 0; i < 5; ++i)
            on[i] = w.pApp && w.pApp->GetStateSwitch(i) ? 1 : 0;
        w.pDevStateShowDlg->LayoutStatePanel(on[0], on[1], on[2], on[3], on[4]);
    }
}

// With param1 equal to 1 the notification concerns the device in deviceId; any other value means
// that all devices are to be looked at again. Each window below has one call for either case.
void CDispatcher::OnDeviceOnline()
{
    const bool oneDevice = n.param1 == 1;
    // Points into the record itself. That works because Send uses SendMessage, which returns after
    // the window has handled the text; a posted message would arrive when the record is gone.
    const char* device = n.deviceId;
    CWnd* trees[] = {w.pDeviceTreeDlg, w.pPlaybackDlg, w.pVideoDownloadDlg, w.pLocalFileSearchDlg,
                     w.pConfigTvWallDlg};
    for (CWnd* tree : trees) {
        if (oneDevice)
            Send(tree, WM_DEVICE_STATUS, WPARAM(device));
        else
            Send(tree, WM_DEVICE_TREE_UPDATE);
    }
    if (w.pManageDlg)
        w.pManageDlg->RecheckVoiceTalk(FALSE, 0);
    ctx.CheckSoundChannel();
    if (w.pPTZControlDlg)
        w.pPTZControlDlg->UpdateSelectedChannel();
    if (CDeviceState* list = IfOpen(w.pDeviceState))
        oneDevice ? list->OnDeviceStatus(device) : list->RefreshDeviceStatus();
    if (CAlarmDlg* alarm = IfOpen(w.pAlarmDlg))
        oneDevice ? alarm->UpdateDeviceOnline(device) : alarm->UpdateAllDevicesOnline();
    // Here a null device stands for "refresh all", where the lists above have two separate
    // methods.
    if (CUserFavoriteDlg* favourites = IfOpen(w.pUserFavoriteDlg))
        favourites->RefreshStatus(oneDevice ? device : nullptr);
    if (CUserHistoryDlg* history = IfOpen(w.pUserHistoryDlg))
        history->RefreshStatus(oneDevice ? device : nullptr);
    if (w.pPictureDlg)
        w.pPictureDlg->OnMapServerData(&n);
}

// One node is checked by its id when param1 is 1, otherwise the whole tree is updated. The manage
// dialog refreshes its lists either way.
void CDispatcher::OnServerNodeCheck()
{
    const bool oneNode = n.param1 == 1;
    if (oneNode)
        Send(w.pDeviceTreeDlg, WM_DEVICE_NODE_CHECK, WPARAM(n.deviceId));
    else
        Send(w.pDeviceTreeDlg, WM_DEVICE_TREE_UPDATE2);
    Send(w.pManageDlg, WM_REFRESH_DEVICE_LISTS);
}

// VideoOpened passes true, so an answer that carries a payload is dropped as an advance open.
// VideoClosed and VideoPaused pass false and go on whatever their payload is.
void CDispatcher::OnLiveVideoAnswer(bool skipAdvanceOpens)
{
    if (skipAdvanceOpens && n.payload != 0)
        return;  // the answer to an advance open
    if (n.source == LogicLevel::AlarmCentre)
        return;  // the alarm centre's own video
    // A video asked for by the map is reported to the map and then to the manage dialog as well;
    // this branch does not end the handling.
    if (n.source == LogicLevel::EMap && w.pPictureDlg)
        w.pPictureDlg->OnMapServerData(&n);
    if (w.pManageDlg)
        w.pManageDlg->OnRealPlayNotify(&n, int(n.code));
}

// The tool bar, tree and stream list change when the operation succeeded, whereas the log record
// is sent for a failure too.
void CDispatcher::OnLocalRecord(bool started)
{
    if (n.param1 == LogicResult::Ok) {
        if (w.pManageDlg)
            w.pManageDlg->UpdateWindowToolBar();
        if (w.pDeviceTreeDlg)
            started ? w.pDeviceTreeDlg->OnRecordStarted(n.deviceId, n.param2)
                    : w.pDeviceTreeDlg->OnRecordStopped(n.deviceId, n.param2);
        // The third argument is the new state, 1 for started and 0 for stopped; the last one says
        // that the state is about recording, not about an alarm.
        if (w.pManageDlg)
            w.pManageDlg->OnStreamListNotify(n.deviceId, n.param2, started ? 1 : 0, kStreamListRecording);
    }
    const LogicCommand log = BuildLocalRecordLog(n, TranslateText);
    ctx.SendLogicCommand(&log);
}

// Each page present gets the reply, since several may be open and the reply belongs to one of
// them. A payload must stay valid through all four calls, so nothing is freed between them.
void CDispatcher::OnRecordQueryResult()
{
    if (w.pPlaybackDlg)
        w.pPlaybackDlg->OnRecordQueryReply(&n);
    if (w.pVideoDownloadDlg)
        w.pVideoDownloadDlg->OnRecordQueryReply(&n);
    if (w.pSliceAnalyseDlg)
        w.pSliceAnalyseDlg->OnRecordQueryReply(&n);
    if (w.pAlarmDlg)
        w.pAlarmDlg->OnTelvPicture(&n);
    // Only the page the reply names frees its buffer; with that page absent it is freed here.
    const CWnd* owners[] = {w.pAlarmDlg, w.pPlaybackDlg, w.pVideoDownloadDlg, w.pSliceAnalyseDlg};
    // The order of the array gives RecordPageOf's result its meaning: 0 alarm, 1 playback, 2
    // download, 3 slice analysis. Result 2 with no download page leaves handedOver false, and Run
    // then frees the buffer. A new page needs a change in both places.
    handedOver = owners[RecordPageOf(n)] != nullptr;
}

void CDispatcher::OnPlaybackReply()
{
    // The window handle sits in a different field by code: param2 for paused and stopped, the low
    // half of value1 for started and progress. Reading the wrong one would send the reply to the
    // wrong page.
    const HWND h = (n.code == LogicNtf::PlaybackPaused || n.code == LogicNtf::PlaybackStopped)
                       ? HWND(n.param2)
                       : HWND(LowHalf(n.value1));
    CSliceAnalyseDlg* slice = w.pSliceAnalyseDlg;
    // The slice dialog is asked first whether the handle is one of its own, with 0 meaning no. The
    // reply then goes to one page: the slice dialog if it knows the handle, else the playback
    // page.
    const bool toSlice = slice && slice->FindSliceIndex(h) != 0;
    CPlaybackDlg* page = w.pPlaybackDlg;
    switch (n.code) {
    case LogicNtf::PlaybackStarted:
        if (toSlice) {
            slice->OnStartPlaybackReply(&n);
        } else if (page) {
            page->OnStartPlaybackReply(&n);
            IVideoWindowControl* control = page->GetVideoControl();
            // The window's mark changes on success alone; after a failed start it stays as it was.
            // The successful stop below sets the opposite value.
            if (n.param1 == LogicResult::Ok && control)
                control->SetWindowBusy(control->GetWindowIndex(h), 0);
        }
        break;
    case LogicNtf::PlaybackPaused:
        if (toSlice)
            slice->OnPauseReply(&n);
        else if (page)
            page->OnPauseReply(&n);
        break;
    case LogicNtf::PlaybackStopped:
        if (toSlice) {
            slice->OnStopPlaybackReply(&n);
        } else if (page) {
            page->OnStopPlaybackReply(&n);
            IVideoWindowControl* control = page->GetVideoControl();
            if (n.param1 == LogicResult::Ok && control) {
                // Looked up once, after the page has handled the stop, and used for both calls so
                // that they act on the same window.
                const int index = control->GetWindowIndex(h);
                control->SetWindowBusy(index, 1);
                control->ClearWindow(index);
            }
        }
        break;
    case LogicNtf::PlaybackProgress:
        if (toSlice)
            slice->OnPlayProgress(&n);
        else if (page)
            page->OnPlayProgress(&n);
        break;
    default:
        break;
    }
}

void CDispatcher::OnDownloadReply()
{
    CVideoDownloadDlg* page = w.pVideoDownloadDlg;
    // With no page handedOver stays false, so Run gives back the buffer of a start reply that
    // nobody can take.
    if (!page)
        return;
    if (n.code == LogicNtf::DownloadStarted)
        page->OnStartDownloadReply(&n);
    else if (n.code == LogicNtf::DownloadStopped)
        page->OnStopDownloadReply(&n);
    else
        page->OnDownloadProgress(&n);
    // Only the start reply carries a buffer the page takes (the copy of its record).
    handedOver = n.code == LogicNtf::DownloadStarted;
}

void CDispatcher::OnPresetResult()
{
    constexpr int kGotoPreset = 1;  // a failed go-to is not reported
    if (!w.pPTZControlDlg)
        return;
    // The operation decides how a failure is treated: a failed 1 stays silent, a failed operation
    // of another number is shown. A success is passed on for each operation.
    const int operation = LowHalf(n.value2);
    if (n.param1 == LogicResult::Ok)
        w.pPTZControlDlg->OnPresetResult(operation);
    else if (operation != kGotoPreset)
        w.pPTZControlDlg->OnPresetFailed();
}

void CDispatcher::OnPresetList()
{
    if (!w.pPTZControlDlg)
        return;
    if (n.param1 == LogicResult::Ok) {
        // From here the dialog owns the list's memory; without the flag Run would free it while
        // the dialog still uses it.
        w.pPTZControlDlg->SetPresetList(n.payload, n.param2);
        handedOver = true;
    } else {
        // A failed request empties the list shown. If such a reply carries a payload, Run frees
        // it, since handedOver stays false.
        w.pPTZControlDlg->SetPresetList(0, 0);
    }
}

void CDispatcher::OnCruiseList()
{
    // A failed reply leaves the cruises as they are, unlike the preset list, which is emptied. The
    // payload is left for Run in both cases of this return.
    if (n.param1 != LogicResult::Ok || !w.pPTZControlDlg)
        return;
    // The key counts channels from one while the reply counts from zero: param2 0 is stored under
    // channel 1.
    const MyChannelDeviceIDIndex key {AnsiToWide(n.deviceId), n.param2 + 1};
    w.pPTZControlDlg->SetChannelCruises(n.payload, key);
    handedOver = true;
}

void CDispatcher::OnTalk()
{
    const bool started = n.code == LogicNtf::TalkStarted;
    int ok = 0;
    if (n.param1 == LogicResult::Ok) {
        // The alarm engine's state follows talks that really started or stopped; a failed request
        // changes nothing there but is still logged below.
        started ? SetAlarmEngineOnline() : SetAlarmEngineOffline();
        ok = 1;
    }
    // The translated "Nothing" stands in for the name when there is no manage dialog to look it
    // up, so the log line has no gap.
    QString deviceName = TranslateText(QStringLiteral("Nothing"));
    if (w.pManageDlg) {
        w.pManageDlg->OnTalkNotify(n.source, started ? 1 : 0, ok, n.deviceId, n.param2);
        QString channelName;
        w.pManageDlg->GetChannelNames(deviceName, n.deviceId, channelName, 0, kNamesOfDeviceChannel);
    }
    const LogicCommand log = BuildTalkLog(n, ok == 1, deviceName, TranslateText);
    ctx.SendLogicCommand(&log);
}

void CDispatcher::OnDeviceAlarm()
{
    // Taken once and used for both the engine's record and the alarm dialog, so the two cannot
    // differ by a second for the same alarm.
    const QString time = LocalTimeText();
    const int type = n.param1;
    const int channel = LowHalf(n.value1);
    // A disconnection has fewer receivers: the engine gets it and the alarm dialog's OnAlarm does,
    // while the map, the stream list and the channel states are passed over.
    const bool disconnection = IsAlarmType(type, CentreAlarmType::Disconnect);
    const AlarmCommand cmd = BuildPlatformAlarmCommand(n, n.param2, LowHalf(n.value2), time);
    ctx.QueueAlarmEngineCommand(&cmd);
    if (!disconnection && w.pPictureDlg)
        w.pPictureDlg->OnMapServerData(&n);
    // An external alarm is left out because its number counts alarm inputs, not video channels,
    // and would mark the wrong stream. ChannelNameKindOfAlarm makes the same distinction.
    if (!IsAlarmType(type, CentreAlarmType::External) && !disconnection && w.pManageDlg)
        w.pManageDlg->OnStreamListNotify(n.deviceId, channel, n.param2, n.param1);
    // Alarms of a host (class 2) have zones rather than channels, so the list of channel states
    // does not take them.
    if (!disconnection && n.value2 != kDeviceClassAlarmHost) {
        if (CDeviceState* list = IfOpen(w.pDeviceState))
            list->OnChannelAlarm(channel, n.param2, n.param1, n.deviceId);
    }
    if (!disconnection) {
        if (CAlarmDlg* alarm = IfOpen(w.pAlarmDlg))
            alarm->UpdateDeviceAlarmState(channel, n.param2, n.param1, LowHalf(n.value2), n.deviceId);
    }
    // Reached by all alarm types, disconnections included, and after the states above have been
    // updated.
    if (w.pAlarmDlg)
        w.pAlarmDlg->OnAlarm(&n, time);
}

// Changes no window: it gathers names and sends a log record. The alarm type chooses which kind of
// name belongs to the number in value1, for example a zone name for a host alarm.
void CDispatcher::OnAlarmArmed()
{
    // Both names start as the translated "Nothing", so the record can be built without a manage
    // dialog.
    QString deviceName = TranslateText(QStringLiteral("Nothing"));
    QString channelName = deviceName;
    if (w.pManageDlg)
        w.pManageDlg->GetChannelNames(deviceName, n.deviceId, channelName, LowHalf(n.value1),
                                      ChannelNameKindOfAlarm(n.param1));
    const LogicCommand log = BuildAlarmArmLog(n, CentreAlarmTypeName(n.param1), deviceName, channelName,
                                              TranslateText);
    ctx.SendLogicCommand(&log);
}

void CDispatcher::OnTelvAlarm()
{
    const QString time = LocalTimeText();
    const int channel = LowHalf(n.value1);
    // State 1 and the telv class are fixed here, whereas OnDeviceAlarm takes both from the
    // notification.
    const AlarmCommand cmd = BuildPlatformAlarmCommand(n, 1, kDeviceClassTelv, time);
    ctx.QueueAlarmEngineCommand(&cmd);
    QString text;
    // Has to run before FreePayload because it reads the payload. The text it returns is all of
    // the payload that the insertion below still needs, and that call sees payload 0.
    if (w.pAlarmDlg)
        text = w.pAlarmDlg->OnTelvAlarm(n.payload, n.deviceId, channel, n.param1, time);
    FreePayload();
    if (w.pAlarmDlg)
        w.pAlarmDlg->InsertTelvAlarm(&n, text, time);
}

void CDispatcher::OnTvWallConfig()
{
    // A failed request tells the manage dialog that there is no configuration and leaves the
    // windows' selected walls alone.
    if (n.param1 != LogicResult::Ok) {
        if (w.pManageDlg)
            w.pManageDlg->OnVmsConfigData(0, 0);
        return;
    }
    // The selections are cleared before the new configuration is handed out, so that no index from
    // the old list is applied to the new one.
    if (w.pTvWallWnd)
        w.pTvWallWnd->m_nSelectedTvWall = -1;
    if (w.pAlarmTvWnd)
        w.pAlarmTvWnd->m_nSelectedTvWall = -1;
    if (w.pAlarmOutTvWnd)
        w.pAlarmOutTvWnd->m_nSelectedTvWall = -1;
    if (w.pConfigTvWnd)
        w.pConfigTvWnd->m_nSelectedTvWall = -1;
    if (w.pManageDlg)
        w.pManageDlg->OnVmsConfigData(n.payload, n.param2);
    // Freed as soon as the manage dialog returns, so it has to copy whatever it wants to keep.
    FreePayload();
}

void CDispatcher::OnTvWallPicture()
{
    // The payload is a small number here, naming the window kind that asked, not a memory token.
    // Run compares with LOGIC_FIRST_TOKEN before freeing, which keeps such numbers from being
    // taken for memory. An unknown number is ignored.
    switch (n.payload) {
    case kPictureForTvWall:
        if (w.pTvWallWnd)
            w.pTvWallWnd->OnPictureDownloaded(n.source, n.param1);
        break;
    case kPictureForAlarmTv:
        if (w.pAlarmTvWnd)
            w.pAlarmTvWnd->OnPictureDownloaded(n.source, n.param1);
        break;
    case kPictureForAlarmOutTv:
        if (w.pAlarmOutTvWnd)
            w.pAlarmOutTvWnd->OnPictureDownloaded(n.source, n.param1);
        break;
    case kPictureForConfigTv:
        if (w.pConfigTvWnd)
            w.pConfigTvWnd->OnPictureDownloaded(n.source, n.param1);
        break;
    default:
        break;
    }
}

void CDispatcher::OnTunnelText()
{
    if (n.payload == 0)
        return;
    // The text as received, cut at its buffer's end when it lacks a terminator.
    const char* data = ResolveMemoryAs<const char>(n.payload);
    // The length is limited by the buffer's own size: 10 bytes without a zero give 10 characters,
    // a zero at index 4 gives 4. The bytes are copied, and a token that resolves to nothing gives
    // an empty text, which skips the parsing.
    const QByteArray text = data ? QByteArray(data, int(::strnlen(data, MemorySize(n.payload)))) : QByteArray();
    // The command type is peeked at first, so other tunnel texts are dropped without building a
    // message object.
    if (!text.isEmpty() && CTNLProtocolBase::PeekCmdType(text.constData()) == TNL_CMD_VMS_OPERATE) {
        auto* message = new CTNLVMSOperate();
        // This reference keeps the message alive through the parsing and the dialog's handler; the
        // Release below matches it on the path of a failed parse too.
        message->AddRef();
        if (message->Parse(text.constData()) && w.pConfigTvWallDlg)
            w.pConfigTvWallDlg->OnVmsOperate(message, n.param2);
        message->Release();
    }
    FreePayload();
}

// Param2 names the step: 2 runs the linkage video, 3 shows the alarm centre, 4 goes to the map.
// Other values, or a missing window, do nothing.
void CDispatcher::OnAlarmLinkageStep()
{
    if (n.param2 == kAlarmStepLinkageVideo && w.pAlarmDlg)
        w.pAlarmDlg->OnLinkageVideo(&n);
    else if (n.param2 == kAlarmStepShowCentre && w.pAlarmDlg)
        w.pAlarmDlg->ShowAlarmCentre();
    else if (n.param2 == kAlarmStepMap && w.pPictureDlg)
        w.pPictureDlg->OnMapAlarm(&n);
}

void CDispatcher::OnAlarmRecordEnded()
{
    // The last argument tells the two codes apart: 1 when the record was removed, 0 when the alarm
    // ended. The map's handler gets the whole record and can read the code itself.
    if (n.param2 == kAlarmRecordOfCentre && w.pAlarmDlg)
        w.pAlarmDlg->OnAlarmEnded(&n, n.code == LogicNtf::AlarmRecordRemoved ? 1 : 0);
    else if (n.param2 == kAlarmRecordOfMap && w.pPictureDlg)
        w.pPictureDlg->OnMapAlarmEnd(&n);
}

void CDispatcher::OnAlarmLinkage()
{
    // The tag picks one of three ways: "yuyan" runs the linkage as a preview, "Last" just fills in
    // the details, and any other text is a normal run.
    const QByteArray tag = FieldBytes(n.logText, sizeof(n.logText));
    const int preview = tag == kLinkagePreviewTag ? 1 : 0;
    const int channel = LowHalf(n.value1);
    CAlarmDlg* alarm = w.pAlarmDlg;
    if (alarm)
        alarm->ShowAlarmCentre();
    // A replay must not start the linkage again, so it updates the detail view, frees the payload
    // and leaves before the calls below.
    if (tag == kLinkageReplayTag) {
        if (alarm)
            alarm->UpdateAlarmDetail(n.payload, n.deviceId, channel, n.param1, n.text2, n.param2, LowHalf(n.value2));
        FreePayload();
        return;
    }
    if (alarm) {
        if (n.code == LogicNtf::AlarmLinkage) {
            // The sixth argument is 0 for an alarm with linkage and 1 for AlarmNoLinkage in the
            // other branch; the remaining arguments are the same.
            alarm->RunAlarmLinkage(n.text2, n.deviceId, channel, n.param1, n.param2, 0, preview);
            // A telv alarm (class 3) gets a second step of its own after the general one, and not
            // in the branch without linkage.
            if (n.param2 == kDeviceClassTelv)
                alarm->RunTelvAlarmLinkage(n.text2, n.deviceId, channel, n.param1, preview);
        } else {
            alarm->RunAlarmLinkage(n.text2, n.deviceId, channel, n.param1, n.param2, 1, preview);
        }
    }
    FreePayload();  // no handler takes the copied linkage entries
}

void CDispatcher::Run()
{
    // The three text fields are passed on as C strings, so their last byte is forced to zero
    // before any handler reads them. A field filled to the end loses its last byte; a shorter text
    // is unchanged.
    n.deviceId[sizeof(n.deviceId) - 1] = 0;
    n.text2[sizeof(n.text2) - 1] = 0;
    n.logText[sizeof(n.logText) - 1] = 0;
    RouteLogicNotify();
    // A buffer that no handler took over is given back.
    if (!handedOver && n.payload >= LOGIC_FIRST_TOKEN && IsMemoryToken(n.payload))
        FreePayload();
}

// First of two switches: codes not listed here go through the default case to
// RouteAlarmEngineNotify. A new code needs a case in one of them, and its handler has to settle
// the payload or leave it for Run.
void CDispatcher::RouteLogicNotify()
{
    switch (n.code) {
    case LogicNtf::LoginResult:
        // Widened as a signed value, so a negative result such as -1 keeps its sign in the
        // pointer-sized WPARAM.
        Send(w.pLoginDlg, WM_LOGIN_RESULT, WPARAM(std::intptr_t(n.param1)), 0);
        if (w.pPictureDlg)
            w.pPictureDlg->OnMapServerData(&n);
        break;
    case LogicNtf::OrganizationChanged:
        OnOrganizationChanged();
        break;
    case LogicNtf::UserDeleted:
        if (n.param1 == 2 && w.pApp)
            w.pApp->OnUserDeleted();
        break;
    case LogicNtf::VideoOpened:
        OnLiveVideoAnswer(true);
        break;
    case LogicNtf::VideoEvent:
        if (w.pManageDlg)
            w.pManageDlg->OnRealPlayNotify(&n, int(n.code));
        break;
    case LogicNtf::VideoClosed:
    case LogicNtf::VideoPaused:
        OnLiveVideoAnswer(false);
        break;
    case LogicNtf::LocalRecordStarted:
    case LogicNtf::LocalRecordStopped:
        OnLocalRecord(n.code == LogicNtf::LocalRecordStarted);
        break;
    case LogicNtf::MapData1:
    case LogicNtf::MapData2:
    case LogicNtf::MapData3:
    case LogicNtf::MapData4:
        if (w.pPictureDlg)
            w.pPictureDlg->OnMapServerData(&n);
        break;
    case LogicNtf::OrganizationLoaded:
        OnOrganizationLoaded();
        break;
    case LogicNtf::DeviceOnline:
        OnDeviceOnline();
        break;
    case LogicNtf::ServerNodeCheck:
        OnServerNodeCheck();
        break;
    case LogicNtf::AlarmHostOnline:
        // As in OnDeviceOnline, param1 equal to 1 limits the update to the named device; other
        // values update them all. The telv case below works alike.
        if (CAlarmDlg* alarm = IfOpen(w.pAlarmDlg))
            n.param1 == 1 ? alarm->UpdateHostOnline(n.deviceId) : alarm->UpdateAllHostsOnline();
        if (w.pPictureDlg)
            w.pPictureDlg->OnMapServerData(&n);
        break;
    case LogicNtf::TelvOnline:
        if (CAlarmDlg* alarm = IfOpen(w.pAlarmDlg))
            n.param1 == 1 ? alarm->UpdateTelvOnline(n.deviceId, n.param2) : alarm->UpdateAllTelvOnline();
        if (w.pPictureDlg)
            w.pPictureDlg->OnMapServerData(&n);
        break;
    case LogicNtf::PasswordResult:
        if (w.pPasswordDlg)
            w.pPasswordDlg->OnModifyPasswordResult(n.param1);
        break;
    case LogicNtf::UpdateResult:
        if (w.pSoftUpdataDlg)
            w.pSoftUpdataDlg->OnUpdateResult(&n);
        break;
    case LogicNtf::UpdateDownloaded:
        if (w.pSoftUpdataDlg)
            w.pSoftUpdataDlg->OnFileDownloaded(&n);
        break;
    case LogicNtf::DeviceTimeRead:
        if (w.pDeviceTreeDlg)
            w.pDeviceTreeDlg->VerifyDeviceTime(&n);
        break;
    case LogicNtf::DeviceTimeSet:
        if (w.pDeviceTreeDlg)
            w.pDeviceTreeDlg->OnVerifyTimeResult(&n);
        break;
    case LogicNtf::AdminDeviceDetails:
        OnRemoteInfoReply(w.pManageDlg, n.source, n.param1, n.param2, LowHalf(n.value1));
        break;
    case LogicNtf::DeviceStates:
        if (w.pDevStateShowDlg)
            w.pDevStateShowDlg->RefreshDeviceStates(n.payload, 1);
        // The state dialog reads the buffer during the call and does not own it, so it is freed
        // here, also when there is no dialog.
        FreePayload();
        break;
    case LogicNtf::RecordQueryResult:
        OnRecordQueryResult();
        break;
    case LogicNtf::PlaybackStarted:
    case LogicNtf::PlaybackPaused:
    case LogicNtf::PlaybackStopped:
    case LogicNtf::PlaybackProgress:
        OnPlaybackReply();
        break;
    case LogicNtf::DownloadStarted:
    case LogicNtf::DownloadStopped:
    case LogicNtf::DownloadProgress:
        OnDownloadReply();
        break;
    case LogicNtf::SliceFinished:
        if (w.pSliceAnalyseDlg)
            w.pSliceAnalyseDlg->OnSliceAnalysed(&n);
        break;
    case LogicNtf::SliceRepaint:
        if (w.pSliceAnalyseDlg)
            w.pSliceAnalyseDlg->OnRepaintNotify(&n);
        if (w.pPictureDlg)
            w.pPictureDlg->OnMapServerData(&n);
        break;
    case LogicNtf::PresetResult:
        OnPresetResult();
        break;
    case LogicNtf::PresetList:
        OnPresetList();
        break;
    case LogicNtf::CruiseList:
        OnCruiseList();
        break;
    case LogicNtf::CruiseResult:
        // The cruise editor is reached through the PTZ dialog; if either is missing the result is
        // dropped. A success reloads the list, a failure is left to the editor.
        if (CCuriseDlg* editor = w.pPTZControlDlg ? w.pPTZControlDlg->GetCuriseDlg() : nullptr)
            n.param1 == LogicResult::Ok ? editor->RefreshCruiseList() : editor->OnCruiseResult();
        break;
    case LogicNtf::TalkStarted:
    case LogicNtf::TalkStopped:
        OnTalk();
        break;
    case LogicNtf::DeviceAlarm:
        OnDeviceAlarm();
        break;
    case LogicNtf::HostArmState:
        // Param2 equal to 0 resets the arm states of all hosts; otherwise the state in value2 is
        // set for the one device and the number in value1.
        if (w.pAlarmDlg)
            n.param2 == 0 ? w.pAlarmDlg->ResetHostArmStates()
                          : w.pAlarmDlg->OnHostArmState(n.deviceId, LowHalf(n.value1), LowHalf(n.value2));
        break;
    case LogicNtf::AlarmArmed:
        OnAlarmArmed();
        break;
    case LogicNtf::TelvAlarm:
        OnTelvAlarm();
        break;
    case LogicNtf::AlarmEntryEnd:
        if (w.pAlarmDlg)
            w.pAlarmDlg->ErasePendingEntry(n.text2, n.logText, n.source);
        break;
    case LogicNtf::TvWallConfig:
        OnTvWallConfig();
        break;
    case LogicNtf::TvWallPicture:
        OnTvWallPicture();
        break;
    case LogicNtf::TvWallRefetch:
        RequestTvWallConfig();
        break;
    case LogicNtf::TunnelText:
        OnTunnelText();
        break;
    // Listed so that these codes end here and do not go on to the second switch.
    case LogicNtf::NoAction409:
    case LogicNtf::NoAction512:
    case LogicNtf::SchedulerRefused:
        break;
    default:
        RouteAlarmEngineNotify();
        break;
    }
}

// The alarm engine's notifications (and codes nobody handles: nothing).
void CDispatcher::RouteAlarmEngineNotify()
{
    switch (n.code) {
    case LogicNtf::AlarmTasksLoaded:
    case LogicNtf::AlarmTaskShowChanged:
        if (w.pAlarmDlg)
            w.pAlarmDlg->ReloadAlarmConfig();
        break;
    case LogicNtf::AlarmTasksSaved:
        // p1 1: the file was not written; the editor keeps its edit, nothing else changed.
        if (n.param1 != 0) {
            if (w.pConfigAlarmDlg)
                w.pConfigAlarmDlg->OnTasksSaveFailed();
            // Leaves the case before the reloads below, which would replace the unsaved edit with
            // the names from the file.
            break;
        }
        if (w.pConfigAlarmDlg)
            w.pConfigAlarmDlg->ReloadTaskNames();
        if (w.pAlarmPlanDlg)
            w.pAlarmPlanDlg->ReloadPlanNames();
        if (w.pAlarmDlg)
            w.pAlarmDlg->ReloadAlarmConfig();
        break;
    case LogicNtf::AlarmGlobalSaved:
        if (w.pGlobalAlarmDlg)
            w.pGlobalAlarmDlg->OnGlobalsSaved(n.param1);
        break;
    case LogicNtf::AlarmTaskSwitched:
        if (w.pBottomToolDlg)
            w.pBottomToolDlg->CheckAlarmTaskMenuItem(n.param1, n.param2);
        break;
    case LogicNtf::AlarmRelateSaved:
        if (w.pRelateAlarmDlg)
            w.pRelateAlarmDlg->OnRulesSaved(n.param1);
        break;
    case LogicNtf::AlarmLinkageStep:
        OnAlarmLinkageStep();
        break;
    case LogicNtf::AlarmEnded:
    case LogicNtf::AlarmRecordRemoved:
        OnAlarmRecordEnded();
        break;
    case LogicNtf::AlarmStatesChanged:
        if (w.pDeviceState)
            w.pDeviceState->RefreshAlarmStates();
        if (w.pAlarmDlg)
            w.pAlarmDlg->OnAlarmStatesChanged();
        break;
    case LogicNtf::AlarmPlansLoaded:
        if (w.pAlarmPlanDlg)
            w.pAlarmPlanDlg->RefreshLists();
        if (w.pAlarmDlg)
            w.pAlarmDlg->ReloadAlarmConfig();
        break;
    case LogicNtf::AlarmPlansSaved:
        // p1 1: the file was not written; the editor keeps its edit, nothing else changed.
        if (n.param1 != 0) {
            if (w.pAlarmPlanDlg)
                w.pAlarmPlanDlg->OnPlansSaveFailed();
            break;
        }
        if (w.pAlarmPlanDlg)
            w.pAlarmPlanDlg->ReloadPlanNames();
        if (w.pAlarmDlg)
            w.pAlarmDlg->ReloadAlarmConfig();
        break;
    case LogicNtf::AlarmPlanSwitched:
        // Ticks the menu through the same call as AlarmTaskSwitched, but a plan switch also makes
        // the alarm dialog reload its configuration.
        if (w.pBottomToolDlg)
            w.pBottomToolDlg->CheckAlarmTaskMenuItem(n.param1, n.param2);
        if (w.pAlarmDlg)
            w.pAlarmDlg->ReloadAlarmConfig();
        break;
    case LogicNtf::AlarmLinkageVideoClosing:
        if (w.pAlarmDlg)
            w.pAlarmDlg->CloseLinkageVideo();
        break;
    case LogicNtf::AlarmLinkage:
    case LogicNtf::AlarmNoLinkage:
        OnAlarmLinkage();
        break;
    case LogicNtf::AlarmImportDone:
        if (w.pAlarmDlg)
            w.pAlarmDlg->DeleteAlarmConfigFiles();
        break;
    default:  // 1527, 1543 and unknown codes
        break;
    }
}

}  // namespace

CMsgWnd::~CMsgWnd()
{
    // Frees the payloads of records that were never dispatched; their tokens are known to nobody
    // but the queue.
    std::lock_guard<std::mutex> guard(m_lock);
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        // The first and last blocks may be partly used. One block with head 3 and tail 5 visits
        // records 3 and 4; with two blocks the first runs from the head to its end and the second
        // from 0 to the tail. Records before the head were dispatched, so their payloads must not
        // be touched.
        const std::size_t first = b == 0 ? m_head : 0;
        const std::size_t last = b + 1 == m_blocks.size() ? m_tail : kBlockRecords;
        for (std::size_t i = first; i < last; ++i) {
            // A payload may also be a plain number, as for TvWallPicture, so both token tests are
            // needed before it is freed.
            const DWORD payload = m_blocks[b]->records[i].notify.payload;
            if (payload >= LOGIC_FIRST_TOKEN && IsMemoryToken(payload))
                DeleteMemory(payload);
        }
    }
    m_blocks.clear();
    m_spare.clear();
    m_count = 0;
}

// Adds a record at the tail and wakes nobody: it is taken out by the next WM_LOGIC_NOTIFY or tick
// of the drain timer. The result is 0 for a null record as well as for a stored one.
int CMsgWnd::PostLogicMsg(const LogicNotify* notify)
{
    if (!notify)
        return 0;
    std::unique_ptr<Block> fresh;
    std::lock_guard<std::mutex> guard(m_lock);
    // A block is added when there is none or the last is full. Spare blocks go first, which saves
    // an allocation while the queue fills and empties repeatedly.
    if (m_blocks.empty() || m_tail == kBlockRecords) {
        if (!m_spare.empty()) {
            fresh = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            fresh = std::make_unique<Block>();
        }
        m_blocks.push_back(std::move(fresh));
        m_tail = 0;
    }
    tagOrvaMsgArea& area = m_blocks.back()->records[m_tail++];
    area.flag = 1;
    area.unused = 0;
    // The record is copied, so the caller's may go away at once. Its payload token is copied as a
    // number, and from here the queue answers for that memory.
    area.notify = *notify;
    // Changed under the mutex, but atomic, so OnTimer can read it without taking the lock.
    ++m_count;
    return 0;
}

LRESULT CMsgWnd::OnLogicMsg(WPARAM wParam, LPARAM)
{
    // A negative parameter is ignored and takes nothing from the queue; the timer passes 0.
    if (std::intptr_t(wParam) < 0)
        return 0;
    tagOrvaMsgArea area;
    // Marks the local copy as empty. A posted record overwrites it with flag 1, so -1 after the
    // locked part means that nothing was taken.
    area.flag = -1;
    {
        // The lock covers the removal and ends before Run. A handler may post a new record or pump
        // messages that lead back here, and locking this mutex again on the same thread would
        // hang.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_count.load() == 0)
            return 0;
        area = m_blocks.front()->records[m_head++];
        --m_count;
        const bool lastBlock = m_blocks.size() == 1;
        // The head reaches the block's end, or meets the tail in the last block. The tail test
        // applies to the last block alone, because m_tail belongs to that one: with two blocks,
        // head 5 and tail 5 do not mean empty.
        if (m_head == kBlockRecords || (lastBlock && m_head == m_tail)) {
            // The first block is used up (or the queue is empty): keep it for reuse.
            if (m_spare.size() < kSpareBlocks)
                m_spare.push_back(std::move(m_blocks.front()));
            // Removes the entry in either case: its block has moved to the spares, or, when enough
            // are kept, is destroyed here. The next block is then read from 0.
            m_blocks.pop_front();
            m_head = 0;
            // Without a block the tail has nothing to refer to. While other blocks remain it still
            // marks the fill level of the last one and must stay.
            if (lastBlock)
                m_tail = 0;
        }
    }
    if (area.flag == -1)
        return 0;
    CDispatcher(area.notify).Run();
    return 0;
}

void CMsgWnd::Dispatch(const LogicNotify& notify)
{
    // Skips the queue and runs at once on the caller's thread. The copy is needed because Run ends
    // the text fields and may clear the payload. The caller's own record keeps its token, which
    // may be freed memory after this call.
    LogicNotify copy = notify;
    CDispatcher(copy).Run();
}

int CMsgWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The timer picks up records for which no WM_LOGIC_NOTIFY arrives, so a posted record does not
    // wait for a message.
    SetTimer(kDrainTimer, kDrainMs);
    return 0;
}

void CMsgWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kDrainTimer) {
        // Runs until the queue is empty, which includes records posted by the handlers meanwhile.
        // The count is read without the lock here; OnLogicMsg tests it again under the lock, as a
        // nested call may have taken the last record.
        while (m_count.load() != 0)
            OnLogicMsg(0, 0);
    }
    CWnd::OnTimer(nIDEvent);
}

LRESULT CMsgWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // One message takes one record, whichever is oldest, not necessarily the one it was sent for.
    // If the timer has drained the queue already, the message finds it empty and does nothing.
    if (message == WM_LOGIC_NOTIFY)
        return OnLogicMsg(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}
