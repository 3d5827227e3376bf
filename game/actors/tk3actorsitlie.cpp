// The game actor sitting down on the seat it found (with an animation that ends on the seat, or
// at once on the animation's first frame) and finding a free bed, its side and the point it lies
// on, and lying down there.
#include "game/actors/tk3actor.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/objects/furniture.h"

#include <cstring>

namespace {

constexpr int kMaxRooms = 16;
constexpr float kBedReach = 400.0f;
constexpr unsigned kBlendIn = 0x8000;
constexpr unsigned kSitFlags = 0x21;
constexpr unsigned kInstantFlags = 0x2;
// The bed's depth is measured 40 above its floor with the world query of these values.
constexpr float kBedProbeHeight = 40.0f;
constexpr unsigned kBedProbeMask = 32;
constexpr int kBedProbeSpare = 0x200002;
constexpr float kUp[3] = {0.0f, 1.0f, 0.0f};

ZFurniture* FurnitureOf(ZGEOM* geom)
{
    return geom ? static_cast<ZFurniture*>(geom->FindEvent("Furniture")) : nullptr;
}

// The rotation whose matrix is built from `forward` (createmat with the world's up).
void RotationOf(float* q, const float* forward)
{
    float m[9];
    createmat(m, forward, kUp);
    mattoquat(q, m);
}

void Turn(float* out, const float* v, const float* q)
{
    float m[9];
    quattomat(m, q);
    vmmul(out, v, m);
}

// The nearest free bed of the rooms holding the actor, within reach (a later one at the same
// distance replaces), or null.
ZGEOM* NearestFreeBed(ZTK3Actor* actor)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return nullptr;
    float matrix[9], root[3];
    actor->GetActorRootTM(matrix, root);
    const float one[3] = {1.0f, 1.0f, 1.0f};
    ZROOM* rooms[kMaxRooms] = {};
    unsigned n = collision->GetInnerRoomsLst(rooms, rooms + kMaxRooms, matrix, root, one, false);
    n = n < unsigned(kMaxRooms) ? n : unsigned(kMaxRooms);
    ZGEOM* chosen = nullptr;
    float best = kBedReach * kBedReach;
    for (unsigned r = 0; r < n; ++r) {
        if (!rooms[r])
            continue;
        for (int i = 0; i < rooms[r]->m_Furniture.Count(); ++i) {
            ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(rooms[r]->m_Furniture.GetRefNr(i)));
            ZFurniture* bed = FurnitureOf(geom);
            if (!bed || bed->IsOccupied() || bed->m_eType != BED)
                continue;
            float m[9], p[3];
            geom->GetRootTM(m, p);
            const float d = vdist2(p, root);
            if (d <= best) {
                best = d;
                chosen = geom;
            }
        }
    }
    return chosen;
}

// How far from the bed's middle the actor stands beside it (negative: on the side its x axis
// points away from): from where the line from the bed's side (its size along its x axis) to its
// middle, 40 above the floor, meets the bed itself; without such a hit, from half the bed's size.
float BedSideOffset(ZGEOM* bed, const float* centre, const float* axis, const float* size)
{
    float start[3], segment[3];
    for (int i = 0; i < 3; ++i) {
        start[i] = centre[i] + size[0] * axis[i] + kUp[i] * kBedProbeHeight;
        segment[i] = centre[i] + kUp[i] * kBedProbeHeight - start[i];
    }
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    COLI query;
    std::memcpy(query.m_vStart, start, sizeof start);
    std::memcpy(query.m_vSegment, segment, sizeof segment);
    query.m_fFraction = 1.0f;
    if (root && root->ChkLineColi(&query, 0, kBedProbeMask, kBedProbeSpare, true, false) &&
        query.m_rGeom == bed->GetRef()) {
        const float toEnd = vlen(segment) * (1.0f - query.m_fFraction);
        return -75.0f - toEnd;
    }
    return -0.5f * size[0] - 110.0f;
}

}  // namespace

int ZTK3Actor::SitDown(Animation::Header* animation, bool blend)
{
    SetShootIntoGround(false);
    Animation::ActiveAnimation* layer =
        animation ? ActivateAnim(animation, blend ? kSitFlags | kBlendIn : kSitFlags) : nullptr;
    if (!layer)
        return 0;
    float matrix[9];
    quattomat(matrix, m_qFurnitureRot);
    SetActiveAnimDestination(matrix, m_vFurniturePos, float(animation->m_sFrames - 1));
    return layer->SequenceId;
}

int ZTK3Actor::SitDownInstant(Animation::Header* animation, bool blend)
{
    SetShootIntoGround(false);
    m_Mask1 |= kMaskLocked;
    if (animation)
        SetBoneFrameBlend(animation, 0.0f, 0.0f, false, blend ? kInstantFlags | kBlendIn : kInstantFlags);
    float matrix[9];
    quattomat(matrix, m_qFurnitureRot);
    MoveToMatPos(matrix, m_vFurniturePos);
    return 0;
}

bool ZTK3Actor::FindLieDownGeom(float* position, float* facing, bool fromLeft)
{
    m_pFurniture = nullptr;
    ZGEOM* bed = NearestFreeBed(this);
    ZFurniture* routine = FurnitureOf(bed);
    if (!routine)
        return false;
    float offset = 0.0f;
    m_eBodyPosition = uint32_t(routine->AddUser(this, offset));
    // The bed's middle at its floor, in the world, and its rotation from its first axis.
    float m[9], p[3], centre[3], size[3];
    bed->GetRootTM(m, p);
    bed->m_pBaseGeom->GetCen(centre);
    bed->m_pBaseGeom->GetSize(size);
    centre[1] = 0.0f;
    bed->m_pBaseGeom->GetRootPoint(centre);
    std::memcpy(m_vFurniturePos, centre, sizeof centre);
    RotationOf(m_qFurnitureRot, m);
    m_pFurniture = bed;

    // The bed's own x axis, along which its size S.x is measured and the standing point lies.
    const float ex[3] = {1.0f, 0.0f, 0.0f};
    float across[3];
    vmmul(across, ex, m);
    const float u = BedSideOffset(bed, centre, across, size);
    const float sign = fromLeft ? 1.0f : -1.0f;
    const float localFacing[3] = {-sign, 0.0f, 0.0f};
    const float localPosition[3] = {sign * u, 0.0f, 0.0f};
    const float localLying[3] = {sign * (u + 80.0f), 0.0f, 0.0f};
    float lying[3];
    Turn(facing, localFacing, m_qFurnitureRot);
    Turn(position, localPosition, m_qFurnitureRot);
    Turn(lying, localLying, m_qFurnitureRot);
    for (int i = 0; i < 3; ++i) {
        position[i] += m_vFurniturePos[i];
        lying[i] += m_vFurniturePos[i];
    }
    std::memcpy(m_vFurniturePos, lying, sizeof lying);
    const float away[3] = {-facing[0], -facing[1], -facing[2]};
    RotationOf(m_qFurnitureRot, away);
    return true;
}

int ZTK3Actor::LieDown(bool blend)
{
    return SitDown(GetAnimHeaderFromVariation(m_pLieDownFromLeft), blend);
}
