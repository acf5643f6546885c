// The notification road: records posted on a module thread through LogicMsgCallback and the
// queue of CMsgWnd, taken on the interface thread and dispatched to their target, against a
// bare locked std::deque producer/consumer in the same run.
// Targets: at least 1,000,000 records per second; p99 from post to dispatch at most 15 ms
// when the queue is drained every 10 ms, as the window's timer does.
#include "bench/BenchProgram.h"
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "tree/PictureDlg.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is monotonic and shared by all threads of the process, so a stamp taken on the
// producer can be subtracted on the consumer without wall-clock changes distorting the result.
std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The target of the benchmark's records (e-map data): counts them and keeps their latency.
class CBenchPicture : public CPictureDlg {
public:
    std::atomic<long long> received {0};
    // Null in the throughput run, which then pays nothing for timing; otherwise it points to a
    // vector owned by the benchmark, which must outlive the dispatches.
    std::vector<std::int64_t>* latencies = nullptr;
    void OnMapServerData(const LogicNotify* pNotify) override
    {
        if (latencies)
            latencies->push_back(NowNs() - pNotify->value1);
        ++received;
    }
};

// Stamps the record with its posting time in value1, last of all, so filling the other fields
// stays outside the latency while the posting call itself is inside it.
LogicNotify MapRecord()
{
    LogicNotify n = MakeLogicCommand(301);
    SetDeviceIdField(n, "bench-device");
    n.value1 = NowNs();
    return n;
}

struct BareQueue {
    std::mutex mutex;
    std::deque<LogicNotify> queue;
    // Changed only under the mutex but read without it, so the consumer can poll for work without
    // contending for the lock.
    std::atomic<std::size_t> count {0};
    void Post(const LogicNotify& n)
    {
        std::lock_guard<std::mutex> guard(mutex);
        queue.push_back(n);
        ++count;
    }
    bool Take(LogicNotify& n)
    {
        std::lock_guard<std::mutex> guard(mutex);
        // This check under the lock is what decides; the count read outside it is only a hint.
        if (queue.empty())
            return false;
        n = queue.front();
        queue.pop_front();
        --count;
        return true;
    }
};

// Does for the bare queue what OnMapServerData does for the road. The plain counter suffices
// because only the draining thread touches it.
void Consume(const LogicNotify& n, long long& received, std::vector<std::int64_t>* latencies)
{
    if (latencies)
        latencies->push_back(NowNs() - n.value1);
    benchmark::DoNotOptimize(n.code);
    ++received;
}

constexpr int kBurst = 100000;
// Bounds the waiting loops, so a lost record ends in a failed benchmark instead of an endless
// wait.
constexpr auto kGiveUp = std::chrono::seconds(30);

// Each iteration times a whole burst, including starting and joining the producer. At the target
// of 1,000,000 records per second, 100,000 records take 100 ms.
void BM_NotifyRoad_Throughput(benchmark::State& state)
{
    CAppContext* context = GetAppContext();
    CBenchPicture picture;
    // The context holds a pointer to a local object, so it must be cleared before this function
    // returns; failures leave the loop with break, not return, to reach that line.
    context->m_windows.pPictureDlg = &picture;
    CMsgWnd* queue = context->MsgWnd();
    for (auto _ : state) {
        picture.received = 0;
        std::thread producer([] {
            for (int i = 0; i < kBurst; ++i) {
                const LogicNotify n = MapRecord();
                LogicMsgCallback(&n, nullptr);
            }
        });
        const auto until = Clock::now() + kGiveUp;
        while (picture.received < kBurst && Clock::now() < until) {
            // The queue can run empty while the producer is still posting, so the outer loop comes
            // back until the whole burst has been counted.
            while (queue->QueuedCount() != 0)
                queue->OnLogicMsg(0, 0);
            std::this_thread::yield();
        }
        // Joined before the break below can be taken, because destroying a joinable std::thread
        // terminates the program.
        producer.join();
        if (!bench::Done(state, picture.received == kBurst, "records did not reach their target"))
            break;
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    context->m_windows.pPictureDlg = nullptr;
}
// Real time is used because the producer's work on its own thread would be missing from the main
// thread's CPU time.
BENCHMARK(BM_NotifyRoad_Throughput)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareDeque_Throughput(benchmark::State& state)
{
    BareQueue bare;
    for (auto _ : state) {
        long long received = 0;
        std::thread producer([&bare] {
            for (int i = 0; i < kBurst; ++i)
                bare.Post(MapRecord());
        });
        LogicNotify n;
        const auto until = Clock::now() + kGiveUp;
        while (received < kBurst && Clock::now() < until) {
            while (bare.count.load() != 0 && bare.Take(n))
                Consume(n, received, nullptr);
            std::this_thread::yield();
        }
        producer.join();
        if (!bench::Done(state, received == kBurst, "records did not reach the consumer"))
            break;
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_BareDeque_Throughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// A producer posting one record every 20 microseconds for 200 ms; the consumer drains every
// 10 ms. Counters: p50, p99 and max latency in milliseconds.
constexpr int kPaced = 10000;
constexpr auto kPace = std::chrono::microseconds(20);
// At one record per 20 microseconds, about 500 records gather between drains. One posted just
// after a drain waits nearly 10 ms, so the period itself accounts for most of the p99.
constexpr auto kDrainPeriod = std::chrono::milliseconds(10);

// True when every record arrived.
template <class Post, class Drain>
bool RunPaced(Post post, Drain drain, const std::function<long long()>& received)
{
    std::thread producer([&post] {
        auto next = Clock::now();
        for (int i = 0; i < kPaced; ++i) {
            // Deadlines advance by a fixed step from the start, so after a late post the following
            // ones go out without waiting until the schedule is caught up.
            next += kPace;
            while (Clock::now() < next)
                std::this_thread::yield();
            post();
        }
    });
    auto tick = Clock::now();
    const auto until = tick + kGiveUp;
    while (received() < kPaced && tick < until) {
        // The tick is absolute too: time spent draining does not lengthen the period, and an
        // overrun makes the next sleep return at once.
        tick += kDrainPeriod;
        std::this_thread::sleep_until(tick);
        drain();
    }
    producer.join();
    return received() == kPaced;
}

// Sorts the caller's vector in place and sets no counters when it is empty, since there would be
// no element to index.
void SetLatencyCounters(benchmark::State& state, std::vector<std::int64_t>& latencies)
{
    if (latencies.empty())
        return;
    std::sort(latencies.begin(), latencies.end());
    // The index is rounded down: with 30,000 samples, 0.99 * 29,999 = 29,699.01 picks element
    // 29,699. Dividing by 1e6 turns nanoseconds into milliseconds.
    auto at = [&](double q) { return double(latencies[std::size_t(q * double(latencies.size() - 1))]) / 1e6; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = double(latencies.back()) / 1e6;
}

void BM_NotifyRoad_LatencyWith10msDrain(benchmark::State& state)
{
    CAppContext* context = GetAppContext();
    CBenchPicture picture;
    std::vector<std::int64_t> latencies;
    // Room for four iterations' samples, so that reallocation does not add to the latencies being
    // measured. Samples accumulate over all iterations, while the received count restarts in each.
    latencies.reserve(std::size_t(kPaced) * 4);
    picture.latencies = &latencies;
    context->m_windows.pPictureDlg = &picture;
    CMsgWnd* queue = context->MsgWnd();
    for (auto _ : state) {
        picture.received = 0;
        const bool arrived = RunPaced(
            [] {
                const LogicNotify n = MapRecord();
                LogicMsgCallback(&n, nullptr);
            },
            [queue] {
                while (queue->QueuedCount() != 0)
                    queue->OnLogicMsg(0, 0);
            },
            [&picture] { return picture.received.load(); });
        if (!bench::Done(state, arrived, "records did not reach their target"))
            break;
    }
    SetLatencyCounters(state, latencies);
    context->m_windows.pPictureDlg = nullptr;
}
BENCHMARK(BM_NotifyRoad_LatencyWith10msDrain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::Repeats(3));

void BM_BareDeque_LatencyWith10msDrain(benchmark::State& state)
{
    BareQueue bare;
    std::vector<std::int64_t> latencies;
    latencies.reserve(std::size_t(kPaced) * 4);
    for (auto _ : state) {
        long long received = 0;
        const bool arrived = RunPaced([&bare] { bare.Post(MapRecord()); },
                 [&] {
                     LogicNotify n;
                     while (bare.count.load() != 0 && bare.Take(n))
                         Consume(n, received, &latencies);
                 },
                 [&received] { return received; });
        if (!bench::Done(state, arrived, "records did not reach the consumer"))
            break;
    }
    SetLatencyCounters(state, latencies);
}
BENCHMARK(BM_BareDeque_LatencyWith10msDrain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::Repeats(3));

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which chooses its platform plugin on construction; a value
    // already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int code = bench::RunBenchmarks(argc, argv);
    // Runs while the QApplication still exists, and after the benchmarks have finished with the
    // context.
    DeleteAppContext();
    return code;
}
