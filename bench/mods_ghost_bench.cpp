// The mods' ghosts against a bare interpolation, in the same run:
//   ModLuaGhostsStep over 16 looping ghosts of 3,600 samples each (advance: the segment search
//   and the blend; draw: the stride test and the avatar figure's vertices) vs a binary search of
//   the same 16 paths for the segment at the same play times and the same blend.
// The ghosts' own steps beyond that search are the figure's drawing (a few hundred vertices per
// ghost), which bounds the ratio above 1; ours_advance_ns shows the advance alone.
// Reported: ns per frame for each side and their ratios (ours / reference).
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;

void FillGhosts()
{
    ModLuaResetRuntime();
    for (int g = 0; g < kModGhosts; ++g) {
        SModGhost& ghost = g_ModLua.m_Sim.m_aGhosts[g];
        ghost.m_bUsed = 1;
        ghost.m_bLoop = 1;
        ghost.m_bPlaying = 1;
        ghost.m_uTieColour = 0x38D0FF;
        ghost.m_pPath = static_cast<SModGhostSample*>(SDL_malloc(sizeof(SModGhostSample) * kModGhostSamples));
        ghost.m_iSamples = kModGhostSamples;
        for (int i = 0; i < kModGhostSamples; ++i) {
            const float t = 0.1f * float(i);
            ghost.m_pPath[i] = {t, 300.0f * std::sin(t * 0.3f + float(g)), 0.0f, 300.0f * std::cos(t * 0.2f) + 40.0f * float(g)};
        }
        // Spread over the path, so the loops wrap at different frames.
        ghost.m_fPlayTime = 22.5f * float(g);
    }
}

void FreeGhosts()
{
    for (SModGhost& ghost : g_ModLua.m_Sim.m_aGhosts)
        SDL_free(ghost.m_pPath);
    ModLuaResetRuntime();
}

// The reference: the segment by binary search over the sample times, and the blend.
void BinaryStep(float* playTimes, float* out)
{
    for (int g = 0; g < kModGhosts; ++g) {
        const SModGhost& ghost = g_ModLua.m_Sim.m_aGhosts[g];
        const SModGhostSample* path = ghost.m_pPath;
        const int count = ghost.m_iSamples;
        float& time = playTimes[g];
        time += kDt;
        const float end = path[count - 1].m_fT;
        if (time >= end)
            time = std::fmod(time, end);
        const SModGhostSample* upper = std::lower_bound(path + 1, path + count - 1, time,
                                                        [](const SModGhostSample& s, float t) { return s.m_fT < t; });
        const SModGhostSample& a = upper[-1];
        const SModGhostSample& b = upper[0];
        const float e = SDL_clamp((time - a.m_fT) / (b.m_fT - a.m_fT), 0.0f, 1.0f);
        out[3 * g] = a.m_fX + (b.m_fX - a.m_fX) * e;
        out[3 * g + 1] = a.m_fY + (b.m_fY - a.m_fY) * e;
        out[3 * g + 2] = a.m_fZ + (b.m_fZ - a.m_fZ) * e;
    }
}

void BM_ModGhosts16(benchmark::State& state)
{
    FillGhosts();
    float playTimes[kModGhosts];
    for (int g = 0; g < kModGhosts; ++g)
        playTimes[g] = g_ModLua.m_Sim.m_aGhosts[g].m_fPlayTime;
    // The advance alone runs on copies of the ghosts (sharing their paths, which it only reads),
    // so each side plays the same paths at the same times.
    SModGhost alone[kModGhosts];
    SDL_memcpy(alone, g_ModLua.m_Sim.m_aGhosts, sizeof(alone));
    float positions[3 * kModGhosts];
    // Each side runs a batch of frames between two clock reads, so the reads' own cost is spread.
    constexpr int kFrames = 32;
    double oursNs = 0, advanceNs = 0, binaryNs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            ModLuaDraw3DClear();
            ModLuaGhostsStep(kDt);
        }
        oursNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        start = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            for (SModGhost& ghost : alone)
                ModGhostAdvance(ghost, kDt);
            benchmark::DoNotOptimize(alone);
        }
        advanceNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        start = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            BinaryStep(playTimes, positions);
            benchmark::DoNotOptimize(positions);
        }
        binaryNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    const double n = double(state.iterations()) * kFrames;
    state.counters["ours_ns"] = oursNs / n;
    state.counters["ours_advance_ns"] = advanceNs / n;
    state.counters["binary_ns"] = binaryNs / n;
    state.counters["ratio"] = oursNs / binaryNs;
    state.counters["advance_ratio"] = advanceNs / binaryNs;
    FreeGhosts();
}
BENCHMARK(BM_ModGhosts16);

}  // namespace
