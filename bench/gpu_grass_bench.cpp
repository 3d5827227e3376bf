// Grass placement: 20,000 blades placed on cell triangles and batched, against the least a
// blade can cost, one row product (the w row of the object-to-screen matrix) per blade over
// the same points. The ratio is the figure to watch (at most 8).
#include "host/gpu/grassrecord.h"

#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kBlades = 20000;

// Owns the blade bytes that m_Record points into and the batch that is filled from them. The
// vectors get their full size at construction and must not be resized afterwards, or the record's
// pointers would dangle.
struct SGrassBenchData {
    std::vector<uint8_t> m_Types = std::vector<uint8_t>(128 + 3 * kBlades);
    std::vector<uint8_t> m_Variants = std::vector<uint8_t>(kBlades);
    SGrassRecordSDL m_Record{};
    SGrassSetupSDL m_Setup{};
    SGrassVertexSDL m_aCorners[3]{};
    SGrassBatchSDL* m_pBatch = static_cast<SGrassBatchSDL*>(SDL_calloc(1, sizeof(SGrassBatchSDL)));

    SGrassBenchData()
    {
        for (uint32_t n = 0; n < kBlades; ++n) {
            // The blades start at byte 128 with three bytes each, the first two being corner
            // weights in 255ths. The second is half of what the first leaves, so the third weight
            // cannot fall below zero: n = 40 gives 24 and 115, leaving 116.
            m_Types[128 + 3 * n] = uint8_t(n * 7);
            m_Types[128 + 3 * n + 1] = uint8_t(255 - uint8_t(n * 7)) / 2;
            m_Types[128 + 3 * n + 2] = uint8_t(n);
            m_Variants[n] = uint8_t(n % 9);
        }
        m_Record.m_lBlades = kBlades;
        m_Record.m_Types = {m_Types.data(), uint32_t(m_Types.size())};
        m_Record.m_Variants = {m_Variants.data(), uint32_t(m_Variants.size())};
        m_Setup.m_pRecord = &m_Record;
        // The last four values are the w row, so w = z + 10. With ground z between 0 and 10, w
        // stays between 10 and 20 and thus positive.
        const float m[16] = {300, 0, 0, 0, 0, -300, 0, 0, 0, 0, 1, -1, 0, 0, 1, 10};
        std::memcpy(m_Setup.m_afToScreen, m, sizeof m);
        m_Setup.m_fHalfWidth = 2;
        m_Setup.m_fHeightA = 10;
        m_Setup.m_fHeightB = 4;
        GrassAtlasRanges(4, m_Setup.m_afAtlas);
        for (int i = 0; i < 3; ++i) {
            // The corners land at (0, 0), (10, 10) and (20, 0) on the ground. Their heights keep
            // the zero from the initialiser.
            m_aCorners[i].m_afGround[0] = float(i * 10);
            m_aCorners[i].m_afGround[1] = float((i & 1) * 10);
            m_aCorners[i].m_fSize = 1;
            m_aCorners[i].m_fFade = 64;
            m_aCorners[i].m_afColour[0] = m_aCorners[i].m_afColour[1] = m_aCorners[i].m_afColour[2] = 100;
        }
    }
    ~SGrassBenchData() { SDL_free(m_pBatch); }
};

// One instance serves both benchmarks, so they work on the same blades and corners.
SGrassBenchData& Data()
{
    static SGrassBenchData data;
    return data;
}

void BM_GrassPlaceBlades(benchmark::State& state)
{
    SGrassBenchData& d = Data();
    SGrassPassesSDL passes{};
    for (auto _ : state) {
        // Restarting the random state and emptying the batch makes every iteration do the same
        // work.
        uint32_t random = 0x3F800001u;
        d.m_pBatch->m_lBlades = 0;
        GrassTriangle(passes, d.m_pBatch, d.m_Setup, d.m_aCorners[0], d.m_aCorners[1], d.m_aCorners[2], 0,
                      int32_t(kBlades), &random);
        // The flush is inside the measured loop, so dealing with the blades still in the batch
        // counts towards the cost.
        GrassFlush(passes, d.m_pBatch);
        benchmark::DoNotOptimize(d.m_pBatch->m_aVertices[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlades);
}
BENCHMARK(BM_GrassPlaceBlades);

// The reference: the blade's base point from its weights and one row product, nothing else.
void BM_GrassRowProductReference(benchmark::State& state)
{
    SGrassBenchData& d = Data();
    const float* m = d.m_Setup.m_afToScreen;
    const SGrassVertexSDL* c = d.m_aCorners;
    for (auto _ : state) {
        float sum = 0;
        for (uint32_t n = 0; n < kBlades; ++n) {
            const uint8_t* place = d.m_Types.data() + 128 + 3 * n;
            // The third weight is what the first two leave of 1. Blade 0 has bytes 0 and 127, so
            // the weights are about 0, 0.498 and 0.502, which gives x = 15.02, z = 4.98 and w =
            // 14.98.
            const float we = place[0] / 255.0f, wg = place[1] / 255.0f, wc = 1.0f - we - wg;
            const float x = we * c[0].m_afGround[0] + wg * c[1].m_afGround[0] + wc * c[2].m_afGround[0];
            const float y = we * c[0].m_fHeight + wg * c[1].m_fHeight + wc * c[2].m_fHeight;
            const float z = we * c[0].m_afGround[1] + wg * c[1].m_afGround[1] + wc * c[2].m_afGround[1];
            sum += m[12] * x + m[13] * y + m[14] * z + m[15];
        }
        // Without this use of the sum the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlades);
}
BENCHMARK(BM_GrassRowProductReference);

}  // namespace
