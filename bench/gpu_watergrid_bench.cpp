// The water grid: a 255 x 255 patch rebuilt with four waves, two ripples and the Fresnel terms,
// against a plain sum-of-sines loop over the same 65,536 points (four sines a point, each
// argument from the point's x and z). The ratio is the figure to watch (at most 1.5).
#include "engine/render/watermanager.h"
#include "host/gpu/watergrid.h"
#include "host/gpu/waterrecord.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct SWaterBenchData {
    SWaterPatchInst m_Patch{};
    SWaterSurfaceSDL m_Surface{};
    SWaterRipple m_aRipples[2]{};
    float m_afEye[3] = {100.0f, 300.0f, -500.0f};

    SWaterBenchData()
    {
        m_Patch.m_iCellsX = m_Patch.m_iCellsZ = 255;
        m_Patch.m_fCellSizeX = m_Patch.m_fCellSizeZ = 4.0f;
        m_Patch.m_fOriginX = -510.0f;
        m_Patch.m_fOriginZ = -510.0f;
        const float waves[4][4] = {{0.3f, 0.02f, 0.005f, 1.5f}, {1.1f, -0.004f, 0.015f, 0.8f},
                                   {2.0f, 0.009f, 0.009f, 0.3f}, {-0.7f, 0.031f, -0.002f, 0.1f}};
        for (int w = 0; w < 4; ++w) {
            m_Patch.m_afWavePhase[w] = waves[w][0];
            m_Surface.m_aWaves[w] = {waves[w][1], waves[w][3], waves[w][2]};
        }
        for (int r = 0; r < 2; ++r) {
            SWaterRipple& ripple = m_aRipples[r];
            ripple.m_fX = r ? 200.0f : -150.0f;
            ripple.m_fZ = r ? -100.0f : 250.0f;
            ripple.m_fRadius = 100.0f;
            ripple.m_fInvRadius = 0.01f;
            ripple.m_fAmplitude = 6.0f;
            ripple.m_fWaveNumber = 6.2831855f / 110.0f;
            ripple.m_fPhase = 0.5f;
            m_Patch.m_apRipples[r] = &ripple;
        }
        m_Patch.m_lRippleCount = 2;
        m_Surface.m_pPatch = &m_Patch;
        m_Surface.m_lFlags = 3;
        m_Surface.m_fFresnelBase = 0.2f;
        m_Surface.m_fReflectDistortion = 0.3f;
    }
};

SWaterBenchData& Data()
{
    static SWaterBenchData data;
    return data;
}

void BM_WaterBuildGrid(benchmark::State& state)
{
    SWaterBenchData& d = Data();
    for (auto _ : state) {
        WaterBuildGrid(&d.m_Surface, d.m_afEye);
        benchmark::DoNotOptimize(WaterGrid()[65535].y);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_WaterBuildGrid);

// The reference: the heights of the four waves at every point, nothing else.
void BM_WaterSumOfSinesReference(benchmark::State& state)
{
    SWaterBenchData& d = Data();
    const SWaterPatchInst& p = d.m_Patch;
    std::vector<float> heights(256 * 256);
    for (auto _ : state) {
        float* out = heights.data();
        for (int j = 0; j <= 255; ++j) {
            const float z = p.m_fOriginZ + p.m_fCellSizeZ * float(j);
            for (int k = 0; k <= 255; ++k) {
                const float x = p.m_fOriginX + p.m_fCellSizeX * float(k);
                float y = p.m_fHeight;
                for (int w = 0; w < 4; ++w) {
                    const SWaterWaveSDL& wave = d.m_Surface.m_aWaves[w];
                    y += wave.m_fAmplitude * std::sin(p.m_afWavePhase[w] + wave.m_fKx * x + wave.m_fKz * z);
                }
                *out++ = y;
            }
        }
        benchmark::DoNotOptimize(heights.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_WaterSumOfSinesReference);

}  // namespace
