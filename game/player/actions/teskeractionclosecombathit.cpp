/*
 * Charges a close combat attack while fire is held and resolves it on release. Update blends the
 * tighten pose each frame and notes whether a special attack on the target ahead is possible; on
 * release SwingOrMiss searches a box along the swing line and picks a special attack, a normal hit
 * or a miss. A normal hit deals its damage later, when CallBack comes at the impact frame, using
 * the target, hit point and direction that CheckEnemyImpact left in the members. m_eState and
 * m_pSwingAnim tell Update which phase is running, so they have to change together with the
 * animation.
 */
#include "game/player/actions/teskeractionclosecombathit.h"

#include "engine/actors/lnkwhands.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/actors/hflow.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actordamage.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/movement/tk3movementkilllineup.h"
#include "game/player/tesker3.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kCloseCombatStatus = 0x20000;
constexpr unsigned kUpperBodyMask = 256;
constexpr unsigned kBackgroundMask = 0x24;
constexpr int kLineSpare = 0x200002;
// Size of the buffers for one box query; bodies beyond it are not considered.
constexpr int kBoxCapacity = 32;
// The bodies' bound tree: bodies with hands are standard objects (tree 1 holds the lights).
constexpr int kBodyBoxTree = 0;
constexpr uint16_t kCallBackKind = 1;

TIMETYPE HitNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE{};
}

float HitSeconds(TIMETYPE from)
{
    // The secs field counts 1024 to the second, so a difference of 512 gives 0.5.
    return float(HitNow().secs - from.secs) / 1024.0f;
}

float HitFrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

ZTK3LevelControl* HitLevelControl()
{
    // The cast yields null when there is no game data or it is of another type, and SwingOrMiss
    // then asks no level for permission.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

ZROOM* HitRoot()
{
    return g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
}

// A world line test from `from` to `to`; the geom hit, when it hit.
bool WorldLine(const float* from, const float* to, unsigned mask, ZGEOM** hit)
{
    ZROOM* root = HitRoot();
    if (!root)
        return false;
    // The line is given as a start and a vector relative to it, not as two end points.
    COLI line;
    for (int i = 0; i < 3; ++i) {
        line.m_vStart[i] = from[i];
        line.m_vSegment[i] = to[i] - from[i];
    }
    if (!root->ChkLineColi(&line, 0, mask, kLineSpare, true, false))
        return false;
    // Written only on a hit, and null when the thing hit names no geom. On a miss the caller's
    // value stays as it was.
    if (hit)
        *hit = line.m_rGeom ? ZGEOM::RefToPtr(static_cast<unsigned long>(line.m_rGeom)) : nullptr;
    return true;
}

// A point of the geom's frame in world space.
void ToWorld(ZGEOM* geom, const float* local, float* out)
{
    float m[9], p[3];
    geom->GetRootTM(m, p);
    vmmul(out, local, m);
    for (int i = 0; i < 3; ++i)
        out[i] += p[i];
}

// The facing of a body: the z row of its root matrix.
void Facing(ZGEOM* geom, float* out)
{
    float m[9], p[3];
    geom->GetRootTM(m, p);
    std::memcpy(out, m, sizeof(float) * 3);
}

bool IsSeated(ZTK3Actor* actor)
{
    return actor && (actor->m_iSitState == 1 || actor->m_iSitState == 2);
}

float FrameCount(Animation::Header* anim)
{
    return anim ? float(anim->m_sFrames) : 0.0f;
}

}  // namespace

ZTeskerActionCloseCombatHit::ZTeskerActionCloseCombatHit(uint32_t id) : ZTeskerAction(id) {}

// Slot 0 is for third person and slot 1 for first person. Without a first person animation slot 1
// repeats the other, so the getters need no fallback of their own.
void ZTeskerActionCloseCombatHit::SetTightenAnim(Animation::Header* thirdPerson, Animation::Header* firstPerson)
{
    m_apTighten[0] = thirdPerson;
    m_apTighten[1] = firstPerson ? firstPerson : thirdPerson;
}

void ZTeskerActionCloseCombatHit::SetHitAnim(Animation::Header* thirdPerson, Animation::Header* firstPerson)
{
    m_apHit[0] = thirdPerson;
    m_apHit[1] = firstPerson ? firstPerson : thirdPerson;
}

void ZTeskerActionCloseCombatHit::SetMissAnim(Animation::Header* thirdPerson, Animation::Header* firstPerson)
{
    m_apMiss[0] = thirdPerson;
    m_apMiss[1] = firstPerson ? firstPerson : thirdPerson;
}

namespace {
// Asked anew at each use, so a change of camera during the charge also changes the animation.
int CameraSlot(ZTesker3* player)
{
    return player && player->IsFirstPersonCamera() ? 1 : 0;
}
}  // namespace

Animation::Header* ZTeskerActionCloseCombatHit::GetChargeHitTightenAnim()
{
    return m_apTighten[CameraSlot(m_pPlayer)];
}

Animation::Header* ZTeskerActionCloseCombatHit::GetChargeHitAnim()
{
    return m_apHit[CameraSlot(m_pPlayer)];
}

Animation::Header* ZTeskerActionCloseCombatHit::GetChargeHitMiss()
{
    return m_apMiss[CameraSlot(m_pPlayer)];
}

ZTK3Actor* ZTeskerActionCloseCombatHit::Target() const
{
    ZLNKWHANDS* body = HitTarget();
    return body && body->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(body) : nullptr;
}

// The target is kept as a ref and resolved at each use; 0 stands for no target.
ZLNKWHANDS* ZTeskerActionCloseCombatHit::HitTarget() const
{
    ZGEOM* geom = m_rTarget ? ZGEOM::RefToPtr(m_rTarget) : nullptr;
    return geom && geom->IsA<ZLNKWHANDS>() ? static_cast<ZLNKWHANDS*>(geom) : nullptr;
}

bool ZTeskerActionCloseCombatHit::Execute()
{
    // Nothing to swing with (an action made again from a saved id has no animations).
    if (!m_pPlayer || !GetChargeHitAnim())
        return false;
    m_tStart = HitNow();
    // Counted in steps between frames: 26 frames give 25, which Update plays in one second. With
    // no tighten animation it is -1, and Update then treats the charge as complete.
    m_fTightenLength = FrameCount(GetChargeHitTightenAnim()) - 1.0f;
    ZItemWeapon* weapon = m_pPlayer->GetRHandWeapon();
    // Taken once here, so the damage names the weapon held when the charge began, even if the hand
    // holds another at the impact.
    m_rWeapon = weapon ? weapon->GetRef() : 0;
    if (Animation::Header* special = GetChargeHitSpecialTightenAnim()) {
        const int hold = GetMetaKeyFrameNr(2, special, nullptr);
        const int start = GetMetaKeyFrameNr(1, special, nullptr);
        const float span = float(hold - start);
        // The hold point is the span between the two key frames as a fraction of the animation.
        // Keys at 5 and 20 in 31 frames give 15 / 30 = 0.5. A span under one frame, or an
        // animation under two, holds at the end.
        m_fSpecialHoldPoint = span < 1.0f || special->m_sFrames < 2 ? 1.0f : span / float(special->m_sFrames - 1);
    }
    int crowd = 0;
    // Without a crowd the ref is 0 and CreatePanicInCrowd does nothing.
    m_rCrowd = g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rCrowd", &crowd) ? unsigned(crowd) : 0;
    return true;
}

// The offsets are in the player's own frame, so this must run before SwingOrMiss turns the points
// into world space. Crouching takes precedence over the status bit.
void ZTeskerActionCloseCombatHit::AdjustForStatus(ZTesker3* player, float* from, float* to, float*)
{
    if (!player)
        return;
    if (player->IsCrouchingMode(true)) {
        from[1] -= 65.0f;
        to[1] -= 65.0f;
    } else if (player->m_lStatus & 0x2u) {
        from[2] -= 40.0f;
        to[2] -= 40.0f;
    }
}

bool ZTeskerActionCloseCombatHit::CheckColiLineForSolidBackground(const float* from, const float* to, ZGEOM* ignore)
{
    ZGEOM* hit = nullptr;
    // A hit on the ignored geom counts as a clear line, which lets a line end inside the target's
    // own body. With a null ignore any hit blocks.
    return WorldLine(from, to, kBackgroundMask, &hit) && (!ignore || hit != ignore);
}

bool ZTeskerActionCloseCombatHit::IsTeskerTargetAligned(ZTK3Actor* actor)
{
    if (!actor || !m_pPlayer)
        return false;
    float a[3], b[3];
    Facing(m_pPlayer, a);
    Facing(actor, b);
    // GetSpecialAttackAngle is compared as a cosine, not in degrees. Facing the same way gives 1,
    // at right angles 0 and face to face -1, so a limit of 0.5 allows up to 60 degrees between the
    // two facings.
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] > GetSpecialAttackAngle();
}

bool ZTeskerActionCloseCombatHit::IsSpecialAttackAligned(ZTK3Actor* actor)
{
    if (!actor || !actor->IsA<ZTK3Actor>() || !m_pPlayer)
        return false;
    if (IsSeated(actor) && !IsSpecialAttackSittinEnabled())
        return false;
    if (!IsTeskerTargetAligned(actor))
        return false;
    // More than a second since the player's stamp for this test.
    return HitNow().secs - m_pPlayer->m_tCloseCombatStamp.secs > 1024;
}

void ZTeskerActionCloseCombatHit::DisplaySpecialAttackTighten()
{
    Animation::Header* anim = GetChargeHitSpecialTightenAnim();
    if (!anim || !m_pPlayer)
        return;
    m_pPlayer->SetBoneFrameBlend(anim, m_fSpecialTightenProgress, anim->m_fLength * 0.04f, false, kUpperBodyMask);
    // The pose is shown first and then advanced at 25 frames a second. With 31 frames and a frame
    // time of 0.04 the step is 0.04 * 25 / 30, about 0.033.
    if (anim->m_sFrames > 1)
        m_fSpecialTightenProgress += HitFrameTime() * 25.0f / float(anim->m_sFrames - 1);
    const bool held = (m_pPlayer->m_lFlags & ZTK3WeaponsControl::kFireHeld) != 0;
    if (held && m_bSpecialPossible) {
        // While the attack stays possible the pose waits at the hold point. Once it no longer is,
        // the animation runs on to its end, and only then does the state fall back to the normal
        // charge.
        if (m_fSpecialTightenProgress > m_fSpecialHoldPoint)
            m_fSpecialTightenProgress = m_fSpecialHoldPoint;
    } else if (m_fSpecialTightenProgress > 1.0f) {
        m_fSpecialTightenProgress = 0.0f;
        m_eState = kCharging;
    }
}

int ZTeskerActionCloseCombatHit::GetListOfActorsWithinBox(ZLNKWHANDS** out, int max, ZLNKWHANDS* attacker,
                                                          const float* matrix, const float* centre,
                                                          const float* halfSize)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision || !out || max <= 0)
        return 0;
    ZBaseGeom* found[kBoxCapacity] = {};
    unsigned n = collision->GetGeomsInBox(found, found + kBoxCapacity, kBodyBoxTree, matrix, centre, halfSize, ~0u, false, true,
                                          true);
    // The count is clamped before it is used as an index limit, so the loop stays inside the
    // buffer.
    if (n > unsigned(kBoxCapacity))
        n = kBoxCapacity;
    const bool byPlayer = attacker && attacker->IsA<ZTesker3>();
    int count = 0;
    for (unsigned i = 0; i < n && count < max; ++i) {
        ZGEOM* geom = found[i] ? found[i]->m_pGeom : nullptr;
        if (!geom || geom == attacker || !geom->IsA<ZLNKWHANDS>())
            continue;
        // Only the player's search returns ZTK3Actor bodies; with another attacker, or none, they
        // are left out.
        if (!byPlayer && geom->IsA<ZTK3Actor>())
            continue;
        out[count++] = static_cast<ZLNKWHANDS*>(geom);
    }
    return count;
}

// The box only gathers candidates: a body counts when the line itself meets one of its bones. The
// result is also left in the hit members, which stay untouched when nobody is found, so the caller
// clears m_rTarget first.
ZLNKWHANDS* ZTeskerActionCloseCombatHit::CheckEnemyImpact(const float* from, const float* to, float size)
{
    float axis[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    // vnorm returns the length from before normalising, which is needed below for the box's half
    // depth.
    const float length = vnorm(axis);
    const float centre[3] = {(from[0] + to[0]) * 0.5f, (from[1] + to[1]) * 0.5f, (from[2] + to[2]) * 0.5f};
    // The box's z row along the line.
    float matrix[9];
    createmat(matrix, axis, nullptr);
    const float halfSize[3] = {size, size, length * 0.5f};
    ZLNKWHANDS* found[kBoxCapacity] = {};
    const int n = GetListOfActorsWithinBox(found, kBoxCapacity, m_pPlayer, matrix, centre, halfSize);
    ZLNKWHANDS* nearest = nullptr;
    // Above any fraction along the line, so the first body met is taken even at 1.
    float best = 2.0f;
    for (int i = 0; i < n; ++i) {
        ZLNKWHANDS* body = found[i];
        float m[9], p[3];
        body->GetRootTM(m, p);
        float rel[3] = {from[0] - p[0], from[1] - p[1], from[2] - p[2]};
        const float seg[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
        float localFrom[3], localSeg[3];
        // Multiplying by the transposed matrix undoes the body's rotation and brings the line into
        // the body's frame, where the bones' boxes lie.
        vmtmul(localFrom, rel, m);
        vmtmul(localSeg, seg, m);
        float t = 1.0f;
        const int boneId = body->CheckLineCollision(t, localFrom, localSeg);
        if (!boneId)
            continue;
        const int bone = body->GetBoneNrFromId(boneId);
        float boneCentre[3] = {}, boneSize[3] = {};
        float fraction = t;
        const bool boneBox = bone >= 0 && body->GetBoneCenSize(boneCentre, boneSize, bone);
        if (boneBox) {
            if (!LineVS_AABB(&fraction, boneCentre[0] - boneSize[0], boneCentre[1] - boneSize[1],
                             boneCentre[2] - boneSize[2], boneCentre[0] + boneSize[0], boneCentre[1] + boneSize[1],
                             boneCentre[2] + boneSize[2], localFrom[0], localFrom[1], localFrom[2], localSeg[0],
                             localSeg[1], localSeg[2]))
                fraction = 1.0f;
        }
        // The nearest along the line is the target (it gets the damage and is answered).
        if (fraction < best || !nearest) {
            best = fraction;
            nearest = body;
            m_fHitFraction = fraction;
            m_rTarget = body->GetRef();
            float worldCentre[3];
            vmmul(worldCentre, boneCentre, m);
            for (int k = 0; k < 3; ++k) {
                worldCentre[k] += p[k];
                // Without the bone's box the point of the bone test along the line.
                m_vHitPoint[k] = boneBox ? from[k] + (worldCentre[k] - from[k]) * fraction : from[k] + seg[k] * t;
                m_vHitDirection[k] = m_vHitPoint[k] - from[k];
            }
            vnorm(m_vHitDirection);
            // This stores the bone's id, which SwingOrMiss passes on to PlayImpactSound.
            m_iHitMaterial = boneId;
        }
    }
    return nearest;
}

void ZTeskerActionCloseCombatHit::CreatePanicInCrowd(float radius)
{
    ZGEOM* crowd = m_rCrowd ? ZGEOM::RefToPtr(m_rCrowd) : nullptr;
    if (!crowd || !crowd->IsA<ZHFlow>() || !m_pPlayer)
        return;
    float point[3] = {};
    m_pPlayer->GetRootPoint(point);
    static_cast<ZHFlow*>(crowd)->AddPanicSource(point, radius);
}

void ZTeskerActionCloseCombatHit::PlayImpactSound(int, float) {}

void ZTeskerActionCloseCombatHit::SnapTargetToPos(const float* position)
{
    ZTK3Actor* target = Target();
    if (!target || !m_pPlayer)
        return;
    float m[9], p[3];
    m_pPlayer->GetRootTM(m, p);
    // The parent group is moved when there is one, otherwise the target itself. It takes the
    // player's rotation, and his position too when none is given.
    ZGEOM* group = target->ParentGroup() ? target->ParentGroup() : target;
    group->SetRootTM(m, position ? position : p);
}

// Update ends the special attack when this returns true. The position is both input and output: it
// brings the pelvis point of the last clear call and receives the new one. All zeros means there
// is no earlier point yet. Missing bones count as no collision.
bool ZTeskerActionCloseCombatHit::IsVictimPelvisColiding(ZTK3Actor* victim, float* position)
{
    if (!victim)
        return false;
    const int head = victim->HeadBoneIndex();
    const int pelvis = victim->PelvisBoneIndex();
    float headM[9], headP[3], pelvisM[9], pelvisP[3];
    if (head < 0 || pelvis < 0 || !victim->GetBoneMatPos(headM, headP, head) ||
        !victim->GetBoneMatPos(pelvisM, pelvisP, pelvis))
        return false;
    float headW[3], pelvisW[3];
    ToWorld(victim, headP, headW);
    ToWorld(victim, pelvisP, pelvisW);
    // The pelvis moved 50 along the victim's own z axis.
    float m[9], p[3];
    victim->GetRootTM(m, p);
    float ahead[3];
    vaddscalar(ahead, pelvisW, m, 50.0f);
    // Looks from the head to a point in front of the pelvis, so geometry between the upper body
    // and that point counts.
    if (WorldLine(headW, ahead, 1, nullptr))
        return true;
    // Tests the path since the last clear call, which catches a thin wall the pelvis passed
    // between two frames.
    if (position && (position[0] != 0.0f || position[1] != 0.0f || position[2] != 0.0f) &&
        WorldLine(pelvisW, position, 0x20, nullptr))
        return true;
    float xRow[3];
    // The bone's matrix is relative to the victim, so its third row has to be turned by the
    // victim's matrix before it is a world direction.
    vmmul(xRow, pelvisM + 6, m);
    float back[3];
    vaddscalar(back, pelvisW, xRow, -30.0f);
    if (WorldLine(pelvisW, back, 0x20, nullptr))
        return true;
    if (position)
        std::memcpy(position, pelvisW, sizeof pelvisW);
    return false;
}

bool ZTeskerActionCloseCombatHit::Update()
{
    if (!m_pPlayer)
        return false;
    switch (m_eState) {
    // The animation's callbacks drive these two states; Update only keeps the action alive.
    case kHitRunning:
    case kImpactDelivered:
        return true;
    case kSpecialRunning: {
        ZTK3MovementKillTargetAnimLineup* lineup = m_pPlayer->KillLineup();
        if (!lineup || !lineup->m_bActive)
            return false;
        ZTK3Actor* victim = Target();
        if (!victim)
            return false;
        return !IsVictimPelvisColiding(victim, m_vVictimPelvis);
    }
    default:
        break;
    }
    // A miss runs in kSwingEnded with m_pSwingAnim set. Without this test the code below would
    // swing again in each frame of the miss.
    if (m_pSwingAnim)
        return true;
    // Whether a kill from behind is possible this frame.
    ZTK3Actor* behind = m_pPlayer->CloseCombatTarget();
    // Worked out anew each frame, and SwingOrMiss relies on the value from the same Update on
    // release.
    m_bSpecialPossible = 0;
    if (behind && !m_pPlayer->IsOnStairs() && IsSpecialAttackAligned(behind)) {
        float from[3] = {}, to[3] = {};
        m_pPlayer->GetRootPoint(from);
        behind->GetRootPoint(to);
        m_bSpecialPossible = CheckColiLineForSolidBackground(from, to, behind) ? 0 : 1;
    }
    const bool held = (m_pPlayer->m_lFlags & ZTK3WeaponsControl::kFireHeld) != 0;
    if (held && (m_eState == kCharging || m_eState == kChargingSpecial)) {
        if (m_pPlayer->IsOnMovementGuide())
            return false;
        if (m_eState == kCharging && m_bSpecialPossible)
            m_eState = kChargingSpecial;
        if (GetChargeHitSpecialTightenAnim() && m_eState == kChargingSpecial) {
            DisplaySpecialAttackTighten();
        } else if (Animation::Header* tighten = GetChargeHitTightenAnim()) {
            const float length = m_fTightenLength > 0.0f ? m_fTightenLength / 25.0f : 0.0f;
            // The fraction stops at 1, so the pose stays fully tightened until release. With a
            // length of 25 steps, half a second gives 0.5.
            const float fraction = length > 0.0f ? std::fmin(1.0f, HitSeconds(m_tStart) / length) : 1.0f;
            m_pPlayer->SetBoneFrameBlend(tighten, fraction, tighten->m_fLength * 0.04f, false, kUpperBodyMask);
        }
        return true;
    }
    return SwingOrMiss();
}

bool ZTeskerActionCloseCombatHit::SwingOrMiss()
{
    OnReleaseChargeHit();
    float from[3], to[3], size = 40.0f;
    // The order matters: the points arrive in the player's frame, are adjusted there, and are then
    // turned into world space.
    GetHitFromToSize(from, to, &size);
    AdjustForStatus(from, to, &size);
    m_pPlayer->GetRootPoint(from);
    m_pPlayer->GetRootPoint(to);
    m_fHitFraction = 1.0f;
    m_rTarget = 0;
    ZLNKWHANDS* hit = CheckEnemyImpact(from, to, size);
    bool reachable = false;
    if (hit) {
        float root[3] = {}, at[3] = {};
        m_pPlayer->GetRootPoint(root);
        hit->GetRootPoint(at);
        // A body behind a wall is dropped and the swing treated as a miss.
        reachable = !CheckColiLineForSolidBackground(root, at, hit);
    }
    if (!hit || !reachable) {
        // The search may have set a target that can't be reached; clearing it keeps later calls
        // from finding it.
        m_rTarget = 0;
        if (!IsMissAnimActive() || !GetChargeHitMiss()) {
            m_eState = kSwingEnded;
            return false;
        }
        CreatePanicInCrowd(200.0f);
        PlayMiss();
        m_eState = kSwingEnded;
        return true;
    }
    ZTK3Actor* actor = hit->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(hit) : nullptr;
    if (ZTK3LevelControl* level = HitLevelControl()) {
        // Asked before any animation or panic, so a refusal ends the swing with nothing played.
        // Bodies that aren't ZTK3Actor are not asked about.
        if (actor && !level->OnTeskerMayAttackCloseCombat(m_pPlayer->GetRHandItem(), actor)) {
            m_eState = kSwingEnded;
            return false;
        }
    }
    ZTK3Actor* behind = m_pPlayer->CloseCombatTarget();
    // HandleSpecialAttack stands last so that it runs only when all other conditions hold. The
    // body hit must also be the close combat target, and a seated one skips the test for geometry
    // in front.
    const bool special = actor && actor == behind && m_bSpecialPossible && actor->GetActorState() == 1 &&
                         !m_pPlayer->IsOnStairs() && !actor->IsOnStairs() &&
                         (IsSeated(actor) || !m_pPlayer->CheckGeometryInFront(false)) && HandleSpecialAttack(actor);
    if (special) {
        m_eState = kSpecialRunning;
    } else if (IsNormalAttackEnabled()) {
        m_pSwingAnim = PlayAnim(GetChargeHitAnim(), 0.0f, -1.0f);
        const float impact = CalcImpactFrame();
        PlayImpactSound(m_iHitMaterial, impact);
        if (m_pSwingAnim) {
            // Two callbacks: the first deals the damage, the second marks the end. With 31 frames
            // and an impact at 12 they come at 12 and 30.
            AddCallBack(impact, kCallBackKind);
            AddCallBack(float(m_pSwingAnim->header->m_sFrames - 1), kCallBackKind);
        }
        m_pPlayer->m_lStatus |= kCloseCombatStatus;
        // Arms CallBack for one hit; the miss in the other branch leaves it unset and so deals no
        // damage.
        m_bHitStarted = 1;
        m_eState = kHitRunning;
    } else {
        PlayMiss();
        m_eState = kHitRunning;
    }
    CreatePanicInCrowd(200.0f);
    return true;
}

void ZTeskerActionCloseCombatHit::PlayMiss()
{
    m_pSwingAnim = PlayAnim(GetChargeHitMiss(), 0.0f, -1.0f);
    if (m_pSwingAnim)
        AddCallBack(float(m_pSwingAnim->header->m_sFrames - 1), kCallBackKind);
}

// At the impact frame this deals the damage and returns true while frames remain. The callback at
// the last frame finds another state and returns false, as does the single callback of a miss.
bool ZTeskerActionCloseCombatHit::CallBack()
{
    if (m_eState != kHitRunning || !m_bHitStarted || !m_pPlayer)
        return false;
    ZLNKWHANDS* body = HitTarget();
    if (!body)
        return false;
    COLI hit;
    std::memcpy(hit.m_vHit, m_vHitPoint, sizeof m_vHitPoint);
    std::memcpy(hit.m_vSegment, m_vHitDirection, sizeof m_vHitDirection);
    ZTK3Damage damage;
    std::memset(&damage, 0, sizeof damage);
    // Points to a local, so the hit data is valid only during the OnZTK3Damage call.
    damage.m_pHit = &hit;
    damage.m_eKind = GetDamageType();
    damage.m_fAmount = GetBaseDamage();
    damage.m_rAttacker = m_pPlayer->GetRef();
    damage.m_rWeapon = m_rWeapon;
    // The attack's direction in the target's frame: where the target stands seen from the player.
    float m[9], p[3], playerPos[3] = {};
    body->GetRootTM(m, p);
    m_pPlayer->GetRootPoint(playerPos);
    float rel[3] = {p[0] - playerPos[0], p[1] - playerPos[1], p[2] - playerPos[2]};
    float local[3], attack[3];
    vmtmul(local, rel, m);
    // The second multiplication undoes the first, so the attack is the world direction from the
    // player to the target: a target 200 along x gives (1, 0, 0).
    vmmul(attack, local, m);
    vnorm(attack);
    std::memcpy(damage.m_aSender, attack, sizeof attack);
    if (body->IsA<ZTK3Actor>())
        static_cast<ZTK3Actor*>(body)->OnZTK3Damage(&damage);
    else if (body->IsA<ZTesker3>())
        static_cast<ZTesker3*>(body)->OnZTK3Damage(&damage);
    // Disarmed once the damage is sent, so one swing hits once.
    m_bHitStarted = 0;
    if (m_pSwingAnim && m_pSwingAnim->header && m_pSwingAnim->Frame < float(m_pSwingAnim->header->m_sFrames - 1)) {
        m_eState = kImpactDelivered;
        return true;
    }
    return false;
}
