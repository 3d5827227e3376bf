// The model close-ups: from frame 300 and every 200 frames after, the player is placed 100
// units behind the next game actor of the scene, nearest first, turned towards it.
#include "host/launcher/selftests/selftestharness.h"

#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Visits the scene's actors one at a time for a close look. ModelsTestFrame returns at once while
// the switch is idle; otherwise ModelsTestStep gets the player from SelfTestGate and calls Closeup
// on frames 300, 500, 700 and so on. Closeup walks the scene anew on each call, but the visiting
// order is fixed by the first walk that finds an actor. When the gate gives no player, step and
// order go back to zero, so the next scene gets an order of its own.
constexpr int kCloseupActors = 64;

struct SCloseupEntry {
    ZGEOM* m_pActor;
    float m_fDistance;
};

struct SModelsTest {
    SSelfTestSwitch m_Switch;
    uint32_t m_lFrame;
    uint32_t m_lStep;
    // The number of entries used in m_aOrder; 0 means that no order has been taken yet.
    int m_iOrder;
    SCloseupEntry m_aOrder[kCloseupActors];
};

SModelsTest s_ModelsTest;

struct SCloseupWalk {
    float m_vFrom[3];
    int m_iFound;
    SCloseupEntry m_aFound[kCloseupActors];
};

// Returning true continues the walk. It ends once 64 actors are stored, which keeps m_iFound
// inside m_aFound.
bool CloseupCollect(ZGEOM* geom, void* context)
{
    auto& walk = *static_cast<SCloseupWalk*>(context);
    if (!geom->IsA<ZTK3Actor>())
        return true;
    float m[9], p[3];
    geom->GetRootTM(m, p);
    walk.m_aFound[walk.m_iFound++] = SCloseupEntry{geom, vdist(walk.m_vFrom, p)};
    return walk.m_iFound < kCloseupActors;
}

}  // namespace

// Nearest first.
int CompareDistance(const void* a, const void* b)
{
    const float da = static_cast<const SCloseupEntry*>(a)->m_fDistance;
    const float db = static_cast<const SCloseupEntry*>(b)->m_fDistance;
    // Compared rather than subtracted: a difference of 0.4 cut to int would count as a tie.
    return da < db ? -1 : (da > db ? 1 : 0);
}

void Closeup(ZTesker3* player, uint32_t frame)
{
    SModelsTest& t = s_ModelsTest;
    SCloseupWalk walk{};
    float m[9];
    player->GetRootTM(m, walk.m_vFrom);
    SelfTestWalkScene(CloseupCollect, &walk);
    if (walk.m_iFound == 0)
        return;
    if (t.m_iOrder == 0) {
        SDL_memcpy(t.m_aOrder, walk.m_aFound, sizeof(SCloseupEntry) * size_t(walk.m_iFound));
        t.m_iOrder = walk.m_iFound;
        SDL_qsort(t.m_aOrder, size_t(t.m_iOrder), sizeof(SCloseupEntry), CompareDistance);
    }
    // The step wraps around the order: with 5 actors, step 7 takes entry 2.
    ZGEOM* actor = t.m_aOrder[t.m_lStep % uint32_t(t.m_iOrder)].m_pActor;
    ++t.m_lStep;
    // The stored pointer may belong to an actor that has since left the scene, so it is looked up
    // in the fresh walk before it is used. A missing actor still uses up its step.
    bool present = false;
    for (int i = 0; i < walk.m_iFound && !present; ++i)
        present = walk.m_aFound[i].m_pActor == actor;
    if (!present)
        return;
    float r[9], a[3];
    actor->GetRootTM(r, a);
    const float h = std::sqrt(r[6] * r[6] + r[8] * r[8]);
    // The division below needs a horizontal length; a third row that points straight up or down
    // has none.
    if (h < 0.001f)
        return;
    const float at[3] = {a[0] - 100.0f * r[6] / h, a[1], a[2] - 100.0f * r[8] / h};
    float turned[9];
    SDL_memcpy(turned, r, sizeof(turned));
    // Reverses the x and z parts of the first and third rows, for an upright actor a half turn
    // about the vertical axis.
    for (int i : {0, 2, 6, 8})
        turned[i] = -turned[i];
    SelfTestPlacePlayer(player, at, turned);
    const char* name = actor->m_pBaseGeom ? actor->m_pBaseGeom->GetName() : nullptr;
    SDL_Log("models test: step %u at frame %u: Vestro behind actor %s (prim %u) at (%.0f %.0f %.0f)", t.m_lStep,
            frame, name ? name : "?", actor->m_pBaseGeom ? actor->m_pBaseGeom->GetPrim() : 0u, double(a[0]),
            double(a[1]), double(a[2]));
}

// The frame function past the idle check, kept out of line so that an idle frame costs a call
// and a flag read.
[[gnu::noinline]] static void ModelsTestStep()
{
    SModelsTest& t = s_ModelsTest;
    if (SDL_strcmp(SelfTestSwitchRead(t.m_Switch, "KELVANE_MODELS_TEST"), "closeup") != 0)
        return;
    ZTesker3* player = SelfTestGate(t.m_lFrame);
    if (!player) {
        t.m_lStep = 0;
        t.m_iOrder = 0;
        return;
    }
    if (t.m_lFrame >= 300 && (t.m_lFrame - 300) % 200 == 0)
        Closeup(player, t.m_lFrame);
}

void ModelsTestFrame()
{
    if (!SelfTestSwitchIdle(s_ModelsTest.m_Switch))
        ModelsTestStep();
}

void ModelsTestReset()
{
    s_ModelsTest = SModelsTest{};
}
