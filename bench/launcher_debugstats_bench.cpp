// Closing a frame's statistics record against the least such a step can be: copying a 64-byte
// record into a ring of 240, and that copy with the one performance-counter read the close makes.
//
// The counter read bounds the ratio to the bare copy: in a Release build (build/rel) the copy
// takes 3.4 ns, the copy with the read 30 ns, DebugStatsBeginGameFrame 51 ns, so 15 times the
// copy but 1.7 times the copy with the read. By instruction counts (valgrind --tool=callgrind,
// per iteration): the copy with the read 51 instructions, 28 of them the read (its clock itself
// is a system call under valgrind, a vDSO call of about 25 ns natively, which is the time the
// counts do not show); DebugStatsBeginGameFrame with DebugStatsAddMainLoop 185, of which the
// read 28, TextureLiveCount and MeshCacheCount 2 each, and 134 its own (filling the record from
// the counters, two millisecond conversions, the ring index, clearing the next record, the log,
// trace and runaway checks).
#include "host/launcher/devtools/debugstats.h"

#include <SDL3/SDL_timer.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

struct SBenchStatsRecord {
    uint8_t m_aBytes[64];
};

// Copies a 64-byte record into the ring each iteration; with `readCounter`, the record first
// takes a performance-counter reading.
void BenchStatsRingCopy(benchmark::State& state, bool readCounter)
{
    static SBenchStatsRecord ring[kDebugStatsFrames];
    SBenchStatsRecord record{};
    uint32_t write = 0;
    for (auto _ : state) {
        const uint64_t now = readCounter ? SDL_GetPerformanceCounter() : write;
        std::memcpy(record.m_aBytes, &now, sizeof(now));
        std::memcpy(&ring[write], &record, sizeof(record));
        write = (write + 1) % kDebugStatsFrames;
        benchmark::DoNotOptimize(ring);
        benchmark::ClobberMemory();
    }
}

void BM_DebugStatsRingCopyReference(benchmark::State& state)
{
    BenchStatsRingCopy(state, false);
}
BENCHMARK(BM_DebugStatsRingCopyReference);

// The same copy with the one performance-counter read a record's close must make: the least a
// step can cost that times its frame.
void BM_DebugStatsRingCopyAndCounterReference(benchmark::State& state)
{
    BenchStatsRingCopy(state, true);
}
BENCHMARK(BM_DebugStatsRingCopyAndCounterReference);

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
