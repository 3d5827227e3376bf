// Strip position streams: decoding 65,536 vertices of 8-bit delta packets through the prim
// store (check words, packet places and chunk tables checked) against a plain sum-and-scale
// loop over the same deltas (the reference). Reports both per vertex and their ratio.
#include "engine/render/primcontrolps2.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// kChunks and kPerChunk are each stored in a single byte of the file, so neither may exceed 255.
constexpr uint32_t kPrims = 4, kChunks = 128, kPerChunk = 128;
constexpr uint32_t kVertices = kPrims * kChunks * kPerChunk;   // 65,536

// The same random data in two forms: file is what the prim store decodes, the plain arrays are
// what the reference sums. Bases come four to a chunk and deltas four to a vertex, in file order.
struct SStrips {
    std::vector<unsigned char> file;
    std::vector<int8_t> deltas;        // the same deltas, plain
    std::vector<int32_t> bases;        // per chunk
    std::vector<float> scales;         // per chunk
    std::vector<uint32_t> prims;
};

// Overwrites four bytes in native byte order. The vector must already reach at + 4, since nothing
// is grown here.
void Put32(std::vector<unsigned char>& out, size_t at, uint32_t v)
{
    std::memcpy(out.data() + at, &v, 4);
}

// The prim file: per prim a chunk table, a position stream and a 72-byte kind-0 record.
SStrips Build()
{
    SStrips s;
    // A fixed seed gives every run the same file, so timings stay comparable.
    std::mt19937 rng(17);
    std::vector<std::vector<unsigned char>> blocks;
    blocks.emplace_back(16, 0);   // the header
    // 32 + 4 x 128 = 544 bytes, stored in the chunk table as 34 units of 16. A larger kPerChunk
    // must keep that quotient within a byte.
    const uint32_t packet = 32 + 4 * kPerChunk;   // a multiple of 16
    for (uint32_t p = 0; p < kPrims; ++p) {
        std::vector<unsigned char> table(28 * kChunks, 0), stream(packet * kChunks, 0);
        for (uint32_t c = 0; c < kChunks; ++c) {
            const float scale = 0.01f * float(1 + c % 7);
            table[28 * c] = static_cast<unsigned char>(packet / 16);
            table[28 * c + 3] = static_cast<unsigned char>(kPerChunk);
            std::memcpy(&table[28 * c + 8], &scale, 4);
            unsigned char* at = stream.data() + packet * c;
            for (int k = 0; k < 4; ++k) {
                const int32_t base = int32_t(rng() % 2000) - 1000;
                std::memcpy(at + 4 * k, &base, 4);
                s.bases.push_back(base);
            }
            // The check word closes the packet's 32-byte head and depends on the vertex count: for
            // 128 it is 0x6E008000 + 0x800000 + 0x83 = 0x6E808083.
            const uint32_t check = 0x6E008000u + (kPerChunk << 16) + kPerChunk + 3;
            std::memcpy(at + 28, &check, 4);
            for (uint32_t i = 0; i < 4 * kPerChunk; ++i) {
                const int8_t d = int8_t(int(rng() % 256) - 128);
                at[32 + i] = static_cast<unsigned char>(d);
                s.deltas.push_back(d);
            }
            s.scales.push_back(scale);
        }
        blocks.push_back(table);
        blocks.push_back(stream);
        // 80 bytes rather than 72 keeps the block a multiple of 16. The header, tables and streams
        // are multiples too, so blocks laid end to end all start on 16-byte offsets.
        std::vector<unsigned char> record(80, 0);
        record[1] = 1;
        // Blocks refer to each other by index. The record is not pushed yet, so the last block is
        // the stream and the one before it the table: for the first prim, 2 and 1, with the record
        // itself becoming 3.
        Put32(record, 32, uint32_t(blocks.size() - 1));   // the stream
        Put32(record, 60, uint32_t(blocks.size() - 2));   // the chunk table
        record[67] = static_cast<unsigned char>(kChunks);
        blocks.push_back(record);
        s.prims.push_back(uint32_t(blocks.size() - 1));
    }
    std::vector<uint32_t> offsets;
    for (const auto& b : blocks) {
        offsets.push_back(uint32_t(s.file.size()));
        s.file.insert(s.file.end(), b.begin(), b.end());
    }
    // The block table follows the data, 16 bytes per block: 13 blocks take 208 bytes. The header
    // can be filled only after this, when the table's offset and the total size are known.
    const uint32_t table = uint32_t(s.file.size());
    s.file.resize(table + 16 * blocks.size(), 0);
    for (size_t j = 0; j < blocks.size(); ++j) {
        Put32(s.file, table + 16 * j, offsets[j]);
        Put32(s.file, table + 16 * j + 4, uint32_t(blocks[j].size()));
        Put32(s.file, table + 16 * j + 8, 1);
    }
    Put32(s.file, 0, table);
    Put32(s.file, 4, uint32_t(blocks.size()));
    Put32(s.file, 8, uint32_t(s.file.size()));
    return s;
}

using Clock = std::chrono::steady_clock;

template <class Fn>
double TimeNs(Fn&& fn)
{
    const auto start = Clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// The reference: the same running sums, scaled, from plain arrays.
void Reference(const SStrips& s, float* out)
{
    const int8_t* d = s.deltas.data();
    for (uint32_t c = 0; c < kPrims * kChunks; ++c) {
        // The sums restart from the bases at each chunk, while d and out run on. The first vertex
        // already includes its delta: base 100 with deltas 5 and -3 at scale 0.02 gives 2.10, then
        // 2.04.
        int32_t acc[4] = {s.bases[4 * c], s.bases[4 * c + 1], s.bases[4 * c + 2], s.bases[4 * c + 3]};
        const float scale = s.scales[c];
        for (uint32_t i = 0; i < kPerChunk; ++i, d += 4, out += 4) {
            for (int k = 0; k < 4; ++k)
                acc[k] += d[k];
            out[0] = float(acc[0]) * scale;
            out[1] = float(acc[1]) * scale;
            out[2] = float(acc[2]) * scale;
            // The fourth component ignores the chunk's scale. Keep it a division: multiplying by a
            // rounded reciprocal could change the last bit and fail the exact comparison.
            out[3] = float(acc[3]) / 63.0f;
        }
    }
}

void BM_StripDecodeVsPlainSums(benchmark::State& state)
{
    // Static, so the file is built once even though the library may call this function several
    // times to settle the iteration count.
    static const SStrips strips = Build();
    ZRenderBaseDll module;
    auto* store = new ZPrimControlPS2();
    module.m_pPrimControl = store;
    g_pRenderDll = &module;
    auto* block = new unsigned char[strips.file.size() + kPrimRunTimeArea]();
    std::memcpy(block, strips.file.data(), strips.file.size());
    // The size passed covers the file plus the zeroed run-time area behind it. On failure the
    // block is freed here, and the global is cleared before the local module goes away.
    if (!module.InstallPrimBuffer(block, unsigned(strips.file.size() + kPrimRunTimeArea))) {
        state.SkipWithError("the prim file does not install");
        delete[] block;
        g_pRenderDll = nullptr;
        return;
    }
    std::vector<float> ours(4 * kVertices), ref(4 * kVertices);
    double oursNs = 0, refNs = 0;
    for (auto _ : state) {
        // UnpackVertices returns how many vertices it wrote, and that moves out along. A prim that
        // came up short would shift all that follow and show in the comparison.
        oursNs += TimeNs([&] {
            float* out = ours.data();
            for (uint32_t prim : strips.prims)
                out += 4 * store->UnpackVertices(out, prim, int(kChunks * kPerChunk));
            benchmark::DoNotOptimize(ours.data());
        });
        refNs += TimeNs([&] {
            Reference(strips, ref.data());
            benchmark::DoNotOptimize(ref.data());
        });
    }
    // Compares bit for bit, with no tolerance, so the decoder must round exactly as the reference
    // does.
    if (std::memcmp(ours.data(), ref.data(), ours.size() * sizeof(float)) != 0)
        state.SkipWithError("the decoded vertices differ from the reference");
    const double vertices = double(state.iterations()) * kVertices;
    state.counters["ours_ns"] = oursNs / vertices;
    state.counters["ref_ns"] = refNs / vertices;
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
    g_pRenderDll = nullptr;
}
BENCHMARK(BM_StripDecodeVsPlainSums);

}  // namespace
