// The frame of 200 flocking birds (ZTK3Boid with separation, cohesion and alignment on, one
// flock) against the frame of 200 birds like them with every behaviour off, on the two-bone
// prim of the body benchmarks, all in view. Each iteration runs one frame of each. Reported are
// ns per bird for both and their ratio (flocking / off). Flocking walks the whole flock list
// for every bird, so its cost grows with the square of the flock.
#include "bench/actorsbodies.h"
#include "engine/scene/listgroup.h"
#include "game/actors/tk3boid.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace kvnbench;

constexpr int kBirds = 200;

struct SBoidScene : SBodyScene {
    SBoidScene()
    {
        g_pSysInterface = m_pSystem;
        ZTK3Boid::StaticReset();
        m_pFlock = static_cast<ZLIST*>(m_pRoot->CreateGeom("flock", ZLIST::m_OldClassInfo.m_lKey, false));
        m_pStill = static_cast<ZLIST*>(m_pRoot->CreateGeom("still", ZLIST::m_OldClassInfo.m_lKey, false));
        for (int i = 0; i < kBirds; ++i) {
            m_Flocking.push_back(Make(i, m_pFlock, true));
            m_Off.push_back(Make(i, m_pStill, false));
        }
        for (std::vector<ZTK3Boid*>* kind : {&m_Flocking, &m_Off})
            for (ZTK3Boid* bird : *kind)
                m_bReady = m_bReady && bird;
    }
    ZTK3Boid* Make(int i, ZLIST* list, bool flocking)
    {
        ZLNKOBJ* body = MakeBody(ZTK3Boid::kClass, i);
        if (!body || !body->IsA<ZTK3Boid>() || !list)
            return nullptr;
        auto* bird = static_cast<ZTK3Boid*>(body);
        const float at[3] = {float(i % 20) * 40.0f, 200.0f, float(i / 20) * 40.0f};
        float m[9];
        mreset(m);
        bird->m_pBaseGeom->m_pParent->SetRootTM(m, at);
        bird->m_fSpeed = 100.0f;
        bird->m_fMaxSpeed = 200.0f;
        bird->m_fMaxForce = 400.0f;
        bird->m_rFlockList = list->GetRef();
        list->AddGeom(bird);
        bird->ClassInit2();
        if (flocking) {
            bird->EnableSeparation(40.0f, true);
            bird->EnableCohesion(true);
            bird->EnableAllignment(true);
        }
        uint32_t& control = bird->m_pBaseGeom->m_lControl;
        control |= ZBaseGeom::kControlInView;
        return bird;
    }
    static void Frame(std::vector<ZTK3Boid*>& birds)
    {
        for (ZTK3Boid* bird : birds)
            bird->ClassFrameUpdate();
        benchmark::DoNotOptimize(birds.data());
    }
    void Ours() { Frame(m_Flocking); }
    void Reference() { Frame(m_Off); }

    ZLIST* m_pFlock = nullptr;
    ZLIST* m_pStill = nullptr;
    std::vector<ZTK3Boid*> m_Flocking, m_Off;
    bool m_bReady = true;
};

void BM_Tk3BoidFlockFrame(benchmark::State& state)
{
    static SBoidScene* s_pScene = new SBoidScene;  // lives to the end of the run
    if (!s_pScene->m_bReady) {
        state.SkipWithError("birds not made");
        return;
    }
    g_pSysInterface = s_pScene->m_pSystem;
    TimeAgainstReference(state, *s_pScene, kBirds, "bird");
}
BENCHMARK(BM_Tk3BoidFlockFrame)->UseManualTime();

}  // namespace
