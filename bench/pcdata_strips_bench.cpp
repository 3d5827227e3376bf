// Triangle strips: MakeStrips on a 100,000-triangle grid against building an
// std::unordered_map of the same grid's directed edges (the same linear work of hashing every
// edge once). Reports both per triangle and their ratio.
#include "host/pcdata/pcstrips.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kColumns = 250, kRows = 200;   // 2 x 250 x 200 = 100,000 triangles

// Two triangles per grid square, consistently wound.
std::vector<uint32_t> Grid()
{
    std::vector<uint32_t> list;
    list.reserve(6 * kColumns * kRows);
    for (uint32_t r = 0; r < kRows; ++r) {
        for (uint32_t c = 0; c < kColumns; ++c) {
            // Corners a and b lie on one row, d and e on the next, 251 vertices further on. The
            // first square has 0, 1, 251, 252 and gives 0, 251, 1 and 1, 251, 252, which run along
            // their shared edge in opposite directions.
            const uint32_t a = r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
            list.insert(list.end(), {a, d, b, b, d, e});
        }
    }
    return list;
}

using Clock = std::chrono::steady_clock;

template <class Fn>
double TimeNs(Fn&& fn)
{
    const auto start = Clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_MakeStripsVsEdgeMap(benchmark::State& state)
{
    static const std::vector<uint32_t> grid = Grid();
    const uint32_t triangles = uint32_t(grid.size() / 3);
    double oursNs = 0, refNs = 0;
    uint32_t stripped = 0;
    for (auto _ : state) {
        oursNs += TimeNs([&] {
            SStrips strips;
            MakeStrips(grid.data(), uint32_t(grid.size()), &strips);
            // Reset on each pass, so the check after the loop sees the last pass alone. A strip of
            // n indices holds n - 2 triangles, and the sum must come to 100,000.
            stripped = 0;
            for (uint32_t s = 0; s < strips.m_Lengths.m_lCount; ++s)
                stripped += strips.m_Lengths[s] - 2;
            benchmark::DoNotOptimize(strips.m_Indices.m_pData);
            // Freed inside the timed part, as the reference's map is also destroyed within its
            // own.
            strips.Free();
        });
        refNs += TimeNs([&] {
            std::unordered_map<uint64_t, uint32_t> edges;
            // Room for all 300,000 edges up front keeps rehashing out of the reference time.
            edges.reserve(grid.size());
            for (uint32_t j = 0; j < grid.size(); ++j) {
                // The third corner wraps to the first of its triangle: j = 5 goes to 3, while j =
                // 3 goes to 4.
                const uint32_t next = j % 3 == 2 ? j - 2 : j + 1;
                // The start vertex fills the high half of the key and the end vertex the low half,
                // so 251 to 1 and 1 to 251 stay separate entries.
                edges[(uint64_t(grid[j]) << 32) | grid[next]] = j;
            }
            benchmark::DoNotOptimize(edges.size());
        });
    }
    if (stripped != triangles)
        state.SkipWithError("the strips do not hold every triangle");
    const double count = double(state.iterations()) * triangles;
    state.counters["ours_ns"] = oursNs / count;
    state.counters["ref_ns"] = refNs / count;
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
}
BENCHMARK(BM_MakeStripsVsEdgeMap)->Unit(benchmark::kMillisecond);

}  // namespace
