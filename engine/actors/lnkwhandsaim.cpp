// Aiming of a body with hands: the aim target (a geom's bone or a world position) blended in and
// out, the sway on a followed geom, the weapons' target, the recoil and its decay, the aim
// animation layer and the pose's aim point, and the right hand's line of fire.
#include "engine/actors/lnkwhands.h"

#include "engine/actors/player.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"

#include <cmath>
#include <cstring>

namespace {

// Weapon types that take one hand each: a pistol and a revolver.
constexpr int kHandgunTypes = 2;
// Right-hand reload: its link action keeps the aim layer alone.
constexpr uint32_t kActionReloadRight = 13;
// Mode of the aim layer: frame-set, aimed (0x800) and aim weight slot 0 (0x10), plus 0x10000.
constexpr int32_t kAimLayerMode = 0x10802;
// Length the fire line is stretched to in GetRHandFireTarget, so the test runs past the aim point
// and can find what lies behind it.
constexpr float kFireLineLength = 10000.0f;
// Recoil decay a second without an aim animation; values below the floor end it.
constexpr float kRecoilDecay = 23.999998f;
// Decay by a factor never reaches zero by itself, and UpdateAimTarget tests the recoil against
// exactly 0.
constexpr float kRecoilFloor = 0.1f;
// A shot below this recoil kicks it to full again.
constexpr float kRecoilKick = 0.3f;

// A ref of 0 is answered without a lookup. Callers take null as no geom to follow and fall back to
// the stored position or give up.
ZGEOM* LiveGeom(unsigned long ref)
{
    return ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

// Without a system interface the frame counts as 0 seconds, which leaves the recoil undecayed for
// that frame.
float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

int AnimFrames(const Animation::Header* header)
{
    return header ? int(header->m_sFrames) : 0;
}

}  // namespace

// The point is both input and output: an offset going in, a world position coming out. Without a
// geom or its base geom it stays unchanged, so callers must fill it beforehand.
void ZLNKWHANDS::CalcAimTarget(ZGEOM* geom, float* point, uint32_t bone)
{
    if (!geom || !geom->m_pBaseGeom)
        return;
    if (!geom->IsA<ZIKLNKOBJ>()) {
        geom->GetRootPoint(point);
        return;
    }
    auto* body = static_cast<ZIKLNKOBJ*>(geom);
    float matrix[9], position[3] = {0.0f, 0.0f, 0.0f};
    const int number = body->GetBoneNrFromId(int(bone & 0xFF));
    // When the bone lookup fails, the focus pose raised by 30 stands in. The raise comes before
    // the conversion to world space, so it is made in the body's frame.
    if (!body->GetIKBoneMatPos(number, matrix, position)) {
        body->GetFocusMatPos(matrix, position);
        position[1] += 30.0f;
    }
    body->GetRootMatPos(matrix, position);
    float turned[3];
    // Turn first, then shift: with an unrotated bone at (100, 0, 50), the offset (0, 10, 0)
    // becomes (100, 10, 50). A zero offset gives the bone's own position.
    vmmul(turned, point, matrix);
    for (int k = 0; k < 3; ++k)
        point[k] = turned[k] + position[k];
}

void ZLNKWHANDS::SetAimTarget(const float* position, float time, ZIKCallBack callback)
{
    SetAimTarget(0, position, time, callback, kAimDefaultBone);
}

void ZLNKWHANDS::SetAimTarget(unsigned long geom, const float* position, float time, ZIKCallBack callback, int bone)
{
    if (m_Mask1 & kMaskAimDisabled)
        return;
    if (m_pBoneModify)
        m_pBoneModify->m_fAimBlendSpeed = time;
    // Naming the geom already followed just lifts a freeze. The earlier bone and callback stay in
    // force, while the new time has already reached the bone modifier.
    if (geom != 0 && m_AimTarget.IsEnabled() && m_AimTarget.Geom() == geom) {
        m_Active &= ~uint32_t(kActiveAimFrozen);
        return;
    }
    // Kept in world space: UpdateAimTarget and GetAimTarget read it as a world point.
    float world[3] = {0.0f, 0.0f, 0.0f};
    // A null position leaves the zero vector, which the conversion below turns into the body's own
    // origin.
    if (position)
        std::memcpy(world, position, sizeof world);
    GetRootPoint(world);
    m_Active &= ~uint32_t(kActiveAimFrozen);
    m_AimTarget.SetMatPosGeom(nullptr, world, geom);
    m_AimTarget.SetBoneId(uint32_t(bone));
    m_AimTarget.SetCallBack(this, callback);
    // A target that was off starts its blend from the beginning. A new position during a running
    // aim keeps the blend as it is, so frequent calls do not restart it. Otherwise the blend
    // restarts unless its fraction is already 1.
    if (!m_AimTarget.IsEnabled()) {
        m_AimTarget.SetTime(time, false);
    } else if (!m_AimTarget.Removing() && geom == 0) {
        m_AimTarget.Enable(true);
        return;
    } else if (m_AimTarget.GetTimePrc() != 1.0f) {
        m_AimTarget.SetTime(time, false);
    }
    m_AimTarget.Enable(true);
}

void ZLNKWHANDS::RemoveAimTarget(float time, ZIKCallBack callback)
{
    if (m_Mask1 & kMaskAimDisabled)
        return;
    if (ZItemWeapon* weapon = GetRHandWeapon()) {
        const float none[3] = {0.0f, 0.0f, 0.0f};
        weapon->SetTarget(none);
    }
    // With this control bit set on the right hand's bone, the requested time is dropped and the
    // removal takes the immediate path below.
    if (GetBoneControl(RHandBoneIndex()) & 0x100)
        time = 0.0f;
    m_AimTarget.SetCallBack(this, callback);
    if (time == 0.0f) {
        m_AimTarget.SetTime(0.0f, true);
        // Runs the update within this call instead of leaving it to the next frame. In the timed
        // branch, a removal already under way keeps its time and just gets the new callback.
        UpdateAimTarget();
    } else if (!m_AimTarget.Removing()) {
        m_AimTarget.SetTime(time, true);
    }
}

void ZLNKWHANDS::FreezeAimTarget()
{
    // The flag makes UpdateAimTarget return early, before it refreshes the aim point, the weapon's
    // target or the callback. SetAimTarget clears it again.
    if (IsAiming())
        m_Active |= kActiveAimFrozen;
}

void ZLNKWHANDS::DisableAim()
{
    // The removal must come before the mask bit, because RemoveAimTarget returns at once when the
    // bit is set.
    RemoveAimTarget(0.0f, nullptr);
    m_Mask1 |= kMaskAimDisabled;
}

void ZLNKWHANDS::EnableAim()
{
    // This just permits aiming again. The removed target does not come back, so a new SetAimTarget
    // call is needed.
    m_Mask1 &= uint8_t(~kMaskAimDisabled);
}

bool ZLNKWHANDS::GetAimTarget(unsigned long* ref) const
{
    const unsigned long geom = m_AimTarget.Geom();
    if (ref)
        *ref = geom;
    // True means a ref is stored, not that it still resolves to a geom.
    return geom != 0;
}

unsigned long ZLNKWHANDS::GetAimTarget() const
{
    return m_AimTarget.Geom();
}

bool ZLNKWHANDS::GetAimTarget(float* point)
{
    // Unlike UpdateAimTarget, this adds no sway to the followed point.
    if (ZGEOM* geom = LiveGeom(m_AimTarget.Geom())) {
        CalcAimTarget(geom, point, m_AimTarget.BoneId());
        return true;
    }
    return m_AimTarget.GetPos(point);
}

Animation::Header* ZLNKWHANDS::GetAimAnim(Animation::Header** animation, uint32_t* flags)
{
    if (animation)
        *animation = nullptr;
    if (flags)
        *flags = 0;
    ZItemWeapon* right = GetRHandWeapon();
    ZItemWeapon* left = GetLHandWeapon();
    ZItemTemplateWeapon* rightKind = right ? right->GetWeaponTemplate() : nullptr;
    ZItemTemplateWeapon* leftKind = left ? left->GetWeaponTemplate() : nullptr;
    if (!rightKind || !leftKind)
        return nullptr;
    // Types 0 and 1 qualify, and both hands must match: 0 with 0 gives the animation, 0 with 1
    // gives none.
    const int type = rightKind->GetWeaponType();
    if (type < 0 || type >= kHandgunTypes || leftKind->GetWeaponType() != type)
        return nullptr;
    return GetAnimHeaderFromVariation(m_pAimRHandGuns);
}

void ZLNKWHANDS::FireShotNotify()
{
    // Rapid shots do not restart a kick still in progress: at 0.5 the shot changes nothing, at 0.2
    // the recoil returns to 1.
    if (m_fRecoil < kRecoilKick)
        m_fRecoil = 1.0f;
}

bool ZLNKWHANDS::UpdateAimTarget()
{
    if (!m_AimTarget.IsEnabled()) {
        m_Mask1 &= uint8_t(~kMaskAimInPosition);
        m_fRecoil = 0.0f;
        return false;
    }
    if (m_Active & kActiveAimFrozen) {
        m_fRecoil = 0.0f;
        return (m_Mask1 & kMaskAimInPosition) != 0;
    }
    // The in-position bit is set once the blend reaches exactly 1. This method clears it when the
    // target is off, so the bit can outlast a falling fraction while the aim blends out.
    const float fraction = m_AimTarget.GetTimePrc();
    if (fraction == 1.0f)
        m_Mask1 |= kMaskAimInPosition;

    // The aim point: the followed geom's bone with a slow sway in its group's frame, else the
    // stored world position.
    float aim[3] = {0.0f, 0.0f, 0.0f};
    bool haveAim = false;
    if (ZGEOM* geom = LiveGeom(m_AimTarget.Geom())) {
        CalcAimTarget(geom, aim, m_AimTarget.BoneId());
        const float s = 2.0f * ZTARGET::Now();
        // Sideways the sway spans -10 to 10, in height -20 to 40; at s = 0 it is (10, 10, 0).
        // Without a parent group the identity matrix leaves it unturned.
        const float sway[3] = {10.0f * std::cos(s), 30.0f * std::sin(s) + 10.0f, 0.0f};
        float groupMat[9], groupPos[3];
        mreset(groupMat);
        if (ZGEOM* group = geom->ParentGroup(); group && group->m_pBaseGeom)
            group->m_pBaseGeom->GetRootTM(groupMat, groupPos);
        float turned[3];
        vmmul(turned, sway, groupMat);
        for (int k = 0; k < 3; ++k)
            aim[k] += turned[k];
        haveAim = true;
    } else {
        haveAim = m_AimTarget.GetPos(aim);
    }
    if (haveAim) {
        // The left weapon receives the target just when the right hand holds no weapon.
        if (ZItemWeapon* weapon = GetRHandWeapon())
            weapon->SetTarget(aim);
        else if (ZItemWeapon* left = GetLHandWeapon())
            left->SetTarget(aim);
    }

    // Recoil: its angle for the pose, then its decay over this frame.
    Animation::Header* out = nullptr;
    uint32_t flags = 0;
    Animation::Header* answered = GetAimAnim(&out, &flags);
    Animation::Header* anim = out ? out : answered;
    float recoilAngle = 0.0f;
    if (m_fRecoil != 0.0f) {
        ZItemWeapon* right = GetRHandWeapon();
        ZItemTemplateWeapon* kind = right ? right->GetWeaponTemplate() : nullptr;
        // Taken before the decay, so the pose shows this frame's starting recoil: a template
        // recoil of 5 at full kick gives 0.5.
        recoilAngle = kind ? kind->GetRecoil() * m_fRecoil * 0.1f : 0.0f;
        const float dt = FrameSeconds();
        if (!anim) {
            // At 0.02 seconds a frame the factor is about 0.52, so a full kick runs 1, 0.52, 0.27,
            // 0.14 and then falls below the floor to 0. A frame longer than about 1/24 second
            // makes the factor negative, which the floor test also turns into 0.
            m_fRecoil *= 1.0f - kRecoilDecay * dt;
            if (m_fRecoil < kRecoilFloor)
                m_fRecoil = 0.0f;
        } else {
            const int frames = AnimFrames(anim);
            // Linear decay at 25 animation frames a second: 26 frames take one second, losing 0.04
            // in each 0.04-second step. An animation of one frame or none ends the recoil at once.
            m_fRecoil -= frames > 1 ? 25.0f * dt / float(frames - 1) : m_fRecoil;
            if (m_fRecoil < 0.0f)
                m_fRecoil = 0.0f;
        }
    }

    float local[3] = {aim[0], aim[1], aim[2]};
    // The weapons got the world point above; the bone modifier and the pose take this copy in the
    // body's frame.
    GetLocalPoint(local);
    if (haveAim && m_pBoneModify) {
        m_pBoneModify->m_fAimFactor = fraction;
        std::memcpy(m_pBoneModify->m_vAimPoint, local, sizeof local);
    }

    if (anim && CurrentLnkActionId() != kActionReloadRight) {
        Animation::ActiveAnimation* chosen = nullptr;
        for (Animation::ActiveAnimation& layer : m_AnimModel.m_aLayers) {
            // Takes the first layer whose low three mode bits are clear or that already shows this
            // animation. The mode written below leaves those bits at 2, so the layer counts as
            // occupied next frame and is found by its header. With no match the layers stay
            // untouched.
            if ((layer.Mode & 7) == 0 || layer.header == anim) {
                chosen = &layer;
                break;
            }
        }
        if (chosen) {
            chosen->header = anim;
            chosen->Frame = 0.0f;
            chosen->Mode = int32_t(flags) | kAimLayerMode;
            chosen->DFrame = 25.0f * (m_pBoneModify ? m_pBoneModify->m_fAimBlendSpeed : 0.0f);
            // The pose aims at the point in the body's frame, tipped by the recoil.
            if (haveAim)
                std::memcpy(m_AnimModel.m_vAimPoint, local, sizeof local);
            m_AnimModel.m_fAimPitchOffset = recoilAngle;
            m_AnimModel.m_fAimYawOffset = 0.0f;
            // The aim animation's frame shows the recoil.
            const int frames = AnimFrames(anim);
            // Full recoil shows frame 0 and no recoil the last frame: with 11 frames, a recoil of
            // 0.25 gives 7.5. This uses the recoil after its decay.
            chosen->Frame = (1.0f - m_fRecoil) * float(frames > 1 ? frames - 1 : 0);
        }
    }

    // Comes after the pose and weapon are updated, and the answer below is read afterwards, so a
    // callback that changes the in-position bit affects it.
    m_AimTarget.CallBackIfTime(this);
    return (m_Mask1 & kMaskAimInPosition) != 0;
}

bool ZLNKWHANDS::CheckRHandFireTarget()
{
    ZItemWeapon* weapon = GetRHandWeapon();
    ZGEOM* target = LiveGeom(m_AimTarget.Geom());
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!weapon || !target || !target->m_pBaseGeom || !collision)
        return false;
    float muzzle[3];
    weapon->GetRootMuzzleExitPos(muzzle);
    float targetMat[9], targetPos[3];
    target->m_pBaseGeom->GetRootTM(targetMat, targetPos);
    // The line runs from the muzzle to the base geom's origin, not to the aimed bone, and an
    // obstacle hit first makes the answer false.
    const float dir[3] = {targetPos[0] - muzzle[0], targetPos[1] - muzzle[1], targetPos[2] - muzzle[2]};
    SExtendedImpactInfo hit;
    if (!collision->CalcLineColi(hit, 0, muzzle, dir, false, 0xFFFFFFFFu, true, true) || !hit.m_pRecord)
        return false;
    return hit.m_pRecord == target->m_pBaseGeom || hit.m_pRecord->m_pGeom == target;
}

ZGEOM* ZLNKWHANDS::GetRHandFireTarget()
{
    ZItemWeapon* weapon = GetRHandWeapon();
    float aim[3];
    // Reads the stored position, even when a geom is followed.
    if (!weapon || !m_AimTarget.GetPos(aim))
        return nullptr;
    weapon->SetTarget(aim);
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return nullptr;
    float muzzle[3];
    weapon->GetRootMuzzleExitPos(muzzle);
    float dir[3] = {aim[0] - muzzle[0], aim[1] - muzzle[1], aim[2] - muzzle[2]};
    const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // Written negated so that a NaN length is rejected along with zero, before the division below.
    if (!(length > 0.0f))
        return nullptr;
    // Keeps the direction and sets the length: an aim point 500 away is scaled by 20.
    for (float& d : dir)
        d *= kFireLineLength / length;
    SExtendedImpactInfo hit;
    if (!collision->CalcLineColi(hit, 0, muzzle, dir, false, 0xFFFFFFFFu, true, true) || !hit.m_pRecord)
        return nullptr;
    return hit.m_pRecord->m_pGeom;
}
