// The crowd's frame for 800 and for 2,731 walkers (the most the lookup map holds) on a 128 x 128
// map with a blocked border and blocked squares, everyone walking: the scheduler's wheel and
// countdown, the moving boxes (none) and the lookup map around the walk steps. Measured against
// a loop that runs only each instance's walk step (the same ScheduledUpdate calls, no scheduler,
// countdown or lookup map) in the same iteration. Reported: ns per walker for both and their
// ratio (ours / walk steps alone).
#include <benchmark/benchmark.h>

#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/foundation/reftab.h"
#include "game/actors/hflow.h"
#include "game/actors/hflowlnkobj.h"
#include "tests/support/flowblock.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct SCrowdScene : SBenchGeomScene {
    explicit SCrowdScene(uint32_t walkers) : SBenchGeomScene(64, 1u << 20, 0x28000, 1u << 20)
    {
        m_pSystem->SRand(106, __FILE__, __LINE__);
        m_Static = kvntest::FlowBlock(128, 128, [](uint32_t x, uint32_t y) -> uint32_t {
            if (x == 0 || y == 0 || x == 127 || y == 127 || ((x / 16 + y / 16) % 5 == 0 && x % 16 < 4 && y % 16 < 4))
                return 0;
            const uint32_t q = (x * 7 + y * 13) % 9;
            return uint32_t((x + y) % 40) << 24 | (q + 2) | (q % 4 + 1) << 4 | ((q + 3) % 9 + 2) << 8 | 0xA000;
        });
        m_pDb->m_pStaticBuffer = reinterpret_cast<uint8_t*>(&m_Static[0]);
        m_pDb->m_lStaticSize = uint32_t(m_Static.size());
        auto* walker = m_pRoot->CreateGeom("Walker", ZHFlowLnkObj::kClass, false);
        m_pCrowd = static_cast<ZHFlow*>(m_pRoot->CreateGeom("Crowd", ZHFlow::kClass, false));
        if (!walker || !m_pCrowd) {
            std::fprintf(stderr, "actors_crowd: the crowd or its template was not made\n");
            m_pCrowd = nullptr;
            return;
        }
        m_pCrowd->m_fMapSizeX = m_pCrowd->m_fMapSizeY = 128.0f;
        m_pCrowd->SetInstanceCount(walkers);
        m_pCrowd->SetFlowDataOffset(0);
        REFTAB32 list;
        list.Add(walker->GetRef());
        m_pCrowd->SetInstanceObjects(list);
        m_pCrowd->ClassInit();
        m_pCrowd->ClassInit2();
        if (!m_pCrowd->Active()) {
            std::fprintf(stderr, "actors_crowd: the crowd stayed inert\n");
            m_pCrowd = nullptr;
            return;
        }
        for (int i = 0; i < 24; ++i)
            m_pCrowd->m_afAnimSpeed[2 * 32 + i] = m_pCrowd->m_afAnimSpeed[256 + 2 * 32 + i] = 0.06f;
        m_pSystem->m_fDeltaFrameTime = 1.0f / 30.0f;
        for (int f = 0; f < 10; ++f)  // past the first eight frames' spread
            m_pCrowd->ClassFrameUpdate();
    }
    void Ours() { m_pCrowd->ClassFrameUpdate(); }
    void Reference()
    {
        ZHFlow::ZStateBase* walk = m_pCrowd->m_apStates[ZHFlowState::WALK];
        for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i) {
            ZHFlow::ZFlowInstance& f = m_pCrowd->m_pInstances[i];
            benchmark::DoNotOptimize(walk->ScheduledUpdate(*m_pCrowd, f, m_pCrowd->RandomByte(f), 1.0f));
        }
    }

    std::string m_Static;
    ZHFlow* m_pCrowd = nullptr;
};

void BM_CrowdFrame(benchmark::State& state)
{
    static SCrowdScene* s_apScenes[2] = {};
    const int which = state.range(0) == 800 ? 0 : 1;
    if (!s_apScenes[which])
        s_apScenes[which] = new SCrowdScene(uint32_t(state.range(0)));
    SCrowdScene& scene = *s_apScenes[which];
    if (!scene.m_pCrowd || scene.m_pCrowd->m_lInstanceCount != uint32_t(state.range(0))) {
        state.SkipWithError("the crowd did not get its walkers");
        return;
    }
    kvnbench::TimeAgainstReference(state, scene, double(state.range(0)), "walker");
}
BENCHMARK(BM_CrowdFrame)->Arg(800)->Arg(2731)->UseManualTime();

}  // namespace
