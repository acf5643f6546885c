// 36 video windows fed 25 D1 frames per second each for 10 s through the frame router:
// frames painted over frames produced (target >= 98 %), the windows' paint cost per frame
// against a bare QPainter::drawImage of the same frame into the same size, measured in the
// same run by a grid of bare widgets fed the same frames on the same event loop (target
// <= 1.3x), and the frame memory each window holds (target <= 2 frames).
#include "bench/BenchProgram.h"
#include "platform/logic/FrameGenerator.h"
#include "platform/logicapi/FrameRouter.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Wnd.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kWindows = 36;
constexpr int kFps = 25;
const int kSeconds = bench::Scaled(10, 1);
constexpr int kPoolSize = 8;

std::vector<std::shared_ptr<const QImage>> FramePool()
{
    std::vector<std::shared_ptr<const QImage>> pool;
    for (int i = 0; i < kPoolSize; ++i) {
        FrameSpec spec;
        spec.title = "Channel " + QByteArray::number(i + 1);
        spec.sequence = std::uint32_t(i);
        spec.wallMs = 1700000000000LL + i * 40;
        pool.push_back(RenderChannelFrame(spec));
    }
    return pool;
}

// The baseline: a widget whose paint is one QPainter::drawImage of its latest frame.
class CBareFrameWidget : public QWidget, public IFrameSink {
public:
    using QWidget::QWidget;
    void OnFrame(HWND, const VideoFrame& frame) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_image = frame.image;
        }
        // One queued update until the paint it asks for; the call is by name, so the queued
        // event carries nothing the frame thread wrote.
        if (!m_posted.exchange(true))
            QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
    }
    void OnStreamEnd(HWND) override {}
    std::int64_t paintNs = 0;
    std::uint64_t paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto start = std::chrono::steady_clock::now();
        m_posted = false;
        std::shared_ptr<const QImage> image;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            image = m_image;
        }
        QPainter p(this);
        if (image)
            p.drawImage(rect(), *image);
        p.end();
        ++paints;
        paintNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<const QImage> m_image;
    std::atomic<bool> m_posted{false};
};

void BM_VideoWindows36D1(benchmark::State& state)
{
    const auto pool = FramePool();
    // The bare grid draws copies of the same frames, so neither grid finds the other's
    // pixels in the cache.
    std::vector<std::shared_ptr<const QImage>> barePool;
    for (const auto& image : pool)
        barePool.push_back(std::make_shared<const QImage>(image->copy()));
    for (auto _ : state) {
        CWnd host;
        host.CreateEx(0, QString(), QStringLiteral("bench"), WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 720), nullptr, 0);
        CVideowindowctrl1 video;
        video.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 720), &host, 1001);
        video.SetDivision(kWindows);
        std::vector<HWND> handles;
        for (long i = 0; i < kWindows; ++i) {
            handles.push_back(HWND(video.GetWindowHwnd(i)));
            video.SetWindowTitle(video.GetWindowHwnd(i), QStringLiteral("%1-Channel").arg(i + 1, 2, 10, QChar('0')), 1);
            if (i % 3 == 0)
                video.SetWindowState(video.GetWindowHwnd(i), 1, 5, 1);
        }
        // The bare grid: the same cells, its own handles in the router.
        QWidget bareHost;
        bareHost.setGeometry(0, 0, 1280, 720);
        std::vector<std::shared_ptr<CBareFrameWidget>> bare;
        std::vector<HWND> bareHandles;
        for (long i = 0; i < kWindows; ++i) {
            CRect rc;
            ::GetWindowRect(handles[std::size_t(i)], &rc);
            video.ScreenToClient(&rc);
            auto w = std::shared_ptr<CBareFrameWidget>(new CBareFrameWidget(&bareHost), [](CBareFrameWidget*) {});
            w->setGeometry(rc.ToQRect());
            w->setAttribute(Qt::WA_OpaquePaintEvent);
            bare.push_back(w);
            bareHandles.push_back(HWND(0x7F000000 + i));
            FrameRouter::Instance().RegisterSink(bareHandles.back(), w);
        }
        bareHost.show();
        QEventLoop loop;
        std::atomic<std::uint64_t> produced{0};
        std::atomic<std::size_t> maxHeld{0};

        // One window every 40 ms / 36: each gets 25 frames per second.
        std::thread producer([&] {
            const auto period = std::chrono::microseconds(1000000 / (kFps * kWindows));
            auto next = std::chrono::steady_clock::now();
            std::uint32_t sequence = 0;
            for (int n = 0; n < kFps * kSeconds * kWindows; ++n) {
                const int w = n % kWindows;
                VideoFrame frame;
                frame.image = pool[std::size_t(n / kWindows + w) % pool.size()];
                frame.sequence = ++sequence;
                FrameRouter::Instance().Publish(handles[std::size_t(w)], frame);
                frame.image = barePool[std::size_t(n / kWindows + w) % barePool.size()];
                FrameRouter::Instance().Publish(bareHandles[std::size_t(w)], frame);
                ++produced;
                next += period;
                std::this_thread::sleep_until(next);
            }
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        loop.exec();
        producer.join();
        for (int i = 0; i < 20; ++i)  // the last frames still queued
            QCoreApplication::processEvents();

        std::uint64_t painted = 0, paints = 0;
        std::int64_t paintNs = 0;
        int windowsPainted = 0;
        for (long i = 0; i < kWindows; ++i) {
            const VideoPaneStats s = video.GetWindowStats(i);
            windowsPainted += s.framesPainted > 0 ? 1 : 0;
            painted += s.framesPainted;
            paints += s.paints;
            paintNs += s.paintNs;
            maxHeld = std::max<std::size_t>(maxHeld, s.heldFrameBytes);
        }
        std::uint64_t barePaints = 0;
        std::int64_t barePaintNs = 0;
        for (std::size_t i = 0; i < bare.size(); ++i) {
            FrameRouter::Instance().UnregisterSink(bareHandles[i]);
            barePaints += bare[i]->paints;
            barePaintNs += bare[i]->paintNs;
        }
        const double bareNs = barePaints ? double(barePaintNs) / double(barePaints) : 0.0;
        const double windowNs = paints ? double(paintNs) / double(paints) : 0.0;
        const double frameBytes = double(pool[0]->sizeInBytes());
        video.DestroyWindow();
        host.DestroyWindow();
        if (!bench::Done(state, windowsPainted == kWindows && barePaints > 0, "a window painted no frame"))
            break;

        state.counters["frames_produced"] = double(produced.load());
        state.counters["frames_painted"] = double(painted);
        state.counters["painted_ratio"] = produced ? double(painted) / double(produced.load()) : 0.0;
        state.counters["window_ns_per_frame"] = windowNs;
        state.counters["bare_ns_per_frame"] = bareNs;
        state.counters["cost_ratio"] = bareNs > 0 ? windowNs / bareNs : 0.0;
        state.counters["held_frames_per_window"] = double(maxHeld.load()) / frameBytes;
    }
}
BENCHMARK(BM_VideoWindows36D1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
