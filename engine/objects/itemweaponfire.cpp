// ZItemWeapon::FireRound: one round leaves the weapon. Projectiles from the ammunition's ring
// are placed at the muzzle and activated; owners in view also get muzzle smoke, fire, the
// ejected cartridge and the muzzle light for one frame (or a pooled flash copy and the cartridge).
#include "engine/events/projectile.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/particlecontroller.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/messageresolver.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3camera.h"

namespace {

// Without a system interface the result is a constant 0, so the effects lose their scatter but
// still work.
float FRand()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

TIMETYPE Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE();
}

// A box's local point carried into root space by M and P.
void ToRoot(float* out, const float* local, const float* m, const float* p)
{
    // The point is turned by the matrix first and then shifted. As out is overwritten before p is
    // added, the two must not be the same array.
    vmmul(out, local, m);
    for (int k = 0; k < 3; ++k)
        out[k] += p[k];
}

// The spent cartridge leaves the eject box along the box's up axis.
void EjectCartridge(ZItemWeapon& weapon, ZItemTemplateWeapon& weaponTemplate, ZParticleController* controller,
                    const float* m, const float* p)
{
    // Particle id 0 means the ammunition has no cartridge particle, and the eject box may be
    // missing from the template. Either one means no cartridge.
    if (!weapon.m_lCartridgeParticle || !weaponTemplate.m_pCartridgeEject)
        return;
    float cm[9];
    float cp[3];
    weaponTemplate.m_pCartridgeEject->GetMatPos(cm, cp);
    float at[3];
    ToRoot(at, cp, m, p);
    float turned[9];
    // The box matrix is combined with the weapon's, so elements 3 to 5 give the box's second axis
    // in root space, the direction of flight.
    mmmul(turned, cm, m);
    // The random part takes off up to a tenth of the speed: with a template speed of 200 and FRand
    // at 0.5, the cartridge leaves at 200 * 0.95 = 190.
    const float speed = weaponTemplate.GetCartridgeSpeed() * (1.0f - 0.1f * FRand());
    const float velocity[3] = {turned[3] * speed, turned[4] * speed, turned[5] * speed};
    controller->CreateParticle(weapon.m_lCartridgeParticle, at, velocity, Now());
}

}  // namespace

void ZItemWeapon::FireRound()
{
    if (g_lBlockFire)
        return;
    ZItemTemplateAmmo* ammo = GetAmmoTemplate();
    ZItemTemplateWeapon* weaponTemplate = GetWeaponTemplate();
    ZGEOM* owner = GetItemOwner();
    if (!ammo || !weaponTemplate || !owner)
        return;
    // Activating projectiles, copying effects and playing animations can delete the weapon or its
    // owner. Both refs are saved now so that later checks can compare them with the pointers
    // before using either.
    const unsigned long self = GetRef();
    const unsigned long ownerRef = owner->GetRef();
    bool inView = (owner->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInView) != 0;

    float m[9];
    float p[3];
    if (inView) {
        GetItemRootTM(m, p);
    } else {
        // Out of view the pose is estimated in the owner's space: the main geom's pose plus a
        // fixed offset of 125 and -200. The offset must be added before GetRootMatPos, so that it
        // turns with the owner.
        mreset(m);
        p[0] = p[1] = p[2] = 0.0f;
        GetMainMatPos(m, p, 25);
        p[1] += 125.0f;
        p[2] += -200.0f;
        owner->GetRootMatPos(m, p);
    }
    const int count = ammo->GetProjectilesPerShot();
    // The muzzle starts as the weapon's own pose and is refined with the exit box only in view.
    // Out of view the projectiles start at the estimated point.
    float muzzleMat[9];
    mcpy(muzzleMat, m);
    float muzzle[3] = {p[0], p[1], p[2]};
    if (ZGEOM* exit = weaponTemplate->m_pMuzzleExit) {
        if (inView) {
            float em[9];
            float ep[3];
            exit->GetMatPos(em, ep);
            mmmul(muzzleMat, em, m);
            ToRoot(muzzle, ep, m, p);
        }
        // One record is filled per shot and handed to every projectile of it. It lives on this
        // stack frame, so a receiver must copy what it needs beyond the call.
        CProjectileActivate record;
        record.m_rShooter = ownerRef;
        record.m_rWeapon = self;
        record.m_fMuzzleVelocity = weaponTemplate->GetMuzzleVelocity();
        record.m_fRange = weaponTemplate->GetFarRange();
        record.m_bIsFireBomb = weaponTemplate->GetWeaponType() == WT_MOLOTOV;
        ZItemTemplateAmmo* first = weaponTemplate->GetAmmoTemplate(0);
        record.m_bCanPenetrate = first && first->GetCanPenetrate();
        for (int k = 0; k < 3; ++k)
            record.m_vTarget[k] = m_vTarget[k];
        record.m_fPrecision = weaponTemplate->GetPrecisionDegrees();
        record.m_lMaterialEnumId = ammo->GetMaterialEnumId();
        record.m_pWeaponTemplate = weaponTemplate;
        for (int i = 0; i < count; ++i) {
            ZGEOM* projectile = ammo->GetProjectileInstance();
            // When the ammunition has no instance to give, only this projectile is lost; the loop
            // still tries the rest.
            if (!projectile)
                continue;
            // A scoped player shot starts at the scope camera.
            if (owner->IsA<ZTesker3>() && static_cast<ZTesker3*>(owner)->IsInScopeMode()) {
                static_cast<ZTesker3*>(owner)->m_pCameraController->GetCameraPosition(muzzle);
                // Clearing inView also switches off smoke, flash and cartridge for the rest of
                // this round.
                inView = false;
            }
            // The position is set before the activate command, so the receiver already finds the
            // projectile at its starting point.
            projectile->SetPos(muzzle);
            projectile->SendCommandRecursive(m_msgActivate.Id(), &record, this);
            if (ZGEOM::RefToPtr(self) != this)
                return;
            OnActivateProjectile(projectile);
            // The next pass reads the owner again, so the owner is checked here as well as the
            // weapon.
            if (ZGEOM::RefToPtr(self) != this || ZGEOM::RefToPtr(ownerRef) != owner)
                return;
        }
    }

    ZGEOM* effect = weaponTemplate->GetMuzzleEffect();
    ZGEOM* controllerGeom = m_rParticleController ? ZGEOM::RefToPtr(m_rParticleController) : nullptr;
    auto* controller = controllerGeom && controllerGeom->IsA<ZParticleController>()
                           ? static_cast<ZParticleController*>(controllerGeom)
                           : nullptr;
    bool light = true;
    if (effect && effect->IsA<ZAllocMany>()) {
        // A pooled effect replaces smoke, fire particles and the muzzle light together, even when
        // no flash copy is made because the owner is out of view.
        light = false;
        if (inView && weaponTemplate->m_pMuzzleFlash) {
            float fm[9];
            float fp[3];
            weaponTemplate->m_pMuzzleFlash->GetMatPos(fm, fp);
            float rm[9];
            float rp[3];
            mmmul(rm, fm, m);
            ToRoot(rp, fp, m, p);
            if (ZGEOM* room = owner->m_pBaseGeom->GetOwnerRoom()) {
                if (room->IsA<ZGROUP>()) {
                    // The copy becomes a child of the room, so its root-space pose must first be
                    // converted to the room's space. An owner with no room, or one that is not a
                    // group, gets no flash.
                    room->m_pBaseGeom->GetLocalMatPos(rm, rp);
                    effect->DuplicateInit(static_cast<ZGROUP*>(room), rm, rp, nullptr, true);
                }
            }
        }
        // Initialising the flash copy may have deleted the weapon, so its ref is checked before
        // the cartridge particle is read.
        if (inView && controller && ZGEOM::RefToPtr(self) == this)
            EjectCartridge(*this, *weaponTemplate, controller, m, p);
    } else if (inView && controller) {
        const TIMETYPE now = Now();
        if (m_lMuzzleSmokeParticle && weaponTemplate->m_pMuzzleSmoke) {
            float sm[9];
            float sp[3];
            weaponTemplate->m_pMuzzleSmoke->GetMatPos(sm, sp);
            float at[3];
            ToRoot(at, sp, m, p);
            // The scatter is added after ToRoot, so it runs along root axes whatever way the
            // weapon points. FRand values of 0, 0.5 and 1 give shifts of -15, 0 and +15.
            at[1] += 30.0f * FRand() - 15.0f;
            at[2] += 30.0f * FRand() - 15.0f;
            // The minus sign drives the smoke against the third axis of the muzzle matrix. FRand
            // at 0 gives -1000, and at 1 it gives -500.
            const float speed = -1000.0f * (1.0f - 0.5f * FRand());
            const float velocity[3] = {muzzleMat[6] * speed, muzzleMat[7] * speed, muzzleMat[8] * speed};
            controller->CreateParticle(m_lMuzzleSmokeParticle, at, velocity, now);
        }
        if (m_lMuzzleFireParticle && weaponTemplate->m_pMuzzleFlash) {
            float fm[9];
            float fp[3];
            weaponTemplate->m_pMuzzleFlash->GetMatPos(fm, fp);
            const float still[3] = {0.0f, 0.0f, 0.0f};
            // Five motionless particles form the flame, at 0, 8, 16, 24 and 32 times the flash
            // box's third axis. The steps are taken in the weapon's space before ToRoot, so the
            // row follows the weapon's aim.
            for (int k = 0; k < 5; ++k) {
                const float local[3] = {fp[0] + k * 8.0f * fm[6], fp[1] + k * 8.0f * fm[7], fp[2] + k * 8.0f * fm[8]};
                float at[3];
                ToRoot(at, local, m, p);
                controller->CreateParticle(m_lMuzzleFireParticle, at, still, now);
            }
        }
        EjectCartridge(*this, *weaponTemplate, controller, m, p);
    }
    if (light) {
        // The light hangs under the root and does not follow the weapon, so each round places it
        // anew in root space. If it is still active it is only moved. This step does not test
        // inView.
        if (ZGEOM* lightCopy = m_rMuzzleLight ? ZGEOM::RefToPtr(m_rMuzzleLight) : nullptr) {
            float at[3];
            ToRoot(at, m_vMuzzleLightPos, m, p);
            lightCopy->SetRootTM(m, at);
            if (lightCopy->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive)
                lightCopy->MakeActive();
        }
    }
    if (ZGEOM::RefToPtr(self) != this)
        return;
    FireRoundActivateAnimation();
    // The animation may have removed either object, and the command below needs both. Nothing
    // touches the weapon after that command, so no check follows it.
    if (ZGEOM::RefToPtr(self) != this || ZGEOM::RefToPtr(ownerRef) != owner)
        return;
    SendCommand(owner, m_msgWeaponFired.Id(), nullptr);
}
