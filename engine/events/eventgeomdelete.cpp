/*
 * Makes one Delete call at most, on the geom or on its parent, and none for a null geom.
 */
#include "engine/events/eventgeomdelete.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"

void EventDeleteGeom(ZGEOM* geom, bool parentWhenOnlyChild)
{
    if (!geom)
        return;
    if (parentWhenOnlyChild) {
        ZGEOM* parent = geom->ParentGroup();
        // The scene root is never taken along.
        const ZGEOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
        // The IsA test has to come before the cast, since the child count is read as a ZGROUP
        // member.
        if (parent && parent != root && parent->IsA<ZGROUP>() && static_cast<ZGROUP*>(parent)->m_nChildCount == 1) {
            parent->Delete();
            return;
        }
    }
    geom->Delete();
}
