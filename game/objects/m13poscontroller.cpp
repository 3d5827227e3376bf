/*
 * Keeps a gapless list of placed geoms and turns a geom's index in it into a point on a circle
 * around the controller. Positions are worked out on each request and not stored. The angle
 * depends on index and count together, so adding or removing one geom shifts the places of others,
 * and callers have to ask again. The resulting point is then shortened towards the centre if the
 * navigation mesh reports a wall in between.
 */
#include "game/objects/m13poscontroller.h"

#include "engine/actors/pathfinder.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

const ZRoutineRegistration<ZM13PosController> s_M13Registration("ZGEOM_M13PosController", "M13PosController", "ZGEOM",
                                                                0);

using RTP::kMember;
using P = ZM13PosController;

// In list order, linked from the last; save games only.
const RTP::ZPropertyBase s_PcCount = {nullptr, nullptr, RTP::kSaveStream, kMember<&P::m_nPlacedActors>};
const RTP::ZPropertyBase s_PcActors = {&s_PcCount, nullptr, RTP::kSaveStream, kMember<&P::m_PlacedActors>};

constexpr float kTwoPi = 6.28318530717958647692f;

}  // namespace

const RTP::ZPropertyInfo ZM13PosController::Info = {&s_PcActors, &ZBaseConRout::Info, "ZM13PosController"};

bool ZM13PosController::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    CheckLoadedCount();
    return ok;
}

void ZM13PosController::CheckLoadedCount()
{
    if (m_nPlacedActors >= 0 && m_nPlacedActors <= kMaxActors)
        return;
    // A count of -3 becomes 0 and 14 becomes 10, which keeps the loops and writes that use the
    // count inside the array.
    const int kept = m_nPlacedActors < 0 ? 0 : kMaxActors;
    SDL_Log("m13: %d placed actors loaded, %d kept", m_nPlacedActors, kept);
    m_nPlacedActors = kept;
}

int ZM13PosController::GetIndex(ZGEOM* geom) const
{
    for (int i = 0; i < m_nPlacedActors; ++i)
        if (m_PlacedActors[i] == geom)
            return i;
    return -1;
}

void ZM13PosController::AddActor(ZGEOM* geom)
{
    if (!geom || GetIndex(geom) >= 0 || m_nPlacedActors >= kMaxActors)
        return;
    m_PlacedActors[m_nPlacedActors++] = geom;
}

void ZM13PosController::RemoveActor(ZGEOM* geom)
{
    const int i = GetIndex(geom);
    if (i < 0)
        return;
    // Clearing the slot first also covers removing the last entry, which then copies its own null.
    // Removing A from A, B, C leaves C, B, so C takes over A's index and with it A's place on the
    // circle.
    m_PlacedActors[i] = nullptr;
    --m_nPlacedActors;
    m_PlacedActors[i] = m_PlacedActors[m_nPlacedActors];
    m_PlacedActors[m_nPlacedActors] = nullptr;
}

void ZM13PosController::GetPosition(ZGEOM* geom, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    const int j = GetIndex(geom);
    if (j >= 0) {
        const float start[3] = {0.0f, 0.0f, -kRadius};
        // A found index means the count is at least 1, so the division is defined. Index 1 of 4
        // gives a quarter turn.
        const float angles[3] = {0.0f, float(j) / float(m_nPlacedActors) * kTwoPi, 0.0f};
        vrot(out, start, angles);
    }
    if (!m_pGeom)
        return;
    float root[3] = {0.0f, 0.0f, 0.0f};
    m_pGeom->GetRootPoint(root);
    for (int k = 0; k < 3; ++k)
        out[k] += root[k];
    AdjustPosToPathfinder(out);
}

void ZM13PosController::AdjustPosToPathfinder(float* pos)
{
    PF4::ZInterface* nav = g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
    if (!nav || !m_pGeom)
        return;
    float root[3] = {0.0f, 0.0f, 0.0f};
    m_pGeom->GetRootPoint(root);
    PF4::ZLocation from;
    // If the controller's own point is not on the mesh there is nothing to search from, and the
    // position stays as it was.
    if (!nav->MapLocation(root, from))
        return;
    const float d[3] = {pos[0] - root[0], pos[1] - root[1], pos[2] - root[2]};
    const float to[2] = {pos[0], pos[2]};
    // The wall search runs in the x-z plane, so its reach leaves out height, while the length used
    // for scaling below includes it.
    const float reach = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    float wall[2][3], detour[3];
    bool hitWall = false;
    const float distance = nav->FindWallIntersection(from, to, reach, wall, detour, hitWall, nullptr, false, false);
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!hitWall || distance <= 100.0f || length <= 0.0f)
        return;
    // With a wall at 200 and a length of 300 the scale is 0.6, which puts the point 180 from the
    // controller. The zero-length test above protects this division.
    const float scale = 0.9f * distance / length;
    for (int k = 0; k < 3; ++k)
        pos[k] = root[k] + d[k] * scale;
}
