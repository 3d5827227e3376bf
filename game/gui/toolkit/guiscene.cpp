/*
 * Reads and writes named geom refs in the scene's value store, doing nothing when there is no
 * engine database.
 */
#include "game/gui/toolkit/guiscene.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"

#include <cstdint>

ZGEOM* GuiSceneGeom(const char* name)
{
    if (!g_pEngineData)
        return nullptr;
    int ref = 0;
    if (!g_pEngineData->GetSceneCom()->GetVal(name, &ref) || ref == 0)
        return nullptr;
    // Going through uint32_t keeps a ref with its top bit set from being sign-extended where long
    // has 64 bits.
    return ZGEOM::RefToPtr(static_cast<unsigned long>(static_cast<uint32_t>(ref)));
}

void SetGuiSceneGeom(const char* name, const ZGEOM* geom)
{
    if (g_pEngineData && geom)
        g_pEngineData->GetSceneCom()->SetVal(name, int(geom->GetRef()), eCOMTypeRef);
}

void RemoveGuiSceneGeom(const char* name)
{
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->RemoveVal(name, 0);
}
