// The workspace's voice talk: the talk command of a window, the module's two answers, the
// check that drops a talk whose channel or device went, the query of the talk state and the
// talk item of the menus.
#include "live/ManageDlg.h"

#include "alarm/AlarmDlg.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/MenuDlg.h"
#include "live/VoiceTalk.h"
#include "live/WorkspaceAccess.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "model/TNLProtocol.h"
#include "model/VendorCode.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"

#include <cstring>

using namespace workspace_access;

namespace {

// Gives 0 for a null id, a missing store or an unknown device. The store's lock is held until the
// manufacturer has been read, because the device pointer leads into the store.
int VendorCodeOf(const char* deviceId)
{
    COrganizationStore* store = Store();
    if (!store || !deviceId)
        return 0;
    CSingleLock lock(&store->Lock(), TRUE);
    const CFLDevice* device = store->FindDeviceById(deviceId);
    return device ? DeviceVendorCode(FieldBytes(device->m_szManufacturer, sizeof device->m_szManufacturer).constData())
                  : 0;
}

// Every setting other than "0" turns recording on; without an application object it is off.
bool RecordTalks()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app && app->m_settings.TalkDownload != QStringLiteral("0");
}

// The length is bounded because a 32-character identifier fills the field and leaves no
// terminator.
std::string RecordDevice(const TalkRecord& record)
{
    return std::string(record.deviceId, strnlen(record.deviceId, sizeof record.deviceId));
}

LogicCommand TalkRequest(UINT code, int source, int channel, INT64 valueA, const char* deviceId)
{
    LogicCommand cmd = MakeLogicCommand(code);
    cmd.source = source;
    cmd.param2 = channel;
    cmd.value1 = valueA;
    SetDeviceIdField(cmd, deviceId);
    return cmd;
}

// The record keeps up to 32 characters of the identifier, without a terminator at 32.
void SetTalkDevice(TalkRecord& record, const char* deviceId)
{
    std::memset(record.deviceId, 0, sizeof record.deviceId);
    std::memcpy(record.deviceId, deviceId, strnlen(deviceId, sizeof record.deviceId));
}

}  // namespace

void CManageDlg::OnStartVoiceTalk()
{
    StartVoiceTalkOnWindow(HWND(m_videoWnd.GetWindowHwnd(m_videoWnd.GetSelectedWindow())));
    RefreshTalkViews();
}

// Uses the window's first active stream and does nothing if there is none. The identifier is
// copied with its field length, so StartVoiceTalk gets a terminated string.
void CManageDlg::StartVoiceTalkOnWindow(HWND hWnd)
{
    if (hWnd == 0)
        return;
    for (const tagWindowChannelInfo& e : StreamsOf(hWnd)) {
        if (e.nActive == 1) {
            const std::string device = FieldBytes(e.szDeviceId, sizeof e.szDeviceId).toStdString();
            StartVoiceTalk(device.c_str(), e.nChannel, hWnd);
            return;
        }
    }
}

// PlanTalkCommand decides from the current record whether this command starts or stops a talk; a
// request of 0 means nothing to do, and no state changes. The result is 1 only when a start was
// sent, so -1 covers a stop as well as no command.
int CManageDlg::StartVoiceTalk(const char* pszDeviceId, int nChannel, HWND hWnd)
{
    const long windowState = m_videoWnd.GetWindowState(long(hWnd));
    const TalkCommandPlan plan = PlanTalkCommand(m_talk, pszDeviceId, nChannel);
    if (plan.request == 0)
        return -1;
    const bool tellBar = m_pBottomToolDlg && m_pBottomToolDlg->GetSafeHwnd() && windowState == 2;
    // The stop for the earlier talk is built from m_talk, so it has to go out before m_talk takes
    // the planned record, and it precedes the new start. A device-level talk is stopped with
    // source 1, a channel talk with 0.
    if (plan.stopPrevious) {
        const std::string previous = RecordDevice(m_talk);
        Send(TalkRequest(LogicReq::StopTalk, m_talk.deviceLevel == 1 ? 1 : 0, m_talk.channel,
                         VendorCodeOf(previous.c_str()), previous.c_str()));
    }
    if (plan.notifyStopped && tellBar)
        m_pBottomToolDlg->PostMessage(WM_TALK_STOPPED, WPARAM(GetSafeHwnd()), 0);
    if (plan.request == LogicReq::StartTalk) {
        // Remembered so that RecheckVoiceTalk can tell when the window that began the talk is the
        // one being stopped.
        m_hTalkWindow = hWnd;
        if (tellBar)
            m_pBottomToolDlg->PostMessage(WM_TALK_STARTED, WPARAM(GetSafeHwnd()), 0);
    }
    m_talk = plan.record;
    Send(TalkRequest(plan.request, plan.source, plan.channel, VendorCodeOf(pszDeviceId), pszDeviceId));
    // Whichever page gave the command, every view shows the new state.
    RefreshTalkViews();
    return plan.request == LogicReq::StartTalk ? 1 : -1;
}

// Handles the module's answer in four cases: started, start failed, stopped, stop failed. Only the
// two failures post to the tool bar, because StartVoiceTalk may already have announced the
// expected outcome and the failure reverses it. The tunnel message follows only a success, with 6
// for a start and 7 for a stop.
void CManageDlg::OnTalkNotify(int nFamily, int bStart, int bOk, const char* pszDeviceId, int nChannel)
{
    if (!pszDeviceId)
        return;
    const bool record = RecordTalks();
    const int mark = TalkWindowMark(record);
    const bool tellBar = m_pBottomToolDlg && m_pBottomToolDlg->GetSafeHwnd();
    if (bStart && bOk) {
        m_talk = TalkRecord {};
        m_talk.state = 2;
        SetTalkDevice(m_talk, pszDeviceId);
        m_talk.channel = nChannel;
        m_talk.deviceLevel = nFamily;
        // A talk of family 1 is device-level, and the sound being played is closed once it opens.
        if (nFamily == 1 && Context())
            Context()->CloseSound();
        // Marking comes before recording because its result, whether some window shows the
        // channel, is passed to StartTalkRecording.
        const bool shown = MarkTalkWindows(pszDeviceId, nChannel, 4, mark);
        if (record)
            StartTalkRecording(pszDeviceId, nChannel, shown ? TRUE : FALSE);
    } else if (bStart) {
        // The start was refused, so the record written when the command was sent is dropped along
        // with its window.
        m_talk = TalkRecord {};
        m_hTalkWindow = 0;
        if (tellBar)
            m_pBottomToolDlg->PostMessage(WM_TALK_STOPPED, WPARAM(GetSafeHwnd()), 0);
    } else if (bOk) {
        // StartVoiceTalk can send a stop for the old talk and a start for the new one together.
        // The stop's answer then arrives when m_talk already describes the new talk, so a record
        // in state 1 is kept.
        if (m_talk.state != 1)
            m_talk = TalkRecord {};
        m_hTalkWindow = 0;
        MarkTalkWindows(pszDeviceId, nChannel, 6, mark);
        ILogicMdl* logic = Logic();
        // The module is asked whether the talk is still open on this channel, and the answer picks
        // which of the two window commands is sent.
        LogicCommand end = MakeLogicCommand(logic && logic->IsTalkOpen(pszDeviceId, nChannel, 1)
                                                ? LogicReq::TalkWindowOn
                                                : LogicReq::TalkWindowOff);
        end.param1 = nChannel;
        SetDeviceIdField(end, pszDeviceId);
        Send(end);
    } else {
        // The stop failed, so the talk is treated as still open: the record goes back to state 2
        // for this device and the bar is told that it runs.
        m_talk = TalkRecord {};
        m_talk.state = 2;
        SetTalkDevice(m_talk, pszDeviceId);
        m_talk.deviceLevel = nFamily;
        if (tellBar)
            m_pBottomToolDlg->PostMessage(WM_TALK_STARTED, WPARAM(GetSafeHwnd()), 0);
    }
    RefreshTalkViews();
    if (bOk)
        SendTalkTunnel(bStart ? 6 : 7);
}

// Sets the state on each active window of the channel, in whichever of the four video controls
// owns it; the first owner found ends the search. Returns false when the query fails or no such
// window exists.
bool CManageDlg::MarkTalkWindows(const char* pszDeviceId, int nChannel, int value, int mark)
{
    CAppContext* context = Context();
    std::vector<tagWindowChannelInfo> entries;
    if (!context || context->GetChannelPlayRecords(entries, pszDeviceId, nChannel) != 0)
        return false;
    bool found = false;
    for (const tagWindowChannelInfo& e : entries) {
        if (e.nActive != 1)
            continue;
        for (int kind : {kOwnerGrid, kOwnerMap, kOwnerRelate, kOwnerFullMap}) {
            CVideowindowctrl1* instance = VideoInstance(kind);
            if (instance && instance->GetWindowIndex(long(e.hWnd)) != -1) {
                instance->SetWindowState(long(e.hWnd), value, mark, 1);
                found = true;
                break;
            }
        }
    }
    return found;
}

// Sends the operation to the module as text built by the message object. If Build fails nothing is
// sent, but the message is still released.
void CManageDlg::SendTalkTunnel(int operation)
{
    CTNLVMSOperate* message = new CTNLVMSOperate();
    message->SendType = operation;
    if (message->Build()) {
        const char* text = message->GetBuffer();
        LogicCommand cmd = MakeLogicCommand(LogicReq::TalkValue);
        // The text is copied with its terminator, so the payload does not depend on the message
        // released below. Once passed to SendLogicCommand it is not touched here again; with no
        // module to take it, it is freed on the spot.
        cmd.payload = NewMemoryCopy(text, std::strlen(text) + 1);
        if (CAppContext* context = Context(); context && context->LogicMdl())
            context->SendLogicCommand(&cmd);
        else
            DeleteMemory(cmd.payload);
    }
    message->Release();
}

// Only an open talk (state 2) is checked. ShouldStopTalk weighs the facts gathered here: channel
// gone, device offline, a forced stop, or the stop of the window that began the talk.
void CManageDlg::RecheckVoiceTalk(BOOL bForce, HWND hStopped)
{
    if (m_talk.state != 2)
        return;
    const std::string device = RecordDevice(m_talk);
    // Stays true if there is no context or the query fails; a single active record is enough to
    // make it false.
    bool channelGone = true;
    if (CAppContext* context = Context()) {
        std::vector<tagWindowChannelInfo> entries;
        if (context->GetChannelPlayRecords(entries, device.c_str(), m_talk.channel) == 0)
            for (const tagWindowChannelInfo& e : entries)
                channelGone = channelGone && e.nActive != 1;
    }
    const bool deviceLevel = m_talk.deviceLevel == 1;
    COrganizationStore* store = Store();
    // Device state matters only for a device-level talk. A channel talk, or a missing store,
    // counts as online, so neither is dropped for that reason.
    const bool online = !deviceLevel || !store || store->GetDeviceState(device.c_str()) != 0;
    const bool windowStopped = hStopped != 0 && hStopped == m_hTalkWindow;
    if (ShouldStopTalk(channelGone, deviceLevel, bForce != FALSE, online, windowStopped)) {
        const int vendor = VendorCodeOf(device.c_str());
        Send(TalkRequest(LogicReq::StopTalk, deviceLevel ? 1 : 0, m_talk.channel, vendor == 2 || vendor == 5 ? 1 : 0,
                         device.c_str()));
        // Cleared at once instead of on the module's answer, so another recheck in the meantime
        // returns at the first test and sends no second stop.
        m_talk = TalkRecord {};
        RefreshTalkViews();
        return;
    }
    ILogicMdl* logic = Logic();
    // The talk goes on although no window plays its channel any more. If talks are recorded and
    // the module still has this one open, it is told so with TalkWindowOn.
    if (channelGone && RecordTalks() && logic && logic->IsTalkOpen(device.c_str(), m_talk.channel, 1)) {
        LogicCommand keep = MakeLogicCommand(LogicReq::TalkWindowOn);
        keep.param1 = m_talk.channel;
        keep.value2 = 1;
        SetDeviceIdField(keep, device.c_str());
        Send(keep);
    }
}

int CManageDlg::GetVoiceTalkState(const char* pszDeviceId, int nChannel)
{
    return VoiceTalkState(m_talk, pszDeviceId, nChannel);
}

// Works on m_nSelWindow. If that window has no active stream the channel stays -1, so audio is
// unchecked and the device counts as unknown.
void CManageDlg::UpdateTalkMenuItem(BOOL bHasVideo)
{
    char deviceId[512] = {};
    int channel = -1;
    GetWindowChannel(m_nSelWindow, deviceId, &channel);
    CMenu* menu = m_windowMenu.GetSubMenu(0);
    CAppContext* context = Context();
    if (menu && context) {
        const bool audible = channel >= 0 && context->IsCurrentSound(deviceId, channel, 1);
        menu->CheckMenuItem(ID_VW_AUDIO, MF_BYCOMMAND | (audible ? MF_CHECKED : MF_UNCHECKED));
    }
    bool known = false;
    bool right = false;
    if (COrganizationStore* store = Store(); store && channel >= 0) {
        // The right is copied into a local under the lock, so planning and menu work run after the
        // lock is released.
        CSingleLock lock(&store->Lock(), TRUE);
        if (const CFLDevice* device = store->FindDeviceById(deviceId)) {
            known = true;
            right = device->m_rights.CanTalk();
        }
    }
    const TalkMenuItem item =
        PlanTalkMenuItem(known, right, m_talk, TalkIsWithDevice(m_talk, deviceId), bHasVideo != FALSE);
    if (menu) {
        // The text goes first because ModifyMenu also replaces the item's state flags; greying it
        // before this call would be lost.
        menu->ModifyMenu(ID_VW_VOICE_TALK, MF_BYCOMMAND | MF_STRING, ID_VW_VOICE_TALK,
                         TranslateText(QString::fromLatin1(item.text)));
        menu->EnableMenuItem(ID_VW_VOICE_TALK, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));
    }
    ShowTalkMenuItems(item, menu && context && channel >= 0 && context->IsCurrentSound(deviceId, channel, 1));
}

// Each pair of buttons shares one place in meaning: exactly one of the two is asked to show.
// Buttons that the menu does not have are skipped.
void CManageDlg::ShowTalkMenuItems(const TalkMenuItem& item, bool audible)
{
    // The skinned window menu: Talk or its stop alternative, and audio-off instead of audio-on
    // while the channel is audible.
    if (!m_menuDlg || !m_menuDlg->GetSafeHwnd())
        return;
    CMenuDlg& menu = *m_menuDlg;
    const auto show = [&menu](UINT id, bool visible) {
        if (CMenuButton* button = menu.Item(id))
            button->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    show(ID_WMENU_TALK, !item.showStop);
    show(ID_WMENU_TALK_ALT, item.showStop);
    // Both talk buttons get the same enabled state, so it is right whichever of them is visible.
    for (UINT id : {ID_WMENU_TALK, ID_WMENU_TALK_ALT})
        if (CMenuButton* button = menu.Item(id))
            button->EnableWindow(item.skinnedEnabled ? TRUE : FALSE);
    show(ID_WMENU_AUDIO, !audible);
    show(ID_WMENU_AUDIO_ALT, audible);
}

// The methods above call this after m_talk has its new value. The alarm centre is updated only
// while its window exists.
void CManageDlg::RefreshTalkViews()
{
    // Every view that shows the talk state: the e-map page's talk menu and button, its
    // full-map pop-up's talk items, the window tool bar and the alarm centre's video menu.
    UpdateMapTalkMenu();
    UpdatePopupTalkItems();
    UpdateWindowToolBar();
    CAppContext* context = Context();
    if (CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr; centre && centre->GetSafeHwnd())
        centre->UpdateVideoMenu();
}
