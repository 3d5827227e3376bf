// Ragdoll cost per game second, in the same run: four active ragdolls dropped onto a generated
// floor of 200 triangles, stepped at 60 frames per second (RagdollsOnFloor), against the same four
// falling with no world triangles at all (RagdollsNoCollision). Each iteration is one game
// second, so real_time_share is the fraction of real time the ragdolls take (it should stay under
// 0.1 on the optimised build); compare the two to see what the world collision costs. faces is the
// number of triangles the last ragdoll had cached.
#include <benchmark/benchmark.h>

#include "engine/actors/lnkobj.h"
#include "engine/animphys/ragdoll.h"
#include "engine/animphys/tests/ragdollscene.h"
#include "engine/foundation/boxfaces.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "host/frametiming.h"
#include "host/settings.h"
#include "tests/support/testsysinterface.h"

#include <string>
#include <vector>

namespace {

struct SRagdollScene {
    kvntest::TestSysInterface m_System;
    ZEngineDataBase m_Db{"bench"};
    ZGeomBuffer* m_pBuffer;
    ZRenderBaseDll m_Render;
    ZRenderBaseDll* m_pPrevRender;
    kvntest::SRagdollPrims* m_pPrims;
    kvntest::SGridFloor m_Floor{10, 20.0f};  // 200 triangles over ±100
    std::vector<ZLNKOBJ*> m_Bodies;
    CRagdoll2 m_aRagdolls[4] = {CRagdoll2(false), CRagdoll2(false), CRagdoll2(false), CRagdoll2(false)};
    double m_dTime = 0.0;

    explicit SRagdollScene(bool floor)
    {
        m_pBuffer = new ZGeomBuffer(64 * ZGeomBuffer::kDirectSlotBytes, 1u << 20, 0x28000, 1u << 18);
        m_Db.m_pGeomBuffer = m_pBuffer;
        ZEventBase::m_DefaultStatus = 5;
        ZGEOM::m_PreferedStatus = 5;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
        ZBaseGeom* root = m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_Db.m_pRoot = static_cast<ZROOM*>(root->m_pGeom);
        m_pPrims = new kvntest::SRagdollPrims();
        m_Render.m_pPrimControl = m_pPrims;
        m_pPrevRender = g_pRenderDll;
        g_pRenderDll = &m_Render;
        m_Floor.m_bOn = floor;
        ZCollisionBase::s_pCollisionBase = &m_Floor;
        FrameTimingResetForTests();
        FrameRateSet(60);
        float identity[9];
        mreset(identity);
        const float origin[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            const std::string name = "Body" + std::to_string(i);
            auto* group = static_cast<ZGROUP*>(
                m_Db.m_pRoot->CreateGeom((name + "_group").c_str(), ZGROUP::m_OldClassInfo.m_lKey, false));
            const float at[3] = {0.0f, 40.0f, 0.0f};  // ragdolls do not meet each other
            group->SetMatPos(identity, at);
            auto* body =
                static_cast<ZLNKOBJ*>(group->CreateGeom(name.c_str(), ZLNKOBJ::m_OldClassInfo.m_lKey, false));
            body->SetMatPos(identity, origin);
            body->m_pBaseGeom->SetPrim(kvntest::SRagdollPrims::kPrim);
            body->ClassInit();
            body->m_nInitStage = 5;
            m_Bodies.push_back(body);
        }
    }
    ~SRagdollScene()
    {
        for (CRagdoll2& r : m_aRagdolls)
            r.End();
        ZCollisionBase::s_pCollisionBase = nullptr;
        m_Db.m_pRoot->Delete();
        m_Db.m_pRoot = nullptr;
        m_Db.m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        g_pRenderDll = m_pPrevRender;
        FrameTimingResetForTests();
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
    }

    void Drop()
    {
        for (int i = 0; i < 4; ++i) {
            m_aRagdolls[i].Init(m_Bodies[size_t(i)], m_pPrims->m_Global.data(), m_pPrims->Count());
            m_aRagdolls[i].Activate(m_pPrims->m_Global.data(), false);
        }
    }

    // One game second at 60 frames per second.
    void GameSecond()
    {
        for (int f = 0; f < 60; ++f) {
            m_dTime += 1.0 / 60.0;
            m_System.m_fDeltaFrameTime = 1.0f / 60.0f;
            m_System.m_FrameTime.secs = int32_t(m_dTime * 1024.0);
            FrameRecord(kCyclesPerSecond / 60);
            for (CRagdoll2& r : m_aRagdolls) {
                float matrix[9];
                float offset[3];
                benchmark::DoNotOptimize(r.Move(matrix, offset, 1.0f / 60.0f));
            }
        }
    }
};

void Ragdolls(benchmark::State& state, bool floor)
{
    const bool before = Settings()->m_bPcPhysics;
    Settings()->m_bPcPhysics = false;
    SRagdollScene scene(floor);
    int faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Drop();
        state.ResumeTiming();
        scene.GameSecond();
        const ConstrainedParticleSystem* ps = scene.m_aRagdolls[3].GetParticleSystem();
        faces = ps && ps->m_pBoxColi ? ps->m_pBoxColi->m_iFaceCount : 0;
    }
    state.counters["real_time_share"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["faces"] = faces;
    Settings()->m_bPcPhysics = before;
}

void RagdollsOnFloor(benchmark::State& state) { Ragdolls(state, true); }
void RagdollsNoCollision(benchmark::State& state) { Ragdolls(state, false); }

}  // namespace

BENCHMARK(RagdollsOnFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(RagdollsNoCollision)->Unit(benchmark::kMillisecond);
