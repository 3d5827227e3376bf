// The frame of 100 game actors (ZTK3Actor) against the bare engine actor's frame (ZActor) of 100
// bodies like them, on the two-bone prim of the body benchmarks, standing where they were made
// (no paths): each iteration runs 20 frames of each kind, the console tick at 30 a second, first
// all on screen, then all off screen. Reported per mode are ns per actor for both and their ratio
// (game / bare); the game actor adds its nineteen steps around the engine's frame.
#include "bench/benchgamedata.h"
#include "bench/actorsbodies.h"
#include "bench/standingactors.h"
#include "engine/actors/actor.h"
#include "engine/scene/gamedata.h"
#include "game/actors/tk3actor.h"
#include "host/frametiming.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace kvnbench;

constexpr int kActors = 100;
constexpr int kFramesPerKind = 20;

class SFrameGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

struct SGameActorScene : SBodyScene {
    SGameActorScene()
    {
        g_pSysInterface = m_pSystem;
        g_pGameData = &m_GameData;
        ZActor::StaticReset();
        ZTK3Actor::StaticReset();
        for (int i = 0; i < kActors; ++i) {
            m_Game.push_back(Make<ZTK3Actor>(i));
            m_Bare.push_back(Make<ZActor>(i));
        }
        for (ZActor* a : m_Game)
            m_bReady = m_bReady && a;
        for (ZActor* a : m_Bare)
            m_bReady = m_bReady && a;
        FrameTimingResetForTests();
        FrameRateSet(30);
    }
    ~SGameActorScene() { EndScene(&m_GameData); }
    template <class T>
    ZActor* Make(int i)
    {
        const float at[3] = {float(i % 10) * 150.0f, 0.0f, float(i / 10) * 150.0f};
        return MakeStandingActor<T>(m_pRoot, at);
    }
    void Show(bool onScreen)
    {
        for (std::vector<ZActor*>* kind : {&m_Game, &m_Bare}) {
            for (ZActor* actor : *kind) {
                uint32_t& control = actor->m_pBaseGeom->m_lControl;
                control = onScreen ? (control | ZBaseGeom::kControlInView) : (control & ~ZBaseGeom::kControlInView);
            }
        }
    }
    // Frames of one kind of actor; the time of their frame updates.
    double Frames(std::vector<ZActor*>& actors)
    {
        double seconds = 0.0;
        for (int f = 0; f < kFramesPerKind; ++f) {
            StepConsoleFrame(m_pSystem);
            const auto start = std::chrono::steady_clock::now();
            for (ZActor* actor : actors)
                actor->ClassFrameUpdate();
            benchmark::DoNotOptimize(actors.data());
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        return seconds;
    }

    SFrameGameData m_GameData;
    std::vector<ZActor*> m_Game, m_Bare;
    bool m_bReady = true;
};

SGameActorScene& Scene()
{
    return kvnbench::BenchScene<SGameActorScene>();   // ends with the benchmark
}

void GameActorsFrame(benchmark::State& state, bool onScreen)
{
    kvnbench::SGameDataFor gameData;
    SGameActorScene& scene = Scene();
    if (!scene.m_bReady) {
        state.SkipWithError("actors not made");
        return;
    }
    g_pSysInterface = scene.m_pSystem;
    gameData.Use(&scene.m_GameData);
    scene.Show(onScreen);
    double game = 0.0, bare = 0.0;
    for (auto _ : state) {
        const double a = scene.Frames(scene.m_Game);
        const double b = scene.Frames(scene.m_Bare);
        game += a;
        bare += b;
        state.SetIterationTime(a);
    }
    const double frames = double(state.iterations()) * kFramesPerKind * kActors;
    state.counters["ratio"] = game / bare;
    state.counters["game ns/actor"] = game * 1e9 / frames;
    state.counters["bare ns/actor"] = bare * 1e9 / frames;
}

void BM_GameActorsFrameOnScreen(benchmark::State& state)
{
    GameActorsFrame(state, true);
}
void BM_GameActorsFrameOffScreen(benchmark::State& state)
{
    GameActorsFrame(state, false);
}
BENCHMARK(BM_GameActorsFrameOnScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameActorsFrameOffScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
