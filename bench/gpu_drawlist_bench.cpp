// The renderer's CPU paths against references in the same run, each reported as a ratio:
// recording 16,384 six-vertex draws into the draw list against copying their bytes with memcpy;
// pipeline cache lookups against std::unordered_map over the same 15-byte keys; and the PNG
// writer at 1920 x 1080 against zlib's compress2 (level 6) of the same rows.
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"

#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs fn once and returns the elapsed nanoseconds as a double, ready to be added to a running
// sum. Whatever is outside the callable, such as resetting the list, stays out of the time.
template <class Fn>
double TimeNs(Fn&& fn)
{
    const auto start = Clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Six vertices of 28 bytes per draw make 98,304 vertices, or 2,752,512 bytes, per iteration.
constexpr uint32_t kDraws = 16384;

// A draw list with its CPU arrays only (recording needs no GPU).
struct SCpuList {
    // The list keeps a pointer to this member, so the object has to stay where it is for as long
    // as the list is used.
    SGpuSDL gpu{};
    SDrawListSDL* list;
    SCpuList()
    {
        // The zeroed allocation leaves every field that is not set below null or zero, including
        // the counts.
        list = static_cast<SDrawListSDL*>(SDL_calloc(1, sizeof(SDrawListSDL)));
        list->m_pGpu = &gpu;
        // Both capacities must equal the element counts allocated below, because they tell the
        // recorder how much room the arrays have.
        list->m_lVertexCapacity = kDrawVertexStart;
        list->m_lIndexCapacity = kDrawIndexStart;
        list->m_pVertices = static_cast<SDrawVertexSDL*>(SDL_calloc(kDrawVertexStart, sizeof(SDrawVertexSDL)));
        list->m_pIndices = static_cast<uint32_t*>(SDL_calloc(kDrawIndexStart, 4));
        list->m_pCalls = static_cast<SDrawCallSDL*>(SDL_calloc(kDrawRecordMax, sizeof(SDrawCallSDL)));
        list->m_pVertexUniforms = static_cast<SDrawUniformsSDL*>(SDL_calloc(kDrawUniformMax, sizeof(SDrawUniformsSDL)));
        list->m_pFragmentUniforms =
            static_cast<SFragmentUniformsSDL*>(SDL_calloc(kDrawUniformMax, sizeof(SFragmentUniformsSDL)));
        // An invented address that serves only as a non-null handle, different from the 32 and 48
        // used for the draws. It must not be dereferenced.
        list->m_pWhite = reinterpret_cast<SDL_GPUTexture*>(uintptr_t(16));
    }
    // The arrays go first, since their pointers live in the list itself.
    ~SCpuList()
    {
        SDL_free(list->m_pVertices);
        SDL_free(list->m_pIndices);
        SDL_free(list->m_pCalls);
        SDL_free(list->m_pVertexUniforms);
        SDL_free(list->m_pFragmentUniforms);
        SDL_free(list);
    }
};

void BM_DrawListSixVertexDrawsVsMemcpy(benchmark::State& state)
{
    SCpuList cpu;
    SDrawListSDL* list = cpu.list;
    std::vector<SDrawVertexSDL> source(6 * kDraws);
    // Positions change from vertex to vertex, so a draw copied to the wrong place shows in the
    // final memcmp.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = SDrawVertexSDL{float(i % 512), float(i % 448), 0.0f, 1.0f, 0.0f, 0.0f, 1, 2, 3, 128};
    std::vector<SDrawVertexSDL> copy(source.size());
    SDrawStateSDL s;
    DrawStateOpaque(&s);
    SDL_GPUTexture* textures[2] = {reinterpret_cast<SDL_GPUTexture*>(uintptr_t(32)),
                                   reinterpret_cast<SDL_GPUTexture*>(uintptr_t(48))};
    SDrawUniformsSDL vertex;
    DrawUniformsDefault(&vertex);
    SFragmentUniformsSDL fragment{};
    double oursNs = 0, refNs = 0;
    for (auto _ : state) {
        // Starting from an empty list each time leaves exactly one iteration's draws in it, which
        // the check after the loop depends on.
        DrawListReset(list);
        // One uniform entry is added per iteration, outside the timing, and its index u is shared
        // by all the draws.
        const uint32_t u = DrawListAddUniforms(list, &vertex, &fragment);
        oursNs += TimeNs([&] {
            // Alternating textures: every draw is a record of its own.
            for (uint32_t d = 0; d < kDraws; ++d) {
                // The call returns the place for six vertices, which is filled before the next
                // call is made. Draw 2, for example, uses texture 0 and copies source[12] to
                // source[17].
                SDrawVertexSDL* v = DrawListAddVertices(list, &s, textures[d & 1], 1, u, 0, 6);
                std::memcpy(v, &source[6 * d], 6 * sizeof(SDrawVertexSDL));
            }
            benchmark::DoNotOptimize(list->m_pVertices);
        });
        refNs += TimeNs([&] {
            std::memcpy(copy.data(), source.data(), source.size() * sizeof(SDrawVertexSDL));
            benchmark::DoNotOptimize(copy.data());
        });
    }
    // Looks at the last iteration only. The call count proves that no two draws were merged, and
    // the memcmp that the vertices lie in order without gaps; 28 is the size of one vertex in
    // bytes.
    if (list->m_lCallCount != kDraws || std::memcmp(list->m_pVertices, source.data(), source.size() * 28) != 0)
        state.SkipWithError("the recorded draws differ");
    state.counters["ours_ns"] = oursNs / double(state.iterations());
    state.counters["ref_ns"] = refNs / double(state.iterations());
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
}
BENCHMARK(BM_DrawListSixVertexDrawsVsMemcpy);

void BM_FindPipelineVsUnorderedMap(benchmark::State& state)
{
    // SDL messages below critical are muted while the cache is filled without a device, and the
    // default priorities return before the timing starts.
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    SCpuList cpu;
    // 200 states the cache knows (without a device their pipelines are null, looked up alike).
    std::vector<SDrawStateSDL> states(200);
    std::unordered_map<std::string_view, SDL_GPUGraphicsPipeline*> map;
    for (uint32_t i = 0; i < states.size(); ++i) {
        DrawStateOpaque(&states[i]);
        // Program and colour mask together make each state unique: i = 57 gives program 7 and mask
        // 2, and no other i below 200 gives that pair. The blend bit varies the bytes further.
        states[i].program = uint8_t(i % 25);
        states[i].colorMask = uint8_t(i / 25);
        states[i].blend = uint8_t(i & 1);
        FindPipeline(cpu.list, &states[i]);
        // The key is a view of the state's own bytes, not a copy, so the states vector must
        // neither change nor be resized while the map is in use.
        map.emplace(std::string_view(reinterpret_cast<const char*>(&states[i]), sizeof(SDrawStateSDL)), nullptr);
    }
    SDL_ResetLogPriorities();
    double oursNs = 0, refNs = 0;
    const uint32_t lookups = 100000;
    uintptr_t sum = 0;
    for (auto _ : state) {
        oursNs += TimeNs([&] {
            // Since 7 and 200 share no factor, the steps visit all 200 states before repeating,
            // 500 rounds in 100,000 lookups. For example, i = 29 gives 203 % 200 = 3.
            for (uint32_t i = 0; i < lookups; ++i)
                sum += uintptr_t(FindPipeline(cpu.list, &states[(i * 7) % states.size()]));
            benchmark::DoNotOptimize(sum);
        });
        refNs += TimeNs([&] {
            for (uint32_t i = 0; i < lookups; ++i) {
                const SDrawStateSDL& k = states[(i * 7) % states.size()];
                // The result of find is used without a test against end(), which holds because
                // every state looked up here was inserted above.
                sum += uintptr_t(map.find(std::string_view(reinterpret_cast<const char*>(&k), sizeof k))->second);
            }
            benchmark::DoNotOptimize(sum);
        });
    }
    // A lookup that missed would have added a pipeline, so a count still equal to 200 shows that
    // the timed calls were all hits.
    if (cpu.list->m_lPipelineCount != states.size())
        state.SkipWithError("the cache made pipelines again");
    state.counters["ours_ns"] = oursNs / (double(state.iterations()) * lookups);
    state.counters["ref_ns"] = refNs / (double(state.iterations()) * lookups);
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
}
BENCHMARK(BM_FindPipelineVsUnorderedMap);

void BM_WritePngVsCompress2(benchmark::State& state)
{
    const uint32_t w = 1920, h = 1080;
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
            // Red reaches 1919 / 8 = 239 and green 1079 / 5 = 215, so neither wraps. The XOR
            // pattern in blue, 0 to 63, gives the compressor something finer than the two
            // gradients.
            p[0] = uint8_t(x / 8);
            p[1] = uint8_t(y / 5);
            p[2] = uint8_t((x ^ y) & 0x3f);
            p[3] = 255;
        }
    }
    // The reference: the same filtered rows, compressed at level 6, written to a file.
    std::vector<uint8_t> rows(size_t(w * 4 + 1) * h);
    // compressBound is the worst case for this input, so compress2 cannot run out of room.
    std::vector<uint8_t> packed(compressBound(uLong(rows.size())));
    const std::string path = "/tmp/kvn_bench_png." +
                             std::to_string(uint64_t(SDL_GetTicksNS()));
    double oursNs = 0, refNs = 0;
    bool ok = true;
    for (auto _ : state) {
        // The writer stands to the left of && so that it runs in every iteration, even after a
        // failure, while one failure keeps ok false to the end.
        oursNs += TimeNs([&] { ok = GpuWritePNG(path.c_str(), pixels.data(), w, h, false) && ok; });
        refNs += TimeNs([&] {
            for (uint32_t y = 0; y < h; ++y) {
                uint8_t* row = &rows[size_t(y) * (w * 4 + 1)];
                // PNG puts a filter byte before each row, and 0 means the bytes follow unfiltered.
                // A row is therefore 1920 * 4 + 1 = 7681 bytes.
                row[0] = 0;
                std::memcpy(row + 1, &pixels[size_t(y) * w * 4], size_t(w) * 4);
            }
            // compress2 reads the capacity from length and overwrites it with the packed size, so
            // it has to be set again for each iteration.
            uLongf length = uLongf(packed.size());
            compress2(packed.data(), &length, rows.data(), uLong(rows.size()), 6);
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(packed.data(), 1, length, f);
                std::fclose(f);
            }
            benchmark::DoNotOptimize(packed.data());
        });
    }
    std::remove(path.c_str());
    if (!ok)
        state.SkipWithError("the PNG could not be written");
    state.counters["ours_ms"] = oursNs / double(state.iterations()) / 1e6;
    state.counters["ref_ms"] = refNs / double(state.iterations()) / 1e6;
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
}
BENCHMARK(BM_WritePngVsCompress2)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
