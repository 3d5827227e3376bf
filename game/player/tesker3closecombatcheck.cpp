// Whether the player can reach an actor to fight him at arm's length: on the navigation floor
// the floor's own straight-way test between the two root points decides (the line test, when
// asked for, as well); off it only the line test can allow it, a line from 50 above the
// player's root to the actor's root that meets nothing of the static scene.
#include "game/player/tesker3.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/pathfinder.h"
#include "engine/foundation/collide.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"

bool ZTesker3::CloseCombatLineClear(const float* from, const float* to)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return true;
    COLI line;
    for (int i = 0; i < 3; ++i) {
        line.m_vStart[i] = from[i];
        line.m_vSegment[i] = to[i] - from[i];
    }
    return !root->ChkLineColi(&line, 0, 255, 0x200002, true, false);
}

bool ZTesker3::CheckCloseCombatPossible(ZTK3Actor* actor, bool lineTest)
{
    if (!actor)
        return false;
    float own[3] = {}, other[3] = {};
    GetRootPoint(own);
    actor->GetRootPoint(other);
    const float above[3] = {own[0], own[1] + 50.0f, own[2]};
    ZHumanBoid* boid = m_pBoid;
    if (boid && boid->m_pPathFinder && boid->NodePlaced()) {
        PF4::ZLocation there;
        if (!boid->m_pPathFinder->MapLocation(other, there) || !boid->HasDirectPathToPFLocation(there))
            return false;
        return !lineTest || CloseCombatLineClear(above, other);
    }
    return lineTest && CloseCombatLineClear(above, other);
}
