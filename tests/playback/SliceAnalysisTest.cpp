// Slice analysis: cutting a stretch into slices fitted to the records, the analysis sequence
// over the simulated platform with its stop, the page's buttons, slider, paging and routing.

#include "tests/playback/PageFixture.h"

#include "playback/SliceAnalysis.h"
#include "playback/SliceAnalyseDlg.h"

namespace {

// A player holding records [start, end] (inclusive) of 2024-01-14.
PlaybackWindowState PlayerWith(std::initializer_list<std::pair<std::int64_t, std::int64_t>> spans)
{
    std::vector<RemoteRecordItem> items;
    for (const auto& [start, end] : spans) {
        RemoteRecordItem r {};
        r.source = RecordSource::Device;
        r.recordType = RecordType::Normal;
        r.startTime = DWORD(start);
        r.endTime = DWORD(end);
        items.push_back(r);
    }
    PlaybackWindowState w;
    StoreRecordBatch(w, items.data(), int(items.size()), 2, "101", 0, DayIndexOf(At(14, 12, 0)));
    return w;
}

TEST(SliceSlicing, StretchesAreCutIntoSlicesOfTheChosenLength)
{
    const std::int64_t centre = At(14, 12, 0);
    const PlaybackWindowState day = PlayerWith({{At(14, 0, 0), At(14, 23, 59, 59)}});
    const struct {
        int before, after, interval;
        int count;
        int notice;
    } cases[] = {
        {1, 1, 1, 2, 0},     // the choices after opening: two one-minute slices around the centre
        {5, 5, 10, 1, 0},    // the stretch is one slice
        {5, 4, 10, 0, 29},   // one minute short of the slice length
        {30, 30, 1, 0, 28},  // 60 slices would be too many
        {30, 30, 5, 12, 0},
        {5, 10, 10, 2, 0},   // 1.5 rounded up, the second ending at the stretch end
        {10, 10, 1, 20, 0},  // exactly the most there may be
        {1, 1, 0, 0, 29},
    };
    for (const auto& c : cases) {
        const SlicePlan plan = PlanSlices(day, centre, c.before, c.after, c.interval);
        EXPECT_EQ(plan.count, c.count) << c.before << "+" << c.after << "/" << c.interval;
        EXPECT_EQ(plan.notice, c.notice) << c.before << "+" << c.after << "/" << c.interval;
        if (plan.count == 0)
            continue;
        EXPECT_EQ(plan.slices[0].begin, centre - c.before * 60);
        EXPECT_EQ(plan.slices[std::size_t(plan.count - 1)].end, std::min(centre + c.after * 60,
                                                                          plan.slices[0].begin +
                                                                              std::int64_t(plan.count) * c.interval * 60 - 1));
        for (int i = 1; i < plan.count; ++i)
            EXPECT_EQ(plan.slices[std::size_t(i)].begin, plan.slices[std::size_t(i - 1)].end + 1);
    }
    const SlicePlan half = PlanSlices(day, centre, 5, 10, 10);
    EXPECT_EQ(half.slices[1].end, centre + 600);
}

TEST(SliceSlicing, SlicesFollowTheRecordsAroundGaps)
{
    const std::int64_t centre = At(14, 12, 0);
    // Records 11:00-11:57:59 and 12:03:00-13:00; the stretch 11:55-12:05 in 2-minute slices.
    const PlaybackWindowState gap = PlayerWith({{At(14, 11, 0), At(14, 11, 57, 59)}, {At(14, 12, 3), At(14, 13, 0)}});
    const SlicePlan plan = PlanSlices(gap, centre, 5, 5, 2);
    ASSERT_EQ(plan.count, 3);
    EXPECT_EQ(plan.slices[0].begin, At(14, 11, 55));
    EXPECT_EQ(plan.slices[0].end, At(14, 11, 56, 59));
    // Running into the gap, a slice ends at the last second before it.
    EXPECT_EQ(plan.slices[1].begin, At(14, 11, 57));
    EXPECT_EQ(plan.slices[1].end, At(14, 11, 57, 59));
    // Starting in the gap, a slice moves to the next record and keeps its length.
    EXPECT_EQ(plan.slices[2].begin, At(14, 12, 3));
    EXPECT_EQ(plan.slices[2].end, At(14, 12, 4, 59));
    // Records that follow one another without a gap make one slice.
    const PlaybackWindowState joined = PlayerWith({{At(14, 11, 0), At(14, 11, 59, 59)}, {At(14, 12, 0), At(14, 13, 0)}});
    const SlicePlan across = PlanSlices(joined, centre, 1, 1, 2);
    ASSERT_EQ(across.count, 1);
    EXPECT_EQ(across.slices[0].end, centre + 59);
    // Nothing at or after the stretch start.
    const PlaybackWindowState before = PlayerWith({{At(14, 8, 0), At(14, 9, 0)}});
    EXPECT_EQ(PlanSlices(before, centre, 5, 5, 5).notice, 22);
    EXPECT_EQ(PlanSlices(PlaybackWindowState {}, centre, 5, 5, 5).notice, 22);
    // A damaged record that ends before it starts gives no slice ending before its begin.
    const PlaybackWindowState inverted = PlayerWith({{At(14, 12, 1), At(14, 11, 0)}});
    const SlicePlan none = PlanSlices(inverted, centre, 5, 5, 5);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.notice, 22);
}

TEST(SliceSlicing, LabelsAndButtonTable)
{
    EXPECT_EQ(SliceNumberText(2, 12), QStringLiteral("03/12"));
    EXPECT_EQ(SliceNumberText(9, 20), QStringLiteral("10/20"));
    EXPECT_EQ(SliceNumberText(0, 8), QStringLiteral("01/08"));
    EXPECT_EQ(LeadingMinutes(QStringLiteral("15Min")), 15);
    EXPECT_EQ(LeadingMinutes(QStringLiteral("Min")), 0);
    const struct {
        int mode;
        SliceButtons b;
    } cases[] = {
        {0, {false, false, false, false, false, false, false}},
        {1, {true, false, false, false, false, false, false}},
        {2, {true, true, true, true, true, true, true}},
        {4, {true, true, false, false, false, true, true}},
        {3, {false, false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        const SliceButtons b = SliceButtonsOfMode(c.mode);
        EXPECT_EQ((std::array<bool, 7>{b.play, b.stop, b.pause, b.fast, b.slow, b.nextFrame, b.snapshotAndSlider}),
                  (std::array<bool, 7>{c.b.play, c.b.stop, c.b.pause, c.b.fast, c.b.slow, c.b.nextFrame,
                                       c.b.snapshotAndSlider}))
            << c.mode;
    }
}

class SlicePageTest : public PlaybackPageTest {
protected:
    CSliceAnalyseDlg& slice() { return window->m_SlicePage; }

    // Opens the page on "Reception" at 2024-01-14 10:00:30 and lets its query finish.
    void Open(std::int64_t t = At(14, 10, 0, 30))
    {
        slice().OpenSlicePage("101", 2, t);
        Settle();
        ASSERT_TRUE(slice().IsQueryIdle());
        ASSERT_FALSE(slice().Player().m_Records.empty());
    }
    void Choose(int before, int after, int interval)
    {
        const auto index = [](int minutes) {
            return int(std::find(kSliceMinuteChoices.begin(), kSliceMinuteChoices.end(), minutes) -
                       kSliceMinuteChoices.begin());
        };
        slice().m_Skin.m_cbxBefore.SetCurSel(index(before));
        slice().m_Skin.m_cbxAfter.SetCurSel(index(after));
        slice().m_Skin.m_cbxInterval.SetCurSel(index(interval));
    }
    // Each slice is one round trip to the platform: waits for the last.
    void FinishAnalysis()
    {
        ASSERT_TRUE(testsupport::PumpUntil([this] {
            sim()->WaitIdle();
            return !slice().IsAnalysing();
        }));
        Settle();
    }
    CPoint SlotPoint(int slot) { return kSliceSlotRects[std::size_t(slot)].CenterPoint(); }
    bool Enabled(CWnd& w) { return w.IsWindowEnabled() != FALSE; }
};

TEST_F(SlicePageTest, AnAnalysisRunsSliceBySliceToTheEnd)
{
    Open();
    EXPECT_EQ(slice().LastNotice(), QStringLiteral("Finish querying playback video"));
    const std::vector<LogicCommand> queries = Sent(LogicReq::QueryRecords);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(RecordPageOf(queries[0]), RecordQueryPage::Slice);
    EXPECT_EQ(RecordRangeStartOf(queries[0]), DWORD(At(14, 0, 0) - 1800));
    EXPECT_EQ(RecordRangeEndOf(queries[0]), DWORD(At(14, 23, 59, 59) + 1800));
    Choose(20, 20, 5);
    slice().StartAnalysis();
    FinishAnalysis();
    ASSERT_EQ(slice().SliceCount(), 8);
    EXPECT_FALSE(slice().IsAnalysing());
    EXPECT_EQ(slice().LastNotice(), QStringLiteral("Success to analyse playback slice!"));
    const std::vector<LogicCommand> analysed = Sent(LogicReq::StartSlice);
    ASSERT_EQ(analysed.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(HWND(DWORD(analysed[std::size_t(i)].param1)), slice().SliceHandle(i));
        EXPECT_EQ(analysed[std::size_t(i)].value2, slice().Slice(i).begin);
        EXPECT_TRUE(sim()->HasSlicePicture(slice().SliceHandle(i)));
    }
    EXPECT_EQ(slice().Slice(0).begin, At(14, 9, 40, 30));
    EXPECT_EQ(slice().m_Skin.m_FlagTime[2].GetStaticText(), QStringLiteral("09:50:30"));
    EXPECT_EQ(slice().m_Skin.m_FlagNum[2].GetStaticText(), QStringLiteral("03/08"));
    EXPECT_EQ(slice().ButtonMode(), 1);
    EXPECT_EQ(slice().m_Skin.m_btnAnalyse.GetButtonText(), QStringLiteral("Slice"));

    // Selecting a slice mirrors it and its neighbours into the zoom windows.
    slice().OnLButtonUp(0, SlotPoint(2));
    Settle();
    EXPECT_EQ(slice().Selected(), 2);
    EXPECT_EQ(sim()->ZoomSource(slice().ZoomHandle(0)), slice().SliceHandle(1));
    EXPECT_EQ(sim()->ZoomSource(slice().ZoomHandle(2)), slice().SliceHandle(3));
    slice().OnLButtonUp(0, SlotPoint(5));
    Settle();
    EXPECT_EQ(sim()->ZoomSource(slice().ZoomHandle(1)), slice().SliceHandle(5));
    // Double-clicking plays the slice in the main window.
    slice().OnLButtonDblClk(0, SlotPoint(5));
    Settle();
    EXPECT_EQ(slice().Playing(), 5);
    EXPECT_EQ(slice().ButtonMode(), 2);
    const SimPlaybackInfo info = sim()->PlaybackInfo(slice().MainPlayHandle());
    ASSERT_TRUE(info.playing);
    EXPECT_EQ(info.positionMs / 1000, slice().Slice(5).begin);
    // The slider's ends are the playing slice's ends.
    sim()->ClearReceivedCommands();
    slice().OnSliderPos(MAKELPARAM(100, 0));
    slice().OnSliderPos(MAKELPARAM(0, 0));
    slice().OnSliderPos(MAKELPARAM(50, 1));   // the pointer left: ignored
    Settle();
    const std::vector<LogicCommand> seeks = Sent(LogicReq::SeekPlaybackTime);
    ASSERT_EQ(seeks.size(), 2u);
    EXPECT_EQ(DWORD(seeks[0].param2), DWORD(slice().Slice(5).end));
    EXPECT_EQ(DWORD(seeks[1].param2), DWORD(slice().Slice(5).begin));
    for (const LogicCommand& seek : seeks) {
        EXPECT_EQ(DWORD(seek.source) & 0xFFFF, DWORD(slice().Player().nRecordId));
        EXPECT_EQ(DWORD(seek.source) >> 16, 3u) << "the slice page's mark";
    }
    slice().OnStop();
    Settle();
    EXPECT_EQ(slice().Playing(), -1);
    EXPECT_FALSE(sim()->PlaybackInfo(slice().MainPlayHandle()).playing);
    ASSERT_TRUE(slice().LeavePage());
    Settle();
    EXPECT_FALSE(sim()->HasSlicePicture(slice().SliceHandle(0)));
    // Leaving again, the page no longer active, still releases every slice window.
    sim()->ClearReceivedCommands();
    ASSERT_TRUE(slice().LeavePage());
    Settle();
    const std::vector<LogicCommand> released = Sent(LogicReq::StopSlice);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].value1, 0);
    ExpectNoTokensLeft();
}

TEST_F(SlicePageTest, AStoppedAnalysisKeepsTheSlicesItFinished)
{
    Open();
    Choose(10, 10, 5);
    sim()->HoldAnswers(true);
    slice().StartAnalysis();
    Settle();
    ASSERT_TRUE(slice().IsAnalysing());
    EXPECT_EQ(slice().m_Skin.m_btnAnalyse.GetButtonText(), QStringLiteral("Stop"));
    // The first slice's 502 and 515 come back; the second is asked for.
    sim()->ReleaseHeldAnswers();
    ASSERT_TRUE(sim()->WaitIdle());
    sim()->HoldAnswers(true);
    Settle();
    ASSERT_EQ(Sent(LogicReq::StartSlice).size(), 2u);
    EXPECT_EQ(slice().AnalyseIndex(), 1);
    // The operator stops: slice 0 stays, the answer for slice 1 releases its window.
    slice().StartAnalysis();
    EXPECT_FALSE(slice().IsAnalysing());
    EXPECT_EQ(slice().SliceCount(), 1);
    EXPECT_EQ(slice().m_Skin.m_FlagNum[1].GetStaticText(), QString());
    EXPECT_EQ(slice().m_Skin.m_FlagNum[0].GetStaticText(), QStringLiteral("01/04"));
    sim()->ClearReceivedCommands();
    sim()->HoldAnswers(false);
    sim()->ReleaseHeldAnswers();
    Settle();
    const std::vector<LogicCommand> released = Sent(LogicReq::StopSlice);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(HWND(DWORD(released[0].value1)), slice().SliceHandle(1));
    EXPECT_TRUE(Sent(LogicReq::StartSlice).empty());
    EXPECT_TRUE(sim()->HasSlicePicture(slice().SliceHandle(0)));
    ExpectNoTokensLeft();
}

TEST_F(SlicePageTest, RefusedSlicingAndForeignReplies)
{
    // A query still outstanding refuses the analysis.
    sim()->HoldAnswers(true);
    slice().OpenSlicePage("101", 2, At(14, 10, 0, 30));
    Settle();
    slice().StartAnalysis();
    EXPECT_EQ(slice().LastNotice(), QStringLiteral("Querying playback video don't finish,please wait"));
    // A reply of another page's query, or an earlier one of this page, is not taken.
    LogicNotify foreign = MakeLogicCommand(LogicNtf::RecordQueryResult);
    SetRecordWords(foreign, WORD(1), WORD((DayIndexOf(At(14, 0, 0)) << 2) | 1));
    foreign.payload = NewMemory(sizeof(RemoteRecordItem));
    SetRecordReplyTail(foreign, 1, 1);
    slice().OnRecordQueryReply(&foreign);
    DeleteMemory(foreign.payload);
    EXPECT_FALSE(slice().IsQueryIdle());
    LogicNotify stale = foreign;
    SetRecordWords(stale, WORD(3), WORD((DayIndexOf(At(14, 0, 0)) << 2) | 3));
    stale.payload = NewMemory(sizeof(RemoteRecordItem));
    slice().OnRecordQueryReply(&stale);
    EXPECT_TRUE(slice().Player().m_Records.empty());
    sim()->HoldAnswers(false);
    sim()->ReleaseHeldAnswers();
    Settle();
    ASSERT_TRUE(slice().IsQueryIdle());
    Choose(30, 30, 1);
    slice().StartAnalysis();
    EXPECT_EQ(slice().LastNotice(), QStringLiteral("The num of slice is more than 20"));
    EXPECT_EQ(slice().SliceCount(), 0);
    Choose(1, 1, 5);
    slice().StartAnalysis();
    EXPECT_EQ(slice().LastNotice(), QStringLiteral("The time of interval is more than total time"));
    slice().LeavePage();
    Settle();
    ExpectNoTokensLeft();
}

TEST_F(SlicePageTest, PagingStopsAtBothEndsAndRoutingKnowsThePageWindows)
{
    Open(At(14, 10, 0, 30));
    Choose(30, 30, 5);
    slice().StartAnalysis();
    FinishAnalysis();
    ASSERT_EQ(slice().SliceCount(), 12);
    slice().OnPreviousPage();
    EXPECT_EQ(slice().FirstVisible(), 0);
    for (int i = 0; i < 10; ++i)
        slice().OnNextPage();
    EXPECT_EQ(slice().FirstVisible(), 4);
    EXPECT_TRUE(slice().m_Skin.m_NormalWnd[11].IsWindowVisible());
    EXPECT_FALSE(slice().m_Skin.m_NormalWnd[3].IsWindowVisible());
    EXPECT_EQ(slice().m_Skin.m_FlagNum[7].GetStaticText(), QStringLiteral("12/12"));
    for (int i = 0; i < 10; ++i)
        slice().OnPreviousPage();
    EXPECT_EQ(slice().FirstVisible(), 0);

    EXPECT_EQ(slice().FindSliceIndex(0), 0);
    EXPECT_EQ(slice().FindSliceIndex(slice().MainPlayHandle()), 21);
    EXPECT_EQ(slice().FindSliceIndex(slice().SliceHandle(0)), 1);
    EXPECT_EQ(slice().FindSliceIndex(slice().SliceHandle(19)), 20);
    EXPECT_EQ(slice().FindSliceIndex(slice().ZoomHandle(0)), 0);
    EXPECT_EQ(slice().FindSliceIndex(page().PlayHandle(0)), 0);

    // The button table follows the main player.
    slice().OnLButtonUp(0, SlotPoint(0));
    slice().OnPlay();
    Settle();
    EXPECT_EQ(slice().ButtonMode(), 2);
    EXPECT_TRUE(Enabled(slice().m_Skin.m_btnPause));
    slice().OnPause();
    Settle();
    EXPECT_EQ(slice().ButtonMode(), 4);
    EXPECT_FALSE(Enabled(slice().m_Skin.m_btnFast));
    EXPECT_TRUE(Enabled(slice().m_Skin.m_btnNextFrame));
    // Fast five times from normal reaches the fastest code; the fifth press does nothing.
    for (int i = 0; i < 5; ++i)
        slice().OnFast();
    EXPECT_EQ(slice().Player().nSpeed, PlaybackSpeed::Fastest);
    // Moved while paused, Play resumes at the time sought.
    sim()->ClearReceivedCommands();
    slice().OnSliderPos(MAKELPARAM(50, 0));
    Settle();
    const std::vector<LogicCommand> sought = Sent(LogicReq::SeekPlaybackTime);
    ASSERT_EQ(sought.size(), 1u);
    slice().OnPlay();
    Settle();
    const std::vector<LogicCommand> resumed = Sent(LogicReq::StartPlayback);
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0].value2, std::int64_t(DWORD(sought[0].param2)));
    EXPECT_EQ(sim()->PlaybackInfo(slice().MainPlayHandle()).positionMs / 1000, std::int64_t(DWORD(sought[0].param2)));
    slice().OnStop();
    Settle();
    EXPECT_EQ(slice().ButtonMode(), 1);
    EXPECT_FALSE(Enabled(slice().m_Skin.m_btnStop));
    // A double click in an empty slot only stops a running player.
    slice().OnPreviousPage();
    slice().LeavePage();
    Settle();
    ExpectNoTokensLeft();
}

}  // namespace
