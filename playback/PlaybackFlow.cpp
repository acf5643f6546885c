// The playback flow of the remote playback page: record queries and their replies, starting,
// pausing, stopping and moving playback, the end of a record file, progress on the bar and the
// slider, the tool modes, the record list, and the page's reset and activation.
#include "playback/PlaybackDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "live/WorkspaceAccess.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "playback/PlaybackPaths.h"
#include "playback/PlaybackRequests.h"
#include "playback/VideoImplementation.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <cstring>

namespace {

using workspace_access::Send;
using workspace_access::Logic;

// A paused window counts as busy too, because its playback is still open and has to be stopped
// before the window takes other records.
bool Busy(const PlaybackWindowState& w)
{
    return w.nState == PlaybackState::Playing || w.nState == PlaybackState::Paused;
}

// The signed difference keeps the comparison right when the tick count wraps: now 0x10 and mark
// 0xFFFFFFF0 give 32, so now is later. It holds while the two ticks lie less than 2^31 ms (about
// 24 days) apart; equal ticks are not later.
bool TickLater(DWORD now, DWORD mark) { return std::int32_t(now - mark) > 0; }

// A plain function, so that the log text builders can be handed the translation as an argument.
QString Tr(const QString& key) { return TranslateText(key); }

// Display names of a device channel; "Nothing" where the organisation has none.
void ChannelNames(const char* deviceId, int channel, QString& device, QString& channelName)
{
    // Both names get the fallback first, so they are filled in even when there is no context or no
    // manage dialog to ask.
    device = channelName = TranslateText(QStringLiteral("Nothing"));
    CAppContext* context = PeekAppContext();
    if (context && context->m_windows.pManageDlg)
        context->m_windows.pManageDlg->GetChannelNames(device, deviceId, channelName, channel, 3);
}


}  // namespace

// ---- the picked time

std::int64_t CPlaybackDlg::PickedStartTime()
{
    // The date comes from the calendar and the clock time from the bar's first mark, joined as
    // local time. PickedEndTime uses the same date with the second mark, so the two times always
    // lie on one calendar day.
    int year = 0, month = 0, day = 0;
    m_Calendar.GetSelectedDate(year, month, day);
    const TimeSectionMark& m = m_TimeSection.Mark1();
    return CTime(year, month, day, m.hour, m.minute, m.second).GetTime();
}

std::int64_t CPlaybackDlg::PickedEndTime()
{
    int year = 0, month = 0, day = 0;
    m_Calendar.GetSelectedDate(year, month, day);
    const TimeSectionMark& m = m_TimeSection.Mark2();
    return CTime(year, month, day, m.hour, m.minute, m.second).GetTime();
}

// ---- windows

int CPlaybackDlg::WindowOfPlayHandle(HWND play)
{
    // A window may have no play handle yet, as StartPlayback allows for. Without this test a null
    // handle would match such a window.
    if (!play)
        return -1;
    for (int i = 0; i < kWindowCount; ++i)
        if (PlayHandle(i) == play)
            return i;
    return -1;
}

// An index outside the windows is ignored, so callers need not check it first.
void CPlaybackDlg::ResetWindow(int window)
{
    if (ValidWindow(window))
        ResetWindowState(WindowState(window));
}

void CPlaybackDlg::ResetAllWindows()
{
    for (int i = 0; i < kWindowCount; ++i)
        ResetWindow(i);
}

// The window keeps the day index it was given: the reply handler sets the reply's first.
int CPlaybackDlg::MergeRecords(int window, const RemoteRecordItem* items, int count, int channel,
                               const char* deviceId, std::int64_t tFilter)
{
    PlaybackWindowState& w = WindowState(window);
    StoreRecordBatch(w, items, count, channel, deviceId, tFilter, w.nDayIndex);
    return 1;
}

// ---- record query

bool CPlaybackDlg::SelectedTreeChannel(CFLDevice*& device, int& channel)
{
    // Both results are cleared before the first test, so every failing return leaves a null device
    // and channel 0.
    device = nullptr;
    channel = 0;
    const HTREEITEM item = m_Tree.GetSelectedItem();
    if (!item)
        return false;
    auto* node = reinterpret_cast<CFLXmlNode*>(m_Tree.GetItemData(item));
    if (!node)
        return false;
    // A device node can be picked directly only if its type is exactly "IPC"; it is then queried
    // as channel 0. Any other device needs one of its channels selected.
    if (node->GetType() == FL_NODE_DEVICE) {
        auto* d = static_cast<CFLDevice*>(node);
        if (std::strncmp(d->m_szType, "IPC", sizeof d->m_szType) != 0)
            return false;
        device = d;
        return true;
    }
    if (node->GetType() != FL_NODE_CHANNEL)
        return false;
    // A channel node supplies just its number, and the device is taken from the parent item. The
    // parent's type is checked first because the cast to CFLDevice is unchecked.
    const HTREEITEM parent = m_Tree.GetParentItem(item);
    auto* owner = parent ? reinterpret_cast<CFLXmlNode*>(m_Tree.GetItemData(parent)) : nullptr;
    if (!owner || owner->GetType() != FL_NODE_DEVICE)
        return false;
    device = static_cast<CFLDevice*>(owner);
    channel = static_cast<CFLChannel*>(node)->m_nNumber;
    return true;
}

// Sends one query for the selected tree channel and returns the window that will take the records,
// or -1 if no query was sent. The records arrive later through OnRecordQueryReply.
int CPlaybackDlg::QueryRecords(bool barRange, bool aroundTime, std::int64_t t)
{
    // Set to idle before the checks, so each early return leaves the page free for another query.
    // It goes to 0 once a query has really been sent.
    m_bQueryIdle = 1;
    CFLDevice* device = nullptr;
    int channel = 0;
    if (!SelectedTreeChannel(device, channel)) {
        Notice(6);
        return -1;
    }
    const QByteArray id = FieldBytes(device->m_szId, sizeof device->m_szId);
    const int window = ChooseQueryWindow(m_Windows, id.constData(), channel, m_nCurWindow);
    if (window < 0) {
        Notice(11);
        return -1;
    }
    // Playback is stopped while the window still has its records, since StopPlayback must find the
    // playing record in that list.
    if (Busy(WindowState(window)))
        StopWindow(window);
    const int source = RecordSourceOfSelection(m_cbxSource.GetCurSel());
    const int type = RecordTypeOfSelection(m_cbxType.GetCurSel());
    if (source < 0 || type < 0)
        return -1;
    // StopWindow can fail when the playing record is no longer listed, and the window then stays
    // busy. Its state is kept in that case rather than cleared under a running playback.
    if (!Busy(WindowState(window)))
        ResetWindow(window);
    // aroundTime wins over barRange when both are set; with neither, the whole day is asked for.
    const QueryMode mode = aroundTime ? QueryMode::AroundTime : barRange ? QueryMode::BarRange : QueryMode::WholeDay;
    const std::int64_t pickedStart = PickedStartTime();
    const QueryRange range = ChooseQueryRange(mode, pickedStart, PickedEndTime(), CTime::GetCurrentTime().GetTime(),
                                              PlaybackSettings().PlaybackBefore, t);
    RecordQuery q;
    q.sequence = NextSequenceNumber();
    // The day index follows the picked date, not the start of the computed range, which may differ
    // from it in the around-time mode.
    q.dayIndex = DayIndexOf(pickedStart);
    q.source = source;
    q.type = type;
    q.channel = channel;
    q.start = range.start;
    q.end = range.end;
    q.deviceId = id.constData();
    const std::optional<LogicCommand> cmd = BuildRecordQuery(q);
    if (!cmd) {
        // A day the query's 14 bits cannot name holds nothing to find.
        Notice(9);
        return -1;
    }
    if (aroundTime)
        m_tSpanStart = range.start;
    // Remembered before the send, because the reply handler drops any reply whose sequence differs
    // from this one.
    m_nQuerySeq = q.sequence;
    Send(*cmd);
    m_RecordList.DeleteAllItems();
    m_bQueryIdle = 0;
    // Marks this query as one made around a time. When its last reply arrives, the handler sees
    // the same number and posts the seek.
    if (aroundTime)
        m_nSpanQuerySeq = q.sequence;
    // Status 1 and the wait cursor stay until the reply handler finds the query idle again and
    // restores the arrow.
    UpdateStatusText(window, 1);
    ::SetCursor(LoadCursor(0, IDC_WAIT));
    return window;
}

// One query may be answered by several replies. Replies with a positive count add their records
// and leave the query running; a reply with count 0 ends it, and so does a non-zero result.
void CPlaybackDlg::OnRecordQueryReply(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    const LogicNotify& n = *pNotify;
    const RecordQueryReply r = ReadRecordQueryReply(n);
    if (r.page != RecordQueryPage::RemotePlayback)
        return;   // another page's reply: it frees it
    // The reply's buffer is this page's whatever happens below.
    const ScopedLogicMemory items(r.items);
    // On an inactive page the query simply counts as finished. The buffer is still freed, because
    // its owner was set up above this return.
    if (!m_bActive) {
        m_bQueryIdle = 1;
        return;
    }
    // A stale reply (an earlier query's) changes nothing, and stops no window.
    if (r.sequence != m_nQuerySeq)
        return;
    const QByteArray deviceId = FieldBytes(n.deviceId, 32);
    // The window is chosen afresh from the device and channel in the reply, as the current window
    // may have changed since the query was sent.
    const int window = ChooseQueryWindow(m_Windows, deviceId.constData(), r.channel, m_nCurWindow);
    if (window < 0) {
        m_bQueryIdle = 1;
        Notice(11);
        return;
    }
    if (Busy(WindowState(window)))
        StopWindow(window);
    PlaybackWindowState& w = WindowState(window);
    bool ended = false;
    if (r.result != 0) {
        m_bQueryIdle = 1;
        NoticeReply(n);
        ended = true;
    } else if (r.count > 0) {
        const auto* list = items.as<RemoteRecordItem>();
        // The count in the reply is limited to what the buffer can hold: a count of 10 with room
        // for 4 items gives 4. A null list gives 0, so nothing is read past the memory.
        const std::size_t available = MemorySize(r.items) / sizeof(RemoteRecordItem);
        const int count = list ? int(std::min<std::size_t>(std::size_t(r.count), available)) : 0;
        w.nDayIndex = r.dayIndex;
        MergeRecords(window, list, count, r.channel, deviceId.constData(), std::int64_t(r.start));
    } else {
        // An empty reply closes the query. Whether anything was found is judged by the window's
        // list, which holds what the earlier replies brought.
        m_bQueryIdle = 1;
        ended = true;
        if (w.m_Records.empty()) {
            Notice(8);
        } else {
            Notice(26);
            FillRecordList(window);
        }
    }
    // RefreshWindowView does nothing for a window that is not current, so the selection has to
    // come first.
    SelectWindow(window);
    RefreshWindowView(window);
    UpdateStatusText(window, m_bQueryIdle ? 0 : 1);
    if (m_bQueryIdle) {
        ::SetCursor(LoadCursor(0, IDC_ARROW));
        // The seek is posted, not called, so it runs after this handler has returned. Setting the
        // number to -1 keeps it from being posted twice for one query.
        if (r.sequence == m_nSpanQuerySeq) {
            PostMessage(WM_TIMESECTION_SEEK, 1, 0);
            m_nSpanQuerySeq = -1;
        }
    }
    if (ended) {
        // Logged once, at the end of the query, with the total number of records in the window
        // instead of the size of the last reply.
        SendRecordQueryLog(n, int(w.m_Records.size()));
        // A linked channel that found nothing gives way to the next one.
        if (m_bLinkPlaying && (r.result != 0 || w.m_Records.empty()))
            PlayNextLinkedChannel();
    }
}

void CPlaybackDlg::SendRecordQueryLog(const LogicNotify& reply, int count)
{
    const RecordQueryReply r = ReadRecordQueryReply(reply);
    QString device;
    QString channel;
    ChannelNames(reply.deviceId, r.channel, device, channel);
    // The type and time range in the text are read from the reply itself, so the log does not
    // depend on what the page's controls show by now.
    const QString text = RecordQueryLogText(r.result, device, channel, r.type, r.start, r.end, count, Tr);
    Send(BuildRecordQueryLog(reply, count, text));
}

// ---- playback requests

int CPlaybackDlg::StartPlayback(int window, int itemId, std::int64_t t)
{
    // Starts from the Listed or Paused state; a window that is already playing is refused with a
    // notice. Returns 1 if a request was sent and -1 otherwise.
    if (!ValidWindow(window))
        return -1;
    PlaybackWindowState& w = WindowState(window);
    if (!PlayHandle(window)) {
        Notice(5);
        return -1;
    }
    if (w.nState != PlaybackState::Listed && w.nState != PlaybackState::Paused) {
        Notice(16);
        return -1;
    }
    if (w.m_Records.empty())
        return -1;
    // A new start clears the progress marks that earlier playbacks left on the records.
    for (PlaybackRecordItem& item : w.m_Records)
        item.progress = RecordProgress::Listed;
    const int index = FindRecordByIdOrFirst(w, itemId);
    // The window's own record id is passed as the current one, so the check in PlayRecordAt holds
    // here by construction.
    return PlayRecordAt(window, w.nRecordId, w.m_Records[std::size_t(index)].itemId, t) ;
}

// currentItemId is the record the caller believes the window is on. If the window has moved to
// another one meanwhile, the call is refused and changes nothing.
int CPlaybackDlg::PlayRecordAt(int window, int currentItemId, int itemId, std::int64_t t)
{
    if (!ValidWindow(window))
        return -1;
    PlaybackWindowState& w = WindowState(window);
    if (currentItemId != w.nRecordId || w.m_Records.empty())
        return -1;
    const int index = FindRecordById(w, itemId);
    if (index < 0) {
        Notice(10);
        return -1;
    }
    const PlaybackRecordItem& item = w.m_Records[std::size_t(index)];
    // The state changes with the request, not with its answer. If the start fails,
    // OnStartPlaybackReply sets it back to Listed.
    w.nState = PlaybackState::Playing;
    const int sequence = NextSequenceNumber();
    // The window knows what it waits for before the request leaves, so no answer can come first.
    w.nRecordId = item.itemId;
    w.nStartSeq = sequence;
    w.tPausedSeek = 0;
    // A start time is kept for a later seek only if it lies in the record, both ends included.
    // With a record from 1000 to 1600, t = 1200 is stored and the start reply seeks to it; t = 0
    // means play from the beginning and stores nothing.
    if (t > 0 && std::int64_t(item.record.startTime) <= t && std::int64_t(item.record.endTime) >= t)
        w.tStartAt = t;
    Send(BuildStartPlayback(sequence, item.itemId, PlayHandle(window), w.nChannel, t, w.szDeviceId, item.record));
    return 1;
}

// Works only on a playing window whose record is still listed. The state turns to Paused at once,
// and the reply then just brings the status text and the buttons up to date.
int CPlaybackDlg::PausePlayback(int window)
{
    if (!ValidWindow(window))
        return -1;
    PlaybackWindowState& w = WindowState(window);
    if (w.nState != PlaybackState::Playing)
        return -1;
    if (FindRecordById(w, w.nRecordId) < 0) {
        Notice(10);
        return -1;
    }
    w.nState = PlaybackState::Paused;
    Send(BuildPausePlayback(w.nRecordId, PlayHandle(window)));
    return 1;
}

// Stops playback but leaves nRecordId and the record list as they are. OnPlayProgress and the
// slider rely on this: they pass the old id to PlayRecordAt right after the stop.
int CPlaybackDlg::StopPlayback(int window, int itemId)
{
    if (!ValidWindow(window))
        return -1;
    PlaybackWindowState& w = WindowState(window);
    if (!Busy(w))
        return -1;
    // Local recording ends before the record is looked up, so it is ended even if the lookup then
    // fails.
    StopLocalRecord(window);
    if (FindRecordById(w, itemId) < 0) {
        Notice(10);
        return -1;
    }
    w.nState = PlaybackState::Listed;
    w.tPausedSeek = 0;
    Send(BuildStopPlayback(w.nRecordId, PlayHandle(window)));
    // With the volume at 0, the reply to the next start does not open this window's sound again.
    w.nVolume = 0;
    if (CAppContext* context = PeekAppContext())
        context->CloseSoundIfCurrent(w.szDeviceId, w.nChannel, 2);
    RepaintVolume();
    return 1;
}

// t is an absolute time in seconds, like the record's start and end times, not an offset into the
// record.
int CPlaybackDlg::SeekInRecord(int window, int itemId, DWORD t)
{
    if (!ValidWindow(window))
        return -1;
    PlaybackWindowState& w = WindowState(window);
    // A paused record moved elsewhere resumes there, not at its beginning.
    if (w.nState == PlaybackState::Paused && itemId == w.nRecordId)
        w.tPausedSeek = std::int64_t(t);
    Send(BuildSeekPlayback(itemId, PlayHandle(window), t));
    return 1;
}

// The speed is set by a direct call to the logic module, not by a queued command. The window's own
// speed is noted as normal even if there is no module to call.
void CPlaybackDlg::SetNormalSpeed(int window)
{
    if (!ValidWindow(window))
        return;
    if (ILogicMdl* logic = Logic())
        logic->PlayNormalSpeed(PlayHandle(window));
    WindowState(window).nSpeed = PlaybackSpeed::Normal;
    UpdateStatusText(window, 0);
}

// The window index must be valid here, since WindowState is read without a check. Returns -1,
// leaving tool mode and record request alone, if nothing was stopped.
int CPlaybackDlg::StopWindow(int window)
{
    SetNormalSpeed(window);
    if (StopPlayback(window, WindowState(window).nRecordId) != 1)
        return -1;
    SetToolMode(1);
    // Cleared so that the reply to the next start does not begin a local recording that was asked
    // for during this playback.
    WindowState(window).bRecordRequested = 0;
    return 1;
}

// ---- replies of playback

void CPlaybackDlg::SendPlaybackLog(bool start, int window, int itemId, int result)
{
    const PlaybackWindowState& w = WindowState(window);
    const int index = FindRecordById(w, itemId);
    RemoteRecordItem record {};
    // If the record has left the list, the log still goes out, with a zeroed record and an empty
    // file name.
    if (index >= 0)
        record = w.m_Records[std::size_t(index)].record;
    const QString fileName = index >= 0 ? AnsiToWide(FieldBytes(record.fileName, sizeof record.fileName)) : QString();
    QString device;
    QString channel;
    ChannelNames(w.szDeviceId, w.nChannel, device, channel);
    const QString text = PlaybackLogText(start, result, device, channel, fileName, Tr);
    // The command gets its own copy of the record, because the one here is a local that ends with
    // this call.
    Send(BuildPlaybackLog(start, result, w.nChannel, NewMemoryCopy(&record, sizeof record), w.szDeviceId, fileName,
                          text));
}

void CPlaybackDlg::OnStartPlaybackReply(const LogicNotify* pNotify)
{
    if (!pNotify || !m_bActive)
        return;
    const PlaybackReply r = ReadStartReply(*pNotify);
    const int window = WindowOfPlayHandle(r.play);
    if (window < 0) {
        Notice(12);
        return;
    }
    PlaybackWindowState& w = WindowState(window);
    // Only the reply to the window's latest start request may change its state. An answer to an
    // earlier start skips this block, but the steps after it still run.
    if (r.sequence == w.nStartSeq) {
        SendPlaybackLog(true, window, r.itemId, r.result);
        if (r.result == 0) {
            const int index = FindRecordById(w, r.itemId);
            if (index >= 0)
                w.m_Records[std::size_t(index)].progress = RecordProgress::Started;
            if (w.tStartAt != 0) {
                // The stored start time becomes a seek now that playback is running, and is then
                // cleared so that a later reply does not seek again.
                SeekInRecord(window, r.itemId, DWORD(w.tStartAt));
                w.tStartAt = 0;
            }
            // Sound and local recording need a running playback, so a volume or a record request
            // already set on the window takes effect here.
            if (w.nVolume > 0)
                OpenWindowSound(window);
            if (w.bRecordRequested)
                StartLocalRecord(window);
            if (r.itemId == w.nRecordId)
                SelectRecordRow(r.itemId);
            UpdateStatusText(window, 0);
        } else {
            NoticeReply(*pNotify);
            // The window was marked as playing when the request left. A failed start undoes that
            // and forgets the record.
            w.nState = PlaybackState::Listed;
            w.nRecordId = 0;
        }
        UpdateToolButtons(window);
    }
    if (w.nSpeed == PlaybackSpeed::Normal)
        SetNormalSpeed(window);
    // Linked playback starts its channels one after another: a start reply, whether it succeeded
    // or failed, leads to the next channel.
    if (m_bLinkPlaying)
        PlayNextLinkedChannel();
}

void CPlaybackDlg::OnPauseReply(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    const PlaybackReply r = ReadPauseReply(*pNotify);
    const int window = WindowOfPlayHandle(r.play);
    if (window < 0) {
        Notice(12);
        return;
    }
    // The state itself was already changed by PausePlayback, so nothing about it is set here.
    if (r.result == 0)
        UpdateStatusText(window, 0);
    else
        Notice(15);
    if (window == m_nCurWindow)
        UpdateToolButtons(window);
}

void CPlaybackDlg::OnStopPlaybackReply(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    const PlaybackReply r = ReadStopReply(*pNotify);
    const int window = WindowOfPlayHandle(r.play);
    if (window < 0) {
        Notice(12);
        return;
    }
    SendPlaybackLog(false, window, r.itemId, r.result);
    PlaybackWindowState& w = WindowState(window);
    if (r.result == 0) {
        // The record is looked up again because the list may have been replaced since the stop was
        // sent. If it is gone, there is just no mark to set.
        const int index = FindRecordById(w, r.itemId);
        if (index >= 0)
            w.m_Records[std::size_t(index)].progress = RecordProgress::Stopped;
    }
    if (r.play == PlayHandle(m_nCurWindow)) {
        UpdateStatusText(window, 0);
        UpdateToolButtons(window);
    }
}

// Handles two kinds of report: sub-code 0 gives the position and matters only for the current
// window, while sub-code 1 is the end of a record file and is handled for any window.
void CPlaybackDlg::OnPlayProgress(const LogicNotify* pNotify)
{
    if (!pNotify || !m_bActive)
        return;
    const PlaybackReply r = ReadProgressReply(*pNotify);
    const HWND current = PlayHandle(m_nCurWindow);
    if (!current || !r.play)
        ClearBarMarks();
    if (r.subCode == 0) {
        if (!current || r.play != current)
            return;
        MoveBarMarks(r.time);
        const int window = WindowOfPlayHandle(r.play);
        if (window < 0) {
            Notice(12);
            return;
        }
        const PlaybackWindowState& w = WindowState(window);
        // A report for a record the window is no longer on still moves the bar, but must not move
        // the list selection or the slider.
        if (r.itemId == w.nRecordId) {
            SelectRecordRow(r.itemId);
            m_sldPosition.SetPos(PositionPercent(w, r.itemId, r.time));
        }
        return;
    }
    if (r.subCode != 1)
        return;
    const int window = WindowOfPlayHandle(r.play);
    if (window < 0)
        return;
    PlaybackWindowState& w = WindowState(window);
    const int index = FindRecordById(w, r.itemId);
    // Only the end of the file the window plays moves it on: a late end of one it played
    // before, or of one already stopped, would stop the present file or start another.
    if (index < 0 || !Busy(w) || r.itemId != w.nRecordId)
        return;
    // The stop comes first and keeps the list and nRecordId, so index stays valid below and
    // r.itemId still passes as the current record in PlayRecordAt.
    StopPlayback(window, r.itemId);
    // The second after the file: compared as itself, so the day's last file never leads back to
    // a file of the same clock time earlier that day.
    const std::int64_t t = std::int64_t(w.m_Records[std::size_t(index)].record.endTime) + 1;
    int sent = -1;
    // For a file ending at 1600, t is 1601. A file from 1500 to 2000 contains it and is played
    // from 1601; if none does, the next one, say from 1700, is played from its beginning, hence
    // the 0.
    if (const int next = FindRecordContaining(w, t, false); next >= 0) {
        sent = PlayRecordAt(window, r.itemId, w.m_Records[std::size_t(next)].itemId, t);
    } else if (const int later = FindRecordAtOrAfter(w, t, false); later >= 0) {
        sent = PlayRecordAt(window, r.itemId, w.m_Records[std::size_t(later)].itemId, 0);
    }
    // The tool buttons belong to the current window, so another window moving to its next file
    // leaves them alone.
    if (sent == 1 && window == m_nCurWindow)
        SetToolMode(2);
    Notice(14);
}

// ---- the bar, the calendar and the slider

void CPlaybackDlg::MoveBarMarks(std::int64_t time)
{
    const CTime t(time);
    // Until the bar's hold tick has passed, progress reports leave the marks where they are.
    const DWORD hold = m_TimeSection.HoldUntil();
    // The two marks show different scales: for 14:25:40 the hour mark is set to 14 and 25, the
    // minute mark to 25 and 40.
    if (TickLater(GetTickCount(), hold) && t.GetHour() <= 23)
        m_TimeSection.SetHourPosition(t.GetHour(), t.GetMinute());
    if (TickLater(GetTickCount(), hold) && t.GetMinute() <= 59)
        m_TimeSection.SetMinutePosition(t.GetMinute(), t.GetSecond());
}

// Ignores the hold tick, unlike MoveBarMarks, so a newly shown window's marks are placed at once.
void CPlaybackDlg::MoveBarMarksNow(std::int64_t time)
{
    const CTime t(time);
    m_TimeSection.SetHourPosition(t.GetHour(), t.GetMinute());
    m_TimeSection.SetMinutePosition(t.GetMinute(), t.GetSecond());
}

void CPlaybackDlg::ShowMinuteMap(int window)
{
    if (!ValidWindow(window))
        return;
    const MinuteMap map = BuildMinuteMap(WindowState(window));
    m_TimeSection.SetSections(int(map.size()), map.data());
}

void CPlaybackDlg::ClearBarMarks()
{
    m_TimeSection.SetHourPosition(0, 0);
    m_TimeSection.SetMinutePosition(0, 0);
}

void CPlaybackDlg::SetCalendarDate(std::int64_t time)
{
    const CTime t(time);
    // SetDate takes day, month, year, the reverse of GetSelectedDate.
    m_Calendar.SetDate(t.GetDay(), t.GetMonth(), t.GetYear());
}

// The slider, the buttons, the calendar and the bar are shared by all windows, so they follow the
// current window only.
void CPlaybackDlg::RefreshWindowView(int window)
{
    if (!ValidWindow(window) || window != m_nCurWindow)
        return;
    m_sldPosition.SetPos(0);
    UpdateToolButtons(window);
    const PlaybackWindowState& w = WindowState(window);
    std::int64_t first = 0;
    // The calendar and the marks go to the earliest record's start. Without records the marks
    // return to zero and the calendar keeps its date.
    if (!w.m_Records.empty() && EarliestRecordStart(w, first)) {
        SetCalendarDate(first);
        MoveBarMarksNow(first);
    } else {
        ClearBarMarks();
    }
    ShowMinuteMap(window);
}

void CPlaybackDlg::OnPositionSliderReleased(LPARAM lParam)
{
    // While a query runs, the window's records are still being filled in, so a position cannot be
    // matched to them yet.
    if (!m_bQueryIdle) {
        Notice(25);
        return;
    }
    if (HIWORD(lParam) != 0)
        return;
    // The position comes from the message and is limited to the slider's range before it is used
    // as a percentage.
    const int percent = std::clamp(int(LOWORD(lParam)), m_sldPosition.m_nMin, m_sldPosition.m_nMax);
    const int window = m_nCurWindow;
    PlaybackWindowState& w = WindowState(window);
    std::int64_t t = 0;
    if (!TimeFromPercent(w, w.nRecordId, percent, t))
        return;
    // The time may fall into a gap between records; the next record is then taken.
    const int chosen = FindRecordContainingOrNext(w, t, true);
    if (chosen < 0) {
        Notice(9);
        return;
    }
    const int chosenId = w.m_Records[std::size_t(chosen)].itemId;
    if (Busy(w)) {
        // Within the same record a seek is enough. For another one the present playback is stopped
        // first, and nRecordId, which survives the stop, lets PlayRecordAt accept the change.
        if (chosenId == w.nRecordId) {
            SeekInRecord(window, w.nRecordId, DWORD(t));
        } else {
            StopPlayback(window, w.nRecordId);
            if (PlayRecordAt(window, w.nRecordId, chosenId, t) == 1)
                SetToolMode(2);
        }
    } else if (w.nState == PlaybackState::Listed) {
        // A stopped window goes through StartPlayback, which also clears the old progress marks.
        if (StartPlayback(window, chosenId, t) == 1)
            SetToolMode(2);
    }
}

// ---- tool modes and the record list

void CPlaybackDlg::SetToolMode(int mode)
{
    // Callers here use mode 1 after a stop and mode 2 after a start. ToolModeStates decides which
    // buttons each mode enables.
    m_nToolMode = mode;
    const ToolButtonStates s = ToolModeStates(mode);
    // Controls whose window does not exist yet are passed over, so the mode can be set before they
    // are created.
    const auto enable = [](CWnd& w, bool on) {
        if (w.GetSafeHwnd())
            w.EnableWindow(on ? TRUE : FALSE);
    };
    enable(m_btnPlay, s.play);
    enable(m_btnSlice, s.play);
    enable(m_btnStop, s.stop);
    enable(m_btnPause, s.pause);
    enable(m_btnQuick, s.quick);
    enable(m_btnSlow, s.slow);
    enable(m_btnNextFrame, s.nextFrame);
    enable(m_btnRecord, s.record);
    enable(m_sldPosition, s.slider);
    // The pressed look follows the current window's recording flag, not the mode.
    if (m_btnRecord.GetSafeHwnd())
        m_btnRecord.SetPressedLook(WindowState(m_nCurWindow).bRecording ? TRUE : FALSE);
    if (m_PbTool.GetSafeHwnd())
        m_PbTool.EnableButtons(mode);
}

void CPlaybackDlg::UpdateToolButtons(int window)
{
    if (window != m_nCurWindow)
        return;
    // The mode is worked out from the window's state instead of being remembered, so it is right
    // after switching windows as well.
    SetToolMode(ToolModeOf(WindowState(window)));
}

void CPlaybackDlg::FillRecordList(int window)
{
    // A hidden list is filled when its pane is shown: a day may hold thousands of records.
    if (window != m_nCurWindow || !m_RecordList.GetSafeHwnd() || m_nLeftPane != 2)
        return;
    m_RecordList.DeleteAllItems();
    const auto clock = [](DWORD t) { return CTime(std::int64_t(t)).Format(QStringLiteral("%H:%M:%S")); };
    int row = 0;
    for (const PlaybackRecordItem& item : WindowState(window).m_Records) {
        m_RecordList.InsertItem(row, QString::number(row + 1));
        m_RecordList.SetItemText(row, 1, clock(item.record.startTime));
        m_RecordList.SetItemText(row, 2, clock(item.record.endTime));
        m_RecordList.SetItemText(row, 3, TranslateText(QLatin1String(RecordSourceKey(item.record.source))));
        m_RecordList.SetItemText(row, 4, TranslateText(QLatin1String(RecordTypeKey(item.record.recordType))));
        m_RecordList.SetItemText(row, 5, QString::number(item.record.fileLength));
        // Each row carries its record's item id. SelectRecordRow and ScrollListToCurrentRecord
        // find rows by it, not by row number.
        m_RecordList.SetItemData(row, DWORD_PTR(item.itemId));
        ++row;
    }
}

void CPlaybackDlg::SelectRecordRow(int itemId)
{
    const int count = m_RecordList.GetItemCount();
    for (int row = 0; row < count; ++row) {
        // The other rows are deselected in the same pass, so an id that is not in the list leaves
        // nothing selected.
        const bool mine = int(m_RecordList.GetItemData(row)) == itemId;
        m_RecordList.SetItemState(row, mine ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
}

// Returns -1 when no row is selected, a value ScrollRowToTop accepts and ignores.
int CPlaybackDlg::GetSelectedRow() { return m_RecordList.GetNextItem(-1, LVNI_SELECTED); }

void CPlaybackDlg::ScrollRowToTop(int row)
{
    if (row == -1)
        return;
    CRect item;
    // Row 0 serves to measure the row height; on an empty list this fails and nothing is scrolled.
    if (!m_RecordList.GetItemRect(0, &item, LVIR_BOUNDS))
        return;
    // Scroll takes a distance in pixels, relative to the present position. With rows 18 pixels
    // high, row 30 and top row 12 give 18 * 18 = 324 down; a row above the top gives a negative
    // distance.
    m_RecordList.Scroll(CSize(0, item.Height() * (row - m_RecordList.GetTopIndex())));
}

void CPlaybackDlg::ScrollListToCurrentRecord(int window)
{
    const int count = m_RecordList.GetItemCount();
    // Does nothing if the window's record has no row, for example while the list is still
    // unfilled.
    for (int row = 0; row < count; ++row)
        if (int(m_RecordList.GetItemData(row)) == WindowState(window).nRecordId) {
            ScrollRowToTop(row);
            return;
        }
}

void CPlaybackDlg::SelectTreeItemOfWindow(int window)
{
    const PlaybackWindowState& w = WindowState(window);
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    CFLDevice* device = store ? store->FindDeviceById(w.szDeviceId) : nullptr;
    if (!device)
        return;
    HTREEITEM item = m_Tree.FindItemInMap2(AnsiToWide(FieldBytes(device->m_szId, sizeof device->m_szId)));
    // Mirrors SelectedTreeChannel: an "IPC" device is selected by its own item, any other device
    // by the item of the window's channel.
    if (std::strncmp(device->m_szType, "IPC", sizeof device->m_szType) != 0) {
        CFLChannel* channel = store->FindDeviceChannel(device, w.nChannel);
        item = channel ? m_Tree.FindItemInMap1(QString::number(channel->m_nId)) : nullptr;
    }
    if (!item)
        return;
    m_Tree.SelectItem(item);
    // Selecting alone need not bring the item to the top of the tree, so it is also made the first
    // visible one.
    m_Tree.Select(item, TVGN_FIRSTVISIBLE);
}

// ---- reset and activation

void CPlaybackDlg::ResetPage()
{
    // Made inactive first: the handlers of query, start and progress replies check this flag, so
    // late answers cannot fill or restart windows that are being cleared.
    m_bActive = 0;
    m_StatusLine = ClearedStatusLine();
    for (int i = 0; i < kWindowCount; ++i) {
        SetNormalSpeed(i);
        // The stop must come before the device id and channel are wiped, because both the stop
        // request and the closing of the sound use them.
        StopPlayback(i, WindowState(i).nRecordId);
        PlaybackWindowState& w = WindowState(i);
        std::memset(w.szDeviceId, 0, sizeof w.szDeviceId);
        w.nChannel = 0;
        w.bRecordRequested = 0;
    }
    ResetAllWindows();
    for (int i = 0; i < kWindowCount; ++i) {
        // Acts for the current window only; the status text below is updated for all of them.
        RefreshWindowView(i);
        UpdateStatusText(i, 0);
    }
    m_RecordList.DeleteAllItems();
    m_sldPosition.SetPos(0);
    m_MsgBar.Close();
    m_MsgBar.m_bInUse = 0;
}

void CPlaybackDlg::ActivatePage()
{
    m_StatusLine = ClearedStatusLine();
    m_bActive = 1;
    m_MsgBar.m_bInUse = 1;
    SetCalendarDate(CTime::GetCurrentTime().GetTime());
    // On pane 1 FillRecordList does nothing, so the list stays unfilled until pane 2 is shown.
    m_nLeftPane = 1;
    ShowLeftPane(1);
    // A linked playback left over from before does not carry on into the newly opened page.
    m_bLinkPlaying = 0;
}

// ---- slice hand-off and full screen

void CPlaybackDlg::OnSlice()
{
    if (!m_bQueryIdle) {
        Notice(25);
        return;
    }
    PlaybackWindowState& w = WindowState(m_nCurWindow);
    // After a successful stop the window is Listed, which lets it pass the state test below.
    if (Busy(w))
        StopPlayback(m_nCurWindow, w.nRecordId);
    CAppContext* context = PeekAppContext();
    CSliceAnalyseDlg* slice = context ? context->m_windows.pSliceAnalyseDlg : nullptr;
    // This relies on the order of the PlaybackState values: any state before Listed has no records
    // to hand over.
    if (w.nState < PlaybackState::Listed || !slice || !slice->GetSafeHwnd())
        return;
    // The slice page gets the window's device and channel together with the picked start time;
    // this page is then hidden, not closed.
    slice->OpenSlicePage(w.szDeviceId, w.nChannel, PickedStartTime());
    m_bSliceMode = 1;
    ShowWindow(SW_HIDE);
}

void CPlaybackDlg::OnFullScreen()
{
    if (m_PbTool.GetSafeHwnd())
        m_PbTool.ShowWindow(SW_HIDE);
    // The switch is made by the parent window, if it is of this type; otherwise just the tool bar
    // is hidden and the layout redone.
    if (auto* window = dynamic_cast<CVideoImplementation*>(GetParent()))
        window->ToggleFullScreen();
    CRect client;
    GetClientRect(&client);
    // The layout is run directly with the size read after the switch, so it is renewed even if no
    // size message arrives.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    m_MsgBar.UpdatePosition();
}

void CPlaybackDlg::SetFullScreen(bool on)
{
    // If the page is already in single view, the video control is left alone, so leaving full
    // screen does not end that view.
    if (!m_bSingleView)
        m_VideoCtrl.SetSingleView(on ? TRUE : FALSE);
    m_bFullScreen = on ? 1 : 0;
}
