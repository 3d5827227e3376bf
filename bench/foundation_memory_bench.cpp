// The binned heap and the pool allocator against glibc malloc/free on the same random
// allocation pattern. Each benchmark times our allocator (the reported time) and glibc on the
// identical operation sequence in the same iteration, and reports ratio_vs_malloc (ours / glibc;
// below 1 is faster) with both costs per operation.
#include "engine/foundation/poolalloc.h"
#include "engine/foundation/zmalloc.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

struct SOp {
    bool alloc;
    uint32_t size;
    uint32_t slot;  // which live allocation it makes or frees
};

// A reproducible mix of allocations and frees with at most `maxLive` blocks alive; everything is
// freed at the end.
std::vector<SOp> Pattern(int ops, uint32_t maxLive, uint32_t minSize, uint32_t maxSize)
{
    std::mt19937 rng(99);
    std::vector<SOp> out;
    std::vector<uint32_t> live, freeSlots;
    uint32_t slots = 0;
    for (int i = 0; i < ops; ++i) {
        if (live.empty() || (live.size() < maxLive && rng() % 2)) {
            uint32_t slot;
            if (freeSlots.empty()) {
                slot = slots++;
            } else {
                slot = freeSlots.back();
                freeSlots.pop_back();
            }
            live.push_back(slot);
            out.push_back({true, static_cast<uint32_t>(minSize + rng() % (maxSize - minSize + 1)), slot});
        } else {
            size_t k = rng() % live.size();
            out.push_back({false, 0, live[k]});
            freeSlots.push_back(live[k]);
            live[k] = live.back();
            live.pop_back();
        }
    }
    for (uint32_t slot : live)
        out.push_back({false, 0, slot});
    return out;
}

uint32_t SlotCount(const std::vector<SOp>& ops)
{
    uint32_t n = 0;
    for (const SOp& op : ops)
        n = op.slot + 1 > n ? op.slot + 1 : n;
    return n;
}

template <class AllocFn, class FreeFn>
double Run(const std::vector<SOp>& ops, std::vector<void*>& slots, AllocFn alloc, FreeFn release)
{
    auto t0 = std::chrono::steady_clock::now();
    for (const SOp& op : ops) {
        if (op.alloc) {
            void* p = alloc(op.size);
            if (p)
                static_cast<char*>(p)[0] = 1;  // touch it, as a caller would
            slots[op.slot] = p;
        } else {
            release(slots[op.slot]);
        }
    }
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double RunMalloc(const std::vector<SOp>& ops, std::vector<void*>& slots)
{
    return Run(
        ops, slots, [](uint32_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

void Report(benchmark::State& state, double ours, double reference, size_t opsPerIteration)
{
    double ops = static_cast<double>(state.iterations()) * static_cast<double>(opsPerIteration);
    state.counters["ns_per_op"] = ours / ops * 1e9;
    state.counters["malloc_ns_per_op"] = reference / ops * 1e9;
    state.counters["ratio_vs_malloc"] = ours / reference;
}

void BM_ZMallocVsMalloc(benchmark::State& state)
{
    static const std::vector<SOp> ops = Pattern(200000, 4000, 16, 1024);
    std::vector<void*> slots(SlotCount(ops));
    constexpr uint32_t kHeap = 32u << 20;
    auto* memory = static_cast<uint8_t*>(std::aligned_alloc(16, kHeap));
    auto heap = std::make_unique<ZMalloc>();
    heap->AddBlock(memory, kHeap);
    ZMalloc* h = heap.get();
    double ours = 0, reference = 0;
    for (auto _ : state) {
        double t = Run(
            ops, slots,
            [h](uint32_t n) {
                uint8_t* bs;
                uint8_t* be;
                return h->Alloc(n, bs, be);
            },
            [h](void* p) { h->Free(p); });
        state.SetIterationTime(t);
        ours += t;
        reference += RunMalloc(ops, slots);
    }
    Report(state, ours, reference, ops.size());
    std::free(memory);
}
BENCHMARK(BM_ZMallocVsMalloc)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PoolAllocatorVsMalloc(benchmark::State& state)
{
    // Small, short-lived objects, as the pools hold.
    static const std::vector<SOp> ops = Pattern(200000, 400, 8, 256);
    std::vector<void*> slots(SlotCount(ops));
    constexpr uint32_t kPool = 262144;
    alignas(16) static uint8_t buffer[kPool];
    static ZPoolAllocator pool(buffer, kPool, "bench pool");
    double ours = 0, reference = 0;
    for (auto _ : state) {
        pool.Reset(nullptr, 0);
        double t = Run(
            ops, slots, [](uint32_t n) { return pool.Alloc(n); }, [](void* p) { pool.Free(p); });
        state.SetIterationTime(t);
        ours += t;
        reference += RunMalloc(ops, slots);
    }
    Report(state, ours, reference, ops.size());
}
BENCHMARK(BM_PoolAllocatorVsMalloc)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reference on its own, for comparison across runs.
void BM_GlibcMalloc(benchmark::State& state)
{
    static const std::vector<SOp> ops = Pattern(200000, 4000, 16, 1024);
    std::vector<void*> slots(SlotCount(ops));
    for (auto _ : state)
        state.SetIterationTime(RunMalloc(ops, slots));
}
BENCHMARK(BM_GlibcMalloc)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
