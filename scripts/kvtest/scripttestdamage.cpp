/*
 * Delivers one timed hit through a two-state script. The creator record at the end ties the class
 * name, root state, import hook and property list together. The root's run only changes to the
 * wait state, which reads the instance variables through Vars on each pass and, once the clock has
 * reached m_fTime, passes them to Hurt with the instance's geom as attacker.
 */
#include "scripts/kvtest/scripttestdamage.h"

#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/script/natives/engine.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "game/actors/tk3actordamage.h"

namespace {

ZMessageResolver s_msgProjectileHit("ProjectileHit");

KVN_DECLARE(DamageRootRun);
KVN_DECLARE(DamageWaitRun);
KVN_DESCRIPTOR(KVTEST, DamageRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, DamageWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_DamageRoot = {
    &DamageRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_DamageWait = {
    &DamageWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_DamageRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szDamage[] = "Kvtest_Damage";
// A float, a REF and a float: 12 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aDamageProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 3, 6};

const KvTest::SDamageVars* Vars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SDamageVars*>(ctx->m_pInstanceVars);
}

// Every field of the packed struct is an import, so its sizeof must stay equal to the 12 bytes
// that the property list describes.
void DamageImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SDamageVars));
}

// A zero target, or one that no longer resolves, ends the call without a hit, and nothing tries
// again.
void Hurt(const KvTest::SDamageVars& vars, uint32_t attacker)
{
    ZGEOM* target = vars.m_rTarget ? ZGEOM::RefToPtr(vars.m_rTarget) : nullptr;
    if (!target)
        return;
    // The empty braces give the fields not set below their zero or default values.
    ZTK3Damage damage{};
    damage.m_rAttacker = attacker;
    damage.m_fAmount = vars.m_fAmount;
    // The engine's own record, not a script payload: sent as a blast or a blow sends it.
    target->SendCommand(s_msgProjectileHit.Id(), &damage, ZGEOM::RefToPtr(attacker));
}

float DamageRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_DamageWait);
    KVN_END_RUN();
}

float DamageWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Sleeps for the time left: 2.5 seconds when the clock shows 7.5 and m_fTime is 10. The clock
    // is compared again after waking, so an early wake only sleeps the rest; a time already past
    // hits at once.
    while (Engine__Gettime() < Vars(ctx)->m_fTime) {
        KVN_SLEEP(Vars(ctx)->m_fTime - Engine__Gettime());
    }
    Hurt(*Vars(ctx), ctx->m_rGeom);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Damage = {
    s_szDamage, sizeof(SDamageVars), 0, &s_DamageRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &DamageImports, nullptr, nullptr, nullptr, s_aDamageProperties};
