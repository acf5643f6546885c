// The live window's features in the whole program: log in, open a channel, take a snapshot,
// record two seconds and stop; both files are where and what the local-file page expects.

#include "tests/app/AppStartFixture.h"

#include "live/ManageDlg.h"
#include "platform/logic/SimMediaWriter.h"
#include "tests/support/FakeClock.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <optional>

#include <gtest/gtest.h>

namespace {

class LiveFeaturesEndToEnd : public apptest::AppStartFixture {
protected:
    CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
    void Command(UINT id) { Workspace()->SendMessage(WM_COMMAND, id, 0); }
    int Logged(UINT code)
    {
        int n = 0;
        for (const SimOperationLogEntry& e : apptest::Sim()->OperationLog())
            n += e.code == code;
        return n;
    }
};

TEST_F(LiveFeaturesEndToEnd, SnapshotAndTwoSecondsOfRecordingLandInTheirFolders)
{
    // The clock goes last, after the program's threads that may wait on it.
    std::optional<testsupport::FakeClock> clock;
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    SetLanguage("English");
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*script, app));
    ASSERT_NE(Workspace(), nullptr);
    CVideowindowctrl1& grid = Workspace()->m_videoWnd;

    // The tree pane's way of opening a channel: a switch record for the first window.
    const HWND window = HWND(grid.GetWindowHwnd(0));
    QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 1, 1, window, "101", 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !grid.GetWindowTitleText(0).isEmpty(); }));
    grid.SelectWindow(0);
    Workspace()->OnVideoClick();

    clock.emplace();   // 2024-01-15 08:00:00
    apptest::Sim()->RenderFrames();
    Command(ID_VW_CATCH_PIC);
    const QString stem = QStringLiteral("admin/20240115/Headquarters(1)_HQ recorder(101)_Lobby(0)_080000");
    const QString picture = m_dir.file(QStringLiteral("PIC/") + stem + QStringLiteral(".bmp"));
    ASSERT_TRUE(QFileInfo::exists(picture)) << picture.toStdString();
    EXPECT_EQ(QImage(picture).size(), QSize(704, 576));

    Command(ID_VW_RECORD);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return apptest::Sim()->IsChannelRecording("101", 0, 1); }));
    for (int t = 0; t < 2000; t += 40) {
        clock->Advance(40);
        apptest::Sim()->RenderFrames();
    }
    // The recorded window carries its recording mark.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return grid.GetWindowMarks(0).test(std::size_t(WindowMark::LocalRecording)); }));
    EXPECT_FALSE(testsupport::SaveScreenshot(Workspace(), QStringLiteral("live_window_recording")).isEmpty());
    Command(ID_VW_RECORD);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Logged(LogicReq::LogStopRecord) == 1; }));
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return !grid.GetWindowMarks(0).test(std::size_t(WindowMark::LocalRecording)); }));
    const QString recording = m_dir.file(QStringLiteral("Record/") + stem + QStringLiteral(".dav"));
    ASSERT_TRUE(QFileInfo::exists(recording)) << recording.toStdString();
    int vendor = -1;
    EXPECT_EQ(ReadLocalFileTail(recording, &vendor), 0);
    EXPECT_EQ(vendor, 2) << "the recorder is a hik device";
    EXPECT_EQ(Logged(LogicReq::LogCatchPicture), 1);
    EXPECT_EQ(Logged(LogicReq::LogStartRecord), 1);

    // A frame of the recording, as a common player decodes it, for a look.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), recording,
                  QStringLiteral("-frames:v"), QStringLiteral("1"), testsupport::ScreenshotPath("local_recording_frame")});
    EXPECT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
    app.ExitInstance();
}

}  // namespace
