// Posted messages delivered to a CWnd handler, against a bare QCoreApplication::postEvent to a
// QObject, in the same run. Target: the layer costs at most 1.5x the bare delivery.
#include "bench/BenchProgram.h"
#include "platform/win/Wnd.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr UINT WM_BENCH = WM_USER + 77;
constexpr int kBatch = 1000;

class CCountingWnd : public CWnd {
public:
    long long received = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_BENCH) {
            received += LPARAM(wParam) + lParam > -1 ? 1 : 0;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

const QEvent::Type kBareType = QEvent::Type(QEvent::registerEventType());

class CBareEvent : public QEvent {
public:
    CBareEvent(WPARAM w, LPARAM l) : QEvent(kBareType), wParam(w), lParam(l) {}
    WPARAM wParam;
    LPARAM lParam;
};

class CBareReceiver : public QObject {
public:
    long long received = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == kBareType) {
            auto* b = static_cast<CBareEvent*>(e);
            received += LPARAM(b->wParam) + b->lParam > -1 ? 1 : 0;
            return true;
        }
        return QObject::event(e);
    }
};

CCountingWnd* g_wnd = nullptr;
CBareReceiver* g_bare = nullptr;

void PostBatchToWnd()
{
    const HWND h = g_wnd->m_hWnd;
    for (int i = 0; i < kBatch; ++i)
        ::PostMessage(h, WM_BENCH, WPARAM(i), 0);
    QCoreApplication::sendPostedEvents();
}

void PostBatchBare()
{
    for (int i = 0; i < kBatch; ++i)
        QCoreApplication::postEvent(g_bare, new CBareEvent(WPARAM(i), 0));
    QCoreApplication::sendPostedEvents();
}

void BM_PostMessageToCWnd(benchmark::State& state)
{
    for (auto _ : state) {
        const long long before = g_wnd->received;
        PostBatchToWnd();
        if (!bench::Done(state, g_wnd->received == before + kBatch, "messages were not delivered"))
            break;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PostMessageToCWnd);

void BM_BarePostEvent(benchmark::State& state)
{
    for (auto _ : state) {
        const long long before = g_bare->received;
        PostBatchBare();
        if (!bench::Done(state, g_bare->received == before + kBatch, "events were not delivered"))
            break;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_BarePostEvent);

// Best of several rounds of each, interleaved, so both see the same machine state.
double NsPerMessage(void (*batch)())
{
    double best = 1e300;
    for (int round = 0; round < bench::Scaled(7, 1); ++round) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 50; ++i)
            batch();
        best = std::min(best, double(t.nsecsElapsed()) / (50.0 * kBatch));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CCountingWnd wnd;
    wnd.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    CBareReceiver bare;
    g_wnd = &wnd;
    g_bare = &bare;

    const int code = bench::RunBenchmarks(argc, argv);

    const double layer = NsPerMessage(PostBatchToWnd);
    const double plain = NsPerMessage(PostBatchBare);
    const double ratio = layer / plain;
    std::printf("posted to CWnd: %.1f ns/message (%.2f M/s); bare postEvent: %.1f ns/message (%.2f M/s)\n", layer,
                1000.0 / layer, plain, 1000.0 / plain);
    std::printf("ratio %.2fx, target <= 1.50x: %s\n", ratio, ratio <= 1.5 ? "met" : "MISSED");
    return code;
}
