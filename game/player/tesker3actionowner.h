// The object a context action belongs to, for the player's checks and starts.
#pragma once

#include "engine/events/action.h"
#include "engine/scene/geom.h"

// The object the action sits on (its target when it sits nowhere); null for no action.
inline ZGEOM* TeskerActionOwner(const ZAction* action)
{
    if (!action)
        return nullptr;
    if (action->m_pGeom)
        return action->m_pGeom;
    return action->m_rTarget.m_rRef ? ZGEOM::RefToPtr(action->m_rTarget.m_rRef) : nullptr;
}
