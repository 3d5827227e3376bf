/*
 * Logs the mood and the player-in-view flag of each game actor found while walking the scene tree
 * from its root, and does nothing when the environment switch is off or there is no scene root.
 */
#include "game/actors/tk3actordump.h"

#include "engine/foundation/envswitch.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"

#include <SDL3/SDL_log.h>

void TK3ActorDumpAtEnd(const ZEngineDataBase& database)
{
    if (!EnvSwitchOn("KELVANE_DUMP_OBJECTS") || !database.m_pRoot)
        return;
    ZGEOM* root = database.m_pRoot;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    for (const ZBaseGeom* record = cursor; record; record = root->RecurGetNext(&cursor)) {
        ZGEOM* geom = record->m_pGeom;
        // A tree record can come without an object, so the null test goes before the type test
        // that makes the static_cast below valid.
        if (!geom || !geom->IsA<ZTK3Actor>())
            continue;
        const auto* actor = static_cast<const ZTK3Actor*>(geom);
        SDL_Log("game actors at end: %s mood %d player in view %d", record->DisplayName(), int(actor->m_eMood),
                (actor->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagPlayerInView) ? 1 : 0);
    }
}
