#include "core/MsgWnd.h"

#include "alarm/AlarmCommand.h"
#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarm/SearchAlarmDlg.h"
#include "alarmcfg/AlarmPlanDlg.h"
#include "alarmcfg/AlarmRelateChannelDlg.h"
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

std::atomic<int> g_bSessionReady {0};
std::atomic<BYTE> g_bOrganizationLoaded {0};

void ResetSessionFlagsForTest()
{
    g_bSessionReady = 0;
    g_bOrganizationLoaded = 0;
}

namespace {

INT Low(INT64 value)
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

QString Tr(const char* key)
{
    return TranslateText(QString::fromLatin1(key));
}

QString LocalTimeText()
{
    return CTime::GetCurrentTime().Format(QStringLiteral("%Y-%m-%d %H:%M:%S"));
}

AlarmCommand MakeAlarmEvent(const LogicNotify& n, INT second, INT deviceClass, const QString& time)
{
    AlarmCommand cmd = MakeAlarmCommand(100, n.param1, second);
    CopyTextToField(cmd.deviceId, sizeof(cmd.deviceId), FieldBytes(n.deviceId, sizeof(n.deviceId)));
    CopyTextToField(cmd.text1, sizeof(cmd.text1), time);
    cmd.channel = Low(n.value1);
    cmd.state = 1;
    cmd.deviceClass = deviceClass;
    return cmd;
}

class CDispatcher {
public:
    // Works on the caller's copy of the record (it may clear the payload it gives back).
    explicit CDispatcher(LogicNotify& notify) : n(notify), ctx(*GetAppContext()), w(ctx.m_windows) {}

    void Run();

private:
    void Send903();
    void DeviceListRefresh();
    void OnOrganizationChanged();
    void OnOrganizationLoaded();
    void OnDeviceOnline();
    void OnRealPlay(bool testPayload);
    void OnLocalRecord(bool started);
    void OnPlaybackReply();
    void OnTalk();
    void OnDeviceAlarm();
    void OnAlarmArmed();
    void OnTelvAlarm();
    void OnTvWallConfig();
    void OnTvWallPicture();
    void OnTunnelText();
    void OnAlarmLinkage();
    void FreePayload();

    LogicNotify& n;
    CAppContext& ctx;
    CWindowTable& w;
    bool handedOver = false;  // the payload went to a handler that owns it now
};

void CDispatcher::FreePayload()
{
    DeleteMemory(n.payload);
    n.payload = 0;
}

void CDispatcher::Send903()
{
    const LogicCommand cmd = MakeLogicCommand(LogicReq::SendTvWallConfig);
    ctx.SendLogicCommand(&cmd);
}

void CDispatcher::DeviceListRefresh()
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
    for (CWnd* wnd : {static_cast<CWnd*>(w.pConfigAlarmDlg), static_cast<CWnd*>(w.pRelateAlarmDlg),
                      static_cast<CWnd*>(w.pAlarmRelateChannelDlg), static_cast<CWnd*>(w.pRelateChlTreeDlg),
                      static_cast<CWnd*>(w.pConfigTvWallDlg), static_cast<CWnd*>(w.pAlarmDlg),
                      static_cast<CWnd*>(w.pLogTreeDlg)})
        Send(wnd, WM_REFRESH_DEVICE_LISTS);
    Send(IfOpen(w.pTaskDlg), WM_REFRESH_DEVICE_LISTS);
}

void CDispatcher::OnOrganizationChanged()
{
    if (w.pPictureDlg)
        w.pPictureDlg->OnMapServerData(&n);
    if (n.param1 == 2 && n.param2 == 0) {
        if (ctx.ReloadOrganization() == -1)
            return;
        DeviceListRefresh();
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
    } else if (n.param1 == 1 && n.param2 == 2) {
        Send903();
    }
}

void CDispatcher::OnOrganizationLoaded()
{
    g_bOrganizationLoaded = 1;
    ctx.ReloadOrganization();
    DeviceListRefresh();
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
    if (w.pManageDlg)
        w.pManageDlg->OnVmsConfigData(0, 0);

    int expected = 0;
    if (g_bSessionReady.compare_exchange_strong(expected, 1)) {
        if (w.pAlarmDlg)
            w.pAlarmDlg->AppendTelvRecord();
        if (w.pManageDlg)
            w.pManageDlg->LoadSavedLayout();
        WriteLoginLog(w.pBottomToolDlg);
        if (w.pManageDlg) {
            w.pManageDlg->RestoreMonitorState();
            w.pManageDlg->m_nActivePanel = 0;
        }
        const bool startFullScreen = !w.pApp || w.pApp->GetStartFullScreen() != QStringLiteral("0");
        if (!startFullScreen && w.pManageDlg)
            w.pManageDlg->LayoutPanels();
        if (w.pDevStateShowDlg) {
            int on[5] = {};
            for (int i = 0; i < 5; ++i)
                on[i] = w.pApp && w.pApp->GetStateSwitch(i) ? 1 : 0;
            w.pDevStateShowDlg->LayoutStatePanel(on[0], on[1], on[2], on[3], on[4]);
        }
    }
    if (w.pDevStateShowDlg)
        w.pDevStateShowDlg->SetDevice(nullptr);
}

void CDispatcher::OnDeviceOnline()
{
    const bool one = n.param1 == 1;
    const char* device = n.deviceId;
    CWnd* trees[] = {w.pDeviceTreeDlg, w.pPlaybackDlg, w.pVideoDownloadDlg, w.pLocalFileSearchDlg,
                     w.pConfigTvWallDlg};
    for (CWnd* tree : trees) {
        if (one)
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
        one ? list->OnDeviceStatus(device) : list->RefreshDeviceStatus();
    if (CAlarmDlg* alarm = IfOpen(w.pAlarmDlg))
        one ? alarm->UpdateDeviceOnline(device) : alarm->UpdateAllDevicesOnline();
    if (CUserFavoriteDlg* favourites = IfOpen(w.pUserFavoriteDlg))
        favourites->RefreshStatus(one ? device : nullptr);
    if (CUserHistoryDlg* history = IfOpen(w.pUserHistoryDlg))
        history->RefreshStatus(one ? device : nullptr);
    if (w.pPictureDlg)
        w.pPictureDlg->OnMapServerData(&n);
}

void CDispatcher::OnRealPlay(bool testPayload)
{
    if (testPayload && n.payload != 0)
        return;  // the answer to an advance open
    if (n.source == 16)
        return;  // the alarm centre's own video
    if (n.source == 2 && w.pPictureDlg)
        w.pPictureDlg->OnMapServerData(&n);
    if (w.pManageDlg)
        w.pManageDlg->OnRealPlayNotify(&n, int(n.code));
}

void CDispatcher::OnLocalRecord(bool started)
{
    if (n.param1 == 0) {
        if (w.pManageDlg)
            w.pManageDlg->UpdateWindowToolBar();
        if (w.pDeviceTreeDlg)
            started ? w.pDeviceTreeDlg->OnRecordStarted(n.deviceId, n.param2)
                    : w.pDeviceTreeDlg->OnRecordStopped(n.deviceId, n.param2);
        if (w.pManageDlg)
            w.pManageDlg->OnStreamListNotify(n.deviceId, n.param2, started ? 1 : 0, 5);
    }
    const LogicCommand log = BuildLocalRecordLog(n, TranslateText);
    ctx.SendLogicCommand(&log);
}

void CDispatcher::OnPlaybackReply()
{
    const HWND h = (n.code == LogicNtf::PlaybackPaused || n.code == LogicNtf::PlaybackStopped)
                       ? HWND(n.param2)
                       : HWND(Low(n.value1));
    CSliceAnalyseDlg* slice = w.pSliceAnalyseDlg;
    const bool toSlice = slice && slice->FindSliceIndex(h) != 0;
    CPlaybackDlg* page = w.pPlaybackDlg;
    switch (n.code) {
    case LogicNtf::PlaybackStarted:
        if (toSlice) {
            slice->OnStartPlaybackReply(&n);
        } else if (page) {
            page->OnStartPlaybackReply(&n);
            IVideoWindowControl* control = page->GetVideoControl();
            if (n.param1 == 0 && control)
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
            if (n.param1 == 0 && control) {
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

void CDispatcher::OnTalk()
{
    const bool started = n.code == LogicNtf::TalkStarted;
    int ok = 0;
    if (n.param1 == 0) {
        started ? SetAlarmEngineOnline() : SetAlarmEngineOffline();
        ok = 1;
    }
    QString deviceName = Tr(LANG_KEY("Nothing"));
    if (w.pManageDlg) {
        w.pManageDlg->OnTalkNotify(n.source, started ? 1 : 0, ok, n.deviceId, n.param2);
        QString channelName;
        w.pManageDlg->GetChannelNames(deviceName, n.deviceId, channelName, 0, 3);
    }
    const LogicCommand log = BuildTalkLog(n, ok == 1, deviceName, TranslateText);
    ctx.SendLogicCommand(&log);
}

void CDispatcher::OnDeviceAlarm()
{
    const QString time = LocalTimeText();
    const int type = n.param1;
    const int channel = Low(n.value1);
    const AlarmCommand cmd = MakeAlarmEvent(n, n.param2, Low(n.value2), time);
    ctx.QueueAlarmEngineCommand(&cmd);
    if (type != 7 && w.pPictureDlg)
        w.pPictureDlg->OnMapServerData(&n);
    if (type != 2 && type != 7 && w.pManageDlg)
        w.pManageDlg->OnStreamListNotify(n.deviceId, channel, n.param2, n.param1);
    if (type != 7 && n.value2 != 2) {
        if (CDeviceState* list = IfOpen(w.pDeviceState))
            list->OnChannelAlarm(channel, n.param2, n.param1, n.deviceId);
    }
    if (type != 7) {
        if (CAlarmDlg* alarm = IfOpen(w.pAlarmDlg))
            alarm->UpdateDeviceAlarmState(channel, n.param2, n.param1, Low(n.value2), n.deviceId);
    }
    if (w.pAlarmDlg)
        w.pAlarmDlg->OnAlarm(&n, time);
}

void CDispatcher::OnAlarmArmed()
{
    const int type = n.param1;
    QString typeName;
    switch (type) {
    case 1: typeName = TranslateText(QStringLiteral("Video Lose")); break;
    case 2: typeName = TranslateText(QStringLiteral("OuterAlarm")); break;
    case 3: typeName = TranslateText(QStringLiteral("Motion Detect")); break;
    case 4: typeName = TranslateText(QStringLiteral("VideoCover")); break;
    case 7: typeName = TranslateText(QStringLiteral("DisconAlarm")); break;
    case 8: typeName = TranslateText(QStringLiteral("HostAlarm")); break;
    default:
        if (type >= 100)
            TelvAlarmTypeName(typeName, type);
        break;
    }
    const QString armText = n.param2 == 1 ? TranslateText(QStringLiteral("AlarmArm"))
                                          : TranslateText(QStringLiteral("AlarmDisArm"));
    QString deviceName = TranslateText(QStringLiteral("Nothing"));
    QString channelName = deviceName;
    const int kind = type == 8 ? 6 : type >= 100 ? 7 : type == 2 ? 4 : 3;
    if (w.pManageDlg)
        w.pManageDlg->GetChannelNames(deviceName, n.deviceId, channelName, Low(n.value1), kind);
    QString text = typeName + armText + QStringLiteral(" ") + TranslateText(QStringLiteral("Device")) +
                   QStringLiteral(":") + deviceName;
    if (type != 8)
        text += QStringLiteral(" ") + TranslateText(QStringLiteral("Channel")) + QStringLiteral(":") + channelName;

    LogicCommand log = BuildOperationLog(LogicReq::LogAlarmArm, text);
    log.param1 = type;
    log.param2 = n.param2;
    log.value1 = n.value1;
    std::memcpy(log.deviceId, n.deviceId, sizeof(log.deviceId));
    ctx.SendLogicCommand(&log);
}

void CDispatcher::OnTelvAlarm()
{
    const QString time = LocalTimeText();
    const int channel = Low(n.value1);
    const AlarmCommand cmd = MakeAlarmEvent(n, 1, 3, time);
    ctx.QueueAlarmEngineCommand(&cmd);
    QString text;
    if (w.pAlarmDlg)
        text = w.pAlarmDlg->OnTelvAlarm(n.payload, n.deviceId, channel, n.param1, time);
    FreePayload();
    if (w.pAlarmDlg)
        w.pAlarmDlg->InsertTelvAlarm(&n, text, time);
}

void CDispatcher::OnTvWallConfig()
{
    if (n.param1 != 0) {
        if (w.pManageDlg)
            w.pManageDlg->OnVmsConfigData(0, 0);
        return;
    }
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
    FreePayload();
}

void CDispatcher::OnTvWallPicture()
{
    switch (n.payload) {
    case 1:
        if (w.pTvWallWnd)
            w.pTvWallWnd->OnPictureDownloaded(n.source, n.param1);
        break;
    case 2:
        if (w.pAlarmTvWnd)
            w.pAlarmTvWnd->OnPictureDownloaded(n.source, n.param1);
        break;
    case 3:
        if (w.pAlarmOutTvWnd)
            w.pAlarmOutTvWnd->OnPictureDownloaded(n.source, n.param1);
        break;
    case 4:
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
    const QByteArray text = data ? QByteArray(data, int(::strnlen(data, MemorySize(n.payload)))) : QByteArray();
    if (!text.isEmpty() && CTNLProtocolBase::PeekCmdType(text.constData()) == TNL_CMD_VMS_OPERATE) {
        auto* message = new CTNLVMSOperate();
        message->AddRef();
        if (message->Parse(text.constData()) && w.pConfigTvWallDlg)
            w.pConfigTvWallDlg->OnVmsOperate(message, n.param2);
        message->Release();
    }
    FreePayload();
}

void CDispatcher::OnAlarmLinkage()
{
    const QByteArray tag = FieldBytes(n.logText, sizeof(n.logText));
    const int preview = tag == "yuyan" ? 1 : 0;
    const int channel = Low(n.value1);
    CAlarmDlg* alarm = w.pAlarmDlg;
    if (alarm)
        alarm->ShowAlarmCentre();
    if (tag == "Last") {
        if (alarm)
            alarm->UpdateAlarmDetail(n.payload, n.deviceId, channel, n.param1, n.text2, n.param2, Low(n.value2));
        FreePayload();
        return;
    }
    if (alarm) {
        if (n.code == LogicNtf::AlarmLinkage) {
            alarm->RunAlarmLinkage(n.text2, n.deviceId, channel, n.param1, n.param2, 0, preview);
            if (n.param2 == 3)
                alarm->RunTelvAlarmLinkage(n.text2, n.deviceId, channel, n.param1, preview);
        } else {
            alarm->RunAlarmLinkage(n.text2, n.deviceId, channel, n.param1, n.param2, 1, preview);
        }
    }
    FreePayload();  // no handler takes the copied linkage entries
}

void CDispatcher::Run()
{
    n.deviceId[sizeof(n.deviceId) - 1] = 0;
    n.text2[sizeof(n.text2) - 1] = 0;
    n.logText[sizeof(n.logText) - 1] = 0;

    switch (n.code) {
    case LogicNtf::LoginResult:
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
        OnRealPlay(true);
        break;
    case LogicNtf::VideoEvent:
        if (w.pManageDlg)
            w.pManageDlg->OnRealPlayNotify(&n, int(n.code));
        break;
    case LogicNtf::VideoClosed:
    case LogicNtf::VideoPaused:
        OnRealPlay(false);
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
        if (n.param1 == 1)
            Send(w.pDeviceTreeDlg, WM_DEVICE_NODE_CHECK, WPARAM(n.deviceId));
        else
            Send(w.pDeviceTreeDlg, WM_DEVICE_TREE_UPDATE2);
        Send(w.pManageDlg, WM_REFRESH_DEVICE_LISTS);
        break;
    case LogicNtf::AlarmHostOnline:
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
        OnRemoteInfoReply(w.pManageDlg, n.source, n.param1, n.param2, Low(n.value1));
        break;
    case LogicNtf::DeviceStates:
        if (w.pDevStateShowDlg)
            w.pDevStateShowDlg->RefreshDeviceStates(n.payload, 1);
        FreePayload();
        break;
    case LogicNtf::RecordQueryResult:
        if (w.pPlaybackDlg)
            w.pPlaybackDlg->OnRecordQueryReply(&n);
        if (w.pVideoDownloadDlg)
            w.pVideoDownloadDlg->OnRecordQueryReply(&n);
        if (w.pSliceAnalyseDlg)
            w.pSliceAnalyseDlg->OnRecordQueryReply(&n);
        if (w.pAlarmDlg)
            w.pAlarmDlg->OnTelvPicture(&n);
        handedOver = w.pPlaybackDlg || w.pVideoDownloadDlg || w.pSliceAnalyseDlg || w.pAlarmDlg;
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
        if (CVideoDownloadDlg* page = w.pVideoDownloadDlg) {
            if (n.code == LogicNtf::DownloadStarted)
                page->OnStartDownloadReply(&n);
            else if (n.code == LogicNtf::DownloadStopped)
                page->OnStopDownloadReply(&n);
            else
                page->OnDownloadProgress(&n);
            handedOver = true;
        }
        break;
    case LogicNtf::SliceFinished:
        if (w.pSliceAnalyseDlg)
            w.pSliceAnalyseDlg->OnSliceEnded(&n);
        break;
    case LogicNtf::SliceRepaint:
        if (w.pSliceAnalyseDlg)
            w.pSliceAnalyseDlg->OnRepaintNotify(&n);
        if (w.pPictureDlg)
            w.pPictureDlg->OnMapServerData(&n);
        break;
    case LogicNtf::PresetResult:
        if (w.pPTZControlDlg) {
            if (n.param1 == 0)
                w.pPTZControlDlg->OnPresetResult(Low(n.value2));
            else if (Low(n.value2) != 1)
                w.pPTZControlDlg->OnPresetFailed();
        }
        break;
    case LogicNtf::PresetList:
        if (w.pPTZControlDlg) {
            if (n.param1 == 0) {
                w.pPTZControlDlg->SetPresetList(n.payload, n.param2);
                handedOver = true;
            } else {
                w.pPTZControlDlg->SetPresetList(0, 0);
            }
        }
        break;
    case LogicNtf::CruiseList:
        if (n.param1 == 0 && w.pPTZControlDlg) {
            const MyChannelDeviceIDIndex key {AnsiToWide(n.deviceId), n.param2 + 1};
            w.pPTZControlDlg->SetChannelCruises(n.payload, key);
            handedOver = true;
        }
        break;
    case LogicNtf::CruiseResult:
        if (CCuriseDlg* editor = w.pPTZControlDlg ? w.pPTZControlDlg->GetCuriseDlg() : nullptr)
            n.param1 == 0 ? editor->RefreshCruiseList() : editor->OnCruiseResult();
        break;
    case LogicNtf::TalkStarted:
    case LogicNtf::TalkStopped:
        OnTalk();
        break;
    case LogicNtf::DeviceAlarm:
        OnDeviceAlarm();
        break;
    case LogicNtf::HostArmState:
        if (w.pAlarmDlg)
            n.param2 == 0 ? w.pAlarmDlg->ResetHostArmStates()
                          : w.pAlarmDlg->OnHostArmState(n.deviceId, Low(n.value1), Low(n.value2));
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
        Send903();
        break;
    case LogicNtf::TunnelText:
        OnTunnelText();
        break;
    case 1525:
    case 1549:
        if (w.pAlarmDlg)
            w.pAlarmDlg->ReloadAlarmConfig();
        break;
    case 1526:
        if (w.pConfigAlarmDlg)
            w.pConfigAlarmDlg->ReloadTaskNames();
        if (w.pAlarmPlanDlg)
            w.pAlarmPlanDlg->RefillPlanCombo();
        if (w.pAlarmDlg)
            w.pAlarmDlg->ReloadAlarmConfig();
        break;
    case 1528:
        if (w.pGlobalAlarmDlg) {
            w.pGlobalAlarmDlg->EnableEditButtons(TRUE);
            w.pGlobalAlarmDlg->m_bChanged = 0;
        }
        break;
    case 1530:
        if (w.pBottomToolDlg)
            w.pBottomToolDlg->CheckAlarmTaskMenuItem(n.param1, n.param2);
        break;
    case 1531:
        if (w.pRelateAlarmDlg) {
            w.pRelateAlarmDlg->EnableEditButtons(TRUE);
            w.pRelateAlarmDlg->m_bChanged = 0;
        }
        break;
    case LogicNtf::AlarmLinkageStep:
        if (n.param2 == 2 && w.pAlarmDlg)
            w.pAlarmDlg->OnLinkageVideo(&n);
        else if (n.param2 == 3 && w.pAlarmDlg)
            w.pAlarmDlg->ShowAlarmCentre();
        else if (n.param2 == 4 && w.pPictureDlg)
            w.pPictureDlg->OnMapAlarm(&n);
        break;
    case LogicNtf::AlarmEnded:
    case LogicNtf::AlarmRecordRemoved:
        if (n.param2 == 2 && w.pAlarmDlg)
            w.pAlarmDlg->OnAlarmEnded(&n, n.code == LogicNtf::AlarmRecordRemoved ? 1 : 0);
        else if (n.param2 == 4 && w.pPictureDlg)
            w.pPictureDlg->OnMapAlarmEnd(&n);
        break;
    case LogicNtf::AlarmStatesChanged:
        if (w.pDeviceState)
            w.pDeviceState->RefreshAlarmStates();
        if (w.pAlarmDlg)
            w.pAlarmDlg->OnAlarmStatesChanged();
        break;
    case 1540:
        if (w.pAlarmPlanDlg)
            w.pAlarmPlanDlg->RefreshLists();
        if (w.pAlarmDlg)
            w.pAlarmDlg->ReloadAlarmConfig();
        break;
    case 1541:
        if (w.pAlarmPlanDlg)
            w.pAlarmPlanDlg->RefillPlanCombo();
        if (w.pAlarmDlg)
            w.pAlarmDlg->ReloadAlarmConfig();
        break;
    case 1542:
        if (w.pBottomToolDlg)
            w.pBottomToolDlg->CheckAlarmTaskMenuItem(n.param1, n.param2);
        if (w.pAlarmDlg)
            w.pAlarmDlg->ReloadAlarmConfig();
        break;
    case 1544:
        if (w.pAlarmDlg)
            w.pAlarmDlg->CloseLinkageVideo();
        break;
    case LogicNtf::AlarmLinkage:
    case LogicNtf::AlarmNoLinkage:
        OnAlarmLinkage();
        break;
    case 1550:
        if (w.pAlarmDlg)
            w.pAlarmDlg->DeleteAlarmConfigFiles();
        break;
    default:  // 409, 512, 1524, 1527, 1543 and unknown codes
        break;
    }
    // A buffer that no handler took over is given back.
    if (!handedOver && n.payload >= LOGIC_FIRST_TOKEN && IsMemoryToken(n.payload))
        FreePayload();
}

}  // namespace

CMsgWnd::~CMsgWnd()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        const std::size_t first = b == 0 ? m_head : 0;
        const std::size_t last = b + 1 == m_blocks.size() ? m_tail : kBlockRecords;
        for (std::size_t i = first; i < last; ++i) {
            const DWORD payload = m_blocks[b]->records[i].notify.payload;
            if (payload >= LOGIC_FIRST_TOKEN && IsMemoryToken(payload))
                DeleteMemory(payload);
        }
    }
    m_blocks.clear();
    m_spare.clear();
    m_count = 0;
}

int CMsgWnd::PostLogicMsg(const LogicNotify* notify)
{
    if (!notify)
        return 0;
    std::unique_ptr<Block> fresh;
    std::lock_guard<std::mutex> guard(m_lock);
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
    area.notify = *notify;
    ++m_count;
    return 0;
}

LRESULT CMsgWnd::OnLogicMsg(WPARAM wParam, LPARAM)
{
    if (std::intptr_t(wParam) < 0)
        return 0;
    tagOrvaMsgArea area;
    area.flag = -1;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_count.load() == 0)
            return 0;
        area = m_blocks.front()->records[m_head++];
        --m_count;
        const bool lastBlock = m_blocks.size() == 1;
        if (m_head == kBlockRecords || (lastBlock && m_head == m_tail)) {
            // The first block is used up (or the queue is empty): keep it for reuse.
            if (m_spare.size() < kSpareBlocks)
                m_spare.push_back(std::move(m_blocks.front()));
            m_blocks.pop_front();
            m_head = 0;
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
    LogicNotify copy = notify;
    CDispatcher(copy).Run();
}

int CMsgWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetTimer(kDrainTimer, kDrainMs);
    return 0;
}

void CMsgWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kDrainTimer) {
        while (m_count.load() != 0)
            OnLogicMsg(0, 0);
    }
    CWnd::OnTimer(nIDEvent);
}

LRESULT CMsgWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LOGIC_NOTIFY)
        return OnLogicMsg(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}
