// Synthetic live frames for 36 D1 streams on one core (target: 36 x 25 = 900 frames per
// second), against a bare fill of the same buffers.
#include "bench/BenchProgram.h"
#include "platform/logic/FrameGenerator.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kStreams = 36;

// One iteration draws one frame for each stream, so keeping up with 900 frames per second means
// finishing it within 40 ms.
void BM_RenderFrames36(benchmark::State& state)
{
    std::uint32_t sequence = 0;
    for (auto _ : state) {
        for (int s = 0; s < kStreams; ++s) {
            FrameSpec spec;
            spec.title = "Channel " + QByteArray::number(s + 1);
            spec.sequence = sequence;
            // Each sequence step moves the clock 40 ms, the spacing of 25 frames per second; all
            // streams in a pass share the same time.
            spec.wallMs = 1700000000000LL + sequence * 40;
            spec.ptz.pan = s * 10;
            // True for streams 0, 4, 8 and so on to 32, so 9 of the 36 are drawn with it.
            spec.showPtz = (s % 4) == 0;
            auto image = RenderChannelFrame(spec);
            if (!bench::Done(state, image && image->width() == 704, "no frame was drawn"))
                return;
            benchmark::DoNotOptimize(image.get());
        }
        ++sequence;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kStreams);
}
BENCHMARK(BM_RenderFrames36)->Unit(benchmark::kMillisecond);

// The same buffers, allocated and filled with one colour.
void BM_BareFill36(benchmark::State& state)
{
    for (auto _ : state) {
        for (int s = 0; s < kStreams; ++s) {
            // At 4 bytes a pixel this is 1,622,016 bytes per image; allocation and release are
            // both inside the measured time.
            auto image = std::make_shared<QImage>(704, 576, QImage::Format_RGB32);
            image->fill(QColor(24, 48, 72));
            benchmark::DoNotOptimize(image.get());
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kStreams);
}
BENCHMARK(BM_BareFill36)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Replaces any value already set, and comes before the QGuiApplication because that reads it
    // on construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
