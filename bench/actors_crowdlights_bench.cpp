// Painting 16 spot lights into a 512 x 512 light plane: the painter, which visits only the
// square of cells around each light, against a plain loop over every cell of the plane for
// every light, in the same iteration; both planes are checked to hold the same bytes before
// timing. Reported: ns per painted plane for both and their ratio (ours / every cell).
#include <benchmark/benchmark.h>

#include "bench/timeagainstreference.h"
#include "game/actors/hflowm11.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kSide = 512;
constexpr int kSpots = 16;

struct SLightScene {
    SLightScene() : m_Ours(size_t(kSide) * kSide), m_Theirs(size_t(kSide) * kSide)
    {
        std::mt19937 rng(16);
        std::uniform_real_distribution<float> pos(0.0f, float(kSide)), strength(40.0f, 255.0f), radius(2.0f, 16.0f);
        for (SHFlowSpot& s : m_aSpots) {
            const float outer = radius(rng);
            s = {pos(rng), pos(rng), strength(rng), outer, 0.5f * outer};
        }
        // Four overlapping, so that sums saturate somewhere.
        for (int i = 1; i < 4; ++i) {
            m_aSpots[i].m_fX = m_aSpots[0].m_fX + 2.0f * float(i);
            m_aSpots[i].m_fY = m_aSpots[0].m_fY;
        }
    }
    void Ours() { HFlowPaintSpots(m_Ours.data(), kSide, kSide, 1.0f, 1.0f, m_aSpots, kSpots); }
    void Reference()
    {
        std::memset(m_Theirs.data(), 0, m_Theirs.size());
        for (const SHFlowSpot& s : m_aSpots) {
            for (uint32_t j = 0; j < kSide; ++j) {
                for (uint32_t i = 0; i < kSide; ++i) {
                    // The same window and arithmetic as the painter, tested on every cell.
                    if (int(j) < int(s.m_fY - s.m_fOuter) || int(j) >= int(s.m_fY + s.m_fOuter) ||
                        int(i) < int(s.m_fX - s.m_fOuter) || int(i) >= int(s.m_fX + s.m_fOuter))
                        continue;
                    const float dx = float(i) - s.m_fX, dy = float(j) - s.m_fY;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    if (d > s.m_fOuter)
                        continue;
                    const float f = d <= s.m_fInner ? 1.0f : (s.m_fOuter - d) * (1.0f / (s.m_fOuter - s.m_fInner));
                    uint8_t& cell = m_Theirs[size_t(j) * kSide + i];
                    const int sum = int(cell) + int(s.m_fStrength * f);
                    cell = uint8_t(sum < 255 ? sum : 255);
                }
            }
        }
        benchmark::DoNotOptimize(m_Theirs.data());
    }
    SHFlowSpot m_aSpots[kSpots];
    std::vector<uint8_t> m_Ours, m_Theirs;
};

void BM_CrowdLightPlane(benchmark::State& state)
{
    static SLightScene* s_pScene = new SLightScene();
    s_pScene->Ours();
    s_pScene->Reference();
    if (s_pScene->m_Ours != s_pScene->m_Theirs) {
        state.SkipWithError("the painter and the every-cell loop paint different bytes");
        return;
    }
    int saturated = 0;
    for (uint8_t b : s_pScene->m_Ours)
        saturated += b == 255;
    kvnbench::TimeAgainstReference(state, *s_pScene, 1.0, "plane");
    state.counters["saturated"] = saturated;
}
BENCHMARK(BM_CrowdLightPlane)->UseManualTime();

}  // namespace
