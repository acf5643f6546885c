// Local recording of the HQ recorder's 16 D1 channels (0 to 15) at 25 frames per second by the
// simulated platform, with its frame thread drawing the channels as it does for the grid: the
// frames produced per second against the 400 needed (production keeping up), every frame
// produced for the recordings written by their end (`written_ratio` 1, none dropped), the
// frames still queued at the end of the 10 s (`in_flight`: how far the writers lag), and
// the CPU time per recorded frame (drawing, queueing, encoding and writing) against encoding
// the same frame alone in the same run.
#include "bench/BenchProgram.h"
#include "platform/logic/PasswordHash.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logic/SimMediaWriter.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

constexpr int kChannels = 16;
const int kSeconds = bench::Scaled(10, 1);

double ProcessCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Ignore(const LogicNotify*, void*) {}

// The CPU time of encoding one D1 frame of the channel's picture into a file, alone.
double EncodeAloneCpuSeconds(const QString& folder, int frames)
{
    FrameSpec spec;
    spec.title = "Lobby";
    MediaWriterOptions options;
    options.path = folder + QStringLiteral("/alone.dav");
    options.width = 704;
    options.height = 576;
    options.tail = BuildLocalFileTail(LocalFileKind::Video, 2);
    CSimMediaWriter writer(options);
    if (!writer.Open())
        return 0;
    std::vector<std::shared_ptr<const QImage>> pictures;
    for (int i = 0; i < frames; ++i) {
        spec.sequence = std::uint32_t(i);
        pictures.push_back(RenderChannelFrame(spec));
    }
    const double start = ProcessCpuSeconds();
    for (int i = 0; i < frames; ++i)
        writer.PushFrame(pictures[std::size_t(i)], i * 40);
    writer.Close();
    return (ProcessCpuSeconds() - start) / frames;
}

void BM_RecordSixteenD1Channels(benchmark::State& state)
{
    QTemporaryDir folder;
    PlatformDescription description;
    QString error;
    const QString path = QStringLiteral(ORVA_SOURCE_DIR "/data/platform/platform.xml");
    if (!bench::Done(state, LoadPlatformDescription(path, description, error), "the demo description cannot be read"))
        return;
    for (SimUser& u : description.users)
        u.password = MakePasswordHash(u.name + "-pw", 1000);
    const double aloneCpu = EncodeAloneCpuSeconds(folder.path(), bench::Scaled(200, 20));
    if (!bench::Done(state, aloneCpu > 0, "the file to encode alone cannot be made"))
        return;

    for (auto _ : state) {
        CSimLogicMdl sim(description);   // with its frame thread
        sim.SetMsgCallback(&Ignore, nullptr);
        const auto post = [&](const LogicCommand& c) { sim.PostCommand(&c); };
        post(BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"), QStringLiteral("admin-pw")));
        for (int c = 0; c < kChannels; ++c)
            post(BuildOpenVideoCommand(1, HWND(0x5000 + c), c, 0, 0, "101"));
        sim.WaitIdle();
        for (int c = 0; c < kChannels; ++c)
            post(BuildStartLocalRecordCommand(c, 60, "101",
                                              folder.path() + QStringLiteral("/channel%1.dav").arg(c)));
        sim.WaitIdle();
        int recording = 0;
        for (int c = 0; c < kChannels; ++c)
            recording += sim.IsChannelRecording("101", c, 1) ? 1 : 0;
        if (!bench::Done(state, recording == kChannels, "not every channel records")) {
            sim.Shutdown();
            return;
        }

        const auto before = sim.GetMediaCounters();
        const double cpuBefore = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto during = sim.GetMediaCounters();
        for (int c = 0; c < kChannels; ++c)
            post(BuildStopLocalRecordCommand(c, "101"));
        sim.WaitIdle();
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const auto after = sim.GetMediaCounters();
        sim.Shutdown();

        const double produced = double(during.framesQueued - before.framesQueued);
        const double written = double(during.framesWritten - before.framesWritten);
        if (!bench::Done(state, produced > 0 && after.framesWritten > 0, "nothing was recorded"))
            return;
        state.counters["produced_per_s"] = produced / elapsed;
        state.counters["produced_ratio"] = produced / elapsed / (kChannels * 25.0);
        state.counters["needed_per_s"] = kChannels * 25.0;
        state.counters["written_per_s"] = written / elapsed;
        state.counters["written_ratio"] = double(after.framesWritten) / double(after.framesQueued);
        state.counters["in_flight"] = double(during.framesQueued - during.framesWritten);
        state.counters["dropped"] = double(after.framesQueued - after.framesWritten);
        state.counters["cpu_ms_per_recorded_frame"] = after.framesWritten ? 1000.0 * cpu / double(after.framesWritten) : 0;
        state.counters["cpu_ms_per_frame_encoded_alone"] = 1000.0 * aloneCpu;
        state.counters["cost_ratio"] =
            aloneCpu > 0 && after.framesWritten ? (cpu / double(after.framesWritten)) / aloneCpu : 0;
    }
}
BENCHMARK(BM_RecordSixteenD1Channels)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
