// Preparing one post-filter frame with every effect on (four graded palettes, a Z palette with
// z-blur entries, last frame with rotate and zoom, finish, noise, heat shimmer at full
// frequency, so the largest geometry) and filling the upload buffer it hands to the GPU, against
// a plain memcpy of that 688,128-byte buffer (the reference). Reports both and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "host/gpu/postfiltersdl.h"

namespace {

void BM_PostFilterPrepareVsMemcpy(benchmark::State& state)
{
    auto filter = std::make_unique<ZPostFilterSDL>();
    auto frame = std::make_unique<SPostFrameSDL>();
    ZPostFilterSDL& f = *filter;
    for (int p = 0; p < 4; ++p) {
        for (uint32_t v = 0; v < 256; ++v) {
            f.GetRedPalette(p)[v] = (255 - v) | (v / 2) << 8;
            f.GetGreenPalette(p)[v] = (v / 3) << 16 | v << 8;
            f.GetBluePalette(p)[v] = (v ^ 0x55u) << 16;
        }
    }
    for (int v = 0; v < 256; ++v)
        f.GetZBufferPalette()[v] = uint8_t(v);
    f.UpdateCurvePalettes();
    f.m_DepthBlurList.m_lCount = 1;
    f.m_fDepthBlurriness = 0.5f;
    f.m_fLastAmount = 0.5f;
    f.m_fAngleX = 3.0f;
    f.m_fZoomY = 0.9f;
    f.m_fFinishAmount = 0.5f;
    f.m_fFinishSelect = 0.3f;
    f.m_fNoiseMax = 0.4f;
    f.m_fNoiseMin = 0.1f;
    f.m_fHeatShimmerSpeed = 1.0f;
    f.m_fShimmerDensity = 1.01f;
    f.m_fShimmerAmplitude = 0.2f;
    std::vector<uint8_t> transfer(kPostTransferBytes), source(kPostTransferBytes, 0x5A), copy(kPostTransferBytes);
    using Clock = std::chrono::steady_clock;
    double oursNs = 0, refNs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        f.PrepareFrame(frame.get(), nullptr);
        PostFillTransfer(frame.get(), f.Geometry(), transfer.data());
        benchmark::DoNotOptimize(transfer.data());
        benchmark::ClobberMemory();
        oursNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        start = Clock::now();
        std::memcpy(copy.data(), source.data(), kPostTransferBytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        refNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    if (frame->m_lShimmerCount != 12312 || frame->m_lNoiseCount != 336 || frame->m_lRotateCount != 6)
        state.SkipWithError("not every effect was on");
    state.counters["vertices"] = double(frame->m_lVertexCount);
    state.counters["ours_ns"] = oursNs / double(state.iterations());
    state.counters["ref_ns"] = refNs / double(state.iterations());
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
}
BENCHMARK(BM_PostFilterPrepareVsMemcpy);

}  // namespace
