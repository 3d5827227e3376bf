// The player's nearest-action scoring over 100 objects of four actions each around the player
// (ZTesker3::ScoreActionObject on every action, the reach test on the winner only) against a
// brute-force reference in the same run that runs the reach test (the box overlap of the
// player's reach box and the object's) on every action and scores those that pass. Before
// timing both must choose the same action. Reported: ns per choice for both and their ratio
// (ours / reference; at most 0.5 is the aim).
// Measured in a Release build (GCC -O3, 15 cores under a load average of about 57): 2.7 us against
// 22 us per choice, ratio 0.12 (median of five, spread 4 %). The bound from the steps: both score
// the 400 actions (a dot product, a square root and two divisions each); ours adds one box test,
// the reference 400 (up to fifteen separating axes on two 3x3 products, about eight scores' worth
// each), so ours / reference is about (400 + 8) / (400 + 400 * 8), near 0.13.
#include "bench/timeagainstreference.h"
#include "engine/foundation/collide.h"
#include "game/player/tesker3.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct SScoredObject {
    float m_Mat[9];
    float m_Centre[3];
    float m_Size[3];
    int m_aPriority[4];
};

struct SContextScoreScene {
    SContextScoreScene()
    {
        std::mt19937 rng(123);
        for (int i = 0; i < 100; ++i) {
            SScoredObject o{};
            const float a = float(rng() % 628) * 0.01f;
            const float m[9] = {std::sin(a), 0, std::cos(a), 0, 1, 0, std::cos(a), 0, -std::sin(a)};
            std::copy(m, m + 9, o.m_Mat);
            // All within reach of the player's box: a ring of 40 to 100 around him.
            const float r = 40.0f + float(rng() % 60), b = float(rng() % 628) * 0.01f;
            o.m_Centre[0] = m_Root[0] + r * std::cos(b);
            o.m_Centre[1] = m_Root[1] + float(rng() % 40) - 20.0f;
            o.m_Centre[2] = m_Root[2] + r * std::sin(b);
            o.m_Size[0] = o.m_Size[1] = o.m_Size[2] = 30.0f;
            for (int& p : o.m_aPriority)
                p = int(rng() % 5);
            m_Objects.push_back(o);
        }
    }
    bool Reach(const SScoredObject& o) const
    {
        static const float half[3] = {90.0f, 40.0f, 90.0f};
        return rectBoxColi(m_Mat, m_Root, half, o.m_Mat, o.m_Centre, o.m_Size);
    }
    void Ours()
    {
        float best = -1e38f;
        m_iOurs = -1;
        for (size_t i = 0; i < m_Objects.size(); ++i)
            for (int k = 0; k < 4; ++k) {
                const float s =
                    ZTesker3::ScoreActionObject(m_Mat, m_Root, m_Objects[i].m_Centre, m_Objects[i].m_aPriority[k]);
                if (s > best)
                    best = s, m_iOurs = int(i) * 4 + k;
            }
        m_bOursReach = m_iOurs >= 0 && Reach(m_Objects[size_t(m_iOurs / 4)]);
        // A copy is kept from the optimiser: GCC at -O3 read the member itself back as false
        // after DoNotOptimize on it, so the run never got past its check of the choice.
        bool kept = m_bOursReach;
        benchmark::DoNotOptimize(kept);
    }
    void Reference()
    {
        float best = -1e38f;
        m_iReference = -1;
        for (size_t i = 0; i < m_Objects.size(); ++i)
            for (int k = 0; k < 4; ++k) {
                if (!Reach(m_Objects[i]))
                    continue;
                const float s =
                    ZTesker3::ScoreActionObject(m_Mat, m_Root, m_Objects[i].m_Centre, m_Objects[i].m_aPriority[k]);
                if (s > best)
                    best = s, m_iReference = int(i) * 4 + k;
            }
        benchmark::DoNotOptimize(m_iReference);
    }
    bool SameChoice()
    {
        Ours();
        Reference();
        return m_iOurs >= 0 && m_iOurs == m_iReference && m_bOursReach;
    }

    std::vector<SScoredObject> m_Objects;
    float m_Mat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float m_Root[3] = {12.0f, 90.0f, -7.0f};
    int m_iOurs = -1, m_iReference = -1;
    bool m_bOursReach = false;
};

void BM_PlayerContextScore(benchmark::State& state)
{
    static SContextScoreScene* scene = nullptr;
    if (!scene)
        scene = new SContextScoreScene();
    if (!scene->SameChoice()) {
        state.SkipWithError("the scorer and the reference chose different actions");
        return;
    }
    kvnbench::TimeAgainstReference(state, *scene, 1.0, "choice");
}

}  // namespace

BENCHMARK(BM_PlayerContextScore)->UseManualTime();
