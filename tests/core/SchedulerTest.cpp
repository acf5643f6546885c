/*
 * Drives the video request scheduler by hand: a test queues records, calls RunPass, and compares
 * the commands that reach a recording sender. The base fixture stands in for everything around the
 * scheduler, with a map of what each window shows, a list of refused records and a list of sent
 * commands. The tour fixture adds a clock that moves only when a test sets it, so turns can be
 * checked to the millisecond. Only the last test lets the scheduler's own thread run the passes.
 */
#include "core/VideoRequestScheduler.h"
#include "platform/logicapi/LogicCodes.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Kept outside the fixture because RecordRefusal is a plain function with no fixture to reach. It
// outlives each test, so SetUp empties it.
std::vector<SwitchRecord> g_refused;

void RecordRefusal(SwitchRecord record, int)
{
    g_refused.push_back(record);
}

constexpr HWND kWindow = 0x20001;

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_refused.clear();
        scheduler.SetNotify(RecordRefusal);
        scheduler.SetWindowChannelsLookup([this](HWND window, std::vector<tagWindowChannelInfo>& out) {
            auto it = shown.find(window);
            if (it == shown.end())
                return false;
            out.insert(out.end(), it->second.begin(), it->second.end());
            return true;
        });
        // The sender runs on whichever thread runs the pass. With the worker started that is not
        // the test's thread, hence the mutex around the list and the wake-up for a waiting test.
        scheduler.SetSender([this](const LogicCommand& command) {
            std::lock_guard<std::mutex> guard(sentMutex);
            sent.push_back(command);
            sentChanged.notify_all();
        });
    }

    // Replaces whatever the window showed with one active stream. The structure is zeroed first
    // and the copy stops one byte short, so the device id always ends in a null.
    void Show(HWND window, const char* device, int channel, int level)
    {
        tagWindowChannelInfo e;
        std::memset(&e, 0, sizeof e);
        std::strncpy(e.szDeviceId, device, sizeof(e.szDeviceId) - 1);
        e.nChannel = channel;
        e.hWnd = window;
        e.nActive = 1;
        e.nLevel = level;
        shown[window] = {e};
    }

    std::vector<UINT> SentCodes()
    {
        std::lock_guard<std::mutex> guard(sentMutex);
        std::vector<UINT> codes;
        for (const LogicCommand& c : sent)
            codes.push_back(c.code);
        return codes;
    }
    // The opens sent so far as (channel, payload).
    std::vector<std::pair<int, DWORD>> Opens()
    {
        // The tour tests tell opens apart by payload: 1 for an open sent ahead of its turn, 0 for
        // the turn itself.
        std::lock_guard<std::mutex> guard(sentMutex);
        std::vector<std::pair<int, DWORD>> opens;
        for (const LogicCommand& c : sent)
            if (c.code == LogicReq::OpenVideo)
                opens.emplace_back(c.param2, c.payload);
        return opens;
    }
    void ClearSent()
    {
        std::lock_guard<std::mutex> guard(sentMutex);
        sent.clear();
    }

    VideoRequestScheduler scheduler;
    std::map<HWND, std::vector<tagWindowChannelInfo>> shown;
    std::mutex sentMutex;
    std::condition_variable sentChanged;
    std::vector<LogicCommand> sent;
};

TEST_F(SchedulerTest, AdmissionAgainstTheLevelShown)
{
    struct Case {
        int shownLevel;  // 0: the window shows nothing
        int openLevel;
        std::vector<UINT> expected;
        bool refused;
    };
    // Each row gives the level shown, the level asked for, the codes sent and whether the record
    // is refused. With 4 shown, an open at 1 sends nothing and is reported once; with 1 shown, an
    // open at 4 sends close 203 and then open 201. Levels 2 and 8 over themselves send the open
    // alone.
    const Case cases[] = {
        {4, 1, {}, true},
        {8, 1, {}, true},
        {2, 1, {}, true},
        {1, 1, {203, 201}, false},
        {4, 4, {203, 201}, false},
        {1, 4, {203, 201}, false},
        {1, 8, {203, 201}, false},
        {8, 8, {201}, false},   // alarm video over alarm video: no close
        {2, 2, {201}, false},
        {0, 1, {201}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shown " << c.shownLevel << ", open " << c.openLevel);
        shown.clear();
        if (c.shownLevel)
            Show(kWindow, "old", 3, c.shownLevel);
        g_refused.clear();
        ClearSent();
        scheduler.Queue(MakeSwitchRecord(1, 1, c.openLevel, kWindow, "dev-1", 5));
        scheduler.RunPass();  // close and open reach the module in one pass, close first
        EXPECT_EQ(SentCodes(), c.expected);
        EXPECT_EQ(g_refused.size(), c.refused ? 1u : 0u);
    }

    // The close names the stream shown, at its level; the open carries the request's fields.
    shown.clear();
    // Device, channel and level all differ between the stream shown (old, 3, 1) and the request
    // (dev-1, 5, 4), so each field checked below tells which of the two it was taken from.
    Show(kWindow, "old", 3, 1);
    ClearSent();
    scheduler.Queue(MakeSwitchRecord(1, 1, 4, kWindow, "dev-1", 5));
    scheduler.RunPass();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_STREQ(sent[0].deviceId, "old");
    EXPECT_EQ(sent[0].param2, 3);
    EXPECT_EQ(sent[0].source, 1);
    EXPECT_EQ(sent[1].param1, INT(kWindow));
    EXPECT_EQ(sent[1].source, 4);
    EXPECT_EQ(sent[1].value2, 4);
    EXPECT_STREQ(sent[1].deviceId, "dev-1");
}

TEST_F(SchedulerTest, PresetAfterOpenOnlyFrom1To128)
{
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {128, true}, {129, false}, {-1, false}};
    // No window shows anything here, so no close is sent and the open is the first command. A
    // preset command, if there is one, is the second.
    for (const auto& [preset, expected] : cases) {
        ClearSent();
        scheduler.Queue(MakeSwitchRecord(1, 1, 1, kWindow, "dev", 2, preset));
        scheduler.RunPass();
        const auto codes = SentCodes();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.size() == 2 && codes[1] == LogicReq::PtzPreset, expected) << preset;
        if (expected) {
            EXPECT_EQ(sent[1].param1, 1);
            EXPECT_EQ(sent[1].param2, 2);
            EXPECT_EQ(sent[1].value1, preset);
        }
    }
}

TEST_F(SchedulerTest, OneInputRecordPerPassAndOtherActionsDropped)
{
    // Action 2 sends nothing yet still uses up the first pass. The close follows in the second
    // pass and the open in the third, in the order queued.
    scheduler.Queue(MakeSwitchRecord(1, 2, 1, kWindow, "dev", 1));
    scheduler.Queue(MakeSwitchRecord(1, 0, 1, kWindow, "dev", 1));
    scheduler.Queue(MakeSwitchRecord(1, 1, 1, kWindow, "dev", 1));
    scheduler.RunPass();
    EXPECT_TRUE(SentCodes().empty());
    scheduler.RunPass();
    EXPECT_EQ(SentCodes(), std::vector<UINT>{203});
    scheduler.RunPass();
    EXPECT_EQ(SentCodes(), (std::vector<UINT>{203, 201}));
}

class TourTest : public SchedulerTest {
protected:
    // Queues a tour of one window: one entry per dwell, as the task runner fills them.
    void StartTour(const std::vector<DWORD>& dwellSeconds)
    {
        // Every record carries the length of the whole cycle, so the sum has to be known before
        // the first is queued.
        DWORD cycle = 0;
        for (DWORD s : dwellSeconds)
            cycle += s * 1000;
        DWORD offset = 0;
        // Due ticks are taken from the clock, while At counts from the member of the same name.
        // Both must stand for the same tick, or the offsets in the tests do not line up.
        const DWORD start = GetTickCount();
        for (std::size_t i = 0; i < dwellSeconds.size(); ++i) {
            SwitchRecord r = MakeSwitchRecord(4, 1, 4, kWindow, "dev", int(i));
            r.dwellMs = dwellSeconds[i] * 1000;
            r.cycleMs = cycle;
            r.dueTick = start + offset;
            offset += r.dwellMs;
            scheduler.Queue(r);
        }
        // A pass takes one input record, so it needs as many passes as entries to bring the whole
        // tour in.
        for (std::size_t i = 0; i < dwellSeconds.size(); ++i)
            scheduler.RunPass();
        ClearSent();
    }
    // Moves the clock to `ms` after the tour start and runs two passes (a turn's open goes
    // through the input queue, so it is sent one pass later).
    void At(DWORD ms)
    {
        // Sets the time counted from the tour start and does not add to the current time. Both
        // passes see the same tick.
        clock->SetTickMs(start + ms);
        scheduler.RunPass();
        scheduler.RunPass();
    }

    testsupport::FakeClock clock;
    std::uint64_t start = 1000;
};

TEST_F(TourTest, TurnsWithAdvanceOpensFiveSecondsAhead)
{
    // A turn is sent once the clock is past its due tick, and the next dwell counts from the tick
    // at which it ran. The turn at 1 makes entry 1 due at 10001, so it opens at 10002; that in
    // turn makes entry 0 due at 20002.
    StartTour({10, 10});
    At(1);
    EXPECT_EQ(Opens(), (std::vector<std::pair<int, DWORD>>{{0, 0}}));
    ClearSent();
    At(1 + 4999);  // entry 1 is due at 10001: 5 s ahead is not yet inside the window
    EXPECT_TRUE(Opens().empty());
    At(1 + 5001);
    EXPECT_EQ(Opens(), (std::vector<std::pair<int, DWORD>>{{1, 1}}));  // advance open
    ClearSent();
    At(10001);
    EXPECT_TRUE(Opens().empty());
    At(10002);
    EXPECT_EQ(Opens(), (std::vector<std::pair<int, DWORD>>{{1, 0}}));
    ClearSent();
    At(15003);  // entry 0 comes again at 20002
    EXPECT_EQ(Opens(), (std::vector<std::pair<int, DWORD>>{{0, 1}}));
    At(20003);
    EXPECT_EQ(Opens(), (std::vector<std::pair<int, DWORD>>{{0, 1}, {0, 0}}));
}

TEST_F(TourTest, NoAdvanceOpenWhenTheCycleIsUnderFiveSeconds)
{
    StartTour({2, 2});
    // A turn comes at the latest one 250 ms step after its 2 s dwell, so at 1, 2251, 4501 and
    // 6751. That gives the four opens required below.
    for (DWORD t = 1; t <= 9000; t += 250)
        At(t);
    const auto opens = Opens();
    ASSERT_GE(opens.size(), 4u);
    for (const auto& open : opens)
        EXPECT_EQ(open.second, 0u);
    for (std::size_t i = 1; i < opens.size(); ++i)
        EXPECT_NE(opens[i].first, opens[i - 1].first);  // the channels take turns
}

TEST_F(TourTest, PauseSlidesTheTurnAndResumeWaitsOneDwell)
{
    StartTour({10, 10});
    At(1);
    ClearSent();
    scheduler.PauseTours();
    EXPECT_TRUE(scheduler.IsTourPaused());
    // Entry 1 would have been due at 10001, long before the pause ends. The passes made while
    // paused keep pushing it back, so it does not open at once on resuming.
    for (DWORD t = 1000; t <= 120000; t += 1000)
        At(t);
    EXPECT_TRUE(Opens().empty());

    scheduler.ResumeTours();
    // The last paused pass was at 120000, so the turn is due at 130000. At 124000 it is still 6 s
    // away, outside the 5 s window; at 129999 the advance open has gone out, and at 130001 the
    // turn follows.
    At(120000 + 4000);
    EXPECT_TRUE(Opens().empty());
    At(120000 + 9999);
    EXPECT_EQ(Opens(), (std::vector<std::pair<int, DWORD>>{{1, 1}}));
    ClearSent();
    At(120000 + 10001);
    EXPECT_EQ(Opens(), (std::vector<std::pair<int, DWORD>>{{1, 0}}));
}

TEST_F(TourTest, SingleEntryStaysUntilCancelPolling)
{
    StartTour({10});
    At(1);
    EXPECT_EQ(Opens().size(), 1u);
    ClearSent();
    // Six dwells go by without a second open: a lone entry is not opened again while its polling
    // stands.
    for (DWORD t = 1000; t <= 60000; t += 1000)
        At(t);
    EXPECT_TRUE(Opens().empty());

    scheduler.CancelPolling(kWindow);
    At(61000);
    At(61000 + 10001);
    ASSERT_FALSE(Opens().empty());
    EXPECT_EQ(Opens().back(), (std::pair<int, DWORD>{0, 0}));
}

TEST_F(TourTest, EndClosesEveryEntryAndUnpauses)
{
    StartTour({10, 10});
    At(1);
    scheduler.PauseTours();
    ClearSent();
    scheduler.EndTours();
    EXPECT_FALSE(scheduler.HasTours());
    EXPECT_FALSE(scheduler.IsTourPaused());
    // One pass sends both closes, unlike input records, which go one per pass. Entry 1 is closed
    // too, though its turn had not come.
    scheduler.RunPass();
    EXPECT_EQ(SentCodes(), (std::vector<UINT>{203, 203}));

    VideoRequestScheduler empty;
    empty.PauseTours();
    empty.EndTours();
    EXPECT_FALSE(empty.IsTourPaused());
}

TEST_F(TourTest, AnEntryWithoutDwellIsRefused)
{
    // A dwell of 0 would open the channel on every pass (two hundred a second); such an entry
    // never joins the tour, and the others keep their turns.
    StartTour({0});
    EXPECT_TRUE(scheduler.TourEntries().empty());
    for (DWORD t = 1; t <= 1000; t += 5)
        At(t);
    EXPECT_TRUE(Opens().empty());

    // Channels are numbered by position in the list, so the survivors keep 0 and 2 and show which
    // entry was left out.
    StartTour({10, 0, 20});
    ASSERT_EQ(scheduler.TourEntries().size(), 2u);
    EXPECT_EQ(scheduler.TourEntries()[0].channel, 0);
    EXPECT_EQ(scheduler.TourEntries()[1].channel, 2);
}

TEST_F(TourTest, CloseOfATourEntryRemovesIt)
{
    StartTour({10, 10});
    SwitchRecord close = MakeSwitchRecord(4, 0, 4, kWindow, "dev", 1);
    scheduler.Queue(close);
    scheduler.RunPass();
    ASSERT_EQ(scheduler.TourEntries().size(), 1u);
    EXPECT_EQ(scheduler.TourEntries()[0].channel, 0);
}

TEST_F(SchedulerTest, WorkerThreadSendsAndStops)
{
    scheduler.StartThread();
    scheduler.Queue(MakeSwitchRecord(1, 1, 1, kWindow, "dev", 1));
    {
        // The wait gives up the mutex so that the sender can add its command, and the test on the
        // list also covers a command sent before the wait began. The block ends before StopThread,
        // so the worker is not held up on this mutex while it is being stopped.
        std::unique_lock<std::mutex> lock(sentMutex);
        ASSERT_TRUE(sentChanged.wait_for(lock, std::chrono::seconds(10), [this] { return !sent.empty(); }));
    }
    scheduler.StopThread();
    EXPECT_FALSE(scheduler.HasThread());
}

}  // namespace
