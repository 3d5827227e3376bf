// The close-combat weapons: one table row each (hit line, impact frame, behind kill), the knife's
// two stabs and its own behind kill, and the behind kill handed to the player's kill line-up.
#include "game/player/actions/teskeractionclosecombathit.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathvector.h"
#include "game/actors/tk3actor.h"
#include "game/player/movement/tk3movementkilllineup.h"
#include "game/player/tesker3.h"

#include <cstring>

namespace {

// A player animation by name: the player's table first, else the animation set.
Animation::Header* ChargeHitAnim(ZTesker3* player, const char* name)
{
    // A weapon row may have no animation name, so a null name simply gives no animation.
    if (!player || !name)
        return nullptr;
    Animation::Header* anim = player->Anim(name);
    return anim ? anim : player->LookupAnim(name);
}

// The index comes from the weapon's table row. One without a case, such as the knife's -1, gives
// an empty handle; the knife names its victim animation in its own HandleSpecialAttack.
ZAnimVariationHandle VictimKillVariation(int index)
{
    using A = ZTK3Actor;
    switch (index) {
    case ZTeskerActionCloseCombatHit::kVictimHedgeCutter: return A::m_pAnimHedgeCutterKill;
    case ZTeskerActionCloseCombatHit::kVictimPickAxe: return A::m_pAnimPickAxeKill;
    case ZTeskerActionCloseCombatHit::kVictimFireExtinguisher: return A::m_pAnimFireExtinguisherKill;
    case ZTeskerActionCloseCombatHit::kVictimBaseballBat: return A::m_pAnimBaseballBatKill;
    case ZTeskerActionCloseCombatHit::kVictimPitchfork: return A::m_pAnimPitchforkKill;
    case ZTeskerActionCloseCombatHit::kVictimStungun: return A::m_pAnimStungunKill;
    case ZTeskerActionCloseCombatHit::kVictimHammer: return A::m_pAnimHammerKill;
    case ZTeskerActionCloseCombatHit::kVictimScrewdriver: return A::m_pAnimScrewdriverKill;
    case ZTeskerActionCloseCombatHit::kVictimShovel: return A::m_pAnimShovelKill;
    case ZTeskerActionCloseCombatHit::kVictimCaneSword: return A::m_pAnimCaneSwordKill;
    default: return ZAnimVariationHandle();
    }
}

// The cast covers every failure at once: no player, no such movement, or a movement of another
// type all give null, and both HandleSpecialAttack methods then return false.
ZTK3MovementKillTargetAnimLineup* Lineup(ZTesker3* player)
{
    ZMovementBase* mode = player ? player->GetMovement(ZTesker3::kMoveKillLineup) : nullptr;
    return dynamic_cast<ZTK3MovementKillTargetAnimLineup*>(mode);
}

// The line-up's relative target: the identity turned nowhere, the victim `offset` along z.
void LineupTarget(ZTK3MovementKillTargetAnimLineup* lineup, float offset)
{
    // The matrix rows run z, y, x, which is why the ones lie on the other diagonal.
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    std::memcpy(lineup->m_mRelativeTarget, kIdentity, sizeof kIdentity);
    lineup->m_vRelativeTarget[0] = 0.0f;
    lineup->m_vRelativeTarget[1] = 0.0f;
    lineup->m_vRelativeTarget[2] = offset;
}

// Only the rotation is applied, not the position. The result keeps the length of the local vector
// and is not normalised.
void ToWorldDirection(ZGEOM* geom, const float* local, float* out)
{
    float m[9], p[3];
    geom->GetRootTM(m, p);
    vmmul(out, local, m);
}

constexpr uint32_t kKnife = 0x10000010;
constexpr uint32_t kPickAxe = 0x10000015;
constexpr uint32_t kPitchfork = 0x10000018;
constexpr uint32_t kStungun = 0x1000002b;
constexpr uint32_t kCaneSword = 0x10000045;

}  // namespace

using H = ZTeskerActionCloseCombatHit;
// id, name, from, to, size, impact factor and offset, miss anim, special tighten, behind kill,
// victim variation, victim offset, blood bone and kind, seated kill.
const SCloseCombatWeapon ZTeskerActionChargeHitWeapon::s_aRows[11] = {
    {kKnife, "ZTeskerActionChargeHitKnife", {-64, 81, 0}, {35, 164, -64}, 40, 9, 3, true, "", nullptr, -1, -60, 7, 3,
     true},
    {0x10000011, "ZTeskerActionChargeHitHedgeCutter", {0, 135, -10}, {0, 135, -100}, 10, 10, 3, false,
     "/CloseCombat/UB_Tighten_HedgeCutter_Behind", "/CloseCombat/Stab_HedgeCutter_Behind", H::kVictimHedgeCutter, -70,
     7, 3, false},
    {kPickAxe, "ZTeskerActionChargeHitPickAxe", {-65, 135, 0}, {40, 100, -100}, 40, 10, 3, true, nullptr,
     "/CloseCombat/Swing_Pickaxe_Behind", H::kVictimPickAxe, -75, 6, 3, false},
    {0x10000016, "ZTeskerActionChargeHitFireExtinguisher", {60, 110, -20}, {-30, 140, -135}, 40, 5, 11, true, nullptr,
     "/CloseCombat/Swing_FireExtinguisher_Behind", H::kVictimFireExtinguisher, -100, 7, 3, false},
    {0x10000017, "ZTeskerActionChargeHitBaseballBat", {-100, 135, 20}, {40, 110, -150}, 40, 4, 6, true, nullptr,
     "/CloseCombat/Swing_Bat_Behind", H::kVictimBaseballBat, -95, 7, 3, false},
    {kPitchfork, "ZTeskerActionChargeHitPitchfork", {-45, 90, -75}, {0, 120, -195}, 15, 10, 3, true, "",
     "/CloseCombat/Stab_Pitchfork_Behind", H::kVictimPitchfork, -130, 3, 0, false},
    {kStungun, "ZTeskerActionChargeHitStungun", {-35, 70, 0}, {5, 110, -130}, 15, 10, 3, true, nullptr,
     "/CloseCombat/Stab_Stungun_Behind", H::kVictimStungun, -87, 0, 0, false},
    {0x10000029, "ZTeskerActionChargeHitHammer", {-45, 135, 40}, {14, 130, -100}, 40, 10, 3, true, nullptr,
     "/CloseCombat/Swing_Hammer_Behind", H::kVictimHammer, -70, 7, 3, false},
    {0x1000002f, "ZTeskerActionChargeHitScrewdriver", {-45, 135, 20}, {-5, 110, -130}, 40, 10, 3, true,
     "/CloseCombat/UB_Tighten_Screwdriver_Behind", "/CloseCombat/Stab_Screwdriver_Behind", H::kVictimScrewdriver,
     -73, 7, 3, false},
    {0x10000040, "ZTeskerActionChargeHitShovel", {-90, 125, -20}, {30, 130, -140}, 40, 4, 8, true, nullptr,
     "/CloseCombat/Swing_Shovel_behind", H::kVictimShovel, -140, 7, 3, false},
    {kCaneSword, "ZTeskerActionChargeHitCaneSword", {-90, 125, -20}, {30, 130, -140}, 40, 4, 8, true, nullptr,
     "/CloseCombat/Stab_Sword_Behind", H::kVictimCaneSword, -140, 5, 3, false},
};

// Returns a pointer into the static table, or null for an unknown id. The knife's constructor
// dereferences the result directly, so the knife must keep its row.
const SCloseCombatWeapon* ZTeskerActionChargeHitWeapon::Row(uint32_t id)
{
    for (const SCloseCombatWeapon& row : s_aRows)
        if (row.m_lId == id)
            return &row;
    return nullptr;
}

void ZTeskerActionChargeHitWeapon::GetHitFromToSize(float* from, float* to, float* size)
{
    std::memcpy(from, m_Row.m_vFrom, sizeof m_Row.m_vFrom);
    std::memcpy(to, m_Row.m_vTo, sizeof m_Row.m_vTo);
    *size = m_Row.m_fSize;
    // The pitchfork's first-person line.
    if (m_Row.m_lId == kPitchfork && m_pPlayer && m_pPlayer->IsFirstPersonCamera()) {
        // These values replace the row's, so this must follow the copies above. The line is
        // shorter, z -50 to -130 instead of -75 to -195, and the size drops from 15 to 10.
        const float f[3] = {-10, 110, -50}, t[3] = {10, 120, -130};
        std::memcpy(from, f, sizeof f);
        std::memcpy(to, t, sizeof t);
        *size = 10.0f;
    }
}

Animation::Header* ZTeskerActionChargeHitWeapon::GetChargeHitSpecialTightenAnim()
{
    // The name has three meanings: null is no special tighten animation, an empty name is the
    // ordinary one, and any other name is looked up.
    if (!m_Row.m_pSpecialTighten)
        return nullptr;
    if (!*m_Row.m_pSpecialTighten)
        return GetChargeHitTightenAnim();
    return ChargeHitAnim(m_pPlayer, m_Row.m_pSpecialTighten);
}

// Prepares the player's line-up movement and then activates it; the kill itself is left to that
// movement. The relative target, flags and blood settings must be in place before
// ActivateMovement. False means there was no line-up or victim, or the activation was refused.
bool ZTeskerActionChargeHitWeapon::HandleSpecialAttack(ZTK3Actor* actor)
{
    ZTK3MovementKillTargetAnimLineup* lineup = Lineup(m_pPlayer);
    if (!lineup || !actor)
        return false;
    m_rTarget = actor->GetRef();
    LineupTarget(lineup, m_Row.m_fVictimOffset);
    lineup->m_bAlign = true;
    lineup->m_bForceThirdPerson = true;
    const bool stungun = m_Row.m_lId == kStungun;
    // For the stungun, release stays barred while ActivateMovement runs and is allowed only once
    // it has succeeded.
    lineup->m_bReleaseAllowed = !stungun;
    // The stungun leaves its victim unconscious, so it alone sets no blood.
    if (!stungun) {
        lineup->m_iBloodBone = m_Row.m_iBloodBone;
        lineup->m_iBloodKind = m_Row.m_iBloodKind;
        // Straight up is the default direction; the two weapons below overwrite it.
        const float up[3] = {0.0f, 1.0f, 0.0f};
        std::memcpy(lineup->m_vBloodDirection, up, sizeof up);
        if (m_Row.m_lId == kPitchfork) {
            // The pitchfork's direction is fixed to the victim's axes, while the cane sword's
            // below is fixed to the player's, so each turns with a different character.
            const float local[3] = {-2.0f, 0.0f, 1.0f};
            ToWorldDirection(actor, local, lineup->m_vBloodDirection);
        } else if (m_Row.m_lId == kCaneSword) {
            const float local[3] = {0.0f, 0.0f, 140.0f};
            ToWorldDirection(m_pPlayer, local, lineup->m_vBloodDirection);
        }
    }
    Animation::Header* victimAnim = actor->GetAnimHeaderFromVariation(VictimKillVariation(m_Row.m_iVictimAnim));
    // The row's animation is looked up by name for the player, while the victim's comes from his
    // own variations, so it can differ from actor to actor.
    if (!lineup->ActivateMovement(ChargeHitAnim(m_pPlayer, m_Row.m_pKillAnim), actor, m_rWeapon, victimAnim, 0))
        return false;
    // These are set only after a successful activation; a refused one leaves the victim's outcome
    // unchanged.
    if (stungun) {
        lineup->m_bReleaseAllowed = true;
        lineup->m_bUnconscious = true;
    }
    return true;
}

ZTeskerActionChargeHitKnife::ZTeskerActionChargeHitKnife() : ZTeskerActionChargeHitWeapon(*Row(kId))
{
    // The counter is read once, so the hit line and the impact frame belong to the same stab even
    // if the player's counter moves on meanwhile.
    m_iStab = m_pPlayer ? m_pPlayer->m_iKnifeStabCounter : 0;
}

void ZTeskerActionChargeHitKnife::GetHitFromToSize(float* from, float* to, float* size)
{
    // Stab 1 rises from negative to positive x, and any other value sweeps the opposite way. The
    // low line runs nearly straight ahead.
    static const float kFrom1[3] = {-64, 81, 0}, kTo1[3] = {35, 164, -64};
    static const float kFrom0[3] = {43, 112, -48}, kTo0[3] = {-56, 157, -59};
    static const float kFromLow[3] = {0, 105, -10}, kToLow[3] = {0, 100, -80};
    const bool one = m_iStab == 1;
    std::memcpy(from, one ? kFrom1 : kFrom0, sizeof kFrom1);
    std::memcpy(to, one ? kTo1 : kTo0, sizeof kTo1);
    *size = 40.0f;
    // First person and crouching override both stabs with the low line and a wider size of 50, but
    // CalcImpactFrame still goes by the stab.
    if (m_pPlayer && (m_pPlayer->IsFirstPersonCamera() || m_pPlayer->IsCrouchingMode(true))) {
        std::memcpy(from, kFromLow, sizeof kFromLow);
        std::memcpy(to, kToLow, sizeof kToLow);
        *size = 50.0f;
    }
}

float ZTeskerActionChargeHitKnife::CalcImpactFrame()
{
    const bool one = m_iStab == 1;
    // The impact is never earlier than frame 3 for a fraction of zero or more. A fraction of 0.5
    // gives 4.5 + 3 = 7.5 for stab 1 and 5 + 3 = 8 for the other.
    return m_fHitFraction * (one ? 9.0f : 10.0f) + 3.0f;
}

bool ZTeskerActionChargeHitKnife::HandleSpecialAttack(ZTK3Actor* actor)
{
    ZTK3MovementKillTargetAnimLineup* lineup = Lineup(m_pPlayer);
    if (!lineup || !actor)
        return false;
    const char* victimName = nullptr;
    // These are starting values: GetAnimKnifeKill gets their addresses and can replace them to
    // suit the victim, so they must be set before the call.
    float offset = -60.0f;
    int killType = 0, bloodBone = 7, bloodKind = 2;
    const char* playerName = m_pPlayer->GetAnimKnifeKill(actor, &victimName, &offset, &killType, &bloodBone, &bloodKind);
    m_rTarget = actor->GetRef();
    LineupTarget(lineup, offset);
    lineup->m_bAlign = true;
    lineup->m_bForceThirdPerson = true;
    lineup->m_bReleaseAllowed = true;
    lineup->m_iBloodBone = bloodBone;
    lineup->m_iBloodKind = bloodKind;
    const float bone3[3] = {-1.0f, 2.0f, 0.0f}, other[3] = {1.0f, 2.0f, 0.5f};
    // The direction goes with the bone that was chosen: bone 3 has its own, and all others share
    // the second.
    std::memcpy(lineup->m_vBloodDirection, bloodBone == 3 ? bone3 : other, sizeof bone3);
    Animation::Header* playerAnim = ChargeHitAnim(m_pPlayer, playerName);
    // Unlike the table weapons, the knife passes the victim's animation by name, together with the
    // kill type.
    if (!lineup->ActivateMovement(playerAnim, actor, m_rWeapon, victimName, killType))
        return false;
    int frame = GetMetaKeyFrameNr(9, playerAnim, nullptr);
    // A negative result means that the animation has no such key, so the sound is put on frame 1.
    if (frame < 0)
        frame = 1;
    // The sound is added only after the activation succeeded, so a refused line-up gets none.
    lineup->m_SoundTrigger.AddSoundEvent(float(frame), actor, 2, 7);
    return true;
}

ZLnkAction* TeskerMakeChargeHit(uint32_t id)
{
    // The knife is made apart from the others because it has its own class with its own stabs,
    // impact frame and behind kill.
    if (id == ZTeskerActionChargeHitKnife::kId)
        return ZLnkAction::Create<ZTeskerActionChargeHitKnife>();
    switch (id) {
// Each entry becomes a case on the class's own kId, so two of these classes sharing an id would
// fail to compile. A new weapon needs an entry here as well as a table row.
#define KVN_MAKE(CLASS)    \
    case CLASS::kId:       \
        return ZLnkAction::Create<CLASS>();
        KVN_MAKE(ZTeskerActionChargeHitHedgeCutter)
        KVN_MAKE(ZTeskerActionChargeHitPickAxe)
        KVN_MAKE(ZTeskerActionChargeHitFireExtinguisher)
        KVN_MAKE(ZTeskerActionChargeHitBaseballBat)
        KVN_MAKE(ZTeskerActionChargeHitPitchfork)
        KVN_MAKE(ZTeskerActionChargeHitHammer)
        KVN_MAKE(ZTeskerActionChargeHitStungun)
        KVN_MAKE(ZTeskerActionChargeHitScrewdriver)
        KVN_MAKE(ZTeskerActionChargeHitShovel)
        KVN_MAKE(ZTeskerActionChargeHitCaneSword)
#undef KVN_MAKE
    default:
        // Null tells the caller that the id is none of these weapons.
        return nullptr;
    }
}
