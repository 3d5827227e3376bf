// Draw entries churned through the draw database's block array against glibc malloc/free of
// the same 112 bytes: 4,000 geom entries alive, each step frees one chosen at random and makes a
// new one, as entries leave and enter the views. Both sides construct the entry. Reports ratio_vs_malloc (ours / glibc; below 1
// is faster) with both costs per add-and-remove pair.
#include "engine/render/drawbase.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/oldview.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <new>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kLive = 4000;
constexpr uint32_t kSteps = 200000;

class SBenchDraw : public ZOldDrawBase {
public:
    ZRenderViewBase* NewView(ZRender*, uint32_t, uint32_t) override { return nullptr; }
};

// The slot freed at each step.
const std::vector<uint32_t>& Victims()
{
    static const std::vector<uint32_t> victims = [] {
        std::mt19937 rng(27);
        std::vector<uint32_t> v(kSteps);
        for (uint32_t& x : v)
            x = rng() % kLive;
        return v;
    }();
    return victims;
}

template <class AddFn, class RemoveFn>
double Churn(std::vector<void*>& live, AddFn add, RemoveFn remove)
{
    auto t0 = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < kLive; ++i)
        live[i] = add();
    for (uint32_t victim : Victims()) {
        remove(live[victim]);
        live[victim] = add();
    }
    for (uint32_t i = 0; i < kLive; ++i)
        remove(live[i]);
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double ChurnMalloc(std::vector<void*>& live)
{
    return Churn(
        live,
        [] {
            // Made as the array makes its entries: a fresh entry in the block.
            void* p = std::malloc(sizeof(ZGeomDrawEntry));
            return static_cast<void*>(::new (p) ZGeomDrawEntry());
        },
        [](void* p) { std::free(p); });
}

void BM_GeomDrawEntryChurnVsMalloc(benchmark::State& state)
{
    SBenchDraw draw;
    draw.InitAllocation();
    ZOldDrawArray<ZGeomDrawEntry> geoms(&draw.m_Pages, 0);
    std::vector<void*> live(kLive);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const double t = Churn(
            live, [&geoms] { return static_cast<void*>(geoms.AddEntry()); },
            [&geoms](void* p) { geoms.RemoveEntry(static_cast<ZGeomDrawEntry*>(p)); });
        state.SetIterationTime(t);
        ours += t;
        reference += ChurnMalloc(live);
    }
    const double pairs = double(state.iterations()) * double(kSteps + kLive);
    state.counters["ns_per_pair"] = ours / pairs * 1e9;
    state.counters["malloc_ns_per_pair"] = reference / pairs * 1e9;
    state.counters["ratio_vs_malloc"] = ours / reference;
}
BENCHMARK(BM_GeomDrawEntryChurnVsMalloc)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
