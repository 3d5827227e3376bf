// ZTK3ItemTool: the box of an item's primitive. A material mesh (kind 7) carries its corners A
// (at byte 32) and B (at 44) itself; a strip primitive (kinds 0 and 1) names a bounds record
// (at byte 24) whose corners are A, the largest, and B, the smallest.
#include "game/player/items/tk3itemtool.h"

#include "engine/objects/zitem.h"
#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"

#include <cmath>

namespace {

void PrimBox(ZGEOM* geom, float* centre, float* half)
{
    for (int k = 0; k < 3; ++k)
        centre[k] = half[k] = 0.0f;
    if (geom && geom->IsA<ZItem>())
        geom = static_cast<ZItem*>(geom)->GetMain();
    const uint32_t prim = geom && geom->m_pBaseGeom ? geom->m_pBaseGeom->GetPrim() : 0;
    if (!prim || !PrimBlock(prim))
        return;
    float a[3], b[3];
    const uint16_t kind = PrimField<uint16_t>(prim, 2);
    float sign = 1.0f;
    if (kind == 7) {
        if (!PrimRead(prim, 32, a, 12) || !PrimRead(prim, 44, b, 12))
            return;
    } else if (kind == 0 || kind == 1) {
        const uint32_t bounds = PrimField<uint32_t>(prim, 24);
        if (!bounds || !PrimRead(bounds, 32, a, 12) || !PrimRead(bounds, 44, b, 12))
            return;
        sign = -1.0f;
    } else {
        return;
    }
    for (int k = 0; k < 3; ++k) {
        centre[k] = 0.5f * (a[k] + b[k]);
        half[k] = 0.5f * sign * (b[k] - a[k]);
    }
}

}  // namespace

void ZTK3ItemTool::GetCenSize(ZGEOM* geom, float* centre, float* size)
{
    PrimBox(geom, centre, size);
    ZGEOM* at = geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom)->GetMain() : geom;
    if (!at || !at->m_pBaseGeom)
        return;
    at->GetRootPoint(centre);
    at->GetRootVect(size);
}

void ZTK3ItemTool::GetBBOffsetSize(ZGEOM* geom, float* offset, float* size)
{
    PrimBox(geom, offset, size);
    for (int k = 0; k < 3; ++k)
        size[k] = std::fabs(size[k]);
}
