// The media files of the simulated platform, read back by ffprobe: a local recording is
// Motion-JPEG in Matroska with the device's tail record; a talk recording is the players'
// three files; the audible channel's sound reports itself.

#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logic/SimMediaWriter.h"
#include "platform/logic/SimSound.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// ffprobe's view of a file: the container and each stream with its codec and frame count.
struct Probe {
    // Stays false until RunProbe has got through the whole ffprobe output, so tests assert it
    // before they trust the other fields.
    bool ok = false;
    QString format;
    double duration = 0;
    struct Stream {
        QString type;
        QString codec;
        // Frames ffprobe counted while reading the stream, not a number taken from the container's
        // header.
        int frames = 0;
        int sampleRate = 0;
    };
    std::vector<Stream> streams;
};

// Runs ffprobe synchronously and turns its JSON report into a Probe. A program that cannot be
// started, one that runs past 60 seconds and a nonzero exit code all return the default Probe with
// ok false, so ffprobe has to be on the search path for these tests to pass.
Probe RunProbe(const QString& path)
{
    QProcess p;
    // The nb_read_frames field read below is only reported because of -count_frames, which makes
    // ffprobe go through the entire file.
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                        QStringLiteral("-show_format"), QStringLiteral("-show_streams"),
                                        QStringLiteral("-of"), QStringLiteral("json"), path});
    Probe probe;
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return probe;
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    probe.format = root[QStringLiteral("format")].toObject()[QStringLiteral("format_name")].toString();
    probe.duration = root[QStringLiteral("format")].toObject()[QStringLiteral("duration")].toString().toDouble();
    for (const QJsonValue v : root[QStringLiteral("streams")].toArray()) {
        const QJsonObject s = v.toObject();
        probe.streams.push_back({s[QStringLiteral("codec_type")].toString(), s[QStringLiteral("codec_name")].toString(),
                                 s[QStringLiteral("nb_read_frames")].toString().toInt(),
                                 s[QStringLiteral("sample_rate")].toString().toInt()});
    }
    probe.ok = true;
    return probe;
}

// Notifications are discarded because the tests query the simulator and the written files
// directly.
void CollectNothing(const LogicNotify*, void*) {}

class SimMedia : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake clock is installed before the simulator exists, so the simulator never starts
        // on a different time source.
        SetClock(&clock);
        PlatformDescription desc;
        QString error;
        ASSERT_TRUE(LoadPlatformDescription(testsupport::SourcePath("data/platform/platform.xml"), desc, error));
        // Each user gets a known password derived from the name, so the login below can succeed:
        // "admin" becomes "admin-pw". This must happen before desc is moved into the simulator.
        for (SimUser& u : desc.users)
            u.password = MakePasswordHash(u.name + "-pw", 1000);
        sim = std::make_unique<CSimLogicMdl>(std::move(desc), SimOptions {false});
        sim->SetMsgCallback(&CollectNothing, nullptr);
        Post(BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"), QStringLiteral("admin-pw")));
        ASSERT_TRUE(sim->WaitIdle());
    }
    // The simulator is shut down and destroyed before the clock is uninstalled, so it never
    // outlives the time source it was started with.
    void TearDown() override
    {
        sim->Shutdown();
        sim.reset();
        SetClock(nullptr);
    }
    // Waits until the simulator is idle, so the effects of one command are in place before a test
    // checks them or posts the next.
    void Post(const LogicCommand& cmd)
    {
        sim->PostCommand(&cmd);
        ASSERT_TRUE(sim->WaitIdle());
    }
    // Frames at the channel's 25 per second for the given time, on the fake clock.
    void Play(int milliseconds)
    {
        // One step is 40 ms, a 25th of a second, and the clock moves before the frame is rendered.
        // Play(3000) renders 75 frames; a time that is no multiple of 40 rounds up, so Play(100)
        // takes three steps and advances 120 ms.
        for (int t = 0; t < milliseconds; t += 40) {
            clock.Advance(40);
            sim->RenderFrames();
        }
    }

    // Members are destroyed in reverse order, so the simulator has to stay declared after the
    // directory and the clock it uses.
    testsupport::TempProgramDir dir;
    CFakeClock clock;
    std::unique_ptr<CSimLogicMdl> sim;
};

TEST_F(SimMedia, ALocalRecordingIsMotionJpegInMatroskaWithTheVendorTail)
{
    // No real window is created; the number merely identifies the stream.
    const HWND window = 0x4001;
    Post(BuildOpenVideoCommand(1, window, 2, 0, 0, "101"));   // a "hik" recorder
    const QString path = dir.file(QStringLiteral("Record/admin/20240115/HQ(1)_HQ recorder(101)_Cam(2)_080000.dav"));
    Post(BuildStartLocalRecordCommand(2, 60, "101", path));
    Play(3000);
    // The recording has to be stopped before the file is probed, since the tail checked below
    // belongs at its very end.
    Post(BuildStopLocalRecordCommand(2, "101"));

    const Probe probe = RunProbe(path);
    ASSERT_TRUE(probe.ok) << "ffprobe could not read " << path.toStdString();
    EXPECT_TRUE(probe.format.contains(QStringLiteral("matroska"))) << probe.format.toStdString();
    ASSERT_EQ(probe.streams.size(), 1u);
    EXPECT_EQ(probe.streams[0].codec, QStringLiteral("mjpeg"));
    // 3000 ms at 40 ms a frame makes 75 frames, or 3.0 seconds at 25 per second; one frame of
    // slack is allowed.
    EXPECT_NEAR(probe.streams[0].frames, 75, 1);
    EXPECT_NEAR(probe.duration, 3.0, 0.1);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.right(kLocalFileTailSize), BuildLocalFileTail(LocalFileKind::Video, 2));
    // Starts at a value the file does not hold, so the check for 2 proves that the reader filled
    // it in.
    int vendor = -1;
    EXPECT_EQ(ReadLocalFileTail(path, &vendor), 0);
    EXPECT_EQ(vendor, 2);
}

TEST_F(SimMedia, ATalkRecordingWritesTheThreeFilesOfTheLocalPlayers)
{
    const HWND window = 0x4002;
    Post(BuildOpenVideoCommand(1, window, 0, 0, 0, "303"));   // a "qv" camera
    LogicCommand talk = MakeLogicCommand(LogicReq::StartTalk);
    talk.source = 1;
    talk.value1 = 8;
    SetDeviceIdField(talk, "303");
    Post(talk);
    // The talk must be running before recording is requested;
    // TalkRecordingNeedsARunningTalkAndOpensNothingElse covers the opposite case.
    ASSERT_TRUE(sim->GetTalk("303", nullptr, nullptr));

    const QString dat = dir.file(QStringLiteral("Talk/admin/20240115/P(3)_Pay station(303)_Pay station(0)_080000.dat"));
    LogicCommand record = MakeLogicCommand(LogicReq::TalkRecordOn);   // the channel is shown live
    record.value2 = 60;
    SetDeviceIdField(record, "303");
    SetText2Field(record, dat);
    Post(record);
    EXPECT_TRUE(sim->IsTalkOpen("303", 0, 1));
    EXPECT_EQ(sim->TalkRecordingPath("303", 0), dat);
    Play(2000);

    // Ending the talk comes before any probing, because the files are read back as finished
    // recordings.
    LogicCommand end = MakeLogicCommand(LogicReq::TalkWindowOn);       // 211 with B 0 ends it
    SetDeviceIdField(end, "303");
    Post(end);
    EXPECT_FALSE(sim->IsTalkOpen("303", 0, 1));

    const Probe whole = RunProbe(dat);
    ASSERT_TRUE(whole.ok);
    ASSERT_EQ(whole.streams.size(), 3u) << "video and both sides of the talk";
    EXPECT_EQ(whole.streams[0].codec, QStringLiteral("mjpeg"));
    EXPECT_NEAR(whole.streams[0].frames, 50, 1);
    // The stream order matters: video is stream 0 and the two sides of the talk are streams 1 and
    // 2.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(whole.streams[i].codec, QStringLiteral("pcm_s16le"));
        EXPECT_EQ(whole.streams[i].sampleRate, CSimSound::kCaptureRate);
    }
    for (const char* side : {".src", ".des"}) {
        // Cutting four characters removes ".dat", so "_080000.dat" leads to "_080000.src" and
        // "_080000.des" in the same folder.
        const QString path = dat.left(dat.size() - 4) + QLatin1String(side);
        const Probe probe = RunProbe(path);
        ASSERT_TRUE(probe.ok) << side;
        ASSERT_EQ(probe.streams.size(), 1u) << side;
        EXPECT_EQ(probe.streams[0].type, QStringLiteral("audio")) << side;
        EXPECT_NEAR(probe.duration, 2.0, 0.05) << side;
        // The reader returns 1 for a talk tail, where the video recording above gives 0. It also
        // accepts a null vendor pointer.
        EXPECT_EQ(ReadLocalFileTail(path, nullptr), 1) << side;
    }
    EXPECT_EQ(ReadLocalFileTail(dat, nullptr), 1);
}

TEST_F(SimMedia, TalkRecordingNeedsARunningTalkAndOpensNothingElse)
{
    // No talk was started and no video opened, so a request that carries a valid target path must
    // still leave no talk open and no file behind.
    LogicCommand record = MakeLogicCommand(LogicReq::TalkRecordOff);
    SetDeviceIdField(record, "303");
    SetText2Field(record, dir.file(QStringLiteral("t.dat")));
    Post(record);
    EXPECT_FALSE(sim->IsTalkOpen("303", 0, 1));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("t.dat"))));
}

TEST(SimMediaWriter, TailReaderCodesAndARefusedFile)
{
    testsupport::TempProgramDir dir;
    // Ten bytes are too short for a tail (-1), while forty are long enough but carry no mark (-2).
    // The third row puts eight bytes in front to show that the tail is sought at the end of the
    // file. The last row passes an explicit length of 4, as the text would otherwise stop at its
    // first zero byte.
    const struct {
        QByteArray bytes;
        int expected;
    } cases[] = {
        {QByteArray(10, 'x'), -1},
        {QByteArray(40, 'x'), -2},
        {QByteArray(8, 'x') + BuildLocalFileTail(LocalFileKind::Video, 8), 0},
        {BuildLocalFileTail(LocalFileKind::Talk, 2), 1},
        {QByteArray("DZ\0\0", 4) + QByteArray(28, '\0'), 1},
    };
    for (const auto& c : cases) {
        dir.writeFile(QStringLiteral("f"), c.bytes);
        int vendor = -1;
        EXPECT_EQ(ReadLocalFileTail(dir.file(QStringLiteral("f")), &vendor), c.expected) << c.bytes.toHex().toStdString();
        if (c.expected == 0) {
            EXPECT_EQ(vendor, 8);
        }
    }
    // A file that cannot be opened has its own code, distinct from one that is too short or
    // unmarked.
    EXPECT_EQ(ReadLocalFileTail(dir.file(QStringLiteral("missing")), nullptr), -3);

    MediaWriterOptions options;
    // The parent folders do not exist, which is what makes Open fail and fill in the error text.
    options.path = dir.file(QStringLiteral("no/such/folder/x.dav"));
    options.width = 64;
    options.height = 48;
    CSimMediaWriter writer(options);
    QString error;
    EXPECT_FALSE(writer.Open(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writer.IsOpen());
    writer.PushFrame(std::make_shared<QImage>(64, 48, QImage::Format_RGB32), 0);  // dropped, no crash
    // A count of zero shows that the frame was turned away at the entrance and not left waiting in
    // a queue.
    EXPECT_EQ(writer.GetStats().framesQueued, 0u);
}

TEST_F(SimMedia, TheAudibleChannelReportsItsToneOrWhyItIsSilent)
{
    const HWND window = 0x4003;
    Post(BuildOpenVideoCommand(1, window, 3, 0, 0, "101"));
    // Sound is opened by window; the channel 3 reported below comes from the video opened in that
    // window.
    EXPECT_EQ(sim->OpenSound(window), 0);
    const SimSoundReport report = sim->SoundReport();
    EXPECT_EQ(report.window, window);
    EXPECT_EQ(report.channel, 3);
    EXPECT_GT(report.frequencyHz, 0);
    // Headless machines have no output: the channel stays audible and says why it is silent.
    EXPECT_TRUE(report.playing || !report.silentReason.isEmpty());
    sim->CloseSound();
    EXPECT_EQ(sim->SoundReport().window, HWND(0));
    // This handle was never given a video, unlike 0x4003, whose stream is still open after
    // CloseSound.
    EXPECT_EQ(sim->OpenSound(HWND(0x7777)), -1) << "a window without a stream has no sound";
}

}  // namespace
