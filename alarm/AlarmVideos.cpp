// The alarm centre's linkage videos: the windows of its video control, the opening of the
// linked cameras, the replay of the last linkage and the video menu.

#include "alarm/AlarmDlg.h"

#include "alarm/AlarmEngine.h"
#include "alarm/AlarmPayloads.h"
#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/VideoRequestScheduler.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "playback/PlaybackDlg.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

namespace {

std::int64_t NowSeconds()
{
    return GetClock().WallMs() / 1000;
}

}  // namespace

VideoMenuTalkItem VideoMenuTalkState(bool windowHasVideo, bool talkActive, bool talkOnThisWindow)
{
    if (talkActive)
        return {QStringLiteral("StopVoiceTalk"), talkOnThisWindow};
    return {QStringLiteral("StartVoiceTalk"), windowHasVideo};
}

void CAlarmDlg::OpenLinkedCamera(const LinkageVideoEntry& base, int windowIndex, int preset)
{
    if (windowIndex < 0 || windowIndex >= 36 || !m_VideoWnd.GetSafeHwnd())
        return;
    const HWND window = HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(windowIndex)));
    if (window == 0)
        return;
    LinkageVideoEntry entry = base;
    entry.window = window;
    QueueSwitchRecord(PeekAppContext(), MakeSwitchRecord(1, 1, 8, window, entry.linkedId, entry.linkedChannel, preset));
    m_LinkageVideos.push_back(entry);
    ShowVideoPanel(true);
}

void CAlarmDlg::OnLinkageVideo(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    const LinkageVideoRequest request = LinkageVideoOf(*pNotify);
    const LinkageVideoEntry& entry = request.entry;
    // The windows show one alarm at a time: a camera of another alarm waits.
    for (const LinkageVideoEntry& open : m_LinkageVideos) {
        if (open.placeholder == 1)
            continue;
        if (std::strncmp(open.deviceId, entry.deviceId, 32) != 0 || open.channel != entry.channel ||
            std::strncmp(open.timeText, entry.timeText, 32) != 0)
            return;
    }
    OpenLinkedCamera(entry, request.windowIndex, request.preset);
}

void CAlarmDlg::CloseLinkageVideoIfIdle()
{
    // Videos of alarms no longer stored close with them; a placeholder has no video.
    for (auto it = m_LinkageVideos.begin(); it != m_LinkageVideos.end();) {
        if (it->placeholder == 1) {
            it = m_LinkageVideos.erase(it);
            continue;
        }
        bool stored = false;
        for (const auto& [serial, alarm] : m_state.m_Alarms)
            stored = stored || (std::strncmp(alarm.deviceId, it->deviceId, 32) == 0 && alarm.channel == it->channel &&
                                std::strncmp(alarm.timeTextA, it->timeText, 32) == 0);
        if (stored) {
            ++it;
            continue;
        }
        QueueSwitchRecord(PeekAppContext(), MakeSwitchRecord(1, 0, 8, it->window, it->linkedId, it->linkedChannel));
        it = m_LinkageVideos.erase(it);
    }
    // With no linkage left to show and no talk running, the linkage ends.
    if (m_state.NextUnendedLinkage() == nullptr && !m_bTalkActive &&
        (m_Linkage.m_bLinkageShown != 0 || !m_state.m_Linkages.empty()))
        CloseLinkageVideo();
    else if (m_LinkageVideos.empty() && m_state.NextUnendedLinkage() == nullptr && m_VideoWnd.GetSafeHwnd())
        ShowVideoPanel(false);
}

void CAlarmDlg::UpdateAlarmDetail(DWORD entries, const char* pszDeviceId, int nChannel, int nAlarmType,
                                  const char* pszText2, int nKind, int nValue)
{
    // The buffer stays the dispatcher's: the cameras are copied, at most as many as it holds.
    m_Linkage.ShowReplay(pszDeviceId, nChannel, nAlarmType, pszText2, nKind, ReplayCamerasOf(entries, nValue));
    SyncList();
    UpdateTabButtons();
}

void CAlarmDlg::PostAlarmEvent()
{
    AlarmCommand replay;
    if (m_state.BuildReplayEvent(&replay, NowSeconds())) {
        // The engine takes the copies of the cameras and frees them.
        const std::vector<AlarmRelateChannel>& cameras = m_state.m_LastAlarm.cameras;
        if (!cameras.empty())
            replay.linkedChannels = NewMemoryCopy(cameras.data(), cameras.size() * sizeof(AlarmRelateChannel));
        QueueEngineEvent(replay);
        return;
    }
    const int serial = m_state.m_LastAlarm.serial;
    if (serial < 0 || !m_state.m_Alarms.count(serial))
        return;
    ShowAlarmCentre();
    if (m_state.m_FilterTab != kAlarmTabRelate)
        RefreshAlarmList(kAlarmTabRelate);
    if (serial != m_state.m_CurrentLinkage) {
        m_state.m_CurrentLinkage = serial;
        const int item = m_state.m_Rows.ItemOfSerial(serial);
        m_state.m_Rows.ClearSelection();
        m_state.m_Rows.SetSelected(item, true);
        m_state.m_Rows.SetMarkedRow(item, false);
        m_Linkage.ShowSelectedAlarmLinkage(true, true);
    }
    if (m_nInfoSize == kInfoSizeLarge || m_Linkage.m_bLinkageShown == 0) {
        m_Linkage.m_bLinkageShown = 1;
        m_nInfoSize = kInfoSizeNormal;
        LayoutInfoPanel();
        ShowPanels();
    }
    SyncList();
}

void CAlarmDlg::UpdateVideoMenu()
{
    CMenu* popup = m_VideoMenu.GetSubMenu(0);
    if (!popup)
        return;
    const int selected = int(m_VideoWnd.GetSafeHwnd() ? m_VideoWnd.GetSelectedWindow() : -1);
    const HWND window = selected >= 0 ? HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(selected))) : HWND(0);
    bool hasVideo = false;
    for (const LinkageVideoEntry& e : m_LinkageVideos)
        hasVideo = hasVideo || e.window == window;
    const VideoMenuTalkItem talk = VideoMenuTalkState(hasVideo, m_bTalkActive != 0, hasVideo && m_bTalkActive);
    popup->ModifyMenu(ID_ALARM_VIDEO_TALK, MF_BYCOMMAND | MF_STRING, ID_ALARM_VIDEO_TALK, TranslateText(talk.key));
    popup->EnableMenuItem(ID_ALARM_VIDEO_TALK, MF_BYCOMMAND | (talk.enabled ? MF_ENABLED : MF_GRAYED));
}

// ---- the tool strip ----

void CAlarmDlg::SelectLinkageAlarm(bool up)
{
    const int current = m_state.m_CurrentLinkage;
    const int serial = m_state.StepLinkageAlarm(up);
    UpdateTabButtons();
    if (serial >= 0) {
        // The selected row's alarm becomes current when it has a linkage to show.
        m_state.m_CurrentLinkage = current;
        m_Linkage.ShowSelectedAlarmLinkage(true, false);
    }
    SyncList();
}

void CAlarmDlg::StartLinkageTalk()
{
    const long index = m_VideoWnd.GetSelectedWindow();
    if (index < 0)
        return;
    CAppContext* context = PeekAppContext();
    if (CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr) {
        workspace->StartVoiceTalkOnWindow(HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(index))));
        m_bTalkActive = TRUE;
    }
}

void CAlarmDlg::SendLinkageVideosToGrid()
{
    // One video now, the next ones 100 ms apart on the timer: the interface thread never sleeps.
    KillTimer(kAlarmGridSendTimer);
    if (m_GridSender.Start(m_LinkageVideos))
        SetTimer(kAlarmGridSendTimer, CLinkageGridSender::kPollMs);
}

bool AlarmPlaybackKey(COrganizationStore& store, const char* deviceId, int channel, QString* key, bool* byDevice)
{
    CSingleLock lock(&store.Lock(), TRUE);
    CFLDevice* device = deviceId ? store.FindDeviceById(deviceId) : nullptr;
    if (!device || store.GetDeviceState(deviceId) != 1)
        return false;
    if (device->IsIpc()) {
        *key = FieldText(device->m_szId, sizeof device->m_szId);
        *byDevice = true;
        return true;
    }
    // The page's first map is keyed by the channel's organisation id.
    const CFLChannel* node = store.FindDeviceChannel(device, channel);
    if (!node)
        return false;
    *key = QString::number(node->m_nId);
    *byDevice = false;
    return true;
}

void CAlarmDlg::OnSendToPlayback()
{
    const long index = m_VideoWnd.GetSelectedWindow();
    if (index < 0)
        return;
    const HWND window = HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(index)));
    const LinkageVideoEntry* video = nullptr;
    for (const LinkageVideoEntry& entry : m_LinkageVideos)
        if (entry.window == window)
            video = &entry;
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    if (!video || !store)
        return;
    const QByteArray id = FieldBytes(video->linkedId, sizeof video->linkedId);
    QString key;
    bool byDevice = false;
    if (!AlarmPlaybackKey(*store, id.constData(), video->linkedChannel, &key, &byDevice))
        return;
    if (CBottomToolDlg* bar = context->m_windows.pBottomToolDlg)
        bar->OnPlayback();
    if (CPlaybackDlg* page = context->m_windows.pPlaybackDlg; page && page->GetSafeHwnd())
        page->LocateChannelAndQuery(key, byDevice, 0);
}

void CAlarmDlg::ConfirmLinkageAlarm()
{
    m_state.ConfirmLinkageAlarm(NowSeconds());
    SyncList();
}
