// An alarm storm: the simulated platform raises 1,000 alarms a second for 60 seconds (begin
// and end by turns on sixteen channels, each with a rule and options that make a sound record
// and bring up the alarm centre); every one goes through the notification queue of CMsgWnd,
// drained on the interface thread every 10 ms as its timer does, and the dispatcher into the
// alarm engine's worker. A 10 ms probe timer on the interface thread measures the event
// loop's lag, against the same probe on a bare event loop in the same run.
// Targets: none lost (every alarm reaches the engine); lag p99 at most 50 ms.
// The alarm centre is shown, so every beginning alarm also becomes a row of its list.
// ALARM_STORM_SECONDS shortens the run.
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
    return n > 0 ? n : 60;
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

// Runs the event loop for `seconds` with a 10 ms probe timer; the probe's lateness in ms.
std::vector<double> ProbeLoop(int seconds, const std::function<void()>& onTick)
{
    std::vector<double> lags;
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 expected = 10;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = elapsed.elapsed();
        lags.push_back(double(std::max<qint64>(0, now - expected)));
        expected = now + 10;
        if (onTick)
            onTick();
    });
    probe.start();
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
    centre.CreateCentre(nullptr);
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
        const std::vector<double> storm = ProbeLoop(seconds, [queue] {
            while (queue->QueuedCount() != 0)
                queue->OnLogicMsg(0, 0);
        });
        producer.join();
        // What is still on its way: drained, then counted.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (reached.load() < total && Clock::now() < deadline) {
            sim.WaitIdle();
            while (queue->QueuedCount() != 0)
                queue->OnLogicMsg(0, 0);
            QCoreApplication::processEvents();
        }
        const std::vector<double> bare = ProbeLoop(std::min(seconds, 10), {});
        state.counters["alarms"] = double(total);
        state.counters["listed"] = double(centre.m_AlarmList.GetItemCount());
        state.counters["lost"] = double(total - reached.load());
        state.counters["lag_p99_ms"] = P99(storm);
        state.counters["bare_lag_p99_ms"] = P99(bare);
        state.counters["lag_max_ms"] = storm.empty() ? 0 : *std::max_element(storm.begin(), storm.end());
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DeleteAppContext();
    return 0;
}
