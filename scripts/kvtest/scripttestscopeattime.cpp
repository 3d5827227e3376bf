/*
 * At a set game time, arms the player with a scoped weapon he already carries and switches his
 * camera to the scope. The root state hands over to the waiting state, which sleeps until the time
 * has come and then makes a single attempt. That attempt resolves the player REF, searches his
 * inventory and acts on him and his camera controller directly; only the clock is read through the
 * module's import table. If the player, the weapon or the camera controller is missing, it logs
 * this and changes nothing.
 */
#include "scripts/kvtest/scripttestscopeattime.h"

#include "engine/foundation/reftab.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "script/scriptimports.h"

#include <SDL3/SDL_log.h>

namespace {

KVN_DECLARE(ScopeAtTimeRootRun);
KVN_DECLARE(ScopeAtTimeWaitRun);
KVN_DESCRIPTOR(KVTEST, ScopeAtTimeRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, ScopeAtTimeWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_ScopeAtTimeRoot = {
    &ScopeAtTimeRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_ScopeAtTimeWait = {
    &ScopeAtTimeWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_ScopeAtTimeRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szScopeAtTime[] = "Kvtest_ScopeAtTime";
// A float and a REF: 8 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aScopeAtTimeProperties[] = {1 * 8 + 3, 1 * 8 + 5, 6};

// Reads the raw variable block as the packed struct: the time at byte 0, the player REF at byte 4.
const KvTest::SScopeAtTimeVars* ScopeAtTimeVars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SScopeAtTimeVars*>(ctx->m_pInstanceVars);
}

void ScopeAtTimeImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SScopeAtTimeVars));
}

float ScopeAtTimeRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_ScopeAtTimeWait);
    KVN_END_RUN();
}

float ScopeAtTimeNow()
{
    return ScriptImport::Engine__Gettime(KvTest::Imports())();
}

// The first carried item whose template has a scope.
ZItem* ScopeAtTimeScoped(ZTesker3* player)
{
    REFTAB* list = player->InventoryList();
    if (!list)
        return nullptr;
    RefRun run;
    // The run holds the place in the list, so it must be set up before the first RunNxtRef; a zero
    // REF ends the loop.
    list->RunInitNxtRef(run);
    while (REF ref = list->RunNxtRef(run)) {
        ZGEOM* geom = ZGEOM::RefToPtr(ref);
        // Entries that resolve to nothing or to a geom that is no ZItem are passed over, which
        // also makes the cast below valid.
        if (!geom || !geom->IsA<ZItem>())
            continue;
        auto* item = static_cast<ZItem*>(geom);
        ZItemTemplate* t = item->GetItemTemplate();
        // The scope is recognised by an event of this name on the item's template, not by the kind
        // of item. With several scoped items, list order decides.
        if (t && t->FindEvent("ZTK3WeaponScope"))
            return item;
    }
    return nullptr;
}

// No native puts a carried weapon into the hand and enters its scope, so the class calls the
// player and his camera controller.
void ScopeAtTimeStart(const KvTest::SScopeAtTimeVars* v)
{
    ZGEOM* geom = ZGEOM::RefToPtr(v->m_rPlayer);
    // The type is checked before the cast, so a REF to some other geom ends up as a null player
    // and takes the logged way out below.
    ZTesker3* player = geom && geom->IsA<ZTesker3>() ? static_cast<ZTesker3*>(geom) : nullptr;
    ZItem* weapon = player ? ScopeAtTimeScoped(player) : nullptr;
    if (!weapon || !player->m_pCameraController) {
        SDL_Log("script: Kvtest_ScopeAtTime finds no player with a scoped weapon and a camera");
        return;
    }
    // The weapon goes into the hand first, so that it is already held when the scope mode is
    // pushed.
    player->ForceRHandItem(weapon, true);
    player->m_pCameraController->PushCameraMode(ZTK3Camera::eScope);
    // The mode is read back from the controller after the push, so the line shows the mode in
    // force rather than the one asked for.
    SDL_Log("script: Kvtest_ScopeAtTime at %.3f: mode %d", double(ScopeAtTimeNow()),
            player->m_pCameraController->GetCameraMode());
}

float ScopeAtTimeWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Sleeps for what is left and checks again: at 4 with m_fAt 6 it asks for 2, and if woken at
    // 5, for 1 more.
    while (ScopeAtTimeNow() < ScopeAtTimeVars(ctx)->m_fAt) {
        KVN_SLEEP(ScopeAtTimeVars(ctx)->m_fAt - ScopeAtTimeNow());
    }
    ScopeAtTimeStart(ScopeAtTimeVars(ctx));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_ScopeAtTime = {
    s_szScopeAtTime, sizeof(SScopeAtTimeVars), 0, &s_ScopeAtTimeRoot, nullptr, nullptr, nullptr,
    nullptr, nullptr, &ScopeAtTimeImports, nullptr, nullptr, nullptr, s_aScopeAtTimeProperties};
