// The mods' dynamic lights against the bare arithmetic, in the same run:
//   PortModApplyDynamicLights with 16 lights (8 point, 8 spot, all in reach of the sample
//   points) vs a plain loop over the same 16 lights doing only the distance test, the square
//   root and the falloff (1 - d / range)^2 times the intensity into a sum.
// The lights' own steps beyond that loop are the spot's cone test with its clamp, the in-use and
// surface checks and the final clamp; they bound the ratio above 1.
// Reported: ns per call for each side and their ratio (ours / reference).
#include "host/mods/lua/luastate.h"
#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL_stdinc.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPoints = 256;

void FillLights()
{
    ModLuaResetRuntime();
    for (int i = 0; i < kModLightSlots; ++i) {
        SModLight& light = g_ModLua.m_Present.m_aLights[i];
        light.m_bInUse = 1;
        light.m_bSpot = i % 2;
        light.m_afPosition[0] = float(i * 40 - 320);
        light.m_afPosition[1] = 100.0f;
        light.m_afPosition[2] = float((i * 37) % 200);
        light.m_afDirection[1] = -1.0f;
        light.m_afColour[0] = 1.0f;
        light.m_afColour[1] = 0.5f + float(i) / 32.0f;
        light.m_afColour[2] = 0.25f;
        light.m_fRange = 900.0f;
        light.m_fIntensity = 0.05f;
        light.m_fConeCos = std::cos(60.0f * 0.017453292f);
    }
}

void PlainLoop(const float* pos, float* rgb)
{
    float sum[3] = {0, 0, 0};
    for (const SModLight& light : g_ModLua.m_Present.m_aLights) {
        const float v[3] = {pos[0] - light.m_afPosition[0], pos[1] - light.m_afPosition[1],
                            pos[2] - light.m_afPosition[2]};
        const float d2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (d2 >= light.m_fRange * light.m_fRange)
            continue;
        const float near = 1.0f - std::sqrt(d2) / light.m_fRange;
        const float k = near * near * light.m_fIntensity;
        for (int c = 0; c < 3; ++c)
            sum[c] += light.m_afColour[c] * k;
    }
    for (int c = 0; c < 3; ++c)
        rgb[c] += sum[c];
}

void BM_ModDynamicLights16(benchmark::State& state)
{
    FillLights();
    float points[kPoints][3];
    for (int i = 0; i < kPoints; ++i) {
        points[i][0] = float((i * 53) % 600 - 300);
        points[i][1] = float((i * 7) % 60);
        points[i][2] = float((i * 31) % 400 - 200);
    }
    double oursNs = 0, plainNs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (const float* p : points) {
            float rgb[3] = {0.5f, 0.5f, 0.5f};
            benchmark::DoNotOptimize(PortModApplyDynamicLights(p, rgb));
            benchmark::DoNotOptimize(rgb);
        }
        oursNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kPoints;
        start = Clock::now();
        for (const float* p : points) {
            float rgb[3] = {0.5f, 0.5f, 0.5f};
            PlainLoop(p, rgb);
            benchmark::DoNotOptimize(rgb);
        }
        plainNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kPoints;
    }
    state.counters["ours_ns"] = oursNs / double(state.iterations());
    state.counters["plain_ns"] = plainNs / double(state.iterations());
    state.counters["ratio"] = oursNs / plainNs;
    ModLuaResetRuntime();
}
BENCHMARK(BM_ModDynamicLights16);

}  // namespace
