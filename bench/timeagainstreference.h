// Times a scene's Ours() and Reference() in every iteration of a benchmark whose manual time is
// ours, and reports the ratio (ours / reference) and ns per unit of work for both. A scene with a
// Prepare() has it called, untimed, before each iteration's Ours().
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace kvnbench {

// `units` is the work of one call (bodies, positions …), named `unit` in the counters
// "ns/<unit>" and "ref ns/<unit>".
template <class TScene>
void TimeAgainstReference(benchmark::State& state, TScene& scene, double units, const char* unit)
{
    using Clock = std::chrono::steady_clock;
    double ours = 0.0, reference = 0.0;
    for (auto _ : state) {
        if constexpr (requires { scene.Prepare(); }) {
            state.PauseTiming();
            scene.Prepare();
            state.ResumeTiming();
        }
        Clock::time_point start = Clock::now();
        scene.Ours();
        const double a = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        scene.Reference();
        const double b = std::chrono::duration<double>(Clock::now() - start).count();
        ours += a;
        reference += b;
        state.SetIterationTime(a);
    }
    const double n = double(state.iterations()) * units;
    state.counters["ratio"] = ours / reference;
    state.counters[std::string("ns/") + unit] = ours * 1e9 / n;
    state.counters[std::string("ref ns/") + unit] = reference * 1e9 / n;
}

}  // namespace kvnbench
