/*
 * Waits for an imported time, plays one fixed animation with its camera on the player, and
 * restores his pushed state once it has finished. The root state only changes to the wait state,
 * which does the work through the start, running and end helpers. Each helper looks the player up
 * again from his REF, so no pointer is held across a sleep.
 */
#include "scripts/kvtest/scripttestcamerabone.h"

#include "engine/scene/geom.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "game/player/tesker3.h"
#include "script/scriptimports.h"

#include <SDL3/SDL_log.h>

namespace {

KVN_DECLARE(CameraBoneAtTimeRootRun);
KVN_DECLARE(CameraBoneAtTimeWaitRun);
KVN_DESCRIPTOR(KVTEST, CameraBoneAtTimeRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, CameraBoneAtTimeWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_CameraBoneAtTimeRoot = {
    &CameraBoneAtTimeRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
// Names the root state as its parent.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_CameraBoneAtTimeWait = {
    &CameraBoneAtTimeWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_CameraBoneAtTimeRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szCameraBoneAtTime[] = "Kvtest_CameraBoneAtTime";
// A float and a REF: 8 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aCameraBoneAtTimeProperties[] = {1 * 8 + 3, 1 * 8 + 5, 6};

const KvTest::SCameraBoneAtTimeVars* CameraBoneAtTimeVars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SCameraBoneAtTimeVars*>(ctx->m_pInstanceVars);
}

void CameraBoneAtTimeImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SCameraBoneAtTimeVars));
}

float CameraBoneAtTimeRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_CameraBoneAtTimeWait);
    KVN_END_RUN();
}

// Gives null when the REF leads to no geom or to one that is not a ZTesker3; the callers check for
// it.
ZTesker3* CameraBoneAtTimePlayer(const KvTest::SCameraBoneAtTimeVars* v)
{
    ZGEOM* geom = ZGEOM::RefToPtr(v->m_rPlayer);
    return geom && geom->IsA<ZTesker3>() ? static_cast<ZTesker3*>(geom) : nullptr;
}

// No native plays one of the player's own animations with its camera, so the class calls him.
bool CameraBoneAtTimeStart(const KvTest::SCameraBoneAtTimeVars* v)
{
    ZTesker3* player = CameraBoneAtTimePlayer(v);
    if (!player)
        return false;
    const char* name = "/Cut/KitCamera";
    Animation::Header* header = player->LookupAnim(name);
    if (!header) {
        SDL_Log("script: Kvtest_CameraBoneAtTime finds no animation \"%s\"", name);
        return false;
    }
    // Pushed only after the lookups succeed, so the earlier returns leave nothing to undo. A
    // refused animation is popped here; after a true result the caller owes one
    // CameraBoneAtTimeEnd.
    player->PushState();
    if (!player->ActivateAnimSegmentWithCameraBone(header, 1u, 0.0f, -1.0f, 1.0f)) {
        player->PopState();
        return false;
    }
    return true;
}

// Also false when the player is gone, which ends the polling loop.
bool CameraBoneAtTimeRunning(const KvTest::SCameraBoneAtTimeVars* v)
{
    ZTesker3* player = CameraBoneAtTimePlayer(v);
    return player && player->m_pCameraBoneAnim;
}

void CameraBoneAtTimeEnd(const KvTest::SCameraBoneAtTimeVars* v)
{
    if (ZTesker3* player = CameraBoneAtTimePlayer(v))
        player->PopState();
}

float CameraBoneAtTimeWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Tests the time again after each sleep. With m_fAt 12.0 at time 10.5 it sleeps 1.5; a time
    // already past starts at once.
    while (KvTest::Now() < CameraBoneAtTimeVars(ctx)->m_fAt) {
        KVN_SLEEP(CameraBoneAtTimeVars(ctx)->m_fAt - KvTest::Now());
    }
    if (CameraBoneAtTimeStart(CameraBoneAtTimeVars(ctx))) {
        while (CameraBoneAtTimeRunning(CameraBoneAtTimeVars(ctx))) {
            // Yields between polls; without it the loop would never give control back.
            KVN_SLEEP(0.0f);
        }
        CameraBoneAtTimeEnd(CameraBoneAtTimeVars(ctx));
    }
    // A failed start ends here too, without another try.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_CameraBoneAtTime = {
    s_szCameraBoneAtTime, sizeof(SCameraBoneAtTimeVars), 0, &s_CameraBoneAtTimeRoot, nullptr, nullptr, nullptr,
    nullptr, nullptr, &CameraBoneAtTimeImports, nullptr, nullptr, nullptr, s_aCameraBoneAtTimeProperties};
