// Record download and slice analysis in the whole program: log in, open the playback window,
// query yesterday's motion recordings of a channel on the download page, download two of them
// (each a Matroska file that ffprobe reads, ending in the tail record), then cut an hour's
// stretch of the played channel into eight slices and play the third.

#include "tests/app/AppStartFixture.h"

#include "core/BottomToolDlg.h"
#include "playback/DownloadSliceResources.h"
#include "playback/PlaybackIds.h"
#include "playback/VideoImplementation.h"
#include "platform/logic/SimMediaWriter.h"
#include "platform/win/Clock.h"

#include <QFile>
#include <QProcess>

namespace {

using apptest::AppStartFixture;

// Drives the download page and the slice page of one playback window in a single session, the
// simulator supplying recordings, transfers and pictures. The fixture's helpers stand in for the
// operator by sending button commands and calendar double clicks as window messages, and have
// ffprobe judge the finished files. The order matters: the download part leaves its page before
// the playback page is used, and the slice page takes its channel and middle time from what is
// playing there. Results that arrive later are waited for by pumping messages until a condition
// holds.
class DownloadSliceEndToEnd : public AppStartFixture {
protected:
    // Packs the control id and the click notification as a button does when it notifies its
    // parent. SendMessage returns after the page has handled it, so the caller can check direct
    // effects at once.
    static void Press(CWnd& page, int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // The date is set first so that the calendar is on the right month when the cell is hit; on
    // the first of a month, yesterday lies in the previous one. SetDate takes day, month, year,
    // while CalendarDayRect takes year, month, day.
    static void DoubleClickDay(CYMTimeSectionDlg& calendar, const CTime& day)
    {
        calendar.SetDate(day.GetDay(), day.GetMonth(), day.GetYear());
        const CPoint cell = CalendarDayRect(day.GetYear(), day.GetMonth(), day.GetDay()).CenterPoint();
        calendar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    }
    // What ffprobe reads of a file: "format_name=..." and "nb_read_frames=..." lines.
    static QString Probe(const QString& path)
    {
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                     QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                     QStringLiteral("format=format_name:stream=codec_name,nb_read_frames"), QStringLiteral("-of"),
                     QStringLiteral("default=nw=1"), path});
        // The wait also fails when ffprobe can't be started or runs longer than a minute. The text
        // returned then contains none of the expected entries, so the caller's checks fail and
        // print it.
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
            return QStringLiteral("ffprobe failed: ") + QString::fromUtf8(probe.readAllStandardError());
        return QString::fromUtf8(probe.readAllStandardOutput());
    }
};

TEST_F(DownloadSliceEndToEnd, TwoDownloadsFinishAsMediaFilesAndAnHourIsSlicedAndPlayed)
{
    SetLanguage("English");
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*script, app));
    CBottomToolDlg* bar = GetAppContext()->m_windows.pBottomToolDlg;
    CSimLogicMdl* sim = apptest::Sim();
    ASSERT_NE(sim, nullptr);
    bar->OnPlayback();
    CVideoImplementation* window = bar->PlaybackWindow();
    ASSERT_NE(window, nullptr);

    // ---- the download page: yesterday's motion recordings of "Reception"
    Press(*window, IDC_TAB_DOWNLOAD);
    CVideoDownloadDlg& dl = window->m_DownloadPage;
    ASSERT_TRUE(dl.IsWindowVisible());
    EXPECT_EQ(GetAppContext()->m_windows.pVideoDownloadDlg, &dl);
    // The channel tree fills while messages are pumped, so the item must exist before it is
    // selected.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return dl.m_Tree.FindItemInMap1("1002") != nullptr; }));
    const CTime yesterday = CTime::GetCurrentTime() - CTimeSpan(1, 0, 0, 0);
    dl.m_Tree.SelectItem(dl.m_Tree.FindItemInMap1("1002"));
    // Channel and type are set before the day, because the double click on the day is what starts
    // the query.
    dl.m_cbxType.SetCurSel(2);
    DoubleClickDay(dl.m_Calendar, yesterday);
    // More than two rows are needed, so that the selection below has at least one row to leave
    // out.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return dl.IsQueryIdle() && dl.m_RecordList.GetItemCount() > 2; }));
    EXPECT_EQ(dl.LastNotice(), QStringLiteral("Finish querying playback video"));
    // The time bar is indexed by minute of the day: a record starting at 09:05 is looked up at 9 *
    // 60 + 5 = 545.
    EXPECT_EQ(dl.m_TimeSection.Kinds()[std::size_t(CTime(std::int64_t(dl.Tasks().rows[0].record.startTime)).GetHour() * 60 +
                                                   CTime(std::int64_t(dl.Tasks().rows[0].record.startTime)).GetMinute())],
              TimeSectionKind::Motion);

    // Two rows queued with the start button: the first downloads, the second waits.
    sim->SetDownloadRate(20);
    // Each row gets its state set, not just the first two, so a selection left by the query can't
    // queue a third download.
    for (int i = 0; i < dl.m_RecordList.GetItemCount(); ++i)
        dl.m_RecordList.SetItemState(i, i < 2 ? LVIS_SELECTED : 0, LVIS_SELECTED);
    Press(dl, IDC_DL_START);
    // The rows are followed by id from here on; ItemOfRow turns an id into the list item when the
    // list itself is read.
    const int first = dl.Tasks().rows[0].rowId;
    const int second = dl.Tasks().rows[1].rowId;
    EXPECT_EQ(dl.Tasks().GetRowState(first), DownloadTaskState::Downloading);
    EXPECT_EQ(dl.Tasks().GetRowState(second), DownloadTaskState::Queued);
    // The simulator is driven inside the condition, once a round, so the transfer advances while
    // the test waits. The progress record can still be null in the early rounds.
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        sim->RenderFrames();
        const ListProgressRecord* p = dl.m_RecordList.FindProgress(dl.ItemOfRow(first));
        return p && p->done > 0;
    }));
    EXPECT_FALSE(dl.PendingSizeText().isEmpty());
    testsupport::SaveScreenshot(window, QStringLiteral("download_page_running_queue"));

    // The low rate kept the first download running while the queue was checked; the high one lets
    // both end soon. The second has to start by itself once the first is done, as nothing is
    // pressed again.
    sim->SetDownloadRate(100000);
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        sim->RenderFrames();
        return dl.Tasks().GetRowState(first) == DownloadTaskState::Finished &&
               dl.Tasks().GetRowState(second) == DownloadTaskState::Finished;
    }));
    EXPECT_EQ(dl.m_RecordList.GetItemText(dl.ItemOfRow(second), 6), QStringLiteral("Finish"));
    EXPECT_TRUE(dl.PendingSizeText().isEmpty());
    const QString day = yesterday.Format(QStringLiteral("%Y%m%d"));
    const QStringList files =
        QDir(m_dir.file(QStringLiteral("Download/admin/") + day)).entryList({QStringLiteral("*.dad")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    for (int i = 0; i < 2; ++i) {
        const RemoteRecordItem& record = dl.Tasks().rows[std::size_t(i)].record;
        const QString name = QStringLiteral("Headquarters(1)_HQ recorder(101)_Reception(1)_") +
                             CTime(std::int64_t(record.startTime)).Format(QStringLiteral("%Y%m%d%H%M%S")) + '-' +
                             CTime(std::int64_t(record.endTime)).Format(QStringLiteral("%Y%m%d%H%M%S")) + ".dad";
        ASSERT_TRUE(files.contains(name)) << name.toStdString();
        const QString path = m_dir.file(QStringLiteral("Download/admin/") + day + '/' + name);
        // Both ends of a record count: one from second 100 to second 159 lasts 60 seconds, which
        // at five pictures a second makes 300 frames.
        const int seconds = int(record.endTime - record.startTime) + 1;
        const int frames = seconds * CSimLogicMdl::kSimDownloadFps;   // five pictures a second
        const QString probed = Probe(path);
        EXPECT_TRUE(probed.contains(QStringLiteral("format_name=matroska"))) << probed.toStdString();
        EXPECT_TRUE(probed.contains(QStringLiteral("codec_name=mjpeg"))) << probed.toStdString();
        EXPECT_TRUE(probed.contains(QStringLiteral("nb_read_frames=%1").arg(frames))) << probed.toStdString();
        // Filled in by ReadLocalFileTail, then used to build the expected tail, which must equal
        // the file's last bytes exactly.
        int vendor = -1;
        ASSERT_EQ(ReadLocalFileTail(path, &vendor), 0) << "a video file's tail record";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        file.seek(file.size() - kLocalFileTailSize);
        EXPECT_EQ(file.read(kLocalFileTailSize), BuildLocalFileTail(LocalFileKind::Video, vendor));
    }

    // ---- slice analysis of the played channel around 10:00 of yesterday
    Press(*window, IDC_TAB_PLAYBACK);
    CPlaybackDlg& page = window->m_PlaybackPage;
    ASSERT_TRUE(page.IsWindowVisible());
    page.m_Tree.SelectItem(page.m_Tree.FindItemInMap1("1002"));
    DoubleClickDay(page.m_Calendar, yesterday);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return page.IsQueryIdle() && !page.WindowState(0).m_Records.empty(); }));
    // The position is set before play is pressed, since 10:00 becomes the middle of the slices
    // checked further down.
    page.m_TimeSection.SetHourPosition(10, 0);
    page.m_TimeSection.SetMinutePosition(0, 0);
    Press(page, IDC_PB_PLAY);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return page.WindowState(0).nState == PlaybackState::Playing; }));
    Press(page, IDC_PB_SLICE);
    CSliceAnalyseDlg& slice = window->m_SlicePage;
    ASSERT_TRUE(slice.IsWindowVisible());
    EXPECT_FALSE(page.IsWindowVisible());
    // The slice page covers the playback page without becoming a page of its own for the window,
    // which still reports playback.
    EXPECT_EQ(window->VisiblePage(), kPagePlayback);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return slice.IsQueryIdle() && !slice.Player().m_Records.empty(); }));
    // 20 minutes before and after in 5-minute slices: eight slices over the hour's middle.
    slice.m_Skin.m_cbxBefore.SetCurSel(5);
    slice.m_Skin.m_cbxAfter.SetCurSel(5);
    slice.m_Skin.m_cbxInterval.SetCurSel(2);
    Press(slice, IDC_SLICE_ANALYSE);
    // The stretch is 20 + 20 = 40 minutes, and 40 / 5 gives the eight slices.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !slice.IsAnalysing() && slice.SliceCount() == 8; }));
    EXPECT_EQ(slice.LastNotice(), QStringLiteral("Success to analyse playback slice!"));
    // 10:00 less 20 minutes is 9:40; with 5-minute steps, the slice at index 2 begins at 9:50.
    EXPECT_EQ(slice.Slice(0).begin, CTime(yesterday.GetYear(), yesterday.GetMonth(), yesterday.GetDay(), 9, 40, 0).GetTime());
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(testsupport::PumpUntil([&] { return slice.m_Skin.m_NormalWnd[std::size_t(i)].HasFrame(); }));

    // Slice 3: a click selects it, a double click plays it.
    const CPoint third = kSliceSlotRects[2].CenterPoint();
    // The click is sent as a button release, the message that selects a slot, and the point is the
    // slot's centre in the page's client coordinates.
    slice.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(third.x, third.y));
    slice.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(third.x, third.y));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sim->PlaybackInfo(slice.MainPlayHandle()).playing; }));
    EXPECT_EQ(slice.Playing(), 2);
    // The position is in milliseconds and the slice's begin in seconds, so the division drops any
    // part of a second already played.
    EXPECT_EQ(sim->PlaybackInfo(slice.MainPlayHandle()).positionMs / 1000, slice.Slice(2).begin);
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        sim->RenderFrames();
        return slice.m_Skin.m_PlayWnd.HasFrame() && slice.m_Skin.m_ZoomWnd[1].HasFrame();
    }));
    testsupport::SaveScreenshot(window, QStringLiteral("slice_analysis_eight_slots"));

    // Closing leaves slice mode and shows the playback page again.
    Press(*window, IDC_WND_CLOSE);
    // Stopping is waited for, so the two visibility checks see the window after the slice's
    // playback has ended.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !sim->PlaybackInfo(slice.MainPlayHandle()).playing; }));
    EXPECT_FALSE(slice.IsWindowVisible());
    EXPECT_TRUE(page.IsWindowVisible());
    app.ExitInstance();
}

}  // namespace
