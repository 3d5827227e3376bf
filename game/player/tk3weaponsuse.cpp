// The weapons control's input and reloading: the fire and secondary-fire inputs turned into
// held, pressed and released bits each frame, the reload on request or of an empty weapon
// (unless the player reloads by hand), chambering, and what every fired round tells (the pad,
// the hot-swap request for ammunition, the mods).
#include "game/player/tk3weaponscontrol.h"
#include "game/player/movement/tk3movementhumanshield.h"

#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/portweapons.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3camera.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/sysinputsdl.h"
#include "host/mods/api/apihooks.h"
#include "host/mods/modcheats.h"
#include "host/mods/modmanager.h"

namespace {

constexpr const char* kWeaponsMod = "kelvane.vesprin_weapons";

// Null for an empty right hand and also for a held item that is no weapon, so callers need a
// single test.
ZItemWeapon* RightWeapon(ZTesker3* player)
{
    ZItem* item = player ? player->GetRHandItem() : nullptr;
    return item && item->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(item) : nullptr;
}

// Accepts a null weapon and answers null for it, which WeaponRoundFire relies on.
ZItemTemplateWeapon* TemplateOf(ZItem* weapon)
{
    ZItemTemplate* itemTemplate = weapon ? weapon->GetItemTemplate() : nullptr;
    return itemTemplate && itemTemplate->IsA<ZItemTemplateWeapon>() ? static_cast<ZItemTemplateWeapon*>(itemTemplate)
                                                                     : nullptr;
}

}  // namespace

bool ZTK3WeaponsControl::IsTeskerStatusWeaponHandlingAllowed()
{
    if (!m_pPlayer)
        return false;
    return !(m_pPlayer->m_iStatus & ZTesker3::kStatusInCloset) && !m_pPlayer->IsKeyholeCamera() &&
           !m_pPlayer->IsInBinocularMode();
}

// Adds the player's actions and movement to the status test. ControlWeaponUse asks it only for a
// reload by input; CheckReloadWeapon does not ask it itself.
bool ZTK3WeaponsControl::IsReloadAllowed()
{
    if (!m_pPlayer)
        return false;
    // These ids block a reload while still queued, before they show up as the running action
    // tested below.
    for (unsigned id : {11u, 10u, 6u})
        if (m_pPlayer->CheckActionQueueForId(id))
            return false;
    if (m_pPlayer->CurrentLnkActionId() != 0 || m_bWeaponBlock)
        return false;
    const unsigned movement = m_pPlayer->MovementId();
    // Movement id 16 lies between the two ranges and still allows a reload.
    if ((movement >= 10 && movement <= 15) || (movement >= 17 && movement <= 23))
        return false;
    return IsTeskerStatusWeaponHandlingAllowed();
}

void ZTK3WeaponsControl::ControlWeaponUse()
{
    // While weapon use is off the inputs are not read and no reload is requested; only the flag
    // bits in the mask survive.
    if (!(m_lFlags & kWeaponUseEnabled)) {
        m_lFlags &= 0xdba8;
        return;
    }
    // Works on a copy, because the old held bits are still read from m_lFlags below. A frame with
    // fire going down gives held and pressed, the next held and held-before, and the one after
    // letting go held-before and released.
    uint16_t flags = uint16_t(m_lFlags & ~(kFireHeldBefore | kFire2HeldBefore | kFireHeld | kFire2Held | kFireReleased |
                                           kFire2Released | kFirePressed | kFire2Pressed));
    if (m_lFlags & kFireHeld)
        flags |= kFireHeldBefore;
    if (m_lFlags & kFire2Held)
        flags |= kFire2HeldBefore;
    const bool enabled = m_pPlayer && m_pPlayer->ControlsEnabled();
    // Disabled controls read as no input, so a button held at that moment produces a release.
    const uint8_t input = enabled ? m_pPlayer->m_lWeaponFlags : 0;
    if (input & ZTK3InputControl::kFireWeapon)
        flags |= kFireHeld;
    if (input & ZTK3InputControl::kFireWeapon2)
        flags |= kFire2Held;
    if ((flags & kFireHeld) && !(flags & kFireHeldBefore))
        flags |= kFirePressed;
    if ((flags & kFire2Held) && !(flags & kFire2HeldBefore))
        flags |= kFire2Pressed;
    if (!(flags & kFireHeld) && (flags & kFireHeldBefore))
        flags |= kFireReleased;
    if (!(flags & kFire2Held) && (flags & kFire2HeldBefore))
        flags |= kFire2Released;
    // Stored before the reload is looked at: CheckReloadWeapon may set kReloadEmpty in m_lFlags,
    // and a later store of the copy would wipe it.
    m_lFlags = flags;
    if (!enabled || !(input & ZTK3InputControl::kReloadWeapon) || !IsReloadAllowed())
        return;
    ZItemWeapon* weapon = RightWeapon(m_pPlayer);
    ZItemTemplateWeapon* weaponTemplate = TemplateOf(weapon);
    // A full magazine is left alone; 7 rounds out of 12 reload on request.
    if (weapon && weaponTemplate && weaponTemplate->CanHaveMagazines() &&
        weapon->GetProjectilesInMagazine() < weapon->GetProjectilesPerMagazine())
        CheckReloadWeapon(weapon, true);
}

// With force the reload was asked for and rounds may be left; without it only an empty magazine
// reloads, and only while the manual_reload option is off. A null weapon stands for the one in the
// right hand.
void ZTK3WeaponsControl::CheckReloadWeapon(ZItemWeapon* weapon, bool force)
{
    if (!m_pPlayer)
        return;
    if (!weapon)
        weapon = RightWeapon(m_pPlayer);
    if (!weapon)
        return;
    const bool empty = weapon->GetProjectilesInMagazine() == 0;
    const bool automatic = empty && !BuiltinModOption(kWeaponsMod, "manual_reload");
    if ((!force && !automatic) || (m_iNumberOfAmmoClips == 0 && !g_bInfiniteAmmo)) {
        // When no reload is due, the weapon may still need a round chambered. That happens only
        // with the chamber empty and rounds counted in this control's own
        // m_iProjectilesInMagazine.
        if (weapon->GetBulletInChamber() || m_iProjectilesInMagazine == 0)
            return;
        const uint32_t running = m_pPlayer->CurrentLnkActionId();
        // Actions 14 and 15 keep Chamber from being called again while they run.
        if (running != 14 && running != 15)
            m_pPlayer->Chamber(weapon);
        return;
    }
    // With a human shield the shield's movement lowers the gun first.
    if (m_pPlayer->m_pHumanShieldVictim)
        if (ZTK3MovementHumanShield* shield = m_pPlayer->GetMovementHumanShield();
            shield && shield->m_eStatus != ZTK3MovementHumanShield::kReloadDown &&
            shield->m_eStatus != ZTK3MovementHumanShield::kReloading)
            shield->ActivateReload();
    const uint32_t running = m_pPlayer->CurrentLnkActionId();
    if (running == 12 || running == 13)
        return;
    // While a shield is held, an automatic reload stops here, after ActivateReload had its chance
    // above; a requested one goes on to Reload.
    if (!force && m_pPlayer->m_pHumanShieldVictim)
        return;
    if (empty)
        m_lFlags |= kReloadEmpty;
    m_pPlayer->Reload(weapon);
    UpdateWeaponInfo(weapon);
}

// Types without a case of their own, including the 0 passed when there is no template, get effect
// 1.
unsigned ZTK3WeaponsControl::HapticForWeaponType(int type)
{
    if (type == 1)
        return 2;
    if (type == 5 || type == 6)
        return 3;
    return 1;
}

// One round left is already enough, so the request comes before the magazine runs dry, but not
// while a spare clip remains.
bool ZTK3WeaponsControl::WantsAmmoHotSwap(int roundsLeft, bool firesProjectiles) const
{
    return roundsLeft <= 1 && !g_bInfiniteAmmo && firesProjectiles && m_iNumberOfAmmoClips == 0 &&
           BuiltinModOption(kWeaponsMod, "hot_swap");
}

// The weapon may be null: it then has no template, gets the default haptic and no ammunition
// request, and is reported to the mods with reference 0.
void ZTK3WeaponsControl::WeaponRoundFire(ZTK3ItemWeapon* weapon)
{
    // Through the scope every shot shakes the view.
    if (m_pPlayer && m_pPlayer->m_pCameraController && m_pPlayer->CameraMode() == ZTesker3::kCameraModeScope)
        m_pPlayer->m_pCameraController->BumpPerturbationValue(2.0f);
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr)
        level->IncShotCount(weapon);
    if (m_pPlayer)
        m_pPlayer->FireShotNotify();
    ZItemTemplateWeapon* weaponTemplate = TemplateOf(weapon);
    ZSysInputSDL* input = ZSysInputSDL::Instance();
    if (input && input->m_pGameControl)
        input->m_pGameControl->StartHaptic(HapticForWeaponType(weaponTemplate ? weaponTemplate->GetWeaponType() : 0),
                                           0.0f, 1.0f, false);
    // Uses the count as it stands when this is called. Without a weapon template the weapon does
    // not count as firing projectiles, so nothing is requested.
    if (weapon && WantsAmmoHotSwap(weapon->GetProjectilesInMagazine(),
                                   weaponTemplate && weaponTemplate->CanFireProjectiles()))
        PortRequestAmmoInventory(uint32_t(weapon->GetRef()));
    PortModOnWeaponFired(weapon ? weapon->GetRef() : 0);
}
