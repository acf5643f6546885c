// The simulated platform as a recorder: the recordings a schedule gives, record queries answered
// in batches, and played recordings with their clock, frames and position reports.

#include "platform/logic/PasswordHash.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logic/SimMediaWriter.h"
#include "platform/logicapi/FrameRouter.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "playback/PlaybackRequests.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <tinyxml.h>

#include <cstring>
#include <mutex>

namespace {

// Local time in January 2024 as seconds since the epoch. Where milliseconds are needed, the tests
// multiply by 1000.
std::int64_t At(int day, int h, int m, int s = 0) { return CTime(2024, 1, day, h, m, s).GetTime(); }

// Device 101 records files of 1800 seconds starting at :15 and :45, with a pause from 02:10 to
// 02:40. Its hourly event lasts 90 seconds and shifts 60 seconds per channel number, so channel 2
// has it at 00:09, 01:09 and so on. Device 103 has one event of ten minutes at 10:00 each day. The
// expected numbers in these tests are worked out from this text.
const char* const kSchedule = R"(<Recordings days="3" batch="4">
  <Schedule device="101" channel="2" source="2" file="1800" offset="00:15">
    <Gap from="02:10" to="02:40"/>
    <Event type="3" first="00:07" every="3600" length="90" shift="60"/>
  </Schedule>
  <Schedule device="103" source="3" file="0">
    <Event type="2" first="10:00" every="86400" length="600"/>
  </Schedule>
</Recordings>)";

// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value;
// after a failed read the test goes on with whatever was filled in.
SimRecordings Schedule(const char* xml = kSchedule)
{
    TiXmlDocument doc;
    doc.Parse(xml);
    SimRecordings r;
    QString error;
    EXPECT_TRUE(ReadSimRecordings(doc.RootElement(), r, error)) << error.toStdString();
    return r;
}

std::size_t CountOf(const std::vector<SimRecording>& list, int type)
{
    return std::size_t(std::count_if(list.begin(), list.end(), [type](const SimRecording& r) { return r.type == type; }));
}

// Notifications of the module, payloads given back at the end as the dispatcher would.
class Collector {
public:
    // The module calls a plain function, so the collector travels as the user pointer. It must
    // outlive the module's last notification.
    static void Callback(const LogicNotify* n, void* user) { static_cast<Collector*>(user)->Add(*n); }
    void Add(const LogicNotify& n)
    {
        // The tests wait for the module to become idle, which means that notifications can come
        // from another thread than the one reading the list.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_list.push_back(n);
    }
    // Returns copies and removes nothing, so results pile up from one command to the next until
    // Clear is called. The payloads still belong to the collector.
    std::vector<LogicNotify> Of(UINT code)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<LogicNotify> out;
        for (const LogicNotify& n : m_list)
            if (n.code == code)
                out.push_back(n);
        return out;
    }
    // Gives the payload memory back, so copies taken earlier with Of must not have their payloads
    // read after this.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const LogicNotify& n : m_list)
            DeleteMemory(n.payload);
        m_list.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<LogicNotify> m_list;
};

// Counts what the router delivers. The window is ignored, so a test that follows several windows
// needs one probe for each.
class FrameProbe : public IFrameSink {
public:
    void OnFrame(HWND, const VideoFrame& frame) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++frames;
        lastTimestamp = frame.timestampMs;
    }
    void OnStreamEnd(HWND) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++ends;
    }
    std::mutex m_mutex;
    int frames = 0;
    int ends = 0;
    std::int64_t lastTimestamp = 0;
};

class SimRecorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the module exists, so that whatever the module and the test allocate is
        // covered by the comparison in TearDown.
        m_baseline = GetLogicMemoryStats().live;
        PlatformDescription desc;
        QString error;
        ASSERT_TRUE(LoadPlatformDescription(testsupport::SourcePath("data/platform/platform.xml"), desc, error));
        // The loaded users get password hashes derived from their names, so the login below does
        // not depend on the passwords in the data file.
        for (SimUser& u : desc.users)
            u.password = MakePasswordHash(u.name + "-pw", 1000);
        // The shipped recordings are replaced by the test schedule, on which the expected counts
        // and times rest.
        desc.recordings = Schedule();
        sim = std::make_unique<CSimLogicMdl>(desc, SimOptions{false});
        // Set before the first command, so the login's notifications are collected too and their
        // payloads freed by the Clear below.
        sim->SetMsgCallback(&Collector::Callback, &collector);
        Run(BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"), QStringLiteral("admin-pw")));
        collector.Clear();
    }
    void TearDown() override
    {
        // The router is shared by the whole process, so sinks left registered would outlive this
        // test.
        for (HWND w : m_sinks)
            FrameRouter::Instance().UnregisterSink(w);
        // The order matters: shut the module down so that it sends nothing more, then free the
        // collected payloads, then compare. Clearing earlier could miss a late payload and report
        // it as a leak.
        sim->Shutdown();
        sim.reset();
        collector.Clear();
        EXPECT_EQ(GetLogicMemoryStats().live, m_baseline) << "allocator tokens leaked";
    }
    void Run(const LogicCommand& cmd)
    {
        sim->PostCommand(&cmd);
        // Waiting makes each command synchronous for the tests. A failed ASSERT leaves this helper
        // only, not the test that called it.
        ASSERT_TRUE(sim->WaitIdle());
    }
    std::vector<LogicNotify> Query(const char* device, int channel, std::int64_t from, std::int64_t to,
                                   int type = RecordType::All)
    {
        RecordQuery q;
        // A fixed number that the test expects to find again in each reply.
        q.sequence = 321;
        q.dayIndex = DaysFromNowForTest(from);
        q.channel = channel;
        q.type = type;
        q.start = from;
        q.end = to;
        q.deviceId = device;
        Run(*BuildRecordQuery(q));
        // Contains the results of earlier queries as well, unless the caller cleared the collector
        // in between.
        return collector.Of(LogicNtf::RecordQueryResult);
    }
    // Counts whole days since 1 January 2000, so the result does not depend on the current time.
    static int DaysFromNowForTest(std::int64_t t) { return int((t - CTime(2000, 1, 1, 0, 0, 0).GetTime()) / 86400); }
    // Plays a recording found for the channel in a window with a frame probe.
    RemoteRecordItem Play(HWND window, const std::shared_ptr<FrameProbe>& probe, const char* device, int channel, std::int64_t at,
                          std::int64_t startAt = 0)
    {
        // Registered before the start command, so that the first frame already has a receiver.
        FrameRouter::Instance().RegisterSink(window, probe);
        m_sinks.push_back(window);
        // Both ends are the same instant, which finds the recordings running at that moment. The
        // instant must lie inside one, because front() is used below.
        const auto found = sim->ChannelRecordings(device, channel, at, at);
        EXPECT_FALSE(found.empty());
        const RemoteRecordItem item = MakeRemoteRecordItem(found.front(), device, channel);
        // The item number is the low 12 bits of the window value: 0x10100 gives 0x100.
        Run(BuildStartPlayback(55, int(DWORD(window) & 0xFFF), window, channel, startAt, device, item));
        return item;
    }

    // Now is noon on the 16th, so three kept days reach back to the 14th. The clock and the
    // collector are declared before the module and therefore destroyed after it.
    testsupport::FakeClock clock{std::time_t(At(16, 12, 0))};
    std::size_t m_baseline = 0;
    Collector collector;
    std::unique_ptr<CSimLogicMdl> sim;
    std::vector<HWND> m_sinks;
};

}  // namespace

TEST(SimRecordSchedule, ContinuousFilesWithGapsCrossMidnightAndEvents)
{
    const SimRecordings r = Schedule();
    const std::int64_t now = At(16, 12, 0);
    const auto day = FindSimRecordings(r, "101", 2, At(15, 0, 0), At(15, 23, 59, 59), RecordSource::All,
                                       RecordType::All, now);
    const auto normal = CountOf(day, RecordType::Normal);
    // 48 files of the 15th (the 02:15 file cut in two by the gap, the 02:45 one begins after
    // it) and the file of the 14th that runs past midnight.
    EXPECT_EQ(normal, 49u);
    // A recording that touches the range is returned with its own times, not clipped to the range.
    // Ends are inclusive: 23:45 plus 1800 seconds gives 00:14:59 as the last second.
    EXPECT_EQ(day.front().start, At(14, 23, 45));
    EXPECT_EQ(day.front().end, At(15, 0, 14, 59));
    bool cut = false;
    for (const SimRecording& rec : day) {
        // No normal recording may overlap the gap. As ends are inclusive, one that ends at
        // 02:10:00 would already be inside it.
        EXPECT_FALSE(rec.type == RecordType::Normal && rec.start < At(15, 2, 40) && rec.end >= At(15, 2, 10));
        cut = cut || (rec.type == RecordType::Normal && rec.end == At(15, 2, 9, 59));
    }
    EXPECT_TRUE(cut);
    // Hourly motion from 00:07 plus 2 minutes of shift for channel 2.
    EXPECT_EQ(CountOf(day, RecordType::Motion), 24u);
    const auto motion = FindSimRecordings(r, "101", 2, At(15, 0, 0), At(15, 0, 20), RecordSource::All,
                                          RecordType::Motion, now);
    ASSERT_EQ(motion.size(), 1u);
    EXPECT_EQ(motion[0].start, At(15, 0, 9));
    // 90 seconds from 00:09:00, the last one included, end at 00:10:29.
    EXPECT_EQ(motion[0].end, At(15, 0, 10, 29));

    // Nothing after now, the file in progress ends now, nothing before the kept days.
    const auto today = FindSimRecordings(r, "101", 2, At(16, 11, 0), At(16, 23, 59), RecordSource::All,
                                         RecordType::Normal, now);
    // The file begun at 11:45 would run to 12:14:59, but noon is as far as it has got.
    EXPECT_EQ(today.back().end, now);
    EXPECT_TRUE(FindSimRecordings(r, "101", 2, At(13, 0, 0), At(13, 23, 0), RecordSource::All, RecordType::All,
                                  now)
                    .empty());
    // Source and channel filters; a channel without a schedule records nothing.
    EXPECT_TRUE(FindSimRecordings(r, "101", 2, At(15, 0, 0), At(15, 9, 0), RecordSource::Center, RecordType::All,
                                  now)
                    .empty());
    EXPECT_TRUE(FindSimRecordings(r, "101", 3, At(15, 0, 0), At(15, 9, 0), RecordSource::All, RecordType::All, now)
                    .empty());
    // Device 103 passes the Center filter that device 101 failed above, and its daily event falls
    // within the range once.
    EXPECT_EQ(FindSimRecordings(r, "103", 0, At(15, 0, 0), At(15, 23, 0), RecordSource::Center, RecordType::External,
                                now)
                  .size(),
              1u);
}

TEST(SimRecordSchedule, BadEntriesRefuseTheDescription)
{
    // One broken entry each. The two huge hour values are there for overflow: 596524 * 3600 =
    // 2147486400 is already more than a signed 32-bit number holds, and must be refused instead of
    // wrapping round.
    const char* const bad[] = {
        R"(<Recordings batch="0"/>)",
        R"(<Recordings><Schedule file="-5"/></Recordings>)",
        R"(<Recordings><Schedule source="1"/></Recordings>)",
        R"(<Recordings><Schedule><Gap from="03:00" to="02:00"/></Schedule></Recordings>)",
        R"(<Recordings><Schedule><Gap from="3 o'clock" to="04:00"/></Schedule></Recordings>)",
        R"(<Recordings><Schedule><Event type="3" every="0"/></Schedule></Recordings>)",
        R"(<Recordings><Schedule offset="4294967:00"/></Recordings>)",
        R"(<Recordings><Schedule><Gap from="00:00" to="596524:00"/></Schedule></Recordings>)",
    };
    for (const char* xml : bad) {
        SCOPED_TRACE(xml);
        TiXmlDocument doc;
        doc.Parse(xml);
        SimRecordings r;
        QString error;
        EXPECT_FALSE(ReadSimRecordings(doc.RootElement(), r, error));
        // A refusal has to come with a reason.
        EXPECT_FALSE(error.isEmpty());
    }
    // The shipped description reads.
    PlatformDescription desc;
    QString error;
    ASSERT_TRUE(LoadPlatformDescription(testsupport::SourcePath("data/platform/platform.xml"), desc, error));
    EXPECT_EQ(desc.recordings.schedules.size(), 3u);

    // However many days are kept, a query walks back no further than the epoch.
    SimRecordings years = Schedule(R"(<Recordings days="2147483647"><Schedule source="2" file="3600"/></Recordings>)");
    const std::int64_t now = At(16, 12, 0);
    // Files of an hour without an offset start on the hour, so none crosses midnight and the day
    // has exactly 24.
    EXPECT_EQ(FindSimRecordings(years, "101", 0, At(15, 0, 0), At(15, 23, 59, 59), RecordSource::All,
                                RecordType::All, now)
                  .size(),
              24u);
}

TEST(SimRecordSchedule, AnItemHandedBackMustNameARecordingOfItsChannel)
{
    const SimRecordings r = Schedule();
    const std::int64_t now = At(16, 12, 0);
    // A range of one instant: 08:00 lies in the file that started at 07:45.
    const auto found = FindSimRecordings(r, "101", 2, At(15, 8, 0), At(15, 8, 0), RecordSource::All,
                                         RecordType::Normal, now);
    ASSERT_EQ(found.size(), 1u);
    RemoteRecordItem item = MakeRemoteRecordItem(found[0], "101", 2);
    // The name is made of the device, the channel in two digits, the start time down to the second
    // and a code at the end.
    EXPECT_STREQ(item.fileName, "101_02_20240115074500_6.dav");
    // The length is 64 for each recorded second, and the file covers its full 1800.
    EXPECT_EQ(item.fileLength, 1800 * 64);
    EXPECT_TRUE(IsSimRecording(r, item, "101", 2, now));
    EXPECT_FALSE(IsSimRecording(r, item, "101", 3, now));
    // The item is compared with what the schedule gives, so a start one minute off names no
    // recording.
    item.startTime += 60;
    EXPECT_FALSE(IsSimRecording(r, item, "101", 2, now));
    item = MakeRemoteRecordItem(found[0], "101", 2);
    // The opaque bytes count as well: the visible fields are right again here, and the item is
    // still refused.
    item.opaque[0] = 'X';
    EXPECT_FALSE(IsSimRecording(r, item, "101", 2, now));
}

TEST(SimRecordSchedule, ThePlayClockFollowsSpeedPauseStepsAndSeeks)
{
    // A recording of ten seconds in milliseconds, played from its start at clock time 0. The steps
    // below build on one another, so changing one shifts the numbers after it.
    SimPlayClock c(1000000, 1009999, 1000000, 0);
    EXPECT_EQ(c.PositionAt(1000), 1001000);
    // Step 1 doubles the speed: 1000 ms of clock move the position by 2000. What was played before
    // the change is kept and not rescaled.
    c.SetStep(1, 1000);
    EXPECT_EQ(c.PositionAt(2000), 1003000);
    // 500 ms move the position by 4000, which is eight times normal speed.
    c.SetStep(4, 2000);
    EXPECT_EQ(c.PositionAt(2500), 1007000);
    // 800 ms move it by 100, an eighth of normal speed.
    c.SetStep(-4, 2500);
    EXPECT_EQ(c.PositionAt(3300), 1007100);
    // A step below the slowest is held at the limit.
    c.SetStep(-9, 3300);
    EXPECT_EQ(c.Step(), kSimSlowestStep);
    c.Pause(3300);
    EXPECT_EQ(c.PositionAt(9000), 1007100);
    // The 5700 ms spent in the pause are not caught up; the position goes on from 1007100.
    c.Resume(9000);
    c.SetStep(0, 9000);
    // One frame of 40 ms is added, and from then on passing time no longer moves the position.
    c.StepFrame(9000, 40);
    EXPECT_TRUE(c.Stepping());
    EXPECT_EQ(c.PositionAt(20000), 1007140);
    c.SetStep(0, 20000);   // normal speed leaves frame stepping
    EXPECT_FALSE(c.Stepping());
    // From 1007140 at time 20000, the last millisecond 1009999 is 2859 ms away. At 22858 the
    // position is 1009998, still inside; at 22860 it is past the end.
    EXPECT_FALSE(c.EndedAt(22858));
    EXPECT_TRUE(c.EndedAt(22860));
    c.SeekTo(500, 22860);  // before the start: to the start
    EXPECT_EQ(c.PositionAt(22860), 1000000);
}

TEST_F(SimRecorder, AQueryIsAnsweredInBatchesAndALastReplyWithoutItems)
{
    const auto replies = Query("101", 2, At(15, 7, 0), At(15, 8, 59, 59));
    // 07:15, 07:45, 08:15, 08:45 files (and the 06:45 one reaching 07:14:59) and two motions.
    ASSERT_EQ(replies.size(), 3u);
    // Seven items in batches of four arrive as 4, 3 and 0. The running total tells how many the
    // next reply should hold.
    int total = 0;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const RecordQueryReply r = ReadRecordQueryReply(replies[i]);
        EXPECT_EQ(r.sequence, 321);
        EXPECT_EQ(r.page, RecordQueryPage::RemotePlayback);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.channel, 2);
        EXPECT_EQ(r.start, DWORD(At(15, 7, 0)));
        EXPECT_STREQ(replies[i].deviceId, "101");
        // The empty last reply is what tells the receiver that the query is finished.
        EXPECT_EQ(r.count, i + 1 < replies.size() ? std::min(4, 7 - total) : 0);
        if (r.count > 0) {
            // The memory must hold the announced number of items before they are read as an array.
            ASSERT_GE(MemorySize(r.items), std::size_t(r.count) * sizeof(RemoteRecordItem));
            const auto* items = ResolveMemoryAs<RemoteRecordItem>(r.items);
            for (int k = 1; k < r.count; ++k)
                EXPECT_LE(items[k - 1].startTime, items[k].startTime);
        } else {
            EXPECT_EQ(r.items, 0u);
        }
        total += std::max(r.count, 0);
    }
    EXPECT_EQ(total, 7);

    // Frees the payloads of the first query, so the replies copied above are not read from here
    // on.
    collector.Clear();
    const auto motion = Query("101", 2, At(15, 7, 0), At(15, 8, 59, 59), RecordType::Motion);
    // Two events, at 07:09 and 08:09, fit in one batch, and the empty closing reply follows.
    ASSERT_EQ(motion.size(), 2u);
    EXPECT_EQ(ReadRecordQueryReply(motion[0]).count, 2);
    EXPECT_EQ(ReadRecordQueryReply(motion[0]).type, RecordType::Motion);
}

TEST_F(SimRecorder, FailedQueriesEndWithOneReplyCarryingTheResult)
{
    // A failure and an empty result have the same shape, one reply without items. The result code
    // alone tells them apart: Ok means that the search ran and found nothing.
    struct Row {
        const char* what;
        const char* device;
        int channel;
        std::int64_t from, to;
        int result;
    } rows[] = {
        {"unknown device", "999", 1, At(15, 0, 0), At(15, 1, 0), LogicResult::DeviceNotExist},
        {"unknown channel", "101", 40, At(15, 0, 0), At(15, 1, 0), LogicResult::DeviceNotExist},
        {"range upside down", "101", 2, At(15, 2, 0), At(15, 1, 0), LogicResult::ParamError},
        {"nothing recorded", "102", 0, At(15, 0, 0), At(15, 1, 0), LogicResult::Ok},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        collector.Clear();
        const auto replies = Query(row.device, row.channel, row.from, row.to);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].param1, row.result);
        EXPECT_EQ(ReadRecordQueryReply(replies[0]).count, 0);
        EXPECT_EQ(replies[0].payload, 0u);
    }
    collector.Clear();
    sim->SetDeviceOnline("101", false);
    ASSERT_TRUE(sim->WaitIdle());
    // The second Clear drops whatever the change to offline itself reported.
    collector.Clear();
    const auto offline = Query("101", 2, At(15, 0, 0), At(15, 1, 0));
    ASSERT_EQ(offline.size(), 1u);
    EXPECT_EQ(offline[0].param1, LogicResult::ConnectError);
}

TEST_F(SimRecorder, APlayedRecordingShowsItsRecordedTimeAndReportsItsPosition)
{
    // The probe is shared with the router, which receives it as a shared pointer; the reference is
    // for reading it here.
    auto shared = std::make_shared<FrameProbe>();
    FrameProbe& probe = *shared;
    // The window is a bare number and not a real one, which will do because it serves as the key
    // for the stream and its sink.
    const HWND window = HWND(0x10100);
    const RemoteRecordItem item = Play(window, shared, "101", 2, At(15, 7, 50), At(15, 7, 50));
    const auto started = collector.Of(LogicNtf::PlaybackStarted);
    ASSERT_EQ(started.size(), 1u);
    const PlaybackReply r = ReadStartReply(started[0]);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.sequence, 55);
    EXPECT_EQ(r.play, window);
    // Playing starts at 07:50, but the item still describes the whole file from 07:45.
    EXPECT_EQ(item.startTime, DWORD(At(15, 7, 45)));

    // The first frame shows the asked time of the recording, not the wall clock.
    sim->RenderFrames();
    EXPECT_EQ(probe.frames, 1);
    EXPECT_EQ(probe.lastTimestamp, At(15, 7, 50) * 1000);
    clock.Advance(1000);
    sim->RenderFrames();
    ASSERT_TRUE(sim->WaitIdle());
    auto reports = collector.Of(LogicNtf::PlaybackProgress);
    // One report after two rendered frames: the first frame brought none, and the second came a
    // full second later.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(ReadProgressReply(reports[0]).subCode, 0);
    EXPECT_EQ(ReadProgressReply(reports[0]).time, DWORD(At(15, 7, 50, 1)));
    EXPECT_EQ(ReadProgressReply(reports[0]).play, window);

    // Faster, pause, frame steps, seek by time and by position.
    sim->PlayFaster(window);
    clock.Advance(1000);
    EXPECT_EQ(sim->PlaybackInfo(window).positionMs, At(15, 7, 50, 3) * 1000);
    Run(BuildPausePlayback(1, window));
    ASSERT_EQ(collector.Of(LogicNtf::PlaybackPaused).size(), 1u);
    EXPECT_EQ(collector.Of(LogicNtf::PlaybackPaused)[0].param1, 0);
    // Five seconds pass during the pause and the position must not move.
    clock.Advance(5000);
    EXPECT_EQ(sim->PlaybackInfo(window).positionMs, At(15, 7, 50, 3) * 1000);
    sim->PlayOneFrame(window, 0);
    sim->PlayOneFrame(window, 0);
    // Two frame steps of 40 ms each.
    EXPECT_EQ(sim->PlaybackInfo(window).positionMs, At(15, 7, 50, 3) * 1000 + 80);
    Run(BuildSeekPlayback(1, window, DWORD(At(15, 8, 10))));
    EXPECT_EQ(sim->PlaybackInfo(window).positionMs, At(15, 8, 10) * 1000);
    // 65535 is the far end of the position scale and lands on the last millisecond of the file,
    // 08:14:59.999, not on 08:15:00.
    sim->SeekPlayback(window, 65535);
    EXPECT_EQ(sim->PlaybackInfo(window).positionMs, At(15, 8, 14, 59) * 1000 + 999);

    // Started again near its end, playing runs into the end of the file: one report of it.
    Run(BuildStartPlayback(57, 2, window, 2, At(15, 8, 14, 58), "101", item));
    // The window was left paused by the steps above; a new start must clear that, or the end would
    // not be reached.
    EXPECT_FALSE(sim->PlaybackInfo(window).paused);
    collector.Clear();
    sim->RenderFrames();
    // Two seconds from 08:14:58 lead past the last millisecond of the file, and the next rendering
    // has to notice it.
    clock.Advance(2000);
    sim->RenderFrames();
    ASSERT_TRUE(sim->WaitIdle());
    reports = collector.Of(LogicNtf::PlaybackProgress);
    ASSERT_FALSE(reports.empty());
    // Sub code 1 marks the end of the file, where ordinary reports carry 0. The item number is the
    // 2 given with the second start.
    EXPECT_EQ(ReadProgressReply(reports.back()).subCode, 1);
    EXPECT_EQ(ReadProgressReply(reports.back()).itemId, 2);
    EXPECT_TRUE(sim->PlaybackInfo(window).ended);

    // Compared with the count before, since restarting the window may already have ended a stream.
    const int endsBefore = probe.ends;
    Run(BuildStopPlayback(2, window));
    const auto stopped = collector.Of(LogicNtf::PlaybackStopped);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(ReadStopReply(stopped[0]).result, 0);
    EXPECT_EQ(ReadStopReply(stopped[0]).itemId, 2);
    EXPECT_FALSE(sim->PlaybackInfo(window).playing);
    EXPECT_EQ(probe.ends, endsBefore + 1);
    collector.Clear();
    Run(BuildStopPlayback(2, window));
    // Nothing is playing any more, so a second stop is answered with an error instead of being
    // left without a reply.
    EXPECT_NE(collector.Of(LogicNtf::PlaybackStopped)[0].param1, 0);
}

TEST_F(SimRecorder, SeveralWindowsPlayAtOnceAndAForgedRecordIsRefused)
{
    std::shared_ptr<FrameProbe> probes[4];
    for (int i = 0; i < 4; ++i) {
        probes[i] = std::make_shared<FrameProbe>();
        // Four windows play the same channel from different hours, 06:00 to 09:00, so a mixed-up
        // position or frame would show at once.
        Play(HWND(0x10200 + 4 * i), probes[i], "101", 2, At(15, 6 + i, 0), At(15, 6 + i, 0));
    }
    sim->PlayFaster(HWND(0x10204));
    clock.Advance(2000);
    sim->RenderFrames();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probes[i]->frames, 1);
        // Window 1 runs at double speed, so two seconds of clock give it 4000 ms and the others
        // 2000. The change must not spill over to its neighbours.
        const std::int64_t expected = At(15, 6 + i, 0) * 1000 + (i == 1 ? 4000 : 2000);
        EXPECT_EQ(sim->PlaybackInfo(HWND(0x10200 + 4 * i)).positionMs, expected);
        EXPECT_EQ(probes[i]->lastTimestamp, expected);
    }

    collector.Clear();
    const auto found = sim->ChannelRecordings("101", 2, At(15, 7, 0), At(15, 7, 0));
    RemoteRecordItem forged = MakeRemoteRecordItem(found.front(), "101", 2);
    // With both times changed the item matches nothing in the schedule, so the start is answered
    // with a failure and no stream is opened.
    forged.endTime += 3600;
    forged.startTime -= 7;
    Run(BuildStartPlayback(56, 1, HWND(0x10300), 2, 0, "101", forged));
    EXPECT_EQ(collector.Of(LogicNtf::PlaybackStarted)[0].param1,
              LogicResult::PlayMediaFailed);
    EXPECT_FALSE(sim->PlaybackInfo(HWND(0x10300)).playing);
}

TEST_F(SimRecorder, APlayedStreamIsRecordedToALocalFileUntilItsStopItsWindowsStopOrItsLength)
{
    const testsupport::TempProgramDir dir;
    // The three ways a local recording ends. Each must leave a complete file, so the checks after
    // the switch are shared.
    enum class End { Request, PlaybackStops, Length };
    const struct {
        End end;
        const char* name;
    } cases[] = {{End::Request, "request"}, {End::PlaybackStops, "stop"}, {End::Length, "length"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = HWND(0x10400 + 4 * n++);
        Play(window, std::make_shared<FrameProbe>(), "101", 2, At(15, 9, 0), At(15, 9, 0));
        const QString path = dir.file(QStringLiteral("Record/admin/20240116/%1.dav").arg(c.name));
        Run(*BuildStartPlaybackRecord(window, 1, path));
        EXPECT_EQ(sim->PlaybackInfo(window).recordPath, path);
        // The counters belong to the module and keep growing over the three cases, so each case
        // measures its own difference.
        const auto before = sim->GetMediaCounters();
        // Ten frames over 400 ms, short enough that the length limit does not end the first two
        // cases.
        for (int i = 0; i < 10; ++i) {
            sim->RenderFrames();
            clock.Advance(40);
        }
        switch (c.end) {
        case End::Request: Run(BuildStopPlaybackRecord(window)); break;
        case End::PlaybackStops: Run(BuildStopPlayback(3, window)); break;
        case End::Length:
            // Moving the clock is not enough: the limit is noticed when the next frame is
            // rendered.
            clock.Advance(60000);
            sim->RenderFrames();
            ASSERT_TRUE(sim->WaitIdle());
            break;
        }
        EXPECT_TRUE(sim->PlaybackInfo(window).recordPath.isEmpty());
        // Closed: every pushed frame is written and the container ends with the device's tail.
        const auto after = sim->GetMediaCounters();
        // At least ten, since the length case renders one more frame. Written equal to queued
        // shows that closing waited for the writer.
        EXPECT_GE(after.framesWritten - before.framesWritten, 10u);
        EXPECT_EQ(after.framesWritten, after.framesQueued);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("1A45DFA3")));
        // The tail is the last thing in the file, so finding it there shows that the file was
        // finished and not just abandoned.
        EXPECT_EQ(bytes.right(kLocalFileTailSize), BuildLocalFileTail(LocalFileKind::Video, 2));
    }

    // Nothing is written for a window that plays nothing, nor twice for one already recording.
    const HWND idle = HWND(0x10500);
    // The command is accepted without a stream to record, and no empty file may be left behind.
    Run(*BuildStartPlaybackRecord(idle, 10, dir.file(QStringLiteral("idle.dav"))));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("idle.dav"))));
    const HWND busy = HWND(0x10504);
    Play(busy, std::make_shared<FrameProbe>(), "101", 2, At(15, 9, 0), At(15, 9, 0));
    Run(*BuildStartPlaybackRecord(busy, 10, dir.file(QStringLiteral("first.dav"))));
    // The second request must neither redirect the running recording nor create its own file.
    Run(*BuildStartPlaybackRecord(busy, 10, dir.file(QStringLiteral("second.dav"))));
    EXPECT_EQ(sim->PlaybackInfo(busy).recordPath, dir.file(QStringLiteral("first.dav")));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("second.dav"))));
}
