// The remote playback page over the simulated platform: record queries and their replies,
// playback and its replies, the commands, sending a channel to playback and linked channels.

#include "playback/PlaybackIds.h"
#include "playback/PlaybackPaths.h"
#include "tests/playback/PageFixture.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <set>
#include <QFileInfo>

namespace {

// A 501 reply the test hands to the dispatcher itself.
LogicNotify Reply501(int sequence, int page, int day, const char* device, int channel, DWORD items, int count)
{
    LogicNotify n = MakeLogicCommand(LogicNtf::RecordQueryResult);
    // The second word holds the day index above two bits for the page, so day 5 with page 1
    // becomes 21. The page must therefore stay within 0 to 3.
    SetRecordWords(n, WORD(sequence), WORD((day << 2) | page));
    n.param2 = channel;
    // The payload is an allocator token, and the receiver has to free it; the tests check that
    // with IsMemoryToken after the dispatch.
    n.payload = items;
    SetRecordReplyTail(n, 1, count);
    SetDeviceIdField(n, device);
    return n;
}

}  // namespace

// Follows one query from the tree selection to the list, the bar and the log. The window counts as
// Listed and the page as idle after the last batch has arrived.
TEST_F(PlaybackPageTest, AQueryIsAnsweredInBatchesUntilItsLastReply)
{
    // The day has to be picked first, because selecting the tree item sends the query at once with
    // whatever day the calendar shows.
    PickTime(At(14, 0, 0));
    QueryItem(ChannelItem(1002));
    const auto queries = Sent(LogicReq::QueryRecords);
    ASSERT_EQ(queries.size(), 1u);
    const LogicCommand& q = queries[0];
    EXPECT_EQ(RecordPageOf(q), RecordQueryPage::RemotePlayback);
    EXPECT_EQ(RecordDayOf(q), DayIndexOf(At(14, 0, 0)));
    EXPECT_EQ(RecordRangeStartOf(q), DWORD(At(14, 0, 0)));
    // The range covers the whole picked day up to its last second, whatever time the bar shows.
    EXPECT_EQ(RecordRangeEndOf(q), DWORD(At(14, 23, 59, 59)));
    // Organisation id 1002 is sent as device 101 with channel 1; the request does not carry the
    // tree's own id.
    EXPECT_EQ(q.param2, 1);
    EXPECT_STREQ(q.deviceId, "101");

    const PlaybackWindowState& w = page().WindowState(0);
    // The simulator's own recordings for the same range are the expected set, so the test does not
    // depend on a fixed number of files.
    const auto recorded = sim()->ChannelRecordings("101", 1, At(14, 0, 0), At(14, 23, 59, 59));
    ASSERT_GT(recorded.size(), 64u);   // more than one batch
    EXPECT_EQ(w.m_Records.size(), recorded.size());
    EXPECT_EQ(w.nState, PlaybackState::Listed);
    EXPECT_EQ(w.nDayIndex, DayIndexOf(At(14, 0, 0)));
    // Equal start times are allowed, since a motion record and a continuous file may begin
    // together.
    for (std::size_t i = 1; i < w.m_Records.size(); ++i)
        EXPECT_LE(w.m_Records[i - 1].record.startTime, w.m_Records[i].record.startTime);
    EXPECT_TRUE(page().IsQueryIdle());
    // The record list is filled when its pane is shown.
    EXPECT_EQ(page().m_RecordList.GetItemCount(), 0);
    // Sends the tab's click as a command message, the way the control itself would report it.
    page().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PB_RECORD_LIST_TAB, BN_CLICKED), 0);
    EXPECT_EQ(page().m_RecordList.GetItemCount(), int(recorded.size()));
    // The records are sorted by start, so 23:45:00 in the first row is the file begun the evening
    // before that still reaches into the queried day.
    EXPECT_EQ(page().m_RecordList.GetItemText(0, 1), QStringLiteral("23:45:00"));
    // Rows carry the record's item id, not its index, so a row leads back to its record through
    // the id.
    EXPECT_EQ(int(page().m_RecordList.GetItemData(0)), w.m_Records[0].itemId);
    EXPECT_EQ(page().LastNotice(), QStringLiteral("Finish querying playback video"));
    EXPECT_EQ(StatusLineText(page().StatusLine()), QStringLiteral("Window1     Wait play"));
    // The bar shows the day's minutes (the 02:10 gap stays empty) and the calendar the day.
    EXPECT_EQ(page().m_TimeSection.Kinds()[10 * 60], TimeSectionKind::Normal);
    // The bar keeps one entry per minute of the day: 2 * 60 + 20 = 140 is 02:20, inside the gap.
    EXPECT_EQ(page().m_TimeSection.Kinds()[2 * 60 + 20], TimeSectionKind::None);
    EXPECT_EQ(page().m_Calendar.Shown().nDay, 14);
    // One log record of the query, with the number of records.
    const auto logs = Sent(LogicReq::LogRecordQuery);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(int(logs[0].payload), int(recorded.size()));
    // 0 marks a query that succeeded; a failed one is logged with 1.
    EXPECT_EQ(logs[0].param1, 0);
    // Each batch arrives in allocated memory, so a count back at the baseline means that every
    // batch was freed.
    ExpectNoTokensLeft();
}

// Two different ends: with nothing selected no request leaves the page, while an offline device is
// asked and its failure comes back as a reply.
TEST_F(PlaybackPageTest, AQueryThatFindsNothingAndOneThatFails)
{
    // 103's schedule leaves 03:00-03:45 unrecorded.
    PickTime(At(14, 3, 10));
    page().m_TimeSection.SetHourPosition(3, 10);
    page().m_cbxType.SetCurSel(2);   // motion only: none in the gap's neighbourhood either
    page().OnTimeRangePicked();
    EXPECT_TRUE(Sent(LogicReq::QueryRecords).empty()) << "nothing selected in the tree";
    EXPECT_EQ(page().LastNotice(), QStringLiteral("Please select which channel to query"));

    // The device goes offline before the selection, and Settle lets that news be handled, so the
    // query meets a device already known to be away.
    sim()->SetDeviceOnline("103", false);
    Settle();
    PickTime(At(14, 12, 0));
    QueryItem(DeviceItem("103"));
    EXPECT_EQ(Sent(LogicReq::QueryRecords).size(), 1u);
    // The failing reply must also end the query, or the page would go on refusing window changes
    // and further queries.
    EXPECT_TRUE(page().IsQueryIdle());
    EXPECT_EQ(page().LastNotice(), QStringLiteral("Connect error"));
    EXPECT_EQ(Sent(LogicReq::LogRecordQuery).back().param1, 1);
    // The window stays Idle and does not become Listed, because no records came with the failure.
    EXPECT_EQ(page().WindowState(0).nState, PlaybackState::Idle);
    ExpectNoTokensLeft();
}

// Every reply here carries allocated memory, so each case checks two things: that the buffer is
// freed and that the playing window is left alone.
TEST_F(PlaybackPageTest, StaleForeignAndInactiveRepliesStopNothing)
{
    PickTime(At(14, 10, 0));
    QueryItem(ChannelItem(1002));
    page().OnPlay();
    Settle();
    ASSERT_EQ(page().WindowState(0).nState, PlaybackState::Playing);
    // Clears the commands of the start, so that any StopPlayback found below was caused by the
    // replies.
    sim()->ClearReceivedCommands();
    // The same day as the query, so the reply cannot be told apart by its day.
    const int day = DayIndexOf(At(14, 0, 0));
    // An earlier query's reply for the playing channel: nothing stops, its buffer is freed.
    const DWORD stale = NewMemory(sizeof(RemoteRecordItem));
    CMsgWnd::Dispatch(Reply501(3, RecordQueryPage::RemotePlayback, day, "101", 2, stale, 1));
    EXPECT_FALSE(IsMemoryToken(stale));
    EXPECT_TRUE(Sent(LogicReq::StopPlayback).empty());
    EXPECT_EQ(page().WindowState(0).nState, PlaybackState::Playing);
    // The download page's reply is the download page's to free (it takes no stale reply).
    const DWORD foreign = NewMemory(sizeof(RemoteRecordItem));
    CMsgWnd::Dispatch(Reply501(3, RecordQueryPage::Download, day, "101", 2, foreign, 1));
    EXPECT_FALSE(IsMemoryToken(foreign));
    EXPECT_TRUE(Sent(LogicReq::StopPlayback).empty());
    // Once the page is left, replies are freed and change nothing.
    window->OnCloseButton();
    // Leaving the page stops the playback; its answers are handled here so that they do not mix
    // with the late reply.
    Settle();
    const DWORD late = NewMemory(sizeof(RemoteRecordItem));
    CMsgWnd::Dispatch(Reply501(3, RecordQueryPage::RemotePlayback, day, "101", 2, late, 1));
    EXPECT_FALSE(IsMemoryToken(late));
    // Leaving the page has already reset the window, and the late reply must not bring it back to
    // Listed.
    EXPECT_EQ(page().WindowState(0).nState, PlaybackState::Idle);
    ExpectNoTokensLeft();
}

TEST_F(PlaybackPageTest, SequenceNumbersWrapAndTheNewestQueryWins)
{
    // Uses up numbers until 65533 has been handed out, so the next query gets 65534, the top of
    // the range, and the numbers after it start again from the low end. The loop ends because the
    // counter wraps.
    while (NextSequenceNumber() != 65533) {
    }
    PickTime(At(14, 0, 0));
    QueryItem(ChannelItem(1002));
    ASSERT_EQ(RecordSequenceOf(Sent(LogicReq::QueryRecords).back()), 65534);
    EXPECT_FALSE(page().WindowState(0).m_Records.empty());
    // The item ids wrapped too: they stay within 10..65534 and distinct.
    std::set<int> ids;
    for (const PlaybackRecordItem& item : page().WindowState(0).m_Records) {
        // An item id has to fit a 16-bit word, since the progress notification carries it as one.
        EXPECT_GE(item.itemId, 10);
        EXPECT_LE(item.itemId, 65534);
        ids.insert(item.itemId);
    }
    // A set drops duplicates, so equal sizes prove that no id was given twice across the wrap.
    EXPECT_EQ(ids.size(), page().WindowState(0).m_Records.size());
    ExpectNoTokensLeft();
}

TEST_F(PlaybackPageTest, EveryWindowBusyRefusesAQuery)
{
    for (int i = 0; i < 4; ++i) {
        // The states are written directly, without real playbacks: windows 0 and 2 play, 1 and 3
        // are paused, and both states must count as busy.
        PlaybackWindowState& w = page().WindowState(i);
        w.nState = i % 2 ? PlaybackState::Paused : PlaybackState::Playing;
        // Gives the windows the device ids 90 to 93, none of them the device about to be queried,
        // so no window can be reused as the channel's own.
        std::snprintf(w.szDeviceId, sizeof w.szDeviceId, "9%d", i);
    }
    QueryItem(ChannelItem(1002));
    EXPECT_TRUE(Sent(LogicReq::QueryRecords).empty());
    EXPECT_EQ(page().LastNotice(), QStringLiteral("The video window has been used"));
}

// Walks one window through its states: Playing, Paused, Playing again from two different starting
// points, and Listed after the stop. The sent commands are not cleared on the way, so the counts
// add up over the whole test.
TEST_F(PlaybackPageTest, PlayPauseResumeAndStopWithTheirReplies)
{
    PickTime(At(14, 10, 20));
    QueryItem(ChannelItem(1002));
    PlayAt(At(14, 10, 20));
    const PlaybackWindowState& w = page().WindowState(0);
    ASSERT_EQ(w.nState, PlaybackState::Playing);
    const auto starts = Sent(LogicReq::StartPlayback);
    ASSERT_EQ(starts.size(), 1u);
    // The start carries the asked time in seconds, not the beginning of the file that contains it.
    EXPECT_EQ(starts[0].value2, At(14, 10, 20));
    // The window handle names the playback: the same handle is used to ask the simulator about it.
    EXPECT_EQ(HWND(DWORD(starts[0].param1)), page().PlayHandle(0));
    // The start reply enters the record at the asked time (505) and marks it started.
    const auto seeks = Sent(LogicReq::SeekPlaybackTime);
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(DWORD(seeks[0].param2), DWORD(At(14, 10, 20)));
    // Records are looked up by id, and a negative index means the id is not in the list, so the
    // index is checked before it is used.
    const int index = FindRecordById(w, w.nRecordId);
    ASSERT_GE(index, 0);
    EXPECT_EQ(w.m_Records[std::size_t(index)].progress, RecordProgress::Started);
    // The tool mode follows the state: 2 while playing, 4 when paused and 1 after the stop.
    EXPECT_EQ(page().ToolMode(), 2);
    EXPECT_EQ(Sent(LogicReq::LogStartPlayback).size(), 1u);
    EXPECT_EQ(StatusLineText(page().StatusLine()), QStringLiteral("Window1     Play Speed single"));
    // The simulator counts in milliseconds while the requests use seconds, hence the factor of
    // 1000.
    EXPECT_EQ(sim()->PlaybackInfo(page().PlayHandle(0)).positionMs, At(14, 10, 20) * 1000);

    // Position reports move the bar's marks once the operator's hold-off has passed.
    Run(3000);
    EXPECT_EQ(page().m_TimeSection.Mark1().hour, 10);
    EXPECT_EQ(page().m_TimeSection.Mark1().minute, 20);
    // Asks just that the mark has moved on from 10:20:00, not for an exact second.
    EXPECT_GE(page().m_TimeSection.Mark1().second, 1);

    page().OnPause();
    Settle();
    EXPECT_EQ(w.nState, PlaybackState::Paused);
    // Checks the platform as well as the page, because the page's state alone would not show that
    // the picture really stands still.
    EXPECT_TRUE(sim()->PlaybackInfo(page().PlayHandle(0)).paused);
    EXPECT_EQ(page().ToolMode(), 4);
    EXPECT_EQ(StatusLineText(page().StatusLine()), QStringLiteral("Window1     Pause"));
    // Play resumes with a new start of the record from its beginning.
    page().OnPlay();
    Settle();
    EXPECT_EQ(Sent(LogicReq::StartPlayback).size(), 2u);
    // A start time of 0 asks for the record from its beginning.
    EXPECT_EQ(Sent(LogicReq::StartPlayback).back().value2, 0);
    EXPECT_EQ(w.nState, PlaybackState::Playing);
    // Paused and moved within the record by the slider, Play resumes at the time sought.
    page().OnPause();
    Settle();
    // Remembers the count before the slider moves, since staying within a paused record must seek
    // without stopping it.
    const std::size_t stops = Sent(LogicReq::StopPlayback).size();
    page().SendMessage(WM_SKINSLIDER_POS, WPARAM(&page().m_sldPosition), MAKELPARAM(50, 0));
    Settle();
    ASSERT_EQ(Sent(LogicReq::StopPlayback).size(), stops) << "moved within the paused record";
    // Takes the time from the seek that was sent, so the resume is compared with what the page
    // really asked for.
    const std::int64_t sought = DWORD(Sent(LogicReq::SeekPlaybackTime).back().param2);
    page().OnPlay();
    Settle();
    EXPECT_EQ(Sent(LogicReq::StartPlayback).back().value2, sought);
    EXPECT_EQ(sim()->PlaybackInfo(page().PlayHandle(0)).positionMs / 1000, sought);
    EXPECT_EQ(w.nState, PlaybackState::Playing);

    page().OnStop();
    Settle();
    // Stopping keeps the records, so the window goes back to Listed and can play again without a
    // new query.
    EXPECT_EQ(w.nState, PlaybackState::Listed);
    // One stop for the whole test: neither pausing nor the two resumes sent any.
    EXPECT_EQ(Sent(LogicReq::StopPlayback).size(), 1u);
    EXPECT_EQ(Sent(LogicReq::LogStopPlayback).size(), 1u);
    EXPECT_FALSE(sim()->PlaybackInfo(page().PlayHandle(0)).playing);
    EXPECT_EQ(page().ToolMode(), 1);
    // The window still holds the id of the record it played, which is how the stopped one is found
    // here.
    EXPECT_EQ(w.m_Records[std::size_t(FindRecordById(w, w.nRecordId))].progress, RecordProgress::Stopped);
    ExpectNoTokensLeft();
}

// Stopping must not hang on the path: the recording ends, both flags clear and the log entry is
// sent even when no file name can be made for it.
TEST_F(PlaybackPageTest, RecordStopsARecordingWhosePathCannotBeBuiltAgain)
{
    PickTime(At(14, 10, 20));
    QueryItem(ChannelItem(1002));
    PlayAt(At(14, 10, 20));
    PlaybackWindowState& w = page().WindowState(0);
    ASSERT_EQ(w.nState, PlaybackState::Playing);
    // Recording, while no path can be built for its stop log (no user folder here).
    w.bRecording = 1;
    // Both flags are set by hand because a real start would need a path; with them set, OnRecord
    // takes the stopping branch.
    w.bRecordRequested = 1;
    page().OnRecord();
    Settle();
    ASSERT_EQ(Sent(LogicReq::StopPlaybackRecord).size(), 1u);
    // The stop is addressed to the window's play handle, as the start was.
    EXPECT_EQ(HWND(DWORD(Sent(LogicReq::StopPlaybackRecord)[0].param1)), page().PlayHandle(0));
    EXPECT_FALSE(w.bRecording);
    EXPECT_FALSE(w.bRecordRequested);
    EXPECT_EQ(Sent(LogicReq::LogStopRecord).size(), 1u);
    ExpectNoTokensLeft();
}

TEST_F(PlaybackPageTest, TheEndOfAFilePlaysTheNextOneOrEndsTheDay)
{
    PickTime(At(14, 10, 0));
    QueryItem(ChannelItem(1002));
    PlayAt(At(14, 10, 44, 50));   // in the 10:15 file
    PlaybackWindowState& w = page().WindowState(0);
    // Keeps the id of the first file, both to see the change and to send a late end for it further
    // down.
    const int first = w.nRecordId;
    // 10:44:50 plus 11 seconds is 10:45:01, which is past the end of the file.
    Run(11000);                   // past 10:44:59
    Settle();
    EXPECT_EQ(w.nState, PlaybackState::Playing);
    EXPECT_NE(w.nRecordId, first);
    const int next = FindRecordById(w, w.nRecordId);
    ASSERT_GE(next, 0);
    EXPECT_EQ(w.m_Records[std::size_t(next)].record.startTime, DWORD(At(14, 10, 45)));
    EXPECT_EQ(Sent(LogicReq::StartPlayback).back().value2, At(14, 10, 45));
    // The finished file is stopped once before the next starts, so the old playback does not
    // linger on the handle.
    EXPECT_EQ(Sent(LogicReq::StopPlayback).size(), 1u);
    EXPECT_EQ(page().LastNotice(), QStringLiteral("Play next playback video"));

    // A late end of the file played before, or of a file already stopped, changes nothing: the
    // file now playing goes on and no other starts.
    const auto endOf = [&](int itemId) {
        // Builds the report by hand: the second word holds the item id, param1 set to 1 marks the
        // end and value1 names the window by its handle. The id is what tells a late report from a
        // current one.
        LogicNotify n = MakeLogicCommand(LogicNtf::PlaybackProgress);
        SetRecordWords(n, 0, WORD(itemId));
        n.param1 = 1;
        n.value1 = INT64(DWORD(page().PlayHandle(0)));
        // Goes straight to the page's handler, so the case does not depend on when the simulator
        // would report.
        page().OnPlayProgress(&n);
        Settle();
    };
    const int playing = w.nRecordId;
    const std::size_t starts = Sent(LogicReq::StartPlayback).size();
    endOf(first);
    EXPECT_EQ(w.nRecordId, playing);
    EXPECT_EQ(w.nState, PlaybackState::Playing);
    EXPECT_EQ(Sent(LogicReq::StopPlayback).size(), 1u);
    // Stops the playing record first, so that the next report concerns a file that is no longer
    // running.
    page().StopPlayback(0, playing);
    Settle();
    endOf(playing);
    EXPECT_EQ(w.nState, PlaybackState::Listed);
    EXPECT_EQ(Sent(LogicReq::StartPlayback).size(), starts);

    // The day's last file runs past midnight; its end does not lead back to the day's start.
    int last = -1;
    // Compares the full date and time, which leaves out the file that began at 23:45 the evening
    // before and is also in the list.
    for (std::size_t i = 0; i < w.m_Records.size(); ++i)
        if (w.m_Records[i].record.startTime == DWORD(At(14, 23, 45)) && w.m_Records[i].record.recordType == 6)
            last = int(i);
    ASSERT_GE(last, 0);
    // StartPlayback takes the item id, not the index, and returns 1 when the start was accepted.
    ASSERT_EQ(page().StartPlayback(0, w.m_Records[std::size_t(last)].itemId, 0), 1);
    Settle();
    // Moves to two seconds before 00:15 on the following day, so that the three seconds run below
    // cross the end of the file.
    page().SeekInRecord(0, w.nRecordId, DWORD(At(15, 0, 14, 58)));
    Settle();
    const std::size_t startsBefore = Sent(LogicReq::StartPlayback).size();
    Run(3000);
    Settle();
    EXPECT_EQ(w.nState, PlaybackState::Listed);
    // The count is compared with the one taken after the seek: reaching the end of the last file
    // must send no further start.
    EXPECT_EQ(Sent(LogicReq::StartPlayback).size(), startsBefore);
    ExpectNoTokensLeft();
}

// The slider spans the record being played. When an earlier continuous file covers the same time,
// that file takes over at the same moment; otherwise the page only seeks.
TEST_F(PlaybackPageTest, TheSliderSeeksInTheRecordOrRestartsAnEarlierOneHoldingTheTime)
{
    PickTime(At(14, 10, 0));
    QueryItem(ChannelItem(1002));
    PlaybackWindowState& w = page().WindowState(0);
    // A motion record lies inside a continuous file that began earlier.
    int motion = -1;
    // Takes the first motion record after 09:00 and stops there.
    for (std::size_t i = 0; i < w.m_Records.size() && motion < 0; ++i)
        if (w.m_Records[i].record.recordType == RecordType::Motion && w.m_Records[i].record.startTime > At(14, 9, 0))
            motion = int(i);
    ASSERT_GE(motion, 0);
    const RemoteRecordItem motionRecord = w.m_Records[std::size_t(motion)].record;
    ASSERT_EQ(page().StartPlayback(0, w.m_Records[std::size_t(motion)].itemId, 0), 1);
    Settle();
    sim()->ClearReceivedCommands();
    // The low word is the position in percent and the high word is 0 for a released slider.
    page().SendMessage(WM_SKINSLIDER_POS, WPARAM(&page().m_sldPosition), MAKELPARAM(50, 0));
    Settle();
    // Changing the record takes one stop and one start, unlike a move within the same record.
    EXPECT_EQ(Sent(LogicReq::StopPlayback).size(), 1u);
    ASSERT_EQ(Sent(LogicReq::StartPlayback).size(), 1u);
    const int restarted = FindRecordById(w, w.nRecordId);
    EXPECT_EQ(w.m_Records[std::size_t(restarted)].record.recordType, RecordType::Normal);
    // The middle of the motion record, not of the longer file: a motion record from 09:10 to 09:12
    // would ask for 09:11, and the continuous file has to start at that time.
    const std::int64_t middle = motionRecord.startTime + (motionRecord.endTime - motionRecord.startTime) / 2;
    EXPECT_EQ(Sent(LogicReq::StartPlayback)[0].value2, middle);

    // In the continuous file itself the slider only moves within it.
    sim()->ClearReceivedCommands();
    page().SendMessage(WM_SKINSLIDER_POS, WPARAM(&page().m_sldPosition), MAKELPARAM(10, 0));
    page().SendMessage(WM_SKINSLIDER_POS, WPARAM(&page().m_sldPosition), MAKELPARAM(90, 1));  // left, not released
    Settle();
    // Two messages but one seek: the one sent without a release is ignored.
    EXPECT_EQ(Sent(LogicReq::SeekPlaybackTime).size(), 1u);
    EXPECT_TRUE(Sent(LogicReq::StopPlayback).empty());
    ExpectNoTokensLeft();
}

// Brings the windows into different states first, because each state needs other commands to reach
// the picked time.
TEST_F(PlaybackPageTest, SynchronousPlayMovesEveryOtherWindowToThePickedTime)
{
    const int channels[4] = {1001, 1002, 1003, 1004};
    PickTime(At(14, 10, 0));
    for (int i = 0; i < 4; ++i) {
        // The window is selected before the query, since the records go to the current window.
        page().SelectWindow(i);
        QueryItem(ChannelItem(channels[i]));
    }
    page().SelectWindow(0);
    PlayAt(At(14, 9, 0));
    page().SelectWindow(1);
    PlayAt(At(14, 9, 0));
    page().OnPause();
    Settle();
    page().SelectWindow(3);
    PlayAt(At(14, 9, 0));
    page().SelectWindow(0);
    sim()->ClearReceivedCommands();
    // Window 0 plays (selected), 1 is paused, 2 is listed, 3 plays.
    PickTime(At(14, 12, 30));
    page().OnSynPlay();
    Settle();
    const auto starts = Sent(LogicReq::StartPlayback);
    // Collects the handles in a set, so the order in which the windows are started does not
    // matter.
    std::set<HWND> started;
    for (const LogicCommand& c : starts) {
        started.insert(HWND(DWORD(c.param1)));
        EXPECT_EQ(c.value2, At(14, 12, 30));
    }
    // The selected window 0 is left out: the others are moved and it plays on.
    EXPECT_EQ(started, (std::set<HWND>{page().PlayHandle(1), page().PlayHandle(2), page().PlayHandle(3)}));
    // Windows 1 and 3 had a playback to stop first, while window 2 was merely listed.
    EXPECT_EQ(Sent(LogicReq::StopPlayback).size(), 2u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page().WindowState(i).nState, PlaybackState::Playing) << i;
    // Window 0 began at 09:00 and must still be before 10:00; had it been moved too, it would be
    // at 12:30.
    EXPECT_LT(sim()->PlaybackInfo(page().PlayHandle(0)).positionMs, At(14, 10, 0) * 1000);
    Run(40);
    page().UpdateStatusText(0, 0);
    testsupport::PumpEvents(5);
    testsupport::SaveScreenshot(window.get(), QStringLiteral("playback_four_windows"));
    ExpectNoTokensLeft();
}

TEST_F(PlaybackPageTest, SpeedStepsFrameStepsAndTheirStatus)
{
    PickTime(At(14, 10, 0));
    QueryItem(ChannelItem(1002));
    PlayAt(At(14, 10, 0));
    const HWND play = page().PlayHandle(0);
    PlaybackWindowState& w = page().WindowState(0);
    // One press more than the four steps up from normal speed, so the fifth shows that the speed
    // stays at its limit.
    for (int press = 0; press < 5; ++press)
        page().OnQuick();
    EXPECT_EQ(w.nSpeed, 14);
    // The page's speed 14 is step 4 for the platform, and 13 below is step 3.
    EXPECT_EQ(sim()->PlaybackInfo(play).step, 4);
    EXPECT_EQ(StatusLineText(page().StatusLine()), QStringLiteral("Window1     Play Speed MAX"));
    page().OnNextFrame();
    page().OnNextFrame();
    EXPECT_EQ(w.nSpeed, PlaybackSpeed::FrameStep);
    EXPECT_TRUE(sim()->PlaybackInfo(play).stepping);
    page().UpdateStatusText(0, 0);
    // Frame stepping has no speed to name, so the status line is empty.
    EXPECT_EQ(StatusLineText(page().StatusLine()), QString());
    // Quick out of frame stepping takes back 14 and stays there: nothing is sent.
    page().OnQuick();
    EXPECT_EQ(w.nSpeed, 14);
    EXPECT_TRUE(sim()->PlaybackInfo(play).stepping);
    // The first press that reaches the platform again, since the speed really changes from 14 to
    // 13.
    page().OnSlow();
    EXPECT_EQ(w.nSpeed, 13);
    EXPECT_EQ(sim()->PlaybackInfo(play).step, 3);
    // Play sets normal speed again.
    page().OnPlay();
    Settle();
    EXPECT_EQ(w.nSpeed, PlaybackSpeed::Normal);
    EXPECT_EQ(sim()->PlaybackInfo(play).step, 0);
    ExpectNoTokensLeft();
}

TEST_F(PlaybackPageTest, SendToPlaybackQueriesAroundATimeAndPlaysFromItsStart)
{
    page().LocateChannelAndQuery(QStringLiteral("1002"), false, At(14, 10, 30));
    Settle();
    const auto queries = Sent(LogicReq::QueryRecords);
    // Selecting the item may send its own query for the whole day first, so at least one is asked
    // for and the last is examined.
    ASSERT_GE(queries.size(), 1u);
    // The range starts two minutes before the time asked for: 10:30 gives 10:28 to 10:30, and
    // playback begins at that start.
    EXPECT_EQ(RecordRangeStartOf(queries.back()), DWORD(At(14, 10, 28)));
    EXPECT_EQ(RecordRangeEndOf(queries.back()), DWORD(At(14, 10, 30)));
    ASSERT_EQ(Sent(LogicReq::StartPlayback).size(), 1u);
    EXPECT_EQ(Sent(LogicReq::StartPlayback)[0].value2, At(14, 10, 28));
    // A later ordinary query does not play by itself.
    PickTime(At(14, 0, 0));
    // The day's query finds records as well, so an unchanged start count shows that the wish to
    // play was used up by the first one.
    page().OnCalendarDay();
    Settle();
    EXPECT_EQ(Sent(LogicReq::StartPlayback).size(), 1u);

    // A key the tree does not hold shows no other channel.
    sim()->ClearReceivedCommands();
    page().LocateChannelAndQuery(QStringLiteral("987654"), false, 0);
    Settle();
    EXPECT_TRUE(Sent(LogicReq::QueryRecords).empty());
    EXPECT_EQ(page().LastNotice(), QStringLiteral("Please select which channel to query"));
    ExpectNoTokensLeft();
}

// The page works through the links in order and needs each query's result before it can decide
// whether to play or go on to the next.
TEST_F(PlaybackPageTest, LinkedChannelsPlayOneAfterAnotherPastMissingAndEmptyOnes)
{
    std::vector<LinkedChannelItem> links(3);
    std::strcpy(links[0].deviceId, "999");        // no such device
    std::strcpy(links[1].deviceId, "103");        // records nothing at 03:30
    std::strcpy(links[2].deviceId, "101");
    links[2].channel = 2;
    page().PlaybackLinkedChannels(At(14, 3, 30), links);
    Settle();
    // Each located channel is queried around the time (after the whole day its selection asked).
    std::vector<LogicCommand> around;
    // The range end tells the two kinds of query apart: the one around the time ends at 03:30:00,
    // the one for the whole day at 23:59:59.
    for (const LogicCommand& q : Sent(LogicReq::QueryRecords))
        if (RecordRangeEndOf(q) == DWORD(At(14, 3, 30)))
            around.push_back(q);
    // Two for three links: device 999 is not in the tree, so nothing could be asked for it.
    ASSERT_EQ(around.size(), 2u);
    EXPECT_STREQ(around[0].deviceId, "103");
    EXPECT_STREQ(around[1].deviceId, "101");
    // 103 was asked and had nothing, so the single start belongs to 101.
    ASSERT_EQ(Sent(LogicReq::StartPlayback).size(), 1u);
    EXPECT_STREQ(Sent(LogicReq::StartPlayback)[0].deviceId, "101");
    ExpectNoTokensLeft();
}

// The day shares a 16-bit word with the two page bits, which leaves 14 bits and 16383 as its
// largest value. A later day would lose its top bits, so the page refuses it before sending.
TEST_F(PlaybackPageTest, ADayBeyondTheQuerysDayLimitIsNotSent)
{
    page().m_Calendar.SetDate(1, 1, 2045);
    QueryItem(ChannelItem(1002));
    EXPECT_TRUE(Sent(LogicReq::QueryRecords).empty());
    EXPECT_EQ(page().LastNotice(), QStringLiteral("Cann't find playback video which in the time"));
    // The refusal must leave the page idle, as no reply will ever come to end the query.
    EXPECT_TRUE(page().IsQueryIdle());
}

TEST_F(PlaybackPageTest, ARightClickSelectsTheWindowAsAClickDoes)
{
    // Sends the context menu message to the video pane itself, as the system does for a right
    // click. The assertion inside leaves the lambda, not the whole test.
    const auto rightClick = [this](int window) {
        const HWND pane = HWND(page().m_VideoCtrl.GetWindowHwnd(window));
        ASSERT_NE(pane, HWND(0));
        ::SendMessage(pane, WM_CONTEXTMENU, WPARAM(pane), MAKELPARAM(10, 10));
    };
    rightClick(2);
    EXPECT_EQ(page().CurrentWindow(), 2);
    EXPECT_EQ(page().m_VideoCtrl.GetSelectedWindow(), 2);

    // While a query runs the selection stays where it was, in the control too.
    sim()->HoldAnswers(true);
    PickTime(At(14, 10, 0));
    // Selects the item directly instead of through QueryItem, whose Settle is meant for queries
    // that are answered; here the query has to stay open.
    page().m_Tree.SelectItem(ChannelItem(1002));
    ASSERT_FALSE(page().IsQueryIdle());
    const int querying = page().CurrentWindow();
    // Picks a window other than the querying one, so the click would change the selection if it
    // were let through.
    rightClick(querying == 3 ? 1 : 3);
    EXPECT_EQ(page().CurrentWindow(), querying);
    EXPECT_EQ(page().m_VideoCtrl.GetSelectedWindow(), querying);
    EXPECT_EQ(page().LastNotice(), QStringLiteral("Querying playback video don't finish,please wait"));
    // Answers flow again before the held ones are released, and Settle finishes the query so that
    // none is left open when the window is torn down.
    sim()->HoldAnswers(false);
    sim()->ReleaseHeldAnswers();
    Settle();
}

TEST_F(PlaybackPageTest, WindowChangesWaitForTheQueryAndTheVolumeBarSetsTheSound)
{
    sim()->HoldAnswers(true);
    PickTime(At(14, 10, 0));
    page().m_Tree.SelectItem(ChannelItem(1002));
    ASSERT_FALSE(page().IsQueryIdle());
    // The control changes its own selection before the page hears of the click, so the page has to
    // put the control back as well as keep its current window.
    page().m_VideoCtrl.SelectWindow(2);
    page().OnVideoWindowClick();
    EXPECT_EQ(page().CurrentWindow(), 0);
    EXPECT_EQ(page().m_VideoCtrl.GetSelectedWindow(), 0);
    EXPECT_EQ(page().LastNotice(), QStringLiteral("Querying playback video don't finish,please wait"));
    sim()->HoldAnswers(false);
    sim()->ReleaseHeldAnswers();
    Settle();
    EXPECT_TRUE(page().IsQueryIdle());

    // The volume bar counts only while a window plays; its leftmost pixel is silence.
    const CRect bar = page().VolumeBar();
    // No window plays yet, so the click 30 pixels in leaves the volume at 0.
    page().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.left + 30, bar.top + 2));
    EXPECT_EQ(page().WindowState(0).nVolume, 0);
    PlayAt(At(14, 10, 0));
    page().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.left + 32, bar.top + 2));
    EXPECT_EQ(page().WindowState(0).nVolume, 32);
    // The bar counts in steps of 1/64 of full volume: 32 * 65535 / 64 = 32767 in whole numbers.
    EXPECT_EQ(sim()->PlaybackInfo(page().PlayHandle(0)).volume, 32 * 65535 / 64);
    EXPECT_TRUE(client().context()->IsCurrentSound("101", 1, 2));
    // Volume 0 also gives up the sound, so the channel is no longer the current one.
    page().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.left, bar.top + 2));
    EXPECT_EQ(page().WindowState(0).nVolume, 0);
    EXPECT_FALSE(client().context()->IsCurrentSound("101", 1, 2));
    ExpectNoTokensLeft();
}

TEST_F(PlaybackPageTest, PathsOfCapturesAndRecordingsAreMadeAndChecked)
{
    // Both parts of the path come from this moment: the folder 20240115 and the ending 083005.
    const std::int64_t moment = At(15, 8, 30, 5);
    const QString base = client().dir().file(QStringLiteral("PIC"));
    const PlaybackPath path = BuildPlaybackFilePath(base, QStringLiteral("admin"), "103", 0, moment,
                                                    QStringLiteral(".bmp"), 1024);
    ASSERT_EQ(path.result, PlaybackPathResult::Ok);
    // Department, device and channel each carry their number in brackets, followed by the time,
    // which is the shape the local file page reads back.
    EXPECT_EQ(QFileInfo(path.path).fileName(), QStringLiteral("Headquarters(1)_Main gate(103)_Main gate(0)_083005.bmp"));
    // The day folder must already exist when the path is returned, so that a file can be written
    // there at once.
    EXPECT_TRUE(QFileInfo(QFileInfo(path.path).absolutePath()).isDir());
    EXPECT_TRUE(path.path.startsWith(base + QStringLiteral("/admin/20240115/")));
    // A relative folder lies in the program folder; the current folder is not touched.
    const QString before = QDir::currentPath();
    const PlaybackPath relative = BuildPlaybackFilePath(QStringLiteral("Record"), QStringLiteral("a/b"), "101", 1,
                                                        moment, QStringLiteral(".dav"), 256);
    ASSERT_EQ(relative.result, PlaybackPathResult::Ok);
    // The slash in the user name is written as %2F, so the name stays a single folder and does not
    // open a second level.
    EXPECT_TRUE(relative.path.startsWith(client().dir().file(QStringLiteral("Record/a%2Fb/20240115/"))));
    EXPECT_TRUE(relative.path.endsWith(QStringLiteral("_Reception(1)_083005.dav")));
    EXPECT_EQ(QDir::currentPath(), before);
    // Channel 99 has no name on this device, so no file name can be built.
    EXPECT_EQ(BuildPlaybackFilePath(base, QStringLiteral("admin"), "101", 99, moment, QStringLiteral(".dav"), 256).result,
              PlaybackPathResult::NoName);
    // The slash, the 240 letters and /admin/20240115/ come to 257 characters, already over the
    // limit of 256 before the base and the file name are added.
    EXPECT_EQ(BuildPlaybackFilePath(base + QLatin1Char('/') + QString(240, QLatin1Char('d')), QStringLiteral("admin"),
                                    "101", 2, moment, QStringLiteral(".dav"), 256)
                  .result,
              PlaybackPathResult::TooLong);
    EXPECT_EQ(BuildPlaybackFilePath(QString(), QStringLiteral("admin"), "101", 2, moment, QStringLiteral(".dav"), 256)
                  .result,
              PlaybackPathResult::NoFolder);
}

TEST_F(PlaybackPageTest, TheTreeSearchWalksItsHitsWrapsAndSaysWhenNothingMatches)
{
    // Enters the text, presses the find button by message and returns the selected item. Settle is
    // needed because a hit selects its item, which starts a record query.
    const auto find = [this](const QString& text) {
        page().m_cbxTreeSearch.SetWindowText(text);
        page().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PB_TREE_FIND, BN_CLICKED), 0);
        Settle();
        return page().m_Tree.GetSelectedItem();
    };
    // Case does not matter; the two stairs follow one another and the walk starts again.
    EXPECT_EQ(find(QStringLiteral("STAIRS")), ChannelItem(1005));
    EXPECT_EQ(find(QStringLiteral("STAIRS")), ChannelItem(1006));
    EXPECT_EQ(find(QStringLiteral("STAIRS")), ChannelItem(1005));
    // A new text starts at its first hit; each found text heads the drop-down list.
    EXPECT_EQ(find(QStringLiteral("gate")), DeviceItem("103"));
    // Four searches but two entries: repeating a text does not list it again.
    ASSERT_EQ(page().m_cbxTreeSearch.GetCount(), 2);
    QString first;
    page().m_cbxTreeSearch.GetLBText(0, first);
    EXPECT_EQ(first, QStringLiteral("gate"));

    // Remembers the number of message boxes so far, as the script keeps every box shown.
    const std::size_t boxes = client().script().Shown().size();
    const HTREEITEM before = page().m_Tree.GetSelectedItem();
    for (const QString& text : {QStringLiteral("no such camera"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        // A miss, or an empty text, leaves the selection where it was.
        EXPECT_EQ(find(text), before);
    }
    // One box for each of the two misses, and none for the searches that wrapped round.
    ASSERT_EQ(client().script().Shown().size(), boxes + 2);
    EXPECT_EQ(client().script().Shown().back().text, QStringLiteral("Can't find next!"));
}
