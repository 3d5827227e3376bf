// The game actor's two damage paths (a projectile's hit record and every other damage record),
// the common "actordamage" report and the hit table.
#include "game/actors/tk3actordamage.h"

#include "engine/actors/lnkwhands.h"
#include "engine/animphys/rigidbody.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/collide.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// Resolved with the scene's other messages (a resolver made on first use would keep id 0 until
// the next scene).
ZMessageResolver s_msgOwnerUnconscious("InventoryOwnerUnconsious");

// The row index is the hit volume, the low byte of a collision value. Each row gives the animation
// for a hit from the front, the one from the back, the bone number and the hit flags. Volumes 2
// and 3 share the head animation, but only volume 2 reports bone 1, the number that CountPlayerHit
// takes as a head shot. The last row, without names, serves all other volumes and must stay last,
// since ActorHitRow finds it by its position.
const SActorHitRow s_aHitRows[] = {
    {"/Hit/LeftShoulderFrontBig", "/Hit/LeftShoulderBackBig", 0, 0x8001},
    {"/Hit/TorsoFront", "/Hit/TorsoBack", 2, 1},
    {"/Hit/HeadFrontBig", "/Hit/HeadFrontBig", 1, 1},
    {"/Hit/HeadFrontBig", "/Hit/HeadFrontBig", 0, 1},
    {"/Hit/LeftShoulderFrontBig", "/Hit/LeftShoulderBackBig", 17, 1},
    {"/Hit/LeftShoulderFrontBig", "/Hit/LeftShoulderBackBig", 3, 1},
    {"/Hit/LeftLegFrontBig", "/Hit/LeftLegBackBig", 5, 1},
    {"/Hit/LeftShoulderFrontBig", "/Hit/LeftShoulderBackBig", 21, 0x8001},
    {"/Hit/LeftShoulderFrontBig", "/Hit/LeftShoulderBackBig", 4, 0x8001},
    {"/Hit/LefttLegFrontBig", "/Hit/LeftLegBackBig", 6, 0x8001},
    {nullptr, nullptr, 0, 1},
};

// This is a volume, an index into the table above, and not the bone number, which for the same row
// is 1.
constexpr int kHeadVolume = 2;
constexpr int kSpurtBone = 7;
constexpr int kSpurtKnifeImpact = 3;
constexpr int kLevelAlertOnShot = 8;
constexpr int32_t kAlertOnShot = 5;
constexpr uint32_t kCharacterNoHeadShotCount = 4;

// The hit's line and point as a damage record's hit record holds them; zeros without one.
void HitLine(const COLI* hit, float* position, float* direction)
{
    for (int i = 0; i < 3; ++i) {
        position[i] = hit ? hit->m_vHit[i] : 0.0f;
        direction[i] = hit ? hit->m_vSegment[i] : 0.0f;
    }
}

ZGEOM* Resolve(uint64_t ref)
{
    return ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

// A ref of 0, one that no longer resolves and one to something other than a weapon all give null,
// so callers need just one test.
ZItemWeapon* WeaponOf(uint64_t ref)
{
    ZGEOM* geom = Resolve(ref);
    return geom && geom->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(geom) : nullptr;
}

ZTK3LevelControl* DamageLevelControl()
{
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    return data ? data->GetLevelControl() : nullptr;
}

const char* ItemDisplayName(const ZGEOM* item)
{
    return item && item->m_pBaseGeom ? item->m_pBaseGeom->DisplayName() : "";
}

// A game weapon is a stun gun by its item kind; an engine weapon, which has none, by its name.
bool IsStunGun(ZItemWeapon* weapon)
{
    if (weapon->IsA<ZTK3ItemWeapon>())
        return static_cast<ZTK3ItemWeapon*>(weapon)->GetTK3ItemType() == CC_StunGun_01;
    return SDL_strcasecmp(ItemDisplayName(weapon), "CC_StunGun_01") == 0;
}

// The level: the player's shots on M09 raise the alarm, and the player's hits on humans (and
// head shots, at most one a game-time step) are counted.
void CountPlayerHit(ZTK3Actor& actor, bool byPlayer, int bone)
{
    ZTesker3* player = TK3Player();
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    if (!byPlayer || !player)
        return;
    // The alarm is set before the actor is looked at, so a shot at an actor that is not counted
    // below raises it too.
    if (data && data->GetCurrentLevelNum() == kLevelAlertOnShot)
        player->m_iAlertTrigger = kAlertOnShot;
    ZTK3LevelControl* level = data ? data->GetLevelControl() : nullptr;
    if (actor.IsDead() || actor.m_eActorSpecies != 0 || !level)
        return;
    ++level->m_stats.shots_hit;
    // The frame time counts 1024 units to one step of this clock, so 2048 gives 2.0. A second head
    // hit at 2.0 is not greater than the stored time and is skipped, so several hits in one frame
    // count as one head shot.
    const float now = g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
    if (bone == 1 && now > player->m_fLastHeadShotTime) {
        player->m_fLastHeadShotTime = now;
        // The excluded character type is only left out of the statistic; the time stamp and the
        // player's death sequence call still happen for it.
        if (actor.m_eCharacterType != kCharacterNoHeadShotCount)
            ++level->m_stats.head_shots;
        player->DeathSequenceActorHeadShot(&actor);
    }
}

}  // namespace

// With eleven rows, last is 10: volumes 0 to 9 get their own row, while -1, 10 or 255 get row 10
// with bone 0 and no animation names.
const SActorHitRow& ActorHitRow(int volume)
{
    constexpr int last = int(sizeof s_aHitRows / sizeof s_aHitRows[0]) - 1;
    return s_aHitRows[volume >= 0 && volume < last ? volume : last];
}

// Four kinds scale the amount by the multiplier of the volume that was hit. Three others ignore
// the amount and return a fixed value, which reaches the script as the damage number. Any
// remaining kind passes the amount through unscaled.
float ZTK3Actor::CalcDamage(int collision, uint32_t kind, float amount)
{
    switch (kind) {
    case kDamageShot:
    case kDamageScaled2:
    case kDamageScaled5:
    case kDamageCrush: return amount * ZLNKWHANDS::GetDamageMultForBone(collision & 0xFF);
    case kDamageMinusOne: return -1.0f;
    case kDamageMinusTwo: return -2.0f;
    case kDamageTwo: return 2.0f;
    default: return amount;
    }
}

int ZTK3Actor::CalcBoneNumber(int collision)
{
    return ActorHitRow(collision & 0xFF).m_iBone;
}

// Bit 0x100 marks a hit from the front. For example, 0x102 is volume 2 from the front and gives
// "/Hit/HeadFrontBig". With checkAnim set, a missing name or one the actor has no animation for
// becomes the torso animation of the same side, while hitFlags still come from the row of the
// volume hit. Without checkAnim the result can be null.
const char* ZTK3Actor::GetAnimNameFromCollision(int collision, bool checkAnim, int32_t& hitFlags)
{
    const SActorHitRow& row = ActorHitRow(collision & 0xFF);
    const bool front = (collision & 0x100) != 0;
    hitFlags = row.m_lHitFlags;
    const char* name = front ? row.m_pFront : row.m_pBack;
    if (checkAnim && (!name || !GetAnim(name)))
        name = front ? "/Hit/TorsoFront" : "/Hit/TorsoBack";
    return name;
}

// The report to the actor's own script.
static void SendActorDamage(ZTK3Actor* actor, const float* position, const float* direction, float damage,
                            uint64_t attacker, const char* anim, int bone, uint32_t kind, uint64_t weapon,
                            int32_t flags)
{
    SActorDamage report{};
    std::memcpy(report.m_vHitPos, position, sizeof report.m_vHitPos);
    std::memcpy(report.m_vHitDir, direction, sizeof report.m_vHitDir);
    // The fraction is cut off towards zero, so 10.9 is reported as 10 and 0.9 as 0, while the
    // fixed values such as -1 pass unchanged.
    report.m_iDamage = int32_t(std::trunc(damage));
    report.m_rAttacker = attacker;
    report.m_pHitAnimName = anim;
    report.m_iBone = bone;
    report.m_iKind = int32_t(kind);
    report.m_rWeapon = weapon;
    report.m_lHitFlags = flags;
    ScriptSendCommand(actor, ZTK3Actor::kMsgActorDamage, &report);
}

void ZTK3Actor::OnZTK3Damage(void* data)
{
    if (!data)
        return;
    ZTK3Damage damage;
    std::memcpy(&damage, data, sizeof damage);
    // A kind no sender defines.
    if (damage.m_eKind == kDamageIgnored)
        return;
    SetFlag(kFlagDamageFromPlayer, true);
    if (damage.m_eKind == kDamageBloodTrail)
        SetFlag(kFlagBloodTrail, true);
    if (damage.m_eKind == kDamageAnaesthetic) {
        // The report goes to the script before the actor is put down. This branch returns before
        // the hit position, direction and force members are set, so they keep the values of an
        // earlier hit.
        ManageDamage(damage);
        SendCommand(this, m_msgInfectedAnastetic.Id(), nullptr);
        SetActorState(ACTORSTATE_UNCONSCIOUS);
        SetSeeing(false);
        if (ZCheckVisible* service = ZCheckVisible::m_pCheckVisible)
            service->AddSeeableActor(this, kSeeableUnconscious);
        StopAllAnims(false);
        EnableDrag();
        EnablePickupClothes();
        SendCommand(this, s_msgOwnerUnconscious.Id(), nullptr);
        CreateAndHideWeapon();
        ActivateRagdollOrAnim();
        return;
    }
    HitLine(damage.m_pHit, m_vHitPos, m_vHitDir);
    // The force follows the amount up to 1: 0.4 stays 0.4, and 25 becomes 1.
    m_fHitForce = damage.m_fAmount < 1.0f ? damage.m_fAmount : 1.0f;
    // A crush that exceeds the maximum hit points, not one that equals them, kills at once.
    // ManageDamage is bypassed, so the script gets the death message instead of an "actordamage"
    // report. An actor that ignores shots takes the ordinary path below.
    if (damage.m_eKind == kDamageCrush && !TestMore2(kMore2IgnoreShots) && damage.m_fAmount > m_fMaxHitpoints) {
        if (ActivateRagdoll(true, true, false))
            HitRagdoll(m_vHitPos, m_vHitDir, m_fHitForce);
        // The level is told of the weapon whether or not the ragdoll could be started.
        if (ZTK3LevelControl* level = DamageLevelControl())
            level->WeaponUsed(static_cast<unsigned long>(damage.m_rWeapon), GetRef());
        StopSpeech(false);
        ScriptSendCommand(this, kMsgActorDead, nullptr);
        return;
    }
    ManageDamage(damage);
    if (damage.m_eKind == kDamageMinusTwo)
        SetTrack(kTrackDamageKind6, true);
}

void ZTK3Actor::ManageDamage(const ZTK3Damage& damage)
{
    SetFlag(kFlagDamageFromPlayer, true);
    float position[3], direction[3];
    // The line is read from the record again instead of from the members, because the anaesthetic
    // path calls this method before they are set.
    HitLine(damage.m_pHit, position, direction);
    const int collision = GetBoneCollision(position, direction);
    ZItemWeapon* weapon = WeaponOf(damage.m_rWeapon);
    if ((damage.m_eKind == kDamageCloseCombat || damage.m_eKind == kDamageShot) && weapon) {
        // A stun gun ends the handling here: no damage report is sent, no blood is drawn, and the
        // last damage weapon stays as it was.
        if (IsStunGun(weapon)) {
            ScriptSendCommand(this, kMsgActorUnconscious, nullptr);
            return;
        }
        if (weapon->IsA<ZTK3ItemWeapon>() && CCWeaponTriggersBloodSpray(static_cast<ZTK3ItemWeapon*>(weapon)->GetTK3ItemType())) {
            // Only the player's own blow with the weapon in its hand makes that weapon bloody.
            ZTesker3* player = TK3Player();
            if (player && damage.m_rAttacker == player->GetRef() && player->GetRHandItem() == weapon)
                player->ChangeCurrentWeaponToBloody();
            // Without a hit record there is no place to spurt from (the line reads as zeros).
            const float back[3] = {-direction[0], -direction[1], -direction[2]};
            if (damage.m_pHit)
                ActivateBloodSpurt(position, back, kSpurtKnifeImpact);
        }
    }
    const float amount = CalcDamage(collision, damage.m_eKind, damage.m_fAmount);
    int32_t flags = 0;
    const char* anim = GetAnimNameFromCollision(collision, true, flags);
    SendActorDamage(this, position, direction, amount, damage.m_rAttacker, anim, CalcBoneNumber(collision),
                    damage.m_eKind, damage.m_rWeapon, flags);
    // The clean kill is counted after the script has received the report.
    if (damage.m_eKind == kDamageMinusOne || damage.m_eKind == kDamageCleanKill12 || damage.m_eKind == kDamageCleanKill13) {
        if (ZTK3LevelControl* level = DamageLevelControl())
            level->IncCleanKills(GetRef());
    }
    // Damage by anything but a game weapon clears the ref, so an earlier weapon is not kept as the
    // cause of this hit.
    m_rLastDamageWeapon = weapon && weapon->IsA<ZTK3ItemWeapon>() ? weapon->GetRef() : 0;
}

void ZTK3Actor::OnProjectileDamage(void* data)
{
    if (!data)
        return;
    SHitInfo hit;
    std::memcpy(&hit, data, sizeof hit);
    ZGEOM* shooter = Resolve(hit.m_rShooter);
    // A shot whose shooter no longer resolves has no effect here at all, and neither does one on
    // an actor that ignores shots.
    if (!shooter || TestMore2(kMore2IgnoreShots))
        return;
    ZGEOM* templateGeom = Resolve(hit.m_rWeaponTemplate);
    if (!templateGeom || !templateGeom->IsA<ZItemTemplateWeapon>())
        return;
    auto* weaponTemplate = static_cast<ZItemTemplateWeapon*>(templateGeom);
    ZItemWeapon* weapon = WeaponOf(hit.m_rWeapon);
    float position[3], direction[3];
    HitLine(hit.m_pColi, position, direction);
    std::memcpy(m_vHitPos, position, sizeof m_vHitPos);
    ZTesker3* player = TK3Player();
    const bool byPlayer = player && shooter == player;
    if (byPlayer) {
        // A shot that travels towards the camera is turned round.
        if (ZGEOM* camera = player->GetCamera()) {
            float forward[3] = {0.0f, 0.0f, 1.0f};
            camera->GetRootVect(forward);
            // A negative dot product means the shot runs against the camera's view. With a forward
            // of (0, 0, 1), a direction of (0, 0, -2) gives -2 and is turned to (0, 0, 2). A
            // missing hit record gives a zero direction and a product of 0, so nothing is turned.
            if (direction[0] * forward[0] + direction[1] * forward[1] + direction[2] * forward[2] < 0.0f) {
                for (float& v : direction)
                    v = -v;
                // The hit was copied, but its COLI is still the sender's, so the turned direction
                // is also what ZActor finds when ClassCommand passes the same message on.
                if (hit.m_pColi)
                    std::memcpy(hit.m_pColi->m_vSegment, direction, sizeof direction);
            }
        }
    }
    SetFlag(kFlagDamageFromPlayer, byPlayer);
    // The direction is stored only now, after it may have been turned, so that it agrees with the
    // one used for the bone and the ragdoll.
    std::memcpy(m_vHitDir, direction, sizeof m_vHitDir);
    m_fHitForce = weaponTemplate->CalcImpact(weapon, hit.m_fDistance);
    // A body that is already dead is only pushed, and not in an elevator. It sends no report,
    // counts no hit and keeps its last damage weapon.
    if (IsDead()) {
        if (!IsInElevator() && ActivateRagdoll(true, true, false))
            HitRagdoll(position, direction, m_fHitForce);
        return;
    }
    const int collision = GetBoneCollision(position, direction);
    float damage = weaponTemplate->CalcDamage(weapon, hit.m_fDistance) *
                   ZLNKWHANDS::GetDamageMultForBone(collision & 0xFF);
    const ZItemTemplateAmmo* ammo = weaponTemplate->GetAmmoTemplate(0);
    // Without an ammo template the round counts as an ordinary shot. An anaesthetic round leaves
    // the blood trail flag alone and passes its kind to the script in the report; this method does
    // not change the actor's state for it.
    const uint32_t kind = ammo && ammo->GetDamageType() == 1 ? kDamageAnaesthetic : kDamageShot;
    if (kind == kDamageShot && damage > 0.1f)
        SetFlag(kFlagBloodTrail, true);
    int32_t flags = 0;
    const char* anim = GetAnimNameFromCollision(collision, true, flags);
    const int bone = CalcBoneNumber(collision);
    // A round that passes through doubles its damage once, on the head and torso numbers.
    if ((m_lLoadSaveMask & kTrackPenetrable) && (bone == 1 || bone == 2)) {
        damage *= 2.0f;
        // Clearing the bit makes the doubling happen once per positive penetration answer. A hit
        // on another bone leaves it set for a later one, until the next query overwrites it.
        SetTrack(kTrackPenetrable, false);
    }
    // This tests the damage after any doubling. A head hit of 5.4 doubled to 10.8 is cut to 10 and
    // gives no spurt, while 5.5 doubled gives 11 and does. The spurt is sent back along the shot.
    if ((collision & 0xFF) == kHeadVolume && std::trunc(damage) >= 11.0f) {
        const float back[3] = {-direction[0], -direction[1], -direction[2]};
        ActivateBloodSpurt(kSpurtBone, back, 0);
    }
    SendActorDamage(this, position, direction, damage, hit.m_rShooter, anim, bone, kind, hit.m_rWeapon, flags);
    // This species is marked dead after the report whatever the damage was. The member is written
    // directly, so the inventory messages and emitter clean-up of SetActorState do not run.
    if (m_eActorSpecies == 2)
        m_ActorState = ACTORSTATE_DEAD;
    CountPlayerHit(*this, byPlayer, bone);
    m_rLastDamageWeapon = weapon && weapon->IsA<ZTK3ItemWeapon>() ? weapon->GetRef() : 0;
}
