// The alarm centre's linkage videos: the windows of its video control, the opening of the
// linked cameras, the replay of the last linkage, the control's events and the video menu.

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
#include "tree/DeviceState.h"
#include "tree/DeviceTreeDlg.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Clock.h"
#include "platform/win/LangKey.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

namespace {

// Integer division drops the fraction, so 1999 ms gives 1 second.
std::int64_t NowSeconds()
{
    return GetClock().WallMs() / 1000;
}

}  // namespace

// The order of the tests decides. A found device without the talk right gets the plain start entry
// whatever the talk state, so the right is checked first. After that, state 1 means connecting, a
// higher state offers to close the talk, and anything else offers to start one. With the lookup
// good, the right present and state 2, the key is "Close Talk". A failed lookup greys the entries.
AlarmVideoMenuPlan PlanAlarmVideoMenu(bool lookupOk, bool deviceFound, bool talkRight, int talkState)
{
    const bool grey = !lookupOk;
    if (deviceFound && !talkRight)
        return {LANG_KEY("Start Talk"), false, !grey, false, false};
    if (talkState == 1)
        return {LANG_KEY("VoiceTalkConning"), false, !grey, false, false};
    if (talkState > 1)
        return {LANG_KEY("Close Talk"), !grey, !grey, true, lookupOk};
    return {LANG_KEY("Start Talk"), !grey, !grey, false, lookupOk};
}

// Works on a copy, because the caller's entry does not carry the window yet. The same window goes
// into the switch record and the stored entry, so a later close addresses the window that was
// opened.
void CAlarmDlg::OpenLinkageVideoIn(const LinkageVideoEntry& base, HWND window, int preset)
{
    LinkageVideoEntry entry = base;
    entry.window = window;
    QueueSwitchRecord(PeekAppContext(), MakeSwitchRecord(1, 1, 8, window, entry.linkedId, entry.linkedChannel, preset));
    m_LinkageVideos.push_back(entry);
    ShowVideoPanel(true);
}

// Returns the window numbered n if the linkage of this alarm may use it, and 0 otherwise. Number 1
// is index 0, and a number below 1 becomes index -1.
HWND CAlarmDlg::FindLinkageWindow(const char* deviceId, int channel, int category, int deviceClass,
                                  const char* timeText, int n)
{
    if (!m_VideoWnd.GetSafeHwnd() || !deviceId || !timeText)
        return 0;
    const int index = n >= 1 ? n - 1 : -1;  // window numbers count from 1
    // With no linkage video open there is no alarm to compare with, so the window is given at
    // once, without the checks for streams and earlier entries.
    if (m_LinkageVideos.empty())
        return HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(index)));
    // The windows show one alarm: only the first video is compared.
    const LinkageVideoEntry& first = m_LinkageVideos.front();
    // The bound of 32 keeps the comparison within that many characters, even if a field is filled
    // without a terminator.
    if (std::strncmp(first.deviceId, deviceId, 32) != 0 || first.channel != channel || first.category != category ||
        first.deviceClass != deviceClass || std::strncmp(first.timeText, timeText, 32) != 0)
        return 0;
    const HWND window = HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(index)));
    if (!window)
        return 0;
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    std::vector<tagWindowChannelInfo> streams;
    // A window already carrying a stream is refused. A missing store or a failed lookup does not
    // refuse it.
    if (store && store->GetWindowChannels(streams, window) == 0 && !streams.empty())
        return 0;
    // An opening that is only queued may have no stream in the store yet, so the entries already
    // recorded are checked as well.
    for (const LinkageVideoEntry& e : m_LinkageVideos)
        if (e.window == window)
            return 0;
    return window;
}

void CAlarmDlg::OnLinkageVideo(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    const LinkageVideoRequest request = LinkageVideoOf(*pNotify);
    const LinkageVideoEntry& entry = request.entry;
    // param4 carries the window number counted from 1. When the window is refused, the request is
    // dropped and nothing is opened.
    const HWND window =
        FindLinkageWindow(entry.deviceId, entry.channel, entry.category, entry.deviceClass, entry.timeText,
                          pNotify->param4);
    if (window)
        OpenLinkageVideoIn(entry, window, request.preset);
}

// Works in two passes: first it drops videos whose alarm is gone, then it looks at what remains.
// The linkage is closed as a whole only if none is left unended and no talk runs. Otherwise the
// panel is merely hidden once no video and no unended linkage remain.
void CAlarmDlg::CloseLinkageVideoIfIdle()
{
    // Videos of alarms no longer stored close with them; a placeholder has no video.
    for (auto it = m_LinkageVideos.begin(); it != m_LinkageVideos.end();) {
        // No switch record is queued here, and erase hands back the next entry, so the loop must
        // not step forward as well.
        if (it->placeholder == 1) {
            it = m_LinkageVideos.erase(it);
            continue;
        }
        // Device, channel and time must all agree with one stored alarm; category and device class
        // are not compared.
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

// The replay is handed over first, so that the list and the tab buttons are refreshed after the
// state has changed.
void CAlarmDlg::UpdateAlarmDetail(DWORD entries, const char* pszDeviceId, int nChannel, int nAlarmType,
                                  const char* pszText2, int nKind, int nValue)
{
    // The buffer stays the dispatcher's: the cameras are copied, at most as many as it holds.
    m_Linkage.ShowReplay(pszDeviceId, nChannel, nAlarmType, pszText2, nKind, ReplayCamerasOf(entries, nValue));
    SyncList();
    UpdateTabButtons();
}

// Takes one of two ways. If a replay event can be built from the last alarm, it goes to the engine
// and nothing is shown here. Otherwise the last alarm is selected directly in the centre, provided
// it is still stored.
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
    // A negative serial, or one no longer in m_Alarms, ends the call before any panel is touched.
    const int serial = m_state.m_LastAlarm.serial;
    if (serial < 0 || !m_state.m_Alarms.count(serial))
        return;
    ShowAlarmCentre();
    if (m_state.m_FilterTab != kAlarmTabRelate)
        RefreshAlarmList(kAlarmTabRelate);
    // If the alarm is already the current linkage, its selection, marks and focus are left alone.
    const bool select = serial != m_state.m_CurrentLinkage;
    if (select) {
        m_state.m_CurrentLinkage = serial;
        // The listed alarms lose their current-linkage mark; the linkage shown gives it again.
        for (int row = m_state.m_Rows.Count() - 1; row >= 0; --row)
            if (auto alarm = m_state.m_Alarms.find(m_state.m_Rows.ItemData(row)); alarm != m_state.m_Alarms.end())
                alarm->second.marked = 0;
        // Looked up after the possible tab change above, because the row number depends on which
        // alarms the tab lists.
        const int item = m_state.m_Rows.ItemOfSerial(serial);
        m_state.m_Rows.ClearSelection();
        m_state.m_Rows.SetSelected(item, true);
        m_state.m_Rows.SetMarkedRow(item, false);
        m_Linkage.ShowSelectedAlarmLinkage(true, true);
    }
    // Only a large or hidden linkage needs a new layout; a panel already at normal size is left as
    // it is.
    if (m_nInfoSize == kInfoSizeLarge || m_Linkage.m_bLinkageShown == 0) {
        m_Linkage.m_bLinkageShown = 1;
        m_nInfoSize = kInfoSizeNormal;
        LayoutInfoPanel();
        ShowPanels();
    }
    SyncList();
    // The focus comes after SyncList, since FocusAlarmRow checks the index against the rows then
    // in the list control.
    if (select)
        FocusAlarmRow(m_state.m_Rows.ItemOfSerial(serial));
}

void CAlarmDlg::FocusAlarmRow(int item)
{
    // A negative index, or one beyond the control's rows, is ignored.
    if (item < 0 || item >= m_AlarmList.GetItemCount())
        return;
    m_AlarmList.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // FALSE means a partly visible row does not count, so the list scrolls until the whole row is
    // in view.
    m_AlarmList.EnsureVisible(item, FALSE);
}

// Tells the engine whether the centre is talking, and with which device and channel. Without a
// workspace it passes an empty id and channel 0.
void CAlarmDlg::SyncCentreTalk()
{
    CAppContext* context = PeekAppContext();
    CAlarmEngine* engine = context ? context->AlarmEngine() : nullptr;
    if (!engine)
        return;
    const CManageDlg* workspace = context->m_windows.pManageDlg;
    // The local array keeps the id alive during the call below. Its constData is an empty string,
    // not null, when there is no workspace.
    const QByteArray device =
        workspace ? FieldBytes(workspace->m_talk.deviceId, sizeof workspace->m_talk.deviceId) : QByteArray();
    engine->SetCentreTalk(m_bTalkActive != FALSE, device.constData(), workspace ? workspace->m_talk.channel : 0);
}

// Gathers the facts about the selected window, lets PlanAlarmVideoMenu decide, and applies the one
// result to both the menu and the toolbar button, so the two cannot disagree.
void CAlarmDlg::UpdateVideoMenu()
{
    // The workspace calls this on every change of its talk.
    SyncCentreTalk();
    if (!m_VideoWnd.GetSafeHwnd())
        return;
    const long index = m_VideoWnd.GetSelectedWindow();
    if (index < 0)
        return;
    const HWND window = HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(index)));
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    // The starting values also hold when the window handle is 0: the lookup is then skipped and
    // counts as good, with no device found.
    bool lookupOk = true;
    bool deviceFound = false;
    bool talkRight = false;
    int talkState = 0;
    if (window) {
        std::vector<tagWindowChannelInfo> streams;
        // A missing store, a failed query and an empty result are treated alike, as a failed
        // lookup.
        if (!store || store->GetWindowChannels(streams, window) != 0 || streams.empty()) {
            lookupOk = false;
        } else {
            // If no stream is active, the lookup still counts as good, but the device and the talk
            // state stay unknown.
            const auto active = std::find_if(streams.begin(), streams.end(),
                                             [](const tagWindowChannelInfo& s) { return s.nActive == 1; });
            if (active != streams.end()) {
                const QByteArray id = FieldBytes(active->szDeviceId, sizeof active->szDeviceId);
                if (CManageDlg* workspace = context->m_windows.pManageDlg)
                    talkState = workspace->GetVoiceTalkState(id.constData(), -1);
                // The lock covers the use of the device pointer, which belongs to the store. The
                // workspace is asked for the talk state before it is taken, so the lock is not
                // held across that call.
                CSingleLock lock(&store->Lock(), TRUE);
                if (const CFLDevice* device = store->FindDeviceById(id.constData())) {
                    deviceFound = true;
                    talkRight = device->m_rights.CanTalk();
                }
            }
        }
    }
    const AlarmVideoMenuPlan plan = PlanAlarmVideoMenu(lookupOk, deviceFound, talkRight, talkState);
    if (CMenu* popup = m_VideoMenu.GetSubMenu(0)) {
        // ModifyMenu with plain MF_STRING also resets an item to enabled, so the greying has to
        // follow the text. Swapping the two would lose the grey state.
        auto set = [popup](UINT id, const char* key) {
            popup->ModifyMenu(id, MF_BYCOMMAND | MF_STRING, id, TranslateText(QLatin1String(key)));
        };
        set(ID_ALARM_VIDEO_MAP_TO_VMS, LANG_KEY("MapToVMS"));
        popup->EnableMenuItem(ID_ALARM_VIDEO_MAP_TO_VMS, MF_BYCOMMAND | MF_GRAYED);
        set(ID_ALARM_VIDEO_MAIN, LANG_KEY("send_to_remote"));
        set(ID_ALARM_VIDEO_PLAYBACK, LANG_KEY("send_to_playback"));
        popup->EnableMenuItem(ID_ALARM_VIDEO_PLAYBACK, MF_BYCOMMAND | (plan.playbackEnabled ? MF_ENABLED : MF_GRAYED));
        set(ID_ALARM_VIDEO_TALK, plan.talkKey);
        popup->EnableMenuItem(ID_ALARM_VIDEO_TALK, MF_BYCOMMAND | (plan.talkEnabled ? MF_ENABLED : MF_GRAYED));
    }
    if (m_pVideoToolBar && m_pVideoToolBar->GetSafeHwnd()) {
        CxSkinButton& talk = m_pVideoToolBar->Skin().m_btnTalk;
        if (talk.GetSafeHwnd()) {
            talk.SetPressedLook(plan.talkButtonPressed ? TRUE : FALSE);
            talk.EnableWindow(plan.talkButtonEnabled ? TRUE : FALSE);
            // Repaints the button at once instead of waiting for the next WM_PAINT from the queue.
            talk.UpdateWindow();
        }
    }
}

// ---- the video control's events and the video menu ----

void CAlarmDlg::LocateSelectedVideo()
{
    // Without a video control the index is -1, so the search is skipped but the menu at the end is
    // still refreshed.
    const long index = m_VideoWnd.GetSafeHwnd() ? m_VideoWnd.GetSelectedWindow() : -1;
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    if (index >= 0 && store) {
        // The logic module's first active stream of the window is its channel.
        const HWND window = HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(index)));
        tagWindowChannelInfo stream{};
        // A result of 0 means a stream was found. Only then are the device state window and the
        // tree moved to its device and channel.
        if (window && store->GetActiveWindowChannel(window, &stream) == 0) {
            const QByteArray id = FieldBytes(stream.szDeviceId, sizeof stream.szDeviceId);
            if (CDeviceState* states = context->m_windows.pDeviceState; states && states->GetSafeHwnd())
                states->FindDeviceState(id.constData());
            if (CDeviceTreeDlg* tree = context->m_windows.pDeviceTreeDlg; tree && tree->GetSafeHwnd())
                SelectChannelInDeviceTree(id.constData(), tree, stream.nChannel);
        }
    }
    // Runs even if nothing was located, because the selection may have moved to an empty window.
    UpdateVideoMenu();
}

void CAlarmDlg::OnAlarmVideoClick()
{
    LocateSelectedVideo();
}

void CAlarmDlg::OnAlarmVideoContextMenu()
{
    // Must come before the popup opens, since it refreshes the texts and the greying for the
    // window now selected.
    LocateSelectedVideo();
    CMenu* popup = m_VideoMenu.GetSubMenu(0);
    if (!popup)
        return;
    CPoint cursor;
    GetCursorPos(&cursor);
    popup->TrackPopupMenu(0, cursor.x, cursor.y, this);
}

void CAlarmDlg::OnAlarmVideoDblClick()
{
    // The flag flips even without a control; only the call that applies it needs the window.
    m_bSingleVideo = m_bSingleVideo ? 0 : 1;
    if (m_VideoWnd.GetSafeHwnd())
        m_VideoWnd.SetSingleView(m_bSingleVideo);
    UpdateVideoMenu();
}

// False means the id is not one of the video menu's, so the caller can go on handling it.
bool CAlarmDlg::OnVideoCommand(UINT id)
{
    switch (id) {
    case ID_ALARM_VIDEO_TALK: OnStartVideoTalk(); return true;
    case ID_ALARM_VIDEO_MAIN: OnSendToRemote(); return true;
    case ID_ALARM_VIDEO_MAP_TO_VMS: OnMapToVms(); return true;
    case ID_ALARM_VIDEO_PLAYBACK: OnSendToPlayback(); return true;
    default: return false;
    }
}

void CAlarmDlg::OnStartVideoTalk()
{
    // False means no window was selected and nothing changed, so the menu needs no refresh.
    if (StartLinkageTalk())
        UpdateVideoMenu();
}

void CAlarmDlg::OnSendToRemote()
{
    // Sends all the linkage videos, not just the one in the selected window.
    SendLinkageVideosToGrid();
}

void CAlarmDlg::OnMapToVms()
{
    CAppContext* context = PeekAppContext();
    if (CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr)
        workspace->ShowSendToVmsDlg(0);
}

// ---- the tool strip ----

void CAlarmDlg::SelectLinkageAlarm(bool up)
{
    // Kept because the step may change the current linkage; the old value is put back before
    // ShowSelectedAlarmLinkage decides.
    const int current = m_state.m_CurrentLinkage;
    const int serial = m_state.StepLinkageAlarm(up);
    UpdateTabButtons();
    if (serial >= 0) {
        // The selected row's alarm becomes current when it has a linkage to show.
        m_state.m_CurrentLinkage = current;
        m_Linkage.ShowSelectedAlarmLinkage(true, false);
    }
    SyncList();
    if (serial >= 0) {
        FocusAlarmRow(m_state.m_Rows.ItemOfSerial(serial));
        return;
    }
    // Nothing moved: the rows the step passed over lose the focus too (all but the edge row).
    const int focused = m_AlarmList.GetNextItem(-1, LVNI_FOCUSED);
    // The edge is the row where the step would stop: 0 going up, the last row going down. With
    // five rows and a step down, the focus stays on row 4 but is taken from row 2.
    const int edge = up ? 0 : m_AlarmList.GetItemCount() - 1;
    if (focused >= 0 && focused != edge)
        m_AlarmList.SetItemState(focused, 0, LVIS_FOCUSED);
}

bool CAlarmDlg::StartLinkageTalk()
{
    const long index = m_VideoWnd.GetSafeHwnd() ? m_VideoWnd.GetSelectedWindow() : -1;
    if (index < 0)
        return false;
    CAppContext* context = PeekAppContext();
    if (CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr)
        workspace->StartVoiceTalkOnWindow(HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(index))));
    // Set before SyncCentreTalk, which reads this flag to report the talk to the engine.
    m_bTalkActive = TRUE;
    SyncCentreTalk();
    return true;
}

void CAlarmDlg::SendLinkageVideosToGrid()
{
    // One video now, the next ones 100 ms apart on the timer: the interface thread never sleeps.
    KillTimer(kAlarmGridSendTimer);
    // The timer is needed only if Start returns true.
    if (m_GridSender.Start(m_LinkageVideos))
        SetTimer(kAlarmGridSendTimer, CLinkageGridSender::kPollMs);
}

// Finds the key under which the playback page knows a camera, and tells through byDevice which
// kind of key it is. On false neither output has been written, so the caller must not use them.
// The lock is held to the end because the device and channel pointers belong to the store.
bool AlarmPlaybackKey(COrganizationStore& store, const char* deviceId, int channel, QString* key, bool* byDevice)
{
    CSingleLock lock(&store.Lock(), TRUE);
    CFLDevice* device = deviceId ? store.FindDeviceById(deviceId) : nullptr;
    // A null id, an unknown device or a device whose state is not 1 gives no key.
    if (!device || store.GetDeviceState(deviceId) != 1)
        return false;
    // An IPC is keyed by its device id, and the channel number plays no part. Any other device
    // needs the channel's node: an m_nId of 57 gives the key "57" with byDevice false.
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
    // Points into m_LinkageVideos, so it holds only while that list is unchanged. The loop does
    // not stop at a match, so the last entry for the window wins.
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
    // Checked before the page is switched, so a camera without a key leaves the user where they
    // were.
    if (!AlarmPlaybackKey(*store, id.constData(), video->linkedChannel, &key, &byDevice))
        return;
    if (CBottomToolDlg* bar = context->m_windows.pBottomToolDlg)
        bar->OnPlayback();
    // The page pointer is read after OnPlayback, so it reflects whatever that call did to the
    // page.
    if (CPlaybackDlg* page = context->m_windows.pPlaybackDlg; page && page->GetSafeHwnd())
        page->LocateChannelAndQuery(key, byDevice, 0);
}

void CAlarmDlg::ConfirmLinkageAlarm()
{
    // The confirmation gets the current time in seconds, and the list is synchronised afterwards
    // to show the changed state.
    m_state.ConfirmLinkageAlarm(NowSeconds());
    SyncList();
}
