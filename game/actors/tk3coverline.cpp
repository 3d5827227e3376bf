/*
 * Shoots one segment through the scene from its root and, on a hit, copies out the hit point and
 * works out the triangle's normal from two of its edges, turned into world space.
 */
#include "game/actors/tk3coverline.h"

#include "engine/foundation/collide.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3covermath.h"

bool CoverLineHit(const float* start, const float* segment, unsigned mask, float* hit, float* normal)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return false;
    COLI query;
    CoverMath::Copy(query.m_vStart, start);
    CoverMath::Copy(query.m_vSegment, segment);
    // hit and normal are written only after this test passes, so on false they keep whatever the
    // caller had in them. A missing scene root counts as a miss too.
    if (!root->ChkLineColi(&query, 0, mask, -1, true, true))
        return false;
    if (hit)
        CoverMath::Copy(hit, query.m_vHit);
    if (normal) {
        float e1[3], e2[3];
        CoverMath::Sub(e1, query.m_Triangle + 6, query.m_Triangle);
        CoverMath::Sub(e2, query.m_Triangle + 3, query.m_Triangle);
        CoverMath::Cross(normal, e1, e2);
        // The triangle lies in the hit object's own frame; only the hit point comes back in
        // world space.
        if (ZGEOM* hitGeom = ZGEOM::RefToPtr(static_cast<unsigned long>(query.m_rGeom)))
            hitGeom->GetRootVect(normal);
    }
    return true;
}
