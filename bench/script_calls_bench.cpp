// The native call path and the script message lookup against references in the same run:
// a call of Math__Vdist through its import slot (adapter, dispatcher, thunk) against a direct
// call of the native, and the message-name table against std::unordered_map over the same 831
// names. Each reports ours and the reference per operation and their ratio (ours / reference).
#include "engine/script/natives/math.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptmessages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Takes totals over all iterations. Both sides must have done the same `ops`, since the ratio
// divides the totals directly: 8192 ns against 4096 ns over 4096 calls gives 2, 1 and a ratio of
// 2.
void Report(benchmark::State& state, double oursNs, double refNs, double ops)
{
    state.counters["ours_ns"] = oursNs / ops;
    state.counters["ref_ns"] = refNs / ops;
    // A reference total of zero reports a ratio of 0 instead of dividing by it.
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
}

template <class Fn>
double TimeNs(Fn&& fn)
{
    auto start = Clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_VdistImportSlotVsDirectCall(benchmark::State& state)
{
    // What a compiled module's import slot 694 holds.
    using Vdist = float (*)(const float*, const float*);
    // The loop below writes one entry per interface row, so the row count must stay above 694 for
    // the slot read here and must not exceed 716.
    void* slots[716];
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i)
        slots[i] = g_aScriptInterfaces[i].m_pAdapter;
    Vdist viaSlot = reinterpret_cast<Vdist>(slots[694]);
    Vdist direct = &Math__Vdist;
    // Hides the pointer's value from the optimizer, so the reference stays a real call through a
    // pointer and is not inlined.
    benchmark::DoNotOptimize(direct);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-100.0f, 100.0f);
    std::vector<float> points(3 * 256);
    for (float& v : points)
        v = coord(rng);
    const int calls = 4096;
    double oursNs = 0, refNs = 0, ops = 0;
    // The library's own time for an iteration spans both loops; only the counters tell the two
    // sides apart.
    for (auto _ : state) {
        float sumOurs = 0, sumRef = 0;
        oursNs += TimeNs([&] {
            // The mask wraps the index over the 256 points: i = 255 pairs point 255 with point 0,
            // and the last float read is 767 of 768.
            for (int i = 0; i < calls; ++i)
                sumOurs += viaSlot(&points[3 * (i & 255)], &points[3 * ((i + 1) & 255)]);
        });
        refNs += TimeNs([&] {
            for (int i = 0; i < calls; ++i)
                sumRef += direct(&points[3 * (i & 255)], &points[3 * ((i + 1) & 255)]);
        });
        benchmark::DoNotOptimize(sumOurs);
        benchmark::DoNotOptimize(sumRef);
        ops += calls;
    }
    Report(state, oursNs, refNs, ops);
}
BENCHMARK(BM_VdistImportSlotVsDirectCall);

std::vector<std::string> ReadNames()
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < g_lScriptMessageCount; ++i)
        names.emplace_back(Uniques[i]);
    return names;
}

void BM_MessageLookupVsUnorderedMap(benchmark::State& state)
{
    std::vector<std::string> names = ReadNames();
    // The keys are views into the strings of `names`, which must stay unchanged while the map is
    // in use.
    std::unordered_map<std::string_view, unsigned short> ref;
    for (const std::string& n : names)
        ref.emplace(n, ScriptMessageLookup(&ZScriptC_ZMessages, Uniques, n.c_str()));
    std::mt19937 rng(11);
    std::vector<unsigned> order(100000);
    for (unsigned& i : order)
        i = static_cast<unsigned>(rng() % names.size());
    double oursNs = 0, refNs = 0, ops = 0;
    for (auto _ : state) {
        unsigned sumOurs = 0, sumRef = 0;
        oursNs += TimeNs([&] {
            for (unsigned i : order)
                sumOurs += ScriptMessageLookup(&ZScriptC_ZMessages, Uniques, names[i].c_str());
        });
        refNs += TimeNs([&] {
            for (unsigned i : order) {
                // Building the view from the C string makes the map's side measure the length on
                // each lookup, as the table is also given only a pointer.
                auto it = ref.find(std::string_view(names[i].c_str()));
                sumRef += it == ref.end() ? 0 : it->second;
            }
        });
        // A name absent from the map adds 0 to its sum.
        if (sumOurs != sumRef)
            state.SkipWithError("the table and the map disagree");
        benchmark::DoNotOptimize(sumOurs);
        ops += static_cast<double>(order.size());
    }
    state.counters["names"] = static_cast<double>(names.size());
    Report(state, oursNs, refNs, ops);
}
BENCHMARK(BM_MessageLookupVsUnorderedMap);

}  // namespace
