#include "engine/animphys/roomquery.h"

#include <cmath>

#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

namespace {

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

void Collect(const ZBaseGeom* group, const float* point, ZROOM** rooms, unsigned maximum, unsigned& count)
{
    for (ZBaseGeom* child = static_cast<ZGROUP*>(group->m_pGeom)->m_pFirstChild; child && count < maximum;
         child = child->Next()) {
        if (!child->m_pGeom || !child->m_pGeom->IsA<ZGROUP>())
            continue;
        if (child->m_pGeom->IsA<ZROOM>() && Holds(child, point))
            rooms[count++] = static_cast<ZROOM*>(child->m_pGeom);
        Collect(child, point, rooms, maximum, count);
    }
}

}  // namespace

unsigned GetInnerRoomsLst(const float*, const float* centre, const float*, ZROOM** rooms, unsigned maximum)
{
    unsigned count = 0;
    if (g_pEngineData && g_pEngineData->m_pRoot)
        Collect(g_pEngineData->m_pRoot->m_pBaseGeom, centre, rooms, maximum, count);
    return count;
}
