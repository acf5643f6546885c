// An alarm storm: the simulated platform raises 1,000 alarms a second for 60 seconds (begin
// and end by turns on sixteen channels, each with a rule and options that make a sound record
// and bring up the alarm centre); every one goes through the notification queue of CMsgWnd,
// drained on the interface thread every 10 ms as its timer does, and the dispatcher into the
// alarm engine's worker. The alarm centre is shown, so every beginning alarm also becomes a row
// of its list. A probe on the interface thread measures each 10 ms tick of a fixed schedule
// against its scheduled time (a tick held up counts every tick it held up), against the same
// probe on a bare event loop in the same run; the interface thread's CPU time over the storm
// gives its busy share.
// Targets: none lost (every alarm reaches the engine, every beginning alarm has its row);
// lag p99 at most 50 ms; the interface thread at most 50 % busy.
// ALARM_STORM_SECONDS shortens the run (the short mode runs 2 s).
#include "bench/BenchBoxes.h"
#include "bench/BenchProgram.h"
#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "platform/audio/PlaySound.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/win/Paths.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinPackFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 1000;
constexpr int kChannels = 16;

int StormSeconds()
{
    const char* v = std::getenv("ALARM_STORM_SECONDS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : bench::Scaled(60, 2);
}

double ThreadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

const char* const kDescription = R"(<Platform name="Storm" port="9000">
  <Department id="1" code="D1" title="Site">
    <Device id="101" type="DVR" title="Recorder"/>
  </Department>
</Platform>)";

class SilentSound : public ISoundOutput {
public:
    bool Play(const QString&, bool) override { return true; }
    void Stop() override {}
};

void SetUpEngine(CAlarmEngine& engine, ILogicMdl* logic)
{
    engine.SetLogicMdl(logic);
    AlarmRelateVector rules;
    for (int c = 0; c < kChannels; ++c) {
        AlarmRelate rule;
        std::strcpy(rule.devid, "101");
        rule.chlindex = c;
        rule.devtype = 3;
        rule.alarmtype = 3;
        rule.nparam2 = RELATE_SOUND_PROMPT | RELATE_ALARM_PAGE;
        rules.push_back(rule);
    }
    engine.CopyAlarmRelations(rules);
    AlarmGlobal motion;
    motion.alarmtype = 3;
    motion.nswitch = ALARM_SWITCH_SOUND | ALARM_SWITCH_LINKED_ALARMS;
    motion.sound.flags = ALARM_OPTION_BY_MODE;
    motion.sound.modeOrSeconds = ALARM_MODE_ALARM_TIME;
    engine.SetAlarmGlobals({motion});
}

// Runs the event loop for `seconds` with a probe whose ticks are due every 10 ms from the
// start: each tick's lag is the time it ran after its schedule. A tick held up past later ticks
// runs them all at once, each measured against its own time. `onTick` runs at every probe.
std::vector<double> ProbeLoop(int seconds, const std::function<void()>& onTick)
{
    constexpr qint64 kTickNs = 10 * 1000 * 1000;
    std::vector<double> lags;
    lags.reserve(std::size_t(seconds) * 100);
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 next = 1;  // the next tick not yet measured
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setSingleShot(true);
    const auto arm = [&] {
        const qint64 wait = (next * kTickNs - elapsed.nsecsElapsed()) / 1000000;
        probe.start(int(std::max<qint64>(0, wait)));
    };
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = elapsed.nsecsElapsed();
        for (; next * kTickNs <= now; ++next)
            lags.push_back(double(now - next * kTickNs) / 1e6);
        if (onTick)
            onTick();
        arm();
    });
    arm();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    probe.stop();
    return lags;
}

double P99(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::size_t(0.99 * double(v.size() - 1))];
}

void BM_AlarmStorm(benchmark::State& state)
{
    const int seconds = StormSeconds();
    PlatformDescription desc;
    QString error;
    ParsePlatformDescription(kDescription, desc, error);
    CSimLogicMdl sim(desc, SimOptions {false, false});
    sim.SetMsgCallback(LogicMsgCallback, nullptr);
    CAppContext* context = GetAppContext();
    CAlarmEngine* engine = context->AlarmEngine();
    SetUpEngine(*engine, &sim);
    SilentSound silent;
    SetSoundOutput(&silent);
    std::atomic<long long> reached {0};
    engine->m_onCommand = [&reached](const AlarmCommand& c) {
        if (c.code == AlarmCmd::PlatformAlarm)
            ++reached;
    };
    g_bOrganizationLoaded = 1;
    // The build tree is the program directory: its skin packs dress the centre.
    LoadSkinBitmaps(GetAppDirectory(), GetSkinBitmapStore());
    CAlarmDlg centre;
    if (!bench::Done(state, centre.CreateCentre(nullptr) != FALSE, "the alarm centre was not made")) {
        engine->m_onCommand = nullptr;
        SetSoundOutput(nullptr);
        sim.SetMsgCallback(nullptr, nullptr);
        sim.Shutdown();
        engine->SetLogicMdl(nullptr);
        return;
    }
    centre.ShowAlarmCentre();
    engine->SetEvent();
    CMsgWnd* queue = context->MsgWnd();

    for (auto _ : state) {
        reached = 0;
        const long long total = static_cast<long long>(kRate) * seconds;
        std::thread producer([&sim, total] {
            auto next = Clock::now();
            for (long long i = 0; i < total; ++i) {
                next += std::chrono::microseconds(1000000 / kRate);
                std::this_thread::sleep_until(next);
                const int channel = int((i / 2) % kChannels);
                sim.InjectAlarm("101", 3, i % 2 == 0 ? 1 : 2, channel);
            }
        });
        const double cpuBefore = ThreadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        const std::vector<double> storm = ProbeLoop(seconds, [queue] {
            while (queue->QueuedCount() != 0)
                queue->OnLogicMsg(0, 0);
        });
        const double busy = (ThreadCpuSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
        producer.join();
        // What is still on its way: drained, then counted.
        const long long beginnings = total / 2 + total % 2;
        const auto listed = [&centre] { return static_cast<long long>(centre.m_AlarmList.GetItemCount()); };
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while ((reached.load() < total || listed() < beginnings) && Clock::now() < deadline) {
            sim.WaitIdle();
            while (queue->QueuedCount() != 0)
                queue->OnLogicMsg(0, 0);
            QCoreApplication::processEvents();
        }
        const std::vector<double> bare = ProbeLoop(std::min(seconds, 10), {});
        if (!bench::Done(state, !storm.empty() && !bare.empty() && reached.load() > 0, "the storm did not run"))
            break;
        const long long lostToEngine = total - reached.load();
        const long long lostToList = std::max(0LL, beginnings - listed());
        state.counters["alarms"] = double(total);
        state.counters["listed"] = double(listed());
        state.counters["lost_engine"] = double(lostToEngine);
        state.counters["lost_list"] = double(lostToList);
        state.counters["lost"] = double(lostToEngine + lostToList);
        state.counters["ui_busy_pct"] = 100.0 * busy;
        state.counters["probes"] = double(storm.size());
        state.counters["lag_p99_ms"] = P99(storm);
        state.counters["bare_lag_p99_ms"] = P99(bare);
        state.counters["lag_max_ms"] = *std::max_element(storm.begin(), storm.end());
    }
    engine->m_onCommand = nullptr;
    centre.DestroyWindow();
    SetSoundOutput(nullptr);
    sim.SetMsgCallback(nullptr, nullptr);
    sim.Shutdown();
    engine->SetLogicMdl(nullptr);
}
BENCHMARK(BM_AlarmStorm)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    int code = 0;
    {
        bench::ClosedBoxes boxes;
        code = bench::RunBenchmarks(argc, argv);
    }
    DeleteAppContext();
    return code;
}
