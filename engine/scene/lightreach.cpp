/*
 * Decides lighting by walking up the parent chain of scene records. The first walk starts at a
 * light and collects the groups that bound it; the second starts at an object and asks whether it
 * meets one of those groups before a group that keeps light out. The caller carries the array and
 * count from the first call to the second, and no state is kept in between.
 */
#include "engine/scene/lightreach.h"

#include <SDL3/SDL_log.h>

#include "engine/objects/zlight.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"

namespace {

ZGROUP* GroupOf(const ZBaseGeom* record)
{
    ZGEOM* object = record ? record->m_pGeom : nullptr;
    return object && object->IsA<ZGROUP>() ? static_cast<ZGROUP*>(object) : nullptr;
}

bool Listed(ZGROUP* const* groups, unsigned count, const ZGEOM* group)
{
    for (unsigned i = 0; i < count; ++i)
        if (static_cast<const ZGEOM*>(groups[i]) == group)
            return true;
    return false;
}


ZROOM* MainRoom(const ZBaseGeom* record)
{
    const ZBaseGeomRoomList* list = record->GetRoomListPtr();
    return list && list->m_nCount ? list->m_apRooms[0] : nullptr;
}

}  // namespace

unsigned FindLightTopGroups(const ZBaseGeom* light, ZGROUP** groups, unsigned capacity)
{
    unsigned count = 0;
    auto record = [&](ZGROUP* group) {
        if (count == capacity) {
            SDL_Log("scene: a light reaches more than %u groups; the rest are left out", capacity);
            return false;
        }
        groups[count++] = group;
        return true;
    };
    const bool moving = light->IsUnderDynamic();
    // A moving light starts at its own record, which may itself be the dynamic one; any other
    // light starts at its parent.
    for (const ZBaseGeom* r = moving ? light : light->m_pParent; r; r = r->m_pParent) {
        if (moving && r->IsDynamic()) {
            if (ZROOM* room = MainRoom(r))
                record(room);
            break;
        }
        ZGROUP* group = GroupOf(r);
        if (!group)
            continue;
        const uint32_t control = group->GroupControl();
        const bool keepsOut = !(control & ZGROUP::kLightShinesIn);
        const bool keepsIn = !(control & ZGROUP::kLightShinesOut);
        // A group that passes light both ways is not recorded, and the walk goes on through it.
        if ((keepsOut || keepsIn) && !record(group))
            break;
        if (keepsIn)
            break;
    }
    return count;
}

bool IsObjectAffectedByLight(const ZBaseGeom* object, const ZBaseGeom* light, unsigned count, ZGROUP* const* groups)
{
    const ZGEOM* lightObject = light ? light->m_pGeom : nullptr;
    if (lightObject && lightObject->IsA<ZLIGHT>() &&
        static_cast<const ZLIGHT*>(lightObject)->IsGeomExcluded(object->m_pGeom ? object->m_pGeom->GetRef() : 0))
        return false;
    if (count == 0)
        return false;
    const bool moving = object->IsUnderDynamic();
    for (const ZBaseGeom* r = moving ? object : object->m_pParent; r; r = r->m_pParent) {
        if (moving && r->IsDynamic()) {
            const ZROOM* room = MainRoom(r);
            return room && Listed(groups, count, room);
        }
        ZGROUP* group = GroupOf(r);
        if (!group)
            continue;
        if (Listed(groups, count, group))
            return true;
        // An unlisted group that keeps light out ends the search, whatever is listed above it.
        // With an outer group listed, an object in an unlisted inner group is lit if the inner one
        // lets light in, and dark if not.
        if (!(group->GroupControl() & ZGROUP::kLightShinesIn))
            return false;
    }
    return false;
}
