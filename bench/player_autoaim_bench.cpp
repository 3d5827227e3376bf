// The auto aim's pick over 128 drawn game actors (the most it looks at) against a brute force in
// the same run that takes the same candidates through the same window, view and range tests and
// then ray-tests every one of them before choosing the nearest to the screen centre (the last of
// equals). On the body benchmarks' scene: the player and the camera at the origin looking along
// +z, the actors scattered in front (some outside the window, some beyond range, some behind),
// each a ball of radius 50 round the point the line of sight aims at, in the open (argument 0)
// or with a wall across the view at z = 1500 that hides every actor beyond it (argument 1).
// Argument 2 is an uncrowded layout of as many actors: spread in height as well, none standing
// in another's line of sight, so that a candidate fails only the window, the view or the range,
// never the ray. Before timing both must choose the same actor. Reported: ns per pick for both,
// their ratio (pick / brute force; at most 0.25 is the aim) and the rays each cast per pick (the
// pick only for candidates that would improve it).
#include "bench/benchgamedata.h"
#include "bench/actorsbodies.h"
#include "bench/standingactors.h"
#include "bench/timeagainstreference.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/listgroup.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/zmathvector.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3autoaim.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace kvnbench;

constexpr uint32_t kCandidates = ZTesker3AutoAim::kMaxCandidates;
constexpr float kBodyRadius = 50.0f;

// The scene's line test: the wall plane z = 1500 and the bodies, whichever comes first.
class SBodiesAndWall : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned, bool,
                     bool) override
    {
        float best = hit.m_fFraction;
        ZBaseGeom* record = nullptr;
        if (m_bWall && dir[2] != 0.0f) {
            const float t = (kWall - start[2]) / dir[2];
            if (t >= 0.0f && t <= 1.0f && t < best)
                best = t;
        }
        const float dd = dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2];
        for (size_t i = 0; i < m_Bodies.size() && dd > 0.0f; ++i) {
            const float* c = &m_Centres[3 * i];
            const float o[3] = {start[0] - c[0], start[1] - c[1], start[2] - c[2]};
            const float b = o[0] * dir[0] + o[1] * dir[1] + o[2] * dir[2];
            const float cc = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - kBodyRadius * kBodyRadius;
            const float disc = b * b - dd * cc;
            if (disc < 0.0f)
                continue;
            const float t = (-b - std::sqrt(disc)) / dd;
            if (t >= 0.0f && t <= 1.0f && t < best) {
                best = t;
                record = m_Bodies[i];
            }
        }
        if (best >= hit.m_fFraction)
            return 0;
        hit.m_fFraction = best;
        for (int k = 0; k < 3; ++k)
            hit.m_vHit[k] = start[k] + best * dir[k];
        hit.m_pRecord = record;
        const float triangle[9] = {0, 0, kWall, 1, 0, kWall, 0, 1, kWall};
        std::copy(triangle, triangle + 9, hit.m_Triangle);
        return 1;
    }
    static constexpr float kWall = 1500.0f;
    bool m_bWall = true;
    std::vector<ZBaseGeom*> m_Bodies;
    std::vector<float> m_Centres;
};

// Whether the segment from the origin to `to` passes within `r` of `c`.
bool PassesNear(const float* to, const float* c, float r)
{
    const float dd = to[0] * to[0] + to[1] * to[1] + to[2] * to[2];
    const float t = std::clamp((c[0] * to[0] + c[1] * to[1] + c[2] * to[2]) / dd, 0.0f, 1.0f);
    const float d[3] = {c[0] - t * to[0], c[1] - t * to[1], c[2] - t * to[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < r * r;
}

// One layout's drawn actors and the balls the line test knows them by.
struct SLayout {
    std::vector<ZBaseGeom*> m_Drawn;
    std::vector<ZBaseGeom*> m_Bodies;
    std::vector<float> m_Centres;
};

struct SAutoAimScene : SBodyScene {
    SAutoAimScene()
    {
        g_pSysInterface = m_pSystem;
        g_pGameData = &m_GameData;
        ZActor::StaticReset();
        ZTK3Actor::StaticReset();
        ZTesker3::StaticReset();
        m_pPlayer = MakePlayer();
        m_bReady = m_pPlayer != nullptr;
        if (!m_bReady)
            return;
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
        m_pCamera->m_fProjDist = 100.0f;
        m_pList = static_cast<ZLIST*>(m_pRoot->CreateGeom("Tracked", ZLIST::m_OldClassInfo.m_lKey, false));
        m_Aim.m_pTracked = m_pList;
        m_Aim.m_pCamera = m_pCamera;
        std::mt19937 rng(1143);
        for (uint32_t i = 0; i < kCandidates && m_bReady; ++i) {
            // Mostly in front between 200 and 4400, a few behind; across half again the window.
            const float z = (rng() % 10 == 0 ? -1.0f : 1.0f) * (200.0f + float(rng() % 4200));
            const float x = (float(int(rng() % 1201) - 600) / 1000.0f) * std::fabs(z);
            const float at[3] = {x, 0.0f, z};
            m_bReady = Add(m_aLayouts[0], at);
        }
        // Uncrowded: the same spread in depth and across, heights spread too, and a place taken
        // only when its ball lies off every earlier line of sight and its own line passes clear
        // of every earlier ball (with room to spare).
        SLayout& open = m_aLayouts[1];
        for (uint32_t tries = 0; open.m_Drawn.size() < kCandidates && m_bReady && tries < 200000; ++tries) {
            const float z = (rng() % 10 == 0 ? -1.0f : 1.0f) * (200.0f + float(rng() % 4200));
            const float x = (float(int(rng() % 1201) - 600) / 1000.0f) * std::fabs(z);
            const float y = (float(int(rng() % 1201) - 600) / 1000.0f) * std::fabs(z);
            const float ball[3] = {x + m_vNeck[0], y + m_vNeck[1] - 20.0f, z + m_vNeck[2]};
            bool clear = true;
            for (size_t j = 0; j < open.m_Bodies.size() && clear; ++j) {
                const float* other = &open.m_Centres[3 * j];
                clear = !PassesNear(ball, other, 3.0f * kBodyRadius) && !PassesNear(other, ball, 3.0f * kBodyRadius);
            }
            if (!clear)
                continue;
            const float at[3] = {x, y, z};
            m_bReady = Add(open, at);
        }
        m_bReady = m_bReady && open.m_Drawn.size() == kCandidates;
        // Drawn in an order that has nothing to do with the screen.
        std::shuffle(open.m_Drawn.begin(), open.m_Drawn.end(), rng);
    }
    ~SAutoAimScene() { EndScene(&m_GameData); }
    // An actor flagged as a target at `at`; its ball is round the neck point the line of sight
    // aims at.
    bool Add(SLayout& layout, const float (&at)[3])
    {
        ZActor* actor = MakeStandingActor<ZTK3Actor>(m_pRoot, at);
        if (!actor)
            return false;
        auto* game = static_cast<ZTK3Actor*>(actor);
        game->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagAutoAimTarget;
        layout.m_Drawn.push_back(actor->m_pBaseGeom);
        float neck[3] = {0.0f, 0.0f, 0.0f};
        game->GetIKBonePos(game->NeckBoneIndex(), neck);
        game->GetRootPoint(neck);
        if (m_aLayouts[0].m_Bodies.empty())
            for (int k = 0; k < 3; ++k)
                m_vNeck[k] = neck[k] - at[k];
        layout.m_Bodies.push_back(actor->m_pBaseGeom);
        layout.m_Centres.insert(layout.m_Centres.end(), {neck[0], neck[1] - 20.0f, neck[2]});
        return true;
    }
    ZTesker3* MakePlayer()
    {
        auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Hero", ZGROUP::m_OldClassInfo.m_lKey, false));
        ZGEOM* geom = group->CreateGeom("Player", ZTesker3::kClass, false);
        if (!geom || !geom->IsA<ZTesker3>()) {
            std::fprintf(stderr, "auto aim bench: player not made\n");
            return nullptr;
        }
        auto* player = static_cast<ZTesker3*>(geom);
        player->m_pBaseGeom->SetPrim(7);
        const unsigned long ref = player->GetRef();
        player->ClassInit();
        return ZGEOM::RefToPtr(ref) == player ? player : nullptr;
    }
    // The layout's actors are the drawn ones and the line test's balls.
    void Install(int layout)
    {
        m_pDrawn = &m_aLayouts[layout].m_Drawn;
        m_Scene.m_Bodies = m_aLayouts[layout].m_Bodies;
        m_Scene.m_Centres = m_aLayouts[layout].m_Centres;
        ZCollisionBase::s_pCollisionBase = &m_Scene;
    }

    void Ours()
    {
        m_Aim.UpdateFrom(m_pDrawn->data(), uint32_t(m_pDrawn->size()));
        benchmark::DoNotOptimize(std::as_const(m_Aim.m_pAimTarget));
    }
    // The same tests in the same order, but every candidate in the window, in view and in range
    // is ray-tested; then the nearest to the centre that can be seen, the last of equals.
    void Reference()
    {
        ZBaseGeom* best = nullptr;
        float bestDistance = 1e38f;
        float from[3] = {0.0f, 0.0f, 0.0f};
        m_pPlayer->GetRootPoint(from);
        for (ZBaseGeom* base : *m_pDrawn) {
            float screen[3];
            if (!ZTesker3AutoAim::IsCandidate(base, m_pPlayer) || !m_Aim.GetScreenCoord(base->m_pGeom, screen) ||
                !ZTesker3AutoAim::IsCoordInBounds(screen))
                continue;
            float at[3] = {0.0f, 0.0f, 0.0f}, m[9], p[3], local[3];
            base->GetRootPoint(at);
            const float d[3] = {at[0] - from[0], at[1] - from[1], at[2] - from[2]};
            m_pCamera->GetRootTM(m, p);
            vmtmul(local, d, m);
            if (local[2] < 0.0f || std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) > 4000.0f)
                continue;
            const bool seen = m_Aim.CheckLOS(base, screen);
            const float distance = std::sqrt(screen[0] * screen[0] + screen[1] * screen[1]);
            if (seen && distance <= bestDistance) {
                best = base;
                bestDistance = distance;
            }
        }
        // DoNotOptimize reads the choice only: its read-write form, on a member just stored to,
        // makes GCC (12) drop the store, and the choice read afterwards was the one before.
        m_pReferenceChoice = best;
        benchmark::DoNotOptimize(std::as_const(m_pReferenceChoice));
    }

    ZTK3GameData m_GameData;
    ZTesker3* m_pPlayer = nullptr;
    ZCAMERA* m_pCamera = nullptr;
    ZLIST* m_pList = nullptr;
    ZTesker3AutoAim m_Aim;
    SLayout m_aLayouts[2];
    const std::vector<ZBaseGeom*>* m_pDrawn = &m_aLayouts[0].m_Drawn;
    float m_vNeck[3] = {};
    SBodiesAndWall m_Scene;
    ZBaseGeom* m_pReferenceChoice = nullptr;
    bool m_bReady = true;
};

SAutoAimScene& Scene()
{
    return kvnbench::BenchScene<SAutoAimScene>();   // ends with the benchmark
}

void BM_PlayerAutoAim(benchmark::State& state)
{
    kvnbench::SGameDataFor gameData;
    SAutoAimScene& scene = Scene();
    if (!scene.m_bReady) {
        state.SkipWithError("scene not made");
        return;
    }
    g_pSysInterface = scene.m_pSystem;
    gameData.Use(&scene.m_GameData);
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    scene.m_Scene.m_bWall = state.range(0) == 1;
    scene.Install(state.range(0) == 2 ? 1 : 0);
    ZTesker3AutoAim::s_lRays = 0;
    scene.Ours();
    const uint32_t oursRays = ZTesker3AutoAim::s_lRays;
    ZTesker3AutoAim::s_lRays = 0;
    scene.Reference();
    const uint32_t referenceRays = ZTesker3AutoAim::s_lRays;
    if (!scene.m_Aim.m_pAimTarget || scene.m_Aim.m_pAimTarget != scene.m_pReferenceChoice) {
        ZCollisionBase::s_pCollisionBase = before;
        state.SkipWithError("the pick and the brute force chose differently (or nobody)");
        return;
    }
    TimeAgainstReference(state, scene, 1.0, "pick");
    state.counters["rays"] = double(oursRays);
    state.counters["ref rays"] = double(referenceRays);
    ZCollisionBase::s_pCollisionBase = before;
}

// 0: every body in the open; 1: the wall hides those beyond it; 2: the uncrowded layout.
BENCHMARK(BM_PlayerAutoAim)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();

}  // namespace
