// The frame of 500 walking actors (the actor's frame update with its locomotion step), all on
// screen and then all off screen. On screen a frame steps the animation layers and runs the
// full step (state machine, speed control, turning, ground probe, the walk cycle posed on the
// body); off screen the layers wait for the actor's half-second slice and the cheap step walks
// straight, animating only for the footsteps near the player. The on-screen frame is the
// reference of the off-screen one: reported are ns per actor for both and their ratio (off
// screen / on screen), which should stay at or below 0.1.
#include "bench/actorsbodies.h"
#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/moveset.h"
#include "engine/scene/classregistry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

// A walker whose position step is the locomotion step alone (as path following runs it).
class SBenchWalker : public ZActor {
public:
    using ZActor::ZActor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007EE;

    void UpdatePosition() override
    {
        float at[3], out[3];
        GetActorWorldPosition(at);
        const float forward[3] = {0.0f, 0.0f, -1.0f};
        LocoFromMotion(at, forward, m_pBoid->m_Tracker, out, true, -1.0f);
    }
    void UpdatePositionOffScreen() override { LocoFromMotionOffScreen(kvnbench::kStep); }
};

KVN_GEOM_CLASS_DEFINE(SBenchWalker, SBenchWalker::kClass, "ZActor")
const bool s_bBenchWalkerRegistered = ZRegisterGeomClass<SBenchWalker>();

namespace {

using namespace kvnbench;

struct SScene : SBodyScene {
    SScene()
    {
        // The walk: 40 frames moving 160 (speed 100).
        Animation::Header& walk = m_Manager.m_pEntries[0];
        walk.m_vTravel[0] = walk.m_vTravel[1] = 0.0f;
        walk.m_vTravel[2] = -160.0f;
        // One animation name, "walk", whose variation list gives entry 0.
        m_Variations = {1u, 0u, 0u, 0u, 1u, 4u};
        const uint32_t head[3] = {1u, 0u, 0u};
        m_Names.assign(reinterpret_cast<const unsigned char*>(head), reinterpret_cast<const unsigned char*>(head + 3));
        m_Names.insert(m_Names.end(), {'w', 'a', 'l', 'k', 0});
        m_pHero = static_cast<ZGROUP*>(m_pRoot->CreateGeom("hero", ZGROUP::m_OldClassInfo.m_lKey, false));
        for (int i = 0; i < kBodies; ++i) {
            auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("g", ZGROUP::m_OldClassInfo.m_lKey, false));
            auto* actor = static_cast<ZActor*>(group->CreateGeom("a", SBenchWalker::kClass, false));
            actor->m_pBaseGeom->SetPrim(7);
            actor->ClassInit();
            actor->m_AnimVariations.SetBuffer(reinterpret_cast<const unsigned char*>(m_Variations.data()),
                                              uint32_t(m_Variations.size() * 4));
            actor->m_AnimTemplateNames.m_pNames = m_Names.data();
            const float at[3] = {float(i % 25) * 100.0f, 0.0f, float(i / 25) * 100.0f};
            group->SetWorldPosition(at);
            actor->SetHero(m_pHero->GetRef());
            m_Actors.push_back(actor);
        }
        m_Set.m_Entries[0].Init(m_Actors[0]->m_AnimTemplateNames, 0, 0, 0, 0, "walk");
        ZMoveSets::m_pSets = &m_Set;
        ZMoveSets::m_iSize = 1;
        for (ZActor* actor : m_Actors)
            actor->SetMoveSet(0, 0, false);
    }
    // The boid stays 200 ahead of the tracker, its final target 1000 ahead.
    static void Steer(ZActor* actor)
    {
        ZHumanBoid* boid = actor->m_pBoid;
        boid->m_eState = ZBoid::BOID_ACTIVE;
        const float* t = boid->m_Tracker;
        boid->m_kPosition[0] = t[0], boid->m_kPosition[1] = t[1], boid->m_kPosition[2] = t[2] - 200.0f;
        boid->m_CurrentTarget.m_vPos[0] = t[0];
        boid->m_CurrentTarget.m_vPos[2] = t[2] - 1000.0f;
        boid->m_CurrentTarget.m_bFinal = true;
    }
    void SteerAll()
    {
        for (ZActor* actor : m_Actors)
            Steer(actor);
    }
    // The locomotion steps alone, as path following calls them.
    void Steps(bool onScreen)
    {
        for (ZActor* actor : m_Actors) {
            if (onScreen) {
                float at[3], out[3];
                actor->GetActorWorldPosition(at);
                const float forward[3] = {0.0f, 0.0f, -1.0f};
                actor->LocoFromMotion(at, forward, actor->m_pBoid->m_Tracker, out, true, kStep);
            } else {
                actor->LocoFromMotionOffScreen(kStep);
            }
        }
        benchmark::DoNotOptimize(m_Actors.data());
    }
    void Frame(bool onScreen)
    {
        for (ZActor* actor : m_Actors) {
            uint32_t& control = actor->m_pBaseGeom->m_lControl;
            control = onScreen ? (control | ZBaseGeom::kControlInView) : (control & ~ZBaseGeom::kControlInView);
            actor->ClassFrameUpdate();
        }
        benchmark::DoNotOptimize(m_Actors.data());
    }

    std::vector<ZActor*> m_Actors;
    std::vector<uint32_t> m_Variations;
    std::vector<unsigned char> m_Names;
    Locomotion::ZSet m_Set;
    ZGROUP* m_pHero = nullptr;
};

SScene& Scene()
{
    static SScene* s_pScene = new SScene;   // lives to the end of the run
    return *s_pScene;
}

// Off screen, then on screen (the reference), each after an untimed step of the boids.
template <void (SScene::*Run)(bool)>
void TimeOffAgainstOn(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    SScene& scene = Scene();
    double off = 0.0, on = 0.0;
    for (auto _ : state) {
        scene.SteerAll();
        Clock::time_point start = Clock::now();
        (scene.*Run)(false);
        const double a = std::chrono::duration<double>(Clock::now() - start).count();
        scene.SteerAll();
        start = Clock::now();
        (scene.*Run)(true);
        const double b = std::chrono::duration<double>(Clock::now() - start).count();
        off += a;
        on += b;
        state.SetIterationTime(a);
    }
    state.counters["ratio"] = off / on;
    state.counters["off ns/actor"] = off * 1e9 / (double(state.iterations()) * kBodies);
    state.counters["on ns/actor"] = on * 1e9 / (double(state.iterations()) * kBodies);
}

// The actors' whole frame update.
void BM_LocomotionFrame(benchmark::State& state)
{
    TimeOffAgainstOn<&SScene::Frame>(state);
}
BENCHMARK(BM_LocomotionFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The locomotion steps alone.
void BM_LocomotionStep(benchmark::State& state)
{
    TimeOffAgainstOn<&SScene::Steps>(state);
}
BENCHMARK(BM_LocomotionStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
