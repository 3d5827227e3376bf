// A falling actor's hip taken off a rail it would hang on: when something solid lies just below
// the hip and the line from the actor's feet to the hip meets a rail, the actor moves back so
// that the hip stands clear in front of it.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorowncast.h"

#include <algorithm>

namespace {

constexpr int kHipId = 3;
constexpr float kMinHipRadius = 10.0f;
constexpr float kBelowShare = 0.8f;
constexpr float kClearance = 0.05f;

}  // namespace

void ZTK3Actor::MoveHipOutOfGeometry()
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    const int hip = GetBoneNrFromId(kHipId);
    float matrix[9], position[3];
    if (!collision || hip < 0 || !GetIKBoneMatPos(hip, matrix, position))
        return;
    GetRootMatPos(matrix, position);
    const float* half = GetBoneSize(hip);
    const float radius = std::max(half ? std::max({half[0], half[1], half[2]}) : 0.0f, kMinHipRadius);
    // The point below the hip, tested by a short line down to it against the static scene.
    const float down[3] = {0.0f, -kBelowShare * radius, 0.0f};
    SExtendedImpactInfo below;
    if (!collision->CalcLineColi(below, ZCollisionBase::kAnyTreeType, position, down, false,
                                 ZBaseGeom::kControlColiBits, true, false))
        return;
    float feet[3];
    GetActorWorldPosition(feet);
    const float line[3] = {position[0] - feet[0], position[1] - feet[1], position[2] - feet[2]};
    SExtendedImpactInfo hit;
    int hits;
    {
        // The line ends inside the actor's own hip: its body is out of the cast.
        const STK3OwnBodyOutOfCast own(m_pBaseGeom);
        hits = collision->CalcLineColi(hit, ZCollisionBase::kAnyTreeType, feet, line, false,
                                       ZBaseGeom::kControlColiBits, true, true);
    }
    if (!hits || !hit.m_pRecord || !hit.m_pRecord->m_pGeom)
        return;
    const char* name = hit.m_pRecord->m_pGeom->GetName();
    if (!name || striwcmp(name, "*Rail*") != 0)
        return;
    float direction[3];
    vnorm(direction, line);
    float rootMat[9], unused[3], root[3];
    GetRootTM(rootMat, unused);
    for (int i = 0; i < 3; ++i)
        root[i] = feet[i] + hit.m_vHit[i] - kClearance * direction[i] - position[i];
    MoveToMatPos(rootMat, root);
    SetMovePoolWeight(0.0f);
}
