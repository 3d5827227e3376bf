// The level control's places: the boxes inside which the player may put a container down, and
// the security device made from the level's template.
#include "game/campaign/tk3levelcontrol.h"

#include "engine/objects/itemtemplate.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/player/items/tk3itemcontainer.h"

// Answers true for anything that is not a container, since the boxes restrict containers only. A
// container must have its world position inside at least one listed box, so an empty list refuses
// every container.
bool ZTK3LevelControl::IsContainerAllowedHere(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!geom || !geom->IsA<ZTK3ItemContainer>())
        return true;
    float world[3];
    geom->GetWorldPosition(world);
    for (int i = 0; i < m_ContainerAllowedBoxes.Count(); ++i) {
        ZGEOM* box = ZGEOM::RefToPtr(m_ContainerAllowedBoxes.GetRefNr(i));
        if (!box || !box->IsA<ZBoxPrimitive>())
            continue;
        // GetLocalPoint converts in place, so each box starts from a fresh copy of the world
        // position.
        float local[3] = {world[0], world[1], world[2]};
        box->m_pBaseGeom->GetLocalPoint(local);
        if (static_cast<ZBoxPrimitive*>(box)->CheckPointInside(local, 0.0f))
            return true;
    }
    return false;
}

// Makes the item under the scene root and returns its ref, or 0 when the template, the root or the
// new item is missing.
unsigned long ZTK3LevelControl::CreateSecurityDeviceFromTemplate()
{
    ZGEOM* geom = m_rSecurityDeviceTemplate.m_rRef ? ZGEOM::RefToPtr(m_rSecurityDeviceTemplate.m_rRef) : nullptr;
    ZROOM* top = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!geom || !top || !geom->IsA<ZItemTemplate>())
        return 0;
    ZItem* item = static_cast<ZItemTemplate*>(geom)->CreateItem(top, 'ITEM', false, false);
    return item ? item->GetRef() : 0;
}
