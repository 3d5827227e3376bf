#include "engine/scene/objectdump.h"

#include "engine/foundation/envswitch.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomclassinfo.h"

#include <SDL3/SDL.h>

void DumpSceneObjects(const ZEngineDataBase& database, const char* prefix)
{
    if (!EnvSwitchOn("KELVANE_DUMP_OBJECTS") || !database.m_pRoot)
        return;
    ZGEOM* root = database.m_pRoot;
    const bool atEnd = SDL_strstr(prefix, "at end") != nullptr;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    for (const ZBaseGeom* record = cursor; record; record = root->RecurGetNext(&cursor)) {
        int depth = 0;
        for (const ZBaseGeom* p = record->m_pParent; p && depth < 64; p = p->m_pParent)
            ++depth;
        float position[3] = {};
        record->GetPos(position);
        const ZGEOMCLASSINFO* info = record->m_pGeom ? record->m_pGeom->GetOldClassInfo() : nullptr;
        if (!atEnd) {
            SDL_Log("%s%*s%s %s (%g, %g, %g)", prefix, 2 * depth, "", record->DisplayName(),
                    info && info->m_pName ? info->m_pName : "-", double(position[0]), double(position[1]),
                    double(position[2]));
            continue;
        }
        float world[3] = {};
        record->GetRootPoint(world);
        SDL_Log("%s%*s%s %s (%g, %g, %g) world (%g, %g, %g)", prefix, 2 * depth, "", record->DisplayName(),
                info && info->m_pName ? info->m_pName : "-", double(position[0]), double(position[1]),
                double(position[2]), double(world[0]), double(world[1]), double(world[2]));
    }
    // Then the events of each object that has any, one line an object.
    cursor = root->m_pBaseGeom;
    for (const ZBaseGeom* record = cursor; record; record = root->RecurGetNext(&cursor)) {
        if (!record->m_pGeom)
            continue;
        ZEventBase* events[64];
        unsigned count = record->m_pGeom->CollectEvents(events, 64);
        if (count == 0)
            continue;
        char line[512];
        int used = SDL_snprintf(line, sizeof line, "object events%s: %s", atEnd ? " at end" : "", record->DisplayName());
        for (unsigned i = 0; i < count && used > 0 && used < static_cast<int>(sizeof line); ++i) {
            const char* name = events[i]->EventName();
            used += SDL_snprintf(line + used, sizeof line - static_cast<size_t>(used), " %s", name ? name : "-");
        }
        SDL_Log("%s", line);
    }
}
