// ZOpeningBase: the axis through a door or window and the room exit it stands in.
#include "game/objects/door.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"

#include <cmath>

const float ZOpeningBase::m_vRefNormal[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

namespace {

// Gives null for a missing geom, a geom without an owner room, or an owner that is not a ZROOM, so
// callers need only one check.
ZROOM* OwnerRoom(ZGEOM* geom)
{
    ZGEOM* owner = geom ? geom->m_pBaseGeom->GetOwnerRoom() : nullptr;
    return owner && owner->IsA<ZROOM>() ? static_cast<ZROOM*>(owner) : nullptr;
}

}  // namespace

void ZOpeningBase::FindReferenceNormal()
{
    ZGEOM* host = GetBaseGeom();
    if (!host)
        return;
    // The axis is chosen once, as the thinnest side of the host. A size of (100, 10, 200) gives
    // axis 1; on a tie the lower axis stays, because the comparisons are strict.
    if (m_nRefAxis == kNoAxis) {
        float size[3];
        host->GetSize(size);
        uint8_t axis = 0;
        if (size[1] < size[axis])
            axis = 1;
        if (size[2] < size[axis])
            axis = 2;
        m_nRefAxis = axis;
    }
    FindRootNormal();
}

void ZOpeningBase::FindRootNormal()
{
    ZGEOM* host = GetBaseGeom();
    if (!host)
        return;
    const float* axis = RefAxis();
    for (int i = 0; i < 3; ++i)
        m_vRootNormal[i] = axis[i];
    // Turns the copied axis into root space in place, which is why the shared reference table is
    // not passed directly. Normalising afterwards removes any scale the transform brought in.
    host->GetRootVect(m_vRootNormal);
    vnorm(m_vRootNormal);
}

void ZOpeningBase::FindGates()
{
    m_nGate = kNoGate;
    ZGEOM* host = GetBaseGeom();
    ZROOM* room = OwnerRoom(host);
    if (!host || !room || !room->m_pExits)
        return;
    host->m_pBaseGeom->CalcCenSize(false);
    float centre[3], size[3], mat[9];
    host->GetCen(centre);
    host->GetSize(size);
    for (float& s : size)
        s *= 2.0f;
    const float* axis = RefAxis();
    // The reference axis is a unit vector along x, y or z, so its one non-zero component tells
    // which side of the box to lengthen.
    const int along = axis[0] != 0.0f ? 0 : (axis[1] != 0.0f ? 1 : 2);
    // Extra reach along the opening's axis lets the box catch an exit lying slightly in front of
    // or behind the host. A size of 5 is doubled to 10 and then becomes 20.
    size[along] += 10.0f;
    mreset(mat);
    host->GetRootPoint(centre);
    host->GetRootMat(mat);
    uint16_t exits[16];
    const unsigned found = room->GetExitsIndicesInsideBox(exits, 16, mat, centre, size);
    // Limited to 16 as well as to the returned count, so the loop stays inside the array whatever
    // count comes back. The first exit that passes the tests below becomes the gate.
    for (unsigned i = 0; i < found && i < 16; ++i) {
        if (exits[i] >= room->m_nExits)
            continue;
        const ZROOM::ZExit& exit = room->m_pExits[exits[i]];
        if ((exit.m_nFlags & ZROOM::kExitToNeighbor) && exit.m_nGate == 0) {
            m_nGate = exits[i];
            return;
        }
    }
}

void ZOpeningBase::AdjustOpenness(float openness, float share)
{
    ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    ZROOM* room = OwnerRoom(GetBaseGeom());
    if (!sound || m_nGate == kNoGate || !room)
        return;
    // Share is the part of the sound level that the opening controls. With share 0.4, openness 0.5
    // gives 0.6 + 0.2 = 0.8 and a closed opening still gives 0.6; from share 1 upwards openness
    // alone counts. The sign of openness, its swing direction, is dropped.
    const float value = share < 1.0f ? 1.0f - share + std::fabs(openness) * share : std::fabs(openness);
    sound->AdjustExit(room, m_nGate, value);
}

void ZOpeningBase::SetGateClosed(bool closed)
{
    ZROOM* room = OwnerRoom(GetBaseGeom());
    if (!m_bCloseGate || m_nGate == kNoGate || !room || m_nGate >= room->m_nExits)
        return;
    ZROOM::ZExit& exit = room->m_pExits[m_nGate];
    exit.m_nFlags = uint8_t(closed ? exit.m_nFlags | ZROOM::kExitClosed : exit.m_nFlags & ~ZROOM::kExitClosed);
    // The neighbour and twin index are read only once the exit is marked as resolved; until then
    // just this side changes.
    if ((exit.m_nFlags & ZROOM::kExitsResolved) == 0)
        return;
    ZROOM* other = exit.m_pNeighbor;
    if (other && exit.m_nTwin < other->m_nExits) {
        ZROOM::ZExit& twin = other->m_pExits[exit.m_nTwin];
        // The same passage is an exit in both rooms, so both records must agree on whether it is
        // closed.
        twin.m_nFlags = uint8_t(closed ? twin.m_nFlags | ZROOM::kExitClosed : twin.m_nFlags & ~ZROOM::kExitClosed);
    }
}

void ZOpeningBase::CloseGates(float share)
{
    if (!m_bCloseGate || m_nGate == kNoGate)
        return;
    SetGateClosed(true);
    AdjustOpenness(0.0f, share);
}
