// The player's health: located and projectile hits, the hit reactions, healing with its
// adrenaline part and the adrenaline's drain, the hitpoints display and the pad's rumble.
#include "game/player/tesker3.h"

#include "engine/actors/bonecollision.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/gamedata.h"
#include "game/actors/tk3actordamage.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "engine/foundation/collide.h"
#include "game/gui/gui.h"
#include "game/gui/hud/guiworld.h"
#include "game/gui/hud/osd.h"
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemtool.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/sysinputsdl.h"

#include <cmath>
#include <cstring>

namespace {

// One of these m_lStatus bits is enough to count as moving, which IsCrouchingStill rules out.
constexpr uint32_t kMovingFlags = 0x1E01F;
constexpr unsigned kKindExplosion = 7;

// The game clock counts 1024 units to the second, so the 512 used for the hit reaction is half a
// second. Without a system interface the time is 0.
int32_t DamageNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

ZTK3GameData* DamageGame()
{
    // The cast gives null when there is no game data or it is of another type, so callers test the
    // result before using it.
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

ZGEOM* DamageResolve(uint64_t ref)
{
    return ZGEOM::RefToPtr(static_cast<unsigned long>(ref));
}

// Running link actions during which no hit reaction plays.
bool BlocksHitReaction(uint32_t id)
{
    switch (id) {
    case 0x10000009:  // drop dead body
    case 0x10000014:  // climb hatch
    case 0x1000001A:  // pack or unpack suitcase
    case 0x1000001B:  // balcony jump
    case 0x10000022:  // put down suitcase
    case 0x10000044:  // pack or unpack rifle
        return true;
    default:
        return false;
    }
}

}  // namespace

void ZTesker3::CloseIngameMap()
{
    ZGui* gui = ZGui::Instance();
    if (gui && (gui->m_sUIState & ZGui::kMap) && gui->World())
        gui->World()->ShowMap(false);
}

int ZTesker3::HitpointsPercent(float health, float maximum)
{
    // A maximum of 0 would divide by zero: such a player shows none.
    if (health < 0.0f || !(maximum > 0.0f))
        return 0;
    // The cast drops the fraction: 55 of 150 is 36.67 and shows 36, and a living player below one
    // percent shows 0.
    return int(health * 100.0f / maximum);
}

void ZTesker3::ShowHitpoints()
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->SetHitpoints(HitpointsPercent(m_fHealth, m_fMaxHealth));
}

void ZTesker3::PadRumble(unsigned strength)
{
    ZSysInputSDL* input = ZSysInputSDL::Instance();
    if (input && input->m_pGameControl)
        input->m_pGameControl->StartHaptic(strength, 0.0f, 1.0f, false);
}

int ZTesker3::HitAnimSlot(unsigned group, bool front, bool crouchStill)
{
    // A leg hit on a player crouching still takes the front torso slot whichever side it came
    // from; standing or moving, the side picks the slot.
    switch (group) {
    case 0:
    case 1:
        return front ? kHitTorsoFront : kHitTorsoBack;
    case 2:
        return front ? kHitHeadFront : kHitTorsoBack;
    case 5:
        return front ? kHitLShoulderFront : kHitLShoulderBack;
    case 6:
        return crouchStill ? kHitTorsoFront : front ? kHitLLegFront : kHitLLegBack;
    case 8:
        return front ? kHitRShoulderFront : kHitRShoulderBack;
    case 9:
        return crouchStill ? kHitTorsoFront : front ? kHitRLegFront : kHitRLegBack;
    default:
        return kHitTorsoBack;
    }
}

ZAnimVariationHandle ZTesker3::GetAnimHandleFromCollision(SIKBoneCollision* collision, bool, int)
{
    if (!collision)
        return ZAnimVariationHandle();
    return s_aHitAnims[HitAnimSlot(collision->m_nGroup, collision->m_bFront != 0, IsCrouchingStill())];
}

bool ZTesker3::IsCrouchingStill()
{
    // At least one of the crouch or sneak flags must be set and no moving flag with it.
    return (m_iStatus & (kStatusCrouchSneak | kStatusCrouchForced | kStatusSneakForced)) &&
           !(m_lStatus & kMovingFlags);
}

uint32_t ZTesker3::RunningActionId() const
{
    return CurrentLnkActionId();
}

void ZTesker3::TakeDamageBase(float damage)
{
    // During the last stand health is already 0, so a further hit would reach
    // ActivateDeathSequence again and restart its clock. Dropping it here keeps the time limit
    // fixed.
    if (m_bDeathSequence)
        return;
    // God mode only spares the health: the display, the sound and the hit reaction below still
    // run.
    if (!GodMode())
        m_fHealth -= damage;
    ZTK3GameData* game = DamageGame();
    ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr;
    // Without game data the number is -1, which the tests below treat as a level other than 0.
    const int levelNumber = game ? game->GetCurrentLevelNum() : -1;
    if (levelNumber == 0 && m_fHealth < 2.0f && level)
        level->TeskerNearDeath();
    ShowHitpoints();
    if (m_fHealth <= 0.0f) {
        if ((m_iStatus & kStatusInCloset) && m_pCameraController && CameraMode() == kCameraModeCloset)
            m_pCameraController->PopCameraMode(kCameraModeCloset);
        // A fatal hit while falling skips the last stand, except on level 0, where it goes through
        // ActivateDeathSequence like any other.
        if (levelNumber != 0 && (m_iStatus & kStatusFalling))
            Die(true, false);
        else
            ActivateDeathSequence();
        return;
    }
    if (!IsSpeechPlaying())
        PlayTeskerSound(0);
    PlayHitReaction();
}

// Plays the animation that TakeDamage chose through SetHitAnimHandle, unless the last one is too
// recent or what the player is doing rules it out.
void ZTesker3::PlayHitReaction()
{
    if (m_HitAnimHandle.m_iHandle == -1)
        return;
    const int32_t now = DamageNow();
    // A hit exactly 512 units after the last reaction is still too early: after one at 1000, the
    // next can play from 1513.
    if (now - m_tLastHitAnim.secs <= 512)
        return;
    // The time is stamped before the checks below, so a reaction they refuse also holds back the
    // next one for half a second.
    m_tLastHitAnim = TIMETYPE(now);
    Animation::Header* reaction = GetAnimHeaderFromVariation(m_HitAnimHandle);
    if (!reaction)
        return;
    const uint32_t running = RunningActionId();
    if (BlocksHitReaction(running))
        return;
    // This action does not block the reaction but gives way to it, and is taken off the queue
    // before the animation starts.
    if (running == 0x10000005 && m_pActionQueue)
        m_pActionQueue->RemoveCurrentAction();
    if (running == 0) {
        // The movement matters only when no link action runs. The range test relies on the order
        // of the movement constants, so one added between kMoveClimbBox and kMoveScaleWall would
        // block reactions too.
        const unsigned movement = MovementId();
        if (movement == kMoveClimbWall || (movement >= kMoveClimbBox && movement <= kMoveScaleWall) ||
            movement == kMoveLadder || movement == kMoveDrainPipe)
            return;
    }
    ActivateAnim(reaction, 1);
}

void ZTesker3::TakeDamage(float damage, const float* position, const float* direction, unsigned boneGroup, bool bite)
{
    CloseIngameMap();
    if (m_bSneaking) {
        m_bSneaking = false;
        m_lStatus &= ~kStatusSneaking;
    }
    DragBody(nullptr);
    unsigned group = boneGroup;
    bool front = true;
    // Group 0 asks for the bone to be looked up, which needs both vectors. The result holds the
    // group in its low eight bits and the side in bit 0x100: 0x102 is group 2 from the front,
    // 0x009 group 9 from behind. Any other group is taken as given and counts as a front hit.
    if (boneGroup == 0 && position && direction) {
        const int collision = GetBoneCollision(position, direction);
        group = unsigned(collision) & 0xFF;
        front = (collision & 0x100) != 0;
    }
    // This must come before TakeDamageBase, whose PlayHitReaction reads the handle.
    SetHitAnimHandle(s_aHitAnims[HitAnimSlot(group, front, IsCrouchingStill())]);
    if (bite)
        PadRumble(8);
    // With m_bHeadHitsCount off, groups 2 and 3 are charged at the rate of group 1. The animation
    // chosen above still follows the group that was hit.
    const int multGroup = (group == 2 || group == 3) && !m_bHeadHitsCount ? 1 : int(group);
    TakeDamageBase(GetDamageMultForBone(multGroup) * damage);
}

float ZTesker3::KevlarDamage(float damage, bool hasVest, uint32_t vestFlags, bool ownSuit)
{
    if (!hasVest)
        return damage;
    // Of 100 damage, a vest under the own suit lets through 65 with either bit of 0x480 set and 85
    // with neither. In other clothes it lets through 65 with bit 0x400 and the full 100 without.
    if (ownSuit)
        return damage * ((vestFlags & 0x480) ? 0.65f : 0.85f);
    return (vestFlags & 0x400) ? damage * 0.65f : damage;
}

bool ZTesker3::MissionLoadoutItemFlags(const char* name, uint32_t* flags)
{
    // The mission's loadout is the campaign's suitcase; an item's flags are its upgrade bits.
    const auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    const ETK3ItemType kind = name ? ZTK3ItemTool::GetTK3Type(name) : NoType;
    sSuitcaseItem record{};
    if (!game || kind == NoType || !game->m_LevelLinking.GetSuitcaseItem(int(kind), record))
        return false;
    // kNoUpgradeMask marks a record without upgrades and is not a set of bits, so it becomes 0;
    // passed on as it is, it could be read as upgrades. On failure the caller's flags stay
    // untouched.
    if (flags)
        *flags = record.upgrade_mask == sSuitcaseItem::kNoUpgradeMask ? 0u : uint32_t(record.upgrade_mask);
    return true;
}

void ZTesker3::OnProjectileHit(const SHitInfo* hit)
{
    if (!hit || (m_lStatus & kStatusDead))
        return;
    ZGEOM* shooter = DamageResolve(hit->m_rShooter);
    // The player's own shots do not hurt him, nor do shots before m_tNoDamageUntil, which
    // AbortDeathSequence sets after a survived last stand.
    if (!shooter || shooter == this || DamageNow() < m_tNoDamageUntil.secs)
        return;
    ZGEOM* weaponGeom = DamageResolve(hit->m_rWeapon);
    ZGEOM* templateGeom = DamageResolve(hit->m_rWeaponTemplate);
    // Both types are checked here because the static casts below do no checking of their own.
    if (!weaponGeom || !weaponGeom->IsA<ZItemWeapon>() || !templateGeom || !templateGeom->IsA<ZItemTemplateWeapon>())
        return;
    auto* weaponTemplate = static_cast<ZItemTemplateWeapon*>(templateGeom);
    float shooterMat[9], shooterRoot[3], mat[9], root[3];
    shooter->GetRootTM(shooterMat, shooterRoot);
    GetRootTM(mat, root);
    float damage = weaponTemplate->CalcDamage(static_cast<ZItemWeapon*>(weaponGeom), vdist(shooterRoot, root));
    const int type = weaponTemplate->m_eWeaponType;
    PadRumble(type == 5 || type == 6 ? 5 : 4);
    uint32_t vestFlags = 0;
    const bool vest = MissionLoadoutItemFlags("Item_VestKevlar_01", &vestFlags);
    damage = KevlarDamage(damage, vest, vestFlags, m_pCurrentOutfit == m_pDefaultOutfit);
    // Without a collision record the hit is placed at the player's root, pointing along z. The
    // position is still passed on, so the bone lookup runs in either case.
    float position[3] = {root[0], root[1], root[2]}, direction[3] = {0.0f, 0.0f, 1.0f};
    if (hit->m_pColi) {
        std::memcpy(position, hit->m_pColi->m_vHit, sizeof position);
        std::memcpy(direction, hit->m_pColi->m_vSegment, sizeof direction);
    }
    TakeDamage(damage, position, direction, 0, false);
}

void ZTesker3::OnZTK3Damage(const ZTK3Damage* damage)
{
    if (!damage)
        return;
    // An explosion's damage is charged as it comes, the rumble by its strength.
    if (damage->m_eKind == kKindExplosion) {
        if ((m_lStatus & kStatusDead) || DamageNow() < m_tNoDamageUntil.secs)
            return;
        PadRumble(damage->m_fAmount < 50.0f ? 6 : 7);
    }
    float position[3] = {}, direction[3] = {0.0f, 0.0f, 1.0f};
    const bool located = damage->m_pHit != nullptr;
    if (located) {
        std::memcpy(position, damage->m_pHit->m_vHit, sizeof position);
        std::memcpy(direction, damage->m_pHit->m_vSegment, sizeof direction);
    }
    // Damage without a hit point goes in as group 1 with null vectors, which skips the bone lookup
    // and gives the front torso reaction.
    TakeDamage(damage->m_fAmount, located ? position : nullptr, located ? direction : nullptr, located ? 0 : 1,
               false);
}

void ZTesker3::GiveHealth(float amount, bool adrenaline)
{
    if (amount <= 0.0f)
        return;
    // Any positive healing ends a running last stand. It comes first because it sets health to 1,
    // and the room left is measured from there: with a maximum of 100, an amount of 150 then gives
    // 99.
    AbortDeathSequence();
    const float given = std::fmin(amount, m_fMaxHealth - m_fHealth);
    if (given <= 0.0f)
        return;
    m_fHealth += given;
    if (adrenaline) {
        // Only what was really given joins the pool, so healing cut off at the maximum is not
        // drained later. Each dose starts the delay afresh.
        m_fAdrenaline += given;
        m_fAdrenalineDelay = 120.0f;
    }
    ShowHitpoints();
}

void ZTesker3::UpdateAdrenaline()
{
    if (m_fAdrenaline <= 0.0f)
        return;
    // At 1 health or less the rest of the pool is dropped. This also keeps the health term of the
    // drain below above zero.
    if (m_fHealth <= 1.0f) {
        m_fAdrenaline = m_fAdrenalineDelay = 0.0f;
        return;
    }
    const float delta = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    if (m_fAdrenalineDelay > 0.0f) {
        m_fAdrenalineDelay -= delta;
        return;
    }
    // The pool drains one point a second and takes as much health with it, never below 1.
    const float drain = std::fmin(std::fmin(delta, m_fAdrenaline), m_fHealth - 1.0f);
    // The pool loses the whole frame time even when health can give less: at 1.2 health and a
    // frame of 0.5, the pool drops by 0.5 and health by 0.2.
    m_fAdrenaline -= delta;
    m_fHealth -= drain;
    if (m_fAdrenaline < 0.0f)
        m_fAdrenaline = 0.0f;
    ShowHitpoints();
}
