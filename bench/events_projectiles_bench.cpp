// Bullets in flight: 100 bullets in the kit's corridor, each flying one 30 Hz frame of steps
// per iteration along a lane the solids' boxes cross in the dynamic tree. The reference sends the
// same segments straight to the collision module's line query. ratio_vs_line_tests tells what
// the bullets' own work (steps, bits of the shooter, the move) adds to their line tests; the
// aim is at most 1.5.
#include "tests/support/testsysinterface.h"
#include <benchmark/benchmark.h>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/events/zprojectile.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/memoryscene.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kBullets = 100;
constexpr int32_t kFrameTicks = 34;       // one 30 Hz frame in 1/1024 s
constexpr float kSpeed = 3000.0f;         // units per second: about 100 units a frame
constexpr float kLaneStart = 30.0f;
constexpr float kLaneEnd = 900.0f;        // back to the start before the end wall

const kvntest::SMemorySceneFiles* Files()
{
    static kvntest::SMemorySceneFiles s_Files;
    static const bool s_bMade = s_Files.Make("corridorscene.py'", "", "CorridorScene", "corridor.txt");
    return s_bMade ? &s_Files : nullptr;
}

// The corridor loaded with its solids' bounds, and 100 bullets armed in lanes above the pane,
// the door and the barrels (y 210 to 290), below the top of the end wall.
struct SCorridor {
    explicit SCorridor(const kvntest::SMemorySceneFiles& files) : m_Db(files)
    {
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        m_bLoaded = m_Db.AllocSequence(nullptr);
        if (!m_bLoaded)
            return;
        // The base module meets the solids by their bound boxes (the kit writes no meshes).
        m_pLoadedCollision = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Collision;
        ZROOM* root = m_Db.m_pRoot;
        root->FreeDynamicTrees();
        const float rootCen[3] = {500, 150, 0}, rootSize[3] = {1500, 400, 400};
        root->m_pBaseGeom->SetCen(rootCen);
        root->m_pBaseGeom->SetSize(rootSize);
        std::istringstream lines(files.extra);
        std::string path;
        float cen[3], size[3];
        uint32_t prim;
        while (lines >> path >> cen[0] >> cen[1] >> cen[2] >> size[0] >> size[1] >> size[2] >> prim) {
            if (ZGEOM* geom = root->FindGeom(path.c_str())) {
                geom->m_pBaseGeom->SetCen(cen);
                geom->m_pBaseGeom->SetSize(size);
                geom->m_pBaseGeom->m_lPrim = prim;
            }
        }
        root->CreateDynamicTrees();
        ZGEOM* room = root->FindGeom("Corridor");
        ZGEOM* shooter = root->FindGeom("Corridor\\Shooter");
        ZEventBase::m_DefaultStatus = 5;
        m_System.m_PrevFrameTime.secs = 1024;
        m_System.m_FrameTime.secs = 1024;
        for (int i = 0; i < kBullets && room && shooter; ++i) {
            ZGEOM* bullet = static_cast<ZGROUP*>(room)->CreateGeom("Round", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            auto* event = static_cast<ZProjectile*>(bullet->AddEvent("Projectile"));
            if (!event)
                break;
            m_vLanes.push_back(210.0f + float(i % 9) * 10.0f);
            m_vDepth.push_back(float(i % 11) * 8.0f - 40.0f);
            m_vX.push_back(kLaneStart + float(i) * 8.0f);
            const float at[3] = {m_vX.back(), m_vLanes.back(), m_vDepth.back()};
            bullet->SetPos(at);
            CProjectileActivate record;
            record.m_rShooter = shooter->GetRef();
            record.m_fMuzzleVelocity = kSpeed;
            record.m_fRange = 1.0e9f;
            record.m_vTarget[0] = 5000.0f;
            record.m_vTarget[1] = at[1];
            record.m_vTarget[2] = at[2];
            bullet->SendCommand(m_Db.RegisterZMsg("Activate", 0, nullptr, 0), &record, nullptr);
            m_Bullets.push_back(event);
        }
    }
    ~SCorridor()
    {
        if (m_bLoaded)
            m_Db.FreeSceneMemory();
        ZCollisionBase::s_pCollisionBase = m_pLoadedCollision;
        ZCollisionBase::DeleteCollision();
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
    }
    // One frame of game time; bullets at the lane's end go back to its start.
    void Step()
    {
        m_System.m_PrevFrameTime = m_System.m_FrameTime;
        m_System.m_FrameTime.secs += kFrameTicks;
        for (size_t i = 0; i < m_Bullets.size(); ++i) {
            ZProjectile* bullet = m_Bullets[i];
            float at[3];
            bullet->m_pGeom->GetPos(at);
            if (at[0] > kLaneEnd) {
                at[0] = kLaneStart;
                bullet->m_pGeom->SetPos(at);
            }
            bullet->FrameUpdate();
        }
    }
    // The same segments: one frame's step from each bullet's place, straight to the module.
    int LineTests()
    {
        const float step = kSpeed * float(kFrameTicks) / 1024.0f;
        int hits = 0;
        for (size_t i = 0; i < m_vX.size(); ++i) {
            if (m_vX[i] > kLaneEnd)
                m_vX[i] = kLaneStart;
            const float start[3] = {m_vX[i], m_vLanes[i], m_vDepth[i]}, dir[3] = {step, 0.0f, 0.0f};
            SExtendedImpactInfo hit;
            hit.m_fFraction = 1.0f;
            hits += ZCollisionBase::s_pCollisionBase->CalcLineColi(hit, 0, start, dir, true, 6, true, true);
            m_vX[i] += step;
        }
        return hits;
    }

    kvntest::TestSysInterface m_System;
    kvntest::CMemorySceneDatabase m_Db;
    ZCollisionBase m_Collision;
    ZCollisionBase* m_pLoadedCollision = nullptr;
    bool m_bLoaded = false;
    std::vector<ZProjectile*> m_Bullets;
    std::vector<float> m_vLanes, m_vDepth, m_vX;
};

double s_fLineSeconds = 0.0;

void BM_ProjectileLineTests(benchmark::State& state)
{
    const kvntest::SMemorySceneFiles* files = Files();
    if (!files) {
        state.SkipWithError("the scene kit could not write the corridor");
        return;
    }
    SCorridor corridor(*files);
    if (!corridor.m_bLoaded || corridor.m_Bullets.size() != kBullets) {
        state.SkipWithError("the corridor did not load");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(corridor.LineTests());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    s_fLineSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["per_bullet"] =
        benchmark::Counter(kBullets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProjectileLineTests)->Unit(benchmark::kMicrosecond);

void BM_ProjectileFlight(benchmark::State& state)
{
    const kvntest::SMemorySceneFiles* files = Files();
    if (!files) {
        state.SkipWithError("the scene kit could not write the corridor");
        return;
    }
    SCorridor corridor(*files);
    if (!corridor.m_bLoaded || corridor.m_Bullets.size() != kBullets) {
        state.SkipWithError("the corridor did not load");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        corridor.Step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["per_bullet"] =
        benchmark::Counter(kBullets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (s_fLineSeconds > 0.0 && state.iterations() > 0)
        state.counters["ratio_vs_line_tests"] = seconds / static_cast<double>(state.iterations()) / s_fLineSeconds;
}
BENCHMARK(BM_ProjectileFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
