// Local files in the whole program: record three seconds of a demo channel from the live
// window, open the playback window's local file page, find the recording by today's date and
// play it to its end; then find a downloaded record of a vendor-2 device and play it through
// its player.

#include "tests/app/AppStartFixture.h"

#include "core/BottomToolDlg.h"
#include "live/ManageDlg.h"
#include "platform/players/PlayEngine.h"
#include "platform/players/PlayM4.h"
#include "platform/players/PlaySdk.h"
#include "playback/LocalFileSearchDlg.h"
#include "playback/VideoImplementation.h"
#include "tests/playback/LocalFileFixture.h"
#include "tests/support/FakeClock.h"

#include <QFileInfo>

#include <optional>

#include <gtest/gtest.h>

namespace {

class LocalFilesEndToEnd : public apptest::AppStartFixture {
protected:
    CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
    static void Press(CWnd& page, int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // Presses Search on the page and lets its worker go through the days.
    static bool SearchAndWait(CLocalFileSearchDlg& page, testsupport::FakeClock& clock)
    {
        Press(page, IDC_LF_SEARCH);
        return testsupport::PumpUntil([&] {
            if (clock->Waiters() > 0)
                clock.Advance(10);
            return !page.IsSearching();
        });
    }

    // Plays on with the fake clock until the engine ended its file; the page's timer is run by
    // hand on the way, as it would tick once a second.
    static void PlayThrough(CLocalFileSearchDlg& page, CPlayEngine* engine, testsupport::FakeClock& clock,
                            int* highestSlider)
    {
        const std::uint64_t ends = engine->GetStats().fileEnds;
        for (int i = 0; i < 4000 && engine->GetStats().fileEnds == ends; ++i) {
            const std::uint64_t waits = engine->GetStats().clockWaits;
            clock.Advance(40);
            testsupport::PumpUntil([&] {
                const CPlayEngine::Stats s = engine->GetStats();
                return s.fileEnds > ends || s.clockWaits > waits;
            });
            // Every step: the last picture before the end must be seen, however the steps fall.
            page.Progress();
            *highestSlider = std::max(*highestSlider, page.Skin().m_sldPlay.GetPos());
        }
        page.Progress();
        *highestSlider = std::max(*highestSlider, page.Skin().m_sldPlay.GetPos());
        testsupport::PumpEvents(10);
    }
};

TEST_F(LocalFilesEndToEnd, ARecordingOfTodayIsFoundAndPlayedAndADownloadPlaysThroughItsVendorsPlayer)
{
    std::optional<testsupport::FakeClock> clock;
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    SetLanguage("English");
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*script, app));
    ASSERT_NE(Workspace(), nullptr);
    CVideowindowctrl1& grid = Workspace()->m_videoWnd;

    // Three seconds of the demo recorder's first channel, recorded from the live window.
    const HWND window = HWND(grid.GetWindowHwnd(0));
    QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 1, 1, window, "101", 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !grid.GetWindowTitleText(0).isEmpty(); }));
    grid.SelectWindow(0);
    Workspace()->OnVideoClick();
    clock.emplace();   // 2024-01-15 08:00:00
    apptest::Sim()->RenderFrames();
    Workspace()->SendMessage(WM_COMMAND, ID_VW_RECORD, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return apptest::Sim()->IsChannelRecording("101", 0, 1); }));
    for (int t = 0; t < 3000; t += 40) {
        clock->Advance(40);
        apptest::Sim()->RenderFrames();
    }
    Workspace()->SendMessage(WM_COMMAND, ID_VW_RECORD, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !apptest::Sim()->IsChannelRecording("101", 0, 1); }));
    const QString recording =
        m_dir.file(QStringLiteral("Record/admin/20240115/Headquarters(1)_HQ recorder(101)_Lobby(0)_080000.dav"));
    // The writer closes the file on its own thread: the tail record comes last.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ReadLocalFileTail(recording, nullptr) == 0; }));

    // The tool bar opens the playback window; its local file tab shows the page.
    CBottomToolDlg* bar = GetAppContext()->m_windows.pBottomToolDlg;
    bar->OnPlayback();
    CVideoImplementation* playback = bar->PlaybackWindow();
    ASSERT_NE(playback, nullptr);
    playback->ShowLocalFilePage();
    CLocalFileSearchDlg& page = playback->m_LocalFilePage;
    ASSERT_TRUE(page.IsWindowVisible());
    EXPECT_EQ(GetAppContext()->m_windows.pLocalFileSearchDlg, &page);
    ASSERT_EQ(page.Skin().m_cbxUser.GetLBText(0), QStringLiteral("admin"));

    // The page was made at start-up, before the clock was set: the recording's day is picked.
    const CTime recordingDay(2024, 1, 15, 0, 0, 0);
    page.StartDate().SetTime(recordingDay);
    page.EndDate().SetTime(recordingDay);
    // The local recordings of the whole organisation.
    page.Skin().m_cbxFileType.SetCurSel(kFileLocalRecord);
    page.Tree().SelectItem(page.Tree().GetRootItem());
    ASSERT_TRUE(SearchAndWait(page, *clock));
    ASSERT_EQ(page.RowCount(), 1);
    EXPECT_EQ(page.RowPath(0), recording);
    EXPECT_EQ(page.StatusText(), QStringLiteral("Search is over! Total 1 records!"));
    testsupport::SaveScreenshot(playback, QStringLiteral("local_files_end_to_end_found"));

    // A double click plays it through the player of its vendor (the recorder is vendor 2).
    NMITEMACTIVATE activate {};
    activate.hdr.hwndFrom = page.List().GetSafeHwnd();
    activate.hdr.idFrom = IDC_LF_LIST;
    activate.hdr.code = NM_DBLCLK;
    activate.iItem = 0;
    page.SendMessage(WM_NOTIFY, IDC_LF_LIST, reinterpret_cast<LPARAM>(&activate));
    EXPECT_EQ(page.VendorCode(), 2);
    ASSERT_EQ(page.PlayState(), kPlayPlaying);
    CPlayEngine* engine = GetPlayM4Sdk().Engine(0);
    const std::uint64_t painted = engine->GetStats().painted;
    int highest = 0;
    PlayThrough(page, engine, *clock, &highest);
    EXPECT_GE(engine->GetStats().painted - painted, 70u) << "about 75 frames in three seconds";
    EXPECT_GE(highest, 95) << "the position reached the end";
    EXPECT_EQ(page.StatusText(), QStringLiteral("File is end!"));
    EXPECT_EQ(page.PlayState(), kPlayStopped);

    // A downloaded record of a vendor-2 device plays through the PlayM4 player.
    const QString download = m_dir.file(
        QStringLiteral("Download/admin/20240115/Headquarters(1)_HQ recorder(101)_Lobby(0)_20240115070000-20240115070004.dad"));
    ASSERT_TRUE(localfiles::WriteVideo(download, 100, 25, 2, QSize(352, 288)));
    page.Skin().m_cbxFileType.SetCurSel(kFileDownload);
    ASSERT_TRUE(SearchAndWait(page, *clock));
    ASSERT_EQ(page.RowCount(), 1);
    EXPECT_EQ(page.List().GetItemText(0, 1), QStringLiteral("2024-01-15 07:00:00"));
    EXPECT_EQ(page.List().GetItemText(0, 2), QStringLiteral("2024-01-15 07:00:04"));
    page.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Press(page, IDC_LF_PLAY);
    EXPECT_EQ(page.VendorCode(), 2);
    EXPECT_TRUE(page.PlayM4Player().IsStarted());
    EXPECT_EQ(page.PlayM4Player().TotalFrames(), 100u);
    for (int i = 0; i < 10; ++i) {
        const std::uint64_t waits = engine->GetStats().clockWaits;
        clock->Advance(40);
        testsupport::PumpUntil([&] { return engine->GetStats().clockWaits > waits; });
    }
    page.Progress();
    EXPECT_TRUE(page.StatusText().startsWith(QStringLiteral("Normal speed"))) << page.StatusText().toStdString();
    testsupport::SaveScreenshot(playback, QStringLiteral("local_files_end_to_end_download"));
    Press(page, IDC_LF_STOP);
    EXPECT_EQ(page.StatusText(), QStringLiteral("Stop"));
    app.ExitInstance();
}

}  // namespace
