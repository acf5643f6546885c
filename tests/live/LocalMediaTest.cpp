// The local files of a grid window: their names and folders, the counter of a second name in
// the same second, the refusals (a folder that cannot be made, a path too long for its record),
// and the snapshot, recording and audio commands against the simulated platform.

#include "live/LocalMediaFiles.h"
#include "live/MenuDlg.h"
#include "platform/win/Paths.h"
#include "tests/live/WorkspaceFixture.h"
#include "tests/support/FakeClock.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <optional>

namespace livetest {
namespace {

// Exercises the naming and placing of local media files, first through the naming functions alone
// with a fixed time, then through the workspace's own commands. The plain tests pass parts and a
// CTime in and compare whole names or paths. The fixture tests open channels on the simulated
// platform, run the snapshot, record, talk or audio command on the selected window, and read back
// the commands the platform received, the files on disk and the message boxes. Where a test fixes
// the time, it opens its channels first and installs the fake clock after.
MediaNameParts Parts(const char* department, int id, const char* title, const char* device, const char* channel,
                     int number, bool ipc)
{
    MediaNameParts p;
    p.department = QString::fromUtf8(department);
    p.departmentId = id;
    p.deviceTitle = QString::fromUtf8(title);
    p.deviceId = QString::fromUtf8(device);
    p.channelName = QString::fromUtf8(channel);
    p.channelNumber = number;
    p.ipc = ipc;
    return p;
}

TEST(LocalMediaNames, TheNamesOfTheLocalFiles)
{
    // Only the time of day reaches the name, as 142501; the date goes into the day folder instead.
    const CTime time(2011, 3, 30, 14, 25, 1);
    const struct {
        MediaNameParts parts;
        const char* extension;
        int counter;
        const char* name;
    } cases[] = {
        {Parts("East", 7, "NVR1", "1001", "Door", 3, false), ".bmp", 0, "East(7)_NVR1(1001)_Door(3)_142501.bmp"},
        {Parts("Site", 7, "Gate", "D1", "Door", 3, false), ".dat", 0, "Site(7)_Gate(D1)_Door(3)_142501.dat"},
        {Parts("Site", 7, "Gate", "D1", "", 0, true), ".dav", 0, "Site(7)_Gate(D1)_Gate(0)_142501.dav"},
        {Parts("Site", 7, "Gate", "D1", "Door", 3, false), ".bmp", 2, "Site(7)_Gate(D1)_Door(3)_142501_2.bmp"},
        // Names from the server cannot split the name's groups nor lead the path elsewhere.
        {Parts("North_Wing", 2, "Cam (old)", "../x", "a/b", 1, false), ".bmp", 0,
         "North%5FWing(2)_Cam %28old%29(%2E.%2Fx)_a%2Fb(1)_142501.bmp"},
    };
    // Counter 0 adds no suffix and 2 adds "_2" before the extension. The row without a channel
    // name shows the device title standing in for it. In the last row "_", "(" , ")" and "/"
    // inside a part become %5F, %28, %29 and %2F, and the first dot of ".." becomes %2E, so the
    // plain ones left in the name are its own separators.
    for (const auto& c : cases)
        EXPECT_EQ(LocalMediaFileName(c.parts, time, QLatin1String(c.extension), c.counter), QLatin1String(c.name));
}

TEST(LocalMediaNames, ASecondNameInTheSameSecondGetsACounter)
{
    testsupport::TempProgramDir dir;
    const CTime time(2024, 1, 15, 8, 0, 0);
    const MediaNameParts parts = Parts("East", 7, "NVR1", "1001", "Door", 3, false);
    // The same set goes to both calls. The test writes no picture in between, so a name handed out
    // but not yet on disk has to count as taken. The first repeat is numbered 2; there is no "_1".
    std::set<QString> issued;
    const QString first = NewMediaFilePath(dir.path(), parts, time, QStringLiteral(".bmp"), issued);
    const QString second = NewMediaFilePath(dir.path(), parts, time, QStringLiteral(".bmp"), issued);
    EXPECT_TRUE(first.endsWith(QStringLiteral("_080000.bmp")));
    EXPECT_TRUE(second.endsWith(QStringLiteral("_080000_2.bmp")));
    // A file on disk counts as taken, and for a talk recording so does either side's file.
    dir.writeFile(QStringLiteral("East(7)_NVR1(1001)_Door(3)_080000.src"), "x");
    // With an empty set only the disk can make the name taken. The file there ends in .src while
    // .dat is asked for, so the check covers both extensions.
    std::set<QString> none;
    EXPECT_TRUE(NewMediaFilePath(dir.path(), parts, time, QStringLiteral(".dat"), none).endsWith("_080000_2.dat"));
}

TEST(LocalMediaNames, DayFoldersAreMadeFromAbsolutePaths)
{
    testsupport::TempProgramDir dir;
    // Remembered to show that making the folders leaves the process's current directory alone.
    const QString cwd = QDir::currentPath();
    const CTime time(2024, 1, 16, 0, 0, 1);
    QString day;
    ASSERT_TRUE(EnsureDayFolder(QStringLiteral("PIC"), QStringLiteral("admin"), time, &day));
    EXPECT_EQ(day, dir.path() + QStringLiteral("PIC/admin/20240116")) << "a relative folder is the program's";
    EXPECT_TRUE(QFileInfo(day).isDir());
    EXPECT_EQ(QDir::currentPath(), cwd);
    // The base ends in a backslash and the user's name holds separators. The name must stay one
    // folder, x%2F%2E.%2Fy, and not climb out through "..".
    ASSERT_TRUE(EnsureDayFolder(dir.file(QStringLiteral("a\\")), QStringLiteral("x/../y"), time, &day));
    EXPECT_EQ(day, dir.path() + QStringLiteral("a/x%2F%2E.%2Fy/20240116")) << "either separator; the user's name escaped";

    dir.writeFile(QStringLiteral("blocker"), "not a folder");
    // A plain file stands where the base folder should be, so the folders cannot be made and the
    // call has to report it.
    EXPECT_FALSE(EnsureDayFolder(dir.file(QStringLiteral("blocker")), QStringLiteral("admin"), time, &day));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("blocker/admin"))));

    // 255 bytes is the longest path that fits, which leaves one of the record's 256 for the
    // terminator. The 128 Chinese characters below are under that as a count but take two or more
    // bytes each, at least 256.
    EXPECT_TRUE(FitsPathField(QString(255, QLatin1Char('a'))));
    EXPECT_FALSE(FitsPathField(QString(256, QLatin1Char('a'))));
    EXPECT_FALSE(FitsPathField(QString(128, QChar(0x4E2D)))) << "counted in the code page's bytes";
}

class LocalMedia : public WorkspaceTest {
protected:
    std::vector<LogicCommand> Received(UINT code) { return ReceivedOf(code); }
    // Ends in a slash so that a file name can be appended. The date is the fake clock's day, so
    // the result matches only files named after clock.emplace(). The user's folder goes through
    // the same escaping as the code under test.
    QString DayFolder(const char* base)
    {
        return dir.path() + QLatin1String(base) + QLatin1Char('/') + SanitizeFileNamePart(QString()) +
               QStringLiteral("/20240115/");
    }
    // Installed by a test once its channels are open (the scheduler paces by the clock); it
    // goes after TearDown, once no thread waits on it any more.
    std::optional<testsupport::FakeClock> clock;
    // Returns a count and not a yes or no, so a test can tell one message for each refused command
    // from a single message for several.
    std::size_t Boxes(const char* text)
    {
        std::size_t n = 0;
        for (const auto& r : boxes->Shown())
            n += r.text == QLatin1String(text) && r.caption == QLatin1String("System Prompt");
        return n;
    }
};

TEST_F(LocalMedia, ASnapshotIsThePictureOfTheWindowsFrameAndSecondOnesAreCounted)
{
    Open(0, "101", 1);
    ASSERT_GT(Sim()->RenderFrames(), 0);
    // Fetched before the snapshots, and no further frame is rendered by the test, so the saved
    // file can be compared with it pixel by pixel.
    const VideoFrame frame = FrameRouter::Instance().LatestFrame(Window(0));
    ASSERT_TRUE(frame.image);
    clock.emplace();   // 2024-01-15 08:00:00
    workspace->SelectWindow(0);
    workspace->OnCatchPic();
    workspace->OnCatchPic();
    const QString first = DayFolder("PIC") + QStringLiteral("Headquarters(1)_HQ recorder(101)_Reception(1)_080000.bmp");
    // Drops the four characters of ".bmp", giving ..._080000_2.bmp.
    const QString second = first.left(first.size() - 4) + QStringLiteral("_2.bmp");
    ASSERT_TRUE(QFileInfo::exists(first)) << first.toStdString();
    EXPECT_TRUE(QFileInfo::exists(second));
    // QImage's comparison also looks at the pixel format, and a loaded BMP may come back in
    // another one, hence the conversion.
    EXPECT_EQ(QImage(first).convertToFormat(QImage::Format_RGB32), *frame.image);

    const std::vector<LogicCommand> logs = Received(LogicReq::LogCatchPicture);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].param1, 0);
    EXPECT_EQ(logs[0].value1, 1);
    EXPECT_STREQ(logs[0].deviceId, "101");
    // The log text is read as UTF-8, unlike the recording commands' text2, which is in the local
    // code page.
    EXPECT_EQ(QString::fromUtf8(logs[0].logText), QStringLiteral("CatchPICSuccess Path:") + first);

    workspace->SelectWindow(5);   // no video: nothing written, nothing logged
    workspace->OnCatchPic();
    // The list was not cleared, so the two earlier entries remain and a third would show.
    EXPECT_EQ(Received(LogicReq::LogCatchPicture).size(), 2u);
}

TEST_F(LocalMedia, RecordingTogglesWithTheListAndTheMenuItem)
{
    Open(0, "103", 0);
    clock.emplace();
    workspace->SelectWindow(0);
    CMenu* menu = workspace->m_windowMenu.GetSubMenu(0);
    // The item's text is brought up to date on request, so each check of it below follows a call
    // to this.
    workspace->UpdateRecordMenuItem(Window(0));
    EXPECT_EQ(menu->GetMenuString(ID_VW_RECORD, MF_BYCOMMAND), QStringLiteral("Start Record"));

    workspace->OnRecord();
    const std::vector<LogicCommand> starts = Received(LogicReq::StartLocalRecord);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].param1, 0) << "an IPC records its channel 0";
    EXPECT_EQ(starts[0].value2, 60);
    // The camera has no separate channel name, so "Main gate" appears twice, with the device id
    // and then with channel 0.
    EXPECT_EQ(QString::fromLocal8Bit(starts[0].text2),
              DayFolder("Record") + QStringLiteral("Headquarters(1)_Main gate(103)_Main gate(0)_080000.dav"));
    EXPECT_EQ(workspace->m_localRecords.size(), 1u);
    // The platform takes up the recording asynchronously; the checks of the menus wait until it
    // reports it.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Sim()->IsChannelRecording("103", 0, 1); }));
    workspace->UpdateRecordMenuItem(Window(0));
    EXPECT_EQ(menu->GetMenuString(ID_VW_RECORD, MF_BYCOMMAND), QStringLiteral("End Record"));
    workspace->OnVideoContextMenu();
    // The menu holds two record items of which one is visible at a time; the alternative one
    // stands for a running recording.
    EXPECT_TRUE(workspace->m_menuDlg->Item(ID_WMENU_RECORD_ALT)->IsWindowVisible());
    EXPECT_FALSE(workspace->m_menuDlg->Item(ID_WMENU_RECORD)->IsWindowVisible());
    workspace->m_menuDlg->Close();

    workspace->OnRecord();
    const std::vector<LogicCommand> stops = Received(LogicReq::StopLocalRecord);
    ASSERT_EQ(stops.size(), 1u);
    // Start and stop fall in the same second and the start's name is already issued, so the stop's
    // new path gets the counter 2.
    EXPECT_TRUE(QString::fromLocal8Bit(stops[0].text2).endsWith(QStringLiteral("_080000_2.dav")))
        << "a stop carries a path too, never the recording's own";
    EXPECT_TRUE(workspace->m_localRecords.empty());

    // A stream that ends stops its recording only while the module still records it.
    Sim()->ClearReceivedCommands();
    // The recording was stopped above, so this must send nothing. The list was cleared first, or
    // the earlier stop would be counted.
    workspace->StopChannelRecording("103", 0);
    EXPECT_TRUE(Received(LogicReq::StopLocalRecord).empty());
}

TEST_F(LocalMedia, AFolderThatCannotBeMadeOrAPathTooLongIsRefusedWithAMessage)
{
    Open(0, "101", 1);
    workspace->SelectWindow(0);
    dir.writeFile(QStringLiteral("blocker"), "a file");
    const QString blocked = dir.file(QStringLiteral("blocker"));
    // All three folders point at a plain file, so each of the three commands below meets the same
    // failure.
    app.m_settings.PicPath = app.m_settings.RecordPath = app.m_settings.TalkPath = blocked;
    Sim()->ClearReceivedCommands();
    workspace->OnCatchPic();
    workspace->OnRecord();
    workspace->StartTalkRecording("101", 1, TRUE);
    // One message for each command: snapshot, recording and talk.
    EXPECT_EQ(Boxes("The path is wrong!"), 3u);
    // The refusal comes before anything is sent, so neither a log entry nor a recording command
    // reaches the platform.
    for (UINT code : {LogicReq::LogCatchPicture, LogicReq::StartLocalRecord, LogicReq::TalkRecordOn})
        EXPECT_TRUE(Received(code).empty()) << code;
    EXPECT_TRUE(workspace->m_localRecords.empty());

    // A path that the record's 256 bytes cannot hold is refused, never cut into another path.
    app.m_settings.RecordPath = app.m_settings.TalkPath = dir.file(QString(200, QLatin1Char('r')));
    // The folder itself can be made, but the path cannot fit: 200 for its name, 10 for
    // "/yyyymmdd/" and 56 for the file name make 266, before the program's and the user's folders
    // are added.
    workspace->OnRecord();
    workspace->StartTalkRecording("101", 1, TRUE);
    EXPECT_EQ(Boxes("The path is too long!"), 2u);
    EXPECT_TRUE(Received(LogicReq::StartLocalRecord).empty());
    EXPECT_TRUE(Received(LogicReq::TalkRecordOn).empty());
    EXPECT_TRUE(workspace->m_localRecords.empty());
}

TEST_F(LocalMedia, AudioMovesToTheSelectedChannelAndOffAgain)
{
    Open(0, "101", 1);
    Open(1, "101", 2);
    // A reference, so the checks below see each change without asking the context again.
    const AudibleChannel& audible = context->Audible();
    workspace->SelectWindow(0);
    workspace->OnAudio();
    EXPECT_EQ(audible.active, 1);
    CMenu* menu = workspace->m_windowMenu.GetSubMenu(0);
    // The call that updates the talk item also sets the check mark of the audio item.
    workspace->UpdateTalkMenuItem(TRUE);
    EXPECT_TRUE(menu->GetMenuState(ID_VW_AUDIO, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(audible.channel, 1);
    EXPECT_EQ(audible.source, 1);
    EXPECT_EQ(Sim()->SoundReport().window, Window(0));
    workspace->SelectWindow(1);
    // With sound on for another channel, the command moves it here rather than switching it off.
    workspace->OnAudio();
    EXPECT_EQ(audible.channel, 2);
    EXPECT_EQ(Sim()->SoundReport().window, Window(1));
    // A second press on the audible channel switches the sound off, and the platform is given a
    // null window.
    workspace->OnAudio();
    EXPECT_EQ(audible.active, 0);
    EXPECT_EQ(Sim()->SoundReport().window, HWND(0));
    workspace->SelectWindow(7);
    workspace->OnAudio();   // no video: nothing
    EXPECT_EQ(audible.active, 0);
}

}  // namespace
}  // namespace livetest
