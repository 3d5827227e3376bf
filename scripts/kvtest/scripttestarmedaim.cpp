/*
 * Hands three imported REFs and a time to four natives in one pass of the root state, then sleeps
 * for good. ArmedAimImports fills the instance variables, and Vars reads them back through the
 * same packed struct.
 */
#include "scripts/kvtest/scripttestarmedaim.h"

#include "game/natives/item.h"
#include "game/natives/ztk3actorarms.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"

namespace {

KVN_DECLARE(ArmedAimRootRun);
KVN_DESCRIPTOR(KVTEST, ArmedAimRootRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_ArmedAimRoot = {
    &ArmedAimRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szArmedAim[] = "Kvtest_ArmedAim";
// Three REFs and a float: 16 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aArmedAimProperties[] = {1 * 8 + 5, 1 * 8 + 5, 1 * 8 + 5, 1 * 8 + 3, 6};

const KvTest::SArmedAimVars* Vars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SArmedAimVars*>(ctx->m_pInstanceVars);
}

void ArmedAimImports(_ScriptState* root)
{
    // Reads 16 bytes: REFs at offsets 0, 4 and 8, the float at 12. The struct and the property
    // list must keep this order.
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SArmedAimVars));
}

float ArmedAimRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    {
        // The braces end this reference before the first sleep, so no local has to survive a
        // suspension.
        const KvTest::SArmedAimVars& v = *Vars(ctx);
        Ztk3Actor__Setweapon(v.m_rActor, v.m_rWeapon);
        Item__Setowner(v.m_rActor, v.m_rWeapon);
        Item__Attachrhand(v.m_rActor, v.m_rWeapon);
        Ztk3Actor__Aimweaponatgeom(v.m_rActor, v.m_rTarget, v.m_fAimTime);
    }
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_ArmedAim = {
    s_szArmedAim, sizeof(SArmedAimVars), 0, &s_ArmedAimRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &ArmedAimImports, nullptr, nullptr, nullptr, s_aArmedAimProperties};
