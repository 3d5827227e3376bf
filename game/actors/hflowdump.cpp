#include "game/actors/hflowdump.h"

#include "engine/foundation/envswitch.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/actors/hflow.h"
#include "game/actors/hflowm11.h"

#include <SDL3/SDL_log.h>
#include <zlib.h>

void HFlowDumpCrowds(const ZEngineDataBase& database, const char* prefix)
{
    if (!EnvSwitchOn("KELVANE_DUMP_OBJECTS") || !database.m_pRoot)
        return;
    ZGEOM* root = database.m_pRoot;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    for (const ZBaseGeom* record = cursor; record; record = root->RecurGetNext(&cursor)) {
        ZGEOM* geom = record->m_pGeom;
        if (!geom || !geom->IsA<ZHFlow>())
            continue;
        const auto* crowd = static_cast<const ZHFlow*>(geom);
        const uint32_t count = crowd->Active() ? crowd->m_lInstanceCount : 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        if (count) {
            auto* records = new uint8_t[size_t(count) * ZHFlow::kRecordSize];
            crowd->FillRecords(records);
            crc = crc32(crc, records, uInt(count * ZHFlow::kRecordSize));
            delete[] records;
        }
        // The dancing crowd paints its light plane before every view: how much of it is lit.
        const SHFlowData& d = crowd->m_Flow;
        if (geom->IsA<ZHFlowM11>() && count && d.m_pLightPlane) {
            const uint32_t cells = d.m_lLightWidth * d.m_lLightHeight;
            uint32_t lit = 0;
            for (uint32_t i = 0; i < cells; ++i)
                lit += d.m_pLightPlane[i] != 0;
            SDL_Log("%scrowd %s instances %u records %08lx light plane lit %u of %u", prefix, record->DisplayName(),
                    count, static_cast<unsigned long>(crc), lit, cells);
            continue;
        }
        SDL_Log("%scrowd %s instances %u records %08lx", prefix, record->DisplayName(), count, static_cast<unsigned long>(crc));
    }
}
