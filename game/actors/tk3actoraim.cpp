// What the game actor's shots must mind: friends in the cone of fire, items held in hand that a
// shot may hit, and the upper-body animation its held items ask for.
#include "engine/actors/entitytracker.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tk3actor.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtool.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr int kMaxConeActors = 32;
constexpr float kFriendClearance2 = 900.0f;  // 30 units
constexpr int kRightHandShootBone = 31;
constexpr int kLeftHandShootBone = 32;

// Cameras held up to the eye do not hold the upper body to their animation.
bool IsUnrestrictedCamera(ZItem* item)
{
    const char* name = ZTK3ItemTool::GetTK3ItemName(ZTK3ItemTool::GetTK3Type(item));
    return name && (SDL_strcmp(name, "Item_Scope_Video_Camera_01") == 0 || SDL_strcmp(name, "Item_Scope_SLRCamera_01") == 0 ||
                    SDL_strcmp(name, "Item_Scope_SLRCameraFlash_01") == 0);
}

// Whether the segment from start along delta meets the box of centre and half size.
bool SegmentMeetsBox(const float* start, const float* delta, const float* centre, const float* half)
{
    float lo = 0.0f, hi = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float a = centre[k] - half[k] - start[k];
        const float b = centre[k] + half[k] - start[k];
        if (std::fabs(delta[k]) < 1e-9f) {
            if (a > 0.0f || b < 0.0f)
                return false;
            continue;
        }
        float t0 = a / delta[k], t1 = b / delta[k];
        if (t0 > t1)
            std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi)
            return false;
    }
    return true;
}

}  // namespace

float ZTK3Actor::FireConeSine(float length, float spreadPercent)
{
    const float w = std::min(std::max(spreadPercent * 0.01f * length, 60.0f), 120.0f);
    // The angle of (length along the axis, w up) from the axis.
    const float n = std::sqrt(length * length + w * w);
    const float c = n > 0.0f ? length / n : 1.0f;
    return std::sin(std::acos(c));
}

bool ZTK3Actor::FriendInFireCone(const float* origin, const float* direction, float spreadPercent, const float* at)
{
    float axis[3] = {direction[0], 0.0f, direction[2]};
    const float length = vnorm(axis);
    if (length <= 0.0f)
        return false;
    const float v[3] = {at[0] - origin[0], 0.0f, at[2] - origin[2]};
    const float along = v[0] * axis[0] + v[2] * axis[2];
    if (along <= 0.0f || along > length)
        return false;
    const float radius = along * FireConeSine(length, spreadPercent);
    return vlen2(v) - along * along - radius * radius < kFriendClearance2;
}

bool ZTK3Actor::IsFriendWithinFireCone(const float* direction, float spreadPercent)
{
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    if (!tracker || !tracker->m_pInterface)
        return false;
    float origin[3];
    GetActorWorldPosition(origin);
    const float reach = std::sqrt(direction[0] * direction[0] + direction[2] * direction[2]);
    PF4::ZInterface::ZResult found[kMaxConeActors];
    const int n = std::min(tracker->GetClosest(&m_EntityNode, found, kMaxConeActors, reach), kMaxConeActors);
    for (int i = 0; i < n; ++i) {
        const PF4::ZMetaNode* node = found[i].m_pNode;
        // Only the actors' own nodes hold an actor: the search finds every kind on the
        // navigation (cover points hold their index, reservations and boxes others).
        if (!node || node == &m_EntityNode || node->m_lType != tracker->m_alMetaIds[0] || !node->m_lOwner)
            continue;
        auto* owner = reinterpret_cast<ZGEOM*>(node->m_lOwner);
        if (!owner->IsA<ZActor>() || owner == this || !static_cast<ZActor*>(owner)->IsAwake())
            continue;
        float at[3];
        static_cast<ZActor*>(owner)->GetActorWorldPosition(at);
        if (FriendInFireCone(origin, direction, spreadPercent, at))
            return true;
    }
    return false;
}

void ZTK3Actor::CheckShootableItem(const float* point, const float* direction, unsigned long shooter,
                                   unsigned long weapon)
{
    struct SHand {
        uint16_t flag;
        int bone;
        bool right;
    };
    for (const SHand& hand : {SHand{kMore2ShootableLeft, kLeftHandShootBone, false},
                              SHand{kMore2ShootableRight, kRightHandShootBone, true}}) {
        if (!TestMore2(hand.flag))
            continue;
        ZItem* item = hand.right ? GetRHandItem() : GetLHandItem();
        const int bone = GetBoneNrFromId(hand.bone);
        float matrix[9], position[3];
        if (!item || bone < 0 || !GetIKBoneMatPos(bone, matrix, position))
            continue;
        // The bone comes in the body's own frame and the shot in the world's.
        GetRootMatPos(matrix, position);
        float offset[3], half[3];
        ZTK3ItemTool::GetBBOffsetSize(item, offset, half);
        for (float& h : half)
            h += 3.0f;
        const float centre[3] = {-offset[1], offset[0], offset[2]};
        // The shot in the bone's frame.
        const float relative[3] = {point[0] - position[0], point[1] - position[1], point[2] - position[2]};
        const float far[3] = {direction[0] * 1000.0f, direction[1] * 1000.0f, direction[2] * 1000.0f};
        float start[3], delta[3];
        vmtmul(start, relative, matrix);
        vmtmul(delta, far, matrix);
        if (!SegmentMeetsBox(start, delta, centre, half))
            continue;
        // No hit record; the item's ref where a bullet's stands (so it reads as a projectile's
        // hit), the shooter and the weapon.
        SHitInfo hit{};
        hit.m_rProjectile = item->GetRef();
        hit.m_rShooter = shooter;
        hit.m_rWeapon = weapon;
        SendCommand(item, m_msgProjectileHit.Id(), &hit);
    }
}

Animation::Header* ZTK3Actor::GetItemAssignedUBAnim(ZItem* item)
{
    ZItemTemplate* itemTemplate = item ? item->GetItemTemplate() : nullptr;
    int index = -1;
    if (itemTemplate && itemTemplate->IsA<ZTK3ItemTemplate>())
        index = static_cast<ZTK3ItemTemplate*>(itemTemplate)->m_iActorUBHoldAnimIdx;
    else if (itemTemplate && itemTemplate->IsA<ZTK3ItemTemplateContainer>())
        index = static_cast<ZTK3ItemTemplateContainer*>(itemTemplate)->m_iActorUBHoldAnimIdx;
    return index >= 0 && index < kUBHoldAnims ? m_aUBHoldAnims[index] : nullptr;
}

Animation::Header* ZTK3Actor::GetCurrentUBAnim(ZItem* right, ZItem* left, bool& restricted)
{
    if (m_rDraggedBody != 0 || !m_bUBHoldAnimsEnabled)
        return nullptr;
    if (m_lMFlagsLoadSaveMask & kFlagUBAnimLocked) {
        if (m_lMFlagsLoadSaveMask & kFlagScriptUBAnim)
            return m_pScriptUBAnim;
        if (Animation::Header* anim = GetItemAssignedUBAnim(left))
            return anim;
        if (Animation::Header* anim = GetItemAssignedUBAnim(right)) {
            restricted = !IsUnrestrictedCamera(right);
            return anim;
        }
    }
    return ZActor::GetCurrentUBAnim(right, left, restricted);
}
