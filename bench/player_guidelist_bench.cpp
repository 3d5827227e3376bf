// The player's movement-guide list over 500 or 2,000 guides (climbing walls and drain pipes on a
// grid 100 apart, turned every way, the player among them) against a reference in the same run
// that measures every guide the same way, sorts them all by distance and keeps the eight
// nearest within reach. Before timing both must choose the same eight. Reported: ns per update
// for both and their ratio (list / reference; at most 0.5 at 2,000 is the aim).
#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/foundation/zmathvector.h"
#include "game/player/movement/tk3movementbase.h"
#include "game/player/movement/tk3teskermovementguide.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Guide = ZTK3TeskerMovementGuide;

struct SGuideListScene {
    explicit SGuideListScene(int guides) : m_Scene(unsigned(guides) + 64, 1u << 23, 1u << 20, 1u << 20)
    {
        std::mt19937 rng(117);
        const int side = int(std::ceil(std::sqrt(double(guides))));
        for (int i = 0; i < guides; ++i) {
            ZGEOM* geom = m_Scene.m_pRoot->CreateGeom("Guide", Guide::kClass, false);
            if (!geom || !geom->IsA<Guide>())
                return;
            auto* guide = static_cast<Guide*>(geom);
            guide->m_eGuideType = i % 5 == 0 ? Guide::eDrainPipe : Guide::eClimbWall;
            const float w = i % 5 == 0 ? 20.0f : 100.0f;
            const float c[12] = {0, 0, 0, 0, 300, 0, w, 0, 0, w, 300, 0};
            std::copy(c, c + 12, guide->m_vCorners);
            const float a = float(rng() % 628) * 0.01f;
            const float mat[9] = {std::sin(a), 0, std::cos(a), 0, 1, 0, std::cos(a), 0, -std::sin(a)};
            const float pos[3] = {float(i % side - side / 2) * 100.0f, 0.0f, float(i / side - side / 2) * 100.0f};
            guide->SetMatPos(mat, pos);
            m_Guides.push_back(guide);
        }
        for (Guide* g : m_Guides)
            g->ClassInit();
        for (Guide* g : m_Guides)
            g->ClassInit2();
        m_List.Init2();
    }
    void Ours() { m_List.Update(m_Mat, m_Root, 3); }
    // Every guide measured and sorted; the eight nearest within reach kept (farthest first).
    void Reference()
    {
        m_All.clear();
        for (Guide* g : m_Guides) {
            float point[3] = {m_Root[0], m_Root[1], m_Root[2]};
            ZTK3MovementBaseMove::GetNearestWorldPosToGeom(g, point);
            const float d[3] = {point[0] - m_Root[0], point[1] - m_Root[1], point[2] - m_Root[2]};
            float distance = vlen(d);
            if (g->m_eGuideType == Guide::eDrainPipe) {
                float local[3] = {m_Root[0], m_Root[1], m_Root[2]};
                g->WorldToGuidePos(local);
                if (!(g->m_vSecondPos[1] - 30.0f < m_Root[1]) && local[2] < -30.0f)
                    distance = 1e30f;
            }
            m_All.push_back({distance, g});
        }
        std::stable_sort(m_All.begin(), m_All.end(),
                         [](const SCandidate& a, const SCandidate& b) { return a.m_fDistance < b.m_fDistance; });
        m_Chosen.clear();
        for (const SCandidate& c : m_All) {
            if (m_Chosen.size() == 8 || !(c.m_fDistance <= ZTK3MovementGuideList::kReach))
                break;
            m_Chosen.push_back(c.m_pGuide);
        }
        std::reverse(m_Chosen.begin(), m_Chosen.end());
    }
    bool SameChoice()
    {
        Ours();
        Reference();
        if (int(m_Chosen.size()) != m_List.m_iCount)
            return false;
        for (int i = 0; i < m_List.m_iCount; ++i)
            if (m_List.m_aEntries[i].m_pGuide != m_Chosen[size_t(i)])
                return false;
        return m_List.m_iCount == 8;
    }

    struct SCandidate {
        float m_fDistance;
        Guide* m_pGuide;
    };
    SBenchGeomScene m_Scene;
    std::vector<Guide*> m_Guides;
    std::vector<SCandidate> m_All;
    std::vector<Guide*> m_Chosen;
    ZTK3MovementGuideList m_List;
    float m_Mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_Root[3] = {37.0f, 0.0f, 21.0f};
};

void BM_PlayerGuideList(benchmark::State& state)
{
    static SGuideListScene* scenes[2] = {};
    SGuideListScene*& scene = scenes[state.range(0) == 500 ? 0 : 1];
    if (!scene)
        scene = new SGuideListScene(int(state.range(0)));
    if (int(scene->m_Guides.size()) != state.range(0) || !scene->SameChoice()) {
        state.SkipWithError("the list and the reference chose different guides");
        return;
    }
    kvnbench::TimeAgainstReference(state, *scene, 1.0, "update");
}

}  // namespace

BENCHMARK(BM_PlayerGuideList)->Arg(500)->Arg(2000)->UseManualTime();
