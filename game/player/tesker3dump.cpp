/*
 * Walks the scene's records twice from the root, logging the players in the first pass and the
 * items in the second. It does nothing unless the switch is on and the scene has a root. Both
 * passes share one cursor that RecurGetNext moves along, and nothing in the scene is changed.
 */
#include "game/player/tesker3dump.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/reftab.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <string>

namespace {

// Stands in "-" for a null or nameless object, so the log's string arguments are never null.
const char* DumpName(ZGEOM* geom)
{
    return geom && geom->GetName() ? geom->GetName() : "-";
}

// A player without an item list is logged with a count of 0 and no names. The closet is read only
// while the in-closet status is set.
void DumpPlayer(ZTesker3& player)
{
    std::string carried;
    const int count = player.m_pItemList ? player.m_pItemList->Count() : 0;
    for (int i = 0; i < count; ++i) {
        ZGEOM* item = ZGEOM::RefToPtr(player.m_pItemList->GetRefNr(i));
        carried += (i ? ", " : "") + std::string(DumpName(item));
    }
    SDL_Log("player at end: %s right %s left %s closet %s inventory %d: %s", DumpName(&player),
            DumpName(player.GetRHandItem()), DumpName(player.GetLHandItem()),
            (player.m_iStatus & ZTesker3::kStatusInCloset) ? DumpName(player.m_pCloset) : "-", count, carried.c_str());
}

}  // namespace

void TeskerDumpAtEnd(const ZEngineDataBase& database)
{
    if (!EnvSwitchOn("KELVANE_DUMP_OBJECTS") || !database.m_pRoot)
        return;
    ZGEOM* root = database.m_pRoot;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    for (const ZBaseGeom* record = cursor; record; record = root->RecurGetNext(&cursor))
        if (record->m_pGeom && record->m_pGeom->IsA<ZTesker3>())
            DumpPlayer(*static_cast<ZTesker3*>(record->m_pGeom));
    // Back to the root; otherwise the second pass would go on from where the first one ended.
    cursor = root->m_pBaseGeom;
    for (const ZBaseGeom* record = cursor; record; record = root->RecurGetNext(&cursor)) {
        ZGEOM* geom = record->m_pGeom;
        if (!geom || !geom->IsA<ZItem>())
            continue;
        auto* item = static_cast<ZItem*>(geom);
        float world[3] = {0.0f, 0.0f, 0.0f};
        item->GetWorldPosition(world);
        SDL_Log("items at end: %s owner %s state %d world (%.3f, %.3f, %.3f)", DumpName(item),
                DumpName(item->GetItemOwner()), int(item->GetState()), double(world[0]), double(world[1]),
                double(world[2]));
    }
}
