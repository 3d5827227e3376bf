// The game actor's line of fire and its weapon's hold: whether a shot from its weapon would reach
// the target (nothing in between, no friend in the cone), the aim and recoil animations its
// weapon asks for, whether an animation's ground movement has room on the navigation mesh, and
// whether it carries a one- or a two-handed weapon.
#include "engine/actors/humanboid.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorowncast.h"
#include "game/player/items/tk3itemtemplateweapon.h"

#include <cmath>

namespace {

constexpr float kAimRaise = 10.0f;
constexpr float kAimLengthen = 1.1f;
constexpr float kClearFraction = 0.9f;
constexpr float kPFExtra = 30.0f;

// The weapon's fire position and matrix in the world.
void WorldFire(ZItemWeapon* weapon, float* mat, float* pos)
{
    float fireMat[9], firePos[3], rootMat[9], rootPos[3];
    weapon->GetFirePosition(fireMat, firePos);
    weapon->GetItemRootTM(rootMat, rootPos);
    mmmul(mat, fireMat, rootMat);
    vmmul(pos, firePos, rootMat);
    for (int i = 0; i < 3; ++i)
        pos[i] += rootPos[i];
}

ZItemTemplateWeapon* RightTemplate(ZTK3Actor& actor)
{
    ZItemWeapon* right = actor.GetRHandWeapon();
    return right ? right->GetWeaponTemplate() : nullptr;
}

}  // namespace

bool ZTK3Actor::IsAimingAtTarget(unsigned long target, float spreadPercent, unsigned long* hitRef, float* hitPoint)
{
    ZGEOM* geom = m_rWeapon ? ZGEOM::RefToPtr(m_rWeapon) : nullptr;
    // A target geom's aim point is its bone's point moved by this vector in the bone's frame.
    float aim[3] = {0.0f, 0.0f, 0.0f};
    if (!geom || !geom->IsA<ZItemWeapon>() || !IsAiming() || !GetAimTarget(aim))
        return false;
    aim[1] += kAimRaise;
    float mat[9], pos[3];
    WorldFire(static_cast<ZItemWeapon*>(geom), mat, pos);
    // Back along the barrel (the matrix's x row; the barrel points along -x) by the distance of
    // the fire position from the actor's root at the fire height.
    float root[3];
    GetActorWorldPosition(root);
    root[1] = pos[1];
    const float back = vdist(root, pos);
    float start[3], segment[3];
    for (int i = 0; i < 3; ++i) {
        start[i] = pos[i] + back * mat[6 + i];
        segment[i] = (aim[i] - start[i]) * kAimLengthen;
    }
    SExtendedImpactInfo hit;
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    int hits = 0;
    if (collision) {
        const STK3OwnBodyOutOfCast own(m_pBaseGeom);
        hits = collision->CalcLineColi(hit, ZCollisionBase::kAnyTreeType, start, segment, false,
                                       ZBaseGeom::kControlColiBits, true, true);
    }
    ZGEOM* hitGeom = hits && hit.m_pRecord ? hit.m_pRecord->m_pGeom : nullptr;
    ZGEOM* wanted = target ? ZGEOM::RefToPtr(target) : nullptr;
    if (hitGeom && hitGeom != wanted) {
        if (hitRef)
            *hitRef = hitGeom->GetRef();
        if (hitPoint) {
            for (int i = 0; i < 3; ++i)
                hitPoint[i] = hit.m_vHit[i];
        }
    }
    const bool friendInCone = IsFriendWithinFireCone(segment, spreadPercent);
    if (wanted && wanted->IsA<ZLNKOBJ>())
        return hitGeom == wanted && !friendInCone;
    return !friendInCone && (!hits || hit.m_fFraction > kClearFraction);
}

Animation::Header* ZTK3Actor::GetAimAnim(Animation::Header** second, uint32_t* flags)
{
    if (second)
        *second = nullptr;
    if (flags)
        *flags = 0;
    ZItemTemplateWeapon* kind = RightTemplate(*this);
    if (!kind)
        return nullptr;
    const int type = kind->GetWeaponType();
    if (type >= 2 && type <= 6) {
        auto* game = kind->IsA<ZTK3ItemTemplateWeapon>() ? static_cast<ZTK3ItemTemplateWeapon*>(kind) : nullptr;
        if (!game)
            return nullptr;
        if (second)
            *second = GetAnimHeaderFromVariation(ZAnimVariationHandle{game->Get1stPersonRecoilId()});
        return GetAnimHeaderFromVariation(ZAnimVariationHandle{game->Get1stPersonAimId()});
    }
    if (type != 0 && type != 1)
        return nullptr;
    ZItemWeapon* left = GetLHandWeapon();
    ZItemTemplateWeapon* leftKind = left ? left->GetWeaponTemplate() : nullptr;
    if (leftKind && leftKind->GetWeaponType() == type)
        return GetAnimHeaderFromVariation(m_pAimRHandGuns);
    if (second)
        *second = GetAnimHeaderFromVariation(m_AnimHandles[1]);
    return GetAnimHeaderFromVariation(m_AnimHandles[0]);
}

float ZTK3Actor::AnimSegmentPFMove(Animation::Header* animation, float from, float to, bool mirrored,
                                   const float* rootMatrix, float* move)
{
    float q[4], a[3], b[3];
    animation->GetGround(Animation::manager, from, q, a, mirrored);
    animation->GetGround(Animation::manager, to, q, b, mirrored);
    float local[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float whole[3] = {mirrored ? -animation->m_vTravel[0] : animation->m_vTravel[0], animation->m_vTravel[1],
                            animation->m_vTravel[2]};
    if (vlen(whole) > vlen(local)) {
        for (int i = 0; i < 3; ++i)
            local[i] = whole[i];
    }
    vmmul(move, local, rootMatrix);
    move[1] = 0.0f;
    const float length = vlen(move);
    if (length >= 0.01f)
        vsetlen(move, length + kPFExtra);
    return length;
}

bool ZTK3Actor::CanPlayAnimSegmentPF(Animation::Header* animation, float from, float to, bool mirrored)
{
    if (!animation)
        return false;
    float mat[9], pos[3], move[3];
    GetRootTM(mat, pos);
    if (!(AnimSegmentPFMove(animation, from, to, mirrored, mat, move) >= 0.01f))
        return true;
    return m_pBoid && m_pBoid->HasDirectPathToRelativePos(move, false);
}

bool ZTK3Actor::IsCarryingOneHandedWeapon()
{
    ZItemTemplateWeapon* kind = RightTemplate(*this);
    return kind && kind->GetItemHands() == IH_ONEHANDED;
}

bool ZTK3Actor::IsCarryingTwoHandedWeapon()
{
    ZItemTemplateWeapon* kind = RightTemplate(*this);
    return kind && kind->GetItemHands() == IH_TWOHANDED;
}
