/*
 * Sends the instance's own character towards a goal geom from a set game time on. The waiting
 * state first sleeps until the start time, then repeats the path request until it gets an answer
 * other than 0, and finally sleeps for good. It does not follow the walk itself, so arrival goes
 * unnoticed here.
 */
#include "scripts/kvtest/scripttestwalker.h"

#include "engine/script/natives/engine.h"
#include "game/natives/zactor.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"

#include <SDL3/SDL_log.h>

namespace {

KVN_DECLARE(WalkerRootRun);
KVN_DECLARE(WalkerGoRun);
KVN_DESCRIPTOR(KVTEST, WalkerRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, WalkerGoRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_WalkerRoot = {
    &WalkerRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_WalkerGo = {
    &WalkerGoRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_WalkerRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szWalker[] = "Kvtest_Walker";
// A float, a REF and a float: 12 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aWalkerProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 3, 6};

// Start time at byte 0, goal REF at 4 and speed at 8, in the order of the property list.
const KvTest::SWalkerVars* Vars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SWalkerVars*>(ctx->m_pInstanceVars);
}

void WalkerImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SWalkerVars));
}

float WalkerRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_WalkerGo);
    KVN_END_RUN();
}

// Path requests share a budget per frame: one not taken (0) is asked again the next frame.
float WalkerGoRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    while (Engine__Gettime() < Vars(ctx)->m_fStart) {
        KVN_SLEEP(Vars(ctx)->m_fStart - Engine__Gettime());
    }
    for (;;) {
        {
            const int answer = Zactor__Movetolocationq(ctx->m_rGeom, Vars(ctx)->m_rGoal, Vars(ctx)->m_fSpeed, 0, 1);
            // Any answer but 0 ends the asking, a refusal included. With answers 0, 0 and 1 there
            // are three requests and two sleeps between them.
            if (answer != 0) {
                SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "script walker: path request answered %d", answer);
                break;
            }
        }
        // This sleep gives up control between requests; without it the loop would spin within one
        // frame, where the budget is already spent.
        KVN_SLEEP(0.0f);
    }
    // Reached only after an answer, so a request that was taken is not followed by another.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Walker = {
    s_szWalker, sizeof(SWalkerVars), 0, &s_WalkerRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &WalkerImports, nullptr, nullptr, nullptr, s_aWalkerProperties};
