// The frame of a scene with the player walking and 20 game actors, against the same frame with
// the player's update skipped, on the body benchmarks' scene (two-bone prim, console tick at 30 a
// second). The player walks in a slow circle: its normal scheme is fed a forward push and a
// wanted direction that turns a little each frame, so the body control, the control scheme's
// facing and status rules, the ground movement's speed, collision and blocked test all run. Each
// iteration is 20 frames of each; reported are the ratio (with / without the player) and the
// frame times.
#include "bench/benchgamedata.h"
#include "bench/actorsbodies.h"
#include "bench/standingactors.h"
#include "engine/actors/actor.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/movement/tk3controlschemes.h"
#include "game/player/movement/tk3movementprimary.h"
#include "game/player/tesker3.h"
#include "host/frametiming.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace kvnbench;

constexpr int kActors = 20;
constexpr int kFramesPerKind = 20;

// The normal mouse scheme with its input set by the bench: forward, towards a camera that turns.
class SWalkScheme : public ZTesker3ControlMouse {
public:
    using ZTesker3ControlMouse::ZTesker3ControlMouse;
    void Update() override
    {
        m_fSideInput = 0.0f;
        m_fForwardInput = 1.0f;
        m_fInputMagnitude = 0.5f;
        float turn[2] = {0.0f, 0.0f};
        SetTurn(turn);
        m_fAngle += 0.02f;
    }
    void GetCameraVector(float (&out)[3]) override
    {
        out[0] = std::sin(m_fAngle);
        out[1] = 0.0f;
        out[2] = std::cos(m_fAngle);
    }
    float m_fAngle = 0.0f;
};

struct SWalkScene : SBodyScene {
    SWalkScene()
    {
        g_pSysInterface = m_pSystem;
        g_pGameData = &m_GameData;
        ZActor::StaticReset();
        ZTK3Actor::StaticReset();
        ZTesker3::StaticReset();
        for (int i = 0; i < kActors; ++i) {
            m_Actors.push_back(MakeActor(i));
            m_bReady = m_bReady && m_Actors.back();
        }
        m_pPlayer = MakePlayer();
        m_bReady = m_bReady && m_pPlayer;
        FrameTimingResetForTests();
        FrameRateSet(30);
    }
    ~SWalkScene() { EndScene(&m_GameData); }
    ZActor* MakeActor(int i)
    {
        const float at[3] = {float(i % 5) * 150.0f + 400.0f, 0.0f, float(i / 5) * 150.0f};
        return MakeStandingActor<ZTK3Actor>(m_pRoot, at);
    }
    ZTesker3* MakePlayer()
    {
        auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Hero", ZGROUP::m_OldClassInfo.m_lKey, false));
        ZGEOM* geom = group->CreateGeom("Player", ZTesker3::kClass, false);
        if (!geom || !geom->IsA<ZTesker3>()) {
            std::fprintf(stderr, "player walk frame bench: player not made\n");
            return nullptr;
        }
        auto* player = static_cast<ZTesker3*>(geom);
        player->m_pBaseGeom->SetPrim(7);
        player->CreateMovements();
        const unsigned long ref = player->GetRef();
        player->ClassInit();
        if (ZGEOM::RefToPtr(ref) != player)
            return nullptr;
        player->ClassInit2();
        player->PostClassInit();
        // The walk's own scheme, and walking speeds for animations the scene does not have.
        delete player->m_apSchemes[ZTK3MovementControl::kMouse];
        player->m_apSchemes[ZTK3MovementControl::kMouse] = new SWalkScheme(player);
        player->SetMovementControlType(ZTK3MovementControl::kMovementNormal);
        if (ZTK3MovementPrimaryMove* primary = player->PrimaryMove()) {
            primary->m_aDefs[ZMovementBaseMove::kWalkForward].m_fSpeed = 1.5f;
            primary->m_aDefs[ZMovementBaseMove::kRunForward].m_fSpeed = 3.0f;
        }
        return player;
    }
    double Frames(bool withPlayer)
    {
        double seconds = 0.0;
        for (int f = 0; f < kFramesPerKind; ++f) {
            StepConsoleFrame(m_pSystem);
            const auto start = std::chrono::steady_clock::now();
            for (ZActor* actor : m_Actors)
                actor->ClassFrameUpdate();
            if (withPlayer)
                m_pPlayer->ClassFrameUpdate();
            benchmark::DoNotOptimize(m_Actors.data());
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        return seconds;
    }

    ZTK3GameData m_GameData;
    std::vector<ZActor*> m_Actors;
    ZTesker3* m_pPlayer = nullptr;
    bool m_bReady = true;
};

SWalkScene& Scene()
{
    return kvnbench::BenchScene<SWalkScene>();   // ends with the benchmark
}

void BM_PlayerWalkFrame(benchmark::State& state)
{
    kvnbench::SGameDataFor gameData;
    SWalkScene& scene = Scene();
    if (!scene.m_bReady) {
        state.SkipWithError("scene not made");
        return;
    }
    g_pSysInterface = scene.m_pSystem;
    gameData.Use(&scene.m_GameData);
    double with = 0.0, without = 0.0;
    for (auto _ : state) {
        const double a = scene.Frames(true);
        const double b = scene.Frames(false);
        with += a;
        without += b;
        state.SetIterationTime(a);
    }
    const double frames = double(state.iterations()) * kFramesPerKind;
    float matrix[9], root[3];
    scene.m_pPlayer->GetRootMatPos(matrix, root);
    state.counters["ratio"] = with / without;
    state.counters["us/frame"] = with * 1e6 / frames;
    state.counters["ref us/frame"] = without * 1e6 / frames;
    state.counters["walked x"] = root[0];
}
BENCHMARK(BM_PlayerWalkFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
