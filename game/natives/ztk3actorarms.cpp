/*
 * Scripts drive an actor's own weapon, attacks and hitpoints through these natives, which resolve
 * the REF, adapt the arguments and hand the work to ZTK3Actor. The weapon is made from a template:
 * changing the template discards the old weapon and creates a new one, and the draw, holster, fire
 * and reload calls then work on whatever the actor holds. Animation arguments arrive as 16-bit
 * variation handles and are turned into headers or indices first. Vectors are passed on as plain
 * float arrays.
 */
#include "game/natives/ztk3actorarms.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/script/natives/scriptflag.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"

namespace {

// The hands' link action that puts the right-hand item away.
constexpr uint32_t kHolsterAction = 6;

}  // namespace

void Ztk3Actor__Setweapontemplate(REF actor, REF weaponTemplate)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // Setting the template the actor already has stops here, so its present weapon is kept rather
    // than rebuilt.
    if (!a || a->GetWeaponTemplate() == static_cast<unsigned long>(weaponTemplate))
        return;
    // The order matters: the template is stored first so that CreateWeapon builds from the new
    // one, and the old weapon is reset before its replacement is made.
    a->SetWeaponTemplate(static_cast<unsigned long>(weaponTemplate));
    a->ResetWeapon();
    a->CreateWeapon();
}

REF Ztk3Actor__Getweapontemplate(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? REF(a->GetWeaponTemplate()) : 0;
}

void Ztk3Actor__Setweapon(REF actor, REF weapon)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SetWeapon(weapon);
}

void Ztk3Actor__Resetweapon(REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->ResetWeapon();
}

REF Ztk3Actor__Getweapon(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? REF(a->GetWeapon()) : 0;
}

int Ztk3Actor__Isweapondrawn(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // IsWeaponDrawn is called on a non-const actor, unlike the holster query below, so the pointer
    // here cannot be const.
    return a && a->IsWeaponDrawn() ? 1 : 0;
}

int Ztk3Actor__Currentweaponcanbeholstered(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a && a->CanHolsterWeapon() ? 1 : 0;
}

int Ztk3Actor__Holsterweapon(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a)
        return 0;
    // The right-hand put-away already running counts as done.
    if (const uint32_t running = a->CurrentLnkActionId()) {
        if (running == kHolsterAction)
            return 1;
        // A different link action would occupy the hands, so it is removed before holstering
        // starts. With action 6 running the call returns 1 and leaves it alone; with 0 running
        // this block is skipped.
        a->RemoveCurrentLnkAction();
    }
    return a->HolsterWeapon() ? 1 : 0;
}

void Ztk3Actor__Aimweaponatgeom(REF actor, REF target, float time)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a)
        return;
    if (target) {
        // A zero offset aims at the bone itself, not at a point beside it.
        const float onBone[3] = {0.0f, 0.0f, 0.0f};
        a->SetAimTarget(target, onBone, time, nullptr, 4);
    } else {
        a->RemoveAimTarget(0.0f, nullptr);
    }
}

void Ztk3Actor__Fireweapon(REF actor, int useAimTarget, float spreadPercent, int fireFlag)
{
    ZTesker3* player = TK3Player();
    // With no player there is no cut sequence to respect, and the shot goes ahead.
    if (player && player->IsInCutsequence())
        return;
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // The right hand must hold a weapon, but the one fired is the actor's own, from GetWeapon.
    if (a && a->GetRHandWeapon())
        a->FireWeapon(a->GetWeapon(), ScriptFlag(useAimTarget), spreadPercent, ScriptFlag(fireFlag));
}

int Ztk3Actor__Reloadweapon(REF actor, int force)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a && a->ReloadWeapon(ScriptFlag(force)) ? 1 : 0;
}

void Ztk3Actor__Enableubholdanims(REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->m_bUBHoldAnimsEnabled = true;
}

void Ztk3Actor__Disableubholdanims(REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->m_bUBHoldAnimsEnabled = false;
}

int Ztk3Actor__Enableubholdanim(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // Despite its name this only reads the switch that the two natives above set and clear.
    return a && a->m_bUBHoldAnimsEnabled ? 1 : 0;
}

int Ztk3Actor__Setscriptubanim(REF actor, int16_t variation)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a)
        return 0;
    ZAnimVariationHandle handle;
    handle.m_iHandle = variation;
    Animation::Header* header = a->GetAnimHeaderFromVariation(handle);
    // Leaving before SetScriptUBAnim keeps the animation set earlier when the handle resolves to
    // nothing.
    if (!header)
        return 0;
    a->SetScriptUBAnim(header, true);
    return 1;
}

void Ztk3Actor__Throwknifeatref(REF actor, REF thrower, REF target)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->ThrowKnifeAtRef(thrower, target);
}

void Ztk3Actor__Bite(REF actor, int16_t variation, ZVector3<float> position, ZVector3<float> direction, float frame,
                     float damage)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a)
        return;
    ZAnimVariationHandle handle;
    handle.m_iHandle = variation;
    // The header is not tested here: an unresolved handle goes through ToIndex as well, and Bite
    // receives the resulting index.
    const int index = Animation::ToIndex(a->GetAnimHeaderFromVariation(handle));
    const float at[3] = {position.x, position.y, position.z};
    const float along[3] = {direction.x, direction.y, direction.z};
    a->Bite(index, at, along, frame, damage);
}

void Ztk3Actor__Punch(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a)
        return;
    const float r = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
    // A draw of 0.7 passes true and one of exactly 0.5 passes false. Without the system interface
    // the draw is 0, so the same hand is used each time.
    a->Punch(r > 0.5f);
}

void Ztk3Actor__Stungunattack(REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->StunGunAttack();
}

void Ztk3Actor__Initializehitpoints(REF actor, int hitpoints)
{
    // The script gives whole hitpoints here, while the actor keeps them as a float, as
    // Ztk3Actor__Sethitpoints takes them.
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->InitializeHitpoints(float(hitpoints));
}

void Ztk3Actor__Sethitpoints(REF actor, float hitpoints)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SetHitpoints(hitpoints);
}

float Ztk3Actor__Gethitpoints(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? a->GetHitpoints() : 0.0f;
}

float Ztk3Actor__Takedamage(REF actor, float amount)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a)
        return 0.0f;
    a->TakeDamage(amount);
    // Read after the damage is applied, so the script gets what remains, not what was lost.
    return a->GetHitpoints();
}

void Ztk3Actor__Dropbloodstain(REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->DropBloodStain();
}

void Ztk3Actor__Wantbloodstain(REF actor, int on)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->WantBloodStain(ScriptFlag(on));
}

int Ztk3Actor__Triggerweaponpush(REF actor, REF weaponTemplate)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a && a->TriggerWeaponPush(weaponTemplate) ? 1 : 0;
}

void Ztk3Actor__Activaterigidbody(REF actor)
{
    // No argument is given for the push, so the actor's default applies.
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->ActivateRigidBody(nullptr);
}

int Ztk3Actor__Isaimingattarget(REF actor, REF target, float spreadPercent, REF& hit, void* point)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a || target == 0)
        return 0;
    // The REF is copied to an unsigned long because that is the type the actor writes through. It
    // starts with the script's value and is copied back for either answer, so if the actor writes
    // nothing the script's REF is unchanged.
    unsigned long found = hit;
    const bool answer = a->IsAimingAtTarget(target, spreadPercent, &found, static_cast<float*>(point));
    hit = REF(found);
    return answer ? 1 : 0;
}

void Ztk3Actor__Activatebloodspurt(REF actor, int bone, void* point)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // Bone 0 means no bone here and is skipped before the actor is called.
    if (a && bone != 0)
        a->ActivateBloodSpurt(bone, static_cast<const float*>(point), 0);
}
