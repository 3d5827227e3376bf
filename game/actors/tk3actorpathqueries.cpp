// A point ahead of or behind an actor on the path it follows; where the path does not reach
// that far, the point along its facing instead. How far before the end of a path to the player
// to stop. Whether the actor stands on stairs.
#include "engine/actors/humanboid.h"
#include "engine/actors/pathfinder.h"
#include "engine/actors/player.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"

#include <cmath>

namespace {

// The path action of a vertex the walker must not stop short of (a passage taken as a whole).
constexpr int kStopPathAction = 7;

// Whether a wall of the mesh stands on the level line from `from` to (x, z).
bool WallBetween(PF4::ZInterface* navigation, const PF4::ZLocation& from, const float* to)
{
    const float dx = to[0] - from.m_vPos[0], dz = to[2] - from.m_vPos[2];
    const float length = std::sqrt(dx * dx + dz * dz);
    // The probe takes the point it runs to as x and z.
    const float target[2] = {to[0], to[2]};
    float wall[2][3];
    bool hit = false;
    navigation->FindWallIntersection(from, target, length, wall, nullptr, hit, nullptr, false, false);
    return hit;
}

}  // namespace

void ZTK3Actor::GetPosOnPath(unsigned long actorRef, float offset, float* out)
{
    ZGEOM* geom = actorRef ? ZGEOM::RefToPtr(actorRef) : nullptr;
    ZActor* actor = geom ? dynamic_cast<ZActor*>(geom) : nullptr;
    if (!actor || !out)
        return;
    if (actor->HasPath() && actor->m_pBoid) {
        const float length = actor->m_Path.Length();
        const float travelled = length - actor->m_pBoid->TotalRemaining();
        const bool ahead = offset >= 0.0f && travelled + offset <= length;
        const bool behind = offset < 0.0f && travelled >= -offset;
        if ((ahead || behind) && actor->m_Path.PositionAtDistance(travelled + offset, out))
            return;
    }
    // The root's first stored row is its z axis; an actor faces along minus z.
    float m[9], p[3];
    actor->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        out[k] = p[k] - m[k] * offset;
}

float ZTK3Actor::CalculateStopDistanceToAvoidObstacle()
{
    PF4::ZInterface* navigation = GetPathFinder4();
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    const PF4::ZLocation& own = m_EntityNode.m_Location;
    if (!navigation || !player || !player->m_pBaseGeom || own.m_iComponent < 0)
        return 0.0f;
    float at[3] = {0.0f, 0.0f, 0.0f};
    player->m_pBaseGeom->GetRootPoint(at);
    if (!WallBetween(navigation, own, at))
        return 0.0f;
    PF4::ZLocation goal;
    navigation->MapLocation(at, goal);
    if (goal.m_iComponent < 0)
        return 0.0f;
    PF4::ZPath path;
    PF4::ZPathRequest request;
    request.m_pStart = &own;
    request.m_pGoal = &goal;
    request.m_pResult = &path;
    request.m_lKeyMask = m_iPathfinderDoorKeyMask;
    float distance = 0.0f;
    const int n = navigation->FindPath(&request) ? path.Size() : 0;
    float node[3];
    if (n >= 3) {
        path.GetPosition(n - 2, node);
        if (!WallBetween(navigation, goal, node)) {
            int stop = n - 2;
            if (path.GetAction(stop) != kStopPathAction) {
                stop = 1;
                for (int k = n - 3; k >= 1; --k) {
                    path.GetPosition(k, node);
                    if (WallBetween(navigation, goal, node)) {
                        stop = k + 1;
                        break;
                    }
                    if (path.GetAction(k) == kStopPathAction) {
                        stop = k;
                        break;
                    }
                }
            }
            distance = path.GetDistanceFromStart(stop) - path.Length();
        }
    }
    navigation->FreePath(&path);
    return distance;
}

bool ZTK3Actor::IsOnStairs()
{
    const unsigned long ref = GetContactGeom();
    ZGEOM* ground = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return ground && ground->m_pBaseGeom && (ground->m_pBaseGeom->GetControl() & ZBaseGeom::kControlStairs);
}
