// Where the player dies: whether the ground around him is level enough for the whole in-game
// death (five probes dropped 75 down land within 10 of his root height, and two level lines
// across them meet nothing), and the start of the in-game death action.
#include "game/player/tesker3.h"

#include "engine/foundation/collide.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/player/actions/teskeractiondieingame.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kProbes[5][3] = {{60, 50, 0}, {30, 50, -140}, {-30, 50, -140}, {-60, 50, 0}, {0, 50, -70}};

bool LineHits(ZROOM* root, const float* start, const float* segment, float* hit)
{
    COLI probe;
    for (int i = 0; i < 3; ++i) {
        probe.m_vStart[i] = start[i];
        probe.m_vSegment[i] = segment[i];
    }
    if (!root->ChkLineColi(&probe, 0, 255, 0x200002, true, false))
        return false;
    if (hit)
        for (int i = 0; i < 3; ++i)
            hit[i] = probe.m_vHit[i];
    return true;
}

}  // namespace

bool ZTesker3::IsDeathSequenceAreaGroundLevelPlane()
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return false;
    float mat[9], pos[3];
    GetRootMatPos(mat, pos);
    float world[5][3];
    const float down[3] = {0.0f, -75.0f, 0.0f};
    for (int p = 0; p < 5; ++p) {
        vmmul(world[p], kProbes[p], mat);
        for (int i = 0; i < 3; ++i)
            world[p][i] += pos[i];
        float hit[3];
        if (!LineHits(root, world[p], down, hit) || std::fabs(hit[1] - pos[1]) > 10.0f)
            return false;
    }
    for (const auto& [from, to] : {std::pair{0, 2}, std::pair{1, 3}}) {
        float segment[3];
        for (int i = 0; i < 3; ++i)
            segment[i] = world[to][i] - world[from][i];
        if (LineHits(root, world[from], segment, nullptr))
            return false;
    }
    return true;
}

bool ZTesker3::StartActionDieSequenceIngame(bool shortForm)
{
    ZLnkAction* action =
        ZLnkAction::Create<ZTeskerActionDieIngame>(this, Anim(ZTeskerActionDieIngame::kAnimation), shortForm);
    return action && RunLnkAction(action);
}
