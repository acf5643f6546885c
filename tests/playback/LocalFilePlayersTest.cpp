// The local-file players: their positions and status texts by the wrappers' formulas, the
// snapshot's name, and real files played through the wrappers on the fake clock (ends,
// speed steps, seeks, snapshots, the audio player).
#include "platform/audio/NBAutioPlayer.h"
#include "platform/players/MediaSource.h"
#include "platform/players/DhFilePlayer.h"
#include "platform/players/PlayEngine.h"
#include "platform/players/PlayM4.h"
#include "platform/players/PlayM4FilePlayer.h"
#include "platform/players/PlaySdk.h"
#include "platform/players/PlayerTexts.h"
#include "platform/win/Wnd.h"
#include "tests/playback/LocalFileFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>



namespace {

const PlayerTranslator kKeys = [](const QString& key) { return key; };

TEST(PlayerTexts, TwinProgressBeforeAndAfterTheIndex)
{
    SdkProgressFacts f;
    f.framesPlayed = 12;
    f.currentFrame = 11;
    f.relative = 0.25f;
    f.totalSeconds = 10;
    EXPECT_EQ(SdkProgressText(f, kKeys),
              QStringLiteral("Normal speed     Have been played frame:   12     Current Frame:   11"));
    EXPECT_EQ(SdkProgressPosition(f), 50);   // from the relative position

    f.indexed = true;
    f.currentFrameNum = 49;
    f.totalFrames = 250;
    f.playedSeconds = 2;
    EXPECT_EQ(SdkProgressText(f, kKeys), QStringLiteral("Normal speed     50/250     00:00:02/00:00:10"));
    // A 10 s file: 0 after one second, 40 of 200 after two.
    EXPECT_EQ(SdkProgressPosition(f), 40);
    f.playedSeconds = 1;
    EXPECT_EQ(SdkProgressPosition(f), 0);

    // 25 hours: the played hours wrap at a day, the total does not.
    f.playedSeconds = 25 * 3600;
    f.totalSeconds = 25 * 3600 + 61;
    EXPECT_TRUE(SdkProgressText(f, kKeys).endsWith(QStringLiteral("01:00:00/25:01:01")));
}

TEST(PlayerTexts, SpeedTextsOfBothWrappers)
{
    const struct {
        int speed;
        int frameStep;
        const char* twin;
        const char* playM4;
    } cases[] = {
        {4, 0, "Speed MAX", "Rate MAX             1/2  00:00:03/00:01:00"},
        {1, 0, "Speed 2X", "Rate 2X             1/2  00:00:03/00:01:00"},
        {0, 0, "Normal speed", "Normal speed          1/2  00:00:03/00:01:00"},
        {0, 1, "FrameForward", "FrameForward          1/2  00:00:03/00:01:00"},
        {0, -1, "FrameBackward", "FrameBackward          1/2  00:00:03/00:01:00"},
        {-1, 0, "Speed -2", "Rate -2            1/2  00:00:03/00:01:00"},
        {-4, 0, "Speed MIN", "Rate MIN            1/2  00:00:03/00:01:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(SdkSpeedText(c.speed, c.frameStep, kKeys), QLatin1String(c.twin));
        PlayM4ProgressFacts f {3, 60, 1, 2, c.speed, c.frameStep};
        EXPECT_EQ(PlayM4ProgressText(f, kKeys), QLatin1String(c.playM4));
    }
    // A translation is never a format: its own percent signs are kept.
    EXPECT_EQ(FillPlaceholders(QStringLiteral("%s %d%%"), {QStringLiteral("%d"), 5}), QStringLiteral("%d 5%"));
}

TEST(PlayerTexts, PlayM4PositionsAndSeeks)
{
    EXPECT_EQ(PlayM4Percent({30, 60, 0, 0, 0, 0}), 50);
    EXPECT_EQ(PlayM4ReportedPosition(50, 49), 51);   // rose: one more
    EXPECT_EQ(PlayM4ReportedPosition(50, 50), 50);
    EXPECT_EQ(PlayM4ReportedPosition(40, 50), 40);
    EXPECT_FALSE(PlayM4SeekAllowed(52, 50));
    EXPECT_FALSE(PlayM4SeekAllowed(49, 50));
    EXPECT_TRUE(PlayM4SeekAllowed(53, 50));
    EXPECT_EQ(PlayM4SeekMs(50, 60), 30000u);
}

TEST(PlayerTexts, SnapshotNamesComeFromThePlayedName)
{
    const CTime now(2024, 1, 15, 9, 8, 7);
    EXPECT_EQ(SnapshotFileName(QStringLiteral("/r/admin/20240115/Floor(1)_Gate(A)_Cam(1)_101500.dav"), now),
              QStringLiteral("Floor(1)_090807.bmp"));
    EXPECT_TRUE(SnapshotFileName(QStringLiteral("/r/admin/nounderscore.dav"), now).isEmpty());
    EXPECT_TRUE(SnapshotFileName(QStringLiteral("/r/_starts.dav"), now).isEmpty());
    EXPECT_TRUE(SnapshotFileName(QStringLiteral("bare_name.dav"), now).isEmpty());
}

// A window that counts the messages the players post to it.
class TRecorderWnd : public CWnd, public IFilePlayerOwner {
public:
    TRecorderWnd() { CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 320, 240), nullptr, 0); }
    ~TRecorderWnd() override { DestroyWindow(); }

    HWND PlayerOwnerWindow() const override { return GetSafeHwnd(); }
    QString TranslatePlayerText(const QString& key) const override { return key; }
    QString PlayerPictureFolder() const override { return pictures; }
    QString PlayerUserName() const override { return QStringLiteral("admin"); }
    QString PlayerDataFolder() const override { return data; }
    void SetFrameBackAllowed(bool allowed) override { frameBack = allowed; }

    std::vector<std::pair<UINT, WPARAM>> messages;
    std::atomic<bool> frameBack {false};
    QString pictures;
    QString data;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DH_FILE_END || message == WM_PLAYM4_FILE_END || message == WM_QV_FILE_END)
            messages.emplace_back(message, wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class LocalFilePlayers : public ::testing::Test {
protected:
    testsupport::TempProgramDir dir;
    testsupport::FakeClock clock;
    TRecorderWnd owner;

    LocalFilePlayers()
    {
        owner.pictures = dir.file(QStringLiteral("PIC"));
        owner.data = dir.path();
    }

    // Plays on for `ms` of the clock in steps of 100 ms, each waited for until the play thread
    // waits for the clock again: a thread left behind a longer jump would still be catching up
    // (moving its clock back to the late picture) while the test reads the position.
    void PlayFor(CPlayEngine* engine, int ms)
    {
        for (int t = 0; t < ms; t += 100) {
            const std::uint64_t waits = engine->GetStats().clockWaits;
            clock.Advance(100);
            testsupport::PumpUntil([&] { return engine->GetStats().clockWaits > waits; });
        }
    }

    // Plays on until the owner got a file end: each step moves the clock 100 ms and waits
    // until the play thread has shown what became due and waits for the clock again. The
    // library's engines live as long as the process, so their counts are compared, not read.
    bool PlayToEnd(CPlayEngine* engine, int maxSteps = 2000)
    {
        const std::uint64_t ends = engine->GetStats().fileEnds;
        for (int i = 0; i < maxSteps && engine->GetStats().fileEnds == ends; ++i) {
            const std::uint64_t waits = engine->GetStats().clockWaits;
            clock.Advance(100);
            testsupport::PumpUntil([&] {
                const CPlayEngine::Stats s = engine->GetStats();
                return s.fileEnds > ends || s.clockWaits > waits;
            });
        }
        return testsupport::PumpUntil([this] { return !owner.messages.empty(); });
    }
};

TEST_F(LocalFilePlayers, TheDhPlayerPlaysARecordedFileToOneEnd)
{
    const QString path = dir.file(QStringLiteral("Record/Dep(1)_Dev(A)_Cam(1)_101500.dav"));
    ASSERT_TRUE(localfiles::WriteVideo(path, 20, 10, 1));
    {
        QFile stale(dir.file(QStringLiteral("sys_video.264")));   // a dump of an earlier run
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("old");
    }
    CDhFilePlayer player;
    player.Init(&owner);
    const std::uint64_t shown = GetDhPlaySdk().Engine(0)->GetStats().presented;
    ASSERT_TRUE(player.Open(path, 0));
    ASSERT_TRUE(testsupport::PumpUntil([] { return CDhFilePlayer::Indexed(); }));
    int position = -1;
    QString text;
    player.GetProgress(&position, &text);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Normal speed     "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("/00:00:02"))) << text.toStdString();

    ASSERT_TRUE(PlayToEnd(GetDhPlaySdk().Engine(0)));
    EXPECT_EQ(GetDhPlaySdk().Engine(0)->GetStats().presented - shown, 20u);   // every picture shown
    const auto [message, number] = owner.messages.front();
    EXPECT_EQ(message, WM_DH_FILE_END);
    EXPECT_TRUE(player.OnFileEnd(number));
    EXPECT_FALSE(player.OnFileEnd(number));   // a repeated end closes nothing more
    EXPECT_FALSE(player.IsOpen());
    // The dump files are made (or emptied) at initialisation; with no dump mode they stay empty.
    for (const char* name : {"sys_audio.pcm", "sys_video.264", "sys_complex.data"}) {
        const QFileInfo dump(dir.file(QLatin1String(name)));
        EXPECT_TRUE(dump.exists()) << name;
        EXPECT_EQ(dump.size(), 0) << name;
    }
}

TEST_F(LocalFilePlayers, TwinSpeedStepsAreClampedAndSnapshotsLandInTheDayFolder)
{
    // A path in UTF-8 all the way, with a user folder and names outside any code page's ASCII.
    const QString path = dir.file(QString::fromUtf8("Record/\xe7\x8e\x8b\xe4\xba\x94/\xe4\xb8\x80\xe6\xa5\xbc(1)_Dev(A)_Cam(1)_101500.dav"));
    ASSERT_TRUE(localfiles::WriteVideo(path, 30, 10, 8));
    CQvFilePlayer player;
    player.Init(&owner);
    ASSERT_TRUE(player.Open(path, 0));
    for (int i = 0; i < 6; ++i)
        player.Faster();
    EXPECT_EQ(CQvFilePlayer::SpeedIndex(), 4);
    for (int i = 0; i < 10; ++i)
        player.Slower();
    EXPECT_EQ(CQvFilePlayer::SpeedIndex(), -4);
    player.Restart(0);
    EXPECT_EQ(CQvFilePlayer::SpeedIndex(), 0);

    clock.Advance(300);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return GetQvPlaySdk().Engine(0)->CurrentPicture() != nullptr; }));
    ASSERT_TRUE(player.Snapshot());
    const QString folder = owner.pictures + QStringLiteral("/admin/") + CTime::GetCurrentTime().Format(QStringLiteral("%Y%m%d"));
    const QStringList shots = QDir(folder).entryList({QString::fromUtf8("\xe4\xb8\x80\xe6\xa5\xbc(1)_*.bmp")}, QDir::Files);
    ASSERT_EQ(shots.size(), 1);
    EXPECT_FALSE(QImage(QDir(folder).filePath(shots.first())).isNull());
    player.Close();
}

TEST_F(LocalFilePlayers, ThePlayM4PlayerAcceptsOnlyTheStepsTheLibraryTakes)
{
    const QString path = dir.file(QStringLiteral("Download/Dep(1)_Dev(A)_Cam(1)_20240115093000-20240115093010.dad"));
    ASSERT_TRUE(localfiles::WriteVideo(path, 100, 10, 2));
    CPlayM4FilePlayer player;
    player.Init(&owner);
    ASSERT_EQ(player.Open(path, 0), 1);
    EXPECT_EQ(player.TotalSeconds(), 10u);
    EXPECT_EQ(player.TotalFrames(), 100u);
    for (int i = 0; i < 6; ++i)
        player.Faster();
    EXPECT_EQ(player.SpeedIndex(), 4);   // the library refuses beyond its fastest step
    player.Pause();
    EXPECT_EQ(player.GetState(), CPlayM4FilePlayer::StatePaused);
    player.Play(0);
    EXPECT_EQ(player.SpeedIndex(), 4);   // resumed at the speed it had
    player.Restart(0);
    EXPECT_EQ(player.SpeedIndex(), 0);

    PlayFor(GetPlayM4Sdk().Engine(0), 3000);
    int position = 0;
    QString text;
    player.GetProgress(&position, &text);
    const int last = player.LastPosition();
    player.Seek(last + 2);   // too close to the last report: not moved
    int again = 0;
    player.GetProgress(&again, &text);
    EXPECT_LE(std::abs(player.LastPosition() - last), 1);
    player.Seek(90);
    player.GetProgress(&again, &text);
    EXPECT_GE(player.LastPosition(), 89);

    ASSERT_TRUE(PlayToEnd(GetPlayM4Sdk().Engine(0)));
    EXPECT_EQ(owner.messages.front().first, WM_PLAYM4_FILE_END);
    EXPECT_TRUE(player.OnFileEnd(owner.messages.front().second));
    EXPECT_EQ(player.GetState(), CPlayM4FilePlayer::StateStopped);

    EXPECT_EQ(player.Open(dir.file(QStringLiteral("none.dad")), 0), 0);
    EXPECT_TRUE(player.Path().isEmpty());
}

TEST_F(LocalFilePlayers, PicturesLargerThanTheLimitAreRefusedAndNeverDecoded)
{
    // A track or a first picture claiming a side over the limit is no file the players open.
    const struct {
        int side;
        bool trackToo;
        bool opens;
    } cases[] = {{16000, true, false}, {16000, false, false}, {8193, false, false}, {8192, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << (c.trackToo ? " track and pictures" : " pictures"));
        const QString path = dir.file(QStringLiteral("Record/D(1)_V(A)_C(1)_1015%1.dav").arg(c.side));
        ASSERT_EQ(localfiles::WriteOversizedVideo(path, 1, c.side, c.trackToo), 3);
        CMediaSource source;
        EXPECT_EQ(source.Open(path), c.opens);
        CDhFilePlayer player;
        player.Init(&owner);
        EXPECT_EQ(player.Open(path, 0) != 0, c.opens);
        player.Close();
    }
    // Huge pictures after a first small one are passed over: every picture handed on is one.
    const QString later = dir.file(QStringLiteral("Record/D(1)_V(A)_C(1)_101600.dav"));
    ASSERT_EQ(localfiles::WriteOversizedVideo(later, 1, 16000, false, 1, 4), 3);
    CMediaSource source;
    ASSERT_TRUE(source.Open(later));
    int pictures = 0;
    CMediaSource::Item item;
    while (source.Next(&item)) {
        if (item.kind != CMediaSource::ItemKind::Video)
            continue;
        ASSERT_TRUE(item.image && !item.image->isNull());
        EXPECT_EQ(item.image->size(), QSize(320, 256));
        ++pictures;
    }
    EXPECT_EQ(pictures, 1);
}

TEST_F(LocalFilePlayers, TheAudioPlayerRunsToOneHundredPercent)
{
    const QString path = dir.file(QStringLiteral("Talk/Dep(1)_Dev(A)_Cam(1)_101500.src"));
    ASSERT_TRUE(localfiles::WriteTalkAudio(path, 1000));
    std::unique_ptr<INBAutioPlayer, void (*)(INBAutioPlayer*)> audio(NewNBAutioPlayer(), DeleteNBAutioPlayer);
    ASSERT_TRUE(audio->Open(path));
    audio->SetVolume(0);
    ASSERT_TRUE(audio->Play(0));
    EXPECT_LT(audio->GetPosition(), 100);
    for (int i = 0; i < 40 && audio->GetPosition() < 100; ++i) {
        clock.Advance(100);
        testsupport::PumpEvents(2);
        testsupport::PumpUntil([&] { return audio->GetPosition() >= std::min(100, (i + 1) * 10); });
    }
    EXPECT_EQ(audio->GetPosition(), 100);
    EXPECT_FALSE(audio->Open(dir.file(QStringLiteral("none.src"))));
}

}  // namespace
