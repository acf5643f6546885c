// Remote playback on the simulated platform.
// BM_QueryTenThousandRecords: the remote playback page queries a channel holding 10,000
// recordings in a day, from selecting it in the tree to the painted time bar (target
// <= 100 ms); against, in the same run, the same query straight on the module with a callback
// that only collects the items and builds the day's minute map.
// BM_SixteenPlaybackStreams25fps: the recorder's 16 channels (0 to 15) played at once into 16
// windows of the video-window control for 10 s: frames painted over 25 per second per window
// (target >= 98 %; frames painted over frames received beside it); against, in the same run,
// the 16 channels live in the same windows.
// A query that stops short of its 10,000 records, or a channel that plays nothing, fails.
// BM_StoreBatchOneStart: one 501 batch of 32,000 records that share one start stored in a
// window (target: at most twice the baseline); against, in the same run,
// BM_StoreBatchDistinctStarts, the same batch with a start of its own for each record.

#include "bench/BenchBoxes.h"
#include "bench/BenchProgram.h"
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "playback/PlaybackRecords.h"
#include "playback/PlaybackRequests.h"
#include "playback/VideoImplementation.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logic/SimModule.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Clock.h"
#include "platform/win/Paths.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinPackFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Set in main before any benchmark runs. QueryOnPage points the program's directory at a temporary
// copy and uses this value to set it back. File names are appended directly, so it has to end with
// a separator.
QString g_buildDir;
constexpr std::size_t kRecords = 10000;
constexpr int kStreams = 16;
const int kStreamSeconds = bench::Scaled(10, 1);

// Runs the event loop of the calling thread until done() holds, or returns false after ms
// milliseconds. The condition is tested before the first events are handled, so one that already
// holds costs no wait. It is called again and again and should therefore be cheap.
bool PumpUntil(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The demo description with channel 0 of the HQ recorder ("Lobby", channel id 1001) recording
// 10,000 files a day: 8-second files after a gap of 6,400 seconds at the start of the day.
QString WriteDescription(const QString& folder)
{
    QFile in(g_buildDir + QStringLiteral("platform/platform.xml"));
    in.open(QIODevice::ReadOnly);
    QByteArray xml = in.readAll();
    // The replaced text is the opening tag itself, put back with the schedule as its first child;
    // if the tag is spelled differently, replace changes nothing. The gap leaves 86,400 - 6,400 =
    // 80,000 seconds, and 80,000 / 8 gives the 10,000 files.
    xml.replace("<Recordings days=\"30\" batch=\"64\">",
                "<Recordings days=\"30\" batch=\"64\">\n<Schedule device=\"101\" channel=\"0\" file=\"8\">"
                "<Gap from=\"00:00\" to=\"01:46:40\"/></Schedule>");
    const QString path = folder + QStringLiteral("platform.xml");
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(xml);
    return path;
}

// Yesterday is a day that has already ended, and noon lies well after the gap that
// WriteDescription puts at its start. The time is built from the calendar fields, so the hour is
// 12:00 local time whatever the time is now.
std::int64_t YesterdayNoon()
{
    const CTime y = CTime::GetCurrentTime() - CTimeSpan(1, 0, 0, 0);
    return CTime(y.GetYear(), y.GetMonth(), y.GetDay(), 12, 0, 0).GetTime();
}

// ---- the page

struct PageRun {
    double ms = 0;
    std::size_t records = 0;
};

// Sets up a complete program in a temporary folder, times one query and takes everything down
// again, so each call starts afresh. If the login or the query does not finish in time, the result
// keeps its zeros, and the caller's check of the record count reports the failure.
PageRun QueryOnPage()
{
    PageRun run;
    QTemporaryDir dir;
    const QString path = dir.path() + '/';
    bench::CopyProgramData(g_buildDir, path);
    SetAppDirectoryForTest(path);
    LoadSkinBitmaps(path, GetSkinBitmapStore());
    InstallSimulatedLogicModule(WriteDescription(path), SimOptions {false});
    CAppContext* context = GetAppContext();
    context->CreateMsgWnd(nullptr);
    {
        // The window lives in a block of its own, so it is gone before DeleteAppContext below.
        auto window = std::make_unique<CVideoImplementation>();
        window->CreatePlaybackWindow();
        window->MoveWindow(0, 0, 1024, 768);
        window->ShowWindow(SW_SHOW);
        window->ResetAndShowAllowedPage();
        window->ShowPlaybackPage();
        CPlaybackDlg& page = window->m_PlaybackPage;
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        context->SendLogicCommand(&login);
        // The channel showing up in the tree is the sign that the login has gone through and the
        // organisation has arrived.
        if (PumpUntil([&] { return page.m_Tree.FindItemInMap1(QStringLiteral("1001")) != nullptr; })) {
            const CTime day(YesterdayNoon());
            // The day is chosen before the timer starts, so the selection of the channel is the
            // first thing measured.
            page.m_Calendar.SetDate(day.GetDay(), day.GetMonth(), day.GetYear());
            QElapsedTimer timer;
            timer.start();
            page.m_Tree.SelectItem(page.m_Tree.FindItemInMap1(QStringLiteral("1001")));
            // Both conditions are needed: the count shows that the records are in the window, and
            // the idle state that the page has no query still running.
            if (PumpUntil([&] { return page.IsQueryIdle() && page.WindowState(0).m_Records.size() >= kRecords; })) {
                // Paints the time bar at once instead of leaving it to a later event, so that the
                // painting falls inside the measured time.
                page.m_TimeSection.UpdateWindow();
                run.ms = double(timer.nsecsElapsed()) / 1e6;
                run.records = page.WindowState(0).m_Records.size();
            }
        }
    }
    DeleteAppContext();
    SetLogicModuleProvider(nullptr);
    SetAppDirectoryForTest(g_buildDir);
    return run;
}

// ---- the same query straight on the module

struct Bare {
    // Shared by BareCallback and the code that waits for it. The flags are atomic and the items
    // have a mutex, so the callback may run on a thread other than the one pumping events.
    std::mutex mutex;
    std::vector<RemoteRecordItem> items;
    std::atomic<bool> ready {false};
    std::atomic<bool> done {false};
    UINT waitFor = 0;
};

// Takes the module's notifications with a Bare as the user pointer. The memory that comes with a
// notification is released here on both paths: the payload for other codes, the item list for a
// query reply.
void BareCallback(const LogicNotify* n, void* user)
{
    auto* bare = static_cast<Bare*>(user);
    // There is no return here: the notification goes on into the next branch, where its payload is
    // released.
    if (n->code == LogicNtf::OrganizationLoaded)
        bare->ready = true;
    if (n->code != LogicNtf::RecordQueryResult) {
        DeleteMemory(n->payload);
        return;
    }
    const RecordQueryReply r = ReadRecordQueryReply(*n);
    // The records come in several replies. Each one with items is appended, and one with a count
    // of zero marks the end of the query.
    if (r.count > 0) {
        std::lock_guard<std::mutex> lock(bare->mutex);
        // The items are copied into the vector, because the list itself is released at the end of
        // the function.
        const auto* list = ResolveMemoryAs<RemoteRecordItem>(r.items);
        bare->items.insert(bare->items.end(), list, list + r.count);
    } else {
        bare->done = true;
    }
    DeleteMemory(r.items);
}

// Returns the milliseconds from building the query to the finished minute map. The result is 0
// when there is no module, the login does not come through, or fewer than 10,000 records arrive;
// the caller takes 0 as a failure.
double QueryOnModule()
{
    QTemporaryDir dir;
    InstallSimulatedLogicModule(WriteDescription(dir.path() + '/'), SimOptions {false});
    InitLogicMdl();
    ILogicMdl* logic = CreateLogicMdl();
    double ms = 0;
    Bare bare;
    if (logic) {
        logic->SetMsgCallback(&BareCallback, &bare);
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        logic->PostCommand(&login);
        if (PumpUntil([&] { return bare.ready.load(); })) {
            const CTime day(YesterdayNoon());
            RecordQuery q;
            q.sequence = 11;
            q.dayIndex = DayIndexOf(day.GetTime());
            // Channel 0 of device 101 is the channel that QueryOnPage selects as 1001, and the
            // range covers the whole day, so both roads ask for the same records.
            q.channel = 0;
            q.start = CTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0).GetTime();
            q.end = CTime(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59).GetTime();
            q.deviceId = "101";
            QElapsedTimer timer;
            timer.start();
            const LogicCommand query = *BuildRecordQuery(q);
            logic->PostCommand(&query);
            // The size is read without the lock. That works because done is set by the empty
            // reply, after the last append, and the atomic flag makes those appends visible here.
            if (PumpUntil([&] { return bare.done.load(); }) && bare.items.size() >= kRecords) {
                // BuildMinuteMap works on a window state, so the collected items are wrapped in
                // one, with the day they belong to.
                PlaybackWindowState w;
                w.nDayIndex = q.dayIndex;
                {
                    std::lock_guard<std::mutex> lock(bare.mutex);
                    for (const RemoteRecordItem& item : bare.items) {
                        PlaybackRecordItem r;
                        r.record = item;
                        r.kind = RecordTypeKind(item.recordType);
                        w.m_Records.push_back(r);
                    }
                }
                const MinuteMap map = BuildMinuteMap(w);
                // Keeps the compiler from dropping the map, which nothing else reads.
                benchmark::DoNotOptimize(map);
                ms = double(timer.nsecsElapsed()) / 1e6;
            }
        }
        // The callback is taken off before the module is deleted, since bare is a local of this
        // function and must not be reached after it returns.
        logic->SetMsgCallback(nullptr, nullptr);
        DeleteLogicMdl(logic);
    }
    UnInitLogicMdl();
    SetLogicModuleProvider(nullptr);
    return ms;
}

// The time reported is the one QueryOnPage measured, handed over through SetIterationTime. Set-up,
// login and the bare query also run inside the loop but do not count. Page and bare query
// alternate, so both meet similar conditions on the machine.
void BM_QueryTenThousandRecords(benchmark::State& state)
{
    double page = 0;
    double bare = 0;
    std::size_t records = 0;
    for (auto _ : state) {
        const PageRun run = QueryOnPage();
        if (!bench::Done(state, run.records >= kRecords, "the page did not get its 10,000 records"))
            return;
        const double b = QueryOnModule();
        if (!bench::Done(state, b > 0, "the module did not answer its 10,000 records"))
            return;
        page += run.ms;
        bare += b;
        records = run.records;
        // Google Benchmark expects seconds here: 80 ms is passed as 0.08.
        state.SetIterationTime(run.ms / 1000);
    }
    // The sums are divided by the number of iterations, so page_ms and bare_ms are means for one
    // query.
    const double n = double(state.iterations());
    state.counters["records"] = double(records);
    state.counters["page_ms"] = page / n;
    state.counters["bare_ms"] = bare / n;
    state.counters["ratio"] = bare > 0 ? page / bare : 0.0;
}

// ---- sixteen streams

struct Counts {
    std::uint64_t produced = 0;
    std::uint64_t painted = 0;
    int windowsPainted = 0;   // windows that painted at least one frame
};

// The statistics of a window are running totals, so they are read before and after, and the
// difference is what happened in between. A window going from 50 to 300 painted frames adds 250.
// The event loop runs meanwhile, since the windows are painted from it.
Counts PaintedFor(CVideowindowctrl1& grid, int seconds)
{
    std::vector<VideoPaneStats> before;
    for (long i = 0; i < kStreams; ++i)
        before.push_back(grid.GetWindowStats(i));
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    Counts c;
    for (long i = 0; i < kStreams; ++i) {
        const VideoPaneStats s = grid.GetWindowStats(i);
        c.produced += s.framesReceived - before[std::size_t(i)].framesReceived;
        c.painted += s.framesPainted - before[std::size_t(i)].framesPainted;
        // Counted for each window, because a total over all of them could hide one that stayed
        // empty.
        c.windowsPainted += s.framesPainted > before[std::size_t(i)].framesPainted ? 1 : 0;
    }
    return c;
}

// Painted frames over the 25 a second each window is owed.
double PaintedOf25fps(const Counts& c, int seconds) { return double(c.painted) / (kStreams * 25.0 * seconds); }

// Live and playback run one after the other on the same module, the same windows and for the same
// length of time, so that their counters can be compared. The checks come after the teardown: an
// early return among the streams would leave the module and its provider installed.
void BM_SixteenPlaybackStreams25fps(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        InstallSimulatedLogicModule(WriteDescription(dir.path() + '/'), SimOptions {true});
        InitLogicMdl();
        // The concrete type is needed for WaitIdle and ChannelRecordings, which are called on it
        // below. The cast gives null for any other module, and the run then stops with an error.
        auto* sim = dynamic_cast<CSimLogicMdl*>(CreateLogicMdl());
        if (!bench::Done(state, sim != nullptr, "no simulated module"))
            return;
        Bare bare;
        sim->SetMsgCallback(&BareCallback, &bare);
        CWnd host;
        host.CreateEx(0, QString(), QStringLiteral("bench"), WS_POPUP | WS_VISIBLE, CRect(0, 0, 706, 578), nullptr, 0);
        CVideowindowctrl1 grid;
        grid.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 706, 578), &host, 1002);
        grid.SetDivision(kStreams);
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        sim->PostCommand(&login);
        // Only remembered here and tested after the teardown.
        const bool loggedIn = PumpUntil([&] { return bare.ready.load(); });
        const auto window = [&](int i) { return HWND(grid.GetWindowHwnd(i)); };
        // The baseline: the recorder's sixteen channels live.
        for (int i = 0; i < kStreams; ++i) {
            const LogicCommand open = BuildOpenVideoCommand(1, window(i), i, 0, 0, "101");
            sim->PostCommand(&open);
        }
        sim->WaitIdle();
        // One second whose result is thrown away, so that the opening of the streams does not
        // weigh on the counted span. The playback below gets the same second.
        PaintedFor(grid, 1);
        const Counts live = PaintedFor(grid, kStreamSeconds);
        // The live channels are closed before the recordings start, as the same windows are used
        // again and their counters would otherwise go on mixing both.
        for (int i = 0; i < kStreams; ++i) {
            const LogicCommand close = BuildCloseVideoCommand(1, window(i), i, 0, "101");
            sim->PostCommand(&close);
        }
        // The same windows play yesterday's recordings of those channels.
        const std::int64_t noon = YesterdayNoon();
        int started = 0;
        for (int i = 0; i < kStreams; ++i) {
            // The range starts and ends at noon, so it asks for what was recorded at that moment.
            // A channel without a recording is skipped, which leaves started below 16 and fails
            // the check at the end.
            const auto found = sim->ChannelRecordings("101", i, noon, noon);
            if (found.empty())
                continue;
            // The first two numbers differ for each stream: 100 and 200 for channel 0, 115 and 215
            // for channel 15.
            const LogicCommand start = BuildStartPlayback(100 + i, 200 + i, window(i), i, noon, "101",
                                                          MakeRemoteRecordItem(found.front(), "101", i));
            sim->PostCommand(&start);
            ++started;
        }
        sim->WaitIdle();
        PaintedFor(grid, 1);
        const Counts played = PaintedFor(grid, kStreamSeconds);
        // First the callback goes, as bare is a local, then the windows, and the module only after
        // them.
        sim->SetMsgCallback(nullptr, nullptr);
        grid.DestroyWindow();
        host.DestroyWindow();
        DeleteLogicMdl(sim);
        UnInitLogicMdl();
        SetLogicModuleProvider(nullptr);
        if (!bench::Done(state, loggedIn && live.windowsPainted == kStreams, "a live window painted nothing") ||
            !bench::Done(state, started == kStreams && played.windowsPainted == kStreams,
                         "a recording did not play in its window"))
            return;
        state.counters["playback_frames"] = double(played.produced);
        // Over 10 seconds the 16 windows are owed 16 * 25 * 10 = 4,000 frames, so 3,920 painted
        // ones give 0.98. The ratio on the next line sets the painted frames against those
        // received instead.
        state.counters["playback_painted_of_25fps"] = PaintedOf25fps(played, kStreamSeconds);
        state.counters["playback_painted_ratio"] = double(played.painted) / double(played.produced);
        state.counters["live_frames"] = double(live.produced);
        state.counters["live_painted_of_25fps"] = PaintedOf25fps(live, kStreamSeconds);
        state.counters["live_painted_ratio"] = double(live.painted) / double(live.produced);
    }
}

// With oneStart all records begin together and differ in their end and file name; without it each
// begins a second after the one before. For i = 5 the end is start + 65 in the first case and
// start + 70 in the second.
std::vector<RemoteRecordItem> RecordBatch(int count, bool oneStart)
{
    std::vector<RemoteRecordItem> items(static_cast<std::size_t>(count));
    const DWORD start = DWORD(CTime(2024, 1, 14, 0, 0, 0).GetTime());
    for (int i = 0; i < count; ++i) {
        RemoteRecordItem& r = items[std::size_t(i)];
        r.source = 2;
        r.recordType = 6;
        r.startTime = oneStart ? start : start + DWORD(i);
        r.endTime = r.startTime + 60 + DWORD(i);
        r.fileLength = 64 * 60;
        const QByteArray name = "rec_" + QByteArray::number(i) + ".dav";
        // Copies the characters of the name without a terminator; the rest of the field keeps what
        // the vector's value-initialisation gave it.
        std::memcpy(r.fileName, name.constData(), std::size_t(name.size()));
    }
    return items;
}

// Common body of the two batch benchmarks, so that they differ only in the start times. The batch
// is made once, outside the timing, and every iteration stores it into a new, empty window.
void StoreBatch(benchmark::State& state, bool oneStart)
{
    const std::vector<RemoteRecordItem> items = RecordBatch(int(state.range(0)), oneStart);
    for (auto _ : state) {
        PlaybackWindowState window;
        StoreRecordBatch(window, items.data(), int(items.size()), 2, "101", 0, 8779);
        benchmark::DoNotOptimize(window.m_Records.data());
        // All records have to survive, including those that share a start; a store that merged
        // them would look fast and be wrong.
        if (!bench::Done(state, window.m_Records.size() == items.size(), "records were lost"))
            return;
    }
}

void BM_StoreBatchOneStart(benchmark::State& state) { StoreBatch(state, true); }
void BM_StoreBatchDistinctStarts(benchmark::State& state) { StoreBatch(state, false); }

}  // namespace

BENCHMARK(BM_StoreBatchOneStart)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreBatchDistinctStarts)->Arg(32000)->Unit(benchmark::kMillisecond);
// UseManualTime belongs to the SetIterationTime call in the benchmark.
BENCHMARK(BM_QueryTenThousandRecords)->UseManualTime()->Iterations(bench::Repeats(3))->Unit(benchmark::kMillisecond);
// Wall-clock time is used because the benchmark mostly waits in the event loop, which takes little
// processor time.
BENCHMARK(BM_SixteenPlaybackStreams25fps)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Keeps a platform plugin chosen in the environment and falls back to offscreen. It has to
    // come before QApplication, which loads the plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication qapp(argc, argv);
    g_buildDir = GetAppDirectory();
    bench::ClosedBoxes boxes;
    return bench::RunBenchmarks(argc, argv);
}
