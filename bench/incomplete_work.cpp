// A benchmark whose work does not complete: its program must exit non-zero (checked by ctest),
// so a broken benchmark can never pass as a figure.
#include "bench/BenchProgram.h"

namespace {

void BM_WorkThatDoesNotComplete(benchmark::State& state)
{
    for (auto _ : state)
        if (!bench::Done(state, false, "the work did not complete"))
            break;
}
BENCHMARK(BM_WorkThatDoesNotComplete)->Iterations(1);

void BM_WorkThatCompletes(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_WorkThatCompletes)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
