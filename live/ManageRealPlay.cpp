// The live-video answers of the logic module (201 opened, 202 released, 203 closed, 209 stream
// state) turned into changes of the window that carries the stream, its title and the
// operation log.
#include "live/ManageDlg.h"
#include "alarm/AlarmDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "live/PTZControlDlg.h"
#include "live/RemoteDlg.h"
#include "live/WindowToolBarDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"

#include <cstring>

namespace {

// The window handle travels in the low 32 bits of value2. The mask drops the upper half, so
// 0xFFFFFFFF00010234 and 0x00010234 both name window 0x00010234.
HWND StreamHandle(const LogicNotify& n) { return HWND(DWORD(std::uint64_t(n.value2) & 0xFFFFFFFFu)); }

}  // namespace

// Windows count from 0 but titles from 1, padded to two digits: index 4 with the name Gate gives
// "05-Gate". The number is filled in first, so percent signs in the name are never taken for place
// markers.
QString WindowTitleText(int index, const QString& name)
{
    return QStringLiteral("%1-%2").arg(index + 1, 2, 10, QLatin1Char('0')).arg(name);
}

// Asks the four video controls in turn and stops at the first that knows the handle. pIndex may be
// null and is written only on a hit; a miss leaves the caller's value alone.
int CManageDlg::FindStreamOwner(HWND hWnd, int* pIndex)
{
    for (int kind : {kOwnerGrid, kOwnerMap, kOwnerRelate, kOwnerFullMap}) {
        CVideowindowctrl1* instance = VideoInstance(kind);
        const long index = instance ? instance->GetWindowIndex(long(hWnd)) : -1;
        if (index != -1) {
            if (pIndex)
                *pIndex = int(index);
            return kind;
        }
    }
    return kOwnerNone;
}

// Looks up the control and window first, because the handlers need both. An answer for a handle
// that no control knows any more is dropped.
void CManageDlg::OnRealPlayNotify(const LogicNotify* pNotify, int nCode)
{
    if (!pNotify)
        return;
    const LogicNotify& n = *pNotify;
    const HWND handle = StreamHandle(n);
    int index = -1;
    const int owner = FindStreamOwner(handle, &index);
    if (owner == kOwnerNone)
        return;
    switch (UINT(nCode)) {
    case LogicNtf::VideoOpened: OnRealPlayOpened(n, handle, owner, index); break;
    case LogicNtf::VideoEvent: OnRealPlayReleased(n, handle, owner, index); break;
    case LogicNtf::VideoClosed: OnRealPlayClosed(n, handle, owner, index, true); break;
    // param1 holds the stream state: 3 closes the window like VideoClosed but without a log entry,
    // 2 takes the window out of idle, 1 only writes the pause text on it. Other values are
    // ignored.
    case LogicNtf::VideoPaused:
        if (n.param1 == 3) {
            OnRealPlayClosed(n, handle, owner, index, false);
        } else if (n.param1 == 2) {
            if (CVideowindowctrl1* instance = VideoInstance(owner))
                instance->SetWindowIdle(owner == kOwnerMap || owner == kOwnerFullMap ? 0 : index, FALSE);
        } else if (n.param1 == 1) {
            ShowStreamWindowText(handle, TranslateText(QStringLiteral("Pause video stream")));
        }
        break;
    default: break;
    }
}

CAlarmDlg* CManageDlg::RelateCentre()
{
    CAppContext* context = PeekAppContext();
    return context ? context->m_windows.pAlarmDlg : nullptr;
}

// Both names start as the translated "Nothing", which the entry shows if the lookup leaves them
// untouched.
void CManageDlg::SendRealPlayLog(const LogicNotify& n, int owner, int index)
{
    QString deviceName = TranslateText(QStringLiteral("Nothing"));
    QString channelName = deviceName;
    GetChannelNames(deviceName, n.deviceId, channelName, n.param2, 3);
    const LogicCommand log = BuildRealPlayLog(n, index, owner, deviceName, channelName, TranslateText);
    CAppContext* context = PeekAppContext();
    if (context && context->LogicMdl())
        context->LogicMdl()->PostCommand(&log);
}

// param1 zero means the open succeeded. The log entry, marks, title and state cell are handled for
// either result; here only the idle flag and, for the grid, the polling depend on it.
void CManageDlg::OnRealPlayOpened(const LogicNotify& n, HWND hWnd, int owner, int index)
{
    SendRealPlayLog(n, owner, index);
    const bool ok = n.param1 == 0;
    CVideowindowctrl1* instance = VideoInstance(owner);
    switch (owner) {
    case kOwnerGrid:
        OnGridStreamOpened(index, n);
        if (m_ptzDlg)
            m_ptzDlg->OnWindowSelected(FALSE);
        if (ok) {
            m_videoWnd.SetWindowIdle(index, FALSE);
        } else if (CAppContext* context = PeekAppContext()) {
            context->Scheduler().CancelPolling(hWnd);
        }
        if (m_remoteDlg)
            m_remoteDlg->RefreshKeys();
        // Mode 0 follows a single window: with m_nVmsWindow 2, an open in window 5 sends nothing.
        // Mode -1 passes this test too, but SendToVms returns at once on a negative mode.
        if (m_nVmsMode != 0 || index == m_nVmsWindow)
            SendToVms(FALSE);
        break;
    case kOwnerRelate:
        // The alarm centre reports a failed open on its window.
        if (CAlarmDlg* centre = RelateCentre())
            centre->OnLinkageVideoResult(&n);
        if (ok && instance)
            instance->SetWindowIdle(index, FALSE);
        break;
    case kOwnerMap:
        if (ok && instance)
            instance->SetWindowIdle(0, FALSE);
        UpdateMapTalkMenu();
        break;
    case kOwnerFullMap:
        if (ok && instance)
            instance->SetWindowIdle(0, FALSE);
        UpdatePopupTalkItems();
        break;
    default: break;
    }
    UpdateWindowStateMarks(n.deviceId, hWnd, n.param2, FALSE, owner);
    UpdateWindowStateMarks(n.deviceId, hWnd, n.param2, TRUE, owner);
    UpdateWindowTitle(n.deviceId, n.param2, hWnd, TRUE, owner);
    UpdateDeviceStateCell(n, 1);
}

// A lighter path than closing: no log entry, and the control is neither set idle nor cleared. The
// true handed to OnGridStreamClosed tells a release from a close, which passes false.
void CManageDlg::OnRealPlayReleased(const LogicNotify& n, HWND hWnd, int owner, int index)
{
    if (owner == kOwnerGrid) {
        OnGridStreamClosed(index, n, true);
        StopChannelRecording(n.deviceId, n.param2);
    }
    UpdateWindowStateMarks(n.deviceId, hWnd, n.param2, FALSE, owner);
    UpdateWindowTitle(n.deviceId, n.param2, hWnd, FALSE, owner);
}

// log is true for a close answer and false for state 3 of VideoPaused. It governs more than the
// log entry: false also skips the resend to the wall and moves the talk and sound checks to the
// end, after the marks, title and state cell.
void CManageDlg::OnRealPlayClosed(const LogicNotify& n, HWND hWnd, int owner, int index, bool log)
{
    if (log)
        SendRealPlayLog(n, owner, index);
    CVideowindowctrl1* instance = VideoInstance(owner);
    const int at = owner == kOwnerMap || owner == kOwnerFullMap ? 0 : index;
    if (owner == kOwnerGrid) {
        OnGridStreamClosed(index, n, false);
        StopChannelRecording(n.deviceId, n.param2);
        if (m_ptzDlg) {
            m_ptzDlg->EndChannelPtz(n.deviceId, n.param2);
            m_ptzDlg->OnWindowSelected(FALSE);
        }
    }
    if (instance) {
        instance->SetWindowIdle(at, TRUE);
        instance->ClearWindow(at);
    }
    if (owner == kOwnerMap) {
        UpdateMapTalkMenu();
    } else if (owner == kOwnerFullMap) {
        UpdatePopupTalkItems();
    } else if (owner == kOwnerRelate) {
        if (CAlarmDlg* centre = RelateCentre())
            centre->UpdateVideoMenu();
    }
    if (owner == kOwnerGrid) {
        if (m_remoteDlg)
            m_remoteDlg->RefreshKeys();
        if (index == m_nSelWindow && m_windowToolBar && m_windowToolBar->GetSafeHwnd())
            m_windowToolBar->ShowWindow(SW_HIDE);
        // State 2 marks a window held by a running task, as in SendWindowsToMatrix; its close does
        // not resend the grid.
        if (log && (m_nVmsMode != 0 || index == m_nVmsWindow) && m_videoWnd.GetWindowState(long(hWnd)) != 2)
            SendToVms(FALSE);
    }
    CAppContext* context = PeekAppContext();
    if (log) {
        RecheckVoiceTalk(FALSE, hWnd);
        if (context)
            context->CheckSoundChannel();
    }
    UpdateWindowStateMarks(n.deviceId, hWnd, n.param2, FALSE, owner);
    UpdateWindowTitle(n.deviceId, n.param2, hWnd, FALSE, owner);
    UpdateDeviceStateCell(n, 0);
    if (!log) {
        RecheckVoiceTalk(FALSE, hWnd);
        if (context)
            context->CheckSoundChannel();
    }
}

// When bPlaying is false the title is emptied without looking up the device. When it is true and
// the device or channel is unknown, the old title stays.
void CManageDlg::UpdateWindowTitle(const char* pszDeviceId, int nChannel, HWND hWnd, BOOL bPlaying, int nOwner)
{
    CVideowindowctrl1* instance = VideoInstance(nOwner);
    const long index = instance ? instance->GetWindowIndex(long(hWnd)) : -1;
    // A missing control also yields -1, so instance is not null below this line.
    if (index < 0)
        return;
    if (!bPlaying) {
        instance->SetWindowTitle(long(hWnd), QString(), 0);
        return;
    }
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    CFLDevice* device = store && pszDeviceId ? store->FindDeviceById(pszDeviceId) : nullptr;
    if (!device)
        return;
    QString name;
    if (device->IsIpc()) {
        name = FieldText(device->m_szTitle, sizeof device->m_szTitle);
    } else {
        CFLChannel* channel = store->FindDeviceChannel(device, nChannel);
        if (!channel)
            return;
        name = FieldText(channel->m_szName, sizeof channel->m_szName);
    }
    instance->SetWindowTitle(long(hWnd), WindowTitleText(int(index), name), 1);
}

// Asks the logic module for its streams and writes the title of the active ones. The list comes
// back as a memory handle that this method must delete, so the entries are copied out first.
void CManageDlg::RefreshPlayingWindows()
{
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    if (!logic)
        return;
    DWORD buffer = 0;
    int count = 0;
    logic->GetAllStreams(&buffer, &count);
    std::vector<tagWindowChannelInfo> entries;
    if (buffer) {
        // Never read past what the module allocated, whatever count it reported.
        const std::size_t fits = MemorySize(buffer) / sizeof(tagWindowChannelInfo);
        const auto* data = ResolveMemoryAs<const tagWindowChannelInfo>(buffer);
        if (data && count > 0)
            entries.assign(data, data + std::min<std::size_t>(std::size_t(count), fits));
        DeleteMemory(buffer);
    }
    for (const tagWindowChannelInfo& e : entries) {
        if (e.nActive != 1)
            continue;
        int owner = kOwnerNone;
        // No break here: unlike in FindStreamOwner, the last control that knows the handle wins.
        for (int kind : {kOwnerGrid, kOwnerMap, kOwnerRelate, kOwnerFullMap}) {
            CVideowindowctrl1* instance = VideoInstance(kind);
            if (instance && instance->GetWindowIndex(long(e.hWnd)) != -1)
                owner = kind;
        }
        // One byte longer than the field and zeroed, so an id that fills the whole field still
        // ends in a null.
        char deviceId[sizeof e.szDeviceId + 1] = {};
        std::memcpy(deviceId, e.szDeviceId, sizeof e.szDeviceId);
        UpdateWindowTitle(deviceId, e.nChannel, e.hWnd, TRUE, owner);
    }
}

// Puts a sink in front of the current one: live notices go to the workspace's windows, others on
// to the previous sink. A live notice that finds no workspace is dropped. The flag keeps a second
// call from chaining the sink to itself.
void CManageDlg::AttachResultNotices()
{
    if (m_noticesAttached)
        return;
    m_noticesAttached = true;
    // The sink finds the workspace when a notice comes, so no order of workspaces coming and
    // going leaves it with a workspace that is gone.
    auto previous = std::make_shared<ResultNoticeSink>();
    *previous = SetResultNoticeSink([previous](const ResolvedNotice& notice) {
        CAppContext* context = PeekAppContext();
        CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr;
        if (notice.page == NoticeLive) {
            if (workspace)
                workspace->ShowStreamWindowText(notice.streamKey, notice.text);
        } else if (*previous) {
            (*previous)(notice);
        }
    });
    // The previous sink is known only once SetResultNoticeSink returns, after the lambda was
    // built, so the lambda holds a shared slot that is filled late. This second copy is what
    // DetachResultNotices puts back.
    m_previousNoticeSink = *previous;
}

// Puts the saved sink back over whatever is installed at that moment, so a sink set after
// AttachResultNotices must be taken off first.
void CManageDlg::DetachResultNotices()
{
    if (!m_noticesAttached)
        return;
    m_noticesAttached = false;
    SetResultNoticeSink(std::move(m_previousNoticeSink));
    m_previousNoticeSink = nullptr;
}

void CManageDlg::ShowStreamWindowText(HWND hWnd, const QString& text)
{
    // Only a null string is refused; an empty one that is not null still reaches the window.
    if (text.isNull())
        return;
    int owner = kOwnerNone;
    for (int kind : {kOwnerGrid, kOwnerMap, kOwnerRelate, kOwnerFullMap}) {
        CVideowindowctrl1* instance = VideoInstance(kind);
        if (instance && instance->GetWindowIndex(long(hWnd)) != -1)
            owner = kind;
    }
    CVideowindowctrl1* instance = VideoInstance(owner);
    if (!instance)
        return;
    const int windows = owner == kOwnerGrid ? kGridWindows : owner == kOwnerRelate ? 4 : 1;
    for (int i = 0; i < windows; ++i) {
        if (instance->GetWindowHwnd(i) == long(hWnd)) {
            instance->ShowWindowText(i, text);
            return;
        }
    }
}
