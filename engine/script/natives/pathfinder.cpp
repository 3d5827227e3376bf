/*
 * Answers script questions about walkable ground by mapping a point to a PF4::ZLocation, or taking
 * the one a body already has, and tracing from there with FindWallIntersection. The trace target
 * holds only x and z, so height plays no part in its direction. The two search natives share
 * PointAround and differ just in how they choose the angle. Natives that take a body resolve it
 * with GetValidIKLnkObj and then go through NodeOf or BoidOf, because actors and the player hold
 * these members in separate classes.
 */
#include "engine/script/natives/pathfinder.h"

#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/pathfinder.h"
#include "engine/actors/player.h"
#include "engine/foundation/fasttrig.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/script/scriptrefs.h"

namespace {

PF4::ZInterface* Navigation() { return g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr; }

// The point at the offset from the centre, the offset shortened to 0.9 of the way to the first
// wall crossed going out.
ZVector3<float> PointAround(const ZVector3<float>& centre, float radius, float angle)
{
    // The offset lies in the ground plane, so the result keeps the height of the centre.
    float offset[3] = {fast_cos(angle) * radius, 0.0f, fast_sin(angle) * radius};
    if (PF4::ZInterface* nav = Navigation()) {
        PF4::ZLocation location;
        nav->MapLocation(&centre.x, location);
        const float target[2] = {centre.x + offset[0], centre.z + offset[2]};
        float wall[2][3], detour[3];
        bool hit = false;
        const float distance = nav->FindWallIntersection(location, target, radius, wall, detour, hit, nullptr, false, false);
        // The last tenth keeps the point on the near side of the wall: a wall met at distance 3
        // leaves an offset 2.7 long.
        if (hit)
            vsetlen(offset, 0.9f * distance);
    }
    return {centre.x + offset[0], centre.y + offset[1], centre.z + offset[2]};
}

// The navigation node of a body with hands: actors and the player each keep their own.
PF4::ZMetaNode* NodeOf(ZLNKWHANDS* body)
{
    if (ZActor* actor = geom_cast<ZActor>(body))
        return &actor->m_EntityNode;
    if (ZPlayer* player = geom_cast<ZPlayer>(body))
        return &player->m_MetaNode;
    return nullptr;
}

// NodeOf gives the address of a member, but this hands on a stored pointer, so callers must test
// for null even when the body is an actor or the player.
ZHumanBoid* BoidOf(ZLNKWHANDS* body)
{
    if (ZActor* actor = geom_cast<ZActor>(body))
        return actor->m_pBoid;
    if (ZPlayer* player = geom_cast<ZPlayer>(body))
        return player->m_pBoid;
    return nullptr;
}

}  // namespace

int Pathfinder__Isvectinside(ZVector3<float> point)
{
    PF4::ZInterface* nav = Navigation();
    return nav && nav->PositionInside(&point.x) ? 1 : 0;
}

int Pathfinder__Isposinside(float x, float y, float z) { return Pathfinder__Isvectinside({x, y, z}); }

ZVector3<float> Pathfinder__Getsearchposaroundpos(ZVector3<float> centre, float radius, int count, int index)
{
    // The added half turn spreads successive points to different sides: with count 8 the step is
    // 225 degrees, so indices 0, 1 and 2 look toward 0, 225 and 90 degrees. count must not be 0,
    // since it divides.
    const float angle = (6.2831855f / float(count) + 3.1415927f) * float(index);
    return PointAround(centre, radius, angle);
}

ZVector3<float> Pathfinder__Getposaroundpos(ZVector3<float> centre, float radius)
{
    // Without a system object the draw is 0 and the point lies along +x from the centre.
    const float draw = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
    return PointAround(centre, radius, draw * 6.2831855f);
}

int Pathfinder__Iswallbetweenpoints(ZVector3<float> a, ZVector3<float> b)
{
    PF4::ZInterface* nav = Navigation();
    if (!nav)
        return 0;
    PF4::ZLocation location;
    nav->MapLocation(&a.x, location);
    const float length = vdist(&a.x, &b.x);
    const float target[2] = {b.x, b.z};
    float wall[2][3], detour[3];
    bool hit = false;
    // The first of the two closing flags is true here and false in the other traces; this question
    // counts soft edges as walls too.
    nav->FindWallIntersection(location, target, length, wall, detour, hit, nullptr, true, false);
    return hit ? 1 : 0;
}

ZVector3<float> Pathfinder__Getentitypos(REF body)
{
    ZLNKWHANDS* b = GetValidIKLnkObj(body);
    const PF4::ZMetaNode* node = b ? NodeOf(b) : nullptr;
    if (!node)
        return {0.0f, 0.0f, 0.0f};
    // This is the position held in the navigation node, not the root point of the geom.
    const float* at = node->m_Location.m_vPos;
    return {at[0], at[1], at[2]};
}

ZVector3<float> Pathfinder__Getclosestwallpos(REF body, ZVector3<float> target)
{
    ZLNKWHANDS* b = GetValidIKLnkObj(body);
    if (!b)
        return {0.0f, 0.0f, 0.0f};
    float root[3] = {0.0f, 0.0f, 0.0f};
    b->GetRootPoint(root);
    PF4::ZInterface* nav = Navigation();
    const PF4::ZMetaNode* node = NodeOf(b);
    // A body that resolves but has no node, or a scene without navigation, gets the target back as
    // if no wall stood in the way.
    if (!nav || !node)
        return target;
    const float length = vdist(&target.x, root);
    const float to[2] = {target.x, target.z};
    float wall[2][3], detour[3];
    bool hit = false;
    const float distance = nav->FindWallIntersection(node->m_Location, to, length, wall, detour, hit, nullptr, false, false);
    if (!hit)
        return target;
    // The distance of the hit is laid off from the root point along the full 3D direction: root
    // (0, 0, 0), target (10, 0, 0) and a hit at 4 give (4, 0, 0).
    float way[3] = {target.x - root[0], target.y - root[1], target.z - root[2]};
    vnorm(way);
    vscalar(way, way, distance);
    return {root[0] + way[0], root[1] + way[1], root[2] + way[2]};
}

void Pathfinder__Teleportboid(REF body, ZVector3<float> position)
{
    ZLNKWHANDS* b = GetValidIKLnkObj(body);
    if (ZHumanBoid* boid = b ? BoidOf(b) : nullptr)
        boid->TeleportPosition(&position.x);
}
