// The link object's bone tests: segments, boxes and points against the boxes of its bones, in
// the object's own space.
#include "engine/actors/lnkobj.h"

#include "engine/animphys/impactinfo.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"

namespace {

// Byte positions inside SBoneDefinition, read raw through DefByte. Line tests answer with byte 62
// of the bone hit, box tests with byte 63, so the two results are not interchangeable.
enum : unsigned { kIdOffset = 62, kClassOffset = 63 };

uint8_t DefByte(const SBoneDefinition& def, unsigned offset)
{
    return reinterpret_cast<const uint8_t*>(&def)[offset];
}

bool ZeroVector(const float* v)
{
    return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f;
}

// The bone's box centre in object space.
void BoxCentre(float* out, const ZBone& bone, const SBoneDefinition& def)
{
    // The centre is stored in bone axes, so it is turned by the bone's matrix before the bone's
    // position is added.
    vmmul(out, def.m_vCentre, bone.m_Mat);
    for (int i = 0; i < 3; ++i)
        out[i] += bone.m_Pos[i];
}

// A point of object space relative to the bone's box, in bone axes.
void ToBox(float* out, const float* point, const ZBone& bone, const SBoneDefinition& def)
{
    float centre[3], rel[3];
    BoxCentre(centre, bone, def);
    for (int i = 0; i < 3; ++i)
        rel[i] = point[i] - centre[i];
    // Multiplying by the transpose undoes the bone's rotation, which holds as long as the matrix
    // is orthonormal. The result is measured from the box centre, so the box spans -half to +half
    // on each axis.
    vmtmul(out, rel, bone.m_Mat);
}

}  // namespace

int ZLNKOBJ::CheckLineCollision(float& t, const float* from, const float* dir) const
{
    const float none[3] = {0.0f, 0.0f, 0.0f};
    return CheckLineCollision(t, from, dir, none);
}

// Sweeps a box along dir. t is both input and output: the caller puts in the furthest fraction of
// dir it accepts, and a nearer hit lowers it. The result is the id byte of the nearest bone hit,
// or 0.
int ZLNKOBJ::CheckLineCollision(float& t, const float* from, const float* dir, const float* extent) const
{
    const ZBone* bones = CurrentBones();
    const SBoneDefinition* defs = GetBoneDefinitions();
    const int count = NumActiveBones();
    if (!bones || !defs)
        return 0;
    int result = 0;
    // Bone 0 takes no part in any of these tests, which leaves 0 free to mean no bone.
    for (int n = 1; n < count; ++n) {
        const SBoneDefinition& def = defs[n];
        // A box without size must be skipped here, since adding the extent below would give it a
        // volume that can be hit.
        if (ZeroVector(def.m_vHalfSize) || ZeroVector(bones[n].m_Mat + 6))
            continue;
        float start[3], direction[3];
        ToBox(start, from, bones[n], def);
        vmtmul(direction, dir, bones[n].m_Mat);
        float h[3];
        // Growing the bone's box by the extent reduces box against box to a line test: extent 2
        // and half size 5 test the line against 7. The extent is added along the bone's axes,
        // whatever its rotation.
        for (int i = 0; i < 3; ++i)
            h[i] = extent[i] + def.m_vHalfSize[i];
        float hit = 0.0f;
        if (!LineVS_AABB(&hit, -h[0], -h[1], -h[2], h[0], h[1], h[2], start[0], start[1], start[2], direction[0],
                         direction[1], direction[2]))
            continue;
        // With t at 1.0 and hits at 0.6, 0.4 and 0.4, t ends at 0.4 and the second bone is kept,
        // as a tie does not replace it.
        if (hit >= 0.0f && hit < t) {
            t = hit;
            result = DefByte(def, kIdOffset);
        }
    }
    return result;
}

int ZLNKOBJ::CheckLineCollision(SExtendedImpactInfo& impact, const float* start, const float* delta)
{
    // The fraction already in the impact is the limit, so an earlier, nearer hit survives, and it
    // is rewritten only when a bone id comes back.
    float t = impact.m_fFraction;
    const int bone = CheckLineCollision(t, start, delta);
    if (bone)
        impact.m_fFraction = t;
    return bone;
}

int ZLNKOBJ::CheckBoxCollision(const float* matrix, const float* position, const float* size) const
{
    const ZBone* bones = CurrentBones();
    const SBoneDefinition* defs = GetBoneDefinitions();
    const int count = NumActiveBones();
    if (!bones || !defs || !m_pBaseGeom)
        return 0;
    // The box in the object's space.
    float rootMat[9], rootPos[3];
    m_pBaseGeom->GetRootTM(rootMat, rootPos);
    float localMat[9], rel[3], localPos[3];
    // Rotation and position are both brought into root axes by the transposed root matrix, because
    // the bones are kept relative to the root.
    mmtmul(localMat, matrix, rootMat);
    for (int i = 0; i < 3; ++i)
        rel[i] = position[i] - rootPos[i];
    vmtmul(localPos, rel, rootMat);
    // 1000 lies above any byte value, so it can stand for no overlap. Among overlapping bones the
    // lowest class byte wins, not the nearest bone.
    int smallest = 1000;
    for (int n = 1; n < count; ++n) {
        const SBoneDefinition& def = defs[n];
        if (ZeroVector(bones[n].m_Mat + 6))
            continue;
        float centre[3];
        BoxCentre(centre, bones[n], def);
        if (!rectBoxColi(localMat, localPos, size, bones[n].m_Mat, centre, def.m_vHalfSize))
            continue;
        const int kind = DefByte(def, kClassOffset);
        smallest = kind < smallest ? kind : smallest;
    }
    return smallest == 1000 ? 0 : smallest;
}

int ZLNKOBJ::GetBoneFromPoint(const float* point) const
{
    const ZBone* bones = CurrentBones();
    const SBoneDefinition* defs = GetBoneDefinitions();
    const int count = NumActiveBones();
    if (!bones || !defs || count <= 1)
        return 0;
    // Two answers are gathered in one pass: the last bone whose box holds the point, and the bone
    // with the nearest box centre as the fallback. With at least one bone besides bone 0 the
    // result is therefore a bone index, even for a point far away.
    int inside = 0, nearest = 0;
    float best = 0.0f;
    for (int n = 1; n < count; ++n) {
        float local[3];
        ToBox(local, point, bones[n], defs[n]);
        const float* h = defs[n].m_vHalfSize;
        // The comparisons are strict, so a point exactly on a face is outside and a box with a
        // zero half size holds nothing.
        if (local[0] > -h[0] && local[0] < h[0] && local[1] > -h[1] && local[1] < h[1] && local[2] > -h[2] &&
            local[2] < h[2])
            inside = n;
        const float distance = vlen2(local);
        if (nearest == 0 || distance <= best) {
            best = distance;
            nearest = n;
        }
    }
    return inside ? inside : nearest;
}
