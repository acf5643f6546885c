// The remote playback page's commands: play, pause, stop, all stop, synchronous play, speed
// steps, frame steps, local recording, picture capture, the record list, the tree, the
// calendar and the hour/minute bar.
#include "playback/PlaybackDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/WorkspaceAccess.h"
#include "model/FLNodes.h"
#include "playback/PlaybackPaths.h"
#include "playback/PlaybackRequests.h"
#include "platform/win/Clock.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/win/Text.h"

#include <cstring>

namespace {

using workspace_access::Send;
using workspace_access::Logic;

// True while the window has a record open, whether running or paused; recording, capture and
// seeking inside a record depend on it.
bool Busy(const PlaybackWindowState& w)
{
    return w.nState == PlaybackState::Playing || w.nState == PlaybackState::Paused;
}

QString Tr(const QString& key) { return TranslateText(key); }

}  // namespace

// ---- play, pause, stop

void CPlaybackDlg::OnPlay()
{
    const std::int64_t t = PickedStartTime();
    // While m_bQueryIdle is false the press ends in notice 25, before any window state is touched.
    if (!m_bQueryIdle) {
        Notice(25);
        return;
    }
    if (!ValidWindow(m_nCurWindow))
        return;
    PlaybackWindowState& w = WindowState(m_nCurWindow);
    // Pressing Play during fast, slow or single-frame playback only restores normal speed. No
    // branch below accepts the Playing state, so sent stays -1 and the tool mode is left alone.
    if (w.nState == PlaybackState::Playing && w.nSpeed != PlaybackSpeed::Normal)
        SetNormalSpeed(m_nCurWindow);
    const int found = FindRecordContaining(w, t, true);
    const int itemId = found >= 0 ? w.m_Records[std::size_t(found)].itemId : 0;
    int sent = -1;
    // A listed window starts at the picked time. A paused one with a pending seek restarts its own
    // record at that seek time, provided the record is still in the list. Any other paused window
    // passes time 0 instead of the picked time. For example, paused in record 5 with tPausedSeek
    // 1000 starts record 5 at 1000; with tPausedSeek 0 it starts the record found at the picked
    // time, with time 0.
    if (w.nState == PlaybackState::Listed)
        sent = StartPlayback(m_nCurWindow, itemId, t);
    else if (w.nState == PlaybackState::Paused && w.tPausedSeek != 0 && FindRecordById(w, w.nRecordId) >= 0)
        sent = StartPlayback(m_nCurWindow, w.nRecordId, w.tPausedSeek);
    else if (w.nState == PlaybackState::Paused)
        sent = StartPlayback(m_nCurWindow, itemId, 0);
    if (sent == 1)
        SetToolMode(2);
}

void CPlaybackDlg::OnPause()
{
    // The tool mode changes only when PausePlayback returns 1, so a refused pause leaves the
    // buttons as they were.
    if (m_nCurWindow >= 0 && PausePlayback(m_nCurWindow) == 1)
        SetToolMode(4);
}

void CPlaybackDlg::OnStop()
{
    if (!ValidWindow(m_nCurWindow))
        return;
    StopWindow(m_nCurWindow);
}

void CPlaybackDlg::OnAllStop()
{
    for (int i = 0; i < kWindowCount; ++i)
        StopWindow(i);
}

void CPlaybackDlg::OnSynPlay()
{
    // The time is read once, so that every window is started at the same moment.
    const std::int64_t t = PickedStartTime();
    for (int i = 0; i < kWindowCount; ++i) {
        PlaybackWindowState& w = WindowState(i);
        const int found = FindRecordContaining(w, t, true);
        // A window with no record for that time is skipped and keeps whatever it is doing.
        if (found < 0)
            continue;
        const int itemId = w.m_Records[std::size_t(found)].itemId;
        // Say window 0 is current and playing, window 1 is playing and window 2 is listed: window
        // 0 runs on untouched, window 1 is stopped and restarted at t, and window 2 is started at
        // t. The tool mode belongs to the current window, so starting window 2 does not change it.
        if (w.nState == PlaybackState::Listed) {
            if (StartPlayback(i, itemId, t) == 1 && i == m_nCurWindow)
                SetToolMode(2);
        } else if ((w.nState == PlaybackState::Playing && i != m_nCurWindow) || w.nState == PlaybackState::Paused) {
            // The stop names the record that was open, which may differ from the one found for t,
            // and has to come before the new start.
            StopPlayback(i, w.nRecordId);
            StartPlayback(i, itemId, t);
        }
    }
}

// ---- speed

void CPlaybackDlg::OnQuick()
{
    if (!ValidWindow(m_nCurWindow))
        return;
    PlaybackWindowState& w = WindowState(m_nCurWindow);
    // StepSpeed gets the speed saved by OnNextFrame as well as the current one, so it can step on
    // from single-frame mode. Its speed is stored in either case, but the player command and the
    // status text follow only when sent is set.
    const SpeedStep step = StepSpeed(w.nSpeed, m_nSavedSpeed, +1);
    w.nSpeed = step.speed;
    if (!step.sent)
        return;
    if (ILogicMdl* logic = Logic())
        logic->PlayFaster(PlayHandle(m_nCurWindow));
    UpdateStatusText(m_nCurWindow, 0);
}

void CPlaybackDlg::OnSlow()
{
    if (!ValidWindow(m_nCurWindow))
        return;
    PlaybackWindowState& w = WindowState(m_nCurWindow);
    const SpeedStep step = StepSpeed(w.nSpeed, m_nSavedSpeed, -1);
    w.nSpeed = step.speed;
    if (!step.sent)
        return;
    if (ILogicMdl* logic = Logic())
        logic->PlaySlower(PlayHandle(m_nCurWindow));
    UpdateStatusText(m_nCurWindow, 0);
}

void CPlaybackDlg::OnNextFrame()
{
    if (!ValidWindow(m_nCurWindow))
        return;
    PlaybackWindowState& w = WindowState(m_nCurWindow);
    // Saved only on entering single-frame mode. Three presses from Normal save Normal on the
    // first; the next two find FrameStep and skip this line, so the saved speed is not overwritten
    // with FrameStep.
    if (w.nSpeed != PlaybackSpeed::FrameStep)
        m_nSavedSpeed = w.nSpeed;
    if (ILogicMdl* logic = Logic())
        logic->PlayOneFrame(PlayHandle(m_nCurWindow), 0);
    w.nSpeed = PlaybackSpeed::FrameStep;
}

// ---- local recording and capture

void CPlaybackDlg::OnRecord()
{
    if (!ValidWindow(m_nCurWindow))
        return;
    PlaybackWindowState& w = WindowState(m_nCurWindow);
    if (w.bRecording) {
        StopLocalRecord(m_nCurWindow);
        w.bRecordRequested = 0;
        m_btnRecord.SetPressedLook(FALSE);
    } else {
        StartLocalRecord(m_nCurWindow);
        w.bRecordRequested = 1;
        m_btnRecord.SetPressedLook(TRUE);
    }
    // The mode is unchanged; the call makes the full-screen bar work out its record button again
    // from bRecording, so it must follow the start or stop above.
    if (m_PbTool.GetSafeHwnd())
        m_PbTool.EnableButtons(m_nToolMode);
}

void CPlaybackDlg::StartLocalRecord(int window)
{
    if (!ValidWindow(window))
        return;
    PlaybackWindowState& w = WindowState(window);
    // Refuses a second recording in the same window, and one with nothing open to record.
    if (w.bRecording || !Busy(w))
        return;
    // The open record supplies the device and channel for both the file name and the log entry.
    const int index = FindRecordById(w, w.nRecordId);
    if (index < 0)
        return;
    const PlaybackRecordItem& item = w.m_Records[std::size_t(index)];
    const LocalSettings& settings = PlaybackSettings();
    const PlaybackPath path = BuildPlaybackFilePath(settings.RecordPath, PlaybackUserName(),
                                                    item.deviceId, item.channel, CTime::GetCurrentTime().GetTime(),
                                                    QStringLiteral(".dav"), int(LOGIC_TEXT_FIELD));
    if (path.result == PlaybackPathResult::TooLong)
        ShowNotice(0xFF, Tr(QStringLiteral("The path is wrong!")));
    // Keeps the length between 10 and 120 minutes: "5" becomes 10 and "200" becomes 120. Text that
    // is not a number converts to 0 and so also gives 10.
    const int minutes = std::clamp(settings.RecordTime.toInt(), 10, 120);
    // A path that could not be built gives no command, so the function ends below without setting
    // bRecording or writing a log entry.
    const std::optional<LogicCommand> cmd =
        path.result == PlaybackPathResult::Ok ? BuildStartPlaybackRecord(PlayHandle(window), minutes, path.path)
                                              : std::nullopt;
    if (!cmd)
        return;
    Send(*cmd);
    w.bRecording = 1;
    Send(BuildPlaybackRecordLog(true, item.channel, PickedStartTime(), item.deviceId,
                                PlaybackRecordLogText(true, path.path, Tr)));
}

void CPlaybackDlg::StopLocalRecord(int window)
{
    if (!ValidWindow(window))
        return;
    PlaybackWindowState& w = WindowState(window);
    if (!w.bRecording || !Busy(w))
        return;
    // The stop goes out whatever becomes of its log: a recording that could not be stopped
    // would run until playback ends.
    Send(BuildStopPlaybackRecord(PlayHandle(window)));
    // Cleared before the record lookup, because a record no longer in the list ends the function
    // early and the window must not still count as recording.
    w.bRecording = 0;
    const int index = FindRecordById(w, w.nRecordId);
    if (index < 0)
        return;
    const PlaybackRecordItem& item = w.m_Records[std::size_t(index)];
    QString path;
    BuildRecordFilePath(item.deviceId, path, item.channel);
    Send(BuildPlaybackRecordLog(false, item.channel, PickedStartTime(), item.deviceId,
                                PlaybackRecordLogText(false, path, Tr)));
}

void CPlaybackDlg::OnCapturePicture()
{
    if (!ValidWindow(m_nCurWindow))
        return;
    PlaybackWindowState& w = WindowState(m_nCurWindow);
    if (!Busy(w))
        return;
    const QString base = PlaybackSettings().PicPath;
    // Taken once and used for both the day folder and the file name, so a capture at midnight
    // cannot put them on different days.
    const std::int64_t now = CTime::GetCurrentTime().GetTime();
    // An empty result means there is no folder to write into, so the capture is given up before
    // the player is asked for a picture.
    if (MakePlaybackDayFolder(base, PlaybackUserName(), now).isEmpty()) {
        MessageBox(Tr(QStringLiteral("The path is wrong!")), Tr(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
        return;
    }
    const int index = FindRecordById(w, w.nRecordId);
    if (index < 0)
        return;
    const PlaybackRecordItem& item = w.m_Records[std::size_t(index)];
    const PlaybackPath path =
        BuildPlaybackFilePath(base, PlaybackUserName(), item.deviceId, item.channel, now, QStringLiteral(".bmp"), 1024);
    if (path.result == PlaybackPathResult::TooLong) {
        ShowNotice(0xFF, Tr(QStringLiteral("The path is wrong!")));
        return;
    }
    // Other path failures end the capture without a notice; only a path that is too long is
    // reported.
    if (path.result != PlaybackPathResult::Ok)
        return;
    ILogicMdl* logic = Logic();
    // CapturePicture returns 0 for success. A missing logic module counts as a failure, which is
    // still logged and shown to the user. The converted path is a temporary that lives until the
    // call returns.
    const bool ok = logic && logic->CapturePicture(PlayHandle(m_nCurWindow), WideToAnsi(path.path).constData()) == 0;
    Send(BuildCaptureLog(ok, item.channel, PickedStartTime(), item.deviceId, CaptureLogText(ok, path.path, Tr)));
    ShowNotice(0, Tr(ok ? QStringLiteral("Success to catching pic:") : QStringLiteral("Fail to catching pic:")) +
                      path.path);
}

// ---- the record list

void CPlaybackDlg::OnListItemChanged(const NMLISTVIEW* info)
{
    if (!info || info->iItem < 0 || !(info->uChanged & LVIF_STATE))
        return;
    // Makes the tick follow the selection. SetCheck changes the item's state and so raises another
    // change notification; comparing first lets that second round end without a further call.
    const BOOL selected = (m_RecordList.GetItemState(info->iItem, LVIS_SELECTED) & LVIS_SELECTED) ? TRUE : FALSE;
    if (m_RecordList.GetCheck(info->iItem) != selected)
        m_RecordList.SetCheck(info->iItem, selected);
}

void CPlaybackDlg::OnListClick(const NMITEMACTIVATE* info)
{
    if (!info || info->iItem < 0)
        return;
    LVHITTESTINFO hit {};
    hit.pt = info->ptAction;
    m_RecordList.SubItemHitTest(&hit);
    // Only a click on the tick box goes on; clicks elsewhere in the row are left to the list's
    // normal selection.
    if (!(hit.flags & LVHT_ONITEMSTATEICON))
        return;
    const BOOL ticked = m_RecordList.GetCheck(info->iItem);
    // Sets the selection to the opposite of the tick just read: a ticked row is deselected, an
    // unticked one selected.
    m_RecordList.SetItemState(info->iItem, ticked ? 0 : LVIS_SELECTED, LVIS_SELECTED);
}

void CPlaybackDlg::OnListDblClk(const NMITEMACTIVATE* info)
{
    if (!info || info->iItem < 0 || !ValidWindow(m_nCurWindow))
        return;
    // Each row carries its record's item id as item data, so the row's position in the list does
    // not matter.
    const int itemId = int(m_RecordList.GetItemData(info->iItem));
    StopPlayback(m_nCurWindow, itemId);
    if (StartPlayback(m_nCurWindow, itemId, 0) == 1)
        SetToolMode(2);
}

// ---- the tree, the calendar and the bar

void CPlaybackDlg::OnTreeSelChanged() { QueryRecords(false, false, 0); }

void CPlaybackDlg::OnTreeDblClk()
{
    CFLDevice* device = nullptr;
    int channel = 0;
    // Only the yes or no counts here: a double click on a node that is not a channel starts no
    // query, and the device and channel filled in are not used.
    if (SelectedTreeChannel(device, channel))
        QueryRecords(false, false, 0);
}

LRESULT CPlaybackDlg::OnCalendarDay()
{
    QueryRecords(false, false, 0);
    return 0;
}

LRESULT CPlaybackDlg::OnTimeRangePicked()
{
    // Passes true as the first argument, where the tree and calendar handlers pass false.
    QueryRecords(true, false, 0);
    return 0;
}

LRESULT CPlaybackDlg::OnTimeSectionSeek(WPARAM wParam)
{
    // A wParam of 1 seeks to the start of the stored span; any other value uses the picked start
    // time.
    std::int64_t t = wParam == 1 ? m_tSpanStart : PickedStartTime();
    if (!m_bQueryIdle) {
        Notice(25);
        return 0;
    }
    if (!ValidWindow(m_nCurWindow))
        return 0;
    PlaybackWindowState& w = WindowState(m_nCurWindow);
    // Looks up the record with a different search from OnPlay's, and a negative result ends in
    // notice 9 with playback left as it was.
    const int found = FindRecordContainingOrNext(w, t, true);
    if (found < 0) {
        Notice(9);
        return 0;
    }
    const int itemId = w.m_Records[std::size_t(found)].itemId;
    // If record 5 is open and t falls to record 5, playback moves inside it without a stop. If t
    // falls to record 7, record 5 is stopped first and PlayRecordAt then opens record 7 at t. A
    // listed window has nothing to stop and simply starts, and a window in any other state ignores
    // the seek.
    if (Busy(w)) {
        if (itemId == w.nRecordId) {
            SeekInRecord(m_nCurWindow, itemId, DWORD(t));
        } else {
            StopPlayback(m_nCurWindow, w.nRecordId);
            if (PlayRecordAt(m_nCurWindow, w.nRecordId, itemId, t) == 1)
                SetToolMode(2);
        }
    } else if (w.nState == PlaybackState::Listed) {
        if (StartPlayback(m_nCurWindow, itemId, t) == 1)
            SetToolMode(2);
    }
    return 0;
}
