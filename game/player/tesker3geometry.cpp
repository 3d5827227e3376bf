// The player's looks around him for walls: three lines at heights 20, 50 and 80 above his root,
// beside him, diagonally ahead or straight ahead (or behind), each 100 long and starting 25 out
// from his middle; any hit counts.
#include "game/player/tesker3.h"

#include "engine/foundation/collide.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

namespace {

// Whether a line from `start` along `direction` (both in the player's frame) meets the scene at
// any of the three heights.
bool AnyLineHits(ZTesker3& player, const float (&start)[3], const float (&direction)[3])
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return false;
    float mat[9], pos[3];
    player.GetRootMatPos(mat, pos);
    float delta[3];
    vmmul(delta, direction, mat);
    for (float height : {20.0f, 50.0f, 80.0f}) {
        const float local[3] = {start[0], start[1] + height, start[2]};
        float world[3];
        vmmul(world, local, mat);
        COLI probe;
        for (int i = 0; i < 3; ++i) {
            probe.m_vStart[i] = world[i] + pos[i];
            probe.m_vSegment[i] = delta[i];
        }
        if (root->ChkLineColi(&probe, 0, 255, 0x200002, true, false))
            return true;
    }
    return false;
}

}  // namespace

bool ZTesker3::CheckGeometryOnSide(bool left, bool diagonal)
{
    const float side = left ? -1.0f : 1.0f;
    if (diagonal)
        return AnyLineHits(*this, {side * 17.675f, 0.0f, -17.675f}, {side * 99.687f, 0.0f, -99.687f});
    return AnyLineHits(*this, {side * 25.0f, 0.0f, 0.0f}, {side * 100.0f, 0.0f, 0.0f});
}

bool ZTesker3::CheckGeometryInFront(bool behind)
{
    const float way = behind ? 1.0f : -1.0f;
    return AnyLineHits(*this, {0.0f, 0.0f, way * 25.0f}, {0.0f, 0.0f, way * 100.0f});
}
