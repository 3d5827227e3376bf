/*
 * Support for CheckBits::EachChange: takes an object's bounds centre through root space into the
 * check's frame, and logs an overlong list once, with the caller's flag remembering that it did.
 */
#include "game/objects/checkbits.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"

#include <SDL3/SDL_log.h>

void CheckBits::LocalCentre(ZGEOM* object, ZGEOM* frame, float* point)
{
    object->GetCen(point);
    object->GetRootPoint(point);
    frame->GetLocalPoint(point);
}

void CheckBits::NoteSharedBits(bool& logged, ZGEOM* geom, int count)
{
    if (count <= 32 || logged)
        return;
    logged = true;
    SDL_Log("checks: %s: %d objects, entries from 32 on share the first entries' inside bits",
            geom->m_pBaseGeom->DisplayName(), count);
}
