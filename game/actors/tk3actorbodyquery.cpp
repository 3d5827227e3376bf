// Where a game actor's body is checked from, and the bodies with hands inside a box.
#include "game/actors/tk3actor.h"

#include "engine/actors/pathfinder.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"

#include <initializer_list>

namespace {

// The spine: the inverse-kinematics bone whose length axis tells which way the body lies.
constexpr int kBodyCheckBone = 3;
// How far beside the body the checker stands.
constexpr float kBodyCheckDistance = 100.0f;
// The bound tree bodies are in (standard objects: a body with hands is one), and only the geoms
// that move.
constexpr int kBodyTree = 0;

}  // namespace

bool ZTK3Actor::GetBodyCheckPosDir(float* position, float* direction)
{
    if (!position || !direction || IsAwake())
        return false;
    float matrix[9], bone[3] = {0.0f, 0.0f, 0.0f};
    if (!GetIKBoneMatPos(kBodyCheckBone, matrix, bone))
        return false;
    GetRootMatPos(matrix, bone);
    // The bone runs along its x row (elements 6-8; its y row is the body's width, as the
    // ragdoll's flank points use it), so up x that row lies level across the body.
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float side[3];
    vcross(side, up, matrix + 6);
    vnorm(side);
    PF4::ZInterface* navigation = GetPathFinder4();
    PF4::ZLocation from;
    if (!navigation || !navigation->MapLocation(bone, from))
        return false;
    for (const float sign : {-1.0f, 1.0f}) {
        float at[3];
        for (int k = 0; k < 3; ++k)
            at[k] = bone[k] + sign * kBodyCheckDistance * side[k];
        if (!navigation->PositionInside(at))
            continue;
        const float to[2] = {at[0], at[2]};
        float wall[2][3];
        bool hitWall = false;
        navigation->FindWallIntersection(from, to, kBodyCheckDistance, wall, nullptr, hitWall, nullptr, false, false);
        if (hitWall)
            continue;
        float head[3] = {0.0f, 0.0f, 0.0f};
        GetIKBonePos(HeadBoneIndex(), head);
        GetRootPoint(head);
        float toHead[3] = {head[0] - at[0], 0.0f, head[2] - at[2]};
        vnorm(toHead);
        for (int k = 0; k < 3; ++k) {
            position[k] = at[k];
            direction[k] = toHead[k];
        }
        return true;
    }
    return false;
}

int ZTK3Actor::GetListOfActorsWithinBox(ZBaseGeom** begin, ZBaseGeom** end, const float* position,
                                        const float* matrix, const float* size)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision || !begin || end <= begin)
        return 0;
    unsigned found = collision->GetGeomsInBox(begin, end, kBodyTree, matrix, position, size, ~0u, false, true, true);
    if (found > unsigned(end - begin))
        found = unsigned(end - begin);
    int n = 0;
    for (unsigned i = 0; i < found; ++i) {
        ZGEOM* object = begin[i] ? begin[i]->m_pGeom : nullptr;
        if (object && object->IsA<ZLNKWHANDS>())
            begin[n++] = begin[i];
    }
    return n;
}
