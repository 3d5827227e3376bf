/*
 * Finds the rooms around a point. GetInnerRoomsLst asks the collision module's tree when there is
 * one; otherwise it walks the scene depth first and tests each room's box. Only the tree uses the
 * matrix and the half size.
 */
#include "engine/animphys/roomquery.h"

#include <cmath>

#include "engine/animphys/collisionbase.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

namespace {

// The offset is turned into the room's own axes, where m_Size acts as a half extent: with centre 0
// and size 5, a point at 5 is inside and one at 5.1 is not.
bool Holds(const ZBaseGeom* room, const float* point)
{
    float mat[9], pos[3], d[3], local[3];
    room->GetRootTM(mat, pos);
    for (int k = 0; k < 3; ++k)
        d[k] = point[k] - pos[k];
    vmtmul(local, d, mat);
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(local[k] - room->m_Cen[k]) > room->m_Size[k])
            return false;
    }
    return true;
}

// False from the visitor passes up through every level and ends the whole walk. The group's
// m_pGeom must be a ZGROUP.
bool Walk(const ZBaseGeom* group, bool (*visit)(ZROOM*, void*), void* context)
{
    for (ZBaseGeom* child = static_cast<ZGROUP*>(group->m_pGeom)->m_pFirstChild; child; child = child->Next()) {
        if (!child->m_pGeom || !child->m_pGeom->IsA<ZGROUP>())
            continue;
        if (child->m_pGeom->IsA<ZROOM>() && !visit(static_cast<ZROOM*>(child->m_pGeom), context))
            return false;
        if (!Walk(child, visit, context))
            return false;
    }
    return true;
}

struct SInner {
    const float* m_pPoint;
    ZROOM** m_ppRooms;
    unsigned m_nMax;
    unsigned m_nCount;
};

}  // namespace

void ForEachSceneRoom(bool (*visit)(ZROOM* room, void* context), void* context)
{
    if (g_pEngineData && g_pEngineData->m_pRoot)
        Walk(g_pEngineData->m_pRoot->m_pBaseGeom, visit, context);
}

unsigned GetInnerRoomsLst(const float* matrix, const float* centre, const float* halfSize, ZROOM** rooms,
                          unsigned maximum)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (collision && collision->GetInsideRoomTree())
        return collision->GetInnerRoomsLst(rooms, rooms + maximum, matrix, centre, halfSize, false);
    SInner inner{centre, rooms, maximum, 0};
    // The visitor writes before it compares the count, so a maximum of 0 must not reach it.
    if (maximum == 0)
        return 0;
    ForEachSceneRoom(
        [](ZROOM* room, void* context) {
            auto* in = static_cast<SInner*>(context);
            if (Holds(room->m_pBaseGeom, in->m_pPoint))
                in->m_ppRooms[in->m_nCount++] = room;
            return in->m_nCount < in->m_nMax;
        },
        &inner);
    return inner.m_nCount;
}
