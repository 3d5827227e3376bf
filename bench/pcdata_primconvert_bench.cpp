// The prim conversion of a 5,000-object PC mesh member (each object a strip of 12 vertices with
// 36-byte vertices, no scene headers) against inflating a zlib stream of a member of the same
// size. Reports the time per object of each and their ratio.
#include "host/pcdata/pcprimconvert.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kObjects = 5000;
constexpr uint32_t kVertices = 12;

// Builds a member in memory: a 32-byte head, the blocks passed to Add, then a table of four 32-bit
// words per entry. Blocks refer to one another by entry number, not by offset.
struct SMemberWriter {
    std::vector<uint8_t> data = std::vector<uint8_t>(32, 0);
    // Entry 0 describes the 32-byte head itself, so the first Add returns 1.
    std::vector<uint32_t> entries = {0, 32, 1, 0};
    uint32_t Add(const void* bytes, uint32_t length)
    {
        const uint32_t at = uint32_t(data.size());
        const auto* p = static_cast<const uint8_t*>(bytes);
        data.insert(data.end(), p, p + length);
        // Pads to the next multiple of 16 so that every block starts aligned, while the entry
        // keeps the unpadded length: a 4-byte block takes 16 bytes but is recorded as 4.
        data.resize((data.size() + 15) & ~size_t(15), 0);
        entries.insert(entries.end(), {at, length, 1, 0});
        return uint32_t(entries.size() / 4 - 1);
    }
    std::vector<uint8_t> Build()
    {
        // Works on a copy, with the table placed after the last padded block. Its offset and entry
        // count are known only now, so they are patched into the first 8 bytes of the head.
        std::vector<uint8_t> out = data;
        const uint32_t table = uint32_t(out.size()), count = uint32_t(entries.size() / 4);
        out.resize(out.size() + 4 * entries.size());
        std::memcpy(out.data() + table, entries.data(), 4 * entries.size());
        std::memcpy(out.data(), &table, 4);
        std::memcpy(out.data() + 4, &count, 4);
        return out;
    }
};

// Loose static objects: a zigzag strip each, 36-byte vertices (position, normal, colour, u, v).
std::vector<uint8_t> Member()
{
    SMemberWriter m;
    for (uint32_t k = 0; k < kObjects; ++k) {
        std::vector<uint8_t> vertices(36 * kVertices);
        for (uint32_t i = 0; i < kVertices; ++i) {
            // Integer division and remainder make the zigzag: x runs 0, 0, 1, 1 up to 5, 5 while z
            // alternates 0 and 1. Objects stand 10 apart in x, 100 to a row, so these 5-wide
            // strips don't overlap.
            const float v[9] = {float(k % 100) * 10 + float(i / 2), float(k / 100), float(i % 2), 0, 0, 1, 0, 0, 0};
            std::memcpy(&vertices[36 * i], v, 36);
            const uint32_t colour = 0xFF808080u;
            // Overwrites the seventh float, at byte 24, with the packed colour; the 0 in `v` only
            // held its place.
            std::memcpy(&vertices[36 * i + 24], &colour, 4);
        }
        // Two leading words, 1 and the index count 3 * 10 = 30, come before the triangles, making
        // 32 words or 64 bytes.
        std::vector<uint16_t> indices = {1, uint16_t(3 * (kVertices - 2))};
        for (uint16_t t = 0; t + 2 < kVertices; ++t) {
            // Every second triangle of a zigzag would face the other way, so its first two corners
            // are swapped: t = 0 gives 0, 1, 2 and t = 1 gives 2, 1, 3.
            if (t % 2 == 0)
                indices.insert(indices.end(), {t, uint16_t(t + 1), uint16_t(t + 2)});
            else
                indices.insert(indices.end(), {uint16_t(t + 1), t, uint16_t(t + 2)});
        }
        // Blocks go in from the leaves up, since each needs the entry number of the one before.
        // Object 0 gets vertices 1, indices 2, set 3, descriptor 4 and object 5; with entry 0 the
        // whole member has 25,001 entries.
        const uint32_t data = m.Add(vertices.data(), uint32_t(vertices.size()));
        const uint32_t index = m.Add(indices.data(), uint32_t(2 * indices.size()));
        const uint32_t set[4] = {kVertices, data, 0, index};
        const uint32_t vset = m.Add(set, 16);
        const uint32_t descriptor = m.Add(&vset, 4);
        uint8_t object[64] = {};
        object[2] = 8;
        std::memcpy(object + 40, &descriptor, 4);
        m.Add(object, 64);
    }
    return m.Build();
}

// A material member with empty class and instance tables.
std::vector<uint8_t> Materials()
{
    const uint32_t head[4] = {16, 16, 0, 16};
    std::vector<uint8_t> out(16);
    std::memcpy(out.data(), head, 16);
    return out;
}

using Clock = std::chrono::steady_clock;

template <class Fn>
double TimeNs(Fn&& fn)
{
    const auto start = Clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_ConvertPrimsVsInflate(benchmark::State& state)
{
    static const std::vector<uint8_t> member = Member();
    static const std::vector<uint8_t> materials = Materials();
    // The reference: inflating a stream whose inflated size is the member's.
    static const std::vector<uint8_t> packed = [] {
        // `length` holds the worst case on the way in and the real compressed size on the way out.
        uLongf length = compressBound(uLong(member.size()));
        std::vector<uint8_t> out(length);
        compress2(out.data(), &length, member.data(), uLong(member.size()), 6);
        out.resize(length);
        return out;
    }();
    // Allocated once, outside the timing, whereas the conversion's output is both made and freed
    // inside its timed part.
    std::vector<uint8_t> inflated(member.size());
    double oursNs = 0, refNs = 0;
    bool ok = true;
    for (auto _ : state) {
        oursNs += TimeNs([&] {
            uint8_t* out = nullptr;
            size_t size = 0;
            SPcPrimsReport report;
            // A failure sticks: once `ok` is false the conversion is no longer called, and the
            // check after the loop reports it. Success also needs the report to count all 5,000
            // objects.
            ok = ok && PcConvertPrims(member.data(), member.size(), materials.data(), materials.size(), nullptr, 0,
                                      &out, &size, &report) &&
                 report.m_lObjects == kObjects;
            benchmark::DoNotOptimize(out);
            std::free(out);
        });
        refNs += TimeNs([&] {
            uLongf length = uLongf(inflated.size());
            uncompress(inflated.data(), &length, packed.data(), uLong(packed.size()));
            benchmark::DoNotOptimize(inflated.data());
        });
    }
    if (!ok)
        state.SkipWithError("the member was not converted");
    const double count = double(state.iterations()) * kObjects;
    state.counters["ours_ns_per_object"] = oursNs / count;
    state.counters["ref_ns_per_object"] = refNs / count;
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
}
BENCHMARK(BM_ConvertPrimsVsInflate)->Unit(benchmark::kMillisecond);

}  // namespace
