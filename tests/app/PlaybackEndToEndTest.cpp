// Remote playback in the whole program: log in, open the playback window from the tool bar,
// query yesterday for a channel, see its recordings on the calendar and the bar, play and see
// the recorded time in the picture, seek, speed up, capture, record locally and stop.

#include "tests/app/AppStartFixture.h"

#include "core/BottomToolDlg.h"
#include "core/VideoRequestScheduler.h"
#include "live/ManageDlg.h"
#include "platform/logic/FrameGenerator.h"
#include "platform/logic/SimMediaWriter.h"
#include "playback/PlaybackIds.h"
#include "playback/VideoImplementation.h"
#include "platform/win/Clock.h"
#include "tests/support/FakeClock.h"
#include "tree/DeviceTreeDlg.h"

#include <QDateTime>
#include <QImage>

#include <optional>

namespace {

using apptest::AppStartFixture;

class PlaybackEndToEnd : public AppStartFixture {
protected:
    // A click on the hour bar at a time of the day.
    static void ClickHourBar(CHMTimeSectionDlg& bar, int hour, int minute)
    {
        const int x = HourMarkX(hour, minute, 701) + 1;
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 60));
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 60));
    }
    static void Press(CWnd& page, int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Starts the program in English, logged in as the demo administrator.
    void StartAndLogIn(CInteractionScript& script, COrvaZevirEvaradaApp& app)
    {
        SetLanguage("English");
        script.RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
            TypeAndPress(r, QStringLiteral("admin"), QStringLiteral("admin123"));
        });
        ASSERT_TRUE(app.AdoptApplication());
        ASSERT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();
        ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() != 0; }));
    }
};

// What the page and the platform hold when a window does not play, for the failure message.
std::string PlaybackState(CPlaybackDlg& page, CSimLogicMdl& sim)
{
    const PlaybackWindowState& w = page.WindowState(0);
    std::string text = "notice \"" + page.LastNotice().toStdString() + "\", query idle " +
                       std::to_string(page.IsQueryIdle()) + ", state " + std::to_string(int(w.nState)) + ", " +
                       std::to_string(w.m_Records.size()) + " records; requests:";
    for (const LogicCommand& c : sim.ReceivedCommands())
        text += " " + std::to_string(c.code);
    return text;
}

// The window's picture is the frame of the recording at `time`: its clock shows that time.
bool ShowsRecordedTime(const QImage& frame, const QByteArray& title, std::int64_t time, std::uint32_t sequence)
{
    FrameSpec spec;
    spec.title = title;
    spec.width = frame.width();
    spec.height = frame.height();
    spec.sequence = sequence;
    spec.wallMs = time * 1000;
    const auto expected = RenderChannelFrame(spec);
    // The clock stands in the top right quarter of the picture.
    for (int y = 8; y < frame.height() / 8; ++y)
        for (int x = frame.width() / 2; x < frame.width() - 10; ++x)
            if (frame.pixel(x, y) != expected->pixel(x, y))
                return false;
    return true;
}

TEST_F(PlaybackEndToEnd, YesterdaysRecordingsArePlayedSoughtSpedUpAndStopped)
{
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn(*script, app));
    CBottomToolDlg* bar = GetAppContext()->m_windows.pBottomToolDlg;
    ASSERT_NE(bar, nullptr);
    CSimLogicMdl* sim = apptest::Sim();
    ASSERT_NE(sim, nullptr);

    // The tool bar opens the playback window on its playback page.
    bar->OnPlayback();
    CVideoImplementation* window = bar->PlaybackWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsWindowVisible());
    CPlaybackDlg& page = window->m_PlaybackPage;
    EXPECT_EQ(GetAppContext()->m_windows.pPlaybackDlg, &page);
    EXPECT_TRUE(page.IsWindowVisible());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return page.m_Tree.FindItemInMap1("1002") != nullptr; }));

    // Yesterday, "Reception": the operator picks the channel, then double-clicks the day.
    const CTime yesterday = CTime::GetCurrentTime() - CTimeSpan(1, 0, 0, 0);
    page.m_Tree.SelectItem(page.m_Tree.FindItemInMap1("1002"));
    page.m_Calendar.SetDate(yesterday.GetDay(), yesterday.GetMonth(), yesterday.GetYear());
    const CPoint cell = CalendarDayRect(yesterday.GetYear(), yesterday.GetMonth(), yesterday.GetDay()).CenterPoint();
    page.m_Calendar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return page.IsQueryIdle() && !page.WindowState(0).m_Records.empty(); }));
    const PlaybackWindowState& w = page.WindowState(0);
    EXPECT_EQ(w.nDayIndex, DayIndexOf(yesterday.GetTime()));
    EXPECT_EQ(page.m_Calendar.Chosen().nDay, yesterday.GetDay());
    EXPECT_EQ(page.m_TimeSection.Kinds()[10 * 60], TimeSectionKind::Normal);
    EXPECT_EQ(page.m_TimeSection.Kinds()[2 * 60 + 20], TimeSectionKind::None);   // the schedule's gap
    testsupport::SaveScreenshot(window, QStringLiteral("playback_end_to_end_listed"));

    // A click on 10:00 of the bar plays the recording of that time.
    ClickHourBar(page.m_TimeSection, 10, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sim->PlaybackInfo(page.PlayHandle(0)).playing; }));
    const std::int64_t picked = CTime(yesterday.GetYear(), yesterday.GetMonth(), yesterday.GetDay(), 10,
                                      page.m_TimeSection.Mark1().minute, page.m_TimeSection.Mark1().second)
                                    .GetTime();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.nState == PlaybackState::Playing && page.ToolMode() == 2; }));
    // The page takes the start reply (its log follows it) before the next click starts another
    // file: the platform plays as soon as it took the request, before its reply is on its way,
    // and a reply that comes after a later start is stale and dropped.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return apptest::CountCode(sim->ReceivedCommands(), LogicReq::LogStartPlayback) >= 1; }));
    // The first frame of the stream shows the recording's clock.
    const std::int64_t before = sim->PlaybackInfo(page.PlayHandle(0)).positionMs / 1000;
    const std::uint64_t painted = page.m_VideoCtrl.GetWindowStats(0).framesPainted;
    sim->RenderFrames();
    const std::int64_t after = sim->PlaybackInfo(page.PlayHandle(0)).positionMs / 1000;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return page.m_VideoCtrl.GetWindowStats(0).framesPainted > painted; }));
    const auto frame = page.m_VideoCtrl.GetWindowFrame(0);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(ShowsRecordedTime(*frame, "Reception", before, 0) || ShowsRecordedTime(*frame, "Reception", after, 0))
        << "the picture shows the recorded time";
    const std::int64_t position = before;
    EXPECT_LE(std::abs(position - picked), 2);
    EXPECT_GT(std::abs(position - CTime::GetCurrentTime().GetTime()), 3600) << "not the wall clock";

    // A click on 14:20 moves playback to the file of that time.
    ClickHourBar(page.m_TimeSection, 14, 20);
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        const SimPlaybackInfo info = sim->PlaybackInfo(page.PlayHandle(0));
        return info.playing && info.positionMs / 1000 >= picked + 4 * 3600;
    }));
    EXPECT_EQ(CTime(sim->PlaybackInfo(page.PlayHandle(0)).positionMs / 1000).GetHour(), 14);
    // The page took the start reply of that file (its log follows the reply).
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return apptest::CountCode(sim->ReceivedCommands(), LogicReq::LogStartPlayback) >= 2; }));

    // Faster, then stop.
    Press(page, IDC_PB_QUICK);
    EXPECT_EQ(sim->PlaybackInfo(page.PlayHandle(0)).step, 1);
    EXPECT_EQ(StatusLineText(page.StatusLine()), QStringLiteral("Window1     Play Speed 2X"));
    const std::uint64_t shown = page.m_VideoCtrl.GetWindowStats(0).framesPainted;
    sim->RenderFrames();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return page.m_VideoCtrl.GetWindowStats(0).framesPainted > shown; }));
    testsupport::SaveScreenshot(window, QStringLiteral("playback_end_to_end_playing"));

    // A capture of the played picture and a local recording of the played stream land in the
    // user's day folders below the program folder, each logged.
    const QString day = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd"));
    Press(page, IDC_PB_CAPTURE);
    const QString success = QStringLiteral("Success to catching pic:");
    ASSERT_TRUE(page.LastNotice().startsWith(success)) << page.LastNotice().toStdString();
    const QString picture = page.LastNotice().mid(success.size());
    EXPECT_TRUE(picture.startsWith(m_dir.file(QStringLiteral("PIC/admin/") + day + '/'))) << picture.toStdString();
    EXPECT_TRUE(picture.contains(QStringLiteral("Reception"))) << picture.toStdString();
    EXPECT_EQ(QImage(picture).size(), frame->size());
    Press(page, IDC_PB_RECORD);
    EXPECT_TRUE(w.bRecording);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !sim->PlaybackInfo(page.PlayHandle(0)).recordPath.isEmpty(); }));
    const QString recording = sim->PlaybackInfo(page.PlayHandle(0)).recordPath;
    EXPECT_TRUE(recording.startsWith(m_dir.file(QStringLiteral("Record/admin/") + day + '/'))) << recording.toStdString();
    EXPECT_TRUE(recording.endsWith(QStringLiteral(".dav")));
    for (int i = 0; i < 5; ++i)
        sim->RenderFrames();
    Press(page, IDC_PB_RECORD);
    EXPECT_FALSE(w.bRecording);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sim->PlaybackInfo(page.PlayHandle(0)).recordPath.isEmpty(); }));
    ASSERT_TRUE(sim->WaitIdle());
    EXPECT_EQ(ReadLocalFileTail(recording, nullptr), 0) << "a closed video file";

    Press(page, IDC_PB_STOP);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !sim->PlaybackInfo(page.PlayHandle(0)).playing; }));
    EXPECT_EQ(w.nState, PlaybackState::Listed);
    EXPECT_EQ(w.nSpeed, PlaybackSpeed::Normal);
    const std::vector<LogicCommand> sent = sim->ReceivedCommands();
    EXPECT_GE(apptest::CountCode(sent, LogicReq::LogStartPlayback), 2);
    EXPECT_GE(apptest::CountCode(sent, LogicReq::LogStopPlayback), 1);
    EXPECT_GE(apptest::CountCode(sent, LogicReq::LogRecordQuery), 1);
    EXPECT_EQ(apptest::CountCode(sent, LogicReq::LogCatchPicture), 1);
    EXPECT_EQ(apptest::CountCode(sent, LogicReq::LogStartRecord), 1);
    EXPECT_EQ(apptest::CountCode(sent, LogicReq::LogStopRecord), 1);
    app.ExitInstance();
}

TEST_F(PlaybackEndToEnd, TheTreePaneSendsACameraToPlaybackOverTheLastMinutes)
{
    // The look-back ends now: a fixed now keeps it off the demo recorders' daily gaps.
    testsupport::FakeClock clock;  // 2024-01-15 08:00:00
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn(*script, app));
    CDeviceTreeDlg* pane = GetAppContext()->m_windows.pDeviceTreeDlg;
    ASSERT_NE(pane, nullptr);
    CSimLogicMdl* sim = apptest::Sim();
    ASSERT_NE(sim, nullptr);

    // "Go to playback" on the network camera "Main gate".
    pane->Links().ShowPlaybackAndLocate(QStringLiteral("103"), 1);
    CVideoImplementation* window = GetAppContext()->m_windows.pBottomToolDlg->PlaybackWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    CPlaybackDlg& page = window->m_PlaybackPage;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sim->PlaybackInfo(page.PlayHandle(0)).playing; }))
        << PlaybackState(page, *sim);
    std::vector<LogicCommand> around;
    for (const LogicCommand& c : sim->ReceivedCommands())
        if (c.code == LogicReq::QueryRecords && RecordRangeEndOf(c) - RecordRangeStartOf(c) == 10 * 60)
            around.push_back(c);
    ASSERT_EQ(around.size(), 1u) << "the look-back of the local settings before now";
    EXPECT_STREQ(around[0].deviceId, "103");
    EXPECT_LE(std::abs(std::int64_t(RecordRangeEndOf(around[0])) - CTime::GetCurrentTime().GetTime()), 5);
    EXPECT_EQ(sim->PlaybackInfo(page.PlayHandle(0)).deviceId, QByteArray("103"));
    app.ExitInstance();
}

TEST_F(PlaybackEndToEnd, AWorkspaceWindowSendsItsChannelToPlayback)
{
    std::optional<testsupport::FakeClock> clock;
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn(*script, app));
    CManageDlg* workspace = GetAppContext()->m_windows.pManageDlg;
    ASSERT_NE(workspace, nullptr);
    CSimLogicMdl* sim = apptest::Sim();
    ASSERT_NE(sim, nullptr);

    // Channel 1 of device "101" live in the second window, which the operator selects.
    CVideowindowctrl1& grid = workspace->m_videoWnd;
    QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 1, 1, HWND(grid.GetWindowHwnd(1)), "101", 1));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !grid.GetWindowTitleText(1).isEmpty(); }));
    workspace->SelectWindow(1);
    sim->ClearReceivedCommands();
    // The look-back ends now: a fixed now keeps it off the demo recorders' daily gaps (the
    // live video above needs the real clock).
    clock.emplace();  // 2024-01-15 08:00:00

    workspace->OnSendToPlayback();
    CVideoImplementation* window = GetAppContext()->m_windows.pBottomToolDlg->PlaybackWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    CPlaybackDlg& page = window->m_PlaybackPage;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        clock->Advance(5);
        return sim->PlaybackInfo(page.PlayHandle(0)).playing;
    })) << PlaybackState(page, *sim);
    // The selection's whole-day query gives way to the look-back before now.
    std::vector<LogicCommand> queries;
    for (const LogicCommand& c : sim->ReceivedCommands())
        if (c.code == LogicReq::QueryRecords)
            queries.push_back(c);
    ASSERT_FALSE(queries.empty());
    EXPECT_STREQ(queries.back().deviceId, "101");
    EXPECT_EQ(RecordRangeEndOf(queries.back()) - RecordRangeStartOf(queries.back()), 10 * 60);
    EXPECT_EQ(sim->PlaybackInfo(page.PlayHandle(0)).deviceId, QByteArray("101"));
    EXPECT_EQ(sim->PlaybackInfo(page.PlayHandle(0)).channel, 1);
    app.ExitInstance();
}

}  // namespace
