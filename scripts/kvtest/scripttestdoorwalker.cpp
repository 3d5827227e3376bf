/*
 * Sends the instance's geom walking to an imported point once a start time has come. The root's
 * run hands over to the go state, which passes through three phases in order: wait for the clock,
 * repeat the path request until it gets an answer, then idle for good. The imports are read
 * through Vars whenever they are needed, and the walker itself is the geom in ctx, not an import.
 */
#include "scripts/kvtest/scripttestdoorwalker.h"

#include "engine/script/natives/engine.h"
#include "game/natives/zactor.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"

#include <SDL3/SDL_log.h>

namespace {

KVN_DECLARE(DoorWalkerRootRun);
KVN_DECLARE(DoorWalkerGoRun);
KVN_DESCRIPTOR(KVTEST, DoorWalkerRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, DoorWalkerGoRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_DoorWalkerRoot = {
    &DoorWalkerRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_DoorWalkerGo = {
    &DoorWalkerGoRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_DoorWalkerRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szDoorWalker[] = "Kvtest_DoorWalker";
// Five floats: 20 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aDoorWalkerProperties[] = {1 * 8 + 3, 1 * 8 + 3, 1 * 8 + 3, 1 * 8 + 3, 1 * 8 + 3, 6};

const KvTest::SDoorWalkerVars* Vars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SDoorWalkerVars*>(ctx->m_pInstanceVars);
}

// The struct holds nothing but imports, so its full 20 bytes are ported; they have to match the
// five floats of the property list.
void DoorWalkerImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SDoorWalkerVars));
}

float DoorWalkerRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_DoorWalkerGo);
    KVN_END_RUN();
}

// Path requests share a budget per frame: one not taken (0) is asked again the next frame.
float DoorWalkerGoRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // A start time already past skips this loop. Otherwise the remaining time is worked out anew
    // after each wake, so the walk is not asked for early.
    while (Engine__Gettime() < Vars(ctx)->m_fStart) {
        KVN_SLEEP(Vars(ctx)->m_fStart - Engine__Gettime());
    }
    // Set ahead of the first request, so that the permission is already in place when a path is
    // asked for.
    Zactor__Setcanopendoors(ctx->m_rGeom, 1);
    for (;;) {
        {
            // The inner braces end these locals before the sleep below; the next round builds the
            // goal again from the instance variables.
            const KvTest::SDoorWalkerVars* v = Vars(ctx);
            const ZVector3<float> goal{v->m_vGoal[0], v->m_vGoal[1], v->m_vGoal[2]};
            const int answer = Zactor__Movetoposq(ctx->m_rGeom, goal, v->m_fSpeed, 0, 1);
            // Any answer but 0 ends the asking, a refusal as much as an acceptance. The value is
            // only logged, so a refused walk is not tried again.
            if (answer != 0) {
                SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "script door walker: path request answered %d", answer);
                break;
            }
        }
        KVN_SLEEP(0.0f);
    }
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_DoorWalker = {
    s_szDoorWalker, sizeof(SDoorWalkerVars), 0, &s_DoorWalkerRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &DoorWalkerImports, nullptr, nullptr, nullptr, s_aDoorWalkerProperties};
