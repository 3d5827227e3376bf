/*
 * Fires one bullet at a target at a set time, without anyone pulling a trigger. The root's run
 * changes to the wait state, which sleeps until m_fTime and calls Fire once. Fire fills a
 * projectile record from the imports and sends it to the bullet's geom as the "Activate" message,
 * with the instance's own geom as the shooter.
 */
#include "scripts/kvtest/scripttestgunshot.h"

#include "engine/events/projectile.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/script/natives/engine.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"

namespace {

// Speed and range are fixed here and are the same for every shot; the imports cannot change them.
constexpr float kBulletSpeed = 30000.0f;
constexpr float kBulletRange = 5000.0f;

ZMessageResolver s_msgActivate("Activate");

KVN_DECLARE(GunshotRootRun);
KVN_DECLARE(GunshotWaitRun);
KVN_DESCRIPTOR(KVTEST, GunshotRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, GunshotWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_GunshotRoot = {
    &GunshotRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_GunshotWait = {
    &GunshotWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_GunshotRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szGunshot[] = "Kvtest_Gunshot";
// A float, three REFs and a float: 20 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aGunshotProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 5, 1 * 8 + 5, 1 * 8 + 3, 6};

const KvTest::SGunshotVars* Vars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SGunshotVars*>(ctx->m_pInstanceVars);
}

// Ports the whole struct, whose 20 bytes have to agree with the property list in size and order.
void GunshotImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SGunshotVars));
}

// The bullet leaves its own place towards the target's root raised by the height.
void Fire(const KvTest::SGunshotVars& vars, uint32_t shooter)
{
    // Bullet and target are both required: if either is zero or does not resolve, no shot is sent
    // and none follows later.
    ZGEOM* bullet = vars.m_rBullet ? ZGEOM::RefToPtr(vars.m_rBullet) : nullptr;
    ZGEOM* target = vars.m_rTarget ? ZGEOM::RefToPtr(vars.m_rTarget) : nullptr;
    if (!bullet || !target)
        return;
    CProjectileActivate record;
    record.m_rShooter = shooter;
    record.m_fMuzzleVelocity = kBulletSpeed;
    record.m_fRange = kBulletRange;
    // GetRootPoint writes the aim point first, then the height is added to its y: a root at y 100
    // with a height of 150 is aimed at y 250.
    target->GetRootPoint(record.m_vTarget);
    record.m_vTarget[1] += vars.m_fHeight;
    // The weapon is optional. With no REF, or a geom that is not a ZItemWeapon, the record keeps
    // its own initial weapon fields and the bullet is still sent. The type test has to come before
    // the cast that fetches the template.
    ZGEOM* weapon = vars.m_rWeapon ? ZGEOM::RefToPtr(vars.m_rWeapon) : nullptr;
    if (weapon && weapon->IsA<ZItemWeapon>()) {
        record.m_rWeapon = vars.m_rWeapon;
        record.m_pWeaponTemplate = static_cast<ZItemWeapon*>(weapon)->GetWeaponTemplate();
    }
    // The engine's own record, not a script payload: sent as a weapon sends it.
    bullet->SendCommand(s_msgActivate.Id(), &record, ZGEOM::RefToPtr(shooter));
}

float GunshotRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_GunshotWait);
    KVN_END_RUN();
}

float GunshotWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Each wake compares the clock again and sleeps only what is left; a time already past fires
    // at once.
    while (Engine__Gettime() < Vars(ctx)->m_fTime) {
        KVN_SLEEP(Vars(ctx)->m_fTime - Engine__Gettime());
    }
    // The REFs are resolved inside Fire, after the wait, so the aim follows where the target
    // stands at the moment of the shot.
    Fire(*Vars(ctx), ctx->m_rGeom);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Gunshot = {
    s_szGunshot, sizeof(SGunshotVars), 0, &s_GunshotRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &GunshotImports, nullptr, nullptr, nullptr, s_aGunshotProperties};
