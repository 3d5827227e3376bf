// The game actors riding an elevator car: a rider is hung under the car with his own group, so
// the car's child groups are looked into as well as its own children.
#pragma once

#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tk3actor.h"

// Calls visit(actor) for each game actor under the car, in child order, until it returns false.
template <class Visit>
void ForEachElevatorRider(ZGEOM* car, Visit visit)
{
    if (!car || !car->IsA<ZGROUP>())
        return;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(car)->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (geom && geom->IsA<ZTK3Actor>() && !visit(static_cast<ZTK3Actor*>(geom)))
            return;
        if (!geom || !geom->IsA<ZGROUP>())
            continue;
        for (ZBaseGeom* inner = static_cast<ZGROUP*>(geom)->m_pFirstChild; inner; inner = inner->Next())
            if (inner->m_pGeom && inner->m_pGeom->IsA<ZTK3Actor>() && !visit(static_cast<ZTK3Actor*>(inner->m_pGeom)))
                return;
    }
}
