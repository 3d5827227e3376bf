// Closing a frame's statistics record against the least such a step can be: copying a 64-byte
// record into a ring of 240.
#include "host/launcher/devtools/debugstats.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

struct SBenchStatsRecord {
    uint8_t m_aBytes[64];
};

void BM_DebugStatsRingCopyReference(benchmark::State& state)
{
    static SBenchStatsRecord ring[kDebugStatsFrames];
    SBenchStatsRecord record{};
    uint32_t write = 0;
    for (auto _ : state) {
        record.m_aBytes[0] = uint8_t(write);
        std::memcpy(&ring[write], &record, sizeof(record));
        write = (write + 1) % kDebugStatsFrames;
        benchmark::DoNotOptimize(ring);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DebugStatsRingCopyReference);

void BM_DebugStatsBeginGameFrame(benchmark::State& state)
{
    DebugStatsResetForTest();
    uint32_t n = 0;
    for (auto _ : state) {
        DebugStatsAddMainLoop(1.0f);
        DebugStatsBeginGameFrame(0, ++n, n, 1, 1, false);   // no draw call: the log and trace stay out
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DebugStatsBeginGameFrame);

}  // namespace
