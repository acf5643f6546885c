// Notifications produced by the simulated platform and received by a callback, per second.
// Context for the notification-road benchmark of the client's queue: the module alone, from
// PostCommand to the callback, without the client's queue.
#include "bench/BenchProgram.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

std::atomic<std::uint64_t> g_received{0};

void Count(const LogicNotify*, void*) { g_received.fetch_add(1, std::memory_order_relaxed); }

PlatformDescription OneDevice()
{
    PlatformDescription desc;
    SimDepartment dep;
    dep.id = 1;
    SimDevice dev;
    dev.id = "DEV";
    dev.type = "DVR";
    SimChannel ch;
    ch.number = 1;
    ch.name = "one";
    dev.channels.push_back(ch);
    dep.devices.push_back(dev);
    desc.departments.push_back(dep);
    return desc;
}

// Each request gives one answer: a preset request for an unknown preset (603 with a result).
void BM_ModuleNotifications(benchmark::State& state)
{
    CSimLogicMdl sim(OneDevice(), SimOptions{false});
    sim.SetMsgCallback(&Count, nullptr);
    const LogicCommand cmd = BuildGotoPresetCommand(1, 5, "DEV");
    const std::size_t batch = std::size_t(state.range(0));
    for (auto _ : state) {
        const std::uint64_t target = g_received.load() + batch;
        for (std::size_t i = 0; i < batch; ++i)
            sim.PostCommand(&cmd);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (g_received.load(std::memory_order_relaxed) < target && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        if (!bench::Done(state, g_received.load() >= target, "the module did not answer every request"))
            break;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(batch));
    sim.Shutdown();
}
BENCHMARK(BM_ModuleNotifications)->Arg(1)->Arg(1000)->UseRealTime();

// Baseline: building and copying the same 816-byte records without the module's threads.
void BM_RecordCopyBaseline(benchmark::State& state)
{
    const LogicCommand cmd = BuildGotoPresetCommand(1, 5, "DEV");
    LogicNotify sink;
    for (auto _ : state) {
        LogicNotify n = MakeLogicCommand(LogicNtf::PresetResult);
        n.param1 = cmd.param1;
        std::memcpy(n.deviceId, cmd.deviceId, sizeof n.deviceId);
        sink = n;
        benchmark::DoNotOptimize(sink);
        Count(&sink, nullptr);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_RecordCopyBaseline);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
