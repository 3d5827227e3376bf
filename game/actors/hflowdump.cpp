/*
 * Walks the scene tree and logs a line for each crowd, with a checksum over its instance records.
 * Dancing crowds that have instances and a light plane also get a count of lit cells, and carnival
 * crowds with instances go on to a helper that logs their floats. Nothing is kept between calls.
 */
#include "game/actors/hflowdump.h"

#include "engine/foundation/envswitch.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/actors/hflow.h"
#include "game/actors/hflowm11.h"
#include "game/actors/hflowmardigrass.h"
#include "game/actors/mardigrassfloat.h"

#include <SDL3/SDL_log.h>
#include <zlib.h>

#include <cmath>

namespace {

// The carnival's floats: each one's footprint, its two edges in world units.
void DumpFloats(const ZMardiGrassHFlow& crowd, const char* name, const char* prefix)
{
    // World units per flow cell along x: a map size of 50 over 100 cells gives 50. A width of zero
    // gives 0 instead of a division by zero.
    const float sx = crowd.m_Flow.m_lWidth ? crowd.m_fMapSizeX * 100.0f / float(crowd.m_Flow.m_lWidth) : 0.0f;
    const float sy = crowd.m_Flow.m_lHeight ? crowd.m_fMapSizeY * 100.0f / float(crowd.m_Flow.m_lHeight) : 0.0f;
    for (int i = 0; i < crowd.m_nFloats; ++i) {
        float c[8], edge[2];
        crowd.CalcProjectedFloat(c, *crowd.m_apFloats[i]);
        // Edge 0 runs from corner 0 to corner 1, edge 1 from corner 1 to corner 2. Each axis is
        // scaled before the length is taken, so cells need not be square.
        for (int k = 0; k < 2; ++k)
            edge[k] = std::hypot((c[2 * k + 2] - c[2 * k]) * sx, (c[2 * k + 3] - c[2 * k + 1]) * sy);
        const char* floatName = crowd.m_apFloats[i]->GetName();
        SDL_Log("%scrowd %s float %s footprint %.0f by %.0f", prefix, name, floatName ? floatName : "", double(edge[0]),
                double(edge[1]));
    }
}

}  // namespace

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
        // An inactive crowd counts as zero instances and logs the CRC's start value, 00000000.
        const uint32_t count = crowd->Active() ? crowd->m_lInstanceCount : 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        if (count) {
            // The buffer starts uninitialised, so FillRecords has to write every byte for the CRC
            // to repeat between runs.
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
            // The line above already carries the count and CRC, so the plain one is skipped.
            continue;
        }
        SDL_Log("%scrowd %s instances %u records %08lx", prefix, record->DisplayName(), count, static_cast<unsigned long>(crc));
        if (geom->IsA<ZMardiGrassHFlow>() && count)
            DumpFloats(*static_cast<const ZMardiGrassHFlow*>(geom), record->DisplayName(), prefix);
    }
}
