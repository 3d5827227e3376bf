// The weapons control's frame decision: what the held weapon does this frame (blocked, unarmed,
// special, reloading, aiming and firing, the aim held a second after a shot), the crosshair and
// the ammunition display, the points shots go to, whether the muzzle is free, the hands' weapon
// records, the carried magazines, the recoil and the sniper scope.
#include "game/player/tk3weaponscontrol.h"

#include "engine/actors/iklnkobj.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/laseraim.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3segmentedlinecoli.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3autoaim.h"
#include "game/player/tk3inventory.h"
#include "host/mods/modcheats.h"

#include <initializer_list>

namespace {

// Game-time ticks, 1024 to the second: the aim is held for one second after a shot, and a waiting
// shot is given up after three.
constexpr int32_t kAimHoldTicks = 1024;
constexpr int32_t kShotWaitTicks = 3072;
constexpr int kBoneAutoAim = 4;

// The frame's game time in ticks, or 0 without the system interface.
int32_t FireNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

// Null for an empty hand, an item without a template or a template that is no weapon's, so callers
// that find a template also know that the item exists.
ZItemTemplateWeapon* FireTemplateOf(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->IsA<ZItemTemplateWeapon>() ? static_cast<ZItemTemplateWeapon*>(t) : nullptr;
}

bool BlockedMovement(unsigned id)
{
    // Id 16 lies between the two ranges and is not blocked, nor are ids below 10 or above 23.
    return (id >= 10 && id <= 15) || (id >= 17 && id <= 23);
}

// Weapons of both hands that fire (state 8) go back to their normal state.
void WeaponsBackToNormal(ZTesker3* player, bool rightOnly)
{
    // With rightOnly the left slot is null, which the loop skips, so a firing left weapon keeps
    // its state.
    ZItem* hands[2] = {player->GetRHandItem(), rightOnly ? nullptr : player->GetLHandItem()};
    for (ZItem* item : hands)
        if (item && item->IsA<ZItemWeapon>() && item->GetState() == IS_ACTIVATE)
            item->SetState(IS_NORMAL, nullptr);
}

void RemoveAimWhenAiming(ZTesker3* player)
{
    if (player->IsAiming())
        player->RemoveAimTarget(0.0f, nullptr);
}

}  // namespace

// The type is recorded even when there is no display to show it.
void ZTK3WeaponsControl::ShowCrosshair(int type)
{
    m_iCrosshair = type;
    if (ZOSD* osd = ZOSD::Instance())
        osd->SetCrosshair(type, 0xffffff);
}

void ZTK3WeaponsControl::ControlWeapon()
{
    ZTesker3* player = m_pPlayer;
    if (!player)
        return;
    // A blocked frame ends here: the aim is dropped, the right weapon stops firing and the
    // crosshair is hidden. The fire bits, the time of the last attack and the ammunition display
    // are left as they are.
    if (m_bWeaponBlock || BlockedMovement(player->MovementId()) || !IsTeskerStatusWeaponHandlingAllowed()) {
        RemoveAimWhenAiming(player);
        WeaponsBackToNormal(player, true);
        ShowCrosshair(0);
        return;
    }
    // With no weapon in the right hand the push is the only thing to try, and the frame ends
    // whether or not it acted.
    ZItem* item = player->GetRHandItem();
    if (!item || !item->IsA<ZItemWeapon>()) {
        ControlUnarmedCombat(0);
        return;
    }
    auto* weapon = static_cast<ZItemWeapon*>(item);
    ZItemTemplateWeapon* weaponTemplate = FireTemplateOf(weapon);
    const int kind = ZTK3Inventory::GetItemType(weapon);
    // For these kinds a push comes before the item's own use, and the frame ends if it acted. The
    // bomb remote belongs here only while no bomb is planted; with one planted it goes straight on
    // to the special weapons.
    const bool unarmedFirst = kind == Equip_Bomb_01 || kind == CC_FiberWire_01 || kind == CC_Syringe_Anastetic_01 ||
                              kind == CC_Syringe_Poison_01 ||
                              (kind == Equip_BombRemote_01 && !player->IsThereAnyPlantedBomb());
    if (unarmedFirst && ControlUnarmedCombat(kind))
        return;
    const bool fires = weaponTemplate && weaponTemplate->CanFireProjectiles();
    // An empty gun with no magazines left can push instead. The magazine count is the one stored
    // by an earlier frame, since it is refreshed further down. The push is tested last because
    // calling it already performs it.
    if (fires && m_iNumberOfAmmoClips == 0 && weapon->GetProjectilesInMagazine() == 0 && ControlUnarmedCombat(kind)) {
        RemoveAimWhenAiming(player);
        // Zero means no recent shot, so the aim is not raised again after the push by the hold
        // that follows a shot.
        m_ttLastAttackTime = TIMETYPE(0);
        return;
    }
    // A special item that takes the frame skips reloading, the crosshair, firing and the
    // ammunition display.
    if (ControlSpecialWeapons(weapon, weaponTemplate))
        return;
    if (weaponTemplate && IsReloadAllowed() && weaponTemplate->CanHaveMagazines() && fires) {
        m_iNumberOfAmmoClips = GetNumberOfAmmoClips(weapon);
        CheckReloadWeapon(weapon, false);
        // The request is dropped once the reload check has run. If reloading was not allowed this
        // frame, the block is skipped and the bit stays set.
        m_lFlags &= uint16_t(~kReloadRequested);
    }
    const bool linkAction = player->CurrentLnkActionId() != 0;
    if (!linkAction) {
        // The muzzle is tested only while the player aims; a lowered weapon does not hide the
        // crosshair.
        bool blocked = player->IsAiming() && !IsAimPossible();
        auto* gameTemplate = dynamic_cast<ZTK3ItemTemplateWeapon*>(weaponTemplate);
        // A custom weapon with a laser shows no crosshair in first person or with a hostage,
        // unless the player is in scope mode.
        if (weapon->IsA<ZTK3ItemWeaponCustom>() && gameTemplate && gameTemplate->GetLaserIndicator() &&
            !player->IsInScopeMode())
            blocked = blocked || player->IsFirstPersonCamera() || player->m_pHumanShieldVictim;
        // While link actions run, the crosshair stays as it was last set.
        if (!player->IsDoingLinkActions()) {
            int crosshair = 0;
            if (!blocked) {
                const bool target = player->IsAutoAimEnabled() && player->m_pAutoAim &&
                                    player->m_pAutoAim->GetAimTarget();
                // 1 is the plain crosshair and 3 the one on an auto-aim target; the two kinds
                // below use the next number. A custom shotgun therefore shows 2, or 4 when
                // auto-aim has a target.
                crosshair = target ? 3 : 1;
                if (kind == Custom_ShotGun || kind == Rifle_Remington_01)
                    ++crosshair;
            }
            ShowCrosshair(crosshair);
        }
    }
    const int32_t now = FireNow();
    const bool firstPerson = player->IsFirstPersonCamera();
    const bool shieldAim = (m_lFlags & kHumanShieldAimModeActive) != 0;
    ZTK3Actor* hostage = player->m_pHumanShieldVictim;
    // Runs on each frame the input is held, so the aim point follows the view for as long as the
    // player keeps firing.
    if (m_lFlags & kFireHeld) {
        UseWeapon(item);
    } else {
        if (!fires)
            RemoveAimWhenAiming(player);
        if (m_ttLastAttackTime.secs == 0) {
            // No recent shot: in first person or shield aim the weapon is kept up on the aim
            // point, unless a link action runs. Outside first person a hostage without shield aim
            // lowers it, and without a hostage the aim is left alone.
            if ((firstPerson || shieldAim) && !linkAction) {
                WeaponsBackToNormal(player, false);
                SetFireAimPos();
            } else if (!firstPerson && hostage) {
                RemoveAimWhenAiming(player);
            }
        } else {
            WeaponsBackToNormal(player, false);
            if (!hostage || shieldAim) {
                // The limit is inclusive: after a shot at tick 5000 the aim is held up to 6024. At
                // 6025 it is removed and the time is cleared, so later frames take the branch
                // without a recent shot.
                if (now - m_ttLastAttackTime.secs <= kAimHoldTicks) {
                    SetFireAimPos();
                } else {
                    RemoveAimWhenAiming(player);
                    m_ttLastAttackTime = TIMETYPE(0);
                }
            } else {
                RemoveAimWhenAiming(player);
            }
        }
    }
    if (m_lFlags & kFireTargetCallBackWait) {
        // The wait counts from the shot's time, which outlives the second the aim is held. A
        // shot whose aim is still on its way has no time yet and keeps waiting; without an aim
        // on its way (a loaded game, an aim that was dropped) the wait counts from now.
        if (m_ttLastAttackTime.secs != 0)
            m_iShotWaitFrom = m_ttLastAttackTime.secs;
        else if (m_iShotWaitFrom == 0 && !player->m_AimTarget.GetCallBack())
            m_iShotWaitFrom = now;
        // Counting from a shot at 5000, the wait is still on at 8072 and ends at 8073. The attack
        // time may have been cleared at 6025 by then, which is why the start is kept in its own
        // field.
        if (m_iShotWaitFrom != 0 && now - m_iShotWaitFrom > kShotWaitTicks) {
            m_lFlags &= uint16_t(~kFireTargetCallBackWait);
            m_iShotWaitFrom = 0;
        }
    }
    const bool controller = g_pSysInterface && g_pSysInterface->m_bGamepadActive;
    // This path serves keyboard and mouse; while the gamepad is active the second fire input does
    // not toggle the scope here.
    if ((m_lFlags & kFire2Pressed) && !controller && weaponTemplate && weaponTemplate->HasSniperMode())
        ToggleSniperMode(weaponTemplate);
    // Comes last so that the display counts the rounds left after this frame's reload and fire
    // decisions.
    UpdateWeaponInfo(item);
}

// Clears the hands for the shot, finds its point with GetFireAimPos and passes it to
// FireWeaponAtPos, which starts the aim. Nothing happens without a player or for an item that has
// no weapon template.
void ZTK3WeaponsControl::UseWeapon(ZItem* item)
{
    ZTesker3* player = m_pPlayer;
    auto* weapon = item && item->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(item) : nullptr;
    ZItemTemplateWeapon* weaponTemplate = FireTemplateOf(weapon);
    if (!player || !weapon || !weaponTemplate)
        return;
    const bool twoHanded = weaponTemplate->GetItemHands() == IH_TWOHANDED;
    // A two-handed weapon cannot be used on a ladder. This is tested before anything is dropped,
    // so a refused shot changes nothing.
    if (player->IsOnLadder() && twoHanded)
        return;
    // A dragged body is let go before the weapon is used.
    if (player->m_lStatus & ZPlayer::kStatusDragging)
        player->DragBody(nullptr);
    ZItem* left = player->GetLHandItem();
    // A two-handed weapon needs the left hand, so a game weapon held there is dropped, except one
    // that counts as a dual weapon.
    if (twoHanded && left && left->IsA<ZTK3ItemWeapon>() && !ZTesker3::IsDualWeapon(left))
        player->PerformDrop(left, true, false);
    const int type = weaponTemplate->GetWeaponType();
    const bool shieldAim = (m_lFlags & kHumanShieldAimModeActive) != 0;
    // Weapon types 8 and 10 are not aimed from here, and with a hostage a shot needs shield aim.
    // The body and the left weapon have already been let go by this point.
    if (type == 8 || type == 10 || (player->m_pHumanShieldVictim && !shieldAim))
        return;
    float at[3];
    GetFireAimPos(at, weapon);
    FireWeaponAtPos(weapon, at);
}

void ZTK3WeaponsControl::FireWeaponAtPos(ZItemWeapon* weapon, const float* pos)
{
    ZTesker3* player = m_pPlayer;
    if (!player || !weapon || m_bNoFire)
        return;
    // Marks the shot as waiting for its aim and clears the start of the wait, so the three seconds
    // are not counted from an older value of that field.
    m_lFlags |= kFireTargetCallBackWait;
    m_iShotWaitFrom = 0;
    // The Sniper kind is tested first, so it gets 1.5 even with a hostage; other weapons get 0.5
    // with a hostage and 0.1 without.
    const float speed = ZTK3Inventory::GetItemType(weapon) == Sniper ? 1.5f
                        : player->m_pHumanShieldVictim                 ? 0.5f
                                                                       : 0.1f;
    // The aim target is kept in the player's own space. The point is copied first because
    // GetLocalPoint converts in place and the caller's point must stay in world space.
    float local[3] = {pos[0], pos[1], pos[2]};
    player->GetLocalPoint(local);
    // No round leaves here. The callback passed along is what fires once the aim is in position,
    // so an aim target set without it only raises the weapon.
    player->SetAimTarget(0, local, speed, static_cast<ZIKCallBack>(&ZPlayer::CallBackAimInPosition), 0);
}

// The sources are tried in rising priority, each overwriting the one before: the aim line, then
// the laser, then the auto-aim target. With a laser and an auto-aim target together, the shot goes
// to the target's point.
void ZTK3WeaponsControl::GetFireAimPos(float* out, ZItemWeapon* weapon)
{
    ZTesker3* player = m_pPlayer;
    if (m_pAimLine)
        for (int k = 0; k < 3; ++k)
            out[k] = m_pAimLine->m_fHitDistance < ZTK3SegmentedLineColi::kNoHit ? m_pAimLine->m_vHit[k]
                                                                                 : m_pAimLine->m_vEnd[k];
    auto* gameTemplate = dynamic_cast<ZTK3ItemTemplateWeapon*>(FireTemplateOf(weapon));
    // The same conditions let ControlSpecialWeapons add the laser's lines, so the laser is asked
    // for its point only where it is also drawn.
    if (player && gameTemplate && gameTemplate->GetLaserIndicator() && !player->IsInScopeMode() && g_pEngineData) {
        int ref = 0;
        g_pEngineData->GetSceneCom()->GetVal("rLaserAim", &ref);
        ZGEOM* geom = ZGEOM::RefToPtr(unsigned(ref));
        float laser[3];
        // When the laser gives no point, the aim line's point stays in place.
        if (geom && geom->IsA<ZLaserAim>() && static_cast<ZLaserAim*>(geom)->GetAimPos(laser, 0))
            for (int k = 0; k < 3; ++k)
                out[k] = laser[k];
    }
    if (player && player->IsAutoAimEnabled() && player->m_pAutoAim)
        if (ZBaseGeom* target = player->m_pAutoAim->GetAimTarget())
            CalcAutoAimFirePos(target, out);
}

void ZTK3WeaponsControl::SetFireAimPos()
{
    ZTesker3* player = m_pPlayer;
    if (!player)
        return;
    float at[3] = {};
    if (m_pAimLine)
        for (int k = 0; k < 3; ++k)
            at[k] = m_pAimLine->m_fHitDistance < ZTK3SegmentedLineColi::kNoHit ? m_pAimLine->m_vHit[k]
                                                                                : m_pAimLine->m_vEnd[k];
    // An auto-aim target replaces the aim line's point, as it does for a shot, so the held aim
    // stays on the target between rounds.
    if (player->IsAutoAimEnabled() && player->m_pAutoAim)
        if (ZBaseGeom* target = player->m_pAutoAim->GetAimTarget())
            CalcAutoAimFirePos(target, at);
    // From here the point is in the player's space, as SetAimTarget expects.
    player->GetLocalPoint(at);
    // Holding the aim fires nothing: a shot still waiting for its aim keeps its callback, and
    // no new one is armed (it would fire a round on every frame the aim is held).
    player->SetAimTarget(0, at, 0.3f, player->m_AimTarget.GetCallBack(), 0);
}

// Picks the best known point on the target: where the aim line already touches it, else its
// auto-aim bone, else its centre. The result is in world space; a null target leaves the output
// unchanged.
void ZTK3WeaponsControl::CalcAutoAimFirePos(ZBaseGeom* target, float* out)
{
    if (!target)
        return;
    // The test for a nonzero hit matters because a target without a geom compares as 0, which
    // would otherwise match a line that hit nothing and return a stale point.
    if (m_pAimLine && m_pAimLine->m_rHit != 0 && m_pAimLine->m_rHit == REF(target->m_pGeom ? target->m_pGeom->GetRef() : 0)) {
        for (int k = 0; k < 3; ++k)
            out[k] = m_pAimLine->m_vHit[k];
        return;
    }
    ZGEOM* geom = target->m_pGeom;
    if (geom && geom->IsA<ZIKLNKOBJ>()) {
        auto* body = static_cast<ZIKLNKOBJ*>(geom);
        float bone[3];
        // When the bone has no position, the code falls through to the centre below.
        if (body->GetIKBonePos(body->GetBoneNrFromId(kBoneAutoAim), bone)) {
            // The bone comes in the body's own space and is moved to world space here.
            body->GetRootPoint(bone);
            for (int k = 0; k < 3; ++k)
                out[k] = bone[k];
            return;
        }
    }
    float centre[3] = {};
    // The centre is local as well and takes the same step to world space.
    target->GetCen(centre);
    target->GetRootPoint(centre);
    for (int k = 0; k < 3; ++k)
        out[k] = centre[k];
}

bool ZTK3WeaponsControl::IsAimPossible()
{
    ZTesker3* player = m_pPlayer;
    if (!player)
        return false;
    if (player->IsInScopeMode())
        return true;
    ZItemWeapon* weapon = player->GetRHandWeapon();
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    // With no weapon or no room to test in, nothing can be in the way and aiming counts as
    // possible.
    if (!weapon || !root)
        return true;
    float from[3] = {0.0f, 0.0f, 0.0f};
    // The player's own origin, turned into its world position, is where the line starts.
    player->GetRootPoint(from);
    float m[9], p[3], rootMat[9], rootPos[3], muzzle[3];
    weapon->GetFirePosition(m, p);
    weapon->GetItemRootTM(rootMat, rootPos);
    vmmul(muzzle, p, rootMat);
    COLI line;
    for (int k = 0; k < 3; ++k) {
        line.m_vStart[k] = from[k];
        // The line takes a start and a segment, not an end point. From a root at (100, 0, 0) to a
        // muzzle at (140, 0, 110) the segment is (40, 0, 110).
        line.m_vSegment[k] = muzzle[k] + rootPos[k] - from[k];
    }
    ZBaseGeom* base = player->m_pBaseGeom;
    const bool collided = base && (base->GetControl() & 2u);
    // The line starts inside the player, so the player's collision bit is off during the test. It
    // is set again only if it was set before; a return added between the two steps would leave the
    // player out of line tests.
    if (collided)
        base->SetControl(0, 2u);
    const bool hit = root->ChkLineColi(&line, 0, 255, 0x200002, true, false);
    if (collided)
        base->SetControl(2u, 0);
    return !hit;
}

void ZTK3WeaponsControl::UpdateWeaponInfo(ZItem* item)
{
    ZTesker3* player = m_pPlayer;
    auto* weapon = item && item->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(item) : nullptr;
    ZItemTemplateWeapon* weaponTemplate = FireTemplateOf(weapon);
    // Items that fire no projectiles, and weapon type 10, leave the counts and the display as they
    // were.
    if (!player || !weaponTemplate || !weaponTemplate->CanFireProjectiles() || weaponTemplate->GetWeaponType() == 10)
        return;
    // The old count must be saved before the new one is read, so that the two fields can be
    // compared to see a change.
    m_iPrevProjectilesInMagazine = m_iProjectilesInMagazine;
    m_iProjectilesInMagazine = weapon->GetProjectilesInMagazine();
    ZItemWeapon* left = player->GetLHandWeapon();
    // With dual weapons in both hands the display shows the sum: 7 rounds on the right and 5 on
    // the left give 12.
    if (left && left != weapon && player->IsDualWeaponInBothHands())
        m_iProjectilesInMagazine += left->GetProjectilesInMagazine();
    if (ZOSD* osd = ZOSD::Instance())
        osd->UpdateWeaponBullets(m_iProjectilesInMagazine, g_bInfiniteAmmo ? 999 : static_cast<ZTK3Inventory*>(player)->GetInventoryAmmo(weapon));
}

void ZTK3WeaponsControl::UpdateWeaponInfo(WeaponInfo& info, ZItemWeapon* weapon)
{
    // Cleared before any check, so a hand without a usable game weapon keeps no ground geom or
    // animation of the weapon it held before.
    info = WeaponInfo{};
    ZTesker3* player = m_pPlayer;
    auto* weaponTemplate = dynamic_cast<ZTK3ItemTemplateWeapon*>(FireTemplateOf(weapon));
    if (!player || !weaponTemplate)
        return;
    info.m_pGround = weapon->FindGeom("Ground*");
    const int type = weaponTemplate->GetWeaponType();
    if (ZTK3Inventory::GetItemType(weapon) == Gun_NailGun_01) {
        // The nail gun reloads as the default weapon does.
        info.m_pReloadAnim = player->Anim("/Reload/Hardballer");
        // The one-hand reload is the same animation, and the return leaves the nail gun without a
        // chamber animation.
        info.m_pOneHandAnim = info.m_pReloadAnim;
        return;
    }
    // The template's own names are the body's animations (the player's table holds none of them).
    // A custom weapon's reload counter is its variant: the reload animations alternate by it.
    const int variant = weapon->IsA<ZTK3ItemWeaponCustom>() ? int(static_cast<ZTK3ItemWeaponCustom*>(weapon)->m_lReloadCounter) : 0;
    // A null or empty name counts as no animation and leaves the field null for the fallback
    // below.
    if (const char* name = weaponTemplate->GetAnimNameActorReload(variant); name && *name)
        info.m_pReloadAnim = player->LookupAnim(name);
    if (const char* name = weaponTemplate->GetAnimNameActorChamber(); name && *name)
        info.m_pChamberAnim = player->LookupAnim(name);
    // Fallback when the template's name is missing or its lookup finds nothing: types 0 and 1
    // share one reload and types 2 to 7 the other. Any other type keeps a null reload animation.
    if (!info.m_pReloadAnim && type >= 0 && type <= 7)
        info.m_pReloadAnim = player->Anim(type <= 1 ? "/Reload/Hardballer" : "/Reload/Mp5");
    // Only types 0 and 1 get a one-hand reload here; for the rest the null makes
    // GetRHandReloadAnim choose the normal one.
    if (type == 0 || type == 1)
        info.m_pOneHandAnim = player->Anim("/Reload/Hardballer");
}

int ZTK3WeaponsControl::ClipsOf(int rounds, int magazine)
{
    // An empty ammunition item holds no magazine (it would count as one partial magazine and
    // start a reload with nothing to load).
    if (rounds <= 0)
        return 0;
    // A magazine size of -1 gives the rounds as a negative number: 40 rounds become -40. The
    // result is not zero, so ControlWeapon does not take the weapon for one without ammunition.
    if (magazine == -1)
        return -rounds;
    // Also keeps the division below from dividing by zero.
    if (magazine == 0)
        return 0;
    // A remainder beyond full magazines is not counted: with 30 to a magazine, 12 rounds give 1,
    // 60 give 2 and 75 also give 2.
    return rounds < magazine ? 1 : rounds / magazine;
}

int ZTK3WeaponsControl::GetNumberOfAmmoClips(ZItemWeapon* weapon)
{
    ZTesker3* player = m_pPlayer;
    ZItemTemplateWeapon* weaponTemplate = FireTemplateOf(weapon);
    REFTAB* list = player ? player->InventoryList() : nullptr;
    if (!list || !weaponTemplate || !weaponTemplate->CanHaveMagazines())
        return 0;
    ZItemTemplateAmmo* ammoTemplate = weaponTemplate->GetAmmoTemplate(0);
    if (!ammoTemplate)
        return 0;
    RefRun run;
    list->RunInitNxtRef(run);
    // The run over the inventory ends at the first zero reference.
    while (REF ref = list->RunNxtRef(run)) {
        ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(ref));
        if (!geom || !geom->IsA<ZItemAmmo>())
            continue;
        auto* ammo = static_cast<ZItemAmmo*>(geom);
        // Ammunition matches when it shares the very template object the weapon names first. The
        // first match decides; further items of that ammunition are not added up.
        if (ammo->GetItemTemplate() != ammoTemplate)
            continue;
        m_iNrAmmoProjectiles = ammo->GetNrProjectiles();
        return ClipsOf(m_iNrAmmoProjectiles, weapon->GetProjectilesPerMagazine());
    }
    return 0;
}

void ZTK3WeaponsControl::ControlRecoil()
{
    if (!m_pPlayer)
        return;
    // The recoil lives in the weapons themselves: UpdateRecoil steps it here, and AddRecoil reads
    // it through GetRecoil.
    for (ZItem* item : {m_pPlayer->GetRHandItem(), m_pPlayer->GetLHandItem()})
        if (item && item->IsA<ZTK3ItemWeapon>())
            static_cast<ZTK3ItemWeapon*>(item)->UpdateRecoil();
}

void ZTK3WeaponsControl::AddRecoil(float* turn, const float* scale)
{
    if (!m_pPlayer || (m_pPlayer->m_iStatus & ZTesker3::kStatusFalling))
        return;
    ZItem* right = m_pPlayer->GetRHandItem();
    ZItem* left = m_pPlayer->GetLHandItem();
    // An item that both hands report is counted once, or its recoil would be doubled.
    for (ZItem* item : {right, left == right ? nullptr : left})
        if (item && item->IsA<ZTK3ItemWeapon>()) {
            float recoil[2];
            static_cast<ZTK3ItemWeapon*>(item)->GetRecoil(recoil);
            // Added to the turn, not stored over it, with a scale for each axis: a turn of 2 with
            // a recoil of 0.5 and a scale of 2 becomes 3.
            turn[0] += recoil[0] * scale[0];
            turn[1] += recoil[1] * scale[1];
        }
}

void ZTK3WeaponsControl::ToggleSniperMode(ZItemTemplateWeapon* weaponTemplate)
{
    ZTesker3* player = m_pPlayer;
    if (!player || !player->m_pCameraController)
        return;
    if (player->CameraMode() != ZTesker3::kCameraModeScope) {
        // The scope can be entered only in movement 3 but left in any movement.
        if (player->MovementId() == 3)
            SwitchToSniperMode(weaponTemplate);
        return;
    }
    // A held fire input is released before leaving, so the shot does not carry on into the normal
    // view.
    if (m_lFlags & kFireHeld)
        ResetFireWeapon();
    // Takes back the mode that SwitchToSniperMode pushed.
    player->m_pCameraController->PopCameraMode(ZTesker3::kCameraModeScope);
}

void ZTK3WeaponsControl::SwitchToSniperMode(ZItemTemplateWeapon*)
{
    ZTesker3* player = m_pPlayer;
    if (!player || !player->m_pCameraController)
        return;
    ZItem* right = player->GetRHandItem();
    if (right && right->IsA<ZTK3ItemWeapon>())
        static_cast<ZTK3ItemWeapon*>(right)->PlaySound(14, 0);
    if (player->m_lStatus & ZPlayer::kStatusDragging)
        player->DragBody(nullptr);
    // Stops firing and marks the fire input released before the view changes.
    ResetFireWeapon();
    player->m_pCameraController->PushCameraMode(ZTesker3::kCameraModeScope);
    // The scope leaves the left hand empty. Without dual weapons its item is put away, unless the
    // right one is a custom pistol; with a dual weapon in each hand only the left one is
    // unequipped.
    if (!player->IsDualWeaponsEquipped()) {
        if (ZTK3Inventory::GetItemType(right) != Custom_Pistol && player->GetLHandItem())
            player->EmptyLHand(false, false);
    } else if (player->IsDualWeaponInBothHands()) {
        player->DualWeaponsUnEquipLeft(player->GetLHandItem(), true);
    }
}

// Steps through the camera modes on a controller: from the console view to first person, from
// there to the scope, and from the scope back to the console view. Where first person is not
// allowed, the console view goes straight to the scope. Other modes are left alone.
void ZTK3WeaponsControl::ToggleSniperModeGC(ZItemTemplateWeapon* weaponTemplate)
{
    ZTesker3* player = m_pPlayer;
    if (!player || !player->m_pCameraController)
        return;
    const int mode = player->CameraMode();
    if (mode == ZTesker3::kCameraModeScope) {
        // Unlike the keyboard path, this resets the weapons whether or not fire is held.
        ResetFireWeapon();
        player->m_pCameraController->SetCurrentCameraMode(ZTesker3::kCameraModeConsole);
    } else if (mode == ZTesker3::kCameraModeFirstPerson) {
        SwitchToSniperMode(weaponTemplate);
    } else if (mode == ZTesker3::kCameraModeConsole) {
        if (player->IsFirstPersonCameraAllowed())
            player->m_pCameraController->SetCurrentCameraMode(ZTesker3::kCameraModeFirstPerson);
        else
            SwitchToSniperMode(weaponTemplate);
    }
}
