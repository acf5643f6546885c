// What the grid windows show, asked of the organisation store each time; closing one window,
// one channel everywhere or all windows; the state marks of playing windows.
#include "live/ManageDlg.h"

#include "core/AppContext.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "core/VideoRequestScheduler.h"
#include "live/PTZControlDlg.h"

#include <cstring>

// Returns a copy, so callers can queue stops while they walk it. A null window, no context or a
// failed query (nonzero result) all give an empty list, which callers cannot tell from a window
// without streams.
std::vector<tagWindowChannelInfo> CManageDlg::StreamsOf(HWND hWnd)
{
    std::vector<tagWindowChannelInfo> entries;
    CAppContext* context = PeekAppContext();
    if (hWnd != 0 && context && context->GetWindowChannels(entries, hWnd) != 0)
        entries.clear();
    return entries;
}

// Without a context the stop is dropped silently. The record carries the entry's own nLevel, so
// two levels of one channel in a window need two calls.
void CManageDlg::QueueStop(HWND hWnd, const tagWindowChannelInfo& entry)
{
    // One record per stream; the scheduler's worker takes one record per pass, so the stops
    // reach the module one after the other without the interface thread waiting.
    if (CAppContext* context = PeekAppContext())
        QueueSwitchRecord(context, MakeSwitchRecord(1, 0, entry.nLevel, hWnd, entry.szDeviceId, entry.nChannel));
}

// Counts an entry whether or not it is active, while GetWindowStreamMask and GetWindowChannel
// accept only nActive == 1.
int CManageDlg::WindowHasVideo(HWND hWnd)
{
    return StreamsOf(hWnd).empty() ? 0 : 1;
}

// Gives the nLevel of the first active entry, or -1 when none is active.
int CManageDlg::GetWindowStreamMask(HWND hWnd)
{
    for (const tagWindowChannelInfo& e : StreamsOf(hWnd))
        if (e.nActive == 1)
            return e.nLevel;
    return -1;
}

// The caller's buffer must hold at least sizeof szDeviceId bytes, since the whole field is copied
// and its last byte is then forced to zero. With no active entry the channel is -1 and the buffer
// is left untouched, so callers clear it beforehand.
void CManageDlg::GetWindowChannel(int index, char* pszDeviceId, int* pChannel)
{
    if (!pszDeviceId || !pChannel)
        return;
    *pChannel = -1;
    for (const tagWindowChannelInfo& e : StreamsOf(HWND(m_videoWnd.GetWindowHwnd(index)))) {
        if (e.nActive == 1) {
            std::memcpy(pszDeviceId, e.szDeviceId, sizeof e.szDeviceId);
            pszDeviceId[sizeof e.szDeviceId - 1] = 0;
            *pChannel = e.nChannel;
            return;
        }
    }
}

// Counts windows, not streams: the break leaves a window after its first match, so one showing the
// channel at levels 1 and 4 adds 1. Entries of other levels do not count.
int CManageDlg::CountWindowsShowing(const char* pszDeviceId, int nChannel)
{
    if (!pszDeviceId)
        return 0;
    int count = 0;
    for (int i = 0; i < kGridWindows; ++i) {
        for (const tagWindowChannelInfo& e : StreamsOf(HWND(m_videoWnd.GetWindowHwnd(i)))) {
            if (e.nActive == 1 && (e.nLevel == 1 || e.nLevel == 4) && e.nChannel == nChannel &&
                std::strncmp(e.szDeviceId, pszDeviceId, sizeof e.szDeviceId) == 0) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// The PTZ dialog hears of the stop first, while the window's streams are still listed. A window
// that is not in this grid has a negative index; it skips the idle step but its streams are still
// stopped.
void CManageDlg::StopWindowStreams(HWND hWnd)
{
    if (m_ptzDlg)
        m_ptzDlg->OnWindowStreamsStopping(hWnd);
    const long index = m_videoWnd.GetWindowIndex(long(hWnd));
    if (index >= 0)
        m_videoWnd.SetWindowIdle(index, TRUE);
    for (const tagWindowChannelInfo& e : StreamsOf(hWnd))
        QueueStop(hWnd, e);
}

void CManageDlg::OnCloseWindow()
{
    const long index = m_videoWnd.GetSelectedWindow();
    const HWND handle = HWND(m_videoWnd.GetWindowHwnd(index));
    // State 2 is what this method sets further down, so closing an already closed window does
    // nothing.
    if (handle == 0 || m_videoWnd.GetWindowState(long(handle)) == 2)
        return;
    StopWindowStreams(handle);
    m_videoWnd.SetWindowTitle(long(handle), QString(), 0);
    m_videoWnd.SetWindowState(long(handle), 2, 1, 0);
    m_videoWnd.ClearWindow(index);
}

// Closes the channel of the selected window in every grid window that has it, not just in the
// selected one.
void CManageDlg::OnCloseChannel()
{
    if (m_ptzDlg)
        m_ptzDlg->OnSelectedWindowClosing();
    char deviceId[512] = {};
    int channel = -1;
    GetWindowChannel(int(m_videoWnd.GetSelectedWindow()), deviceId, &channel);
    StopChannelEverywhere(deviceId, channel);
}

// Matches inactive entries too, and queues one stop for each matching entry, so a channel held at
// several levels is stopped at each of them. Titles and window states are not reset here, unlike
// in OnCloseWindow. The comparison is bounded by the field size, so it needs no terminator in the
// entry.
void CManageDlg::StopChannelEverywhere(const char* pszDeviceId, int nChannel)
{
    if (!pszDeviceId)
        return;
    for (int i = 0; i < kGridWindows; ++i) {
        const HWND handle = HWND(m_videoWnd.GetWindowHwnd(i));
        for (const tagWindowChannelInfo& e : StreamsOf(handle)) {
            if (e.nChannel == nChannel && std::strncmp(e.szDeviceId, pszDeviceId, sizeof e.szDeviceId) == 0) {
                m_videoWnd.SetWindowIdle(i, TRUE);
                QueueStop(handle, e);
            }
        }
    }
}

void CManageDlg::OnCloseAllWindow()
{
    BarReleaseTaskWindows();
    if (m_ptzDlg)
        m_ptzDlg->OnAllWindowsClosing();
    CloseAllWindows();
}

// Resets every grid window, including those without streams, and stops the bar's task and plan
// once after the loop. OnCloseAllWindow releases the task windows and tells the PTZ dialog before
// it gets here; a direct caller skips both steps.
void CManageDlg::CloseAllWindows()
{
    for (int i = 0; i < kGridWindows; ++i) {
        const HWND handle = HWND(m_videoWnd.GetWindowHwnd(i));
        m_videoWnd.SetWindowIdle(i, TRUE);
        for (const tagWindowChannelInfo& e : StreamsOf(handle))
            QueueStop(handle, e);
        m_videoWnd.SetWindowTitle(long(handle), QString(), 0);
        m_videoWnd.SetWindowState(long(handle), 2, 1, 0);
        m_videoWnd.ClearWindow(i);
    }
    BarStopTaskAndPlan();
}

void CManageDlg::OnStreamListNotify(const char* pszDeviceId, int nChannel, int nFlag, int nKind)
{
    CAppContext* context = PeekAppContext();
    if (!context || !pszDeviceId)
        return;
    std::vector<tagWindowChannelInfo> entries;
    if (context->GetChannelPlayRecords(entries, pszDeviceId, nChannel) != 0)
        return;
    for (const tagWindowChannelInfo& e : entries) {
        if (e.nActive != 1)
            continue;
        // The window may belong to any of the four video controls, so each is asked whether it
        // knows the handle. The state is read from the owner before the change and handed on as
        // the last argument of SetWindowState.
        CVideowindowctrl1* owner = nullptr;
        long state = 0;
        for (int kind : {kOwnerGrid, kOwnerMap, kOwnerRelate, kOwnerFullMap}) {
            CVideowindowctrl1* instance = VideoInstance(kind);
            if (instance && instance->GetWindowIndex(long(e.hWnd)) != -1) {
                owner = instance;
                state = instance->GetWindowState(long(e.hWnd));
            }
        }
        if (owner)
            owner->SetWindowState(long(e.hWnd), nFlag ? 3 : 0, nKind, state);
    }
}

// Brings the marks of one window up to date. A window that is not playing only gets state 2; a
// playing one gets a mark for each active alarm type, one for recording and one for a talk on its
// channel.
void CManageDlg::UpdateWindowStateMarks(const char* pszDeviceId, HWND hWnd, int nChannel, BOOL bPlaying, int nOwner)
{
    CVideowindowctrl1* instance = VideoInstance(nOwner);
    if (!instance)
        return;
    if (!bPlaying) {
        instance->SetWindowState(long(hWnd), 2, 1, 0);
        return;
    }
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    if (logic && pszDeviceId) {
        for (int type : {1, 3, 4}) {
            BYTE active = 0;
            if (logic->QueryAlarmFlag(pszDeviceId, nChannel, type, &active, 1) == 0 && active)
                instance->SetWindowState(long(hWnd), 1, type, 1);
        }
        if (logic->IsChannelRecording(pszDeviceId, nChannel, 1))
            instance->SetWindowState(long(hWnd), 1, 5, 1);
    }
    // Only an open talk (state 2) on this very channel is marked, with 8 when talks are recorded
    // and 7 otherwise. This covers a window that begins to play the channel after the talk was
    // opened; recording is then started with TRUE, as OnTalkNotify does when a window shows the
    // channel.
    if (m_talk.state == 2 && pszDeviceId && m_talk.channel == nChannel &&
        std::strncmp(m_talk.deviceId, pszDeviceId, sizeof m_talk.deviceId) == 0) {
        const COrvaZevirEvaradaApp* app = GetOrvaApp();
        const bool recorded = app && app->m_settings.TalkDownload != QStringLiteral("0");
        instance->SetWindowState(long(hWnd), 4, recorded ? 8 : 7, 1);
        if (recorded)
            StartTalkRecording(pszDeviceId, m_talk.channel, TRUE);
    }
}
