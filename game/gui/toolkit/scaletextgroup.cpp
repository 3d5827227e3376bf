/*
 * Passes once over a group's direct children, scaling the window objects and placing the second.
 */
#include "game/gui/toolkit/scaletextgroup.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/winobj.h"

void ScaleTextGroup(ZWINGROUP* group, float x, float y)
{
    if (!group)
        return;
    const float scale[2] = {x, y};
    int objects = 0;
    for (ZBaseGeom* child = group->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (!geom || !geom->IsA<ZWINOBJ>())
            continue;
        auto* object = static_cast<ZWINOBJ*>(geom);
        object->SetScale(scale, false);
        // Only window objects are counted, so another kind of child between the two does not shift
        // which one is placed.
        if (++objects == 2)
            object->SetPos(x, y, 0.0f);
    }
}
