// The self-tests' frame functions with no switch set, against seven calls of a function that
// only reads a cached flag: the least a per-frame check of seven idle tests can cost.
#include "host/launcher/selftests/selftestharness.h"

#include <benchmark/benchmark.h>

namespace {

bool s_bSelfTestBenchFlag = false;

[[gnu::noinline]] bool SelfTestBenchCachedFlag()
{
    benchmark::DoNotOptimize(s_bSelfTestBenchFlag);
    return s_bSelfTestBenchFlag;
}

void BM_SelfTestsIdleReference(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < 7; ++i)
            benchmark::DoNotOptimize(SelfTestBenchCachedFlag());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SelfTestsIdleReference);

void BM_SelfTestsIdle(benchmark::State& state)
{
    SelfTestsReset();
    for (auto _ : state) {
        SelfTestsFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SelfTestsIdle);

}  // namespace
