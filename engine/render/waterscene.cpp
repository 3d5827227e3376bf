// The water manager of a loaded scene: one patch per standard object whose first prim is a
// water prim.
#include "engine/render/watermanager.h"

#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"

#include <SDL3/SDL_log.h>

int WaterObjectCount(ZGROUP* root)
{
    if (!root || !root->m_pBaseGeom)
        return 0;
    int count = 0;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    for (ZBaseGeom* record = root->m_pBaseGeom; record; record = root->RecurGetNext(&cursor)) {
        ZGEOM* object = record->m_pGeom;
        // PrimBlock is asked first, so the kind field is read only from a prim that has a block.
        if (object && object->IsA<ZSTDOBJ>() && PrimBlock(record->m_lPrim) && PrimField<uint16_t>(record->m_lPrim, 2) == 11)
            ++count;
    }
    return count;
}

void WaterManagerCreateForScene(ZGROUP* root)
{
    // Dropping the old manager first leaves the global null when the new scene has no water
    // objects.
    WaterManagerReplace(nullptr);
    const int count = WaterObjectCount(root);
    if (count > 0) {
        WaterManagerReplace(new ZWaterManager(count));
        // Logs the capacity, which can be below the count: 300 objects still get 256 patches.
        SDL_Log("render: water manager for %d patches", g_pWaterManager->m_iCapacity);
    }
}
