// The frame of 500 actors on the 20 x 10 navigation block of tests/fixtures/navblock.py
// (bench200): at the start of a frame the actors without a path ask for a new goal under the
// shared budget of 200,000 cycles of the console clock (here read from the steady clock at the
// console's rate), the boid system steps (untimed), then every actor's whole frame update runs:
// the path step with the follow-path or idle program and the locomotion. The runtime's path
// pools hold 50 paths, so 50 actors walk at a time and the others stand idle between requests,
// as a crowd does. Twenty frames all off screen, then twenty all on screen (the reference), per
// iteration. Reported are ns per actor for both, their ratio (off screen / on screen), and how
// many path requests the frame budget let through in the frames where more actors asked than
// it allowed.
#include "bench/benchgamedata.h"
#include "bench/actorsbodies.h"
#include "bench/navblockfixture.h"
#include "engine/actors/actor.h"
#include "engine/actors/entitytracker.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/locomotionstate.h"
#include "engine/actors/moveset.h"
#include "engine/actors/pf4data.h"
#include "engine/scene/gamedata.h"
#include "host/frametiming.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace kvnbench;

constexpr int kFramesPerMode = 20;

// The console's cycle counter from the steady clock.
class SClockedSystem : public kvntest::TestSysInterface {
public:
    uint64_t TimeStampCounter(const char*, int) override
    {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
        return uint64_t(double(ns) * double(kCyclesPerSecond) * 1e-9);
    }
};

class SWalkGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

struct SWalkScene : SBodyScene {
    SWalkScene()
    {
        const std::string block = ReadNavBlock("bench200");
        m_pNav = std::make_unique<PF4RunTime::ZData>();
        if (block.empty() || !m_pNav->LoadDataBlock(block.data(), unsigned(block.size())))
            return;
        // The clocked system in place of the scene's own.
        m_pClock = new SClockedSystem();
        m_pClock->m_fDeltaFrameTime = kStep;
        m_pSystem = m_pClock;
        m_pDb->m_pPathFinder = m_pNav.get();
        m_pDb->m_pEntityTracker = new ZEntityTracker(m_pNav.get());
        Enter();
        ZActor::StaticReset();
        Locomotion::ZStates::StaticReset();
        // The walk: 40 frames moving 160 (speed 100); one animation name, "walk".
        Animation::Header& walk = m_Manager.m_pEntries[0];
        walk.m_vTravel[0] = walk.m_vTravel[1] = 0.0f;
        walk.m_vTravel[2] = -160.0f;
        m_Variations = {1u, 0u, 0u, 0u, 1u, 4u};
        const uint32_t head[3] = {1u, 0u, 0u};
        m_Names.assign(reinterpret_cast<const unsigned char*>(head), reinterpret_cast<const unsigned char*>(head + 3));
        m_Names.insert(m_Names.end(), {'w', 'a', 'l', 'k', 0});
        // The player stands in the middle: off-screen walkers within 2000 keep their footsteps.
        m_pHero = static_cast<ZGROUP*>(m_pRoot->CreateGeom("hero", ZGROUP::m_OldClassInfo.m_lKey, false));
        const float middle[3] = {2000.0f, 0.0f, 1000.0f};
        m_pHero->SetWorldPosition(middle);
        std::mt19937 random(57);
        for (int i = 0; i < kBodies; ++i) {
            auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("g", ZGROUP::m_OldClassInfo.m_lKey, false));
            const float at[3] = {100.0f + float(i % 25) * 150.0f, 0.0f, 100.0f + float(i / 25) * 90.0f};
            group->SetWorldPosition(at);
            ZGEOM* geom = group->CreateGeom("a", ZActor::kClass, false);
            if (!geom || !geom->IsA<ZActor>()) {
                std::fprintf(stderr, "walk frame bench: actor %d not made\n", i);
                return;
            }
            auto* actor = static_cast<ZActor*>(geom);
            actor->m_pBaseGeom->SetPrim(7);
            const unsigned long ref = actor->GetRef();
            actor->ClassInit();
            if (ZGEOM::RefToPtr(ref) != actor) {
                std::fprintf(stderr, "walk frame bench: actor %d ended in class init\n", i);
                return;
            }
            actor->m_AnimVariations.SetBuffer(reinterpret_cast<const unsigned char*>(m_Variations.data()),
                                              uint32_t(m_Variations.size() * 4));
            actor->m_AnimTemplateNames.m_pNames = m_Names.data();
            actor->SetHero(m_pHero->GetRef());
            m_Actors.push_back(actor);
        }
        m_Set.m_Entries[0].Init(m_Actors[0]->m_AnimTemplateNames, 0, 0, 0, 0, "walk");
        ZMoveSets::m_pSets = &m_Set;
        ZMoveSets::m_iSize = 1;
        for (ZActor* actor : m_Actors)
            actor->SetMoveSet(0, 0, false);
        // Fixed goals across the block, handed out in turn.
        while (m_Goals.size() < 4096)
            m_Goals.push_back({50.0f + float(random() % 3900), 0.0f, 50.0f + float(random() % 1900)});
        m_bReady = true;
    }

    // Each benchmark's scene sets the engine's globals when made: this one's are put back.
    void Enter()
    {
        g_pSysInterface = m_pClock;
        g_pEngineData = m_pDb;
        g_pGameData = &m_GameData;
        g_pRenderDll = &m_Render;
        ZMoveSets::m_pSets = &m_Set;
        ZMoveSets::m_iSize = 1;
    }
    // The actors without a path ask for the next goals until the frame's budget is spent;
    // answers how many requests were made and whether the budget turned any actor away.
    int Requests(bool& limited)
    {
        int made = 0;
        limited = false;
        for (ZActor* actor : m_Actors) {
            if (actor->HasPath())
                continue;
            if (ZActor::cyclesUsedFrame == m_pClock->m_lFrameCount && ZActor::cyclesUsed > ZActor::kPathCycleBudget) {
                limited = true;
                break;
            }
            const auto& goal = m_Goals[m_iNextGoal++ % m_Goals.size()];
            actor->MoveToPosition(goal.data(), nullptr);
            ++made;
        }
        return made;
    }
    // One frame: requests and the boids untimed, the actors' frame updates timed.
    double Frame()
    {
        ++m_pClock->m_lFrameCount;
        m_pClock->m_FrameTime.secs += int32_t(kStep * 1024.0f);
        bool limited = false;
        const int made = Requests(limited);
        if (limited) {
            m_fLimitedRequests += made;
            ++m_iLimitedFrames;
        }
        m_GameData.PreFrameUpdate();
        const auto start = std::chrono::steady_clock::now();
        for (ZActor* actor : m_Actors)
            actor->ClassFrameUpdate();
        benchmark::DoNotOptimize(m_Actors.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void Show(bool onScreen)
    {
        for (ZActor* actor : m_Actors) {
            uint32_t& control = actor->m_pBaseGeom->m_lControl;
            control = onScreen ? (control | ZBaseGeom::kControlInView) : (control & ~ZBaseGeom::kControlInView);
        }
    }

    std::unique_ptr<PF4RunTime::ZData> m_pNav;
    SClockedSystem* m_pClock = nullptr;
    SWalkGameData m_GameData;
    std::vector<ZActor*> m_Actors;
    std::vector<uint32_t> m_Variations;
    std::vector<unsigned char> m_Names;
    std::vector<std::array<float, 3>> m_Goals;
    size_t m_iNextGoal = 0;
    Locomotion::ZSet m_Set;
    ZGROUP* m_pHero = nullptr;
    double m_fLimitedRequests = 0.0;
    int m_iLimitedFrames = 0;
    bool m_bReady = false;
};

SWalkScene& Scene()
{
    static SWalkScene* s_pScene = new SWalkScene;   // lives to the end of the run
    return *s_pScene;
}

// The two halves of an iteration, kept apart so that a profiler can tell them by name.
[[gnu::noinline]] double OffScreenFrames(SWalkScene& scene)
{
    double seconds = 0.0;
    scene.Show(false);
    for (int f = 0; f < kFramesPerMode; ++f)
        seconds += scene.Frame();
    return seconds;
}

[[gnu::noinline]] double OnScreenFrames(SWalkScene& scene)
{
    double seconds = 0.0;
    scene.Show(true);
    for (int f = 0; f < kFramesPerMode; ++f)
        seconds += scene.Frame();
    return seconds;
}

void BM_WalkingActorsFrame(benchmark::State& state)
{
    kvnbench::SGameDataFor gameData;
    SWalkScene& scene = Scene();
    gameData.Use(&scene.m_GameData);
    if (!scene.m_bReady) {
        state.SkipWithError("no navigation block (python3 and tests/fixtures/navblock.py are needed)");
        return;
    }
    scene.Enter();
    double off = 0.0, on = 0.0;
    int moving = 0;
    for (auto _ : state) {
        const double a = OffScreenFrames(scene);
        const double b = OnScreenFrames(scene);
        for (ZActor* actor : scene.m_Actors)
            moving += actor->m_pBoid->m_ActualSpeed > 0.0f;
        off += a;
        on += b;
        state.SetIterationTime(a);
    }
    const double frames = double(state.iterations()) * kFramesPerMode * kBodies;
    state.counters["ratio"] = off / on;
    state.counters["off ns/actor"] = off * 1e9 / frames;
    state.counters["on ns/actor"] = on * 1e9 / frames;
    state.counters["moving"] = double(moving) / double(state.iterations());
    state.counters["requests/frame budget"] =
        scene.m_iLimitedFrames > 0 ? scene.m_fLimitedRequests / scene.m_iLimitedFrames : 0.0;
}
BENCHMARK(BM_WalkingActorsFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
